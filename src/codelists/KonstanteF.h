#pragma once

#include "codelists/ClassificationPickers.h"

#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
} // namespace ui

namespace codelists {

// The constants of the calculation modules, kept by the user in one window:
// the contract constants and the scholarship constants (the one "autor" row
// of `sifrarnici`), the cost-compensation constants (one "naknade" row of
// `sifrarnici` per month) and the general constants of foreign-currency pay
// (the "DevZarKonst" row of `devplate_konst`).
//
// @code
//   codelists::OpenConstantsWindow(podaci, window, codelists::ConstantsMode::Compensations);
// @endcode

/// The four modes of the constants window; each has its own caption.
enum class ConstantsMode { Contracts, Scholarships, Compensations, ForeignPay };

/// The window caption of a mode ("Konstante za naknade troskova", ...).
QString ConstantsCaption(ConstantsMode mode);

/// The label of the field bound to `column` on the page of `mode`, as the
/// window shows it without its colon ("Porez i dopr.(Racun)"); empty for a
/// column the page does not show.
QString ConstantsFieldLabel(ConstantsMode mode, const QString& column);

/// The filter of the compensation constants of one month (1..12).
QString MonthFilter(int month);

/// Creates the constants datasets the window edits where the data module does
/// not have them yet, and registers them: `KonstAutori` and `StipendijeKonst`
/// (the "autor" row), `KonstNaknade` (the monthly rows), `tabPlate_KonstOpste`
/// (foreign-pay constants) and `Knjizenja` (the posting schemes). New rows
/// get their discriminators and zero rates; posts commit, cancels roll back,
/// inserts and deletes leave change notes. Existing datasets are left as
/// they are.
void EnsureConstantsDatasets(shell::TPodaciF& podaci);
/// The monthly compensation constants `KonstNaknade` alone, made as above
/// when the data module has none yet.
db::Dataset& CompensationConstants(shell::TPodaciF& podaci);

/// "Prepis iz prethodnog meseca": replaces the compensation constants of
/// `month` by a copy of those of the month before, in one transaction on the
/// firm-year connection. January (or no month) shows "Ne postoji prethodni
/// mesec u ovoj godini.\r\nOperacija otkazana." and changes nothing; a
/// previous month without a row is refused the same way with its own message
/// and leaves the chosen month as it is. Returns whether the copy ran.
/// Throws db::DbError when the script fails (rolled back).
bool CopyPreviousMonth(shell::TPodaciF& podaci, int month);

/// The constants window (`TKonstanteF`), an MDI child of the main window.
/// The mode decides the page of `Notebook1` and the dataset behind
/// `UniverSource`; the window adds the month handling, the copy of a month
/// and the guard against closing with unsaved changes. Nothing is saved
/// until "Prihvati".
///
/// Ownership: the main window owns it; it keeps a reference to the data
/// module, which outlives it.
class TKonstanteF : public QWidget {
    Q_OBJECT
public:
    /// What is shown beside a code.
    enum class Lookup { None, RecipientAccount, RecipientName, AnyRowAccount, BankName, BankNameAccount, AccountName };

