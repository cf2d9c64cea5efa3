// Repairs of data written by earlier versions: what each fills or removes,
// that a second run changes nothing, that a failure leaves nothing behind,
// and that only administrators run them.

#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Repairs.h"
#include "admin/SqlTools.h"
#include "platform/office/ViewingFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;
using podacitest::Workstation;

// Tests seed the year database through admin, run a repair as a logged-in workstation, and compare
// rows read back through admin. The scripted prompter stands in for the user and records each
// message.
class RepairsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The report of larger advances is written to the viewing folder, so it is pointed into
        // the test's own directory.
        office::setViewingFolderForTests(dir.filePath(QStringLiteral("pregled")));
    }

    void TearDown() override
    {
        // Undone before the base teardown, so that no later test inherits a path inside this
        // test's directory.
        office::setViewingFolderForTests({});
        PodaciWorld::TearDown();
    }

    // The rights and the year are set directly on the session, after the login. The year matters
    // to DeleteProgramCodeLists(), which works in 2015 alone.
    Workstation& station(bool administrator = true, int year = 2024)
    {
        Workstation& w = login(1, QStringLiteral("ana"), QStringLiteral("Ana"));
        w.session.IsAdministrator = administrator;
        w.session.ActiveYear = year;
        return w;
    }

    /// Runs `script` as the postings that write its journals would.
    void run(const QString& script)
    {
        // The mark has to be a named object: it lasts until the end of run(), whereas an unnamed
        // temporary would be gone before the script started.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
        testutil::runScript(admin, script);
    }

    /// Rows of a query as "a|b|c", NULL as "~", read by a session that sees
    /// only committed work.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& r : admin.query(sql).rows) {
            QStringList values;
            for (const QVariant& v : r)
                values << (v.isNull() ? QStringLiteral("~") : v.toString());
            // The "~" keeps NULL apart from an empty string, a difference several repairs turn on:
            // prilog NULL is filled, for example, while 0 stays.
            out << values.join(u'|');
        }
        return out;
    }

    /// Posting lines generated from invoices, advances and contract calculations.
    void postingsWithGaps()
    {
        run(QStringLiteral(
            "insert into konfiguracija.kor (Broj, SifraDir) values (1, '01234');"
            "use Kor1God2024;"
            "insert into finglava (Record, Opis, VrstaDod, RecFinDod, VrstaDod2) values "
            "(1, '', 'ulaz', 0, ''), (2, '', 'deloObr', 5, 'X'), (3, '', 'deloObr', 5, 'Y'), (4, '', 'autorObr', 6, 'Z');"
            "insert into finstavke (Record, RecGla, VrstaDod, RecFinDod, IzF, FK, sifraDir, SifraIndir, PEK, PIF, SP, SifProj) values "
            "(101, 1, 'ulracun', 10, '', '', '', NULL, '', '', NULL, NULL),"
            "(102, 1, 'ulracun', 10, '07', '', '99999', NULL, '', '', NULL, 'P1'),"
            "(103, 1, 'UlAvans', 11, '', '', '', NULL, '', '', NULL, NULL),"
            "(104, 2, '', 0, '', '', '', NULL, '', '', NULL, NULL),"
            "(105, 3, '', 0, '', '', '', NULL, '', '', NULL, NULL),"
            "(106, 4, '', 0, '', '', '', '', '', '', '', NULL);"
            "insert into ulracuni (Record) values (10);"
            "insert into UlAvansi (Record) values (11);"
            "insert into ulplacanja (RecGla, IzF, FK) values (10, '01', '0911'), (11, '04', '0912');"
            "insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, SifraVrstaUgovora, IK, FK) values "
            "(20, 5, 'delo', 'X', 'IK1', '0913'), (21, 6, 'autor', '', 'IK2', '0914');"
            "insert into ugovoristavke (RecGla, IzF, PEK, PIF, SP) values (20, '01', '4231', '1', '2'), "
            "(21, '02', '4232', '3', '4');"));
    }

    // Covers each column the repair may fill, in a fixed order, so that two snapshots can be
    // compared as a whole.
    QStringList lines()
    {
        return rows(QStringLiteral("select Record, IzF, FK, sifraDir, SifraIndir, PEK, PIF, SP, SifProj "
                                   "from Kor1God2024.finstavke order by Record"));
    }
};

