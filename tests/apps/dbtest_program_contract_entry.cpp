// Entering a contract calculation in the windows the program opens from its
// contract menus after the real login, in both editions: a new calculation
// needs its rates, a header and a line are accepted only when complete (each
// edition with its own checks), an engagement is always normed, and the
// window cannot be closed while a line is being entered; the page's pickers
// and look-up lists write into the line (the standard edition's also the
// functional classification and the project), the line's codes show their
// names, and the tabs list the requests and postings made from the current
// calculation.

#include "program_fixture.h"
#include "code_list_pick.h"

#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "contracts/LineCalculation.h"
#include "contracts/ContractPage.h"
#include "contracts/PostingTabs.h"
#include "contracts/ContractWindows.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/WheelGuard.h"
#include "requests/entry/EntryLookupBox.h"
#include "schema/RowRefusals.h"
#include "testutil/WheelTurn.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TFrame22;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

// A calculation is entered in two steps, and the tests follow them: a header is begun with "Novi",
// filled and accepted, then lines are entered one after another until "back" returns the window to
// browsing. The fixture seeds the rates and code lists, and its two helpers bring a header or a
// line to a state that would be accepted. A refusal test then spoils one field and expects one
// message and a row still open. Fields are set either through the page's boxes, as typing does, or
// straight on the dataset, and stored rows are counted through the admin connection.
const QString kCancelled = u"\r\nOperacija otkazana."_s;

// Holds the seed and the helpers shared by the tests. The helpers must be kept in step with the
// checks of both editions: if a new required field is missing from them, the refusal tests would
// meet that field's message in place of their own.
class ProgramContractEntry : public ProgramWorld {
protected:
    void SetUp() override
    {
        // The windows on the smallest screen the program is made for.
        testutil::widgetApp(true);
        ProgramWorld::SetUp();
        // Stops here if the base set-up failed, since its fatal assertion does not end this
        // function.
        ASSERT_FALSE(HasFatalFailure());
        // The rates of the three contract kinds, the codes a line names.
        insertContractRates();
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv) values ('00001', 'Skola')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('autor', '0001', 1, 'Ana', 'Anic')"_s);
        // The kind a work contract's calculation is made for.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                   "('UgVrste', '001', 1, 'Predavanja')"_s);
        // Both accounts exist, but only 423599 is accepted on a line; 311111 is there so that a
        // refusal comes from the kind of account and not from a missing row.
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv, TipKonta) values "
                   "('423599', 'Ostale usluge', 'analiticki'), ('311111', 'Kapital', 'analiticki')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Izvori finansiranja', '01', 'Budzet'), ('Sifre placanja', '240', 'Honorari'), "
                   "('Sifre projekta', 'P1', 'Projekat jedan')"_s);
        // The sub-code takes its RecGla from the source's own Record, so 00 belongs to source 01
        // alone. The lines below use the pair 01 and 00.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select "
                   "'Podsifre IF', '00', 'Opsti', Record from Kor1God2024.sifrarnicistalni where "
                   "Sifrarnik='Izvori finansiranja'"_s);
        // The login comes last, so the program starts on a database that is already seeded.
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    TUnosAutoriF* open(const QString& menu, const QString& item)
    {
        return choose<TUnosAutoriF>(menu, item);
    }
    // The cast is unchecked: it holds for the contract windows opened here, whose mode is a
    // ContractMode, and must not be used with a window of another mode.
    static TFrame22* page(TUnosAutoriF& form)
    {
        return static_cast<contracts::ContractMode&>(form.mode()).frame();
    }
    // Types into a box of the page. QLineEdit does not emit textEdited from setText, so the signal
    // is sent by hand to run what follows a user's typing. A missing box ends this helper with a
    // fatal failure, but the caller goes on.
    static void type(TUnosAutoriF& form, const QString& field, const QString& text)
    {
        QLineEdit* e = page(form)->edit(field);
        ASSERT_NE(e, nullptr) << field.toStdString();
        e->setText(text);
        Q_EMIT e->textEdited(text);
    }
    /// "Novi" of the window and a header filled to pass, but for the fields
    /// the caller changes afterwards.
    void newCompleteHeader(TUnosAutoriF& form)
    {
        form.buttonNovi->click();
        ASSERT_EQ(form.goreS()->state(), db::Dataset::State::Insert);
        type(form, u"IK"_s, u"00001"_s);
        type(form, u"overava"_s, u"01"_s);
        type(form, u"odobrava"_s, u"02"_s);
        type(form, u"ProcNormTroskova"_s, u"20"_s);
        form.goreS()->field(u"VrstaObracuna"_s).setValue(u"normirani"_s);
        // The editions keep the functional classification in different places: the standard one in
        // the header's FK, the program-budget one in the line's strFK, which newCompleteLine
        // fills.
        if (!policy.isProgramBudget())
            type(form, u"FK"_s, u"912"_s);
    }
    // Counts headers of all kinds through the admin connection, so a header still being inserted
    // in the window is not included.
    qint64 headers() { return admin.scalar(u"select count(*) from Kor1God2024.ugovorigl"_s).toLongLong(); }

    /// The line's "Novi" and a line filled to pass, of `amount` paid as
    /// `payment`.
    void newCompleteLine(TUnosAutoriF& form, const QString& amount = u"10000"_s,
                         const QString& payment = {})
    {
        page(form)->lineNew->click();
        db::Dataset* l = form.UniverDS();
        ASSERT_EQ(l->state(), db::Dataset::State::Insert);
        // The source IzF is written before KontoPlac and PIF, which depend on it; choosing a
        // source with its picker empties both. SP is filled and strPASifra left empty, because the
        // program-budget edition wants exactly one of the two.
        for (const auto& [field, value] :
             std::vector<std::pair<QString, QString>>{{u"SifraZaposlenog"_s, u"0001"_s},
                                                      {u"Konto"_s, u"423599"_s},
                                                      {u"PEK"_s, u"00"_s},
                                                      {u"IzF"_s, u"01"_s},
                                                      {u"KontoPlac"_s, u"791111"_s},
                                                      {u"PIF"_s, u"00"_s},
                                                      {u"strPlacanje_Sifra"_s, u"240"_s},
                                                      {u"strProgram_Sifra"_s, u"0101"_s},
                                                      {u"SP"_s, u"P1"_s},
                                                      {u"Iznos"_s, amount}})
            l->field(field).setAsString(value);
        // With no payment given, the value that "Novi" put into the line stays.
        if (!payment.isEmpty())
            l->field(u"Vrstaisplate"_s).setValue(payment);
        if (policy.isProgramBudget())
            l->field(u"strFK"_s).setValue(u"912"_s);
        // The line's number is filled in just when "Novi" left it null, so a number proposed by
        // the window is kept.
        if (l->field(u"BrojDokumenta"_s).isNull())
            l->field(u"BrojDokumenta"_s).setValue(1);
    }
};

