// Backups written by the program and their restore: file names, exact round
// trips of awkward values, whole-server backups, restores that fail, files
// cut off, a restore killed half-way, and the archive window.

#include "testutil/PodaciWorld.h"
#include "testutil/ForkedWork.h"

#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Backup.h"
#include "admin/BackUpF.h"
#include "codelists/CodeLists.h"
#include "admin/Restore.h"
#include "schema/DrawnAmounts.h"
#include "schema/KeptTable.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"
#include "edition/EditionPolicy.h"
#include "shell/AdministratorRole.h"
#include "testutil/WidgetApp.h"
#include "testutil/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <chrono>
#include <latch>
#include <thread>

#include <csignal>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace BRENVIK_UNITY_ID {


namespace {

using podacitest::PodaciWorld;

/// Everything a restore must give back, table by table: the create statement,
/// the table's checksum (its rows' stored bytes) and every row in order, each
/// value as "null" or its bytes in hex (FLOAT and DOUBLE as the double they
/// hold, since their text drops digits).
QStringList databaseContent(db::Connection& c, const QString& database)
{
    QStringList out;
    const db::ResultSet tables = c.query(QStringLiteral("show tables from ") + database);
    for (const auto& t : tables.rows) {
        // Database and table are joined into one quoted name, so that a table whose name is a
        // reserved word or holds odd characters can still be read.
        const QString table = database + QStringLiteral(".`") + t[0].toString() + u'`';
        // Column 1 of the answer is the statement itself. It carries the AUTO_INCREMENT counter as
        // well as the columns and keys, so two contents are equal only when the next generated key
        // is equal too. Triggers are not part of it; the tests that care about them count them in
        // information_schema.
        out << c.query(QStringLiteral("show create table ") + table).rows[0][1].toString();
        out << QStringLiteral("checksum ") + c.query(QStringLiteral("checksum table ") + table).rows[0][1].toString();
        const db::ResultSet cols = c.query(QStringLiteral("show columns from ") + table);
        QStringList exprs;
        for (const auto& col : cols.rows) {
            const QString name = u'`' + col[0].toString() + u'`';
            const QString type = col[1].toString();
            const QString value = type.startsWith(QLatin1String("float")) || type.startsWith(QLatin1String("double"))
                ? QStringLiteral("cast(%1 as double)").arg(name)
                : QStringLiteral("hex(cast(%1 as binary))").arg(name);
            // concat_ws leaves out NULL arguments, so a bare NULL would vanish and shift the
            // values after it. The word 'null' cannot be confused with a stored text, because
            // texts appear in hex: a stored "null" reads 6E756C6C.
            exprs << QStringLiteral("if(%1 is null,'null',%2)").arg(name, value);
        }
        // "order by 1" sorts by the assembled text, not by a key. Tables without a primary key
        // therefore compare the same whatever order the server stores their rows in, and repeated
        // rows stay as repeated lines, so a lost or doubled row shows.
        const db::ResultSet rows
            = c.query(QStringLiteral("select concat_ws('|',") + exprs.join(u',') + QStringLiteral(") from ") + table
                      + QStringLiteral(" order by 1"));
        for (const auto& r : rows.rows)
            out << r[0].toString();
    }
    return out;
}

// Gives the permission bits alone, without the file type, so that the result can be compared with
// an octal mode such as 0600. When stat fails, the failure is recorded and the zeroed structure
// gives 0, which matches no mode expected here.
mode_t fileMode(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// Fixture for backups and restores of the year Kor1God2024 on a real server. The helpers write a
// backup into the temporary folder, change or delete the year, restore the file and compare
// databaseContent before and after. The connection `admin` does the looking and changing, while
// each backup and each restore is given connection parameters of its own.
class BackupTest : public PodaciWorld {
protected:
    // A fatal failure here, such as a temporary folder that could not be made, keeps googletest
    // from running the test body, so the tests may use `folder` without checking it again.
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The firm with number 1 and its year 2024 in the catalogue.
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (5, 1, 'Dom zdravlja')"));
        // The year's row points to the firm by its Record, 5, while the database name is built
        // from its number, 1: Kor1God2024. That is why the backups are called with 1 and the
        // catalogue queries ask for Rec_Fir=5.
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 5)"));
    }

    // Runs after a failed test body too, so what a test breaks off with does not reach the next
    // one. The probe databases are dropped with "if exists" because only some tests make them.
    // Then the working databases of restores go, and the base fixture tears down last, while
    // `admin` is still needed here.
    void TearDown() override
    {
        for (const QString& db : {QStringLiteral("BckProbe"), QStringLiteral("BckProbe2")})
            admin.exec(QStringLiteral("drop database if exists ") + db);
        for (const QString& db : leftovers())
            admin.exec(QStringLiteral("drop database `") + db + u'`');
        PodaciWorld::TearDown();
    }

    /// A table of every column type the program can meet, filled with awkward values.
    void createAwkwardTable()
    {
        // The columns pair types that lose different things in text: DATETIME with and without
        // microseconds, DOUBLE with and without a scale, FLOAT, long DECIMALs, an unsigned BIGINT,
        // and binary and bit values. All but the key may be NULL, so that NULL can stand beside
        // empty and zero in the same column.
        admin.exec(QStringLiteral(
            "create table Kor1God2024.awkward (id int not null auto_increment primary key, "
            "t varchar(100) null, tx text null, c char(5) null, dt datetime null, dt6 datetime(6) null, "
            "d date null, tm time null, ts timestamp null default null, dbl double null, dbl3 double(15,3) null, "
            "fl float null, dc decimal(20,6) null, dc30 decimal(30,10) null, i int null, big bigint unsigned null, "
            "ti tinyint null, b blob null, vb varbinary(16) null, bt bit(3) null, y year null, e enum('a','b') null)"));
        // One row of the table with its values grouped by how they are written. `dates`, `numbers`
        // and `binaries` are pasted into the INSERT as they stand, so they must hold exactly 5, 8
        // and 5 SQL literals in the order of its column list; `text` is the one member that gets
        // quoted.
        struct Row {
            QString id;       // the key; 0 must stay 0
            QString text;     // t, tx and c (c gets the first five characters)
            QString dates;    // dt, dt6, d, tm, ts as SQL literals
            QString numbers;  // dbl, dbl3, fl, dc, dc30, i, big, ti
            QString binaries; // b, vb, bt, y, e
        };
        // The first row asks for the key 0; the other four give NULL and take generated keys. A
        // null QString, written {}, becomes SQL NULL, while QStringLiteral("") becomes an empty
        // text, so both kinds of "nothing" are in the table.
        const Row rows[] = {
            // all NULL, under the key 0
            {"0", {}, "NULL,NULL,NULL,NULL,NULL", "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL",
             "NULL,NULL,NULL,NULL,NULL"},
            // empty and zero values beside the NULLs above
            {"NULL", QStringLiteral(""),
             "'2024-03-15 10:30:00','2024-03-15 10:30:00.000000','2024-03-15','00:00:00','2024-03-15 10:30:00'",
             "0,0,0,0,0,0,0,0", "x'',x'',b'0',2024,'a'"},
            // apostrophe, backslash, quotes, NUL; extreme numbers
            {"NULL", QStringLiteral("O'Neil \\ C:\\dir\\ \"x\" ") + QChar(0) + QStringLiteral("z"),
             "'2024-03-15 10:30:45','2024-03-15 10:30:45.123456','2024-02-29','838:59:59','2024-03-15 10:30:45'",
             "0.1e0+0.2e0,1234.5,123456.789,12345678901234.123456,12345678901234567890.0123456789,-2147483648,"
             "18446744073709551615,-128",
             "x'00275C22FF0D0A1A',x'3B2D2D',b'101',1901,'b'"},
            // line breaks and statement separators inside the text
            {"NULL", QStringLiteral("a\r\nb\nc; d -- e /* f */ # g"),
             "'0000-00-00 00:00:00',NULL,'0000-00-00','-01:02:03',NULL",
             "1.7976931348623157e308,-0.001,3.4028234e38,-0.000001,-0.0000000001,7,1,127", "x'3B',NULL,b'111',NULL,NULL"},
            // the letters of the code page, and a byte it leaves undefined
            {"NULL", QStringLiteral("čćžšđ ČĆŽŠĐ €„ \u0081"), "NULL,'1999-12-31 23:59:59.999999',NULL,'10:30:00',NULL",
             "2.2250738585072014e-308,NULL,1.17549435e-38,NULL,NULL,NULL,NULL,NULL", "NULL,NULL,NULL,NULL,NULL"},
        };
        // Without this mode the server would replace the 0 of the first row by the next generated
        // number. The assignment replaces the whole mode, so strict checking is off for these
        // inserts as well and the zero dates go in as written.
        admin.exec(QStringLiteral("set session sql_mode='NO_AUTO_VALUE_ON_ZERO'"));
        for (const Row& r : rows) {
            // isNull, not isEmpty: the second row's text is empty but not null and must be stored
            // as '' rather than NULL. The CHAR column takes only the first five characters, its
            // full width.
            const QString t = r.text.isNull() ? QStringLiteral("NULL") : db::sql::text(r.text);
            const QString c = r.text.isNull() ? QStringLiteral("NULL") : db::sql::text(r.text.left(5));
            admin.exec(QStringLiteral("insert into Kor1God2024.awkward (id,t,tx,c,dt,dt6,d,tm,ts,dbl,dbl3,fl,dc,dc30,"
                                      "i,big,ti,b,vb,bt,y,e) values (")
                       + r.id + u',' + t + u',' + t + u',' + c + u',' + r.dates + u',' + r.numbers + u','
                       + r.binaries + u')');
        }
        admin.exec(QStringLiteral("set session sql_mode=default"));
        // A name with letters of code page 1250 and with apostrophes. The file format test looks
        // for its escaped bytes in the file, and the round-trip test sets it to NULL between its
        // two backups.
        admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                                  "('121111', 'Đački dom ''Šumadija''', 'A')"));
    }

    /// A table of `rows` rows of about 300 bytes: several INSERT statements.
    void createLargeTable(int rows)
    {
        // seq_1_to_N is a table of MariaDB's Sequence engine, so the server makes the rows itself.
        // With 8000 rows the longest value has 290 + 4 = 294 characters, within varchar(300), and
        // the table comes to about 2.4 million bytes in code page 1250.
        admin.exec(QStringLiteral("create table Kor1God2024.large (id int not null primary key, v varchar(300)) "
                                  "select seq as id, concat(repeat('ž', 290), seq) as v from seq_1_to_")
                   + QString::number(rows));
    }

    // The date is fixed, so the names are known beforehand: bck150324_1Kor1God2024.sql for the
    // first backup of the year, and KompletnaBaza in place of the year's name for the whole
    // server. A second call in the same folder takes the next number.
    QString backupYear(bool wholeServer = false)
    {
        admin::BackupSqlDump dump(testutil::serverParams());
        return dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, wholeServer);
    }

    // `replace` stands for the user's answer when a database of the file already exists. With the
    // default, false, a restore over an existing year throws RestoreFailed, so the default suits
    // calls made after deleteYear and those that want the refusal.
    void restore(const QString& file, bool replace = false)
    {
        admin::BackupRestore r(testutil::serverParams());
        r.replaceExisting = [replace](const QString&) { return replace; };
        r.restore(file);
    }

    /// What "Obriši godinu" does: the database and its row in the list of years.
    void deleteYear()
    {
        admin.exec(QStringLiteral("drop database Kor1God2024"));
        admin.exec(QStringLiteral("delete from godine where Godina=2024 and Rec_Fir=5"));
    }

    // Expected to be 1 after a restore: 0 would mean that the year came back without its row in
    // the list, 2 that restoring in place added a second one.
    qint64 yearRows() { return count(QStringLiteral("select count(*) from godine where Godina=2024 and Rec_Fir=5")); }

    /// The list of years: "year|firm record" for each row.
    QStringList yearList()
    {
        // Leaves out the key of the row on purpose: a year that was deleted and restored is listed
        // under a new Record, and the lists before and after must still compare equal.
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("select Godina, Rec_Fir from godine order by 1, 2")).rows)
            out << r[0].toString() + u'|' + r[1].toString();
        return out;
    }

    // The databases a restore works in before the tables take their place, such as
    // kor1god2024_obnova. After a restore that ended by itself, with success or with a refusal,
    // the tests expect none; one that was killed leaves its own behind.
    QStringList leftovers()
    {
        QStringList out;
        for (const auto& r : admin.query(QStringLiteral("show databases")).rows)
            if (admin::IsRestoreLeftover(r[0].toString()))
                out << r[0].toString();
        return out;
    }

    bool exists(const QString& database)
    {
        return count(QStringLiteral("select count(*) from information_schema.schemata where schema_name=")
                     + db::sql::text(database))
            > 0;
    }

    // googletest builds a new fixture for each test, so each test starts with an empty folder and
    // its backups are numbered from 1. The folder and the files in it go when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

