// The request line dialogs driven through their widgets: the dialog of a
// commitment line (kind 5), the request line dialog with its commitment
// checks (kinds 2 and 6), the cancellation line dialog, and the budget-line
// choice of the posting parameters dialog.

#include "request_world.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/data/BudgetChecks.h"
#include "requests/entry/CancellationLineF.h"
#include "requests/entry/CodeListBox.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/entry/CommitmentLookup.h"
#include "requests/entry/KindLineDialog.h"
#include "requests/entry/LineDialogs.h"
#include "requests/entry/LineWidgets.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/entry/RequestLineF.h"
#include "shell/PaymentReferences.h"
#include "testutil/BudgetLineCodes.h"
#include "testutil/WidgetApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requesttest::RequestWorld;

/// Types `text` into an edit as the user does, replacing what it shows.
void type(QLineEdit* edit, const QString& text)
{
    // A failed ASSERT in a void helper returns from the helper alone. The calling test runs on
    // with the failure recorded, so a missing widget is reported without being dereferenced here.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The old text is selected and deleted by key, and the new text is sent key by key. What the
    // edit refuses from a user is therefore refused here too, which setText would not guarantee.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

/// Chooses `code` in a lookup box as the user does ("" empties it).
void choose(requests::CodeListBox* box, const QString& code)
{
    ASSERT_NE(box, nullptr);
    // Row 0 is the empty row, so "" selects it. Any other code is looked up in the row data, and
    // findData gives -1 for a code the list does not offer at that moment.
    const int index = code.isEmpty() ? 0 : box->findData(code);
    // Stops a choice of a code that the narrowed list does not hold. Without it, index -1 would
    // quietly deselect the box and the test would go on with nothing chosen.
    ASSERT_GE(index, 0) << code.toStdString();
    box->setCurrentIndex(index);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so it
    // is emitted by hand. It is sent even when the index stays the same, which lets a test choose
    // the same program twice and still see the codes below it emptied.
    Q_EMIT box->activated(index);
}

// The Base colour is what the edit is filled with. Tests compare it with
// requests::kReferenceNotFound to see whether a reference is marked as missing.
QColor background(const QLineEdit* edit)
{
    return edit->palette().color(QPalette::Base);
}

// Fixture for the dialogs that are driven while they run modally. A test first queues its actions
// with whileShown and then makes the call that opens the dialog. The queued body runs inside that
// call, so results are carried out through captured locals and checked after it returns.
class LineDialogs : public RequestWorld {
protected:
    void SetUp() override
    {
        // Qt needs a QApplication before the first widget is constructed, so it is set up ahead of
        // everything else.
        testutil::widgetApp();
        RequestWorld::SetUp();
        seedProgramCodes();
    }

    // Seeds one complete budget line: program 0101, classification 760, activity 0001 and project
    // 5001. It is a method of its own because RequestLineDialog replaces SetUp and has to call it
    // again.
    void seedProgramCodes()
    {
        // Gives the PEK and PIF style choices of "00" a row for the economic subclassification,
        // which the commitment line test picks in d.PEK.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Podsifre ek klas', '00', 'Bez podsifre')"_s);
        for (const QString& row : testutil::BudgetLineCodeRows(
                 u"Kor1God2024"_s, {u"0101"_s, u"Zdravstvena zastita"_s, u"760"_s, u"Zdravstvo"_s, u"0001"_s,
                                    u"Primarna zastita"_s, u"5001"_s, u"Nova ambulanta"_s}))
            admin.exec(row);
        // Both flags, SaPO and BezPO, are 0 on this account. The threshold test relies on that:
        // 252111 is marked there even for an amount of 10 on an urgent line.
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta, SaPO, BezPO) values "
                   "('252111', 'Obaveze prema dobavljacima', 'analiticki', 0, 0)"_s);
    }

    /// Runs `body` on the dialog of type T while it is shown modally; the
    /// dialog is closed without a save when the body leaves it open.
    template <class T>
    void whileShown(ui::ScriptedPrompter& p, std::function<void(T&)> body)
    {
        // The prompter is told of the modal run before it starts. The run then takes the first
        // entry in p.prompts, which is why later checks find the first message at index 1.
        p.expectModalRun();
        // A zero timer fires once an event loop runs, here the loop of the dialog opened next. The
        // body is copied into the lambda because whileShown has returned by then; the locals that
        // the body captures by reference must still be alive at that point.
        QTimer::singleShot(0, [body] {
            // The cast gives null when no modal window is active or when it is of another type, so
            // a wrong dialog fails the test instead of being driven as T.
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The body may close the dialog, and the guard turns null if the dialog is also
            // destroyed, so the check after the body never touches a deleted object.
            QPointer<T> guard(dialog);
            body(*dialog);
            // A dialog left open would keep the test inside its modal loop. done() is used and not
            // reject(), because on the request line and cancellation line dialogs reject() stands
            // for closing the window, and that posts the line.
            if (guard && guard->isVisible())
                guard->done(QDialog::Rejected);
        });
    }

    // Packs the two datasets of a request kind for ShowLineDialog. It keeps their addresses, not
    // copies. With newLine false the dialog opens on the row where the lines dataset stands, so
    // the test must position it first.
    requests::LineDialogRequest request(int kind, const QString& header, const QString& lines, bool newLine = true)
    {
        requests::LineDialogRequest r;
        r.kind = kind;
        r.newLine = newLine;
        r.header = &ds(header);
        r.lines = &ds(lines);
        return r;
    }
};