TEST_F(RepairsTest, EmptyClassificationsAreFilledOnceAndCommitted)
{
    postingsWithGaps();
    Workstation& w = station();
    // Budget codes are stored in their one form: no project is '', a
    // sub-code two digits at least.
    const QStringList expected = {
        QStringLiteral("101|01|0911|01234|~||||"),           // invoice: source and class of its payment
        QStringLiteral("102|07|0911|99999|~||||P1"),         // filled codes stay as they are
        QStringLiteral("103|04|0912|01234|~||||"),           // advance
        QStringLiteral("104|01|0913|01234|IK1|4231|01|2|"),  // work contract of kind X
        QStringLiteral("105|||01234|~||||"),                 // another kind of work contract: untouched
        QStringLiteral("106|02|0914|01234|IK2|4232|03|4|"),  // author contract: no kind test
    };
    // Both passes are held to the same expected lines and the same message, so a second run has to
    // succeed without changing a value.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(admin::Repairs(*w).FillEmptyClassifications());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Operacija uspešno okončana."));
        EXPECT_EQ(lines(), expected);
        // The repair must have released the busy cursor by the time it returns.
        EXPECT_FALSE(p.busyCursor());
    }
}

TEST_F(RepairsTest, AFailingStatementRollsTheWholeRepairBackAndShowsTheError)
{
    postingsWithGaps();
    // An indirect-user code too long for the posting line: strict mode refuses it.
    admin.exec(QStringLiteral("update Kor1God2024.ugovorigl set IK='TOOLONGIK' where Record=20"));
    // Taken after the overlong code is stored, so that the repair alone can account for a
    // difference.
    const QStringList before = lines();
    Workstation& w = station();
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(admin::Repairs(*w).FillEmptyClassifications());
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].icon, ui::Icon::Error);
    // IK is copied into SifraIndir, so the database error that reaches the user has to name that
    // column.
    EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("SifraIndir"), Qt::CaseInsensitive))
        << p.prompts[0].text.toStdString();
    EXPECT_EQ(lines(), before);
    // Nothing waits on the connection for a later commit.
    w->budzet.commit();
    // The comparison before the commit would pass even if changes were still pending on the
    // workstation's connection, since admin sees committed rows alone. Committing that connection
    // and comparing again shows that the repair really rolled back.
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(p.problems(), "");
}

