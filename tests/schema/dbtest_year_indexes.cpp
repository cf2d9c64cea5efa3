// Years made by earlier versions get the search indexes of the fresh schema,
// and years whose columns are narrower than the fresh schema's (the purpose
// of a payment request, also in years already at the program's version) get
// them widened, and years without a column the fresh schema has get it:
// only year databases and the template, each where something
// is missing, one query when nothing is, and a year that a workstation holds
// open is left for the next time rather than waited for.

#include "schema/FreshSchema.h"
#include "schema/YearColumns.h"
#include "schema/YearIndexes.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kOld = QStringLiteral("kor91god2001");     // a year of an earlier version
const QString kCurrent = QStringLiteral("kor91god2002"); // a year with the index
const QString kStaging = QStringLiteral("kor91god2003_obnova");

class YearIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        drop();
        for (const QString& d : {kOld, kCurrent, kStaging})
            schema::LoadFreshSchema(admin, d, schema::DatabaseKind::Year, false);
        for (const QString& d : {kOld, kStaging}) {
            admin.exec(QStringLiteral("alter table ") + d + QStringLiteral(".zaposleni drop index idx_zaposleni_naziv"));
            admin.exec(QStringLiteral("alter table ") + d
                       + QStringLiteral(".priloggla modify strSvrha varchar(105) DEFAULT NULL"));
            admin.exec(QStringLiteral("insert into ") + d
                       + QStringLiteral(".priloggla (BrojZahteva, strSvrha) values ('000001', 'Zakup za mart')"));
        }
    }

    void TearDown() override { drop(); }

    void drop()
    {
        for (const QString& d : {kOld, kCurrent, kStaging})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    /// The columns of the index, or empty when the table lacks it.
    QString indexColumns(const QString& database)
    {
        return admin
            .scalar(QStringLiteral("select group_concat(column_name order by seq_in_index) from "
                                   "information_schema.statistics where table_schema=")
                    + db::sql::text(database)
                    + QStringLiteral(" and table_name='zaposleni' and index_name='idx_zaposleni_naziv'"))
            .toString();
    }

    QString purposeType(const QString& database)
    {
        return admin
            .scalar(QStringLiteral("select column_type from information_schema.columns where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and table_name='priloggla' and column_name='strSvrha'"))
            .toString();
    }

    db::Connection admin;
};

TEST_F(YearIndexes, AYearWithoutTheIndexGetsItAndNothingElseIsTouched)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const QStringList added = schema::AddMissingYearIndexes(program);
    EXPECT_TRUE(added.contains(kOld)) << added.join(u' ').toStdString();
    EXPECT_FALSE(added.contains(kCurrent));
    EXPECT_FALSE(added.contains(kStaging));
    EXPECT_EQ(indexColumns(kOld), QStringLiteral("Naziv"));
    EXPECT_EQ(indexColumns(kCurrent), QStringLiteral("Naziv"));
    EXPECT_EQ(indexColumns(kStaging), QString()) << "a restore's working database is not a year";

    // Again: one query finds nothing missing and nothing is sent after it.
    const quint64 before = program.statementCount();
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).isEmpty());
    EXPECT_EQ(program.statementCount() - before, 1u);
}

TEST_F(YearIndexes, AYearHeldOpenByAWorkstationIsLeftForTheNextStart)
{
    db::Connection workstation;
    testutil::connectAsProgram(workstation, kOld);
    workstation.setAutoCommit(false);
    workstation.query(QStringLiteral("select count(*) from zaposleni")); // its transaction holds the table

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_FALSE(schema::AddMissingYearIndexes(program, 1).contains(kOld));
    EXPECT_EQ(indexColumns(kOld), QString());

    workstation.commit();
    EXPECT_TRUE(schema::AddMissingYearIndexes(program, 1).contains(kOld));
    EXPECT_EQ(indexColumns(kOld), QStringLiteral("Naziv"));
}

