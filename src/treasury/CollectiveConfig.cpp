/*
 * Keeps the predefined lines of a collective payment order in a grid window, with an entry dialog
 * for each line. Both windows work on the one dataset tabZPZbirni_Konfig, so its current row and
 * its Insert or Edit state are what passes between them: the grid window starts the insert or
 * edit, the dialog fills and posts the row, and runDialog cancels what is still pending.
 * CollectiveConfigRefusal decides from plain texts whether a line may be posted.
 * OpenCollectiveConfig refreshes the lists before it opens the window. FillConfigClassification
 * goes past the dataset with one SQL update and refreshes it afterwards.
 */
#include "treasury/CollectiveConfig.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/entry/KindLineChecks.h"
#include "requests/posting/PostingParametersF.h"
#include "schema/CodeForms.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// Puts the field's label in brackets and ends with a full stop: "Iznos" gives "Morate popuniti
// polje [Iznos]."
QString required(const QString& label)
{
    return u"Morate popuniti polje ["_s + label + u"]."_s;
}

} // namespace

QWidget* CollectiveTitleStrip(QWidget* parent, const QString& title, QPushButton* command)
{
    auto* bar = new QWidget(parent);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // strip would keep its parent's background. The label inherits the white WindowText from the
    // bar.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(0x1F, 0x37, 0xB4)); // 11811103 as the platform stores it (BGR)
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(title, bar);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label);
    row->addStretch();
    if (command) {
        // The bar becomes the owner of the button, which is why the configuration window can
        // create Izlaz without a parent. The stretch added before it keeps it at the right edge.
        command->setParent(bar);
        command->setFlat(true);
        row->addWidget(command);
    }
    return bar;
}

namespace {

// Goes through requiredDataset because the windows cannot work without this table. The optional
// lists are fetched with dataset(), whose result is tested for null where they are refreshed.
db::Dataset& konfig(shell::TPodaciF& podaci)
{
    return podaci.requiredDataset(u"tabZPZbirni_Konfig"_s);
}

/// The configuration grid's columns: field and title, per edition.
struct Column {
    const char16_t* field;
    const char16_t* title;
};

std::vector<Column> gridColumns(bool programBudget)
{
    // These eight columns open the grid in both editions. The program budget adds eleven, among
    // them PASifra, and the standard edition ten. The program code is titled PROGRAM in the first
    // and PK in the second, so a title cannot be used to identify a field.
    std::vector<Column> c = {{u"intRB", u"RB"},           {u"strPrimalac_Naziv", u"Primalac"},
                             {u"curIznos", u"Iznos"},     {u"strModel", u"Model"},
                             {u"strPozivNaBroj", u"Poziv na broj"}, {u"strBrDok", u"Br dok"},
                             {u"strVrstaDok_Sifra", u"Vrsta dok"}, {u"strPodvrstaDok", u"Podvrsta dok"}};
    if (programBudget)
        c.insert(c.end(), {{u"strEK_Sifra", u"EK"},
                           {u"strPEK_Sifra", u"PEK"},
                           {u"strIzF_Sifra", u"IzF"},
                           {u"strPIF_Sifra", u"PIF"},
                           {u"strProgram_Sifra", u"PROGRAM"},
                           {u"strFK_Sifra", u"FK"},
                           {u"PASifra", u"PA"},
                           {u"strSP_Sifra", u"SP"},
                           {u"strSifPl_Sifra", u"Šif pl"},
                           {u"strIK_Sifra", u"IK"},
                           {u"strSvrha", u"Svrha"}});
    else
        c.insert(c.end(), {{u"strFK_Sifra", u"FK"},
                           {u"strEK_Sifra", u"EK"},
                           {u"strPEK_Sifra", u"PEK"},
                           {u"strIzF_Sifra", u"IzF"},
                           {u"strPIF_Sifra", u"PIF"},
                           {u"strSP_Sifra", u"SP"},
                           {u"strSifPl_Sifra", u"Šif pl"},
                           {u"strIK_Sifra", u"IK"},
                           {u"strSvrha", u"Svrha"},
                           {u"strProgram_Sifra", u"PK"}});
    return c;
}

/// The lists of the configuration, brought up to date.
void refreshLists(shell::TPodaciF& podaci, bool programBudget)
{
    // A list that TPodaciF does not have is skipped, so one missing dataset does not stop the
    // others from being refreshed.
    const auto current = [&podaci](const QString& name, const QString& filter = {}) {
        if (db::Dataset* ds = podaci.dataset(name))
            podaci.RefreshIfChanged(*ds, filter);
    };
    current(u"MyImeFirme"_s, u"status='komitent'"_s);
    current(u"RacDok"_s, u"Sifrarnik='RacDok'"_s);
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        // The row is located after the refresh so that the search runs over the current rows.
        // Without an active company record there is no SifraDir to look for, and the list stays
        // where the refresh left it.
        if (podaci.MyAktFirma && podaci.MyAktFirma->active() && !podaci.MyAktFirma->isEmpty())
            direct->locate(u"Sifra"_s, podaci.MyAktFirma->field(u"SifraDir"_s).asString());
    }
    current(u"IK_LookUp"_s);
    current(u"EK_LookUp"_s, u"TipKonta='analiticki'"_s);
    current(u"PEK_LookUp"_s, u"Sifrarnik='Podsifre ek klas'"_s);
    current(u"IzF_LookUp"_s, u"Sifrarnik='Izvori finansiranja'"_s);
    current(u"PIF_LookUp"_s, u"Sifrarnik='Podsifre IF'"_s);
    current(u"SifPl_LookUp"_s, u"Sifrarnik='Sifre placanja'"_s);
    current(u"MySifrePrograma_LookUp"_s, u"Sifrarnik='Sifre programa'"_s);
    current(u"FK_LookUp"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s);
    // Only the program-budget dialog has a PASifra lookup, so the standard edition leaves this
    // list alone.
    if (programBudget)
        current(u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s);
    current(u"SP_LookUp"_s, u"Sifrarnik='Sifre projekta'"_s);
    current(u"SviPrimaoci"_s);
    current(u"tabZPZbirni_Konfig"_s);
}

