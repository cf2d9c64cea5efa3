// The tax-form commands chosen from the program's own menus after the real
// login, in both editions: the four PPP-PD returns with their lists, the
// initial fill (program-budget edition only), the recipient-kind list, and
// the Treasury income form's four commands; a missing template is named and
// nothing is filled.

#include "program_fixture.h"

#include "../treasury/WorkbookCells.h"

#include "apps/common/NotYetBuilt.h"
#include "codelists/Univer1F.h"
#include "contracts/DateOrMonthDialog.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "statements/taxforms/IncomeForm.h"
#include "statements/taxforms/PppPdWorkbook.h"
#include "testutil/UserHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

/// Answers the month and date dialog once it runs: "mesecni" and the month
/// (0: leave it unticked and take `date`), then "Prihvati".
void answerPeriodDialog(int month, const QDate& date = {}, int attempts = 1000)
{
    // The zero timer can fire only once an event loop runs, which is the dialog's own loop after
    // the menu command has opened it. So this must be called before the command is triggered. The
    // values are captured by copy because this call has returned by then.
    QTimer::singleShot(0, [month, date, attempts] {
        auto* d = qobject_cast<contracts::TfrmBrenvik_Izbor*>(QApplication::activeModalWidget());
        // The cast also gives null while some other modal window is in front, so the answer queues
        // itself again. Counting attempts down from 1000 to 0 turns a dialog that never appears
        // into a test failure instead of endless re-queuing.
        if (!d) {
            if (attempts > 0)
                answerPeriodDialog(month, date, attempts - 1);
            else
                ADD_FAILURE() << "the month and date dialog did not open";
            return;
        }
        // Month and date are set before the click on BitBtn1, which submits them. The month list
        // counts from 0, so month 5 selects index 4. The default QDate is invalid and leaves the
        // dialog's own date as it was.
        d->CheckBox1->setChecked(month > 0);
        if (month > 0)
            d->ComboBox1->setCurrentIndex(month - 1);
        if (date.isValid())
            d->DateTimePicker1->setDate(date);
        d->BitBtn1->click();
    });
}

// Adds to the logged-in program world what the tax forms need: both templates in the program's
// folder, one contract with its item, and a file opener that records paths instead of starting a
// spreadsheet program. Tests read the written workbooks back through those paths.
class ProgramTaxForms : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        folder = settings->programFolder();
        // QFile::copy refuses to overwrite, so a template left in the folder is removed first. The
        // result of the removal is ignored because the file may well not be there.
        for (const QString& name : {taxforms::kPppPdTemplate, taxforms::kIncomeFormTemplate}) {
            QFile::remove(QDir(folder).filePath(name));
            ASSERT_TRUE(QFile::copy(u":/taxforms/"_s + name, QDir(folder).filePath(name)));
        }
        ASSERT_TRUE(viewing.isValid());
        office::setViewingFolderForTests(viewing.path());
        // The opener keeps a pointer to this fixture, so the one it replaces is saved here and put
        // back in TearDown, before the fixture is destroyed.
        previousOpener = office::setFileOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        admin.exec(u"update kor set PIB='100200300' where Broj=1"_s);
        year(u"insert into sifrarnici (Sifrarnik, Konstante, strOVPAutor, strOPAutor) values ('Konstante', "
             "'autor', '301', 'OPA')"_s);
        year(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, strOVPNaknade, strOVPPrevoz) values "
             "('Konstante', 'naknade', 1, '302', '309')"_s);
        year(u"insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG, strPPP_VrstaPrimaocaSifra) values "
             "('autor', '0001', 'Ana', 'Antic', '0101990710011', '02')"_s);
        // The only contract: its DatumIsplate is 28 May and its month 5, so a return for month 5
        // finds it and one for 12 June does not. dtDatumPlacanja is left out here, which gives the
        // date-filling command something to fill.
        year(u"insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, DatumIsplate, intMesePlacanja, "
             "strPPP_OVP, RecFin2) values (1, 1, 'autor', '2024-05-28', 5, '301', 1)"_s);
        // The amounts agree with each other: Neto 6000 + tax 600 + PIO 900 = Bruto 7500. The last
        // is the figure expected in cell L17 of the contracts return.
        year(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Bruto, "
             "OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto) values (1, 1, 'autor', '0001', 7500, 6000, 600, "
             "900, 6000)"_s);
        // Until the commit, other connections to the server would not see these rows.
        admin.commit();
    }

    void TearDown() override
    {
        office::setFileOpener(previousOpener);
        office::setViewingFolderForTests({});
        ProgramWorld::TearDown();
    }

    // The statements name their tables without a database, so the default database is switched for
    // one statement and then set back to konfiguracija, where unqualified names are looked up
    // otherwise.
    void year(const QString& sql) { admin.exec(u"use Kor1God2024"_s), admin.exec(sql), admin.exec(u"use konfiguracija"_s); }

    void logInAs() { ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn); }

    /// Chooses a menu item; the prompts shown.
    std::vector<ui::Prompt> run(const QString& menu, const QString& name, ui::ScriptedPrompter& p)
    {
        window->SwitchModule(nullptr, window->menu(menu));
        QAction* a = item(name);
        // EXPECT with an explicit null check is used because the ASSERT macros return without a
        // value and so cannot stand in a function that returns one.
        EXPECT_NE(a, nullptr) << name.toStdString();
        if (a) {
            EXPECT_TRUE(a->isEnabled()) << name.toStdString();
            // The command runs to its end inside trigger(), dialogs included, so the prompter's
            // expectations and the queued dialog answer must be in place before run() is called.
            a->trigger();
        }
        EXPECT_EQ(p.problems(), "") << name.toStdString();
        return p.prompts;
    }

    QString folder;
    QTemporaryDir viewing;
    // Paths in the order the program asked to open them: for a PPP-PD return the workbook comes
    // first and its list second. Tests clear it before each command so that the indexes hold.
    QStringList opened;
    office::FileOpener previousOpener;
};

