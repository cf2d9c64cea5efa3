// The chart-of-accounts and statement scripts: the template year and the
// active year of every firm take the script, other years do not, and the
// window refuses a file that does not fit its mode, or one that holds a
// statement reaching beyond the chart's and the statement's own tables.

#include "testutil/PodaciWorld.h"

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/ScriptImport.h"
#include "schema/DrawnAmounts.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QFile>

#include <initializer_list>
#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

// Feeds chart-of-accounts and statement scripts to the import window and checks which databases,
// flags, log lines and messages result. The fixture sets up the template, two firms' 2024
// databases and one 2023 database that must stay untouched. A test writes a script into a
// temporary folder, announces the expected messages to a ScriptedPrompter, and calls start(),
// which opens a window and runs the file. The outcome is then read back through the separate admin
// connection. The list below holds the databases an import for 2024 must reach, in the order the
// status log names them.
const QStringList kYear2024{QStringLiteral("praznagodina"), QStringLiteral("kor1god2024"), QStringLiteral("kor2god2024")};

// A chart script as the update program delivers it: the current chart is
// renamed to konta_Bck and built anew. Its text holds a code-page-1250
// letter, which must reach the tables as the same byte.
const QByteArray kChartScript = QByteArray("RENAME TABLE konta TO konta_Bck;\r\n"
                                           "CREATE TABLE konta LIKE konta_Bck;\r\n"
                                           "INSERT INTO konta (konto, naziv) VALUES ('411111', 'Plate ")
    + core::toCp1250(QStringLiteral("Čačak")) + QByteArray("');\r\n");

// Builds on the base world, which must already supply Kor1God2024: the tests use that database,
// but SetUp creates just the template and the other two years. Each test gets its own folder and
// station, so scripts and logins do not carry over.
class ScriptImportTest : public PodaciWorld {
protected:
    // The base SetUp has to come before the rest, since dbs, admin and settings are used straight
    // after it. The widget application must exist before start() builds its window, because Qt
    // widgets need one.
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        dbs.create(QStringLiteral("praznagodina"), QStringLiteral("godina.sql"));
        dbs.create(QStringLiteral("Kor2God2024"), QStringLiteral("godina.sql"));
        dbs.create(QStringLiteral("Kor3God2023"), QStringLiteral("godina.sql"));
        // Record is the key that godine.Rec_Fir points to, while Broj is the number in the
        // database name. Record 12 with Broj 2 and the year 2024 therefore stands for Kor2God2024,
        // and record 13 with Broj 3 and 2023 for Kor3God2023.
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (11, 1, 'Dom zdravlja'), "
                                  "(12, 2, 'Biblioteka'), (13, 3, 'Muzej')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 11), (2024, 12), (2023, 13)"));
        // Both flags start at 0, so a 1 read after an import was set by that import.
        admin.exec(QStringLiteral("update opcije set blnKP = 0, blnKPUparivanje = 0"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // folder that could not be made or a station without a connection.
        ASSERT_TRUE(folder.isValid());
        station = &login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
        station->session.IsAdministrator = true;
        ASSERT_TRUE((*station)->ConnectServer(QStringLiteral("root"), settings->serverName()));
        ASSERT_TRUE((*station)->OpenSessionTables());
    }

    // Opening with WriteOnly empties an existing file, so a test can write the same script name
    // again and again. Text mode is left off, which keeps the line ends and the code-page bytes
    // exactly as given. The file closes on return, before the import reads it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    /// Runs the window's "Start" on a file of the folder in a mode; returns
    /// the status log's lines.
    QStringList start(const QString& mode, const QString& file)
    {
        // Each call builds a new window, so the returned log begins at its "Status" heading and
        // holds nothing of an earlier run. The selection is expected to succeed even for a file
        // that does not fit the mode; such a refusal shows in the prompts and in a log that stops
        // at the heading.
        admin::TUvozKPF form(**station);
        form.mode = mode;
        form.setFolder(folder.path());
        EXPECT_TRUE(form.selectFile(file)) << file.toStdString();
        form.start();
        return form.statusText().split(u'\n');
    }

    // A year without account 411111 gives an empty string; the check that the 2023 chart was left
    // alone relies on this.
    QString chartName(const QString& database)
    {
        return admin.scalar(QStringLiteral("select naziv from ") + database + QStringLiteral(".konta where konto='411111'"))
            .toString();
    }
    // The name goes to the server as a LIKE pattern, where an underscore matches any single
    // character. The pattern konta_bck still cannot match kontazatv_bck, because the lengths
    // differ. Callers pass names in lower case although the scripts write konta_Bck.
    bool hasTable(const QString& database, const QString& table)
    {
        return !admin.query(QStringLiteral("show tables from ") + database + QStringLiteral(" like ")
                            + db::sql::text(table))
                    .empty();
    }
    // The column name is pasted into the statement unquoted, so pass literals of the test code
    // here. The value comes back as text, hence the comparisons with "0" and "1".
    QString flag(const char* column)
    {
        return admin.scalar(QStringLiteral("select ") + QString::fromLatin1(column) + QStringLiteral(" from opcije"))
            .toString();
    }

    QTemporaryDir folder;
    // Points at the workstation that login() returned; it is not owned here and stays null until
    // SetUp has logged in.
    podacitest::Workstation* station = nullptr;
};

