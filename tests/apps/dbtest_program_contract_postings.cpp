// The pages "Zahtevi i knjizenja" and "Obracun ugovora" of a contract window
// as the program opens it after the real login, in both editions: their
// buttons generate the calculation's requests, post and unpost the
// calculation and its payment and delete the requests, each on the
// calculation of the window's own kind; and the dispatch by caption sends
// the compensation and foreign-pay windows' buttons to their subsystems'
// commands.

#include "caption_only_mode.h"
#include "program_fixture.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/ContractWindows.h"
#include "contracts/PostingTabs.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <map>
#include <memory>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::PageArea;
using contracts::PageCommand;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

class ProgramContractPostings : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        insertAuthorFeeSetting();
        // Author fee 1: net 800, income tax 100, pension 250, fund 100.
        y(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, dtDatumPlacanja, "
          "IK, FK, odobrava, overava, RecFin, RecFin2, RecFin3) values "
          "(1, 'autor', '', '2024-03-10', '2024-03-15', '00001', '', 'O1', 'V1', 0, 0, 0)"_s);
        y(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Brojugovora, Neto, "
          "PorezDohodak, DoprinosPIO, PorezFondZarada, Konto, PEK, IzF, PIF, SP, KontoPlac, strPlacanje_Sifra, "
          "NetoProc, PorezDohodakProc, DoprinosPIOProc, PorezFondZaradaProc, strEvidRacSifra) select Record, 1, "
          "'autor', '0001', '12/2024', 800, 100, 250, 100, '423591', '', '01', '', '', '791111', '240', 100, 100, "
          "100, 100, 'E1' from ugovorigl"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    qint64 number(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        const qint64 n = admin.scalar(sql).toLongLong();
        admin.exec(u"use konfiguracija"_s);
        return n;
    }
    /// The calculation's three flags, "RecFin RecFin2 RecFin3".
    QString flags()
    {
        admin.exec(u"use Kor1God2024"_s);
        const QString f = admin.scalar(u"select concat(RecFin, ' ', RecFin2, ' ', RecFin3) from ugovorigl"_s)
                              .toString();
        admin.exec(u"use konfiguracija"_s);
        return f;
    }
};

TEST_P(ProgramContractPostings, ThePageButtonsRunTheCommandsOnTheCalculationOfTheWindowsKind)
{
    auto* form = choose<TUnosAutoriF>(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->goreS()->locate(u"BrojObracuna"_s, 1));
    // The work-contract module was chosen after the window was opened: the
    // buttons still work on the window's author fee.
    session.ContractKind = u"delo"_s;
    contracts::TFrame7& requests = *form->Frame71;
    contracts::TCalculationPostingPage& calculation = *form->CalculationPostings;
    const auto accepted = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };

    EXPECT_EQ(programtest::ClickPageButton(requests.BitBtnGenerisanje), QStringList());
    EXPECT_EQ(flags(), u"1 0 0"_s);
    EXPECT_EQ(number(u"select count(*) from priloggla1 where vrstaDod='autor' and RecFinDod=1"_s), 4)
        << "fund, income tax, pension and net, each without commitment";
    db::Dataset* listed = requests.requests();
    ASSERT_TRUE(listed && listed->active());
    EXPECT_EQ(listed->recordCount(), 4) << "the page lists what was generated";
    // "Ispis zahteva" of the list prints its current request in the report
    // window of its kind.
    {
        QAction* print = nullptr;
        for (QAction* action : requests.DBGrid1->findChildren<QAction*>())
            if (action->text() == u"Ispis zahteva"_s)
                print = action;
        ASSERT_NE(print, nullptr);
        ui::ScriptedPrompter p;
        print->trigger();
        EXPECT_EQ(p.problems(), std::string());
        QMdiSubWindow* shown = window->mdiArea()->activeSubWindow();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), u"Zahtev za placanje bez preuzete obaveze"_s);
        shown->close();
        window->mdiArea()->setActiveSubWindow(window->mdiArea()->subWindowList().front());
    }

    EXPECT_EQ(programtest::ClickPageButton(calculation.BitBtnKnjizenje, accepted), QStringList());
    EXPECT_EQ(number(u"select count(*) from finglava where SifraDokumenta='018X3' and VrstaDod='autorObr' and "
                     "dug=potrazuje and dug=1250"_s),
              1);
    EXPECT_EQ(programtest::ClickPageButton(requests.BitBtn7, accepted), QStringList());
    EXPECT_EQ(flags(), u"1 1 1"_s);
    EXPECT_EQ(number(u"select count(*) from finglava where SifraDokumenta='001AH' and dug=potrazuje"_s), 1);
    EXPECT_EQ(number(u"select count(*) from priloggla1 where Placen=1"_s), 4);

    // Requests of a paid calculation stay.
    EXPECT_EQ(programtest::ClickPageButton(requests.BitBtnBrisanje, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(programtest::ClickPageButton(requests.BitBtn8, yes).size(), 1);
    EXPECT_EQ(programtest::ClickPageButton(calculation.BitBtnOtknjizavanje, yes).size(), 1);
    EXPECT_EQ(flags(), u"1 0 0"_s);
    EXPECT_EQ(number(u"select count(*) from finglava"_s), 0);
    EXPECT_EQ(programtest::ClickPageButton(requests.BitBtnBrisanje, yes).size(), 1);
    EXPECT_EQ(flags(), u"0 0 0"_s);
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from prilogstavke1) + "
                     "(select count(*) from prilogveza1)"_s),
              0);
}