void titleColumns(db::Dataset& ds, bool programBudget)
{
    // Fields that the dataset lacks are passed over. The labels are set on the shared dataset
    // itself, so they are not private to one window.
    for (const Column& c : gridColumns(programBudget))
        if (db::Field* f = ds.findField(QString::fromUtf16(c.field)))
            f->setDisplayLabel(QString::fromUtf16(c.title));
}

} // namespace

QString CollectiveConfigRefusal(const ConfigLineTexts& l, bool programBudget)
{
    // Holds pointers into the caller's texts, which is fine because the list does not outlive the
    // call. The order of the checks is the order in which the user is told about empty fields, as
    // only the first failure is returned.
    struct Check {
        const QString* text;
        QString message;
    };
    std::vector<Check> checks = {{&l.serial, required(u"Redni broj"_s)},
                                 {&l.recipient, required(u"Primalac"_s)},
                                 {&l.amount, required(u"Iznos"_s)},
                                 {&l.purpose, required(u"Svrha"_s)},
                                 {&l.fk, required(u"Funkcionalna klasifikacija"_s)},
                                 {&l.ik, required(u"Indirektni korisnik"_s)},
                                 {&l.ek, required(u"Ekonomska klasifikacija"_s)}};
    if (programBudget)
        checks.push_back({&l.ek2, required(u"Konto (Klasa 2)"_s)});
    checks.insert(checks.end(), {{&l.pek, required(u"Podekonomska klasifikacija"_s)},
                                 {&l.izf, required(u"Izvor finansiranja"_s)},
                                 {&l.pif, required(u"Podizvor finansiranja"_s)}});
    // The standard edition tests only that the project text is not empty, so "000000" passes here.
    // The program budget leaves the project to the test at the end, where "000000" counts as no
    // project.
    if (!programBudget)
        checks.push_back({&l.project, required(u"Šifra projekta"_s)});
    // The payment code's message has no final full stop.
    checks.insert(checks.end(), {{&l.paymentCode, u"Morate popuniti polje [Šifra plaćanja]"_s},
                                 {&l.documentKind, required(u"Vrsta dokumenta"_s)},
                                 {&l.model, required(u"Model"_s)},
                                 {&l.reference, required(u"Poziv na broj"_s)},
                                 {&l.documentNumber, required(u"Broj dokumenta"_s)}});
    for (const Check& c : checks)
        if (c.text->isEmpty())
            return c.message;
    // The import's "000000" names no project: its lines still want an
    // activity or a project of their own before they go on a budget line.
    const auto none = [](const QString& code) { return schema::CodeForm(schema::CodeKind::LineCode, code).isEmpty(); };
    // Equal answers mean that both codes are missing or both are given, and either case is
    // refused. An activity together with project "000000" passes, because only the project then
    // counts as missing.
    if (programBudget && none(l.activity) == none(l.project))
        return requests::kActivityOrProjectRefusal;
    return {};
}