TEST_P(ProgramContractEntry, ANewCalculationNeedsItsRatesAndAHeaderIsAcceptedOnlyWhenComplete)
{
    // Without the income-tax rate no header is begun.
    admin.exec(u"update Kor1God2024.sifrarnici set AutoriPD=NULL where Sifrarnik='Konstante'"_s);
    TUnosAutoriF* form = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->buttonNovi->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].caption.contains(u"2062"_s)) << p.prompts[0].caption.toStdString();
        // The state stays Browse: the missing rate is noticed before an insert begins, so there is
        // nothing to cancel.
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse);
    }
    admin.exec(u"update Kor1God2024.sifrarnici set AutoriPD=10 where Sifrarnik='Konstante'"_s);
    // The rate was changed over the admin connection, so the window's open dataset still holds the
    // null one; without rereading it the next "Novi" would be refused as well.
    form->podaci().RefreshKeepPosition(*form->podaci().dataset(u"KonstAutori"_s));

    struct Case {
        QString field, value; ///< what is taken away from the complete header
        QString message;      ///< the refusal
        bool standardOnly = false;
    };
    // Each case empties one field of a complete header, so just one check can fail. The
    // percentage's message is the one without the closing line about the cancelled operation.
    const Case cases[] = {
        {u"IK"_s, {}, u"Nije pravilno popunjeno polje <Sifra indirektnog korisnika>."_s + kCancelled},
        // The standard edition asks for the classification before the persons.
        {u"FK"_s, {}, u"Nije pravilno popunjeno polje <Sifra funkcionalne klasifikacije>."_s + kCancelled, true},
        {u"overava"_s, {}, u"Nije pravilno popunjeno polje <Overava>."_s + kCancelled},
        {u"odobrava"_s, {}, u"Nije pravilno popunjeno polje <Odobrava>."_s + kCancelled},
        {u"ProcNormTroskova"_s, {}, u"Morate popuniti i procenat normiranih troskova"_s},
    };
    for (const Case& c : cases) {
        // The program-budget header has no classification to take away.
        if (c.standardOnly && policy.isProgramBudget())
            continue;
        SCOPED_TRACE(c.field.toStdString());
        newCompleteHeader(*form);
        if (!policy.isProgramBudget() && c.field == u"overava"_s)
            type(*form, u"FK"_s, u"912"_s);
        type(*form, c.field, c.value);
        // The percentage is cleared in the row too, so that it is null there whatever the box made
        // of an empty text.
        if (c.field == u"ProcNormTroskova"_s)
            form->goreS()->field(c.field).clear();
        ui::ScriptedPrompter p;
        p.expectMessage();
        page(*form)->headerAccept->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Insert) << "the header stays as typed";
        // Cancelling leaves the insert, so that "Novi" of the next case starts from browsing.
        page(*form)->headerCancel->click();
    }
    EXPECT_EQ(headers(), 0);

    // Complete: stored, and the lines are entered next.
    newCompleteHeader(*form);
    page(*form)->headerAccept->click();
    EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse);
    EXPECT_EQ(headers(), 1);
    // Accepting the header hands over to the lines: their "Novi" opens, the header's accept button
    // closes.
    EXPECT_TRUE(page(*form)->lineNew->isEnabled());
    EXPECT_FALSE(page(*form)->headerAccept->isEnabled());
    EXPECT_FALSE(form->Panel1->isEnabled()) << "the window's buttons wait for the lines";

    // A calculation of actual costs needs no percentage.
    page(*form)->lineBack->click();
    newCompleteHeader(*form);
    form->goreS()->field(u"VrstaObracuna"_s).setValue(u"stvarni"_s);
    // The same empty percentage was refused above for a normed calculation; with "stvarni" it has
    // to pass, which brings the count to two headers.
    form->goreS()->field(u"ProcNormTroskova"_s).clear();
    page(*form)->headerAccept->click();
    EXPECT_EQ(headers(), 2);
    // The two boxes take turns with the kind of calculation. isVisibleTo asks whether the box
    // would show if the window did, so the check does not need a window on the screen.
    EXPECT_FALSE(page(*form)->edit(u"ProcNormTroskova"_s)->isVisibleTo(form));
    EXPECT_TRUE(page(*form)->edit(u"Troskovi"_s)->isVisibleTo(form));
}

