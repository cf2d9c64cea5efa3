// A program-budget plan made in the program is filled from its chooser:
// after the real login the plans' code list creates a plan, "Odaberi
// programske aktivnosti i projekte" offers the year's activities and
// projects and stores the ticked ones under the plan, and "Dodaj ..." then
// offers only the rest.

#include "program_fixture.h"
#include "program_run_fixture.h"

#include "budget/PlanLinesChooser.h"
#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class ProgramPlanLines : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const auto code = [this](const QString& list, const QString& sifra, const QString& parent) {
            admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values ("_s
                       + db::sql::text(list) + u", "_s + db::sql::text(sifra) + u", 'x', "_s
                       + (parent.isEmpty() ? u"NULL"_s : parent) + u')');
            return QString::number(admin.lastInsertId());
        };
        const QString program = code(u"Sifre programa"_s, u"2001"_s, {});
        const QString fk = code(u"Funkcionalne klasifikacije"_s, u"912"_s, program);
        code(u"PA"_s, u"0001"_s, fk);
        code(u"PA"_s, u"0002"_s, fk);
        code(u"Sifre projekta"_s, u"5001"_s, fk);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
};

TEST_P(ProgramPlanLines, APlanMadeInTheProgramIsFilledFromItsChooser)
{
    auto* plans = choose<codelists::TUniver1F>(u"Sifr"_s, u"Programskiperiod2"_s);
    ASSERT_NE(plans, nullptr);
    plans->BitBtn1->click(); // "Novi"
    db::Dataset* list = plans->list();
    ASSERT_EQ(list->state(), db::Dataset::State::Insert);
    list->field(u"Naziv"_s).setValue(u"Plan 2024-2026"_s);

    // "Odaberi ...": the three rows offered; two are ticked and stored.
    QStringList offered;
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        apptest::whenModal<budget::TPlanLinesChooser>([&offered](budget::TPlanLinesChooser& c) {
            for (int r = 0; r < c.cxGrid1->topLevelItemCount(); ++r)
                offered << c.cxGrid1->topLevelItem(r)->text(3) + c.cxGrid1->topLevelItem(r)->text(4);
            EXPECT_TRUE(c.Snimi->isEnabled());
            c.tick(0, true);
            c.tick(2, true);
            EXPECT_EQ(c.save(), 2);
        });
        plans->findChild<QPushButton*>(u"cxButton1"_s)->click();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(offered, (QStringList{u"0001"_s, u"0002"_s, u"5001"_s}));
    const QString plan = QString::number(list->field(u"Record"_s).asInteger());
    ASSERT_NE(plan, u"0"_s) << "the plan was not stored first";
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(DK, '/', Program, '/', FK, '/', coalesce(PA, ''), '/', "
                           "coalesce(PR, '')) order by Record separator ' ') from pb_sifarnik where blnAktivan=1 "
                           "and RecGla="_s
                           + plan)
                  .toString(),
              u"12345/2001/912/0001/ 12345/2001/912//5001"_s);

    // "Dodaj ...": only the activity not yet in the plan.
    offered.clear();
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        apptest::whenModal<budget::TPlanLinesChooser>([&offered](budget::TPlanLinesChooser& c) {
            for (int r = 0; r < c.cxGrid1->topLevelItemCount(); ++r)
                offered << c.cxGrid1->topLevelItem(r)->text(3) + c.cxGrid1->topLevelItem(r)->text(4);
        });
        plans->findChild<QPushButton*>(u"cxButton2"_s)->click();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(offered, QStringList{u"0002"_s});
    EXPECT_EQ(count(u"select count(*) from pb_sifarnik where RecGla="_s + plan), 2);
}

INSTANTIATE_TEST_SUITE_P(ProgramBudget, ProgramPlanLines, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace
