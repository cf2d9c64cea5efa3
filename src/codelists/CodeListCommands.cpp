/*
 * Defines the menu commands that open code lists and carries them out. commandsOf() builds a table
 * of CodeListCommand entries for an edition, installCodeListCommands() ties them to the window's
 * menu items, and RunCodeListCommand() sends each by its `editor` to the function that reads the
 * datasets, opens the window and configures it. The later part registers the datasets of permanent
 * employees and of their accounts on first use, together with their event handlers. The command
 * tables and list definitions are function statics, because menu and dataset handlers keep
 * pointers to them long after the installing call has returned. Exceptions turn into messages only
 * on the menu path, through guarded(); direct callers of RunCodeListCommand() receive them.
 */
#include "codelists/CodeListCommands.h"
#include "codelists/ForeignPayInputs.h"
#include "codelists/EditorContext.h"
#include "codelists/CodesInUse.h"

#include "codelists/CodeLists.h"
#include "codelists/CodeListsInternal.h"
#include "codelists/EditorWiring.h"
#include "codelists/KursListaF.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"

#include "edition/EditionPolicy.h"
#include "platform/core/Edition.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

#include <QGroupBox>
#include <functional>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

const QString kFunctionalClasses = u"Popis funkcionalnih klasifikacija"_s;
const QString kDirectUsers = u"Popis direktnih korisnika"_s;

// Page, search columns and editor stay at the defaults of CodeListCommand; entries that need
// others change the returned copy before it is added to the table.
CodeListCommand simple(const char* item, const QString& title, const char* dataset, const QString& filter,
                       int help = 0)
{
    CodeListCommand c;
    c.item = QString::fromLatin1(item);
    c.title = title;
    c.dataset = QString::fromLatin1(dataset);
    c.filter = filter;
    c.helpContext = help;
    return c;
}

CodeListCommand twoLevel(const char* item, const QString& title)
{
    CodeListCommand c;
    c.item = QString::fromLatin1(item);
    c.title = title;
    c.editor = ListEditor::Univer2;
    // The defaults for page and search columns serve the single-list editor. A two-level list is
    // opened by its title alone, so they are emptied here.
    c.page.clear();
    c.searchColumns.clear();
    return c;
}