// The budget check's indexes reach older years as a fresh year has them; a
// year without the program-budget codes (a standard edition's year before
// the introduction) gets the standard edition's index alone, and the others
// once it has the codes.
TEST_F(YearIndexes, BudgetLineIndexesReachOlderYearsOnceTheyHaveTheCodes)
{
    const QString tables = QStringLiteral("'finstavke','prilogstavke1','prilogstavke3','prilogstavke5','prilogstavke6'");
    const auto indexes = [&](const QString& database) {
        return admin
            .scalar(QStringLiteral("select group_concat(concat(table_name, '.', index_name, '(', cols, ')') order by "
                                   "table_name, index_name separator ' ') from (select table_name, index_name, "
                                   "group_concat(column_name order by seq_in_index) cols from "
                                   "information_schema.statistics where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and table_name in (") + tables
                    + QStringLiteral(") and index_name like '%budzet%' group by table_name, index_name) i"))
            .toString();
    };
    const QString fresh = indexes(kCurrent);
    ASSERT_EQ(fresh.count(u'('), 10) << fresh.toStdString();

    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".finstavke drop index idx_finstavke_budzet, drop index idx_finstavke_budzet_fk, "
                                "drop column PASifra"));
    for (const char* t : {"prilogstavke1", "prilogstavke3", "prilogstavke5", "prilogstavke6"})
        admin.exec(QStringLiteral("alter table %1.%2 drop index idx_%2_budzet, drop index idx_%2_budzet_fk")
                       .arg(kOld, QLatin1String(t)));

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).contains(kOld));
    const QString withoutCodes = indexes(kOld);
    EXPECT_TRUE(withoutCodes.contains(QStringLiteral("finstavke.idx_finstavke_budzet_fk(")));
    EXPECT_FALSE(withoutCodes.contains(QStringLiteral("finstavke.idx_finstavke_budzet(")))
        << "the index over codes the table lacks waits for them";
    EXPECT_TRUE(withoutCodes.contains(QStringLiteral("prilogstavke5.idx_prilogstavke5_budzet(")));

    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".finstavke add column PASifra varchar(20) DEFAULT NULL"));
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).contains(kOld));
    EXPECT_EQ(indexes(kOld), fresh);
}

// The ledger lines' link index of an older year is over the order alone: it
// is widened under its own name (the triggers read by that name), in place
// of the narrow one, and the year's writes that read by it go on.
TEST_F(YearIndexes, TheLedgerLinkIndexIsWidenedUnderItsOwnName)
{
    const auto ledgerIndexes = [&](const QString& database) {
        return admin
            .scalar(QStringLiteral("select concat(count(distinct index_name), '/', group_concat(if(index_name = "
                                   "'recgla', column_name, null) order by seq_in_index)) from "
                                   "information_schema.statistics where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and table_name='finstavke'"))
            .toString();
    };
    const QString fresh = ledgerIndexes(kCurrent);
    ASSERT_TRUE(fresh.endsWith(QStringLiteral("/RecGla,prilog,VrstaKnjige"))) << fresh.toStdString();
    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".finstavke drop index recgla, add index recgla (RecGla)"));

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).contains(kOld));
    EXPECT_EQ(ledgerIndexes(kOld), fresh) << "the narrow index goes, no index is added beside it";
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".finglava (Record, Datum, Opis) values (1, '2001-03-01', 'Nalog')"));
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".finstavke (RecGla, SifraKonta, VrstaKnjige, Dug) values (1, '425111', 'Pomocna', 10)"));
    admin.exec(QStringLiteral("update ") + kOld + QStringLiteral(".finglava set Datum='2001-04-01' where Record=1"));
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).isEmpty());
}

// Years made before the marks of documents were one per document carry a
// plain index and may hold repeated marks: they get the unique key, keeping
// one mark of each document, and from then on a second mark is refused as
// it is in a fresh year.
TEST_F(YearIndexes, DocumentMarksBecomeOnePerDocumentAlsoInOlderYears)
{
    const auto indexes = [&](const QString& database) {
        return admin
            .scalar(QStringLiteral("select group_concat(distinct concat(index_name, if(non_unique, '', '!')) order by "
                                   "index_name) from information_schema.statistics where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and table_name='locktable'"))
            .toString();
    };
    const QString fresh = QStringLiteral("locktable_dokument!,locktable_vlasnik,locktable_zapis");
    ASSERT_EQ(indexes(kCurrent), fresh);
    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".locktable drop index locktable_dokument, add index tablename (tablename, record)"));
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".locktable (tablename, record, kor) values ('ugovorigl', 7, 'Ana'), "
                                "('ugovorigl', 7, 'Bora'), ('zaradegla', 7, 'Bora'), ('ugovorigl', 8, 'Ana')"));

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).contains(kOld));
    EXPECT_EQ(indexes(kOld), fresh) << "the plain index over the same columns goes";
    EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(concat(tablename, record) order by tablename, record) "
                                          "from ")
                           + kOld + QStringLiteral(".locktable"))
                  .toString(),
              QStringLiteral("ugovorigl7,ugovorigl8,zaradegla7"))
        << "one mark of each document stays; the same key in another table is another document";

    for (const QString& d : {kOld, kCurrent}) {
        admin.exec(QStringLiteral("insert ignore into ") + d
                   + QStringLiteral(".locktable (tablename, record, kor) values ('ugovorigl', 9, 'Ana')"));
        EXPECT_THROW(admin.exec(QStringLiteral("insert into ") + d
                                + QStringLiteral(".locktable (tablename, record, kor) values ('ugovorigl', 9, 'Bora')")),
                     db::DbError)
            << d.toStdString();
    }
}

