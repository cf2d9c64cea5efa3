// The advance calculation windows of the four compensation menus, opened
// from the program's own menus after the real login in both editions: each
// window set up for its kind (search choices, tabs, panels, what its fields
// are bound to), one window per caption; an advance needs a permanent
// employee; a private-car advance is accepted once complete and refused
// with the first missing field's message; a commuting line's employee is
// numbered in the month and refused while open in another calculation;
// "Prepis Obračuna" copies another calculation's lines; "Troškovi" opens
// the cost lines, read-only once requests exist; the standard edition's
// compensation chooser offers the private car.

#include "program_fixture.h"

#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "compensations/AdvancePage.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/TroskoviF.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/ModuleChoice.h"
#include "shell/FilterDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using compensations::AdvanceMode;
using compensations::TFrame11;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

const QString kTripCaption = u"Obracun akontacije troskova sluzbenog puta"_s;

// Fixture for the tests below: a logged-in program over a database that holds the codes an advance
// refers to. Rows are written through `admin` and committed, then the program's windows read them.
// Employees are left to the tests, because one of the things tested is what happens when there are
// none.
class ProgramCompensationAdvances : public ProgramWorld {
protected:
    // The base SetUp runs first, since the inserts and the login use what it prepares. A fatal
    // failure inside a called function returns from that function alone, so it is checked here
    // before going on; a fatal failure in SetUp itself makes GoogleTest skip the test's body.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The codes an advance names.
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv) values ('00001', 'Skola')"_s);
        // These codes are the ones `completeAdvance` writes: source '01', payment '240', project
        // 'P1', program '0101', classification '912', and persons '01' and '02' as the two
        // signatories. Changing a code here means changing it there too.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Izvori finansiranja', '01', 'Budzet'), ('Sifre placanja', '240', 'Naknade'), "
                   "('Sifre projekta', 'P1', 'Projekat jedan'), ('Sifre programa', '0101', 'Obrazovanje'), "
                   "('Funkcionalne klasifikacije', '912', 'Osnovno obrazovanje'), ('PA', '0001', 'Aktivnost'), "
                   "('Ovlascena lica', '01', 'Pera Peric'), ('Ovlascena lica', '02', 'Mika Mikic')"_s);
        // The subcode '00' hangs under the funding source through RecGla, which takes the Record
        // of the row inserted just above. The order matters: without that parent row the select
        // yields nothing, and the subcode would be left out without an error.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select "
                   "'Podsifre IF', '00', 'Opsti', Record from Kor1God2024.sifrarnicistalni where "
                   "Sifrarnik='Izvori finansiranja'"_s);
        // A private car's cost is booked on its category's account.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, konto1) "
                   "values ('NaknadeKategorije', '05NK', 5, 'NK', 'Privatni automobil', 'privatni automobil', "
                   "'422199')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // `code` is written twice, quoted into Sifra and bare into SifraGla, so it must consist of
    // digits: "0001" gives the text '0001' and the number 1. The helper commits, so a test that
    // adds nothing else needs no commit of its own.
    void addEmployee(const QString& code, const QString& first, const QString& last)
    {
        // Living in Zvezdara, as the employees' page wants every employee to.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) select 'Opstine', '70092', "
                   "1, 'Zvezdara' from dual where not exists (select 1 from Kor1God2024.zaposleni where "
                   "Status='Opstine' and Sifra='70092')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraOpstine) values "
                   "('stalno zaposlen', "_s
                   + db::sql::text(code) + u", "_s + code + u", "_s + db::sql::text(first) + u", "_s
                   + db::sql::text(last) + u", '70092')"_s);
        admin.commit();
    }

    /// Marko Markovic of Zvezdara entered as a user enters him: his bank in
    /// its list, then Marko on "Popis stalno zaposlenih" of `menu`, saved;
    /// the employees' window stays open.
    void enterMarko(const QString& menu)
    {
        // The bank goes in first because the employee's row refers to it by code. That code is not
        // set here; it is read back from the dataset after the post and passed on as SifraBanke.
        db::Dataset& banks = codelists::OpenCodeList(*podaci, u"banke"_s);
        banks.append();
        banks.field(u"Naziv"_s).setValue(u"Banka Intesa"_s);
        banks.post();
        const QString bank = banks.field(u"Sifra"_s).asString();
        auto* employees = choose<codelists::TUniver1F>(menu, u"Popisstalnozaposlenih2"_s);
        // This leaves the helper alone, not the test that called it, so callers follow
        // `enterMarko` with a check of HasFatalFailure.
        ASSERT_NE(employees, nullptr);
        employees->BitBtn1->click(); // "Novi"
        db::Dataset* row = employees->list();
        // The municipality '70092' is named but not created here. A test that uses this helper
        // without `addEmployee` has to insert and commit that row beforehand.
        for (const auto& [field, value] : {std::pair{u"Ime"_s, u"Marko"_s}, {u"Prezime"_s, u"Markovic"_s},
                                           {u"JMBG"_s, u"0101985710012"_s}, {u"SifraOpstine"_s, u"70092"_s},
                                           {u"SifraBanke"_s, bank}, {u"Tekuciracun"_s, u"160-0000000000222-11"_s}})
            row->field(field).setValue(value);
        // Declared just before the click, with nothing expected, so a message raised by the save
        // shows up in `problems()` and fails the test with its text.
        ui::ScriptedPrompter p;
        employees->BitBtn3->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        ASSERT_FALSE(employees->editing());
    }

    /// The kind chooser's entry, then the menu item of `view`.
    TUnosAutoriF* open(const QString& kindText, compensations::AdvanceView view)
    {
        // Applying the kind comes before reading the active menu, because the menu looked up next
        // is the one belonging to the chosen kind. If there is no active menu, the name passed on
        // is empty.
        window->moduleChoice().applyCompensationText(kindText);
        const QString menu = window->activeMenu() ? window->activeMenu()->objectName() : QString();
        return choose<TUnosAutoriF>(menu, compensations::AdvanceMenuItem(view));
    }
    // The pointer is dereferenced without a check, so this helper and `page` are for forms opened
    // through `open` that the test has already found to be non-null.
    static AdvanceMode& mode(TUnosAutoriF& form) { return *compensations::AdvanceModeOf(form); }
    static TFrame11& page(TUnosAutoriF& form) { return *mode(form).frame(); }
    // Keeps the order of the combo box, so comparing the result with a list checks the sequence of
    // the choices as well as their presence.
    static QStringList searchChoices(const TUnosAutoriF& f)
    {
        QStringList out;
        for (int i = 0; i < f.comboFilter->count(); ++i)
            out << f.comboFilter->itemText(i);
        return out;
    }
    // Tab visibility is asked by index, so the tab's widget is first turned into its position. A
    // widget that is not in the tab control gives -1, which Qt reports as not visible.
    static bool tabShown(TUnosAutoriF& f, QWidget* tab)
    {
        return f.PageControl1->isTabVisible(f.PageControl1->indexOf(tab));
    }
    static QString tabText(TUnosAutoriF& f, QWidget* tab) { return f.PageControl1->tabText(f.PageControl1->indexOf(tab)); }

    /// Picks `code` in the code-list window that `button` opens (none: leaves it).
    static void pickFrom(QPushButton* button, const QString& code)
    {
        // Queued before the click, because the click does not return until the modal window
        // closes. The zero timer fires inside that window's event loop, where the picker is the
        // active modal widget. `code` is captured by value.
        QTimer::singleShot(0, [code] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // A code that is not in the list ends in `reject` just like an empty one, so a
            // mistyped code does not fail here; it shows up when the test checks the field
            // afterwards.
            if (!code.isEmpty() && picker->list()->locate(u"Sifra"_s, QVariantList{code}))
                picker->BitBtn8->click();
            else
                picker->reject();
        });
        // Tells the prompter that a modal window is going to run, so that the real picker opens
        // and the queued step has something to work on.
        ui::ScriptedPrompter p;
        p.expectModalRun();
        button->click();
    }

    /// Fills the current advance row as complete for either edition.
    void completeAdvance(db::Dataset& item)
    {
        // Covers the fields required by both editions together, so some are more than one edition
        // asks for. Since each call rewrites the same fields, it also restores whatever an earlier
        // step emptied, which the refusal loop of the private-car test relies on.
        const std::pair<const char*, const char*> values[] = {
            {"Brojugovora", "N-7"}, {"PEK", "00"},     {"IzF", "01"},         {"KontoPlac", "791111"},
            {"PIF", "00"},         {"IK", "00001"},   {"Overava", "01"},     {"Odobrava", "02"},
            {"FK", "912"},         {"SP", "P1"},      {"strProgram_Sifra", "0101"}, {"strPlacanje_Sifra", "240"},
            {"DatumDokumenta", "2024-04-05"}};
        for (const auto& [field, value] : values)
            item.field(QString::fromLatin1(field)).setValue(QString::fromLatin1(value));
        // Set from a QDate, unlike the document date above, which is given as text in ISO form.
        item.field(u"DatumIsplate"_s).setValue(QDate(2024, 4, 5));
    }

    // Reads through `admin`, so a test sees what has reached the database and not what a window's
    // dataset holds in memory. A null result counts as 0.
    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// "Izmeni" of the current commuting calculation, its "Prihvati", then
    /// "Novi" of a line.
    static void enterLines(TUnosAutoriF& f)
    {
        // The calculation must be the current row and complete enough to be accepted without a
        // message. The header goes from Edit back to Browse before a line can be started, and the
        // states are asserted at each step so that a failure points to the step that broke.
        f.buttonIzmeni->click();
        ASSERT_EQ(f.goreS()->state(), db::Dataset::State::Edit);
        {
            ui::ScriptedPrompter p;
            page(f).headerAccept->click();
            ASSERT_EQ(p.problems(), "");
        }
        ASSERT_EQ(f.goreS()->state(), db::Dataset::State::Browse);
        // A click on a disabled Qt button does nothing, so without this check a disabled "Novi"
        // would show up only as a wrong state two lines below.
        ASSERT_TRUE(page(f).lineNew->isEnabled());
        page(f).lineNew->click();
        // The new line is left open in Insert. The caller fills it and then has to cancel it, here
        // through `LineCancelAndBack` or the dataset's `cancel`.
        ASSERT_EQ(f.UniverDS()->state(), db::Dataset::State::Insert);
    }
    // The order matters: the open line is dropped first, and only then does the page go back to
    // the calculations, where another one can be located and edited.
    static void LineCancelAndBack(TUnosAutoriF& f)
    {
        page(f).lineCancel->click();
        page(f).lineBack->click();
    }
};

