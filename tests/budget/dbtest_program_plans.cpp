// The plans and the program-budget code lists: numbering and defaults of a
// new plan, the refused deletion of a program, and the withdrawal of plan
// items when an activity or a plan is deleted.

#include "program_world.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using programtest::kDK;

// Adds nothing to the base world; it only gives these tests a suite name of their own.
class ProgramPlans : public programtest::ProgramBudgetWorld {};

TEST_F(ProgramPlans, TheFirstPlanIsNumberedOneAndRunsThreeYearsFromTheActiveYear)
{
    (*w).session.ActiveYear = 2015;
    db::Dataset& plans = ds(u"tabPB_Periodi"_s);
    dm().RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    plans.insert();
    plans.field(u"Naziv"_s).setValue(u"Srednjorocni plan"_s);
    // The defaults are there as soon as the row is begun, before it is posted: the first year is
    // the active one, 2015, and the last is two years on, 2017. The expenditure level starts at 4.
    EXPECT_EQ(plans.field(u"intPeriodPocetak"_s).asInteger(), 2015);
    EXPECT_EQ(plans.field(u"intPeriodKraj"_s).asInteger(), 2017);
    EXPECT_EQ(plans.field(u"intRashodiNivo"_s).asInteger(), 4);
    plans.post();

    // Read after the post, when the new row has its key.
    const qint64 record = plans.field(u"Record"_s).asInteger();
    EXPECT_EQ(one(u"select concat(SifraGla, '|', Sifra, '|', Sifrarnik, '|', intPeriodPocetak, '|', intPeriodKraj, "
                  "'|', intRashodiNivo) from konfiguracija.sifarnici where Record="_s
                  + QString::number(record)),
              u"1|0001|pb_period|2015|2017|4"_s);
    // Saving a plan makes it the session's plan.
    EXPECT_EQ((*w).session.BudgetPlanRecord, record);

    // The next plan takes the next number.
    plans.insert();
    plans.field(u"Naziv"_s).setValue(u"Drugi plan"_s);
    plans.post();
    // The number after 1 is 2, and the code is that number padded with zeros to four characters.
    EXPECT_EQ(plans.field(u"Sifra"_s).asString(), u"0002"_s);
}