TEST_F(YearIndexes, ANarrowPurposeIsWidenedKeepingItsRowsAndNothingElseIsTouched)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const QStringList widened = schema::WidenYearColumns(program);
    EXPECT_TRUE(widened.contains(kOld)) << widened.join(u' ').toStdString();
    EXPECT_FALSE(widened.contains(kCurrent));
    EXPECT_FALSE(widened.contains(kStaging));
    EXPECT_EQ(purposeType(kOld), QStringLiteral("varchar(255)"));
    EXPECT_EQ(purposeType(kCurrent), QStringLiteral("varchar(255)"));
    EXPECT_EQ(purposeType(kStaging), QStringLiteral("varchar(105)")) << "a restore's working database is not a year";
    EXPECT_EQ(admin.scalar(QStringLiteral("select strSvrha from ") + kOld + QStringLiteral(".priloggla")).toString(),
              QStringLiteral("Zakup za mart"));

    // A purpose of 255 characters fits now, under the strict mode.
    const QString purpose = QStringLiteral("Placanje po ugovoru o zakupu poslovnog prostora; ").repeated(6).left(255);
    program.exec(QStringLiteral("update ") + kOld + QStringLiteral(".priloggla set strSvrha=") + db::sql::text(purpose));
    program.commit();
    EXPECT_EQ(admin.scalar(QStringLiteral("select strSvrha from ") + kOld + QStringLiteral(".priloggla")).toString(),
              purpose);

    // Again: one query finds nothing narrower and nothing is sent after it.
    const quint64 before = program.statementCount();
    EXPECT_TRUE(schema::WidenYearColumns(program).isEmpty());
    EXPECT_EQ(program.statementCount() - before, 1u);
}

TEST_F(YearIndexes, TheSharesOfAForeignPayLineGetEightDecimalsKeepingTheirValues)
{
    const auto types = [this](const QString& database) {
        return admin
            .scalar(QStringLiteral("select group_concat(column_type order by column_name) from "
                                   "information_schema.columns where table_schema=")
                    + db::sql::text(database)
                    + QStringLiteral(" and table_name='devzar_stavke' and column_name in "
                                     "('dblKoefRS','dblBolovanjeKoef')"))
            .toString();
    };
    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".devzar_stavke modify dblKoefRS double(15,3) DEFAULT NULL,"
                                " modify dblBolovanjeKoef double(15,3) DEFAULT NULL"));
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".devzar_stavke (RecGla, dblKoefRS, dblBolovanjeKoef) values (1, 0.5, 0.25)"));
    admin.exec(QStringLiteral("update ") + kOld + QStringLiteral(".devzar_stavke set dblKoefRS=0.09090909"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select dblKoefRS from ") + kOld + QStringLiteral(".devzar_stavke"))
                  .toString(),
              QStringLiteral("0.091"))
        << "three decimals lose the share";

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::WidenYearColumns(program).contains(kOld));
    EXPECT_EQ(types(kOld), QStringLiteral("double(15,8),double(15,8)"));
    EXPECT_EQ(types(kCurrent), QStringLiteral("double(15,8),double(15,8)")) << "a fresh year has them so";
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(dblKoefRS, '/', dblBolovanjeKoef) from ") + kOld
                           + QStringLiteral(".devzar_stavke"))
                  .toString(),
              QStringLiteral("0.09100000/0.25000000"))
        << "the values kept";
    program.exec(QStringLiteral("update ") + kOld + QStringLiteral(".devzar_stavke set dblKoefRS=0.09090909"));
    program.commit();
    EXPECT_EQ(admin.scalar(QStringLiteral("select dblKoefRS from ") + kOld + QStringLiteral(".devzar_stavke"))
                  .toString(),
              QStringLiteral("0.09090909"));
}

