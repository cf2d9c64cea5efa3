// The starting data of a year against the real server: a year made before
// it existed gets exactly the rows it lacks (a code the user has keeps the
// user's row, a list the user filled stays as filled, a second run adds
// nothing), the start finds only the years that lack it, and a new year
// built from such a year's lists gets it too.

#include "schema/FreshSchema.h"
#include "schema/StartingData.h"
#include "schema/StatementLayout.h"
#include "schema/UpgradeStep.h"
#include "schema/YearDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kOld = QStringLiteral("kor92god2001");   // a year of an earlier version
const QString kFresh = QStringLiteral("kor92god2002"); // a year made with the data
const QString kNext = QStringLiteral("kor92god2003");  // "Nova godina" after kOld

// The tables the data fills, with the columns that tell a row apart.
const std::map<QString, QString> kRowKeys = {
    {QStringLiteral("konta"), QStringLiteral("konto")},
    {QStringLiteral("sifrarnici"), QStringLiteral("concat(Sifrarnik,'/',Sifra)")},
    {QStringLiteral("sifrarnicistalni"), QStringLiteral("concat(Sifrarnik,'/',Sifra,'/',ifnull(recgla,''))")},
    {QStringLiteral("zaposleni"), QStringLiteral("concat(Status,'/',Sifra)")},
    {QStringLiteral("kontazatv"), QStringLiteral("concat(Vrsta,'/',RecGla,'/',Konto)")},
    {QStringLiteral("knjizenja"), QStringLiteral("concat(SifVrsteKnji,'/',Broj)")},
    {QStringLiteral("fin_knjizenja"), QStringLiteral("concat(recgla,'/',Redni_Broj)")},
};

class StartingData : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        drop();
        // A year of an earlier version: the tables and the rows the upgrade
        // steps wrote, nothing of the starting data.
        schema::LoadFreshSchema(admin, kOld, schema::DatabaseKind::Year, false);
        admin.exec(QStringLiteral("use ") + kOld);
        db::ScriptProcessor seeds(admin);
        seeds.setScript(schema::SchemaFileText(QStringLiteral("godina-seed.sql")));
        seeds.execute();
        schema::LoadFreshSchema(admin, kFresh, schema::DatabaseKind::Year);
    }

    void TearDown() override { drop(); }

    void drop()
    {
        for (const QString& d : {kOld, kFresh, kNext, schema::StagingDatabaseName(kNext)})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// Rows of `table` in `database` whose key occurs more than once.
    qint64 duplicates(const QString& database, const QString& table)
    {
        return count(QStringLiteral("select count(*) from (select %1 k from %2.%3 group by k having count(*)>1) d")
                         .arg(kRowKeys.at(table), database, table));
    }

    /// The user's own rows in the old year: an account of the chart under
    /// their own name, their own revenue account for source 01, their own
    /// pairing of 426111, their own source 17.
    void addUsersOwnRows()
    {
        const QString d = kOld + u'.';
        admin.exec(QStringLiteral("insert into ") + d
                   + QStringLiteral("konta (konto,naziv,tipkonta) values ('4','RASHODI','sinteticki'),"
                                    "('426111','Kancelarijski materijal i pribor','analiticki'),"
                                    "('252999','Dobavljači - naš konto','analiticki')"));
        admin.exec(QStringLiteral("insert into ") + d
                   + QStringLiteral("sifrarnicistalni (Sifrarnik,Sifra,SifraGla,SifraSuf,Naziv) values "
                                    "('Izvori finansiranja','01',1,'','Budžet'),"
                                    "('Izvori finansiranja','17',17,'','Naš izvor')"));
        admin.exec(QStringLiteral("insert into ") + d
                   + QStringLiteral("kontazatv (Vrsta,RecGla,Broj,Konto,Opis) select '7',record,1,'742111','Naš prihod' "
                                    "from ")
                   + d + QStringLiteral("sifrarnicistalni where Sifrarnik='Izvori finansiranja' and Sifra='01'"));
        admin.exec(QStringLiteral("insert into ") + d
                   + QStringLiteral("kontazatv (Vrsta,RecGla,Broj,Konto,Opis) select '2',Record,1,'252999','Naš par' "
                                    "from ")
                   + d + QStringLiteral("konta where konto='426111'"));
    }

    db::Connection admin;
};

