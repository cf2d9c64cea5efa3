// Upgrade steps 2.5.4.5 to 2.8.1.6 against the real server: the scripts of
// the steps that do more than add a column, built with a probe on small
// catalogue, template and firm-year databases and run statement by statement.

#include "edition/EditionPolicy.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>

namespace {
namespace BRENVIK_UNITY_ID {


using schema::SchemaProbe;
using schema::Step;
using schema::StepScript;

namespace {

// The checks below also spell these names out inside their SQL, as in "from konfiguracija.opcije",
// so a name changed here has to be changed there too. The firm-year name agrees with the rows
// SetUp inserts: firm 7 has broj 1 and its business year is 2024, giving kor1god2024.
const QString kCatalogue = QStringLiteral("konfiguracija");
const QString kTemplate = QStringLiteral("praznagodina");
const QString kFirmYear = QStringLiteral("kor1god2024");

// Appends the four ranges to one list, lowest range first. The registry test relies on that call
// order, because it checks that thresholds rise from one element to the next.
std::vector<Step> lateSteps()
{
    std::vector<Step> steps;
    schema::addSteps2545to2599(steps);
    schema::addSteps2600to2649(steps);
    schema::addSteps2650to2699(steps);
    schema::addSteps2700to2816(steps);
    return steps;
}

TEST(LateStepsRegistry, ThresholdsAscendUniqueAndInsideTheRanges)
{
    const std::vector<Step> steps = lateSteps();
    // Without this stop an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(steps.empty());
    std::set<int> seen;
    int previous = 0;
    for (const Step& step : steps) {
        EXPECT_GT(step.threshold, previous) << "steps must come in version order";
        EXPECT_TRUE(seen.insert(step.threshold).second) << step.threshold;
        EXPECT_GE(step.threshold, 2545);
        EXPECT_LE(step.threshold, 2816);
        // No version exists for these.
        EXPECT_NE(step.threshold, 2651);
        EXPECT_NE(step.threshold, 2666);
        EXPECT_NE(step.threshold, 2691);
        // The fixture's build() calls step.build without testing it, so a step registered without
        // a builder has to be caught here.
        EXPECT_TRUE(bool(step.build)) << step.threshold;
        previous = step.threshold;
    }
}

// Each test gets a new fixture object and so starts from the SetUp state. One connection prepares
// tables and reads results, the other is handed to the code under test. A typical test creates the
// tables its step touches, builds the script, runs it, checks both databases and then repeats the
// step to show that nothing is added twice.
class LateSteps : public ::testing::Test {
protected:
    // The order matters: the databases must exist before the script below can create tables in the
    // catalogue, and the catalogue is filled before the program's connection opens.
    void SetUp() override
    {
        dbs.create(kCatalogue, QString());
        dbs.create(kTemplate, QString());
        dbs.create(kFirmYear, QString());

        testutil::connectAdmin(admin);
        // The catalogue as far as the steps read it: the options row with
        // both version counters, one firm with one business year.
        testutil::runScript(
            admin,
            QStringLiteral(
                "create table konfiguracija.opcije (Record int not null auto_increment primary key,"
                " verzija1 int, verzija2 int, verzija3 int, verzija4 int,"
                " pb_ver1 int, pb_ver2 int, pb_ver3 int, pb_ver4 int) engine=InnoDB default charset=latin1;"
                "insert into konfiguracija.opcije (verzija1,verzija2,verzija3,verzija4,pb_ver1,pb_ver2,pb_ver3,pb_ver4)"
                " values (2,5,4,4,2,5,4,4);"
                "create table konfiguracija.kor (record int not null primary key, broj int) engine=InnoDB;"
                "create table konfiguracija.godine (Record int not null auto_increment primary key, rec_fir int,"
                " godina int) engine=InnoDB;"
                "insert into konfiguracija.kor values (7, 1);"
                "insert into konfiguracija.godine (rec_fir, godina) values (7, 2024);"
                "create table konfiguracija.defaultvalues (Record int not null auto_increment primary key,"
                " f1 varchar(100), vrsta varchar(50)) engine=InnoDB default charset=latin1;"));

        // The program's connection: auto-commit off, as the data module's.
        testutil::connectAsProgram(mysql, QString());
    }

    /// Runs `sql` (";"-separated) in the template and in the firm-year database.
    void inBoth(const QString& sql)
    {
        for (const QString& database : {kTemplate, kFirmYear})
            in(database, sql);
    }

    // Table names in `sql` may be unqualified, because "use" sets the default database first. That
    // default stays in force on `admin` after the call, which is why the checks name the database
    // in front of each table instead of relying on it.
    void in(const QString& database, const QString& sql)
    {
        admin.exec(QStringLiteral("use ") + database);
        testutil::runScript(admin, sql);
    }

