// Firms and business years against the real server: the year a firm is
// offered, opening a year from the template and the previous year (and
// what is left when that fails), switching the session to another firm and
// year, deleting years and firms, and the form's own checks.

#include "testutil/PodaciWorld.h"

#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "schema/BudgetBalances.h"
#include "schema/DrawnAmounts.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"
#include "admin/FirmYear.h"
#include "admin/FirIGodF.h"
#include "schema/FirstRun.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::Workstation;

// Compared whole with the prompt's text, so the line break as \r\n and the spelling without
// diacritics are part of what is checked.
const QString kYearExists = QStringLiteral("Godina 2025 je vec kreirana!\r\nOperacija otkazana.");
// Asked only when the firm has an earlier year to take the chart from. A first year is built
// without it, as the test with firm 2 in 2030 shows.
const QString kChartQuestion = QStringLiteral("Da li zelite da prepisete kontni plan iz prethodne godine");

// The tables whose rows tell where a new year's rows came from: each holds
// one row in praznagodina and another in Kor1God2024.
struct Marker {
    // Put unquoted into the SQL after praznagodina, Kor1God2024 or the database being examined, so
    // one spelling has to serve in all of them.
    const char* table;
    // The one column the marker row fills. The rest of the row takes its defaults, so a column
    // chosen here must leave an insert that the table accepts.
    const char* column;
    // Both values are kept as text because origins() compares them with the text read back. For
    // IMENIKFIRME the numeric Record is used, so "1" means template and "2" means previous.
    const char* inTemplate;
    const char* inPrevious;
};
// The order matters: expectedOrigins() and origins() both walk this array, which is why their
// lists can be compared directly. A table added here must exist in Kor1God2024, since SetUp copies
// its structure from there, and must be added to the expected names if new years take it from the
// previous year.
const Marker kMarkers[] = {
    {"sifrarnici", "Naziv", "template", "previous"},
    {"sifrarnicistalni", "Naziv", "template", "previous"},
    {"zaposleni", "Naziv", "template", "previous"},
    {"IMENIKFIRME", "Record", "1", "2"},
    {"mydirkorisnici", "Naziv", "template", "previous"},
    {"myindirkorisnici", "Naziv2", "template", "previous"},
    {"konta", "naziv", "template", "previous"},
    {"kontazatv", "Opis", "template", "previous"},
    {"aproprijacije", "Konto", "template", "previous"},
    {"finglava", "Opis", "template", "previous"},
};

/// The marker tables' origins in the order of kMarkers, each "table=template"
/// or "table=previous" as the given tables list them.
QStringList expectedOrigins(const QStringList& fromPrevious)
{
    // Starts from kMarkers and not from the argument, so tables that are not named come out as
    // template. With only "konta" given, the result has ten entries, "konta=previous" and nine
    // ending in "=template". A name missing from kMarkers, or written in another letter case, is
    // silently ignored.
    QStringList out;
    for (const Marker& m : kMarkers) {
        const QString table = QLatin1String(m.table);
        out << table + (fromPrevious.contains(table) ? QStringLiteral("=previous") : QStringLiteral("=template"));
    }
    return out;
}

// The tables expected from the previous year whatever the user answers. The chart tables konta and
// kontazatv are added to them only after Yes, while aproprijacije and finglava appear in neither
// list and are thus expected from the template each time.
const QStringList kCodeLists = {"sifrarnici",     "sifrarnicistalni", "zaposleni",
                                "IMENIKFIRME",    "mydirkorisnici",   "myindirkorisnici"};