TEST_P(ProgramContractEntry, ALineIsAcceptedOnlyWithItsCodesAndTheWindowStaysOpenWhileItIsEntered)
{
    TUnosAutoriF* form = open(u"UgovorDelo"_s, u"MenuItem13"_s);
    ASSERT_NE(form, nullptr);
    newCompleteHeader(*form);
    page(*form)->headerAccept->click();
    ASSERT_EQ(headers(), 1);

    // With both flags false a case runs in both editions; a flag limits it to the edition named.
    struct Case {
        QString field, value, message;
        bool programBudgetOnly = false, standardOnly = false;
    };
    // Both ways of breaking the rule are tried on a line that has project P1 and no activity:
    // adding activity 0001 fills both fields, clearing SP empties both. The message is the same.
    const QString eitherOr = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja "
                             "popunjena ili oba polja prazna)."_s
        + kCancelled;
    const Case cases[] = {
        {u"Konto"_s, u"311111"_s, u"Nije pravilno popunjeno polje <Sifra ekonomske klasifikacije>."_s + kCancelled},
        {u"strPASifra"_s, u"0001"_s, eitherOr, true},
        {u"SP"_s, {}, eitherOr, true},
        {u"SP"_s, u"P9"_s, u"Nije pravilno popunjeno polje <Sifra projekta>."_s + kCancelled, false, true},
        {u"PIF"_s, u"07"_s, u"Nije pravilno popunjeno polje <Podsifra izvora finansiranja>."_s + kCancelled},
        {u"strPlacanje_Sifra"_s, u"999"_s, u"Nije pravilno popunjeno polje <Šifra plaćanja>."_s + kCancelled},
        // The line's number in its series, whatever a box that takes digits
        // left of a text typed into it ("AH-1").
        {u"BrojDokumenta"_s, u"-1"_s,
         u"Polje <Broj dokumenta> je redni broj stavke obračuna i mora biti ceo broj veći od nule (uneto je -1)."_s
             + kCancelled},
        // A code that names nobody under contract is named.
        {u"SifraZaposlenog"_s, u"0015"_s,
         u"Lice sa šifrom [0015] nije u \"Sifrarnik angazovanih lica po ugovoru\"; izaberite ga dugmetom pored "
         "polja."_s
             + kCancelled},
    };
    for (const Case& c : cases) {
        // The standard edition is not asked for either an activity or a project; its own case is a
        // project code, P9, that the list does not hold.
        if ((c.programBudgetOnly && !policy.isProgramBudget()) || (c.standardOnly && policy.isProgramBudget()))
            continue;
        SCOPED_TRACE((c.field + u'=' + c.value).toStdString());
        newCompleteLine(*form);
        // The bad value is set last, over a line that would otherwise pass, and as text, so the
        // field converts it as it does for the other values.
        form->UniverDS()->field(c.field).setAsString(c.value);
        ui::ScriptedPrompter p;
        p.expectMessage();
        page(*form)->lineAccept->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        // A refusal leaves the row in Insert, with what was entered still there to be corrected.
        EXPECT_EQ(form->UniverDS()->state(), db::Dataset::State::Insert);

        // Closing now is refused, and the line's buttons say what ends it.
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        // The order matters here: it is the refused closing that marks the two buttons red, and
        // the checks after it look for that mark.
        EXPECT_FALSE(sub->close());
        EXPECT_TRUE(contracts::MarkedRed(page(*form)->lineAccept));
        EXPECT_TRUE(contracts::MarkedRed(page(*form)->lineCancel));
        // Cancelling the line ends the reason for the warning, so the mark has to go; it also
        // clears the way for the next case.
        page(*form)->lineCancel->click();
        EXPECT_FALSE(contracts::MarkedRed(page(*form)->lineAccept));
    }
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ugovoristavke"_s).toInt(), 0);

    newCompleteLine(*form);
    page(*form)->lineAccept->click();
    EXPECT_EQ(form->UniverDS()->state(), db::Dataset::State::Browse);
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ugovoristavke"_s).toInt(), 1);
    // Going back from the lines gives the window's buttons back, and after that the same closing
    // that was refused above succeeds.
    page(*form)->lineBack->click();
    EXPECT_TRUE(form->Panel1->isEnabled());
    EXPECT_TRUE(window->mdiArea()->activeSubWindow()->close()) << "nothing is being entered";
}