std::vector<CodeListCommand> commandsOf(core::Edition edition)
{
    // The editions differ only in the functional classification and the project codes. MenuItem192
    // exists in both but opens a two-level editor in one and a flat list in the other.
    const bool pb = edition == core::Edition::ProgramBudget;
    std::vector<CodeListCommand> v;

    // "Sifarnici"
    CodeListCommand direct = simple("MenuItem186", kDirectUsers, "MyDirKorisnici", {});
    // Has two effects later: openSingleList moves to the direct user of the current firm, and
    // applyFurtherSettings keeps the code's suffix read-only.
    direct.ownDirectUser = true;
    v.push_back(direct);
    v.push_back(twoLevel("MenuItem187", u"Popis indirektnih korisnika"_s));
    v.push_back(simple("MenuItem189", u"Popis izvora finansiranja"_s, "MyIzvoriFinan",
                       u"Sifrarnik='Izvori finansiranja'"_s));
    v.push_back(twoLevel("MenuItem190", u"Kontiranje prihoda"_s));
    v.push_back(twoLevel("Podsi1", u"Popis podsifri ekonomskih klasifikacija"_s));
    v.push_back(twoLevel("Podsifarnikizvorafinansiranja1", u"Popis podsifri izvora finansiranja"_s));
    if (pb) {
        CodeListCommand fk = twoLevel("MenuItem192", kFunctionalClasses);
        // Replaces the Univer2 set by twoLevel(), so that RunCodeListCommand takes the path
        // through OpenProgramFunctionalClasses, which can also be called without a command.
        fk.editor = ListEditor::FunctionalClasses;
        v.push_back(fk);
    } else {
        // The standard edition has no programs: a flat list.
        v.push_back(simple("MenuItem192", kFunctionalClasses, "MyFunkcKlas",
                           u"Sifrarnik='Funkcionalne klasifikacije'"_s));
        v.push_back(simple("Sifarnikprojekata1", u"Popis sifri projekata"_s, "MySifreprojekta",
                           u"Sifrarnik='Sifre projekta'"_s));
    }
    CodeListCommand chart = simple("MenuItem194", u"Kontni plan"_s, "MyKonta", {}, 92);
    chart.page = u"1"_s;
    chart.searchColumns = {u"Konto"_s, u"Naziv"_s};
    // Turns on two settings in openSingleList: the box for analytic accounts and the immediate use
    // of the search.
    chart.accountList = true;
    v.push_back(chart);
    v.push_back(twoLevel("MenuItem195", u"Uparivanje konta"_s));
    v.push_back(twoLevel("Automatskaknjizenja1", u"Automatska knjizenja"_s));

    // "Pomocni sifarnici"
    CodeListCommand partners = simple("MenuItem197", u"Imenik pravnih lica"_s, "MyImeFirme", u"status='komitent'"_s, 91);
    partners.page = u"0"_s;
    partners.searchColumns = {u"Šifra"_s, u"Naziv firme"_s, u"Racun"_s, u"Opština"_s, u"Grad"_s, u"PIB"_s};
    // Datasets named here are refreshed with their own filters before the editor opens and before
    // the command's main list is read.
    partners.refreshFirst = {{u"Drzave"_s, u"Status='Drzave'"_s}};
    partners.sizeable = true;
    v.push_back(partners);
    CodeListCommand payees = simple("Popisprimaocasredstava1", u"Popis racuna iz javnog sektora"_s, "MyPrimaoci",
                                    u"status='primaoc'"_s);
    payees.extras = u"payee"_s;
    payees.refreshFirst = {{u"SifPl_LookUp"_s, u"Sifrarnik='Sifre placanja'"_s}};
    v.push_back(payees);
    v.push_back(simple("MenuItem199", u"Popis opstina"_s, "MyOpstina", u"Status='Opstine'"_s, 90));
    v.push_back(simple("Popisgradova1", u"Popis gradova"_s, "tabGradovi", u"Status='Gradovi'"_s, 90));
    CodeListCommand banks = simple("MenuItem200", u"Popis banaka"_s, "banke", u"Status='Banke'"_s);
    banks.extras = u"bank"_s;
    v.push_back(banks);
    v.push_back(simple("Popisovlascenihlica1", u"Popis ovlascenih lica"_s, "OvlLica",
                       u"Sifrarnik='Ovlascena lica'"_s));
    v.push_back(simple("Popisrazloga1", u"Popis razloga"_s, "Razlozi", u"Sifrarnik='Razlozi'"_s, 90));
    CodeListCommand states = simple("popisdrzava1", u"Popis drzava"_s, "Drzave", u"Status='Drzave'"_s);
    states.extras = u"state"_s;
    v.push_back(states);
    v.push_back(simple("Popisfilijala1", u"Popis filijala"_s, "Filijale", u"Status='Filijale'"_s, 90));
    v.push_back(simple("Poisregija1", u"Popis regija"_s, "tabRegije", u"Status='Regije'"_s, 90));
    CodeListCommand currencies = simple("Popisvaluta1", u"Popis valuta"_s, "MyValute", u"Sifrarnik='Valute'"_s, 79);
    currencies.extras = u"short"_s;
    v.push_back(currencies);
    // Built by hand because this window has no single main dataset: `dataset` and `filter` stay
    // unset, and openExchangeRates works from the title, the help number and the three lists in
    // `refreshFirst`.
    CodeListCommand rates;
    rates.item = u"MenuItem202"_s;
    rates.title = u"Kursna lista"_s;
    rates.editor = ListEditor::ExchangeRates;
    rates.page.clear();
    rates.searchColumns.clear();
    rates.helpContext = 93;
    rates.refreshFirst = {{u"MyValute"_s, u"Sifrarnik='Valute'"_s},
                          {u"MyVrsKurs"_s, u"Sifrarnik='Vrste kurseva'"_s},
                          {u"MyKursnaLista"_s, u"Sifrarnik='Kursna lista'"_s}};
    v.push_back(rates);
    v.push_back(simple("MenuItem203", u"Vrste kurseva"_s, "MyVrsKurs", u"Sifrarnik='Vrste kurseva'"_s, 79));
    CodeListCommand analytics = simple("Popisanalitika1", kPopisAnalitika, "SviPrimaoci", {});
    // Runs through openSingleList like an ordinary list; the difference is the showAnalyticsView()
    // call at its end.
    analytics.editor = ListEditor::Analytics;
    analytics.searchColumns = {u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s};
    v.push_back(analytics);
    v.push_back(simple("MenuItem205", u"Vrste analitika"_s, "MyVrAnal", u"Sifrarnik='Vrste analitika'"_s));
    v.push_back(simple("MenuItem206", u"Vrste promena u pomocnoj knjizi"_s, "MyGlKnjDok",
                       u"Sifrarnik='Dokument glavna knjige'"_s));
    CodeListCommand staff = simple("Popissatlnozaposlenih1", u"Stalno zaposleni"_s, "ZaposleniStal",
                                   u"status='stalno zaposlen'"_s);
    staff.page = u"5"_s;
    staff.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s, u"TekuciRacun"_s};
    // Counted from zero, so the search starts on Prezime.
    staff.searchIndex = 2;
    staff.sizeable = true;
    v.push_back(staff);
    v.push_back(simple("Sifreplacanja1", u"Popis sifri placanja"_s, "SifrePlacanja", u"Sifrarnik='Sifre placanja'"_s));
    v.push_back(simple("Svrheplacanja1", u"Popis svrha placanja"_s, "SvrhePlacanja", u"Sifrarnik='Svrhe placanja'"_s));
    v.push_back(simple("Vrsteracunovodstvenihfinansijskihdokumenata1",
                       u"Vrste racunovodstvenih finansijskih dokumenata"_s, "RacDok", u"Sifrarnik='RacDok'"_s));
    CodeListCommand evidence = simple("Popisevidencionihracuna1", u"Popis evidencionih racuna"_s, "EvidencioniRacuni",
                                      u"Sifrarnik='Evidencioni racuni'"_s);
    evidence.extras = u"evidence"_s;
    v.push_back(evidence);
    return v;
}