    /// Builds the script of step `threshold` now (its tests see the databases
    /// as they are) and returns it.
    QStringList build(int threshold)
    {
        // The step list is made anew on each call and searched by threshold; the first match is
        // built and returned, so the loop does not go on to later steps.
        for (const Step& step : lateSteps()) {
            if (step.threshold != threshold)
                continue;
            // The probe reads through the program's connection and lives for this one build. A
            // repeated build thus starts with a new probe and cannot reuse what an earlier one
            // found before the step ran. For the same reason the tables a step looks at must be in
            // place before build() is called.
            SchemaProbe probe(mysql);
            StepScript script(probe, threshold, edition::Policy(core::Edition::ProgramBudget));
            step.build(script);
            return script.statements();
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so an unknown
        // threshold is recorded as a failure and an empty script is returned.
        ADD_FAILURE() << "no step " << threshold;
        return {};
    }

    /// Runs a step's statements as the upgrade does.
    void run(const QStringList& statements)
    {
        // An empty optional means that all statements went through. The message reads `failure->`,
        // which is valid only when a failure is present; the streamed part is evaluated only if
        // the assertion fails. A fatal assertion leaves this helper alone, so the calling test
        // still continues with its own checks.
        const std::optional<schema::ScriptFailure> failure = schema::RunUpgradeScript(mysql, statements);
        ASSERT_FALSE(failure.has_value()) << "refused in " << failure->database.toStdString() << ": "
                                          << failure->serverMessage.toStdString();
    }

    // Building and running are joined for tests that look only at the outcome. Tests that inspect
    // the statements first call build() and run() separately.
    void buildAndRun(int threshold) { run(build(threshold)); }

    // Reads through `admin`, not through the connection that ran the upgrade. With that
    // connection's auto-commit off, row changes show up here only once they are committed, under
    // the usual InnoDB isolation.
    QVariant value(const QString& sql) { return admin.scalar(sql); }
    qlonglong count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    // Takes the first field of each row, in the order the query returns them. A NULL turns into an
    // empty string, so queries where the difference matters wrap the field in ifnull or coalesce.
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const auto& row : admin.query(sql).rows)
            out << row.at(0).toString();
        return out;
    }

    // The type is put into lower case by the server, so expected values are written that way even
    // where a fixture declares the column as VARCHAR(30).
    QString columnType(const QString& database, const QString& table, const QString& name)
    {
        return value(QStringLiteral("select lower(column_type) from information_schema.columns where table_schema=")
                     + db::sql::text(database) + QStringLiteral(" and table_name=") + db::sql::text(table)
                     + QStringLiteral(" and column_name=") + db::sql::text(name))
            .toString();
    }

    // A schema holds a table name at most once, so the count is 1 or 0.
    bool tableExists(const QString& database, const QString& table)
    {
        return count(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                     + db::sql::text(database) + QStringLiteral(" and table_name=") + db::sql::text(table))
            == 1;
    }

    QString version(const QString& counter)
    {
        const db::ResultSet r
            = admin.query(QStringLiteral("select ") + counter + QStringLiteral("1,") + counter + QStringLiteral("2,")
                          + counter + QStringLiteral("3,") + counter + QStringLiteral("4 from konfiguracija.opcije"));
        QStringList parts;
        for (const QVariant& v : r.rows.at(0))
            parts << v.toString();
        return parts.join(u'.');
    }