TEST_P(ProgramTaxForms, EveryPppPdReturnWritesItsWorkbookAndListFromTheMenu)
{
    logInAs();
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    struct Case {
        const char* item;
        int kind;
        QString listTitle;
    };
    // The kind is the number in the file name and depends on the edition. In the standard edition
    // the second and fourth cases both have kind 3 and so expect the same path; each workbook is
    // read before the next case runs.
    const Case cases[] = {
        {"PPPPDUgovori1", pb ? 3 : 2, u"Popis ugovora za placanje za mesec 05, 2024"_s},
        {"PPPPDNaknade1", pb ? 7 : 3, u"Popis naknada za placanje za mesec 05, 2024"_s},
        {"PPPPDUgovoriobracunipoprincipuplata1", pb ? 9 : 4,
         u"Popis ugovora po principu obracuna plate za placanje za mesec 05, 2024"_s},
        {"PPPPDPrevoz1", pb ? 8 : 3, u"Popis prevoza za mesec 05, 2024"_s},
    };
    const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_FALSE(app::IsNotYetBuilt(QString::fromLatin1(c.item), GetParam()));
        opened.clear();
        ui::ScriptedPrompter p;
        p.expectModalRun();
        answerPeriodDialog(5);
        run(u"PomocnaKnjiga"_s, QString::fromLatin1(c.item), p);
        ASSERT_EQ(opened.size(), 2);
        // For the contracts case of the program-budget edition this is PPP_PD/, today's date as
        // yyyyMMdd, then /za_mesec_05_3_, the same date and .xlsx.
        EXPECT_EQ(QDir(folder).relativeFilePath(opened[0]), u"PPP_PD/"_s + today + u"/za_mesec_05_"_s
                                                               + QString::number(c.kind) + u'_' + today + u".xlsx"_s);
        // Cells come as "address=value" strings and are compared whole, so the check for 7500.00
        // covers the two decimals as well.
        const QStringList cells = treasurytest::ReadWorkbookCells(opened[0]);
        EXPECT_TRUE(cells.contains(u"C4=2024-05"_s));
        EXPECT_TRUE(cells.contains(u"H9=100200300"_s));
        EXPECT_TRUE(cells.contains(u"H11=Ministarstvo X"_s));
        // Kind 3 or 2 belongs to the contracts case alone within its edition, and that is the case
        // the seeded contract feeds. The expected 102301000 contains the person's recipient kind
        // 02 followed by the contract's 301.
        if (c.kind == (pb ? 3 : 2)) {
            EXPECT_TRUE(cells.contains(u"H17=102301000"_s));
            EXPECT_TRUE(cells.contains(u"L17=7500.00"_s));
        }
        EXPECT_TRUE(treasurytest::ReadWorkbookCells(opened[1]).contains(u"A1="_s + c.listTitle));
        EXPECT_EQ(QFileInfo(opened[1]).absolutePath(), QFileInfo(opened[0]).absolutePath())
            << "the list lies beside its return";
    }
    // By payment date: the day's contracts only.
    opened.clear();
    ui::ScriptedPrompter p;
    p.expectModalRun();
    // Month 0 leaves the box unticked, so the date decides. Both files are still written although
    // no contract matches, and the zero count also shows that no row of the month runs above is
    // left in ppp_pd.
    answerPeriodDialog(0, QDate(2024, 6, 12));
    run(u"PomocnaKnjiga"_s, u"PPPPDUgovori1"_s, p);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].contains(u"za_datum_placanja_12-06-2024_"_s)) << opened[0].toStdString();
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ppp_pd"_s).toInt(), 0)
        << "no contract is paid on that day";
}

