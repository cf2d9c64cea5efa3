/*
 * Tests the prompt layer at three levels: the process-wide prompter behind ui::prompter() and
 * ui::showMessage(), the scripted prompter that answers from a queue, and the Qt prompter that
 * shows real widgets. A scripted prompter installs itself when constructed and puts the previous
 * one back when destroyed, so its scope decides who answers. The scripted tests queue answers
 * first, raise prompts through the global functions, then compare the recorded prompts and
 * problems(). The Qt tests set a zero timer before the blocking call, because a modal dialog can
 * be inspected and closed only from inside its own event loop.
 */
#include "platform/prompt/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"
#include "testutil/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

/// Runs `inspect` on the message box once it is shown (from the event loop
/// of its exec()).
void whenBoxShown(std::function<void(QMessageBox*)> inspect)
{
    // The timer fires only when an event loop runs, so this must be called before the message()
    // call that opens the box. `inspect` is captured by value because this function returns long
    // before the lambda runs.
    QTimer::singleShot(0, [inspect] {
        // qobject_cast gives null both when no modal widget is up and when it is of another type,
        // so one check covers both.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is shown";
            return;
        }
        // `inspect` has to close the box, by a click or a key, or the message() call under test
        // does not return.
        inspect(box);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The global seam

TEST(PrompterSeam, WithoutAnInstalledPrompterDialogsAreRefusedAndInstallReturnsThePrevious)
{
    // Null takes away whatever prompter was installed and hands it back, so the checks below meet
    // the state with none installed.
    ui::Prompter* before = ui::installPrompter(nullptr);
    // The seam still returns a reference in this state, so some fallback object stands behind it.
    // Casting the pointer yields null for another type, where casting the reference would throw.
    EXPECT_EQ(dynamic_cast<ui::QtPrompter*>(&ui::installedPrompter()), nullptr)
        << "the seam chose the widgets by itself";
    // The refusal is an exception rather than a default answer, so calling code cannot carry on as
    // if a user had replied.
    EXPECT_THROW(ui::showMessage(QStringLiteral("Greska")), std::logic_error);
    EXPECT_THROW(ui::prompter().openFile(QString(), QString(), QString()), std::logic_error);
    {
        // The guard turns the flag on in its constructor and off in its destructor. The fallback
        // refuses dialogs but still has to keep this flag, as code may set the cursor without
        // prompting.
        ui::BusyCursor busy;
        EXPECT_TRUE(ui::prompter().busyCursor());
    }
    EXPECT_FALSE(ui::prompter().busyCursor());

    ui::ScriptedPrompter outer;
    EXPECT_EQ(&ui::installedPrompter(), &outer);
    {
        // Prompters nest like a stack: this one remembers `outer` as the previous one and
        // reinstates it at the closing brace.
        ui::ScriptedPrompter inner;
        EXPECT_EQ(&ui::installedPrompter(), &inner);
    }
    EXPECT_EQ(&ui::installedPrompter(), &outer) << "a scripted prompter puts the previous one back";
    ui::installPrompter(before);
}

TEST(PrompterSeam, ShowMessageIsAPlainOkBoxUnderTheApplicationTitle)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    // Only the text is passed; the caption, the single OK button and the absent icon checked below
    // are what showMessage() itself supplies. The record keeps the text as given, with \r\n and
    // angle brackets intact.
    ui::showMessage(QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\n"
                                   "Operacija otkazana."));
    // ASSERT rather than EXPECT, since the next line indexes the vector.
    ASSERT_EQ(p.prompts.size(), 1u);
    const ui::Prompt& shown = p.prompts[0];
    EXPECT_EQ(shown.kind, ui::Prompt::Kind::Message);
    EXPECT_EQ(shown.caption, QStringLiteral("Softver za direktne budzetske korisnike"));
    EXPECT_EQ(shown.text, QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\n"
                                         "Operacija otkazana."));
    EXPECT_EQ(shown.buttons, ui::Buttons::Ok);
    EXPECT_EQ(shown.icon, ui::Icon::None);
    EXPECT_EQ(p.problems(), "");
}

// ---------------------------------------------------------------------------
// ScriptedPrompter

