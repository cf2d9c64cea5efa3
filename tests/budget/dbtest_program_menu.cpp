// The program-budget commands through the real program: its own start-up
// hooks, the real login, the module button's choice of the plan and the
// menu items.

#include "../apps/program_fixture.h"

#include "budget/PlanBrowserF.h"
#include "codelists/Univer2F.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Runs the commands in the program's own main window after a real login. The helpers trigger menu
// items, read the titles of the windows that open and write the smallest data a plan needs.
class ProgramBudgetMenu : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The menu tests need a logged-in session, so any other login result ends the set-up.
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
    // Lists the open windows by title. Comparing the whole list also catches a second window that
    // should not have opened.
    QStringList children() const
    {
        QStringList out;
        for (QMdiSubWindow* w : window->mdiArea()->subWindowList())
            out << w->windowTitle();
        return out;
    }
    /// Chooses a menu item that answers with one message; its text.
    QString messageOf(const QString& name)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        item(name)->trigger();
        // With any number of prompts other than one the text is empty, so the caller's comparison
        // fails instead of reading a prompt that is not there.
        return p.prompts.size() == 1 ? p.prompts[0].text : QString();
    }
    // Writes program 0101, a plan for 2015 to 2017 and one active item under it, and returns the
    // plan's key.
    qint64 planWithItem()
    {
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Sifre programa', '0101', 'Zdravstvena zastita')"_s);
        admin.exec(u"insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, intPeriodKraj, "
                   "intRashodiNivo) values ('pb_period', '0001', 'Plan 2015', 2015, 2017, 4)"_s);
        // The key must be read directly after the plan's insert, because a later insert on this
        // connection would replace it.
        const qint64 plan = static_cast<qint64>(admin.lastInsertId());
        // RecGla ties the item to the plan. The item has an activity and an empty project, as the
        // two exclude each other.
        admin.exec(u"insert into konfiguracija.pb_sifarnik (DK, FK, Program, PA, PR, blnAktivan, RecGla) values "
                   "('12345', '760', '0101', '0001', '', 1, "_s + QString::number(plan) + u')');
        // The rows are committed so that they can be read outside the transaction that wrote them.
        admin.commit();
        return plan;
    }
};

TEST_P(ProgramBudgetMenu, ThePlanChosenByTheModuleButtonOpensInTheBrowser)
{
    // With no plan chosen yet the command answers with a message and opens nothing.
    EXPECT_EQ(messageOf(u"PredlogbudzetaFinansijskogplana1"_s), u"Nije odabran nijedan programski period"_s);
    EXPECT_TRUE(children().isEmpty());
    const qint64 plan = planWithItem();
    {
        ui::ScriptedPrompter p;
        // Only one plan exists, so the first choice is that plan.
        p.expectChoice(0);
        window->clickButton(u"BitBtn16"_s);
    }
    EXPECT_EQ(session.BudgetPlanRecord, plan);
    // The command runs twice to show that a repeat leaves one browser open and not two.
    for (int run = 0; run < 2; ++run) {
        item(u"PredlogbudzetaFinansijskogplana1"_s)->trigger();
        EXPECT_EQ(children(), QStringList{u"PB"_s}) << "run " << run + 1;
        // The cast gives null for any other kind of window, so the assertion below also checks the
        // type.
        auto* browser = qobject_cast<budget::TPB_SifarnikF*>(window->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->title()->text(), u"Programski budzet - PLAN 2015"_s);
        EXPECT_EQ(browser->nodes().size(), 4u);
        // The years in the session are those of the plan's own period, read from its row.
        EXPECT_EQ(session.PlanYear1, 2015);
        EXPECT_EQ(session.PlanYear3, 2017);
    }
}