TEST_P(ProgramContractEntry, AnEngagementIsAlwaysNormed)
{
    // The header is written straight into the table, so that "Izmeni" has a row to edit in each
    // round.
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, VrstaObracuna, ProcNormTroskova) "
               "values (1, 'angazovanje', 'normirani', 20)"_s);
    TUnosAutoriF* form = open(u"ugovorAngazovanje"_s, u"MenuItem30"_s);
    ASSERT_NE(form, nullptr);
    // Reads what the box offers at the moment of the call, so that the same check can be repeated
    // after each change of state.
    const auto offered = [&] {
        QStringList out;
        for (int i = 0; i < page(*form)->Vrstaobracuna->count(); ++i)
            out << page(*form)->Vrstaobracuna->itemText(i);
        return out;
    };
    EXPECT_EQ(offered(), QStringList{u"normirani"_s});
    // Insert, cancel, edit and cancel are repeated because each switch sets the box up anew; a
    // second entry that came back, or "normirani" listed twice, would show in a later round.
    for (int round = 0; round < 3; ++round) {
        form->buttonNovi->click();
        EXPECT_EQ(form->goreS()->field(u"VrstaObracuna"_s).asString(), u"normirani"_s);
        EXPECT_FALSE(page(*form)->Vrstaobracuna->isEnabled());
        EXPECT_EQ(offered(), QStringList{u"normirani"_s});
        page(*form)->headerCancel->click();
        EXPECT_EQ(offered(), QStringList{u"normirani"_s});
        form->buttonIzmeni->click();
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Edit);
        EXPECT_FALSE(page(*form)->Vrstaobracuna->isEnabled());
        EXPECT_EQ(offered(), QStringList{u"normirani"_s});
        page(*form)->headerCancel->click();
    }
    // Still the one seeded header: the three rounds were all cancelled.
    EXPECT_EQ(headers(), 1);
    // The author-fee window still offers both.
    TUnosAutoriF* authors = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(authors, nullptr);
    EXPECT_EQ(page(*authors)->Vrstaobracuna->count(), 2);
}