// Goes through one dialog from refusal to save. Each refused save leaves the window open with its
// contents, so the test corrects one field at a time until the last click is accepted.
TEST_F(LineDialogs, ACommitmentLineIsSavedOnlyWithAnExpectedDateDayDotMonthAndOneOfActivityAndProject)
{
    const qint64 header = addHeader(5, u"500001"_s);
    openHeader(u"MyPrilogGla5"_s, header);
    ui::ScriptedPrompter p;
    // Three ways to miss dd.mm: a wrong separator, single digits for both day and month, and a
    // single-digit month.
    const QString badDates[] = {u"15/06"_s, u"1.6"_s, u"15.6"_s};
    std::vector<QString> shown;
    // The refusal texts are gathered in `shown` and compared after the dialog has closed: entries
    // 0 to 2 belong to the bad dates, entry 3 to the missing activity and project.
    whileShown<requests::TfZahtevi_UnosStavke>(p, [&](requests::TfZahtevi_UnosStavke& d) {
        EXPECT_EQ(d.windowTitle(), u"Zahtev za preuzimanje obaveze - transakcije"_s);
        EXPECT_EQ(d.Title->text(), u"Zahtev za preuzimanje obaveze - STAVKA"_s);
        EXPECT_EQ(d.DK, nullptr) << "a commitment line has no direct-user editor";
        type(d.Opis, u"Lekovi"_s);
        choose(d.EK, u"425111"_s);
        choose(d.PEK, u"00"_s);
        choose(d.IzF, u"01"_s);
        choose(d.PIF, u"00"_s);
        choose(d.EK2, u"252111"_s);
        type(d.Iznos, u"1000"_s);
        choose(d.Program, u"0101"_s);
        choose(d.FK, u"760"_s);
        choose(d.PA, u"0001"_s);
        for (const QString& date : badDates) {
            type(d.DatumPlacanja, date);
            // A message has to be announced before the click that raises it. Its text is then the
            // last entry in p.prompts.
            p.expectMessage();
            d.Snimi->click();
            shown.push_back(p.prompts.back().text);
            EXPECT_TRUE(d.isVisible()) << date.toStdString();
        }
        // The box shows its format, and a full date typed into it keeps its
        // day and month and takes no more.
        EXPECT_EQ(d.DatumPlacanja->placeholderText(), u"dd.mm"_s);
        const struct {
            const char* typed;
            const char* kept;
        } dates[] = {{"20.12.2026", "20.12"}, {"01.01", "01.01"}, {"20122026", "20"}};
        // Traced: "20.12.2026" fills the box with "20.12" and the rest is refused. "20122026"
        // stops at "20", because after two digits the remaining digits are not taken where the dot
        // belongs.
        for (const auto& c : dates) {
            type(d.DatumPlacanja, QString::fromLatin1(c.typed));
            EXPECT_EQ(d.DatumPlacanja->text(), QString::fromLatin1(c.kept)) << c.typed;
        }
        // With a valid date in place, the next refusal can come only from the empty activity and
        // project.
        type(d.DatumPlacanja, u"15.06"_s);
        // Neither an activity nor a project.
        choose(d.PA, QString());
        p.expectMessage();
        d.Snimi->click();
        shown.push_back(p.prompts.back().text);
        // A project empties the activity chosen before; one of the two passes.
        choose(d.PA, u"0001"_s);
        // The activity must go from the box and from the record alike. If only the box were
        // emptied, the line would still be saved with both codes.
        choose(d.SP, u"5001"_s);
        EXPECT_EQ(d.PA->code(), QString());
        EXPECT_EQ(ds(u"MyPrilogStavke5"_s).field(u"PASifra"_s).asString(), QString());
        (*w)->SkipBudgetCheck = true; // the budget of the line is not what is tested here
        // No message is announced for this click, so a refusal would show up in p.problems(),
        // which is printed if the dialog is still visible.
        d.Snimi->click();
        EXPECT_FALSE(d.isVisible()) << p.problems();
    });
    // The body queued above runs inside this call. The result is true because the line was saved.
    EXPECT_TRUE(requests::ShowLineDialog(**w, nullptr, request(5, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s)));
    (*w)->SkipBudgetCheck = false;

    const QString dateRefused = u"Nije pravilno popunjeno polje <Ocekivani datum placanja>.\r\nOperacija otkazana."_s;
    // An ASSERT, because the checks below index `shown` up to 3.
    ASSERT_EQ(shown.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i], dateRefused) << badDates[i].toStdString();
    EXPECT_EQ(shown[3], u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili "
                        "oba polja prazna).\r\nOperacija otkazana."_s);
    // concat_ws skips NULL but keeps empty strings, so the gap in "760||5001" shows that PASifra
    // was stored as an empty string. A NULL there would give "760|5001".
    EXPECT_EQ(value(u"select concat_ws('|', RedniBroj, DatumPlacanja, strProgram_Sifra, FK, PASifra, SP, EK2, round(Iznos)) "
                    "from Kor1God2024.prilogstavke5"_s)
                  .toString(),
              u"1|15.06|0101|760||5001|252111|1000"_s);
}