TEST(ScriptedPrompter, AnswersEachKindInOrderAndRecordsThePrompts)
{
    // Answers are consumed in the order they are queued, so the calls below must follow the same
    // sequence. expectFile() serves both the open and the save dialog, while a folder has its own
    // call.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    p.expectInput(QStringLiteral("07"));
    p.expectInput(std::nullopt);
    p.expectPassword(QStringLiteral("tajna"));
    p.expectFile(QStringLiteral("/tmp/a.xlsx"));
    p.expectFile(QString());
    p.expectFolder(QStringLiteral("/tmp"));
    p.expectChoice(2);
    p.expectModal(1);

    auto& s = ui::prompter();
    EXPECT_EQ(s.message(QStringLiteral("Pitanje?"), QStringLiteral("Upozorenje"), ui::Buttons::YesNo), ui::Button::No);
    EXPECT_EQ(s.input(QStringLiteral("Izbor"), QStringLiteral("Prefiks:"), QStringLiteral("3")), QStringLiteral("07"));
    // A cancelled input is std::nullopt, which callers can tell apart from an empty string that
    // was entered.
    EXPECT_EQ(s.input(QStringLiteral("Izbor"), QStringLiteral("Prefiks:")), std::nullopt);
    EXPECT_EQ(s.password(QStringLiteral("Lozinka"), QStringLiteral("Unesite:")), QStringLiteral("tajna"));
    EXPECT_EQ(s.openFile(QStringLiteral("Otvori"), QStringLiteral("/home"), QStringLiteral("*.xlsx")),
              QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(s.saveFile(QStringLiteral("Snimi"), QStringLiteral("/tmp/x.xml"), QString()), QString());
    EXPECT_EQ(s.chooseFolder(QStringLiteral("Folder"), QStringLiteral("/")), QStringLiteral("/tmp"));
    // The answer is a zero-based index: with three items 0 to 2 are valid, and 2 picks "c". The
    // last argument, 1, is the preselected item and is only recorded.
    EXPECT_EQ(s.choose(QStringLiteral("Plan"), QStringLiteral("Izaberite"),
                       {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1),
              2);
    bool formShown = false;
    // The callback would return 2, so getting 1 proves that the queued result came back without
    // the form being run.
    EXPECT_EQ(s.modalForm(QStringLiteral("TUniver1F"), [&] { formShown = true; return 2; }), 1);
    EXPECT_FALSE(formShown) << "an answered modal form is not shown";

    // One record per call, in call order: prompts[4] is the fifth call, openFile(). The same
    // `value` field holds the preset text of an input and the proposed path of a save dialog.
    ASSERT_EQ(p.prompts.size(), 9u);
    EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(p.prompts[1].value, QStringLiteral("3"));
    EXPECT_EQ(p.prompts[1].text, QStringLiteral("Prefiks:"));
    EXPECT_EQ(p.prompts[4].kind, ui::Prompt::Kind::OpenFile);
    EXPECT_EQ(p.prompts[4].filter, QStringLiteral("*.xlsx"));
    EXPECT_EQ(p.prompts[5].kind, ui::Prompt::Kind::SaveFile);
    EXPECT_EQ(p.prompts[5].value, QStringLiteral("/tmp/x.xml"));
    EXPECT_EQ(p.prompts[7].items.size(), 3);
    EXPECT_EQ(p.prompts[7].current, 1);
    EXPECT_EQ(p.prompts[8].kind, ui::Prompt::Kind::ModalForm);
    EXPECT_EQ(p.prompts[8].text, QStringLiteral("TUniver1F"));
    EXPECT_EQ(p.pendingAnswers(), 0);
    EXPECT_EQ(p.problems(), "");
}

TEST(ScriptedPrompter, ModalRunCallsTheForm)
{
    ui::ScriptedPrompter p;
    p.expectModalRun();
    // Unlike expectModal(), which supplies a result, expectModalRun() lets the callback run and
    // passes its own result through, here 7.
    EXPECT_EQ(ui::prompter().modalForm(QStringLiteral("TLoginF"), [] { return 7; }), 7);
    EXPECT_EQ(p.problems(), "");
}

TEST(ScriptedPrompter, PromptsWithoutAFittingAnswerThrowAndAreRecorded)
{
    // Queueing and showing are separate steps because the prompter does not exist yet when the
    // table is built. `show` looks up ui::prompter() when called, and so reaches the prompter of
    // the current loop pass.
    struct Case {
        const char* name;
        std::function<void(ui::ScriptedPrompter&)> queue;
        std::function<void()> show;
    };
    const QString text = QStringLiteral("Sifra je duplirana.");
    const QString caption = QStringLiteral("Upozoranje (kod: 1021)");
    // An answer has to fit both the kind of prompt and what that prompt offers: Yes is refused
    // where only OK is shown, and index 3 for a list of one entry, where only 0 exists. Each case
    // passes the same caption, which the checks in the loop rely on.
    const std::vector<Case> cases = {
        {"nothing queued", [](ui::ScriptedPrompter&) {},
         [&] { ui::prompter().message(text, caption, ui::Buttons::YesNo); }},
        {"answer of another kind", [](ui::ScriptedPrompter& p) { p.expectInput(QStringLiteral("x")); },
         [&] { ui::prompter().message(text, caption, ui::Buttons::YesNo); }},
        {"Yes for an OK box", [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); },
         [&] { ui::prompter().message(text, caption, ui::Buttons::Ok); }},
        {"OK for a Yes/No box", [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Ok); },
         [&] { ui::prompter().message(text, caption, ui::Buttons::YesNo); }},
        {"folder for a file dialog", [](ui::ScriptedPrompter& p) { p.expectFolder(QStringLiteral("/")); },
         [&] { ui::prompter().openFile(caption, QString(), QString()); }},
        {"choice out of range", [](ui::ScriptedPrompter& p) { p.expectChoice(3); },
         [&] { ui::prompter().choose(caption, text, {QStringLiteral("a")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh prompter for each case, so that the counts of 1 below start from empty lists.
        ui::ScriptedPrompter p;
        c.queue(p);
        try {
            c.show();
            ADD_FAILURE() << "no UnexpectedPrompt thrown";
        } catch (const ui::UnexpectedPrompt& e) {
            EXPECT_EQ(e.caption(), caption);
            EXPECT_FALSE(e.reason().isEmpty());
            // The caption must be in what() too, so a handler that knows only std::exception can
            // still tell which prompt was refused.
            EXPECT_NE(std::string(e.what()).find(caption.toStdString()), std::string::npos);
        }
        // A refused prompt is recorded in both lists before the exception leaves, so it can be
        // examined even if the caller catches it.
        EXPECT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.unexpected.size(), 1u);
        EXPECT_NE(p.problems(), "");
        p.dismiss(); // the problems were the point of the case
    }
}

TEST(ScriptedPrompter, ProblemsReportSwallowedPromptsAndUnusedAnswers)
{
    ui::ScriptedPrompter p;
    try {
        ui::showMessage(QStringLiteral("Greska"));
    } catch (const std::exception&) {
        // code under test that swallows every exception
    }
    // The exception is gone, yet the prompter still holds the refusal and quotes its text, so
    // swallowing cannot hide it.
    EXPECT_NE(p.problems().find("Greska"), std::string::npos);

    // Clears the recorded problems but leaves the prompter installed and usable for the second
    // half.
    p.dismiss();
    EXPECT_EQ(p.problems(), "");
    p.expectMessage();
    p.expectInput(QStringLiteral("x"));
    ui::showMessage(QStringLiteral("Jedna poruka"));
    // Two answers were queued and the message used the first, which leaves the input: 2 - 1 = 1.
    EXPECT_EQ(p.pendingAnswers(), 1);
    EXPECT_NE(p.problems().find("1 queued answer"), std::string::npos);
    p.dismiss(); // the problems were the point of the test
}

// Every test binary's main makes a scripted prompter that ends with problems
// fail the test that owned it (testutil::installTestChecks).
TEST(ScriptedPrompterHarness, APromptLeftUnansweredOrUnexpectedFailsTheTest)
{
    // The macro passes only if its statement produces exactly one non-fatal failure containing the
    // given text. The prompter is local to the block so that its destructor, which reports the
    // unused answer, runs inside the statement.
    EXPECT_NONFATAL_FAILURE(
        {
            ui::ScriptedPrompter p;
            p.expectMessage(ui::Button::Yes);
        },
        "1 queued answer(s) not used");
    EXPECT_NONFATAL_FAILURE(
        {
            ui::ScriptedPrompter p;
            try {
                // Nothing is queued, so this throws; the failure is reported only when `p` is
                // destroyed at the end of the block.
                ui::showMessage(QStringLiteral("Neočekivana poruka"));
            } catch (...) {
                // code under test that swallows every exception
            }
        },
        "unexpected message box");
    // A test in phases: the phase that reset() ends is checked too.
    EXPECT_NONFATAL_FAILURE(
        {
            ui::ScriptedPrompter p;
            p.expectFile(QStringLiteral("/tmp/plan.xls"));
            p.reset();
        },
        "1 queued answer(s) not used");
}

// The same check where a fixture owns the prompter: the failure comes when
// the fixture is torn down, after its test body passed.
class PromptingFixture : public testing::Test {
public:
    ui::ScriptedPrompter prompter;

private:
    // TestBody() is pure virtual in testing::Test; the empty override lets a test create the
    // fixture as a plain local object.
    void TestBody() override {}
};

TEST(ScriptedPrompterHarness, AFixtureLeavingAnAnswerUnusedFailsInItsTearDown)
{
    // GoogleTest does not run this fixture, so neither SetUp() nor TearDown() is called. The
    // failure comes from destroying the prompter member at the closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            PromptingFixture fixture;
            fixture.prompter.expectInput(QStringLiteral("2024"));
        },
        "1 queued answer(s) not used");
}

TEST(ScriptedPrompterHarness, EveryPromptAnsweredPassesQuietly)
{
    // No check of problems() is needed: a leftover would fail this test when `p` is destroyed.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    EXPECT_EQ(ui::prompter().message(QStringLiteral("Nastaviti?"), QStringLiteral("Pitanje"), ui::Buttons::YesNo),
              ui::Button::No);
}

