// The budget-execution statement, consolidation and import commands through
// the real program, in both editions: the statement period asked in the
// shared choice dialog, the report window of each command's caption on its
// page, and who may open the imports.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "statements/StatementCommands.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "shell/ModuleChoice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Each test runs once per edition and asks pb() where the two differ. Periods are numbered from 1
// while the shared dialog's entries count from 0, so a test that picks entry 2 expects period 3.
class StatementCommands : public programtest::ProgramWorld {
protected:
    // A failed ASSERT in the base SetUp() returns from that function only. The check for a fatal
    // failure stops this one as well, before it uses a connection or data module that may not have
    // been set up.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        clerk = addUser(u"referent"_s, u"lozinka"_s, u"korisnik"_s);
        admin.commit();
        // Without this the loaded list of users would not yet hold the clerk just inserted, and
        // the login as clerk depends on it.
        podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    }

    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }

    // Null means that the command opened no such window; the tests rely on that for commands that
    // are cancelled or refused.
    ledger::TIzvestajF* choose(const QString& menu, const QString& name)
    {
        return ProgramWorld::choose<ledger::TIzvestajF>(menu, name);
    }

    /// Answers the period dialog with period `index` + 1 (nullopt: cancel);
    /// the dialog's label and entries are checked on the way.
    void answerPeriod(ui::ScriptedPrompter& p, std::optional<int> index)
    {
        // Has to be called before the command is chosen, because a modal dialog blocks choose()
        // until it is closed. The timer can fire only once an event loop runs, which is then the
        // dialog's own, and from there it closes the dialog.
        p.expectModalRun();
        shell::TIzborComboF* d = &window->moduleChoice().IzborComboF();
        // The dialog is also the timer's context object, so the call is dropped should the dialog
        // be destroyed first. Both captures are copies and stay valid after this function has
        // returned.
        QTimer::singleShot(0, d, [d, index] {
            EXPECT_EQ(d->Label1->text(), u"za period:"_s);
            EXPECT_EQ(d->ComboBox1->count(), 4);
            if (index) {
                // Entry 0 is period 1; accept() then ends the modal run with this choice.
                d->ComboBox1->setCurrentIndex(*index);
                d->accept();
            } else {
                d->reject();
            }
        });
    }

    qint64 clerk = 0;
};

