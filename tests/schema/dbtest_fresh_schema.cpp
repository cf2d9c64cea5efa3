// The fresh schema files against the real server: both kinds load into new
// databases with their rows, every table follows the storage conventions, and
// the rows a new installation and a new year start with are there.

#include "schema/FreshSchema.h"
#include "schema/KeptTable.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <map>

#include <QRegularExpression>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kCatalogDb = QStringLiteral("fresh_konfiguracija");
const QString kYearDb = QStringLiteral("fresh_godina");

class FreshSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        admin = new db::Connection;
        testutil::connectAdmin(*admin);
        dropBoth();
        schema::LoadFreshSchema(*admin, kCatalogDb, schema::DatabaseKind::Catalog);
        schema::LoadFreshSchema(*admin, kYearDb, schema::DatabaseKind::Year);
    }

    static void TearDownTestSuite()
    {
        dropBoth();
        delete admin;
        admin = nullptr;
    }

    static void dropBoth()
    {
        for (const QString& d : {kCatalogDb, kYearDb})
            admin->exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    static QStringList tables(const QString& database)
    {
        QStringList out;
        for (const auto& r : admin->query(QStringLiteral("select lower(table_name) from information_schema.tables "
                                                         "where table_schema=")
                                          + db::sql::text(database) + QStringLiteral(" order by 1"))
                                 .rows)
            out << r[0].toString();
        return out;
    }

    static qint64 count(const QString& sql) { return admin->scalar(sql).toLongLong(); }

    static inline db::Connection* admin = nullptr;
};

TEST_F(FreshSchema, BothKindsHoldTheirTables)
{
    const QStringList catalog = tables(kCatalogDb);
    for (const char* t : {"kor", "godine", "korisnici", "kompon", "korisnici1", "opcije", "log", "refreshtable",
                          "defaultvalues", "sifarnici", "pb_sifarnik", "pb_aproprijacijeplan", "pb_rashodiplan"})
        EXPECT_TRUE(catalog.contains(QString::fromLatin1(t))) << "catalogue lacks " << t;

    const QStringList year = tables(kYearDb);
    EXPECT_GT(year.size(), 60);
    for (const char* t :
         {"lockrecord", "locktable", "zaposleni", "sifrarnici", "sifrarnicistalni", "konta", "kontazatv",
          "mydirkorisnici", "myindirkorisnici", "aproprijacije", "kvote", "finglava", "finstavke", "knjizenja",
          "priloggla", "prilogstavke", "priloggla1", "prilogstavke1", "priloggla5", "prilogstavke5", "prilogveza",
          "ulracuni", "ulavansi", "ulplacanja", "ugovorigl", "ugovoristavke", "naknadegla", "naknadestavke",
          "zaradegla", "zaradestavke", "devplate_konst", "devzar_zagl", "devzar_stavke", "restitucijastavke",
          "restitucijakonfig", "zpzbirni_konfig", "obrazac5gla", "obrazac5stavkeprazan", "ppp_pd"})
        EXPECT_TRUE(year.contains(QString::fromLatin1(t))) << "year lacks " << t;

    // The two kinds do not share a table by accident, except the plan items
    // that exist in both.
    for (const QString& t : catalog) {
        if (t != QStringLiteral("pb_sifarnik")) {
            EXPECT_FALSE(year.contains(t)) << t.toStdString() << " is in both kinds";
        }
    }
}

TEST_F(FreshSchema, EveryTableIsInnoDbLatin1WithAKey)
{
    for (const QString& database : {kCatalogDb, kYearDb}) {
        const db::ResultSet rs = admin->query(
            QStringLiteral("select t.table_name, t.engine, t.table_collation, "
                           "(select count(*) from information_schema.statistics s where s.table_schema=t.table_schema "
                           "and s.table_name=t.table_name and s.index_name='PRIMARY') "
                           "from information_schema.tables t where t.table_schema=")
            + db::sql::text(database));
        ASSERT_FALSE(rs.rows.empty());
        for (const auto& r : rs.rows) {
            const QString table = r[0].toString().toLower();
            EXPECT_EQ(r[1].toString(), QStringLiteral("InnoDB")) << table.toStdString();
            EXPECT_TRUE(r[2].toString().startsWith(QStringLiteral("latin1_"))) << table.toStdString();
            // Record and table marks point at other rows and have no key of
            // their own; the upgrade creates devzar_nalzapl_konf without one.
            if (table != QStringLiteral("lockrecord") && table != QStringLiteral("locktable")
                && table != QStringLiteral("devzar_nalzapl_konf")) {
                EXPECT_GT(r[3].toLongLong(), 0) << table.toStdString() << " has no primary key";
            }
        }
    }
    // Text columns are latin1 too (code page 1250 bytes pass unchanged).
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.columns where table_schema in (")
                    + db::sql::text(kCatalogDb) + u',' + db::sql::text(kYearDb)
                    + QStringLiteral(") and character_set_name is not null and character_set_name<>'latin1'")),
              0);
}

