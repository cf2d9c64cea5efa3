// The data-aware checkbox over a flag column: what it shows for each stored
// value, what a click stores, when a click must do nothing, Escape, the
// focus font, and following the dataset as it scrolls, closes and goes away.

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDatabase = QStringLiteral("brenvik_test_checkbox");

// Each test gets a checkbox bound to the flag column of a fresh four-row table. Events are sent
// straight to the control, which is never shown, and the results are read from the control, the
// dataset and the table.
class DbCheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        // rows in key order: null, 1, 0, 2
        testutil::openScratch(dbs, conn, kDatabase, QStringLiteral(
            "create table t (Record int auto_increment primary key, Aktivan tinyint(1), Oznaka varchar(5));"
            "insert into t (Aktivan, Oznaka) values (null, null), (1, '1'), (0, '0'), (2, 'x'); commit;"));
        ds = std::make_unique<db::TableDataset>(conn, QStringLiteral("MyT"), QStringLiteral("t"));
        // With this order, row n of the dataset, counted from 0, is the record with key n + 1:
        // setRecNo(3) goes with stored(4).
        ds->setSortFields(QStringLiteral("Record"));
        ds->open();
        box.setDataSource(ds.get());
        box.setDataField(QStringLiteral("Aktivan"));
    }

    // The control is unbound before its dataset is destroyed, and the dataset goes before its
    // connection closes. The rollback drops what the test posted. A scripted message that never
    // came, or one nobody expected, is reported here for every test.
    void TearDown() override
    {
        EXPECT_EQ(prompter.problems(), "") << "no prompt may appear";
        box.setDataSource(nullptr);
        ds.reset();
        conn.rollback();
        conn.disconnect();
    }

    // Both halves of the keystroke are needed, because a Qt button is clicked by the space bar
    // when the key is released.
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(&box, &release);
    }
    // Delivers the event alone: the control's handlers run, but the application's focus widget
    // does not change.
    void focus(bool in)
    {
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&box, &e);
    }
    // Reads the table past the dataset, so it sees what was really written. The shared connection
    // makes posted values visible before any commit. The argument is the key, not the row number.
    QVariant stored(int record)
    {
        return conn.scalar(QStringLiteral("select Aktivan from t where Record=") + QString::number(record));
    }

    testutil::ScratchDatabases dbs;
    ui::ScriptedPrompter prompter; // installs itself
    db::Connection conn;
    std::unique_ptr<db::TableDataset> ds;
    // A widget may not be built before the application exists, and member initialisers run before
    // SetUp. The comma operator calls widgetApp() first and keeps the second value.
    std::unique_ptr<ui::TJRDBCheckBoxMySQL> owned = (testutil::widgetApp(), std::make_unique<ui::TJRDBCheckBoxMySQL>());
    ui::TJRDBCheckBoxMySQL& box = *owned;
};