TEST_F(LineDialogs, ChoosingAnotherProgramEmptiesTheClassificationBelowIt)
{
    const qint64 header = addHeader(5, u"500001"_s);
    openHeader(u"MyPrilogGla5"_s, header);
    ui::ScriptedPrompter p;
    whileShown<requests::TfZahtevi_UnosStavke>(p, [&](requests::TfZahtevi_UnosStavke& d) {
        choose(d.Program, u"0101"_s);
        choose(d.FK, u"760"_s);
        choose(d.SP, u"5001"_s);
        // Choosing the empty row counts as a change of program. The classification and the project
        // chosen above must both go, since they stood under 0101.
        choose(d.Program, QString());
        for (const requests::CodeListBox* b : {d.FK, d.PA, d.SP})
            EXPECT_EQ(b->code(), QString()) << b->objectName().toStdString();
        d.Odustani->click();
    });
    // False is the answer for a cancelled line. The lines dataset must be back in Browse, with no
    // half-entered row left in Insert.
    EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(5, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s)));
    EXPECT_EQ(ds(u"MyPrilogStavke5"_s).state(), db::Dataset::State::Browse) << "Odustani cancels the new line";
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 0);
}

TEST_F(LineDialogs, ThePostingParametersDialogChecksByItsModeAndKeepsTheProgramCodesConsistent)
{
    // This dialog is built directly and is never run modally, so its widgets can be driven without
    // whileShown and the outcome is read from result().
    requests::TfHelper_KontiranjeZar d(**w);
    ui::ScriptedPrompter p;

    choose(d.Program, u"0101"_s);
    choose(d.FK, u"760"_s);
    choose(d.PA, u"0001"_s);
    // Activity and project exclude each other in both directions: the one chosen last stays and
    // empties the other.
    choose(d.SP, u"5001"_s);
    EXPECT_EQ(d.PA->code(), QString()) << "a project empties the activity";
    choose(d.PA, u"0001"_s);
    EXPECT_EQ(d.SP->code(), QString()) << "an activity empties the project";
    EXPECT_EQ(d.chosen().fk, u"760"_s);
    // The same program is chosen again, so the index does not change. The three codes are emptied
    // all the same, because the dialog reacts to the choice itself.
    choose(d.Program, u"0101"_s);
    EXPECT_EQ(d.FK->code() + d.PA->code() + d.SP->code(), QString()) << "a new program empties the three below it";

    // A mode outside the three: "| Prihvati" does nothing.
    d.ParametersMode = u"nesto drugo"_s;
    // -1 is neither Accepted (1) nor Rejected (0). If it is still there after the click, the
    // dialog was not closed either way.
    d.setResult(-1);
    d.Label4->click();
    EXPECT_EQ(d.result(), -1);

    // The same gap gets different answers by mode: with neither activity nor project, the
    // budget-line mode names that pair, while the salary mode gives the general message. Row three
    // also shows that the budget-line mode accepts an empty source.
    const struct {
        QString mode;
        QString program, fk, activity, project, source;
        QString message; // empty: accepted
    } cases[] = {
        {requests::kBudgetLineMode, u"0101"_s, u"760"_s, u""_s, u""_s, u""_s,
         u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
         "prazna)"_s},
        {requests::kBudgetLineMode, u"0101"_s, u""_s, u"0001"_s, u""_s, u""_s, u"Neko od polja nije popunjeno"_s},
        {requests::kBudgetLineMode, u"0101"_s, u"760"_s, u""_s, u"5001"_s, u""_s, u""_s},
        {requests::kSalaryPostingMode, u"0101"_s, u"760"_s, u""_s, u""_s, u""_s, u"Neko od polja nije popunjeno"_s},
        {requests::kInvoicePostingMode, u"0101"_s, u"760"_s, u"0001"_s, u""_s, u"01"_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.mode + u' ' + c.fk + u'/' + c.activity + u'/' + c.project).toStdString());
        // One dialog serves all the cases, so the codes left by the previous case are cleared
        // before the mode and the new codes are set.
        d.clearChoices();
        d.ParametersMode = c.mode;
        d.Program->setCode(c.program);
        d.FK->setCode(c.fk);
        d.PA->setCode(c.activity);
        d.SP->setCode(c.project);
        d.IK->setCode(u"00001"_s);
        d.IzF->setCode(c.source);
        d.PIF->setCode(u"00"_s);
        d.setResult(-1);
        // A message is announced only for a case that should be refused. An accepted case must
        // pass without one.
        if (!c.message.isEmpty())
            p.expectMessage();
        d.Label4->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
        } else {
            // back() on an empty list is undefined, so the case stops here if no message came.
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_EQ(p.prompts.back().text, c.message);
            EXPECT_EQ(d.result(), -1);
        }
    }
}

TEST_F(LineDialogs, TheEntryFormsProgramClassificationComesFromTheShortModeOfThePostingParametersDialog)
{
    ui::ScriptedPrompter p;
    // In this short mode the panel with the other posting fields is hidden, and a program, its
    // classification and one of activity or project are enough to accept.
    whileShown<requests::TfHelper_KontiranjeZar>(p, [](requests::TfHelper_KontiranjeZar& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_EQ(d.Label18->text(), u"Odaberite programsku aktivnost ili projekat"_s);
        choose(d.Program, u"0101"_s);
        choose(d.FK, u"760"_s);
        choose(d.SP, u"5001"_s);
        d.Label4->click();
    });
    const std::optional<requests::BudgetCodes> codes = requests::AskProgramClassification(**w, nullptr);
    ASSERT_TRUE(codes.has_value());
    // Joined into one string so that a single comparison covers all four codes. The gap between
    // the two bars is the activity, empty because a project was chosen.
    EXPECT_EQ(codes->program + u'|' + codes->fk + u'|' + codes->activity + u'|' + codes->project,
              u"0101|760||5001"_s);

    // Label5 leaves the dialog without a choice, and the caller gets an empty optional, not a set
    // of empty codes.
    whileShown<requests::TfHelper_KontiranjeZar>(p, [](requests::TfHelper_KontiranjeZar& d) { d.Label5->click(); });
    EXPECT_FALSE(requests::AskProgramClassification(**w, nullptr).has_value());
}

