// The schema upgrade at start-up: the dispatcher (first run, version
// comparison, the program-budget introduction, the checks before the first
// steps, a refused step and the next start), the step scripts and their
// guards, and the steps 2.3.1.0 to 2.5.4.4 on small year databases.

#include "edition/EditionPolicy.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"

#include "platform/core/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using core::Edition;
namespace sql = db::sql;

// Lets gtest compare the text with plain string literals and print it readably when an expectation
// fails. QString::toStdString gives UTF-8.
std::string s(const QString& q)
{
    return q.toStdString();
}

// A year database as the checks before the first steps accept it (version
// 2.3.0.0): the tables the steps 2.3.1.0 to 2.5.4.4 and the program-budget
// introduction touch, with the columns they read, and none they add.
QString yearBase(bool withRecgla = true)
{
    QString ddl;
    // The column list goes directly before PRIMARY KEY, so `columns` must end with a comma or be
    // empty. An empty list gives a table that holds just `Record`. A list without the trailing
    // comma would break the CREATE TABLE.
    auto table = [&](const QString& name, const QString& columns) {
        ddl += QStringLiteral("CREATE TABLE `%1` (`Record` int(11) NOT NULL auto_increment, %2 PRIMARY KEY (`Record`)) "
                              "ENGINE=InnoDB DEFAULT CHARSET=latin1;\n")
                   .arg(name, columns);
    };
    table(QStringLiteral("ulplacanja"), QStringLiteral("god int(11), konto0 varchar(20), sp varchar(10), ik varchar(10),"));
    QString racuni;
    // Builds Racun1 to Racun8. Each piece ends with a comma and a space, so the text can be
    // spliced into the middle of the column list below.
    for (int i = 1; i <= 8; ++i)
        racuni += QStringLiteral("Racun%1 varchar(50), ").arg(i);
    table(QStringLiteral("sifrarnicistalni"),
          QStringLiteral("Sifra varchar(20), Naziv varchar(200), Auto int(11), Sifrarnik varchar(50), SifraGla int(11), "
                         "SifraSuf varchar(5), SrkNaziv varchar(50), SifraKursa varchar(20), SifraValute varchar(20), "
                         "Tekst varchar(255), ")
              + racuni
              + QStringLiteral("Datum date, kurs double(15,3), NajmanjaOsnovica double(15,3), Procenat double(15,3), ")
              + (withRecgla ? QStringLiteral("recgla int(11), UNIQUE KEY Sifra (Sifra,Sifrarnik,recgla),")
                            : QStringLiteral("UNIQUE KEY Sifra (Sifra,Sifrarnik),")));
    table(QStringLiteral("zaposleni"), QStringLiteral("Status varchar(50), Sifra varchar(25), SifraGla int(11), "
                                                      "SifraSuf varchar(5), Naziv varchar(200), konto1 varchar(25),"));
    table(QStringLiteral("konta"), QStringLiteral("konto varchar(20), naziv varchar(200), tipKonta varchar(20), "
                                                  "Prihod varchar(5), rashod varchar(5), devizniKonto varchar(5), "
                                                  "kursValute varchar(20), dugpocetno varchar(20), "
                                                  "potrazivanjepocetno varchar(20),"));
    QString kolone;
    // Adds kolona4 to kolona10, seven columns, again with the trailing comma that the surrounding
    // list relies on.
    for (int i = 4; i <= 10; ++i)
        kolone += QStringLiteral("kolona%1 double(15,3), ").arg(i);
    table(QStringLiteral("obrazac5stavkeprazan"),
          QStringLiteral("OznakaOP int(11), Konto varchar(20), Naziv varchar(255), Naziv2 varchar(255), tekst varchar(255), "
                         "razlog varchar(255), razlogTrezor varchar(255), ")
              + kolone + QStringLiteral("kons double(15,3), razlika double(15,3), RecGla int(11), kor int(11), god int(11),"));
    table(QStringLiteral("obrazac5stavke"), QStringLiteral("OznakaOP int(11),"));
    table(QStringLiteral("sifrarnici"), QStringLiteral("Sifra varchar(20), SifraGla int(11), Naziv varchar(200), "
                                                       "Sifrarnik varchar(50), SifraSuf varchar(5),"));
    // These tables need nothing but `Record` here: the steps add columns to them. Several tests
    // append their own columns or rows through the `extra` argument of makeYear.
    for (const char* t : {"ulavansi", "ulracuni", "naknadestavke", "ugovoristavke", "prilogveza", "prilogveza1",
                          "prilogveza3", "kontazatv", "kvote", "priloggla7", "priloggla8", "priloggla1temp",
                          "priloggla2temp", "priloggla5temp"})
        table(QLatin1String(t), {});
    // The widths of sp and ik are deliberately larger than the final ones. Steps shorten them to
    // varchar(6) and varchar(5), and the tests read the type afterwards to see that a step really
    // ran in a given database.
    for (const char* t : {"prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke4", "prilogstavke5",
                          "prilogstavke6", "prilogstavke7", "prilogstavke8", "prilogstavke1temp", "prilogstavke2temp",
                          "prilogstavke5temp"})
        table(QLatin1String(t), QStringLiteral("sp varchar(10), ik varchar(10),"));
    table(QStringLiteral("finstavke"), QStringLiteral("sp varchar(10), SifraIndir varchar(10),"));
    table(QStringLiteral("aproprijacije"), QStringLiteral("i1 double(15,3),"));
    for (const char* t : {"priloggla", "priloggla1", "priloggla3", "priloggla4", "priloggla5", "priloggla6"})
        table(QLatin1String(t), QStringLiteral("ik varchar(10),"));
    table(QStringLiteral("myindirkorisnici"), QStringLiteral("Sifra varchar(10),"));
    return ddl;
}

/// The payroll tables as step 2.3.8.5 creates them, for a database that
/// holds them before the upgrade.
const QString kPayrollTables = QStringLiteral(
    "CREATE TABLE zaradegla (Record int(11) NOT NULL auto_increment PRIMARY KEY, Broj int(11), BrutoZarada double(15,3), "
    "UkupnaBrutoZarada double(15,3), NetoZarada double(15,3), UkupnaNetoZarada double(15,3), "
    "DoprinosiPoslodavac double(15,3), DoprinosiZaposleni double(15,3), Porez double(15,3), FinBroj varchar(20), "
    "Datum date, DoprinosiBruto double(15,3), UkupnaBrutoZarada2 double(15,3), ObavezeISindikat double(15,3), "
    "DatumPlacanja date, vrsta varchar(20), UNIQUE KEY Broj (Broj,vrsta)) ENGINE=InnoDB DEFAULT CHARSET=latin1;\n"
    "CREATE TABLE zaradestavke (Record int(11) NOT NULL auto_increment PRIMARY KEY, EK varchar(20), Opis varchar(200), "
    "Iznos double(15,3), RecGla int(11), Racun varchar(50), vrsta varchar(50), strEKStari varchar(20)) "
    "ENGINE=InnoDB DEFAULT CHARSET=latin1;\n");

// One catalogue entry: `broj` goes to kor.Broj and `godina` to godine.Godina. The year database
// that belongs to it is named from both, so {2, 2025} stands for kor2god2025.
struct FirmYearRow {
    int broj;
    int godina;
};