/// Types a text into an edit as the user would (the edit stores what is typed).
void type(QLineEdit* edit, const QString& text)
{
    // QLineEdit::setText() emits textChanged but not textEdited, which Qt keeps for changes made
    // by the user. The signal is therefore raised by hand, or a handler waiting for typed text
    // would not run.
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

// Each test starts with firm 1 (Record 84, years 2023 and 2024), firm 2 (Record 85, no years) and
// one user. Two keys are in play: Broj goes into database names such as Kor1God2024 and into the
// calls that create or switch years, while Record is what godine.Rec_Fir and ProposedYear() use.
// Mixing them up finds no rows.
class FirmYearTest : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed, and several
        // tests build forms and dialogs.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // Done here as well as in TearDown, because a run that was interrupted may have left a
        // year behind, and a test would then meet a database it expects to create itself.
        dropCreated();
        // A template of the marker tables is enough: a year is built from
        // whatever tables the template has.
        dbs.create(QStringLiteral("praznagodina"), QString());
        // This database has to exist because tests switch to it and delete it. It gets no marker
        // rows; those go only into praznagodina and Kor1God2024.
        dbs.create(QStringLiteral("Kor1God2023"), QString());
        for (const Marker& m : kMarkers) {
            // "create table ... like" copies the structure without rows or triggers. The
            // template's columns thus match those of 2024, so rows can be copied from either side,
            // and the single row inserted next is the only one in each template table.
            admin.exec(QStringLiteral("create table praznagodina.%1 like Kor1God2024.%1").arg(QLatin1String(m.table)));
            admin.exec(QStringLiteral("insert into praznagodina.%1 (%2) values ('%3')")
                           .arg(QLatin1String(m.table), QLatin1String(m.column), QLatin1String(m.inTemplate)));
            admin.exec(QStringLiteral("insert into Kor1God2024.%1 (%2) values ('%3')")
                           .arg(QLatin1String(m.table), QLatin1String(m.column), QLatin1String(m.inPrevious)));
        }
        // Record and Broj are deliberately different numbers, so code that takes one for the other
        // fails here instead of passing by chance.
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (84, 1, 'Dom zdravlja'), "
                                  "(85, 2, 'Osnovna skola')"));
        // Firm 2 gets no year. The tests rely on that to see the calendar year offered, a year
        // built without a predecessor, and a firm that may be deleted.
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2023, 84), (2024, 84)"));
        // TrenAktFirm holds the firm's Broj (1), not its Record (84).
        admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "Administrator, TrenAktGod, TrenAktFirm, PoslednjiDatumLogovanja) values (1, 'admin', '', "
                                  "'Administrator', 'administrator', 1, 2024, 1, '2024-03-01')"));
    }

    void TearDown() override
    {
        // The workstations go before the databases they are connected to, since an open connection
        // can still hold tables that the drop needs.
        stations.clear();
        dropCreated();
        PodaciWorld::TearDown();
    }

    /// The databases the code under test creates.
    void dropCreated()
    {
        // A test that creates a year under another name must add it here, or the database outlives
        // the test. Names that were not created do no harm because of "if exists".
        for (const char* d : {"Kor1God2025", "Kor1God2021", "Kor1God2022", "Kor2God2030"})
            admin.exec(QStringLiteral("drop database if exists ") + QLatin1String(d));
    }

    /// The administrator at work in firm 1, 2024, with every connection and
    /// the firm and year tables open.
    Workstation& administrator(bool isAdministrator = true)
    {
        // The rights are set on the session after the login, so a test can take them away without
        // changing the user's row, which still says administrator.
        Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
        w.session.IsAdministrator = isAdministrator;
        // EXPECT is used because googletest's ASSERT macros need a function returning void. A step
        // that fails here is reported, but the calling test carries on with the workstation as it
        // stands.
        EXPECT_TRUE(w->ConnectServer(QStringLiteral("root"), settings->serverName()));
        EXPECT_TRUE(w->OpenSessionTables());
        EXPECT_TRUE(w->OpenFirmYearTables());
        // Several functions under test act on the row the firm table stands on. Tests that work
        // with firm 2 move it after calling this helper.
        EXPECT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), 1));
        return w;
    }

    bool databaseExists(const QString& name)
    {
        // Both sides are put in lower case because, depending on its settings, the server may
        // store Kor1God2025 as kor1god2025.
        return count(QStringLiteral("select count(*) from information_schema.schemata where lower(schema_name)=")
                     + db::sql::text(name.toLower()))
               == 1;
    }

    /// Where each marker table of a year came from, "table=template" etc.
    QStringList origins(const QString& database)
    {
        QStringList out;
        for (const Marker& m : kMarkers) {
            // group_concat joins the values of all rows, so the comparison also proves that the
            // table holds exactly one row. A table filled from both sides reads something like
            // "template,previous" and is reported as "rows template,previous"; an empty one
            // matches neither marker.
            const QString rows = admin.scalar(QStringLiteral("select group_concat(%1) from %2.%3")
                                                  .arg(QLatin1String(m.column), database, QLatin1String(m.table)))
                                     .toString();
            const QString origin = rows == QLatin1String(m.inTemplate)   ? QStringLiteral("template")
                                   : rows == QLatin1String(m.inPrevious) ? QStringLiteral("previous")
                                                                         : QStringLiteral("rows ") + rows;
            out << QLatin1String(m.table) + u'=' + origin;
        }
        return out;
    }

    // Takes the firm's Record, so firm 1 is asked for as 84. The ordering makes the list
    // comparable with a literal one.
    QStringList years(qint64 firmRecord)
    {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("select Godina from godine where Rec_Fir=")
                                         + db::sql::integer(firmRecord) + QStringLiteral(" order by Godina"))
                                 .rows)
            out << r[0].toString();
        return out;
    }

    // Asks the server through the workstation's own connection, which shows where its statements
    // really go, independently of what the session object says. Callers compare in lower case, as
    // the server may have changed the name's letters.
    QString connectedDatabase(Workstation& w) { return w->budzet.scalar(QStringLiteral("select database()")).toString(); }
};

// Firm 84 has 2024 as its highest year, so 2025 is offered although the calendar year passed in is
// 2026. Firm 85 has no year at all, so it gets the 2026 itself.
TEST_F(FirmYearTest, ProposedYearFollowsTheFirmsHighestYearOrTheCalendar)
{
    Workstation& w = administrator();
    EXPECT_EQ(admin::ProposedYear(*w, 84, 2026), 2025);
    EXPECT_EQ(admin::ProposedYear(*w, 85, 2026), 2026);
}

