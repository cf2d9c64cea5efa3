// Backups written by the program and their restore: file names, exact round
// trips of awkward values, whole-server backups, and restores that fail.

#include "testutil/PodaciWorld.h"

#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Backup.h"
#include "admin/BackupF.h"
#include "admin/Restore.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {

using podacitest::PodaciWorld;

/// Everything a restore must give back, table by table: the create statement
/// and every row in key order, each value as "null" or its bytes in hex.
QStringList databaseContent(db::Connection& c, const QString& database)
{
    QStringList out;
    const db::ResultSet tables = c.query(QStringLiteral("show tables from ") + database);
    for (const auto& t : tables.rows) {
        const QString table = database + QStringLiteral(".`") + t[0].toString() + u'`';
        QString create = c.query(QStringLiteral("show create table ") + table).rows[0][1].toString();
        out << create;
        out << QStringLiteral("checksum ") + c.query(QStringLiteral("checksum table ") + table).rows[0][1].toString();
        const db::ResultSet cols = c.query(QStringLiteral("show columns from ") + table);
        QStringList exprs;
        for (const auto& col : cols.rows) {
            const QString name = u'`' + col[0].toString() + u'`';
            exprs << QStringLiteral("if(%1 is null,'null',hex(cast(%1 as binary)))").arg(name);
        }
        const db::ResultSet rows
            = c.query(QStringLiteral("select concat_ws('|',") + exprs.join(u',') + QStringLiteral(") from ") + table
                      + QStringLiteral(" order by 1"));
        for (const auto& r : rows.rows)
            out << r[0].toString();
    }
    return out;
}

class BackupTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        admin.exec(QStringLiteral("drop database if exists BckProbe"));
        PodaciWorld::TearDown();
    }

    /// A table of every column type the program can meet, filled with awkward values.
    void createAwkwardTable()
    {
        admin.exec(QStringLiteral(
            "create table Kor1God2024.awkward (id int not null auto_increment primary key, "
            "t varchar(100) null, tx text null, c char(5) null, dt datetime null, dt6 datetime(6) null, "
            "d date null, tm time null, ts timestamp null default null, dbl double null, dbl3 double(15,3) null, "
            "dc decimal(20,6) null, i int null, big bigint unsigned null, ti tinyint null, b blob null, "
            "vb varbinary(16) null, bt bit(3) null, y year null, e enum('a','b') null)"));
        struct Row {
            QString text;     // t, tx and c (c gets the first five characters)
            QString dates;    // dt, dt6, d, tm, ts as SQL literals
            QString numbers;  // dbl, dbl3, dc, i, big, ti
            QString binaries; // b, vb, bt, y, e
        };
        const Row rows[] = {
            // all NULL
            {{}, "NULL,NULL,NULL,NULL,NULL", "NULL,NULL,NULL,NULL,NULL,NULL", "NULL,NULL,NULL,NULL,NULL"},
            // empty and zero values
            {QStringLiteral(""), "'2024-03-15 10:30:00','2024-03-15 10:30:00.000000','2024-03-15','00:00:00',"
                                 "'2024-03-15 10:30:00'",
             "0,0,0,0,0,0", "x'',x'',b'0',2024,'a'"},
            // apostrophe, backslash, quotes
            {QStringLiteral("O'Neil \\ C:\\dir\\ \"x\""), "'2024-03-15 10:30:45','2024-03-15 10:30:45.123456',"
                                                          "'2024-02-29','838:59:59','2024-03-15 10:30:45'",
             "0.1e0+0.2e0,1234.5,12345678901234.123456,-2147483648,18446744073709551615,-128",
             "x'00275C22FF0D0A',x'3B2D2D',b'101',1901,'b'"},
            // line breaks and statement separators inside the text
            {QStringLiteral("a\r\nb\nc; d -- e /* f */ # g"), "'0000-00-00 00:00:00',NULL,'0000-00-00','-01:02:03',NULL",
             "1.7976931348623157e308,-0.001,-0.000001,7,1,127", "x'3B',NULL,b'111',NULL,NULL"},
            // the letters of the code page, and a byte it leaves undefined
            {QStringLiteral("čćžšđ ČĆŽŠĐ €„ \u0081"), "NULL,'1999-12-31 23:59:59.999999',NULL,'10:30:00',NULL",
             "2.2250738585072014e-308,NULL,NULL,NULL,NULL,NULL", "NULL,NULL,NULL,NULL,NULL"},
        };
        for (const Row& r : rows) {
            const QString t = r.text.isNull() ? QStringLiteral("NULL") : db::sql::text(r.text);
            const QString c = r.text.isNull() ? QStringLiteral("NULL") : db::sql::text(r.text.left(5));
            admin.exec(QStringLiteral("insert into Kor1God2024.awkward (t,tx,c,dt,dt6,d,tm,ts,dbl,dbl3,dc,i,big,ti,"
                                      "b,vb,bt,y,e) values (")
                       + t + u',' + t + u',' + c + u',' + r.dates + u',' + r.numbers + u',' + r.binaries + u')');
        }
        admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                                  "('121111', 'Đački dom ''Šumadija''', 'A')"));
    }

    /// Drops the firm-year database and restores `file` through a script
    /// processor as the restore command runs it.
    void restoreInto(const QString& file, bool dropFirst = true)
    {
        if (dropFirst)
            admin.exec(QStringLiteral("drop database Kor1God2024"));
        db::Connection c;
        c.setParams(testutil::serverParams());
        c.connect();
        db::ScriptProcessor uvoz(c, QStringLiteral("Uvoz"));
        admin::RestoreBackup(uvoz, file);
    }

    QTemporaryDir folder;
};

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
        QTemporaryDir scratch;
        for (const QString& f : c.existing) {
            QFile file(scratch.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(admin::BackupSqlDump::FileName(scratch.path(), day, c.subject), scratch.filePath(c.expected))
            << c.expected.toStdString();
    }
}