TEST_P(StatementCommands, EachStatementItemOpensItsCaptionOnThePageOfTheStatement)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // One row for each menu item, with the differences between the four windows; what they have in
    // common is checked directly in the loop. A new statement command needs just a row here,
    // unless it breaks one of the shared expectations.
    const struct {
        const char16_t* menu;
        const char16_t* item;
        const char16_t* caption;
        const char16_t* run;
        bool ranges; ///< the workbook's filter edits
    } items[] = {
        {u"PomocnaKnjiga", u"Obrazacbroj51", u"Izvestaj o izvrsenju budzeta", u"Ispis", false},
        {u"PomocnaKnjiga", u"Excel1", u"Izvestaj o izvrsenju budzeta - izvoz u excel", u"Excel", true},
        {u"GlavnaKnjiga", u"IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1",
         u"Izvestaj o izvrsenju budzeta - glavna knjiga", u"Ispis", false},
        {u"GlavnaKnjiga", u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1",
         u"Izvestaj o izvrsenju budzeta - izvoz u excel (glavna knjiga)", u"Excel", false},
    };
    for (const auto& i : items) {
        const QString name = QString::fromUtf16(i.item);
        ledger::TIzvestajF* f = choose(QString::fromUtf16(i.menu), name);
        ASSERT_NE(f, nullptr) << name.toStdString();
        EXPECT_EQ(f->caption(), QString::fromUtf16(i.caption));
        EXPECT_EQ(f->currentPage(), u"3"_s);
        EXPECT_EQ(f->control<QPushButton>(u"BitBtn1"_s)->text(), QString::fromUtf16(i.run));
        EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker10"_s)->date(), QDate::currentDate());
        EXPECT_TRUE(f->control<QWidget>(u"Edit32"_s)->isHidden()) << "no account length";
        EXPECT_TRUE(f->control<QWidget>(u"Panel4"_s)->isHidden()) << "no indirect user";
        // The items of the subsidiary ledger show CheckBox10, those of the general ledger hide it,
        // so the menu name alone decides the expectation.
        const bool subsidiary = QString::fromUtf16(i.menu) == u"PomocnaKnjiga"_s;
        EXPECT_EQ(!f->control<QWidget>(u"CheckBox10"_s)->isHidden(), subsidiary) << name.toStdString();
        // isVisibleTo(f) also takes hidden parents between the control and the window into
        // account, whereas isHidden() looks only at the control's own state. It answers as if the
        // window were shown, so the result does not depend on whether it is on screen.
        EXPECT_EQ(f->control<QWidget>(u"Edit65"_s)->isVisibleTo(f), i.ranges) << name.toStdString();
        // The program budget's workbook says where its plan column comes from.
        EXPECT_EQ(f->control<QWidget>(u"PlanSource"_s)->isVisibleTo(f), pb() && i.ranges) << name.toStdString();
        // Of the four items only Excel1 gets here, and only in the program budget, because the
        // plan's source is explained on that workbook alone.
        if (pb() && i.ranges) {
            EXPECT_TRUE(f->control<QLabel>(u"PlanSource"_s)->text().contains(u"Planovi programskog budzeta"_s));
        }
        if (i.ranges) {
            EXPECT_EQ(f->control<QLabel>(u"Label219"_s)->text(), u"Funkc.klas.: "_s);
            EXPECT_EQ(f->control<QLabel>(u"Label221"_s)->text(), u"Evid. racun: "_s);
            EXPECT_FALSE(f->control<QWidget>(u"Edit68"_s)->isVisibleTo(f));
        }
        // The pointer is compared, so a second window with the same caption would fail the test.
        EXPECT_EQ(choose(QString::fromUtf16(i.menu), name), f) << "chosen again: the same window";
    }
    // Only the program budget writes the statement as a JSON file.
    EXPECT_EQ(item(u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s) != nullptr, pb());
    // The plain statement is offered in the standard edition's menu only.
    EXPECT_EQ(item(u"Obrazacbroj51"_s)->isVisible(), !pb());
}

