// The scripts the update program lays down in "uvozBK", run by the script
// import against empty year databases: the chart and pairing scripts made
// from the starting data, and the statement scripts of the 2006 and 2007
// layouts.

#include "testutil/PodaciWorld.h"

#include "admin/ScriptImport.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/ChartScripts.h"
#include "statements/StatementLayouts.h"
#include "testutil/TestPaths.h"
#include "testutil/WidgetApp.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;

const QStringList kYears {u"praznagodina"_s, u"kor1god2024"_s};

class UpdateScriptsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        dbs.create(u"praznagodina"_s, u"godina.sql"_s);
        admin.exec(u"delete from godine"_s);
        admin.exec(u"delete from kor"_s);
        admin.exec(u"insert into kor (Record, Broj, NazivFirme) values (11, 1, 'Dom zdravlja')"_s);
        admin.exec(u"insert into godine (Godina, Rec_Fir) values (2024, 11)"_s);
        ASSERT_TRUE(folder.isValid());
        station = &login(1, u"admin"_s, u"Ana Admin"_s);
        station->session.IsAdministrator = true;
        ASSERT_TRUE((*station)->ConnectServer(u"root"_s, settings->serverName()));
        ASSERT_TRUE((*station)->OpenSessionTables());
    }

    /// Writes `bytes` as `name` into the import folder and runs it in `mode`
    /// as the window's "Start" does; answers the status log's last line.
    QString import(const QString& mode, const QString& name, const QByteArray& bytes)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        admin::TUvozKPF form(**station);
        form.mode = mode;
        form.setFolder(folder.path());
        EXPECT_TRUE(form.selectFile(name));
        form.start();
        return form.statusText().split(u'\n').last();
    }

    QString text(const QString& sql) { return admin.scalar(sql).toString(); }
    int number(const QString& sql) { return admin.scalar(sql).toInt(); }

    QTemporaryDir folder;
    podacitest::Workstation* station = nullptr;
};

TEST_F(UpdateScriptsTest, ChartAndPairingScriptsReplaceTheChartAndKeepWhatPointsAtIt)
{
    const auto chart = schema::StartingDataRows(u"pocetni_konta"_s);
    const auto pairings = schema::StartingDataRows(u"pocetna_uparivanja"_s);
    ASSERT_GT(chart.size(), 500u);
    ASSERT_GT(pairings.size(), 100u);
    for (const QString& y : kYears) {
        // The old chart: an account of the project's chart under a record
        // number of its own and a name of its own, and one of the user's;
        // a revenue row of a source and an old pairing of the account.
        admin.exec(u"insert into "_s + y
            + u".konta (Record, konto, naziv, tipkonta) values (77, '011111', 'Stari stan', 'analiticki'), "
              u"(900, '999001', 'Konto korisnika', 'analiticki')"_s);
        admin.exec(u"insert into "_s + y
            + u".kontazatv (Vrsta, RecGla, Broj, Konto, Opis) values ('7', 5, 1, '791111', 'Prihodi'), "
              u"('2', 77, 1, '999001', 'Stari par')"_s);
    }
    ui::ScriptedPrompter p;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(
            import(admin::TUvozKPF::kChartMode, u"kontniplan2007.sql"_s, schema::ChartScript()), u"kor1god2024 OK."_s);
        for (const QString& y : kYears) {
            SCOPED_TRACE(y.toStdString());
            EXPECT_EQ(number(u"select count(*) from "_s + y + u".konta"_s), int(chart.size()));
            EXPECT_EQ(number(u"select count(distinct konto) from "_s + y + u".konta"_s), int(chart.size()));
            // Names with Serbian letters read back exactly.
            EXPECT_EQ(text(u"select naziv from "_s + y + u".konta where konto = '011211'"_s), u"Oprema za saobraćaj"_s);
            EXPECT_EQ(text(u"select naziv from "_s + y + u".konta where konto = '0111'"_s),
                u"Zgrade i građevinski objekti"_s);
            // The account that was there keeps its record number and takes
            // the chart's name; the user's own account is only in the backup.
            EXPECT_EQ(number(u"select Record from "_s + y + u".konta where konto = '011111'"_s), 77);
            EXPECT_EQ(text(u"select naziv from "_s + y + u".konta where konto = '011111'"_s), u"Stambeni prostor"_s);
            EXPECT_EQ(number(u"select count(*) from "_s + y + u".konta where konto = '999001'"_s), 0);
            EXPECT_EQ(text(u"select group_concat(konto order by konto) from "_s + y + u".konta_bck"_s),
                round == 0 ? u"011111,999001"_s
                           : text(u"select group_concat(konto order by konto) from "_s + y + u".konta"_s));
        }

        EXPECT_EQ(import(admin::TUvozKPF::kChartMode, u"kontniplanuparivanje2007.sql"_s, schema::PairingScript()),
            u"kor1god2024 OK."_s);
        for (const QString& y : kYears) {
            SCOPED_TRACE(y.toStdString());
            // Pairings: one per account of the list, pointing at the
            // account's record; the revenue row stays, the old rows are in
            // the backup.
            EXPECT_EQ(number(u"select count(*) from "_s + y + u".kontazatv where Vrsta = '2'"_s), int(pairings.size()));
            EXPECT_EQ(text(u"select concat(Konto, ' ', Opis) from "_s + y
                          + u".kontazatv where Vrsta = '2' and RecGla = 77"_s),
                u"311111 "_s + text(u"select naziv from "_s + y + u".konta where konto = '311111'"_s));
            EXPECT_EQ(number(u"select count(*) from "_s + y + u".kontazatv z join "_s + y
                          + u".konta k on k.Record = z.RecGla where z.Vrsta = '2'"_s),
                int(pairings.size()));
            EXPECT_EQ(
                text(u"select Konto from "_s + y + u".kontazatv where Vrsta = '7' and RecGla = 5"_s), u"791111"_s);
            if (round == 0) {
                EXPECT_EQ(text(u"select group_concat(Konto order by Konto) from "_s + y + u".kontazatv_bck"_s),
                    u"791111,999001"_s);
            }
        }
    }
    EXPECT_EQ(p.problems(), "");
}