// --- the line dialog ---------------------------------------------------------------------

TfrmBrenvik_ZPZbirni_KonfigStavke::TfrmBrenvik_ZPZbirni_KonfigStavke(shell::TPodaciF& podaci, bool programBudget,
                                                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , podaci_(podaci)
    , programBudget_(programBudget)
{
    setObjectName(u"frmBrenvik_ZPZbirni_KonfigStavke"_s);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(CollectiveTitleStrip(this, u"Konfiguracija zbirnog zahteva za plaćanje - unos stavke"_s));

    db::Dataset* ds = &konfig(podaci);
    // The map key is the lower-case column name, so edit() finds a control whatever the case asked
    // for. The object name keeps the original spelling, because load() and saveLine() use it as
    // the field name.
    const auto addEdit = [&](QFormLayout* form, const QString& label, const QString& column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(column);
        form->addRow(label, e);
        edits_.insert(column.toLower(), e);
    };
    const auto addLookup = [&](QFormLayout* form, const QString& label, const QString& column, const QString& list,
                               const QString& key = u"Sifra"_s) {
        auto* box = new requests::EntryLookupBox(this);
        box->setObjectName(column);
        // Lists are matched on Sifra unless the caller names another key. The economic
        // classification and the class 2 account both search EK_LookUp by Konto.
        box->setList(podaci.dataset(list), key);
        box->bind(ds, column);
        form->addRow(label, box);
        lookups_.insert(column.toLower(), box);
    };
    const auto group = [&](const QString& title) {
        auto* g = new QGroupBox(title, this);
        root->addWidget(g);
        return new QFormLayout(g);
    };

    QFormLayout* info = group(u"Informacije o stavci"_s);
    addEdit(info, u"Redni broj:"_s, u"intRB"_s);
    addLookup(info, u"Primalac:"_s, u"strPrimalac_Sifra"_s, u"MyImeFirme"_s);
    addEdit(info, u"Iznos:"_s, u"curIznos"_s);
    addEdit(info, u"Svrha:"_s, u"strSvrha"_s);
    addEdit(info, u"Opis:"_s, u"strOpis"_s);

    QFormLayout* model = group(u"Finansijski model"_s);
    // Classification, project and program lookups sit in this group in the standard edition and in
    // the program group further down in the other. Each column must be added only once per
    // edition, since a second control would replace the first in lookups_.
    if (!programBudget)
        addLookup(model, u"Funkcionalna klasifikacija:"_s, u"strFK_Sifra"_s, u"FK_LookUp"_s);
    addLookup(model, u"Indirektni korisnik:"_s, u"strIK_Sifra"_s, u"IK_LookUp"_s);
    addLookup(model, u"Ekonomska klasifikacija:"_s, u"strEK_Sifra"_s, u"EK_LookUp"_s, u"Konto"_s);
    addLookup(model, u"Podekonomska klasifikacija:"_s, u"strPEK_Sifra"_s, u"PEK_LookUp"_s);
    addLookup(model, u"Izvor finansiranja:"_s, u"strIzF_Sifra"_s, u"IzF_LookUp"_s);
    addLookup(model, u"Podizvor finansiranja:"_s, u"strPIF_Sifra"_s, u"PIF_LookUp"_s);
    if (programBudget) {
        addLookup(model, u"Konto (Klasa 2):"_s, u"EK2"_s, u"EK_LookUp"_s, u"Konto"_s);
    } else {
        addLookup(model, u"Šifra projekta:"_s, u"strSP_Sifra"_s, u"SP_LookUp"_s);
        addLookup(model, u"Šifra programa:"_s, u"strProgram_Sifra"_s, u"MySifrePrograma_LookUp"_s);
    }

    QFormLayout* payment = group(u"Model plaćanja"_s);
    addLookup(payment, u"Šifra plaćanja:"_s, u"strSifPl_Sifra"_s, u"SifPl_LookUp"_s);
    addLookup(payment, u"Vrsta dokumenta:"_s, u"strVrstaDok_Sifra"_s, u"RacDok"_s);
    addEdit(payment, u"Podvrsta dokumenta:"_s, u"strPodvrstaDok"_s);
    addEdit(payment, u"Model:"_s, u"strModel"_s);
    addEdit(payment, u"Poziv na broj:"_s, u"strPozivNaBroj"_s);
    addEdit(payment, u"Broj dokumenta:"_s, u"strBrDok"_s);

    if (programBudget) {
        QFormLayout* program = group(u"Programski budžet"_s);
        addLookup(program, u"Šifra programa:"_s, u"strProgram_Sifra"_s, u"MySifrePrograma_LookUp"_s);
        addLookup(program, u"Funkcionalna klasifikacija:"_s, u"strFK_Sifra"_s, u"FK_LookUp"_s);
        addLookup(program, u"Programska aktivnost:"_s, u"PASifra"_s, u"tabPB_PA_LookUp"_s);
        addLookup(program, u"Šifra projekta:"_s, u"strSP_Sifra"_s, u"SP_LookUp"_s);
    }

    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    Label1 = new QPushButton(u"| Snimi i unesi sledeću stavku"_s, buttons);
    Label2 = new QPushButton(u"| Odustani"_s, buttons);
    Label3 = new QPushButton(u"| Snimi"_s, buttons);
    for (QPushButton* b : {Label1, Label2, Label3})
        b->setFlat(true);
    row->addWidget(Label1);
    row->addStretch();
    row->addWidget(Label2);
    row->addWidget(Label3);
    root->addWidget(buttons);
    connect(Label1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SnimiISledeca(); }); });
    connect(Label2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Odustani(); }); });
    connect(Label3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Snimi(); }); });
}