/// The steps of an edition up to and including `last`.
std::vector<schema::Step> stepsUpTo(Edition edition, int last)
{
    // Keeps the order of EditionSteps and includes `last` itself. Handing the dispatcher a
    // shortened list makes it stop at a chosen version even when the program version passed beside
    // it is higher: with 2816 as the program version and steps up to 2404, the counter ends at
    // 2404.
    std::vector<schema::Step> steps;
    for (const schema::Step& step : schema::EditionSteps(edition::Policy(edition)))
        if (step.threshold <= last)
            steps.push_back(step);
    return steps;
}

// Two connections share the work. `admin` builds the databases and inspects the results, while
// `mysql` is the one handed to the upgrade, so its statement count covers the upgrade alone. Rows
// that the upgrade writes are read back through `admin`; under InnoDB's default isolation they
// show up there once they are committed, so a counter that reads as expected was also committed.
class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        // The server's MySql connection of the program: database `mysql`,
        // auto-commit off.
        testutil::connectAsProgram(mysql);
    }

    void TearDown() override
    {
        // An open transaction holds metadata locks: end it before the
        // databases are dropped.
        mysql.disconnect();
        admin.disconnect();
    }

    /// The catalogue: `opcije` with the standard counter (`verzija`) and,
    /// when given, the program-budget counter (nullopt: no pb_ver columns;
    /// 0: columns without values), and the firms and years.
    void makeCatalogue(int verzija, std::optional<int> pbVer, const std::vector<FirmYearRow>& firmYears)
    {
        // Tests that loop over editions or cases call this repeatedly for the same database, and
        // the `create table` statements below have no "if not exists". They therefore depend on
        // `create` starting from an empty database.
        dbs.create(schema::kCatalogDatabase, {});
        admin.exec(QStringLiteral("use konfiguracija"));
        QString columns = QStringLiteral("Verzija1 int(11), Verzija2 int(11), Verzija3 int(11), Verzija4 int(11), "
                                         "UlRacNY tinyint(1), SamoStavke tinyint(1)");
        // Leaving the columns out altogether is what makes the program-budget edition run its
        // introduction. It is a different state from columns that exist but hold NULL, which
        // `counter` reads as 0.
        if (pbVer)
            columns += QStringLiteral(", pb_ver1 int(11), pb_ver2 int(11), pb_ver3 int(11), pb_ver4 int(11)");
        admin.exec(QStringLiteral("create table opcije (") + columns + QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=latin1"));
        admin.exec(QStringLiteral("insert into opcije (Verzija1,Verzija2,Verzija3,Verzija4) values (") + digits(verzija) + u')');
        // The version number is stored one digit per column: 2817 becomes 2, 8, 1, 7. The update
        // has no condition because `opcije` holds the single row inserted just above.
        if (pbVer && *pbVer > 0)
            admin.exec(QStringLiteral("update opcije set pb_ver1=%1,pb_ver2=%2,pb_ver3=%3,pb_ver4=%4")
                           .arg(*pbVer / 1000)
                           .arg(*pbVer / 100 % 10)
                           .arg(*pbVer / 10 % 10)
                           .arg(*pbVer % 10));
        admin.exec(QStringLiteral("create table kor (Record int(11) NOT NULL auto_increment PRIMARY KEY, Broj int(11)) "
                                  "ENGINE=InnoDB"));
        admin.exec(QStringLiteral("create table godine (Record int(11) NOT NULL auto_increment PRIMARY KEY, "
                                  "Godina int(11), Rec_Fir int(11)) ENGINE=InnoDB"));
        for (const FirmYearRow& fy : firmYears) {
            // The firm is looked up first, so a firm given with several years gets one row in
            // `kor` and one row in `godine` for each year. Rec_Fir takes the Record of that row
            // and not the firm number. With {1, 2024} and {3, 2026} firm 3 gets Record 2, and its
            // database is still kor3god2026, so code that mixed up the two would be noticed.
            QVariant rec = admin.scalar(QStringLiteral("select Record from kor where Broj=") + sql::integer(fy.broj));
            if (rec.isNull()) {
                admin.exec(QStringLiteral("insert into kor (Broj) values (") + sql::integer(fy.broj) + u')');
                rec = admin.lastInsertId();
            }
            admin.exec(QStringLiteral("insert into godine (Godina,Rec_Fir) values (") + sql::integer(fy.godina) + u','
                       + sql::integer(rec.toLongLong()) + u')');
        }
    }

    // Splits a version into the four values for the insert: 2359 gives "2,3,5,9". The first part
    // is not reduced modulo 10, so versions are expected to have four digits.
    static QString digits(int v)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(v / 1000).arg(v / 100 % 10).arg(v / 10 % 10).arg(v % 10);
    }

    /// A year database from the base fixture, then `extra` statements in it.
    void makeYear(const QString& name, const QString& extra = {}, bool withRecgla = true)
    {
        // The base script uses unqualified table names, so the new database must be selected
        // before it runs. `extra` comes after the base tables and may alter, drop or fill them;
        // its unqualified names refer to this database too.
        dbs.create(name, {});
        admin.exec(QStringLiteral("use ") + sql::identifier(name));
        testutil::runScript(admin, yearBase(withRecgla) + extra);
    }

    // Reads the four columns back into one number, the reverse of `digits`: 2, 3, 6, 9 gives
    // ((2*10+3)*10+6)*10+9 = 2369. NULL counts as 0. The prefix may be written in lower case
    // although the columns are created as Verzija1 and so on, since MySQL column names ignore
    // case.
    int counter(const QString& prefix)
    {
        const db::ResultSet rs = admin.query(QStringLiteral("select ") + prefix + QStringLiteral("1,") + prefix
                                             + QStringLiteral("2,") + prefix + QStringLiteral("3,") + prefix
                                             + QStringLiteral("4 from konfiguracija.opcije"));
        int v = 0;
        for (int i = 0; i < 4; ++i)
            v = v * 10 + rs.rows.at(0).at(i).toInt();
        return v;
    }
    int verzija() { return counter(QStringLiteral("verzija")); }
    int pbVer() { return counter(QStringLiteral("pb_ver")); }

    // Database and table are compared in lower case, which is how the fixtures name them, while
    // callers may pass the spelling used in a step. The column name goes through unchanged because
    // MySQL matches it without regard to case.
    bool hasColumn(const QString& database, const QString& table, const QString& column)
    {
        return admin.scalar(QStringLiteral("select count(*) from information_schema.columns where table_schema=")
                            + sql::text(database.toLower()) + QStringLiteral(" and table_name=") + sql::text(table.toLower())
                            + QStringLiteral(" and column_name=") + sql::text(column))
                   .toInt()
            > 0;
    }

    // Gives the full type with its length, such as "varchar(6)". If the column does not exist the
    // query has no row and the result is an empty string, so a comparison with an expected type
    // fails instead of passing unnoticed.
    QString columnType(const QString& database, const QString& table, const QString& column)
    {
        return admin
            .scalar(QStringLiteral("select column_type from information_schema.columns where table_schema=")
                    + sql::text(database.toLower()) + QStringLiteral(" and table_name=") + sql::text(table.toLower())
                    + QStringLiteral(" and column_name=") + sql::text(column))
            .toString();
    }

    bool hasTable(const QString& database, const QString& table)
    {
        return admin.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                            + sql::text(database.toLower()) + QStringLiteral(" and table_name=") + sql::text(table.toLower()))
                   .toInt()
            > 0;
    }

    // Returns the first value of the result as a number. It also serves to fetch a key such as
    // Record or recgla, not just count(*). NULL comes back as 0.
    qint64 count(const QString& sqlText) { return admin.scalar(sqlText).toLongLong(); }

    // Declared before the connections on purpose to be kept so: members are destroyed in reverse
    // order, and the scratch databases thus outlive both connections.
    testutil::ScratchDatabases dbs;
    db::Connection admin;
    db::Connection mysql{QStringLiteral("MySql")};
    // UpgradeDatabase gets no prompter as an argument, yet its messages arrive here. A test that
    // expects a message announces it with expectMessage before the call; `problems()` is then
    // compared with an empty string to show that the script of prompts and the real ones agree.
    ui::ScriptedPrompter prompter;
};

