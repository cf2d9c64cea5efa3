// Features that the program connects at start-up, used through the real
// menus after the real login: the sort order (Ctrl+O) and the column filter
// of the list windows, the constants items of the module menus, the plan
// chooser of "Programski budzet", the payroll lists of the module buttons
// and the supervisor password of the options window.

#include "program_fixture.h"

#include "admin/OpcijeF.h"
#include "admin/PromSifreF.h"
#include "codelists/KonstanteF.h"
#include "ledger/ShemaF.h"
#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/data/RequestKinds.h"
#include "shell/FilterDialogs.h"
#include "shell/ModuleChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Both suites in this document use this fixture, and each test body starts with a logged-in main
// window. The tests take an edition as their parameter, so whatever they expect must hold for the
// editions their suite is instantiated with.
class ProgramWiring : public ProgramWorld {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function returns from that function alone. The
        // HasFatalFailure check after this call is what stops the login from running on a world
        // that was not built.
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    }

    // Gives the form inside the active MDI child, or null when no child is active or its widget is
    // of another class. Callers therefore assert on the result before using it, which also proves
    // that the menu item opened the right kind of window.
    template <class Form> Form* activeForm() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<Form*>(child->widget()) : nullptr;
    }
};

TEST_P(ProgramWiring, ListWindowsSortWithCtrlOAndFilterByColumnTitle)
{
    item(QStringLiteral("MenuItem200"))->trigger(); // "Popis banaka"
    auto* list = activeForm<codelists::TUniver1F>();
    ASSERT_NE(list, nullptr);
    // Compares pointers, so a second filter dialog of the same class would fail here.
    EXPECT_EQ(list->filterDialog, window->FilterF) << "the list windows share the main window's filter dialog";

    // The answers are queued before the actions that need them, in the same order: the sort dialog
    // is accepted, then the filter is rejected. The prompts are recorded in that order too, which
    // is why index 0 must be TOrderF and index 1 TFilterF.
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted); // the sort dialog
    p.expectModal(QDialog::Rejected); // the column filter
    list->Order->trigger();
    list->DBGrid1TitleClick(0);
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("TOrderF"));
    EXPECT_EQ(p.prompts[1].text, QStringLiteral("TFilterF"));
}

TEST_P(ProgramWiring, ChartOfAccountsShowsTheSchemeOfTheCurrentAccount)
{
    // The accounts go in before the links because the two inserts below select from this table.
    // Were an account absent, its select would yield no row and the link would silently not be
    // made.
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (Konto, Naziv, TipKonta) values "
                              "('411111', 'Plate, dodaci i naknade zaposlenih (zarade)', 'analiticki'), "
                              "('599999', 'Zatvaranje rashoda', 'analiticki'), ('311111', 'Kapital', 'analiticki')"));
    // RecGla holds the Record of the account being closed, and Konto the account it closes into.
    // Together with the next insert this makes the chain 411111 to 599999 to 311111.
    admin.exec(QStringLiteral("insert into Kor1God2024.kontazatv (RecGla, Konto, Opis, Vrsta) "
                              "select Record, '599999', 'Zatvaranje rashoda', '2' from Kor1God2024.konta where Konto='411111'"));
    admin.exec(QStringLiteral("insert into Kor1God2024.kontazatv (RecGla, Konto, Opis, Vrsta) "
                              "select Record, '311111', 'Kapital', '2' from Kor1God2024.konta where Konto='599999'"));
    item(QStringLiteral("MenuItem194"))->trigger(); // "Kontni plan"
    auto* chart = activeForm<codelists::TUniver1F>();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->title(), QStringLiteral("Kontni plan"));
    // The scheme is drawn for the current row, so the list has to stand on 411111, the start of
    // the chain, before the action is triggered.
    ASSERT_TRUE(chart->list()->locate(QStringLiteral("Konto"), QStringLiteral("411111")));

    std::vector<ledger::TShemaF::Label> drawn;
    ui::ScriptedPrompter p;
    p.expectModalRun();
    // Queued before the trigger because the trigger does not return while the modal window is
    // open; the timer fires inside that window's own event loop. The labels are copied to the
    // test's vector before closing, so they can be checked afterwards.
    QTimer::singleShot(0, [&drawn] {
        auto* scheme = qobject_cast<ledger::TShemaF*>(QApplication::activeModalWidget());
        ASSERT_NE(scheme, nullptr);
        drawn = scheme->drawing();
        scheme->close();
    });
    chart->shema->trigger(); // Ctrl+S
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("TShemaF"));
    QStringList texts;
    for (const auto& l : drawn)
        texts << QStringLiteral("%1,%2 %3").arg(l.at.x()).arg(l.at.y()).arg(l.text);
    // Each entry is "x,y text". The heading stands at 10,10 and the accounts share y 45, with x
    // growing by 260 per step of the chain: 60, 320, 580. The name of 411111 is cut to its first
    // 25 characters, "Plate, dodaci i naknade z", while the 18 of "Zatvaranje rashoda" fit whole.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("10,10 Shema za konto rashoda 411111"),
                                  QStringLiteral("60,45 411111 (Plate, dodaci i naknade z)"),
                                  QStringLiteral("320,45 599999 (Zatvaranje rashoda)"),
                                  QStringLiteral("580,45 311111 (Kapital)")}));
}