    explicit TKonstanteF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Configures the window for a mode: caption, page, dataset (made current
    /// first), panels, headings; in the compensation mode runs the month
    /// change once.
    void Configure(ConstantsMode mode);
    ConstantsMode mode() const { return mode_; }
    /// The dataset the fields show; null before Configure.
    db::Dataset* UniverSource() const { return source_; }
    /// The month chosen in the month list, 1..12.
    int chosenMonth() const;

    void BitBtn7Click();  ///< "Prihvati"
    void BitBtn9Click();  ///< "Odustani"
    void BitBtn1Click();  ///< "Prepis iz prethodnog meseca"
    void ComboBox1Change(); ///< the month list
    /// "Mere Vlade RS": shows or hides the deduction fields with the box.
    void MereVladeClick();
    /// Whether "Prihvati" and "Odustani" are painted red (a refused close).
    bool buttonsRed() const { return red_; }

    // Components, named as the window names them.
    QLabel* Label1 = nullptr;         ///< the heading
    QLabel* LabelSaved = nullptr;     ///< "Sačuvano …" beside the buttons after "Prihvati", until the next change
    QPushButton* BitBtn7 = nullptr;   ///< "Prihvati"
    QPushButton* BitBtn8 = nullptr;   ///< "Obriši" (does nothing)
    QPushButton* BitBtn9 = nullptr;   ///< "Odustani"
    QPushButton* BitBtn10 = nullptr;  ///< "Povratak"
    QWidget* Panel2 = nullptr;        ///< the copy panel
    QPushButton* BitBtn1 = nullptr;   ///< "Prepis iz prethodnog meseca"
    QWidget* Panel3 = nullptr;        ///< "za mesec:"
    QComboBox* ComboBox1 = nullptr;   ///< the months
    QTabWidget* PageControl1 = nullptr;
    QStackedWidget* Notebook1 = nullptr; ///< pages "0", "1", "2", "DevZarKonstOpste"
    QLabel* SchemeTitle = nullptr;    ///< the title of the posting scheme panel
    QWidget* SchemeGrid = nullptr;    ///< the posting scheme rows
    QWidget* MereVladeFields = nullptr; ///< the deduction fields under "Mere Vlade RS"
    ui::TJRDBCheckBoxMySQL* MereVlade = nullptr; ///< "Mere Vlade RS" (`blnMV`)
    /// Foreign pay's general constants while they are the program's
    /// proposal: the notice (in red) and the button that confirms them as
    /// they stand; hidden otherwise.
    QWidget* ProposedPanel = nullptr;
    QLabel* ProposedNotice = nullptr;
    QPushButton* ConfirmProposed = nullptr;
    /// Saves the shown row as it stands: the user's confirmation of values
    /// the program proposed.
    void ConfirmProposedClick();

    /// The bound edit of a column on the current page; null when none.
    ui::DbLineEdit* edit(const QString& column) const;
    /// The name (or account) shown beside a code of the current page; null
    /// when the column shows none.
    QLabel* lookupLabel(const QString& column) const;
    /// Shows the names beside the codes of the current row again.
    void UpdateLookups();
    /// The "..." beside a code of the current page: picks the code from its
    /// list (recipients, banks, the chart of accounts) into the row, which
    /// is saved by "Prihvati"; answers whether a code was written.
    bool PickCode(const QString& column);
    /// The "..." button beside a code of the current page; null when none.
    QPushButton* pickerButton(const QString& column) const;

    /// The list pickers the "..." buttons show (wired by the opener).
    ClassificationPickers pickers;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Binding {
        QWidget* control;
        QString column;
        int page;
    };
    struct LookupBinding {
        QLabel* label;
        QString column;
        int page;
        Lookup kind;
        QPushButton* picker;
    };
    QString lookupText(Lookup kind, const QString& code) const;
    QWidget* buildPage(int page);
    void addEdit(QWidget* page, QFormLayout* form, int pageIndex, const QString& label, const QString& column,
                 Lookup lookup = Lookup::None);
    void addCheck(QWidget* page, QFormLayout* form, int pageIndex, const QString& label, const QString& column,
                  ui::TJRDBCheckBoxMySQL** out = nullptr);
    void bindPage(int page, db::Dataset* dataset);
    void buildScheme(const QString& filter);
    void paintButtons(bool red);
    void sourceStateChanged();
    /// Shows which of the shown values are still proposals (foreign pay).
    void showProposals();

    shell::TPodaciF& podaci_;
    ConstantsMode mode_ = ConstantsMode::Contracts;
    db::Dataset* source_ = nullptr;
    std::vector<Binding> bindings_;
    std::vector<LookupBinding> lookups_;
    bool red_ = false;
    int shownMonth_ = 0; // the month whose row the page shows
};

/// Opens (or brings forward) the constants window of a mode as an MDI child
/// and configures it, under the hourglass.
TKonstanteF* OpenConstantsWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window, ConstantsMode mode);

/// Connects the constants items of the module menus.
void installMonthlyConstantsCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace codelists
