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
namespace BRENVIK_UNITY_ID {

namespace {

// These tests run the first-run set-up and the creation of further years on a real server, then
// read the resulting databases back. The fixture keeps three connections: `admin` cleans up and
// inspects, `MySql` is handed to the set-up, and `konfig` is opened from inside the set-up through
// a callback. Dialog answers are queued in a `ScriptedPrompter` before the call, and its record of
// prompts is checked afterwards. Each test starts with the databases listed here dropped, so a
// test that needs a year builds it first. A year used by a new test must be added to this list,
// after the first two names, which are not year databases.
const QStringList kSystemDatabases = {QStringLiteral("konfiguracija"), QStringLiteral("praznagodina"),
                                      QStringLiteral("kor1god2023"), QStringLiteral("kor1god2024"),
                                      QStringLiteral("kor1god2025")};

// Holds the connections and the start script that the tests share. The databases live on the
// server, outside the object, so a fresh fixture alone does not isolate the tests; dropping before
// and after each one does.
class FirstRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `admin` has to be connected first because `dropAll` works through it.
        testutil::connectAdmin(admin);
        // Dropping here as well as in `TearDown` clears what an aborted earlier run left behind;
        // otherwise the set-up would meet databases that already exist.
        dropAll();
        // The server connection of the data module: auto-commit off, on `mysql`.
        testutil::connectAsProgram(MySql);
        // The script is read anew for each test. If it comes back empty, the assertion below is
        // fatal, so the test body is skipped while `TearDown` still runs.
        script = schema::ReadStartScript(schema::StartScriptPath());
        ASSERT_FALSE(script.isEmpty());
    }

    void TearDown() override
    {
        // Both program connections close before the drop. They run with auto-commit off, and a
        // transaction still open on one of them can hold metadata locks that `drop database` would
        // wait for.
        MySql.disconnect();
        konfig.disconnect();
        dropAll();
    }

    void dropAll()
    {
        // "if exists" lets the same loop serve a test that made all the databases, some of them or
        // none.
        for (const QString& d : kSystemDatabases)
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    // Compares in lower case on both sides, since the server may keep `Kor1God2024` as written or
    // fold it, depending on its settings.
    bool databaseExists(const QString& name)
    {
        return count(QStringLiteral("select count(*) from information_schema.schemata where lower(schema_name)=")
                     + db::sql::text(name.toLower()))
               == 1;
    }

    // Gives the table names in lower case and in the order the server returns them, so comparing
    // two results compares order as well as content. The database name goes into the statement
    // unquoted and must therefore be a plain identifier.
    QStringList tablesOf(const QString& database)
    {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("show tables from ") + database).rows)
            out << r[0].toString().toLower();
        return out;
    }

    // Reads through `admin`, a different session from the one under test. Under the usual
    // isolation levels, rows that `MySql` has written but not committed are not counted.
    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// The catalogue connection the program opens after the script.
    schema::FirstRunOptions options()
    {
        schema::FirstRunOptions o;
        // The callback captures the fixture, so the options must not outlive the test. It can
        // succeed only once the script has created `konfiguracija`, because it connects straight
        // to that database.
        o.connectConfig = [this] {
            konfig.setAutoCommit(false);
            konfig.setParams(testutil::serverParams(QStringLiteral("konfiguracija")));
            try {
                konfig.connect();
            } catch (const db::DbError&) {
                // A failed connection is reported as false instead of an exception; false is the
                // answer that leads `FirstRunSetup` to `NotConnected`.
                return false;
            }
            return true;
        };
        return o;
    }

    db::Connection admin;
    db::Connection MySql;
    // Stays unconnected until the callback from `options()` runs, which makes `isConnected()`
    // evidence that the set-up called it.
    db::Connection konfig;
    QString script;
};