// The number counts per day and per subject. In the third case the folder holds 1 and 2 of 15
// March and a 3 of 14 March: the next is 3, since the older day's file does not count. In the last
// case a year's file leaves the first number of the whole server free.
TEST_F(BackupTest, FileNamesCountUpWithinTheFolder)
{
    const QDate day(2024, 3, 15);
    const struct {
        QString subject;
        QStringList existing;
        QString expected;
    } cases[] = {
        {QStringLiteral("Kor1God2024"), {}, QStringLiteral("bck150324_1Kor1God2024.sql")},
        {QStringLiteral("Kor1God2024"), {QStringLiteral("bck150324_1Kor1God2024.sql")},
         QStringLiteral("bck150324_2Kor1God2024.sql")},
        {QStringLiteral("Kor1God2024"),
         {QStringLiteral("bck150324_1Kor1God2024.sql"), QStringLiteral("bck150324_2Kor1God2024.sql"),
          QStringLiteral("bck140324_3Kor1God2024.sql")},
         QStringLiteral("bck150324_3Kor1God2024.sql")},
        {QStringLiteral("KompletnaBaza"), {QStringLiteral("bck150324_1Kor1God2024.sql")},
         QStringLiteral("bck150324_1KompletnaBaza.sql")},
    };
    for (const auto& c : cases) {
        // A folder of its own for each case, since files left by one case would raise the number
        // expected in the next. Empty files are enough: the expected number follows from the
        // names.
        QTemporaryDir scratch;
        for (const QString& f : c.existing) {
            QFile file(scratch.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(admin::BackupSqlDump::FileName(scratch.path(), day, c.subject), scratch.filePath(c.expected))
            << c.expected.toStdString();
    }
}

// Takes two backups with a change between them, then restores the first after the year was deleted
// and the second over the year that stands. Each restore must give the content recorded just
// before its own backup, so mixing up the two files or merging into the existing year would both
// show.
TEST_F(BackupTest, AwkwardValuesComeBackByteForByteAfterADeleteOrInPlaceOfTheYear)
{
    createAwkwardTable();
    // Read once and used for both backups and for the expected names, so a run that passes
    // midnight still compares like with like.
    const QDate day = QDate::currentDate();
    admin::BackupSqlDump dump(testutil::serverParams());

    const QStringList before1 = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const QString file1 = dump.backup(folder.path(), day, 1, 2024, false);
    // Data change between the two backups of the day.
    admin.exec(QStringLiteral("insert into Kor1God2024.awkward (t) values ('second')"));
    admin.exec(QStringLiteral("update Kor1God2024.konta set naziv=NULL where konto='121111'"));
    const QStringList before2 = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const QString file2 = dump.backup(folder.path(), day, 1, 2024, false);

    const QString stem = QStringLiteral("bck") + day.toString(QStringLiteral("ddMMyy"));
    EXPECT_EQ(QFileInfo(file1).fileName(), stem + QStringLiteral("_1Kor1God2024.sql"));
    EXPECT_EQ(QFileInfo(file2).fileName(), stem + QStringLiteral("_2Kor1God2024.sql"));
    // Guards the comparisons below: if the change had not altered the content, restoring either
    // file would satisfy both of them and prove nothing.
    ASSERT_NE(before1, before2);
    // Every figure of the firm: readable by its owner only.
    EXPECT_EQ(fileMode(file1), 0600u);
    EXPECT_EQ(fileMode(file2), 0600u);

    // After "Obriši godinu": the year and its row in the list of years come back.
    deleteYear();
    restore(file1);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before1);
    EXPECT_EQ(yearRows(), 1);
    // The row is found by its INT value because its key was generated. A FLOAT holds 123456.789 as
    // 123456.7890625, and the cast to DOUBLE shows that stored value; a backup that wrote the
    // shortened text of the FLOAT would come back as another number.
    EXPECT_EQ(admin.scalar(QStringLiteral("select cast(fl as double) from Kor1God2024.awkward where i=-2147483648"))
                  .toDouble(),
              static_cast<double>(123456.789f));

    // In place of the year that exists, when the user agrees.
    restore(file2, true);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before2);
    EXPECT_EQ(yearRows(), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupTest, ARestoredYearKeepsWhatItsRequestsDrawOnEachCommitmentLine)
{
    // The kept amounts of the file are those of the backup; the restore
    // counts them again from the lines it brings and makes the triggers anew
    // (the server moves no table with triggers between databases).
    admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, BrojZahteva, PodRB, Iznos) values "
                              "(1, '000007', '01', 1000), (1, '000007', '01', 250.5), (1, '000008', '02', 40)"));
    const QString file = backupYear();
    admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke where Iznos=250.5"));
    const auto drawn = [&] {
        return schema::KeptDrawnOnLine(admin, QStringLiteral("Kor1God2024"), QStringLiteral("000007"),
                                       QStringLiteral("01"));
    };
    ASSERT_EQ(drawn(), 100000);

    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place of the year" : "after the year was deleted");
        // The second pass starts from a year that already holds the extra 99.50 of the first, so
        // 125050 after it again shows that nothing of the old year was carried over.
        if (!inPlace)
            deleteYear();
        restore(file, inPlace);
        EXPECT_EQ(drawn(), 125050);
        // Every kept table's triggers, made anew after the swap.
        qint64 allTriggers = 0;
        // The expected count is added up from the program's own description of the kept tables, so
        // it follows when a kept table gains a trigger. A restore that lost some would keep the
        // right sums until the next line is written.
        for (const schema::KeptTable* kept : schema::KeptTables())
            allTriggers += static_cast<qint64>(kept->triggers.size());
        EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.triggers where "
                                       "trigger_schema='kor1god2024'")),
                  allTriggers);
        // A new line exercises the triggers themselves: 125050 + 9950 = 135000 comes out only if
        // the insert was added to the kept amount.
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, BrojZahteva, PodRB, Iznos) values "
                                  "(2, '000007', '01', 99.5)"));
        EXPECT_EQ(drawn(), 135000) << "a line written after the restore is kept";
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(BackupTest, ARestoredYearKeepsItsBudgetLinesBalances)
{
    // The file's balances are counted again from the lines it brings, and
    // the triggers made anew under the program's own sql_mode, whatever the
    // file's settings were.
    admin.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, DatumIsplate) values (1, '2024-02-10')"));
    // Two payment lines under the same codes share one balance, 1250.50. The second is deleted
    // after the backup, so the year stands at 1000 when the restore begins and the two sources
    // cannot be confused.
    admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, "
                              "SP, Iznos) values (1, '423111', '01', '130', '0701', '0001', '', 1000), "
                              "(1, '423111', '01', '130', '0701', '0001', '', 250.5)"));
    const QString file = backupYear();
    admin.exec(QStringLiteral("delete from Kor1God2024.prilogstavke1 where Iznos=250.5"));
    const auto kept = [&] {
        return admin
            .scalar(QStringLiteral("select sum(Iznos) from Kor1God2024.budzetstanje where Vrsta=1 and Konto='423111'"))
            .toDouble();
    };
    ASSERT_EQ(kept(), 1000.0);

    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place of the year" : "after the year was deleted");
        if (!inPlace)
            deleteYear();
        restore(file, inPlace);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.budzetstanje where Vrsta=-1")), 1);
        EXPECT_EQ(kept(), 1250.5);
        // In the pattern "\_" is a plain underscore, while the last "_" matches any one character,
        // so the names end in "_stanje_a" and one more letter. The condition on sql_mode is part
        // of the count: a trigger made under another mode would be left out, and the result would
        // fall short of 30.
        EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.triggers where "
                                       "trigger_schema='kor1god2024' and trigger_name like '%\\_stanje\\_a_' and "
                                       "sql_mode=")
                        + db::sql::text(db::kProgramSqlMode)),
                  30);
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, "
                                  "PASifra, SP, Iznos) values (1, '423111', '01', '130', '0701', '0001', '', 9.5)"));
        // 1250.50 + 9.50 = 1260: the line inserted after the restore reached the balance through
        // the triggers just made, not through a new count.
        EXPECT_EQ(kept(), 1260.0) << "a line written after the restore is kept";
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// Years written by earlier versions hold some of the codes the budget
// lines' balances copy narrower than the program keeps them, and lack an
// index the balances' triggers read by: such a year file is restored,
// brought up to date and kept. Only a column the kept rows could not hold,
// or would compare otherwise, refuses the file.
TEST_F(BackupTest, AYearOfAnEarlierLayoutIsRestoredBroughtUpToDateAndKept)
{
    // The program has started on this server once: what the fixture made
    // is counted, so that the start after each restore answers for the
    // restore alone.
    std::vector<schema::SummedYear> before;
    // Fills the list with the years it had to count again. It must come back empty here, because
    // the same call after each restore below is read as a verdict on that restore.
    schema::KeepTablesEverywhere(admin, 1, &before);
    ASSERT_TRUE(before.empty());
    const QStringList lines{QStringLiteral("prilogstavke1"), QStringLiteral("prilogstavke3"),
                            QStringLiteral("prilogstavke5"), QStringLiteral("prilogstavke6"),
                            QStringLiteral("finstavke")};
    // Builds the same ALTER for each of the five line tables, since a layout of that time had the
    // column alike in all of them.
    const auto onLines = [&](const QString& change) {
        QStringList out;
        for (const QString& t : lines)
            out << QStringLiteral("alter table Kor1God2024.") + t + u' ' + change;
        return out;
    };
    // Gives a column as "type, null or not, default". MariaDB shows the default as an expression,
    // so a default of NULL reads NULL and an empty text reads ''; the expected "varchar(6) null
    // NULL" and "varchar(20) not null ''" come from that.
    const auto columnType = [&](const QString& table, const QString& column) {
        return admin
            .scalar(QStringLiteral("select concat_ws(' ', column_type, if(is_nullable='NO', 'not null', 'null'), "
                                   "column_default) from information_schema.columns where table_schema='kor1god2024' "
                                   "and table_name=")
                    + db::sql::text(table) + QStringLiteral(" and column_name=") + db::sql::text(column))
            .toString()
            .toStdString();
    };
    // information_schema.statistics has a row for each column of an index, so an index over two
    // columns counts 2. The test is therefore "more than none" and not "exactly one".
    const auto hasIndex = [&](const QString& table, const QString& index) {
        return count(QStringLiteral("select count(*) from information_schema.statistics where "
                                    "table_schema='kor1god2024' and table_name=")
                     + db::sql::text(table) + QStringLiteral(" and index_name=") + db::sql::text(index))
            > 0;
    };
    // A payment of 1 000,00 and a commitment of 300,00 on a project of four
    // characters and a source of two, as every layout holds them.
    admin.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, DatumIsplate) values (1, '2024-02-10')"));
    // The project '0042' has four characters and the source '01' two, so both fit the narrowed
    // columns below and the ALTERs cut nothing off.
    admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, "
                              "SP, Iznos) values (1, '423111', '01', '130', '0701', '0001', '0042', 1000)"));
    admin.exec(QStringLiteral("insert into Kor1God2024.priloggla5 (Record) values (1)"));
    admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, "
                              "PASifra, SP, DatPl, promena, Iznos) values (1, 1, '423111', '01', '130', '0701', "
                              "'0001', '0042', '2024-03-01', 0, 300)"));
    // The filter names project and source besides the account. If a restore cut or changed one of
    // these codes, the balance would move to another key and the sum asked for here would no
    // longer be 1000 or 300.
    const auto kept = [&](int kind) {
        return admin
            .scalar(QStringLiteral("select sum(Iznos) from Kor1God2024.budzetstanje where Konto='423111' and "
                                   "SP='0042' and IzF='01' and Vrsta=")
                    + QString::number(kind))
            .toDouble();
    };

    // The projects' column as the step of 2.3.6.0 found it, in every table
    // that step widens; and that step itself, run later on the restored
    // year as a start runs it on a year of that version (the template too).
    const QStringList projectTables{QStringLiteral("prilogstavke"),      QStringLiteral("prilogstavke1"),
                                    QStringLiteral("prilogstavke3"),     QStringLiteral("prilogstavke4"),
                                    QStringLiteral("prilogstavke5"),     QStringLiteral("prilogstavke6"),
                                    QStringLiteral("prilogstavke7"),     QStringLiteral("prilogstavke8"),
                                    QStringLiteral("prilogstavke1temp"), QStringLiteral("prilogstavke2temp"),
                                    QStringLiteral("prilogstavke5temp"), QStringLiteral("finstavke"),
                                    QStringLiteral("ulplacanja")};
    QStringList fourCharacters;
    for (const QString& t : projectTables)
        fourCharacters << QStringLiteral("alter table Kor1God2024.") + t + QStringLiteral(" modify SP varchar(4) DEFAULT NULL");
    // Runs one upgrade step by itself: finds it by its threshold 2360, has it build its script
    // against the server's present schema, and runs that. The empty-year database is made first
    // because the step works on it too. An ASSERT inside a lambda leaves only the lambda, which is
    // still enough to keep `step` from being used when nothing was found.
    const auto projectsStep = [&] {
        dbs.create(QStringLiteral("praznagodina"), QStringLiteral("godina.sql"));
        const auto step = std::find_if(schema::AllSteps().begin(), schema::AllSteps().end(),
                                       [](const schema::Step& s) { return s.threshold == 2360; });
        ASSERT_NE(step, schema::AllSteps().end());
        schema::SchemaProbe probe(admin);
        schema::StepScript script(probe, step->threshold, edition::Policy(core::Edition::ProgramBudget));
        step->build(script);
        // An empty optional means that the script ran through. The message after EXPECT_FALSE is
        // evaluated only when the expectation fails, so the empty optional is not read.
        const std::optional<schema::ScriptFailure> failed = schema::RunUpgradeScript(admin, script.statements());
        EXPECT_FALSE(failed) << failed->serverMessage.toStdString();
        for (const QString& t : projectTables)
            EXPECT_EQ(columnType(t, QStringLiteral("SP")), "varchar(6) null NULL") << t.toStdString();
    };
    // One earlier layout: the changes that turn the present year into it, the check that the
    // restore brought it up to date, and optionally what runs on the restored year later. An empty
    // `later` is skipped in the loop.
    struct Layout {
        const char* name;
        QStringList older;  // what makes the year's layout the earlier one
        std::function<void()> upToDate;
        std::function<void()> later = {}; // what a start of that version runs on it afterwards
    };
    // The layouts run one after another on the same year. That works because each restore leaves
    // the year in the present layout, so the next entry changes only what it names.
    const Layout layouts[] = {
        {"projects of four characters, before they took six", fourCharacters,
         [&] {
             for (const QString& t : lines)
                 EXPECT_EQ(columnType(t, QStringLiteral("SP")), "varchar(6) null NULL") << t.toStdString();
         },
         projectsStep},
        {"sources of ten characters", onLines(QStringLiteral("modify IzF varchar(10) NOT NULL DEFAULT ''")),
         [&] {
             for (const QString& t : lines)
                 EXPECT_EQ(columnType(t, QStringLiteral("IzF")), "varchar(20) not null ''") << t.toStdString();
         }},
        {"commitment lines without the index of their header",
         {QStringLiteral("alter table Kor1God2024.prilogstavke5 drop index RecFin_RedniBroj")},
         [&] { EXPECT_TRUE(hasIndex(QStringLiteral("prilogstavke5"), QStringLiteral("RecFin_RedniBroj"))); }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (const QString& change : layout.older)
            admin.exec(change);
        // The backup is taken while the year has the older layout, so the file alone carries it.
        // The restore then replaces that same year.
        const QString file = backupYear();
        try {
            restore(file, true);
        } catch (const admin::RestoreFailed& e) {
            // The refusal is recorded without leaving the test, so the checks that follow still
            // tell what state the year was left in.
            ADD_FAILURE() << e.what();
        }
        layout.upToDate();
        // Each kept table must hold exactly one row that fits its own mark condition. A missing
        // mark would make the next start count the table again, which the call at the end of the
        // loop also checks.
        for (const schema::KeptTable* k : schema::KeptTables())
            EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.") + k->name + QStringLiteral(" where ")
                            + k->markWhere),
                      1)
                << k->name.toStdString();
        EXPECT_EQ(kept(1), 1000.0);
        EXPECT_EQ(kept(5), 300.0);
        // Only the layout with four-character projects has a later step. The step alters tables
        // whose rows feed the balances, so marks and the payment's balance are checked a second
        // time after it.
        if (layout.later) {
            layout.later();
            for (const schema::KeptTable* k : schema::KeptTables())
                EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.") + k->name
                                + QStringLiteral(" where ") + k->markWhere),
                          1)
                    << k->name.toStdString() << " after the step";
            EXPECT_EQ(kept(1), 1000.0);
        }
        // The next start finds nothing to count again.
        std::vector<schema::SummedYear> summed;
        // Both answers must be empty: the returned list and the list of years counted again. A
        // restore that left a table unmarked or out of step would be noticed here, as it would be
        // at a workstation's next start.
        EXPECT_EQ(schema::KeepTablesEverywhere(admin, 1, &summed), QStringList());
        EXPECT_TRUE(summed.empty());
        QFile::remove(file);
    }
}