// Years made earlier stored a foreign-pay line's dinar coefficient without
// its decimals (3,5 read back as 3); widened, the line keeps what it holds
// and takes the coefficient's three decimals from then on.
TEST_F(YearIndexes, TheDinarCoefficientOfAForeignPayLineGetsItsDecimals)
{
    const auto stored = [this] {
        return admin.scalar(QStringLiteral("select dblKoefDin from ") + kOld + QStringLiteral(".devzar_stavke"))
            .toString();
    };
    admin.exec(QStringLiteral("alter table ") + kOld
               + QStringLiteral(".devzar_stavke modify dblKoefDin double(4,0) DEFAULT NULL"));
    admin.exec(QStringLiteral("insert into ") + kOld + QStringLiteral(".devzar_stavke (RecGla, dblKoefDin) values (1, 3.5)"));
    EXPECT_EQ(stored(), QStringLiteral("3")) << "no decimals: 3,50 is lost";

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_TRUE(schema::WidenYearColumns(program).contains(kOld));
    for (const QString& d : {kOld, kCurrent})
        EXPECT_EQ(admin.scalar(QStringLiteral("select column_type from information_schema.columns where table_schema=")
                               + db::sql::text(d)
                               + QStringLiteral(" and table_name='devzar_stavke' and column_name='dblKoefDin'"))
                      .toString(),
                  QStringLiteral("double(15,3)"))
            << d.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("3")) << "the value kept";
    program.exec(QStringLiteral("update ") + kOld + QStringLiteral(".devzar_stavke set dblKoefDin = 3.5"));
    program.commit();
    EXPECT_EQ(stored(), QStringLiteral("3.5"));
}

// A year (or the template new years copy) that gets the mark of a proposed
// foreign-pay value has it on the rates and the general constants still as
// the program seeded them, not on a rate a user changed.
TEST_F(YearIndexes, TheRatesAYearStillHoldsAsSeededBecomeProposalsWhenTheMarkComes)
{
    // Both years with the rows a year starts with.
    for (const QString& d : {kOld, kCurrent}) {
        admin.exec(QStringLiteral("drop database ") + d);
        schema::LoadFreshSchema(admin, d, schema::DatabaseKind::Year);
    }
    admin.exec(QStringLiteral("alter table ") + kOld + QStringLiteral(".devplate_konst drop column blnPredlog"));
    admin.exec(QStringLiteral("update ") + kOld
               + QStringLiteral(".devplate_konst set dblProcenat = 14 where Sifra = '002KDZ'"));
    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_EQ(schema::AddMissingYearColumns(program), QStringList{kOld});
    const auto marks = [this](const QString& d) {
        return admin
            .scalar(QStringLiteral("select group_concat(coalesce(Sifra, strVrsta), '=', blnPredlog order by Record) from ")
                    + d + QStringLiteral(".devplate_konst"))
            .toString();
    };
    EXPECT_EQ(marks(kOld), QStringLiteral("001KDZ=1,002KDZ=0,003KDZ=1,004KDZ=1,005KDZ=1,006KDZ=1,007KDZ=1,"
                                          "DevZarKonst=1"));
    EXPECT_EQ(marks(kCurrent), QStringLiteral("001KDZ=1,002KDZ=1,003KDZ=1,004KDZ=1,005KDZ=1,006KDZ=1,007KDZ=1,"
                                              "DevZarKonst=1"))
        << "a fresh year starts with the seeded rates as proposals";
}

TEST_F(YearIndexes, AYearHeldOpenByAWorkstationIsWidenedAtTheNextStart)
{
    db::Connection workstation;
    testutil::connectAsProgram(workstation, kOld);
    workstation.setAutoCommit(false);
    workstation.query(QStringLiteral("select count(*) from priloggla")); // its transaction holds the table

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_FALSE(schema::WidenYearColumns(program, 1).contains(kOld));
    EXPECT_EQ(purposeType(kOld), QStringLiteral("varchar(105)"));

    workstation.commit();
    EXPECT_TRUE(schema::WidenYearColumns(program, 1).contains(kOld));
    EXPECT_EQ(purposeType(kOld), QStringLiteral("varchar(255)"));
}