void TfrmBrenvik_ZPZbirni_KonfigStavke::load()
{
    db::Dataset& ds = konfig(podaci_);
    // A column the dataset lacks shows as an empty edit. The text is set again for every edit, so
    // nothing of the previous line remains when SnimiISledeca() calls this for a new row.
    for (auto it = edits_.begin(); it != edits_.end(); ++it) {
        const db::Field* f = ds.findField(it.value()->objectName());
        it.value()->setText(f ? f->asString() : QString());
    }
    // Binding again makes the lookups follow the row that is current now; the constructor bound
    // them to whatever row was current then.
    for (requests::EntryLookupBox* box : lookups_)
        box->bind(&ds, box->objectName());
}

ConfigLineTexts TfrmBrenvik_ZPZbirni_KonfigStavke::texts() const
{
    const auto e = [this](const QString& column) { return edit(column)->text().trimmed(); };
    const auto l = [this](const QString& column) {
        const requests::EntryLookupBox* box = lookup(column);
        // PASifra and EK2 have no control in the standard edition, so their lookup is null and the
        // text stays empty. CollectiveConfigRefusal does not ask for either in that edition.
        return box ? box->code() : QString();
    };
    ConfigLineTexts t;
    t.serial = e(u"intRB"_s);
    t.recipient = l(u"strPrimalac_Sifra"_s);
    t.amount = e(u"curIznos"_s);
    t.purpose = e(u"strSvrha"_s);
    t.fk = l(u"strFK_Sifra"_s);
    t.ik = l(u"strIK_Sifra"_s);
    t.ek = l(u"strEK_Sifra"_s);
    t.ek2 = l(u"EK2"_s);
    t.pek = l(u"strPEK_Sifra"_s);
    t.izf = l(u"strIzF_Sifra"_s);
    t.pif = l(u"strPIF_Sifra"_s);
    t.paymentCode = l(u"strSifPl_Sifra"_s);
    t.documentKind = l(u"strVrstaDok_Sifra"_s);
    t.model = e(u"strModel"_s);
    t.reference = e(u"strPozivNaBroj"_s);
    t.documentNumber = e(u"strBrDok"_s);
    t.activity = l(u"PASifra"_s);
    t.project = l(u"strSP_Sifra"_s);
    return t;
}