TEST_F(FirmYearTest, OpeningAYearCopiesCodeListsFromThePreviousYearAndTheChartOnlyAfterYes)
{
    struct Case {
        ui::Button chartAnswer;
        QStringList origins;
    };
    // The two lists differ only in konta and kontazatv, so the answer to the chart question must
    // affect those tables and no others.
    const Case cases[] = {
        {ui::Button::Yes, expectedOrigins(kCodeLists + QStringList{"konta", "kontazatv"})},
        {ui::Button::No, expectedOrigins(kCodeLists)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chartAnswer == ui::Button::Yes ? "Yes" : "No");
        // The first pass ends with the user in 2025 and connected to Kor1God2025. The workstation
        // is closed first, then the year's row, the user's stored year and the database are put
        // back, so that the second pass opens 2025 from the same start.
        stations.clear();
        admin.exec(QStringLiteral("delete from godine where Godina=2025"));
        admin.exec(QStringLiteral("update korisnici set TrenAktGod=2024"));
        dropCreated();
        Workstation& w = administrator();
        ui::ScriptedPrompter p;
        p.expectMessage(c.chartAnswer);
        int proposed = 0;
        int lastDone = -1, total = -1;
        EXPECT_TRUE(admin::OpenNewYear(
            *w,
            [&](int offered) {
                // The offer is recorded and accepted unchanged, so 2025 is both the year proposed
                // and the year that the later checks look for.
                proposed = offered;
                return std::optional<int>(offered);
            },
            [&](int done, int all) {
                lastDone = done;
                total = all;
            }));
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, kChartQuestion);
        EXPECT_EQ(proposed, 2025);
        EXPECT_EQ(origins(QStringLiteral("Kor1God2025")), c.origins);
        // The tables are counted against the template, so a table forgotten or added while
        // building would show even when it is not one of the markers.
        EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.tables where table_schema='Kor1God2025'")),
                  count(QStringLiteral("select count(*) from information_schema.tables where table_schema='praznagodina'")));
        EXPECT_EQ(lastDone, total);
        EXPECT_EQ(years(84), (QStringList{"2023", "2024", "2025"}));
        // The session moved to the new year.
        EXPECT_EQ(w.session.ActiveYear, 2025);
        // The session's firm number is the Broj. The move to the new year must change the year and
        // leave the firm alone.
        EXPECT_EQ(w.session.ActiveFirmNumber, 1);
        EXPECT_EQ(w.session.ActiveFirmName, QStringLiteral("Dom zdravlja"));
        EXPECT_EQ(connectedDatabase(w).toLower(), QStringLiteral("kor1god2025"));
        // The user's row has to follow as well as the session, since it is the lasting record of
        // where the user works. The count() helper serves here to read a single number, the year.
        EXPECT_EQ(count(QStringLiteral("select TrenAktGod from korisnici where Record=1")), 2025);
    }
}

// One builder behind both: the first run's year and "Nova godina"'s year of
// the same firm hold the same tables with the same rows (the appropriations
// and quotas, like the documents, start from the template in both).
TEST_F(FirmYearTest, TheFirstRunAndNovaGodinaBuildTheSameYear)
{
    Workstation& w = administrator();
    // Names are lowered and sorted so that the two builds can be compared as plain lists. The
    // query is fixed to kor1god2025, the database both builders create.
    const auto tables = [this] {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("select lower(table_name) from information_schema.tables "
                                                        "where table_schema='kor1god2025' order by 1"))
                                 .rows)
            out << r[0].toString();
        return out;
    };
    for (const ui::Button chart : {ui::Button::Yes, ui::Button::No}) {
        SCOPED_TRACE(chart == ui::Button::Yes ? "Yes" : "No");
        QStringList firstRun, novaGodina, firstRunTables;
        {
            // The prompter is not passed to the builder. Keeping it in a block of its own counts
            // each builder's question separately, so each must ask exactly once.
            ui::ScriptedPrompter p;
            p.expectMessage(chart);
            ASSERT_TRUE(schema::CreateFirstYearDatabase(w->MySql, 2025, 1));
            EXPECT_EQ(p.problems(), "");
            firstRun = origins(QStringLiteral("Kor1God2025"));
            firstRunTables = tables();
            // Both builders create the same database, so the first result is read into the lists
            // and then dropped before the second one runs.
            admin.exec(QStringLiteral("drop database Kor1God2025"));
        }
        {
            ui::ScriptedPrompter p;
            p.expectMessage(chart);
            ASSERT_TRUE(admin::CreateYearDatabase(*w, 2025, 1));
            EXPECT_EQ(p.problems(), "");
            novaGodina = origins(QStringLiteral("Kor1God2025"));
            EXPECT_EQ(tables(), firstRunTables);
            admin.exec(QStringLiteral("drop database Kor1God2025"));
            // CreateYearDatabase also enters the year in godine. Without removing that row, the
            // next pass would start with 2025 already listed for the firm.
            admin.exec(QStringLiteral("delete from godine where Godina=2025"));
        }
        // Equality alone would also hold if both builders were wrong in the same way, so the
        // result is compared with the expected origins as well.
        EXPECT_EQ(firstRun, novaGodina);
        EXPECT_EQ(novaGodina, expectedOrigins(chart == ui::Button::Yes ? kCodeLists + QStringList{"konta", "kontazatv"}
                                                                     : kCodeLists));
    }
}

TEST_F(FirmYearTest, AYearThatExistsIsRefusedAndTheSwitchGoesToTheYearCurrentBefore)
{
    Workstation& w = administrator();
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::No);
        ASSERT_TRUE(admin::CreateYearDatabase(*w, 2025, 1));
    }
    // Taken before the refused attempt, so the later count shows that the existing database was
    // neither rebuilt nor added to.
    const qint64 tables = count(QStringLiteral("select count(*) from information_schema.tables where table_schema='Kor1God2025'"));
    // Puts the year table on 2023 while the session is in 2024 and the year asked for is 2025.
    // With three different years, the final check can tell which one the switch took.
    ASSERT_TRUE(w->MyAktGodina->locate(QStringLiteral("Godina"), 2023));
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The answer ignores the offer and insists on the existing 2025. The call reports false, yet
    // it still ends with a switch, as the check of the active year below shows.
    EXPECT_FALSE(admin::OpenNewYear(*w, [](int) { return std::optional<int>(2025); }));
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, kYearExists);
    EXPECT_EQ(years(84), (QStringList{"2023", "2024", "2025"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.tables where table_schema='Kor1God2025'")),
              tables);
    // This is 2023, the row current before the call, and neither the refused 2025 nor the 2024 the
    // session was in.
    EXPECT_EQ(w.session.ActiveYear, 2023);
}

TEST_F(FirmYearTest, WithoutAPreviousYearEveryTableComesFromTheTemplateWithoutAQuestion)
{
    // The request lines and their kept drawn amounts, mark and all, as a
    // full template has them.
    for (const char* t : {"prilogstavke", "prilogstavke6", "prilogpovuceno"})
        admin.exec(QStringLiteral("create table praznagodina.%1 like Kor1God2024.%1").arg(QLatin1String(t)));
    // Only this table is given its rows; the two request line tables stay empty, so any drawn
    // amount found in the new year comes from the line inserted below.
    admin.exec(QStringLiteral("insert into praznagodina.prilogpovuceno select * from Kor1God2024.prilogpovuceno"));
    Workstation& w = administrator();
    // Firm 2 has no rows in godine, so there is no year to copy from and nothing to ask. The empty
    // script and the check for no prompts both depend on this.
    ASSERT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), 2));
    ui::ScriptedPrompter p;
    EXPECT_TRUE(admin::CreateYearDatabase(*w, 2030, 2));
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_EQ(origins(QStringLiteral("Kor2God2030")), expectedOrigins({}));
    EXPECT_EQ(years(85), QStringList{"2030"});
    // The new year keeps what its requests draw on each commitment line
    // from its first line on: its triggers are made for it (the template's
    // are not copied with its tables).
    admin.exec(QStringLiteral("insert into Kor2God2030.prilogstavke (RecFin, BrojZahteva, PodRB, Iznos) values "
                              "(1, '000001', '01', 500.25)"));
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, QStringLiteral("Kor2God2030"), QStringLiteral("000001"),
                                      QStringLiteral("01")),
              50025);
}