TEST(ScriptedPrompter, TracksTheBusyCursorAndRecordsItWithEachPrompt)
{
    ui::ScriptedPrompter p;
    EXPECT_FALSE(ui::prompter().busyCursor());
    p.expectMessage();
    p.expectMessage();
    {
        // Each prompt stores the cursor state at the moment it is raised, so the first is recorded
        // as busy and the second, after the guard has gone, as not.
        ui::BusyCursor busy;
        EXPECT_TRUE(ui::prompter().busyCursor());
        ui::showMessage(QStringLiteral("pod peskovim satom"));
    }
    EXPECT_FALSE(ui::prompter().busyCursor());
    ui::showMessage(QStringLiteral("posle"));
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_TRUE(p.prompts[0].busyCursor);
    EXPECT_FALSE(p.prompts[1].busyCursor);
    // Holds the argument of each cursor change in order, here the guard's on and off; reading
    // busyCursor() adds nothing.
    EXPECT_EQ(p.cursorCalls, (std::vector<bool>{true, false}));
}

// ---------------------------------------------------------------------------
// QtPrompter

TEST(QtPrompter, FileFiltersWrittenTheWindowsWayBecomeQtFilters)
{
    // The Windows form is a list of description|patterns pairs: semicolons between patterns become
    // spaces and pairs are joined by ";;". A description that already carries its patterns does
    // not get them twice, so "SQL (*.sql)|*.sql" gives "SQL (*.sql)". Text without a bar passes
    // through unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"Excel (*.xlsx *.xls)", "Excel (*.xlsx *.xls)"},
        {"Excel fajlovi|*.xls;*.xlsx|Svi fajlovi|*.*", "Excel fajlovi (*.xls *.xlsx);;Svi fajlovi (*.*)"},
        {"SQL (*.sql)|*.sql", "SQL (*.sql)"},
        {"Tekst|*.txt", "Tekst (*.txt)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::QtPrompter::qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(QtPrompter, MessageBoxShowsPlainTextWithoutIconAndMapsTheButtons)
{
    testutil::widgetApp();
    ui::QtPrompter qt;
    const QString text = QStringLiteral("Samo korisnik sa rolom <Administrator> moze.\r\nOperacija otkazana.");

    whenBoxShown([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Upozorenje (kod: 1021)"));
        // Unlike the scripted record, the box gets \n in place of \r\n.
        EXPECT_EQ(box->text(), QStringLiteral("Samo korisnik sa rolom <Administrator> moze.\nOperacija otkazana."));
        // With automatic format detection Qt could take <Administrator> for a tag and drop it from
        // the text.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
        ASSERT_NE(box->button(QMessageBox::No), nullptr);
        EXPECT_EQ(box->button(QMessageBox::Ok), nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(qt.message(text, QStringLiteral("Upozorenje (kod: 1021)"), ui::Buttons::YesNo), ui::Button::No);

    whenBoxShown([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(qt.message(text, QStringLiteral("x"), ui::Buttons::YesNoCancel, ui::Icon::Warning), ui::Button::Yes);

    whenBoxShown([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(qt.message(text, QStringLiteral("x"), ui::Buttons::Ok), ui::Button::Ok);

    // Escape answers OK for OK alone, No for Yes/No, Cancel otherwise.
    const struct {
        ui::Buttons buttons;
        ui::Button answer;
    } escapes[] = {{ui::Buttons::Ok, ui::Button::Ok},
                   {ui::Buttons::OkCancel, ui::Button::Cancel},
                   {ui::Buttons::YesNo, ui::Button::No},
                   {ui::Buttons::YesNoCancel, ui::Button::Cancel}};
    for (const auto& e : escapes) {
        whenBoxShown([](QMessageBox* box) {
            // sendEvent() delivers at once and does not take ownership, so the event can live on
            // the stack.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &esc);
        });
        EXPECT_EQ(qt.message(text, QStringLiteral("x"), e.buttons), e.answer) << static_cast<int>(e.buttons);
    }
}

TEST(QtPrompter, InputDialogsShowTheirWholeCaptionAndAnswerTheirValue)
{
    testutil::widgetApp();
    ui::QtPrompter qt;
    const QString caption = QStringLiteral("Izaberite program za programske aktivnosti");
    // The counterpart of whenBoxShown() for input dialogs; it too must be called before the
    // blocking call.
    const auto whenInputShown = [](std::function<void(QInputDialog*)> inspect) {
        QTimer::singleShot(0, [inspect] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no input dialog is shown";
                return;
            }
            inspect(dialog);
        });
    };
    const auto wideEnough = [&](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), caption);
        // The title bar does not widen a dialog by itself, so the width is compared with the
        // caption measured in the dialog's font.
        EXPECT_GT(d->width(), d->fontMetrics().horizontalAdvance(caption));
    };

    whenInputShown([&](QInputDialog* d) {
        wideEnough(d);
        // Index 1 preselects "0702"; choosing "0703" must come back as its position, 2, not as its
        // text.
        EXPECT_EQ(d->textValue(), QStringLiteral("0702"));
        d->setTextValue(QStringLiteral("0703"));
        d->accept();
    });
    EXPECT_EQ(qt.choose(caption, QStringLiteral("Program:"),
                        {QStringLiteral("0701"), QStringLiteral("0702"), QStringLiteral("0703")}, 1),
              std::optional<int>(2));

    whenInputShown([&](QInputDialog* d) {
        wideEnough(d);
        EXPECT_EQ(d->textValue(), QStringLiteral("predlog"));
        d->setTextValue(QStringLiteral("uneto"));
        d->accept();
    });
    EXPECT_EQ(qt.input(caption, QStringLiteral("Naziv:"), QStringLiteral("predlog")), QStringLiteral("uneto"));

    whenInputShown([&](QInputDialog* d) {
        wideEnough(d);
        EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
        d->reject();
    });
    // Rejecting the dialog gives std::nullopt, the same value a script queues for a cancelled
    // input.
    EXPECT_EQ(qt.password(caption, QStringLiteral("Šifra:")), std::nullopt);
}

TEST(QtPrompter, BusyCursorIsOneOverrideLevel)
{
    testutil::widgetApp();
    ui::QtPrompter qt;
    // Qt keeps override cursors on a stack, so one left by earlier code would make the null checks
    // below meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    qt.setBusyCursor(true);
    qt.setBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(qt.busyCursor());
    // One off must undo two ons, so the prompter may push a cursor only when its state changes.
    qt.setBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "setting the hourglass twice must not stack";
    EXPECT_FALSE(qt.busyCursor());
    // A surplus off must be harmless as well.
    qt.setBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