// A workstation whose settings name no export folder: the return and its
// list go into the user's own folder, not the program's (an installed
// program's folder is not the user's to write); the folder the settings name
// is followed. When the spreadsheet program opens neither, one message names
// the folder and both files.
TEST_P(ProgramTaxForms, TheReturnAndItsListGoIntoTheExportFolderThatTheMessageNames)
{
    logInAs();
    const testutil::UserHome home;
    const QString other = QDir(folder).filePath(u"izvoz za poresku"_s);
    const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
    const QString kind = QString::number(GetParam() == core::Edition::ProgramBudget ? 3 : 2);
    const struct {
        const char* name;
        QString setting;
        QString exportFolder;
    } cases[] = {
        {"no setting", QString(), home.exportFolder()},
        {"another folder named", other, other},
    };
    // Returning false plays a spreadsheet program that does not open, while the paths are still
    // recorded. The return value is dropped on purpose: previousOpener already holds the opener
    // that TearDown must restore.
    office::setFileOpener([this](const QString& path) {
        opened << path;
        return false;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setExportFolder(c.setting);
        opened.clear();
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage();
        answerPeriodDialog(5);
        const auto prompts = run(u"PomocnaKnjiga"_s, u"PPPPDUgovori1"_s, p);
        ASSERT_EQ(opened.size(), 2);
        const QString day = QDir(c.exportFolder).filePath(u"PPP_PD/"_s + today);
        const QString returnName = u"za_mesec_05_"_s + kind + u'_' + today + u".xlsx"_s;
        EXPECT_EQ(opened[0], QDir(day).filePath(returnName));
        EXPECT_EQ(QFileInfo(opened[1]).absolutePath(), day);
        EXPECT_TRUE(QFileInfo(opened[1]).isFile());
        // The period dialog counts as a prompt too, so it is number 0 and the message is number 1.
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[1].text, u"Datoteke su zapisane u folder "_s + QDir::toNativeSeparators(day)
                                       + u", ali ih program za tabele nije otvorio:\r\n"_s + returnName + u"\r\n"_s
                                       + QFileInfo(opened[1]).fileName());
    }
    // The second case's folder itself lies inside the program's folder, so only a PPP_PD directly
    // under the latter is ruled out.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"PPP_PD"_s))) << "nothing beside the program";
}

