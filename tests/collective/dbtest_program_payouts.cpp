// The payouts outside contracts through the program's own menu in both
// editions: a new batch takes the next number, today's date and 0 within
// its basis; the basis chosen "01" is stored "03" in the program-budget
// edition and "01" in the standard one; the lines show the persons of the
// basis' kind; deleting asks question 1006 and takes the lines with it.

#include "../apps/program_fixture.h"

#include "collective/files/PayoutWindow.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/DraftSession.h"

#include <QPushButton>
#include <QTableView>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Checks the two basis functions alone, with no database or window.
TEST(PayoutBases, TheStoredBasisAndThePersonsItPaysFollowTheEdition)
{
    using E = core::Edition;
    struct Case {
        QString chosen;
        E edition;
        QString stored;
        bool outside;
    };
    // The same code can mean different persons: "03" lies outside employment in the program-budget
    // edition, where "01" is stored as "03", but not in the standard one. "05" is stored
    // unchanged.
    const Case cases[] = {
        {u"01"_s, E::ProgramBudget, u"03"_s, true}, {u"02"_s, E::ProgramBudget, u"04"_s, false},
        {u"05"_s, E::ProgramBudget, u"05"_s, false}, {u"01"_s, E::Standard, u"01"_s, true},
        {u"02"_s, E::Standard, u"02"_s, false},      {u"03"_s, E::Standard, u"03"_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collective::StoredPayoutBasis(c.chosen, c.edition), c.stored) << c.chosen.toStdString();
        // The second function is given the stored basis, not the chosen one, so the two calls
        // follow the order in which the program would use them.
        EXPECT_EQ(collective::PayoutBasisOutsideEmployment(c.stored, c.edition), c.outside) << c.stored.toStdString();
    }
}

// The imported batch has number 4 and is the first of its basis. The numbers expected in the tests
// follow from it: the next batch is 5, and the next of basis "01" is 2.
class ProgramPayouts : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('OsnoviIsplate', '01', 1, "
               "'Lica van radnog odnosa'), ('OsnoviIsplate', '02', 2, 'Lica u radnom odnosu'), "
               "('OsnoviIsplate', '03', 3, 'Lica van radnog odnosa NOVO')"_s);
        // An imported batch of basis "01" (number 4) with its line.
        inYear(u"insert into ppp_gla (BrojObracuna, DatumIsplate, BrojPromene, SifraPromene) values "
               "(4, '2024-01-10', 1, '01')"_s);
        // max(Record) picks the batch inserted just before, so these two statements must stay
        // together and in this order.
        inYear(u"insert into ppp_stavke (RecGla, SifraFizLica, Bruto) select max(Record), '0001', 100 from ppp_gla"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
};

// The numbers a new batch shows are only proposals until it is saved. The test takes them away
// between the proposal and the saving.
TEST_P(ProgramPayouts, NumbersSavedMeanwhileOnAnotherWorkstationGiveANewBatchTheNextOnes)
{
    ui::ScriptedPrompter p;
    auto* form = choose<collective::TMDF>(u"PPP"_s, u"Unospodatakaoisplatamanisuobuhvaceneugovorima1"_s);
    ASSERT_NE(form, nullptr);
    form->buttonNovi->click();
    db::Dataset& batches = *podaci->dataset(u"PPPGla"_s);
    form->ChooseBasis(u"01"_s);
    // Basis and number are read from the program's own dataset after the choice, because the
    // stored basis depends on the edition and the number within it depends on the basis.
    const QString basis = batches.field(u"SifraPromene"_s).asString();
    const qint64 inBasis = batches.field(u"BrojPromene"_s).asInteger();
    ASSERT_EQ(batches.field(u"BrojObracuna"_s).asInteger(), 5);
    // Another workstation saves a batch of the same numbers meanwhile.
    inYear(u"insert into ppp_gla (BrojObracuna, DatumIsplate, BrojPromene, SifraPromene) values (5, '2024-03-01', "_s
           + db::sql::integer(inBasis) + u", "_s + db::sql::text(basis) + u')');
    // Saving must settle the clash by itself: no prompt is scripted, so a message here would show
    // up as a problem.
    form->buttonPrihvati->click();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(batches.state(), db::Dataset::State::Browse);
    // Each difference is zero only if no value, or pair of basis and number, occurs twice. With
    // batches 4 and 5 taken, the new one must have become 6, giving "0|0|6".
    EXPECT_EQ(yearRows(u"select count(*) - count(distinct BrojObracuna), count(*) - count(distinct SifraPromene, "
                       "BrojPromene), max(BrojObracuna) from ppp_gla"_s),
              QStringList{u"0|0|6"_s});
    // In the standard edition the imported batch holds 1 of basis "01", so the new one proposes 2,
    // loses it to the other workstation and ends with 3.
    EXPECT_EQ(batches.field(u"BrojPromene"_s).asInteger(), inBasis + 1);
}

