// Per-user default values: the form that edits them over `Def` (categories,
// captions, whose rows show, saving on a node change and on close) and the
// routines the insert handlers read them with.

#include "testutil/PodaciWorld.h"

#include "edition/EditionPolicy.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/DefF.h"
#include "shell/GlavnaF.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;
using podacitest::Workstation;

namespace {

// Checks the filter and caption functions as plain calls, with no database or form. The user
// number 7 passed in must come back as recgla=7, except for the two "Popis" nodes, whose filter
// has no recgla because their row is shared. Group nodes get the filter vrsta='Mavo' and no
// captions.
TEST(DefaultValueRules, FiltersAndCaptionsByNode)
{
    struct Case {
        const char* node;
        const char* filter;
        int captions;
        const char* first;
    };
    const Case cases[] = {
        {"Stavke SPO", "(vrsta='Stavke SPO') and (recgla=7)", 1, "Opis:"},
        {"Stavke NP", "(vrsta='Stavke NP') and (recgla=7)", 15, "Nalogodavac (1):"},
        {"Stavke PP", "(vrsta='Stavke PP') and (recgla=7)", 1, "Razlog:"},
        {"Kontiranje zarada KZ", "(vrsta='Kontiranje zarada KZ') and (recgla=7)", 6, "Sifra indirektnog korisnika:"},
        {"Stavke DD", "(vrsta='Stavke DD') and (recgla=7)", 12, "Sifra stalno zaposlenog:"},
        {"Popis banaka", "(vrsta='Popis banaka')", 1, "Sufiks:"},
        {"Popis regija", "(vrsta='Popis regija')", 1, "Sufiks:"},
        {"Placanje", "(vrsta='Mavo') and (recgla=7)", 0, ""},
        {"Zahtev za preuzimanje obaveza", "(vrsta='Mavo') and (recgla=7)", 0, ""},
        {"Sifarnici", "(vrsta='Mavo') and (recgla=7)", 0, ""},
        {"Konsolidacija", "(vrsta='Mavo') and (recgla=7)", 0, ""},
    };
    for (const Case& c : cases) {
        const QString node = QString::fromUtf8(c.node);
        EXPECT_EQ(shell::DefaultValuesFilter(node, 7), QString::fromUtf8(c.filter)) << c.node;
        const QStringList captions = shell::DefaultValueCaptions(node);
        // A wrong count ends the whole test here, before the captions are read by position. Zero
        // captions is a valid result, so the first one is read only when some are expected, as
        // front() must not be called on an empty list.
        ASSERT_EQ(captions.size(), c.captions) << c.node;
        if (c.captions > 0) {
            EXPECT_EQ(captions.front(), QString::fromUtf8(c.first)) << c.node;
        }
    }
    // Positions count from 0, so these are the third and the eleventh caption. They pin the quotes
    // inside a caption and a non-ASCII letter.
    EXPECT_EQ(shell::DefaultValueCaptions(QStringLiteral("Stavke UA")).at(2), QStringLiteral("Konto (klasa \"7\"):"));
    EXPECT_EQ(shell::DefaultValueCaptions(QStringLiteral("Stavke NP")).at(10), QStringLiteral("Šifra osnove:"));
}

// Seeds rows for two users, so a test can tell a user's own row from another's, and holds the form
// and the prompter. The tests that need the form call open(); the others leave it null.
class DefaultValuesTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs the application object before a widget is made, so this comes ahead of
        // everything else.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // A fatal failure inside the base SetUp only returns from that function. This check stops
        // the seeding from running on a world that was not built.
        ASSERT_FALSE(HasFatalFailure());
        // "Popis banaka" is written by user 2 on purpose: user 1 must see it all the same.
        // "Zaglavlje TS" belongs to user 1 alone, so user 2 must find nothing there.
        admin.exec(QStringLiteral(
            "insert into defaultvalues (vrsta, recgla, f1, f2) values"
            " ('Stavke SPO', 1, 'moj opis', null), ('Stavke SPO', 2, 'tudji opis', null),"
            " ('Popis banaka', 2, 'BNK', null), ('Zaglavlje TS', 1, '0101', '0202')"));
        admin.commit();
    }

    /// User 1 with the session tables open and the form on `Def`.
    Workstation& open()
    {
        Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_TRUE(w->OpenSessionTables());
        form = new shell::TDefF(*w);
        return w;
    }

    // The form's label texts in order, without the empty ones at the end. An empty label between
    // two captions stays in the list, so a gap still fails a comparison.
    QStringList captions() const
    {
        QStringList out;
        for (QLabel* l : form->Label)
            out << l->text();
        while (!out.isEmpty() && out.back().isEmpty())
            out.removeLast();
        return out;
    }

    ui::ScriptedPrompter prompter;
    // Becomes null when the form is destroyed, which lets the tests see that a closed form has
    // freed itself and lets TearDown delete it without a second free.
    QPointer<shell::TDefF> form;

    void TearDown() override
    {
        // The form works on the workstation's dataset, so it goes before the base class takes the
        // world down. Deleting a null pointer does nothing, which covers tests without a form.
        delete form.data();
        EXPECT_EQ(prompter.problems(), "");
        PodaciWorld::TearDown();
    }
};