TEST_P(ProgramContractEntry, ThePagesPickersAndListsWriteIntoTheLineAndItsGridShowsWhileLinesAreEntered)
{
    // Source 02 is added without a revenue account while 01 gets exactly one, so choosing 02 must
    // leave the account empty and choosing 01 must propose 791111.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
               "('Izvori finansiranja', '02', 'Donacije'), ('Sifre programa', '0101', 'Obrazovanje')"_s);
    // Source 01's one revenue account, as "Kontiranje prihoda" holds it.
    admin.exec(u"insert into Kor1God2024.kontazatv (Vrsta, RecGla, Broj, Konto, Opis) select '7', Record, 1, "
               "'791111', 'Prihodi iz budzeta' from Kor1God2024.sifrarnicistalni where "
               "Sifrarnik='Izvori finansiranja' and Sifra='01'"_s);
    TUnosAutoriF* form = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    newCompleteHeader(*form);
    page(*form)->headerAccept->click();
    ASSERT_EQ(headers(), 1);
    // The grid is shown during the line step but is disabled while a line is open, and comes back
    // to use when that line is cancelled.
    EXPECT_TRUE(form->dbGrid1->isVisibleTo(form)) << "the lines grid while lines are entered";
    page(*form)->lineNew->click();
    db::Dataset* line = form->UniverDS();
    ASSERT_EQ(line->state(), db::Dataset::State::Insert);
    EXPECT_FALSE(form->dbGrid1->isEnabled()) << "not while a line is edited";
    // The persons' list shows a person's own columns; "Svrha plac." says
    // how long a purpose may be.
    const QStringList columns = programtest::PickerColumns(page(*form)->picker(u"SifraZaposlenog"_s));
    EXPECT_EQ(columns.size(), 4) << columns.join(u" | "_s).toStdString();
    for (const QString& own : {u"Ime"_s, u"Prezime"_s, u"JMBG"_s})
        EXPECT_TRUE(columns.contains(own)) << columns.join(u" | "_s).toStdString();
    EXPECT_EQ(page(*form)->edit(u"strPlacanjeSvrha_Sifra"_s)->placeholderText(), u"najviše 20 znakova"_s);

    // A picker takes the row chosen with "Prenos"; leaving it changes nothing.
    const auto pick = [](QPushButton* button, const QString& code) {
        // The click below does not return until the picker closes, so its answer is queued
        // beforehand. The code is captured by value because the timer runs later, inside the
        // picker's event loop.
        QTimer::singleShot(0, [code] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // An empty code, or one the list does not hold, closes the picker without a choice, so
            // the test does not stay waiting in it.
            if (!code.isEmpty() && picker->list()->locate(u"Sifra"_s, QVariantList{code}))
                picker->BitBtn8->click();
            else
                picker->reject();
        });
        ui::ScriptedPrompter p;
        p.expectModalRun();
        button->click();
    };
    line->field(u"KontoPlac"_s).setValue(u"791111"_s);
    // Account and sub-code are filled first, so that leaving the picker can be seen to keep them
    // and choosing source 02 to empty them.
    line->field(u"PIF"_s).setValue(u"00"_s);
    pick(page(*form)->picker(u"IzF"_s), {});
    EXPECT_EQ(line->field(u"KontoPlac"_s).asString(), u"791111"_s) << "left without a choice";
    pick(page(*form)->picker(u"IzF"_s), u"02"_s);
    EXPECT_EQ(line->field(u"IzF"_s).asString(), u"02"_s);
    EXPECT_EQ(line->field(u"KontoPlac"_s).asString(), QString()) << "a new source empties its revenue account";
    EXPECT_EQ(line->field(u"PIF"_s).asString(), QString()) << "and its sub-code";
    pick(page(*form)->picker(u"IzF"_s), u"01"_s);
    EXPECT_EQ(line->field(u"KontoPlac"_s).asString(), u"791111"_s) << "the source's own revenue account proposed";
    {
        // The revenue accounts belong to a source, so with none chosen the picker has nothing to
        // list and asks for the source first.
        line->field(u"IzF"_s).setValue(QString());
        ui::ScriptedPrompter p;
        p.expectMessage();
        page(*form)->picker(u"KontoPlac"_s)->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Morate da izaberete izvor finansiranja"_s);
    }

    // The program list shows code and name and stores the code; Del empties it.
    requests::EntryLookupBox* programs = page(*form)->lookup(u"strProgram_Sifra"_s);
    ASSERT_NE(programs, nullptr);
    programs->choose(u"0101"_s);
    EXPECT_EQ(line->field(u"strProgram_Sifra"_s).asString(), u"0101"_s);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key at once and directly to the box, so the event may live on the
    // stack and the box needs no keyboard focus.
    QApplication::sendEvent(programs, &del);
    EXPECT_EQ(line->field(u"strProgram_Sifra"_s).asString(), QString());
    // A page without a list for the field gives null, and that is how the two editions are told
    // apart here.
    EXPECT_EQ(page(*form)->lookup(u"SP"_s) != nullptr, policy.isProgramBudget())
        << "the standard edition types its project code";

    page(*form)->lineCancel->click();
    EXPECT_TRUE(form->dbGrid1->isEnabled());
    // Leaving the line step hides the grid again, as the last check shows.
    page(*form)->lineBack->click();
    EXPECT_FALSE(form->dbGrid1->isVisibleTo(form)) << "back to browsing";
}