/// The codes a lookup box offers, the empty row left out.
QStringList offered(const requests::CodeListBox* box)
{
    QStringList codes;
    // Row 0 is the empty row, so the codes start at 1.
    for (int i = 1; i < box->count(); ++i)
        codes << box->itemData(i).toString();
    return codes;
}

// Each list of the budget-line chooser offers what stands under the choice
// above it, not every classification of the year; the line chosen last is
// proposed by the next window that asks for one.
TEST_F(LineDialogs, TheBudgetLineChooserOffersWhatStandsUnderItsChoicesAndProposesTheLastLine)
{
    // A second budget line under another program: 0901, 090 and activity 0002, with no project.
    // With two programs present, a list that is not narrowed would show codes of the other one.
    for (const QString& row : testutil::BudgetLineCodeRows(
             u"Kor1God2024"_s, {u"0901"_s, u"Socijalna zastita"_s, u"090"_s, u"Socijalna zastita neklasifikovana"_s,
                                u"0002"_s, u"Podrska korisnicima"_s, {}, {}}))
        admin.exec(row);
    admin.commit();
    ui::ScriptedPrompter p;
    // {program chosen, then classification chosen: what each list offers}
    struct Step {
        // `box` names the list to choose in and `code` what is chosen; the three lists are what
        // each box must offer right after that choice.
        QString box, code;
        QStringList fks, activities, projects;
    };
    // Traced: program 0101 offers classification 760 but no activities yet, since those stand
    // under a classification. Choosing 760 brings 0001 and 5001. Changing to 0901 replaces 760
    // with 090 and empties both lower lists until 090 is chosen; 0002 then appears, and the
    // project list stays empty because that line has none.
    const Step steps[] = {
        {u"Program"_s, u"0101"_s, {u"760"_s}, {}, {}},
        {u"FK"_s, u"760"_s, {u"760"_s}, {u"0001"_s}, {u"5001"_s}},
        {u"Program"_s, u"0901"_s, {u"090"_s}, {}, {}}, // the classification of the other program goes
        {u"FK"_s, u"090"_s, {u"090"_s}, {u"0002"_s}, {}},
        {u"PA"_s, u"0002"_s, {u"090"_s}, {u"0002"_s}, {}},
    };
    QStringList before;
    whileShown<requests::TfHelper_KontiranjeZar>(p, [&](requests::TfHelper_KontiranjeZar& d) {
        // Taken before the first choice, when no program is set, so all three lists have to be
        // empty.
        before = offered(d.FK) + offered(d.PA) + offered(d.SP);
        for (const Step& s : steps) {
            SCOPED_TRACE((s.box + u' ' + s.code).toStdString());
            // Any name other than Program or FK means the activity box. choose() also fails if the
            // code is missing from the narrowed list.
            choose(s.box == u"Program"_s ? d.Program : s.box == u"FK"_s ? d.FK : d.PA, s.code);
            EXPECT_EQ(offered(d.FK), s.fks);
            EXPECT_EQ(offered(d.PA), s.activities);
            EXPECT_EQ(offered(d.SP), s.projects);
        }
        // Accepting is what makes 0901/090/0002 the last line, the one proposed when the chooser
        // is opened again below.
        d.Label4->click();
    });
    std::optional<requests::BudgetCodes> codes = requests::AskProgramClassification(**w, nullptr);
    ASSERT_TRUE(codes.has_value()) << p.problems();
    EXPECT_EQ(before, QStringList()) << "nothing stands under a program not chosen";
    EXPECT_EQ(codes->program + u'|' + codes->fk + u'|' + codes->activity + u'|' + codes->project,
              u"0901|090|0002|"_s);

    // The next window proposes that line, its lists narrowed to it.
    QString proposed;
    whileShown<requests::TfHelper_KontiranjeZar>(p, [&](requests::TfHelper_KontiranjeZar& d) {
        // Read before anything is chosen, so these are the proposed codes followed by the narrowed
        // FK and PA lists. In the expected "0901|090|0002||090|0002" the gap is the project, which
        // this line does not have.
        proposed = d.Program->code() + u'|' + d.FK->code() + u'|' + d.PA->code() + u'|' + d.SP->code() + u'|'
            + offered(d.FK).join(u',') + u'|' + offered(d.PA).join(u',');
        d.Label4->click();
    });
    codes = requests::AskProgramClassification(**w, nullptr);
    ASSERT_TRUE(codes.has_value()) << p.problems();
    EXPECT_EQ(proposed, u"0901|090|0002||090|0002"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(LineDialogs, ABudgetLineIsNotAskedFromEmptyCodeListsWhichTheRefusalNames)
{
    // Empties three of the four lists and leaves the functional classifications filled, so the
    // refusal can be checked for what it names and for what it leaves out.
    admin.exec(u"delete from Kor1God2024.sifrarnicistalni where Sifrarnik in ('Sifre programa', 'PA', "
               "'Sifre projekta')"_s);
    ui::ScriptedPrompter p;
    p.expectMessage(); // and no dialog
    EXPECT_FALSE(requests::AskProgramClassification(**w, nullptr).has_value());
    EXPECT_EQ(p.problems(), "");
    // One message covers all the empty lists. No modal run is recorded, so the message is the sole
    // entry and sits at index 0.
    ASSERT_EQ(p.prompts.size(), 1u);
    // Named as the menu names them, with the menu.
    EXPECT_TRUE(p.prompts[0].text.contains(u"„Programi”"_s)) << p.prompts[0].text.toStdString();
    EXPECT_TRUE(p.prompts[0].text.contains(u"„Programske aktivnosti” ili „Projekti”"_s)) << p.prompts[0].text.toStdString();
    EXPECT_TRUE(p.prompts[0].text.contains(u"„Programski budzet” → „Sifarnici”"_s)) << p.prompts[0].text.toStdString();
    EXPECT_FALSE(p.prompts[0].text.contains(u"„Funkcionalne klasifikacije”"_s)) << "that list has codes";
}

TEST_F(LineDialogs, APaymentWithoutCommitmentAsksForItsProgramAndActivity)
{
    const qint64 header = addHeader(1, u"000001"_s);
    openHeader(u"MyPrilogGla1"_s, header);
    ui::ScriptedPrompter p;
    QString program;
    QString activity;
    whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
        ASSERT_NE(d.Program, nullptr);
        ASSERT_NE(d.Activity, nullptr);
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
        EXPECT_FALSE(d.Program->isHidden());
        EXPECT_FALSE(d.Activity->isHidden());
        choose(d.Program, u"0101"_s);
        choose(d.Activity, u"0001"_s);
        db::Dataset& lines = ds(u"MyPrilogStavke1"_s);
        // The fields are read while the line is still being edited, because cancelLine discards
        // the record. This shows that a choice in the box reaches the record at once.
        program = lines.field(u"strProgram_Sifra"_s).asString();
        activity = lines.field(u"PASifra"_s).asString();
        d.cancelLine();
    });
    requests::ShowLineDialog(**w, nullptr, request(1, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s));
    EXPECT_EQ(program, u"0101"_s);
    EXPECT_EQ(activity, u"0001"_s);
}