// Each case holds rows the repair must change beside near misses it must leave alone, so a
// condition that is too wide fails as surely as one that is too narrow.
TEST_F(RepairsTest, SmallRepairsChangeOnlyWhatTheyAddress)
{
    const QString done = QStringLiteral("Operacija uspešno okončana.");
    const QString doneScript = QStringLiteral("Operacija uspesno zavrsena");
    const struct {
        const char* name;
        // The active year of the session. The last two cases run the same repair, once in 2015,
        // where it deletes, and once in 2024, where it refuses.
        int year;
        // Table names carry no database here, because the loop puts a "use" of the year in front.
        QString setup;
        std::function<bool(admin::Repairs&)> repair;
        // Also decides the expected return value: the refusal for a wrong year goes with false,
        // every other message with true.
        QString message;
        QString check;
        // For the foreign pay case, posting 1 has RecFinDod 8, which matches intBrojObracuna 8, so
        // it takes IzF 05 from devzar_stavke and gets PEK 00. Posting 2 already has its codes,
        // posting 3 points to a number 9 that does not exist, and posting 4 is of another kind. In
        // the contract case 01U to 04U become NULL, while 05U and the empty string stay.
        QStringList expected;
    } cases[] = {
        {"per-diem postings", 2024,
         QStringLiteral("insert into finstavke (Record, VrstaDod, prilog) values (1, 'putZatv', NULL), "
                        "(2, 'devizneZatv', NULL), (3, 'putZatv', 0), (4, 'ulracun', NULL)"),
         [](admin::Repairs& r) { return r.MarkPerDiemPostings(); }, done,
         QStringLiteral("select Record, prilog from finstavke order by Record"),
         {QStringLiteral("1|1"), QStringLiteral("2|1"), QStringLiteral("3|0"), QStringLiteral("4|~")}},
        {"foreign-currency pay postings", 2024,
         QStringLiteral("insert into devzar_zagl (Record, intBrojObracuna) values (1, 8);"
                        "insert into devzar_stavke (RecGla, strIzF) values (1, '05');"
                        "insert into finstavke (Record, VrstaDod, RecFinDod, IzF, PEK) values "
                        "(1, 'devzarPl', 8, '', ''), (2, 'devzarObr', 8, '01', '4111'), (3, 'devzarPl', 9, '', ''), "
                        "(4, 'ulracun', 8, '', '')"),
         [](admin::Repairs& r) { return r.FillForeignPayPostings(); }, done,
         QStringLiteral("select Record, IzF, PEK from finstavke order by Record"),
         {QStringLiteral("1|05|00"), QStringLiteral("2|01|4111"), QStringLiteral("3||"), QStringLiteral("4||")}},
        {"contract analytics", 2024,
         QStringLiteral("insert into finstavke (Record, SifProj) values (1, '01U'), (2, '02U'), (3, '03U'), "
                        "(4, '04U'), (5, '05U'), (6, '')"),
         [](admin::Repairs& r) { return r.RemoveContractAnalytics(); }, doneScript,
         QStringLiteral("select Record, SifProj from finstavke order by Record"),
         {QStringLiteral("1|~"), QStringLiteral("2|~"), QStringLiteral("3|~"), QStringLiteral("4|~"),
          QStringLiteral("5|05U"), QStringLiteral("6|")}},
        {"program code lists in 2015", 2015,
         QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra) values ('Sifre programa', '1'), "
                        "('Funkcionalne klasifikacije', '2'), ('Sifre projekta', '3'), ('Valute', 'EUR')"),
         [](admin::Repairs& r) { return r.DeleteProgramCodeLists(); }, doneScript,
         QStringLiteral("select Sifrarnik from sifrarnicistalni order by Sifrarnik"), {QStringLiteral("Valute")}},
        {"program code lists in another year", 2024,
         QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra) values ('Sifre programa', '1')"),
         [](admin::Repairs& r) { return r.DeleteProgramCodeLists(); },
         QStringLiteral("Mozete brisati samo u 2015. godini"),
         QStringLiteral("select Sifrarnik from sifrarnicistalni"), {QStringLiteral("Sifre programa")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same record numbers and tables, so what the previous case left has
        // to go first.
        run(QStringLiteral("use Kor1God2024; delete from finstavke; delete from sifrarnicistalni; "
                           "delete from devzar_zagl; delete from devzar_stavke;"));
        run(QStringLiteral("use Kor1God2024;") + c.setup);
        // Drops the previous case's workstation, so each case logs in anew once its rows are in
        // place. The reference w belongs to the loop body and does not outlive its round.
        stations.clear();
        Workstation& w = station(true, c.year);
        ui::ScriptedPrompter p;
        p.expectMessage();
        admin::Repairs repairs(*w);
        EXPECT_EQ(c.repair(repairs), c.message != QStringLiteral("Mozete brisati samo u 2015. godini"));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        // The check queries name their tables without a database, so the year has to be the
        // current one while they run.
        admin.exec(QStringLiteral("use Kor1God2024"));
        EXPECT_EQ(rows(c.check), c.expected);
        admin.exec(QStringLiteral("use konfiguracija"));
    }
}

TEST_F(RepairsTest, OnlyAdministratorsRunRepairs)
{
    // A row that two of the repairs would change if they ran: prilog NULL on a putZatv line is set
    // to 1, and SifProj 01U is removed.
    run(QStringLiteral("insert into Kor1God2024.finstavke (Record, VrstaDod, prilog, SifProj) values "
                       "(1, 'putZatv', NULL, '01U')"));
    // A new repair belongs in this list as well, since nothing else here would notice that it
    // lacks the administrator check.
    const std::function<bool(admin::Repairs&)> all[] = {
        [](admin::Repairs& r) { return r.FillEmptyClassifications(); },
        [](admin::Repairs& r) { return r.MarkPerDiemPostings(); },
        [](admin::Repairs& r) { return r.FillForeignPayPostings(); },
        [](admin::Repairs& r) { return r.DeleteProgramCodeLists(); },
        [](admin::Repairs& r) { return r.RemoveContractAnalytics(); },
        [](admin::Repairs& r) { return r.ListLargerAdvances(); },
    };
    // With 2015 as the active year DeleteProgramCodeLists() has no other ground for refusing, so
    // the message must come from the missing right.
    Workstation& w = station(false, 2015);
    for (const auto& repair : all) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        admin::Repairs repairs(*w);
        EXPECT_FALSE(repair(repairs));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, admin::kAdministratorOnly);
    }
    EXPECT_EQ(rows(QStringLiteral("select prilog, SifProj from Kor1God2024.finstavke")), QStringList{QStringLiteral("~|01U")});
    // ListLargerAdvances() changes no rows, so its refusal shows in the absence of the report.
    EXPECT_FALSE(QFile::exists(QDir(office::ViewingFolder()).filePath(admin::Repairs::kReportFile)));
}

