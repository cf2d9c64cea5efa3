// The first-run set-up against the real server: an empty server gets the
// catalogue, the template year and the first year of firm 1 from the built
// StartDB.sql; a cancelled year dialog leaves the catalogue without a year;
// a later year takes the code lists from the previous one.

#include "schema/FirstRun.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

const QStringList kSystemDatabases = {QStringLiteral("konfiguracija"), QStringLiteral("praznagodina"),
                                      QStringLiteral("kor1god2023"), QStringLiteral("kor1god2024"),
                                      QStringLiteral("kor1god2025")};

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        dropAll();
        // The server connection of the data module: auto-commit off, on `mysql`.
        testutil::connectAsProgram(MySql);
        script = schema::ReadStartScript(schema::StartScriptPath());
        ASSERT_FALSE(script.isEmpty());
    }

    void TearDown() override
    {
        MySql.disconnect();
        konfig.disconnect();
        dropAll();
    }

    void dropAll()
    {
        for (const QString& d : kSystemDatabases)
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    bool databaseExists(const QString& name)
    {
        return count(QStringLiteral("select count(*) from information_schema.schemata where lower(schema_name)=")
                     + db::sql::text(name.toLower()))
               == 1;
    }

    QStringList tablesOf(const QString& database)
    {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("show tables from ") + database).rows)
            out << r[0].toString().toLower();
        return out;
    }

    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// The catalogue connection the program opens after the script.
    schema::FirstRunOptions options()
    {
        schema::FirstRunOptions o;
        o.connectConfig = [this] {
            konfig.setAutoCommit(false);
            konfig.setParams(testutil::serverParams(QStringLiteral("konfiguracija")));
            try {
                konfig.connect();
            } catch (const db::DbError&) {
                return false;
            }
            return true;
        };
        return o;
    }

    db::Connection admin;
    db::Connection MySql;
    db::Connection konfig;
    QString script;
};

TEST_F(FirstRun, AcceptingTheProposedYearCreatesCatalogueTemplateAndTheFirstYear)
{
    ui::ScriptedPrompter prompter;
    prompter.expectInput(QStringLiteral("2024"));

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Done);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].value, QString::number(QDate::currentDate().year())) << "the calendar year is proposed";
    EXPECT_TRUE(konfig.isConnected());

    const db::ResultSet years = admin.query(QStringLiteral("select godina, rec_fir from konfiguracija.godine"));
    ASSERT_EQ(years.rows.size(), 1u);
    EXPECT_EQ(years.rows[0][0].toInt(), 2024);
    EXPECT_EQ(years.rows[0][1].toInt(), 84);

    const QStringList templateTables = tablesOf(QStringLiteral("praznagodina"));
    EXPECT_GT(templateTables.size(), 60);
    EXPECT_EQ(tablesOf(QStringLiteral("Kor1God2024")), templateTables);

    // The rows a new year starts with come along.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.devplate_konst")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.sifrarnici")),
              count(QStringLiteral("select count(*) from praznagodina.sifrarnici")));

    EXPECT_GT(count(QStringLiteral("select count(*) from konfiguracija.korisnici")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.korisnici k where not (trenaktfirm <=> 1 and "
                                   "trenaktgod <=> 2024 and trenaktfirmnaziv <=> (select nazivfirme from "
                                   "konfiguracija.kor))")),
              0)
        << "every user works in firm 1, year 2024";
}

TEST_F(FirstRun, CancellingTheYearDialogLeavesTheCatalogueWithoutAYear)
{
    ui::ScriptedPrompter prompter;
    prompter.expectInput(QStringLiteral("20x4")); // not a year: asked again with an empty edit
    prompter.expectInput(std::nullopt);

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Cancelled);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[1].value, QString());

    EXPECT_TRUE(databaseExists(QStringLiteral("konfiguracija")));
    EXPECT_TRUE(databaseExists(QStringLiteral("praznagodina")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.korisnici where trenaktgod is not null")), 0);
    for (const QString& d : kSystemDatabases.mid(2))
        EXPECT_FALSE(databaseExists(d)) << d.toStdString();
}

TEST_F(FirstRun, AnUnreachableCatalogueStopsBeforeTheYear)
{
    ui::ScriptedPrompter prompter;
    prompter.expectMessage();
    schema::FirstRunOptions o;
    o.connectConfig = [] { return false; };

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, o), schema::FirstRunResult::NotConnected);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.startsWith(QStringLiteral("Povezivanje sa serverom neuspelo.")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
}

TEST_F(FirstRun, AMissingScriptFailsBeforeAnythingIsWritten)
{
    EXPECT_THROW(schema::ReadStartScript(QStringLiteral("/nonexistent/StartDB.sql")), std::runtime_error);
    EXPECT_FALSE(databaseExists(QStringLiteral("konfiguracija")));
}

TEST_F(FirstRun, ALaterYearTakesTheCodeListsFromThePreviousYearAndTheChartOnlyWhenAsked)
{
    {
        ui::ScriptedPrompter prompter;
        prompter.expectInput(QStringLiteral("2024"));
        ASSERT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Done);
    }
    // Marks in 2024 that only a copy from 2024 carries over.
    admin.exec(QStringLiteral("insert into kor1god2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) "
                              "values ('Izvori finansiranja', '99', 'Oznaka 2024')"));
    admin.exec(QStringLiteral("insert into kor1god2024.konta (Konto, Naziv) values ('999998', 'Oznaka 2024')"));
    admin.exec(QStringLiteral("insert into kor1god2024.finglava (Datum, Opis) values ('2024-05-01', 'Oznaka 2024')"));

    struct Case {
        int year;
        ui::Button chartAnswer;
        qint64 chartMarks;
    };
    // 2025 has 2024 before it; 2023 has none (no question, all from the template).
    for (const Case& c : {Case{2025, ui::Button::No, 0}, Case{2023, ui::Button::None, 0}}) {
        SCOPED_TRACE(c.year);
        ui::ScriptedPrompter prompter;
        if (c.chartAnswer != ui::Button::None)
            prompter.expectMessage(c.chartAnswer);
        EXPECT_TRUE(schema::CreateFirstYearDatabase(MySql, c.year));
        EXPECT_EQ(prompter.problems(), "");
        const QString d = schema::FirmYearDatabaseName(1, c.year);
        EXPECT_EQ(tablesOf(d), tablesOf(QStringLiteral("praznagodina")));
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d
                        + QStringLiteral(".sifrarnicistalni where Naziv='Oznaka 2024'")),
                  c.year == 2025 ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d + QStringLiteral(".konta where Naziv='Oznaka 2024'")),
                  c.chartMarks);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d + QStringLiteral(".finglava")), 0)
            << "documents never come from the previous year";
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 1) << "no godine row is written";

    // The chart comes along after Yes (into a fresh 2025).
    admin.exec(QStringLiteral("drop database kor1god2025"));
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(schema::CreateFirstYearDatabase(MySql, 2025));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Da li zelite da prepisete kontni plan iz prethodne godine"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2025.konta where Naziv='Oznaka 2024'")), 1);

    // A year whose database exists is refused and left as it is.
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_FALSE(schema::CreateFirstYearDatabase(MySql, 2025));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Godina 2025 je vec kreirana!\r\nOperacija otkazana."));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2025.konta where Naziv='Oznaka 2024'")), 1);
}

} // namespace
