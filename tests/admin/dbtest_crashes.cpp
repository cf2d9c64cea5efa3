// Programs killed at the worst moment and two programs at once, against the
// real server: each workstation is a process of its own
// (brenvik_workstation_child), killed with SIGKILL where the test says.
//
// - A year creation killed at any point: the next attempt ends with the
//   same tables and rows as an uninterrupted one.
// - Two workstations adding rows to the same code lists: every row keeps a
//   code of its own and no save is refused.
// - A workstation killed while it edits a record: the record and the user's
//   login are free at once.

#include "testutil/PodaciWorld.h"

#include "admin/FirmYear.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/FreshSchema.h"
#include "schema/KeptTable.h"
#include "schema/UpgradeStep.h"
#include "schema/YearDatabase.h"
#include "shell/Login.h"
#include "testutil/ChildProcess.h"
#include "testutil/WidgetApp.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;
using podacitest::Workstation;
namespace sql = db::sql;

std::string s(const QString& q)
{
    return q.toStdString();
}

/// The workstation child (workstation_child.cpp).
struct Child : testutil::ChildProcess {
    void start(const QStringList& arguments) { ChildProcess::start(QStringLiteral(BRENVIK_WORKSTATION_CHILD), arguments); }
};

/// The shape and contents of a database: "table|columns|rows", one a table.
QStringList signature(db::Connection& admin, const QString& database)
{
    std::map<QString, QString> columns;
    for (const auto& r : admin.query(QStringLiteral("select lower(table_name), group_concat(concat_ws(' ', "
                                                    "lower(column_name), column_type, is_nullable, "
                                                    "coalesce(column_default, '-')) order by ordinal_position) from "
                                                    "information_schema.columns where table_schema=")
                                     + sql::text(database.toLower()) + QStringLiteral(" group by lower(table_name)"))
                             .rows)
        columns[r[0].toString()] = r[1].toString();
    QStringList out;
    for (const auto& [table, cols] : columns)
        out << table + u'|' + cols + u'|'
                + admin.scalar(QStringLiteral("select count(*) from ") + database + u'.' + sql::identifier(table))
                      .toString();
    return out;
}

bool databaseExists(db::Connection& admin, const QString& name)
{
    return admin
               .scalar(QStringLiteral("select count(*) from information_schema.schemata where lower(schema_name)=")
                       + sql::text(name.toLower()))
               .toInt()
        > 0;
}

// --- year creation ------------------------------------------------------------

class YearCrashTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        dropCreated();
        dbs.create(schema::kTemplateDatabase, {});
        admin.exec(QStringLiteral("drop database ") + schema::kTemplateDatabase);
        schema::LoadFreshSchema(admin, schema::kTemplateDatabase, schema::DatabaseKind::Year);
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (84, 1, 'Dom zdravlja')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 84)"));
        admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "TrenAktGod, TrenAktFirm) values (1, 'admin', '', 'Administrator', 'administrator', "
                                  "2024, 1)"));
        // Rows of 2024 that only a copy from 2024 carries over.
        admin.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                                  "('komitent', '0001', 1, 'Partner 2024')"));
        admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv) values ('999998', 'Konto 2024')"));
    }

    void TearDown() override
    {
        stations.clear();
        dropCreated();
        PodaciWorld::TearDown();
    }

    void dropCreated()
    {
        for (const char* d : {"kor1god2025", "kor1god2026", "kor1god2025_priprema", "kor1god2026_priprema"})
            admin.exec(QStringLiteral("drop database if exists ") + QLatin1String(d));
        admin.exec(QStringLiteral("delete from konfiguracija.godine where Godina in (2025, 2026)"));
    }

    /// The administrator at work in 2024, ready for "Nova godina".
    Workstation& administrator()
    {
        Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
        w.session.IsAdministrator = true;
        EXPECT_TRUE(w->ConnectServer(QStringLiteral("root"), settings->serverName()));
        EXPECT_TRUE(w->OpenSessionTables());
        EXPECT_TRUE(w->OpenFirmYearTables());
        EXPECT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), 1));
        return w;
    }

    qint64 registered(int year)
    {
        return count(QStringLiteral("select count(*) from konfiguracija.godine where Rec_Fir=84 and Godina=")
                     + sql::integer(year));
    }
};

