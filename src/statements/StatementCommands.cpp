/*
 * Turns menu items into prepared pages of the report window: statements on page "3", consolidation
 * reports and imports on page "6". Three tables keyed by the menu item's name drive it; the
 * installer registers a guarded handler per row, and the handler looks the row up again, refreshes
 * the datasets, opens the window under the row's caption and adjusts its controls. The statement
 * period is kept as a property of the main window, where the period dialog writes it and the
 * header filter reads it. Imports are registered separately, by caption, as the builders that the
 * page's button runs.
 */
#include "statements/StatementCommands.h"
#include "statements/StatementDatasets.h"

#include "statements/OpeningBalanceImport.h"
#include "statements/ProjectCodesImport.h"
#include "statements/RequestWorkbookImport.h"

#include "codelists/CodeListCommands.h"
#include "edition/EditionPolicy.h"
#include "statements/IndirectUsersImport.h"
#include "ledger/IzvestajF.h"
#include "ledger/ReportControls.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/ModuleChoice.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

/// Makes a dataset of the data module current, when a module registered it.
void refresh(shell::TPodaciF& podaci, const QString& name, const QString& filter = {})
{
    // A name that no module registered is passed over silently, so callers can list datasets
    // without testing which modules are present.
    if (db::Dataset* d = podaci.dataset(name))
        podaci.RefreshIfChanged(*d, filter);
}

// A page without the named date control is left as it is, with no error.
void setDate(TIzvestajF& f, const QString& name, const QDate& date)
{
    if (auto* d = f.control<QDateEdit>(name))
        d->setDate(date);
}

/// The statement tables, current and unfiltered by period.
void statementTables(shell::TPodaciF& podaci)
{
    refresh(podaci, u"Obr5Gen"_s);
    // Only headers that belong to a direct user are asked for. The period plays no part here,
    // unlike on the consolidation and import pages, which go on to call FilterStatementsByPeriod.
    refresh(podaci, u"Obrazac5Gla"_s, u"dk is not null"_s);
    refresh(podaci, u"Obrazac5Stavke"_s);
}

// One row of the statement menu. In a subsidiary row `run` does more than label the button: a
// non-empty text also makes openStatement show the narrowing edits and, in the program-budget
// edition, the note on the plan's source. In a general ledger row it is only the label.
struct StatementMenuItem {
    const char* item;
    const char16_t* caption;
    bool subsidiary;  ///< the subsidiary ledger's: both books and consolidation offered
    const char16_t* run; ///< the run button's caption (empty: "Ispis")
};

// Rows are found by exact item name, so their order is free. The JSON item and the general ledger
// print are also compared by literal name in the functions below; renaming one here without
// changing it there would silently give it the ordinary layout.
const StatementMenuItem kStatements[] = {
    {"Obrazacbroj51", u"Izvestaj o izvrsenju budzeta", true, u""},
    {"Excel1", u"Izvestaj o izvrsenju budzeta - izvoz u excel", true, u"Excel"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1", u"Izvestaj o izvrsenju budzeta - izvoz u json", true,
     u"Json"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1", u"Izvestaj o izvrsenju budzeta - glavna knjiga", false,
     u""},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1",
     u"Izvestaj o izvrsenju budzeta - izvoz u excel (glavna knjiga)", false, u"Excel"},
};

/// The statement page of a variant, with the controls it shows.
TIzvestajF* openStatement(shell::TGlavnaF& window, const StatementMenuItem& v)
{
    // The page is built in layers: what all the statements share, then the subsidiary ledger's
    // options, then the export's narrowing edits, then the JSON changes. Each early return ends a
    // simpler variant, and the later layers override controls set by the earlier ones, so the
    // order of the blocks must stay.
    shell::TPodaciF& podaci = *window.podaci();
    const bool pb = window.policy().edition() == core::Edition::ProgramBudget;
    const QString item = QString::fromLatin1(v.item);
    const bool json = item == u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s;
    const bool general = !v.subsidiary;
    ui::BusyCursor busy;
    codelists::PositionOnOwnDirectUser(podaci);
    TIzvestajF* f = TIzvestajF::Open(window, QString::fromUtf16(v.caption));
    if (!f)
        return nullptr;
    statementTables(podaci);
    f->showPage(u"3"_s);
    if (auto* c = f->control<QComboBox>(u"ComboBox3"_s))
        c->setCurrentIndex(0);
    setDate(*f, u"DateTimePicker10"_s, requests::Today(podaci));
    // No indirect user, no title and no account length: the statement is the
    // direct user's.
    ShowControls(*f, {u"Panel4"_s, u"Label6"_s, u"DBGrid4"_s, u"CheckBox3"_s, u"Label40"_s, u"Edit10"_s,
                      u"Label41"_s, u"Edit32"_s, u"Label115"_s},
                 false);
    // Only the general ledger's print gets the titles that name the book; its Excel export keeps
    // the common ones.
    const bool generalPrint = item == u"IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1"_s;
    SetControlText(*f, u"Label36"_s,
                   generalPrint ? u"Izveštaj o izvršenju budžeta (Obrazac br 5) - glavna knjiga"_s
                                : u"Izveštaj o izvršenju budžeta (Obrazac br 5)"_s);
    SetControlText(*f, u"Edit10"_s,
                   generalPrint ? u"Izveštaj o izvršenju budžeta - glavna knjiga"_s : u"Izveštaj o izvršenju budžeta"_s);
    const QString run = QString::fromUtf16(v.run);
    SetControlText(*f, u"BitBtn1"_s, run.isEmpty() ? u"Ispis"_s : run);
    // General ledger statements stop here, so the options for both books and consolidation are not
    // shown for them.
    if (general)
        return f;

    ShowControls(*f, {u"CheckBox10"_s, u"CheckBox16"_s});
    // The direct user must be current before the indirect users are refreshed, because that list
    // depends on it.
    codelists::PositionOnOwnDirectUser(podaci);
    if (pb) {
        refresh(podaci, u"MyIndirKorisnici"_s);
        EmptyLookups(*f, {u"cxLookupComboBox3"_s, u"cxLookupComboBox4"_s, u"cxLookupComboBox5"_s,
                          u"cxLookupComboBox6"_s});
    }
    // The printed statement needs no narrowing, so an empty run caption ends the setup.
    if (run.isEmpty())
        return f;
    if (pb) {
        // The workbook's and the file's plan column is the program-budget
        // plan, not the appropriations: the two may differ, so say which.
        SetControlText(*f, u"PlanSource"_s, kPlanColumnSource);
        ShowControls(*f, {u"PlanSource"_s});
    }
    // The workbook and the file are narrowed by the first edits of the
    // account ranges, relabelled; their "to" edits stay hidden.
    ShowControls(*f, {u"Panel14"_s, u"Edit65"_s, u"Edit66"_s, u"Edit67"_s, u"Label219"_s, u"Label220"_s,
                      u"Label221"_s});
    ShowControls(*f, {u"Edit68"_s, u"Edit69"_s, u"Edit70"_s}, false);
    // The "do" labels between the paired edits are found by their text, not by name. The search
    // goes through nested children too, and only an exact match is hidden.
    if (QWidget* ranges = f->control<QWidget>(u"Panel14"_s))
        for (QLabel* l : ranges->findChildren<QLabel*>())
            if (l->text() == u"do"_s)
                l->hide();
    SetControlText(*f, u"Label219"_s, u"Funkc.klas.: "_s);
    SetControlText(*f, u"Label220"_s, u"Sif. projekt: "_s);
    SetControlText(*f, u"Label221"_s, u"Evid. racun: "_s);
    if (!json)
        return f;
    // The JSON export reuses the two edits that stay visible, Edit65 and Edit66, for the file
    // number and the period id, so the labels just set for the narrowing are overwritten. Edit67
    // goes away together with its label, and CheckBox10 now marks the annual report.
    ShowControls(*f, {u"GroupBox1"_s, u"CheckBox16"_s, u"Edit67"_s, u"Label221"_s, u"CheckBox22"_s}, false);
    SetControlText(*f, u"Label219"_s, u"Redni broj fajla:"_s);
    SetControlText(*f, u"Label220"_s, u"Id perioda:"_s);
    SetControlText(*f, u"CheckBox10"_s, u"godisnji finansijski izvestaj"_s);
    return f;
}