TEST_F(FreshSchema, ClassificationCodesOfPostingLinesAndBudgetLinesAreNeverNull)
{
    // The budget queries compare codes with "="; an absent code must be ''.
    // (Codes that an upgrade step adds keep the step's definition and are
    // not listed here.)
    const db::ResultSet rs = admin->query(
        QStringLiteral("select concat(lower(table_name),'.',lower(column_name)), is_nullable, column_default "
                       "from information_schema.columns where table_schema=")
        + db::sql::text(kYearDb)
        + QStringLiteral(" and concat(lower(table_name),'.',lower(column_name)) in ('finstavke.fk','finstavke.izf',"
                         "'finstavke.pek','finstavke.pif','finstavke.sifrakonta','prilogstavke.dk','prilogstavke.fk',"
                         "'prilogstavke.izf','prilogstavke.pek','aproprijacije.konto','aproprijacije.fk','kvote.konto')"));
    EXPECT_EQ(rs.rows.size(), 12u);
    for (const auto& r : rs.rows) {
        EXPECT_EQ(r[1].toString(), QStringLiteral("NO")) << r[0].toString().toStdString();
        EXPECT_EQ(r[2].toString(), QStringLiteral("''")) << r[0].toString().toStdString();
    }
}

TEST_F(FreshSchema, CatalogueStartsWithOneFirmOneAdministratorAndTheOptionsAtTheProgramVersion)
{
    admin->exec(QStringLiteral("use ") + kCatalogDb);
    EXPECT_EQ(count(QStringLiteral("select count(*) from opcije")), 1);
    const db::ResultSet opt = admin->query(QStringLiteral(
        "select pb_ver1, pb_ver2, pb_ver3, pb_ver4, Verzija1, Verzija2, Verzija3, Verzija4 from opcije"));
    ASSERT_EQ(opt.rows.size(), 1u);
    // Each edition's counter at its own program version: both programs open a fresh catalogue.
    const int expected[] = {2, 8, 1, 6, 2, 6, 8, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(opt.rows[0][i].toInt(), expected[i]) << opt.columns[i].name.toStdString();

    const db::ResultSet firm = admin->query(QStringLiteral("select Record, Broj from kor"));
    ASSERT_EQ(firm.rows.size(), 1u);
    EXPECT_EQ(firm.rows[0][0].toInt(), 84);
    EXPECT_EQ(firm.rows[0][1].toInt(), 1);

    const db::ResultSet users = admin->query(QStringLiteral("select KorisnickoIme, Sifra, Rola from korisnici"));
    ASSERT_EQ(users.rows.size(), 1u);
    EXPECT_EQ(users.rows[0][0].toString(), QStringLiteral("admin"));
    EXPECT_EQ(users.rows[0][2].toString(), QStringLiteral("administrator"));
    static const QRegularExpression argon(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=\\d+,t=\\d+,p=\\d+\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    EXPECT_TRUE(argon.match(users.rows[0][1].toString()).hasMatch()) << "the password is stored as its hash";

    // The component catalogue: every main-window module button, numbered.
    EXPECT_GT(count(QStringLiteral("select count(*) from kompon")), 20);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kompon where Tip='TBitBtn' and Modul='' "
                                   "and Caption='Aproprijacije'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kompon where broj is null or Name=''")), 0);

    // Code suffixes of the code lists shared by all users.
    EXPECT_EQ(count(QStringLiteral("select count(*) from defaultvalues where recgla is null and f1 in "
                                   "('DKP','RM','KDZ','TDZ','R')")),
              5);
    admin->exec(QStringLiteral("use mysql"));
}