// --- the dispatcher --------------------------------------------------------------

TEST_F(UpgradeTest, FirstRunWithoutCatalogueDoesNothing)
{
    // A catalogue left on the server would turn this into an ordinary start, so it is removed
    // first.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS konfiguracija"));
    for (Edition edition : {Edition::ProgramBudget, Edition::Standard}) {
        // The count runs on over the life of the connection, so the tests compare the difference
        // before and after a call. The connection is shared by both passes of this loop.
        const quint64 before = mysql.statementCount();
        EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(edition)));
        EXPECT_EQ(mysql.statementCount() - before, 1u) << "only \"show databases\"";
    }
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_EQ(prompter.problems(), "");
}

// Program and database versions, with 50 firm-year databases in the
// catalogue (not created: a start with nothing due must not look at them).
TEST_F(UpgradeTest, VersionComparisonAndNothingDue)
{
    // The number of firms gives the statement limits below their meaning. One statement per
    // database would cost 50, far above the limit of 3 or 4, so a start that visits the year
    // databases cannot slip through.
    std::vector<FirmYearRow> firms;
    for (int i = 1; i <= 50; ++i)
        firms.push_back({i, 2024});

    struct Case {
        Edition edition;
        int verzija;
        std::optional<int> pbVer;
        bool result;
        QString message; // empty: none
        quint64 maxStatements;
    };
    // Each edition compares its own counter. For program-budget 2817 is newer than the program and
    // 2816 is not, and the message cites 2817 although the standard counter says 2681. The
    // standard edition goes by 2682 and ignores the 2816 beside it. The last case has no pb_ver
    // columns at all, so the standard edition must not read them. Program-budget is allowed one
    // statement more.
    const Case cases[] = {
        {Edition::ProgramBudget, 2681, 2817, false, schema::kProgramOlderMessage + QStringLiteral("2817"), 4},
        {Edition::ProgramBudget, 2681, 2816, true, {}, 4},
        {Edition::Standard, 2682, 2816, false, schema::kProgramOlderMessage + QStringLiteral("2682"), 3},
        {Edition::Standard, 2681, std::nullopt, true, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.edition == Edition::Standard ? "standard " : "program-budget ")
                                        << c.verzija);
        // The catalogue is built anew for each case, so neither the counters nor the pb_ver
        // columns of the case before carry over.
        makeCatalogue(c.verzija, c.pbVer, firms);
        prompter.reset();
        if (!c.message.isEmpty())
            prompter.expectMessage(ui::Button::Ok);
        const quint64 before = mysql.statementCount();
        // The call with two arguments takes the program version and the steps from the edition. In
        // these cases false goes together with a database newer than the program; elsewhere in
        // these tests a step that fails still gives true.
        EXPECT_EQ(schema::UpgradeDatabase(mysql, edition::Policy(c.edition)), c.result);
        EXPECT_LE(mysql.statementCount() - before, c.maxStatements);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompter.prompts.empty());
        } else {
            // ASSERT and not EXPECT, because the next lines index into the list and would read
            // past its end if no prompt had come.
            ASSERT_EQ(prompter.prompts.size(), 1u);
            EXPECT_EQ(s(prompter.prompts[0].text), s(c.message));
            EXPECT_EQ(s(prompter.prompts[0].caption), s(ui::kApplicationTitle));
        }
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(verzija(), c.verzija) << "nothing was written";
        EXPECT_TRUE(prompter.cursorCalls.empty());
    }
}

// Three starts on one catalogue: the standard edition, which must leave the program-budget counter
// out, then the program-budget edition, which introduces it, and the same start once more, which
// must find nothing to do.
TEST_F(UpgradeTest, ProgramBudgetIntroductionAddsCounterAndColumns)
{
    makeCatalogue(2681, std::nullopt, {{1, 2024}});
    makeYear(schema::kTemplateDatabase);
    // One firm-year database has one of the columns already.
    makeYear(QStringLiteral("kor1god2024"), QStringLiteral("alter table zaposleni add column strPASifra varchar(20);"));

    // The standard edition never adds the program-budget counter.
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2681)));
    EXPECT_FALSE(hasColumn(schema::kCatalogDatabase, QStringLiteral("opcije"), QStringLiteral("pb_ver1")));

    // The program version is 2816 but the steps end at 2681, so nothing after the introduction
    // runs and its result can be seen by itself. That is why the counter is expected at 2681 and
    // not at 2816.
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget), 2816, stepsUpTo(Edition::ProgramBudget, 2681)));
    EXPECT_EQ(pbVer(), 2681);
    EXPECT_EQ(verzija(), 2681) << "the standard counter keeps its value";
    // The firm-year database started with zaposleni.strPASifra already present. Adding it blindly
    // would be refused as a duplicate column, so reaching the end in both databases shows that the
    // introduction tests for each column it meets there.
    for (const QString& database : {schema::kTemplateDatabase, QStringLiteral("kor1god2024")}) {
        SCOPED_TRACE(s(database));
        EXPECT_TRUE(hasTable(database, QStringLiteral("pb_sifarnik")));
        EXPECT_EQ(s(columnType(database, QStringLiteral("kvote"), QStringLiteral("strSP"))), "varchar(20)");
        for (const char* t : {"prilogstavke", "prilogstavke5temp", "prilogstavke8", "finstavke"})
            EXPECT_TRUE(hasColumn(database, QLatin1String(t), QStringLiteral("PASifra"))) << t;
        for (const char* t : {"naknadestavke", "ugovoristavke", "ulplacanja", "zaposleni"})
            EXPECT_TRUE(hasColumn(database, QLatin1String(t), QStringLiteral("strPASifra"))) << t;
        EXPECT_TRUE(hasColumn(database, QStringLiteral("ugovoristavke"), QStringLiteral("strFK")));
    }
    EXPECT_EQ(prompter.problems(), "");

    // A second start finds the counter and introduces nothing again.
    const quint64 before = mysql.statementCount();
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget), 2816, stepsUpTo(Edition::ProgramBudget, 2681)));
    // The same limit as a start with nothing due in VersionComparisonAndNothingDue. Going through
    // the introduction again would need far more statements.
    EXPECT_LE(mysql.statementCount() - before, 4u);
}