// Driven by a table: the same checks run for four kinds, and what differs by kind or edition
// stands in the case's row or in the conditions on `pageKind` and `standard`. The windows are not
// closed between cases, so later ones open beside the earlier ones.
TEST_P(ProgramCompensationAdvances, EachMenuItemOpensItsKindsWindowOncePerCaption)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    struct Case {
        QString kindText;
        compensations::AdvanceView view;
        QString caption;
        // Also used below to tell the two layouts apart: kind 1 lists calculations that have
        // lines, while 2, 4 and 8 list advances under an employee.
        int pageKind;
        // In the order shown; the last entry is the one expected to be preselected.
        QStringList search;
        bool countryShown, copyShown, postingTab;
        QString requestsTitle;
        QString linesSet; ///< what the advance's fields are bound to
    };
    const bool standard = !policy.isProgramBudget();
    // The `postingTab` value varies by edition for two kinds: the business trip and the private
    // car have the tab in the standard edition alone. Public transport has it in both editions and
    // the foreign per diem in neither.
    QList<Case> cases = {
        {u"Naknada troskova prevoza u javnom saobracaju"_s, compensations::AdvanceView::PublicTransport,
         u"Obracun akontacije troskova javnog prevoza"_s, 1, {u"Broj obracuna"_s}, false, true, true,
         u"Zahtevi i plaćanja"_s, u"NaknadeStavke"_s},
        {u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip, kTripCaption, 2,
         {u"Sifra"_s, u"Ime"_s, u"Prezime"_s}, false, false, standard, u"Zahtevi i knjizenja"_s, u"NaknTr"_s},
        {u"Devizne dnevnice"_s, compensations::AdvanceView::ForeignPerDiem,
         u"Obracun akontacije troskova deviznih dnevnica"_s, 8, {u"Sifra"_s, u"Ime"_s, u"Prezime"_s}, true, false,
         false, u"Zahtevi i knjizenja"_s, u"NaknTr"_s},
        {u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s, compensations::AdvanceView::PrivateCar,
         u"Obracun akontacije troskova koriscenja automobila u sl. svrhe"_s, 4, {u"Sifra"_s, u"Ime"_s, u"Prezime"_s},
         false, false, standard, u"Zahtevi i knjizenja"_s, u"NaknTr"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        TUnosAutoriF* f = open(c.kindText, c.view);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->caption(), c.caption);
        EXPECT_EQ(mode(*f).CompensationPageKind, c.pageKind);
        EXPECT_EQ(searchChoices(*f), c.search);
        // For the kinds searched by employee this is "Prezime", the last of three choices; for
        // public transport the single choice is both first and last.
        EXPECT_EQ(f->comboFilter->currentText(), c.search.back());
        EXPECT_EQ(tabText(*f, f->TabSheet3), c.requestsTitle);
        EXPECT_EQ(tabShown(*f, f->TabSheet4), c.postingTab) << "the calculation's own posting";
        // The standard edition posts a business trip's or private car's
        // advance from its window too, in the compensation's words as the
        // commuting calculation is (not a contract's).
        if (c.postingTab) {
            EXPECT_EQ(tabText(*f, f->TabSheet4), u"Knjiženje naknade"_s);
            EXPECT_EQ(f->CalculationPostings->BitBtnKnjizenje->text(), u"Knjiženje naknade"_s);
            EXPECT_EQ(f->CalculationPostings->BitBtnOtknjizavanje->text(), u"Otknjižavanje naknade"_s);
        }
        EXPECT_EQ(f->Frame71->BitBtnGenerisanje->text(), u"Generisanje zahteva na osnovu naknade"_s);
        EXPECT_EQ(f->Frame71->BitBtn7->text(), u"Knjiženje plaćanja naknade"_s);
        TFrame11& p = page(*f);
        // `isVisibleTo` asks whether the panel would show if the page itself did, so the checks
        // hold even while the page lies on a tab that is not in front.
        EXPECT_EQ(p.Panel1->isVisibleTo(&p), c.countryShown) << "country and currency";
        EXPECT_EQ(p.BitBtn1->isVisibleTo(&p), c.copyShown) << "\"Prepis Obračuna\"";
        EXPECT_EQ(p.ComboBox1->isVisibleTo(&p), c.copyShown) << "the month";
        EXPECT_EQ(p.Panel11->isVisibleTo(&p), !c.copyShown) << "the cost lines";
        EXPECT_FALSE(p.Panel10->isVisibleTo(&p));
        // Compared by pointer below, so a field bound to another dataset with the same field names
        // would still fail. Three of the kinds name the same set, "NaknTr".
        db::Dataset* lines = podaci->dataset(c.linesSet);
        EXPECT_EQ(f->UniverDS(), lines);
        // Whatever the kind, the fields its checks read are the advance's.
        QStringList checked = {u"Brojugovora"_s, u"PEK"_s, u"IzF"_s, u"KontoPlac"_s, u"PIF"_s};
        // The kinds and editions differ in what they check. A standard business trip ends up with
        // ten fields: the five above, these four with FK, and SP. In the program budget edition it
        // has nine, with DatumDokumenta in place of FK and no SP.
        if (c.pageKind != 1)
            checked << u"IK"_s << u"Overava"_s << u"Odobrava"_s << (standard ? u"FK"_s : u"DatumDokumenta"_s);
        if (standard)
            checked << u"SP"_s;
        for (const QString& field : checked)
            EXPECT_EQ(p.boundTo(field), lines) << field.toStdString();
        // Lookup boxes are reached through `lookup` and not `boundTo`. FK and SP move between the
        // two lists: the program budget edition has them as lookups, while the standard edition
        // checks them above as plainly bound fields.
        QStringList looked = {u"strPlacanje_Sifra"_s, u"strProgram_Sifra"_s};
        if (!standard)
            looked << u"FK"_s << u"strPASifra"_s << u"SP"_s;
        for (const QString& field : looked) {
            // Fatal, because the next line dereferences the box.
            ASSERT_NE(p.lookup(field), nullptr) << field.toStdString();
            EXPECT_EQ(p.lookup(field)->dataSource(), lines) << field.toStdString();
        }
        // The list tab: the calculations, or the current employee's advances
        // under the employees.
        EXPECT_EQ(f->gridMaster->isVisibleTo(f), c.pageKind == 1);
        // The complement of the line above: of the two grids, exactly one is shown for a kind.
        EXPECT_EQ(f->dbGrid1->isVisibleTo(f), c.pageKind != 1);
        // Public transport keeps the calculation and its lines in separate datasets, so its number
        // must come from "NaknadeGla" and not from the set of lines checked above.
        if (c.pageKind == 1) {
            EXPECT_EQ(p.boundTo(u"BrojObracuna"_s), podaci->dataset(u"NaknadeGla"_s));
            EXPECT_FALSE(p.lineNew->isEnabled()) << "opened to browse";
        }
    }

    // The trip's window again: the same one, set up the same way.
    const int windows = static_cast<int>(window->mdiArea()->subWindowList().size());
    // By now the foreign per diem and private car windows have been opened over the same "NaknTr"
    // set. The unchanged count of subwindows shows that the trip's window was found again, and the
    // checks after it show that its own search choices survived the others.
    TUnosAutoriF* again = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->caption(), kTripCaption);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), windows);
    EXPECT_EQ(searchChoices(*again), (QStringList{u"Sifra"_s, u"Ime"_s, u"Prezime"_s}));
    EXPECT_EQ(again->comboFilter->currentText(), u"Prezime"_s);
}