TEST_F(FirmYearTest, ANewYearKeepsItsBudgetLinesBalancesFromItsFirstLine)
{
    // The tables the balances count and the kept table, mark and all, as a
    // full template has them (the marker tables, the journals and appropriations among them, are there already).
    for (const QString& t : schema::BudgetBalancesTable().sources + QStringList{schema::kBudgetBalancesTable})
        if (t != QStringLiteral("finglava"))
            admin.exec(QStringLiteral("create table if not exists praznagodina.%1 like Kor1God2024.%1").arg(t));
    // The rows are copied along with the structure, so the template is not an empty shell when the
    // year is built from it.
    admin.exec(QStringLiteral("insert into praznagodina.budzetstanje select * from Kor1God2024.budzetstanje"));
    Workstation& w = administrator();
    ASSERT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), 2));
    ui::ScriptedPrompter p;
    EXPECT_TRUE(admin::CreateYearDatabase(*w, 2030, 2));
    EXPECT_EQ(p.problems(), "");
    // Counted once its tables are in, with the triggers made for it (the
    // template's are not copied with its tables).
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor2God2030.budzetstanje where Vrsta=-1")), 1);
    // In the pattern, the escaped underscores are literal and the last one stands for any single
    // character, so it matches names ending in "_stanje_a" and one more character. The total is
    // fixed at 30 and must be adjusted when the set of these triggers changes.
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.triggers where trigger_schema='kor2god2030' "
                                   "and trigger_name like '%\\_stanje\\_a_'")),
              30);
    // The head row comes first, as the line inserted next refers to it through RecFin = 1.
    admin.exec(QStringLiteral("insert into Kor2God2030.priloggla5 (Record) values (1)"));
    admin.exec(QStringLiteral("insert into Kor2God2030.prilogstavke5 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                              "Iznos, DatPl, promena) values (1, '423211', '01', '130', '0701', '0001', '', 500.25, "
                              "'2030-01-15', 0)"));
    // The line's amount must arrive under Vrsta 5 with no recount requested, which shows that the
    // trigger did the work. 500.25 has an exact binary form, so comparing doubles for equality is
    // sound here.
    EXPECT_EQ(admin.scalar(QStringLiteral("select sum(Iznos) from Kor2God2030.budzetstanje where Vrsta=5")).toDouble(),
              500.25);
}

TEST_F(FirmYearTest, AFailedCreationLeavesNoDatabaseAndNoYearSoThatARetryWorks)
{
    Workstation& w = administrator();
    // The previous year's partners no longer fit the template's table.
    admin.exec(QStringLiteral("alter table Kor1God2024.zaposleni add column Stray int"));
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes); // the chart question comes before zaposleni
        // The second message reports the failure and needs no choice.
        p.expectMessage();
        EXPECT_FALSE(admin::CreateYearDatabase(*w, 2025, 1));
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 2u);
        // Only the beginning is compared, because the cause after "Uzrok:" is not fixed text. The
        // beginning already states that the database was removed.
        EXPECT_TRUE(p.prompts[1].text.startsWith(
            QStringLiteral("Godina 2025 nije kreirana, baza Kor1God2025 je uklonjena.\r\nUzrok: ")))
            << p.prompts[1].text.toStdString();
        // The busy cursor has to be taken back on the failure path too, or the user would be left
        // with it after the message.
        EXPECT_FALSE(p.busyCursor());
    }
    EXPECT_FALSE(databaseExists(QStringLiteral("Kor1God2025")));
    EXPECT_EQ(years(84), (QStringList{"2023", "2024"}));
    // A year table still in insert would carry the half-entered year into the next attempt, so it
    // must be back to browsing.
    EXPECT_EQ(w->MyAktGodina->state(), db::Dataset::State::Browse);

    // Once the cause is gone, the same workstation tries again. This proves that neither the
    // server nor the open datasets kept anything from the failed attempt.
    admin.exec(QStringLiteral("alter table Kor1God2024.zaposleni drop column Stray"));
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(admin::CreateYearDatabase(*w, 2025, 1));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(years(84), (QStringList{"2023", "2024", "2025"}));
    EXPECT_EQ(origins(QStringLiteral("Kor1God2025")), expectedOrigins(kCodeLists + QStringList{"konta", "kontazatv"}));
}