    // Declared first, destroyed last: the connections must close before the
    // databases are dropped (open transactions hold metadata locks).
    testutil::ScratchDatabases dbs;
    // `admin` prepares and inspects; `mysql` serves the probe and runs the upgrade statements.
    // Keeping them apart means the checks do not share a transaction with the code they check.
    db::Connection admin;
    db::Connection mysql;
};

// ---------------------------------------------------------------------------

TEST_F(LateSteps, Step2700RenumbersObrazac5WhereTheNewLinesAreMissing)
{
    // The amount columns default to 0 and the inserts below leave them out, so the old rows hold
    // zeros before the step runs.
    inBoth(QStringLiteral(
        "create table obrazac5stavkeprazan (Record int not null auto_increment primary key,"
        " OznakaOP varchar(10), Konto varchar(10), Naziv varchar(100),"
        " kolona4 double(15,3) default 0, kolona5 double(15,3) default 0, kolona6 double(15,3) default 0,"
        " kolona7 double(15,3) default 0, kolona8 double(15,3) default 0, kolona9 double(15,3) default 0,"
        " kolona10 double(15,3) default 0, razlika double(15,3) default 0) engine=InnoDB default charset=latin1"));
    // The template has no line for konto 732300, which is what makes the step renumber it. Code
    // 5064 being present is not enough to stop it, because here that code still belongs to 732210.
    in(kTemplate,
       QStringLiteral("insert into obrazac5stavkeprazan (OznakaOP, Konto) values"
                      " ('5063','732200'),('5064','732210'),('5408','741000'),('5409','742000'),"
                      "('5410','743000')"));
    // The firm-year database already went through the change.
    in(kFirmYear,
       QStringLiteral("insert into obrazac5stavkeprazan (OznakaOP, Konto) values"
                      " ('5063','732200'),('5064','732300'),('5409','742000')"));

    buildAndRun(2700);

    // The three amounts are added up inside concat, so a NULL in one of them would make the whole
    // text NULL and fail the comparison; this shows that inserted lines carry zeros too. Adding 0
    // to the code sorts it as a number.
    const QString rows = QStringLiteral("select concat(OznakaOP,' ',Konto,' ',kolona4+kolona10+razlika) from "
                                        "%1.obrazac5stavkeprazan order by OznakaOP+0");
    // Four lines are inserted and the old ones move to make room. 732300 and 732400 take 5064 and
    // 5065, so 5064 becomes 5066 and 5408 becomes 5410. 615000 and 615100 take 5411 and 5412, so
    // 5409 and 5410 move by four, to 5413 and 5414. Code 5063 lies before the first gap and stays.
    EXPECT_EQ(column(rows.arg(kTemplate)),
              QStringList({"5063 732200 0.000", "5064 732300 0.000", "5065 732400 0.000", "5066 732210 0.000",
                           "5410 741000 0.000", "5411 615000 0.000", "5412 615100 0.000", "5413 742000 0.000",
                           "5414 743000 0.000"}));
    // This database lacks 732400, 615000 and 615100 as well, yet gets none of them: the presence
    // of 732300 blocks the whole change, not just the insertion of that one line.
    EXPECT_EQ(column(rows.arg(kFirmYear)),
              QStringList({"5063 732200 0.000", "5064 732300 0.000", "5409 742000 0.000"}));
    // This step raises the pb_ver counter and leaves verzija alone; step 2567 below is one that
    // raises verzija.
    EXPECT_EQ(version(QStringLiteral("pb_ver")), QStringLiteral("2.7.0.0"));
    EXPECT_EQ(version(QStringLiteral("verzija")), QStringLiteral("2.5.4.4"));

    // A second run finds the new line in both and changes nothing.
    buildAndRun(2700);
    // Five original lines plus four new ones. A second renumbering would also have moved konto
    // 742000 on from 5413 to 5417, which the next check rules out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.obrazac5stavkeprazan")), 9);
    EXPECT_EQ(
        value(QStringLiteral("select OznakaOP from praznagodina.obrazac5stavkeprazan where Konto='742000'")).toString(),
        QStringLiteral("5413"));
}

// Line codes of the empty Obrazac 5 are text: a row whose code is empty or
// not a number must neither stop the renumbering (strict mode refuses to
// compare such a text with a number) nor be touched by it.
TEST_F(LateSteps, Step2700LeavesNonNumericLineCodesAlone)
{
    // Two ordinary codes sit beside an empty one, one with a letter, a NULL and a large number.
    // The ordinary ones make sure that the renumbering really takes place, so that the others are
    // tested against statements that do change rows.
    in(kTemplate,
       QStringLiteral(
           "create table obrazac5stavkeprazan (Record int not null auto_increment primary key,"
           " OznakaOP varchar(50), Konto varchar(10),"
           " kolona4 double(15,3) default 0, kolona5 double(15,3) default 0, kolona6 double(15,3) default 0,"
           " kolona7 double(15,3) default 0, kolona8 double(15,3) default 0, kolona9 double(15,3) default 0,"
           " kolona10 double(15,3) default 0, razlika double(15,3) default 0) engine=InnoDB default charset=latin1;"
           "insert into obrazac5stavkeprazan (OznakaOP, Konto) values"
           " ('5064','732210'),('5409','742000'),('','900000'),('A1','900001'),(NULL,'900002'),('99999','900003')"));
    // "create table ... like" copies the columns and keys but no rows, so the step also has to get
    // through an empty table here.
    in(kFirmYear, QStringLiteral("create table obrazac5stavkeprazan like praznagodina.obrazac5stavkeprazan"));

    buildAndRun(2700);

    // coalesce keeps the NULL code apart from the empty one: "900002=null" against "900000=". The
    // numeric code 99999 does move by four, to 100003, although it gains a digit, so the shift is
    // done on the number and has no upper limit at five digits.
    EXPECT_EQ(column(QStringLiteral("select concat(Konto,'=',coalesce(OznakaOP,'null')) from "
                                    "praznagodina.obrazac5stavkeprazan order by Konto")),
              QStringList({"615000=5411", "615100=5412", "732210=5066", "732300=5064", "732400=5065", "742000=5413",
                           "900000=", "900001=A1", "900002=null", "900003=100003"}));
    EXPECT_EQ(version(QStringLiteral("pb_ver")), QStringLiteral("2.7.0.0"));
}

// The columns of `sifrarnici` that a ledger document code names.
const QString kSifrarniciFixture = QStringLiteral(
    "create table sifrarnici (Record int not null auto_increment primary key, Sifra varchar(20), Naziv varchar(200),"
    " SifraGla int, SifraSuf varchar(5), Sifrarnik varchar(50),"
    " Pon int, Uto int, Sre int, Cet int, Pet int, Sub int, Ned int, Koeficijentrm double(15,3),"
    " SifraStrucSpreme varchar(20), BeneficiraniStaz varchar(20), OpisRadnogMesta varchar(200), SrkNaziv varchar(50),"
    " VrstaDokumenta varchar(20), Konto varchar(20), CenaRadaZaNejjednRad double(15,3), ProsecnaZarada double(15,3),"
    " ProsecnaZaradaUPriv double(15,3), RadZaPraz double(15,3), RadNocu double(15,3), RadDuziOdRv double(15,3),"
    " DodTeren double(15,3), DodMinuli double(15,3), Bolovanje double(15,3), PorezNaDohodak double(15,3),"
    " PorezNaFonZarada double(15,3), PIO double(15,3), Zdravstvo double(15,3), Zaposljavanje double(15,3),"
    " Mesec int, Godina int, BenePIO2 double(15,3), BenePIO3 double(15,3), BenePIO4 double(15,3),"
    " BenePIO6 double(15,3), KomBgd double(15,3), KomSrb double(15,3), KomYu double(15,3), Bol30PIO double(15,3),"
    " Bol30Zapos double(15,3), PoroPIO double(15,3), Porozdrav double(15,3), PoroZapos double(15,3),"
    " InvalZdrav double(15,3), Porodiljsko double(15,3), BolovanjePreko30Dana double(15,3), Sindikat double(15,3),"
    " Auto tinyint(1), KorektivniFaktor double(15,3), AutoriPD double(15,3), AutoriPFZ double(15,3),"
    " AutoriPIO double(15,3), Konstante varchar(20), Tabela varchar(20), Racun1 varchar(30), Racun2 varchar(30),"
    " Racun3 varchar(30), Racun4 varchar(30), Racun5 varchar(30), Racun6 varchar(30), Racun7 varchar(30),"
    " Racun8 varchar(30), Racun9 varchar(30), Kor int, StipendijePD double(15,3), StipendijeNT double(15,3),"
    " StipendijeNIUc double(15,3), StipendijeNISt double(15,3), StipendijeNISp double(15,3), Konto1 varchar(20),"
    " Konto2 varchar(20), Konto3 varchar(20), NaknadeNI4 double(15,3), NaknadeNI5 double(15,3), Konto4 varchar(20),"
    " Konto5 varchar(20), CenaKilometar double(15,3), konto6 varchar(20), konto7 varchar(20), konto8 varchar(20),"
    " bankaZahtev varchar(30)) engine=InnoDB default charset=latin1");

// Neither this text nor the sifrarnici one ends in a semicolon, so whoever appends another
// statement has to supply the separator. The table name is unqualified, so the text is meant to
// run through in() or inBoth().
const QString kZaposleniFixture = QStringLiteral(
    "create table zaposleni (Record int not null auto_increment primary key, Status varchar(50), Sifra varchar(25),"
    " SifraGla int, SifraSuf varchar(5), Naziv varchar(200)) engine=InnoDB default charset=latin1");

// The step has to decide separately for each table, for the constants as a whole and for each
// document code. The template starts with none of them and the firm-year database with some, so
// one run covers both outcomes.
TEST_F(LateSteps, Step2567CreatesForeignPayTablesAndSeedsOnlyWhatIsMissing)
{
    inBoth(kZaposleniFixture + u';' + kSifrarniciFixture);
    // The firm-year database has part of the foreign-pay tables already, its
    // constants hold a row, and its ledger document list holds "055X3" (and
    // "056X3" only in another list).
    in(kFirmYear,
       QStringLiteral(
           "create table devplate_konst (Record int not null auto_increment primary key, strNaziv varchar(100))"
           " engine=InnoDB default charset=latin1;"
           "insert into devplate_konst (strNaziv) values ('vlastita');"
           "create table zap_porodica (Record int not null auto_increment primary key, RecGla int) engine=InnoDB;"
           "insert into sifrarnici (Sifra, Naziv, Sifrarnik) values ('055X3','postojeci','Dokument glavna knjige'),"
           " ('056X3','druga lista','Dokument pomocne knjige')"));

    buildAndRun(2567);

    // The options table made in SetUp has no blnDevZar column, so the step must add it in the
    // catalogue as well as changing the two year databases.
    EXPECT_EQ(value(QStringLiteral("select blnDevZar from konfiguracija.opcije")).toInt(), 0);
    EXPECT_EQ(version(QStringLiteral("verzija")), QStringLiteral("2.5.6.7"));
    for (const QString& database : {kTemplate, kFirmYear}) {
        SCOPED_TRACE(database.toStdString());
        // All eight must exist in both databases afterwards. The template gets the eight from the
        // step; the firm-year database already had devplate_konst and zap_porodica and lacks the
        // other six.
        for (const char* table : {"devplate_konst", "devzar_izv_70", "devzar_izv_nalozi", "devzar_izv_virmani",
                                  "devzar_nalzapl_konf", "devzar_stavke", "devzar_zagl", "zap_porodica"})
            EXPECT_TRUE(tableExists(database, QLatin1String(table))) << table;
        EXPECT_EQ(columnType(database, QStringLiteral("zaposleni"), QStringLiteral("blnDevZar")),
                  QStringLiteral("tinyint(1)"));
        EXPECT_EQ(columnType(database, QStringLiteral("zaposleni"), QStringLiteral("datResenjeMEPP")),
                  QStringLiteral("date"));
    }
    // Step 2592 has its own test further down, whose fixture declares dblKoefDin with this same
    // type and expects it to stay that way.
    EXPECT_EQ(columnType(kTemplate, QStringLiteral("devzar_stavke"), QStringLiteral("dblKoefDin")),
              QStringLiteral("double(4,0)"));

    // The template: the eight constants and both codes.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.devplate_konst")), 8);
    // concat_ws leaves out NULL fields together with their separator, so a NULL in any of these
    // columns would shorten the text and fail the comparison. The code 003KDZ is also stored in
    // two parts, the number 3 without its leading zeros and the suffix KDZ.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|',strNaziv,dblProcenat,strModel,strPozivNaBroj,strKonto4,"
                                    "strKonto2,strSvrha,SifraGla,SifraSuf,strVrsta,strJR_Sifra) from"
                                    " praznagodina.devplate_konst where Sifra='003KDZ'")),
              QStringList {"Doprinos za ZO (zaposleni)|6.150|97|33015104986815|411111|231411|Uplata dop.|3|KDZ|"
                           "DevZarPorIDopr|0088JS"});
    // The row of kind DevZarKonst carries figures but has neither a name nor a code. ifnull turns
    // those two NULLs into "-", so they are checked rather than silently dropped by concat_ws.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|',ifnull(strNaziv,'-'),ifnull(Sifra,'-'),dblNetoCenaRada,"
                                    "dblBrutoCenaRada,dblNeoporeziviIznos,dblMRProcenat,strKonto1) from"
                                    " praznagodina.devplate_konst where strVrsta='DevZarKonst'")),
              QStringList {"-|-|2245.570|3203.380|6554.000|0.400|131211"});
    // The codes are split in the same way: 055X3 gives 55 and X3. Konto and bankaZahtev are
    // expected to be NULL, shown here as "-".
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|',Sifra,Naziv,SifraGla,SifraSuf,ifnull(Konto,'-'),"
                                    "ifnull(bankaZahtev,'-')) from praznagodina.sifrarnici"
                                    " where Sifrarnik='Dokument glavna knjige' order by Sifra")),
              QStringList({"055X3|knjizenje obracuna deviznih zarada|55|X3|-|-",
                           "056X3|knjizenje placanja deviznih zarada|56|X3|-|-"}));

    // The firm-year database: its constants untouched, only "056X3" added.
    EXPECT_EQ(column(QStringLiteral("select strNaziv from kor1god2024.devplate_konst")), QStringList {"vlastita"});
    // A code counts as present only within its own list. 055X3 is there and keeps its name
    // "postojeci", while 056X3 is added although another list already has that code.
    const QString codes = QStringLiteral(
        "select concat(Sifra,' ',Naziv) from %1.sifrarnici where Sifrarnik='Dokument glavna knjige' order by Sifra");
    EXPECT_EQ(column(codes.arg(kFirmYear)),
              QStringList({"055X3 postojeci", "056X3 knjizenje placanja deviznih zarada"}));

    // Run again: nothing twice.
    buildAndRun(2567);
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.devplate_konst")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.devplate_konst")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.sifrarnici")), 2);
    // The two rows inserted by the fixture plus the added 056X3; the second run finds both codes
    // in the ledger list.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.sifrarnici")), 3);
}

