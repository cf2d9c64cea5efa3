// Collective payment requests through the real program: the configuration,
// its import and carry-over, the generation of a batch and its deletion,
// from the menu items of the commitments menu, in both editions.

#include "apps/budget_line_chooser.h"
#include "apps/program_fixture.h"

#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "treasury/CollectiveConfig.h"
#include "treasury/CollectiveDatasets.h"
#include "treasury/CollectiveRequestsF.h"
#include "testutil/BudgetLineCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// The whole text the program shows when a user without the administrator's role opens one of the
// three guarded menu items; the refusal test compares it in full, so a change of one letter in the
// program fails there.
const QString kRefused = u"Samo korisnik sa rolom <administrator> može da pristupi ovom meniju."_s;

// The fixture sets up one business year in which a batch can be written: code lists, three
// partners and one budget line with quotas. The tests drive the program through its menu items and
// forms, answer its prompts from a ScriptedPrompter, and then compare tables read on `admin`
// through rows() and lines(). As a modal form blocks the click that opens it, everything that is
// to happen in it is scheduled before the click, by whileShown(). The suite is run once for each
// edition, and tests branch on isProgramBudget() where the two differ.
class CollectiveRequests : public ProgramWorld {
protected:
    // Adds to the base world the rows the tests choose by code. The codes here, the arguments of
    // configLine() and the choices made in generate() name the same rows, so a code changed in one
    // place must be changed in the others too.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base's SetUp() returns from that function alone. Without this
        // check the inserts below would go on against a world that was not fully built, and hide
        // the first failure behind later ones.
        ASSERT_FALSE(HasFatalFailure());
        // These are the codes the forms are filled with: 253 for the payment code, 05 for the
        // document type, persons 01 and 02 as Overava and Odobrava, and 01 for the source of
        // financing.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Sifre placanja','253','Uplata'), ('RacDok','05','Racun'), "
                   "('Ovlascena lica','01','Petar Petrovic'), ('Ovlascena lica','02','Jovan Jovic'), "
                   "('Izvori finansiranja','01','Budzet')"_s);
        // One statement per code list entry of the budget line: program 2001, function 912,
        // activity 0001 and project 5001, the values configLine() writes and the line dialog
        // chooses.
        for (const QString& row : testutil::BudgetLineCodeRows(
                 u"Kor1God2024"_s, {u"2001"_s, u"Program"_s, u"912"_s, u"Obrazovanje"_s, u"0001"_s, u"Aktivnost"_s,
                                    u"5001"_s, u"Projekat"_s}))
            admin.exec(row);
        // The two kinds of journal a batch is asked to book under. The tests find them again as
        // SifraDokumenta of its two orders: 101 on the commitment order, 102 on the payment order.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige','101','Promena obaveza'), "
                   "('Dokument glavna knjige','102','Promena placanje')"_s);
        // Partner 0002 alone has a konto1 of its own. The batch test relies on the difference: its
        // payment is booked on 252211, while that of 0001, whose konto1 is empty, goes to 252111.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, konto1) values "
                   "('komitent','0001',1,'Prvi d.o.o.','160-1-11',''), "
                   "('komitent','0002',2,'Drugi d.o.o.','160-2-22','252211'), "
                   "('komitent','0003',3,'Treci d.o.o.','160-3-33','')"_s);
        // The budget line the configuration's lines use has its quotas: each
        // commitment of a batch passes the budget check.
        QString months, quotas;
        // Each turn adds two columns and two values, so that after twelve turns there are 24 of
        // each: m1, m1TK up to m12, m12TK, all 100000. Each piece starts with a comma because it
        // is appended to a list already begun. Columns and values must grow together, or the
        // insert fails.
        for (int m = 1; m <= 12; ++m) {
            months += u", m%1, m%1TK"_s.arg(m);
            quotas += u", 100000, 100000"_s;
        }
        // The quota is kept for account 423, the first three digits of the 423111 that the
        // configuration lines carry, and for their function, program and activity; the project is
        // empty.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP"_s + months
                   + u") values ('423', '912', '2001', '0001', ''"_s + quotas + u')');
        // The program reads on connections of its own, which would not see the rows of a
        // transaction still open here.
        admin.commit();
    }

    // A failed ASSERT returns from this helper and not from the test that called it, so the test
    // goes on without a login and reports further failures; the first one is the one to read.
    void logInBoss() { ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn); }

    /// A configuration line of the year, straight into the table.
    void configLine(int rb, const QString& recipient, const QString& amount, const QString& source = u"01"_s,
                    const QString& model = u"97"_s)
    {
        admin.exec(u"insert into Kor1God2024.zpzbirni_konfig (intRB, strPrimalac_Sifra, curIznos, strEK_Sifra, "
                   "strFK_Sifra, strIzF_Sifra, strModel, strPozivNaBroj, strBrDok, strPIF_Sifra, strPEK_Sifra, "
                   "strSP_Sifra, strVrstaDok_Sifra, strSifPl_Sifra, strIK_Sifra, strSvrha, strProgram_Sifra, "
                   "PASifra, EK2) values ("_s
                   + QString::number(rb) + u",'"_s + recipient + u"',"_s + amount + u",'423111','912','"_s + source
                   + u"','"_s + model + u"','11-22','R-"_s + QString::number(rb)
                   + u"','00','00','','05','253','0000','Stipendija','2001','0001','252111')"_s);
        admin.commit();
    }

    // Null when no child window is active. Callers pass the result through qobject_cast, which
    // gives null for null and for a form of another class, so one ASSERT_NE covers a window that
    // did not open and a wrong one.
    QWidget* activeWindow() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? child->widget() : nullptr;
    }

    /// Runs the modal form that the next prompt shows with `body`, then
    /// closes it when `body` left it open.
    template <class T>
    static void whileShown(ui::ScriptedPrompter& p, std::function<void(T&)> body)
    {
        // Returns at once: the body is only scheduled, and runs from the event loop of the form
        // that a later click opens. So this must be called before that click, and whatever `body`
        // holds by reference must live until the click returns. The prompter is told first that
        // the next prompt is a form to be run and not merely answered.
        p.expectModalRun();
        runWhenShown<T>(std::move(body), 200);
    }

    /// Runs `body` on the modal form T once it is shown (the program may
    /// handle events before it shows it), then closes it when left open.
    template <class T>
    static void runWhenShown(std::function<void(T&)> body, int triesLeft)
    {
        // The first look comes as soon as events are handled, the later ones 10 ms apart. Timers
        // are used in place of a waiting loop because the form can appear only while the event
        // loop runs. `body` is captured by value, as the caller has returned by the time it is
        // used.
        QTimer::singleShot(triesLeft == 200 ? 0 : 10, [body, triesLeft] {
            // The cast also passes over a modal form of another class. This lets two forms be
            // scheduled together: the look for the second keeps failing while the first is open,
            // and succeeds once its own form is up.
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) {
                // Starting from 200, there are 200 further looks of 10 ms, about two seconds,
                // before the failure is recorded. For the second of two forms scheduled together
                // this time also covers the handling of the first.
                if (triesLeft > 0)
                    runWhenShown<T>(body, triesLeft - 1);
                else
                    ADD_FAILURE() << "the form was not shown";
                return;
            }
            // The body often accepts the form, which may close or even destroy it. The guard
            // becomes null if the object is gone, and the visibility check leaves an accepted
            // form's result alone. A form left open is rejected, since its modal loop would
            // otherwise keep the test waiting for ever.
            QPointer<T> guard(dialog);
            body(*dialog);
            if (guard && guard->isVisible())
                guard->done(QDialog::Rejected);
        });
    }

    static void choose(QComboBox* box, const QString& code)
    {
        // The code is looked up in the items' data, not in their shown text. findData() gives -1
        // for an unknown code, which clears the choice, and the assertion then names the code
        // instead of letting the form be accepted with an empty field.
        box->setCurrentIndex(box->findData(code));
        ASSERT_GE(box->currentIndex(), 0) << code.toStdString();
    }

    /// Generates a batch through the window's new-item row: the dates of
    /// 5 March (commitments) and 20 March (payments), the rows of the
    /// chooser whose indexes are ticked.
    void generate(ui::ScriptedPrompter& p, const QList<int>& ticked)
    {
        // The answers are queued in the order the run asks for them: parameters form, chooser,
        // closing message. The last click then carries the whole run and returns when it has
        // ended. The closing message may be a success or a refusal; its text is not judged here,
        // so callers read p.prompts.back().
        item(u"Zbirnizahtevizaplacanje1"_s)->trigger();
        auto* form = qobject_cast<treasury::TfrmBrenvik_ZPZbirni*>(activeWindow());
        ASSERT_NE(form, nullptr) << p.problems();
        whileShown<requests::TfrmBrenvik_HelpPregled>(p, [](requests::TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(d.Label18->text(), u"Unesite datum obaveze i plaćanja"_s);
            d.ZbirniDatumObaveze->setDate(QDate(2024, 3, 5));
            // This date is not set by the test: it must have followed the commitment date set just
            // before. The two payment dates are set one by one.
            EXPECT_EQ(d.ZbirniDatumObavezeNalog->date(), QDate(2024, 3, 5)) << "the first date is copied";
            d.ZbirniDatumPlacanja->setDate(QDate(2024, 3, 20));
            d.ZbirniDatumPlacanjaNalog->setDate(QDate(2024, 3, 20));
            choose(d.ZbirniOverava, u"01"_s);
            choose(d.ZbirniOdobrava, u"02"_s);
            choose(d.ZbirniPromenaObaveza, u"101"_s);
            choose(d.ZbirniPromenaPlacanje, u"102"_s);
            d.Label4->click();
        });
        // Indexes count the chooser's rows from zero, so {0, 2} ticks the first and the third
        // configuration line.
        whileShown<treasury::TfrmBrenvik_ZPZbirni_Konfig_Izbor>(p, [ticked](treasury::TfrmBrenvik_ZPZbirni_Konfig_Izbor& c) {
            for (int row : ticked)
                c.setTicked(row, true);
            c.Label2->click();
        });
        // Queued before the click, as the message is shown while click() is still running.
        p.expectMessage();
        form->NewItemRow->click();
    }

    /// The rows of a query, one line each, cells joined by "|".
    std::string rows(const QString& sql)
    {
        // A null cell is written as NULL, to tell it from an empty text: the line dialog's test
        // expects an empty project in one edition and a NULL activity in the other. The result is
        // a std::string so that GoogleTest prints both sides readably when they differ.
        QStringList out;
        for (const auto& r : admin.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? u"NULL"_s : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }

    // Joins the expected rows in the same way as rows() does, so that the two compare as one text
    // and a missing, extra or misplaced row shows in the failure.
    static std::string lines(const QStringList& expected) { return expected.join(u'\n').toStdString(); }
};

