// A program-budget plan made in the program is filled from its chooser:
// after the real login the plans' code list creates a plan, "Odaberi
// programske aktivnosti i projekte" offers the year's activities and
// projects and stores the ticked ones under the plan, and "Dodaj ..." then
// offers only the rest. The plan is then chosen with its module button,
// browsed, and an appropriation and an expenditure are entered under one of
// its activities.

#include "program_fixture.h"
#include "program_run_fixture.h"
#include "plan_entry.h"

#include "budget/PlanBrowserF.h"
#include "budget/PlanEntry.h"
#include "budget/PlanLinesChooser.h"
#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;
using plantest::clickLink;
using plantest::enter;

// Walks one plan from creation to its first amounts, comparing what the windows show with what
// `admin` reads directly from the database. SetUp stores the code lists as a chain of parents and
// logs in. The single test is a run of dependent steps: the plan's record number, read after the
// first chooser, selects the stored lines, is compared with the plan the session chose, and leads
// to the activity that the amounts hang under. Answers for prompts and modal windows are set up
// before the click that raises them, so the order inside each block matters.
class ProgramPlanLines : public ProgramWorld {
protected:
    // Gives -1 for a missing grid or one without a model, so an expected 0 means a grid that is
    // there and empty.
    static int rows(QTableView* grid) { return grid && grid->model() ? grid->model()->rowCount() : -1; }

    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it is checked
        // here before its fixtures are used.
        ASSERT_FALSE(HasFatalFailure());
        // Stores one code and returns its row id, which the next level passes as `parent`.
        // `parent` goes into the statement unquoted, so it must be such an id or empty, which
        // becomes NULL.
        const auto code = [this](const QString& list, const QString& sifra, const QString& parent) {
            admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values ("_s
                       + db::sql::text(list) + u", "_s + db::sql::text(sifra) + u", 'x', "_s
                       + (parent.isEmpty() ? u"NULL"_s : parent) + u')');
            return QString::number(admin.lastInsertId());
        };
        // The chain is program 2001, then classification 912 under it, then activities 0001 and
        // 0002 and project 5001 under 912. A chosen activity can thus be traced up to its program.
        const QString program = code(u"Sifre programa"_s, u"2001"_s, {});
        const QString fk = code(u"Funkcionalne klasifikacije"_s, u"912"_s, program);
        code(u"PA"_s, u"0001"_s, fk);
        code(u"PA"_s, u"0002"_s, fk);
        code(u"Sifre projekta"_s, u"5001"_s, fk);
        code(u"Izvori finansiranja"_s, u"01"_s, {});
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv) values ('411', 'Plate'), ('4111', 'Plate zaposlenih'), "
                   "('4121', 'Doprinosi')"_s);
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
    // Only the name is set and the row is left in Insert state; the click on "Odaberi" has to
    // store the plan before lines can refer to it.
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
            // Rows 0 and 2 are activity 0001 and project 5001; 0002 stays unticked so that the
            // second chooser still has something to offer.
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
    // PA and PR are coalesced because concat gives NULL when one part is NULL, and group_concat
    // would then drop the line. The activity reads 12345/2001/912/0001/ with an empty project, the
    // project 12345/2001/912//5001 with an empty activity.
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
    // Nothing was ticked this time, so opening and leaving the chooser must keep the two lines as
    // they were.
    EXPECT_EQ(count(u"select count(*) from pb_sifarnik where RecGla="_s + plan), 2);
    window->mdiArea()->closeAllSubWindows();

    // The plan chosen with its module button and browsed.
    {
        ui::ScriptedPrompter p;
        p.expectChoice(0);
        window->clickButton(u"BitBtn16"_s);
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].items, QStringList{u"Plan 2024-2026 (2024 - 2026)"_s});
    }
    EXPECT_EQ(QString::number(session.BudgetPlanRecord), plan);
    item(u"PredlogbudzetaFinansijskogplana1"_s)->trigger();
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    auto* browser = sub ? qobject_cast<budget::TPB_SifarnikF*>(sub->widget()) : nullptr;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->title()->text(), u"Programski budzet - PLAN 2024-2026"_s);
    QStringList tree;
    QTreeWidgetItem* activity = nullptr;
    // The iterator goes depth first, parents before children. The two stored lines share their
    // upper levels, so they give five nodes and not eight, and the one PA node is kept for
    // selecting below.
    for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it) {
        tree << (*it)->text(1) + u' ' + (*it)->text(2);
        if ((*it)->text(1) == u"PA"_s)
            activity = *it;
    }
    EXPECT_EQ(tree, (QStringList{u"DK 12345"_s, u"Program 2001"_s, u"FK 912"_s, u"PA 0001"_s, u"PR 5001"_s}));
    ASSERT_NE(activity, nullptr);
    browser->tree()->setCurrentItem(activity);
    EXPECT_EQ(browser->nodeTitle()->text(), u"0001 x"_s);
    auto* appropriations = browser->findChild<QTableView*>(u"cxGrid2"_s);
    auto* sums = browser->findChild<QTableView*>(u"cxGrid3"_s);
    auto* expenditures = browser->findChild<QTableView*>(u"cxGrid1"_s);
    EXPECT_EQ(rows(appropriations), 0);

    // A planned appropriation of the activity, then an expenditure under it:
    // each entered in its window and shown in its grid.
    const QString planItem =
        admin.scalar(u"select Record from pb_sifarnik where PA='0001' and RecGla="_s + plan).toString();
    // Each `stored` query ends in "RecGla=" and is completed with the activity's record number. An
    // expenditure hangs under an appropriation and not under the activity, so its query joins
    // through pb_aproprijacijeplan. A second stored row would add a comma and another group to the
    // result and fail the comparison.
    const struct {
        QString link, account, source;
        QStringList amounts;
        QString stored, expected;
        QTableView* grid;
    } entries[] = {
        {u"NewAppropriation"_s, u"4111"_s, {}, {u"1000"_s, u"1100"_s, u"1200"_s},
         u"select group_concat(concat(EK, '|', strGodina1, '|', strGodina2, '|', strGodina3)) "
         "from pb_aproprijacijeplan where RecGla="_s,
         u"4111|1000|1100|1200"_s, appropriations},
        {u"NewExpenditure"_s, u"4111"_s, u"01"_s, {u"400"_s, u"0"_s, u"500"_s},
         u"select group_concat(concat(r.EK, '|', r.IzF, '|', r.strGodina1, '|', r.strGodina3)) "
         "from pb_rashodiplan r, pb_aproprijacijeplan a where r.RecGla=a.Record and a.RecGla="_s,
         u"4111|01|400|500"_s, expenditures},
    };
    // The order of the entries counts: the appropriation for 4111 must exist before the
    // expenditure on the same account can be stored under it.
    for (const auto& e : entries) {
        SCOPED_TRACE(e.link.toStdString());
        clickLink(browser, e.link);
        enter(e.account, e.source, e.amounts);
        EXPECT_EQ(admin.scalar(e.stored + planItem).toString(), e.expected);
        EXPECT_EQ(rows(e.grid), 1);
    }
    EXPECT_EQ(rows(sums), 1);
}

// Runs for the program-budget edition alone.
INSTANTIATE_TEST_SUITE_P(ProgramBudget, ProgramPlanLines, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