bool TfrmBrenvik_ZPZbirni_KonfigStavke::saveLine()
{
    // The check runs before anything is written, so a refused line leaves the edits' fields
    // untouched and the dialog open for correction. Edits arrive trimmed, so one holding only
    // spaces counts as empty.
    if (const QString refusal = CollectiveConfigRefusal(texts(), programBudget_); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    db::Dataset& ds = konfig(podaci_);
    // A dataset already in Insert or Edit is left as it is, so a new row stays the new row; only a
    // browsing one has to be switched before its fields are set.
    if (ds.state() == db::Dataset::State::Browse)
        ds.edit();
    // Only the text edits are copied here; the lookups were bound to the dataset by the
    // constructor and load(). The hash gives no fixed order, so no field may depend on another
    // being set first. Description and document subtype are not checked above and may be written
    // empty.
    for (QLineEdit* e : edits_) {
        db::Field& f = ds.field(e->objectName());
        const QString value = e->text().trimmed();
        // The amount goes back through setAsString, the counterpart of the asString that load()
        // used to show it.
        if (e->objectName() == u"curIznos"_s)
            f.setAsString(value);
        else
            f.setValue(value);
    }
    ds.post();
    return true;
}

void TfrmBrenvik_ZPZbirni_KonfigStavke::Snimi()
{
    if (saveLine())
        accept();
}

void TfrmBrenvik_ZPZbirni_KonfigStavke::SnimiISledeca()
{
    if (!saveLine())
        return;
    // The line just saved is already posted, so a later "Odustani" drops only the row inserted
    // here. The dialog stays open, and load() must follow the insert to show the new row instead
    // of the old texts.
    konfig(podaci_).insert();
    load();
}

void TfrmBrenvik_ZPZbirni_KonfigStavke::Odustani()
{
    db::Dataset& ds = konfig(podaci_);
    // There is something to cancel only while a row is being inserted or edited. The cancel comes
    // before reject() so that the row is already settled when the dialog's event loop ends.
    if (ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit)
        ds.cancel();
    reject();
}

// --- the configuration window ------------------------------------------------------------

TfrmBrenvik_ZPZbirni_Konfig::TfrmBrenvik_ZPZbirni_Konfig(shell::TPodaciF& podaci, bool programBudget,
                                                         QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
    , programBudget_(programBudget)
{
    setObjectName(u"frmBrenvik_ZPZbirni_Konfig"_s);
    setWindowTitle(u"Konfigutracija zbirnog zahteva za plaćanje"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Izlaz = new QPushButton(u"| Izlaz"_s);
    root->addWidget(CollectiveTitleStrip(this, u"Konfiguracija zbirnog zahteva za plaćanje"_s, Izlaz));
    connect(Izlaz, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });

    // The model, the navigator and the click handlers use this same dataset, so the row selected
    // by one is the row the others act on. The dataset has to outlive the window.
    db::Dataset* ds = &konfig(podaci);
    NewItemRow = new QPushButton(u"Kliknite ovde da unesete novu stavku"_s, this);
    NewItemRow->setObjectName(u"NewItemRow"_s);
    NewItemRow->setFlat(true);
    root->addWidget(NewItemRow);
    connect(NewItemRow, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { NovaStavka(); }); });

    cxGrid1 = ui::recordGrid(u"cxGrid1"_s, this);
    model_ = new ui::DatasetModel(ds, this);
    titleColumns(*ds, programBudget);
    ui::showRecords(cxGrid1, model_, ui::runGuarded);
    // The grid is limited to the fields of gridColumns, the same list that titleColumns labels, so
    // a column added there is both shown and titled.
    QStringList shown;
    for (const Column& c : gridColumns(programBudget))
        shown << QString::fromUtf16(c.field);
    ui::showOnlyColumns(cxGrid1, model_, shown);
    root->addWidget(cxGrid1, 1);
    connect(cxGrid1, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { PromeniStavku(); }); });

    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->addAction(u"Promeni stavku"_s, this, [this] { ui::runGuarded([this] { PromeniStavku(); }); });
    popup->addAction(u"Obrisi stavku"_s, this, [this] { ui::runGuarded([this] { ObrisiStavku(); }); });
    connect(cxGrid1, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint& at) { popup->popup(cxGrid1->viewport()->mapToGlobal(at)); });

    root->addWidget(new ui::DbNavigator(u"DBNavigator1"_s, this, [ds] { return ds; }, ui::runGuarded));
}

