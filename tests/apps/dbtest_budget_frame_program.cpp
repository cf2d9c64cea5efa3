// The budget frame through the real program: the items of the appropriation
// and quota menus after the real login, in both editions.

#include "budget_line_chooser.h"
#include "program_fixture.h"

#include "budget/TabelaF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "requests/entry/CodeListBox.h"
#include "requests/posting/PostingParametersF.h"
#include "testutil/BudgetLineCodes.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Runs against the program with boss logged in, once per edition. Each test starts with accounts
// 411 and 423 and the codes of one budget line; the line itself is not opened yet, so a test that
// needs its rows has to trigger the opening command first.
class BudgetFrameProgram : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the inserts would run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv) values ('411','Plate'), ('423','Usluge')"_s);
        // 2001, 912 and 0001 are the codes chooseLine() picks and the standard edition's tests
        // type; changing them here means changing them there too.
        for (const QString& row : testutil::BudgetLineCodeRows(
                 u"Kor1God2024"_s, {u"2001"_s, u"Program 1"_s, u"912"_s, u"Osnovno obrazovanje"_s, u"0001"_s,
                                    u"Aktivnost 1"_s, u"5001"_s, u"Projekat 1"_s}))
            admin.exec(row);
        // Committed before the login, so that the program's own session finds the accounts and
        // codes.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Null both when no child window is active and when the active one holds some other widget, so
    // callers assert on it before use.
    budget::TTabelaF* activeTable() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<budget::TTabelaF*>(child->widget()) : nullptr;
    }
};

/// "Unos prvobitne aproprijacije" of a line not opened yet says where its
/// rows are made; once the line is opened its rows show and the note is
/// gone.
TEST_P(BudgetFrameProgram, AnEmptyAppropriationEntrySaysWhereItsRowsAreMade)
{
    // The budget line asked by each edition: chosen, or its classification typed.
    const auto answerLine = [pb = policy.isProgramBudget()](ui::ScriptedPrompter& p) {
        if (pb)
            programtest::chooseLine(p);
        else
            p.expectInput(u"912"_s);
    };
    // Each call has its own prompter, so the answers queued for this one command are checked
    // before the window is handed back. The result may be null.
    const auto entry = [&] {
        ui::ScriptedPrompter p;
        answerLine(p);
        item(u"Unosprvobitneaproprijacije1"_s)->trigger();
        EXPECT_EQ(p.problems(), "");
        return activeTable();
    };
    budget::TTabelaF* table = entry();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->dataSource()->isEmpty());
    // isVisibleTo() asks whether the label would show with its table, so the answer does not
    // depend on the main window being on screen.
    EXPECT_TRUE(table->Label1->isVisibleTo(table));
    // The note is compared with the menu item's present text, not a literal: if the item is
    // renamed, the note has to follow.
    const QString opening = item(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s)->text();
    EXPECT_TRUE(table->Label1->text().contains(u"Konfiguracija aproprijacija"_s)) << table->Label1->text().toStdString();
    EXPECT_TRUE(table->Label1->text().contains(opening)) << table->Label1->text().toStdString();
    // The first window is closed so that the later entry() opens the line afresh; the old pointer
    // is not used again before it is reassigned.
    window->mdiArea()->closeAllSubWindows();

    ui::ScriptedPrompter p;
    answerLine(p);
    p.expectMessage();
    item(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s)->trigger();
    EXPECT_EQ(p.problems(), "");
    table = entry();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->dataSource()->isEmpty());
    EXPECT_FALSE(table->Label1->isVisibleTo(table));
}

// One quota window is carried through the whole test: the rows, amounts and clock set in one step
// are what the next steps count on, so their order matters.
TEST_P(BudgetFrameProgram, OpeningALineAndEnteringItsQuotasThroughTheMenus)
{
    // Working in the working year itself.
    podaci->clock = [] { return QDateTime(QDate(2024, 6, 3), QTime(9, 0)); };
    ui::ScriptedPrompter p;
    const bool pb = policy.isProgramBudget();
    if (pb)
        programtest::chooseLine(p);
    else
        p.expectInput(u"912"_s);
    p.expectMessage();
    item(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s)->trigger();
    // The script only expects some message; its text is what tells a finished opening from a
    // refused one.
    ASSERT_EQ(p.prompts.back().text, u"Operacija uspešno okončana"_s) << p.problems();
    // One quota row for each of the two accounts from SetUp(), 411 and 423.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.kvote where fk='912'"_s), 2);

    if (pb)
        programtest::chooseLine(p);
    else
        p.expectInput(u"912"_s);
    item(u"Unosprvobitnekvote1"_s)->trigger();
    budget::TTabelaF* table = activeTable();
    ASSERT_NE(table, nullptr) << p.problems();
    // chooseLine() picks no project, so the program-budget title ends with an empty project code
    // although project 5001 exists.
    EXPECT_EQ(table->windowTitle(),
              pb ? u"Unos prvobitne kvote - Program: 2001, Funkcionalna klas.: 912, Programska aktivnost: 0001, "
                   "Sifra projekta: "_s
                 : u"Unos prvobitne kvote - za funkcionalnu klasifikaciju 912"_s);
    ASSERT_EQ(table->dataSource()->recordCount(), 2);
    // Scrolled across to December, every row still shows its account: the
    // row header carries it.
    {
        QTableView* grid = table->findChild<QTableView*>(u"DBGrid1"_s);
        ASSERT_NE(grid, nullptr);
        const int last = grid->model()->columnCount() - 1;
        grid->scrollTo(grid->model()->index(0, last));
        EXPECT_TRUE(grid->verticalHeader()->isVisibleTo(table));
        QStringList titles, accounts;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            titles << grid->model()->headerData(row, Qt::Vertical).toString();
            accounts << table->dataSource()->valueAt(row, table->dataSource()->field(u"Konto"_s).index()).toString();
        }
        EXPECT_EQ(titles, accounts);
        // Qt's default vertical header numbers the rows from 1, so a title "1" would mean that the
        // model supplied no account.
        EXPECT_FALSE(titles.contains(u"1"_s));
    }

    // The quota report refuses a month that is not 1 to 12 and shows the
    // computed quota in its caption.
    p.expectInput(u"13"_s);
    p.expectMessage();
    table->KvSviZahteviExecute();
    EXPECT_EQ(p.prompts.back().text, u"Mesec nije pravilno unesen.\r\nOperacija otkazana."_s);

    // The year's quotas must fit the appropriation of source 01.
    admin.exec(u"update Kor1God2024.aproprijacije set I1=1000, I1TA=1000 where Konto='423' and fk='912'"_s);
    admin.commit();
    // The report works on the current row, so the table has to stand on 423, the account its title
    // names below.
    ASSERT_TRUE(table->dataSource()->locate(u"Konto"_s, u"423"_s));
    table->dataSource()->edit();
    // January takes the whole appropriation of 1000. No post() follows here; the report's 749,75
    // starts from this typed amount.
    table->dataSource()->field(u"m1"_s).setAsString(u"1000"_s);
    admin.exec(u"insert into Kor1God2024.priloggla1 (Record, BrojZahteva, DatumIsplate) values (1, '000001', '2024-01-20')"_s);
    // In the standard edition the request carries activity 7777 instead of the seeded 0001 and is
    // still expected to count: there the classification decides, not the activity.
    admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos) values (1, 1, '423111', '01', '912', "_s
               + (pb ? u"'2001', '0001'"_s : u"'2001', '7777'"_s) + u", '', 250.25)"_s);
    admin.commit();
    p.expectInput(u"1"_s);
    p.expectModal(QDialog::Accepted);
    table->KvSviZahteviExecute();
    ASSERT_NE(table->ReportWindow, nullptr) << p.problems();
    // 1000 - 250.25 = 749.75. Month 1 gives 1 February as the bound, and the request paid out on
    // 20 January falls before it.
    EXPECT_EQ(table->ReportWindow->windowTitle(),
              u"Kvote - FK [912] za konto [423] PRORACUNATA KVOTA [749,75], zakljucno sa datumom [01.2.2024] - svi "
              "validni zahtevi"_s);
    EXPECT_EQ(table->ReportWindow->dataSource()->recordCount(), 2) << "the quota row and the request line";

    // Looking back from a later year, the bound lies in today's year: the
    // quota through January counts the working year's December request too.
    admin.exec(u"insert into Kor1God2024.priloggla1 (Record, BrojZahteva, DatumIsplate) values (2, '000002', '2024-12-20')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos) values (2, 1, '423111', '01', '912', "_s
               + (pb ? u"'2001', '0001'"_s : u"'2001', '7777'"_s) + u", '', 100)"_s);
    admin.commit();
    // With today in 2024 the bound is 01.2.2024, which leaves out the request of 20 December:
    // 749.75. With today in 2026 it is 01.2.2026, which takes in both: 1000 - 250.25 - 100 =
    // 649.75.
    for (const auto& [today, title] :
         {std::pair{QDate(2024, 6, 3), u"[749,75], zakljucno sa datumom [01.2.2024]"_s},
          std::pair{QDate(2026, 3, 2), u"[649,75], zakljucno sa datumom [01.2.2026]"_s}}) {
        // The clock outlives this pass of the loop, so the lambda keeps its own copy of the date.
        podaci->clock = [today] { return QDateTime(today, QTime(9, 0)); };
        p.expectInput(u"1"_s);
        p.expectModal(QDialog::Accepted);
        table->KvSviZahteviExecute();
        ASSERT_NE(table->ReportWindow, nullptr) << p.problems();
        EXPECT_TRUE(table->ReportWindow->windowTitle().contains(title))
            << today.year() << ": " << table->ReportWindow->windowTitle().toStdString();
    }
    // Back to the working year for the printing and the summary below.
    podaci->clock = [] { return QDateTime(QDate(2024, 6, 3), QTime(9, 0)); };

    // F10 prints the frame of the line under its title.
    const std::optional<report::PageDocument> print = table->Printout();
    ASSERT_TRUE(print.has_value());
    ASSERT_GT(print->pageCount(), 0);
    EXPECT_TRUE(print->page(0).lines().join(u'\n').contains(
        u"Prvobitne i tekuće kvote za funkcionalnu klasifikaciju [912]"_s));
    EXPECT_TRUE(table->ReportWindow->Printout().has_value()) << "the history prints its rows";

    // The month's summary of the classification's quotas.
    p.expectInput(u"1"_s);
    p.expectModal(QDialog::Accepted);
    table->RaspolKvotaZbirnoExecute();
    ASSERT_NE(table->ReportWindow, nullptr) << p.problems();
    // The blank before "januar" is part of the expected title.
    EXPECT_EQ(table->ReportWindow->windowTitle(), u"Zbirni prikaz raspoloživih kvota - FK [912], za mesec [ januar]"_s);
    EXPECT_EQ(table->ReportWindow->dataSource()->recordCount(), 1) << "only 423 has a quota";
    EXPECT_EQ(p.problems(), "");
}