// No employee is added, which is the whole setup. "Novi" must answer with one message and leave
// both the dataset and the table untouched.
TEST_P(ProgramCompensationAdvances, AnAdvanceNeedsAPermanentEmployee)
{
    TUnosAutoriF* f = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(f, nullptr);
    ui::ScriptedPrompter p;
    p.expectMessage();
    f->buttonNovi->click();
    // Fatal, because the text is then read from `prompts[0]`.
    ASSERT_EQ(p.prompts.size(), 1u);
    // Where employees are entered, as the menus name the way there.
    EXPECT_EQ(p.prompts[0].text,
              u"Niste uneli nijedno lice koje je stalno zaposleno.\r\nStalno zaposleni se unose u "
              "\"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → \"Sluzbeni put\" → "
              "\"Popis stalno zaposlenih\".\r\nOperacija otkazana."_s);
    // The refusal has to come before a row is begun; Insert here would mean an advance without an
    // owner was left open.
    EXPECT_EQ(f->UniverDS()->state(), db::Dataset::State::Browse);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke"_s), 0);
}

/// The trip's window and the closing view left open while an employee is
/// entered in "Popis stalno zaposlenih", in the same second: each lists the
/// employee once the user comes back to it, and "Novi" begins the advance.
TEST_P(ProgramCompensationAdvances, AnEmployeeEnteredWhileTheTripWaitsIsListedWhenTheUserComesBack)
{
    // The municipality that `enterMarko` refers to. `addEmployee` would create it too, but would
    // also add an employee, and this test has to start with none.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values ('Opstine', '70092', 1, "
               "'Zvezdara')"_s);
    admin.commit();
    // The clock stands still, so whatever is noted about the employee's entry carries the same
    // second as the opening of the waiting windows. A comparison by seconds cannot tell which came
    // first, and the windows must still show the new row.
    podaci->clock = [] { return QDateTime(QDate(2024, 4, 1), QTime(9, 0)); };
    TUnosAutoriF* trip = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(trip, nullptr);
    // Remembered now, while the trip's window is the active one; the next `choose` makes another
    // window active.
    QMdiSubWindow* tripWindow = window->mdiArea()->activeSubWindow();
    const QString menu = window->activeMenu()->objectName();
    QWidget* closing = choose<QWidget>(menu, u"Zatvaranjeakontacija21"_s);
    ASSERT_NE(closing, nullptr);
    QMdiSubWindow* closingWindow = window->mdiArea()->activeSubWindow();
    enterMarko(menu);
    ASSERT_FALSE(HasFatalFailure());

    // The employees' window stays open; the user clicks the others.
    for (QMdiSubWindow* back : {closingWindow, tripWindow}) {
        SCOPED_TRACE(back->windowTitle().toStdString());
        // Stands for the user's click on a window left in the background. Nothing is refreshed by
        // hand here, so the listing has to come from the activation itself.
        window->mdiArea()->setActiveSubWindow(back);
        QStringList listed;
        // Collects the text of each cell in the grids that this window shows. Hidden grids are
        // skipped, so a name loaded into a grid the user cannot see does not satisfy the check.
        // Which visible grid lists the employee is left open.
        for (QTableView* grid : back->widget()->findChildren<QTableView*>())
            if (grid->isVisibleTo(back) && grid->model())
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        listed << grid->model()->index(r, c).data().toString();
        EXPECT_TRUE(listed.contains(u"Markovic"_s)) << listed.join(u'|').toStdString();
    }
    // Has no expectations, so the "no permanent employee" message would be reported as a problem.
    ui::ScriptedPrompter quiet;
    trip->buttonNovi->click();
    EXPECT_EQ(quiet.problems(), "");
    EXPECT_EQ(trip->UniverDS()->state(), db::Dataset::State::Insert) << "the employee's advance is begun";
    // Drops the begun advance, so the window is not left with an open edit when the test ends.
    trip->UniverDS()->cancel();
}

/// The trip's window opened before any employee exists, then an employee
/// entered in "Popis stalno zaposlenih": the trip's window opened again
/// lists the employee and "Novi" begins the employee's advance.
TEST_P(ProgramCompensationAdvances, AnEmployeeEnteredInItsOwnListIsListedWhenTheTripOpensAgain)
{
    // A user's steps are seconds apart; the notes compare by the second.
    podaci->clock = [t = QDateTime(QDate(2024, 4, 1), QTime(9, 0))]() mutable { return t = t.addSecs(1); };
    // As above, the municipality is inserted directly because the test must begin without an
    // employee.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values ('Opstine', '70092', 1, "
               "'Zvezdara')"_s);
    admin.commit();
    TUnosAutoriF* trip = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(trip, nullptr);
    {
        // The refusal shows that the trip's window really was opened and used while the list was
        // empty. The block ends the prompter's life before the next steps set up their own.
        ui::ScriptedPrompter p;
        p.expectMessage();
        trip->buttonNovi->click();
        ASSERT_EQ(p.problems(), "");
    }
    // Closes the trip's window, so unlike the previous test the list has to be brought up to date
    // by opening it, not by returning to it.
    window->mdiArea()->closeAllSubWindows();

    const QString menu = window->activeMenu()->objectName();
    enterMarko(menu);
    ASSERT_FALSE(HasFatalFailure());
    window->mdiArea()->closeAllSubWindows();

    TUnosAutoriF* again = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->dbGrid1->model(), nullptr);
    // Exactly one row: the employee just entered, and no leftover from the earlier opening.
    EXPECT_EQ(again->dbGrid1->model()->rowCount(), 1) << "the employee is listed";
    // For a trip `goreS` is the set of employees. It must stand on Marko, since "Novi" begins the
    // advance of the current employee.
    EXPECT_EQ(again->goreS()->field(u"Prezime"_s).asString(), u"Markovic"_s);
    ui::ScriptedPrompter quiet;
    again->buttonNovi->click();
    EXPECT_EQ(quiet.problems(), "");
    EXPECT_EQ(again->UniverDS()->state(), db::Dataset::State::Insert) << "the employee's advance is begun";
    again->UniverDS()->cancel();
}