/// The JSON statement: the program-budget plan first. Nothing opens without
/// a plan of the active firm, a chosen plan or its row in the plan list.
TIzvestajF* openJsonStatement(shell::TGlavnaF& window, const StatementMenuItem& v)
{
    shell::TPodaciF& podaci = *window.podaci();
    shell::Session& session = window.session();
    TIzvestajF* f = nullptr;
    {
        ui::BusyCursor busy;
        refresh(podaci, u"tabPB_Periodi"_s, u"Sifrarnik='pb_period'"_s);
        // The join keeps only plans that have rows for the active direct user, and "distinct"
        // brings a plan with many such rows back once.
        const db::ResultSet plans = podaci.konfig.query(
            u"select distinct p.intPeriodPocetak, p.intPeriodKraj, p.Record from sifarnici p "
            "inner join pb_sifarnik pb on p.record=pb.recgla where pb.dk = "_s
            + db::sql::text(requests::ActiveDirectUser(podaci)));
        QString chosen;
        const auto& choosePlan = window.moduleChoice().choosePlan;
        // The result stays 0 when there are no plans or no chooser is installed. Only 1 counts as
        // a confirmed choice; another result, with plans present, opens nothing and shows no
        // message.
        const int result = plans.empty() || !choosePlan ? 0 : choosePlan(chosen);
        if (plans.empty()) {
            // Nothing to choose from: say so, and where a plan is made.
            ui::showMessage(u"Direktni korisnik <"_s + requests::ActiveDirectUser(podaci)
                            + u"> nema plan programskog budzeta.\r\n"_s + kPlanColumnSource);
        } else if (result == 1 && chosen.isEmpty()) {
            ui::showMessage(u"Morate izabrati plan programskog budzeta"_s);
        } else if (result == 1) {
            session.BudgetPlanRecord = chosen.toInt();
            // The direct query serves only when the dataset is not registered. A registered
            // dataset that lacks the chosen record leaves `first` invalid, and then no window
            // opens.
            db::Dataset* periods = podaci.dataset(u"tabPB_Periodi"_s);
            QVariant first;
            if (periods && periods->locate(u"Record"_s, chosen.toInt()))
                first = periods->field(u"intPeriodPocetak"_s).value();
            else if (!periods)
                first = podaci.konfig.scalar(u"select intPeriodPocetak from sifarnici where Record="_s
                                             + db::sql::integer(chosen.toInt()));
            // This one test covers both a plan that was not found and one without a start year.
            // The plan years are counted from the start alone: 2024 gives 2024, 2025 and 2026.
            // They are put in the session before the statement page opens.
            if (first.isValid() && !first.isNull()) {
                session.PlanYear1 = first.toInt();
                session.PlanYear2 = session.PlanYear1 + 1;
                session.PlanYear3 = session.PlanYear2 + 1;
                f = openStatement(window, v);
            }
        }
    }
    // Whatever happened, the program-budget menu follows.
    if (QPushButton* b = window.button(u"BitBtn16"_s); b && b->isEnabled())
        window.SwitchModule(b, window.menu(u"ProgramskiBudzet"_s));
    return f;
}

// One row of the consolidation menu. With `asks` set, cancelling the period dialog opens nothing;
// without it the period is taken from the dialog's box as it stands.
struct ConsolidationReport {
    const char* item;
    const char16_t* caption;
    const char16_t* heading; ///< empty: the page's own
    bool asks;               ///< the period dialog is shown
    bool users;              ///< the indirect users' grid is shown
};

