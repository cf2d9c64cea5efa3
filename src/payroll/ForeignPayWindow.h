#pragma once

// The window "Obracun deviznih zarada": the calculation window of the
// contracts (TUnosAutoriF) with the foreign-currency pay page, opened by the
// ZarDev menu's calculation item.

#include "contracts/UnosAutoriF.h"
#include "platform/core/Edition.h"
#include "platform/prompt/FieldGaps.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QTableView;

namespace ui {
class DatasetModel;
}

namespace requests {
class EntryLookupBox;
}

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace payroll {

/// What Param is, as the page's box and the header's refusal say it.
inline const QString kParamHint = QStringLiteral(
    "Param je ceo broj po vašem izboru (npr. 1): prenosi se u naloge i knjiženja obračuna i u naziv XML fajlova "
    "za Trezor.");

/// Every gap of a calculation header, at once (none when it may be
/// accepted), each marking its field: Param empty or not a whole number
/// ("Polje [Param] mora biti broj."), then the date, the month, the indirect
/// user, the functional classification and the two authorised persons, in
/// the order of the page; a gap of Param adds kParamHint. `param`, `date`
/// and `month` are the texts the page's controls show (an empty month text
/// is no month chosen); the indirect user, the classification and the two
/// persons are given by the names shown beside their codes, empty for a code
/// of no list.
ui::FieldGaps ForeignPayHeaderGaps(const QString& param, const QString& date, const QString& month,
                                   const QString& indirectUser, const QString& functionalClass,
                                   const QString& verifier, const QString& approver);

/// Every gap of a line, at once, each marking its field: the employee (empty,
/// or " () " for a code of no permanent employee), the source of financing,
/// the revenue account, the source's sub-code, the project and the payment
/// code. All but the revenue account are the names shown beside the codes,
/// empty for a code of no list.
ui::FieldGaps ForeignPayLineGaps(const QString& employeeName, const QString& source, const QString& revenueAccount,
                                 const QString& subCode, const QString& project, const QString& paymentCode);

/// The program-budget line's gaps of its budget line added to `gaps`: the
/// program, the functional classification and the program activity given by
/// their names in their lists (empty for a code of no list), the activity's
/// and the project's codes as typed: exactly one of the two is the line's.
void AddForeignPayBudgetLineGaps(ui::FieldGaps& gaps, const QString& program, const QString& functionalClass,
                                 const QString& activityCode, const QString& activity, const QString& projectCode);

/// The names of the calculation's and the line's codes in their code lists,
/// by the code's field (TfraBK_DevZarStavke::NamedCodes): the indirect user
/// under the calculation's direct user, the functional classification, the
/// two authorised persons, the source of financing, its sub-code under that
/// source, the project, the payment code and the payment purpose. A code
/// that is empty or in no list has an empty name. `header` or `line` may be
/// null (or without a current row): its codes are left out.
QHash<QString, QString> ForeignPayCodeNames(shell::TPodaciF& podaci, const db::Dataset* header,
                                            const db::Dataset* line);

/// What the window's disabled "Novi" says: how a calculation is made.
inline const QString kNewCalculationHint = QStringLiteral(
    "Novi obračun: taster Insert u ovom prozoru, ili zbirni obračun svih zaposlenih (Obracun → Kreirajte zbirni "
    "obracun).");

/// What the calculation's page says of the employee's inputs it reads (the
/// coefficients, the exchange rate, the country) and where they are entered.
inline const QString kEmployeeInputsHint = QStringLiteral(
    "Koeficijenti, država i ostali podaci za obračun devizne zarade unose se kod zaposlenog:\n"
    "Devizne zarade → Sifarnici → Popis zaposlenih, donji deo stranice zaposlenog.\n"
    "Kurs: „Administracija deviznih zarada”, vrsta troška „Devizne zarade”.");

/// The entry page of the window (`fraBK_DevZarStavke1`): the calculation's
/// header above, the current line below, the line's tax and contributions
/// read-only in red.
class TfraBK_DevZarStavke : public QWidget {
    Q_OBJECT
public:
    explicit TfraBK_DevZarStavke(QWidget* parent = nullptr);

    /// Binds the header controls to `header` and the line controls to `lines`.
    void bind(db::Dataset* header, db::Dataset* lines);
    /// The line's employee name (empty for a code of no permanent employee).
    void showEmployeeName(const QString& name);

    QWidget* headerBox = nullptr;
    QWidget* lineBox = nullptr;
    QComboBox* ComboBox1 = nullptr; ///< the month, 0 for January
    QLineEdit* editZaposleni = nullptr;
    QPushButton* headerAccept = nullptr;
    QPushButton* headerCancel = nullptr;
    QPushButton* lineNew = nullptr;
    QPushButton* lineDelete = nullptr;
    QPushButton* lineAccept = nullptr;
    QPushButton* lineCancel = nullptr;
    QPushButton* lineBack = nullptr;
    /// The edit of `field` (null for a field the page does not show).
    ui::DbLineEdit* edit(const QString& field) const;
    /// The picker button beside the edit of `field` (null when it has none).
    QPushButton* picker(const QString& field) const { return pickers_.value(field); }
    /// The fields with a picker, each with its button's name.
    static const QList<std::pair<QString, QString>>& PickerButtons();
    /// Whether the code `field` belongs to the calculation (else to its line).
    static bool OnHeader(const QString& field);
    /// The codes whose names the page shows beside them, each with the name
    /// of its read-only box.
    static const QList<std::pair<QString, QString>>& NamedCodes();
    /// The read-only name beside the code `field` (null for a code without one).
    QLineEdit* nameBox(const QString& field) const { return nameBoxes_.value(field); }
    /// Shows the names by code field (ForeignPayCodeNames); a field missing shows empty.
    void showCodeNames(const QHash<QString, QString>& names);
    /// Marks (light red) the edits of `fields` and unmarks the others.
    void markMissing(const QStringList& fields);

    /// The program-budget edition's boxes of a line's budget line: the
    /// program, the functional classification (a new line takes the
    /// calculation's) and the program activity, by their fields
    /// ("strProgram_Sifra", "strFK", "strPASifra"); the standard edition
    /// hides them (its lines take the calculation's classification).
    requests::EntryLookupBox* budgetLineBox(const QString& field) const { return budgetLine_.value(field); }
    /// Shows the boxes (bound to `lines`, listing `lists`) or hides them.
    void showBudgetLine(db::Dataset* lines, const QHash<QString, db::Dataset*>& lists);
    /// The fields of the boxes with the lists their codes are in.
    static const QList<std::pair<QString, QString>>& BudgetLineLists();

private:
    void addPicker(QGridLayout* grid, int row, const QString& field);
    void addNameBox(QGridLayout* grid, int row, const QString& field);

    QList<ui::DbLineEdit*> headerEdits_, lineEdits_;
    QHash<QString, requests::EntryLookupBox*> budgetLine_;
    QList<QWidget*> budgetLineRow_; ///< the boxes with their captions
    QHash<QString, QPushButton*> pickers_;
    QHash<QString, QLineEdit*> nameBoxes_;
};

/// The foreign-currency pay mode of the calculation window.
class ForeignPayMode : public contracts::DocumentMode {
public:
    explicit ForeignPayMode(bool standardEdition) : standard_(standardEdition) {}

    TfraBK_DevZarStavke* frame() const { return frame_; }

    QWidget* createPage(contracts::TUnosAutoriF& form) override;
    void configure(contracts::TUnosAutoriF& form) override;
    void Novi(contracts::TUnosAutoriF& form) override;
    void Izmeni(contracts::TUnosAutoriF& form) override;
    /// The calculation deleted with everything made of it (after 1006).
    void Obrisi(contracts::TUnosAutoriF& form) override;
    void FilterChanged(contracts::TUnosAutoriF& form, QObject* source) override;
    void EnableBrowseControls(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableHeaderEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableItemEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void MarkUnfinished(contracts::TUnosAutoriF& form, bool header) override;

    void HeaderAccept(contracts::TUnosAutoriF& form) override;
    void HeaderCancel(contracts::TUnosAutoriF& form) override;
    void LineNew(contracts::TUnosAutoriF& form) override;
    void LineDelete(contracts::TUnosAutoriF& form) override;
    void LineAccept(contracts::TUnosAutoriF& form) override;
    void LineCancel(contracts::TUnosAutoriF& form) override;
    void LineBack(contracts::TUnosAutoriF& form) override;

    /// The picker of `field`: its code list shown, the code chosen written
    /// into the calculation or the line (the sub-code of a source with its
    /// source); the revenue account wants the line's source first.
    void Pick(contracts::TUnosAutoriF& form, const QString& field);

private:
    void showMonth(contracts::TUnosAutoriF& form);
    void showEmployee(contracts::TUnosAutoriF& form);
    /// The names beside the codes of the current calculation and line, read
    /// again when a code changed (or always with `force`).
    void showCodeNames(contracts::TUnosAutoriF& form, bool force = false);

    bool standard_;
    TfraBK_DevZarStavke* frame_ = nullptr;
    QString namesShownFor_; ///< the codes whose names the page shows
    QTableView* linesShown_ = nullptr;  ///< the current calculation's calculated lines
    QTableView* costsShown_ = nullptr;  ///< its other costs
    ui::DatasetModel* linesModel_ = nullptr;
    ui::DatasetModel* costsModel_ = nullptr;
};

/// Makes the window's datasets (once): the calculations `tabDevZarZagl`,
/// their lines `tabDevZarStavke` (a line's save calculates it and rebuilds
/// the calculation's outputs) and the lists of their requests and postings.
void CreateForeignPayDatasets(shell::TPodaciF& podaci, core::Edition edition);

/// Opens (or brings forward and sets up again) the window.
contracts::TUnosAutoriF* OpenForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Makes the window's datasets (once) and connects the menu item
/// "Generisanje obracuna deviznih zarada" of the ZarDev menu's "Obracun".
/// The calculations' list as the foreign-pay window and the files window show
/// it: the three state flags as "Da"/"Ne", the number, Param, the month's name
/// and the two dates; the names of the header's codes are looked up in their
/// lists. For `headers` (on `devzar_zagl`) before it is opened.
void DescribeForeignPayHeaders(shell::TPodaciF& podaci, db::Dataset& headers);

void InstallForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace payroll