// One advance stays in Insert through the whole loop. Before each case it is completed again and a
// single field is emptied, so the message can be tied to that field. The same advance, complete at
// last, is then accepted and looked up in the database.
TEST_P(ProgramCompensationAdvances, APrivateCarAdvanceIsAcceptedOnceCompleteAndRefusedAtItsFirstGap)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    // The user's defaults name another employee: the advance is still Ana's.
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3) values ("_s
               + db::sql::integer(boss) + u", 'Stavke PA', '0009', 'RSD', '791111')"_s);
    admin.commit();
    TUnosAutoriF* f = open(u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s,
                           compensations::AdvanceView::PrivateCar);
    ASSERT_NE(f, nullptr);
    const bool pb = policy.isProgramBudget();
    struct Case {
        const char* field;  ///< emptied on the complete advance
        const char* label;  ///< the refusal's field
        // Cases marked true are skipped in the standard edition, so three of the nine rows apply
        // to the program budget alone and the standard edition runs six.
        bool pbOnly;
    };
    const Case cases[] = {
        {"strProgram_Sifra", "Sifra programa", true},
        {"FK", "Funkcionalna kalsifikacija", true},
        {"SP", "Podšifra projekta", false}, // program budget: neither activity nor project
        {"Brojugovora", "Šifra dok. (naloga)", false}, // the label on the page
        {"DatumDokumenta", "Datum dokumenta", true},
        {"PIF", "Podšifra izvora finansiranja", false},
        {"IK", "Šifra indirektnog korisnika budžeta", false},
        {"Odobrava", "Odobrava", false},
        {"strPlacanje_Sifra", "Šifra plaćanja", false},
    };
    db::Dataset* item = f->UniverDS();
    f->buttonNovi->click();
    EXPECT_FALSE(page(*f).lineNew->isEnabled()) << "one advance at a time";
    ASSERT_EQ(item->state(), db::Dataset::State::Insert);
    for (const Case& c : cases) {
        if (c.pbOnly && !pb)
            continue;
        SCOPED_TRACE(c.field);
        completeAdvance(*item);
        // A null string clears the field. It follows `completeAdvance`, which would otherwise fill
        // it again.
        item->field(QString::fromLatin1(c.field)).setValue(QString());
        ui::ScriptedPrompter p;
        p.expectMessage();
        page(*f).lineAccept->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        // Compared as a QByteArray so that the contents count and not the pointers. With the
        // activity left unset, emptying SP in the program budget leaves neither activity nor
        // project, which has a message of its own; the standard edition names the field as usual.
        const QString expected = pb && QByteArray(c.field) == "SP"
            ? u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba "
              "polja prazna).\r\nOperacija otkazana."_s
            : u"Nije pravilno popunjeno polje <"_s + QString::fromUtf8(c.label) + u">.\r\nOperacija otkazana."_s;
        EXPECT_EQ(p.prompts[0].text, expected);
        EXPECT_EQ(item->state(), db::Dataset::State::Insert) << "left in edit";
    }
    // Needed once more, because the last case left strPlacanje_Sifra empty.
    completeAdvance(*item);
    {
        ui::ScriptedPrompter p;
        page(*f).lineAccept->click();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(item->state(), db::Dataset::State::Browse);
    EXPECT_TRUE(page(*f).lineNew->isEnabled()) << "the next advance";
    // SifraZaposlenog must be '0001', the employee the window stood on, and not the '0009' from
    // the user's defaults inserted above.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke where vrstaNaknade='automobil' and "
                    "Brojugovora='N-7' and SifraZaposlenog='0001'"_s),
              1);
    EXPECT_EQ(page(*f).nameBox(u"IK"_s)->text(), u"Skola"_s) << "the names beside the codes";
}

// The opposite of the private-car test: several things are missing at once, and one message must
// list them together. The second half checks that cancelling gives the window back, twice in a
// row.
TEST_P(ProgramCompensationAdvances, ATripAdvanceNamesEveryMissingSettingOnceAndOdustaniLetsTheWindowBrowse)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    TUnosAutoriF* f = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(f, nullptr);
    db::Dataset* item = f->UniverDS();
    f->buttonNovi->click();
    ASSERT_EQ(item->state(), db::Dataset::State::Insert);
    EXPECT_FALSE(f->Panel1->isEnabled()) << "the window's own buttons wait for the advance";
    completeAdvance(*item);
    // Two gaps on top of the missing setup. The fixture creates category 05NK and no constants, so
    // 02NK, 03NK and 04NK and the month's constants are missing as well.
    item->field(u"Brojugovora"_s).setValue(QString());
    item->field(u"KontoPlac"_s).setValue(QString());
    // No categories and no constants for the month, two fields left empty:
    // one refusal names them all, the fields by their labels.
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        page(*f).lineAccept->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        // Eleven entries in a fixed order: three categories, six constants, then the two emptied
        // fields by their labels. A new check on the trip's advance changes this text.
        EXPECT_EQ(p.prompts[0].text,
                  u"U \"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → \"Sluzbeni put\" → "
                  "\"Popis kategorija naknada troskova\":\r\n"
                  "- šifra 02NK: nije popunjen \"Konto\".\r\n"
                  "- šifra 03NK: nije popunjen \"Konto\".\r\n"
                  "- šifra 04NK: nije popunjen \"Konto\".\r\n"
                  "U \"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → \"Sluzbeni put\" → "
                  "\"Konstante potrebne za naknade troskova\" (za mesec obračuna):\r\n"
                  "- nije popunjeno polje \"Stopa poreza na dohodak\".\r\n"
                  "- nije popunjeno polje \"Porez i dopr.(Racun)\".\r\n"
                  "- nije popunjeno polje \"Konto '4' (zahtevi Služ. put)\".\r\n"
                  "- nije popunjeno polje \"'0' dnevnica\".\r\n"
                  "- nije popunjeno polje \"'1/2' dnevnice\".\r\n"
                  "- nije popunjeno polje \"'1' dnevnica\".\r\n"
                  "Nije pravilno popunjeno polje <Šifra dok. (naloga)>.\r\n"
                  "Nije pravilno popunjeno polje <Konto plaćanja>.\r\nOperacija otkazana."_s);
        EXPECT_EQ(item->state(), db::Dataset::State::Insert) << "left in edit";
    }
    // "Odustani": the advance dropped, the window browses again and a new
    // advance can be started at once.
    page(*f).lineCancel->click();
    EXPECT_EQ(item->state(), db::Dataset::State::Browse);
    EXPECT_TRUE(f->Panel1->isEnabled());
    EXPECT_TRUE(f->comboFilter->isEnabled());
    EXPECT_FALSE(page(*f).lineAccept->isEnabled()) << "nothing left to accept";
    // The cancelled advance must not have reached the table at any point, neither at the refusal
    // nor at "Odustani".
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke"_s), 0);
    // A second round, to show that cancelling restored the buttons properly and not just for the
    // first advance.
    f->buttonNovi->click();
    EXPECT_EQ(item->state(), db::Dataset::State::Insert);
    EXPECT_TRUE(page(*f).lineAccept->isEnabled());
    page(*f).lineCancel->click();
    EXPECT_EQ(item->state(), db::Dataset::State::Browse);
    EXPECT_TRUE(f->Panel1->isEnabled());
}