// --- the request line dialog and its commitment checks ------------------------

class RequestLineDialog : public LineDialogs {
protected:
    // Does not call the SetUp of LineDialogs, because the world is set up here for the Standard
    // edition. The application and the program codes that the base would have provided are
    // therefore asked for again, and the budget checks are set to the same edition.
    void SetUp() override
    {
        testutil::widgetApp();
        setUpEdition(core::Edition::Standard);
        requests::SetBudgetEdition(**w, core::Edition::Standard);
        seedProgramCodes();
        // Commitment 500001 with lines 1 and 3: the references name a line
        // by its number, not by its position.
        commitment = addHeader(5, u"500001"_s);
        addLine(u"prilogstavke5"_s, commitment, 1, u"IK, FK, EK, PEK, IzF, PIF, SP, Iznos, DatumPlacanja"_s,
                u"'00001', '760', '463111', '00', '01', '00', '0001', 1000, '01.03'"_s);
        addLine(u"prilogstavke5"_s, commitment, 3, u"IK, FK, EK, PEK, IzF, PIF, SP, Iznos, DatumPlacanja"_s,
                u"'00001', '760', '425111', '00', '13', '00', '0001', 2500, '01.03'"_s);
        // The payment that the tests add lines to. It has number 000001, and drawn() starts after
        // it.
        payment = addHeader(2, u"000001"_s);
        openHeader(u"MyPrilogGla"_s, payment);
    }

    /// Another payment request drawing `amount` on commitment line `podRb`.
    void drawn(double amount, const QString& podRb = u"01"_s)
    {
        addLine(u"prilogstavke"_s, addHeader(2, u"00000"_s + QString::number(++others + 1)), 1,
                u"BrojZahteva, PodRB, Iznos"_s, u"'500001', "_s + db::sql::text(podRb) + u", "_s
                + QString::number(amount));
    }

    qint64 commitment = 0;
    qint64 payment = 0;
    int others = 0;
};

