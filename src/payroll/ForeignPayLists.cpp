/*
 * Builds the datasets and the window commands behind the code lists of the foreign-pay menu.
 * InstallForeignPayListCommands registers the datasets first, then connects a handler to each
 * listed item the window has. On a click the handler fills a CodeListCommand for the running
 * edition, runs the code-list routine with it and hands the resulting window to finishWindow for
 * the last adjustments. The datasets live in the data module under fixed names, and a name already
 * registered is left alone, so registration can be repeated. Family members and deductions hang as
 * details on the permanent employees, which therefore have to exist first.
 */
#include "payroll/ForeignPayLists.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "edition/EditionPolicy.h"
#include "codelists/ProposedConstants.h"
#include "payroll/ForeignPayProposedRates.h"
#include "platform/core/Edition.h"
#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

// Names under which the data module knows these lists. The same constant serves the lookup and the
// creation, so the test for an existing list cannot drift from the name it is created with.
const QString kPermanentEmployees = u"ZaposleniStal"_s;
const QString kTaxConstants = u"tabPlate_KonstPorIDopr"_s;
const QString kFamilyMembers = u"tabZap_Porodica"_s;
const QString kDeductions = u"tabDevZar_Obustave"_s;

/// The tax and contribution constants: numbered within the suffix "KDZ" of
/// the user's defaults, coded by three digits and the suffix, shown as code
/// and name.
void createTaxConstants(shell::TPodaciF& podaci)
{
    // Static, built at the first call: the afterInsert handler below uses it without capturing it,
    // long after this function has returned.
    static const codelists::CodeListDef def = [] {
        codelists::CodeListDef d;
        d.name = kTaxConstants;
        d.table = u"devplate_konst"_s;
        d.discColumn = u"strVrsta"_s;
        d.discValue = u"DevZarPorIDopr"_s;
        d.scope = codelists::NumberScope::AnyStatusSameSuffix;
        d.width = 3;
        d.suffixCategory = u"Konstante (devizne zarade)"_s;
        d.display = codelists::Display::None;
        return d;
    }();
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, def.name, def.table);
    // devplate_konst also holds rows of other kinds, such as strVrsta 'DevZarKonst'; the filter
    // keeps them out of this list.
    ds.setFilter(codelists::DiscriminatorFilter(def));
    podaci.InstallCommitConvention(ds);
    ds.addCalculatedField(u"strDispl"_s).setDisplayLabel(u"Konstanta"_s);
    // The recipient's name, account and payment code, the two accounts' names.
    if (db::Dataset* payees = podaci.dataset(u"MyPrimaoci"_s)) {
        // Each pair is the new field and the column of MyPrimaoci it shows, found by strJR_Sifra =
        // Sifra. When MyPrimaoci is not registered yet, the list is built without these fields.
        for (const auto& [name, result] : {std::pair{u"strJR_Displ"_s, u"Naziv"_s},
                                           std::pair{u"strJR_Racun"_s, u"ZiroRacun"_s},
                                           std::pair{u"strJR_SifraPlac"_s, u"strSifraPlac_Sifra"_s}})
            ds.addLookupField(name, {payees, u"strJR_Sifra"_s, u"Sifra"_s, result});
    }
    // Gives strKonto4_Displ and strKonto2_Displ, each the Naziv of the account whose Konto equals
    // the column.
    if (db::Dataset* accounts = podaci.dataset(u"MyKonta"_s)) {
        for (const QString& column : {u"strKonto4"_s, u"strKonto2"_s})
            ds.addLookupField(column + u"_Displ"_s, {accounts, column, u"Konto"_s, u"Naziv"_s});
    }
    ds.onCalcFields = [](db::Dataset& d) {
        // Code 001KDZ with the name Porez shows as "001KDZ Porez".
        d.field(u"strDispl"_s).setValue(d.field(u"Sifra"_s).asString() + u' ' + d.field(u"strNaziv"_s).asString());
    };
    // A change of either part of the code recomposes it. The 3 repeats def.width, and the two have
    // to stay equal for typed and numbered codes to have the same length.
    ds.afterOpen = [](db::Dataset& d) {
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            d.field(f).onChange = [](db::Field& field) { shell::ComposeCodeOfField(field, 3); };
    };
    shell::TPodaciF* p = &podaci;
    ds.afterInsert = [p](db::Dataset& d) { codelists::CodeListAfterInsert(*p, def, d); };
    codelists::InstallNumberAtPost(podaci, def, ds);
    codelists::ConfirmProposalOnSave(ds);
}