// The user is given a role other than administrator, and the same three items must all refuse him
// with the same text.
TEST_P(CollectiveRequests, ANonAdministratorIsRefusedTheConfigurationTheBatchesAndTheImport)
{
    const qint64 ana = addUser(u"ana"_s, u"lozinka"_s, u"operativa"_s);
    admin.commit();
    // The user was added behind the program's back. Its list of users is read again, after the
    // commit that makes the new row visible, so that the login can find him.
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    ASSERT_EQ(logIn(ana, u"lozinka"_s), shell::Login::Result::LoggedIn);
    for (const QString& name :
         {u"Konfiguracijazbirnognaloga1"_s, u"Zbirnizahtevizaplacanje1"_s, u"Uvozpodataka2"_s}) {
        // A prompter for each item, so that the count of one prompt below speaks of this item and
        // not of those before it.
        ui::ScriptedPrompter p;
        p.expectMessage();
        QAction* action = item(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
        ASSERT_EQ(p.prompts.size(), 1u) << name.toStdString() << p.problems();
        EXPECT_EQ(p.prompts.front().text, kRefused) << name.toStdString();
        // The refusal must come before the form is made: a message followed by an open window
        // would still give access.
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), 0) << name.toStdString();
    }
}

// The dialog is accepted several times while it is still incomplete, and each refusal must leave
// it open with its entries kept, since the body carries on filling the same form. The program
// budget asks for a class 2 account and for either an activity or a project; the standard edition
// asks for the project.
TEST_P(CollectiveRequests, TheLineDialogRefusesWhatIsMissingAndSavesACompleteLine)
{
    logInBoss();
    const bool pb = policy.isProgramBudget();
    ui::ScriptedPrompter p;
    item(u"Konfiguracijazbirnognaloga1"_s)->trigger();
    auto* form = qobject_cast<treasury::TfrmBrenvik_ZPZbirni_Konfig*>(activeWindow());
    ASSERT_NE(form, nullptr) << p.problems();
    EXPECT_EQ(activeWindow()->windowTitle(), u"Konfigutracija zbirnog zahteva za plaćanje"_s);

    // Collected inside the form and compared after the click has returned, so that a wrong text
    // does not break off the filling of the form.
    QStringList shown;
    whileShown<treasury::TfrmBrenvik_ZPZbirni_KonfigStavke>(p, [&](treasury::TfrmBrenvik_ZPZbirni_KonfigStavke& d) {
        d.edit(u"intRB"_s)->setText(u"1"_s);
        d.lookup(u"strPrimalac_Sifra"_s)->choose(u"0001"_s);
        d.edit(u"curIznos"_s)->setText(u"1500"_s);
        d.edit(u"strSvrha"_s)->setText(u"Stipendija"_s);
        d.lookup(u"strFK_Sifra"_s)->choose(u"912"_s);
        d.lookup(u"strIK_Sifra"_s)->choose(u"0000"_s);
        d.lookup(u"strEK_Sifra"_s)->choose(u"423111"_s);
        if (pb)
            d.lookup(u"EK2"_s)->choose(u"252111"_s);
        d.lookup(u"strPEK_Sifra"_s)->choose(u"00"_s);
        d.lookup(u"strIzF_Sifra"_s)->choose(u"01"_s);
        d.lookup(u"strPIF_Sifra"_s)->choose(u"00"_s);
        d.lookup(u"strVrstaDok_Sifra"_s)->choose(u"05"_s);
        d.edit(u"strModel"_s)->setText(u"97"_s);
        d.edit(u"strPozivNaBroj"_s)->setText(u"11-22"_s);
        d.edit(u"strBrDok"_s)->setText(u"R-1"_s);
        if (!pb)
            d.lookup(u"strSP_Sifra"_s)->choose(u"5001"_s);
        // No payment code yet.
        p.expectMessage();
        d.Label3->click();
        shown << p.prompts.back().text;
        // With the payment code in place the standard edition's line is complete, so the next
        // accept there is the one that saves. The program budget still has neither activity nor
        // project.
        d.lookup(u"strSifPl_Sifra"_s)->choose(u"253"_s);
        if (pb) {
            // Neither activity nor project, then both.
            p.expectMessage();
            d.Label3->click();
            shown << p.prompts.back().text;
            d.lookup(u"PASifra"_s)->choose(u"0001"_s);
            d.lookup(u"strSP_Sifra"_s)->choose(u"5001"_s);
            p.expectMessage();
            d.Label3->click();
            shown << p.prompts.back().text;
            // Clearing the project leaves activity 0001 alone, the one state of the pair out of
            // three tried here that is accepted.
            d.lookup(u"strSP_Sifra"_s)->choose(QString());
        }
        d.Label3->click();
        EXPECT_FALSE(d.isVisible()) << "a complete line is saved and the dialog closes";
    });
    form->NewItemRow->click();
    const QString both = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili "
                         "oba polja prazna).\r\nOperacija otkazana."_s;
    QStringList expected{u"Morate popuniti polje [Šifra plaćanja]"_s};
    if (pb)
        expected << both << both;
    // One refusal in the standard edition and three in the program budget, where the pair is
    // refused both when empty and when full.
    EXPECT_EQ(shown, expected) << p.problems();
    // The column a given edition does not use shows what its dialog leaves in the row: in the
    // program budget the cleared project is an empty text, in the standard edition the untouched
    // activity is NULL.
    EXPECT_EQ(rows(u"select intRB, strPrimalac_Sifra, curIznos, strSifPl_Sifra, PASifra, strSP_Sifra "
                   "from Kor1God2024.zpzbirni_konfig"_s),
              lines({pb ? u"1|0001|1500|253|0001|"_s : u"1|0001|1500|253|NULL|5001"_s}));
}