// The same command is chosen twice. The firm has no plan at first, so the command is refused; then
// a plan is inserted and the refusal must turn into an open page. The second half thus shows that
// the missing plan was the sole obstacle.
TEST_P(StatementCommands, TheJsonStatementNeedsAPlanAndEndsInTheProgramBudgetMenu)
{
    if (!pb())
        GTEST_SKIP() << "the standard edition writes no JSON statement";
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // A firm without a plan: nothing opens, the user is told what is missing
    // and where it is entered, and the program-budget menu follows.
    {
        // Each half has its own block and prompter, so the answers and recorded prompts of the
        // first cannot mix with those of the second.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(choose(u"PomocnaKnjiga"_s, u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s), nullptr);
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
        // The refusal also moves the user on: the active menu must be the one in which plans are
        // entered.
        EXPECT_EQ(window->activeMenu(), window->menu(u"ProgramskiBudzet"_s));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts.front().text,
                  u"Direktni korisnik <12345> nema plan programskog budzeta.\r\n"_s + statements::kPlanColumnSource);
        // The comparison above uses the program's own constant and would pass whatever it said.
        // These fragments pin down its content: where column 4 comes from, what is not counted in
        // it, and the menu path for entering a plan.
        for (const QString& said : {u"Kolona 4 (plan)"_s, u"samo iz plana programskog budžeta"_s,
                                    u"Aproprijacije unete u meniju Aproprijacije ne ulaze"_s,
                                    u"Programski budzet - Sifarnici - Planovi programskog budzeta"_s})
            EXPECT_TRUE(p.prompts.front().text.contains(said)) << said.toStdString();
    }
    // A plan of the firm: chosen, its three years kept, the page opens.
    admin.exec(u"insert into sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, intPeriodKraj) values "
               "('pb_period', '1', 'Plan 2024-2026', 2024, 2026)"_s);
    // Read right after the insert, since the next insert would replace it. The number links the
    // plan's line to its period through recgla, and at the end it is the value expected in the
    // session.
    const qint64 plan = static_cast<qint64>(admin.lastInsertId());
    admin.exec(u"insert into pb_sifarnik (recgla, dk, program, blnAktivan) values ("_s + db::sql::integer(plan)
               + u", '12345', '0101', 1)"_s);
    admin.commit();
    // The program reads plans from this loaded dataset, so the inserted period has to be fetched
    // before the command is chosen again.
    podaci->RefreshKeepPosition(*podaci->dataset(u"tabPB_Periodi"_s));
    {
        ui::ScriptedPrompter p;
        // Picks the first plan offered in the list, the one inserted above.
        p.expectChoice(0);
        ledger::TIzvestajF* f = choose(u"PomocnaKnjiga"_s, u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->caption(), u"Izvestaj o izvrsenju budzeta - izvoz u json"_s);
        EXPECT_EQ(f->control<QPushButton>(u"BitBtn1"_s)->text(), u"Json"_s);
        // Label219 reads "Funkc.klas.: " on the workbook's page and something else here: the same
        // controls are relabelled by each command, so a command that fails to set them would show
        // another's text.
        EXPECT_EQ(f->control<QLabel>(u"Label219"_s)->text(), u"Redni broj fajla:"_s);
        EXPECT_EQ(f->control<QLabel>(u"Label220"_s)->text(), u"Id perioda:"_s);
        EXPECT_EQ(f->control<QLabel>(u"PlanSource"_s)->text(), statements::kPlanColumnSource);
        EXPECT_TRUE(f->control<QWidget>(u"PlanSource"_s)->isVisibleTo(f));
        EXPECT_FALSE(f->control<QWidget>(u"Edit67"_s)->isVisibleTo(f));
        EXPECT_EQ(f->control<QWidget>(u"CheckBox10"_s)->property("text").toString(),
                  u"godisnji finansijski izvestaj"_s);
        // The plan runs from 2024 to 2026, so its first year is expected as PlanYear1 and its last
        // as PlanYear3.
        EXPECT_EQ(session.BudgetPlanRecord, plan);
        EXPECT_EQ(session.PlanYear1, 2024);
        EXPECT_EQ(session.PlanYear3, 2026);
    }
}