const ConsolidationReport kConsolidationReports[] = {
    {"Razlikeposlekonsolidacije1", u"Razlike posle konsolidacije indirektnih korisnika", u"", true, true},
    {"IzvestajoizvrsenjubudzetaObrazacbroj51",
     u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici", u"Izveštaj: Obrazac broj 5", true, true},
    {"Izvestajotransferimapoindirektnimkorisnicima1",
     u"Izvestaj o transferima po indirektnim korisnicima (iz pomocne knjige)",
     u"Izveštaj: Izveštaj o transferima po indirektnim korisnicima (iz pomoćne knjige)", false, true},
    // Hidden: the transfers of the paid transfer requests.
    {"Razlikeposlekonsolidacijedirektnogkorisnika1", u"Izvestaj o transferima po indirektnim korisnicima",
     u"Izveštaj: Transferi po indirektnim korisnicima", false, true},
    {"Zahtevzakorekcijutransferapreknjizavanje1", u"Zahtev za korekciju transfera - preknjizavanje",
     u"Izveštaj: Zahtev za korekciju transfera - preknjižavanje", true, false},
    {"Spisakindirektnihkorisnikakojinisukonsolidovani1", u"Spisak indirektnih korisnika koji nisu konsolidovani",
     u"Izveštaj: Spisak indirektnih korisnika koji nisu konsolidovani", true, false},
    // The hidden menu "Izvestaji2": the sector's stored statements.
    {"Razlikeposlekonsolidacijeindirektnihkorisnika21", u"Razlike posle konsolidacije indirektnih korisnika2", u"",
     true, true},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5indirektnikorisnici21",
     u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici2", u"Izveštaj: Obrazac broj 5", true,
     true},
};

// One row of the import menu. `administrator` is tested before a dataset is touched or a window
// opened.
struct ImportPage {
    const char* item;
    const char16_t* caption;
    const char16_t* heading;
    bool administrator;
};

// The project codes page is the only one here open to users who are not administrators.
const ImportPage kImportPages[] = {
    {"Uvozpodatakazapocetnostanje1", u"Uvoz podataka za pocetno stanje",
     u"Izveštaj: Uvoz podataka za pocetno stanje", true},
    {"Uvozpodatakazapocetnostanje2", u"Uvoz podataka (preuzimanje obaveze - 1 zahtev)",
     u"Izveštaj: Uvoz podataka  (preuzimanje obaveze - 1 zahtev)", true},
    {"UvozpodatakaXML1", u"Uvoz podataka za pocetno stanje - XML", u"Izveštaj: Uvoz podataka za pocetno stanje - XML",
     true},
    {"UvozpodatakaXMLpofunkcionalnojklasifikaciji1",
     u"Uvoz podataka za pocetno stanje - XML (po funkcionalnoj klasifikaciji)",
     u"Izveštaj: Uvoz podataka za pocetno stanje - XML (po funkcionalnoj klasifikaciji)", true},
    {"Uvozprojekatasifraiopis1", u"Uvoz projekata (sifra i opis)", u"Izveštaj: Uvoz projekata (sifra i opis)", false},
    {"VelmarskiSudUvozpodatakaXML1", u"Velmarski Sud - Uvoz podataka za pocetno stanje - XML",
     u"Izveštaj: Uvoz podataka za pocetno stanje - XML", true},
    // Hidden: one stored statement copied to every indirect user.
    {"make30001", u"Klon Obr5", u"Izveštaj: Klon Obr5", true},
};

} // namespace

// Gives 1 to 4 for a chosen period and 0 when none was stored yet, since a missing property
// converts to 0.
int StatementPeriod(const shell::TGlavnaF& window)
{
    return window.property("StatementPeriod").toInt();
}

// The property name must match the one StatementPeriod reads, otherwise the period would read as
// 0.
void SetStatementPeriod(shell::TGlavnaF& window, int period)
{
    window.setProperty("StatementPeriod", period);
}

// The position carries the meaning: index plus one is the period number used in the filter, so
// "01.01 - 30.09" is period 3. The periods are cumulative, each starting on 1 January, and
// reordering them would change which statements are selected.
QStringList StatementPeriods()
{
    return {u"01.01 - 31.03"_s, u"01.01 - 30.06"_s, u"01.01 - 30.09"_s, u"01.01 - 31.12"_s};
}

// Fills the box anew, offers the last period and stores the choice only when the dialog is
// accepted; after a cancel the stored period is unchanged.
bool ChooseStatementPeriod(shell::TGlavnaF& window)
{
    shell::TIzborComboF& d = window.moduleChoice().IzborComboF();
    d.Label1->setText(u"za period:"_s);
    d.ComboBox1->clear();
    d.ComboBox1->addItems(StatementPeriods());
    const int last = StatementPeriod(window);
    // A stored 3 selects index 2; a value outside 1 to 4, such as the 0 of a first use, selects
    // the first period.
    d.ComboBox1->setCurrentIndex(last >= 1 && last <= 4 ? last - 1 : 0);
    if (ui::prompter().modalForm(u"TIzborComboF"_s, [&d] { return d.exec(); }) != QDialog::Accepted)
        return false;
    TakeStatementPeriod(window);
    return true;
}