// Checks the rule itself, without a database or a form. It is a plain TEST and passes the edition
// as an argument, so it runs once and not once per edition.
TEST(CollectiveConfigRefusal, FollowsTheOrderOfTheChecksInEachEdition)
{
    // A line complete for the program budget, with activity 0001 and no project. The texts are
    // given by position and nearly all have the same type, so a field moved in ConfigLineTexts
    // would still compile and shift the values silently.
    treasury::ConfigLineTexts full{u"1"_s,  u"0001"_s, u"10"_s,  u"Svrha"_s, u"912"_s, u"0000"_s,
                                   u"423111"_s, u"252111"_s, u"00"_s,  u"01"_s,    u"00"_s,  u"253"_s,
                                   u"05"_s, u"97"_s,   u"1-2"_s, u"R-1"_s,   u"0001"_s, QString()};
    // An empty refusal means that the line is accepted.
    struct Case {
        const char* what;
        std::function<void(treasury::ConfigLineTexts&)> change;
        bool programBudget;
        QString refusal;
    };
    const QString both = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili "
                         "oba polja prazna).\r\nOperacija otkazana."_s;
    // Where the order of the checks matters a case clears two fields and expects the one checked
    // first: with serial number and amount both empty, [Redni broj] is named. Swapping two checks
    // in the rule therefore fails a case even though each of them still works.
    const std::vector<Case> cases = {
        {"complete (program-budget)", [](auto&) {}, true, {}},
        {"serial number first", [](auto& l) { l.serial.clear(); l.amount.clear(); }, true,
         u"Morate popuniti polje [Redni broj]."_s},
        {"class 2 account before the sub-code", [](auto& l) { l.ek2.clear(); l.pek.clear(); }, true,
         u"Morate popuniti polje [Konto (Klasa 2)]."_s},
        {"payment code without a full stop", [](auto& l) { l.paymentCode.clear(); }, true,
         u"Morate popuniti polje [Šifra plaćanja]"_s},
        {"both activity and project", [](auto& l) { l.project = u"5001"_s; }, true, both},
        {"neither activity nor project", [](auto& l) { l.activity.clear(); }, true, both},
        // The import's "000000" is no project.
        {"an activity beside the import's project of zeros", [](auto& l) { l.project = u"000000"_s; }, true, {}},
        {"the import's project of zeros alone",
         [](auto& l) { l.activity.clear(); l.project = u"000000"_s; }, true, both},
        {"missing fields come before the pair", [](auto& l) { l.activity.clear(); l.documentNumber.clear(); },
         true, u"Morate popuniti polje [Broj dokumenta]."_s},
        {"standard: the project is required after the sub-source",
         [](auto& l) { l.activity.clear(); l.paymentCode.clear(); }, false,
         u"Morate popuniti polje [Šifra projekta]."_s},
        {"standard: no class 2 account, no pair", [](auto& l) { l.ek2.clear(); l.project = u"5001"_s; }, false, {}},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so that a field cleared by one case is not missing in
        // the next.
        treasury::ConfigLineTexts l = full;
        c.change(l);
        EXPECT_EQ(treasury::CollectiveConfigRefusal(l, c.programBudget), c.refusal) << c.what;
    }
}