int TfrmBrenvik_ZPZbirni_Konfig::runDialog()
{
    // Callers must have put the dataset into Insert or Edit before this, because the dialog shows
    // and changes the current row. It lives on the stack and is gone when this returns.
    TfrmBrenvik_ZPZbirni_KonfigStavke dialog(podaci_, programBudget_, this);
    dialog.load();
    const int result = ui::prompter().modalForm(u"TfrmBrenvik_ZPZbirni_KonfigStavke"_s, [&dialog] {
        return dialog.exec();
    });
    // A dialog that did not save leaves no half-edited line behind.
    db::Dataset& ds = konfig(podaci_);
    // Escape closes a QDialog through reject() without passing Odustani(), so a pending row can
    // still be here. After a successful "Snimi" the row is posted and nothing is cancelled.
    if (ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit)
        ds.cancel();
    return result;
}

void TfrmBrenvik_ZPZbirni_Konfig::NovaStavka()
{
    // The row has to exist before the dialog is built, so that its lookups bind to the new line
    // and not to the one selected before.
    konfig(podaci_).insert();
    runDialog();
}

void TfrmBrenvik_ZPZbirni_Konfig::PromeniStavku()
{
    db::Dataset& ds = konfig(podaci_);
    // An empty grid can still be double-clicked or send its menu command, and there is then no row
    // to edit.
    if (!ds.active() || ds.isEmpty())
        return;
    ds.edit();
    runDialog();
}

void TfrmBrenvik_ZPZbirni_Konfig::ObrisiStavku()
{
    db::Dataset& ds = konfig(podaci_);
    if (ds.active() && !ds.isEmpty())
        ds.remove();
}

void OpenCollectiveConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The role is checked before any list is refreshed, so a refused user causes no database work.
    if (!podaci.session().IsAdministrator) {
        ui::showMessage(kCollectiveAdministratorOnly);
        return;
    }
    const bool pb = window.policy().isProgramBudget();
    ui::BusyCursor busy;
    // The refresh comes first so that the window and its dialogs start from current lists.
    refreshLists(podaci, pb);
    QMdiSubWindow* child = window.OpenMdiChildPlain(u"Konfigutracija zbirnog zahteva za plaćanje"_s, [&podaci, pb] {
        return new TfrmBrenvik_ZPZbirni_Konfig(podaci, pb);
    });
    // The constructor sets the titles as well, but it does not run when a window already open is
    // brought forward.
    titleColumns(konfig(podaci), pb);
    // Leaves a margin inside the main window but goes no lower than 200 either way: a width of
    // 1000 gives 980, while 210 would give 190 and becomes 200.
    child->resize(std::max(200, window.width() - 20), std::max(200, window.height() - 70));
}

void FillConfigClassification(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const std::optional<requests::BudgetCodes> line = requests::AskBudgetLine(podaci, &window);
    // No choice means no change: neither the table nor the dataset is touched and no message
    // appears.
    if (!line)
        return;
    {
        db::Transaction unit(podaci.budzet);
        // Lines that already have a program are left alone. A line without one gets all four
        // columns, so a classification, activity or project it already had is overwritten by the
        // chosen codes.
        podaci.budzet.exec(u"update zpzbirni_konfig set strProgram_Sifra="_s + db::sql::text(line->program)
                           + u", strFK_Sifra="_s + db::sql::text(line->fk) + u", PASifra="_s
                           + db::sql::text(line->activity) + u", strSP_Sifra="_s + db::sql::text(line->project)
                           + u" where strProgram_Sifra is null or strProgram_Sifra=''"_s);
        unit.commit();
    }
    // The update went straight to the table, so the dataset still holds the old rows until it is
    // read again. This follows the commit, and the closing message appears whether or not a line
    // matched.
    if (db::Dataset* ds = podaci.dataset(u"tabZPZbirni_Konfig"_s))
        podaci.RefreshKeepPosition(*ds);
    ui::showMessage(u"Operacija uspesno zavrsena"_s);
}

} // namespace treasury
