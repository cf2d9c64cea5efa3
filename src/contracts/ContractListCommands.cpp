/*
 * Describes the code lists of the contract menus as data and runs them in the shared code-list
 * editor. InstallContractListCommands connects the menu items named in the table of
 * ContractListCommands to RunContractListCommand, which finds the entry by item name and carries
 * it out. The order of a run matters: lists of other scholarship kinds are closed and datasets
 * registered before the window opens, and the filter, lookups, size and page settings follow once
 * it exists. The scholarship lists share one dataset, which is why one kind excludes the others.
 */
#include "contracts/ContractListCommands.h"

#include "codelists/Univer1F.h"
#include "contracts/ScholarshipDatasets.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

// Also a key: applyPageSettings recognises this list, and the payment bases below, by comparing
// titles, so both places must use the constant.
const QString kPersonsTitle = u"Sifrarnik angazovanih lica po ugovoru"_s;
// Shared by the salary and the bonus configurations, which are told apart by menu item, dataset
// and filter.
const QString kConfigurationsTitle = u"Konfiguracije"_s;
const QString kPaymentBasesTitle = u"Popis osnova isplata"_s;

/// The scholarship holders' lists: kind, menu item and title.
struct ScholarshipList {
    // Goes into the `kategorija` condition of the list's filter, so it must be spelled as the rows
    // store it.
    const char16_t* kind;
    const char16_t* item;
    // Also the window caption by which CloseScholarshipList finds open lists. The titles must
    // differ from one another, or opening one kind would close its own window as well.
    const char16_t* title;
};
const ScholarshipList kScholarshipLists[] = {
    {u"ucenik", u"Popisstipendistaucenici1", u"Popis stipendista (ucenici)"},
    {u"student", u"Popisstipendistastudenti1", u"Popis stipendista (studenti)"},
    {u"sportista", u"Popisstipendistasportisti1", u"Popis stipendista (sportisti)"},
};

codelists::CodeListCommand listOf(const QString& title, const QString& page, const QString& dataset,
                                  const QString& filter, QStringList search, int searchIndex, int help)
{
    // Fills the fields that the lists here have in common. The others keep their defaults, and the
    // caller sets `refreshFirst`, `sizeable` or `extras` on the result where a list needs them.
    codelists::CodeListCommand c;
    c.title = title;
    c.page = page;
    c.dataset = dataset;
    c.filter = filter;
    c.searchColumns = std::move(search);
    c.searchIndex = searchIndex;
    c.helpContext = help;
    return c;
}

/// The budget lookups of the sub-kind and configuration pages, in the order
/// the lists are made current (`EK7_LookUp` for sub-kinds only; the program
/// activities where the edition has them).
std::vector<std::pair<QString, QString>> budgetLookups(bool classSeven, bool subKinds)
{
    // Pairs of dataset name and filter. `IK_LookUp` has no filter because its rows depend on the
    // direct user, on whom RunContractListCommand positions before it works through this list.
    std::vector<std::pair<QString, QString>> v = {
        {u"IK_LookUp"_s, {}},
        {u"OvllLica_LookUp"_s, u"Sifrarnik='Ovlascena lica'"_s},
        {u"EK_LookUp"_s, u"TipKonta='analiticki'"_s},
        {u"PEK_LookUp"_s, u"Sifrarnik='Podsifre ek klas'"_s},
        {u"IzF_LookUp"_s, u"Sifrarnik='Izvori finansiranja'"_s},
        {u"PIF_LookUp"_s, u"Sifrarnik='Podsifre IF'"_s},
    };
    // Wanted for the sub-kinds in both editions and for the salary configurations in the standard
    // one. The filter asks for both conditions, so an account beginning with 7 that is not
    // analytic is not offered.
    if (classSeven)
        v.push_back({u"EK7_LookUp"_s, u"(TipKonta='analiticki') and (Konto like '7*')"_s});
    v.push_back({u"SifPl_LookUp"_s, u"Sifrarnik='Sifre placanja'"_s});
    v.push_back({u"SvrhePl_LookUp"_s, u"Sifrarnik='Svrhe placanja'"_s});
    const std::pair<QString, QString> programs{u"MySifrePrograma_LookUp"_s, u"Sifrarnik='Sifre programa'"_s};
    const std::pair<QString, QString> activities{u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s};
    const std::pair<QString, QString> classes{u"FK_LookUp"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s};
    // The same three lists are made current either way; the functional classes come last for the
    // sub-kinds and first for the configurations.
    if (subKinds)
        v.insert(v.end(), {programs, activities, classes});
    else
        v.insert(v.end(), {classes, programs, activities});
    v.push_back({u"SP_LookUp"_s, u"Sifrarnik='Sifre projekta'"_s});
    return v;
}