// Follows one batch through every table it writes, then deletes it. Three lines are configured and
// two ticked, so that an unticked line's 999 would show in the totals: the batch is 1234.5 + 100 =
// 1334.5.
TEST_P(CollectiveRequests, ABatchOfTwoTickedLinesWritesBalancedOrdersAndIsDeletedWhole)
{
    const bool pb = policy.isProgramBudget();
    configLine(1, u"0001"_s, u"1234.5"_s);
    configLine(2, u"0002"_s, u"999"_s);
    configLine(3, u"0002"_s, u"100"_s);
    logInBoss();
    ui::ScriptedPrompter p;
    generate(p, {0, 2});
    ASSERT_EQ(p.prompts.back().text, u"Operacija uspešno okončana."_s) << p.problems();

    // Two pairs, numbered 1 and 2 in the batch.
    EXPECT_EQ(rows(u"select intRB, strPrimaoc_Sifra, curIznos, strBrDok from Kor1God2024.zpzbirni_stavke "
                   "order by intRB"_s),
              lines({u"1|0001|1234.5|R-1"_s, u"2|0002|100|R-3"_s}));
    // The batch's own row also names its two journals: b[3] is the Record of the commitment order
    // and b[4] that of the payment order, which the queries below look up.
    const QStringList batch = QString::fromStdString(rows(u"select Record, datObaveza, datPlacanje, intRecFinO, intRecFinP "
                                   "from Kor1God2024.zpzbirni_gla"_s)).split(u'\n');
    ASSERT_EQ(batch.size(), 1);
    const QStringList b = batch.front().split(u'|');
    EXPECT_EQ(b[1], u"2024-03-05"_s);
    EXPECT_EQ(b[2], u"2024-03-20"_s);

    // Twelve posting lines, orders whose totals are the sums of their lines.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 12);
    // Reads the stored totals beside the sums of the lines. A request has two lines in the
    // commitment order and four in the payment order, hence 2 × 2 + 2 × 4 = 12. In the payment
    // order its amount is debited twice, on 423111 and on the liability account, so the total
    // there is 2 × 1334.5 = 2669.
    EXPECT_EQ(rows(u"select g.SifraDokumenta, g.Opis, g.dug, g.potrazuje, sum(s.Dug), sum(s.Potrazivanje) "
                   "from Kor1God2024.finglava g join Kor1God2024.finstavke s on s.RecGla=g.Record "
                   "group by g.Record order by g.Record"_s),
              lines({u"101|Nalog kreiran na osnovu zbirnog konf fajla (obaveza)|1334.5|1334.5|1334.5|1334.5"_s,
                           u"102|Nalog kreiran na osnovu zbirnog konf fajla (plaćanje)|2669|2669|2669|2669"_s}));
    // The partner's own liability account, or 252111 when it has none.
    EXPECT_EQ(rows(u"select SifraKonta, Dug, Potrazivanje, SifProj from Kor1God2024.finstavke where RecGla="_s + b[4]
                   + u" order by Record"_s),
              lines({u"423111|1234.5|0|"_s, u"131211|0|1234.5|"_s, u"252111|1234.5|0|0001"_s,
                           u"791111|0|1234.5|"_s, u"423111|100|0|"_s, u"131211|0|100|"_s, u"252211|100|0|0002"_s,
                           u"791111|0|100|"_s}));
    // The activity reaches all twelve posting lines in the program budget and none in the standard
    // edition, though configLine() fills it in for both.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where PASifra='0001'"_s), pb ? 12 : 0);

    // Born locked, assigned, paid; the commitment paid by its request; both
    // dated and numbered by the payment order.
    const QString paymentOrder =
        admin.scalar(u"select BrojKnjizenja from Kor1God2024.finglava where Record="_s + b[4]).toString();
    // The two dates must not be mixed up: the header's DatumPlacanja is the payment's 20 March,
    // while the line's two date columns hold the commitment's 5 March, once as text 05.03 and once
    // as a date. Persons 01 and 02 are those chosen in generate().
    EXPECT_EQ(rows(u"select g.BrojZahteva, g.Iznos, g.Zaklj, g.Sravnjen, g.Placen, g.blnPlacanje, "
                   "g.strZahtevZaPlacanje, g.DatumPlacanja, g.finbroj, g.Overava, g.Odobrava, s.DatumPlacanja, "
                   "s.DatPl from Kor1God2024.priloggla5 g join Kor1God2024.prilogstavke5 s on s.RecFin=g.Record "
                   "order by g.Record"_s),
              lines({u"000001|1234.5|1|1|1|1|000001|2024-03-20|"_s + paymentOrder + u"|01|02|05.03|2024-03-05"_s,
                           u"000002|100|1|1|1|1|000002|2024-03-20|"_s + paymentOrder + u"|01|02|05.03|2024-03-05"_s}));
    // The payment request and its commitment share the number, 000001 with 000001, and each
    // request starts its own PodRB at 01.
    EXPECT_EQ(rows(u"select g.strBrojZahtevaPO, g.Iznos, g.Placen, g.finbroj, s.BrojZahteva, s.PodRB, s.Iznos "
                   "from Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on s.RecFin=g.Record "
                   "order by g.Record"_s),
              lines({u"000001|1234.5|1|"_s + paymentOrder + u"|000001|01|1234.5"_s,
                           u"000002|100|1|"_s + paymentOrder + u"|000002|01|100"_s}));

    // Deleting the batch: No keeps it, Yes removes everything it wrote.
    auto* form = qobject_cast<treasury::TfrmBrenvik_ZPZbirni*>(activeWindow());
    // The window opened by generate() is still the active one and has the new batch as its item.
    ASSERT_NE(form, nullptr);
    p.expectMessage(ui::Button::No);
    form->Obrisi->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zpzbirni_gla"_s), 1);
    p.expectMessage(ui::Button::Yes);
    form->Obrisi->click();
    EXPECT_EQ(p.prompts.back().text,
              u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"_s) << p.problems();
    // Batch, journals, requests and commitments, each with its lines: a row left in one of them
    // would be a posting or a request without its batch.
    for (const QString& table : {u"zpzbirni_gla"_s, u"zpzbirni_stavke"_s, u"finglava"_s, u"finstavke"_s,
                                 u"priloggla"_s, u"prilogstavke"_s, u"priloggla5"_s, u"prilogstavke5"_s})
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zpzbirni_konfig"_s), 3) << "the configuration stays";
}

// Another workstation saves a configuration line while a batch is being
// written from it: the save waits for the batch's commit, so the batch's
// request pays what the line holds when the batch is committed, and the
// line's new amount is the next batch's.
TEST_P(CollectiveRequests, ALineSavedWhileItsBatchIsWrittenWaitsForTheBatch)
{
    configLine(1, u"0001"_s, u"1234.5"_s);
    logInBoss();
    // A second workstation, logged in under a user of its own. Its dataset is opened and placed on
    // the line before the batch starts, so that nothing but the save itself is left for the
    // thread.
    podacitest::Workstation& bora = podacitest::PodaciWorld::login(9, u"bora"_s, u"Bora Boric"_s);
    treasury::CreateCollectiveDatasets(*bora);
    db::Dataset& konfig = *bora->dataset(u"tabZPZbirni_Konfig"_s);
    konfig.open();
    ASSERT_TRUE(konfig.locate(u"intRB"_s, 1));
    // Atomic because the thread sets it while the observer reads it. The flag after it is written
    // in the observer and read once the observer is removed, so a plain bool will do.
    std::atomic<bool> saved{false};
    bool savedBeforeCommit = false;
    // A std::thread destroyed while still joinable ends the whole process. The guard is declared
    // after the thread and so runs before its destructor, also when an assertion returns early.
    std::thread save;
    // Whatever ends the test, Bora's thread is waited for.
    const auto joined = qScopeGuard([&save] {
        if (save.joinable())
            save.join();
    });
    // Called with the statements of the batch's connection. At the first insert into priloggla5 it
    // starts the save and holds the batch there until the save has ended or its update has been
    // running for at least 200 ms, which fixes the order of the two without guessing how fast
    // either is.
    podaci->budzet.setStatementObserver([&](const QByteArray& statement) {
        // In lower case, so that the matches below do not depend on how the program spells its
        // SQL.
        const QByteArray s = statement.toLower();
        if (!save.joinable() && s.startsWith("insert") && s.contains("priloggla5")) {
            // The batch has read the line: Bora saves it now, on his own thread.
            // His save shows nothing: a prompt of it would reach the batch's
            // scripted prompter, which the process has one of at a time, and
            // fail as unexpected. A prompter of his own would take the batch's
            // closing message whenever his save ended after the batch's commit.
            save = std::thread([&] {
                // An exception that left the thread's function would end the process; caught, it
                // fails this test with its text.
                try {
                    konfig.edit();
                    konfig.field(u"curIznos"_s).setValue(2000.0);
                    konfig.post();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "Bora's save failed: " << e.what();
                }
                // Set after a failed save as well, for the loop below would otherwise wait for a
                // statement that is no longer coming.
                saved = true;
            });
            // It is saved, or its statement waits (for the batch's lock).
            while (!saved
                   && admin.scalar(u"select count(*) from information_schema.processlist where info like "
                                   "'update `zpzbirni_konfig`%' and time_ms>=200"_s)
                              .toInt()
                          == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Notes whether the save had already ended when a commit of the batch came by. Once true
        // it stays true, so a later commit cannot hide an earlier one.
        if (save.joinable() && s.startsWith("commit"))
            savedBeforeCommit = savedBeforeCommit || saved;
    });
    {
        ui::ScriptedPrompter p;
        generate(p, {0});
        EXPECT_EQ(p.prompts.back().text, u"Operacija uspešno okončana."_s) << p.problems();
    }
    // The observer refers to local variables of this test, and must be gone before they are.
    podaci->budzet.setStatementObserver({});
    // Proves that the insert was seen and the save started. Without it the test could pass with no
    // race having taken place.
    ASSERT_TRUE(save.joinable());
    // The save can end only after the batch's commit; it is waited for here so that the query
    // below reads the new amount.
    save.join();
    EXPECT_FALSE(savedBeforeCommit) << "the line's save waited for the batch";
    // The request and the commitment keep 1234.5, the amount the batch read, while the line now
    // holds 2000. group_concat gives text, which is why the first two show their trailing zeros.
    EXPECT_EQ(rows(u"select (select group_concat(Iznos) from Kor1God2024.priloggla5), (select group_concat(Iznos) "
                   "from Kor1God2024.priloggla), (select curIznos from Kor1God2024.zpzbirni_konfig)"_s),
              lines({u"1234.500|1234.500|2000"_s}));
}

// Each commitment of a batch passes its budget line's check, counting the
// batch's commitments before it; a refusal leaves nothing of the batch and
// is said once its locks are free. A batch written is counted once: by its
// commitments, not again by the expense its payment order books.
TEST_P(CollectiveRequests, ABatchPassesTheBudgetCheckAndIsCountedOnce)
{
    // The first run must fail on the second line and not on the first: with 1300 allowed up to
    // March, 1234.50 fits, but 1234.50 + 100 = 1334.50 does not.
    configLine(1, u"0001"_s, u"1234.5"_s);
    configLine(2, u"0002"_s, u"100"_s);
    admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
    // January and February are set to nought because the check adds up the months to the
    // commitment's own; their 100000 each would otherwise cover the batch.
    admin.exec(u"update Kor1God2024.kvote set m1TK=0, m2TK=0, m3TK=1300"_s);
    admin.commit();
    logInBoss();
    // The option was changed directly in the table, so the program's copy of it is read again
    // after the commit.
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    // Function, program, activity and an empty project: the same line the fixture's quota row is
    // kept for.
    const requests::BudgetCodes codes{u"912"_s, u"2001"_s, u"0001"_s, u""_s};
    const QDate march(2024, 3, 5);
    {
        ui::ScriptedPrompter p;
        generate(p, {0, 1});
        ASSERT_EQ(p.problems(), "");
        ASSERT_FALSE(p.prompts.empty());
        const QString refusal = p.prompts.back().text;
        EXPECT_TRUE(refusal.startsWith(u"Iznos je prekoracio dozvoljenu kvotu FK [912] za konto [423] zakljucno sa "
                                       "mesecom [03]\r\nIznos tekuce kvote [1.300,00].\r\n"_s))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(u"Iznos na osnovu preuzetih obaveza [1.234,50] do ove stavke."_s));
        EXPECT_TRUE(refusal.contains(u"Iznos ove stavke [100,00]."_s));
        // No budget line may still be held after a refusal, and below, the tables must show that
        // the first commitment, which had passed, was taken back with the second.
        EXPECT_EQ(requests::HeldBudgetLines(*podaci), 0);
        for (const QString& table : {u"zpzbirni_gla"_s, u"finglava"_s, u"finstavke"_s, u"priloggla"_s,
                                     u"priloggla5"_s, u"prilogstavke5"_s})
            EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
        // The second run opens its own window from the menu, with none left over from the refused
        // one.
        window->mdiArea()->closeAllSubWindows();
    }
    admin.exec(u"update Kor1God2024.kvote set m3TK=2000"_s);
    admin.commit();
    {
        ui::ScriptedPrompter p;
        generate(p, {0, 1});
        ASSERT_EQ(p.prompts.back().text, u"Operacija uspešno okončana."_s) << p.problems();
    }
    // 2 000,00 less the batch's 1 334,50 is left, and not a cent more.
    {
        requests::BudgetLineHold hold(*podaci);
        // 2000.00 - 1334.50 = 665.50, that is 66550 cents, fits exactly. Were the payment order's
        // expense counted on top of the commitments, this amount would be refused.
        EXPECT_TRUE(requests::CheckQuotaAvailable(*podaci, 1, u"423111"_s, march, core::Money::fromCents(66550), codes));
    }
    ui::ScriptedPrompter p;
    p.expectMessage();
    {
        requests::BudgetLineHold hold(*podaci);
        // One cent more is refused, which shows that the batch is counted in full.
        EXPECT_FALSE(requests::CheckQuotaAvailable(*podaci, 1, u"423111"_s, march, core::Money::fromCents(66551), codes));
    }
    ASSERT_EQ(p.prompts.size(), 1u);
    // The whole 1.334,50 stands under the commitments and the other three sources are nought: the
    // message itself shows that nothing is counted twice.
    EXPECT_TRUE(p.prompts[0].text.contains(u"Iznos na osnovu preuzetih obaveza [1.334,50] do ove stavke.\r\n"_s
                                           "Iznos na osnovu promena preuzetih obaveza [0,00] do ove stavke.\r\n"
                                           "Iznos na osnovu placanja bez preuzete obaveze [0,00] do ove stavke.\r\n"
                                           "Iznos iskljucivo iz pomocne knjige [0,00] do ove stavke."_s))
        << p.prompts[0].text.toStdString();
}

// The second line's source 1A is badly formed while the first line is in order, so empty tables at
// the end mean that the good line was given up along with the bad one.
TEST_P(CollectiveRequests, ARefusedLineLeavesNothingOfItsBatch)
{
    configLine(1, u"0001"_s, u"10"_s);
    configLine(2, u"0002"_s, u"20"_s, u"1A"_s);
    logInBoss();
    ui::ScriptedPrompter p;
    item(u"Zbirnizahtevizaplacanje1"_s)->trigger();
    auto* form = qobject_cast<treasury::TfrmBrenvik_ZPZbirni*>(activeWindow());
    ASSERT_NE(form, nullptr) << p.problems();
    // The form is filled here and not through generate() because it is first accepted with its
    // choices empty. That it stays open after the refusal is shown by the body going on to fill
    // and accept it.
    whileShown<requests::TfrmBrenvik_HelpPregled>(p, [&p](requests::TfrmBrenvik_HelpPregled& d) {
        // Accepting with a field missing is refused first.
        d.Label4->click();
        EXPECT_EQ(p.prompts.back().text, u"Neko od polja nije popunjeno."_s);
        choose(d.ZbirniOverava, u"01"_s);
        choose(d.ZbirniOdobrava, u"01"_s);
        choose(d.ZbirniPromenaObaveza, u"101"_s);
        choose(d.ZbirniPromenaPlacanje, u"102"_s);
        d.Label4->click();
    });
    // Stands between the two forms because the answers are queued in the order of use: this one is
    // for the refusal of the incomplete parameters, which comes before the chooser, and the next
    // for the refusal of the batch.
    p.expectMessage();
    whileShown<treasury::TfrmBrenvik_ZPZbirni_Konfig_Izbor>(p, [](treasury::TfrmBrenvik_ZPZbirni_Konfig_Izbor& c) {
        c.tickAll(true);
        c.Label2->click();
    });
    p.expectMessage();
    form->NewItemRow->click();
    EXPECT_EQ(p.prompts.back().text, u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s)
        << p.problems();
    for (const QString& table : {u"zpzbirni_gla"_s, u"zpzbirni_stavke"_s, u"finglava"_s, u"finstavke"_s,
                                 u"priloggla"_s, u"priloggla5"_s, u"prilogstavke5"_s})
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
}

// The Treasury refuses a request without its recipient's account: a batch
// with such a line is refused whole before anything is written.
TEST_P(CollectiveRequests, ABatchWithARecipientWithoutAnAccountIsRefusedWhole)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, konto1) values "
               "('komitent','0004',4,'Cetvrti d.o.o.','','')"_s);
    admin.commit();
    // Partner 0004 exists with an empty account, while 0009 is in no partner row; both must be
    // refused with the same message, naming the code.
    const struct {
        const char* what;
        const char* recipient;
    } cases[] = {{"a partner without his giro account", "0004"}, {"a recipient not among the partners", "0009"}};
    logInBoss();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        admin.exec(u"delete from Kor1God2024.zpzbirni_konfig"_s);
        configLine(1, u"0001"_s, u"10"_s);
        configLine(2, QString::fromLatin1(c.recipient), u"20"_s);
        ui::ScriptedPrompter p;
        generate(p, {0, 1});
        EXPECT_EQ(p.problems(), "");
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, u"Zahtevi nisu napravljeni:\r\nPrimalac ["_s + QString::fromLatin1(c.recipient)
                                             + u"] nema račun: „Imenik pravnih lica” – „Racun”.\r\nOperacija otkazana."_s);
        for (const QString& table : {u"zpzbirni_gla"_s, u"zpzbirni_stavke"_s, u"finglava"_s, u"finstavke"_s,
                                     u"priloggla"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke5"_s})
            EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
    }
}

/// A workbook of collective orders: a heading row, then one row per entry
/// {name, amount, account, document number}; an amount given as text is
/// written as a text cell.
QString collectiveWorkbook(const QString& path, const QList<QStringList>& entries)
{
    // Fifteen columns get a heading, but the import's data stand in columns 0, 1, 5 and 8 to 14;
    // the rest stay empty below the heading.
    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet(u"stipendije"_s);
    for (int c = 0; c <= 14; ++c)
        sheet.write(0, c, u"Kolona %1"_s.arg(c));
    // Serves both as the zero-based sheet row and as the entry's serial number. Entry 1 is in
    // sheet row 1, which a user sees as row 2 under the heading, so an error in the second entry
    // is reported for row 3.
    int row = 1;
    for (const QStringList& e : entries) {
        sheet.write(row, 0, row);
        sheet.write(row, 1, e[0]);
        bool number = false;
        // The flag tells whether the text is a number: 1500.5 is written as a numeric cell, while
        // the word "sto" stays text and gives the import something to refuse.
        const double amount = e[1].toDouble(&number);
        sheet.write(row, 5, number ? QVariant(amount) : QVariant(e[1]));
        sheet.write(row, 8, u"472711"_s);
        sheet.write(row, 9, u"912"_s);
        sheet.write(row, 10, u"01"_s);
        // Written as text: an account of 18 digits is longer than a double can hold exactly, so
        // its last digits could change in a numeric cell.
        sheet.write(row, 11, e[2]);
        sheet.write(row, 12, u"97"_s);
        sheet.write(row, 13, u"55-"_s + QString::number(row));
        sheet.write(row, 14, e[3]);
        ++row;
    }
    book.save();
    return path;
}

