#pragma once

// The window "Obracun deviznih zarada": the calculation window of the
// contracts (TUnosAutoriF) with the foreign-currency pay page, opened by the
// ZarDev menu's calculation item.

#include "contracts/UnosAutoriF.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace payroll {

/// The messages of a calculation header's checks, none when it may be
/// accepted. `param`, `date` etc. are the texts the page's controls show; an
/// empty month text is no month chosen. An empty Param is reported and the
/// other checks still run (the first of them that fails is reported too); a
/// Param that is not a whole number is reported alone.
QStringList ForeignPayHeaderProblems(const QString& param, const QString& date, const QString& month,
                                const QString& indirectUser, const QString& functionalClass,
                                const QString& verifier, const QString& approver);

/// The message of the first failing check of a line, or none: the employee
/// (empty when the code names no permanent employee), then the source of
/// financing, the revenue account, the source's sub-code, the project and the
/// payment code.
QString ForeignPayLineProblem(const QString& employeeName, const QString& source, const QString& revenueAccount,
                              const QString& subCode, const QString& project, const QString& paymentCode);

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

private:
    QList<ui::DbLineEdit*> headerEdits_, lineEdits_;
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

private:
    void showMonth(contracts::TUnosAutoriF& form);
    void showEmployee(contracts::TUnosAutoriF& form);
    void setTopRows(contracts::TUnosAutoriF& form, bool enabled);

    bool standard_;
    TfraBK_DevZarStavke* frame_ = nullptr;
};

/// Opens (or brings forward and sets up again) the window.
contracts::TUnosAutoriF* OpenForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Makes the window's datasets (once) and connects the menu item
/// "Generisanje obracuna deviznih zarada" of the ZarDev menu's "Obracun".
void InstallForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace payroll
