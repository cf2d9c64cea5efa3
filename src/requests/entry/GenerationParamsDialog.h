#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The refusal of a payment reference that is empty or holds anything but digits.
inline const QString kForeignPayReferenceRefused =
    QStringLiteral("Poziv na broj mora biti unet i sme da sadrži samo cifre.");

/// The small modal dialog of the parameters a generating or printing
/// command needs before it runs (request generation parameters). One
/// instance per data module lives for the whole run (of()); its fields,
/// panels and title stay from one use to the next, except the mode, which
/// belongs to the use that set it.
///
/// A caller hides the panels of the previous use it does not want, shows its
/// own, sets the title (`Label18`), the height, the fields it reads and the
/// mode, shows the dialog with showModal() and on QDialog::Accepted reads the
/// fields:
///
/// @code
///   auto& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
///   d.showOnly(d.Panel1);
///   d.HelpPregledMode = u"KreiranjePlac"_s;
///   if (d.showModal() == QDialog::Accepted) read(d.cxDateEdit1->date());
/// @endcode
///
/// "| Prihvati" closes with OK only when the check of the mode passes
/// (refusal() empty); otherwise it shows the refusal and stays open.
/// "| Odustani" always closes with Cancel.
class TfrmBrenvik_HelpPregled : public QDialog {
    Q_OBJECT
public:
    /// The dialog of the data module, created on first use.
    static TfrmBrenvik_HelpPregled& of(shell::TPodaciF& podaci);