TEST_F(FreshSchema, TemplateYearStartsWithTheCodesConstantsAndTemplates)
{
    admin->exec(QStringLiteral("use ") + kYearDb);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sifrarnici where Sifrarnik='Dokument glavna knjige' "
                                   "and Sifra in ('055X3','056X3')")),
              2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from devplate_konst")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from devplate_konst where strVrsta='DevZarPorIDopr'")), 7);
    const db::ResultSet konst = admin->query(QStringLiteral(
        "select dblBrutoCenaRada, dblNetoCenaRada, dblNeoporeziviIznos, dblMRProcenat, strKonto1 from devplate_konst "
        "where strVrsta='DevZarKonst'"));
    ASSERT_EQ(konst.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(konst.rows[0][0].toDouble(), 3203.38);
    EXPECT_DOUBLE_EQ(konst.rows[0][1].toDouble(), 2245.57);
    EXPECT_DOUBLE_EQ(konst.rows[0][2].toDouble(), 6554);
    EXPECT_DOUBLE_EQ(konst.rows[0][3].toDouble(), 0.4);
    EXPECT_EQ(konst.rows[0][4].toString(), QStringLiteral("131211"));

    // Payroll posting templates: one header (Broj 0) per kind, each with lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select vrsta from zaradegla where Broj=0 group by vrsta "
                                   "having count(*)>1) d")),
              0)
        << "one template header per kind";
    EXPECT_EQ(count(QStringLiteral("select count(*) from zaradegla g where Broj=0 and not exists "
                                   "(select 1 from zaradestavke s where s.RecGla=g.Record)")),
              0)
        << "every template header has lines";
    EXPECT_EQ(count(QStringLiteral("select count(*) from zaradestavke s join zaradegla g on g.Record=s.RecGla "
                                   "where g.vrsta='bolPreko30Dana'")),
              9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zaradestavke s join zaradegla g on g.Record=s.RecGla "
                                   "where g.vrsta='odvojenZivot'")),
              9);

    // The empty budget-execution statement: the row added at 5194 moved to
    // 5196 when the later rows were inserted before it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from obrazac5stavkeprazan")), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from obrazac5stavkeprazan where OznakaOP='5196' and Konto='421900'")),
              1);

    // Payment bases end as exactly 01 to 04.
    EXPECT_EQ(count(QStringLiteral("select count(*) from zaposleni where Status='OsnoviIsplate'")), 4);
    admin->exec(QStringLiteral("use mysql"));
}

// A new year keeps its kept tables from its first row: its triggers are
// exactly the ones the program makes on an older year, on the same tables,
// in the same order where several fire on one event, and no other. A
// trigger the schema file kept from an earlier form would count by a rule
// the start no longer checks; one made in another order would see the rows
// another has not yet moved (a change line's own row before the commitment
// line it replaces).
TEST_F(FreshSchema, ANewYearsTriggersAreExactlyThoseTheProgramMakes)
{
    QStringList made;
    std::map<QString, int> fired; // the triggers of one table, timing and event, in the order made
    for (const schema::KeptTable* kept : schema::KeptTables())
        for (const schema::KeptTrigger& t : kept->triggers) {
            const QString event = (t.table + u' ' + t.timing + u' ' + t.event).toLower();
            made << t.name.toLower() + u' ' + event + u' ' + QString::number(++fired[event]) + u' '
                    + schema::KeptTriggerStatement(t);
        }
    made.sort();
    QStringList found;
    for (const auto& r : admin->query(QStringLiteral("select lower(concat_ws(' ', trigger_name, event_object_table, "
                                                     "action_timing, event_manipulation, action_order)), "
                                                     "action_statement from information_schema.triggers where "
                                                     "trigger_schema=")
                                      + db::sql::text(kYearDb))
                             .rows)
        found << r[0].toString() + u' ' + r[1].toString();
    found.sort();
    ASSERT_EQ(found.size(), made.size());
    for (qsizetype i = 0; i < made.size(); ++i)
        EXPECT_EQ(found[i], made[i]);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