// The firm-year tables cover three cases: the old width 20, the target width 50 and a width of 30
// that is neither. In the template all eleven tables have the old width.
TEST_F(LateSteps, Step2775WidensOnlyAGenBrojOfTheOldWidth)
{
    const QStringList tables {"priloggla",  "priloggla1", "priloggla1temp", "priloggla2temp",
                              "priloggla3", "priloggla4", "priloggla5",     "priloggla5temp",
                              "priloggla6", "priloggla7", "priloggla8"};
    for (const QString& table : tables) {
        // The names are compared in full, so priloggla5temp does not fall under the priloggla5
        // case and gets varchar(20) like the rest.
        const QString type = table == u"priloggla5" ? QStringLiteral("VARCHAR(30)")
            : table == u"priloggla7"                ? QStringLiteral("varchar(50)")
                                                    : QStringLiteral("varchar(20)");
        in(kTemplate,
           QStringLiteral("create table %1 (Record int not null auto_increment primary key,"
                          " GenBroj varchar(20)) engine=InnoDB default charset=latin1")
               .arg(table));
        in(kFirmYear,
           QStringLiteral("create table %1 (Record int not null auto_increment primary key,"
                          " GenBroj %2) engine=InnoDB default charset=latin1")
               .arg(table, type));
    }
    // One stored value, to show that widening the column keeps its content.
    in(kTemplate, QStringLiteral("insert into priloggla (GenBroj) values ('2024-000017')"));

    // Built apart from running, so that the number of modify statements can be counted before they
    // take effect.
    const QStringList script = build(2775);
    const qsizetype widened = std::count_if(script.begin(), script.end(), [](const QString& s) {
        return s.contains(QLatin1String("modify GenBroj"), Qt::CaseInsensitive);
    });
    // Eleven tables in the template and nine in the firm-year database, where priloggla5 and
    // priloggla7 are passed over.
    EXPECT_EQ(widened, 11 + 9);
    run(script);

    for (const QString& table : tables) {
        EXPECT_EQ(columnType(kTemplate, table, QStringLiteral("GenBroj")), QStringLiteral("varchar(50)"))
            << qPrintable(table);
        // Width 30 is smaller than the target and still stays as it is: the step looks for the old
        // width itself, not for anything narrower than 50.
        EXPECT_EQ(columnType(kFirmYear, table, QStringLiteral("GenBroj")),
                  table == u"priloggla5" ? QStringLiteral("varchar(30)") : QStringLiteral("varchar(50)"))
            << qPrintable(table);
    }
    EXPECT_EQ(value(QStringLiteral("select GenBroj from praznagodina.priloggla")).toString(),
              QStringLiteral("2024-000017"));
}

