#pragma once

// The collective order configuration: the predefined payment lines that a
// collective payment request pays, kept by an administrator in a grid, each
// line entered in its own dialog.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace requests {
class EntryLookupBox;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ui {
class DatasetModel;
}

namespace treasury {

/// The refusal of a user without the administrator role.
inline const QString kCollectiveAdministratorOnly
    = QStringLiteral("Samo korisnik sa rolom <administrator> može da pristupi ovom meniju.");

/// The title strip of the collective windows (they have no system title
/// bar): the title and, at the right, `command` when given (reparented).
QWidget* CollectiveTitleStrip(QWidget* parent, const QString& title, QPushButton* command = nullptr);

/// The texts of a configuration line as its dialog shows them.
struct ConfigLineTexts {
    QString serial, recipient, amount, purpose, fk, ik, ek, ek2, pek, izf, pif, paymentCode, documentKind, model,
        reference, documentNumber, activity, project;
};

/// The first refusal of a configuration line, empty when it may be saved.
/// Both editions require the serial number, recipient, amount, purpose,
/// classifications, sources, payment code, document kind, model, reference
/// and document number; the program-budget edition also the account of
/// class 2 and exactly one of programme activity and project, the standard
/// edition the project. The program and the description are never required.
QString CollectiveConfigRefusal(const ConfigLineTexts& line, bool programBudget);

/// The entry dialog of one configuration line, bound to the current row of
/// `tabZPZbirni_Konfig` (in insert or edit state when shown).
class TfrmBrenvik_ZPZbirni_KonfigStavke : public QDialog {
    Q_OBJECT
public:
    TfrmBrenvik_ZPZbirni_KonfigStavke(shell::TPodaciF& podaci, bool programBudget, QWidget* parent = nullptr);

    /// Shows the current row's values in the controls.
    void load();
    /// The controls' texts.
    ConfigLineTexts texts() const;
    /// "| Snimi": validates, posts, closes with OK.
    void Snimi();
    /// "| Snimi i unesi sledeću stavku": validates, posts, inserts a new line.
    void SnimiISledeca();
    /// "| Odustani": cancels the line, closes with Cancel.
    void Odustani();

    /// The text edit of a column (`intRB`, `curIznos`, `strSvrha`, `strOpis`,
    /// `strPodvrstaDok`, `strModel`, `strPozivNaBroj`, `strBrDok`).
    QLineEdit* edit(const QString& column) const { return edits_.value(column.toLower()); }
    /// The lookup of a code column (`strPrimalac_Sifra`, `strEK_Sifra`, ...).
    requests::EntryLookupBox* lookup(const QString& column) const { return lookups_.value(column.toLower()); }

    QPushButton* Label1 = nullptr; ///< "| Snimi i unesi sledeću stavku"
    QPushButton* Label2 = nullptr; ///< "| Odustani"
    QPushButton* Label3 = nullptr; ///< "| Snimi"

private:
    bool saveLine();

    shell::TPodaciF& podaci_;
    bool programBudget_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, requests::EntryLookupBox*> lookups_;
};

/// The configuration window: a grid over `tabZPZbirni_Konfig` with its
/// new-item row, navigator and popup.
class TfrmBrenvik_ZPZbirni_Konfig : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_ZPZbirni_Konfig(shell::TPodaciF& podaci, bool programBudget, QWidget* parent = nullptr);

    /// The new-item row: a new line in its dialog.
    void NovaStavka();
    /// Double click or "Promeni stavku": the current line in its dialog.
    void PromeniStavku();
    /// "Obrisi stavku" and the navigator's delete: the current line goes.
    void ObrisiStavku();

    QTableView* cxGrid1 = nullptr;
    QPushButton* NewItemRow = nullptr; ///< "Kliknite ovde da unesete novu stavku"
    QPushButton* Izlaz = nullptr;      ///< "| Izlaz"

private:
    int runDialog();

    shell::TPodaciF& podaci_;
    bool programBudget_;
    ui::DatasetModel* model_ = nullptr;
};

/// "Konfiguracija zbirnog naloga": administrators only; opens (or brings
/// forward) the configuration window with its lists brought up to date.
void OpenCollectiveConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// "Popunjavanje programa, programskih aktivnosti i projekata": the chosen
/// program, classification and activity or project go into every
/// configuration line that has no program yet, in one statement.
void FillConfigClassification(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace treasury