// The introduction fails at a firm-year database: the message names it, and
// the catalogue is left without the counter, so the next start runs the
// introduction again (an empty counter would read as version 0).
TEST_F(UpgradeTest, FailedIntroductionIsRunAgain)
{
    makeCatalogue(2681, std::nullopt, {{1, 2024}});
    makeYear(schema::kTemplateDatabase);
    // A table the server cannot give a nullable column.
    makeYear(QStringLiteral("kor1god2024"),
             QStringLiteral("drop table kvote; create table kvote (Sifra varchar(20) NOT NULL) ENGINE=CSV;"));
    prompter.expectMessage(ui::Button::Ok);

    // Here the later steps up to 2816 are offered as well. A single prompt therefore shows that
    // the failed introduction ends the run and that no later step is tried on a half-prepared set
    // of databases.
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget), 2816, stepsUpTo(Edition::ProgramBudget, 2816)));
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("2.6.8.1"))) << s(prompter.prompts[0].text);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("(baza: kor1god2024)"))) << s(prompter.prompts[0].text);
    // The counter columns are the last thing the introduction adds, so a failure in a year
    // database happens before them. MySQL commits each schema change by itself and cannot take it
    // back, which is why the template keeps pb_sifarnik while the catalogue shows no sign of the
    // introduction.
    EXPECT_FALSE(hasColumn(schema::kCatalogDatabase, QStringLiteral("opcije"), QStringLiteral("pb_ver1")));
    EXPECT_TRUE(hasTable(schema::kTemplateDatabase, QStringLiteral("pb_sifarnik"))) << "the template went first";

    // Removes the obstacle: InnoDB accepts nullable columns. The table is converted and its column
    // loosened in one statement.
    admin.exec(QStringLiteral("alter table kor1god2024.kvote engine=InnoDB, modify Sifra varchar(20) NULL"));
    prompter.reset();
    // The template already has what the first attempt added, so this run also shows that the
    // introduction can pass over finished databases and complete the remaining one.
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget), 2816, stepsUpTo(Edition::ProgramBudget, 2681)));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(pbVer(), 2681);
    EXPECT_TRUE(hasColumn(QStringLiteral("kor1god2024"), QStringLiteral("kvote"), QStringLiteral("strSP")));
}

// A check before one of the first six steps fails: the message, no further
// step, and the steps before it recorded; the next start resumes there.
TEST_F(UpgradeTest, FailedCheckStopsAndNextStartResumes)
{
    // Both editions go through the same failure because they record progress in different
    // counters. The databases are rebuilt at the start of each pass.
    for (Edition edition : {Edition::Standard, Edition::ProgramBudget}) {
        SCOPED_TRACE(edition == Edition::Standard ? "standard" : "program-budget");
        makeCatalogue(2300, 2300, {{1, 2024}, {2, 2024}});
        makeYear(schema::kTemplateDatabase);
        makeYear(QStringLiteral("kor1god2024"));
        makeYear(QStringLiteral("kor2god2024"), QStringLiteral("alter table ulplacanja drop column konto0;"));
        prompter.reset();
        prompter.expectMessage(ui::Button::Ok);

        EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(edition), 2816, stepsUpTo(edition, 2544)));
        ASSERT_EQ(prompter.prompts.size(), 1u);
        EXPECT_EQ(s(prompter.prompts[0].text), s(schema::kPrecheckFailedMessage));
        EXPECT_EQ(verzija(), 2340);
        EXPECT_EQ(pbVer(), edition == Edition::ProgramBudget ? 2340 : 2300)
            << "the program-budget edition reads pb_ver, so it records there too";
        EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.sifrarnici where Sifra='110X3'")), 1)
            << "step 2.3.4.0 ran";
        EXPECT_FALSE(hasColumn(QStringLiteral("kor1god2024"), QStringLiteral("prilogstavke"), QStringLiteral("KontoNIP")))
            << "nothing after the check ran";
        EXPECT_TRUE(prompter.cursorCalls.empty()) << "the steps before 2.3.6.0 run without the busy cursor";

        // Mended: the next start goes on from 2.3.5.0, without running 2.3.3.0 twice.
        admin.exec(QStringLiteral("alter table kor2god2024.ulplacanja add column konto0 varchar(20)"));
        prompter.reset();
        EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(edition), 2816, stepsUpTo(edition, 2404)));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(verzija(), 2404);
        EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.obrazac5stavkeprazan where OznakaOP=5194")), 1);
        EXPECT_TRUE(hasColumn(QStringLiteral("kor2god2024"), QStringLiteral("prilogstavke"), QStringLiteral("KontoNIP")));
    }
}

// The steps 2.3.1.0 to 2.5.4.4 in one pass over the template and two
// firm-year databases that differ in what they hold.
class UpgradeRangeTest : public UpgradeTest {
protected:
    // Builds three databases that take different branches of the guarded steps. In the scripts the
    // order of inserts matters: the header 'zarade' comes first and receives Record 1, which the
    // line for 411118 in firm 1 then names as its RecGla. The catalogue has no pb_ver columns, as
    // the standard edition does without them.
    void makeWorld()
    {
        makeCatalogue(2300, std::nullopt, {{1, 2024}, {2, 2025}});
        makeYear(schema::kTemplateDatabase,
                 kPayrollTables
                     + QStringLiteral(
                         "insert into zaradegla (Broj,vrsta) values (0,'zarade');\n"
                         "insert into priloggla (ik) values ('1');\n"
                         "insert into obrazac5stavkeprazan (OznakaOP,Konto) values (5193,'1'),(5194,'2'),(5200,'3');\n"));
        // Firm 1: a salary template that has line 411118 already, the sick-leave
        // template, document kind 01 and a request.
        makeYear(QStringLiteral("kor1god2024"),
                 kPayrollTables
                     + QStringLiteral(
                         "insert into zaradegla (Broj,vrsta) values (0,'zarade');\n"
                         "insert into zaradestavke (EK,RecGla) values ('411118',1);\n"
                         "insert into zaradegla (Broj,vrsta) values (0,'bolPreko30Dana');\n"
                         "insert into sifrarnicistalni (Sifra,Sifrarnik) values ('01','RacDok');\n"
                         "insert into priloggla (ik) values ('1'),('2');\n"
                         "insert into priloggla7 () values ();\n"));
        // Firm 2: no payroll tables yet, document kind 05 without 01, and
        // "PP OPJ-3" already there.
        makeYear(QStringLiteral("kor2god2025"),
                 QStringLiteral("insert into sifrarnicistalni (Sifra,Sifrarnik) values ('05','RacDok');\n"
                                "insert into zaposleni (Status,Sifra,SifraGla,Naziv) values ('OPJ_Vrste','03',3,'x');\n"
                                "insert into priloggla (ik) values ('1');\n"));
    }

    // Collects the (table, column) pairs that the steps between `from` and `to`, both included,
    // say they add. It uses a listing probe, so no database is read and the result does not depend
    // on what the server holds. Steps without a build function record a version and are skipped.
    // Table names are lowered and held in a set, so a column named by two steps, or with two
    // spellings of its table, appears once.
    static std::set<std::pair<QString, QString>> addedYearColumns(int from, int to)
    {
        std::set<std::pair<QString, QString>> columns;
        schema::SchemaProbe listing = schema::SchemaProbe::listing();
        for (const schema::Step& step : schema::AllSteps()) {
            if (step.threshold < from || step.threshold > to || !step.build)
                continue;
            // The script gets the threshold of its step, so each step needs a new one. The edition
            // is fixed to Standard, which is the one the range tests run.
            schema::StepScript script(listing, step.threshold, edition::Policy(Edition::Standard));
            step.build(script);
            for (const auto& [table, column] : script.addedYearColumns())
                columns.emplace(table.toLower(), column);
        }
        return columns;
    }
};

