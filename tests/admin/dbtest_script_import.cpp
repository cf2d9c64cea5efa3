// The chart-of-accounts and statement scripts: the template year and the
// active year of every firm take the script, other years do not, and the
// window refuses a file that does not fit its mode.

#include "testutil/PodaciWorld.h"

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/ScriptImport.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QFile>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

const QStringList kYear2024{QStringLiteral("praznagodina"), QStringLiteral("kor1god2024"), QStringLiteral("kor2god2024")};

// A chart script as the update program delivers it: the current chart is
// renamed to konta_Bck and built anew. Its text holds a code-page-1250
// letter, which must reach the tables as the same byte.
const QByteArray kChartScript = QByteArray("RENAME TABLE konta TO konta_Bck;\r\n"
                                           "CREATE TABLE konta LIKE konta_Bck;\r\n"
                                           "INSERT INTO konta (konto, naziv) VALUES ('411111', 'Plate ")
    + core::toCp1250(QStringLiteral("Čačak")) + QByteArray("');\r\n");

class ScriptImportTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        dbs.create(QStringLiteral("praznagodina"), QStringLiteral("godina.sql"));
        dbs.create(QStringLiteral("Kor2God2024"), QStringLiteral("godina.sql"));
        dbs.create(QStringLiteral("Kor3God2023"), QStringLiteral("godina.sql"));
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (11, 1, 'Dom zdravlja'), "
                                  "(12, 2, 'Biblioteka'), (13, 3, 'Muzej')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 11), (2024, 12), (2023, 13)"));
        admin.exec(QStringLiteral("update opcije set blnKP = 0, blnKPUparivanje = 0"));
        ASSERT_TRUE(folder.isValid());
        station = &login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
        station->session.IsAdministrator = true;
        ASSERT_TRUE((*station)->ConnectServer(QStringLiteral("root"), settings->serverName()));
        ASSERT_TRUE((*station)->OpenSessionTables());
    }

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
        admin::TUvozKPF form(**station);
        form.mode = mode;
        form.setFolder(folder.path());
        EXPECT_TRUE(form.selectFile(file)) << file.toStdString();
        form.start();
        return form.statusText().split(u'\n');
    }

    QString chartName(const QString& database)
    {
        return admin.scalar(QStringLiteral("select naziv from ") + database + QStringLiteral(".konta where konto='411111'"))
            .toString();
    }
    bool hasTable(const QString& database, const QString& table)
    {
        return !admin.query(QStringLiteral("show tables from ") + database + QStringLiteral(" like ")
                            + db::sql::text(table))
                    .empty();
    }
    QString flag(const char* column)
    {
        return admin.scalar(QStringLiteral("select ") + QString::fromLatin1(column) + QStringLiteral(" from opcije"))
            .toString();
    }

    QTemporaryDir folder;
    podacitest::Workstation* station = nullptr;
};

TEST_F(ScriptImportTest, ChartReachesTemplateAndEveryFirmOfTheActiveYearOnlyAndRunsAgain)
{
    write(QStringLiteral("kontniplan2024.sql"), kChartScript);
    ui::ScriptedPrompter p;

    const QStringList log = start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql"));
    EXPECT_EQ(log, (QStringList{"Status", "Prazna godina ...", "Prazna godina OK.", "kor1god2024 ...",
                                "kor1god2024 OK.", "kor2god2024 ...", "kor2god2024 OK."}));
    for (const QString& database : kYear2024) {
        EXPECT_EQ(chartName(database), QStringLiteral("Plate Čačak")) << database.toStdString();
        EXPECT_TRUE(hasTable(database, QStringLiteral("konta_bck"))) << database.toStdString();
    }
    EXPECT_EQ(chartName(QStringLiteral("kor3god2023")), QString());
    EXPECT_FALSE(hasTable(QStringLiteral("kor3god2023"), QStringLiteral("konta_bck")));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    EXPECT_EQ(flag("blnKPUparivanje"), QStringLiteral("0"));

    // The second run drops the backup the first left, so the rename works again.
    admin.exec(QStringLiteral("update opcije set blnKP = 0"));
    EXPECT_EQ(start(admin::TUvozKPF::kChartMode, QStringLiteral("kontniplan2024.sql")).last(),
              QStringLiteral("kor2god2024 OK."));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(ScriptImportTest, PairingAndStatementScriptsSetTheirFlags)
{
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
    EXPECT_EQ(log.size(), 7);
    for (const QString& database : kYear2024)
        EXPECT_EQ(admin.scalar(QStringLiteral("select group_concat(Konto) from ") + database
                               + QStringLiteral(".obrazac5stavkeprazan"))
                      .toString(),
                  QStringLiteral("700000"))
            << database.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor3god2023.obrazac5stavkeprazan where Konto='700000'")), 0);
    EXPECT_EQ(flag("blnKP"), QStringLiteral("1"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(ScriptImportTest, FileNotFittingTheModeIsRefusedAndNothingRuns)
{
    write(QStringLiteral("kontniplan2024.sql"), kChartScript);
    write(QStringLiteral("obrazac5_2024.sql"), "\xEF\xBB\xBF" "delete from obrazac5stavkeprazan;");
    write(QStringLiteral("readme.txt"), "nothing to run;");
    struct Case {
        QString mode, file;
    };
    const Case cases[] = {
        {admin::TUvozKPF::kChartMode, QStringLiteral("obrazac5_2024.sql")},
        {admin::TUvozKPF::kStatementMode, QStringLiteral("kontniplan2024.sql")},
        {admin::TUvozKPF::kChartMode, QStringLiteral("readme.txt")},
    };
    for (const Case& c : cases) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(start(c.mode, c.file), QStringList{QStringLiteral("Status")}) << c.file.toStdString();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Fajl nije odgovarajući.\r\noperacija otkazana."));
        EXPECT_EQ(p.problems(), "");
    }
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
    EXPECT_EQ(log.last(), QStringLiteral("kor2god2024 ..."));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].icon, ui::Icon::Error);
    EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("konta"), Qt::CaseInsensitive)) << p.prompts[0].text.toStdString();
    EXPECT_EQ(chartName(QStringLiteral("kor1god2024")), QStringLiteral("Plate Čačak"));
    EXPECT_EQ(flag("blnKP"), QStringLiteral("0"));
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