TEST_F(RepairsTest, LargerAdvancesAreListedInTheFile)
{
    Workstation& w = station();
    // The names and amounts go to the viewing folder (the owner's only),
    // owner-only whatever the umask; the current folder, where anyone may
    // have put a link of the file's name, is not written to.
    const QString viewing = office::ViewingFolder();
    const QString file = QDir(viewing).filePath(admin::Repairs::kReportFile);
    // Stands for somebody else's file. Its contents and its rights are both compared at the end.
    const QString victim = dir.filePath(QStringLiteral("tudji.txt"));
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("tuđe");
    }
    QTemporaryDir current;
    // A link with the report's name sits in the current folder, so a report written by its bare
    // name would go through it into the other file.
    ASSERT_TRUE(QFile::link(victim, QDir(current.path()).filePath(admin::Repairs::kReportFile)));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    // With a umask of 0 nothing is masked out of the mode a file is created with, so the 0600 and
    // 0700 checked below must come from the program itself.
    const mode_t umask = ::umask(0);
    // Later tests of the binary get both back, whichever check stops this one.
    const auto restore = qScopeGuard([&] {
        ::umask(umask);
        QDir::setCurrent(cwd);
    });
    // stat follows links, and the mask 0777 keeps the permission bits without the file type.
    auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const mode_t victimMode = mode(victim);
    // Runs the listing, checks the message and the rights each time, and returns the lines of the
    // report. Skipping empty parts means that a final line break adds no entry and that an empty
    // file gives an empty list.
    auto listed = [&] {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(admin::Repairs(*w).ListLargerAdvances());
        EXPECT_EQ(p.prompts.at(0).text, QStringLiteral("Uspesno kreiran fajl: NaknadeIspravka.txt\r\nFolder: ")
                                            + QDir::toNativeSeparators(viewing));
        EXPECT_EQ(mode(file), 0600u);
        EXPECT_EQ(mode(viewing), 0700u);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is in code page 1250, so names such as Perić come back right only if it is
        // decoded that way.
        return core::fromCp1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    // Nothing to list: the file is written empty and reported.
    EXPECT_EQ(listed(), QStringList());
    EXPECT_TRUE(QFile::exists(file));

    // Both employees have a cost of 100 with quantity 1 and rate 117. The first had an advance of
    // 150, more than the cost, and the second one of 50, less than it.
    run(QStringLiteral(
        "use Kor1God2024;"
        "insert into zaposleni (Record, Status, Sifra, SifraGla) values (50, 'NaknadeKategorije', 'DD', 0);"
        "insert into zaposleni (Record, Status, Sifra, SifraGla, Prezime, Ime) values "
        "(60, 'zaposleni', '0007', 0, 'Perić', 'Pera'), (61, 'zaposleni', '0008', 0, 'Đokić', 'Mika');"
        "insert into naknadestavke (Record, RecGla, BrojDokumenta, mesec, SifraZaposlenog, Brojugovora) values "
        "(70, 60, 12, 3, '0007', ''), (71, 61, 13, 4, '0008', '');"
        "insert into naknadeTroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Kurs2Zatv, Akont, KolicinaAkont, "
        "Kurs2Akont) values (70, 'DD', 100, 1, 117, 150, 1, 117), (71, 'DD', 100, 1, 117, 50, 1, 117);"));
    // Just the first employee is listed, with month 3 and document 12. The empty report of the
    // first call is still there, so this run has to replace an existing file.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Mesec (3) : Broj (12) : Zaposleni (0007 Perić Pera)")});
    // The link put there by the test is the one entry allowed, so a temporary file left beside it
    // would fail too.
    EXPECT_EQ(QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{admin::Repairs::kReportFile})
        << "nothing more in the current folder";
    // Changing rights through a link acts on its target, so this would show a chmod made by way of
    // the current folder.
    EXPECT_EQ(mode(victim), victimMode) << "the file a link points at keeps its rights";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("tuđe"));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
