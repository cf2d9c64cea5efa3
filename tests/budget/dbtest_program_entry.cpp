// The entry windows of planned appropriations and planned expenditures:
// their labels, the check before saving and what each link leaves.

#include "budget/PlanEntry.h"
#include "program_world.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using budget::PlanEntryKind;

// The tail shared by the refusals below; the expected texts add it to the sentence that names the
// field.
const QString kCancelled = u"\r\nOperacija otkazana."_s;

TEST(PlannedEntryCheck, LabelsCarryThePlanYears)
{
    // The first plan year is the only year passed in; the other two labels count on from it, so
    // 2015 gives 2015, 2016 and 2017.
    EXPECT_EQ(budget::PlanAmountLabels(PlanEntryKind::Appropriation, 2015),
              (std::array<QString, 3>{u"Iznos aproprijacije za 2015. godinu:"_s,
                                      u"Iznos aproprijacije za 2016. godinu:"_s,
                                      u"Iznos aproprijacije za 2017. godinu:"_s}));
    EXPECT_EQ(budget::PlanAmountLabels(PlanEntryKind::Expenditure, 2015)[2], u"Rashodi za 2017. godinu:"_s);
}

// The check runs account, then source, then the amounts by year, and names just the first field
// that fails. The source counts for expenditures only.
TEST(PlannedEntryCheck, RefusesTheFirstEmptyFieldInOrder)
{
    // The appropriation labels serve the expenditure cases too. That does no harm, since those
    // cases either stop at the source or pass, and so show no amount label.
    const auto labels = budget::PlanAmountLabels(PlanEntryKind::Appropriation, 2015);
    struct Case {
        PlanEntryKind kind;
        QString account, source;
        std::array<QString, 3> amounts;
        QString refusal;
    };
    // An appropriation passes with no source. A lone space counts as empty, and of three empty
    // amounts the 2015 one is named. Zero is a valid amount, and so is 1,5 with a decimal comma;
    // an empty refusal means the row may be saved.
    const Case cases[] = {
        {PlanEntryKind::Appropriation, {}, {}, {u"1"_s, u"2"_s, u"3"_s},
         u"Nije pravilno popunjeno polje <Ekonomska klasifikacija>."_s + kCancelled},
        {PlanEntryKind::Expenditure, u"4111"_s, {}, {u"1"_s, u"2"_s, u"3"_s},
         u"Nije pravilno popunjeno polje <Izvor finansiranja>."_s + kCancelled},
        {PlanEntryKind::Appropriation, u"4111"_s, {}, {u""_s, u""_s, u""_s},
         u"Nije pravilno popunjeno polje <Iznos aproprijacije za 2015. godinu:>."_s + kCancelled},
        {PlanEntryKind::Appropriation, u"4111"_s, {}, {u"1"_s, u" "_s, u"3"_s},
         u"Nije pravilno popunjeno polje <Iznos aproprijacije za 2016. godinu:>."_s + kCancelled},
        {PlanEntryKind::Appropriation, u"4111"_s, {}, {u"1"_s, u"2"_s, u""_s},
         u"Nije pravilno popunjeno polje <Iznos aproprijacije za 2017. godinu:>."_s + kCancelled},
        {PlanEntryKind::Appropriation, u"4111"_s, {}, {u"0"_s, u"0"_s, u"0"_s}, QString()},
        {PlanEntryKind::Expenditure, u"41111"_s, u"01"_s, {u"0"_s, u"1,5"_s, u"0"_s}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget::ValidatePlannedRow(c.kind, c.account, c.source, c.amounts, labels), c.refusal)
            << c.refusal.toStdString();
}

// Sets up one plan with one item and leaves the datasets on them. The tests open the entry windows
// with the data module alone, so they rely on this state for the plan and item a new row belongs
// to.
class PlannedEntry : public programtest::ProgramBudgetWorld {
protected:
    void SetUp() override
    {
        ProgramBudgetWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Accounts of three to six characters are present, so a window that filters by length has
        // both shorter and longer ones to leave out.
        for (const char* k : {"411", "4111", "4112", "41111", "41112", "411111"})
            admin.exec(u"insert into Kor1God2024.konta (konto, naziv) values ('"_s + QLatin1String(k)
                       + u"', 'Plate')"_s);
        code(u"Izvori finansiranja"_s, u"01"_s, u"Budzet"_s);
        // The plan starts in 2015 and its expenditure level is 5, which is why the expenditure
        // window further down offers five-character accounts.
        planRecord = plan(u"Plan"_s, 2015, 5);
        itemRecord = item(planRecord, u"0101"_s, u"760"_s, u"0001"_s, QString());
        (*w).session.BudgetPlanRecord = static_cast<int>(planRecord);
        (*w).session.PlanYear1 = 2015;
        dm().RefreshIfChanged(ds(u"tabPB_Periodi"_s), u"Sifrarnik='pb_period'"_s);
        // The rest of the set-up depends on this plan being the current row, so a failed search
        // ends it here.
        ASSERT_TRUE(ds(u"tabPB_Periodi"_s).locate(u"Record"_s, planRecord));
        dm().RefreshIfChanged(ds(u"tabPB_Sifarnik"_s), u"blnAktivan=1"_s);
    }
    // An unknown code makes findData return -1, which clears the box. A mistyped code would
    // therefore show up later as an empty field, not as an error here.
    static void choose(QComboBox* box, const QString& code) { box->setCurrentIndex(box->findData(code)); }

    // Keys of the plan and its item; the item's key is what a saved appropriation must carry in
    // RecGla.
    qint64 planRecord = 0, itemRecord = 0;
};

TEST_F(PlannedEntry, AnEmptyAmountOfTheSecondYearIsRefusedAndTheRowStaysInEdit)
{
    budget::TPB_fEntry* f = budget::OpenPlannedAppropriationEntry(dm(), true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Planirana aproprijacija"_s);
    EXPECT_EQ(f->amountLabel(1)->text(), u"Iznos aproprijacije za 2016. godinu:"_s);
    // Four-character accounts only.
    EXPECT_EQ(f->accountBox()->count(), 3); // the empty choice, 4111 and 4112
    choose(f->accountBox(), u"4111"_s);
    // The amount has a decimal part on purpose: it is stored in whole units, so 1000,4 ends up as
    // 1000 in the row read below.
    f->amountEdit(0)->setText(u"1000,4"_s);
    // The second year, index 1, is left untouched, so it is the first field in the order of checks
    // that fails.
    f->amountEdit(2)->setText(u"3000"_s);
    {
        // The prompter lives in its own block, so the message it expects belongs to this one save
        // and not to the later ones.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(f->save());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Nije pravilno popunjeno polje <Iznos aproprijacije za 2016. godinu:>."_s + kCancelled);
    }
    // A refused save must not post or cancel: the row keeps its insert state for the user to
    // correct, and the table stays empty.
    EXPECT_EQ(f->dataset().state(), db::Dataset::State::Insert);
    EXPECT_EQ(one(u"select count(*) from konfiguracija.pb_aproprijacijeplan"_s), u"0"_s);

    // Filling in the one missing amount with zero is enough for the same row to pass.
    f->amountEdit(1)->setText(u"0"_s);
    // Posts the row and at once begins the next one, so the dataset is in insert state again, with
    // empty amounts.
    EXPECT_TRUE(f->saveAndNext());
    EXPECT_EQ(f->dataset().state(), db::Dataset::State::Insert) << "a new row under the same item";
    EXPECT_EQ(f->amountEdit(0)->text(), QString());
    // The item's key was not entered in the window; it comes with the new row. The stored amounts
    // are whole numbers, 1000, 0 and 3000.
    EXPECT_EQ(one(u"select concat(RecGla,'|',EK,'|',strGodina1,'|',strGodina2,'|',strGodina3) from "
                  "konfiguracija.pb_aproprijacijeplan"_s),
              QString::number(itemRecord) + u"|4111|1000|0|3000"_s);
    // Abandoning drops the row that saveAndNext had begun. The dataset returns to browsing and the
    // one saved row remains.
    f->abandon();
    EXPECT_EQ(ds(u"tabPB_Aproprijacije"_s).state(), db::Dataset::State::Browse);
    EXPECT_EQ(one(u"select count(*) from konfiguracija.pb_aproprijacijeplan"_s), u"1"_s);
}

TEST_F(PlannedEntry, PlannedExpendituresTakeTheAccountsOfThePlansLevelAndASource)
{
    // The planned expenditure belongs under an appropriation, here one on account 4111. It is
    // written by SQL, so the dataset must be refreshed before the window opens.
    admin.exec(u"insert into konfiguracija.pb_aproprijacijeplan (RecGla, EK, strGodina1, strGodina2, strGodina3) "
               "values ("_s + QString::number(itemRecord) + u", '4111', 10, 10, 10)"_s);
    dm().RefreshIfChanged(ds(u"tabPB_Aproprijacije"_s));
    budget::TPB_fEntry* f = budget::OpenPlannedExpenditureEntry(dm(), true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->amountLabel(0)->text(), u"Rashodi za 2015. godinu:"_s);
    QStringList accounts;
    // Counting starts at 1 because index 0 is the empty choice.
    for (int i = 1; i < f->accountBox()->count(); ++i)
        accounts << f->accountBox()->itemData(i).toString();
    // The plan's level is 5, so 4111 is too short and 411111 too long; the two five-character
    // accounts are left.
    EXPECT_EQ(accounts, (QStringList{u"41111"_s, u"41112"_s}));
    choose(f->accountBox(), u"41112"_s);
    // The amounts are filled first, so that the source is the only thing missing when the save is
    // refused.
    for (int i = 0; i < 3; ++i)
        f->amountEdit(i)->setText(u"5"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(f->save());
        EXPECT_EQ(p.prompts.at(0).text, u"Nije pravilno popunjeno polje <Izvor finansiranja>."_s + kCancelled);
    }
    choose(f->sourceBox(), u"01"_s);
    EXPECT_TRUE(f->save());
    EXPECT_EQ(one(u"select concat(EK,'|',IzF,'|',strGodina1) from konfiguracija.pb_rashodiplan"_s), u"41112|01|5"_s);
    // The sums are read with no refresh by the test: the save itself has to bring them up to date.
    // A single expenditure of 5 gives one row with 5 for the first year.
    db::Dataset& sums = ds(u"qPB_RashodiPlanIZF"_s);
    ASSERT_TRUE(sums.active());
    ASSERT_EQ(sums.recordCount(), 1);
    EXPECT_EQ(sums.field(u"god1"_s).asFloat(), 5.0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
