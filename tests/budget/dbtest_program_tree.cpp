// The plan browser: the tree of a plan, the selection of a node, the
// execution of the selected node (codes matched exactly, an empty code
// matching all) and the comparison of plan and execution.

#include "budget/PlanBrowserF.h"
#include "budget/PlanExecution.h"
#include "budget/PlanTree.h"
#include "program_world.h"

#include "platform/core/Money.h"
#include "platform/db/Dataset.h"

#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using programtest::kDK;

// Seeds one plan and a small tree of codes, then checks the plan tree, the window that browses it
// and the two execution queries against it. SetUp enters the codes and plan items and puts the
// plan and its three years into the session. Tests that look at execution call executionWorld()
// first, which writes the journal, the chart of accounts, the ledger lines and the appropriations.
// The keys of the plan items stay in the fixture, so that a test can compare a node's record with
// the item it came from.
class PlanBrowser : public programtest::ProgramBudgetWorld {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The check after it
        // keeps the seeding from running on a half-built world.
        ProgramBudgetWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Each returned key is handed on as the parent of the next code, so the program comes
        // before the classification 760, and that before the two activities and the project.
        const qint64 program = code(u"Sifre programa"_s, u"0101"_s, u"Zdravstvena zastita"_s);
        const qint64 fk = code(u"Funkcionalne klasifikacije"_s, u"760"_s, u"Zdravstvo"_s, program);
        code(u"PA"_s, u"0001"_s, u"Primarna zastita"_s, fk);
        code(u"PA"_s, u"0002"_s, u"Hitna pomoc"_s, fk);
        code(u"Sifre projekta"_s, u"5001"_s, u"Nova ambulanta"_s, fk);
        plan1 = plan(u"Plan 2024-2026"_s);
        // Entered out of order; one withdrawn, one of another direct user.
        itemPR = item(plan1, u"0101"_s, u"760"_s, QString(), u"5001"_s);
        item2 = item(plan1, u"0101"_s, u"760"_s, u"0002"_s, QString());
        item1 = item(plan1, u"0101"_s, u"760"_s, u"0001"_s, QString());
        // Either of these two items would show up as an extra node if it slipped through: 0003 as
        // a third activity below 760, 0102 as a second program.
        item(plan1, u"0101"_s, u"760"_s, u"0003"_s, QString(), kDK, 0);
        item(plan1, u"0102"_s, u"760"_s, u"0001"_s, QString(), u"99999"_s);
        (*w).session.BudgetPlanRecord = static_cast<int>(plan1);
        (*w).session.PlanYear1 = 2024;
        (*w).session.PlanYear2 = 2025;
        (*w).session.PlanYear3 = 2026;
    }

    // Kind and text go into one string, so a single list comparison covers the kind, the wording
    // and the order of the nodes.
    QStringList texts(const std::vector<budget::PlanNode>& nodes)
    {
        QStringList out;
        for (const budget::PlanNode& n : nodes)
            out << n.kind + u':' + n.text;
        return out;
    }

    // Writes one ledger line under the journal in `header`. The rate is fixed at 1, so the amount
    // counts as given. A null activity or project is stored as SQL NULL, not as an empty text.
    void posting(const QString& konto, double dug, const QString& fk, const QString& program, const QString& pa,
                 const QString& sp, const QString& izf = u"01"_s)
    {
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Kurs, sifraDir, FK, IzF, SP, VrstaKnjige, "
                   "strProgram_Sifra, PASifra) values ("_s
                   + QString::number(header) + u',' + db::sql::text(konto) + u',' + db::sql::number(dug) + u", 1, "_s
                   + db::sql::text(kDK) + u',' + db::sql::text(fk) + u',' + db::sql::text(izf) + u','
                   + (sp.isNull() ? u"NULL"_s : db::sql::text(sp)) + u", 'Pomocna', "_s + db::sql::text(program) + u','
                   + (pa.isNull() ? u"NULL"_s : db::sql::text(pa)) + u')');
    }
    // The project column is written empty for each appropriation, which is why selecting the
    // project node later finds no appropriation.
    void appropriation(const QString& konto, double amount, const QString& fk, const QString& program,
                       const QString& pa)
    {
        admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, I1TA, FK, strProgram, strPA, strSP) values ("_s
                   + db::sql::text(konto) + u',' + db::sql::number(amount) + u',' + db::sql::text(fk) + u','
                   + db::sql::text(program) + u',' + db::sql::text(pa) + u",'')"_s);
    }
    void executionWorld()
    {
        admin.exec(u"insert into Kor1God2024.finglava (Opis) values ('Nalog 1')"_s);
        // The journal's key is read before anything else is inserted, as a later insert could
        // replace the value that lastInsertId() returns.
        header = static_cast<qint64>(admin.lastInsertId());
        // The chart holds four-digit accounts while the lines carry six digits. A line is matched
        // by its first four, so 411111 and 411112 both count under 4111.
        for (const char* k : {"4111", "4112", "4251"})
            admin.exec(u"insert into Kor1God2024.konta (konto, naziv) values ('"_s + QLatin1String(k) + u"', 'Konto "_s
                       + QLatin1String(k) + u"')"_s);
        // These two lines are the exact matches for activity 0001: 100 from source 01 and 20 from
        // source 04, together 120 on account 4111.
        posting(u"411111"_s, 100, u"760"_s, u"0101"_s, u"0001"_s, QString());
        posting(u"411112"_s, 20, u"760"_s, u"0101"_s, u"0001"_s, QString(), u"04"_s);
        // Codes that only contain the node's codes.
        posting(u"411111"_s, 1000, u"7601"_s, u"0101"_s, u"0001"_s, QString());
        // One code differs per line: 7601 for 760, 10101 for 0101, 00010 for 0001. The amounts
        // 1000, 3000 and 5000 differ too, so a wrong total tells which code was matched loosely:
        // 1100 would point to 7601.
        posting(u"411111"_s, 3000, u"760"_s, u"10101"_s, u"0001"_s, QString());
        posting(u"411111"_s, 5000, u"760"_s, u"0101"_s, u"00010"_s, QString());
        posting(u"425111"_s, 7, u"760"_s, u"0101"_s, QString(), u"5001"_s);
        // The activity node may show only the 500. The 9000 stands under 7600 and appears just at
        // the direct user's node, where two rows are expected.
        appropriation(u"411"_s, 500, u"760"_s, u"0101"_s, u"0001"_s);
        appropriation(u"411"_s, 9000, u"7600"_s, u"0101"_s, u"0001"_s);
    }

    // SetUp fills the plan and item keys, but `header` stays 0 until executionWorld() runs. A
    // posting before that would belong to no journal.
    qint64 plan1 = 0, item1 = 0, item2 = 0, itemPR = 0, header = 0;
};