TEST_F(UpgradeRangeTest, StepsFrom2310To2544)
{
    makeWorld();
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(verzija(), 2544);

    // Busy cursor from 2.3.6.0 on, around each step: 68 steps.
    EXPECT_EQ(prompter.cursorCalls.size(), 2u * 68u);
    EXPECT_FALSE(prompter.busyCursor());

    const QStringList all{schema::kTemplateDatabase, QStringLiteral("kor1god2024"), QStringLiteral("kor2god2025")};
    // Every column the steps from 2.3.6.0 on can add is there (2.3.1.0 to
    // 2.3.5.0 find theirs present: the checks require them).
    const auto columns = addedYearColumns(2360, 2544);
    // Guards the loop below: if the listing came back empty or nearly so, the loop would check
    // nothing and still pass.
    EXPECT_GT(columns.size(), 150u);
    for (const QString& database : all)
        for (const auto& [table, column] : columns)
            EXPECT_TRUE(hasColumn(database, table, column)) << s(database) << "." << s(table) << "." << s(column);
    // Firm 2 starts without payroll tables, so zaradegla and zaradestavke being there shows that
    // they were created. In the other two databases the same step had to accept the existing ones.
    for (const char* t : {"zaradegla", "zaradestavke", "preknjizavanja", "export_obaveza", "export_obavezastavke",
                          "export_placanje", "export_placanjestavke", "zpzbirni_konfig", "zpzbirni_gla",
                          "zpzbirni_stavke"})
        for (const QString& database : all)
            EXPECT_TRUE(hasTable(database, QLatin1String(t))) << s(database) << "." << t;

    // Types the later steps changed.
    EXPECT_EQ(s(columnType(QStringLiteral("kor2god2025"), QStringLiteral("prilogstavke5temp"), QStringLiteral("sp"))),
              "varchar(6)");
    // Both spellings name the same column, since MySQL ignores case in column names. A step that
    // writes IK must therefore find and change `ik`, not add a second column.
    EXPECT_EQ(s(columnType(QStringLiteral("kor2god2025"), QStringLiteral("priloggla3"), QStringLiteral("ik"))), "varchar(5)");
    EXPECT_EQ(s(columnType(QStringLiteral("kor2god2025"), QStringLiteral("priloggla3"), QStringLiteral("IK"))), "varchar(5)");
    EXPECT_EQ(s(columnType(schema::kTemplateDatabase, QStringLiteral("myindirkorisnici"), QStringLiteral("Sifra"))),
              "varchar(5)");
    EXPECT_EQ(s(columnType(schema::kTemplateDatabase, QStringLiteral("aproprijacije"), QStringLiteral("i15TA"))),
              "double(15,3)");
    EXPECT_EQ(s(columnType(schema::kTemplateDatabase, QStringLiteral("priloggla"), QStringLiteral("blnKonDok"))),
              "tinyint(1)");

    // 2.3.3.0: the empty Obrazac 5 makes room for row 5194; 66 new accounts.
    EXPECT_EQ(s(admin.query(QStringLiteral("select group_concat(OznakaOP order by OznakaOP) from "
                                           "praznagodina.obrazac5stavkeprazan"))
                    .scalar()
                    .toString()),
              "5193,5194,5195,5201");
    // The base table is empty, so the total equals the number of accounts the step inserts.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.konta")), 66);
    EXPECT_EQ(s(admin.scalar(QStringLiteral("select tipKonta from kor2god2025.konta where konto='4219'")).toString()),
              "sinteticki");
    // The name contains letters outside ASCII, so this also checks that they pass through both
    // connections unchanged.
    EXPECT_EQ(s(admin.scalar(QStringLiteral("select naziv from kor2god2025.konta where konto='123961'")).toString()),
              "Porez na dodatu vrednost u primljenim fakturama po opštoj stopi (osim plaćenih avansa)");
    // 2.3.4.0 and 2.3.5.0 (the firm-year databases have konto0: nothing).
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.sifrarnici where Sifrarnik='Dokument glavna knjige'")),
              4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaposleni where Status='Avansi OS'")), 0);
    EXPECT_FALSE(hasColumn(QStringLiteral("kor1god2024"), QStringLiteral("ulavansi"), QStringLiteral("OS")));

    // Salary template lines: 411118 and 411119 (2.3.9.4, 2.3.9.5) and 411151
    // (2.5.3.5; 2.5.3.7 finds it in the template and adds no second one).
    EXPECT_EQ(s(admin.scalar(QStringLiteral("select group_concat(EK order by EK) from praznagodina.zaradestavke z join "
                                            "praznagodina.zaradegla g on g.Record=z.RecGla where g.vrsta='zarade'"))
                    .toString()),
              "411118,411119,411151");
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradestavke where EK='411118'")), 1);
    // concat gives NULL as soon as one part is NULL, so this also shows that none of the three
    // columns was left without a value.
    EXPECT_EQ(s(admin.scalar(QStringLiteral("select concat(vrsta,'|',Racun,'|',Iznos) from praznagodina.zaradestavke "
                                            "where EK='411119'"))
                    .toString()),
              "BRUTOZARADA||0.000");
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.zaradestavke where EK like '4111%'")), 0)
        << "no salary template, no line";

    // 2.5.0.0: the eight document kinds where code 01 is missing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.sifrarnicistalni where Sifrarnik='RacDok'")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.sifrarnicistalni where Sifrarnik='RacDok'")), 1);
    // The guard looks at code 01 alone. Firm 2 has just 05, which does not hold the insert back,
    // so its one row and the eight new ones make 9. Firm 1 has 01 and keeps its single row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.sifrarnicistalni where Sifrarnik='RacDok'")), 9);
    // 2.5.1.2: the OPJ kinds that are missing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.zaposleni where Status='OPJ_Vrste'")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.zaposleni where Status='OPJ_Vrste' and Sifra='03'")), 1);
    EXPECT_EQ(s(admin.scalar(QStringLiteral("select Naziv from praznagodina.zaposleni where Status='OPJ_Vrste' and "
                                            "Sifra='08'"))
                    .toString()),
              "PP OPJ-8");

    // 2.5.3.7: every request of a firm-year database gets its year's suffix;
    // the template's requests keep theirs.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.priloggla where strBrojZahtevaSuf='24'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.priloggla7 where strBrojZahtevaSuf='24'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor2god2025.priloggla where strBrojZahtevaSuf='25'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.priloggla where strBrojZahtevaSuf is null")), 1);

    // 2.5.4.2: header and nine lines together, keyed to the header; none
    // where the header was there already. The payment codes go to the
    // firm-year databases only (the template has them from 2.3.9.4).
    for (const QString& database : {schema::kTemplateDatabase, QStringLiteral("kor2god2025")}) {
        // QString::arg replaces all places of %1 at once, so the database name is filled in at
        // both tables with one call.
        const QString q = QStringLiteral("select count(*) from %1.zaradestavke z join %1.zaradegla g on g.Record=z.RecGla "
                                         "where g.Broj=0 and g.vrsta='bolPreko30Dana'")
                              .arg(database);
        EXPECT_EQ(count(q), 9) << s(database);
    }
    // The header in firm 1 was there before the upgrade, without lines. The step treats the header
    // as the sign that its work is done, so the lines stay at 0 and the header is not doubled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradestavke z join kor1god2024.zaradegla g on "
                                   "g.Record=z.RecGla where g.vrsta='bolPreko30Dana'")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradegla where vrsta='bolPreko30Dana'")), 1);

    // Run again from 2.3.7.0: every statement is guarded or repeatable, so
    // nothing is refused and no row doubles.
    admin.exec(QStringLiteral("update konfiguracija.opcije set Verzija1=2,Verzija2=3,Verzija3=6,Verzija4=9"));
    // One sum over the tables into which the steps insert rows: three of firm 2 and two of the
    // template. It is taken before and after the rerun, and an insert without a guard would raise
    // it.
    const qint64 rowsBefore = count(QStringLiteral("select (select count(*) from kor2god2025.zaradestavke) + (select "
                                                   "count(*) from kor2god2025.sifrarnicistalni) + (select count(*) from "
                                                   "kor2god2025.zaposleni) + (select count(*) from "
                                                   "praznagodina.zaradestavke) + (select count(*) from "
                                                   "praznagodina.zaradegla)"));
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(verzija(), 2544);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from kor2god2025.zaradestavke) + (select count(*) from "
                                   "kor2god2025.sifrarnicistalni) + (select count(*) from kor2god2025.zaposleni) + (select "
                                   "count(*) from praznagodina.zaradestavke) + (select count(*) from "
                                   "praznagodina.zaradegla)")),
              rowsBefore);
}