TEST_P(ProgramContractEntry, TheLinesCodesShowTheirNamesAndTheStandardEditionPicksClassificationAndProject)
{
    // One sub-code under each account, of the same code.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select "
               "'Podsifre ek klas', '00', if(Konto='423599', 'Osnovna', 'Druga'), Record from Kor1God2024.konta"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
               "('Svrhe placanja', '101', 'Isplata'), ('Funkcionalne klasifikacije', '912', 'Osnovno obrazovanje')"_s);
    const bool pb = policy.isProgramBudget();
    TUnosAutoriF* form = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    TFrame22& frame = *page(*form);
    // Like the picker helper of the test before, but here the code has to be in the list and no
    // prompt may be left unanswered.
    const auto pick = [](QPushButton* button, const QString& code) {
        ASSERT_NE(button, nullptr);
        QTimer::singleShot(0, [code] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->list()->locate(u"Sifra"_s, QVariantList{code}));
            picker->BitBtn8->click();
        });
        ui::ScriptedPrompter p;
        p.expectModalRun();
        button->click();
        EXPECT_EQ(p.problems(), std::string());
    };

    // The functional classification of the standard edition's header, with
    // its picker switched with the header.
    EXPECT_EQ(frame.picker(u"FK"_s) != nullptr, !pb);
    newCompleteHeader(*form);
    if (!pb) {
        EXPECT_TRUE(frame.picker(u"FK"_s)->isEnabled());
        // newCompleteHeader has already typed 912; it is emptied so that the value found
        // afterwards can have come from the picker alone.
        form->goreS()->field(u"FK"_s).setValue(QString());
        pick(frame.picker(u"FK"_s), u"912"_s);
        EXPECT_EQ(form->goreS()->field(u"FK"_s).asString(), u"912"_s);
    }
    page(*form)->headerAccept->click();
    ASSERT_EQ(headers(), 1);
    if (!pb) {
        EXPECT_FALSE(frame.picker(u"FK"_s)->isEnabled()) << "not while the lines are entered";
    }

    frame.lineNew->click();
    db::Dataset* line = form->UniverDS();
    ASSERT_EQ(line->state(), db::Dataset::State::Insert);
    // The project is reached in two ways: the standard edition has a picker beside a typed code,
    // the program-budget edition a list box, so just one of them has this button.
    EXPECT_EQ(frame.picker(u"SP"_s) != nullptr, !pb) << "the program-budget edition lists its projects";
    if (!pb) {
        pick(frame.picker(u"SP"_s), u"P1"_s);
        EXPECT_EQ(line->field(u"SP"_s).asString(), u"P1"_s);
    }
    struct Case {
        QString field, value;
        std::vector<std::pair<QString, QString>> names; ///< name box of a code, its text
    };
    // The cases build on one another, all on the same line. PEK 00 is called "Osnovna" under
    // account 423599; the next case changes just the account to 311111, and the same 00 must now
    // read "Druga". Reordering them would change the expected names.
    const Case cases[] = {
        {u"Konto"_s, u"423599"_s, {{u"Konto"_s, u"Ostale usluge"_s}}},
        {u"PEK"_s, u"00"_s, {{u"PEK"_s, u"Osnovna"_s}}},
        // The sub-code's name is its account's.
        {u"Konto"_s, u"311111"_s, {{u"Konto"_s, u"Kapital"_s}, {u"PEK"_s, u"Druga"_s}}},
        {u"IzF"_s, u"01"_s, {{u"IzF"_s, u"Budzet"_s}}},
        {u"PIF"_s, u"00"_s, {{u"PIF"_s, u"Opsti"_s}}},
        {u"strPlacanje_Sifra"_s, u"240"_s, {{u"strPlacanje_Sifra"_s, u"Honorari"_s}}},
        {u"strPlacanjeSvrha_Sifra"_s, u"101"_s, {{u"strPlacanjeSvrha_Sifra"_s, u"Isplata"_s}}},
        // A code its list lacks has no name.
        {u"IzF"_s, u"77"_s, {{u"IzF"_s, QString()}, {u"PIF"_s, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + u'=' + c.value).toStdString());
        // The value goes to the dataset and not into a box, so the names have to follow the field
        // itself.
        line->field(c.field).setAsString(c.value);
        for (const auto& [code, name] : c.names) {
            QLineEdit* box = frame.nameBox(code);
            ASSERT_NE(box, nullptr) << code.toStdString();
            EXPECT_EQ(box->text(), name) << code.toStdString();
            EXPECT_TRUE(box->isReadOnly());
        }
    }
    if (!pb) {
        EXPECT_EQ(frame.nameBox(u"SP"_s)->text(), u"Projekat jedan"_s);
    }
    // The line is dropped and the window returns to browsing before the evidence account is looked
    // at.
    frame.lineCancel->click();
    frame.lineBack->click();
    // The standard edition leaves the evidence account as laid out.
    requests::EntryLookupBox* evidence = frame.lookup(u"strEvidRacSifra"_s);
    ASSERT_NE(evidence, nullptr);
    EXPECT_EQ(evidence->isEnabled(), !pb);
}