TEST_P(StatementCommands, TheConsolidationReportsAskForThePeriodAndNarrowTheStatementsToIt)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // The headers of the statements; their filter is what narrows the reports to the chosen
    // period.
    db::Dataset* headers = podaci->dataset(u"Obrazac5Gla"_s);
    ASSERT_NE(headers, nullptr);

    // Cancelled: nothing opens and the period stays.
    statements::SetStatementPeriod(*window, 2);
    {
        ui::ScriptedPrompter p;
        // Period 2 was set just before, so an unchanged 2 after the cancel shows that the dialog
        // left the period alone.
        answerPeriod(p, std::nullopt);
        EXPECT_EQ(choose(u"Konsolidacija"_s, u"Razlikeposlekonsolidacije1"_s), nullptr);
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(statements::StatementPeriod(*window), 2);
    }
    // The period last chosen is offered first.
    EXPECT_EQ(window->moduleChoice().IzborComboF().ComboBox1->currentIndex(), 1);

    // The users flag tells whether the grid DBGrid7 is shown beside the report. The last two rows
    // repeat earlier headings under captions of their own, so the caption is what tells those
    // windows apart.
    const struct {
        const char16_t* item;
        const char16_t* caption;
        const char16_t* heading;
        bool users;
    } reports[] = {
        {u"Razlikeposlekonsolidacije1", u"Razlike posle konsolidacije indirektnih korisnika",
         u"Izveštaj: Razlike posle konsolidacije", true},
        {u"IzvestajoizvrsenjubudzetaObrazacbroj51",
         u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici", u"Izveštaj: Obrazac broj 5", true},
        {u"Zahtevzakorekcijutransferapreknjizavanje1", u"Zahtev za korekciju transfera - preknjizavanje",
         u"Izveštaj: Zahtev za korekciju transfera - preknjižavanje", false},
        {u"Spisakindirektnihkorisnikakojinisukonsolidovani1",
         u"Spisak indirektnih korisnika koji nisu konsolidovani",
         u"Izveštaj: Spisak indirektnih korisnika koji nisu konsolidovani", false},
        // The hidden menu "Izvestaji2".
        {u"Razlikeposlekonsolidacijeindirektnihkorisnika21", u"Razlike posle konsolidacije indirektnih korisnika2",
         u"Izveštaj: Razlike posle konsolidacije", true},
        {u"IzvestajoizvrsenjubudzetaObrazacbroj5indirektnikorisnici21",
         u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici2", u"Izveštaj: Obrazac broj 5", true},
    };
    int period = 0;
    for (const auto& r : reports) {
        // Runs through 1, 2, 3, 4, 1, 2 over the six reports. No report gets the period of the one
        // before it, so a filter left over from the previous round cannot pass.
        period = period % 4 + 1;
        ui::ScriptedPrompter p;
        // The dialog takes an entry counted from 0, so period 3 is entry 2.
        answerPeriod(p, period - 1);
        ledger::TIzvestajF* f = choose(u"Konsolidacija"_s, QString::fromUtf16(r.item));
        ASSERT_NE(f, nullptr) << QString::fromUtf16(r.item).toStdString();
        EXPECT_EQ(f->caption(), QString::fromUtf16(r.caption));
        EXPECT_EQ(f->currentPage(), u"6"_s);
        EXPECT_EQ(f->control<QLabel>(u"Label60"_s)->text(), QString::fromUtf16(r.heading));
        EXPECT_EQ(!f->control<QWidget>(u"DBGrid7"_s)->isHidden(), r.users);
        EXPECT_EQ(statements::StatementPeriod(*window), period);
        // For period 3 the filter must read "period=3 and DK is not null".
        EXPECT_EQ(headers->filter(), u"period="_s + QString::number(period) + u" and DK is not null"_s);
        // Only the differences offer their summary.
        EXPECT_EQ(!f->control<QWidget>(u"CheckBox13"_s)->isHidden(),
                  QString::fromUtf16(r.caption).startsWith(u"Razlike posle konsolidacije"_s));
    }
}

TEST_P(StatementCommands, CommandsWithoutTheDialogTakeItsLastPositionWhateverItWasUsedFor)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // The shared dialog last chose a contract kind, its third entry.
    shell::TIzborComboF& d = window->moduleChoice().IzborComboF();
    // The entries are replaced by three that have nothing to do with periods. Entry 2 must still
    // give period 3, which shows that the period is taken from the position and not from the text.
    d.ComboBox1->clear();
    d.ComboBox1->addItems({u"Autorski honorar"_s, u"Ugovor o delu"_s, u"Ugovor o angazovanju"_s});
    d.ComboBox1->setCurrentIndex(2);

    // No prompter is set up, because this command is expected to open its window without asking
    // for a period.
    ledger::TIzvestajF* transfers = choose(u"Konsolidacija"_s, u"Izvestajotransferimapoindirektnimkorisnicima1"_s);
    ASSERT_NE(transfers, nullptr);
    EXPECT_EQ(transfers->caption(), u"Izvestaj o transferima po indirektnim korisnicima (iz pomocne knjige)"_s);
    EXPECT_EQ(statements::StatementPeriod(*window), 3);
    // The range starts with the first day of the 2024 business year and ends tomorrow, counted
    // from the day of the run.
    EXPECT_EQ(transfers->control<QDateEdit>(u"DateTimePicker5"_s)->date(), QDate(2024, 1, 1));
    EXPECT_EQ(transfers->control<QDateEdit>(u"DateTimePicker6"_s)->date(), QDate::currentDate().addDays(1));
    EXPECT_FALSE(transfers->control<QWidget>(u"DateTimePicker6"_s)->isHidden());

    // Moving the position without any dialog is enough to change the period: entry 0 gives period
    // 1, and the headers' filter follows when the next command is chosen.
    d.ComboBox1->setCurrentIndex(0);
    ledger::TIzvestajF* import = choose(u"PomocnaKnjiga"_s, u"Uvozpodatakazapocetnostanje1"_s);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(statements::StatementPeriod(*window), 1);
    EXPECT_EQ(podaci->dataset(u"Obrazac5Gla"_s)->filter(), u"period=1 and DK is not null"_s);
}