TEST_F(RequestLineDialog, APaymentLineTakesTheCodesAndWhatRemainsOfTheCommitmentLineItNames)
{
    const struct {
        QString name;
        std::vector<double> others;
        QString podRb;
        QString message;
        QString ek; // empty: the line is cancelled
        double amount;
    } cases[] = {
        {u"the third line, not the second row"_s, {}, u"03"_s,
         u"Zahtev za preuzimanje obaveze br: 500001 (red.br. 03) iznosi: 2500.\r\nIznos zahteva pocev od preuzete "
         "obaveze: 0.\r\nOstalo neiskorisceno 2500."_s,
         u"425111"_s, 2500},
        {u"overdrawn"_s, {1200}, u"01"_s,
         u"Zahtev za preuzimanje obaveze br: 500001 (red.br. 01) iznosi: 1000.\r\nIznos zahteva pocev od preuzete "
         "obaveze: 1200.\r\nOstalo neiskorisceno -200."_s,
         u"463111"_s, -200},
        {u"used up"_s, {400, 600}, u"01"_s, u"Preuzeta obaveza je izmirena.\r\nOperacija otkazana."_s, QString(), 0},
        {u"no such line"_s, {}, u"02"_s, requests::kCommitmentLineUnknown, QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Removes the drawings of the previous case, which would otherwise reduce what remains in
        // this one.
        admin.exec(u"delete from Kor1God2024.prilogstavke"_s);
        for (double amount : c.others)
            drawn(amount);
        ui::ScriptedPrompter p;
        QString ek;
        core::Money amount;
        bool cancelled = false;
        whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
            EXPECT_EQ(d.windowTitle(), u"Zahtev za placanje sa preuzetom obavezom - unos transakcije"_s);
            EXPECT_FALSE(d.edit(u"EK"_s)->isEnabled()) << "the codes come from the commitment";
            type(d.edit(u"BrojZahteva"_s), u"500001"_s);
            // The leave methods are called directly, number first: the line number is looked up
            // within the commitment that the number names.
            d.leaveCommitmentNumber();
            type(d.edit(u"PodRB"_s), c.podRb);
            p.expectMessage();
            d.leaveCommitmentLine();
            // leaveCommitmentLine closes the dialog itself when the commitment is used up, so
            // visibility tells a cancelled line from one still open.
            cancelled = !d.isVisible();
            db::Dataset& lines = ds(u"MyPrilogStavke"_s);
            if (!cancelled) {
                // The codes and the amount are read first, because cancelling the record drops
                // them. The cancel then makes sure that the case saves nothing.
                ek = d.edit(u"EK"_s)->text();
                amount = lines.field(u"Iznos"_s).asMoney();
                lines.cancel();
                d.done(QDialog::Rejected);
            }
        });
        requests::ShowLineDialog(**w, nullptr, request(2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s));
        ASSERT_FALSE(p.prompts.empty());
        // Entry 0 is the modal run, entry 1 the message on leaving the line number.
        EXPECT_EQ(p.prompts[1].text, c.message);
        // An unknown line has an empty account in the table, as a cancelled one has, but its
        // dialog stays open. It is checked apart for that reason.
        if (c.name == u"no such line"_s) {
            EXPECT_FALSE(cancelled);
            EXPECT_EQ(ek, QString()) << "nothing is copied";
        } else {
            EXPECT_EQ(cancelled, c.ek.isEmpty());
            EXPECT_EQ(ek, c.ek);
            EXPECT_EQ(amount, core::Money::fromAmount(c.amount));
        }
        // Counts the lines of this payment alone, since the lines added by drawn() stand in the
        // same table under other requests.
        EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke where RecFin="_s
                        + QString::number(payment))
                      .toInt(),
                  0);
    }
}

TEST_F(RequestLineDialog, ClosingPostsThePaymentLineAndAnUnknownCommitmentIsReportedOnlyOnItsNumber)
{
    ui::ScriptedPrompter p;
    p.expectModalRun();
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<requests::TUnosStavkeF*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // A number that does not exist: reported when leaving it, and the line
        // number then says nothing.
        type(d->edit(u"BrojZahteva"_s), u"999999"_s);
        p.expectMessage();
        d->leaveCommitmentNumber();
        EXPECT_EQ(p.prompts.back().text, requests::kCommitmentNumberUnknown);
        type(d->edit(u"PodRB"_s), u"03"_s);
        // With an unknown commitment number there is nothing to look the line up in, and the user
        // has already been told. The count of prompts must not grow.
        const size_t before = p.prompts.size();
        d->leaveCommitmentLine();
        EXPECT_EQ(p.prompts.size(), before);

        // Correcting the number is enough: line number 03 stays as typed and is looked up anew,
        // which now brings the message on what remains.
        type(d->edit(u"BrojZahteva"_s), u"500001"_s);
        d->leaveCommitmentNumber();
        p.expectMessage();
        d->leaveCommitmentLine();
        d->reject(); // closing the window
        EXPECT_FALSE(d->isVisible()) << p.problems();
        // Ends the modal loop if the post was refused, so that a failure does not hang the test.
        if (d->isVisible())
            d->done(QDialog::Rejected);
    });
    EXPECT_TRUE(requests::ShowLineDialog(**w, nullptr, request(2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s)));
    // The flag must not stay set after the dialog has closed, or it would carry over to the next
    // one.
    EXPECT_FALSE((*w)->PostOnClose);
    EXPECT_EQ(value(u"select concat_ws('|', BrojZahteva, PodRB, EK, IzF, round(Iznos), Obavezaizmirenja) from "
                    "Kor1God2024.prilogstavke"_s)
                  .toString(),
              u"500001|03|425111|13|2500|1"_s);

    // Opened again, the line names an existing commitment line: no mark. A
    // line naming a missing one is marked light blue.
    admin.exec(u"update Kor1God2024.prilogstavke set PodRB='02'"_s);
    // The line was changed through the admin connection, so the dataset has to read it again
    // before the dialog opens on it.
    db::Dataset& lines = ds(u"MyPrilogStavke"_s);
    (*w)->RefreshKeepPosition(lines);
    lines.first();
    whileShown<requests::TUnosStavkeF>(p, [](requests::TUnosStavkeF& d) {
        EXPECT_EQ(background(d.edit(u"PodRB"_s)), requests::kReferenceNotFound);
        EXPECT_NE(background(d.edit(u"BrojZahteva"_s)), requests::kReferenceNotFound);
        d.done(QDialog::Rejected);
    });
    EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s, false)));
}

TEST_F(RequestLineDialog, InsertOnALineTheRequestRefusesKeepsTheDialogOnThatLine)
{
    ui::ScriptedPrompter p;
    whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
        db::Dataset& lines = ds(u"MyPrilogStavke"_s);
        type(d.edit(u"BrojZahteva"_s), u"500001"_s);
        // Zero is the boundary: an amount has to be above it for the line to be posted.
        type(d.edit(u"Iznos"_s), u"0"_s);
        p.expectMessage();
        d.insertLine();
        EXPECT_EQ(p.prompts.back().text, requests::kAmountNotPositive);
        EXPECT_TRUE(d.isVisible());
        // The Insert state alone would also fit a fresh line started after a post. The commitment
        // number still in the record shows that it is the refused line.
        EXPECT_EQ(lines.state(), db::Dataset::State::Insert);
        EXPECT_EQ(lines.field(u"BrojZahteva"_s).asString(), u"500001"_s) << "still the same line";
        d.cancelLine();
    });
    EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s)));
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 0);
}