TEST_F(FirstRun, AcceptingTheProposedYearCreatesCatalogueTemplateAndTheFirstYear)
{
    // The prompter is not passed to `FirstRunSetup`, so it has to exist, with its answers queued,
    // before the call and stay alive during it.
    ui::ScriptedPrompter prompter;
    prompter.expectInput(QStringLiteral("2024"));

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Done);
    EXPECT_EQ(prompter.problems(), "");
    // Fatal on purpose, because the next line indexes the first prompt.
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].value, QString::number(QDate::currentDate().year())) << "the calendar year is proposed";
    EXPECT_TRUE(konfig.isConnected());

    // `rec_fir` holds the firm's record key, 84, and not the firm number 1 that appears in the
    // database name `kor1god2024`.
    const db::ResultSet years = admin.query(QStringLiteral("select godina, rec_fir from konfiguracija.godine"));
    ASSERT_EQ(years.rows.size(), 1u);
    EXPECT_EQ(years.rows[0][0].toInt(), 2024);
    EXPECT_EQ(years.rows[0][1].toInt(), 84);

    const QStringList templateTables = tablesOf(QStringLiteral("praznagodina"));
    // The lower bound gives the comparison below its meaning: two empty lists would be equal too.
    EXPECT_GT(templateTables.size(), 60);
    EXPECT_EQ(tablesOf(QStringLiteral("Kor1God2024")), templateTables);

    // The rows a new year starts with come along.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.devplate_konst")), 8);
    // Measured against the template instead of a fixed number, so code list rows added to the
    // script need no change here.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.sifrarnici")),
              count(QStringLiteral("select count(*) from praznagodina.sifrarnici")));

    // Needed before the next check, which expects a count of 0 and would also pass on an empty
    // user table.
    EXPECT_GT(count(QStringLiteral("select count(*) from konfiguracija.korisnici")), 0);
    // `<=>` treats NULL as an ordinary value. For a user whose `trenaktgod` is NULL, `NULL <=>
    // 2024` gives 0 and `not` turns it into 1, so the row is counted as wrong. With `=` the result
    // would be NULL and the row would slip out of the count. The subquery needs `kor` to hold no
    // more than one row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.korisnici k where not (trenaktfirm <=> 1 and "
                                   "trenaktgod <=> 2024 and trenaktfirmnaziv <=> (select nazivfirme from "
                                   "konfiguracija.kor))")),
              0)
        << "every user works in firm 1, year 2024";
}

// The accounts the program posts to by number (the payment, invoice, payroll,
// foreign-pay, compensation and contract postings, the year closing).
const char* const kPostedAccounts[] = {
    "131211", "131212", "252111", "252211", "791111", "122141", "122142", "122192", "291221", "291911", "232111",
    "231211", "231311", "231411", "231511", "234111", "234211", "234311", "236122", "237111", "237112", "237311",
    "237411", "237511", "237611", "237711", "254111", "311141", "311511", "311611", "311612", "321111", "321121",
    "321122", "411111", "412111", "412211", "412311", "414121", "415111", "421911", "421919", "424911", "426111",
    "731121", "599999", "699999", "899999", "999999", "015211", "015212", "015213", "015214", "123961", "245241"};

// The change types of the postings the program writes.
const char* const kWrittenChangeTypes[] = {"001X3", "002X3", "003X3", "004X3", "013X3", "014X3", "015X3", "016X3",
                                           "017X3", "018X3", "019X3", "020X3", "021X3", "022X3", "030X3", "031X3",
                                           "032X3", "033X3", "034X3", "035X3", "036X3", "037X3", "038X3", "039X3",
                                           "040X3", "041X3", "042X3", "043X3", "044X3", "045X3", "046X3", "047X3",
                                           "048X3", "049X3", "055X3", "056X3", "101X3", "102X3", "103X3", "110X3"};