TEST_P(ProgramBudgetMenu, TheCodeListItemsOpenTheirLists)
{
    planWithItem();
    struct Case {
        const char* item;
        QString caption;
    };
    // Some lists can be reached from two menu items; both names are tried, because each item has
    // its own action that could be wired wrongly.
    const Case cases[] = {
        {"Programi1", u"Popis sifri programa"_s},
        {"Popissifriprograma1", u"Popis sifri programa"_s},
        {"Funkcionalneklasifikacije1", u"Popis funkcionalnih klasifikacija"_s},
        {"Programskiperiod1", u"Programski budzet - PLANOVI"_s},
        {"Programskiperiod2", u"Programski budzet - PLANOVI"_s},
        {"Popissiftistarihprojekata1", u"Popis starih projekata"_s},
    };
    for (const Case& c : cases) {
        window->mdiArea()->closeAllSubWindows();
        // Closed windows may still wait for deletion, and no event loop runs here to carry it out.
        // Handling the pending deletions now keeps old windows out of the next count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::ScriptedPrompter p;
        item(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(children(), QStringList{c.caption}) << c.item;
    }
}

TEST_P(ProgramBudgetMenu, ActivitiesAndProjectsAskForTheProgramFirst)
{
    planWithItem();
    // The two lists are each reached by two menu items, and all four must ask for the program in
    // the same way.
    for (const auto& [itemName, caption] : {std::pair{u"Programskeaktivnosti2"_s, u"Programse aktivnosti"_s},
                                            std::pair{u"Programskeaktivnosti1"_s, u"Programse aktivnosti"_s},
                                            std::pair{u"Projekti1"_s, u"Popis projekata"_s},
                                            std::pair{u"Sifarnikprojekata1"_s, u"Popis projekata"_s}}) {
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            ui::ScriptedPrompter p;
            // No value stands for a choice that was dismissed. The command then ends quietly, with
            // no window and no message.
            p.expectChoice(std::nullopt);
            item(itemName)->trigger();
            EXPECT_TRUE(children().isEmpty()) << itemName.toStdString();
        }
        {
            ui::ScriptedPrompter p;
            // The first entry is not a program. Picking it counts as choosing none, so a message
            // follows the choice and no window opens.
            p.expectChoice(0);
            p.expectMessage();
            item(itemName)->trigger();
            ASSERT_EQ(p.prompts.size(), 2u);
            EXPECT_EQ(p.prompts[0].caption, u"Izaberite program"_s);
            EXPECT_EQ(p.prompts[1].text, u"Morate izabrati program"_s);
            EXPECT_TRUE(children().isEmpty());
        }
        {
            ui::ScriptedPrompter p;
            // Programs start at index 1, so this is 0101, the only one there is.
            p.expectChoice(1);
            item(itemName)->trigger();
            EXPECT_EQ(children(), QStringList{caption}) << itemName.toStdString();
            // The label is found by its object name. It shows that the chosen program reached the
            // window.
            auto* label = window->mdiArea()->activeSubWindow()->widget()->findChild<QLabel*>(u"Label22"_s);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), u"Program: 0101"_s);
        }
    }
}