// The columns the steps do not bring everywhere (the standard edition runs
// none above its version; a year at the program's version runs none again):
// the treasury recapitulation's user and run, the keys a carried advance
// invoice and its payments keep of the previous year's rows, the part of a
// calculation a generated payment request pays and the recipient it was
// written to, the year of the document a request, a commitment or a posting
// was caused by.
TEST_F(YearIndexes, AYearWithoutTheLateColumnsGetsThemAsAFreshYearHasThemKeepingItsRows)
{
    // "table.column type" of the late columns the year has.
    const auto late = [this](const QString& database) {
        QStringList pairs;
        for (const schema::YearColumn& c : schema::LateYearAddedColumns())
            pairs << QStringLiteral("(table_name=%1 and column_name=%2)")
                         .arg(db::sql::text(c.table), db::sql::text(c.column));
        return admin
            .scalar(QStringLiteral("select group_concat(table_name, '.', column_name, ' ', column_type order by "
                                   "table_name, column_name) from information_schema.columns where table_schema=")
                    + db::sql::text(database) + QStringLiteral(" and (") + pairs.join(QStringLiteral(" or ")) + u')')
            .toString();
    };
    const QString fresh = late(kCurrent);
    EXPECT_EQ(fresh, QStringLiteral("devplate_konst.blnPredlog tinyint(1),devzar_izv_virmani.strKonst_Sifra varchar(20),"
                                    "finglava.GodinaDod int(11),finstavke.GodinaDod int(11),"
                                    "hr_sp_rekap.IntRun bigint(20) unsigned,hr_sp_rekap.Korisnik varchar(50),"
                                    "priloggla.GodinaDod int(11),priloggla.Komponenta varchar(20),"
                                    "priloggla.SifraKomitentaGen varchar(20),"
                                    "priloggla1.GodinaDod int(11),priloggla1.Komponenta varchar(20),"
                                    "priloggla1.SifraKomitentaGen varchar(20),"
                                    "priloggla5.GodinaDod int(11),"
                                    "ulavansi.PrenetRecord int(11),ulplacanja.PrenetRecord int(11)"));
    for (const QString& d : {kOld, kStaging})
        for (const schema::YearColumn& c : schema::LateYearAddedColumns())
            admin.exec(QStringLiteral("alter table ") + d + u'.' + c.table + QStringLiteral(" drop column ")
                       + c.column);
    admin.exec(QStringLiteral("insert into ") + kOld
               + QStringLiteral(".ulplacanja (RecGla, vrsta, IznosSaPDV) values (4, 'avans', 120.5)"));

    // A workstation holding the payments: that table waits for the next start.
    db::Connection workstation;
    testutil::connectAsProgram(workstation, kOld);
    workstation.setAutoCommit(false);
    workstation.query(QStringLiteral("select count(*) from ulplacanja"));
    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_EQ(schema::AddMissingYearColumns(program, 1), QStringList{kOld});
    EXPECT_EQ(late(kOld), QStringLiteral("devplate_konst.blnPredlog tinyint(1),devzar_izv_virmani.strKonst_Sifra "
                                         "varchar(20),finglava.GodinaDod int(11),finstavke.GodinaDod int(11),"
                                         "hr_sp_rekap.IntRun bigint(20) unsigned,hr_sp_rekap.Korisnik varchar(50),"
                                         "priloggla.GodinaDod int(11),priloggla.Komponenta varchar(20),"
                                         "priloggla.SifraKomitentaGen varchar(20),"
                                         "priloggla1.GodinaDod int(11),priloggla1.Komponenta varchar(20),"
                                         "priloggla1.SifraKomitentaGen varchar(20),"
                                         "priloggla5.GodinaDod int(11),"
                                         "ulavansi.PrenetRecord int(11)"));
    workstation.commit();

    EXPECT_EQ(schema::AddMissingYearColumns(program, 1), QStringList{kOld});
    EXPECT_EQ(late(kOld), fresh);
    EXPECT_EQ(late(kStaging), QString()) << "a restore's working database is not a year";
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(IznosSaPDV, '/', coalesce(PrenetRecord, '-')) from ") + kOld
                           + QStringLiteral(".ulplacanja"))
                  .toString(),
              QStringLiteral("120.500/-"));

    // Again: one query finds nothing missing and nothing is sent after it.
    const quint64 before = program.statementCount();
    EXPECT_TRUE(schema::AddMissingYearColumns(program).isEmpty());
    EXPECT_EQ(program.statementCount() - before, 1u);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
