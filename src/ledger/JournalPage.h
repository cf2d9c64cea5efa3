#pragma once

#include "contracts/UnosAutoriF.h"
#include "platform/core/Edition.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace db {
class Dataset;
struct ResultSet;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
}

namespace ledger {

/// The journal page `TFrame3` of the document form: the header of a journal
/// (date, document code, the two numbers, due date, its totals), the fields
/// of the current line with their pickers, the header and line buttons and
/// the lines grid. Plain widgets; the journal mode binds and drives them.
class TFrame3 : public QWidget {
    Q_OBJECT
public:
    TFrame3(core::Edition edition, QWidget* parent = nullptr);

    /// Binds the header fields to `header` and the line fields, the lines
    /// grid and the line navigator to `lines` (either may be null).
    void bind(db::Dataset* header, db::Dataset* lines);
    /// The edit bound to `field` of the header or the lines; null when the
    /// page has none.
    ui::DbLineEdit* edit(const QString& field) const;

    QWidget* headerPanel = nullptr;
    QWidget* linePanel = nullptr;
    QWidget* totalsPanel = nullptr;
    QPushButton* headerAccept = nullptr;  ///< "Prihvati" of the header
    QPushButton* headerCancel = nullptr;  ///< "Odustani" of the header
    QPushButton* changeAccount = nullptr; ///< "Promeni konto"
    QPushButton* lineNew = nullptr;
    QPushButton* lineDelete = nullptr;
    QPushButton* lineAccept = nullptr;
    QPushButton* lineCancel = nullptr;
    QPushButton* lineBack = nullptr;
    QWidget* lineNavigator = nullptr;
    QTableView* linesGrid = nullptr;
    /// The picker buttons by the field they fill.
    QPushButton* picker(const QString& field) const;

    /// The edits of the header and of the line (for the editing switches).
    QList<QWidget*> headerControls() const { return headerControls_; }
    QList<QWidget*> lineControls() const { return lineControls_; }
    /// The edits of the date and the two numbers (writable only while a
    /// header is inserted).
    QList<ui::DbLineEdit*> numberEdits() const;

    /// Colours the captions of a pair of buttons red (or back).
    static void markRed(QPushButton* a, QPushButton* b, bool red);

private:
    struct Row;
    ui::DbLineEdit* addEdit(QGridLayout* grid, int row, int column, const QString& caption,
                            const QString& field, bool header, const QString& nameField = {});

    core::Edition edition_;
    QList<ui::DbLineEdit*> headerEdits_, lineEdits_;
    QList<QWidget*> headerControls_, lineControls_;
    QHash<QString, QPushButton*> pickers_;
    ui::DatasetModel* linesModel_ = nullptr;
    QMetaObject::Connection linesSelection_;
    db::Dataset* lines_ = nullptr;
};

/// Whether the header at `row` of a journal list is out of balance: its
/// debit and credit totals differ in cents (the list shows it on red).
bool JournalOutOfBalance(const db::Dataset& headers, int row);

/// Which journal view a form shows.
enum class JournalView {
    Subsidiary, ///< "Pomocna knjiga"
    General,    ///< "Glavna knjiga"
};

inline const QString kSubsidiaryCaption = QStringLiteral("Pomocna knjiga");
inline const QString kGeneralCaption = QStringLiteral("Glavna knjiga");

/// "Promeni konto": the caption of its choices and the refusal of an
/// account that is not an analytic account of the chart (%1: the account).
inline const QString kChangeAccountCaption = QStringLiteral("Pronmena konta u okviru naloga");
inline const QString kUnknownAnalyticAccount =
    QStringLiteral("Konto [%1] ne postoji među analitičkim kontima kontnog plana.\r\nOperacija otkazana.");

/// The analytic accounts of the chart ("TipKonta='analiticki'"): `konto`
/// and `naziv`, by account. Throws db::DbError.
db::ResultSet AnalyticAccounts(shell::TPodaciF& podaci);

/// The journal mode of the document form: the journal page with its
/// header and line buttons and checks, the pickers, the search of the view
/// and the deletion rules of the form's buttons.
class JournalMode : public contracts::DocumentMode {
public:
    JournalMode(JournalView view, core::Edition edition) : view_(view), edition_(edition) {}