TEST_F(YearCrashTest, AYearCreationKilledAnywhereIsRecoveredByTheNextAttempt)
{
    // The uninterrupted creation, as the child runs it (the chart comes along).
    {
        Child child;
        child.start({QStringLiteral("year"), QStringLiteral("1"), QStringLiteral("2025"), QStringLiteral("-1")});
        child.finish();
        ASSERT_TRUE(child.succeeded());
    }
    const QStringList reference = signature(admin, QStringLiteral("kor1god2025"));
    ASSERT_EQ(reference.size(), signature(admin, schema::kTemplateDatabase).size());
    ASSERT_EQ(registered(2025), 1);
    // A table each (the kept tables are counted in place, not copied), then
    // the move into place.
    const int copied = static_cast<int>(std::count_if(reference.begin(), reference.end(), [](const QString& t) {
        return !schema::IsKeptTable(t.section(u'|', 0, 0));
    }));
    const int steps = copied + 2;
    ASSERT_EQ(count(QStringLiteral("select count(*) from kor1god2025.zaposleni where Naziv='Partner 2024'")), 1);
    ASSERT_EQ(count(QStringLiteral("select count(*) from kor1god2025.konta where naziv='Konto 2024'")), 1);

    struct Case {
        const char* when;
        int step;
    };
    const Case cases[] = {
        {"before the first table", 0},
        {"after 40 tables", 40},
        {"after the last table", steps - 1},
        {"before the godine row", steps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        stations.clear();
        dropCreated();
        Child child;
        child.start({QStringLiteral("year"), QStringLiteral("1"), QStringLiteral("2025"), QString::number(c.step)});
        child.finish();
        ASSERT_TRUE(child.killed());
        EXPECT_EQ(registered(2025), 0);
        const bool leftOver = databaseExists(admin, QStringLiteral("kor1god2025"));
        EXPECT_EQ(leftOver, c.step == steps) << "a year database appears only with all its tables";
        if (leftOver) {
            EXPECT_EQ(signature(admin, QStringLiteral("kor1god2025")), reference);
        }

        Workstation& w = administrator();
        if (leftOver) {
            // The next year does not take the unregistered one as its source.
            ui::ScriptedPrompter p;
            EXPECT_TRUE(admin::CreateYearDatabase(*w, 2026, 1));
            EXPECT_EQ(p.problems(), "") << "no chart question: 2025 is no year yet";
            EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2026.zaposleni where Naziv='Partner 2024'")), 0);
            admin.exec(QStringLiteral("drop database kor1god2026"));
            admin.exec(QStringLiteral("delete from konfiguracija.godine where Godina=2026"));
        }
        ui::ScriptedPrompter p;
        if (leftOver)
            p.expectMessage(ui::Button::Yes); // drop what the interrupted creation left and open the year again
        p.expectMessage(ui::Button::Yes);     // the chart
        EXPECT_TRUE(admin::CreateYearDatabase(*w, 2025, 1));
        EXPECT_EQ(p.problems(), "");
        if (leftOver) {
            ASSERT_GE(p.prompts.size(), 1u);
            EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("otvaranje je bilo prekinuto"))) << s(p.prompts[0].text);
        }
        EXPECT_EQ(signature(admin, QStringLiteral("kor1god2025")), reference);
        EXPECT_EQ(registered(2025), 1);
        EXPECT_FALSE(databaseExists(admin, QStringLiteral("kor1god2025_priprema")));
    }

    // A left-over database whose creation the user does not want repeated stays.
    stations.clear();
    admin.exec(QStringLiteral("delete from konfiguracija.godine where Godina=2025"));
    Workstation& w = administrator();
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    EXPECT_FALSE(admin::CreateYearDatabase(*w, 2025, 1));
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(databaseExists(admin, QStringLiteral("kor1god2025")));
    EXPECT_EQ(registered(2025), 0);
}

// "Obriši godinu" finishes a deletion that was cut short: the year is listed
// but its database is gone.
TEST_F(YearCrashTest, DeletingAYearWhoseDatabaseIsGoneRemovesItsRow)
{
    admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2025, 84)"));
    Workstation& w = administrator();
    ASSERT_TRUE(w->MyAktGodina->locate(QStringLiteral("Godina"), 2025));
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(admin::DeleteYear(*w));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(registered(2025), 0);
}

// --- two workstations, one series of codes ------------------------------------------------

class TwoWorkstationsTest : public PodaciWorld {};