// A step that the server refuses stops the upgrade with a message naming the
// step, the database and the server's message; its version stays
// unrecorded and the next start runs it again.
TEST_F(UpgradeRangeTest, RefusedStepStopsAndNextStartResumesAtIt)
{
    makeWorld();
    ASSERT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2501)));
    ASSERT_EQ(verzija(), 2501);
    admin.exec(QStringLiteral("drop table kor2god2025.prilogstavke8"));
    prompter.reset();
    prompter.expectMessage(ui::Button::Ok);

    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)));
    ASSERT_EQ(prompter.prompts.size(), 1u);
    const QString text = prompter.prompts[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("2.5.0.2"))) << s(text);
    EXPECT_TRUE(text.contains(QStringLiteral("kor2god2025"))) << s(text);
    EXPECT_TRUE(text.contains(QStringLiteral("prilogstavke8"))) << "the server's message: " << s(text);
    EXPECT_FALSE(prompter.prompts[0].busyCursor) << "the message comes after the busy cursor";
    EXPECT_EQ(verzija(), 2501) << "the refused step's version is not recorded";
    // priloggla.strBanka_PIB comes from a step after 2.5.0.2. Its absence shows that the run ended
    // at the refusal and did not go on to steps that assume the earlier ones.
    EXPECT_FALSE(hasColumn(schema::kTemplateDatabase, QStringLiteral("priloggla"), QStringLiteral("strBanka_PIB")))
        << "no later step ran";

    // Mended and started again: the upgrade resumes at 2.5.0.2.
    admin.exec(QStringLiteral("create table kor2god2025.prilogstavke8 (Record int(11) NOT NULL auto_increment PRIMARY KEY, "
                              "ik varchar(10), sp varchar(6))"));
    prompter.reset();
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(verzija(), 2544);
    EXPECT_EQ(s(columnType(QStringLiteral("kor2god2025"), QStringLiteral("prilogstavke8"), QStringLiteral("ik"))),
              "varchar(5)");
}

// The catalogue names kor3god2026, but no such database is created. The outcome depends on when
// the step first touches it: while its script runs, which gives a message, or already while the
// script is being built, which gives an exception.
TEST_F(UpgradeTest, MissingFirmYearDatabase)
{
    makeCatalogue(2359, std::nullopt, {{1, 2024}, {3, 2026}});
    makeYear(schema::kTemplateDatabase);
    makeYear(QStringLiteral("kor1god2024"));

    // A step without tests fails at the "use" line of the missing database.
    prompter.expectMessage(ui::Button::Ok);
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)));
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("2.3.6.0"))) << s(prompter.prompts[0].text);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("(baza: kor3god2026)"))) << s(prompter.prompts[0].text);
    EXPECT_EQ(verzija(), 2359);
    // finstavke.sp began as varchar(10). Schema changes are committed one by one, so the first
    // firm keeps the shorter type although the step as a whole is not recorded. Running the step
    // again must therefore tolerate databases that already have it.
    EXPECT_EQ(s(columnType(QStringLiteral("kor1god2024"), QStringLiteral("finstavke"), QStringLiteral("sp"))), "varchar(6)")
        << "the databases before it keep the step's changes";

    // A step whose tests look into it cannot be built: the error reaches the caller.
    admin.exec(QStringLiteral("update konfiguracija.opcije set Verzija4=0, Verzija3=6"));
    prompter.reset();
    // Building the script comes before running it, so this error does not take the path that turns
    // a refused statement into a message. No message is announced to the prompter, and the checks
    // below make sure that none appeared, that the version stayed and that the busy cursor was
    // taken back despite the exception.
    EXPECT_THROW(schema::UpgradeDatabase(mysql, edition::Policy(Edition::Standard), 2681, stepsUpTo(Edition::Standard, 2544)), db::DbError);
    EXPECT_EQ(verzija(), 2360);
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_FALSE(prompter.busyCursor());

    // A catalogue row that does not make a database name is refused too.
    admin.exec(QStringLiteral("update konfiguracija.kor set Broj=-3 where Broj=3"));
    schema::SchemaProbe probe(mysql);
    EXPECT_THROW(probe.firmYearDatabases(), db::DbError);
}

// The guarded statement is written only for the database that lacks the
// column; the version statement goes last.
TEST_F(UpgradeTest, GuardedStatementsFollowEachDatabase)
{
    // The scripts in this test are built and read but not run, so the databases stay as created.
    // The difference between the firms comes from the column that the first one has beforehand.
    makeCatalogue(2369, std::nullopt, {{1, 2024}, {2, 2024}});
    makeYear(schema::kTemplateDatabase);
    makeYear(QStringLiteral("kor1god2024"), QStringLiteral("alter table prilogstavke add column KontoNIP varchar(20);"));
    makeYear(QStringLiteral("kor2god2024"));

    schema::SchemaProbe probe(mysql);
    schema::StepScript script(probe, 2370, edition::Policy(Edition::Standard));
    // Picks the step by its threshold. Thresholds are unique in the list, which
    // EveryThresholdHasItsStep checks, so one step at most writes into the script.
    for (const schema::Step& step : schema::AllSteps())
        if (step.threshold == 2370)
            step.build(script);
    const QStringList statements = script.statements();

    QString current;
    QMap<QString, QStringList> byDatabase;
    // Statements name their tables without a database, so where one applies follows from the
    // latest "use" line before it. The loop drops those lines and files the others under the name
    // after "use ", which starts at position 4.
    for (const QString& st : statements) {
        if (st.startsWith(QLatin1String("use ")))
            current = st.mid(4);
        else
            byDatabase[current].append(st);
    }
    const QString addKontoNip = QStringLiteral("alter table prilogstavke add column KontoNIP varchar(20)");
    EXPECT_FALSE(byDatabase[QStringLiteral("kor1god2024")].contains(addKontoNip));
    EXPECT_TRUE(byDatabase[QStringLiteral("kor2god2024")].contains(addKontoNip));
    EXPECT_TRUE(byDatabase[schema::kTemplateDatabase].contains(addKontoNip));
    // Without the guard there would be five statements: KontoNIP on four tables and DatumPlacanja.
    // The first firm already has one of them, so four remain.
    EXPECT_EQ(byDatabase[QStringLiteral("kor1god2024")].size(), 4) << "the three other tables and DatumPlacanja";
    // Makes sure the two positions read below exist.
    ASSERT_GE(statements.size(), 2);
    EXPECT_EQ(s(statements.at(statements.size() - 2)), "use konfiguracija");
    EXPECT_EQ(s(statements.back()), "update opcije set Verzija1=2,Verzija2=3,Verzija3=7,Verzija4=0");
}