TEST_F(UpdateScriptsTest, StatementScriptsLeaveTheLayoutsLinesWhateverTheStepsHadWritten)
{
    const auto layouts
        = statements::ReadStatementLayouts(testutil::testFile(u"../src/statements/data/statement-lines.tsv"_s));
    // Lines the upgrade steps write and renumber in a year made before.
    for (const QString& y : kYears)
        admin.exec(u"insert into "_s + y
            + u".obrazac5stavkeprazan (OznakaOP, Konto, Naziv) values ('5196', '421900', 'Ostali troškovi'), "
              u"('5064', '732300', NULL), ('5065', '732400', NULL), ('5411', '615000', NULL), "
              u"('5412', '615100', NULL), ('5450', '999999', 'Iza poslednjeg')"_s);
    ui::ScriptedPrompter p;

    struct Case {
        const char* file;
        const char* layout;
        int lines;
        int last;
    };
    for (const Case& c : {Case {"obrazac5-2007.sql", "2007", 441, 5441}, Case {"obrazac5-2006.sql", "2006", 413, 5413},
             Case {"obrazac5-2007.sql", "2007", 441, 5441}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(import(admin::TUvozKPF::kStatementMode, QString::fromLatin1(c.file),
                      statements::StatementScript(layouts.at(QString::fromLatin1(c.layout)))),
            u"kor1god2024 OK."_s);
        for (const QString& y : kYears) {
            SCOPED_TRACE(y.toStdString());
            const QString table = y + u".obrazac5stavkeprazan"_s;
            EXPECT_EQ(number(u"select count(*) from "_s + table), c.lines);
            EXPECT_EQ(number(u"select count(distinct OznakaOP) from "_s + table), c.lines);
            EXPECT_EQ(number(u"select min(cast(OznakaOP as signed)) from "_s + table), 5001);
            EXPECT_EQ(number(u"select max(cast(OznakaOP as signed)) from "_s + table), c.last);
            // The steps' lines are gone: the layout's own line of 732300 is
            // there once, the line behind the last one not at all.
            EXPECT_EQ(number(u"select count(*) from "_s + table + u" where Konto = '732300'"_s), 1);
            EXPECT_EQ(number(u"select count(*) from "_s + table + u" where Konto = '999999'"_s), 0);
            for (const auto& line : layouts.at(QString::fromLatin1(c.layout)))
                if (line.label.contains(u'Š') || line.label.contains(u'ć')) {
                    EXPECT_EQ(
                        text(u"select Naziv from "_s + table + u" where OznakaOP = "_s + db::sql::text(line.code)),
                        line.label);
                    break;
                }
        }
    }
    EXPECT_EQ(p.problems(), "");
}

} // namespace BRENVIK_UNITY_ID
} // namespace