// Here the script itself is examined as well as its effect, because the guard is applied while
// building: a column that exists produces no statement at all.
TEST_F(LateSteps, GuardedColumnIsAddedOnlyWhereMissingAndTheRepeatAddsNothing)
{
    inBoth(QStringLiteral("create table finstavke (Record int not null auto_increment primary key, Opis varchar(50))"
                          " engine=InnoDB default charset=latin1"));
    in(kFirmYear,
       QStringLiteral("alter table finstavke add column proslagodina tinyint(1);"
                      "insert into finstavke (Opis, proslagodina) values ('prenos', 1)"));

    const QStringList script = build(2708);
    // Gives the index of the first statement that contains the text. If none does, the result is
    // script.size(), which is greater than any index, so the number of add statements is checked
    // on its own before the positions are compared.
    const auto at = [&](const QString& text) {
        return std::find_if(script.begin(), script.end(),
                            [&](const QString& s) {
                                return s.contains(text, Qt::CaseInsensitive);
                            })
            - script.begin();
    };
    const qsizetype adds = std::count_if(script.begin(), script.end(), [](const QString& s) {
        return s.contains(QLatin1String("add column proslagodina"), Qt::CaseInsensitive);
    });
    EXPECT_EQ(adds, 1);
    // A "use" statement decides where the statements after it act. The add must therefore stand
    // between the two: after the switch to the template and before the switch to the firm-year
    // database, which already has the column.
    EXPECT_LT(at(QStringLiteral("use praznagodina")), at(QStringLiteral("add column proslagodina")));
    EXPECT_LT(at(QStringLiteral("add column proslagodina")), at(QStringLiteral("use kor1god2024")));
    run(script);

    EXPECT_EQ(columnType(kTemplate, QStringLiteral("finstavke"), QStringLiteral("proslagodina")),
              QStringLiteral("tinyint(1)"));
    // The value stored before the upgrade is still there, so the existing column was neither
    // dropped nor created anew.
    EXPECT_EQ(value(QStringLiteral("select proslagodina from kor1god2024.finstavke")).toInt(), 1);

    // 2.7.1.6 repeats 2.7.0.8: only its version changes.
    const QStringList repeat = build(2716);
    // The repeat must be built after the first script has run. Only then does the probe find the
    // column in both databases and leave out the alter statement; built earlier, it would still
    // see the template without it.
    EXPECT_FALSE(std::any_of(repeat.begin(), repeat.end(), [](const QString& s) {
        return s.contains(QLatin1String("alter table"), Qt::CaseInsensitive);
    }));
    run(repeat);
    EXPECT_EQ(version(QStringLiteral("pb_ver")), QStringLiteral("2.7.1.6"));
}