// The setup gives Ana one line in a closed commuting calculation and one in an open private-car
// calculation. The closed one counts towards her number and previous amounts; the open one blocks
// her from another calculation of that kind.
TEST_P(ProgramCompensationAdvances, ACommutingLinesEmployeeIsNumberedInTheMonthAndRefusedWhileOpenElsewhere)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    addEmployee(u"0002"_s, u"Bora"_s, u"Boric"_s);
    // April's closed commuting calculation 1 with Ana; calculation 2, open.
    admin.exec(u"insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, obr, IK, FK, Overava, "
               "Odobrava) values (1, 'prevoz', '2024-04-05', 4, 1, '', '', '', ''), "
               "(2, 'prevoz', '2024-04-20', 4, 0, '00001', '912', '01', '02'), "
               "(4, 'automobil', '2024-04-06', 4, 0, '', '', '', ''), "
               "(5, 'automobil', '2024-04-21', 4, 0, '00001', '912', '01', '02')"_s);
    // One line for each of calculations 1 and 4, with the kind copied from its header. The amounts
    // 2500 and 150 are what the next line is expected to show as previously paid.
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
               "Brojugovora, Akontacija, PorezDohodak) select Record, '0001', Vrsta, 1, '1', 2500, 150 from "
               "Kor1God2024.naknadegla where BrojObracuna in (1, 4)"_s);
    admin.commit();

    TUnosAutoriF* f = open(u"Naknada troskova prevoza u javnom saobracaju"_s,
                           compensations::AdvanceView::PublicTransport);
    ASSERT_NE(f, nullptr);
    // Calculation 2 has its header codes filled in, unlike 1 and 4, so `enterLines` can accept the
    // header without a message.
    ASSERT_TRUE(f->goreS()->locate(u"BrojObracuna"_s, 2));
    EXPECT_EQ(page(*f).ComboBox1->currentText(), u"April"_s) << "the calculation's month";
    enterLines(*f);
    pickFrom(page(*f).picker(u"SifraZaposlenog"_s), u"0001"_s);
    db::Dataset* line = f->UniverDS();
    EXPECT_EQ(line->field(u"SifraZaposlenog"_s).asString(), u"0001"_s);
    // She has one earlier commuting line in month 4, so this one is numbered 1 + 1 = 2. Her line
    // in calculation 4 belongs to another kind and does not make it 3.
    EXPECT_EQ(line->field(u"BrojDokumenta"_s).asInteger(), 2) << "her second calculation of April";
    EXPECT_EQ(line->field(u"PrethodniIznos"_s).asFloat(), 2500);
    EXPECT_EQ(line->field(u"PrethodniIznosPD"_s).asFloat(), 150);
    EXPECT_EQ(page(*f).nameBox(u"SifraZaposlenog"_s)->text(), u"Ana Anic"_s);
    // The same open line is given to another employee, so the number and the previous amounts must
    // be worked out anew: Bora has no earlier line, which gives 1 and 0 in place of Ana's 2 and
    // 2500.
    pickFrom(page(*f).picker(u"SifraZaposlenog"_s), u"0002"_s);
    EXPECT_EQ(line->field(u"BrojDokumenta"_s).asInteger(), 1) << "his first";
    EXPECT_EQ(line->field(u"PrethodniIznos"_s).asFloat(), 0);

    // The private car chosen: Ana stands in its open calculation 4.
    window->moduleChoice().applyCompensationText(u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s);
    // The window stays open while the kind changes, so the line begun for public transport is
    // dropped here before a calculation of the new kind is located.
    LineCancelAndBack(*f);
    // Calculation 5 is the open private-car one with a complete header, which `enterLines` needs.
    ASSERT_TRUE(f->goreS()->locate(u"BrojObracuna"_s, 5));
    enterLines(*f);
    {
        // Written out and not done through `pickFrom`, because choosing Ana brings a message as
        // well, and that helper's prompter expects the picker alone.
        QTimer::singleShot(0, [] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->list()->locate(u"Sifra"_s, QVariantList{u"0001"_s}));
            picker->BitBtn8->click();
        });
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage();
        page(*f).picker(u"SifraZaposlenog"_s)->click();
        // Two prompts in order: the picker's run, then the refusal, which is why the text is read
        // from index 1.
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, u"Izabrani zaposleni (vrsta []) nalazi u akontacijama koje nisu zatvorene "
                                     "(Akontacija br. [4]).\r\nOperacija otkazana."_s);
    }
    // The refused choice must not stay in the field, or the line could be accepted with an
    // employee who is still open in calculation 4.
    EXPECT_EQ(line->field(u"SifraZaposlenog"_s).asString(), QString()) << "the line as it was";
    line->cancel();
}