TEST_F(RequestLineDialog, EscapeAndCtrlECancelTheLineFromAnyFieldAndTheCommandsAreShown)
{
    // Each shortcut is tried from different kinds of widget, because the focused one receives the
    // key first and could keep it for itself.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus; // a line field, or "check" for the check box
    } cases[] = {
        {"Escape in a text box", Qt::Key_Escape, Qt::NoModifier, "Opis"},
        {"Escape in the amount", Qt::Key_Escape, Qt::NoModifier, "Iznos"},
        {"Ctrl+E in a text box", Qt::Key_E, Qt::ControlModifier, "Opis"},
        {"Ctrl+E in the amount", Qt::Key_E, Qt::ControlModifier, "Iznos"},
        {"Ctrl+E on the check box", Qt::Key_E, Qt::ControlModifier, "check"},
        {"Escape on the check box", Qt::Key_Escape, Qt::NoModifier, "check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedPrompter p;
        bool closed = false;
        whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
            ASSERT_NE(d.Snimi, nullptr);
            ASSERT_NE(d.Odustani, nullptr);
            EXPECT_FALSE(d.Snimi->isHidden());
            EXPECT_FALSE(d.Odustani->isHidden());
            // Gives the line some content, so that the cancel has an edit to discard.
            type(d.edit(u"Opis"_s), u"nesto"_s);
            // The check box and the edit are of different types, so both sides are cast to QWidget
            // for the conditional to have one type.
            QWidget* focus = QString::fromLatin1(c.focus) == u"check"_s
                ? static_cast<QWidget*>(d.Obavezaizmirenja)
                : static_cast<QWidget*>(d.edit(QString::fromLatin1(c.focus)));
            ASSERT_NE(focus, nullptr);
            focus->setFocus();
            QTest::keyClick(focus, c.key, c.modifiers);
            // Recorded here, because whileShown closes a dialog that is still open and would hide
            // a shortcut that did nothing.
            closed = !d.isVisible();
        });
        EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s)));
        EXPECT_TRUE(closed);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(ds(u"MyPrilogStavke"_s).state(), db::Dataset::State::Browse);
        EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 0);
    }
}

TEST_F(RequestLineDialog, ASecondChangeOfOneCommitmentLineIsCancelled)
{
    const qint64 first = addHeader(6, u"600001"_s);
    addLine(u"prilogstavke6"_s, first, 1, u"BrojZahteva, PodRB, Iznos, DatPl, DatumPlacanja"_s,
            u"'500001', '01', 1200, '2024-06-01', '01.06'"_s);
    const qint64 second = addHeader(6, u"600002"_s);
    openHeader(u"MyprilogGla6"_s, second);
    ui::ScriptedPrompter p;
    bool closed = false;
    whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
        // A change line has a reason in place of a description. edit() gives null for a field that
        // the dialog of this kind does not show.
        EXPECT_NE(d.edit(u"Razlog"_s), nullptr);
        EXPECT_EQ(d.edit(u"Opis"_s), nullptr);
        type(d.edit(u"BrojZahteva"_s), u"500001"_s);
        d.leaveCommitmentNumber();
        type(d.edit(u"PodRB"_s), u"01"_s);
        p.expectMessage();
        d.leaveCommitmentLine();
        closed = !d.isVisible();
    });
    EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(6, u"MyprilogGla6"_s, u"MyPrilogStavke6"_s)));
    EXPECT_TRUE(closed);
    // The modal run and one message: the commitment number itself was accepted without a word, and
    // the refusal came on leaving the line number.
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[1].text, requests::kCommitmentLineChanged);
    // The one row left is that of the first request.
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke6"_s).toInt(), 1);
}

TEST_F(LineDialogs, APaymentWithoutCommitmentMarksAnAccountThatNeedsOneAboveTheThreshold)
{
    // Sets the threshold that the cases stand around: 1000 is not marked, 1000.01 is.
    admin.exec(u"update konfiguracija.opcije set GranicaObaveza=1000"_s);
    (*w)->MyOpcije->refresh();
    const qint64 header = addHeader(1, u"100001"_s);
    // The amount and the urgent flag matter only for an account that needs a commitment. Account
    // 252111 has neither flag and is marked at 10 even when urgent, while 463111 passes at 5000.
    const struct {
        QString account;
        double amount;
        int urgent;
        bool marked;
    } cases[] = {
        {u"425111"_s, 1000, 0, false},   // needs a commitment, but not at the threshold
        {u"425111"_s, 1000.01, 0, true}, // one cent above it
        {u"425111"_s, 5000, 1, false},   // urgent
        {u"252111"_s, 10, 1, true},      // may be paid neither with nor without one
        {u"463111"_s, 5000, 0, false},   // may be paid without one
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.account + u' ' + QString::number(c.amount)).toStdString());
        const qint64 line = addLine(u"prilogstavke1"_s, header, ++number, u"EK, Iznos, hitno"_s,
                                    db::sql::text(c.account) + u", "_s + QString::number(c.amount, 'f', 2) + u", "_s
                                        + QString::number(c.urgent));
        // The header is opened again for each case so that its lines include the one just added.
        // The lines of earlier cases stay, so the new one is found by its record and not by
        // position.
        openHeader(u"MyPrilogGla1"_s, header);
        ASSERT_TRUE(ds(u"MyPrilogStavke1"_s).locate(u"Record"_s, line));
        ui::ScriptedPrompter p;
        bool marked = false;
        whileShown<requests::TUnosStavkeF>(p, [&](requests::TUnosStavkeF& d) {
            marked = shell::IsMarked(d.edit(u"EK"_s));
            EXPECT_EQ(d.edit(u"BrojZahteva"_s), nullptr) << "no commitment reference";
            EXPECT_NE(d.Hitno, nullptr);
        });
        // An existing line is opened, and whileShown closes it without a save, so the answer is
        // false.
        EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(1, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s, false)));
        EXPECT_EQ(marked, c.marked);
    }

    // A new line without an account has neither flag.
    ui::ScriptedPrompter p;
    whileShown<requests::TUnosStavkeF>(p, [](requests::TUnosStavkeF& d) {
        // An empty account permits payment neither with nor without a commitment, so it is marked
        // like 252111, before any amount is entered.
        EXPECT_TRUE(shell::IsMarked(d.edit(u"EK"_s)));
        EXPECT_FALSE(shell::IsMarked(d.edit(u"FK"_s))) << "the digit marks are for existing lines";
        d.cancelLine();
    });
    EXPECT_FALSE(requests::ShowLineDialog(**w, nullptr, request(1, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s)));
    EXPECT_EQ(ds(u"MyPrilogStavke1"_s).state(), db::Dataset::State::Browse);
}