TEST_F(FirmYearTest, SwitchingChangesTheSessionOnlyWhenTheNewYearConnects)
{
    Workstation& w = administrator();
    {
        // No database for 2019: the session, the user's row and the
        // connection stay with 2024.
        ui::ScriptedPrompter p;
        // Two messages are expected in this order: the failed connection, then the failed switch
        // as a whole.
        p.expectMessage();
        p.expectMessage();
        EXPECT_FALSE(admin::SwitchActiveFirmYear(*w, 1, 2019));
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Neuspela konekcija sa bazom"));
        EXPECT_EQ(p.prompts[1].text, QStringLiteral("Neuspesna promena aktivne firme ili godine"));
        EXPECT_EQ(w.session.ActiveYear, 2024);
        EXPECT_EQ(w.session.ActiveFirmNumber, 1);
        // The user's row must not be written before the connection succeeds, or the row would name
        // a year that cannot be opened.
        EXPECT_EQ(count(QStringLiteral("select TrenAktGod from korisnici where Record=1")), 2024);
        EXPECT_EQ(connectedDatabase(w).toLower(), QStringLiteral("kor1god2024"));
    }
    ui::ScriptedPrompter p;
    int sortOrders = 0;
    // The callback is expected exactly once for a successful switch, which is why a counter is
    // used and not a flag.
    EXPECT_TRUE(admin::SwitchActiveFirmYear(*w, 1, 2023, [&] { ++sortOrders; }));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(sortOrders, 1);
    EXPECT_EQ(w.session.ActiveYear, 2023);
    EXPECT_EQ(w.session.ActiveFirmName, QStringLiteral("Dom zdravlja"));
    EXPECT_EQ(connectedDatabase(w).toLower(), QStringLiteral("kor1god2023"));
    // Year, firm number and firm name are read together, since a row with only some of them
    // updated would describe a place that does not exist.
    const db::ResultSet user =
        admin.query(QStringLiteral("select TrenAktGod, TrenAktFirm, TrenAktFirmNaziv from korisnici where Record=1"));
    EXPECT_EQ(user.rows[0][0].toInt(), 2023);
    EXPECT_EQ(user.rows[0][1].toInt(), 1);
    EXPECT_EQ(user.rows[0][2].toString(), QStringLiteral("Dom zdravlja"));
    // The year table must also stand on 2023, as functions such as DeleteYear() act on its current
    // row.
    EXPECT_EQ(w->MyAktGodina->field(QStringLiteral("Godina")).asInteger(), 2023);
}

TEST_F(FirmYearTest, DeletingAYearIsRefusedForTheActiveYearAndNonAdministrators)
{
    struct Case {
        const char* name;
        bool isAdministrator;
        int year;
        // Empty when the deletion is refused outright and the prompt is a plain message; otherwise
        // the button the user presses on the question.
        std::optional<ui::Button> question;
        QString message;  // the refusal or the question
        QStringList yearsAfter;
        bool databaseAfter;
    };
    // Only the last case deletes anything, and the loop does not recreate Kor1God2023, so the case
    // answered Yes must stay last.
    const Case cases[] = {
        {"active year", true, 2024, std::nullopt, QStringLiteral("Nije dozvoljeno brisanje trenutno aktivne godine."),
         {"2023", "2024"}, true},
        {"not an administrator", false, 2023, std::nullopt,
         QStringLiteral("Samo korisnik sa rolom <administrator> moze da obrise godinu"), {"2023", "2024"}, true},
        {"answered No", true, 2023, ui::Button::No, shell::CodedMessageText(1006), {"2023", "2024"}, true},
        {"answered Yes", true, 2023, ui::Button::Yes, shell::CodedMessageText(1006), {"2024"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stations.clear();
        Workstation& w = administrator(c.isAdministrator);
        // DeleteYear() gets no year as an argument; the row chosen here is the one it judges.
        ASSERT_TRUE(w->MyAktGodina->locate(QStringLiteral("Godina"), c.year));
        ui::ScriptedPrompter p;
        p.expectMessage(c.question.value_or(ui::Button::Ok));
        // An empty optional never equals a button, so true is expected for the answer Yes alone.
        // Refusals and No must both return false.
        EXPECT_EQ(admin::DeleteYear(*w), c.question == ui::Button::Yes);
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        if (c.year == 2024 && c.isAdministrator) {
            EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Greska (kod: 2003)"));
        }
        EXPECT_EQ(years(84), c.yearsAfter);
        // Looks at the 2023 database in each case, including the one about 2024, so a refusal that
        // dropped the wrong database would be noticed.
        EXPECT_EQ(databaseExists(QStringLiteral("Kor1God2023")), c.databaseAfter);
    }
}

TEST_F(FirmYearTest, DeletingAFirmIsRefusedWhileItHasYearsOrIsActive)
{
    struct Case {
        const char* name;
        int firm;
        int activeFirm;
        std::optional<ui::Button> question;
        QString message;
        qint64 firmsAfter;
    };
    // Each refusal is shown in isolation: firm 1 has years but is not the active one, and firm 2
    // is active but has no years. The case that deletes comes last because the firms are not
    // restored between cases.
    const Case cases[] = {
        {"has years", 1, 2, std::nullopt,
         QStringLiteral("Obrišite prvo godine koje pripadaju izabranom korisniku.\r\nOperacija otkazana."), 2},
        {"active firm", 2, 2, std::nullopt, QStringLiteral("Nije dozvoljeno brisanje trenutno aktivne firme."), 2},
        {"answered No", 2, 1, ui::Button::No, shell::CodedMessageText(1006), 2},
        {"answered Yes", 2, 1, ui::Button::Yes, shell::CodedMessageText(1006), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stations.clear();
        Workstation& w = administrator();
        // Set directly on the session because firm 2 has no year and so no database that a real
        // switch could connect to.
        w.session.ActiveFirmNumber = c.activeFirm;
        ASSERT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), c.firm));
        ui::ScriptedPrompter p;
        p.expectMessage(c.question.value_or(ui::Button::Ok));
        EXPECT_EQ(admin::DeleteFirm(*w), c.question == ui::Button::Yes);
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        EXPECT_EQ(count(QStringLiteral("select count(*) from kor")), c.firmsAfter);
    }
}