TEST_P(ProgramCompensationAdvances, CopyingAnEarlierCalculationBringsItsLines)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    admin.exec(u"insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, obr, IK, FK) values "
               "(1, 'prevoz', '2024-03-05', 3, 1, '', ''), (2, 'prevoz', '2024-04-20', 4, 0, '', '')"_s);
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
               "Brojugovora, Iznos, Akontacija) select Record, '0001', Vrsta, 1, 'M-3', 2500, 2500 from "
               "Kor1God2024.naknadegla where BrojObracuna=1"_s);
    // Default values for commuting lines, written for each row of `korisnici` so that the
    // logged-in user has them whichever record that is.
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) select Record, "
               "'Stavke JP', '', 'RSD', '791111', '00', '01', '00', 'P1' from korisnici"_s);
    admin.commit();
    TUnosAutoriF* f = open(u"Naknada troskova prevoza u javnom saobracaju"_s,
                           compensations::AdvanceView::PublicTransport);
    ASSERT_NE(f, nullptr);
    // The current calculation is the one that receives the lines; the one chosen in the list is
    // their source.
    ASSERT_TRUE(f->goreS()->locate(u"BrojObracuna"_s, 2));
    {
        // The other calculations listed; a double click chooses one.
        QTimer::singleShot(0, [] {
            auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->windowTitle(), u"Prikaz obracuna naknada troskova za javni prevoz"_s);
            auto* grid = list->findChild<QTableView*>();
            ASSERT_NE(grid, nullptr);
            // Two commuting calculations exist and one is listed, because copying a calculation
            // into itself must not be on offer.
            EXPECT_EQ(grid->model()->rowCount(), 1) << "not the calculation itself";
            // Emits the view's signal directly instead of simulating mouse events. Row 0 is
            // calculation 1, the single entry expected in the list.
            Q_EMIT grid->doubleClicked(grid->model()->index(0, 0));
        });
        ui::ScriptedPrompter p;
        p.expectModalRun();
        page(*f).BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
    }
    // Counted through the header with number 2, so the original line in calculation 1 is not taken
    // for the copy. 'M-3' shows that the document number came along.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.naknadestavke s join Kor1God2024.naknadegla g on "
                    "g.Record=s.RecGla where g.BrojObracuna=2 and s.Brojugovora='M-3'"_s),
              1);
    EXPECT_EQ(f->UniverDS()->recordCount(), 1) << "shown at once";
}

TEST_P(ProgramCompensationAdvances, TheListsShowTheMonthByNameAndTheStatesAsStored)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    admin.exec(u"insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, obr, IK, FK) values "
               "(1, 'prevoz', '2024-03-05', 3, 1, '', ''), (2, 'prevoz', '2024-04-20', 4, 0, '', '')"_s);
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
               "Brojugovora, Iznos, Akontacija, PrethodniIznos, Neto, Kurs, Kurs2, Dnevnica, Prevoz) select Record, "
               "'0001', Vrsta, 1, 'M-3', 2500, 2500, 300, 2500, 117.5, 118, 10, 20.5 from Kor1God2024.naknadegla "
               "where BrojObracuna=1"_s);
    admin.commit();
    TUnosAutoriF* f = open(u"Naknada troskova prevoza u javnom saobracaju"_s,
                           compensations::AdvanceView::PublicTransport);
    ASSERT_NE(f, nullptr);
    // The calculation's requests made on another workstation: shown after a
    // refresh.
    admin.exec(u"update Kor1God2024.naknadegla set RecFin=1 where BrojObracuna=1"_s);
    admin.commit();
    // The dataset still holds the row as read when the window opened. The refresh comes before the
    // `locate`, so the row located is the one with the requests.
    f->goreS()->refresh();
    ASSERT_TRUE(f->goreS()->locate(u"BrojObracuna"_s, 1));
    // Maps the header text of each visible column to the cell's text in one row. Two visible
    // columns with the same title would fall into one entry, which is why the month columns are
    // counted separately below.
    const auto cells = [](QTableView* grid, int row) {
        QHash<QString, QString> out;
        const QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out.insert(m->headerData(c, Qt::Horizontal).toString(), m->index(row, c).data().toString());
        return out;
    };
    // The window has more than one grid, so the right one is recognised by the dataset behind its
    // model and not by its name.
    QTableView* headers = nullptr;
    for (QTableView* grid : f->findChildren<QTableView*>())
        if (auto* m = qobject_cast<ui::DatasetModel*>(grid->model()); m && m->dataset() == f->goreS())
            headers = grid;
    ASSERT_NE(headers, nullptr);
    auto* model = qobject_cast<ui::DatasetModel*>(headers->model());
    // Found by field name, because the position of a column is not fixed by the test. A column may
    // have no field behind it, hence the null check.
    int numberColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldOfColumn(c) && model->fieldOfColumn(c)->name() == u"BrojObracuna"_s)
            numberColumn = c;
    ASSERT_GE(numberColumn, 0);
    int first = -1, second = -1;
    // Sorts the rows without relying on their order: number 1 goes to `first`, and what remains is
    // `second`. This works because the test creates exactly two calculations.
    for (int r = 0; r < model->rowCount(); ++r)
        (model->index(r, numberColumn).data().toString() == u"1"_s ? first : second) = r;
    ASSERT_GE(first, 0);
    const QHash<QString, QString> requested = cells(headers, first);
    // One month column, by name.
    int monthColumns = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!headers->isColumnHidden(c) && model->headerData(c, Qt::Horizontal).toString() == u"Mesec"_s)
            ++monthColumns;
    EXPECT_EQ(monthColumns, 1);
    // The leading space is part of the displayed month name, and it is expected for " april" below
    // too.
    EXPECT_EQ(requested.value(u"Mesec"_s), u" mart"_s);
    // Calculation 1 has RecFin set and reads "Da"; calculation 2, without requests, reads "Ne"
    // further down. "Obr" follows the obr=1 given at the insert.
    EXPECT_EQ(requested.value(u"Srav"_s), u"Da"_s);
    EXPECT_EQ(requested.value(u"KnjPlac"_s), u"Ne"_s);
    EXPECT_EQ(requested.value(u"KnjObr"_s), u"Ne"_s);
    EXPECT_EQ(requested.value(u"Obr"_s), u"Da"_s);
    EXPECT_FALSE(requested.contains(u"Zaht"_s)) << "the closing's states are hidden here";
    ASSERT_GE(second, 0);
    EXPECT_EQ(cells(headers, second).value(u"Mesec"_s), u" april"_s);
    EXPECT_EQ(cells(headers, second).value(u"Srav"_s), u"Ne"_s);

    // The line's formulas: 10 and 20,50 at 117,50; the difference of the
    // rates on 30,50.
    db::Dataset* line = f->UniverDS();
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(line->isEmpty());
    // Exact comparison of floating-point values is fine here: 10 × 117.5 = 1175, 20.5 × 117.5 =
    // 2408.75, 10 + 20.5 = 30.5 and (118 − 117.5) × 30.5 = 15.25 can all be held exactly in
    // binary. Other test values could need a tolerance.
    EXPECT_EQ(line->field(u"DnevnicaDin"_s).asFloat(), 1175);
    EXPECT_EQ(line->field(u"PrevozDin"_s).asFloat(), 2408.75);
    EXPECT_EQ(line->field(u"DnSuma"_s).asFloat(), 30.5);
    EXPECT_EQ(line->field(u"RazlikaKurs2"_s).asFloat(), 15.25);
}