/// The settings a list of the single-list editor has beyond the common steps.
void applyFurtherSettings(TUniver1F& f, const CodeListCommand& c)
{
    // Apart from this flag, the branches are chosen by comparing the title with the text given in
    // commandsOf(). If a title is changed in one place only, its list opens without the special
    // settings and no error is raised.
    if (c.ownDirectUser) {
        // The code's suffix is not typed in this list, not even in a new row
        // (the editor opens the code boxes of a new row; this runs after it).
        TUniver1F* form = &f;
        // The captured pointer is usable for as long as the handler can run: the form is the
        // context object of the connection below, so Qt drops the connection when the form is
        // destroyed.
        const auto keepSuffixReadOnly = [form] {
            if (ui::DbLineEdit* suffix = form->DBEdit(2))
                suffix->setFieldReadOnly(true);
        };
        // Called once directly, because the signal reports later changes of state and not the one
        // the list is in now.
        keepSuffixReadOnly();
        // Connected anew at each configuration: setting the list drops the form's connections to it.
        QObject::connect(f.list(), &db::Dataset::stateChanged, form, keepSuffixReadOnly);
    } else if (c.title == u"Popis ovlascenih lica"_s) {
        f.pageLabel(u"Label4"_s)->setText(u"Ime i prezime"_s);
        f.DBEdit(4)->setMinimumWidth(300);
    } else if (c.title == u"Popis evidencionih racuna"_s) {
        f.DBEdit(5)->setMinimumWidth(300);
    } else if (c.title == u"Stalno zaposleni"_s) {
        // The group box is recognised by its visible caption, so a different caption on the page
        // would leave it showing.
        for (QGroupBox* g : f.notebookPage(u"5"_s)->findChildren<QGroupBox*>())
            if (g->title() == u"Devizne zarade:"_s)
                g->setVisible(false);
    } else if (c.title == kFunctionalClasses) {
        // The standard edition's flat list: the appropriation flag of a classification.
        QWidget* panel = f.control(u"2"_s, u"Panel4"_s);
        panel->setVisible(true);
        for (const QString& hidden : {u"LabelKonto1"_s, u"LabelKonto2"_s, u"LabelKonto3"_s, u"LabelKategorija"_s})
            f.pageLabel(hidden)->setVisible(false);
        for (const QString& hidden : {u"Konto1"_s, u"Konto2"_s, u"Konto3"_s, u"Kategorija"_s, u"SpeedButton2"_s})
            f.control(u"2"_s, hidden)->setVisible(false);
        auto* flag = f.control<ui::TJRDBCheckBoxMySQL>(u"2"_s, u"JRDBCheckBoxMySQL2"_s);
        // The page's general check box is bound to the Auto column for this list and given its own
        // text. The account and category controls hidden above belong to other uses of the same
        // panel.
        flag->setDataField(u"Auto"_s);
        flag->setText(u"Aproprijacije na izabranoj funkcionalnoj klasifikaciji"_s);
        flag->setFixedWidth(350);
        flag->setVisible(true);
    }
}