void refreshIfThere(shell::TPodaciF& podaci, const QString& name, const QString& filter)
{
    // A lookup the data module does not have is skipped, so one list of names can serve editions
    // with different lookups.
    if (db::Dataset* d = podaci.dataset(name))
        podaci.RefreshIfChanged(*d, filter);
}

QGroupBox* groupTitled(codelists::TUniver1F& f, const QString& page, const QString& title)
{
    // The search goes through all levels below the page and takes the first group whose title
    // matches exactly, diacritics included. A missing page and a missing group both give null,
    // which callers must test.
    if (QWidget* p = f.notebookPage(page))
        for (QGroupBox* g : p->findChildren<QGroupBox*>())
            if (g->title() == title)
                return g;
    return nullptr;
}

/// What a list's window shows beyond the code list's own set-up.
void applyPageSettings(codelists::TUniver1F& f, const ContractListCommand& c, const QString& item)
{
    // The title alone does not tell the two lists of persons apart, because the salary entry is a
    // copy of the first one; the menu item decides.
    if (c.list.title == kPersonsTitle && item == u"MenuItem181"_s) {
        // The salary-principle persons: their configuration, not the
        // collective calculation's sub-kind.
        if (QGroupBox* g = groupTitled(f, u"4"_s, u"Potrebne informacije za zbirni obračun"_s))
            g->setVisible(false);
        if (QGroupBox* g = groupTitled(f, u"4"_s, u"Potrebne informacije za obračune po principu plata"_s))
            g->setVisible(true);
    } else if (c.list.title == kPaymentBasesTitle) {
        // A list to look at only: with editing disabled a double click in
        // the grid does nothing either.
        f.disableEditing();
        // The page is hidden and not removed: these settings are applied again whenever the list
        // is brought forward, and indexOf must still find it then.
        f.PageControl1->setTabVisible(f.PageControl1->indexOf(f.TabSheet2), false);
        f.Panel1->setVisible(false);
        if (f.DBNavigator1)
            f.DBNavigator1->setVisible(false);
    }
}

} // namespace