    explicit TfrmBrenvik_HelpPregled(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TfrmBrenvik_HelpPregled() override;

    /// Hides every panel but `panel` (the title and the buttons stay).
    void showOnly(QWidget* panel);
    /// Fixes the dialog's height for the panel shown: `designed`, or what
    /// the shown fields need at the screen's font when that is more.
    void fitHeight(int designed);
    /// Fills a lookup box with the rows of a code list: the code (`key`) as
    /// the item's data, `shown` as its text; no item is chosen.
    static void fillLookup(QComboBox* box, db::Dataset& list, const QString& key, const QString& shown);
    /// The key of the chosen item of a lookup box; empty when none.
    static QString lookupKey(const QComboBox* box);

    /// Shows the dialog modally through the prompt seam (form
    /// "TfrmBrenvik_HelpPregled"); the mode is cleared afterwards.
    int showModal();
    /// The message that keeps "| Prihvati" from closing under the current
    /// mode; empty when the dialog may close with OK.
    QString refusal() const;

    /// Selects the check of "| Prihvati": "KreiranjePlac", "ppp",
    /// "ZbirniZahtevi" (all eight fields of the collective panel),
    /// "VrstaUgovora", "Plate", "Stimulacije" (the collective calculations),
    /// "DevZarPozivNaBroj" (the payment reference of a foreign-pay
    /// calculation's Treasury files, `cxTextEdit9`: digits only); any other
    /// text (or none, or "EksportZaht" of the Treasury exports) closes
    /// without a check.
    QString HelpPregledMode;

    QLabel* Label18 = nullptr; ///< the title

    // Payment request.
    QWidget* Panel1 = nullptr;
    QDateEdit* cxDateEdit1 = nullptr;          ///< "Očekivani datum isplate:"
    QLineEdit* cxTextEdit1 = nullptr;          ///< "Svrha:"
    QComboBox* cxLookupComboBox1 = nullptr;    ///< "Šifra plaćanja:" (key `Sifra`)
    QCheckBox* cxCheckBox2 = nullptr;          ///< automatic next request number
    QLineEdit* cxTextEdit2 = nullptr;          ///< request number typed by hand

    // Statement print.
    QWidget* Panel13 = nullptr;
    QDateEdit* cxDateEdit8 = nullptr; ///< "Datum:"
    QLineEdit* cxTextEdit7 = nullptr; ///< "Broj:"
    QLineEdit* cxTextEdit8 = nullptr; ///< "Potpis:"

    // Options of the Treasury exports (mode "EksportZaht").
    QWidget* Panel4 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;          ///< urgent
    QCheckBox* cxCheckBox3 = nullptr;          ///< change the expected payment date
    QDateEdit* cxDateEdit3 = nullptr;          ///< the changed date, shown while cxCheckBox3 is ticked
    QCheckBox* cxCheckBox8 = nullptr;          ///< "Evidencioni racun (PIF)" / "Ne eksportovati podšifre"
    QLabel* Label25 = nullptr;                 ///< "Evidencioni račun:"
    QComboBox* cxLookupComboBox8 = nullptr;    ///< evidence account (shows `Naziv`)
    QLabel* Label26 = nullptr;                 ///< "Poziv na broj:"
    QLineEdit* cxTextEdit10 = nullptr;         ///< reference model
    QLineEdit* cxTextEdit6 = nullptr;          ///< reference number
    QLabel* Label27 = nullptr;                 ///< "Cumulative Reason Code:"
    QComboBox* cxComboBox3 = nullptr;          ///< editable: "PO07", "PO05", "PO08"

    // Reference number.
    QWidget* Panel15 = nullptr;
    QLineEdit* cxTextEdit9 = nullptr; ///< "Poziv na broj:"

    // Treasury request number of a print.
    QWidget* Panel8 = nullptr;
    QLabel* Label19 = nullptr;        ///< "Broj zahteva (trezor):"
    QLineEdit* cxTextEdit4 = nullptr; ///< the Treasury's request number
    QLabel* Label20 = nullptr;        ///< "Broj preuzete obaveze (u zaht za plac):"
    QLineEdit* cxTextEdit5 = nullptr; ///< the commitment number of a payment request
    QCheckBox* cxCheckBox4 = nullptr; ///< "Broj zahteva (Brenvik)": print the request's own number
    /// Shows only Panel8 with both numbers empty and the box cleared; the
    /// commitment number only when `withCommitment`.
    void prepareTreasuryNumbers(bool withCommitment);
    // Collective payment requests (mode "ZbirniZahtevi"): the dates of the
    // batch, who certifies and approves, and the two posting orders'
    // document codes and dates. Changing the first date copies it into the
    // other three.
    QWidget* PanelZbirni = nullptr;
    QDateEdit* ZbirniDatumObaveze = nullptr;      ///< "Datum obaveze:"
    QDateEdit* ZbirniDatumPlacanja = nullptr;     ///< "Datum plaćanja:"
    QComboBox* ZbirniOverava = nullptr;           ///< "Overava:" (key `Sifra`)
    QComboBox* ZbirniOdobrava = nullptr;          ///< "Odobrava:" (key `Sifra`)
    QComboBox* ZbirniPromenaObaveza = nullptr;    ///< "Promena obaveza:" (key `Sifra`)
    QComboBox* ZbirniPromenaPlacanje = nullptr;   ///< "Promena plaćanje:" (key `Sifra`)
    QDateEdit* ZbirniDatumObavezeNalog = nullptr; ///< second "Datum obaveze:"
    QDateEdit* ZbirniDatumPlacanjaNalog = nullptr;///< second "Datum plaćanja:"

    // Collective calculation of contracts, salaries and bonuses (modes
    // "VrstaUgovora", "Plate", "Stimulacije"): the kind, the dates and the
    // month. A caller fills the kind list with fillLookup.
    QWidget* Panel5 = nullptr;
    QLabel* Label6 = nullptr;               ///< "Vrsta naknade troškova:"
    QComboBox* cxLookupComboBox2 = nullptr; ///< the kind (key `Sifra`, shows `KomNaz`)
    QLabel* Label7 = nullptr;               ///< "Datum obracuna:"
    QDateEdit* cxDateEdit2 = nullptr;
    QLabel* Label24 = nullptr;              ///< "Mesec:", hidden as designed
    QComboBox* cxComboBox2 = nullptr;       ///< "Januar" to "Decembar", hidden as designed
    QLabel* Label35 = nullptr;              ///< "Datum isplate:"
    QDateEdit* cxDateEdit9 = nullptr;

    // Payment code and purpose alone (the collective order import).
    QWidget* PanelSifraSvrha = nullptr;
    QComboBox* SifraSvrhaSifra = nullptr; ///< "Šifra plaćanja:" (key `Sifra`)
    QLineEdit* SifraSvrhaSvrha = nullptr; ///< "Svrha:"

    // Settings of the opening-balance XML import (mode "XML_Uvoz").
    QWidget* Panel9 = nullptr;
    QLabel* Label9FK = nullptr;             ///< "Funkcionalna klasifikacija:"
    QComboBox* cxLookupComboBox9 = nullptr; ///< functional classifications (key `Sifra`)
    QCheckBox* cxCheckBox5 = nullptr;       ///< "Obriši sve zahteve u aktuelnoj godini"
    QCheckBox* cxCheckBox6 = nullptr;       ///< "Obriši zahteve u mesecu"
    QCheckBox* cxCheckBox7 = nullptr;       ///< "Obriši sve komitente u aktuelnoj godini"
    QComboBox* cxComboBox1 = nullptr;       ///< "januar" to "decembar", shown while cxCheckBox6 is ticked
    /// Shows only Panel9 for the XML import: title "Uvoz XML fajla -
    /// podešavanje", mode "XML_Uvoz", the three boxes and the month cleared,
    /// every functional classification of the year listed (an earlier choice
    /// stays).
    /// The client's import (`client`) hides everything but the title.
    void prepareXmlImport(bool client);

    // The region of a contract report's region variants (mode "Regije_Izbor").
    QWidget* Panel10 = nullptr;
    QComboBox* cxLookupComboBox10 = nullptr; ///< "Regija:" (key `Sifra`, shows `Naziv`)

    QPushButton* Label4 = nullptr; ///< "Prihvati"
    QPushButton* Label5 = nullptr; ///< "Odustani"

    /// A date box of the dialog, empty ("dd.MM.yyyy", calendar drop-down).
    static QDateEdit* newDateEdit(QWidget* parent);
    /// An empty date box shows no date.
    static void clearDate(QDateEdit* edit);
    static bool dateEmpty(const QDateEdit* edit);

private:
    void buildExportOptions();
    void buildCollectivePanel();
    void buildXmlImportPanel();
    /// The checks of the collective modes; empty when they pass or the mode
    /// is none of them.
    QString collectiveRefusal() const;
    /// The contract-kind check of "VrstaUgovora" (`status` "UgVrste", person
    /// column `strUgVrste_Sifra`) and "Plate" ("PlateKonf", `strPlate_Sifra`).
    QString contractKindRefusal(const QString& status, const QString& personColumn) const;
    void Label4Click();
    QString requestNumberRefusal() const;

    void showTreasuryNumbers();

    shell::TPodaciF& podaci_;
    QList<QWidget*> panels_;
    bool treasuryCommitment_ = false;
    int designedHeight_ = 0; ///< the height fitHeight was last given; 0 when not fixed
};

} // namespace requests