TEST_F(PlanBrowser, ActivitiesComeFirstInCodeOrderThenProjects)
{
    // The positions in this list are the ones the window test passes to selectNode(): 1 is the
    // program, 3 the activity 0001 and 5 the project.
    const auto nodes = budget::BuildPlanTreeNodes(dm(), kDK, static_cast<int>(plan1));
    EXPECT_EQ(texts(nodes), (QStringList{u"DK:01234"_s, u"Program:0101 Zdravstvena zastita"_s, u"FK:760 Zdravstvo"_s,
                                         u"PA:0001 Primarna zastita"_s, u"PA:0002 Hitna pomoc"_s,
                                         u"PR:5001 Nova ambulanta"_s}));
    // item1 was entered after item2 and the project yet stands first among the three, so the order
    // comes from the codes and not from the records.
    EXPECT_EQ(nodes[3].record, item1);
    EXPECT_EQ(nodes[5].record, itemPR);
    // The selection takes the codes above the project along with its own. The activity stays empty
    // although activity 0002 directly precedes the project in the list, because the two are
    // siblings.
    const budget::PlanSelection s = budget::SelectionOf(nodes, 5);
    EXPECT_EQ(s.dk + u'|' + s.program + u'|' + s.fk + u'|' + s.activity + u'|' + s.project + u'|' + s.key,
              u"01234|0101|760||5001|5001"_s);
}

TEST_F(PlanBrowser, APlanWithoutActiveItemsOfTheUserShowsOnlyItsRoot)
{
    const qint64 empty = plan(u"Prazan"_s);
    // One item is withdrawn and the other belongs to another direct user. Even the program and the
    // classification they name must not appear, since no remaining item leads to them.
    item(empty, u"0101"_s, u"760"_s, u"0001"_s, QString(), kDK, 0);
    item(empty, u"0101"_s, u"760"_s, u"0002"_s, QString(), u"99999"_s);
    EXPECT_EQ(texts(budget::BuildPlanTreeNodes(dm(), kDK, static_cast<int>(empty))), QStringList{u"DK:01234"_s});
}

TEST_F(PlanBrowser, TheWindowSelectsNodesAndShowsTheExecutionOfExactlyTheirCodes)
{
    executionWorld();
    // The lists are opened and the period is placed on the plan before the browser is built and
    // its tree filled.
    dm().RefreshIfChanged(ds(u"tabPB_Periodi"_s), u"Sifrarnik='pb_period'"_s);
    ds(u"tabPB_Periodi"_s).locate(u"Record"_s, plan1);
    dm().RefreshIfChanged(ds(u"tabPB_Sifarnik"_s), u"blnAktivan=1"_s);
    dm().RefreshIfChanged(ds(u"EKAnSin_LookUp"_s));
    budget::TPB_SifarnikF browser(dm());
    browser.BuildPlanTree();
    browser.setView(1);
    EXPECT_EQ(browser.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(browser.nodeTitle()->text(), u"01234 Dom zdravlja Brenvik"_s);

    db::Dataset& current = ds(u"qPB_AprIzvr"_s);
    db::Dataset& bySource = ds(u"qPB_RashodiIzf"_s);
    db::Dataset& byAccount = ds(u"qPB_RashodiEK"_s);
    // The direct user's node: every code matches.
    EXPECT_EQ(current.recordCount(), 2);

    browser.selectNode(3); // activity 0001
    EXPECT_EQ(browser.nodeTitle()->text(), u"0001 Primarna zastita"_s);
    // Selecting an activity also moves the plan items to the item behind the node.
    EXPECT_EQ(ds(u"tabPB_Sifarnik"_s).field(u"Record"_s).asInteger(), item1);
    ASSERT_EQ(current.recordCount(), 1);
    EXPECT_EQ(current.field(u"apr"_s).asFloat(), 500.0);
    EXPECT_EQ(current.field(u"apr"_s).displayLabel(), u"Aproprijacija za 2024. godinu"_s);
    ASSERT_EQ(bySource.recordCount(), 2);
    bySource.first();
    EXPECT_EQ(bySource.field(u"izf"_s).asString(), u"01"_s);
    EXPECT_EQ(bySource.field(u"dug"_s).asFloat(), 100.0);
    // The accounts follow the current source row. With source 01 current, 4111 shows 100 and not
    // the 120 of both sources.
    ASSERT_EQ(byAccount.recordCount(), 1);
    EXPECT_EQ(byAccount.field(u"Konto"_s).asString(), u"4111"_s);
    EXPECT_EQ(byAccount.field(u"dug"_s).asFloat(), 100.0);

    // A click on the second source shows that source's accounts.
    bySource.next();
    // Moving the row is followed by an explicit call here. The same account 4111 then shows the 20
    // of source 04.
    browser.FilterExecutionBySource();
    ASSERT_EQ(byAccount.recordCount(), 1);
    EXPECT_EQ(byAccount.field(u"dug"_s).asFloat(), 20.0);

    // A program node leaves the plan item where it was.
    browser.selectNode(1);
    EXPECT_TRUE(browser.selection().key.isEmpty());
    EXPECT_EQ(ds(u"tabPB_Sifarnik"_s).field(u"Record"_s).asInteger(), item1);

    browser.selectNode(5); // the project
    browser.setView(1);
    // No appropriation names project 5001, but one ledger line does, so the appropriations are
    // empty while the sources still show 7.
    EXPECT_EQ(current.recordCount(), 0);
    bySource.first();
    EXPECT_EQ(bySource.field(u"dug"_s).asFloat(), 7.0);
}

TEST_F(PlanBrowser, TheComparisonSetsThePlanOfTheFirstYearBesideTheExecutionOfEachAccount)
{
    executionWorld();
    // Another account of the same activity is counted apart.
    posting(u"411211"_s, 3, u"760"_s, u"0101"_s, u"0001"_s, QString());
    // The plan is shown in whole units, 150.4 as 150,00. The levels add up from below: 150 + 10
    // gives 160 for activity 0001, and 160 + 80 + 40 gives 280 for the program and the user.
    planned(item1, u"4111"_s, 150.4);
    planned(item1, u"4112"_s, 10);
    planned(item2, u"4111"_s, 80);
    planned(itemPR, u"4251"_s, 40);
    const auto rows = budget::PlanExecutionComparison(dm(), kDK, static_cast<int>(plan1));
    QStringList out;
    // Execution is printed for account rows only. On the other rows the last field is left blank,
    // so their execution value is not compared.
    for (const auto& r : rows)
        out << QStringList{r.dk, r.program, r.fk, r.activity, r.account, r.name, r.plan.text(),
                           r.accountRow ? r.execution.text() : QString()}
                   .join(u'|');
    // A row fills only the code column of its own level. Execution sums both sources, 100 + 20 on
    // 4111, and an account planned without any posting shows 0,00.
    EXPECT_EQ(out, (QStringList{
                       u"01234|||||Dom zdravlja Brenvik|280,00|"_s,
                       u"|0101||||Zdravstvena zastita|280,00|"_s,
                       u"||760|||Zdravstvo|280,00|"_s,
                       u"|||0001||Primarna zastita|160,00|"_s,
                       u"||||4111|Konto 4111|150,00|120,00"_s,
                       u"||||4112|Konto 4112|10,00|3,00"_s,
                       u"|||0002||Hitna pomoc|80,00|"_s,
                       u"||||4111|Konto 4111|80,00|0,00"_s,
                       u"|||5001||Nova ambulanta|40,00|"_s,
                       u"||||4251|Konto 4251|40,00|7,00"_s,
                   }));
}

TEST_F(PlanBrowser, TheExecutionByAccountSumsWhatTheChartJoinedToEveryLineSummed)
{
    executionWorld();
    // A chart row twice under one name, a row of six digits, a line whose
    // account the chart lacks and a credit.
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv) values ('4111', 'Konto 4111'), ('411111', 'Plate'), "
               "('4251', 'Zgrade')"_s);
    // No chart row begins this account, so the join drops its 11. The second 4111 row has the
    // opposite effect: it doubles sums, turning the 20 and 2.5 of source 04 into 40 and 5.
    posting(u"499999"_s, 11, u"760"_s, u"0101"_s, u"0001"_s, QString());
    admin.exec(u"update Kor1God2024.finstavke set Potrazivanje=2.5 where SifraKonta='411112'"_s);
    admin.exec(u"commit"_s);

    auto& q = *qobject_cast<db::QueryDataset*>(&ds(u"qPB_RashodiEK"_s));
    budget::PlanSelection direct;
    direct.dk = kDK;
    // Only the activity is set. The empty program and classification match everything, so the
    // lines under 7601 and 10101 count here, while the one under 00010 does not.
    budget::PlanSelection activity = direct;
    activity.activity = u"0001"_s;
    const struct {
        int level;
        const char* source;
        budget::PlanSelection node;
    } cases[] = {{4, "01", direct}, {4, "04", direct}, {6, "01", direct}, {4, "01", activity}, {6, "01", activity}};
    // Sorting removes any dependence on the row order of the two statements, and the money text
    // compares the summed doubles at two decimals.
    auto rows = [](const std::vector<std::vector<QVariant>>& result) {
        QStringList out;
        for (const auto& r : result)
            out << r[0].toString() + u'|' + r[1].toString() + u'|' + core::Money::fromAmount(r[2].toDouble()).text()
                    + u'|' + core::Money::fromAmount(r[3].toDouble()).text();
        out.sort();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.source);
        // Both calls rewrite the text of the query, so they have to run before it is opened. The
        // comparison statement below also takes its conditions from that text.
        budget::WriteExpenditureLevel(q, c.level);
        budget::WriteExecutionByAccountLines(q, QString(), QString::fromLatin1(c.source), c.node);
        q.open();
        std::vector<std::vector<QVariant>> shown;
        for (q.first(); !q.eof(); q.next())
            shown.push_back({q.field(u"Konto"_s).value(), q.field(u"Naziv"_s).value(), q.field(u"dug"_s).value(),
                             q.field(u"potr"_s).value()});
        // The statement as it was: the chart joined to every line.
        QString before = u"select k.Konto,k.Naziv,sum(s.Dug*s.Kurs) as dug,sum(s.Potrazivanje*s.Kurs) as potr, s.izf "
                         "from Konta k, finstavke s, finglava g where g.record=s.recgla and "
                         "(k.konto=substring(s.SifraKonta, 1, "_s
            + QString::number(c.level) + u"))"_s;
        // The conditions are copied from the query by position, so both statements filter alike
        // and differ in how they reach the chart. Moving lines within the query's text means
        // adjusting this range.
        for (int line = 3; line <= 9; ++line)
            before += u' ' + q.sql().value(line);
        before += u" group by k.Konto,k.Naziv"_s;
        const QStringList expected = rows(dm().budzet.query(before).rows);
        // Without this check two empty results would count as equal.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(rows(shown), expected);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