TEST_P(ProgramContractPostings, ButtonsOfOtherSubsystemsWindowsRunTheirInstalledCommands)
{
    // Each command by the button of the posting tabs that runs it.
    using Button = QPushButton* (*)(TUnosAutoriF&);
    const std::vector<std::pair<PageCommand, Button>> commands = {
        {PageCommand::GenerateRequests, [](TUnosAutoriF& f) { return f.Frame71->BitBtnGenerisanje; }},
        {PageCommand::DeleteRequests, [](TUnosAutoriF& f) { return f.Frame71->BitBtnBrisanje; }},
        {PageCommand::PostPayment, [](TUnosAutoriF& f) { return f.Frame71->BitBtn7; }},
        {PageCommand::UnpostPayment, [](TUnosAutoriF& f) { return f.Frame71->BitBtn8; }},
        {PageCommand::PostCalculation, [](TUnosAutoriF& f) { return f.CalculationPostings->BitBtnKnjizenje; }},
        {PageCommand::UnpostCalculation, [](TUnosAutoriF& f) { return f.CalculationPostings->BitBtnOtknjizavanje; }},
    };
    std::map<std::pair<PageArea, PageCommand>, int> ran;
    std::vector<std::pair<std::pair<PageArea, PageCommand>, contracts::PageCommandHook>> previous;
    for (PageArea area : {PageArea::Compensation, PageArea::CompensationItem, PageArea::ForeignPay})
        for (const auto& [command, run] : commands) {
            const auto key = std::make_pair(area, command);
            previous.emplace_back(key, contracts::SetPageCommandHook(area, command,
                                                                     [&ran, key](TUnosAutoriF&) { ++ran[key]; }));
        }

    const QStringList& advances = contracts::CompensationAdvanceCaptions();
    const QString none = u"-"_s;
    // Per command, in the order above: the area whose command runs ("-" none).
    struct Case {
        QString caption, kind;
        bool listEmpty;
        std::vector<QString> areas;
    };
    const QString c = u"C"_s, i = u"I"_s, f = u"F"_s;
    const std::vector<Case> cases = {
        // Public transport: generation, deletion and the payment by the kind
        // in force, the rest by the caption.
        {advances[0], u"prevoz"_s, false, {c, c, c, c, c, c}},
        {advances[1], u"put"_s, false, {i, i, i, i, i, i}},
        {advances[2], u"automobil"_s, false, {i, i, i, i, i, i}},
        // The foreign per diems post no calculation.
        {advances[3], u"devizne"_s, false, {i, i, i, i, none, i}},
        {advances[0], u"put"_s, false, {i, i, i, c, c, c}},
        {contracts::ForeignPayCaption(), {}, false, {f, f, f, f, f, f}},
        // Without a calculation in its list the foreign pay generates and
        // posts nothing.
        {contracts::ForeignPayCaption(), {}, true, {none, f, none, f, none, f}},
        {u"Pomocna knjiga"_s, {}, false, {none, none, none, none, none, none}},
    };
    // The foreign pay's list: a calculation, or none.
    const QString list = u"UgovoriGlTable"_s;
    db::Dataset* headers = podaci->dataset(list);
    ASSERT_NE(headers, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE((k.caption + u'/' + k.kind).toStdString());
        session.CompensationKind = k.kind;
        TUnosAutoriF form(*podaci, *window, std::make_unique<programtest::CaptionOnlyMode>());
        form.setWindowTitle(k.caption);
        contracts::ConnectPostingTabCommands(form);
        headers->setFilter(k.listEmpty ? u"VrstaUgovora='nijedna'"_s : u"VrstaUgovora='autor'"_s);
        if (!headers->active())
            headers->open();
        form.setHeaderSource(headers);
        for (size_t n = 0; n < commands.size(); ++n) {
            ran.clear();
            EXPECT_EQ(programtest::ClickPageButton(commands[n].second(form)), QStringList());
            QString area = none;
            for (const auto& [key, count] : ran) {
                EXPECT_EQ(key.second, commands[n].first);
                EXPECT_EQ(count, 1);
                area = key.first == PageArea::Compensation ? c : key.first == PageArea::CompensationItem ? i : f;
            }
            EXPECT_LE(ran.size(), 1u);
            EXPECT_EQ(area, k.areas[n]) << "command " << n;
        }
    }
    for (auto& [key, hook] : previous)
        contracts::SetPageCommandHook(key.first, key.second, hook);
    EXPECT_EQ(number(u"select count(*) from priloggla1"_s), 0) << "no contract command ran";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractPostings,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