// Step 2.3.2.0 where a year database still lacks `recgla` (only reachable
// without the check before it): the sub-codes are attached and completed.
TEST_F(UpgradeTest, SubCodesOfStep2320)
{
    // No firms are listed, so the step works on the template alone and the counts below concern
    // one database.
    makeCatalogue(2310, std::nullopt, {});
    // The standard catalogue of the fixture has this column already. It is taken away so that the
    // step has to add it.
    admin.exec(QStringLiteral("alter table konfiguracija.opcije drop column SamoStavke"));
    // The data covers each branch: two sources, 01 and 02, and two accounts with six digits,
    // 424911 and 421111. Account 4219 has four digits and must receive no sub-code. For both kinds
    // there is an old "00" and one other sub-code, and nothing yet says which parent they belong
    // to.
    makeYear(schema::kTemplateDatabase,
             QStringLiteral("insert into sifrarnicistalni (Sifra,Sifrarnik) values ('01','Izvori finansiranja'),"
                            "('02','Izvori finansiranja'),('00','Podsifre IF'),('07','Podsifre IF'),"
                            "('00','Podsifre ek klas'),('05','Podsifre ek klas');\n"
                            "insert into konta (konto) values ('424911'),('421111'),('4219');\n"),
             false);
    schema::SchemaProbe probe(mysql);
    schema::StepScript script(probe, 2320, edition::Policy(Edition::Standard));
    for (const schema::Step& step : schema::AllSteps())
        if (step.threshold == 2320)
            step.build(script);
    // Runs the script directly and bypasses the dispatcher, whose checks would stop at a table
    // without recgla. The result holds a value just when a statement was refused.
    const auto failure = schema::RunUpgradeScript(mysql, script.statements());
    ASSERT_FALSE(failure.has_value()) << s(failure->database) << ": " << s(failure->serverMessage);

    EXPECT_TRUE(hasColumn(schema::kCatalogDatabase, QStringLiteral("opcije"), QStringLiteral("SamoStavke")));
    EXPECT_EQ(verzija(), 2320);
    // The Record values are read back instead of assumed, because the step may renumber or add
    // rows. `count` is used here merely to fetch a number.
    const qint64 izvor01 = count(QStringLiteral("select Record from praznagodina.sifrarnicistalni where "
                                                "Sifrarnik='Izvori finansiranja' and Sifra='01'"));
    const qint64 konto = count(QStringLiteral("select Record from praznagodina.konta where konto='424911'"));
    // Sub-code 07 goes to source 01 and sub-code 05 to account 424911. The column recgla holds the
    // Record of the parent row, not its code.
    EXPECT_EQ(count(QStringLiteral("select recgla from praznagodina.sifrarnicistalni where Sifra='07'")), izvor01);
    EXPECT_EQ(count(QStringLiteral("select recgla from praznagodina.sifrarnicistalni where Sifra='05'")), konto);
    // "00" for each source and each six-digit account, the old ones gone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.sifrarnicistalni where Sifra='00' and "
                                   "Sifrarnik='Podsifre IF'")),
              2);
    // One "00" each for 424911 and 421111. A third would mean that the old row survived or that
    // the four-digit account 4219 was counted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.sifrarnicistalni where Sifra='00' and "
                                   "Sifrarnik='Podsifre ek klas'")),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.zaposleni where Status='OsnoviIsplate'")), 2);
    // information_schema.statistics has one row per column of an index. The table began with a key
    // over two columns, so 3 shows that the key was replaced by one that includes the parent.
    // Otherwise two parents could not both have a "00".
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.statistics where table_schema='praznagodina' "
                                   "and table_name='sifrarnicistalni' and index_name='Sifra'")),
              3)
        << "UNIQUE KEY Sifra (Sifra,Sifrarnik,RecGla)";
}

// --- the full pass of the program-budget edition -----------------------------------

// A catalogue arriving without the program-budget counter, on the fresh
// schema with everything the steps after 2.6.8.1 add taken away: the
// introduction and every later step run, and the database ends at the
// program's version with all of it back.
TEST_F(UpgradeTest, FromIntroductionToProgramVersion)
{
    // What the steps after 2.6.8.1 add, listed without a server.
    std::set<QString> createdTables;
    // Filled from the scripts themselves and used three times: to take the columns away, to skip
    // those of whole new tables, and to check at the end that they are back. A step added later is
    // thus covered without touching this test.
    std::set<std::pair<QString, QString>> addedColumns;
    QStringList unlisted;
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    // The introduction is not part of AllSteps, so it is put in front by hand with the version it
    // belongs to. Steps that have no build function add nothing and are left out.
    std::vector<schema::Step> steps{{2681, schema::BuildProgramBudgetIntroduction}};
    for (const schema::Step& step : schema::AllSteps())
        if (step.threshold > 2681 && step.build)
            steps.push_back(step);
    for (const schema::Step& step : steps) {
        schema::StepScript script(listing, step.threshold, edition::Policy(Edition::ProgramBudget));
        // A step that queries the server while it is being built throws logic_error on a listing
        // probe. Such steps are gathered instead of ending the loop, so one failure names all of
        // them.
        try {
            step.build(script);
        } catch (const std::logic_error&) {
            unlisted.append(schema::VersionText(step.threshold));
            continue;
        }
        for (const QString& t : script.addedYearTables())
            createdTables.insert(t.toLower());
        for (const auto& [t, c] : script.addedYearColumns())
            addedColumns.emplace(t.toLower(), c);
    }

    // An empty or short list would let the test pass without taking anything away. 23 columns come
    // from the introduction, so more than 40 proves that later steps were listed too.
    ASSERT_GT(addedColumns.size(), 40u) << "the introduction alone adds 23";
    EXPECT_TRUE(unlisted.isEmpty()) << "steps that ask the server directly while they are built cannot be listed: "
                                    << s(unlisted.join(QStringLiteral(", ")));

    dbs.create(schema::kCatalogDatabase, QStringLiteral("konfiguracija.sql"));
    dbs.create(schema::kTemplateDatabase, QStringLiteral("godina.sql"));
    dbs.create(QStringLiteral("kor1god2024"), QStringLiteral("godina.sql"));
    QStringList missing;
    // A table may be changed by a step only if the year schema has it or a step creates it.
    // Checking this beforehand gives a clear message instead of a refused statement in the middle
    // of the upgrade.
    for (const auto& [t, c] : addedColumns)
        if (!createdTables.count(t) && !hasTable(schema::kTemplateDatabase, t) && !missing.contains(t))
            missing.append(t);
    ASSERT_TRUE(missing.isEmpty()) << "the fresh year schema lacks tables that the steps after 2.6.8.1 change: "
                                   << s(missing.join(QStringLiteral(", ")));

    admin.exec(QStringLiteral("use konfiguracija"));
    // The schema file may bring firms of its own. They are removed so that the catalogue lists
    // exactly the one firm-year database created here; a further entry would make the upgrade look
    // for a database that does not exist.
    admin.exec(QStringLiteral("delete from godine"));
    admin.exec(QStringLiteral("delete from kor"));
    admin.exec(QStringLiteral("insert into kor (Record,Broj) values (1,1)"));
    admin.exec(QStringLiteral("insert into godine (Godina,Rec_Fir) values (2024,1)"));
    // The standard counter is put at 2681, the point at which the introduction takes place.
    // Dropping the pb_ver columns afterwards is what makes the start count as the first one of the
    // program-budget edition.
    admin.exec(QStringLiteral("update opcije set Verzija1=2,Verzija2=6,Verzija3=8,Verzija4=1"));
    for (const char* c : {"pb_ver1", "pb_ver2", "pb_ver3", "pb_ver4"})
        admin.exec(QStringLiteral("alter table opcije drop column ") + QLatin1String(c));
    for (const QString& database : {schema::kTemplateDatabase, QStringLiteral("kor1god2024")}) {
        // Whole tables go first. Their columns go with them, so the loop below leaves these tables
        // out; altering a dropped table would be an error.
        for (const QString& t : createdTables)
            admin.exec(QStringLiteral("drop table if exists ") + database + u'.' + t);
        // The extra test for the column keeps the drop from failing where the schema file does not
        // carry it.
        for (const auto& [t, c] : addedColumns)
            if (!createdTables.count(t) && hasColumn(database, t, c))
                admin.exec(QStringLiteral("alter table ") + database + u'.' + t + QStringLiteral(" drop column ") + c);
    }

    // The call without a version or a step list, as the program itself would use it: both come
    // from the edition. The database is expected to end at the version read from the program, so
    // the check follows the next release without being edited.
    EXPECT_TRUE(schema::UpgradeDatabase(mysql, edition::Policy(Edition::ProgramBudget)));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(pbVer(), core::VersionNumber(core::FileVersionText()));
    // After 2681 the program-budget edition records its progress in pb_ver alone, so the standard
    // counter must still show the value set above.
    EXPECT_EQ(verzija(), 2681);
    for (const QString& database : {schema::kTemplateDatabase, QStringLiteral("kor1god2024")}) {
        for (const QString& t : createdTables)
            EXPECT_TRUE(hasTable(database, t)) << s(database) << "." << s(t);
        for (const auto& [t, c] : addedColumns)
            EXPECT_TRUE(hasColumn(database, t, c)) << s(database) << "." << s(t) << "." << s(c);
    }
}