TEST_P(CollectiveRequests, TheImportReplacesTheConfigurationWithTheRowsOfTheWorkbook)
{
    configLine(1, u"0001"_s, u"10"_s);
    logInBoss();
    QTemporaryDir tmp;
    // One import from the menu item to its closing message. The prompter lives as long as the
    // call, so the runs do not share prompts, and the text is returned as a copy.
    const auto import = [&](const QString& path) {
        ui::ScriptedPrompter p;
        p.expectFile(path);
        whileShown<requests::TfrmBrenvik_HelpPregled>(p, [](requests::TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(d.Label18->text(), u"Unesite šifru plaćanja i svrhu"_s);
            choose(d.SifraSvrhaSifra, u"253"_s);
            d.SifraSvrhaSvrha->setText(u"Stipendija za mart"_s);
            d.Label4->click();
        });
        p.expectMessage();
        item(u"Uvozpodataka2"_s)->trigger();
        return p.prompts.back().text;
    };

    // The first and third entries are the same partner with two documents. The tax number is taken
    // from the end of the document number: both UG-2024/111222333 and DOD-111222333 give
    // 111222333.
    const QString first = collectiveWorkbook(
        tmp.filePath(u"prvi.xlsx"_s),
        {{u"Ana Anić"_s, u"1000"_s, u"160000000000012345"_s, u"UG-2024/111222333"_s},
         {u"Marko Marić"_s, u"1500.5"_s, u"205000000000067890"_s, u"UG-2024/444555666"_s},
         {u"Ana Anić"_s, u"250"_s, u"160000000000012345"_s, u"DOD-111222333"_s}});
    EXPECT_EQ(import(first), u"Operacija uspešno okončana"_s);
    // The account is stored split into 3, 13 and 2 digits: 160000000000012345 becomes
    // 160-0000000000123-45. The payment code and purpose come from the form, and codes the
    // workbook does not hold are filled in, among them the project of zeros. The line that stood
    // there before the import is gone.
    EXPECT_EQ(rows(u"select k.intRB, z.Naziv, z.PIB, z.ZiroRacun, k.curIznos, k.strEK_Sifra, k.strFK_Sifra, "
                   "k.strIzF_Sifra, k.strModel, k.strBrDok, k.strPIF_Sifra, k.strPEK_Sifra, k.strSP_Sifra, "
                   "k.strVrstaDok_Sifra, k.strIK_Sifra, k.strSifPl_Sifra, k.strSvrha from Kor1God2024.zpzbirni_konfig k "
                   "join Kor1God2024.zaposleni z on z.Sifra=k.strPrimalac_Sifra and z.Status='komitent' "
                   "order by k.intRB"_s),
              lines({u"1|Ana Anić|111222333|160-0000000000123-45|1000|472711|912|01|97|UG-2024/111222333|00|00|"
                           "000000|05|0000|253|Stipendija za mart"_s,
                           u"2|Marko Marić|444555666|205-0000000000678-90|1500.5|472711|912|01|97|UG-2024/444555666|"
                           "00|00|000000|05|0000|253|Stipendija za mart"_s,
                           u"3|Ana Anić|111222333|160-0000000000123-45|250|472711|912|01|97|DOD-111222333|00|00|"
                           "000000|05|0000|253|Stipendija za mart"_s}));
    // Three partners of the set-up and two new ones for three entries.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='komitent'"_s), 5)
        << "the same name and tax number share one new partner";

    // A row whose amount is no number: refused before anything changes.
    const QString broken = collectiveWorkbook(
        tmp.filePath(u"drugi.xlsx"_s), {{u"Ivan Ivić"_s, u"100"_s, u"160000000000099999"_s, u"X-777888999"_s},
                                        {u"Jovan Jović"_s, u"sto"_s, u"160000000000088888"_s, u"X-777888000"_s}});
    // The first entry of this workbook is in order, yet neither its line nor its partner may
    // appear: the counts stay at 3 and 5.
    EXPECT_EQ(import(broken), u"Iznos u redu 3 nije broj.\r\nOperacija otkazana."_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zpzbirni_konfig"_s), 3);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='komitent'"_s), 5);

    // A second import leaves only its own lines.
    const QString second = collectiveWorkbook(
        tmp.filePath(u"treci.xlsx"_s), {{u"Marko Marić"_s, u"700"_s, u"205000000000067890"_s, u"A-444555666"_s}});
    EXPECT_EQ(import(second), u"Operacija uspešno okončana"_s);
    EXPECT_EQ(rows(u"select intRB, curIznos from Kor1God2024.zpzbirni_konfig"_s), lines({u"1|700"_s}));
    // The partner imported before is found again by name and tax number, though his document
    // number is a new one, and partners whose lines were replaced are kept.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='komitent'"_s), 5);
}