TEST_F(TwoWorkstationsTest, EveryRowKeepsACodeOfItsOwnAndNoSaveIsRefused)
{
    admin.exec(QStringLiteral("insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, SifraGla, SifraSuf, Naziv) "
                              "values ('Izvori finansiranja', '01', 1, '', 'Budzet')"));
    const qint64 source = static_cast<qint64>(admin.lastInsertId());
    struct Case {
        const char* list;
        QString rows; // the list's rows, as a condition on its table
        QString table;
    };
    const Case cases[] = {
        {"MyImeFirme", QStringLiteral("Status='komitent'"), QStringLiteral("zaposleni")},
        {"MyVrsKurs", QStringLiteral("Sifrarnik='Vrste kurseva'"), QStringLiteral("sifrarnicistalni")},
        {"MyPodsifreIF", QStringLiteral("Sifrarnik='Podsifre IF' and recgla=") + sql::integer(source),
         QStringLiteral("sifrarnicistalni")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Child a, b;
        a.start({QStringLiteral("add"), QLatin1String(c.list), QStringLiteral("500"), QStringLiteral("A")});
        b.start({QStringLiteral("add"), QLatin1String(c.list), QStringLiteral("500"), QStringLiteral("B")});
        a.finish();
        b.finish();
        for (Child* child : {&a, &b}) {
            EXPECT_TRUE(child->succeeded());
            EXPECT_EQ(s(child->output()), "asked 0 refused 0 failed 0");
        }
        const QString from = QStringLiteral(" from Kor1God2024.") + c.table + QStringLiteral(" where ") + c.rows;
        EXPECT_EQ(count(QStringLiteral("select count(*)") + from), 1000);
        EXPECT_EQ(count(QStringLiteral("select count(distinct Sifra)") + from), 1000);
    }
}

// --- a workstation killed while it edits ----------------------------------------------------

class KilledOwnerTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (84, 1, 'Dom zdravlja')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 84)"));
        admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) values ('ana', 'ana1', 'Ana Anić', "
                                  "'operativa', 2024, 1, 'Dom zdravlja')"));
        ana = static_cast<int>(admin.lastInsertId());
        partner = addPartnerQuietly(QStringLiteral("Alfa"));
    }

    /// The list of another workstation, with the record lock protocol.
    db::TableDataset& guarded(Workstation& w)
    {
        db::TableDataset& ds = partners(w, QStringLiteral("MyZahtevi"));
        w->InstallRecordLockProtocol(ds);
        w->OpenTableChecked(ds);
        EXPECT_TRUE(ds.locate(QStringLiteral("Record"), partner));
        return ds;
    }

    int ana = 0;
    qint64 partner = 0;
};

TEST_F(KilledOwnerTest, TheRecordAndTheLoginAreFreeOnceTheOwnerIsKilled)
{
    Child child;
    child.start({QStringLiteral("hold"), QString::number(ana), QStringLiteral("ana1"), QString::number(partner)});
    const QStringList ready = child.readLine().split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(ready.value(0), QStringLiteral("ready"));

    // While Ana's program runs, her mark and her login refuse as always.
    Workstation& other = login(2, QStringLiteral("mika"), QStringLiteral("Mihajlo Mikić"));
    db::TableDataset& list = guarded(other);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        list.edit();
        EXPECT_EQ(list.state(), db::Dataset::State::Browse);
        EXPECT_EQ(p.problems(), "");
    }

    ::kill(static_cast<pid_t>(child.process.processId()), SIGKILL);
    child.finish();
    ASSERT_TRUE(child.killed());
    // The server ends the sessions of the killed program as soon as it reads
    // their closed sockets.
    const QString sessions = QStringLiteral("select count(*) from information_schema.processlist where id in (")
        + ready.value(1).trimmed() + u',' + ready.value(2).trimmed() + u')';
    while (count(sessions) > 0)
        QThread::msleep(5);

    {
        ui::ScriptedPrompter p;
        list.edit();
        EXPECT_EQ(list.state(), db::Dataset::State::Edit) << "another workstation edits the record at once";
        EXPECT_EQ(p.problems(), "");
        list.cancel();
    }

    // Ana logs in again.
    shell::Session session;
    session.ServerName = settings->serverName();
    shell::TPodaciF podaci(session, *settings);
    ASSERT_TRUE(podaci.ConnectConfig(QStringLiteral("root"), session.ServerName));
    ASSERT_TRUE(podaci.OpenSessionTables());
    const edition::Policy policy(core::Edition::ProgramBudget);
    struct NoWindow : shell::LoginTarget {
        bool setComponentEnabled(const QString&, const QString&, bool) override { return true; }
        void setComponentVisible(const QString&, bool) override {}
        void loadSortOrder() override {}
        void activate() override {}
        void setYearDateRange() override {}
    } window;
    shell::Login again(podaci, session, *settings, policy, window);
    ui::ScriptedPrompter p;
    EXPECT_EQ(again.accept(ana, QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    EXPECT_EQ(p.problems(), "") << "no \"vec ulogovan\" message";
    EXPECT_EQ(count(QStringLiteral("select count(*) from log where RecGla=") + sql::integer(ana)), 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