// --- the list of steps and their scripts (no server) ----------------------------------

TEST(UpgradeSteps, EveryThresholdHasItsStep)
{
    // The expected numbers are fixed on purpose: adding or removing a step has to be confirmed
    // here, in the total, the ends of the range or the gaps.
    const std::vector<schema::Step>& all = schema::AllSteps();
    ASSERT_EQ(all.size(), 342u);
    EXPECT_EQ(all.front().threshold, 2310);
    EXPECT_EQ(all.back().threshold, 2816);
    for (int absent : {2386, 2389, 2405, 2499, 2651, 2666, 2691})
        EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](const schema::Step& st) { return st.threshold == absent; }))
            << absent;
    // Strictly rising thresholds rule out duplicates as well as disorder. A step out of order
    // could be passed over for good, because the counter would already be beyond it when its turn
    // came.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].threshold, all[i].threshold);

    const std::vector<schema::Step> standard = schema::EditionSteps(edition::Policy(Edition::Standard));
    EXPECT_EQ(standard.size(), 209u);
    EXPECT_EQ(standard.back().threshold, 2681);
    // The shared list has no step 2651, as checked above, but the list of the standard edition
    // does. The edition's steps are therefore not simply a part of AllSteps.
    EXPECT_TRUE(std::any_of(standard.begin(), standard.end(), [](const schema::Step& st) { return st.threshold == 2651; }));
    EXPECT_EQ(standard.back().threshold, core::VersionNumber(edition::Policy(Edition::Standard).programVersion()))
        << "the standard edition runs no step above its program version";
}

TEST(UpgradeSteps, VersionStatementsAndScriptShape)
{
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    struct Case {
        int threshold;
        Edition edition;
        const char* statement;
    };
    // The four cases show which counter is written when. The standard edition writes Verzija. The
    // program-budget edition writes both counters at 2681 and pb_ver alone from 2682 on, so that
    // the standard counter stops at 2681.
    const Case cases[] = {
        {2310, Edition::Standard, "update opcije set Verzija1=2,Verzija2=3,Verzija3=1,Verzija4=0"},
        {2651, Edition::Standard, "update opcije set Verzija1=2,Verzija2=6,Verzija3=5,Verzija4=1"},
        {2681, Edition::ProgramBudget,
         "update opcije set Verzija1=2,Verzija2=6,Verzija3=8,Verzija4=1,pb_ver1=2,pb_ver2=6,pb_ver3=8,pb_ver4=1"},
        {2682, Edition::ProgramBudget, "update opcije set pb_ver1=2,pb_ver2=6,pb_ver3=8,pb_ver4=2"},
    };
    for (const Case& c : cases) {
        schema::StepScript script(listing, c.threshold, edition::Policy(c.edition));
        EXPECT_EQ(s(script.versionStatement()), c.statement);
        // A step that only records its version: exactly two statements.
        const QStringList st = script.statements();
        EXPECT_EQ(s(st.join(u';')), "use konfiguracija;" + std::string(c.statement));
    }
}

// Listing what a step adds needs no server; the introduction and 2.5.0.0 as examples.
TEST(UpgradeSteps, ListingNamesWhatStepsAdd)
{
    // With a listing probe the guards report what a step would add, so the full set appears
    // whatever a real database holds. FromIntroductionToProgramVersion depends on this.
    schema::SchemaProbe listing = schema::SchemaProbe::listing();
    schema::StepScript intro(listing, 2681, edition::Policy(Edition::ProgramBudget));
    schema::BuildProgramBudgetIntroduction(intro);
    ASSERT_EQ(intro.addedYearTables().size(), 1u);
    EXPECT_EQ(s(intro.addedYearTables()[0]), "pb_sifarnik");
    EXPECT_EQ(intro.addedYearColumns().size(), 23u);
    const QStringList st = intro.statements();
    // The introduction writes pb_ver alone, although the ordinary version statement for 2681 in
    // this edition writes both counters. That keeps a standard counter with another value from
    // being changed.
    EXPECT_EQ(s(st.at(st.size() - 1)), "update opcije set pb_ver1=2,pb_ver2=6,pb_ver3=8,pb_ver4=1");
    // Adding the four columns in a single statement means that they appear together or not at all.
    // With separate statements, a failure between them would leave part of a counter, and the next
    // start could take the introduction for done.
    EXPECT_EQ(s(st.at(st.size() - 2)),
              "alter table opcije add column pb_ver1 int(11), add column pb_ver2 int(11), add column pb_ver3 int(11), "
              "add column pb_ver4 int(11)")
        << "the counter comes last, its four columns in one statement";

    schema::StepScript s2500(listing, 2500, edition::Policy(Edition::Standard));
    for (const schema::Step& step : schema::AllSteps())
        if (step.threshold == 2500)
            step.build(s2500);
    EXPECT_EQ(s2500.addedYearTables().size(), 4u);
    // 6 x 8 request-header columns, 2 x 2 payment codes, and 10 others.
    EXPECT_EQ(s2500.addedYearColumns().size(), 48u + 4u + 10u);
    // Eight inserts for each of two databases make 16. The listing probe names one firm-year
    // database besides the template, so the part of a step that is written per firm is covered as
    // well.
    EXPECT_EQ(s2500.statements().filter(QStringLiteral("RacDok")).size(), 2 * 8) << "template and the stand-in firm-year";
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