// Reads the box without showing the dialog, so reports that do not ask follow its current
// selection. An empty box has index -1 and therefore gives period 0.
void TakeStatementPeriod(shell::TGlavnaF& window)
{
    SetStatementPeriod(window, window.moduleChoice().IzborComboF().ComboBox1->currentIndex() + 1);
}

// The condition on DK is repeated next to the period, so for period 2 the filter reads "period=2
// and DK is not null". Without a registered header dataset nothing happens.
void FilterStatementsByPeriod(shell::TPodaciF& podaci, int period)
{
    if (db::Dataset* headers = podaci.dataset(u"Obrazac5Gla"_s))
        headers->setFilter(u"period="_s + QString::number(period) + u" and DK is not null"_s);
}

// Returns null for an unknown item as well as when the window does not open. The JSON item takes a
// detour through the choice of a budget plan, which may also end without a window.
TIzvestajF* OpenStatementWindow(shell::TGlavnaF& window, const QString& item)
{
    for (const StatementMenuItem& v : kStatements) {
        if (item != QLatin1StringView(v.item))
            continue;
        if (item == u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s)
            return openJsonStatement(window, v);
        return openStatement(window, v);
    }
    return nullptr;
}

TIzvestajF* OpenConsolidationReport(shell::TGlavnaF& window, const QString& item)
{
    const ConsolidationReport* report = nullptr;
    for (const ConsolidationReport& r : kConsolidationReports)
        if (item == QLatin1StringView(r.item))
            report = &r;
    if (!report)
        return nullptr;
    // The question comes before the busy cursor and the refreshes, so a cancel leaves the data as
    // it was.
    if (report->asks) {
        if (!ChooseStatementPeriod(window))
            return nullptr;
    } else {
        TakeStatementPeriod(window);
    }
    shell::TPodaciF& podaci = *window.podaci();
    ui::BusyCursor busy;
    refresh(podaci, u"Obr5Gen"_s);
    // The direct users first: the indirect users are the current one's.
    refresh(podaci, u"MyDirKorisnici"_s);
    codelists::PositionOnOwnDirectUser(podaci);
    refresh(podaci, u"MyIndirKorisnici"_s);
    refresh(podaci, u"Konsolidacija"_s, kConsolidationRows);
    refresh(podaci, u"Obrazac5Gla"_s, u"dk is not null"_s);
    refresh(podaci, u"Obrazac5Stavke"_s);
    // The period is applied after the header refresh, which passes only the dk condition.
    FilterStatementsByPeriod(podaci, StatementPeriod(window));
    TIzvestajF* f = TIzvestajF::Open(window, QString::fromUtf16(report->caption));
    if (!f)
        return nullptr;
    f->showPage(u"6"_s);
    ShowControls(*f, {u"DBGrid7"_s}, report->users);
    if (const QString heading = QString::fromUtf16(report->heading); !heading.isEmpty())
        SetControlText(*f, u"Label60"_s, heading);
    if (item == u"Razlikeposlekonsolidacije1"_s || item == u"Razlikeposlekonsolidacijeindirektnihkorisnika21"_s)
        ShowControls(*f, {u"CheckBox13"_s});
    // The two transfer reports work with a range of dates, so they get date controls besides the
    // period.
    if (item == u"Izvestajotransferimapoindirektnimkorisnicima1"_s
        || item == u"Razlikeposlekonsolidacijedirektnogkorisnika1"_s) {
        // The range starts on 1 January of the active year, or of the current year when none is
        // set, and ends tomorrow. With active year 2024 and today 10.05.2024 it runs from
        // 01.01.2024 to 11.05.2024.
        const int year = window.session().ActiveYear > 0 ? window.session().ActiveYear : requests::Today(podaci).year();
        setDate(*f, u"DateTimePicker5"_s, QDate(year, 1, 1));
        setDate(*f, u"DateTimePicker6"_s, requests::Today(podaci).addDays(1));
        ShowControls(*f, {u"DateTimePicker5"_s, u"DateTimePicker6"_s, u"Label61"_s, u"Label62"_s});
    }
    return f;
}