// The trip's advance is inserted with RecFin already set, so the window finds it as one with
// requests. "Troškovi" must first say that changes are not allowed and then open the cost lines
// for viewing.
TEST_P(ProgramCompensationAdvances, TheCostLinesOfAnAdvanceWithRequestsOpenReadOnly)
{
    addEmployee(u"0001"_s, u"Ana"_s, u"Anic"_s);
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
               "BrojDokumenta, Brojugovora, DatumIsplate, DatumDokumenta, mesec, PEK, IzF, KontoPlac, PIF, IK, "
               "Overava, Odobrava, FK, SP, strProgram_Sifra, strPlacanje_Sifra, RecFin) select Record, '0001', "
               "'put', 1, 1, 'N-1', '2024-04-05', '2024-04-05', 4, '00', '01', '791111', '00', '00001', '01', '02', "
               "'912', 'P1', '0101', '240', 1 from Kor1God2024.zaposleni where Sifra='0001'"_s);
    // What the trip's constants check asks.
    admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, Konto2, Racun1, Konto3, konto7, "
               "konto8) values ('Konstante', 'naknade', 4, '422111', '711111', 'd<8', '8<=d<12', 'd>=12')"_s);
    // The three categories whose absence the trip test above sees refused. Together with the
    // constants they let the cost lines open without that list of missing settings.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, konto1) "
               "values ('NaknadeKategorije', '02NK', 2, 'NK', 'Dnevnica', 'sl. put u zemlji', '422111'), "
               "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj', 'sl. put u zemlji', '422121'), "
               "('NaknadeKategorije', '04NK', 4, 'NK', 'Prevoz', 'sl. put u zemlji', '422131')"_s);
    admin.commit();
    TUnosAutoriF* f = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->UniverDS()->recordCount(), 1);
    // Filled in by the queued step through references. They outlive it, because the click below
    // returns after the dialog has closed.
    bool readOnly = false, checked = false;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<compensations::TTroskoviF*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // A failed assertion in the lambda leaves the lambda alone, so this flag, checked at the
        // end, confirms that the dialog was actually reached.
        checked = true;
        title = d->windowTitle();
        // Read-only here means both signs at once: the panel for a settled advance is shown and
        // "Novi" is disabled.
        readOnly = d->PanelObracunata->isVisibleTo(d) && !d->buttonNovi->isEnabled();
        EXPECT_EQ(d->buttonObracunaj->text(), u"Povratak"_s);
        // Ends the dialog's event loop; without it the click on "Troškovi" would not return.
        d->reject();
    });
    ui::ScriptedPrompter p;
    // Message first, then the modal run, in the order in which the button brings them up.
    p.expectMessage();
    p.expectModalRun();
    page(*f).BitBtn2->click();
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts[0].text, u"Naknada je obračunata ili su kreirani zahtevi, tako da izmene nisu dozvoljene."
                                 "\r\nMožete samo pogledati troškove, ali ih ne možete menjati."_s);
    EXPECT_TRUE(checked);
    EXPECT_EQ(title, u"Troškovi vezani za naknade"_s);
    EXPECT_TRUE(readOnly);
}

TEST_P(ProgramCompensationAdvances, TheStandardEditionsChooserOffersThePrivateCar)
{
    // Set before the chooser opens, since the session's kind decides which entry is preselected.
    session.CompensationKind = u"automobil"_s;
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    window->clickButton(u"BitBtn8"_s);
    // The combo box is read after the dialog has been answered; its entries and selection are
    // still there to check.
    QComboBox* kinds = window->moduleChoice().IzborComboF().ComboBox1;
    QStringList offered;
    for (int i = 0; i < kinds->count(); ++i)
        offered << kinds->itemText(i);
    // The program budget edition does not list the private car, so the kind set above matches no
    // entry and the selection falls back to index 0. The remaining checks concern the standard
    // edition.
    if (policy.isProgramBudget()) {
        EXPECT_FALSE(offered.contains(u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s));
        EXPECT_EQ(kinds->currentIndex(), 0) << "an unknown kind: the first";
        return;
    }
    EXPECT_EQ(offered, (QStringList{u"Naknada troskova prevoza u javnom saobracaju"_s,
                                    u"Naknada troskova sluzbenog putovanja"_s,
                                    u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s,
                                    u"Devizne dnevnice"_s}));
    // The session's kind was found in the list, and accepting the chooser unchanged opens that
    // kind's menu and leaves the session's kind as it was.
    EXPECT_EQ(kinds->currentText(), u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s);
    ASSERT_NE(window->activeMenu(), nullptr);
    EXPECT_EQ(window->activeMenu()->objectName(), u"Automobil"_s);
    EXPECT_EQ(session.CompensationKind, u"automobil"_s);
}

// Runs each TEST_P above once per edition. The parameter is what `policy.isProgramBudget()`
// reflects in the tests, and `editionName` makes the edition part of the test's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCompensationAdvances,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