std::vector<ContractListCommand> ContractListCommands(core::Edition edition)
{
    // Entries made by copying another (`salaryPersons`, `bonus`, `staffOfPlate`) take over
    // whatever was set before the copy, so statements must not be moved across it. A menu item may
    // stand in one entry only, since RunContractListCommand stops at the first that contains it.
    const bool pb = edition == core::Edition::ProgramBudget;
    std::vector<ContractListCommand> v;
    const QStringList personSearch = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
    const QStringList codeSearch = {u"Sifra"_s, u"Naziv"_s};

    ContractListCommand persons;
    persons.items = {u"Popisautora1"_s, u"MenuItem4"_s, u"MenuItem20"_s, u"Sifrarnikangazovanihlicapougovoru1"_s};
    persons.list = listOf(kPersonsTitle, u"4"_s, u"ZaposleniAutori"_s, u"status='autor'"_s, personSearch, 2, 130);
    // `refreshFirst` belongs to the code-list command and is handed on with it, while
    // `refreshAfter` is worked through in this file once the window exists.
    persons.list.refreshFirst = {{u"tabRegije"_s, u"Status='Regije'"_s}};
    persons.list.sizeable = true;
    persons.refreshAfter = {u"UgVrste_LookUp|Status='UgVrste'"_s};
    v.push_back(persons);

    // Same title, page, dataset and filter as the persons above; the menu item, the lookup and the
    // height differ. The assignment to `refreshAfter` replaces the copied lookup and does not add
    // to it. The width stays 0, which keeps the window's present width.
    ContractListCommand salaryPersons = persons;
    salaryPersons.items = {u"MenuItem181"_s};
    salaryPersons.refreshAfter = {u"tabPlateKonf_LookUp|Status='PlateKonf'"_s};
    salaryPersons.height = 600;
    v.push_back(salaryPersons);

    ContractListCommand statuses;
    statuses.items = {u"StatusosiguranikanaPIO1"_s, u"MenuItem7"_s, u"MenuItem21"_s, u"MenuItem182"_s};
    statuses.list = listOf(u"Status osiguranika na PIO"_s, u"2"_s, u"Status"_s, u"Sifrarnik='Status PIO'"_s,
                           codeSearch, 0, 0);
    statuses.list.extras = u"pio"_s;
    v.push_back(statuses);

    ContractListCommand subKinds;
    subKinds.items = {u"Popisugovora1"_s};
    subKinds.list = listOf(u"Popis vrsta ugovora"_s, u"VrsteUgovora"_s, u"UgVrste"_s, u"Status='UgVrste'"_s,
                           codeSearch, 0, 90);
    subKinds.refreshAfter = {u"tabOPJVrste_LookUp|Status='OPJ_Vrste'"_s};
    subKinds.budgetLookups = true;
    subKinds.classSevenAccounts = true;
    subKinds.width = 550;
    subKinds.height = pb ? 750 : 550;
    v.push_back(subKinds);

    ContractListCommand opj;
    opj.items = {u"VrsteOPJ1"_s, u"MenuItem210"_s};
    opj.list = listOf(u"Vrste OPJ obrazaca"_s, u"2"_s, u"tabOPJVrste"_s, u"Status='OPJ_Vrste'"_s, codeSearch, 0, 0);
    v.push_back(opj);

    ContractListCommand salary;
    salary.items = {u"MenuItem209"_s};
    salary.list = listOf(kConfigurationsTitle, u"Plate"_s, u"tabPlateKonf"_s, u"Status='PlateKonf'"_s, codeSearch,
                         0, 90);
    salary.refreshAfter = {u"tabOPJVrste_LookUp|Status='OPJ_Vrste'"_s};
    salary.budgetLookups = true;
    // The standard edition offers a configuration's class-7 account from the
    // accounts of class 7, as a sub-kind's.
    salary.classSevenAccounts = !pb;
    salary.width = 500;
    salary.height = 650;
    v.push_back(salary);
    if (pb) {
        // Copied after all fields of `salary` are set, so page, title, size and budget lookups are
        // the same and only the menu item, dataset and filter change.
        ContractListCommand bonus = salary;
        bonus.items = {u"MenuItem271"_s};
        bonus.list.dataset = u"tabStimulacijaKonf"_s;
        bonus.list.filter = u"Status='StimulacijaKonf'"_s;
        v.push_back(bonus);
    }

    ContractListCommand staff;
    staff.items = {u"Popisstalnozaposlenih4"_s};
    staff.list = listOf(u"Stalno zaposleni"_s, u"5"_s, u"ZaposleniStal"_s, u"status='stalno zaposlen'"_s,
                        {u"Sifra"_s, u"Ime"_s, u"Prezime"_s, u"TekuciRacun"_s}, 2, 0);
    staff.list.sizeable = true;
    v.push_back(staff);
    for (const ScholarshipList& l : kScholarshipLists) {
        const QString kind = QString::fromUtf16(l.kind);
        ContractListCommand holders;
        holders.items = {QString::fromUtf16(l.item)};
        // For `ucenik` the filter reads status='stipendista' and kategorija='ucenik'. All three
        // entries use the dataset `Stipendisti`, so the filter alone decides whose rows are shown.
        holders.list = listOf(QString::fromUtf16(l.title), u"6"_s, u"Stipendisti"_s,
                              u"status='stipendista' and kategorija='"_s + kind + u'\'', personSearch, 2, 130);
        holders.list.sizeable = true;
        holders.scholarshipKind = kind;
        v.push_back(holders);
    }
    ContractListCommand scholarshipCategories;
    scholarshipCategories.items = {u"Kategorijestipendija1"_s};
    scholarshipCategories.list = listOf(u"Kategorije"_s, u"2"_s, u"StipendijeKategorije"_s,
                                        u"Status='stipendijeKategorije'"_s, codeSearch, 0, 90);
    v.push_back(scholarshipCategories);

    // The same employees reached from another menu item, but without `TekuciRacun` among the
    // search columns.
    ContractListCommand staffOfPlate = staff;
    staffOfPlate.items = {u"MenuItem264"_s};
    staffOfPlate.list.searchColumns = personSearch;
    v.push_back(staffOfPlate);

    ContractListCommand bases;
    bases.items = {u"popisosnovaisplata1"_s};
    bases.list = listOf(kPaymentBasesTitle, u"2"_s, u"OsnoviIsplate"_s, u"Status='OsnoviIsplate'"_s, codeSearch, 0,
                        90);
    v.push_back(bases);
    return v;
}

void EnsurePaymentBases(shell::TPodaciF& podaci)
{
    // Returns at once when the dataset exists, so it can be called before each opening. A new one
    // gets its filter here but is not opened here.
    if (podaci.dataset(u"OsnoviIsplate"_s))
        return;
    auto& bases = podaci.createDataset<db::TableDataset>(podaci.budzet, u"OsnoviIsplate"_s, u"zaposleni"_s);
    bases.setFilter(u"Status='OsnoviIsplate'"_s);
}