// Both users go through the same table, the clerk first. The project import has no administrator
// flag, so a clerk whose role offers it must get the page.
TEST_P(StatementCommands, TheImportPagesAreTheAdministratorsButTheProjectImport)
{
    const struct {
        const char16_t* item;
        const char16_t* caption;
        const char16_t* heading;
        bool administrator;
    } imports[] = {
        {u"Uvozpodatakazapocetnostanje1", u"Uvoz podataka za pocetno stanje",
         u"Izveštaj: Uvoz podataka za pocetno stanje", true},
        {u"UvozpodatakaXML1", u"Uvoz podataka za pocetno stanje - XML",
         u"Izveštaj: Uvoz podataka za pocetno stanje - XML", true},
        {u"Uvozprojekatasifraiopis1", u"Uvoz projekata (sifra i opis)", u"Izveštaj: Uvoz projekata (sifra i opis)",
         false},
    };
    for (const qint64 user : {clerk, boss}) {
        ASSERT_EQ(logIn(user, user == boss ? u"tajna"_s : u"lozinka"_s), shell::Login::Result::LoggedIn);
        for (const auto& i : imports) {
            const QString name = QString::fromUtf16(i.item);
            if (!item(name) || !item(name)->isEnabled())
                continue; // a right the clerk's role does not have
            const bool refused = user == clerk && i.administrator;
            // A message is scripted only where a refusal is expected.
            ui::ScriptedPrompter p;
            if (refused)
                p.expectMessage();
            // A command chosen again reuses its open window, so one left from an earlier round
            // could be taken for the result of this one. Closing them first makes a null after a
            // refusal meaningful.
            window->mdiArea()->closeAllSubWindows();
            ledger::TIzvestajF* f = choose(u"PomocnaKnjiga"_s, name);
            if (refused) {
                ASSERT_EQ(p.prompts.size(), 1u) << name.toStdString();
                EXPECT_EQ(p.prompts[0].text, u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s);
                EXPECT_EQ(f, nullptr);
                continue;
            }
            ASSERT_NE(f, nullptr) << name.toStdString();
            EXPECT_EQ(f->caption(), QString::fromUtf16(i.caption));
            EXPECT_EQ(f->currentPage(), u"6"_s);
            EXPECT_EQ(f->control<QPushButton>(u"BitBtn3"_s)->text(), u"Uvoz"_s);
            EXPECT_EQ(f->control<QLabel>(u"Label60"_s)->text(), QString::fromUtf16(i.heading));
            EXPECT_TRUE(f->control<QWidget>(u"DBGrid7"_s)->isHidden());
        }
        // The next user starts without the windows of the one before.
        window->mdiArea()->closeAllSubWindows();
    }
    // The client court's import is the program budget's.
    EXPECT_EQ(item(u"VelmarskiSudUvozpodatakaXML1"_s) != nullptr, pb());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, StatementCommands,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