TEST_F(DefaultValuesTest, EachNodeShowsItsRowsAndCaptions)
{
    Workstation& w = open();
    // The same dataset the form filters and edits, so its record count shows what the chosen node
    // lets through.
    db::Dataset& def = *w->Def;

    form->selectNode(QStringLiteral("Stavke SPO"));
    ASSERT_EQ(def.recordCount(), 1) << "only the user's own row";
    EXPECT_EQ(def.field(QStringLiteral("f1")).asString(), QStringLiteral("moj opis"));
    EXPECT_EQ(form->DBEdit[0]->text(), QStringLiteral("moj opis"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Opis:")});

    form->selectNode(QStringLiteral("Popis banaka"));
    ASSERT_EQ(def.recordCount(), 1) << "the shared row, whoever wrote it";
    EXPECT_EQ(form->DBEdit[0]->text(), QStringLiteral("BNK"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Sufiks:")});

    // Going from 15 captions to 1 would expose labels that were not cleared.
    form->selectNode(QStringLiteral("Stavke NP"));
    EXPECT_EQ(captions().size(), 15);
    form->selectNode(QStringLiteral("Stavke PP"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Razlog:")}) << "no caption of the previous node stays";
    EXPECT_TRUE(def.isEmpty());

    form->selectNode(QStringLiteral("Placanje"));
    EXPECT_TRUE(def.isEmpty());
    EXPECT_TRUE(captions().isEmpty());
}

// A box is shown only with the caption of what it holds: a category shows
// as many boxes as it has values, a group or no node none but the hint that
// says how to reach a category; every node's text is whole in the tree.
TEST_F(DefaultValuesTest, OnlyCaptionedBoxesAreShownAndTheTreeCutsNoNode)
{
    open();
    form->resize(1000, 640);
    form->show();
    // Counts the visible boxes and checks on the way that each has a visible, non-empty label.
    // isVisible() is true only once the form itself is shown, hence the show() above.
    const auto shownBoxes = [this] {
        int shown = 0;
        for (int i = 0; i < shell::kEditedDefaultValues; ++i) {
            if (!form->DBEdit[i]->isVisible())
                continue;
            ++shown;
            EXPECT_TRUE(form->Label[i]->isVisible()) << i;
            EXPECT_FALSE(form->Label[i]->text().isEmpty()) << "box " << i + 1 << " without a caption";
        }
        return shown;
    };
    EXPECT_EQ(shownBoxes(), 0) << "no node chosen yet";
    EXPECT_TRUE(form->Hint->isVisible());
    EXPECT_TRUE(form->Hint->text().contains(QStringLiteral("Stavke BPO")));
    struct Case {
        const char* node;
        int boxes;
    };
    // The counts go down and up again, so boxes left over from the previous node and boxes that
    // fail to come back are both caught.
    const Case cases[] = {{"Stavke NP", 15}, {"Stavke BPO", 8}, {"Popis banaka", 1}, {"Placanje", 0},
                          {"Stavke DD", 12}, {"Sifarnici", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        form->selectNode(QString::fromUtf8(c.node));
        EXPECT_EQ(shownBoxes(), c.boxes);
        EXPECT_EQ(form->Hint->isVisible(), c.boxes == 0);
    }
    // The longest node, at its depth, fits the tree without a scroll across.
    form->TreeView1->expandAll();
    // Lets the pending layout work finish, so that the positions measured below are those of the
    // expanded tree.
    QApplication::processEvents();
    QTreeWidgetItem* longest = form->node(QStringLiteral("Otkazivanje zahteva za placanje i transfer sredstava"));
    ASSERT_NE(longest, nullptr);
    const QRect shown = form->TreeView1->visualItemRect(longest);
    const int needed = form->TreeView1->fontMetrics().horizontalAdvance(longest->text(0));
    // The item's left edge grows with its depth, so the room for text is the viewport width less
    // that edge: with a width of 400 and a left edge of 40, the text may take 360 pixels.
    EXPECT_GE(form->TreeView1->viewport()->width() - shown.left(), needed);
}

TEST_F(DefaultValuesTest, TypedValuesAndNewRowsAreSavedOnNodeChangeAndClose)
{
    Workstation& w = open();
    db::Dataset& def = *w->Def;

    form->selectNode(QStringLiteral("Zaglavlje TS"));
    // Boxes count from 0 and columns from 1, so DBEdit[1] edits f2, seeded as 0202.
    form->DBEdit[1]->clear();
    QTest::keyClicks(form->DBEdit[1], QStringLiteral("0303"));
    // Typing alone puts the dataset into Edit; the test never calls edit().
    EXPECT_EQ(def.state(), db::Dataset::State::Edit);
    form->selectNode(QStringLiteral("Stavke TS"));
    EXPECT_EQ(def.state(), db::Dataset::State::Browse);
    EXPECT_EQ(admin.scalar(QStringLiteral("select f2 from defaultvalues where vrsta='Zaglavlje TS'")).toString(),
              QStringLiteral("0303"))
        << "posted and committed before the node changed";

    // A new row takes the node and the user.
    def.append();
    // Only f1 is typed. The category and user number checked in the query below must therefore be
    // filled in for the new row.
    QTest::keyClicks(form->DBEdit[0], QStringLiteral("Prenos"));
    // Group nodes: a row inserted there keeps the group's name, and the
    // group never shows it.
    form->selectNode(QStringLiteral("Placanje"));
    def.append();
    QTest::keyClicks(form->DBEdit[0], QStringLiteral("nikome"));
    // The row is still unposted here, so closing has to save it.
    form->close();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // A deferred delete normally waits for the event loop, which does not run here, so it is
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the form frees itself";

    const db::ResultSet rs = admin.query(QStringLiteral(
        "select vrsta, recgla, f1 from defaultvalues where vrsta in ('Stavke TS','Placanje') order by Record"));
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Stavke TS"));
    EXPECT_EQ(rs.rows[0][1].toInt(), 1);
    EXPECT_EQ(rs.rows[0][2].toString(), QStringLiteral("Prenos"));
    EXPECT_EQ(rs.rows[1][0].toString(), QStringLiteral("Placanje"));
    EXPECT_EQ(shell::DefaultValue(*w, QStringLiteral("Stavke TS"), 1), QStringLiteral("Prenos"));

    // The first form is gone, so a new one is needed. The "Placanje" row is in the table, yet the
    // group's filter on 'Mavo' keeps it out.
    form = new shell::TDefF(*w);
    form->selectNode(QStringLiteral("Placanje"));
    EXPECT_TRUE(def.isEmpty());
}

// Makes the post fail with a value too long for its column, first on close and then on a node
// change. Each failure must give one message and leave the row in Edit, with nothing lost.
TEST_F(DefaultValuesTest, AFailedPostKeepsTheFormOpen)
{
    Workstation& w = open();
    db::Dataset& def = *w->Def;
    form->show();
    form->selectNode(QStringLiteral("Stavke SPO"));
    def.edit();
    def.field(QStringLiteral("f1")).setValue(QString(150, u'x')); // longer than the column
    // Announced before the step that raises it; TearDown requires that the prompter has no
    // problems to report.
    prompter.expectMessage();
    form->close();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible()) << "the close stops";
    EXPECT_EQ(def.state(), db::Dataset::State::Edit);
    EXPECT_EQ(prompter.prompts.size(), 1u);

    // The same failure on a node change leaves filter and captions alone.
    prompter.expectMessage();
    form->selectNode(QStringLiteral("Popis banaka"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Opis:")});
    // Drops the overlong value, which could not be posted, before TearDown deletes the form.
    def.cancel();
}

// Reads defaults without a form. Only the first user opens the session tables, so the second
// user's reads show that the readers do not need them.
TEST_F(DefaultValuesTest, ReadersTakeTheUsersRowOrTheSharedOne)
{
    Workstation& pera = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    Workstation& mika = login(2, QStringLiteral("mika"), QStringLiteral("Mika Mikić"));
    ASSERT_TRUE(pera->OpenSessionTables());
    // Set so that a reader which moved or refiltered Def would be noticed below.
    pera->Def->setFilter(QStringLiteral("(vrsta='Zaglavlje TS')"));

    const std::optional<QStringList> mine = shell::ReadDefaultValues(*pera, QStringLiteral("Zaglavlje TS"));
    ASSERT_TRUE(mine.has_value());
    // The list has its full length even when columns are null, so callers can read any position of
    // a row that was found.
    ASSERT_EQ(mine->size(), shell::kDefaultValueCount);
    EXPECT_EQ(mine->at(0), QStringLiteral("0101"));
    EXPECT_EQ(mine->at(1), QStringLiteral("0202"));
    EXPECT_EQ(mine->at(2), QString()) << "null reads as empty";
    EXPECT_EQ(pera->Def->filter(), QStringLiteral("(vrsta='Zaglavlje TS')")) << "Def is left alone";

    EXPECT_EQ(shell::DefaultValue(*pera, QStringLiteral("Stavke SPO"), 1), QStringLiteral("moj opis"));
    EXPECT_EQ(shell::DefaultValue(*mika, QStringLiteral("Stavke SPO"), 1), QStringLiteral("tudji opis"));
    // No row for this user gives no value at all, unlike CodeListSuffix, which gives an empty
    // string when the category has no row.
    EXPECT_FALSE(shell::ReadDefaultValues(*mika, QStringLiteral("Zaglavlje TS")).has_value());
    EXPECT_EQ(shell::CodeListSuffix(*pera, QStringLiteral("Popis banaka")), QStringLiteral("BNK"));
    EXPECT_EQ(shell::CodeListSuffix(*mika, QStringLiteral("Popis banaka")), QStringLiteral("BNK"));
    EXPECT_EQ(shell::CodeListSuffix(*pera, QStringLiteral("Popis drzava")), QString());
    // A category text with a quote stays a value.
    EXPECT_FALSE(shell::ReadDefaultValues(*pera, QStringLiteral("x' or '1'='1")).has_value());
}

TEST_F(DefaultValuesTest, TheServiceCommandOpensOneChildAtTop18)
{
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    ASSERT_TRUE(w->OpenSessionTables());
    const edition::Policy policy(core::Edition::ProgramBudget);
    shell::TGlavnaF window(policy, w.session, *settings);
    window.setPodaci(&*w);
    // The service menu's item runs the command; a second run shows the same child.
    QAction* item = window.menuItem(QStringLiteral("Predodredjenevrednosti1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Calls the handler directly as the second run; the single caption below shows that no second
    // child was opened.
    window.Predodredjenevrednosti1Click();
    EXPECT_EQ(window.childCaptions(), QStringList{QStringLiteral("Predodredjene vrednosti")});
    QMdiSubWindow* child = window.mdiArea()->subWindowList().front();
    EXPECT_EQ(child->geometry().top(), 18);
    EXPECT_EQ(child->geometry().left(), 0);
    EXPECT_NE(qobject_cast<shell::TDefF*>(child->widget()), nullptr);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