TUniver1F* openSingleList(shell::TPodaciF& podaci, shell::TGlavnaF& window, const CodeListCommand& c)
{
    ui::BusyCursor busy;
    // Has to come before requiredDataset(): ZaposleniStal is registered on first use, and looking
    // it up earlier would throw in a session that has not yet needed it.
    if (c.title == u"Stalno zaposleni"_s)
        EnsurePermanentEmployees(podaci);
    db::Dataset& list = podaci.requiredDataset(c.dataset);
    for (const RefreshFirst& r : c.refreshFirst)
        podaci.RefreshIfChanged(podaci.requiredDataset(r.dataset), r.filter);
    TUniver1F* f = OpenUniver1Editor(window, podaci, c.title);
    // Reached when no single-list editor could be obtained under this title. On the menu path
    // guarded() shows the text; toStdString() yields UTF-8, which is what guarded() decodes.
    if (!f)
        throw std::invalid_argument("the window " + c.title.toStdString() + " is not a code-list editor");
    WireUniver1(*f);
    podaci.RefreshIfChanged(list, c.filter);
    // Follows the refresh because positioning needs an open list, and a later reading could move
    // the cursor away again.
    if (c.ownDirectUser)
        PositionOnOwnDirectUser(podaci);
    Univer1Setup s;
    s.page = c.page;
    s.dataset = &list;
    // The list was already read above with the command's filter, so configure() is told not to
    // read it a second time.
    s.refresh = false;
    s.searchColumns = c.searchColumns;
    s.searchIndex = c.searchIndex;
    s.extras = c.extras;
    s.analyticOnlyBox = c.accountList;
    s.applySearch = c.accountList;
    s.sizeable = c.sizeable;
    s.helpContext = c.helpContext;
    f->configure(s);
    // Must follow configure(): setting the list drops the form's connections to it, and the
    // read-only rule for the suffix depends on such a connection.
    applyFurtherSettings(*f, c);
    f->showCardColumns();
    if (c.editor == ListEditor::Analytics)
        f->showAnalyticsView();
    return f;
}

TUniver2F* openTwoLevelList(shell::TPodaciF& podaci, shell::TGlavnaF& window, const CodeListCommand& c)
{
    TUniver2F* f = OpenUniver2List(podaci, window, c.title);
    WireUniver2(*f, window.policy());
    if (c.title == u"Kontiranje prihoda"_s || c.title == u"Uparivanje konta"_s) {
        f->DBGrid2->setFixedWidth(332);
        f->DBGrid2->setContentsMargins(50, 0, 0, 0);
    }
    if (c.helpContext)
        f->setProperty("helpContext", c.helpContext);
    return f;
}

QWidget* openExchangeRates(shell::TPodaciF& podaci, shell::TGlavnaF& window, const CodeListCommand& c)
{
    ui::BusyCursor busy;
    // The lists are refreshed before the window is created, so the form starts on current
    // currencies, kinds of rates and rates.
    for (const RefreshFirst& r : c.refreshFirst)
        podaci.RefreshIfChanged(podaci.requiredDataset(r.dataset), r.filter);
    QMdiSubWindow* child = window.OpenMdiChild(c.title, [&podaci] { return new TKursListaF(podaci); });
    // With no child window the result is nullptr and no help number is set, so callers must allow
    // for null.
    QWidget* form = child ? child->widget() : nullptr;
    if (form)
        form->setProperty("helpContext", c.helpContext);
    return form;
}