TEST_F(DbCheckBoxTest, ShowsTheStoredFlagAndFollowsTheCursor)
{
    // One row of expectations: the cursor position, the bound field, and the state to be shown
    // without and with the third, grayed state.
    struct Case {
        int row;
        const char* field;
        Qt::CheckState plain;
        Qt::CheckState grayed; // with AllowGrayed
    };
    // Just null depends on AllowGrayed. Any value other than 1, be it 0, 2 or the text "x", shows
    // as unchecked in both modes.
    const Case cases[] = {
        {0, "Aktivan", Qt::Unchecked, Qt::PartiallyChecked}, // null
        {1, "Aktivan", Qt::Checked, Qt::Checked},
        {2, "Aktivan", Qt::Unchecked, Qt::Unchecked},
        {3, "Aktivan", Qt::Unchecked, Qt::Unchecked},         // 2 is not "set"
        {0, "Oznaka", Qt::Unchecked, Qt::PartiallyChecked},  // null text
        {1, "Oznaka", Qt::Checked, Qt::Checked},             // text "1"
        {3, "Oznaka", Qt::Unchecked, Qt::Unchecked},         // text "x"
    };
    for (const Case& c : cases) {
        box.setDataField(QString::fromLatin1(c.field));
        // On the second pass the cursor is already at the row, so the state has to follow the
        // change of AllowGrayed as well as the scroll.
        for (bool grayed : {false, true}) {
            box.setAllowGrayed(grayed);
            ds->setRecNo(c.row); // the control follows the scroll
            EXPECT_EQ(box.checkState(), grayed ? c.grayed : c.plain) << c.row << " " << c.field << " " << grayed;
        }
    }
    box.setAllowGrayed(false);
    box.setDataField(QStringLiteral("Aktivan"));
    ds->setRecNo(1);
    ds->close();
    EXPECT_EQ(box.checkState(), Qt::Unchecked) << "a closed dataset shows no flag";
    // The binding outlives the close: after the new open the control shows the flag again without
    // being bound anew.
    ds->open();
    ds->setRecNo(1);
    EXPECT_EQ(box.checkState(), Qt::Checked);

    // Entering and leaving without a click writes nothing.
    ds->setRecNo(0);
    focus(true);
    focus(false);
    // Still browsing means that leaving the control did not open an edit, so merely tabbing
    // through a form leaves its records unchanged.
    EXPECT_EQ(ds->state(), db::Dataset::State::Browse);
}

TEST_F(DbCheckBoxTest, ClicksStoreOneAndZeroAndThePostWritesThem)
{
    // The stored 2 is lost at the first click: the field goes from 2 to 1 and then to 0, never
    // back to 2.
    ds->setRecNo(3); // holds 2: shown unchecked
    box.click();
    EXPECT_EQ(ds->state(), db::Dataset::State::Edit) << "the click puts the dataset into edit mode";
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 1);
    box.click();
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 0);
    // Asked separately, so that a null cannot pass for the 0 that the click has to store.
    EXPECT_FALSE(ds->field(QStringLiteral("Aktivan")).isNull());
    ds->post(); // a post without the focus leaving keeps the value
    EXPECT_EQ(stored(4).toInt(), 0);

    ds->setRecNo(0); // null
    // The space bar must do the same as the mouse: from null, shown unchecked, to 1.
    key(Qt::Key_Space);
    ds->post();
    EXPECT_EQ(stored(1).toInt(), 1);

    // A text flag stores the texts "1" and "0".
    box.setDataField(QStringLiteral("Oznaka"));
    ds->setRecNo(2);
    box.click();
    EXPECT_EQ(ds->field(QStringLiteral("Oznaka")).value().toString(), QStringLiteral("1"));
    ds->cancel();
    EXPECT_EQ(box.checkState(), Qt::Unchecked) << "a cancel shows the stored value again";
}

// Goes through the reasons for refusing a click: a read-only control, a closed dataset, a
// read-only dataset and no dataset at all. Each time neither the picture nor the state of the
// dataset may change.
TEST_F(DbCheckBoxTest, AClickChangesNothingWhereTheDatasetCannotBeEdited)
{
    ds->setRecNo(1);
    box.setReadOnly(true);
    box.click();
    key(Qt::Key_Space);
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(ds->state(), db::Dataset::State::Browse);
    box.setReadOnly(false);

    ds->close();
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    EXPECT_FALSE(ds->active());

    db::QueryDataset q(conn, QStringLiteral("QT"), {QStringLiteral("select Record, Aktivan from t order by Record")});
    // The control itself accepts input again by now, so the refusal below can come only from the
    // dataset.
    q.readOnly = true;
    q.open();
    q.setRecNo(1);
    box.setDataSource(&q);
    EXPECT_EQ(box.checkState(), Qt::Checked);
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(q.state(), db::Dataset::State::Browse);

    // A bound dataset that goes away leaves the control unbound.
    {
        // Created with new so that it can be destroyed while still bound. Binding it also releases
        // the query, which is therefore no longer attached when it goes out of scope.
        auto* gone = new db::TableDataset(conn, QStringLiteral("Gone"), QStringLiteral("t"));
        gone->open();
        gone->setRecNo(1);
        box.setDataSource(gone);
        EXPECT_EQ(box.checkState(), Qt::Checked);
        delete gone;
    }
    // The control must have noticed the deletion by itself; a pointer kept here would dangle at
    // the click that follows.
    EXPECT_EQ(box.dataSource(), nullptr);
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
}