// Three runs of one menu item: without a previous year, into an empty configuration, and into one
// already filled.
TEST_P(CollectiveRequests, TheCarryOverCopiesThePreviousYearOnlyIntoAnEmptyConfiguration)
{
    logInBoss();
    {
        // No previous year: said in the program's words, nothing written.
        ui::ScriptedPrompter p;
        p.expectMessage();
        item(u"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1"_s)->trigger();
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_EQ(p.prompts[0].text, u"Baza podataka poslovne godine [2023] ne postoji.\r\nOperacija otkazana."_s);
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zpzbirni_konfig"_s), 0);

    // The name differs from the current year's database in the year alone, which is how the item
    // finds it. Made through `dbs`, it is dropped with the other scratch databases.
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    // Records 77 and 78 are unlike the numbers an empty table would give out, so finding them in
    // the new year shows that the keys are copied and not made anew.
    admin.exec(u"insert into Kor1God2023.zpzbirni_konfig (Record, intRB, strPrimalac_Sifra, curIznos) values "
               "(77, 1, '0001', 500), (78, 2, '0002', 600)"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    item(u"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1"_s)->trigger();
    // A successful carry-over says nothing; this prompter has no answer queued until the next run.
    EXPECT_TRUE(p.prompts.empty()) << p.problems();
    EXPECT_EQ(rows(u"select Record, intRB, strPrimalac_Sifra, curIznos from Kor1God2024.zpzbirni_konfig "
                   "order by Record"_s),
              lines({u"77|1|0001|500"_s, u"78|2|0002|600"_s}));
    p.expectMessage();
    item(u"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1"_s)->trigger();
    EXPECT_EQ(p.prompts.back().text, u"Konfiguracija zbirnog naloga prethodne godine je vec prebacena."_s);
    // Still two lines: a repeated run neither doubles nor replaces them.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zpzbirni_konfig"_s), 2);
}

TEST_P(CollectiveRequests, NothingIsWrittenWithoutAConfigurationOrWhenADialogIsCancelled)
{
    logInBoss();
    ui::ScriptedPrompter p;
    item(u"Zbirnizahtevizaplacanje1"_s)->trigger();
    auto* form = qobject_cast<treasury::TfrmBrenvik_ZPZbirni*>(activeWindow());
    ASSERT_NE(form, nullptr) << p.problems();
    p.expectMessage();
    form->NewItemRow->click();
    EXPECT_EQ(p.prompts.back().text, u"Nije unesen konfiguracijski fajl za zbirne zahteve.\r\nOperacija otkazana."_s);

    // Added while the window is open, so the next click must look at the table again and not at
    // what it found before.
    configLine(1, u"0001"_s, u"10"_s);
    // The parameters cancelled, then the chooser.
    p.expectModal(QDialog::Rejected);
    form->NewItemRow->click();
    whileShown<requests::TfrmBrenvik_HelpPregled>(p, [](requests::TfrmBrenvik_HelpPregled& d) {
        choose(d.ZbirniOverava, u"01"_s);
        choose(d.ZbirniOdobrava, u"01"_s);
        choose(d.ZbirniPromenaObaveza, u"101"_s);
        choose(d.ZbirniPromenaPlacanje, u"102"_s);
        d.Label4->click();
    });
    // The parameters are accepted this time, which takes the run one step further before it is
    // cancelled.
    p.expectModal(QDialog::Rejected);
    form->NewItemRow->click();
    // Every queued answer has been used, so both cancelled forms were really shown; empty tables
    // alone would also fit a click that did nothing.
    EXPECT_EQ(p.pendingAnswers(), 0) << p.problems();
    for (const QString& table : {u"zpzbirni_gla"_s, u"finglava"_s, u"priloggla"_s, u"priloggla5"_s})
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
}

TEST_P(CollectiveRequests, ABatchIsRefusedOnceTheYearIsClosed)
{
    // The closing of the year is known by a journal in the books, here one of document type 103X3
    // dated on the last day of the year.
    admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
               "values ('Pomocna', 1, 1, '103X3', '2024-12-31', 'Zatvaranje')"_s);
    admin.commit();
    configLine(1, u"0001"_s, u"10"_s);
    logInBoss();
    ui::ScriptedPrompter p;
    generate(p, {0});
    EXPECT_EQ(p.prompts.back().text, u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s)
        << p.problems();
    // The count is one and not nought because the journal inserted above stays.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1) << "only the closing journal";
    for (const QString& table : {u"zpzbirni_gla"_s, u"zpzbirni_stavke"_s, u"finstavke"_s, u"priloggla"_s,
                                 u"priloggla5"_s})
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
}

TEST_P(CollectiveRequests, TheProgramBudgetFillsTheClassificationOfLinesWithoutAProgram)
{
    logInBoss();
    // The item exists in the program budget alone, so for the standard edition its absence is the
    // whole test.
    QAction* fill = item(u"Popunjavanjeprogramaprogramskihaktivnostiiprojekata1"_s);
    if (!policy.isProgramBudget()) {
        EXPECT_EQ(fill, nullptr) << "the standard edition has no such item";
        return;
    }
    ASSERT_NE(fill, nullptr);
    configLine(1, u"0001"_s, u"10"_s);
    configLine(2, u"0002"_s, u"20"_s);
    admin.exec(u"update Kor1God2024.zpzbirni_konfig set strProgram_Sifra='', strFK_Sifra='', PASifra='', "
               "strSP_Sifra='5001' where intRB=1"_s);
    admin.exec(u"update Kor1God2024.zpzbirni_konfig set strProgram_Sifra='1001', strFK_Sifra='111' where intRB=2"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    // Prepares the choice of the budget line, and like the message after it must come before
    // trigger(), which runs the item to its end.
    programtest::chooseLine(p);
    p.expectMessage();
    fill->trigger();
    EXPECT_EQ(p.prompts.back().text, u"Operacija uspesno zavrsena"_s) << p.problems();
    EXPECT_EQ(rows(u"select intRB, strProgram_Sifra, strFK_Sifra, PASifra, strSP_Sifra from "
                   "Kor1God2024.zpzbirni_konfig order by intRB"_s),
              lines({u"1|2001|912|0001|"_s, u"2|1001|111|0001|"_s}));
}

// Runs each TEST_P above once per edition, with the edition's name in the test's name, so that a
// failure tells which of the two broke.
INSTANTIATE_TEST_SUITE_P(BothEditions, CollectiveRequests,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