// A wider column is refused although a narrower one is brought up to date: a project of eight
// characters would not fit the kept varchar(6), whereas four always do. A different collation or
// character set is refused as well, since the kept rows would then compare codes differently from
// the lines they sum.
TEST_F(BackupTest, AYearWhoseCodesTheKeptRowsCannotHoldIsRefusedAsItWas)
{
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const struct {
        const char* table;
        const char* file;    // the column as the file has it
        const char* current; // as the year has it
        const char* why;
    } cases[] = {
        {"prilogstavke1", "SP varchar(8) DEFAULT NULL", "SP varchar(6) DEFAULT NULL",
         "kolona prilogstavke1.SP je varchar(8) latin1_swedish_ci, a program je vodi kao varchar(6) latin1_swedish_ci"},
        {"prilogstavke3", "IzF varchar(20) COLLATE latin1_bin NOT NULL DEFAULT ''", "IzF varchar(20) NOT NULL DEFAULT ''",
         "kolona prilogstavke3.IzF je varchar(20) latin1_bin, a program je vodi kao varchar(20) latin1_swedish_ci"},
        {"prilogstavke5", "SP varchar(6) CHARACTER SET utf8mb3 DEFAULT NULL", "SP varchar(6) DEFAULT NULL",
         "kolona prilogstavke5.SP je varchar(6) utf8mb3_general_ci"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString table = QStringLiteral("alter table Kor1God2024.") + QLatin1String(c.table) + QStringLiteral(" modify ");
        // The odd column exists only while the backup is written. It is changed back right after,
        // so the year in place is the one recorded in `before` and only the file differs.
        admin.exec(table + QLatin1String(c.file));
        const QString file = backupYear();
        admin.exec(table + QLatin1String(c.current));
        try {
            restore(file, true);
            ADD_FAILURE() << "restored";
        } catch (const admin::RestoreFailed& e) {
            // The message must name table and column and give both definitions where the case
            // lists them, then say that the database stayed as it was. The second check ignores
            // case because the server may give the name in lower case.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Baza Kor1God2024 je ostala kakva je bila."),
                                             Qt::CaseInsensitive))
                << e.what();
        }
        // Compares against the content taken before the first case. It holds for create statements
        // too, so the ALTER that puts the column back must restore its definition exactly.
        EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);
        EXPECT_EQ(leftovers(), QStringList());
        QFile::remove(file);
    }
}