TEST_F(FirstRun, TheFirstYearStartsWithTheChartTheClassificationsAndTheChangeTypes)
{
    ui::ScriptedPrompter prompter;
    prompter.expectInput(QStringLiteral("2024"));
    // Fatal, since everything below reads the year this call creates.
    ASSERT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Done);
    // Ends in the dot, so a table name can follow it directly.
    const QString y = QStringLiteral("kor1god2024.");

    // `group_concat` folds three checks into one comparison: a missing account gives NULL, a
    // doubled one gives "analiticki,analiticki", and another kind gives its own name. None of
    // these equals the expected text.
    for (const char* account : kPostedAccounts)
        EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(tipkonta) from ") + y
                               + QStringLiteral("konta where konto=") + db::sql::text(QLatin1String(account)))
                      .toString(),
                  QStringLiteral("analiticki"))
            << account;
    // The year holds the whole statement layout of its year, and the accounts
    // a first day posts to (expenses, their budget revenue) have their lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("obrazac5stavkeprazan")), 445);
    // The layout is looked up by the first four digits padded with "00", not by the full account:
    // 411111 is sought as 411100 and 421911 as 421900.
    for (const char* account : {"411111", "412111", "421911", "426111", "791111"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("obrazac5stavkeprazan where Konto=")
                        + db::sql::text(QLatin1String(account).left(4) + QStringLiteral("00"))),
                  1)
            << account;
    // Every account has its class, category, group and synthetic account above it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("konta k join (select 1 n union select 2 "
                    "union select 3 union select 4) l on l.n<char_length(k.konto) where not exists (select 1 from ") + y
                    + QStringLiteral("konta p where p.konto=left(k.konto,l.n) and p.tipkonta='sinteticki')")),
              0);
    // An expense account takes payments with and without a commitment.
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(SaPO,BezPO,rashod) from ") + y
                           + QStringLiteral("konta where konto='426111'"))
                  .toString(),
              QStringLiteral("111"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("konta where konto like '___' and "
                                                                       "konto in ('411','421','426','512','791')")),
              5)
        << "the groups an appropriation is given for";

    // Exactly one row is required, so a code that is missing (0) fails just as a code entered
    // twice (2) does.
    for (const char* code : kWrittenChangeTypes)
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y
                        + QStringLiteral("sifrarnici where Sifrarnik='Dokument glavna knjige' and Sifra=")
                        + db::sql::text(QLatin1String(code))),
                  1)
            << code;
    EXPECT_GT(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("fin_knjizenja")), 0);

    // Sources 01 to 16, each with its sub-code "00" and its revenue account;
    // the functional classification; payment codes; turnover kinds.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("sifrarnicistalni i where "
                    "i.Sifrarnik='Izvori finansiranja' and exists (select 1 from ") + y + QStringLiteral("sifrarnicistalni "
                    "p where p.Sifrarnik='Podsifre IF' and p.Sifra='00' and p.recgla=i.record) and exists (select 1 from ")
                    + y + QStringLiteral("kontazatv z where z.Vrsta='7' and z.RecGla=i.record and z.Konto='791111')")),
              16);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("sifrarnicistalni where "
                    "Sifrarnik='Funkcionalne klasifikacije' and Sifra in ('100','110','130','160','912','980')")),
              6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("sifrarnicistalni where "
                    "Sifrarnik='Sifre placanja' and Sifra in ('221','240','254','290')")),
              4);
    // The join makes the row count only if its `konto1` exists in the chart. A turnover kind
    // naming an unknown account would give 0.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + y + QStringLiteral("zaposleni z join ") + y
                    + QStringLiteral("konta k on k.konto=z.konto1 where z.Status='UlPromet' and z.Sifra='001'")),
              1);
    // The purposes an invoice chooses from, each with advance accounts of the chart (the fixed-asset
    // purpose takes its class-0 account from the kind of fixed-asset advance instead).
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(z.Sifra order by z.Sifra) from ") + y
                           + QStringLiteral("zaposleni z where z.Status='Namene' and z.Konto2 in (select konto from ") + y
                           + QStringLiteral("konta) and (z.konto1='' or z.konto1 in (select konto from ") + y
                           + QStringLiteral("konta))"))
                  .toString(),
              QStringLiteral("001N,002N,003N,004N,005N"));
    // The account assignment finds the liability of an expense account.
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(z.Konto) from ") + y + QStringLiteral("kontazatv z join ") + y
                           + QStringLiteral("konta k on k.Record=z.RecGla where z.Vrsta='2' and k.konto='426111'"))
                  .toString(),
              QStringLiteral("252111"));

    // The contract schemes: steps 2 to 6, each crediting an account of the chart.
    for (const char* scheme : {"001X3", "003X3", "004X3", "005X3"})
        EXPECT_EQ(count(QStringLiteral("select count(distinct s.Broj) from ") + y + QStringLiteral("knjizenja s join ") + y
                        + QStringLiteral("konta k on k.konto=s.KontoPotr where s.Broj between 2 and 6 and s.SifVrsteKnji=")
                        + db::sql::text(QLatin1String(scheme))),
                  5)
            << scheme;

    // Names are stored in code page 1250 and read back as written.
    EXPECT_EQ(admin.scalar(QStringLiteral("select hex(naziv) from ") + y + QStringLiteral("konta where konto='512221'"))
                  .toString(),
              QStringLiteral("5261E8756E6172736B61206F7072656D61"));
    // The hex check above pins the stored bytes, where "č" is the single byte E8. This read goes
    // through a connection set up like the program's and checks that the same bytes come back as
    // the right characters.
    db::Connection year;
    testutil::connectAsProgram(year, QStringLiteral("kor1god2024"));
    EXPECT_EQ(year.scalar(QStringLiteral("select naziv from konta where konto='512221'")).toString(),
              QStringLiteral("Računarska oprema"));
}