TIzvestajF* OpenImportPage(shell::TGlavnaF& window, const QString& item)
{
    const ImportPage* import = nullptr;
    for (const ImportPage& i : kImportPages)
        if (item == QLatin1StringView(i.item))
            import = &i;
    if (!import)
        return nullptr;
    // The refusal is a message and a null result; the menu handler ignores the result, so nothing
    // more happens.
    if (import->administrator && !window.session().IsAdministrator) {
        ui::showMessage(kImportAdministratorOnly);
        return nullptr;
    }
    shell::TPodaciF& podaci = *window.podaci();
    ui::BusyCursor busy;
    // Import pages do not ask for a period; they take the one standing in the dialog's box and
    // filter the statement headers by it.
    TakeStatementPeriod(window);
    FilterStatementsByPeriod(podaci, StatementPeriod(window));
    TIzvestajF* f = TIzvestajF::Open(window, QString::fromUtf16(import->caption));
    if (!f)
        return nullptr;
    // Documents and lines are both limited to the subsidiary ledger, so the two datasets cover the
    // same book.
    refresh(podaci, u"MyFinDokum"_s, u"VrstaKnjige='Pomocna'"_s);
    refresh(podaci, u"MyFinStavke"_s, u"VrstaKnjige='Pomocna'"_s);
    f->showPage(u"6"_s);
    ShowControls(*f, {u"DBGrid7"_s}, false);
    // Cloning shares the import page and differs only in the button's text and the extra panel.
    const bool clone = item == u"make30001"_s;
    SetControlText(*f, u"BitBtn3"_s, clone ? u"Kloniraj"_s : u"Uvoz"_s);
    SetControlText(*f, u"Label60"_s, QString::fromUtf16(import->heading));
    if (clone)
        ShowControls(*f, {u"Panel9"_s});
    return f;
}

void InstallStatementCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers keep these raw pointers, so the data module and the window must outlive the
    // registered menu items.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const StatementMenuItem& v : kStatements) {
        const QString item = QString::fromLatin1(v.item);
        // The item name is captured by value because the local string ends with this pass of the
        // loop, while the handler runs later.
        window.onMenuItem(item, ui::guarded([w, item] { OpenStatementWindow(*w, item); }));
    }
    for (const ConsolidationReport& r : kConsolidationReports) {
        const QString item = QString::fromLatin1(r.item);
        window.onMenuItem(item, ui::guarded([w, item] { OpenConsolidationReport(*w, item); }));
    }
    for (const ImportPage& i : kImportPages) {
        const QString item = QString::fromLatin1(i.item);
        window.onMenuItem(item, ui::guarded([w, item] { OpenImportPage(*w, item); }));
    }
    window.onMenuItem(u"Uvoz1"_s, ui::guarded([p, w] { ImportIndirectUsers(*p, *w); }));
    // The page's "Uvoz" under the XML captions: the settings, then the import.
    for (const QString& caption :
         {kOpeningBalanceXmlCaption, kOpeningBalanceXmlByFkCaption, kOpeningBalanceXmlClientCaption})
        ledger::RegisterReportBuilder(caption, [](shell::TPodaciF& data, const ledger::ReportRequest& request) {
            RunOpeningBalanceXmlImport(data, request.window);
        });
    ledger::RegisterReportBuilder(kRequestImportCaption, [](shell::TPodaciF& data, const ledger::ReportRequest& request) {
        ImportRequestsFromWorkbook(data, request.window);
    });
    // The project import needs no window, so its request argument stays unnamed.
    ledger::RegisterReportBuilder(kProjectImportCaption, [](shell::TPodaciF& data, const ledger::ReportRequest&) {
        ImportProjectCodes(data);
    });
    ledger::RegisterReportBuilder(kCommitmentImportCaption, [](shell::TPodaciF& data, const ledger::ReportRequest& request) {
        ImportRequestsForCommitment(data, request.window);
    });
}

} // namespace statements