    JournalView view() const { return view_; }
    /// The subsidiary view in its lines-only layout (option `SamoStavke` 1):
    /// one journal of `QFinGla` at a time with its `QFinStavke` lines, chosen
    /// with the journal chooser of the number panel.
    bool linesOnly() const { return linesOnly_; }
    /// Opens the journal chooser over `QFinGla` (the caption "& " and the
    /// form's caption); the program sets it (the table window is above the
    /// ledger). The chooser leaves `QFinGla` on the chosen journal.
    static inline std::function<void(contracts::TUnosAutoriF& form, const QString& caption)> chooseJournal;
    /// F10: opens the posting-order print of the book ("Pomocna" or
    /// "Glavna") positioned on the posting number of the journal shown (none
    /// when the book is empty); the program sets it (the report window's
    /// document page is above the ledger).
    static inline std::function<void(contracts::TUnosAutoriF& form, const QString& book,
                                     std::optional<qint64> postingNumber)>
        printJournal;
    /// The number panel of the lines-only layout: the journal's number and
    /// the button of the journal chooser (made on first use).
    ui::DbLineEdit* DBEdit4 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    /// The journal chooser's button.
    void SpeedButton1Click(contracts::TUnosAutoriF& form);
    QString book() const;
    TFrame3* frame() const { return frame_; }
    /// The index of the journal kind chosen last in this window.
    int JournalKindIndex = 0;
    /// Called with the chosen kind's index when the user picks one (the
    /// main window keeps it per book).
    std::function<void(int)> kindChosen;

    QWidget* createPage(contracts::TUnosAutoriF& form) override;
    void configure(contracts::TUnosAutoriF& form) override;
    void Novi(contracts::TUnosAutoriF& form) override;
    void Obrisi(contracts::TUnosAutoriF& form) override;
    void Print(contracts::TUnosAutoriF& form) override;
    void FilterChanged(contracts::TUnosAutoriF& form, QObject* source) override;
    void PictureClicked(contracts::TUnosAutoriF& form) override;
    /// The lines-only layout keeps its single page and no search row.
    bool otherPagesFollowEditing() const override { return !linesOnly_; }
    void EnableBrowseControls(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableHeaderEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableItemEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void HeaderStateChanged(contracts::TUnosAutoriF& form, bool editing) override;
    void LineStateChanged(contracts::TUnosAutoriF& form, bool free) override;
    void MarkUnfinished(contracts::TUnosAutoriF& form, bool header) override;
    void Closing(contracts::TUnosAutoriF& form) override;

    // --- the page's buttons ------------------------------------------------------
    void HeaderAccept(contracts::TUnosAutoriF& form) override;
    void HeaderCancel(contracts::TUnosAutoriF& form) override;
    void LineNew(contracts::TUnosAutoriF& form) override;
    void LineDelete(contracts::TUnosAutoriF& form) override;
    void LineAccept(contracts::TUnosAutoriF& form) override;
    void LineCancel(contracts::TUnosAutoriF& form) override;
    void LineBack(contracts::TUnosAutoriF& form) override;
    /// The picker of a field of the page ("SifraDokumenta", "SifraIndir", ...).
    void Pick(contracts::TUnosAutoriF& form, const QString& field);
    /// "Promeni konto": every line of the current journal on account `from`
    /// gets account `to`, each posted with its checks. An account `to` that
    /// is not an analytic account of the chart is refused with
    /// kUnknownAnalyticAccount before any line is touched.
    void ChangeAccount(contracts::TUnosAutoriF& form, const QString& from, const QString& to);

private:
    void configureLinesOnly(contracts::TUnosAutoriF& form);
    void showLayout(contracts::TUnosAutoriF& form);
    void fillSearchRow(contracts::TUnosAutoriF& form);
    void resetColours();
    void keepSearchClosedInLines(contracts::TUnosAutoriF& form);
    void wire(contracts::TUnosAutoriF& form);

    JournalView view_;
    core::Edition edition_;
    TFrame3* frame_ = nullptr;
    bool linesOnly_ = false;
};

} // namespace ledger