// --- the cancellation line dialog ------------------------------------------

TEST_F(LineDialogs, ACancellationLineLooksItsNumberUpInTheTableOfTheCancelledKindAndOnlyWarns)
{
    // The number 000777 exists as a payment without commitment and not as a request with one, so
    // the outcome of the lookup depends on the radio button alone.
    addHeader(1, u"000777"_s);
    const qint64 header = addHeader(4, u"400001"_s);
    openHeader(u"MyPrilogGla4"_s, header);
    ui::ScriptedPrompter p;
    whileShown<requests::TUnosStavkeOtkazF>(p, [&](requests::TUnosStavkeOtkazF& d) {
        EXPECT_EQ(d.windowTitle(), u"Otkazivanje zahteva za placanje i transfer sredstava - unos transakcije"_s);
        for (const QLineEdit* e : {static_cast<QLineEdit*>(d.DBEdit17), static_cast<QLineEdit*>(d.DBEdit3),
                                   static_cast<QLineEdit*>(d.DBEdit2), static_cast<QLineEdit*>(d.DBMemo1)})
            EXPECT_FALSE(shell::IsMarked(e)) << "a new line shows no marks: " << e->objectName().toStdString();
        EXPECT_TRUE(d.DBRadioGroup1->button(0)->isChecked()) << "Sa preuzetom obavezom";

        d.DBRadioGroup1->button(1)->click(); // Bez preuzete obaveze
        type(d.DBEdit3, u"000777"_s);
        d.leaveNumber();
        // The single entry is the modal run, so leaving the number raised no message.
        EXPECT_TRUE(p.prompts.size() == 1u) << "found among the payments without commitment";
        // The same number, now looked up among the requests with a commitment, is not found. The
        // text stays in the box all the same.
        d.DBRadioGroup1->button(0)->click();
        p.expectMessage();
        d.leaveNumber();
        EXPECT_EQ(p.prompts.back().text, requests::kCommitmentNumberUnknown);

        // This leave and the next one warn without holding the user back: the unknown direct user
        // stays in the field and the reason stays empty.
        type(d.DBEdit17, u"1234"_s);
        p.expectMessage();
        d.leaveDirectUser();
        EXPECT_EQ(p.prompts.back().text, u"U bazi ne postoji uneta sifra direktnog korisnika"_s);
        EXPECT_EQ(p.prompts.back().caption, u"Upozorenje"_s);
        p.expectMessage();
        d.leaveReason();
        EXPECT_EQ(p.prompts.back().text, u"Polje <razlog otkazivanje> ne sme biti prazno."_s);
        // For this dialog closing the window posts the line, even with the warnings above
        // unresolved.
        d.reject(); // closing saves the incomplete line
        EXPECT_FALSE(d.isVisible()) << p.problems();
    });
    EXPECT_TRUE(requests::ShowLineDialog(**w, nullptr, request(4, u"MyPrilogGla4"_s, u"MyPrilogStavke4"_s)));
    // The number and the direct user are stored as typed although both were warned about, and
    // Validate is 0. The kind is that of the radio button clicked last.
    EXPECT_EQ(value(u"select concat_ws('|', VrstaZahteva, BrojZahteva, DK, Validate) from Kor1God2024.prilogstavke4"_s)
                  .toString(),
              u"Sa preuzetom obavezom|000777|1234|0"_s);

    whileShown<requests::TUnosStavkeOtkazF>(p, [](requests::TUnosStavkeOtkazF& d) {
        // The marks that a new line did not show appear now that the saved line is opened again.
        EXPECT_TRUE(shell::IsMarked(d.DBEdit17)) << "four digits";
        EXPECT_TRUE(shell::IsMarked(d.DBEdit2)) << "no term";
        EXPECT_EQ(background(d.DBEdit3), requests::kReferenceNotFound);
        // done() and not reject(), which would post the line again.
        d.done(QDialog::Rejected);
    });
    requests::ShowLineDialog(**w, nullptr, request(4, u"MyPrilogGla4"_s, u"MyPrilogStavke4"_s, false));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