/// Runs a command of the menu: a failure is shown, the hourglass restored.
void guarded(const std::function<void()>& command)
{
    // The handlers run from the specific to the general, since the first one that fits is taken.
    // An Abort ends the command without a message. In the other cases the hourglass is taken away
    // before the message box appears, so that it does not stay on while the user reads.
    try {
        command();
    } catch (const db::Abort&) {
        ui::prompter().setBusyCursor(false);
    } catch (const db::DbError& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    } catch (const std::exception& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace

const std::vector<CodeListCommand>& CodeListCommands(core::Edition edition)
{
    // Both tables are built on the first call, whichever edition is asked for, and are not changed
    // afterwards. Pointers to their elements therefore stay valid until the program ends, which
    // FindCodeListCommand and the menu handlers rely on.
    static const std::vector<CodeListCommand> pb = commandsOf(core::Edition::ProgramBudget);
    static const std::vector<CodeListCommand> standard = commandsOf(core::Edition::Standard);
    return edition == core::Edition::ProgramBudget ? pb : standard;
}

const CodeListCommand* FindCodeListCommand(core::Edition edition, const QString& item)
{
    for (const CodeListCommand& c : CodeListCommands(edition))
        if (c.item == item)
            return &c;
    // Also the answer for an item that exists only in the other edition, such as
    // Sifarnikprojekata1 under the program budget.
    return nullptr;
}

QWidget* RunCodeListCommand(shell::TPodaciF& podaci, shell::TGlavnaF& window, const CodeListCommand& command)
{
    // Failures are not caught here. A caller outside the menu has to handle exceptions from the
    // datasets and from a window that could not be opened as an editor.
    switch (command.editor) {
    case ListEditor::Univer1:
    case ListEditor::Analytics:
        return openSingleList(podaci, window, command);
    case ListEditor::Univer2:
        return openTwoLevelList(podaci, window, command);
    case ListEditor::FunctionalClasses:
        return OpenProgramFunctionalClasses(podaci, window);
    case ListEditor::ExchangeRates:
        return openExchangeRates(podaci, window, command);
    }
    return nullptr;
}

TUniver2F* OpenProgramFunctionalClasses(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    TUniver2F* f = OpenUniver2List(podaci, window, kFunctionalClasses);
    WireUniver2(*f, window.policy());
    return f;
}

void PositionOnOwnDirectUser(shell::TPodaciF& podaci)
{
    db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s);
    db::Dataset* firm = podaci.MyAktFirma;
    // Does nothing when either dataset is missing or closed, or when there is no current firm, so
    // it may be called before a firm has been opened.
    if (!direct || !direct->active() || !firm || !firm->active() || firm->isEmpty())
        return;
    // Moves the cursor of the shared MyDirKorisnici dataset to the row whose Sifra equals the
    // firm's SifraDir; other users of that dataset see the move too.
    direct->locate(u"Sifra"_s, firm->field(u"SifraDir"_s).asString());
}

namespace {

/// A list of the permanent employees' rows of `table`, told apart by
/// `discColumn` "stalno zaposlen", without a display field.
CodeListDef listOfPersonsDef(QString name, QString table, QString discColumn, NumberScope scope, int width)
{
    CodeListDef d;
    d.name = std::move(name);
    d.table = std::move(table);
    d.discColumn = std::move(discColumn);
    d.discValue = u"stalno zaposlen"_s;
    d.scope = scope;
    d.width = width;
    d.display = Display::None;
    return d;
}

/// The rules of a list of persons or of their accounts registered on first
/// use: the code composed of its number and suffix, the list's defaults and
/// next number on insert (then `defaults`), the account column normalised
/// and the data module's conventions when a row is stored, cancelled or
/// deleted, and the number checked again under its series' lock.
void installListOfPersonsHandlers(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds,
                                  const QString& accountColumn, std::function<void(db::Dataset&)> defaults)
{
    // The handlers keep these raw pointers for as long as the dataset exists, so `def` must
    // outlive this call. Both callers pass a function static; a local definition would leave the
    // pointer dangling.
    shell::TPodaciF* p = &podaci;
    const CodeListDef* d = &def;
    ds.afterOpen = [width = def.width](db::Dataset& x) {
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            x.field(f).onChange = [width](db::Field& field) { shell::ComposeCodeOfField(field, width); };
    };
    ds.afterInsert = [p, d, defaults = std::move(defaults)](db::Dataset& x) {
        // The list's own defaults and number come first, so the caller's `defaults` works on a row
        // already prepared and has the last word on a field both of them set.
        CodeListAfterInsert(*p, *d, x);
        if (defaults)
            defaults(x);
    };
    ds.beforePost = [p, accountColumn](db::Dataset& x) {
        db::Field& account = x.field(accountColumn);
        // An empty account number stays empty and is not passed to the normalisation. This step
        // precedes the conventions, so they work on the row with the number in its final form.
        if (!account.asString().isEmpty())
            account.setValue(shell::NormalizeAccountNumber(account.asString()));
        p->ConventionBeforePost(x);
    };
    ds.afterPost = [p](db::Dataset& x) { p->ConventionAfterPost(x); };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    ds.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    // Kept after the assignments above: a handler assigned later would replace whatever this call
    // has installed in the same place.
    InstallNumberAtPost(podaci, def, ds);
}

} // namespace

void EnsurePermanentEmployees(shell::TPodaciF& podaci)
{
    // Makes repeated calls harmless. openSingleList calls this at each opening of the list, and
    // the handlers are installed only the first time.
    if (podaci.dataset(u"ZaposleniStal"_s))
        return;
    static const CodeListDef def = [] {
        CodeListDef d = listOfPersonsDef(u"ZaposleniStal"_s, u"zaposleni"_s, u"Status"_s,
                                         NumberScope::AnyStatusSameSuffix, 4);
        d.suffixCategory = u"Spisak stalno zaposlenih"_s;
        return d;
    }();
    auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, def.name, def.table);
    ds->setFilter(DiscriminatorFilter(def));
    // The municipality's name the employee page shows beside its code.
    if (db::Dataset* municipalities = podaci.dataset(u"MyOpstina"_s))
        ds->addLookupField(u"NazivOpstine"_s, {municipalities, u"SifraOpstine"_s, u"Sifra"_s, u"Naziv"_s});
    // So are the names of the foreign-pay codes: the mission's kind, the
    // country and the post.
    for (const auto& [name, code, list] :
         {std::tuple{u"NazivVrsteDKP"_s, u"strSifra_VrsteDKP"_s, u"tabPlate_Dev_VrsteDKP"_s},
          std::tuple{u"NazivDrzave"_s, u"strSifra_Drzave"_s, u"Drzave"_s},
          std::tuple{u"NazivRadnogMesta"_s, u"Sifraradnomesto"_s, u"tabRadnaMesta"_s}})
        if (db::Dataset* names = podaci.dataset(list))
            ds->addLookupField(name, {names, code, u"Sifra"_s, u"Naziv"_s});
    shell::TPodaciF* p = &podaci;
    // This assigns the dataset's common handlers outright, so the extension of afterOpen further
    // down has to come after it. The lambda supplies the values a new employee starts with, beyond
    // those of the code list.
    installListOfPersonsHandlers(podaci, def, *ds, u"Tekuciracun"_s, [](db::Dataset& d) {
        d.field(u"Invalid"_s).setValue(0);
        d.field(u"Sindikat"_s).setValue(0);
        d.field(u"Nacinisplate"_s).setValue(u"preko tekuceg racuna"_s);
    });
    ds->beforeDelete = [p](db::Dataset& d) {
        // The general check for code lists runs first; if it throws, the employee's own deletion
        // step is not reached. The edition is read at the time of deletion, not when the dataset
        // is registered.
        detail::beforeDelete(*p, def, d);
        PermanentEmployeeBeforeDelete(*p, EditorContext::of(*p).edition, d);
    };
    // The bank's name is stored with the employee (the lists of payees read
    // it): a typed bank code brings its name as the bank picker does, an
    // unknown one none. The foreign-pay coefficients and the rate are
    // refused at or below zero as they are typed.
    ds->afterOpen = [inner = ds->afterOpen, banks = podaci.dataset(u"banke"_s)](db::Dataset& d) {
        // `inner` is the handler set by installListOfPersonsHandlers, copied before this one
        // replaced it. Without the call, changes to SifraGla and SifraSuf would no longer compose
        // the code.
        if (inner)
            inner(d);
        // The bank list is looked up once, when the employees are registered. If it was not
        // registered by then, a typed bank code leaves NazivBanke as it is.
        if (banks)
            d.field(u"SifraBanke"_s).onChange = [banks](db::Field& code) {
                const QVariant name = banks->lookupValue(u"Sifra"_s, {code.asString()}, u"Naziv"_s);
                // A null lookup result is written as an empty string, so the name of the previous
                // bank does not remain beside a code that is not in the list.
                code.dataset().field(u"NazivBanke"_s).setValue(name.isNull() ? QString() : name.toString());
            };
        const std::pair<const char16_t*, const char16_t*> positive[] = {
            {u"dblKoef", kForeignCoefficientCaption},
            {u"dblKoefDev2", kPointValueCaption},
            {u"dblKoefDin", kDinarCoefficientCaption},
            {u"dblKurs", u"Kurs"}};
        // Fields are sought with findField(), so a column missing from the table is passed over
        // instead of stopping the opening of the list.
        for (const auto& [field, caption] : positive)
            if (db::Field* f = d.findField(QString::fromUtf16(field)))
                RefuseValuesNotAboveZero(*f, QString::fromUtf16(caption));
    };
}