TEST_F(ScriptImportTest, ChartReachesTemplateAndEveryFirmOfTheActiveYearOnlyAndRunsAgain)
{
    write(QStringLiteral("kontniplan2024.sql"), kChartScript);
    ui::ScriptedPrompter p;

    const QStringList log = start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql"));
    // The log is the heading plus two lines for each database, one before the script runs and one
    // after it succeeds: 1 + 3 x 2 = 7 lines. The template comes first, and kor3god2023 is missing
    // because its row in godine says 2023.
    EXPECT_EQ(log, (QStringList{"Status", "Prazna godina ...", "Prazna godina OK.", "kor1god2024 ...",
                                "kor1god2024 OK.", "kor2god2024 ...", "kor2god2024 OK."}));
    for (const QString& database : kYear2024) {
        // The comparison is made on decoded text, so it fails if the code-page letters of the
        // script were converted a second time or read as UTF-8 on the way in.
        EXPECT_EQ(chartName(database), QStringLiteral("Plate Čačak")) << database.toStdString();
        EXPECT_TRUE(hasTable(database, QStringLiteral("konta_bck"))) << database.toStdString();
    }
    EXPECT_EQ(chartName(QStringLiteral("kor3god2023")), QString());
    EXPECT_FALSE(hasTable(QStringLiteral("kor3god2023"), QStringLiteral("konta_bck")));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    // Both the chart and the pairing script run in chart mode, so the file decides which flag is
    // raised; this one must leave the pairing flag alone.
    EXPECT_EQ(flag("blnKPUparivanje"), QStringLiteral("0"));

    // The second run drops the backup the first left, so the rename works again.
    admin.exec(QStringLiteral("update opcije set blnKP = 0"));
    // The last log line belongs to the last database, so reading it is enough to know that the run
    // got through all three. The flag was cleared just before, so the next check sees this run's
    // work and not the first one's.
    EXPECT_EQ(start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql")).last(),
              QStringLiteral("kor2god2024 OK."));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(ScriptImportTest, PairingAndStatementScriptsSetTheirFlags)
{
    // This script ends its lines with a bare line feed, the chart script with carriage return and
    // line feed; the import has to take both.
    write(QStringLiteral("kontniplanuparivanje2024.sql"),
          "RENAME TABLE kontaZatv TO kontaZatv_Bck;\nCREATE TABLE kontaZatv LIKE kontaZatv_Bck;\n");
    // The statement script starts with the UTF-8 byte-order mark, which the
    // import leaves out.
    write(QStringLiteral("obrazac5_2024.sql"),
          "\xEF\xBB\xBF" "delete from obrazac5stavkeprazan;\ninsert into obrazac5stavkeprazan (OznakaOP, Konto) "
          "values ('1001', '700000');\n");
    ui::ScriptedPrompter p;

    start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplanuparivanje2024.sql"));
    EXPECT_EQ(flag("blnKPUparivanje"), QStringLiteral("1"));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("0"));
    for (const QString& database : kYear2024)
        EXPECT_TRUE(hasTable(database, QStringLiteral("kontazatv_bck"))) << database.toStdString();

    const QStringList log = start(admin::TUvozKPF::kStatementMode, QStringLiteral("obrazac5_2024.sql"));
    // Again the heading and two lines for each of three databases.
    EXPECT_EQ(log.size(), 7);
    // group_concat runs over the whole table, so the single value 700000 proves two things: the
    // delete on the first line ran in spite of the byte-order mark before it, and the insert added
    // exactly one row.
    for (const QString& database : kYear2024)
        EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(Konto) from ") + database
                               + QStringLiteral(".obrazac5stavkeprazan"))
                      .toString(),
                  QStringLiteral("700000"))
            << database.toStdString();
    // The count is narrowed to the script's own account, so rows that the 2023 database was
    // created with do not matter.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor3god2023.obrazac5stavkeprazan where Konto='700000'")), 0);
    // The statement script raises blnKP, the same flag the chart script raises. It was still 0
    // after the pairing script, so the change comes from this run.
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(ScriptImportTest, FileNotFittingTheModeIsRefusedAndNothingRuns)
{
    write(QStringLiteral("kontniplan2024.sql"), kChartScript);
    // The byte-order mark stands in a literal of its own because a hex escape takes in every hex
    // digit after it: joined to the text, \xBF would swallow the "de" of "delete".
    write(QStringLiteral("obrazac5_2024.sql"), "\xEF\xBB\xBF" "delete from obrazac5stavkeprazan;");
    write(QStringLiteral("readme.txt"), "nothing to run;");
    struct Case {
        QString mode, file;
    };
    // The first two files are each valid in the other mode, and the third fits neither. All three
    // must end in the same message.
    const Case cases[] = {
        {admin::TUvozKPF::kChartMode, QStringLiteral("obrazac5_2024.sql")},
        {admin::TUvozKPF::kStatementMode, QStringLiteral("kontniplan2024.sql")},
        {admin::TUvozKPF::kChartMode, QStringLiteral("readme.txt")},
    };
    for (const Case& c : cases) {
        // A prompter for each case makes prompts[0] the message of this case and not one left from
        // the case before.
        ui::ScriptedPrompter p;
        p.expectMessage();
        // A log that stops at the heading shows that no database was even begun.
        EXPECT_EQ(start(c.mode, c.file), QStringList{QStringLiteral("Status")}) << c.file.toStdString();
        // This has to be an ASSERT: the next line indexes prompts, which would be out of range if
        // no message came.
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Fajl nije odgovarajući.\r\noperacija otkazana."));
        EXPECT_EQ(p.problems(), "");
    }
    // The template is the first database an import works on, so a script that had started would
    // have left its backup table here.
    EXPECT_FALSE(hasTable(QStringLiteral("praznagodina"), QStringLiteral("konta_bck")));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("0"));
}