TEST_F(FirmYearTest, TheFormRefusesAFirmWithARequiredFieldEmptyAndKeepsItInInsert)
{
    Workstation& w = administrator();
    admin::TFirIGodF form(*w);
    form.prepare(admin::TFirIGodF::Mode::Administration);
    // isVisibleTo() tells whether a widget would be shown along with the form, so the panels can
    // be checked before the form itself is on screen.
    EXPECT_TRUE(form.Panel2->isVisibleTo(&form));
    EXPECT_FALSE(form.Panel3->isVisibleTo(&form));
    form.newFirm();
    ASSERT_EQ(w->MyAktFirma->state(), db::Dataset::State::Insert);
    EXPECT_TRUE(form.PageControl1->currentWidget()->isAncestorOf(form.TabSheet2));
    EXPECT_TRUE(form.acceptCaptionsRed());
    // The eight required edits less the PIB (the municipality's name is a
    // look-up of the code lists, absent here), and the columns the firm
    // table itself requires.
    for (const char* field : {"SifraDir", "NazivFirme", "SifraOpstine", "MaticniBroj", "SifraDelatnosti", "ZiroRacun",
                              "Telefoni", "Email", "RegBroj"}) {
        ui::DbLineEdit* edit = form.editOf(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        // Any non-empty text will do, as this test is about empty fields. PIB is the one left out,
        // so the refusal can only mean that edit.
        type(edit, QStringLiteral("1"));
    }
    {
        // Focus can only be observed in an active window, so the form is shown and activated. It
        // starts on SifraDir so that finding it on PIB later must be the refusal's doing.
        form.show();
        QApplication::setActiveWindow(&form);
        form.editOf(QStringLiteral("SifraDir"))->setFocus();
        ui::ScriptedPrompter p;
        p.expectMessage();
        form.acceptFirm();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Greska (kod: 2085)"));
        // The empty field the refusal means has the focus.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), form.editOf(QStringLiteral("PIB")));
        EXPECT_EQ(w->MyAktFirma->state(), db::Dataset::State::Insert);
        // "Povratak" does not leave a firm being entered.
        form.goBack();
        EXPECT_EQ(form.result(), 0);
    }
    // With the PIB the firm is saved (number 3) and its first year is offered.
    type(form.editOf(QStringLiteral("PIB")), QStringLiteral("100200300"));
    ui::ScriptedPrompter p;
    // The year dialog is answered with a rejection, so the firm is saved but no year is created
    // for it.
    p.expectModal(QDialog::Rejected); // the year dialog
    form.acceptFirm();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("TOtvaranjeGodineF"));
    // A new firm has no years, so the current calendar year is offered, by the same rule as for
    // firm 2 in the first test.
    EXPECT_EQ(form.OtvaranjeGodine->Edit1->text().toInt(), QDate::currentDate().year());
    EXPECT_EQ(w->MyAktFirma->state(), db::Dataset::State::Browse);
    EXPECT_FALSE(form.acceptCaptionsRed());
    // Firms 1 and 2 exist already, so the next number is 3.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor where Broj=3 and PIB='100200300'")), 1);
}

// A firm renamed on its page: the users who last worked in it, and the
// session at work in it, read the new name (the status line of the main
// window shows it); the users of another firm keep theirs.
TEST_F(FirmYearTest, ARenamedFirmIsTheNameItsUsersSeeAtWork)
{
    // SetUp gives the firm only its number and name. The required fields are filled in first, or
    // the form would refuse to save and the renaming would not be reached.
    admin.exec(QStringLiteral("update kor set SifraDir='12345', SifraOpstine='223', MaticniBroj='08012345', "
                              "SifraDelatnosti='8621', ZiroRacun='840-1-11', PIB='101234567' where Broj=1"));
    admin.exec(QStringLiteral("update korisnici set TrenAktFirmNaziv='Dom zdravlja' where Record=1"));
    // Ana works in the same firm and must get the new name; Bora works in firm 2 and shows that
    // the update is limited to the renamed firm.
    admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                              "Administrator, TrenAktGod, TrenAktFirm, TrenAktFirmNaziv, PoslednjiDatumLogovanja) "
                              "values (2, 'ana', '', 'Ana', 'operativa', 0, 2024, 1, 'Dom zdravlja', '2024-03-01'), "
                              "(3, 'bora', '', 'Bora', 'operativa', 0, 2024, 2, 'Osnovna skola', '2024-03-01')"));
    Workstation& w = administrator();
    w.session.ActiveFirmName = QStringLiteral("Dom zdravlja");
    admin::TFirIGodF form(*w);
    form.prepare(admin::TFirIGodF::Mode::Administration);
    ui::DbLineEdit* name = form.editOf(QStringLiteral("NazivFirme"));
    ASSERT_NE(name, nullptr);
    // The dataset has to be in edit mode before the text is typed, so that the new name becomes a
    // pending change to the firm.
    w->MyAktFirma->edit();
    type(name, QStringLiteral("Dom zdravlja Vracar"));
    // Nothing is scripted, since saving an existing firm should neither ask nor offer a first year
    // as it does for a new one.
    ui::ScriptedPrompter p;
    form.acceptFirm();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(w->MyAktFirma->state(), db::Dataset::State::Browse);

    QStringList names;
    for (const auto& r : admin.query(QStringLiteral("select TrenAktFirmNaziv from korisnici order by Record")).rows)
        names << r[0].toString();
    EXPECT_EQ(names, QStringList({QStringLiteral("Dom zdravlja Vracar"), QStringLiteral("Dom zdravlja Vracar"),
                                  QStringLiteral("Osnovna skola")}));
    EXPECT_EQ(w.session.ActiveFirmName, QStringLiteral("Dom zdravlja Vracar"));
    // The row is looked up again, and the text the field shows must combine the new name with the
    // year, "Dom zdravlja Vracar - 2024. godina".
    ASSERT_TRUE(w->MyKorisnici->locate(QStringLiteral("Record"), 1));
    EXPECT_TRUE(w->MyKorisnici->field(QStringLiteral("KomNazAktKor")).asString().startsWith(
        QStringLiteral("Dom zdravlja Vracar - 2024. godina")))
        << w->MyKorisnici->field(QStringLiteral("KomNazAktKor")).asString().toStdString();
}