TEST_P(ProgramTaxForms, AMissingTemplateIsNamedAndNothingIsFilled)
{
    logInAs();
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(taxforms::kPppPdTemplate)));
    // One old row for each edition's contracts kind, 3 and 2, so whichever edition runs has a row
    // its fill could replace. Both must survive, which shows that the missing template stops the
    // command before the table is touched.
    year(u"insert into ppp_pd (StrPrezime, IntVrsta) values ('Stari', 3), ('Stari', 2)"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    p.expectModalRun();
    p.expectMessage();
    answerPeriodDialog(5);
    const auto prompts = run(u"PomocnaKnjiga"_s, u"PPPPDUgovori1"_s, p);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[1].text.contains(u"\"PPP_PD.xlsx\""_s)) << prompts[1].text.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "no list without its return";
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ppp_pd where StrPrezime='Stari'"_s).toInt(), 2);
}

TEST_P(ProgramTaxForms, TheInitialFillAndTheRecipientKindsFromTheirMenus)
{
    logInAs();
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    if (pb) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        const auto prompts = run(u"PPP"_s, u"Inicijalnopunjenjepodatakapreizvestaja1"_s, p);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, u"Operacija uspresno zavrsena"_s);
        // group_concat joins the codes of all rows with commas, so this equality also proves that
        // the fill made exactly one row with a code.
        EXPECT_EQ(admin.scalar(u"select group_concat(StrSifraVrstaPrimanja) from Kor1God2024.ppp_pd"_s).toString(),
                  u"102301000"_s);
    } else {
        EXPECT_EQ(item(u"Inicijalnopunjenjepodatakapreizvestaja1"_s), nullptr) << "the standard edition has none";
    }
    ui::ScriptedPrompter p;
    auto* form = choose<codelists::TUniver1F>(u"Sifr"_s, u"PPPPD2"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"PPP_PD Vrste primaoca"_s);
    ASSERT_NE(form->list(), nullptr);
    EXPECT_EQ(form->list()->componentName(), u"tabPPP_VrstePrimaoca"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(ProgramTaxForms, TheIncomeFormCommandsFillWriteAndDateFromTheMenu)
{
    logInAs();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        const auto prompts = run(u"PomocnaKnjiga"_s, u"Automatskopopunjvanjesvihnaknadatroskova1"_s, p);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, u"Operacija uspesno zavrsena."_s);
        // The two forms below are written after this fill: the first is expected to have 1 line,
        // the second 3, as many as there are rows here.
        EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.primanja_trezor"_s).toInt(), 3);
    }
    for (const auto& [name, lines] : {std::pair{u"Podacioprimanjimazaposlenihizabranihi1"_s, 1},
                                      std::pair{u"Obrazac4bezsumiranja1"_s, 3}}) {
        SCOPED_TRACE(name.toStdString());
        opened.clear();
        ui::ScriptedPrompter p;
        p.expectModalRun();
        answerPeriodDialog(5);
        run(u"PomocnaKnjiga"_s, name, p);
        ASSERT_EQ(opened.size(), 1);
        const QStringList cells = treasurytest::ReadWorkbookCells(opened[0]);
        EXPECT_TRUE(cells.contains(u"D5=12345"_s));
        EXPECT_TRUE(cells.contains(u"D6=5"_s));
        // Counts the filled cells of column H from row 13 down, reading two characters after the
        // H: "H13=..." gives 13 and counts, while "H9=..." gives "9=", which converts to 0 and
        // does not.
        int written = 0;
        for (const QString& c : cells)
            written += c.startsWith(u'H') && c.mid(1, 2).toInt() >= 13 ? 1 : 0;
        EXPECT_EQ(written, lines);
    }
    ui::ScriptedPrompter p;
    p.expectMessage();
    const auto prompts = run(u"PomocnaKnjiga"_s, u"Inicijalnopopunjavanjedatumaplacanjakodugovora1"_s, p);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, u"Datum placanja je popunjen kod 1 obracuna."_s);
    // The date equals the seeded DatumIsplate, and the count of 1 in the message matches the
    // single contract.
    EXPECT_EQ(admin.scalar(u"select dtDatumPlacanja from Kor1God2024.ugovorigl"_s).toDate(), QDate(2024, 5, 28));
}

// Each test runs once per edition, and GetParam() picks the expected kinds and menu items.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramTaxForms,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