// The names dblKoefDin and koefdin differ only by the prefix when case is ignored, so a search for
// part of the name would also hit the wrong column. The firm-year database has no koefdin, and the
// server would refuse an unguarded modify there.
TEST_F(LateSteps, Step2592ModifiesOnlyAColumnNamedKoefdin)
{
    inBoth(kZaposleniFixture
           + QStringLiteral(
               ";create table devzar_stavke (Record int not null auto_increment primary key, dblKoefDin double(4,0))"
               " engine=InnoDB default charset=latin1"));
    // Only the template gets the column the step looks for; it then holds both names side by side.
    in(kTemplate, QStringLiteral("alter table devzar_stavke add column koefdin double(4,0)"));

    buildAndRun(2592);

    EXPECT_EQ(columnType(kTemplate, QStringLiteral("devzar_stavke"), QStringLiteral("koefdin")),
              QStringLiteral("double(15,3)"));
    for (const QString& database : {kTemplate, kFirmYear}) {
        EXPECT_EQ(columnType(database, QStringLiteral("devzar_stavke"), QStringLiteral("dblKoefDin")),
                  QStringLiteral("double(4,0)"));
        // Neither fixture table has this column or dblBolovanje, so both come from the step, in
        // both databases. The expected text int(11) needs a server that reports display widths for
        // integers.
        EXPECT_EQ(columnType(database, QStringLiteral("devzar_stavke"), QStringLiteral("intBrRSPlata")),
                  QStringLiteral("int(11)"));
        EXPECT_EQ(columnType(database, QStringLiteral("zaposleni"), QStringLiteral("dblBolovanje")),
                  QStringLiteral("double(15,3)"));
    }
}

