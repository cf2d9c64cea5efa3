// The data-aware line edit: it shows the current record's value, stores what
// is typed into the record, refuses typing where the dataset cannot be
// edited, and reports a text the field cannot take when editing finishes.

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDatabase = QStringLiteral("brenvik_test_line_edit");

// The edit starts bound to Naziv on the first of two rows: 'Šabac' dated 2024-03-01, then a row
// whose Naziv and Datum are null. Broj and Iznos are left null in both rows, so a number a test
// finds there was typed or set by that test.
class DbLineEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the DbLineEdit is made, since Qt cannot
        // construct a widget without one.
        testutil::widgetApp();
        testutil::openScratch(dbs, conn, kDatabase, QStringLiteral(
            "create table t (Record int auto_increment primary key, Naziv varchar(20), Datum date, Broj int, "
            "Iznos double);"
            "insert into t (Naziv, Datum) values ('Šabac', '2024-03-01'), (null, null); commit;"));
        ds = std::make_unique<db::TableDataset>(conn, QStringLiteral("MyT"), QStringLiteral("t"));
        // Sorting by the auto-increment key fixes the row order, so first() means Record 1 and
        // next() the row of nulls.
        ds->setSortFields(QStringLiteral("Record"));
        ds->open();
        edit = std::make_unique<ui::DbLineEdit>();
        edit->setDataSource(ds.get());
        edit->setDataField(QStringLiteral("Naziv"));
    }

    void TearDown() override
    {
        // A test that expects a message queues it with expectMessage() first; this check then
        // covers the tests that expect none.
        EXPECT_EQ(prompter.problems(), "") << "no prompt may appear unqueued";
        // The widget goes before the dataset it is bound to, and the dataset before the connection
        // it was built on. The rollback ends a transaction a test left open.
        edit.reset();
        ds.reset();
        conn.rollback();
        conn.disconnect();
    }

    // Finishes editing the way tabbing away does, but by handing the edit the event itself, so no
    // window has to be shown or hold the real focus.
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers before it returns and does not take ownership, so the event may live
        // on the stack and the caller can check the result on its next line.
        QApplication::sendEvent(edit.get(), &out);
    }

    testutil::ScratchDatabases dbs;
    ui::ScriptedPrompter prompter; // installs itself
    db::Connection conn;
    std::unique_ptr<db::TableDataset> ds;
    std::unique_ptr<ui::DbLineEdit> edit;
};

TEST_F(DbLineEditTest, ShowsTheRecordAndStoresWhatIsTyped)
{
    EXPECT_EQ(edit->text(), QStringLiteral("Šabac"));
    ds->next();
    EXPECT_EQ(edit->text(), QString()) << "null shows empty";
    // Back to Record 1, the row that the select further down reads.
    ds->first();

    // With the old text selected, the first key replaces 'Šabac' instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit.get(), QStringLiteral("Novi Sad"));
    // Nothing here calls edit(): the typing itself took the dataset from Browse to Edit.
    EXPECT_EQ(ds->state(), db::Dataset::State::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("Naziv")).asString(), QStringLiteral("Novi Sad")) << "in the record at once";
    ds->post(); // without the focus leaving
    // Read by SQL and not through the dataset, so the check sees the row in the table and not the
    // record buffer.
    EXPECT_EQ(conn.scalar(QStringLiteral("select Naziv from t where Record=1")).toString(), QStringLiteral("Novi Sad"));

    ds->close();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(edit->isReadOnly());
}