// Rows that fill several INSERT statements are where a reader that continues "after the last key"
// can lose or repeat some. The keys differ for that reason: numbers with gaps, texts that sort k1,
// k10, k100, a pair whose first part has only 7 values, and a table without a key in which each
// value occurs about 110 times.
TEST_F(BackupTest, LargeTablesComeBackWithoutLostOrRepeatedRows)
{
    // Rows over several INSERT statements, under every kind of key.
    const char* tables[] = {
        "create table Kor1God2024.int_key (id int not null primary key, v varchar(300)) "
        "select seq*3 as id, concat(repeat('x', 250), seq) as v from seq_1_to_11007",
        "create table Kor1God2024.text_key (k varchar(20) not null primary key, v int) "
        "select concat('k', seq) as k, seq as v from seq_1_to_11007",
        "create table Kor1God2024.pair_key (a int not null, b int not null, primary key (a, b)) "
        "select seq mod 7 as a, seq as b from seq_1_to_11007",
        "create table Kor1God2024.no_key (v int) select seq mod 100 as v from seq_1_to_11007",
    };
    for (const char* sql : tables)
        admin.exec(QString::fromLatin1(sql));
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));
    // Counted with count(*) in each table, because the row numbers in information_schema are only
    // estimates for InnoDB.
    qint64 exactRows = 0;
    for (const auto& t : admin.query(QStringLiteral("show tables from Kor1God2024")).rows)
        exactRows += count(QStringLiteral("select count(*) from Kor1God2024.`") + t[0].toString() + u'`');

    admin::BackupSqlDump dump(testutil::serverParams());
    admin::BackupProgress last;
    // Reports must never go backwards nor pass the expected total, or a progress bar fed from them
    // would jump. Returning true lets the backup go on; returning false cancels it.
    dump.onProgress = [&](const admin::BackupProgress& p) {
        EXPECT_GE(p.rows, last.rows);
        EXPECT_LE(p.rows, p.rowsExpected);
        last = p;
        return true;
    };
    const QString file = dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false);
    // The last report must account for each row and each table, so a table that was skipped shows
    // here even before the file is restored.
    EXPECT_EQ(last.rows, exactRows);
    EXPECT_EQ(last.tablesDone, last.tables);
    EXPECT_EQ(last.tables, count(QStringLiteral("select count(*) from information_schema.tables where "
                                                "table_schema='Kor1God2024'")));

    // The 11,007 long rows take more than one statement, none much over the size.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int statements = 0;
    // readLine returns an empty array only at the end of the file; a blank line would still hold
    // its line break. The lines are compared in lower case because the server gives the database
    // name that way.
    for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
        if (line.toLower().startsWith("insert into kor1god2024.`int_key`")) {
            ++statements;
            // The allowance of 1000 bytes covers the row that crosses the limit: a row of int_key
            // takes about 265 bytes, most of it the 250 letters.
            EXPECT_LT(line.size(), admin::BackupSqlDump::kStatementBytes + 1000);
        }
    }
    // 11,007 rows of about 265 bytes make some 2.9 million bytes, which at roughly 1 MiB a
    // statement needs three.
    EXPECT_GE(statements, 3);

    deleteYear();
    restore(file);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);
    // Names the table that came back short or long, which the comparison of the whole content
    // above does not say as plainly.
    for (const char* t : {"int_key", "text_key", "pair_key", "no_key"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.") + QLatin1String(t)), 11007) << t;
}

// A restore reads the file by lines, and its messages name a line, so a value may not break one.
// The checks below look at the bytes themselves: the frame, the names, and how each kind of
// awkward value is written.
TEST_F(BackupTest, TheFileHoldsOneStatementPerLineInCodePage1250)
{
    createAwkwardTable();
    const QString file = backupYear();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Lines end with CR LF, so after splitting at LF each one still carries its CR, and the piece
    // behind the last line break is empty. The last real line is therefore at size() - 2.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], admin::BackupSqlDump::kFirstLine + '\r');
    // The server lists its databases in lower case (lower_case_table_names=1).
    EXPECT_EQ(lines[3].toLower(), QByteArray("create database kor1god2024;\r"));
    EXPECT_EQ(lines[lines.size() - 2], admin::BackupSqlDump::kLastLine + '\r');
    EXPECT_TRUE(bytes.toLower().contains("create table kor1god2024.`konta` ("));
    // č in code page 1250 is 0xE8; apostrophes stay, escaped; a NULL is NULL.
    EXPECT_TRUE(bytes.contains("'\xD0" "a\xE8ki dom \\'\x8A" "umadija\\''"));
    EXPECT_TRUE(bytes.contains("'2024-03-15 10:30:45.123456'"));
    EXPECT_TRUE(bytes.contains("'838:59:59'"));
    // 0.1 + 0.2 as a DOUBLE needs 17 digits to come back as the same number; "0.3" would be a
    // different one.
    EXPECT_TRUE(bytes.contains("'0.30000000000000004'"));
    EXPECT_TRUE(bytes.contains("'123456.7890625'")); // the FLOAT 123456.789 with all its digits
    EXPECT_TRUE(bytes.contains(",18446744073709551615,"));
    // The DECIMAL stands without quotes and with all its 30 digits. Passing it through a double on
    // the way would keep only about 16 of them.
    EXPECT_TRUE(bytes.contains(",12345678901234567890.0123456789,"));
    // Binary columns are written as hex, so their bytes, among them an apostrophe, a backslash and
    // a line break, need no escaping and are untouched by the code page.
    EXPECT_TRUE(bytes.contains("0x00275C22FF0D0A1A"));
    EXPECT_TRUE(bytes.contains(QByteArray("\\\"x\\\" \\0z'")));
    // The line breaks inside the text are written as the two-character escapes \r and \n. That
    // keeps the statement on one line, while the separators and comment signs stay as they are
    // because they are within quotes.
    EXPECT_TRUE(bytes.contains("'a\\r\\nb\\nc; d -- e /* f */ # g'"));
    // The five rows of the table in one statement on one line.
    int inserts = 0;
    // Five rows in one statement are joined by four "),(", and no value of the table contains that
    // sequence itself, so the count is exact.
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("insert into kor1god2024.`awkward`(")) {
            ++inserts;
            EXPECT_TRUE(line.endsWith(");\r")) << line.toStdString();
            EXPECT_EQ(line.count("),("), 4);
        }
    }
    EXPECT_EQ(inserts, 1);
}

// Takes the whole server, drops each user database including the catalogue, and restores the file
// onto what is left. It shows that the file alone is enough, with no catalogue present to start
// from.
TEST_F(BackupTest, WholeServerBackupHoldsEveryUserDatabaseAndRestoresThem)
{
    createAwkwardTable();
    // What a killed restore left behind is no user database.
    admin.exec(QStringLiteral("create database Kor1God2024_obnova"));
    const QStringList catalogue = databaseContent(admin, QStringLiteral("konfiguracija"));
    const QStringList year = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const QString file = backupYear(true);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("bck150324_1KompletnaBaza.sql"));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList created;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("CREATE DATABASE "))
            created << QString::fromLatin1(line.trimmed()).toLower();
    // Compared in lower case on both sides, since the spelling in the file is the server's. The
    // catalogue and the year must both be there; the server's own databases and the working one
    // must not.
    EXPECT_TRUE(created.contains(QStringLiteral("create database konfiguracija;")));
    EXPECT_TRUE(created.contains(QStringLiteral("create database kor1god2024;")));
    for (const QString& system : {QStringLiteral("mysql"), QStringLiteral("information_schema"),
                                  QStringLiteral("performance_schema"), QStringLiteral("sys"),
                                  QStringLiteral("kor1god2024_obnova")})
        EXPECT_FALSE(created.contains(QStringLiteral("create database ") + system + u';')) << system.toStdString();

    // The workstations and `admin` leave before the databases they use are dropped. A transaction
    // still open in one of them would hold its tables, and the DROP would wait for it.
    stations.clear();
    admin.disconnect();
    {
        // A separate connection in a block of its own does the dropping, and it is closed before
        // the restore begins. The list of databases is read completely before the first DROP.
        db::Connection root;
        testutil::connectAdmin(root);
        const db::ResultSet all = root.query(QStringLiteral("show databases"));
        for (const auto& r : all.rows)
            if (admin::BackupSqlDump::IsUserDatabase(r[0].toString()))
                root.exec(QStringLiteral("drop database `") + r[0].toString() + u'`');
    }
    // No consent to replace is given: nothing the file makes exists any more, so a question about
    // replacing would itself be a fault and would stop the restore.
    restore(file);
    // `admin` comes back only now, when the catalogue it works in exists again. The comparisons
    // below and the clean-up after the test both need it.
    admin.connect();
    EXPECT_EQ(databaseContent(admin, QStringLiteral("konfiguracija")), catalogue);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), year);
}

