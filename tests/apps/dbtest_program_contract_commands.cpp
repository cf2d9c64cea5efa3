// The commands of the contract calculation windows as the program opens
// them, in both editions: the list's popup menu (each report item runs the
// command of its own window's kind), the payment-date and OVP changes that
// pass a calculation's guard for that one edit, the Insert key refused while
// something is edited, the contract search and the copy of a person's
// contract number.

#include "program_fixture.h"

#include "contracts/ContractFormCommands.h"
#include "contracts/ContractWindows.h"
#include "contracts/DateOrMonthDialog.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

// Each test runs against a small seeded database: four contract calculations of two kinds, one
// line in each, and a login as the boss user. The tests open a window from the main menu, trigger
// its popup items and shortcuts, and play the user's part through a scripted prompter set up
// before the click. Results are read in two places: the window's datasets show the edit state, and
// a separate admin connection shows what reached the tables. The seeded record numbers and person
// codes are repeated in the tests as expected values, so a change to the seed has to be carried
// into them.
class ProgramContractCommands : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // check the seeding would go on without a usable database.
        ASSERT_FALSE(HasFatalFailure());
        insertContractRates();
        // The codes 001 and 002 are the ones the two work contracts below carry in
        // SifraVrstaUgovora, which lets a test tell two calculations with the same number 1 apart.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                   "('UgVrste', '001', 1, 'Predavanja'), ('UgVrste', '002', 2, 'Prevodi')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('autor', '0001', 1, 'Ana', 'Anic'), ('autor', '0002', 2, 'Bora', 'Boric')"_s);
        // Author fee 1 has requests; work contracts 1 of two sub-kinds.
        admin.exec(u"insert into Kor1God2024.ugovorigl (Record, BrojObracuna, VrstaUgovora, SifraVrstaUgovora, "
                   "RecFin, RecFin2, RecFin3, DatumIsplate) values "
                   "(1, 1, 'autor', '', 1, 0, 0, '2024-03-05'), (2, 2, 'autor', '', 0, 0, 0, '2024-03-06'), "
                   "(3, 1, 'delo', '001', 0, 0, 0, '2024-03-07'), (4, 1, 'delo', '002', 0, 0, 0, '2024-03-08')"_s);
        // RecGla ties each line to the header with that Record. Person 0001 has lines in headers
        // 1, 2 and 4, person 0002 in header 3 alone; the search test and the copy test both count
        // on this spread.
        admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, BrojDokumenta, SifraZaposlenog, Brojugovora, "
                   "Neto) values (1, 1, '0001', 'U-7', 100), (2, 1, '0001', 'U-9', 200), (3, 1, '0002', 'D-1', 300), "
                   "(4, 1, '0001', 'D-2', 400)"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    TUnosAutoriF* authors() { return choose<TUnosAutoriF>(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s); }

    // Finds an item by its exact caption among the menu's own actions, and gives null when the
    // menu or the caption is not there.
    static QAction* popupItem(TUnosAutoriF& form, const QString& text)
    {
        auto* menu = form.findChild<QMenu*>(u"PopupMenu1"_s);
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    static QAction* shortcut(TUnosAutoriF& form, const QString& name) { return form.findChild<QAction*>(name); }

    // Reads one header column through the admin connection, so it sees the stored row and not the
    // window's copy. NULL comes back as an empty string, which the OVP checks use. The column name
    // goes into the statement as it is given.
    QString stored(qint64 record, const QString& column)
    {
        return admin.scalar(u"select "_s + column + u" from Kor1God2024.ugovorigl where record="_s
                            + QString::number(record))
            .toString();
    }
};