TEST_F(BackupTest, TwoBackupsOfADayAreNumberedAndEachRestoresIdenticalTables)
{
    createAwkwardTable();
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
    ASSERT_NE(before1, before2);

    restoreInto(file1);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before1);
    restoreInto(file2);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before2);
}

TEST_F(BackupTest, LargeTablesComeBackWithoutLostOrRepeatedRows)
{
    // More rows than one piece of the dump reads, under every kind of key.
    const char* tables[] = {
        "create table Kor1God2024.bigint_key (id int not null primary key, v varchar(20)) "
        "select seq*3 as id, concat('r', seq) as v from seq_1_to_11007",
        "create table Kor1God2024.text_key (k varchar(20) not null primary key, v int) "
        "select concat('k', seq) as k, seq as v from seq_1_to_11007",
        "create table Kor1God2024.pair_key (a int not null, b int not null, primary key (a, b)) "
        "select seq mod 7 as a, seq as b from seq_1_to_11007",
        "create table Kor1God2024.no_key (v int) select seq mod 100 as v from seq_1_to_11007",
    };
    for (const char* sql : tables)
        admin.exec(QString::fromLatin1(sql));
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));
    admin::BackupSqlDump dump(testutil::serverParams());
    qint64 rowsReported = 0;
    dump.onRows = [&](qint64 n) { rowsReported = std::max(rowsReported, n); };
    const QString file = dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false);
    EXPECT_EQ(rowsReported, 11007);
    restoreInto(file);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);
    for (const char* t : {"bigint_key", "text_key", "pair_key", "no_key"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.") + QLatin1String(t)), 11007) << t;
}

TEST_F(BackupTest, TheFileHoldsOneStatementPerLineInCodePage1250)
{
    createAwkwardTable();
    admin::BackupSqlDump dump(testutil::serverParams());
    const QString file = dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    // The server lists its databases in lower case (lower_case_table_names=1).
    EXPECT_EQ(lines[0].toLower(), QByteArray("create database kor1god2024;\r"));
    EXPECT_TRUE(bytes.toLower().contains("create table kor1god2024.`konta` ("));
    // č in code page 1250 is 0xE8; apostrophes stay, escaped; a NULL is NULL.
    EXPECT_TRUE(bytes.contains("'\xD0" "a\xE8ki dom \\'\x8A" "umadija\\''"));
    EXPECT_TRUE(bytes.contains("'2024-03-15 10:30:45.123456'"));
    EXPECT_TRUE(bytes.contains("'838:59:59'"));
    EXPECT_TRUE(bytes.contains("'0.30000000000000004'"));
    EXPECT_TRUE(bytes.contains("'18446744073709551615'"));
    EXPECT_TRUE(bytes.contains("0x00275C22FF0D0A"));
    EXPECT_TRUE(bytes.contains("'a\\r\\nb\\nc; d -- e /* f */ # g'"));
    int inserts = 0;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("insert into kor1god2024.`awkward`(")) {
            ++inserts;
            EXPECT_TRUE(line.endsWith(");\r")) << line.toStdString();
        }
    }
    EXPECT_EQ(inserts, 5);
}