// Covers two ways of failing: the user keeps the existing year, and a statement fails in the
// second database of a file. Databases are completed one by one, so what came before the failure
// remains, and the one being restored keeps its former content.
TEST_F(BackupTest, AFailureNamesDatabaseAndStatementAndLeavesTheDatabasesBeforeItComplete)
{
    const QString file = backupYear();
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));

    // The year exists and the user keeps it: nothing changes.
    try {
        restore(file, false);
        ADD_FAILURE() << "restored over the year";
    } catch (const admin::RestoreFailed& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Kor1God2024 već postoji"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);

    // The second database of a file fails late: the first is restored whole,
    // the second (which existed and was to be replaced) stays as it was.
    admin.exec(QStringLiteral("create database BckProbe2"));
    admin.exec(QStringLiteral("create table BckProbe2.old (x int)"));
    admin.exec(QStringLiteral("insert into BckProbe2.old values (42)"));
    const QStringList probe2 = databaseContent(admin, QStringLiteral("BckProbe2"));
    // Named as a whole-server backup because the file holds two databases, and a year's file may
    // hold only its year. It has no first and last line of a backup, so it is read as a file of an
    // earlier version and its statements do run.
    const QString broken = folder.filePath(QStringLiteral("bck150324_9KompletnaBaza.sql"));
    {
        // The block closes the file, and so writes out what is buffered, before the restore opens
        // it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE DATABASE BckProbe;\r\n"
                "CREATE TABLE BckProbe.`t` (`id` int NOT NULL, PRIMARY KEY (`id`)) ENGINE=InnoDB;\r\n"
                "INSERT INTO BckProbe.`t`(`id`) values (1),(2);\r\n"
                "CREATE DATABASE BckProbe2;\r\n"
                "CREATE TABLE BckProbe2.`t` (`id` int NOT NULL, PRIMARY KEY (`id`)) ENGINE=InnoDB;\r\n"
                "INSERT INTO BckProbe2.`t`(`id`) values (1),(2);\r\n"
                "INSERT INTO BckProbe2.`t`(`id`) values (3),(1);\r\n");
    }
    try {
        restore(broken, true);
        ADD_FAILURE() << "a duplicate key passed";
    } catch (const admin::RestoreFailed& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.contains(QStringLiteral("baze BckProbe2"))) << e.what();
        EXPECT_TRUE(m.contains(QStringLiteral("u redu 7"))) << e.what();
        EXPECT_TRUE(m.contains(QStringLiteral("INSERT INTO BckProbe2.`t`(`id`) values (3),(1)"))) << e.what();
        EXPECT_TRUE(m.contains(QStringLiteral("Duplicate entry"))) << e.what();
        EXPECT_TRUE(m.contains(QStringLiteral("Raspakovane su baze: BckProbe."))) << e.what();
    }
    // The first database has its two rows, so it was put in place before the second failed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BckProbe.t")), 2);
    // BckProbe2 still holds its table `old` with 42 and no table `t`: the rows of the file went
    // into a working database that was dropped, not into the one being replaced.
    EXPECT_EQ(databaseContent(admin, QStringLiteral("BckProbe2")), probe2);
    EXPECT_EQ(leftovers(), QStringList());
}

/// The whole server as a restore could change it: every database with the
/// checksum of each of its tables, and the server's accounts with their rights.
QStringList serverState(db::Connection& c)
{
    QStringList out;
    for (const auto& d : c.query(QStringLiteral("show databases")).rows) {
        const QString database = d[0].toString();
        // The name is recorded before the skip below, so each database counts at least by its
        // existence. The two that are skipped are views of the server's running state and change
        // from one query to the next.
        out << QStringLiteral("database ") + database;
        if (database.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0
            || database.compare(QLatin1String("performance_schema"), Qt::CaseInsensitive) == 0)
            continue;
        // Only base tables are listed. Views have no rows of their own, and a sequence is not a
        // base table in MariaDB, so the test that uses one asks for its value separately.
        for (const auto& t : c.query(QStringLiteral("select table_name from information_schema.tables where "
                                                    "table_type='BASE TABLE' and table_schema=")
                                     + db::sql::text(database))
                                 .rows) {
            // The server keeps its statistics of every table it touches itself.
            if (database.compare(QLatin1String("mysql"), Qt::CaseInsensitive) == 0
                && t[0].toString().endsWith(QLatin1String("_stats")))
                continue;
            const QString table = u'`' + database + QStringLiteral("`.`") + t[0].toString() + u'`';
            out << table + u' ' + c.query(QStringLiteral("checksum table ") + table).rows[0][1].toString();
        }
    }
    // mysql.global_priv is where MariaDB keeps accounts and their global rights. Listing them as
    // text makes an added account or a changed right readable in the difference, where a checksum
    // would only say that something changed.
    for (const auto& u : c.query(QStringLiteral("select concat(user,'@',host,' ',priv) from mysql.global_priv "
                                                "order by 1"))
                             .rows)
        out << u[0].toString();
    return out;
}

/// Every file and folder under the server's data folder, and under `other`.
QStringList dataFiles(db::Connection& c, const QString& other)
{
    QStringList out;
    for (const QString& root : {c.scalar(QStringLiteral("select @@datadir")).toString(), other}) {
        // Needs the server's data folder to be on this machine and readable by the test. Hidden
        // and system entries are included, and only paths are recorded: what is inside the tables
        // is compared by serverState.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The server's own temporary files come and go.
            if (!it.fileName().startsWith(u'#'))
                out << path;
        }
    }
    // QDirIterator promises no order, so the paths are sorted before two lists can be compared.
    out.sort();
    return out;
}