/// Over the list of „Konstante (porezi i doprinosi)”: which rates are still
/// the program's proposal, kept current as rows are saved.
void showProposedRates(codelists::TUniver1F& f)
{
    // The object name is how a later call finds the label in a window that already has it, so
    // neither the label nor its connection is made twice.
    const QString name = u"LabelPredlozeneStope"_s;
    auto* notice = f.findChild<QLabel*>(name);
    shell::TPodaciF* p = &f.podaci();
    // An empty notice hides the label, so nothing is shown once no rate is a proposal any more.
    // The data module is captured by pointer value because this function object is copied into the
    // connection below.
    const auto update = [p](QLabel* label) {
        label->setText(ProposedRatesNotice(ProposedForeignPayRates(p->budzet)));
        label->setVisible(!label->text().isEmpty());
    };
    if (!notice) {
        notice = new QLabel(&f);
        notice->setObjectName(name);
        notice->setWordWrap(true);
        notice->setStyleSheet(u"color: #b00000;"_s);
        // Places the label right under EmptyHint. Were the hint not in the layout, indexOf would
        // give -1 and the label would go to the top, at index 0.
        if (auto* root = qobject_cast<QVBoxLayout*>(f.layout()))
            root->insertWidget(root->indexOf(f.EmptyHint) + 1, notice);
        // The label is the connection's context object: Qt drops the connection when the label is
        // destroyed, so the captured pointer is not used after that.
        if (db::Dataset* list = f.list())
            QObject::connect(list, &db::Dataset::stateChanged, notice, [notice, list, update] {
                // A save and a cancel both end in Browse, and the rates are read again then; the
                // states during editing are passed over. The reading queries the database, and Qt
                // does not support exceptions leaving a slot, hence the guard.
                if (list->state() == db::Dataset::State::Browse)
                    ui::runGuarded([notice, update] { update(notice); });
            });
    }
    update(notice);
}

/// A deduction's monthly instalment: the debt divided by the number of
/// instalments, rounded to cents, once both are above zero.
void setMonthlyInstalment(db::Dataset& d)
{
    // A debt of 1000.00 in 3 instalments gives 333.33. While either number is zero or negative the
    // instalment keeps its value, which also rules out a division by zero during entry.
    const double debt = d.field(u"dblUkupanDug"_s).asFloat();
    const qint64 count = d.field(u"inBrojRata"_s).asInteger();
    if (debt > 0 && count > 0)
        d.field(u"dblMesecnaRata"_s).setValue(core::RoundTo2(debt / static_cast<double>(count)));
}

/// Gives the fields of `captions` their captions.
void captionFields(db::Dataset& d, const QList<std::pair<QString, QString>>& captions)
{
    // findField is used so that a field the dataset lacks is skipped and the remaining captions
    // are still set.
    for (const auto& [field, caption] : captions)
        if (db::Field* f = d.findField(field))
            f->setDisplayLabel(caption);
}

