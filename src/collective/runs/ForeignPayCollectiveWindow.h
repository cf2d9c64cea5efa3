#pragma once

// The window "Status obračuna" of the collective foreign-currency pay
// (TfrmBrenvik_DevZarZbirniObrac): the header's values, the error table and
// the employees processed, and the chooser of the cost kinds to pay.

#include "platform/core/Edition.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace collective {

struct ForeignPayCollectiveInput;

/// The cost-kind chooser: every kind of "devzar vrste" by code, each with
/// its mark, all cleared when it is shown.
class TfrmBrenvik_DevZarTrIzbor : public QDialog {
public:
    explicit TfrmBrenvik_DevZarTrIzbor(QWidget* parent = nullptr);
    /// Lists `kinds` (code and name), none marked.
    void setKinds(const QList<std::pair<QString, QString>>& kinds);
    /// The codes marked, in list order.
    QStringList marked() const;

    QTableWidget* cxGridDBTableView5 = nullptr;
    QPushButton* Label4 = nullptr; ///< "Prihvati"
    QPushButton* Label5 = nullptr; ///< "Odustani"
};

class TfrmBrenvik_DevZarZbirniObrac : public QWidget {
public:
    TfrmBrenvik_DevZarZbirniObrac(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent = nullptr);

    QLineEdit* cxDateEdit1 = nullptr;  ///< "Datum obračuna:" (dd.MM.yyyy)
    QLineEdit* cxDateEdit2 = nullptr;  ///< "Datum isplate:" (program-budget edition)
    QLineEdit* cxTextEdit19 = nullptr; ///< "Param:"
    QComboBox* cxComboBox1 = nullptr;  ///< "Mesec:"
    QLineEdit* cxTextEdit1 = nullptr;  ///< indirect user
    QLineEdit* cxTextEdit3 = nullptr;  ///< functional classification (standard edition)
    QLineEdit* cxTextEdit5 = nullptr;  ///< "Overava:"
    QLineEdit* cxTextEdit7 = nullptr;  ///< "Odobrava:"
    QLineEdit* cxTextEdit9 = nullptr;  ///< source of financing
    QLineEdit* cxTextEdit11 = nullptr; ///< its sub-code
    QLineEdit* cxTextEdit13 = nullptr; ///< project (standard edition)
    QLineEdit* cxTextEdit15 = nullptr; ///< payment code
    QLineEdit* cxTextEdit17 = nullptr; ///< class-7 account
    QLineEdit* cxLookupComboBox3 = nullptr; ///< program (program-budget edition)
    QLineEdit* cxLookupComboBox4 = nullptr; ///< functional classification (program-budget edition)
    QLineEdit* cxLookupComboBox5 = nullptr; ///< programme activity (program-budget edition)
    QLineEdit* cxLookupComboBox6 = nullptr; ///< project (program-budget edition)
    QPushButton* Label11 = nullptr;    ///< "| Generiši obračun"
    QTableWidget* cxGrid4TableView1 = nullptr; ///< "Opis greške"
    QTableWidget* cxGrid4TableView2 = nullptr; ///< "Zaposleni"
    TfrmBrenvik_DevZarTrIzbor* chooser = nullptr;

    /// The values of the form.
    ForeignPayCollectiveInput input() const;
    /// "| Generiši obračun": the checks, the choice of cost kinds, then the
    /// calculation. Answers whether a calculation was written.
    bool Label11Click();

    /// The picker button of that name (`SpeedButton1` indirect user,
    /// `SpeedButton2`/`SpeedButton4` verifier and approver, `SpeedButton5`
    /// source with its sub-code, `SpeedButton7` payment code,
    /// `SpeedButton8` class-7 account; the standard edition's
    /// `SpeedButton3` functional classification and `SpeedButton6`
    /// project); null for another name.
    QPushButton* picker(const QString& name) const { return pickers_.value(name); }
    /// The read-only name shown beside a code edit.
    QLineEdit* nameOf(QLineEdit* codeEdit) const { return names_.value(codeEdit); }
    /// Runs the picker `name`: the code and name chosen go into the edits
    /// beside it; leaving the list changes nothing.
    void pick(const QString& name);

private:
    void showErrors(const QStringList& rows);
    void setCode(QLineEdit* codeEdit, const QString& code, const QString& name);

    shell::TPodaciF& podaci_;
    core::Edition edition_;
    QHash<QString, QPushButton*> pickers_;
    QHash<QLineEdit*, QLineEdit*> names_;
};

/// Opens (or brings forward) the window.
TfrmBrenvik_DevZarZbirniObrac* OpenForeignPayCollectiveWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Connects the foreign-pay menu's "Kreirajte zbirni obracun"
/// (`Kreirajtezbirniobracun2`) to the window where the menu has that item.
void InstallForeignPayCollective(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