TEST_F(FirmYearTest, TheYearDialogAcceptsOnlyFourDigits)
{
    admin::TOtvaranjeGodineF dialog;
    for (const char* typed : {"", "20", "202"}) {
        SCOPED_TRACE(typed);
        // One dialog serves all the inputs, so the result is reset to keep an earlier pass from
        // deciding a later one.
        dialog.setResult(0);
        dialog.Edit1->setText(QLatin1String(typed));
        dialog.acceptYear();
        EXPECT_EQ(dialog.result(), 0);
        // A refused entry is cleared and the dialog stays unfinished. The text is trimmed so that
        // blanks left in the edit count as empty.
        EXPECT_EQ(dialog.Edit1->text().trimmed(), QString());
    }
    dialog.Edit1->setText(QStringLiteral("2025"));
    dialog.acceptYear();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.year(), 2025);
}

TEST_F(FirmYearTest, TheLoginChoiceSwitchesFromItsQueriesAndCloses)
{
    Workstation& w = administrator();
    admin::TFirIGodF form(*w);
    form.prepare(admin::TFirIGodF::Mode::LoginChoice);
    EXPECT_FALSE(form.BitBtn11->isEnabled()) << "the login choice cannot be left without a choice";
    EXPECT_FALSE(form.PageControl1->isTabEnabled(1));
    w->QFirme->open();
    w->QGodine->open();
    ASSERT_TRUE(w->QFirme->locate(QStringLiteral("broj"), 1));
    ASSERT_TRUE(w->QGodine->locate(QStringLiteral("Godina"), 2023));
    // The firm and year tables stand elsewhere: the queries decide.
    ASSERT_TRUE(w->MyAktGodina->locate(QStringLiteral("Godina"), 2024));
    ui::ScriptedPrompter p;
    form.switchFirmYear();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // 2023 comes from QGodine. Had the form read the year table, it would have stayed in 2024.
    EXPECT_EQ(w.session.ActiveYear, 2023);
    EXPECT_EQ(connectedDatabase(w).toLower(), QStringLiteral("kor1god2023"));
}

