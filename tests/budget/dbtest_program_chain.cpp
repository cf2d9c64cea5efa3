// The program classification chain: on plain values and on the fields of a
// dataset that carries the four codes, and the activity-or-project rule.

#include "budget/ProgramClassification.h"
#include "program_world.h"

#include "platform/db/Dataset.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using budget::ClassificationLevel;
using budget::ClassificationValues;

TEST(ClassificationChain, AHigherLevelEmptiesTheLevelsBelowAndActivityAndProjectExcludeEachOther)
{
    // All four codes are filled, although activity and project exclude each other, so that each
    // case can show exactly which codes a change empties.
    const ClassificationValues full{u"0101"_s, u"760"_s, u"0001"_s, u"5001"_s};
    struct Case {
        ClassificationLevel changed;
        ClassificationValues after;
    };
    // A changed level keeps itself and the levels above it. Changing the functional class leaves
    // 0101 and 760 and empties the other two; changing the project leaves 0101, 760 and 5001 and
    // empties only the activity.
    const Case cases[] = {
        {ClassificationLevel::Program, {u"0101"_s, {}, {}, {}}},
        {ClassificationLevel::FunctionalClass, {u"0101"_s, u"760"_s, {}, {}}},
        {ClassificationLevel::Activity, {u"0101"_s, u"760"_s, u"0001"_s, {}}},
        {ClassificationLevel::Project, {u"0101"_s, u"760"_s, {}, u"5001"_s}},
    };
    for (const Case& c : cases) {
        // The chain changes the values in place, so each case starts again from its own copy of
        // the full set.
        ClassificationValues v = full;
        budget::ApplyClassificationChain(c.changed, v);
        EXPECT_EQ(v.program, c.after.program);
        EXPECT_EQ(v.fk, c.after.fk);
        EXPECT_EQ(v.activity, c.after.activity);
        EXPECT_EQ(v.project, c.after.project);
    }
}

TEST(ClassificationChain, ExactlyOneOfActivityAndProject)
{
    EXPECT_TRUE(budget::HasActivityOrProject(u"0001"_s, QString()));
    EXPECT_TRUE(budget::HasActivityOrProject(QString(), u"5001"_s));
    EXPECT_FALSE(budget::HasActivityOrProject(QString(), QString()));
    EXPECT_FALSE(budget::HasActivityOrProject(u"0001"_s, u"5001"_s));
    EXPECT_EQ(budget::ActivityOrProjectRefusal(),
              u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba "
              "polja prazna).\r\nOperacija otkazana."_s);
}

TEST(ClassificationChain, KnowsTheFieldsOfEveryClassifiedDataset)
{
    const auto contractKinds = budget::ClassificationFieldsOf(u"UgVrste"_s);
    // The lookup result can be empty, so it is asserted before the field names are read through
    // it.
    ASSERT_TRUE(contractKinds);
    EXPECT_EQ(contractKinds->program, u"strUgVrste_ProgramSifra"_s);
    EXPECT_EQ(contractKinds->project, u"strUgVrste_SPSifra"_s);
    const auto collective = budget::ClassificationFieldsOf(u"tabzpzbirni_konfig"_s);
    ASSERT_TRUE(collective);
    EXPECT_EQ(collective->fk, u"strFK_Sifra"_s);
    // A dataset outside the classified ones gives an empty result, which a caller can test before
    // it attaches the chain.
    EXPECT_FALSE(budget::ClassificationFieldsOf(u"MyValute"_s));
}

class ChainOnDataset : public programtest::ProgramBudgetWorld {
protected:
    void SetUp() override
    {
        ProgramBudgetWorld::SetUp();
        // A fatal assertion in the base set-up returns only from that function; this check stops
        // the derived set-up as well.
        ASSERT_FALSE(HasFatalFailure());
        // The row is written straight to the table with both an activity and a project, a state
        // the chain would not let an edit reach.
        admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, strProgram_Sifra, FK, PASifra, SP) "
                   "values (1, 1, '0101', '760', '0001', '5001')"_s);
        lines = &dm().createDataset<db::TableDataset>(dm().budzet, u"CommitmentLines"_s, u"prilogstavke5"_s);
        // The rules are attached before the dataset opens, so the first read already runs with
        // them in place. The field names come from the entry for MyPrilogStavke5, while the
        // dataset itself bears another name.
        budget::FollowClassificationChain(*lines, *budget::ClassificationFieldsOf(u"MyPrilogStavke5"_s));
        lines->open();
    }
    // Joins program, class, activity and project with bars, so that an emptied code shows as a
    // gap: 0101|760||5002 has no activity.
    QString codes()
    {
        return lines->field(u"strProgram_Sifra"_s).asString() + u'|' + lines->field(u"FK"_s).asString() + u'|'
            + lines->field(u"PASifra"_s).asString() + u'|' + lines->field(u"SP"_s).asString();
    }
    db::TableDataset* lines = nullptr;
};

TEST_F(ChainOnDataset, RowsReadFromTheDatabaseKeepTheirCodesAndEditsFollowTheChain)
{
    // Reading fires no rule, even on a row that breaks it.
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(codes(), u"0101|760|0001|5001"_s);

    lines->edit();
    lines->field(u"SP"_s).setValue(u"5002"_s);
    EXPECT_EQ(codes(), u"0101|760||5002"_s) << "a project empties the activity and stays";
    lines->field(u"PASifra"_s).setValue(u"0003"_s);
    EXPECT_EQ(codes(), u"0101|760|0003|"_s) << "an activity empties the project and stays";
    // Clearing the activity leaves the project as it is, here already empty, and keeps program and
    // class.
    lines->field(u"PASifra"_s).setValue(QString());
    EXPECT_EQ(codes(), u"0101|760||"_s);
    // The activity is filled again so that the change of class below has something to empty.
    lines->field(u"PASifra"_s).setValue(u"0003"_s);
    lines->field(u"FK"_s).setValue(u"761"_s);
    EXPECT_EQ(codes(), u"0101|761||"_s) << "a classification empties activity and project";
    lines->field(u"PASifra"_s).setValue(u"0003"_s);
    // The field already holds 0101. The assignment alone fires the rule, without a comparison of
    // the old and new value.
    lines->field(u"strProgram_Sifra"_s).setValue(u"0101"_s);
    EXPECT_EQ(codes(), u"0101|||"_s) << "a program empties the rest, even when it is the same program";
    lines->post();
    dm().budzet.commit();
    // Reads the stored row, so the emptied codes are shown to reach the table and not just the
    // dataset's fields.
    EXPECT_EQ(one(u"select concat(strProgram_Sifra,'|',FK,'|',PASifra,'|',SP) from Kor1God2024.prilogstavke5"_s),
              u"0101|||"_s);

    // The chain survives a reopen.
    lines->close();
    lines->open();
    lines->edit();
    // The stored row is now 0101 with three empty codes. The class is set first, because setting
    // it last would empty what follows; then the activity, set after the project, empties 5001.
    lines->field(u"FK"_s).setValue(u"760"_s);
    lines->field(u"SP"_s).setValue(u"5001"_s);
    lines->field(u"PASifra"_s).setValue(u"0001"_s);
    EXPECT_EQ(codes(), u"0101|760|0001|"_s);
    // Drops the edit, so the row stays as it was posted above.
    lines->cancel();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
