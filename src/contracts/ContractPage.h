#pragma once

#include "platform/core/Edition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}
namespace requests {
class EntryLookupBox;
}
namespace ui {
class DbComboBox;
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace contracts {

/// What the line's "Broj dokumenta:" says when a key other than a digit is
/// typed: it is the line's ordinal, and where a contract's number goes.
extern const QString kLineNumberDigitsOnly;

/// The contract page `Frame221` of the document form: a calculation's
/// header (number, dates, OVP, calculation kind and percentage of normed
/// costs, indirect user, certifying and approving persons; the standard
/// edition's functional classification) and the current line (person,
/// account and sub-code, source and sub-source with the revenue account,
/// payment kind, amount, deduction, contract number, costs, the PIO and
/// health switches, payment code and purpose, program, classification,
/// activity, project, evidence account, net account), with the header and
/// line buttons and a navigator over the lines. Plain widgets; the contract
/// mode binds and drives them.
class TFrame22 : public QWidget {
    Q_OBJECT
public:
    explicit TFrame22(core::Edition edition, QWidget* parent = nullptr);

    /// Binds the header controls to `header` and the line controls to `lines`.
    void bind(db::Dataset* header, db::Dataset* lines);

    /// The edit bound to `field` (header or line); null when the page has none.
    ui::DbLineEdit* edit(const QString& field) const;

    /// Shows or hides the line's services tax and the gross without it,
    /// which only a work contract's calculation takes.
    void showServicesTax(bool shown);

    ui::DbComboBox* Vrstaobracuna = nullptr; ///< "normirani", "stvarni"
    ui::DbComboBox* Vrstaisplate = nullptr;  ///< the three payment kinds
    ui::TJRDBCheckBoxMySQL* PIOFond = nullptr;
    ui::TJRDBCheckBoxMySQL* Zdravstveno = nullptr;
    QLabel* percentLabel = nullptr; ///< "Procenat normiranih troskova:"
    QLabel* costsLabel = nullptr;   ///< "Troškovi:"
    QPushButton* headerAccept = nullptr;
    QPushButton* headerCancel = nullptr;
    /// The row of the line's commands, kept in sight under the scrolled page.
    QWidget* lineButtons = nullptr;
    QPushButton* lineNew = nullptr;
    QPushButton* lineDelete = nullptr;
    QPushButton* lineAccept = nullptr;
    QPushButton* lineCancel = nullptr;
    QPushButton* lineBack = nullptr;
    QWidget* lineNavigator = nullptr;

    /// The look-up list of the line's `field` (program, functional
    /// classification, programme activity, project, evidence account);
    /// null when this edition's page types the code instead.
    requests::EntryLookupBox* lookup(const QString& field) const { return lookups_.value(field); }
    /// The fields shown as look-up lists, with the data module's list each
    /// one offers (its `KomNaz`, storing its `Sifra`).
    static const QList<std::pair<QString, QString>>& LookupLists();

    /// The picker button beside `field` (header or line); null when the page has none.
    QPushButton* picker(const QString& field) const { return pickers_.value(field); }
    /// The fields that have a picker, in the page's order.
    QStringList pickerFields() const { return pickerOrder_; }

    /// The read-only name shown beside the line's code `field` (account,
    /// economic sub-code, source and sub-source, payment code and purpose,
    /// the standard edition's project, the net account); null for a code
    /// without one. The mode fills them from ContractLineNames.
    QLineEdit* nameBox(const QString& field) const { return nameBoxes_.value(field); }
    /// The codes of the line whose names the page shows.
    QStringList namedFields() const { return nameBoxes_.keys(); }

    /// The controls switched by the header's and the line's editing.
    QList<QWidget*> headerControls() const { return headerControls_; }
    QList<QWidget*> lineControls() const { return lineControls_; }

private:
    ui::DbLineEdit* addEdit(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                            bool header, const QString& nameField = {});

    /// A captioned look-up list of the line's `field`.
    void addLookup(QGridLayout* grid, int row, int column, const QString& caption, const QString& field);
    /// Puts a picker button beside the edit of `field` in `grid`.
    void addPicker(QGridLayout* grid, const QString& field, bool header);
    /// Puts the read-only name `objectName` after the edit of the line's `field`.
    void addNameBox(QGridLayout* grid, const QString& field, const QString& objectName);

    QHash<QString, requests::EntryLookupBox*> lookups_;
    QHash<QString, QPushButton*> pickers_;
    QHash<QString, QLineEdit*> nameBoxes_;
    QStringList pickerOrder_;
    QList<ui::DbLineEdit*> headerEdits_, lineEdits_;
    QList<QWidget*> headerControls_, lineControls_;
    QList<QWidget*> servicesTax_; ///< the services tax's boxes and captions
    db::Dataset* lines_ = nullptr;
};

/// The header checks before a calculation's header is accepted: the first
/// failing one's message ("Nije pravilno popunjeno polje <...>.\r\nOperacija
/// otkazana."), empty when the header may be accepted.
QString ContractHeaderRefusal(shell::TPodaciF& podaci, const db::Dataset& header, core::Edition edition);

/// The names of the current line's codes in the year's code lists, by the
/// code's field: the account (`Konto`, and the net account `EK2` in the
/// program-budget edition), the economic sub-code of that account (`PEK`),
/// the source of financing (`IzF`) and its sub-source (`PIF`), the project
/// (`SP`, standard edition), the payment code and purpose. A code that is
/// empty or not in its list has an empty name.
QHash<QString, QString> ContractLineNames(shell::TPodaciF& podaci, const db::Dataset& line, core::Edition edition);

/// The line checks before a calculation's line is accepted, likewise. Names
/// are those of ContractLineNames.
QString ContractLineRefusal(shell::TPodaciF& podaci, const db::Dataset& line, core::Edition edition);

/// The refusal of a new calculation whose contract constants lack a rate it
/// needs (income tax `AutoriPD`, pension `AutoriPIO`, health `Porodiljsko`;
/// all of them when the year has no constants row): the catalogue's 2062,
/// then every missing rate by its caption in "Konstante potrebne za
/// obracun" and the menu item `menu` ("Ugovori o delu") that opens it.
/// Empty when all three are given.
QString ContractConstantsRefusal(shell::TPodaciF& podaci, const QString& menu);

} // namespace contracts