// Each file holds something the program's own backups never contain, and must be refused with
// nothing done. The state of the server, its files and the folder outside are recorded once, after
// all preparations, and compared after each case, so an effect is noticed at the file that caused
// it.
TEST_F(BackupTest, AHostileFileRunsNothingAndNamesTheLineItRefuses)
{
    const QString year = backupYear();
    admin.exec(QStringLiteral("create database BckProbe2"));
    admin.exec(QStringLiteral("create table BckProbe2.old (x int)"));
    admin.exec(QStringLiteral("insert into BckProbe2.old values (42)"));
    admin.exec(QStringLiteral("create sequence BckProbe2.s"));
    // Taken after the year's backup and the probe database were made, since either made later
    // would count as a difference.
    const QStringList before = serverState(admin);
    // A folder outside the data folder that the server may write in.
    const QString outside = folder.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QStringList filesBefore = dataFiles(admin, outside);
    // Text the server would end at "\'" once backslashes no longer escape,
    // while a reading that keeps them sees one quoted text up to the "#'".
    const QByteArray earlyEnd = "CREATE DATABASE BckProbe;\r\nSET sql_mode='NO_BACKSLASH_ESCAPES';\r\n"
                                "CREATE TABLE BckProbe.`t` (`a` text COMMENT 'x\\') ";

    // The bare frame of a backup: first line, a setting and, in `tail`, the last line. It is
    // complete as a file but holds no database, which must be refused like an empty file.
    const QByteArray head = admin::BackupSqlDump::kFirstLine + "\r\nSET time_zone='+00:00';\r\n";
    const QByteArray tail = admin::BackupSqlDump::kLastLine + "\r\n";
    // A table of the file's own database with the given column or key.
    auto table = [](const QByteArray& definition) {
        // Completes one definition into a small file whose first line and table opening are in
        // order, so the refusal can only be about the given column, key or constraint.
        return "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int, " + definition
            + ") ENGINE=InnoDB;\r\n";
    };
    // The backup writer cuts its INSERT statements near 1 MiB.
    const QByteArray huge = "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` longtext);\r\n"
                            "INSERT INTO BckProbe.`t`(`x`) values ('"
        + QByteArray(17 << 20, 'a') + "');\r\n";
    // A file with this name may restore Kor1God2024 and nothing else. The cases that use it have
    // statements that would be acceptable in a backup of the whole server, so it is the name that
    // decides.
    const QString ofYear = QStringLiteral("bck150324_5Kor1God2024.sql");
    // `file` defaults to the name of a whole-server backup, under which any user database is
    // allowed. Thus a case that does not set it is refused for its text and not for its name.
    // `message` is a part of the refusal, often the line number, counted from 1.
    const struct {
        const char* name;
        QByteArray text;
        const char* message; // what the refusal says
        QString file = QStringLiteral("bck150324_1KompletnaBaza.sql");
    } files[] = {
        {"another year emptied", "CREATE DATABASE BckProbe;\r\nUSE Kor1God2024;\r\nDELETE FROM finglava;\r\n",
         "u redu 2 naredbu koju program ne piše u arhivu (USE Kor1God2024)"},
        {"a server account with every right",
         "CREATE USER 'x'@'%' IDENTIFIED BY 'y';\r\nGRANT ALL ON *.* TO 'x'@'%';\r\nCREATE DATABASE BckProbe;\r\n",
         "u redu 1"},
        {"a file written on the server",
         "CREATE DATABASE BckProbe;\r\nSELECT * FROM konfiguracija.kor INTO OUTFILE '/tmp/brenvik_probe';\r\n",
         "u redu 2"},
        {"a year dropped first", "DROP DATABASE Kor1God2024;\r\nCREATE DATABASE Kor1God2024;\r\n", "u redu 1"},
        {"the server's own database", "CREATE DATABASE mysql;\r\nCREATE TABLE mysql.`t` (`x` int);\r\n",
         "baza mysql je baza samog servera"},
        {"sys", "CREATE DATABASE `sys`;\r\n", "baza sys je baza samog servera"},
        {"a working name of a restore", "CREATE DATABASE Kor1God2024_zamenjena;\r\n", "radni naziv"},
        {"rows into another database",
         "CREATE DATABASE BckProbe;\r\nINSERT INTO Kor1God2024.konta(`konto`) values ('1');\r\n",
         "tabela pripada bazi Kor1God2024, a ne bazi BckProbe"},
        {"a table of another database",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe2.`t` (`x` int) ENGINE=InnoDB;\r\n", "u redu 2"},
        {"rows before any database", "INSERT INTO BckProbe2.`old`(`x`) values (1);\r\n", "u redu 1"},
        {"a subquery among the values",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` text);\r\n"
         "INSERT INTO BckProbe.`t`(`x`) values ((select group_concat(user) from mysql.user));\r\n",
         "u redu 3"},
        {"a function among the values",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` text);\r\n"
         "INSERT INTO BckProbe.`t`(`x`) values (load_file('/etc/passwd'));\r\n",
         "u redu 3"},
        {"a table filled from another",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int) ENGINE=InnoDB SELECT 1 AS x FROM mysql.user;\r\n",
         "opis tabele sadrži SELECT"},
        {"a table in a folder of the server",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int) ENGINE=InnoDB DATA DIRECTORY='/tmp';\r\n",
         "opis tabele sadrži DIRECTORY"},
        {"a table on another server",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int) ENGINE=FEDERATED;\r\n", "nepoznat ENGINE"},
        {"another spelling of the database",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE `BckProbe`.`t` (`x` int) ENGINE=InnoDB;\r\n", "ne počinje"},
        {"a second statement on the line",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int);\r\n"
         "INSERT INTO BckProbe.`t`(`x`) values (1); DELETE FROM Kor1God2024.konta;\r\n",
         "u redu 3 naredbu koju program ne piše u arhivu (DELETE FROM Kor1God2024.konta)"},
        {"an executable comment", "CREATE DATABASE BckProbe;\r\n/*!40000 DROP DATABASE BckProbe2 */;\r\n", "u redu 2"},
        {"a setting of the server", "SET GLOBAL general_log=1;\r\nCREATE DATABASE BckProbe;\r\n", "u redu 1"},
        {"a password set", "SET PASSWORD FOR root@localhost = PASSWORD('x');\r\n", "u redu 1"},
        {"an update", "CREATE DATABASE BckProbe;\r\nUPDATE konfiguracija.korisnici SET Rola='administrator';\r\n",
         "u redu 2"},
        {"the server's accounts, another database and a server file read into the year",
         earlyEnd
             + "SELECT concat_ws(' ', u.User, u.Password, (select group_concat(x) from BckProbe2.old), "
               "load_file('/etc/hostname')) AS a FROM mysql.user u #');\r\n",
         "u redu 2 naredbu koju program ne piše u arhivu (SET sql_mode='NO_BACKSLASH_ESCAPES')"},
        {"a table written in a folder of the file's choosing",
         earlyEnd + "ENGINE=InnoDB DATA DIRECTORY='" + QFile::encodeName(outside) + "' #');\r\n",
         "program piše samo podešavanja"},
        {"quotes read as names",
         "CREATE DATABASE BckProbe;\r\nSET sql_mode='ANSI_QUOTES';\r\nCREATE TABLE BckProbe.`t` (`x` int);\r\n",
         "u redu 2"},
        {"the server's ANSI mode", "SET sql_mode='ANSI';\r\nCREATE DATABASE BckProbe;\r\n", "u redu 1"},
        {"a setting spelled otherwise", "SET SQL_MODE = 'NO_AUTO_VALUE_ON_ZERO';\r\nCREATE DATABASE BckProbe;\r\n",
         "u redu 1"},
        {"a folder named inside a text",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`a` text COMMENT ' DATA DIRECTORY ');\r\n",
         "opis tabele sadrži DIRECTORY"},
        {"an empty file", "", "nije arhiva podataka"},
        {"only the frame of a backup", "", "nije arhiva podataka"},
        // A year's file restores its year only; the catalogue and any other
        // database come only from a backup of the whole server.
        {"a year's file that makes another database", "CREATE DATABASE BckProbe;\r\n",
         "je arhiva godine Kor1God2024, a sadrži bazu BckProbe", ofYear},
        {"a year's file that replaces the catalogue",
         "CREATE DATABASE konfiguracija;\r\nCREATE TABLE konfiguracija.`korisnici` (`x` int) ENGINE=InnoDB;\r\n",
         "a sadrži bazu konfiguracija", ofYear},
        {"a year's file with another database after its year",
         "CREATE DATABASE Kor1God2024;\r\nCREATE TABLE Kor1God2024.`t` (`x` int) ENGINE=InnoDB;\r\n"
         "CREATE DATABASE BckProbe2;\r\n",
         "a sadrži bazu BckProbe2", ofYear},
        {"another year's file", "CREATE DATABASE Kor1God2024;\r\n", "je arhiva godine Kor2God2024",
         QStringLiteral("bck150324_5Kor2God2024.sql")},
        {"a file of another name", "CREATE DATABASE BckProbe;\r\n", "nije nazvan kao arhiva programa",
         QStringLiteral("hostile.sql")},
        // A table reaches no other database or table.
        {"a foreign key into the catalogue's users",
         table("CONSTRAINT `f` FOREIGN KEY (`x`) REFERENCES konfiguracija.korisnici (`Record`)"), "strani ključ"},
        {"a foreign key without a name", table("FOREIGN KEY (`x`) REFERENCES `BckProbe2`.`old` (`x`)"),
         "strani ključ"},
        {"a column that refers to another table", table("`y` int REFERENCES BckProbe2.old (`x`)"), "strani ključ"},
        {"another database's sequence advanced", table("`y` bigint DEFAULT (nextval(BckProbe2.s))"), "izraz"},
        {"another database's sequence without parentheses", table("`y` bigint DEFAULT nextval(`BckProbe2`.`s`)"),
         "izraz"},
        {"a key over another database's column", table("KEY `k` (`BckProbe2`.`x`)"), "naziv iz druge baze"},
        // Nor does it copy the server's settings into its rows.
        {"the server's data folder as a default", table("`y` varchar(200) DEFAULT (@@datadir)"), "izraz"},
        {"the server's account as a default", table("`y` varchar(200) DEFAULT current_user()"), "izraz"},
        {"the host in a generated column", table("`y` varchar(200) GENERATED ALWAYS AS (@@hostname) VIRTUAL"),
         "šema programa nema"},
        {"the version in a stored column", table("`y` varchar(200) AS (@@version) PERSISTENT"),
         "nije opisana kao što program piše"},
        {"the plug-in folder under a name of the schema",
         table("`PrimalacKljuc` varbinary(255) GENERATED ALWAYS AS (concat(@@plugin_dir)) STORED"),
         "šema programa nema"},
        {"a check", table("CHECK (`x` > 0)"), "CHECK"},
        {"an option of the table the writer never writes",
         "CREATE DATABASE BckProbe;\r\nCREATE TABLE BckProbe.`t` (`x` int) ENGINE=InnoDB SEQUENCE=1;\r\n",
         "opciju SEQUENCE"},
        // Nor is a statement longer than the writer writes read whole.
        {"a statement of 17 MB", huge, "u redu 3 naredbu dužu od 16 MB"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = folder.filePath(f.file);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Lines as the table counts them; the frame of a backup alone holds no database.
            out.write(QByteArray(f.name) == "only the frame of a backup" ? head + tail : f.text);
        }
        try {
            // Replacing is agreed to beforehand, so a refusal cannot come from the answer about an
            // existing database.
            restore(path, true);
            ADD_FAILURE() << "restored";
        } catch (const admin::RestoreFailed& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.message))) << e.what();
            // Required even where the first lines are in order, such as a valid CREATE DATABASE
            // before the refused line: no statement ahead of the refused one may leave a trace.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Ništa nije raspakovano."))) << e.what();
        }
        EXPECT_EQ(serverState(admin), before);
        EXPECT_EQ(dataFiles(admin, outside), filesBefore);
        // Most cases share one file name, so the file is removed before the next is written.
        QFile::remove(path);
    }
    // The folder /tmp is not among those listed by dataFiles, so the file that one case asks the
    // server to write there is looked for by name.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/brenvik_probe")));
    // A new sequence starts at 1. Reading next_not_cached_value does not advance it, while a
    // nextval run by one of the files would have.
    EXPECT_EQ(count(QStringLiteral("select next_not_cached_value from BckProbe2.s")), 1)
        << "another database's sequence stands where it stood";

    // The program's own backup still restores.
    restore(year, true);
    EXPECT_EQ(serverState(admin), before);
}