TEST_F(StartingData, AYearWithoutItGetsTheRowsItLacksOnceAndKeepsTheUsersOwn)
{
    addUsersOwnRows();
    ASSERT_TRUE(schema::LacksStartingData(admin, kOld));
    ASSERT_FALSE(schema::LacksStartingData(admin, kFresh));

    schema::AddStartingData(admin, kOld);
    EXPECT_FALSE(schema::LacksStartingData(admin, kOld));

    // The user's rows stay as they were and are not doubled.
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(naziv) from ") + kOld
                           + QStringLiteral(".konta where konto='426111'"))
                  .toString(),
              QStringLiteral("Kancelarijski materijal i pribor"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(z.Konto) from ") + kOld + QStringLiteral(".kontazatv z join ")
                           + kOld
                           + QStringLiteral(".sifrarnicistalni i on i.record=z.RecGla where z.Vrsta='7' and "
                                            "i.Sifrarnik='Izvori finansiranja' and i.Sifra='01'"))
                  .toString(),
              QStringLiteral("742111"))
        << "a source with its revenue keeps it alone";
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(z.Konto) from ") + kOld + QStringLiteral(".kontazatv z join ")
                           + kOld + QStringLiteral(".konta k on k.Record=z.RecGla where z.Vrsta='2' and k.konto='426111'"))
                  .toString(),
              QStringLiteral("252999"))
        << "an account with its pairing keeps it alone";
    // Source 17 is the user's: it gets the default sub-code every source has, no revenue of ours.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kOld + QStringLiteral(".sifrarnicistalni p join ") + kOld
                    + QStringLiteral(".sifrarnicistalni i on i.record=p.recgla where p.Sifrarnik='Podsifre IF' and "
                                     "p.Sifra='00' and i.Sifra='17'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kOld + QStringLiteral(".kontazatv z join ") + kOld
                    + QStringLiteral(".sifrarnicistalni i on i.record=z.RecGla where z.Vrsta='7' and i.Sifra='17'")),
              0);

    // Everything else is what a new year holds: as many rows, apart from the
    // user's account 252999 (with its sub-code) and source 17 (with its).
    for (const auto& [table, key] : kRowKeys)
        EXPECT_EQ(duplicates(kOld, table), 0) << table.toStdString();
    for (const QString& table : {QStringLiteral("konta"), QStringLiteral("sifrarnici"), QStringLiteral("zaposleni"),
                                 QStringLiteral("knjizenja"), QStringLiteral("kontazatv"),
                                 QStringLiteral("fin_knjizenja"), QStringLiteral("sifrarnicistalni")}) {
        const qint64 users = table == QStringLiteral("konta")              ? 1
                             : table == QStringLiteral("sifrarnicistalni") ? 3
                                                                            : 0;
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kOld + u'.' + table),
                  count(QStringLiteral("select count(*) from ") + kFresh + u'.' + table) + users)
            << table.toStdString();
    }

    // A second run adds nothing.
    const qint64 before = count(QStringLiteral("select (select count(*) from ") + kOld
                                + QStringLiteral(".konta)+(select count(*) from ") + kOld
                                + QStringLiteral(".sifrarnicistalni)+(select count(*) from ") + kOld
                                + QStringLiteral(".kontazatv)+(select count(*) from ") + kOld
                                + QStringLiteral(".fin_knjizenja)+(select count(*) from ") + kOld
                                + QStringLiteral(".sifrarnici)+(select count(*) from ") + kOld
                                + QStringLiteral(".zaposleni)+(select count(*) from ") + kOld
                                + QStringLiteral(".knjizenja)"));
    schema::AddStartingData(admin, kOld);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from ") + kOld
                    + QStringLiteral(".konta)+(select count(*) from ") + kOld
                    + QStringLiteral(".sifrarnicistalni)+(select count(*) from ") + kOld
                    + QStringLiteral(".kontazatv)+(select count(*) from ") + kOld
                    + QStringLiteral(".fin_knjizenja)+(select count(*) from ") + kOld
                    + QStringLiteral(".sifrarnici)+(select count(*) from ") + kOld
                    + QStringLiteral(".zaposleni)+(select count(*) from ") + kOld + QStringLiteral(".knjizenja)")),
              before);
}