TEST_P(ProgramContractEntry, TheTabsListWhatWasMadeFromTheCurrentCalculationOfTheWindowsKind)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
               "('UgVrste', '001', 1, 'Predavanja'), ('UgVrste', '002', 2, 'Prevodi')"_s);
    // Number 1 appears three times, as an author fee and as a work contract of each sub-kind. A
    // tab that matched by number alone would mix their requests.
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora) values "
               "(1, 'autor', ''), (2, 'autor', ''), (1, 'delo', '001'), (1, 'delo', '002')"_s);
    // Requests of author fee 1, of author fee 2, and of work contract 1 of
    // each sub-kind; the posting order of author fee 1.
    admin.exec(u"insert into Kor1God2024.priloggla (BrojZahteva, Iznos, vrstaDod, VrstaDod2, RecFinDod) values "
               "('000011', 100, 'autor', '', 1), ('000012', 200, 'autor', '', 2), "
               "('000013', 300, 'delo', '001', 1), ('000014', 400, 'delo', '002', 1)"_s);
    // Requests are kept in two tables. This one is in the second, so the tab of author fee 1 has
    // to list 000011 and 000021 together.
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, Iznos, vrstaDod, VrstaDod2, RecFinDod) values "
               "('000021', 150, 'autor', '', 1)"_s);
    // The mark is a named object, so it lasts for both inserts below, the posting's header and its
    // line.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    // The posting carries the kind "autorObr", where the requests of the same calculation carry
    // "autor".
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, Opis, VrstaDod, VrstaDod2, RecFinDod) "
               "values (7, 1, 'Obracun 1', 'autorObr', '', 1)"_s);
    // The posting line takes its RecGla from the header just written, whose Record is not known
    // beforehand.
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug) select Record, '423599', 100 from "
               "Kor1God2024.finglava"_s);
    // Collects one field of all rows and sorts the result, so the order of the rows does not
    // matter. A dataset that is missing or not open counts as having no rows. The dataset is left
    // at its end.
    const auto numbers = [](db::Dataset* d, const QString& field) {
        QStringList out;
        if (!d || !d->active())
            return out;
        for (d->first(); !d->eof(); d->next())
            out << d->field(field).asString();
        out.sort();
        return out;
    };
    struct Case {
        QString menu, item, subKind;
        QStringList requests, postings;
    };
    // Author fee 1 must not show 000012, which is of calculation 2, nor 000013, which is of a work
    // contract. Work contract 1 of sub-kind 002 must show 000014 but not 000013 of sub-kind 001.
    const Case cases[] = {
        {u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s, {}, {u"000011"_s, u"000021"_s}, {u"7"_s}},
        {u"UgovorDelo"_s, u"MenuItem13"_s, u"002"_s, {u"000014"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TUnosAutoriF* form = open(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        if (!c.subKind.isEmpty()) {
            // The sub-kind is chosen before the header is looked for, because both sub-kinds have
            // a calculation 1 and the number alone would not say which.
            ASSERT_TRUE(form->UgVrsteS()->locate(u"Sifra"_s, c.subKind));
        }
        ASSERT_TRUE(form->goreS()->locate(u"BrojObracuna"_s, 1));
        EXPECT_EQ(numbers(form->podaci().dataset(u"UgZaht"_s), u"brojzahteva"_s), c.requests);
        EXPECT_EQ(numbers(form->podaci().dataset(u"KnjUgObr"_s), u"brojknjizenja"_s), c.postings);
        // Both tabs are offered even where nothing was posted, as for the work contract.
        EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet3)));
        EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet4)));
    }
    // They follow the current calculation, and hide while one is edited.
    TUnosAutoriF* form = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_TRUE(form->goreS()->locate(u"BrojObracuna"_s, 2));
    // Moving to calculation 2 is enough for the tab to change from two requests to the one of that
    // calculation.
    EXPECT_EQ(numbers(form->podaci().dataset(u"UgZaht"_s), u"brojzahteva"_s), QStringList{u"000012"_s});
    form->buttonIzmeni->click();
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet3)));
    page(*form)->headerCancel->click();
    EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet3)));
}