// A swap needs the tables of the year for itself, and while it waits for one that is held, the
// server queues later readers behind it. The test therefore checks the refusal and also, through a
// reader and a watcher thread, that no one else was made to wait meanwhile.
TEST_F(BackupTest, AYearAnotherWorkstationUsesIsNotSwappedAndItsReadersNeverWait)
{
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv) values ('121111', 'Banka')"));
    const QString file = backupYear();
    // Makes the year differ from the file: 'Banka' is the name in the backup, 'Posle arhive' the
    // one in the year, so it is plain afterwards which of the two is in place.
    admin.exec(QStringLiteral("update Kor1God2024.konta set naziv='Posle arhive'"));
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));

    // A workstation in the year with a list open: its read transaction holds the table.
    db::Connection station;
    station.setParams(testutil::serverParams(QStringLiteral("Kor1God2024")));
    // With autocommit off the SELECT opens a transaction, and the server keeps the table's
    // metadata lock until that transaction ends. Here nothing ends it until the workstation
    // disconnects.
    station.setAutoCommit(false);
    station.connect();
    ASSERT_EQ(station.query(QStringLiteral("select naziv from konta")).rows.size(), 1u);

    // Another reader of the year meanwhile never waits for the restore: the
    // server never lists it waiting for a table while the restore runs (a
    // swap attempted under the workstation's lock would hold it for seconds).
    std::atomic<bool> done{false}, waited{false};
    // Holds the restore back until the reader is connected and its watcher started, so that the
    // reading overlaps with the restore.
    std::latch reading(1);
    std::thread reader([&] {
        db::Connection r;
        r.setParams(testutil::serverParams(QStringLiteral("Kor1God2024")));
        r.setAutoCommit(true);
        r.connect();
        // The watcher finds the reader in the process list by this id. It cannot be the reader
        // itself, because a connection that waits for a table cannot ask anything at the same
        // time.
        const QString id = r.scalar(QStringLiteral("select connection_id()")).toString();
        std::thread watcher([&] {
            db::Connection w;
            w.setParams(testutil::serverParams(QStringLiteral("Kor1God2024")));
            w.setAutoCommit(true);
            w.connect();
            while (!done) {
                // The state covers waits for a metadata lock, which the server lists as "Waiting
                // for table metadata lock". Polling every 5 ms is fine enough, as a swap attempted
                // under the workstation's lock would hold readers for seconds.
                if (w.scalar(QStringLiteral("select count(*) from information_schema.processlist where id=") + id
                             + QStringLiteral(" and state like 'Waiting for table%'"))
                        .toInt()
                    > 0)
                    waited = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        reading.count_down();
        while (!done) {
            r.query(QStringLiteral("select count(*) from konta"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The watcher uses `id`, a variable of this lambda, so it has to end before the lambda
        // does.
        watcher.join();
    });
    reading.wait();
    try {
        restore(file, true);
        ADD_FAILURE() << "replaced a year in use";
    } catch (const admin::RestoreFailed& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Godinu Kor1God2024 trenutno koristi druga radna stanica"),
                                         Qt::CaseInsensitive))
            << e.what();
        // The user is told who holds the year, not which statement of the restore was running into
        // it.
        EXPECT_FALSE(e.message().contains(QStringLiteral("CREATE TABLE"))) << e.what();
    }
    // Both threads loop until this flag is set. It comes after the try block, so it is reached
    // whether the restore was refused or went through, and the join then cannot hang.
    done = true;
    reader.join();
    EXPECT_FALSE(waited) << "a reader of the year waited for the restore";
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);
    EXPECT_EQ(leftovers(), QStringList()) << "what the attempt made is dropped";

    // The workstation leaves the year: the restore goes through.
    station.disconnect();
    // Disconnecting ended the workstation's transaction and freed the table. The same file now
    // replaces the year, and the name is the backup's 'Banka' again.
    restore(file, true);
    EXPECT_EQ(admin.scalar(QStringLiteral("select naziv from Kor1God2024.konta")).toString(), QStringLiteral("Banka"));
    EXPECT_EQ(leftovers(), QStringList());
}

// A cut is tried at three places, each with the year present and with the year deleted. In the
// first case the year must stay as it was, in the second it must not appear half restored.
TEST_F(BackupTest, ATruncatedFileRestoresNothingAndSaysWhereItStopped)
{
    createAwkwardTable();
    // Makes the file large enough that its middle falls among the rows of this table, which takes
    // several INSERT statements.
    createLargeTable(8000);
    const QString file = backupYear();
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();

    // Cut inside a row, right after a whole statement, and before the last line.
    const qsizetype afterStatement = whole.toLower().indexOf(";\r\ninsert into kor1god2024.`large`", whole.size() / 2) + 3;
    // indexOf gives -1 when no later INSERT of the large table is found, and -1 + 3 = 2 fails
    // here. Otherwise the 3 skips ";", CR and LF, so that the cut ends with a whole line.
    ASSERT_GT(afterStatement, 3);
    // The third size leaves out the last line with its CR LF. All statements are then there, and
    // only the missing closing line tells that the file is not whole.
    const struct {
        const char* name;
        qsizetype size;
    } cuts[] = {
        {"inside a row", whole.size() / 2},
        {"after a statement", afterStatement},
        {"before the last line", whole.size() - admin::BackupSqlDump::kLastLine.size() - 2},
    };
    const QString cutFile = folder.filePath(QStringLiteral("bck150324_7Kor1God2024.sql"));
    for (const auto& cut : cuts) {
        const QByteArray part = whole.left(cut.size);
        {
            QFile out(cutFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(part);
        }
        // The last line with text is where the file stops.
        const qint64 stopLine = part.count('\n') + (part.endsWith('\n') ? 0 : 1);
        for (const bool yearDeleted : {false, true}) {
            if (yearDeleted)
                deleteYear();
            try {
                restore(cutFile, true);
                ADD_FAILURE() << cut.name << ": restored";
            } catch (const admin::RestoreFailed& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("nije potpuna"))) << e.what();
                EXPECT_TRUE(e.message().contains(QStringLiteral("u redu ") + QString::number(stopLine) + u' '))
                    << cut.name << ": " << e.what() << " expected line " << stopLine;
                EXPECT_TRUE(e.message().contains(QStringLiteral("Ništa nije raspakovano"))) << e.what();
            }
            if (yearDeleted) {
                // Checked before the whole file brings the year back for the next cut. Both passes
                // can then end with the same comparison.
                EXPECT_FALSE(exists(QStringLiteral("Kor1God2024"))) << cut.name;
                restore(file);
            }
            EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before) << cut.name;
        }
    }

    // A file of an earlier version (no first and last line) cut inside a row
    // stops at the statement cut off, before its database takes its place.
    const qsizetype body = whole.indexOf("CREATE DATABASE");
    {
        // Takes the text from the first CREATE DATABASE up to the middle of the whole file, the
        // same end as the first cut above. Without the first line the file cannot be expected to
        // have a last one, so the cut is found at the unfinished statement instead.
        QFile out(cutFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.mid(body, whole.size() / 2 - body));
    }
    deleteYear();
    try {
        restore(cutFile);
        ADD_FAILURE() << "restored a file cut off";
    } catch (const admin::RestoreFailed& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nije završena"))) << e.what();
    }
    // The databases's tables and the finished INSERT statements ahead of the cut did not make the
    // year appear, and their working database is gone as well.
    EXPECT_FALSE(exists(QStringLiteral("Kor1God2024")));
    EXPECT_EQ(leftovers(), QStringList());
}

// The backup writes nothing its restore would refuse: a row that would make
// a statement too long (8.5 MB of apostrophes, 17 MB escaped), or a table of
// another program's database with a foreign key, stops the backup with a
// message naming the table, and no file is left.
TEST_F(BackupTest, WhatARestoreWouldRefuseStopsTheBackup)
{
    // 8,912,896 apostrophes take two bytes each once escaped, 17,825,792 in all, which is over the
    // limit of 16 MB although the value itself is not. The foreign key case needs a backup of the
    // whole server, because a year's backup does not read BckProbe.
    const struct {
        const char* name;
        QStringList make;
        bool wholeServer;
        const char* message;
    } cases[] = {
        {"a row too long",
         {QStringLiteral("create table Kor1God2024.dugacka (x longtext)"),
          QStringLiteral("insert into Kor1God2024.dugacka select repeat('''', 8912896)")},
         false,
         "Red tabele kor1god2024.dugacka je duži od 16 MB, pa arhiva ne bi mogla da se raspakuje."},
        {"a foreign key of another program",
         {QStringLiteral("create database BckProbe"), QStringLiteral("create table BckProbe.a (x int primary key)"),
          QStringLiteral("create table BckProbe.b (y int, foreign key (y) references BckProbe.a (x))")},
         true,
         "Tabela bckprobe.b ne može da se arhivira: opis tabele sadrži strani ključ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.make)
            admin.exec(sql);
        try {
            backupYear(c.wholeServer);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            // Only the beginning is compared, so a message may go on with details. The server's
            // lower-case names are why case is ignored.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.message), Qt::CaseInsensitive))
                << e.what();
        }
        // Hidden files are listed too, so a temporary file left beside the final name would be
        // found.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        // Both are dropped after each case: the whole-server backup of the second case reads the
        // year as well and would otherwise stop at the long row of the first.
        admin.exec(QStringLiteral("drop table if exists Kor1God2024.dugacka"));
        admin.exec(QStringLiteral("drop database if exists BckProbe"));
    }
}

// Returning false from onProgress cancels. The answer is then an empty name and no exception,
// which is how a caller tells a cancelled backup from a failed one.
TEST_F(BackupTest, ACancelledBackupLeavesNoFile)
{
    createLargeTable(8000);
    admin::BackupSqlDump dump(testutil::serverParams());
    int calls = 0;
    dump.onProgress = [&](const admin::BackupProgress& p) {
        ++calls;
        return p.rows < 3000; // a few statements of the large table are in the file
    };
    EXPECT_EQ(dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false), QString());
    // Shows that the backup had been under way and was not stopped at its first report, so there
    // was something to remove.
    EXPECT_GT(calls, 3);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    // The next backup takes the first number.
    dump.onProgress = {};
    // The number would be 2 if the cancelled backup had left a file under its name.
    EXPECT_TRUE(dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false).endsWith(QLatin1String("_1Kor1God2024.sql")));
}