TEST_F(StartingData, AYearMadeBeforeThePurposesGetsThemAndKeepsEverythingElse)
{
    // The purposes of invoices, and the kinds of fixed-asset advances the
    // purpose of fixed assets takes its account from, and the cost categories
    // of compensations: each list once, also
    // when the data is offered again.
    const struct {
        const char* status;
        int rows;
    } lists[] = {{"Namene", 5}, {"Avansi OS", 4}, {"NaknadeKategorije", 7}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.status);
        const QString rows = QStringLiteral("select count(*) from ") + kFresh
            + QStringLiteral(".zaposleni where Status='") + QLatin1String(list.status) + u'\'';
        admin.exec(QStringLiteral("delete from ") + kFresh + QStringLiteral(".zaposleni where Status='")
                   + QLatin1String(list.status) + u'\'');
        const qint64 accounts = count(QStringLiteral("select count(*) from ") + kFresh + QStringLiteral(".konta"));
        ASSERT_TRUE(schema::LacksStartingData(admin, kFresh));
        schema::AddStartingData(admin, kFresh);
        EXPECT_FALSE(schema::LacksStartingData(admin, kFresh));
        EXPECT_EQ(count(rows), list.rows);
        schema::AddStartingData(admin, kFresh);
        EXPECT_EQ(count(rows), list.rows);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kFresh + QStringLiteral(".konta")), accounts);
    }
}

TEST_F(StartingData, AYearWithTheEarlierRatesOfVatGetsTheCompensationsRateOf2014)
{
    // The list of rates as an earlier version gave it, and a rate the
    // administrator entered.
    const QString d = kFresh + QStringLiteral(".sifrarnicistalni");
    admin.exec(QStringLiteral("delete from ") + d + QStringLiteral(" where Sifrarnik='Stope PDV'"));
    admin.exec(QStringLiteral("insert into ") + d
               + QStringLiteral(" (Sifrarnik, Sifra, SifraGla, SifraSuf, Naziv, Procenat, Datum) values "
                                "('Stope PDV', '1/2005', 1, '', 'Opšta stopa', 18, '2005-01-01'), "
                                "('Stope PDV', '1/2012', 1, '', 'Opšta stopa', 20, '2012-10-01'), "
                                "('Stope PDV', '2/2005', 2, '', 'Posebna stopa', 8, '2005-01-01'), "
                                "('Stope PDV', '2/2014', 2, '', 'Posebna stopa', 10, '2014-01-01'), "
                                "('Stope PDV', '4/2005', 4, '', 'Nadoknada', 5, '2005-01-01'), "
                                "('Stope PDV', 'N', 1, '', 'Naša stopa', 19, '2010-01-01')"));
    const QString list = QStringLiteral("select group_concat(concat(Sifra,' ',SifraGla,' ',cast(Procenat as signed),' ',date(Datum)) order by "
                                        "Sifra separator ', ') from ")
        + d + QStringLiteral(" where Sifrarnik='Stope PDV'");
    const QString expected = QStringLiteral("1/2005 1 18 2005-01-01, 1/2012 1 20 2012-10-01, 2/2005 2 8 2005-01-01, "
                                            "2/2014 2 10 2014-01-01, 4/2005 4 5 2005-01-01, 4/2014 4 8 2014-01-01, "
                                            "N 1 19 2010-01-01");
    ASSERT_TRUE(schema::LacksStartingData(admin, kFresh));
    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::AddMissingStartingData(program).contains(kFresh));
    EXPECT_FALSE(schema::LacksStartingData(admin, kFresh));
    EXPECT_EQ(admin.scalar(list).toString(), expected);
    schema::AddStartingData(admin, kFresh);
    EXPECT_EQ(admin.scalar(list).toString(), expected) << "offered again, nothing is added";

    // The administrator's own row of the change, under another code, counts
    // as the row.
    admin.exec(QStringLiteral("update ") + d + QStringLiteral(" set Sifra='N2014' where Sifra='4/2014'"));
    EXPECT_FALSE(schema::LacksStartingData(admin, kFresh));
    schema::AddStartingData(admin, kFresh);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + d + QStringLiteral(" where Sifrarnik='Stope PDV' and SifraGla=4")), 2);
}