TEST_F(ProgramPlans, DeletingAProgramIsAlwaysRefused)
{
    code(u"Sifre programa"_s, u"0101"_s, u"Zdravstvena zastita"_s);
    db::Dataset& programs = ds(u"MySifrePrograma"_s);
    dm().RefreshIfChanged(programs, u"Sifrarnik='Sifre programa'"_s);
    ASSERT_EQ(programs.recordCount(), 1);
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The refusal may leave remove by an exception or by a plain return. Both are accepted here,
    // since the message and the row count below decide the result.
    try {
        programs.remove();
    } catch (const db::Abort&) {
    }
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(one(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Sifre programa'"_s), u"1"_s);
}

TEST_F(ProgramPlans, DeletingAnActivityWithdrawsItsItemsInEveryPlanOfTheSameUserClassAndProgramOnly)
{
    // Each code is saved with the key of the one above it, which gives the chain program 0101,
    // class 760, activity 0001.
    const qint64 program = code(u"Sifre programa"_s, u"0101"_s, u"Zdravstvena zastita"_s);
    const qint64 fk = code(u"Funkcionalne klasifikacije"_s, u"760"_s, u"Zdravstvo"_s, program);
    code(u"PA"_s, u"0001"_s, u"Primarna zastita"_s, fk);
    const qint64 p1 = plan(u"P1"_s), p2 = plan(u"P2"_s);
    struct Case {
        const char* what;
        qint64 plan;
        QString program, fk, pa, dk;
        int activeAfter;
    };
    // The first two cases match the activity in all four codes and differ only in their plan, so
    // both are withdrawn. Each of the others differs in exactly one code and must stay active.
    const Case cases[] = {
        {"same codes, first plan", p1, u"0101"_s, u"760"_s, u"0001"_s, kDK, 0},
        {"same codes, second plan", p2, u"0101"_s, u"760"_s, u"0001"_s, kDK, 0},
        {"another direct user", p1, u"0101"_s, u"760"_s, u"0001"_s, u"99999"_s, 1},
        {"another classification", p1, u"0101"_s, u"761"_s, u"0001"_s, kDK, 1},
        {"another program", p1, u"0102"_s, u"760"_s, u"0001"_s, kDK, 1},
        {"another activity", p1, u"0101"_s, u"760"_s, u"0002"_s, kDK, 1},
    };
    // Holds the keys in the order of the cases, so that the same index finds both the item and its
    // expected state.
    std::vector<qint64> items;
    for (const Case& c : cases)
        items.push_back(item(c.plan, c.program, c.fk, c.pa, QString(), c.dk));

    // The datasets are loaded from the top down. An activity's row holds only its own code, so its
    // program and class have to come from the current rows above it.
    db::Dataset& programs = ds(u"MySifrePrograma"_s);
    dm().RefreshIfChanged(programs, u"Sifrarnik='Sifre programa'"_s);
    dm().RefreshIfChanged(ds(u"MyFunkcKlas"_s), u"Sifrarnik='Funkcionalne klasifikacije'"_s);
    db::Dataset& activities = ds(u"tabPB_PA"_s);
    dm().RefreshIfChanged(activities, u"Sifrarnik='PA'"_s);
    ASSERT_EQ(activities.recordCount(), 1);
    activities.remove();

    // An item is withdrawn by setting blnAktivan to 0. The query by key also proves that the row
    // still exists.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(one(u"select blnAktivan from konfiguracija.pb_sifarnik where Record="_s + QString::number(items[i])),
                  QString::number(cases[i].activeAfter))
            << cases[i].what;
    // The activity's own row is really deleted, unlike the plan items that named it.
    EXPECT_EQ(one(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='PA'"_s), u"0"_s);
}

TEST_F(ProgramPlans, SavingAnActivityAddsAPlanlessItemEachTime)
{
    const qint64 program = code(u"Sifre programa"_s, u"0101"_s, u"Zdravstvena zastita"_s);
    code(u"Funkcionalne klasifikacije"_s, u"760"_s, u"Zdravstvo"_s, program);
    // With program and class loaded and standing on their only rows, the new activity can take its
    // place under them without the test setting either code.
    dm().RefreshIfChanged(ds(u"MySifrePrograma"_s), u"Sifrarnik='Sifre programa'"_s);
    dm().RefreshIfChanged(ds(u"MyFunkcKlas"_s), u"Sifrarnik='Funkcionalne klasifikacije'"_s);
    db::Dataset& activities = ds(u"tabPB_PA"_s);
    dm().RefreshIfChanged(activities, u"Sifrarnik='PA'"_s);
    activities.insert();
    activities.field(u"Naziv"_s).setValue(u"Primarna zastita"_s);
    activities.post();
    // The code is not entered by the test; the row has it once it is posted.
    EXPECT_EQ(activities.field(u"Sifra"_s).asString(), u"0001"_s);
    // Only the name changes, yet the second save adds another item with the same codes.
    activities.edit();
    activities.field(u"Naziv"_s).setValue(u"Primarna zdravstvena zastita"_s);
    activities.post();
    // RecGla is null in an item without a plan, and concat with a null gives null, which
    // group_concat leaves out. The dash keeps such rows in the result.
    EXPECT_EQ(one(u"select group_concat(concat(DK,'|',FK,'|',Program,'|',PA,'|',blnAktivan,'|',ifnull(RecGla,'-'))) "
                  "from konfiguracija.pb_sifarnik"_s),
              u"01234|760|0101|0001|1|-,01234|760|0101|0001|1|-"_s);
}

TEST_F(ProgramPlans, DeletingAPlanWithdrawsItsItemsAndKeepsThem)
{
    // Both plans get an item with the same codes, so only the plan's key can tell the two apart.
    const qint64 p1 = plan(u"P1"_s), p2 = plan(u"P2"_s);
    item(p1, u"0101"_s, u"760"_s, u"0001"_s, QString());
    item(p2, u"0101"_s, u"760"_s, u"0001"_s, QString());
    db::Dataset& plans = ds(u"tabPB_Periodi"_s);
    dm().RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    ASSERT_TRUE(plans.locate(u"Record"_s, p1));
    plans.remove();
    // Sorting by the plan's key fixes the order of the result: the first plan's item is inactive,
    // the second one's is untouched, and both rows are still there.
    EXPECT_EQ(one(u"select group_concat(concat(RecGla,':',blnAktivan) order by RecGla) from konfiguracija.pb_sifarnik"_s),
              QString::number(p1) + u":0,"_s + QString::number(p2) + u":1"_s);
}

TEST_F(ProgramPlans, PlannedAmountsAreStoredInWholeUnits)
{
    const qint64 p1 = plan(u"P1"_s);
    const qint64 it = item(p1, u"0101"_s, u"760"_s, u"0001"_s, QString());
    db::Dataset& plans = ds(u"tabPB_Periodi"_s);
    dm().RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    // The planned row takes its parent from the current item, so the active items are loaded
    // before the insert.
    dm().RefreshIfChanged(ds(u"tabPB_Sifarnik"_s), u"blnAktivan=1"_s);
    ASSERT_TRUE(plans.locate(u"Record"_s, p1));
    db::Dataset& planned = ds(u"tabPB_Aproprijacije"_s);
    dm().RefreshIfChanged(planned);
    planned.insert();
    planned.field(u"EK"_s).setValue(u"4111"_s);
    // The amounts are rounded, not cut off: 1000.6 becomes 1001 and 0.4 becomes 0. A half goes up,
    // so 2500.5 becomes 2501 and not the even 2500.
    planned.field(u"strGodina1"_s).setValue(1000.6);
    planned.field(u"strGodina2"_s).setValue(0.4);
    planned.field(u"strGodina3"_s).setValue(2500.5);
    planned.post();
    // The dataset shows the rounded amount right after the post, the same as the table does.
    EXPECT_EQ(planned.field(u"strGodina1"_s).asFloat(), 1001.0);
    EXPECT_EQ(one(u"select concat(RecGla,'|',strGodina1,'|',strGodina2,'|',strGodina3) from "
                  "konfiguracija.pb_aproprijacijeplan"_s),
              QString::number(it) + u"|1001|0|2501"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