// Registers the two detail lists of the permanent employees. Each is tested on its own, so a data
// module that already has one of them gets just the other.
void createFamilyAndDeductions(shell::TPodaciF& podaci)
{
    // Has to come before the lookup below, because the employees' dataset is the master of both
    // lists.
    codelists::EnsurePermanentEmployees(podaci);
    db::Dataset* employees = podaci.dataset(kPermanentEmployees);
    if (!podaci.dataset(kFamilyMembers)) {
        auto& family = podaci.createDataset<db::TableDataset>(podaci.budzet, kFamilyMembers, u"zap_porodica"_s);
        // Ties the rows by recgla, which holds the record of the employee, so the list follows the
        // employee selected in the master.
        family.setMaster(employees, u"recgla"_s, u"record"_s);
        podaci.InstallCommitConvention(family);
        family.afterOpen = [](db::Dataset& d) {
            captionFields(d, {{u"strPrezimeIIme"_s, u"Prezime i ime"_s}, {u"strOdnos"_s, u"Svojstvo"_s}});
        };
    }
    if (!podaci.dataset(kDeductions)) {
        auto& deductions =
            podaci.createDataset<db::TableDataset>(podaci.budzet, kDeductions, u"zap_devzar_obustave"_s);
        deductions.setMaster(employees, u"recgla"_s, u"record"_s);
        podaci.InstallCommitConvention(deductions);
        deductions.afterOpen = [](db::Dataset& d) {
            // Either number may be entered first: each change tries the calculation, and it takes
            // effect once the second one is there.
            for (const QString& f : {u"dblUkupanDug"_s, u"inBrojRata"_s})
                d.field(f).onChange = [](db::Field& field) { setMonthlyInstalment(field.dataset()); };
            captionFields(d, {{u"strVrstaDuga"_s, u"Vrsta duga"_s},
                              {u"strValuta"_s, u"Valuta"_s},
                              {u"dblUkupanDug"_s, u"Ukupan dug"_s},
                              {u"inBrojRata"_s, u"Broj rata"_s},
                              {u"inBrojRataOstalo"_s, u"Preostalo rata"_s},
                              {u"dblMesecnaRata"_s, u"Mesecna rata"_s},
                              {u"datPocetakObustave"_s, u"Pocetak obustave"_s}});
        };
        // A new deduction has all its instalments still to take.
        deductions.beforePost = [convention = deductions.beforePost](db::Dataset& d) {
            // Limited to new rows, because a later edit must not restart a deduction that is
            // running: one with 12 instalments and 5 left keeps its 5.
            if (d.state() == db::Dataset::State::Insert)
                d.field(u"inBrojRataOstalo"_s).setValue(d.field(u"inBrojRata"_s).value());
            // The handler in place before was captured ahead of this assignment, which replaces
            // it; without this call its work would be lost. It runs last, so it sees the remaining
            // count already filled in.
            if (convention)
                convention(d);
        };
    }
}

// Finds a command of the general code-list menu for reuse here. A missing one is a programming
// error, not a user's, and so throws logic_error instead of returning null.
const codelists::CodeListCommand& listCommand(core::Edition edition, const char* item)
{
    const codelists::CodeListCommand* c = codelists::FindCodeListCommand(edition, QString::fromLatin1(item));
    if (!c)
        throw std::logic_error(std::string("no code-list command ") + item);
    return *c;
}

/// What the code-list routine does not set: the employees' foreign-pay
/// fields and height, the two-level lists' narrow grid, the constants'
/// fixed rows.
void finishWindow(const QString& item, QWidget* form)
{
    // The casts give null for a window of another class and for a null form, and the adjustments
    // are then skipped.
    if (item == u"Popiszaposlenih1"_s) {
        auto* f = qobject_cast<codelists::TUniver1F*>(form);
        if (!f)
            return;
        // Page "5" is the page ForeignPayListCommand opens for this item. The group is found by
        // its visible title, so changing that caption in the form means changing it here.
        for (QGroupBox* g : f->notebookPage(u"5"_s)->findChildren<QGroupBox*>())
            if (g->title() == u"Devizne zarade:"_s)
                g->setVisible(true);
        // The form sits inside an MDI subwindow, and that outer window is the one to resize; its
        // width is kept.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->resize(sub->width(), 600);
    } else if (item == u"Popisclanovaporodicezaposlenih1"_s || item == u"Obustave1"_s) {
        if (auto* f = qobject_cast<codelists::TUniver2F*>(form)) {
            f->DBGrid2->setFixedWidth(332);
            f->DBGrid2->setContentsMargins(50, 0, 0, 0);
        }
    } else if (item == u"Konstanteporeziidoprinosi1"_s) {
        // One row per tax or contribution, as the calculation reads them.
        if (auto* f = qobject_cast<codelists::TUniver1F*>(form)) {
            ui::setOutOfService(f->BitBtn1, true);
            ui::setOutOfService(f->BitBtn4, true);
            showProposedRates(*f);
        }
    }
}

} // namespace

// MyPrimaoci and MyKonta should be registered before the first call: createTaxConstants adds
// lookup fields just for those it finds, and a later call does not return to a list that exists.
void CreateForeignPayListDatasets(shell::TPodaciF& podaci)
{
    if (!podaci.dataset(kTaxConstants))
        createTaxConstants(podaci);
    createFamilyAndDeductions(podaci);
}

// Each name here needs a branch in ForeignPayListCommand; an item without one would be connected,
// but its click would do nothing.
QStringList ForeignPayListItems()
{
    return {u"Popiszaposlenih1"_s,  u"Popisclanovaporodicezaposlenih1"_s, u"Obustave1"_s,
            u"Popisvrstatroskova1"_s, u"PopisvrstaDKP1"_s,  u"Popisradnihmesta1"_s,
            u"Popisdrzava2"_s,        u"Popisopstina1"_s,   u"Konstanteporeziidoprinosi1"_s};
}