TEST_F(StartingData, TheStartFillsOnlyTheYearsThatLackItAndANewYearFromSuchAYearGetsIt)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const QStringList added = schema::AddMissingStartingData(program);
    EXPECT_TRUE(added.contains(kOld));
    EXPECT_FALSE(added.contains(kFresh));
    EXPECT_FALSE(schema::LacksStartingData(admin, kOld));
    EXPECT_FALSE(schema::AddMissingStartingData(program).contains(kOld)) << "a year that has it is left alone";
    EXPECT_EQ(program.scalar(QStringLiteral("select database()")).toString(), QStringLiteral("mysql"))
        << "the connection's database is restored";

    // "Nova godina" from a year of an earlier version: its lists come along,
    // the starting data is added to them.
    admin.exec(QStringLiteral("drop database ") + kOld);
    schema::LoadFreshSchema(admin, kOld, schema::DatabaseKind::Year, false);
    addUsersOwnRows();
    const bool templateExisted
        = count(QStringLiteral("select count(*) from information_schema.schemata where schema_name='praznagodina'")) == 1;
    if (!templateExisted)
        schema::LoadFreshSchema(admin, schema::kTemplateDatabase, schema::DatabaseKind::Year);
    schema::BuildYearDatabase(program, kNext, schema::TakenFromPreviousYear(kOld, true));
    if (!templateExisted)
        admin.exec(QStringLiteral("drop database praznagodina"));
    EXPECT_FALSE(schema::LacksStartingData(admin, kNext));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kNext
                    + QStringLiteral(".sifrarnicistalni where Sifrarnik='Izvori finansiranja' and Sifra='17'")),
              1)
        << "the previous year's own source came along";
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(naziv) from ") + kNext
                           + QStringLiteral(".konta where konto='426111'"))
                  .toString(),
              QStringLiteral("Kancelarijski materijal i pribor"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kNext + QStringLiteral(".konta where konto='791111'")), 1);
    for (const auto& [table, key] : kRowKeys)
        EXPECT_EQ(duplicates(kNext, table), 0) << table.toStdString();
}

TEST_F(StartingData, ANewYearGetsTheStatementLayoutOfItsYearOnce)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const bool templateExisted
        = count(QStringLiteral("select count(*) from information_schema.schemata where schema_name='praznagodina'")) == 1;
    if (!templateExisted)
        schema::LoadFreshSchema(admin, schema::kTemplateDatabase, schema::DatabaseKind::Year);
    struct Case {
        QString database;
        int year;
        int lines;
        QString line426100; // the code of the line of account 426100
        core::Edition edition = core::Edition::ProgramBudget;
    };
    // The standard edition's workbooks are of the 2007 layout in every later
    // year, and find their lines by its codes: its years hold that layout.
    const Case cases[] = {{QStringLiteral("kor93god2026"), 2026, 445, QStringLiteral("5232")},
                          {QStringLiteral("kor93god2010"), 2010, 441, {}},
                          {QStringLiteral("kor94god2026"), 2026, 441, QStringLiteral("5228"), core::Edition::Standard}};
    struct Reset {
        ~Reset() { schema::SetStatementLayoutEdition(core::Edition::ProgramBudget); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        schema::SetStatementLayoutEdition(c.edition);
        admin.exec(QStringLiteral("drop database if exists ") + c.database);
        schema::BuildYearDatabase(program, c.database, schema::TakenFromPreviousYear(QString(), false));
        const QString table = c.database + QStringLiteral(".obrazac5stavkeprazan");
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), c.lines);
        if (!c.line426100.isEmpty()) {
            EXPECT_EQ(admin.scalar(QStringLiteral("select OznakaOP from ") + table + QStringLiteral(" where Konto='426100'"))
                          .toString(),
                      c.line426100);
        }
        // A year that holds its layout keeps it: loading again changes nothing.
        admin.exec(QStringLiteral("update ") + table + QStringLiteral(" set razlog='ostaje' where Konto='426100'"));
        EXPECT_TRUE(schema::LoadStatementLayout(program, c.database, c.year));
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where razlog='ostaje'")), 1);
        admin.exec(QStringLiteral("drop database ") + c.database);
    }
    if (!templateExisted)
        admin.exec(QStringLiteral("drop database praznagodina"));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