// "Stopa poreza na usluge:" of the contract constants says what it is, and
// a work contract's line shows what it took from a gross of 50 000,00 at
// the rate 20: 8 333,33 of services tax and 41 666,67 of gross left for the
// person's tax and contributions. The author fee's line, which pays none,
// shows neither.
TEST_P(ProgramContractEntry, TheServicesTaxRateSaysWhatItIsAndAWorkContractsLineShowsWhatItTook)
{
    auto* constants = choose<codelists::TKonstanteF>(u"UgovorDelo"_s, u"MenuItem8"_s);
    ASSERT_NE(constants, nullptr);
    auto* rate = constants->findChild<QLineEdit*>(u"DBEdit_KorektivniFaktor"_s);
    auto* note = constants->findChild<QLabel*>(u"Note_KorektivniFaktor"_s);
    ASSERT_TRUE(rate && note);
    EXPECT_EQ(rate->text(), u"20"_s);
    EXPECT_TRUE(note->isVisibleTo(constants));
    // The note has to give the formula and its worked result, and say what to enter when no such
    // tax is paid; the fragments are checked one by one, so the wording between them may change.
    for (const QString& said : {u"samo za ugovore o delu"_s, u"bruto × stopa / 120"_s, u"porez na usluge 8.333,33"_s,
                                u"unesite 0"_s})
        EXPECT_TRUE(note->text().contains(said)) << said.toStdString();
    EXPECT_EQ(rate->toolTip(), note->text());
    constants->BitBtn9->click(); // "Odustani"

    TUnosAutoriF* form = open(u"UgovorDelo"_s, u"MenuItem13"_s);
    ASSERT_NE(form, nullptr);
    newCompleteHeader(*form);
    page(*form)->headerAccept->click();
    // The amount is entered as gross, so the tax is taken out of the 50 000 itself and not added
    // to it.
    newCompleteLine(*form, u"50000"_s, contracts::kGross);
    page(*form)->lineAccept->click();
    ASSERT_EQ(form->UniverDS()->state(), db::Dataset::State::Browse);
    QLineEdit* tax = page(*form)->edit(u"PorezUsluge"_s);
    QLineEdit* gross = page(*form)->edit(u"Bruto"_s);
    ASSERT_TRUE(tax && gross);
    EXPECT_TRUE(tax->isVisibleTo(form) && gross->isVisibleTo(form));
    // By the note's formula 50 000 × 20 / 120 is 8 333,333, stored as 8 333,33; the rest, 50 000
    // less 8 333,33, is the 41 666,67 of the next check.
    EXPECT_EQ(tax->text(), u"8.333,33"_s);
    EXPECT_EQ(gross->text(), u"41.666,67"_s);
    EXPECT_TRUE(tax->isReadOnly());
    page(*form)->lineBack->click();

    TUnosAutoriF* authors = open(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(authors, nullptr);
    // The box exists on the author fee's page as well and is hidden there, so it is its visibility
    // that is asked for.
    EXPECT_FALSE(page(*authors)->edit(u"PorezUsluge"_s)->isVisibleTo(authors));
}

// The mouse wheel turned over the line's page, maximised on a 1366×768
// screen, scrolls the page: "Vrsta isplate" and the lists of the line keep
// the values the user chose and do not take the keyboard from the box the
// user is typing into.
TEST_P(ProgramContractEntry, TheWheelOverTheLinesPageScrollsItAndChangesNoValueTheUserDidNotClick)
{
    // The guard is installed on the application object, not on single boxes, so the lists of the
    // page need no setting of their own.
    ui::installWheelGuard(testutil::widgetApp());
    window->setGeometry(0, 0, 1366, 700);
    window->show();
    // hasFocus() is true only inside the active window, so the window is made active before the
    // focus is given to the amount.
    QApplication::setActiveWindow(window.get());
    TUnosAutoriF* form = open(u"UgovorDelo"_s, u"MenuItem13"_s);
    ASSERT_NE(form, nullptr);
    window->mdiArea()->activeSubWindow()->showMaximized();
    newCompleteHeader(*form);
    page(*form)->headerAccept->click();
    page(*form)->lineNew->click();
    db::Dataset* line = form->UniverDS();
    ASSERT_EQ(line->state(), db::Dataset::State::Insert);
    QLineEdit* amount = page(*form)->edit(u"Iznos"_s);
    amount->setFocus();
    // Activation, layout and focus changes are delivered as events; they are let through before
    // the focus and the scroll range are read.
    QApplication::processEvents();
    ASSERT_TRUE(amount->hasFocus());
    auto* scroll = form->findChild<QScrollArea*>(u"Frame221Scroll"_s);
    ASSERT_NE(scroll, nullptr);
    // The scroll checks need a page with somewhere to go. If it fitted the window, the bar could
    // not leave 0 and they would fail without saying anything of the wheel.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page is taller than the window";

    // The way of payment the user chose.
    const QString payment = u"u bruto iznosu"_s;
    line->field(u"Vrstaisplate"_s).setValue(payment);
    ASSERT_EQ(page(*form)->Vrstaisplate->currentText(), payment);
    // One plain combo box and one look-up box, as the two kinds of list could each react to the
    // wheel in their own way.
    QList<QWidget*> boxes{page(*form)->Vrstaisplate, page(*form)->lookup(u"strProgram_Sifra"_s)};
    for (QWidget* box : boxes) {
        ASSERT_NE(box, nullptr);
        // The page goes back to the top for each box, so a position above 0 can come only from the
        // turn over that box.
        scroll->verticalScrollBar()->setValue(0);
        testutil::turnWheelOver(box);
        EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << box->objectName().toStdString();
        EXPECT_TRUE(amount->hasFocus()) << box->objectName().toStdString();
    }
    // The field and the shown text are compared separately, since a turn could change the box
    // without the row following yet. The program code was never chosen, so it has to be still
    // empty.
    EXPECT_EQ(line->field(u"Vrstaisplate"_s).asString(), payment);
    EXPECT_EQ(page(*form)->Vrstaisplate->currentText(), payment);
    EXPECT_EQ(line->field(u"strProgram_Sifra"_s).asString(), QString());
    page(*form)->lineCancel->click();
}

// Runs each test of this suite for both editions; the branches on isProgramBudget() above pick the
// checks that belong to the edition at hand.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractEntry,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