codelists::TUniver1F* RunContractListCommand(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& item)
{
    // The table is built anew for each command. The loop keeps the returned vector alive to its
    // end, so `c` stays valid for the whole run.
    for (const ContractListCommand& c : ContractListCommands(window.policy().edition())) {
        if (!c.items.contains(item))
            continue;
        // The other kinds are dealt with before SetScholarshipKind. If one is being edited, the
        // command ends with null and the former kind still set, though lists already closed in
        // this loop stay closed.
        if (!c.scholarshipKind.isEmpty()) {
            // One kind's holders at a time: the other kinds' lists close
            // first, unless one of them is being edited.
            for (const ScholarshipList& l : kScholarshipLists)
                if (QString::fromUtf16(l.kind) != c.scholarshipKind
                    && !CloseScholarshipList(window, QString::fromUtf16(l.title)))
                    return nullptr;
            SetScholarshipKind(podaci, c.scholarshipKind);
        }
        // The code-list command carries the dataset by name only, so these two are registered
        // before RunCodeListCommand is called.
        if (c.list.dataset == u"ZaposleniStal"_s)
            codelists::EnsurePermanentEmployees(podaci);
        if (c.list.dataset == u"OsnoviIsplate"_s)
            EnsurePaymentBases(podaci);
        // No window and a window of another type both give null here, and nothing further is set
        // up.
        auto* f = qobject_cast<codelists::TUniver1F*>(codelists::RunCodeListCommand(podaci, window, c.list));
        if (!f)
            return nullptr;
        // The holders' list may be open with another kind's filter.
        if (db::Dataset* holders = podaci.dataset(c.list.dataset);
            holders && !c.scholarshipKind.isEmpty() && holders->filter() != c.list.filter)
            holders->setFilter(c.list.filter);
        // The text is split at its first bar: "UgVrste_LookUp|Status='UgVrste'" gives the name
        // UgVrste_LookUp and the filter Status='UgVrste'. A further bar would stay in the filter.
        for (const QString& r : c.refreshAfter)
            refreshIfThere(podaci, r.section(u'|', 0, 0), r.section(u'|', 1));
        if (c.budgetLookups) {
            // The indirect users offered are those of the firm's own direct user.
            codelists::PositionOnOwnDirectUser(podaci);
            for (const auto& [name, filter] : budgetLookups(c.classSevenAccounts, c.list.dataset == u"UgVrste"_s))
                refreshIfThere(podaci, name, filter);
        }
        // The size goes to the frame around the editor, not to the editor itself. A 0 keeps the
        // present measure: width 0 with height 600 changes just the height.
        if (QWidget* frame = f->parentWidget(); frame && (c.width || c.height))
            frame->resize(c.width ? c.width : frame->width(), c.height ? c.height : frame->height());
        applyPageSettings(*f, c, item);
        return f;
    }
    return nullptr;
}

bool CloseScholarshipList(shell::TGlavnaF& window, const QString& caption)
{
    bool closedAll = true;
    const QList<QMdiSubWindow*> children = window.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    // Walks a copy of the window list from its end, so closing a window does not disturb the loop
    // and the newest goes first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QMdiSubWindow* child = *it;
        auto* list = qobject_cast<codelists::TUniver1F*>(child->widget());
        if (!list || list->windowTitle() != caption)
            continue;
        // A list in edit is passed over with a message, but the loop goes on, so other windows
        // with the same caption are still closed.
        if (const db::Dataset* ds = list->list();
            ds && ds->state() == db::Dataset::State::Edit) {
            ui::showMessage(u"Popis stipendista se nalazi u edit modu, molimo Vas prvo izvrsite prihvatanje "
                            "promena, pa onda otvorite zaljeni prozor."_s);
            closedAll = false;
            continue;
        }
        child->close();
    }
    return closedAll;
}

void InstallContractListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // Items the main window lacks are skipped, which lets the table name items that not every menu
    // has. The handler keeps the item's name and not the entry, because this vector is gone after
    // the loop. The data module and the window are held by pointer and must outlive the
    // connection.
    for (const ContractListCommand& c : ContractListCommands(window.policy().edition()))
        for (const QString& item : c.items)
            if (window.menuItem(item))
                window.onMenuItem(item, ui::guarded([p, w, item] { RunContractListCommand(*p, *w, item); }));
}

} // namespace contracts