// The look-up buttons of the firm page: what each asks of its list, and
// what a pick, an already edited firm and a cancelled picker leave behind.
TEST_F(FirmYearTest, TheLookupButtonsAskTheirListAndWriteThePickedKeyIntoTheFirm)
{
    Workstation& w = administrator();
    admin::TFirIGodF form(*w);
    form.prepare(admin::TFirIGodF::Mode::Administration);
    // The stub for the picker records each request here and returns whatever "answer" holds at
    // that moment. Both are captured by reference, so the steps below change the reply between
    // clicks without setting the hook again.
    std::vector<admin::FirmListPick> asked;
    std::optional<QString> answer;
    form.pickList = [&](const admin::FirmListPick& r) {
        asked.push_back(r);
        return answer;
    };
    db::Dataset& firms = *w->MyAktFirma;
    const QStringList codeSearch = {QStringLiteral("Sifra"), QStringLiteral("Naziv")};
    struct Case {
        QToolButton* button;
        admin::FirmListPick request;
        const char* field; // "" = nothing is taken back
    };
    // Each row pairs a button with the complete request it must make. The accounts button is the
    // only one with extra contents and without a field to fill, as its list is only looked at.
    const Case cases[] = {
        {form.SpeedButton1,
         {QStringLiteral("Popis direktnih korisnika"), QStringLiteral("MyDirKorisnici"), QString(), codeSearch,
          QString(), QStringLiteral("dirKor u kor")},
         "SifraDir"},
        {form.SpeedButton2,
         {QStringLiteral("Popis funkcionalnih klasifikacija"), QStringLiteral("MyFunkcKlas"),
          QStringLiteral("Sifrarnik='Funkcionalne klasifikacije'"), codeSearch, QString(),
          QStringLiteral("FK u stavke")},
         "FK"},
        {form.SpeedButton3,
         {QStringLiteral("Popis opstina"), QStringLiteral("MyOpstina"), QStringLiteral("Status='Opstine'"), codeSearch,
          QString(), QStringLiteral("op u zap")},
         "SifraOpstine"},
        {form.SpeedButton4,
         {QStringLiteral("Racuni aktivnog korisnika"), QStringLiteral("RacuniAktFirma"),
          QStringLiteral("Vrsta='aktfirma'"), {QStringLiteral("Sifra"), QStringLiteral("Racun"), QStringLiteral("Naziv")},
          QStringLiteral("accounts"), QStringLiteral("racun u fakt")},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.title.toStdString());
        ASSERT_NE(c.button, nullptr);
        const QString field = QLatin1String(c.field);
        // For the accounts button there is no field to read, so an empty text stands in and the
        // comparisons before and after still hold.
        const auto value = [&] { return field.isEmpty() ? QString() : firms.field(field).asString(); };
        ASSERT_EQ(firms.state(), db::Dataset::State::Browse);
        const QString before = value();

        // Left without "Prenos": the browsed firm stays as it was.
        asked.clear();
        answer.reset();
        c.button->click();
        ASSERT_EQ(asked.size(), 1u);
        const admin::FirmListPick& r = asked[0];
        EXPECT_EQ(r.title, c.request.title);
        EXPECT_EQ(r.dataset, c.request.dataset);
        EXPECT_EQ(r.filter, c.request.filter);
        EXPECT_EQ(r.searchColumns, c.request.searchColumns);
        EXPECT_EQ(r.extras, c.request.extras);
        EXPECT_EQ(r.mode, c.request.mode);
        EXPECT_EQ(firms.state(), db::Dataset::State::Browse);
        EXPECT_EQ(value(), before);

        // A pick on a browsed firm: edit mode and the key, not yet saved.
        answer = QStringLiteral("K7");
        c.button->click();
        if (field.isEmpty()) {
            // The stub did return K7, but this button must ignore it and leave the firm browsed.
            // The remaining steps concern a written field, so they are skipped.
            EXPECT_EQ(firms.state(), db::Dataset::State::Browse);
            continue;
        }
        EXPECT_EQ(firms.state(), db::Dataset::State::Edit);
        EXPECT_TRUE(form.acceptCaptionsRed());
        EXPECT_EQ(value(), QStringLiteral("K7"));

        // A pick on a firm being edited keeps what was typed before.
        firms.field(QStringLiteral("Telefoni")).setValue(QStringLiteral("011 123"));
        answer = QStringLiteral("K8");
        c.button->click();
        EXPECT_EQ(firms.state(), db::Dataset::State::Edit);
        EXPECT_EQ(value(), QStringLiteral("K8"));
        EXPECT_EQ(firms.field(QStringLiteral("Telefoni")).asString(), QStringLiteral("011 123"));
        // Cancelling must bring back the original key, and it returns the table to browsing, which
        // the next case requires at its start.
        form.cancelFirm();
        EXPECT_EQ(value(), before);
    }

    // A firm being entered stays in insert and gets the pick.
    form.newFirm();
    answer = QStringLiteral("021");
    form.SpeedButton3->click();
    EXPECT_EQ(firms.state(), db::Dataset::State::Insert);
    EXPECT_EQ(firms.field(QStringLiteral("SifraOpstine")).asString(), QStringLiteral("021"));
    form.cancelFirm();
    // The cancelled new firm was never saved, so the two firms from SetUp are all there is.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor")), 2);
}

// The real picker: the list opened with its filter and the key of the row
// on which "Prenos" is pressed; leaving it hands back nothing.
TEST_F(FirmYearTest, TheFirmListPickerHandsBackTheKeyOfTheRowTransferred)
{
    Workstation& w = administrator();
    // The request names its list as MyOpstina, so the code list datasets must be created before
    // the picker can find it.
    codelists::CreateCodeListDatasets(*w);
    // Two rows match the filter and the bank does not. The table also holds the marker row from
    // SetUp, which has no such Status either and must stay out of the list.
    admin.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values "
                              "('Opstine', '001', 1, '', 'Beograd'), ('Opstine', '002', 2, '', 'Novi Sad'), "
                              "('Banke', '003', 3, '', 'Banka')"));
    const edition::Policy policy(core::Edition::ProgramBudget);
    const admin::FirmListPick request{QStringLiteral("Popis opstina"), QStringLiteral("MyOpstina"),
                                      QStringLiteral("Status='Opstine'"),
                                      {QStringLiteral("Sifra"), QStringLiteral("Naziv")}, QString(),
                                      QStringLiteral("op u zap")};
    for (const bool transfer : {true, false}) {
        SCOPED_TRACE(transfer);
        QStringList listed;
        QString caption;
        bool prenosShown = false;
        // Queued before the picker opens, because the call below blocks in the dialog's own event
        // loop. The timer fires inside that loop, inspects the picker and closes it with a button.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "no picker shown";
                return;
            }
            caption = picker->windowTitle();
            prenosShown = picker->BitBtn8->isVisibleTo(picker);
            if (db::Dataset* list = picker->list()) {
                // Walks the filtered list to its end, leaving it past the last row, so the row to
                // transfer has to be located afterwards.
                for (list->first(); !list->eof(); list->next())
                    listed << list->field(QStringLiteral("Sifra")).asString();
                // The second row is chosen on purpose: if the picker simply handed back the first
                // one, the key would be 001.
                EXPECT_TRUE(list->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
            }
            (transfer ? picker->BitBtn8 : picker->BitBtn6)->click();
        });
        ui::ScriptedPrompter p;
        // Here the dialog really runs, unlike the year dialog above, which is answered by the
        // script.
        p.expectModalRun();
        const std::optional<QString> key = admin::ShowFirmListPicker(*w, policy, request);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(caption, QStringLiteral("Popis opstina"));
        EXPECT_TRUE(prenosShown);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
        // With BitBtn8 the key of the located row, 002, comes back. With BitBtn6 the same row is
        // current, yet the result must be empty, so a row being selected is not enough.
        EXPECT_EQ(key, transfer ? std::optional<QString>(QStringLiteral("002")) : std::nullopt);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