// Follows one batch from the empty form through a refused and an accepted saving, then deletes the
// imported batch. The steps build on each other: the refusal leaves the new batch open, and the
// later choice of a basis completes it.
TEST_P(ProgramPayouts, ANewBatchIsNumberedTakesItsBasisAndGoesWithItsLines)
{
    ui::ScriptedPrompter p;
    auto* form = choose<collective::TMDF>(u"PPP"_s, u"Unospodatakaoisplatamanisuobuhvaceneugovorima1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(), collective::kPayoutWindowCaption);
    EXPECT_FALSE(form->buttonPrihvati->isEnabled());
    EXPECT_FALSE(form->Frame131DBGrid1->isEnabled());

    form->buttonNovi->click();
    db::Dataset& batches = *podaci->dataset(u"PPPGla"_s);
    EXPECT_EQ(batches.state(), db::Dataset::State::Insert);
    EXPECT_EQ(batches.field(u"BrojObracuna"_s).asInteger(), 5);
    EXPECT_EQ(batches.field(u"DatumIsplate"_s).asDate(), requests::Today(*podaci));
    // The number within the basis cannot be known before a basis is chosen, so it starts at 0.
    EXPECT_EQ(batches.field(u"BrojPromene"_s).asInteger(), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(form->buttonPrihvati->isEnabled());

    // Without a basis the batch is refused; a cancelled picker changes nothing.
    p.expectMessage();
    form->buttonPrihvati->click();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Nije pravilno popunjeno polje [Osnovi isplate].\r\nOperacija otkazana."_s);
    // The modal result 0 stands for the cancelled picker; the basis must still be empty
    // afterwards.
    p.expectModal(0);
    form->SpeedButton1->click();
    EXPECT_EQ(p.prompts.back().text, u"TUniver1F"_s);
    EXPECT_TRUE(batches.field(u"SifraPromene"_s).asString().isEmpty());

    const bool pb = GetParam() == core::Edition::ProgramBudget;
    // Sets the basis directly, without the picker window, so no modal answer is queued.
    form->ChooseBasis(u"01"_s);
    form->buttonPrihvati->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(batches.state(), db::Dataset::State::Browse);
    EXPECT_TRUE(form->Frame131DBGrid1->isEnabled());
    EXPECT_FALSE(form->buttonPrihvati->isEnabled());
    // In the program-budget edition "01" becomes "03", which has no batch yet, so the number is 1.
    // In the standard edition it joins the imported batch of "01" and gets 2.
    EXPECT_EQ(yearRows(u"select BrojObracuna, SifraPromene, BrojPromene from ppp_gla order by BrojObracuna"_s),
              (QStringList{u"4|01|1"_s, pb ? u"5|03|1"_s : u"5|01|2"_s}));

    // Deleting asks 1006; "No" keeps the batch, "Yes" takes it and its lines.
    ASSERT_TRUE(batches.locate(u"BrojObracuna"_s, 4));
    p.expectMessage(ui::Button::No);
    form->buttonObrisi->click();
    EXPECT_TRUE(p.prompts.back().caption.contains(u"1006"_s)) << p.prompts.back().caption.toStdString();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ppp_stavke"_s), 1);
    p.expectMessage(ui::Button::Yes);
    form->buttonObrisi->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearRows(u"select BrojObracuna from ppp_gla"_s), QStringList{u"5"_s});
    // The only stored line belonged to batch 4, so the whole table must now be empty while batch 5
    // remains.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ppp_stavke"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramPayouts,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