TEST_F(ScriptImportTest, FailingDatabaseStopsTheImportWithoutTheFlag)
{
    // The second firm's year lacks the chart: the rename fails there.
    admin.exec(QStringLiteral("drop table kor2god2024.konta"));
    write(QStringLiteral("kontniplan2024.sql"), kChartScript);
    ui::ScriptedPrompter p;
    p.expectMessage();

    const QStringList log = start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql"));
    // The template and kor1god2024 come earlier in the order, so the failure hits the third
    // database after two are done. Its "..." line stands without the "OK." that would follow
    // success.
    EXPECT_EQ(log.last(), QStringLiteral("kor2god2024 ..."));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].icon, ui::Icon::Error);
    EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("konta"), Qt::CaseInsensitive)) << p.prompts[0].text.toStdString();
    // There is no undo across databases: a year finished before the failure keeps its new chart.
    // The flag below stays 0 because it is raised after the last database succeeds.
    EXPECT_EQ(chartName(QStringLiteral("kor1god2024")), QStringLiteral("Plate Čačak"));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("0"));
    EXPECT_EQ(p.problems(), "");
}


// A script runs as the server's administrator in the template and every
// firm's year: a file that holds any statement beyond its own tables (the
// forms a backup's restore refuses, a trigger dropped, the server's
// accounts or another database read into the chart) runs nowhere, not even
// its statements before that one, and names the line.
TEST_F(ScriptImportTest, AScriptReachingBeyondItsOwnTablesRunsNowhere)
{
    // Two cases ask the server to write to this path, and no case may leave a file there.
    const QString outFile = folder.filePath(QStringLiteral("izvezeno.txt"));
    const QByteArray out = QFile::encodeName(outFile);
    // What a file could reach: every year's triggers and kept marks, the
    // charts, the server's accounts and files.
    const QStringList databases = kYear2024 + QStringList{QStringLiteral("kor3god2023")};
    // Describes everything watched as a list of strings, so one comparison covers it all and a
    // failure prints the entry that differs. There are four entries for each of the four
    // databases, then the accounts and the flags: 4 x 4 + 2 = 18.
    const auto state = [&] {
        QStringList s;
        // Every year's triggers in one read: the server reads each table's
        // triggers from its files, some 60 ms a year.
        QStringList names;
        for (const QString& database : databases)
            names << db::sql::text(database);
        // Keys are in lower case because the server may return a schema name in other letters than
        // the query used. A database without triggers gives no row in the grouped result, and the
        // lookup then yields an empty string, the same before and after.
        std::map<QString, QString> triggers;
        for (const auto& r : admin.query(QStringLiteral("select trigger_schema, count(*) from "
                                                        "information_schema.triggers where trigger_schema in (")
                                         + names.join(u',') + QStringLiteral(") group by trigger_schema"))
                                 .rows)
            triggers[r[0].toString().toLower()] = r[1].toString();
        for (const QString& database : databases) {
            s << database + QStringLiteral(" triggers ") + triggers[database.toLower()];
            s << database + QStringLiteral(" marks ")
                    + admin.scalar(QStringLiteral("select (select count(*) from ") + database
                                   + QStringLiteral(".prilogpovuceno where BrojZahteva='' and PodRB='') + (select "
                                                    "count(*) from ")
                                   + database + QStringLiteral(".budzetstanje where Vrsta=-1)"))
                          .toString();
            // The ifnull is needed because group_concat over an empty chart is NULL and would turn
            // the whole text into NULL. The count stands beside it because group_concat leaves out
            // rows with a NULL name and cuts long results short.
            s << database + QStringLiteral(" konta ")
                    + admin.scalar(QStringLiteral("select concat(count(*), ' ', ifnull(group_concat(konto, naziv "
                                                  "order by konto), '')) from ")
                                   + database + QStringLiteral(".konta"))
                          .toString();
            s << database + QStringLiteral(" tables ")
                    + admin.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                                   + db::sql::text(database))
                          .toString();
        }
        s << QStringLiteral("accounts ") + admin.scalar(QStringLiteral("select count(*) from mysql.user")).toString();
        s << QStringLiteral("flags ") + flag("blnKP") + flag("blnKPUparivanje");
        return s;
    };
    // Taken once and compared after each case. That works because a refused script changes
    // nothing, so all cases start from the same state.
    const QStringList before = state();
    // The name comes from the schema's own definition, so the two DROP TRIGGER cases keep aiming
    // at a trigger the program knows even if it is renamed there.
    const QByteArray trigger = schema::DrawnAmountsTable().triggers.front().name.toLatin1();

    // The script's own first statements, then the one refused (line 3).
    const QByteArray chartHead = "RENAME TABLE konta TO konta_Bck;\r\nCREATE TABLE konta LIKE konta_Bck;\r\n";
    // A case that leaves out the file is a chart script. The why text is a fragment of the
    // message, in UTF-8, and ties the case to its reason: a statement refused on other grounds
    // fails the test.
    struct Case {
        const char* name;
        QByteArray statement;
        const char* why; // what the refusal says
        const char* file = "kontniplan2024.sql";
    };
    // When adding a case, keep the statement on one line and without a closing semicolon, since
    // the loop appends that. Pick a fragment narrow enough to tell the rules apart: several INSERT
    // ... SELECT cases differ just in whether a foreign database, a comma join, a variable or a
    // function is blamed.
    const Case cases[] = {
        // The forms a backup's restore refuses.
        {"another year emptied", "DELETE FROM finstavke", "tabelu koja nije"},
        {"a database selected", "USE Kor2God2024", "samo naredbe"},
        {"a server account", "CREATE USER 'x'@'%' IDENTIFIED BY 'y'", "ne preimenuje"},
        {"every right given", "GRANT ALL ON *.* TO 'x'@'%'", "samo naredbe"},
        {"a file written on the server", "SELECT * FROM konta INTO OUTFILE '" + out + "'", "samo naredbe"},
        {"rows written into a file", "INSERT INTO konta (konto) SELECT konto FROM konta_Bck INTO OUTFILE '" + out + "'",
         "reč INTO"},
        {"a database dropped", "DROP DATABASE Kor2God2024", "samo naredbe"},
        {"rows into another database", "INSERT INTO Kor2God2024.konta (konto) VALUES ('1')", "tabelu koja nije"},
        {"a server file read", "INSERT INTO konta (konto, naziv) VALUES ('1', load_file('/etc/passwd'))",
         "funkciju load_file"},
        {"a setting of the server", "SET GLOBAL general_log=1", "samo naredbe"},
        {"another sql_mode", "SET sql_mode='NO_BACKSLASH_ESCAPES'", "samo naredbe"},
        {"a password set", "SET PASSWORD FOR root@localhost = PASSWORD('x')", "samo naredbe"},
        {"the users' roles changed", "UPDATE konfiguracija.korisnici SET Rola='administrator'", "tabelu koja nije"},
        {"an executable comment", "INSERT INTO konta (konto) VALUES ('1') /*!50000 , ((SELECT 1 FROM mysql.user)) */",
         "komentar"},
        {"a table filled from the accounts", "CREATE TABLE konta LIKE mysql.user", "ne preimenuje"},
        // A kept table's trigger dropped while its mark stays.
        {"a trigger dropped", "DROP TRIGGER " + trigger, "samo naredbe"},
        {"a trigger dropped in a comment the server runs", "/*!50000 DROP TRIGGER " + trigger + " */", "samo naredbe"},
        {"a kept table emptied", "UPDATE budzetstanje SET Iznos = 0", "tabelu koja nije"},
        {"a year's table renamed away", "RENAME TABLE prilogstavke TO konta_bck", "ne preimenuje"},
        // The server's accounts, another firm or the catalogue read into the chart.
        {"the accounts into the chart", "INSERT INTO konta (konto, naziv) SELECT '9', group_concat(User) FROM mysql.user",
         "funkciju group_concat"},
        {"the passwords into the chart", "INSERT INTO konta (konto, naziv) SELECT konto, naziv FROM mysql.`user`",
         "druge baze"},
        {"the accounts by a subquery",
         "INSERT INTO konta (konto, naziv) SELECT '9', (SELECT min(naziv) FROM mysql.user) FROM DUAL", "druge baze"},
        {"another firm's chart", "INSERT INTO konta (konto, naziv) SELECT konto, naziv FROM kor2god2024.konta",
         "druge baze"},
        {"the catalogue's users", "INSERT INTO konta (konto, naziv) SELECT '9', naziv FROM korisnici",
         "čita tabelu korisnici"},
        {"a table behind a given name", "INSERT INTO konta (konto, naziv) SELECT '9', x.naziv FROM konta AS x, finstavke",
         "zarezom"},
        {"the server's folder", "INSERT INTO konta (konto, naziv) SELECT '9', @@datadir", "promenljivu"},
        {"the login", "INSERT INTO konta (konto, naziv) SELECT '9', current_user", "reč current_user"},
        {"the login behind a given name",
         "INSERT INTO konta (konto, naziv) SELECT '9' AS `current_user`, current_user FROM DUAL", "funkcije servera"},
        {"a statement that sleeps", "INSERT INTO konta (konto, naziv) SELECT '9', sleep(5)", "funkciju sleep"},
        {"a file loaded", "LOAD DATA INFILE '/etc/passwd' INTO TABLE konta", "samo naredbe"},
        {"a procedure called", "CALL mysql.AddGeometryColumn('', '', '', '', 0)", "samo naredbe"},
        // The statement script's table only, in its mode.
        {"the chart emptied by a statement script", "DELETE FROM konta", "tabelu koja nije", "obrazac5_2024.sql"},
        {"a quote left open", "INSERT INTO obrazac5stavkeprazan (Konto) VALUES ('1)", "navodnik", "obrazac5_2024.sql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.file);
        const bool statement = file.startsWith(QLatin1String("obrazac5"));
        write(file, statement ? "\xEF\xBB\xBF" "DELETE FROM obrazac5stavkeprazan;\r\nDELETE FROM obrazac5stavkeprazan "
                                "WHERE Konto = '1';\r\n" + c.statement + ";\r\n"
                              : chartHead + c.statement + ";\r\n");
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The log must stop at the heading: the whole file is judged before the first database is
        // begun.
        EXPECT_EQ(start(statement ? admin::TUvozKPF::kStatementMode : admin::TUvozKPF::kChartMode, file),
                  QStringList{QStringLiteral("Status")});
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].icon, ui::Icon::Error);
        EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("u redu 3"))) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(QString::fromUtf8(c.why))) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("nijedna baza nije menjana")))
            << p.prompts[0].text.toStdString();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(QFile::exists(outFile));
    }

    // The script's own forms still run, in every year of the active year.
    write(QStringLiteral("kontniplan2024.sql"),
          chartHead
              + "INSERT INTO konta (konto, naziv) SELECT '411111', concat('Plate ', min(naziv)) FROM konta_Bck "
                "WHERE konto = '121111' HAVING count(*) >= 0;\r\n"
                "UPDATE konta SET naziv = 'Plate' WHERE konto = '411111' AND naziv IS NULL;\r\n");
    ui::ScriptedPrompter p;
    EXPECT_EQ(start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql")).last(),
              QStringLiteral("kor2god2024 OK."));
    // The new chart starts empty. With no account 121111 in the backup, min(naziv) is NULL and so
    // is the concat, but an aggregate without GROUP BY still gives one row and HAVING count(*) >=
    // 0 keeps it. The insert thus adds 411111 with a NULL name, which the update turns into
    // "Plate".
    for (const QString& database : kYear2024)
        EXPECT_EQ(chartName(database), QStringLiteral("Plate")) << database.toStdString();
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