TEST_P(ProgramContractCommands, EachReportItemOfTheListRunsTheCommandOfItsWindowsKind)
{
    struct Window {
        QString menu, item;
        QStringList commands; ///< of the six report items, in the menu's order
    };
    // The position in this list is the link to the commands of each window below: item i must run
    // commands[i]. An item added or moved here has to be added or moved in all three windows.
    const QStringList items = {u"Zbirna rekapitulacija lica angazovanih po ugovorima"_s,
                               u"Obracun po licima angazovanim po ugovorima"_s,
                               u"OPJ Obrazac"_s,
                               u"Specifikacija uz poresku prijavu (OPJ obrazac)"_s,
                               u"Obrazac M-UN ili M-UNK"_s,
                               u"Specifikacija MUN obrasca"_s};
    // "Obracun po licima angazovanim po ugovorima" of the author fees runs
    // the per-author calculation, as the other two run their per-person one;
    // the report for the tax return is each kind's own item (the work contracts'
    // offers their sub-kinds).
    const Window windows[] = {
        {u"Ugovori"_s,
         u"Generisanjeautorskoghonorara1"_s,
         {u"Rekapitulacijapoautorima1"_s, u"Obracunpoautorima1"_s, u"OPJ2Obrazac1"_s,
          u"Specifikacijauzporeskuprijavu2"_s, u"ObrazacMUNiliMUNKnovi1"_s, u"SpecifikacijaMUNKobrasca1"_s}},
        {u"UgovorDelo"_s,
         u"MenuItem13"_s,
         {u"MenuItem31"_s, u"MenuItem32"_s, u"MenuItem34"_s, u"Specifikacijauzporeskuprijavu1"_s, u"MenuItem26"_s,
          u"MenuItem27"_s}},
        {u"ugovorAngazovanje"_s,
         u"MenuItem30"_s,
         {u"MenuItem42"_s, u"MenuItem44"_s, u"MenuItem46"_s, u"Specifikacijauzporeskuprijavu3"_s, u"MenuItem48"_s,
          u"MenuItem49"_s}},
    };
    for (const Window& w : windows) {
        auto* form = choose<TUnosAutoriF>(w.menu, w.item);
        ASSERT_NE(form, nullptr);
        auto* menu = form->findChild<QMenu*>(u"PopupMenu1"_s);
        ASSERT_NE(menu, nullptr);
        for (qsizetype i = 0; i < items.size(); ++i) {
            SCOPED_TRACE((w.menu + u" / "_s + items[i]).toStdString());
            QAction* item = popupItem(*form, items[i]);
            ASSERT_NE(item, nullptr);
            QAction* command = window->menuItem(w.commands[i]);
            ASSERT_NE(command, nullptr);
            // Offered only while the command it runs is (reports still to
            // come are disabled in the main window).
            command->setEnabled(false);
            // Emitting the signal by hand runs the menu's update of its items without opening a
            // popup, which would wait for a user.
            Q_EMIT menu->aboutToShow();
            EXPECT_FALSE(item->isEnabled());
            command->setEnabled(true);
            Q_EMIT menu->aboutToShow();
            EXPECT_TRUE(item->isEnabled());
            // The command has to be enabled again by now, because Qt ignores trigger() on a
            // disabled action and the spy would count 0.
            QSignalSpy ran(command, &QAction::triggered);
            item->trigger();
            EXPECT_EQ(ran.count(), 1);
        }
    }
}

TEST_P(ProgramContractCommands, APaymentDateChangePassesTheGuardOnceAndTheNextEditIsRefused)
{
    auto* form = authors();
    ASSERT_NE(form, nullptr);
    db::Dataset* h = form->goreS();
    // Header 1 is the one seeded with RecFin 1, so an ordinary edit of it is refused; that makes
    // it the row on which a one-time pass can be seen.
    ASSERT_TRUE(h->locate(u"Record"_s, 1));
    const QString was = stored(1, u"dtDatumPlacanja"_s);
    {
        // Cancelled: nothing changes.
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        popupItem(*form, u"Promena datuma placanja"_s)->trigger();
        EXPECT_EQ(p.problems(), std::string());
        EXPECT_EQ(stored(1, u"dtDatumPlacanja"_s), was);
    }
    {
        // The program's date dialog, preset to today, another date chosen.
        contracts::TfrmBrenvik_Izbor& dialog = contracts::TfrmBrenvik_Izbor::of(*podaci);
        // The label and the year 2020 are left in the dialog on purpose: the checks inside the
        // timer then show that the command sets its own label and today's date each time, and does
        // not keep what an earlier use left.
        dialog.prepareDate(u"Drugi natpis:"_s, QDateTime(QDate(2020, 1, 1), QTime()));
        ui::ScriptedPrompter p;
        p.expectModalRun();
        // The trigger below blocks until the dialog closes, so the user's part is queued first;
        // the zero timer fires once the dialog's own event loop runs.
        QTimer::singleShot(0, [&dialog] {
            EXPECT_EQ(dialog.Label1->text(), u"OPJ Datum:"_s);
            EXPECT_EQ(dialog.chosenDate(), QDate::currentDate());
            EXPECT_TRUE(dialog.Panel1->isVisible());
            dialog.DateTimePicker1->setDate(QDate(2024, 4, 15));
            dialog.BitBtn1->click();
        });
        popupItem(*form, u"Promena datuma placanja"_s)->trigger();
        EXPECT_EQ(p.problems(), std::string());
    }
    EXPECT_EQ(stored(1, u"dtDatumPlacanja"_s), u"2024-04-15"_s);
    // Back in Browse, so the date was posted and the header is not left open for further edits.
    EXPECT_EQ(h->state(), db::Dataset::State::Browse);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The ordinary edit button straight after the change has to meet the guard again; had the
        // pass outlived the date change, the header would open for editing here.
        form->buttonIzmeni->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].caption.contains(u"2064"_s)) << p.prompts[0].caption.toStdString();
    }
    EXPECT_NE(h->state(), db::Dataset::State::Edit);

    // The OVP code likewise; an empty answer or a cancel changes nothing.
    struct Answer {
        std::optional<QString> typed;
        QString stored;
    };
    // The order matters: no value is a cancel, then an empty answer, then 102. The first two must
    // leave the column empty, which could no longer be told apart once 102 is stored.
    for (const Answer& a : {Answer{std::nullopt, QString()}, Answer{QString(), QString()}, Answer{u"102"_s, u"102"_s}}) {
        ui::ScriptedPrompter p;
        p.expectInput(a.typed);
        popupItem(*form, u"Promena sifre OVP"_s)->trigger();
        EXPECT_EQ(stored(1, u"strPPP_OVP"_s), a.stored);
        EXPECT_EQ(p.problems(), std::string());
    }
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->buttonIzmeni->click();
    EXPECT_EQ(p.prompts.size(), 1u) << "the pass was spent by the OVP change";

    // An empty list: nothing to change.
    h->setFilter(u"VrstaUgovora='nijedna'"_s);
    ui::ScriptedPrompter empty;
    empty.expectMessage();
    // The filter matches no row, so there is no current contract and the command answers with a
    // message before any date is asked for.
    popupItem(*form, u"Promena datuma placanja"_s)->trigger();
    ASSERT_EQ(empty.prompts.size(), 1u);
    EXPECT_EQ(empty.prompts[0].text, u"Morate izabrati neki ugovor."_s);
}

TEST_P(ProgramContractCommands, TheInsertKeyIsRefusedWhileAHeaderOrALineIsEdited)
{
    auto* form = authors();
    ASSERT_NE(form, nullptr);
    QAction* insert = shortcut(*form, u"InsGlava"_s);
    ASSERT_NE(insert, nullptr);
    db::Dataset* h = form->goreS();
    // A filter text typed beforehand shows that the new calculation clears it, as checked below.
    form->editFilter->setText(u"2"_s);
    insert->trigger();
    EXPECT_EQ(h->state(), db::Dataset::State::Insert) << "a new calculation, as \"Novi\"";
    EXPECT_EQ(form->editFilter->text(), QString());
    struct Case {
        db::Dataset* editing;
        QString message;
    };
    // Each case names the dataset put into edit and the refusal it must cause, since header and
    // line have different messages.
    const Case cases[] = {
        {h, u"Glava dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu dokumenta."_s},
        {form->UniverDS(),
         u"Stavka dokumenta je trenutno u edit modu, tako da ne mozete da insertujete novu glavu dokumenta."_s},
    };
    h->cancel();
    // Header 2 has no requests, so nothing but the edit state under test can stand in the way.
    ASSERT_TRUE(h->locate(u"Record"_s, 2));
    for (const Case& c : cases) {
        // The dataset is edited directly and so is in Edit, not Insert; an Insert state after the
        // key would mean the refusal did not hold.
        c.editing->edit();
        ui::ScriptedPrompter p;
        p.expectMessage();
        insert->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        EXPECT_NE(h->state(), db::Dataset::State::Insert);
        // The edit is dropped before the next case, otherwise the header would still be in edit
        // when the line's message is expected.
        c.editing->cancel();
    }
}

TEST_P(ProgramContractCommands, TheContractSearchListsTheLinesOfTheWindowsKindAndSubKind)
{
    struct Case {
        QString menu, item;
        QStringList numbers; ///< calculation number and contract of each line found
    };
    // Work contract 1 exists under both sub-kinds. Under 001 its line belongs to person 0002,
    // under 002 to person 0001, so a search that ignored the sub-kind would also list "1 0001".
    const Case cases[] = {
        {u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s, {u"1 0001"_s, u"2 0001"_s}},
        // The first sub-kind is chosen: its calculation alone.
        {u"UgovorDelo"_s, u"MenuItem13"_s, {u"1 0002"_s}},
    };
    for (const Case& c : cases) {
        auto* form = choose<TUnosAutoriF>(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        ui::ScriptedPrompter p;
        // The search window is answered with 0, the code of a rejected dialog; the dataset it
        // filled stays open and is read afterwards.
        p.expectModal(0);
        shortcut(*form, u"Find"_s)->trigger();
        EXPECT_EQ(p.problems(), std::string());
        db::Dataset* found = window->podaci()->dataset(u"QUg"_s);
        ASSERT_TRUE(found && found->active());
        QStringList rows;
        // A row is the calculation number, a space and the field sifra, for example "1 0002". Rows
        // are compared in the order the dataset gives them, without sorting.
        for (found->first(); !found->eof(); found->next())
            rows << found->field(u"BrojObracuna"_s).asString() + u' ' + found->field(u"sifra"_s).asString();
        EXPECT_EQ(rows, c.numbers) << c.menu.toStdString();
    }
}

TEST_P(ProgramContractCommands, CtrlUCopiesThePersonsLastContractNumberIntoTheLine)
{
    auto* form = authors();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->goreS()->locate(u"Record"_s, 2));
    db::Dataset* lines = form->UniverDS();
    QAction* copy = shortcut(*form, u"Action3"_s);
    ASSERT_NE(copy, nullptr);
    lines->edit();
    // The line holds U-9 until now; emptying it makes sure that the number found afterwards came
    // from the copy.
    lines->field(u"Brojugovora"_s).setValue(QString());
    copy->trigger();
    EXPECT_EQ(lines->field(u"Brojugovora"_s).asString(), u"D-2"_s) << "the person's last line, of any kind";
    // Without a person code there is nobody whose contract could be looked up, so the same key
    // must answer with a message.
    lines->field(u"SifraZaposlenog"_s).setValue(QString());
    ui::ScriptedPrompter p;
    p.expectMessage();
    copy->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Morate da fokusirate pravo polje, ili nije popunjeno vazno polje za prenos"_s);
    lines->cancel();
}

// Each test above runs once per edition, and editionName puts the edition into the test's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractCommands,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