// A header in zaradegla owns the lines in zaradestavke whose RecGla equals its Record. The header
// with Broj 0 for a given vrsta is the one the steps fill. The two steps tested here treat a
// header that exists without lines differently.
TEST_F(LateSteps, PayrollTemplatesGetHeaderAndLinesOnlyWhereMissing)
{
    inBoth(QStringLiteral(
        "create table zaradegla (Record int not null auto_increment primary key, Broj int, BrutoZarada double(15,3),"
        " UkupnaBrutoZarada double(15,3), NetoZarada double(15,3), UkupnaNetoZarada double(15,3),"
        " DoprinosiPoslodavac double(15,3), DoprinosiZaposleni double(15,3), Porez double(15,3), FinBroj int,"
        " Datum date, DoprinosiBruto double(15,3), UkupnaBrutoZarada2 double(15,3), ObavezeISindikat double(15,3),"
        " DatumPlacanja date, vrsta varchar(50)) engine=InnoDB default charset=latin1;"
        "create table zaradestavke (Record int not null auto_increment primary key, EK varchar(20),"
        " Opis varchar(255), Iznos double(15,3), RecGla int, Racun varchar(50), vrsta varchar(50),"
        " strEKStari varchar(20)) engine=InnoDB default charset=latin1"));
    // Only firm-year databases get the payment-code columns; the template
    // lacks these tables altogether.
    for (const char* table : {"naknadestavke", "ugovoristavke", "ulracuni", "ulavansi"})
        in(kFirmYear,
           QStringLiteral("create table %1 (Record int not null auto_increment primary key)"
                          " engine=InnoDB default charset=latin1")
               .arg(QLatin1String(table)));
    // ulavansi already has one of the payment-code columns, so the guard has to work per column
    // and not per table. Headers 40 and 41 have Broj 0 and no lines; header 42 has the same vrsta
    // as 40 but Broj 5, so it must stay without lines.
    in(kFirmYear,
       QStringLiteral(
           "alter table ulavansi add column strPlacanje_Sifra varchar(20);"
           "insert into zaradegla (Record, Broj, vrsta) values (40, 0, 'bolPreko30Dana'), (41, 0, 'odvojenZivot'),"
           " (42, 5, 'bolPreko30Dana')"));

    buildAndRun(2553);

    // Both placeholders are filled in a single arg() call. Sorting by s.Record gives the order of
    // insertion, which the checks by position below depend on.
    const QString lines = QStringLiteral(
        "select concat_ws('|',s.EK,s.vrsta,s.Opis,s.Iznos,ifnull(s.Racun,'-'),ifnull(s.strEKStari,'-')) from"
        " %1.zaradestavke s join %1.zaradegla g on g.Record=s.RecGla where g.broj=0 and g.vrsta='%2' order by "
        "s.Record");
    for (const QString& database : {kTemplate, kFirmYear}) {
        SCOPED_TRACE(database.toStdString());
        const QStringList got = column(lines.arg(database, u"bolPreko30Dana"));
        // Fatal, because the checks that follow read positions up to 8 and a shorter list would be
        // read past its end.
        ASSERT_EQ(got.size(), 9);
        EXPECT_EQ(got.at(0), QStringLiteral("414121|NETO|Bolovanje preko 30 dana|0.000|-|-"));
        EXPECT_EQ(got.at(2),
                  QStringLiteral("236211|POREZ|Obaveze po osnovu poreza na socijalnu pomoć zaposlenima|0.000|-|-"));
        EXPECT_EQ(got.at(8),
                  QStringLiteral("236511|DOPRINOSINATERETPOSLODAVCA|Obaveze po osnovu doprinosa za slučaj "
                                 "nezaposlenosti za socijalnu pomoć zaposlenima|0.000|-|-"));
    }
    // Step 2553 gives the existing header 40 its nine lines under its own number instead of
    // creating a second header.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradestavke where RecGla=40")), 9);
    for (const char* table : {"naknadestavke", "ugovoristavke", "ulracuni", "ulavansi"}) {
        EXPECT_EQ(columnType(kFirmYear, QLatin1String(table), QStringLiteral("strPlacanjeSvrha_Sifra")),
                  QStringLiteral("varchar(20)"))
            << table;
    }

    // Living apart: the firm-year database holds the header (without lines)
    // and gets nothing; the template gets header and lines.
    buildAndRun(2591);
    // Step 2591 goes by the header alone: since 41 exists, no lines are written, even though it
    // has none. Step 2553 filled header 40 in that same situation.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradestavke where RecGla=41")), 0);
    const QStringList apart = column(lines.arg(kTemplate, u"odvojenZivot"));
    ASSERT_EQ(apart.size(), 9);
    EXPECT_EQ(apart.at(0), QStringLiteral("415111|NETO|Naknade troškova za odvojen život od porodice|0.000|-|-"));

    // Run again: the headers have their lines now; nothing is added.
    buildAndRun(2553);
    buildAndRun(2591);
    // One header from each step in the template, with nine lines each, which makes 18. In the
    // firm-year database the nine lines are those of header 40, so headers 41 and 42 have stayed
    // empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.zaradegla")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.zaradestavke")), 18);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaradestavke")), 9);
}

