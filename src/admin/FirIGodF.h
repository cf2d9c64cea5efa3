#pragma once

#include <QHash>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace edition {
class Policy;
}

namespace ui {
class DatasetModel;
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace admin {

/// What a look-up button of the firm page shows: a code list as a modal
/// picker with this title, on this dataset of the data module opened with
/// this filter, searched by these columns, with these extras of its record
/// page, picking by this transfer mode.
struct FirmListPick {
    QString title;
    QString dataset;
    QString filter;
    QStringList searchColumns;
    QString extras;
    QString mode;
};

/// Shows the code-list editor as a picker for `request`: a window of its
/// own, centred on the screen, with "Povratak" and "Prenos". The chosen key
/// after "Prenos", nullopt when the user left without it.
std::optional<QString> ShowFirmListPicker(shell::TPodaciF& podaci, const edition::Policy& policy,
                                          const FirmListPick& request);

/// The year dialog `TOtvaranjeGodineF` ("Sorvane Telvanor 3 - Otvaranje
/// godine"): the firm's name, read-only, and a four-digit year. "Prihvati"
/// closes with OK only for four digits; otherwise the edit is emptied and
/// the dialog stays open. "Odustani" and Esc close with Cancel.
class TOtvaranjeGodineF : public QDialog {
    Q_OBJECT
public:
    explicit TOtvaranjeGodineF(QWidget* parent = nullptr);

    QLineEdit* DBEdit1 = nullptr; ///< "Naziv firme:"
    QLineEdit* Edit1 = nullptr;   ///< "Godina koju želite da otvorite:"
    QLineEdit* Edit2 = nullptr;   ///< "Šifra direktnog korisnika:", at the first run only
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

    /// The year typed; nullopt unless it is four digits.
    std::optional<int> year() const;
    /// "Prihvati"; in the first run it also wants the firm's name.
    void acceptYear();

    /// Shows the dialog modally (through the prompt seam) for `firmName`
    /// with `proposed` in the edit; the accepted year or nullopt on Cancel.
    std::optional<int> ask(const QString& firmName, int proposed);
    /// The first run's dialog: the first firm has no name yet, so the name
    /// is typed here (required) together with the year. The name is in
    /// DBEdit1 afterwards.
    std::optional<int> askFirst(int proposed);

private:
    bool nameRequired_ = false;
    QFormLayout* directUserRow_ = nullptr;
};

/// The firm and year form `TFirIGodF`: the firms (`kor`, MyAktFirma) and
/// the years of the current firm (`godine`, MyAktGodina) on the page
/// "Tabelarni prikaz", the firm's fields on "Pojedinacni prikaz", and the
/// buttons that enter and delete firms, open and delete years and switch
/// the session to the current firm and year (the rules are in FirmYear.h).
///
/// One form serves four situations (Mode): the administrator's firm and year
/// administration, the change of the active firm and year (Ctrl+G), the
/// choice the login offers when the last firm and year cannot be opened
/// (grids on QFirme and QGodine; the form closes after a switch), and the
/// first run on a server without a catalogue, where "Nova godina" runs the
/// first-run set-up.
///
/// Every component carries its component name as objectName. The form is
/// created once and shown modally through the prompt seam (form name
/// "TFirIGodF"). Database errors of a button are shown as a message.
///
/// Ownership: the form keeps references to the data module and, when given,
/// the main window; both outlive it.
class TFirIGodF : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Administration, ChangeFirmYear, LoginChoice, FirstRun };