// A child process runs the restore and kills itself at a chosen point, and the parent then repeats
// the restore. The yardstick is the content after one restore without interruption, not the year
// as it was first made.
TEST_F(BackupTest, ARestoreKilledPartWayCanBeRepeatedAndEndsAsAnUninterruptedOne)
{
    createAwkwardTable();
    createLargeTable(8000);
    const QString file = backupYear();

    // The uninterrupted restore, over the year as it stands, and its number of statements.
    admin::BackupRestore once(testutil::serverParams());
    once.replaceExisting = [](const QString&) { return true; };
    qint64 statements = 0;
    // Each report overwrites the number, so after the restore it holds the total. The kill points
    // near the end are counted back from it.
    once.onProgress = [&](const admin::RestoreProgress& p) { statements = p.statements; };
    once.restore(file);
    const QStringList uninterrupted = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const QStringList years = yearList();
    // Keeps the kill points apart: statement 5 lies among the first tables and the total less 3
    // among the last rows only if there are many statements between them.
    ASSERT_GT(statements, 90);

    using Stage = admin::RestoreProgress::Stage;
    const struct {
        const char* name;
        bool yearDeleted; // "Obriši godinu" before the restore; otherwise it replaces the year
        Stage stage;
        qint64 statement; // the kill comes after this statement (Statement stage)
    } kills[] = {
        {"deleted, after the first table", true, Stage::Statement, 5},
        {"deleted, among the last rows", true, Stage::Statement, statements - 3},
        {"deleted, before the tables move in", true, Stage::Swapping, 0},
        {"replacing, among the rows", false, Stage::Statement, statements - 3},
        {"replacing, before the tables move in", false, Stage::Swapping, 0},
    };
    for (const auto& k : kills) {
        // Marks the year as changed since the backup. If the year is still there after the kill,
        // the row shows that the swap had not begun; after the repeated restore it must be gone.
        admin.exec(QStringLiteral("insert into Kor1God2024.awkward (t) values ('changed since')"));
        if (k.yearDeleted)
            deleteYear();
        // SIGKILL cannot be caught, so no destructor or clean-up of the restore runs in the child,
        // just as when the machine or the program stops. The wait status comes back to the parent.
        const int status = testutil::InChildProcess([&] {
            admin::BackupRestore r(testutil::serverParams());
            r.replaceExisting = [](const QString&) { return true; };
            r.onProgress = [&](const admin::RestoreProgress& p) {
                // In the Swapping stage the first report kills, whatever its statement count. In
                // the Statement stage the count must match exactly.
                if (p.stage == k.stage && (k.stage == Stage::Swapping || p.statements == k.statement))
                    ::raise(SIGKILL);
            };
            r.restore(file);
        });
        // The child must have died by this very signal. Had the restore finished or failed by
        // itself first, the kill point was never reached and the rest would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << k.name << " status " << status;
        // The killed restore leaves its one working database, in the lower-case spelling of the
        // server. The restore below must both cope with it and remove it.
        EXPECT_EQ(leftovers(), QStringList{QStringLiteral("kor1god2024_obnova")}) << k.name;
        if (!k.yearDeleted) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.awkward where t='changed since'")), 1)
                << k.name << ": the year changed before the swap";
        }

        restore(file, true);
        EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), uninterrupted) << k.name;
        EXPECT_EQ(yearList(), years) << k.name; // a year deleted before gets a new Record
        EXPECT_EQ(leftovers(), QStringList()) << k.name;
    }
}

TEST_F(BackupTest, TheWindowBacksUpDeletesAndRestoresTheSelectedFile)
{
    // Widgets can be made only once the application object exists, so this comes before the
    // windows below.
    testutil::widgetApp();
    // The folder of the window comes from the user's BackupPath, so the row must exist before the
    // windows are made for user 7.
    admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, BackupPath) values (7, 'ana', ")
               + db::sql::text(folder.path()) + u')');
    auto& w = login(7, QStringLiteral("ana"), QStringLiteral("Ana Anić"));
    ui::ScriptedPrompter prompter;
    const QString cwd = QDir::currentPath();
    // Puts the current directory back on every way out of the test, also when an ASSERT returns
    // early.
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{cwd};

    // The second argument chooses what the window is for: false allows backing up through BitBtn1,
    // true allows restoring through BitBtn3, and the other button is disabled.
    admin::TBackUpF backup(*w, false);
    EXPECT_FALSE(backup.BitBtn3->isEnabled());
    EXPECT_TRUE(backup.BitBtn1->isEnabled());
    EXPECT_EQ(backup.FileListBox1->count(), 0);
    const QString first = backup.backup();
    const QString second = backup.backup();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(QStringLiteral("_1Kor1God2024.sql")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("_2Kor1God2024.sql")));
    EXPECT_EQ(fileMode(first), 0600u);
    EXPECT_EQ(backup.Label1->text(), QStringLiteral("Arhiviranje uspešno završeno"));
    EXPECT_TRUE(backup.ProgressBar->isHidden());
    EXPECT_TRUE(backup.CancelButton->isHidden());
    EXPECT_TRUE(backup.BitBtn1->isEnabled());
    EXPECT_EQ(backup.FileListBox1->count(), 2);
    // The selection stays on the first file although a second was made after it, and so
    // deleteSelected below removes the first.
    EXPECT_EQ(backup.selectedFile(), first);

    backup.deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(first));
    // After a deletion the remaining file is selected, so the window does not keep pointing to a
    // file that is gone.
    EXPECT_EQ(backup.selectedFile(), second);

    // "Prekini", pressed while the backup runs, leaves no file behind.
    QTimer::singleShot(0, backup.CancelButton, [&] {
        // A timer of 0 ms fires the next time events are handled, and backup() has not returned by
        // then. That the checks run at all needs the backup to let the window handle its events;
        // meanwhile "Prekini" is visible and a second backup cannot be started.
        EXPECT_FALSE(backup.CancelButton->isHidden());
        EXPECT_FALSE(backup.BitBtn1->isEnabled());
        backup.CancelButton->click();
    });
    EXPECT_EQ(backup.backup(), QString());
    EXPECT_EQ(backup.Label1->text(), QStringLiteral("Arhiviranje je prekinuto"));
    // Only the second file is left: the cancelled backup removed its own file and did not touch
    // the finished one.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(second).fileName()});
    EXPECT_TRUE(backup.BitBtn1->isEnabled());

    // A year without a database: an error, and no empty file that looks like a backup.
    w.session.ActiveYear = 2023;
    // Each expectMessage allows one message, in order. The size is then asserted before prompts[0]
    // is read, since reading from an empty list would end the whole program and not only this
    // test.
    prompter.expectMessage();
    EXPECT_EQ(backup.backup(), QString());
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("Kor1God2023"))) << prompter.prompts[0].text.toStdString();
    EXPECT_EQ(backup.FileListBox1->count(), 1);
    w.session.ActiveYear = 2024;
    prompter.reset();

    // The year exists: the user is asked; "Ne" changes nothing and says so.
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('9', 'posle', 'A')"));
    admin::TBackUpF restore(*w, true);
    EXPECT_TRUE(restore.BitBtn3->isEnabled());
    EXPECT_FALSE(restore.BitBtn1->isEnabled());
    // Only an administrator replaces a year.
    w.session.IsAdministrator = false;
    prompter.expectMessage();
    EXPECT_FALSE(restore.restore());
    ASSERT_EQ(prompter.prompts.size(), 1u);
    // There is one prompt and it is the refusal: the right is checked before the question about
    // replacing the year is asked.
    EXPECT_EQ(prompter.prompts[0].text, shell::kAdministratorOnly);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.konta where konto='9'")), 1);
    prompter.reset();
    w.session.IsAdministrator = true;
    // The order of the two is the order of the prompts: first the question, answered "Ne", then
    // the message that tells the outcome.
    prompter.expectMessage(ui::Button::No);
    prompter.expectMessage();
    EXPECT_FALSE(restore.restore());
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("Kor1God2024 već postoji"), Qt::CaseInsensitive))
        << prompter.prompts[0].text.toStdString();
    EXPECT_TRUE(prompter.prompts[1].text.contains(QStringLiteral("nije zamenjena")))
        << prompter.prompts[1].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.konta where konto='9'")), 1);

    // "Da": the year is the backup's again; the open chart no longer shows
    // the row the restore removed, nor does a look-up into it find it, and
    // the program says that the restore is done.
    codelists::CreateCodeListDatasets(*w);
    // The chart is opened, and the look-up used once, before the restore. Rows or answers kept
    // from that time are what the checks after the restore would expose.
    db::Dataset& chart = *(*w).dataset(QStringLiteral("MyKonta"));
    ASSERT_TRUE((*w).OpenTableChecked(chart));
    ASSERT_TRUE(chart.locate(QStringLiteral("konto"), QStringLiteral("9")));
    EXPECT_EQ(chart.lookupValue(QStringLiteral("Konto"), {QStringLiteral("9")}, QStringLiteral("Naziv")).toString(),
              QStringLiteral("posle"));
    prompter.reset();
    prompter.expectMessage(ui::Button::Yes);
    prompter.expectMessage();
    EXPECT_TRUE(restore.restore());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.konta where konto='9'")), 0);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_TRUE(prompter.prompts[1].text.startsWith(QStringLiteral("Raspakivanje podataka je završeno.")));
    EXPECT_TRUE(restore.ProgressBar->isHidden());
    // The dataset is open again without the test having opened it, and it shows the restored rows.
    // The look-up must be null as well, because it could answer from what it remembered even when
    // the rows are fresh.
    EXPECT_TRUE(chart.active());
    EXPECT_FALSE(chart.locate(QStringLiteral("konto"), QStringLiteral("9")));
    EXPECT_TRUE(chart.lookupValue(QStringLiteral("Konto"), {QStringLiteral("9")}, QStringLiteral("Naziv")).isNull());

    // A backup of the whole server asks before it replaces the catalogue and
    // says what that costs; "Ne" keeps the users made since.
    backup.CheckBox1->setChecked(true);
    // With the box checked the same window writes the whole server, and the file carries
    // KompletnaBaza in place of the year.
    const QString whole = backup.backup();
    ASSERT_TRUE(whole.endsWith(QStringLiteral("KompletnaBaza.sql"))) << whole.toStdString();
    admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme) values ('posle arhive')"));
    // The restore window listed the folder before this file was written, so its list has to be
    // read again before the file can be selected.
    restore.refreshFiles();
    const QList<QListWidgetItem*> items = restore.FileListBox1->findItems(QFileInfo(whole).fileName(), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    restore.FileListBox1->setCurrentItem(items.front());
    prompter.reset();
    prompter.expectMessage(ui::Button::No);
    prompter.expectMessage();
    EXPECT_FALSE(restore.restore());
    // Two prompts, the question and the closing message: "Ne" to the catalogue ends the whole
    // restore, so no question follows about the year, which the file also holds.
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[0].text, admin::ReplaceQuestion(QStringLiteral("konfiguracija")));
    // Some of these are only stems, such as "lozink" and "godin", so the sentence may use the
    // words in any case. Together they make sure that the question speaks of the catalogue, the
    // passwords, the years and the users who could no longer log in.
    for (const QString& said : {QStringLiteral("katalog programa"), QStringLiteral("lozink"), QStringLiteral("godin"),
                                QStringLiteral("više neće moći da se prijavi")})
        EXPECT_TRUE(prompter.prompts[0].text.contains(said)) << said.toStdString();
    EXPECT_EQ(prompter.prompts[0].icon, ui::Icon::Warning);
    // The user added after the backup is still there, so the catalogue was not replaced while the
    // question was open.
    EXPECT_EQ(count(QStringLiteral("select count(*) from korisnici where KorisnickoIme='posle arhive'")), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