// Fills `c` from scratch for one item. Besides returning false for an unknown item, it can throw
// through listCommand when the edition has no list of states or municipalities.
bool ForeignPayListCommand(core::Edition edition, const QString& item, codelists::CodeListCommand& c)
{
    using codelists::ListEditor;
    // Clears what an earlier use left in `c`, since the branches set just the members they need.
    c = {};
    c.item = item;
    const auto single = [&c](const QString& title, const QString& dataset, const QString& filter) {
        c.title = title;
        c.dataset = dataset;
        c.filter = filter;
        c.helpContext = 90;
    };
    if (item == u"Popiszaposlenih1"_s) {
        c.title = u"Stalno zaposleni"_s;
        c.page = u"5"_s;
        c.dataset = kPermanentEmployees;
        c.filter = u"status='stalno zaposlen'"_s;
        // An employee's row refers to these lists by code; the pay outputs, for one, find the
        // mission kind, the state and the bank that way.
        c.refreshFirst = {{u"tabPlate_Dev_VrsteDKP"_s, u"Status='Vrste DKP'"_s},
                          {u"Drzave"_s, u"Status='Drzave'"_s},
                          {u"tabRadnaMesta"_s, u"Status='radna mesta'"_s},
                          {u"banke"_s, u"Status='Banke'"_s},
                          {u"MyOpstina"_s, u"Status='Opstine'"_s}};
        c.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s, u"TekuciRacun"_s};
        c.searchIndex = 2;
        c.sizeable = true;
    } else if (item == u"Popisclanovaporodicezaposlenih1"_s || item == u"Obustave1"_s) {
        c.title = item == u"Obustave1"_s ? u"Obustave"_s : u"Popis clanova porodice zaposlenih"_s;
        c.editor = ListEditor::Univer2;
        c.page.clear();
        c.searchColumns.clear();
    } else if (item == u"Popisvrstatroskova1"_s) {
        single(u"Popis vrsta troskova"_s, u"tabDevZar_VrsteTr"_s, u"Status='devzar vrste'"_s);
        c.extras = u"costKinds"_s;
    } else if (item == u"PopisvrstaDKP1"_s) {
        single(u"Popis vrsta DKP"_s, u"tabPlate_Dev_VrsteDKP"_s, u"Status='Vrste DKP'"_s);
    } else if (item == u"Popisradnihmesta1"_s) {
        single(u"Popis radnih mesta"_s, u"tabRadnaMesta"_s, u"Status='radna mesta'"_s);
    } else if (item == u"Popisdrzava2"_s) {
        // The same lists as the code-list menu's.
        c = listCommand(edition, "popisdrzava1");
        // The copied command carries the item name of the other menu, so this menu's name is put
        // back.
        c.item = item;
    } else if (item == u"Popisopstina1"_s) {
        c = listCommand(edition, "MenuItem199");
        c.item = item;
    } else if (item == u"Konstanteporeziidoprinosi1"_s) {
        single(u"Konstante (porezi i doprinosi)"_s, kTaxConstants, u"strVrsta='DevZarPorIDopr'"_s);
        c.page = u"DevZarKonst"_s;
        // The recipients too, whose names and accounts the page shows.
        c.refreshFirst = {{u"MyKonta"_s, {}},
                          {u"SifrePlacanja"_s, u"Sifrarnik='Sifre placanja'"_s},
                          {u"banke"_s, u"Status='Banke'"_s},
                          {u"MyPrimaoci"_s, u"status='primaoc'"_s}};
    } else {
        return false;
    }
    return true;
}

// The handlers keep plain pointers to `podaci` and `window`, so both must outlive the menu
// connections.
void InstallForeignPayListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    CreateForeignPayListDatasets(podaci);
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const QString& item : ForeignPayListItems()) {
        // Menus may differ in the items they contain; an item this window lacks is passed over.
        if (!window.menuItem(item))
            continue;
        window.onMenuItem(item, ui::guarded([p, w, item] {
            codelists::CodeListCommand c;
            // The edition is read at the click, not at installation. The command runs as the
            // argument of finishWindow, so the window exists before it is adjusted.
            if (ForeignPayListCommand(w->policy().edition(), item, c))
                finishWindow(item, codelists::RunCodeListCommand(*p, *w, c));
        }));
    }
}

} // namespace payroll