void EnsureEmployeeAccounts(shell::TPodaciF& podaci)
{
    if (podaci.dataset(u"RacuniZaposleni"_s))
        return;
    // The employees are the master of this dataset, so they must be registered before setMaster()
    // below looks them up.
    EnsurePermanentEmployees(podaci);
    // One series for the accounts of all employees.
    static const CodeListDef def =
        listOfPersonsDef(u"RacuniZaposleni"_s, u"racuni"_s, u"vrsta"_s, NumberScope::SameDiscriminator, 2);
    auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, def.name, def.table);
    ds->setFilter(DiscriminatorFilter(def));
    // Ties the accounts to the current employee through recGla and Record, so the rows shown
    // follow the employee list.
    ds->setMaster(podaci.dataset(u"ZaposleniStal"_s), u"recGla"_s, u"Record"_s);
    if (db::Dataset* banks = podaci.dataset(u"banke"_s))
        ds->addLookupField(u"NazivBanka"_s, {banks, u"SifraBanke"_s, u"Sifra"_s, u"Naziv"_s});
    ds->addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Racuni"_s);
    ds->onCalcFields = [](db::Dataset& d) {
        const auto t = [&d](const QString& f) { return d.field(f).asString(); };
        // The lookup field exists only if the bank list was registered at the time this dataset
        // was set up, hence findField() and the null test.
        const db::Field* bank = d.findField(u"NazivBanka"_s);
        // With sifra 01, bank name Banka, racun 123-45 and Naziv Plata the text is "01 Banka
        // 123-45, Plata". Without a bank name both blanks around it remain, giving "01  123-45,
        // Plata".
        d.field(u"KomNaz"_s).setValue(t(u"sifra"_s) + u' ' + (bank ? bank->asString() : QString()) + u' '
                                     + t(u"racun"_s) + u", "_s + t(u"Naziv"_s));
    };
    // The empty last argument means no defaults beyond those of the code list; the insert handler
    // tests for it before calling.
    installListOfPersonsHandlers(podaci, def, *ds, u"racun"_s, {});
}

void installCodeListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const CodeListCommand& c : CodeListCommands(window.policy().edition())) {
        // Points into the static table, not at a loop copy, so the handler may keep it after the
        // loop has ended.
        const CodeListCommand* command = &c;
        // The outer lambda copies its pointers because the menu keeps it. The inner one may
        // capture by reference, since guarded() runs it before returning.
        const auto run = [p, w, command] { guarded([&] { RunCodeListCommand(*p, *w, *command); }); };
        window.onMenuItem(c.item, run);
        // The invoice menu lists the towns too, with the same command.
        if (c.item == u"Popisgradova1"_s)
            window.onMenuItem(u"Popisgradova2"_s, run);
    }
}

} // namespace codelists