// An activity or a project hangs under a functional classification of its
// program: while the program has none, the window says where one is added
// and refuses the row; the classification added in "Funkcionalne
// klasifikacije" under the program, the activity is kept under it.
TEST_P(ProgramBudgetMenu, ActivitiesAndProjectsHangUnderAClassificationOfTheirProgram)
{
    planWithItem();
    const QString planless = u"select count(*) from konfiguracija.pb_sifarnik where RecGla is null"_s;
    // Starts from an empty window area, answers the question about the program and returns the
    // list window, or null when the active window is of another type.
    const auto openUnder = [&](const QString& itemName) {
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::ScriptedPrompter p;
        p.expectChoice(1); // the program 0101
        item(itemName)->trigger();
        return qobject_cast<codelists::TUniver2F*>(window->mdiArea()->activeSubWindow()->widget());
    };
    // A row under the master row `master`: "Novi", its number and name
    // typed, "Prihvati".
    const auto addRow = [](codelists::TUniver2F& list, const QString& master, const QString& number,
                           const QString& name) {
        // The new row goes under the current master row, so the position is set before "Novi". A
        // failed assertion here leaves only this helper, not the whole test.
        ASSERT_TRUE(list.GoreS()->locate(u"Sifra"_s, master));
        QTest::mouseClick(list.BitBtn1, Qt::LeftButton); // "Novi"
        for (const auto& [field, text] : {std::pair{u"SifraGla"_s, number}, std::pair{u"Naziv"_s, name}}) {
            ui::DbLineEdit* e = list.editor(u"0"_s, field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            e->setFocus();
            // Selecting everything first makes the typed text replace whatever number or name the
            // new row already holds.
            e->selectAll();
            QTest::keyClicks(e, text);
        }
        QTest::mouseClick(list.BitBtn3, Qt::LeftButton); // "Prihvati"
        // Leaving the edit state is the sign that the row was accepted.
        EXPECT_FALSE(list.editing());
    };
    const struct {
        const char* item;
        QString refusal;
    } lists[] = {{"Programskeaktivnosti2", u"Programska aktivnost se unosi pod funkcionalnom klasifikacijom"_s},
                 {"Projekti1", u"Projekat se unosi pod funkcionalnom klasifikacijom"_s}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.item);
        codelists::TUniver2F* list = openUnder(QString::fromLatin1(l.item));
        ASSERT_NE(list, nullptr);
        // Asks whether the hint would show within its own window, so the answer does not depend on
        // the main window being on screen.
        EXPECT_TRUE(list->ListHint->isVisibleTo(list));
        EXPECT_TRUE(list->ListHint->text().contains(u"Šifarnici → Sifarnici → Popis funkcionalnih klasifikacija"_s))
            << list->ListHint->text().toStdString();
        ui::ScriptedPrompter p;
        p.expectMessage();
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton); // "Novi"
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(l.refusal)) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(u"Popis funkcionalnih klasifikacija"_s));
        EXPECT_FALSE(list->editing()) << "no row begun";
    }
    // The refused attempts must leave nothing behind: no activity or project row here, and no plan
    // item without a plan below.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik in ('PA', "
                           "'Sifre projekta')"_s)
                  .toInt(),
              0);
    EXPECT_EQ(admin.scalar(planless).toInt(), 0);

    // The classification under the program, where the hint sends the user.
    window->mdiArea()->closeAllSubWindows();
    // This row has no parent. It stands for the year's public classification and only feeds the
    // box the user picks from; the row under program 0101 is made through the window.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv) values "
               "('Funkcionalne klasifikacije', '760', 760, 'Zdravstvo neklasifikovano na drugom mestu')"_s);
    admin.commit();
    item(u"Funkcionalneklasifikacije1"_s)->trigger();
    auto* classes = qobject_cast<codelists::TUniver2F*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(classes, nullptr);
    EXPECT_TRUE(classes->ListHint->text().startsWith(u"Gore su programi"_s)) << classes->ListHint->text().toStdString();
    // Picked from the year's public classifications, which give its code and name.
    ASSERT_TRUE(classes->GoreS()->locate(u"Sifra"_s, u"0101"_s));
    QTest::mouseClick(classes->BitBtn1, Qt::LeftButton); // "Novi"
    const int at = classes->PublicClass->findData(u"760"_s);
    // A missing code would give -1, and index 0 is no classification either, so only a position
    // above 0 will do.
    ASSERT_GT(at, 0);
    classes->PublicClass->setCurrentIndex(at);
    // Setting the index from code does not send this signal, which Qt keeps for a choice by the
    // user. It is sent by hand so the window reacts as it would to a real pick.
    Q_EMIT classes->PublicClass->activated(at);
    QTest::mouseClick(classes->BitBtn3, Qt::LeftButton); // "Prihvati"
    EXPECT_FALSE(classes->editing());
    // The activity below needs the classification just saved, so any failure up to this point ends
    // the test here.
    ASSERT_FALSE(HasFailure());

    codelists::TUniver2F* activities = openUnder(u"Programskeaktivnosti2"_s);
    ASSERT_NE(activities, nullptr);
    // The typed number 1 becomes the four-character code 0001, as the query below shows.
    addRow(*activities, u"760"_s, u"1"_s, u"Primarna zdravstvena zastita"_s);
    // Climbs from the activity to its classification and on to the program through RecGla. Both
    // joins are inner, so one broken link leaves no result at all.
    EXPECT_EQ(admin.scalar(u"select concat(a.Sifra, '/', f.Sifra, '/', p.Sifra) from Kor1God2024.sifrarnicistalni a"
                           " join Kor1God2024.sifrarnicistalni f on f.Record = a.RecGla join Kor1God2024.sifrarnicistalni"
                           " p on p.Record = f.RecGla where a.Sifrarnik = 'PA'"_s)
                  .toString(),
              u"0001/760/0101"_s);
    // Saving the activity also adds a plan item that belongs to no plan yet and carries the codes
    // of all three levels.
    EXPECT_EQ(admin.scalar(u"select concat(FK, '/', Program, '/', PA) from konfiguracija.pb_sifarnik where RecGla is null"_s)
                  .toString(),
              u"760/0101/0001"_s);
}

TEST_P(ProgramBudgetMenu, TheTransferOfOldProjectsSaysWhenThereIsNoPreviousYear)
{
    // No database of the year before exists in this set-up, so the command can only answer with
    // its message.
    EXPECT_EQ(messageOf(u"Prenosprojekataizprethodnegodine1"_s), u"Ne postoji prethodna godina"_s);
}

// These menu items are tested in the program-budget edition only; the edition is the parameter
// each test receives.
INSTANTIATE_TEST_SUITE_P(ProgramBudgetEdition, ProgramBudgetMenu, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