// Two separate refusals: first the control's own switch over an editable dataset, then a read-only
// dataset with that switch off. In both the text stays and the dataset remains in Browse.
TEST_F(DbLineEditTest, NothingIsTypedWhereTheDatasetCannotBeEdited)
{
    edit->setFieldReadOnly(true);
    QTest::keyClicks(edit.get(), QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Šabac"));
    EXPECT_EQ(ds->state(), db::Dataset::State::Browse);

    db::QueryDataset q(conn, QStringLiteral("QT"), {QStringLiteral("select Record, Naziv from t order by Record")});
    q.readOnly = true;
    q.open();
    // Released so that only the query's readOnly is left to refuse the key.
    edit->setFieldReadOnly(false);
    edit->setDataSource(&q);
    QTest::keyClicks(edit.get(), QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Šabac"));
    EXPECT_EQ(q.state(), db::Dataset::State::Browse);
    // The query is a local and dies at the end of this test, before TearDown destroys the edit, so
    // it is unbound while both still exist.
    edit->setDataSource(nullptr);
}

TEST_F(DbLineEditTest, AnIncompleteValueIsReportedWhenEditingFinishes)
{
    edit->setDataField(QStringLiteral("Datum"));
    EXPECT_EQ(edit->text(), QStringLiteral("01.03.2024"));
    edit->clear();
    QTest::keyClicks(edit.get(), QStringLiteral("05.04.2024"));
    // The field already holds 5 April before the focus leaves; the day comes first in the typed
    // text.
    EXPECT_EQ(ds->field(QStringLiteral("Datum")).asDate(), QDate(2024, 4, 5));
    // No message is queued here, so leaving with a whole date has to be silent.
    leave();

    QTest::keyClicks(edit.get(), QStringLiteral("x")); // "05.04.2024x"
    EXPECT_EQ(edit->text(), QStringLiteral("05.04.2024x")) << "the text stays while it is typed";
    // The extra letter makes the text no date, and the field keeps the last value it could take.
    EXPECT_EQ(ds->field(QStringLiteral("Datum")).asDate(), QDate(2024, 4, 5));
    // Queued before leave(), because the message comes up while that call runs.
    prompter.expectMessage();
    leave();
    EXPECT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(edit->text(), QStringLiteral("05.04.2024")) << "the field's value comes back";
    // Cancelling drops the typed 5 April as well, so the edit returns to the stored 1 March.
    ds->cancel();
    EXPECT_EQ(edit->text(), QStringLiteral("01.03.2024"));
}

// A letter typed into a number is refused as it is typed, without a message,
// and the keys after it go in; a text of a number's characters that is still
// no number is reported, in Serbian, when editing finishes.
TEST_F(DbLineEditTest, ALetterInANumberIsRefusedAsItIsTypedAndTheKeysAfterItGoIn)
{
    // In "AH-1" both letters are dropped and "-1" is left; in "3-4" the minus is refused because
    // it does not stand in front, which gives 34. For Iznos the point groups thousands and the
    // comma starts the decimals, so "1.234,5x6" becomes 1234.56, and "e" is not accepted as an
    // exponent.
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        QVariant stored;
    } cases[] = {
        {"Broj", "AH-1", "-1", -1},
        {"Broj", "1a2", "12", 12},
        {"Broj", "3-4", "34", 34},
        {"Iznos", "1.234,5x6", "1.234,56", 1234.56},
        {"Iznos", "e7", "7", 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setDataField(QString::fromLatin1(c.field));
        edit->clear();
        QToolTip::hideText();
        QTest::keyClicks(edit.get(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        // The key refused is said where the user types.
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.field) == QStringLiteral("Broj")
                                        ? QStringLiteral("Polje prima samo ceo broj.")
                                        : QStringLiteral("Polje prima samo broj."));
        leave();
        EXPECT_EQ(prompter.prompts.size(), 0u);
        // Both sides are compared as doubles, so one table can hold the int and the double cases.
        EXPECT_EQ(ds->field(QString::fromLatin1(c.field)).value().toDouble(), c.stored.toDouble());
        // Drops the typed number, so the next case starts from the stored record again.
        ds->cancel();
    }

    edit->setDataField(QStringLiteral("Iznos"));
    edit->clear();
    // Points and digits are all characters of a number, so no key is refused, and the text fails
    // only as a whole when the focus leaves.
    QTest::keyClicks(edit.get(), QStringLiteral("1.2.3"));
    prompter.expectMessage();
    leave();
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].text,
              QStringLiteral("'1.2.3' nije ispravan broj. Upišite broj ciframa, sa decimalnim zarezom (na primer "
                             "1.234,56)."));
    ds->cancel();

    // A text field takes letters as before.
    edit->setDataField(QStringLiteral("Naziv"));
    edit->clear();
    QTest::keyClicks(edit.get(), QStringLiteral("Pirot 2"));
    EXPECT_EQ(edit->text(), QStringLiteral("Pirot 2"));
}

TEST_F(DbLineEditTest, AnAmountReadsWithThousandsPointsExceptWhileItIsTypedInto)
{
    ds->field(QStringLiteral("Iznos")).displayFormat = db::format::kAmount;
    edit->setDataField(QStringLiteral("Iznos"));
    // The value is set by code and not by typing, so the dataset has to be put into Edit
    // explicitly.
    ds->edit();
    ds->field(QStringLiteral("Iznos")).setValue(60000.0);
    EXPECT_EQ(edit->text(), QStringLiteral("60.000,00"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit.get(), &in);
    // On entry the grouping points and the empty decimals go: "60.000,00" becomes "60000".
    EXPECT_EQ(edit->text(), QStringLiteral("60000")) << "typed as a number";
    edit->selectAll();
    QTest::keyClicks(edit.get(), QStringLiteral("2000000,5"));
    leave();
    // Leaving formats the typed "2000000,5" again, with points and two decimals.
    EXPECT_EQ(edit->text(), QStringLiteral("2.000.000,50"));
    EXPECT_EQ(ds->field(QStringLiteral("Iznos")).asMoney().text(), QStringLiteral("2.000.000,50"));
    ds->cancel();
    EXPECT_EQ(edit->text(), QString()) << "the first row has no amount";
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