    TFirIGodF(shell::TPodaciF& podaci, shell::TGlavnaF* window = nullptr, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    // --- the four situations --------------------------------------------------
    /// "Administracija direktnih korisnika i poslovnih godina" (administrators
    /// only; else the refusal message). Before it shows, counts the kept
    /// tables of the years that lack them (countKeptTables()). Afterwards
    /// positions the firm and year tables on the active firm and year.
    void showAdministration();
    /// Counts again the kept tables of every year the start left summed
    /// (schema::KeepTablesEverywhere) and names in SummedYearsNote those
    /// that still cannot be kept, and why.
    void countKeptTables();
    /// Ctrl+G "Promena aktivnog korisnika i poslovne godine".
    void showChangeFirmYear();
    /// The login's choice of firm and year: true when a switch was attempted
    /// (the login then runs again).
    bool showLoginChoice();
    /// The first run: true when the set-up finished (the form closed with OK).
    bool showFirstRun();
    /// Sets up the form for a situation without showing it (used by the
    /// show functions; tests call it to drive the buttons).
    void prepare(Mode mode);

    // --- buttons ------------------------------------------------------------------
    void newFirm();        ///< BitBtn1 "Novi korisnik"
    void newYear();        ///< BitBtn2 "Nova godina"
    void switchFirmYear(); ///< BitBtn3, BitBtn10, a double click on a firm
    void deleteFirm();     ///< BitBtn4 "Obriši korisnika"
    void deleteYear();     ///< BitBtn5 "Obriši godinu"
    void acceptFirm();     ///< BitBtn8 "Prihvati"
    void cancelFirm();     ///< BitBtn9 "Odustani"
    void goBack();         ///< BitBtn6, BitBtn11 "Povratak"
    /// The look-up buttons of the firm page: each shows its list and, on a
    /// pick, writes the chosen key into the firm (put into edit mode first
    /// when browsed). "Ostali racuni" only shows the firm's other accounts.
    void pickDirectUser();     ///< SpeedButton1: SifraDir
    void pickFunctionalClass(); ///< SpeedButton2: FK
    void pickMunicipality();   ///< SpeedButton3: SifraOpstine
    void showOtherAccounts();  ///< SpeedButton4

    /// Shows a list picker; defaults to ShowFirmListPicker with the main
    /// window's edition (nothing is shown without a main window). Tests
    /// answer it.
    std::function<std::optional<QString>(const FirmListPick&)> pickList;

    /// The year dialog; tests answer it through the prompt seam.
    TOtvaranjeGodineF* OtvaranjeGodine = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; ///< "Tabelarni prikaz"
    QWidget* TabSheet2 = nullptr; ///< "Pojedinacni prikaz"
    QTableView* DBGrid1 = nullptr; ///< firms
    QTableView* DBGrid2 = nullptr; ///< years
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    /// The first run's guide above the grids (hidden otherwise).
    QLabel* FirstRunHint = nullptr;
    /// The years whose kept tables cannot be kept, and why (hidden when
    /// there are none).
    QLabel* SummedYearsNote = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    /// The edits of the firm page, by field; the required ones in `required`.
    QList<ui::DbLineEdit*> edits;
    QList<ui::DbLineEdit*> required;
    /// The caption each edit of the firm page is shown under (a name shown
    /// beside a code: the code's caption), without its colon.
    QHash<ui::DbLineEdit*, QString> captions;
    ui::TJRDBCheckBoxMySQL* PDV = nullptr;
    QToolButton* SpeedButton1 = nullptr; ///< by "Šifra direktnog korisnika:"
    QToolButton* SpeedButton2 = nullptr; ///< by "Funkc klas:"
    QToolButton* SpeedButton3 = nullptr; ///< by "Opština:"
    QToolButton* SpeedButton4 = nullptr; ///< by "Ostali racuni:"

    /// The edit bound to a field of the firm (null when none).
    ui::DbLineEdit* editOf(const QString& field) const;
    /// Whether the captions of "Prihvati" and "Odustani" are red (the firm is
    /// being edited).
    bool acceptCaptionsRed() const;

protected:
    void closeEvent(class QCloseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void build();
    void bindGrids(bool loginQueries);
    /// Opens the code lists the firm's looked-up names come from.
    void openLookups();
    void colourCaptions();
    bool firmEditing() const;
    void guarded(const std::function<void()>& work);
    void runFirstRunSetup();
    void finishSwitch();
    void pickInto(const FirmListPick& request, const QString& field);
    QToolButton* lookupButton(const QString& name);

    shell::TPodaciF& podaci_;
    shell::TGlavnaF* window_;
    Mode mode_ = Mode::Administration;
    ui::DatasetModel* firmModel_ = nullptr;
    ui::DatasetModel* yearModel_ = nullptr;
    bool switched_ = false;
};

/// Connects the firm and year commands and the options to the main window:
/// the menu items "Administracija direktnih korisnika i poslovnih godina"
/// and "Opcije..." and the window's change of firm and year (Ctrl+G).
void installFirmYearCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// The firm and year form in first-run mode, shown modally; the start-up's
/// first-run hook.
void RunFirstRunForm(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
