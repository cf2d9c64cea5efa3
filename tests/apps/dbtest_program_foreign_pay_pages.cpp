// The request and posting buttons of the window "Obracun deviznih zarada"
// with the commands the program installs at start-up, after the real login,
// in both editions: generating the requests of the net pay and of a cost
// kind, posting the calculation and its payment, each once, each refused by
// its guard afterwards; and undoing them after their questions.

#include "program_fixture.h"
#include "caption_only_mode.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/GuardedCommand.h"
#include "page_command_run.h"

#include <QDialog>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

class ProgramForeignPayPages : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        inYear(u"insert into devplate_konst (strVrsta, dblProvizija, strKonto1) values ('DevZarKonst', 0.4, '131211')"_s);
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, blnZahtevi,"
               " blnKnjObr, blnKnjPlac) values (5, 2, '2024-06-30', '2024-07-15', 5, 0, 0, 0)"_s);
        inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra) values (5, 'Z1')"_s);
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strEK4, strEK2,"
               " strIzF, strKonto7, strPrimaoc_Sifra) values (5, '001TDZ', 0, 1000, '411115', '237111', '01', '791111',"
               " 'NBS1'), (5, '001TDZ', 1, 120, '411111', '231211', '01', '791111', 'JR1'),"
               " (5, '250', 0, 300, '422111', '232111', '01', '791111', 'NBS1')"_s);
        inYear(u"insert into devzar_izv_nalozi (RecGla, strVrsteTr_Sifra, strEK, strEK4, strEK7, strIzF, strAnalitika,"
               " curDug, curPotr) values (5, '001TDZ', '237111', '411115', '791111', '01', 'Z1', 0, 1000),"
               " (5, '001TDZ', '411115', '411115', '791111', '01', '', 1000, 0)"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        list = &podaci->createDataset<db::TableDataset>(podaci->budzet, u"devzarPagesList"_s, u"devzar_zagl"_s);
        list->open();
        form = std::make_unique<TUnosAutoriF>(*podaci, *window, std::make_unique<programtest::CaptionOnlyMode>());
        form->setWindowTitle(contracts::ForeignPayCaption());
        form->setHeaderSource(list);
    }
    void TearDown() override
    {
        form.reset();
        ProgramWorld::TearDown();
    }

    /// Runs a page command (guarded, as its button does) answering what `script` queues; the messages shown.
    QStringList run(void (*command)(TUnosAutoriF&), const std::function<void(ui::ScriptedPrompter&)>& script = {})
    {
        return programtest::RunPageCommand(*form, command, script);
    }

    db::TableDataset* list = nullptr;
    std::unique_ptr<TUnosAutoriF> form;
};

TEST_P(ProgramForeignPayPages, TheButtonsGenerateAndPostOnceEachAndUndoInTurn)
{
    const auto accepted = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    const auto refused = [](ui::ScriptedPrompter& p) { p.expectMessage(); };

    // The payment waits for the requests.
    EXPECT_EQ(run(contracts::PostPaymentCommand, refused),
              QStringList{u"Na osnovu ovog obračuna nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s});

    EXPECT_EQ(run(contracts::GenerateRequestsCommand), QStringList());
    EXPECT_EQ(yearRows(u"select g.Iznos, s.Opis from priloggla g join prilogstavke s on s.RecFin = g.Record"
                       " where g.vrstaDod = 'devzar' and g.RecFinDod = 2 order by g.Record"_s),
              (QStringList{u"1000.40|Uplata Neto devizne zarade br: 2"_s,
                           u"300.40|Uplata Troskova devizne zarade br: 2"_s}))
        << "the tax order gets none";
    EXPECT_EQ(yearRows(u"select count(*) from priloggla5 where vrstaDod = 'devzar'"_s), QStringList{u"2"_s});
    EXPECT_EQ(run(contracts::GenerateRequestsCommand, refused),
              QStringList{u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s});

    EXPECT_EQ(run(contracts::PostCalculationCommand, accepted), QStringList());
    EXPECT_EQ(run(contracts::PostPaymentCommand, accepted), QStringList());
    EXPECT_EQ(yearRows(u"select g.SifraDokumenta, g.VrstaDod, g.RecFinDod, count(*), g.Dug, g.Potrazuje from finglava g"
                       " join finstavke s on s.RecGla = g.Record group by g.Record order by g.SifraDokumenta"_s),
              (QStringList{u"055X3|devzarObr|2|2|1000.00|1000.00"_s, u"056X3|devzarPl|2|4|2000.00|2000.00"_s}));
    EXPECT_EQ(yearRows(u"select blnZahtevi, blnKnjObr, blnKnjPlac from devzar_zagl where Record = 5"_s),
              QStringList{u"1|1|1"_s});
    EXPECT_EQ(run(contracts::PostCalculationCommand, refused),
              QStringList{u"Obracun izabrane devizne zarade je proknjizen.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(run(contracts::PostPaymentCommand, refused),
              QStringList{u"Izabrani obračun je proknjizen.\r\nOperacija otkazana!"_s});

    // Undone in turn, each after its question; the requests stay while the
    // payment is posted.
    EXPECT_EQ(run(contracts::DeleteRequestsCommand, refused),
              QStringList{u"Izabrana devizna zarada je proknjizena, nije dozvoljeno brisanje zahteva.\r\n"
                          "Operacija otkazana!"_s});
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };
    EXPECT_EQ(run(contracts::UnpostPaymentCommand, yes).size(), 1u);
    EXPECT_EQ(yearRows(u"select SifraDokumenta from finglava"_s), QStringList{u"055X3"_s});
    EXPECT_EQ(run(contracts::UnpostCalculationCommand, yes).size(), 1u);
    EXPECT_EQ(run(contracts::DeleteRequestsCommand, yes).size(), 1u);
    const auto yesThenRefused = [](ui::ScriptedPrompter& p) {
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
    };
    EXPECT_EQ(run(contracts::UnpostCalculationCommand, yesThenRefused).value(1),
              u"Obracun ove devizne zarade nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(run(contracts::UnpostPaymentCommand, yesThenRefused).value(1),
              u"Ovaj obracun nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(yearRows(u"select blnZahtevi, blnKnjObr, blnKnjPlac from devzar_zagl where Record = 5"_s),
              QStringList{u"0|0|0"_s});
    EXPECT_EQ(yearRows(u"select (select count(*) from finglava) + (select count(*) from finstavke)"
                       " + (select count(*) from priloggla) + (select count(*) from prilogstavke)"
                       " + (select count(*) from prilogveza) + (select count(*) from priloggla5)"
                       " + (select count(*) from prilogstavke5)"_s),
              QStringList{u"0"_s});
}

TEST_P(ProgramForeignPayPages, ACancelledDateOrANoChangesNothing)
{
    EXPECT_EQ(run(contracts::PostCalculationCommand, [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Rejected); }),
              QStringList());
    EXPECT_EQ(yearRows(u"select count(*) from finglava"_s), QStringList{u"0"_s});
    EXPECT_EQ(yearRows(u"select blnKnjObr from devzar_zagl where Record = 5"_s), QStringList{u"0"_s});

    EXPECT_EQ(run(contracts::PostCalculationCommand, [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); }),
              QStringList());
    EXPECT_EQ(run(contracts::UnpostCalculationCommand, [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::No); })
                  .size(),
              1u);
    EXPECT_EQ(yearRows(u"select count(*), min(SifraDokumenta) from finglava"_s), QStringList{u"1|055X3"_s});
    EXPECT_EQ(yearRows(u"select blnKnjObr from devzar_zagl where Record = 5"_s), QStringList{u"1"_s});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayPages,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