TEST_P(ProgramWiring, TheNineConstantsItemsOpenTheConstantsWindow)
{
    // The names are lookup keys and must stay spelt as they are, uneven spelling included. Several
    // items lead to the same mode: three to Contracts and four to Compensations, with one each for
    // Scholarships and ForeignPay.
    const std::pair<const char*, codelists::ConstantsMode> items[] = {
        {"KOnstantepotrebnezaobracun1", codelists::ConstantsMode::Contracts},
        {"MenuItem8", codelists::ConstantsMode::Contracts},
        {"MenuItem22", codelists::ConstantsMode::Contracts},
        {"Konstantepotrebnezaobracunstipendija1", codelists::ConstantsMode::Scholarships},
        {"Konstantepotrebneyanaknadetroskova1", codelists::ConstantsMode::Compensations},
        {"Konstantepotrebnezanaknadetroskova1", codelists::ConstantsMode::Compensations},
        {"Konstantepotrebnezanaknadetroskova2", codelists::ConstantsMode::Compensations},
        {"MenuItem170", codelists::ConstantsMode::Compensations},
        {"Konstanteopste1", codelists::ConstantsMode::ForeignPay},
    };
    for (const auto& [name, mode] : items) {
        QAction* a = item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << name;
        // Without this, a window left by the previous item could pass the caption check, since
        // neighbouring items often share a mode and so a caption.
        window->mdiArea()->closeAllSubWindows();
        a->trigger();
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->windowTitle(), codelists::ConstantsCaption(mode)) << name;
    }
    // The compensation module's button reaches the constants the window registered.
    ASSERT_TRUE(window->moduleChoice().zaradeDataset);
    EXPECT_EQ(window->moduleChoice().zaradeDataset(QStringLiteral("KonstNaknade")),
              podaci->dataset(QStringLiteral("KonstNaknade")));
    // The equality above would also hold if both sides were null, so this check gives it its
    // meaning.
    EXPECT_NE(podaci->dataset(QStringLiteral("KonstNaknade")), nullptr);
}

// Each mode's constants window: a value typed opens "Prihvati"; "Prihvati"
// saves it, says so beside the buttons and closes itself until the next
// change, which takes the word away again.
TEST_P(ProgramWiring, TheConstantsSaySavedAndAcceptOnlyAChangeAgain)
{
    // {menu item, a rate box of its page, the value typed, the stored value's table}
    const struct {
        const char* item;
        // Serves as the key by which the form finds the edit box, so it must name a column shown
        // on that mode's page.
        const char* column;
        const char* typed;
        // A complete query giving one value. The contract and scholarship cases read the 'autor'
        // row, the compensation case the 'naknade' row of the same table.
        const char* stored;
    } cases[] = {
        {"KOnstantepotrebnezaobracun1", "AutoriPD", "10", "select AutoriPD from Kor1God2024.sifrarnici where konstante='autor'"},
        {"Konstantepotrebnezaobracunstipendija1", "StipendijeNT", "20", "select StipendijeNT from Kor1God2024.sifrarnici where konstante='autor'"},
        {"Konstantepotrebnezanaknadetroskova1", "StipendijePD", "10", "select StipendijePD from Kor1God2024.sifrarnici where konstante='naknade'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        window->mdiArea()->closeAllSubWindows();
        item(QString::fromLatin1(c.item))->trigger();
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        ASSERT_NE(child, nullptr);
        auto* f = qobject_cast<codelists::TKonstanteF*>(child->widget());
        ASSERT_NE(f, nullptr);
        ui::DbLineEdit* box = f->edit(QString::fromLatin1(c.column));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(f->BitBtn7->isEnabled()) << "nothing to accept yet";
        // isVisibleTo asks whether the label would show if the form did, so the result does not
        // depend on the main window being on screen.
        EXPECT_FALSE(f->LabelSaved->isVisibleTo(f));
        box->setFocus();
        // Selecting the old content makes the typed digits replace it; otherwise they would be
        // mixed into the stored number.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_TRUE(f->BitBtn7->isEnabled()) << "a change to accept";
        // Nothing is queued here, because a successful save is reported by the label and not by a
        // message box.
        ui::ScriptedPrompter p;
        f->BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
        // Both sides are compared as numbers, so a stored 10.00 still equals the typed "10".
        EXPECT_EQ(admin.scalar(QString::fromLatin1(c.stored)).toDouble(), QString::fromLatin1(c.typed).toDouble());
        EXPECT_FALSE(f->BitBtn7->isEnabled()) << "saved: nothing more to accept";
        EXPECT_TRUE(f->LabelSaved->isVisibleTo(f));
        EXPECT_TRUE(f->LabelSaved->text().startsWith(u"Sačuvano"_s)) << f->LabelSaved->text().toStdString();
        // The next change takes the word away and opens "Prihvati" again.
        box->setFocus();
        // End drops any selection and moves the cursor behind the text, so the 5 is added to the
        // value instead of replacing it.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, u"5"_s);
        EXPECT_TRUE(f->BitBtn7->isEnabled());
        EXPECT_FALSE(f->LabelSaved->isVisibleTo(f));
        f->BitBtn9->click(); // "Odustani"
    }
}

TEST_P(ProgramWiring, SupervisorPasswordIsChangedWhenTheOldOneIsTyped)
{
    admin.exec(QStringLiteral("update opcije set US='anjat'")); // "tajna", kept reversed
    admin.commit();
    // The changed row must be committed first and reread here, so that the options record the
    // program holds carries the new US value before the window opens.
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    item(QStringLiteral("Opcije1"))->trigger();
    auto* options = activeForm<admin::TOpcijeF>();
    ASSERT_NE(options, nullptr);

    // The password dialog answered with the typed passwords; the caption of
    // the message that follows.
    auto change = [&](const QString& current, const QString& fresh) {
        // A fresh prompter for each call starts its record at zero, so the password dialog is
        // prompt 0 and the message prompt 1.
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage();
        // Has to be scheduled before the click below, which blocks until the dialog closes. The
        // new password goes into both Edit3 and Edit4, so the old one in Edit2 is what decides the
        // outcome.
        QTimer::singleShot(0, [current, fresh] {
            auto* dialog = qobject_cast<admin::TPromSifreF*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("Supervisor"));
            dialog->Edit2->setText(current);
            dialog->Edit3->setText(fresh);
            dialog->Edit4->setText(fresh);
            dialog->BitBtn1->click();
        });
        options->BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
        // The size check keeps index 1 valid. With any other number of prompts the empty caption
        // makes the caller's comparison fail.
        return p.prompts.size() == 2u ? p.prompts[1].caption : QString();
    };
    // The wrong password is tried first, while "tajna" is still the current one, and the stored
    // value must stay "anjat". The second call then succeeds and "nova1" is stored reversed as
    // "1avon".
    EXPECT_EQ(change(QStringLiteral("pogresna"), QStringLiteral("nova1")), QStringLiteral("Greska (kod: 2009)"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select US from opcije")).toString(), QStringLiteral("anjat"));
    EXPECT_EQ(change(QStringLiteral("tajna"), QStringLiteral("nova1")), QStringLiteral("Upozorenje (kod: 1009)"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select US from opcije")).toString(), QStringLiteral("1avon"));
}

TEST_P(ProgramWiring, TheRequestRecordsAreThereForTheRequestWindows)
{
    for (const char* name : {"MyPrilogGla1", "MyPrilogGla", "MyPrilogGla3", "MyPrilogGla4", "MyPrilogGla5",
                             "MyprilogGla6"}) {
        const requests::RequestKind* kind = requests::KindOfHeaderDataset(QString::fromLatin1(name));
        ASSERT_NE(kind, nullptr) << name;
        db::Dataset* lines = podaci->dataset(kind->lineDataset);
        ASSERT_NE(lines, nullptr) << name;
        // Checks for the very header object, since a line dataset tied to another master would not
        // follow the header's current record.
        EXPECT_EQ(lines->master(), podaci->dataset(kind->headerDataset)) << name;
    }
    // A request entered through them gets the firm, the number and the year.
    db::Dataset* header = podaci->dataset(QStringLiteral("MyPrilogGla"));
    podaci->RefreshIfChanged(*header);
    header->insert();
    // The date is the one field the test sets. The number, firm and year suffix read back below
    // must come from the dataset's own insert and post handling.
    header->field(QStringLiteral("DatumIsplate")).setAsDate(QDate(2024, 3, 1));
    header->post();
    // Reads as number, firm and year suffix: 000001 for the first request, padded to six digits,
    // 12345 for the firm and 24 for 2024. The query has no condition, so it relies on this being
    // the one request in the table.
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(BrojZahteva, '/', SifraKorisnika, '/', strBrojZahtevaSuf) "
                                          "from Kor1God2024.priloggla"))
                  .toString(),
              QStringLiteral("000001/12345/24"));
}

// Runs each ProgramWiring test once per edition, including the one defined further down, because
// GoogleTest expands the suites at start-up and not at this line.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramWiring,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

using ProgramBudgetWiring = ProgramWiring;

// GoogleTest groups tests by the suite name as written, so the alias gives the same fixture a
// second suite that can be instantiated for one edition alone.
TEST_P(ProgramBudgetWiring, ThePlanButtonOffersTheFirmsPlansAndTakesTheChosenOnesYears)
{
    admin.exec(QStringLiteral("insert into sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, intPeriodKraj, "
                              "intRashodiNivo) values ('pb_period', '1', 'Plan 2024-2026', 2024, 2026, 4)"));
    // Must be read before the next insert, which would replace the last id. The value becomes
    // RecGla of the program row, tying program 0101 of firm 12345 to this plan.
    const qint64 plan = static_cast<qint64>(admin.lastInsertId());
    admin.exec(QStringLiteral("insert into pb_sifarnik (DK, Program, blnAktivan, RecGla) values ('12345', '0101', 1, ")
               + db::sql::integer(plan) + u')');
    admin.commit();

    ui::ScriptedPrompter p;
    // Picks the first entry by its index; the single plan inserted above is the whole list
    // expected.
    p.expectChoice(0);
    window->clickButton(QStringLiteral("BitBtn16"));
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Izaberite plan programskog budzeta"));
    EXPECT_EQ(p.prompts[0].items, QStringList{QStringLiteral("Plan 2024-2026 (2024 - 2026)")});
    // The session takes the plan's record and its years. The period 2024 to 2026 gives 2024, 2025
    // and 2026, so the middle year is filled in although the plan row stores just the two ends.
    EXPECT_EQ(session.BudgetPlanRecord, plan);
    EXPECT_EQ(session.PlanYear1, 2024);
    EXPECT_EQ(session.PlanYear2, 2025);
    EXPECT_EQ(session.PlanYear3, 2026);
    EXPECT_EQ(window->activeMenu(), window->menu(QStringLiteral("ProgramskiBudzet")));
}

INSTANTIATE_TEST_SUITE_P(ProgramBudgetEdition, ProgramBudgetWiring, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

TEST_P(ProgramWiring, TheDataModuleHoldsTheLedgerJournalsWithTheirNumbering)
{
    for (const char* name : {"MyFinDokum", "MyFinStavke", "MyFinDokumGlavna", "myFinStavkeGlavna", "QFinGla",
                             "QFinStavke", "MyFinDokum_LookUp", "Knjizenja", "tabPreknjizavanje"})
        ASSERT_NE(podaci->dataset(QString::fromLatin1(name)), nullptr) << name;
    // Can be dereferenced because the loop above has already asserted that this dataset exists,
    // and a failed assertion there ends the test.
    db::Dataset& general = *podaci->dataset(QStringLiteral("MyFinDokumGlavna"));
    podaci->RefreshIfChanged(general);
    general.insert();
    general.field(QStringLiteral("Opis")).setValue(QStringLiteral("Prvi nalog glavne knjige"));
    general.post();
    // The test sets just the description, so the 1 has to come from the dataset's numbering on
    // insert or post. The count below shows that the entry was also stored with the 'Glavna' mark.
    EXPECT_EQ(general.field(QStringLiteral("BrojKnjizenja")).asInteger(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finglava where VrstaKnjige='Glavna'")), 1);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