TEST_F(BackupTest, WholeServerBackupHoldsEveryUserDatabaseAndRestoresThem)
{
    createAwkwardTable();
    admin::BackupSqlDump dump(testutil::serverParams());
    const QStringList catalogue = databaseContent(admin, QStringLiteral("konfiguracija"));
    const QStringList year = databaseContent(admin, QStringLiteral("Kor1God2024"));
    const QString file = dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, true);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("bck150324_1KompletnaBaza.sql"));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList created;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("CREATE DATABASE "))
            created << QString::fromLatin1(line.trimmed()).toLower();
    EXPECT_TRUE(created.contains(QStringLiteral("create database konfiguracija;")));
    EXPECT_TRUE(created.contains(QStringLiteral("create database kor1god2024;")));
    for (const QString& system : {QStringLiteral("mysql"), QStringLiteral("information_schema"),
                                  QStringLiteral("performance_schema"), QStringLiteral("sys")})
        EXPECT_FALSE(created.contains(QStringLiteral("create database ") + system + u';')) << system.toStdString();

    stations.clear();
    admin.disconnect();
    {
        db::Connection root;
        testutil::connectAdmin(root);
        const db::ResultSet all = root.query(QStringLiteral("show databases"));
        for (const auto& r : all.rows)
            if (admin::BackupSqlDump::IsUserDatabase(r[0].toString()))
                root.exec(QStringLiteral("drop database `") + r[0].toString() + u'`');
        db::ScriptProcessor uvoz(root);
        admin::RestoreBackup(uvoz, file);
    }
    admin.connect();
    EXPECT_EQ(databaseContent(admin, QStringLiteral("konfiguracija")), catalogue);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), year);
}

TEST_F(BackupTest, FailingRestoresLeaveNoRowsBehind)
{
    admin::BackupSqlDump dump(testutil::serverParams());
    const QString file = dump.backup(folder.path(), QDate(2024, 3, 15), 1, 2024, false);
    const QStringList before = databaseContent(admin, QStringLiteral("Kor1God2024"));

    // The database exists: the first line fails and nothing changes.
    EXPECT_THROW(restoreInto(file, false), db::DbError);
    EXPECT_EQ(databaseContent(admin, QStringLiteral("Kor1God2024")), before);

    // A statement late in the file fails: the rows before it are rolled back.
    const QString broken = folder.filePath(QStringLiteral("broken.sql"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE DATABASE BckProbe;\r\n"
                "CREATE TABLE BckProbe.`t` (`id` int NOT NULL, PRIMARY KEY (`id`)) ENGINE=InnoDB;\r\n"
                "INSERT INTO BckProbe.`t`(`id`) values ('1');\r\n"
                "INSERT INTO BckProbe.`t`(`id`) values ('1');\r\n");
    }
    EXPECT_THROW(restoreInto(broken, false), db::DuplicateKey);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BckProbe.t")), 0);
}

TEST_F(BackupTest, TheWindowBacksUpDeletesAndRestoresTheSelectedFile)
{
    testutil::widgetApp();
    admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, BackupPath) values (7, 'ana', ")
               + db::sql::text(folder.path()) + u')');
    auto& w = login(7, QStringLiteral("ana"), QStringLiteral("Ana Anić"));
    ui::ScriptedPrompter prompter;
    const QString cwd = QDir::currentPath();
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{cwd};

    admin::TBackUpF backup(*w, false);
    EXPECT_FALSE(backup.BitBtn3->isEnabled());
    EXPECT_TRUE(backup.BitBtn1->isEnabled());
    EXPECT_EQ(backup.FileListBox1->count(), 0);
    const QString first = backup.backup();
    const QString second = backup.backup();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(QStringLiteral("_1Kor1God2024.sql")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("_2Kor1God2024.sql")));
    EXPECT_EQ(backup.Label1->text(), QStringLiteral("Arhiviranje uspešno završeno"));
    EXPECT_EQ(backup.FileListBox1->count(), 2);
    EXPECT_EQ(backup.selectedFile(), first);

    backup.deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(backup.selectedFile(), second);

    // A year without a database: an error, and no empty file that looks like a backup.
    w.session.ActiveYear = 2023;
    prompter.expectMessage();
    EXPECT_EQ(backup.backup(), QString());
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("Kor1God2023"))) << prompter.prompts[0].text.toStdString();
    EXPECT_EQ(backup.FileListBox1->count(), 1);
    w.session.ActiveYear = 2024;
    prompter.reset();

    // The year exists: the restore shows the server's error and changes nothing.
    admin::TBackUpF restore(*w, true);
    EXPECT_TRUE(restore.BitBtn3->isEnabled());
    EXPECT_FALSE(restore.BitBtn1->isEnabled());
    prompter.expectMessage();
    EXPECT_FALSE(restore.restore());
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_TRUE(prompter.prompts[0].text.contains(QStringLiteral("exists"))) << prompter.prompts[0].text.toStdString();
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace
