// The contract calculation windows as the program opens them from its
// contract menus after the real login, in both editions: each lists the
// calculations of its kind (and of the chosen sub-kind or configuration),
// offers its own search choices however often it is chosen, and the
// salary-principle and bonus windows offer no single-record page and no
// entry.

#include "program_fixture.h"

#include "contracts/ContractWindows.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

// Drives the contract calculation windows through the real menus against a test database and
// checks what each one lists, filters, enables and deletes. SetUp stores calculations of five
// kinds and logs in; a test then gets its window from choose() and reads it through the static
// helpers. What a window lists depends on the filter of goreS(), which the sub-kind chosen in
// UgVrsteS() and the text in editFilter can change. Further rows a test needs are stored before it
// opens the window. Every test runs once for each edition, and expectations that differ branch on
// policy.
class ProgramContractWindows : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // check the inserts below would run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        // The salary-principle menu is offered with its option only.
        admin.exec(u"update opcije set blnPlate=1"_s);
        admin.commit();
        // Two work-contract sub-kinds, one of them with a quote in its code.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                   "('UgVrste', '001', 1, 'Predavanja'), ('UgVrste', 'O''K', 2, 'Prevodi')"_s);
        // Number 1 occurs under every kind and under both work sub-kinds, so a window whose filter
        // lost the kind or the sub-kind would list rows too many. In SQL 'O''K' is the code O'K.
        admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora) values "
                   "(1, 'autor', ''), (2, 'autor', ''), (1, 'delo', '001'), (2, 'delo', '001'), "
                   "(1, 'delo', 'O''K'), (1, 'angazovanje', ''), (1, 'plate', 'P01'), (1, 'stimulacije', 'S01')"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// The calculations a window lists: kind and number, in the list's order.
    static QStringList listed(const TUnosAutoriF& form)
    {
        // Each row becomes one string, so kind autor with number 1 reads "autor 1". A missing or
        // closed dataset gives an empty list, the same result as an open one without rows.
        QStringList out;
        db::Dataset* h = form.goreS();
        if (!h || !h->active())
            return out;
        for (int row = 0; row < h->fetchedCount(); ++row)
            out << h->valueAt(row, h->field(u"VrstaUgovora"_s).index()).toString() + u' '
                    + h->valueAt(row, h->field(u"BrojObracuna"_s).index()).toString();
        return out;
    }

    static QStringList searchChoices(const TUnosAutoriF& form)
    {
        QStringList out;
        for (int i = 0; i < form.comboFilter->count(); ++i)
            out << form.comboFilter->itemText(i);
        return out;
    }

    static bool tabShown(const TUnosAutoriF& form, const QString& text)
    {
        // The tab is looked up by its text, not its index. A page that is hidden and one that does
        // not exist both give false, so a true result means present and visible.
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->tabText(i) == text)
                return form.PageControl1->isTabVisible(i);
        return false;
    }

    QStringList captions() const
    {
        // A window closed with deleteLater lives on until its deferred delete is delivered.
        // Sending those events now keeps a closed window out of the captions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList c = window->childCaptions();
        c.sort();
        return c;
    }
};

TEST_P(ProgramContractWindows, EachCalculationItemOpensItsWindowWithItsListAndSearchChoices)
{
    // One entry per menu item: rows is compared with listed(), filter with the exact filter text
    // of goreS(), and entry with the enabled state of both buttonNovi and buttonIzmeni.
    struct Case {
        QString menu, item, caption;
        QStringList choices;
        QStringList rows;
        bool sidePanel, singleRecordPage, entry;
        QString filter;
    };
    // These three behave alike in both editions. Of the three stored delo calculations only the
    // two under 001 are expected; the one under O'K would show up as a second "delo 1".
    std::vector<Case> cases = {
        {u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s, u"Obracun autorskih honorara"_s,
         {u"Broj obracuna"_s, u"Proc norm troskova"_s}, {u"autor 1"_s, u"autor 2"_s}, false, true, true,
         u"VrstaUgovora='autor'"_s},
        // Work contracts of the sub-kind current in the side list, the first.
        {u"UgovorDelo"_s, u"MenuItem13"_s, u"Obracun ugovora o delu"_s, {u"Broj obracuna"_s},
         {u"delo 1"_s, u"delo 2"_s}, true, true, true,
         u"(VrstaUgovora='delo') and (sifraVrstaUgovora='001')"_s},
        {u"ugovorAngazovanje"_s, u"MenuItem30"_s, u"Obracun ugovora o angazovanju"_s, {u"Broj obracuna"_s},
         {u"angazovanje 1"_s}, false, true, true, u"VrstaUgovora='angazovanje'"_s},
    };
    // With no PlateKonf rows stored the program-budget edition filters on an empty code, so the
    // stored plate 1 under P01 does not match. The standard edition filters on the kind alone and
    // lists it.
    if (policy.isProgramBudget())
        // No configuration at all: an empty code, and nothing listed.
        cases.push_back({u"Plate"_s, u"MenuItem267"_s, u"Obracun po principu plate"_s, {u"Broj obracuna"_s}, {}, true,
                         false, false, u"VrstaUgovora='plate' and sifraVrstaUgovora=''"_s});
    else
        // Every configuration's calculations.
        cases.push_back({u"Plate"_s, u"MenuItem267"_s, u"Obracun po principu plate"_s, {u"Broj obracuna"_s},
                         {u"plate 1"_s}, true, false, false, u"VrstaUgovora='plate'"_s});
    if (policy.isProgramBudget())
        cases.push_back({u"Stimulacija"_s, u"MenuItem329"_s, u"Obracun stimulacija"_s, {u"Broj obracuna"_s}, {},
                         true, false, false, u"VrstaUgovora='stimulacije' and sifraVrstaUgovora=''"_s});
    else
        EXPECT_EQ(window->menu(u"Stimulacija"_s), nullptr) << "the standard edition has no bonuses";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Twice: the second time brings the same window forward, set up anew.
        for (int time = 0; time < 2; ++time) {
            auto* form = choose<TUnosAutoriF>(c.menu, c.item);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->caption(), c.caption);
            EXPECT_EQ(searchChoices(*form), c.choices) << "no repeated choices";
            EXPECT_EQ(form->comboFilter->currentIndex(), 0);
            EXPECT_EQ(form->goreS()->filter(), c.filter);
            EXPECT_EQ(listed(*form), c.rows);
            EXPECT_EQ(form->Panel7->isVisibleTo(form), c.sidePanel);
            EXPECT_EQ(tabShown(*form, u"Pojedinacni prikaz"_s), c.singleRecordPage);
            EXPECT_TRUE(tabShown(*form, u"Tabelarni prikaz"_s));
            EXPECT_EQ(form->buttonNovi->isEnabled(), c.entry);
            EXPECT_EQ(form->buttonIzmeni->isEnabled(), c.entry);
            // True only with a side panel and no single-record page: false for delo (panel and
            // page), true for plate (panel, no page).
            EXPECT_EQ(form->gridChild->isVisibleTo(form), c.sidePanel && !c.singleRecordPage)
                << "calculations above, their lines below";
        }
    }
    QStringList all;
    for (const Case& c : cases)
        all << c.caption;
    all.sort();
    EXPECT_EQ(captions(), all) << "one window per calculation kind";
}

TEST_P(ProgramContractWindows, TheWorkListFollowsTheSubKindAndTheSearchTextNarrowsItToANumber)
{
    auto* form = choose<TUnosAutoriF>(u"UgovorDelo"_s, u"MenuItem13"_s);
    ASSERT_NE(form, nullptr);
    form->editFilter->setText(u"2"_s);
    EXPECT_EQ(listed(*form), QStringList{u"delo 2"_s});

    // Another sub-kind: its calculations, the search text gone; the code
    // with a quote keeps the filter well formed.
    db::Dataset* subKinds = form->UgVrsteS();
    ASSERT_NE(subKinds, nullptr);
    // Moving the cursor of the side list is what changes the sub-kind; the window clears the
    // search text and rebuilds its filter from the new code.
    ASSERT_TRUE(subKinds->locate(u"Sifra"_s, u"O'K"_s));
    EXPECT_EQ(form->editFilter->text(), QString());
    EXPECT_EQ(listed(*form), QStringList{u"delo 1"_s});
    EXPECT_EQ(form->goreS()->filter(), u"(VrstaUgovora='delo') and (sifraVrstaUgovora='O''K')"_s);

    // The author list compares the text with the number, whichever choice.
    auto* authors = choose<TUnosAutoriF>(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(authors, nullptr);
    // Index 1 is Proc norm troskova, yet the text 1 is still matched against BrojObracuna and
    // finds autor 1.
    authors->comboFilter->setCurrentIndex(1);
    authors->editFilter->setText(u"1"_s);
    EXPECT_EQ(listed(*authors), QStringList{u"autor 1"_s});
    // Pasted into a condition unescaped, this text would be true for every row and list both
    // calculations; as a value it equals no number.
    authors->editFilter->setText(u"1' or '1'='1"_s);
    EXPECT_EQ(listed(*authors), QStringList()) << "a search text is a value, never a condition";
    authors->editFilter->clear();
    EXPECT_EQ(listed(*authors), (QStringList{u"autor 1"_s, u"autor 2"_s}));
}

TEST_P(ProgramContractWindows, TheSalaryPrincipleListFollowsTheChosenConfigurationInTheProgramBudgetEdition)
{
    // Stored before the window opens, so that it starts on a first configuration, P01, instead of
    // the empty code. P01 then holds plate 1 and 2, P02 another plate 1.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
               "('PlateKonf', 'P01', 1, 'Honorarci'), ('PlateKonf', 'P02', 2, 'Dezurstva')"_s);
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora) values "
               "(2, 'plate', 'P01'), (1, 'plate', 'P02')"_s);
    auto* form = choose<TUnosAutoriF>(u"Plate"_s, u"MenuItem267"_s);
    ASSERT_NE(form, nullptr);
    // The standard edition lists every configuration's calculations.
    const QStringList firstConfiguration = policy.isProgramBudget()
        ? QStringList{u"plate 1"_s, u"plate 2"_s}
        : QStringList{u"plate 1"_s, u"plate 2"_s, u"plate 1"_s};
    EXPECT_EQ(listed(*form), firstConfiguration);
    form->editFilter->setText(u"2"_s);
    EXPECT_EQ(listed(*form), firstConfiguration) << "the search text does not narrow it";
    ASSERT_TRUE(form->UgVrsteS()->locate(u"Sifra"_s, u"P02"_s));
    EXPECT_EQ(listed(*form), policy.isProgramBudget() ? QStringList{u"plate 1"_s} : firstConfiguration);
    EXPECT_FALSE(form->buttonNovi->isEnabled());
}

TEST_P(ProgramContractWindows, DeletingACalculationAsksFirstAndKeepsOneWithRequests)
{
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin=1 where VrstaUgovora='autor' and BrojObracuna=2"_s);
    auto* form = choose<TUnosAutoriF>(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* h = form->goreS();
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::No);
        form->buttonObrisi->click();
        EXPECT_EQ(listed(*form), (QStringList{u"autor 1"_s, u"autor 2"_s})) << "No keeps it";
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        // The button deletes the current record, so the cursor is put on calculation 1 first.
        ASSERT_TRUE(h->locate(u"BrojObracuna"_s, 1));
        form->buttonObrisi->click();
        EXPECT_EQ(listed(*form), QStringList{u"autor 2"_s});
    }
    {
        // Requests were made from it: the question, then the refusal.
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->buttonObrisi->click();
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_TRUE(p.prompts[1].caption.contains(u"2064"_s)) << p.prompts[1].caption.toStdString();
        EXPECT_EQ(listed(*form), QStringList{u"autor 2"_s});
    }
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ugovorigl where VrstaUgovora='autor'"_s).toInt(), 1);
}

TEST_P(ProgramContractWindows, CtrlOSavesTheSortOrderOfTheFocusedListAndAnEmptyChoiceRemovesIt)
{
    auto* form = choose<TUnosAutoriF>(u"Ugovori"_s, u"Generisanjeautorskoghonorara1"_s);
    ASSERT_NE(form, nullptr);
    QAction* order = form->findChild<QAction*>(u"Order"_s);
    ASSERT_NE(order, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // A button has the focus, not a grid, so the action has no list to sort and answers with a
        // message in place of the dialog.
        form->buttonNovi->setFocus();
        order->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Morate fokusirati zeljenu tabelu"_s);
    }
    // trigger() does not return while the modal dialog is open, so the choice is queued beforehand
    // and runs in the dialog's own event loop. wanted is copied because the timer fires after this
    // lambda has returned.
    const auto chooseInDialog = [](const QStringList& wanted) {
        QTimer::singleShot(0, [wanted] {
            auto* dialog = qobject_cast<shell::TOrderF*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // All fields are pooled first and the wanted ones taken out, so no field stands in
            // both lists. In the second run the saved BrojObracuna and DatumIsplate thereby go
            // back to the available side.
            QStringList available = dialog->available();
            available += dialog->chosen();
            for (const QString& w : wanted)
                available.removeAll(w);
            dialog->setLists(available, wanted);
            dialog->BitBtn1->click();
        });
    };
    form->gridMaster->setFocus();
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        chooseInDialog({u"BrojObracuna"_s, u"DatumIsplate"_s});
        order->trigger();
    }
    EXPECT_EQ(settings->value(u"order"_s, u"UgovoriGlTable"_s), u"BrojObracuna,DatumIsplate"_s);
    EXPECT_EQ(form->goreS()->sortFields(), u"BrojObracuna,DatumIsplate"_s);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        chooseInDialog({});
        order->trigger();
    }
    EXPECT_EQ(settings->value(u"order"_s, u"UgovoriGlTable"_s, u"-"_s), QString());
    EXPECT_EQ(form->goreS()->sortFields(), QString()) << "an empty choice removes the sort";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramContractWindows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