// The appropriation and quota grids show their amounts as amounts
// ("1.000.000,00"); an edited cell still starts from the number itself.
TEST_P(BudgetFrameProgram, TheFrameGridsShowAmountsWithThousandsPoints)
{
    ui::ScriptedPrompter p;
    const bool pb = policy.isProgramBudget();
    const auto chooseTheLine = [&] {
        if (pb)
            programtest::chooseLine(p);
        else
            p.expectInput(u"912"_s);
    };
    chooseTheLine();
    p.expectMessage();
    item(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s)->trigger();
    ASSERT_EQ(p.prompts.back().text, u"Operacija uspešno okončana"_s) << p.problems();
    // Stored before the windows open, so that the grids load these amounts. They cover a missing
    // second decimal (1234567.5), a whole number (1000000) and, in the quotas, an amount too small
    // for a thousands point (250.25).
    admin.exec(u"update Kor1God2024.aproprijacije set I1=1234567.5, I1TA=1000000 where Konto='423' and fk='912'"_s);
    admin.exec(u"update Kor1God2024.kvote set m1=1000000, m1TK=250.25 where Konto='423' and fk='912'"_s);
    admin.commit();

    const struct {
        QString item;
        QList<std::pair<QString, QString>> cells; ///< field, text shown
    } windows[] = {
        {u"Unosprvobitneaproprijacije1"_s, {{u"I1"_s, u"1.234.567,50"_s}, {u"I1TA"_s, u"1.000.000,00"_s}}},
        {u"Unosprvobitnekvote1"_s, {{u"m1"_s, u"1.000.000,00"_s}, {u"m1TK"_s, u"250,25"_s}}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.item.toStdString());
        // Each entry command asks for the line again, so an answer is queued on every pass.
        chooseTheLine();
        item(w.item)->trigger();
        budget::TTabelaF* table = activeTable();
        ASSERT_NE(table, nullptr) << p.problems();
        ASSERT_TRUE(table->dataSource()->locate(u"Konto"_s, u"423"_s));
        auto* grid = table->findChild<QTableView*>(u"DBGrid1"_s);
        ASSERT_NE(grid, nullptr);
        auto* model = qobject_cast<ui::DatasetModel*>(grid->model());
        ASSERT_NE(model, nullptr);
        // Used directly as the model's row, so recNo() has to count from 0 as index() does.
        const int row = table->dataSource()->recNo();
        for (const auto& [field, text] : w.cells) {
            // The column is found by its field name, whatever its place in the grid; -1 is left
            // when no column shows the field, and the assertion below then stops the test before
            // index() is asked for it.
            int column = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->fieldOfColumn(c)->name().compare(field, Qt::CaseInsensitive) == 0)
                    column = c;
            ASSERT_GE(column, 0) << field.toStdString();
            const QModelIndex at = model->index(row, column);
            EXPECT_EQ(at.data(Qt::DisplayRole).toString(), text) << field.toStdString();
            // Formatted text such as "1.234.567,50" would convert to 0 here, so this fails if the
            // editor were given the displayed form.
            EXPECT_EQ(at.data(Qt::EditRole).toDouble(), table->dataSource()->field(field).asFloat());
        }
    }
    EXPECT_EQ(p.problems(), "");
}

// The window is answered as cancelled. The text recorded for a modal is here its class name, so
// the check tells which kind of window came up.
TEST_P(BudgetFrameProgram, RepostingItemOpensItsWindow)
{
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Rejected);
    item(u"Preknjizavanje1"_s)->trigger();
    // Fatal, because the next line reads the first prompt.
    ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
    EXPECT_EQ(p.prompts[0].text, u"TTabelaF"_s);
    EXPECT_EQ(p.problems(), "");
}

// Every test above runs once in each edition, so an expectation that differs between them needs a
// branch on isProgramBudget().
INSTANTIATE_TEST_SUITE_P(BothEditions, BudgetFrameProgram,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