TEST_F(FirstRun, CancellingTheYearDialogLeavesTheCatalogueWithoutAYear)
{
    ui::ScriptedPrompter prompter;
    prompter.expectInput(QStringLiteral("20x4")); // not a year: asked again with an empty edit
    // An empty optional stands for cancelling the dialog, as opposed to confirming some text.
    prompter.expectInput(std::nullopt);

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Cancelled);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[1].value, QString());

    // Cancelling does not undo the script: both databases it made stay on the server, and only the
    // year is absent.
    EXPECT_TRUE(databaseExists(QStringLiteral("konfiguracija")));
    EXPECT_TRUE(databaseExists(QStringLiteral("praznagodina")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
    // Without a year, no user may be given a current one; the column stays NULL.
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.korisnici where trenaktgod is not null")), 0);
    // `mid(2)` skips the catalogue and the template and leaves the year databases, so this relies
    // on the order of `kSystemDatabases`.
    for (const QString& d : kSystemDatabases.mid(2))
        EXPECT_FALSE(databaseExists(d)) << d.toStdString();
}

TEST_F(FirstRun, AnUnreachableCatalogueStopsBeforeTheYear)
{
    ui::ScriptedPrompter prompter;
    prompter.expectMessage();
    schema::FirstRunOptions o;
    // Stands in for the callback of `options()` and reports failure at once, without touching
    // `konfig`.
    o.connectConfig = [] { return false; };

    EXPECT_EQ(schema::FirstRunSetup(MySql, script, o), schema::FirstRunResult::NotConnected);
    EXPECT_EQ(prompter.problems(), "");
    // A message is recorded in the same list as an input, so one entry means the failure message
    // was shown and no year was asked for.
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.startsWith(QStringLiteral("Povezivanje sa serverom neuspelo.")));
    // The query itself needs `konfiguracija.godine` to exist, so it also shows that the script had
    // already run when the connection was tried.
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
}

TEST_F(FirstRun, AMissingScriptFailsBeforeAnythingIsWritten)
{
    // Reading the script takes no connection and happens before `FirstRunSetup` could be called,
    // so a missing file ends the attempt with the server untouched.
    EXPECT_THROW(schema::ReadStartScript(QStringLiteral("/nonexistent/StartDB.sql")), std::runtime_error);
    EXPECT_FALSE(databaseExists(QStringLiteral("konfiguracija")));
}

TEST_F(FirstRun, ALaterYearTakesTheCodeListsFromThePreviousYearAndTheChartOnlyWhenAsked)
{
    {
        // The inner block ends this prompter before the next one is made. Each later call gets its
        // own in the same way, so its `prompts[0]` belongs to that call.
        ui::ScriptedPrompter prompter;
        prompter.expectInput(QStringLiteral("2024"));
        ASSERT_EQ(schema::FirstRunSetup(MySql, script, options()), schema::FirstRunResult::Done);
    }
    // Marks in 2024 that only a copy from 2024 carries over.
    admin.exec(QStringLiteral("insert into kor1god2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) "
                              "values ('Izvori finansiranja', '99', 'Oznaka 2024')"));
    admin.exec(QStringLiteral("insert into kor1god2024.konta (Konto, Naziv) values ('999998', 'Oznaka 2024')"));
    // A document mark, unlike the two above: it must not reach a new year whatever the answer
    // about the chart.
    admin.exec(QStringLiteral("insert into kor1god2024.finglava (Datum, Opis) values ('2024-05-01', 'Oznaka 2024')"));

    // `chartAnswer` is the reply to the chart question, with `None` meaning that no question is
    // expected; `chartMarks` is how many marked accounts the new year should then hold.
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
        // The code lists do not depend on the answer: 2025 gets the marked source although the
        // reply was No, while 2023 has no year before it and gets 0.
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d
                        + QStringLiteral(".sifrarnicistalni where Naziv='Oznaka 2024'")),
                  c.year == 2025 ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d + QStringLiteral(".konta where Naziv='Oznaka 2024'")),
                  c.chartMarks);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d + QStringLiteral(".finglava")), 0)
            << "documents never come from the previous year";
    }
    // The one row is that of 2024, written by `FirstRunSetup`; the two calls in the loop created
    // databases without adding to it.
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
    // The same call with Yes in place of No turns the expected count from 0 into 1, so the answer
    // alone decides whether the chart is copied.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2025.konta where Naziv='Oznaka 2024'")), 1);

    // A year whose database exists is refused and left as it is.
    {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        EXPECT_FALSE(schema::CreateFirstYearDatabase(MySql, 2025));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Godina 2025 je vec kreirana!\r\nOperacija otkazana."));
    }
    // The mark came from 2024 and is not in the template, so finding it still here shows that the
    // refused call did not rebuild the database.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2025.konta where Naziv='Oznaka 2024'")), 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