TEST_F(DbCheckBoxTest, AValueTheFieldRefusesIsShownAndNotKept)
{
    ds->setRecNo(2); // 0
    // The validator refuses only 1, which is just what a click on a stored 0 tries to set.
    ds->field(QStringLiteral("Aktivan")).onValidate = [](db::Field&, const QVariant& v) {
        if (v.toInt() == 1)
            throw db::DbError(QStringLiteral("Zastavica je zakljucana"));
    };
    // Announced before the click, because the message appears while the click is being handled.
    prompter.expectMessage();
    box.click();
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].text, QStringLiteral("Zastavica je zakljucana"));
    // The exception does not reach the caller of click(). The control shows the message and
    // returns to the value the field still has, so picture and data agree.
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 0);
    ds->cancel();
}

// Escape returns to the value the field had when the control got the focus, not to the one before
// the last click.
TEST_F(DbCheckBoxTest, EscapeTakesBackTheClicks)
{
    ds->setRecNo(1); // 1
    focus(true);
    // Three clicks take the field from 1 to 0, 1 and 0 again. Undoing only the last one would also
    // give 1, so the null case below is the one that shows more.
    box.click();
    box.click();
    box.click();
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 1);
    focus(false);

    ds->cancel();
    // A click turns null into 1, and writing 0 back would look the same on the control, which
    // shows both as unchecked. The field is therefore asked for null itself.
    ds->setRecNo(0); // null: Escape puts null back, not 0
    focus(true);
    box.click();
    key(Qt::Key_Escape);
    EXPECT_TRUE(ds->field(QStringLiteral("Aktivan")).isNull());
    EXPECT_EQ(box.checkState(), Qt::Unchecked);

    // After the focus left, the value belongs to the record: Escape keeps it.
    box.click();
    // Leaving and returning makes the clicked 1 the new starting value, so the Escape that follows
    // has nothing to take back.
    focus(false);
    focus(true);
    key(Qt::Key_Escape);
    EXPECT_EQ(ds->field(QStringLiteral("Aktivan")).asInteger(), 1);
    focus(false);
}

TEST_F(DbCheckBoxTest, FocusShowsTheEnterFontAndRestoresTheOldOneExactly)
{
    // Italic and an unusual size make the font differ from the default, so restoring some standard
    // font instead of the saved one would be noticed.
    QFont own(QStringLiteral("Serif"), 9);
    own.setItalic(true);
    box.setFont(own);
    const QFont before = box.font();
    const QColor colourBefore = box.palette().color(QPalette::WindowText);

    focus(true);
    // Without a font of its own for the focus, the control uses bold and blue text.
    EXPECT_TRUE(box.font().bold());
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(Qt::blue));
    focus(false);
    EXPECT_EQ(box.font(), before);
    EXPECT_EQ(box.palette().color(QPalette::WindowText), colourBefore);

    QFont enter(QStringLiteral("Sans"), 14);
    enter.setUnderline(true);
    box.setOnEnterTextFont(enter);
    focus(true);
    EXPECT_EQ(box.font().pointSize(), 14);
    EXPECT_TRUE(box.font().underline());
    // The given font replaces the bold default as a whole; the two are not mixed.
    EXPECT_FALSE(box.font().bold());
    focus(false);
    // The second round starts from the restored font, so it also shows that the first one left
    // nothing behind.
    EXPECT_EQ(box.font(), before);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