// A recipient kind is a row of zaposleni with the Status PPP_VrstePrimaoca. The step compares code
// by code, so a list that is partly filled gets just the codes it lacks.
TEST_F(LateSteps, Step2652AddsOnlyTheMissingRecipientKinds)
{
    inBoth(
        kZaposleniFixture
        + QStringLiteral(";create table sifrarnici (Record int not null auto_increment primary key, Sifra varchar(20))"
                         " engine=InnoDB default charset=latin1;"
                         "create table ugovorigl (Record int not null auto_increment primary key) engine=InnoDB"));
    // Code 05 is present under a name of its own, which must survive. Code 01 is present only
    // under another Status, so it must not be taken for a recipient kind and 01 still has to be
    // added.
    in(kTemplate,
       QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Naziv) values"
                      " ('PPP_VrstePrimaoca','05',5,'vlastiti naziv'), ('Drugo','01',1,'x')"));

    buildAndRun(2652);

    const QString kinds = QStringLiteral(
        "select concat(Sifra,' ',SifraGla) from %1.zaposleni where Status='PPP_VrstePrimaoca' order by Sifra");
    // Builds the expected rows "01 1" to "13 13": the code is padded to two digits, while SifraGla
    // holds the plain number.
    QStringList all;
    for (int i = 1; i <= 13; ++i)
        all << QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(i);
    EXPECT_EQ(column(kinds.arg(kTemplate)), all);
    EXPECT_EQ(column(kinds.arg(kFirmYear)), all);
    // The row that was there before keeps its own name, so the step neither overwrites nor
    // replaces it.
    EXPECT_EQ(value(QStringLiteral(
                        "select Naziv from praznagodina.zaposleni where Status='PPP_VrstePrimaoca' and Sifra='05'"))
                  .toString(),
              QStringLiteral("vlastiti naziv"));
    // Compared in full, so a description cut short on its way into the table would be noticed.
    EXPECT_EQ(
        value(QStringLiteral("select Naziv from kor1god2024.zaposleni where Status='PPP_VrstePrimaoca' and Sifra='11'"))
            .toString(),
        QStringLiteral("Lice kome se isplacuju prihodi van radnog odnosa na koje se ne obracunavaju i ne placuju "
                       "doprinosi za obavezno socijalno osiguranje"));
    EXPECT_TRUE(tableExists(kTemplate, QStringLiteral("ppp_pd")));

    // 2.6.5.3 repeats it: only the version changes.
    buildAndRun(2653);
    // Thirteen in each database after the repeat; the template's row with Status "Drugo" is
    // outside the filter and does not count.
    EXPECT_EQ(count(QStringLiteral("select count(*) from praznagodina.zaposleni where Status='PPP_VrstePrimaoca'")),
              13);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor1god2024.zaposleni where Status='PPP_VrstePrimaoca'")), 13);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
