// The pages "Zahtevi i knjizenja" and "Obracun ugovora" of a contract window
// as the program opens it after the real login, in both editions: their
// buttons generate the calculation's requests, post and unpost the
// calculation and its payment and delete the requests, each on the
// calculation of the window's own kind; and the dispatch by caption sends
// the compensation and foreign-pay windows' buttons to their subsystems'
// commands.

#include "program_fixture.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/ContractWindows.h"
#include "contracts/PostingTabs.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "page_command_run.h"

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
        insertContractRates();
        admin.exec(u"update kor set SifraOpstine='70092', PIB='100200300' where Broj=1"_s);
        admin.exec(u"update opcije set GranicaObaveza=1000000, POJedinstven=0, AprKvZabrana=1"_s);
        admin.commit();
        // The program read its options when it connected.
        if (podaci->MyOpcije && podaci->MyOpcije->active())
            podaci->MyOpcije->refresh();
        y(u"insert into konta (Konto, Naziv, TipKonta) values ('423591', 'Autorski honorari', 'analiticki')"_s);
        y(u"insert into knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
          "('001X3', 2, '', '237111'), ('001X3', 3, '', '237511'), ('001X3', 4, '', '237411'), "
          "('001X3', 5, '', '237611'), ('001X3', 6, '', '237612')"_s);
        y(u"update sifrarnici set Racun1='PR01', Racun7='PR07', blnMV=0 where Sifrarnik='Konstante'"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) values "
          "('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254'), "
          "('primaoc', 'PR07', 2, 'Zdravstvo', '840-7-77', '254'), ('Opstine', '70092', 1, 'Zvezdara', '', '')"_s);
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, JMBG, "
          "SifraStatusPIO, SifraOpstine) values "
          "('autor', '0001', 1, 'Ana', 'Anic', '160-1-1', 'P1', '0101990710001', '01', '70092')"_s);
        y(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, racun7, racun1) values "
          "('Status PIO', '01', 'Zaposleni', 'PIO1', '840-701-1')"_s);
        y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) values "
          "('423', '', '', '', '', 1e6, 1e6, 1e6, 1e6, 1e6, 1e6)"_s);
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

    void y(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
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
    /// Clicks `button` answering the prompts queued by `script`; the texts shown.
    static QStringList click(QPushButton* button, const std::function<void(ui::ScriptedPrompter&)>& script = {})
    {
        return programtest::ClickPageButton(button, script);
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

    EXPECT_EQ(click(requests.BitBtnGenerisanje), QStringList());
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

    EXPECT_EQ(click(calculation.BitBtnKnjizenje, accepted), QStringList());
    EXPECT_EQ(number(u"select count(*) from finglava where SifraDokumenta='018X3' and VrstaDod='autorObr' and "
                     "dug=potrazuje and dug=1250"_s),
              1);
    EXPECT_EQ(click(requests.BitBtn7, accepted), QStringList());
    EXPECT_EQ(flags(), u"1 1 1"_s);
    EXPECT_EQ(number(u"select count(*) from finglava where SifraDokumenta='001AH' and dug=potrazuje"_s), 1);
    EXPECT_EQ(number(u"select count(*) from priloggla1 where Placen=1"_s), 4);

    // Requests of a paid calculation stay.
    EXPECT_EQ(click(requests.BitBtnBrisanje, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(click(requests.BitBtn8, yes).size(), 1);
    EXPECT_EQ(click(calculation.BitBtnOtknjizavanje, yes).size(), 1);
    EXPECT_EQ(flags(), u"1 0 0"_s);
    EXPECT_EQ(number(u"select count(*) from finglava"_s), 0);
    EXPECT_EQ(click(requests.BitBtnBrisanje, yes).size(), 1);
    EXPECT_EQ(flags(), u"0 0 0"_s);
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from prilogstavke1) + "
                     "(select count(*) from prilogveza1)"_s),
              0);
}

/// A page of the document form that only carries a caption.
class CaptionOnlyMode : public contracts::DocumentMode {
public:
    QWidget* createPage(TUnosAutoriF&) override { return new QWidget; }
    void configure(TUnosAutoriF&) override {}
    void Novi(TUnosAutoriF&) override {}
    void Obrisi(TUnosAutoriF&) override {}
};

TEST_P(ProgramContractPostings, ButtonsOfOtherSubsystemsWindowsRunTheirInstalledCommands)
{
    using Command = void (*)(TUnosAutoriF&);
    const std::vector<std::pair<PageCommand, Command>> commands = {
        {PageCommand::GenerateRequests, contracts::GenerateRequestsCommand},
        {PageCommand::DeleteRequests, contracts::DeleteRequestsCommand},
        {PageCommand::PostPayment, contracts::PostPaymentCommand},
        {PageCommand::UnpostPayment, contracts::UnpostPaymentCommand},
        {PageCommand::PostCalculation, contracts::PostCalculationCommand},
        {PageCommand::UnpostCalculation, contracts::UnpostCalculationCommand},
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
        TUnosAutoriF form(*podaci, *window, std::make_unique<CaptionOnlyMode>());
        form.setWindowTitle(k.caption);
        headers->setFilter(k.listEmpty ? u"VrstaUgovora='nijedna'"_s : u"VrstaUgovora='autor'"_s);
        if (!headers->active())
            headers->open();
        form.setHeaderSource(headers);
        for (size_t n = 0; n < commands.size(); ++n) {
            ran.clear();
            ui::ScriptedPrompter p;
            commands[n].second(form);
            EXPECT_EQ(p.problems(), std::string());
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
