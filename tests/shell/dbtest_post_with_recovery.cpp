/*
 * Runs the saving of a dataset row, and its recovery from errors, against a real table with a
 * unique code. The fixture refills the table with two rows and opens a dataset whose insert
 * handler proposes the next code; the tests then bring a row into some state, post it and compare
 * the answer, the dataset's state, the stored rows and the cursor. A scripted prompter, created
 * before the post, supplies the user's answers and records what was shown. A duplicate code leads
 * to a question whose Yes runs the insert handler again and posts once more; other failures leave
 * the row unsaved.
 */
#include "shell/PostWithRecovery.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "testutil/TestDb.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDb = QStringLiteral("brenvik_test_pwr");

/// A code list as the code-list editors keep it: the code composed of a
/// numbered main part, unique, and a required name.
const char* kTable = R"sql(
create table valute (
  Record int not null auto_increment primary key,
  SifraGla int not null default 0,
  SifraSuf varchar(5) not null default '',
  Sifra varchar(10) not null,
  Naziv varchar(20) not null,
  unique key Sifra (Sifra)
) engine=InnoDB default charset=latin1
)sql";

// The database and table are made once for the suite, while connection, rows and dataset are new
// for each test. Tests can therefore change handlers and field settings without undoing it.
class PostWithRecovery : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new testutil::ScratchDatabases;
        scratch_->create(kDb, QString());
        db::Connection c;
        // Set before connect(), as in SetUp, so that the session starts in this mode and
        // statements take effect without a commit.
        c.setAutoCommit(true);
        c.setParams(testutil::serverParams(kDb));
        c.connect();
        c.exec(QString::fromUtf8(kTable));
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override
    {
        conn.setAutoCommit(true);
        conn.setParams(testutil::serverParams(kDb));
        conn.connect();
        // Deleting the rows does not reset the auto_increment counter, so Record differs from test
        // to test. Find rows by Sifra or Naziv, never by a fixed Record.
        conn.exec(QStringLiteral("delete from valute"));
        // The main parts 1 and 2 are taken, which makes 3 the next number and '003' the code that
        // the tests expect from the handler.
        conn.exec(QStringLiteral("insert into valute (SifraGla, Sifra, Naziv) values (1,'001','Dinar'),"
                                 "(2,'002','Evro')"));
        list = std::make_unique<db::TableDataset>(conn, QStringLiteral("MyValute"), QStringLiteral("valute"));
        // The insert handler of a code list: the next free main part and its code.
        list->afterInsert = [](db::Dataset& d) {
            ++afterInsertCalls;
            // The main part has to be set first, since the code is composed from it: NextNumber
            // gives 3 and ComposeCode makes it '003'. The handler overwrites what the row held,
            // which is how the recovery replaces a duplicate code.
            d.field(QStringLiteral("SifraGla")).setAsInteger(shell::NextNumber(d, QStringLiteral("SifraGla")));
            shell::ComposeCode(d, 3);
        };
        afterInsertCalls = 0;
        list->open();
    }

    /// A new row that the user gave an existing code.
    void insertDuplicateOfDinar()
    {
        // insert() runs the handler, so the row starts as '003'. The values typed over it make it
        // clash with Dinar on the unique key of Sifra.
        list->insert();
        ASSERT_EQ(list->field(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
        list->field(QStringLiteral("SifraGla")).setAsInteger(1);
        list->field(QStringLiteral("Sifra")).setAsString(QStringLiteral("001"));
        list->field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Funta"));
        // The insert above has already counted one call. Starting again from 0 leaves just the
        // calls made by the recovery.
        afterInsertCalls = 0;
    }

    // Counts in the table through SQL and not in the dataset, so a row that is still unsaved does
    // not show. The default condition `1` is true for all rows.
    qint64 rows(const QString& where = QStringLiteral("1"))
    {
        return conn.scalar(QStringLiteral("select count(*) from valute where ") + where).toLongLong();
    }

    // Declared before list, which works on it, so that it is destroyed after the dataset.
    db::Connection conn;
    std::unique_ptr<db::TableDataset> list;
    // Static so that the insert handler can count without capturing the fixture.
    static int afterInsertCalls;
    static testutil::ScratchDatabases* scratch_;
};

int PostWithRecovery::afterInsertCalls = 0;
testutil::ScratchDatabases* PostWithRecovery::scratch_ = nullptr;

} // namespace

TEST_F(PostWithRecovery, OutsideEditOrInsertNothingHappens)
{
    ui::ScriptedPrompter p;
    // The statement count is compared after both calls, which shows that neither sent anything to
    // the server, not even a query without effect.
    const quint64 sent = conn.statementCount();
    EXPECT_FALSE(shell::PostWithRecovery(*list)) << "browse state";
    list->close();
    EXPECT_FALSE(shell::PostWithRecovery(*list)) << "closed dataset";
    EXPECT_EQ(conn.statementCount(), sent);
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_TRUE(p.cursorCalls.empty()) << "not even the hourglass";
}

TEST_F(PostWithRecovery, SavesUnderTheHourglass)
{
    ui::ScriptedPrompter p;
    bool busyWhilePosting = false;
    // beforePost runs in the middle of the post, so it can sample the cursor there. Afterwards the
    // test could see only that the hourglass is gone.
    list->beforePost = [&](db::Dataset&) { busyWhilePosting = ui::prompter().busyCursor(); };
    list->insert();
    list->field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Funta"));
    EXPECT_TRUE(shell::PostWithRecovery(*list));
    EXPECT_TRUE(busyWhilePosting);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(list->state(), db::Dataset::State::Browse);
    EXPECT_EQ(rows(QStringLiteral("Sifra='003' and Naziv='Funta'")), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, DuplicateCodeYesTakesTheNextFreeCode)
{
    ui::ScriptedPrompter p;
    // The answer is scripted before the post: '001' is refused, Yes runs the handler, the row
    // becomes '003' and the second post stores it. The table goes from 2 rows to 3.
    p.expectMessage(ui::Button::Yes);
    insertDuplicateOfDinar();

    EXPECT_TRUE(shell::PostWithRecovery(*list));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Upozoranje (kod: 1021)"));
    EXPECT_EQ(p.prompts[0].text,
              QStringLiteral("Sifra je duplirana. Da li zelite da program izabere prvu slobodnu sifru?"));
    EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::YesNo);
    EXPECT_FALSE(p.prompts[0].busyCursor) << "the question comes with the normal cursor";
    // One call comes from the recovery alone, as the helper cleared the count after its own
    // insert.
    EXPECT_EQ(afterInsertCalls, 1);
    EXPECT_EQ(list->state(), db::Dataset::State::Browse);
    EXPECT_EQ(list->field(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
    EXPECT_EQ(rows(QStringLiteral("Sifra='003' and Naziv='Funta'")), 1);
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, DuplicateCodeNoKeepsTheRowUnsavedWithItsCode)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    insertDuplicateOfDinar();

    EXPECT_FALSE(shell::PostWithRecovery(*list));
    EXPECT_EQ(p.prompts.size(), 1u);
    // After No the handler must not run, or it would overwrite the code the user wants to keep and
    // correct.
    EXPECT_EQ(afterInsertCalls, 0);
    EXPECT_EQ(list->state(), db::Dataset::State::Insert);
    EXPECT_EQ(list->field(QStringLiteral("Sifra")).asString(), QStringLiteral("001"));
    EXPECT_EQ(list->field(QStringLiteral("Naziv")).asString(), QStringLiteral("Funta"));
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");

    // The user corrects the code and saves again.
    list->field(QStringLiteral("Sifra")).setAsString(QStringLiteral("826"));
    // The row never left the insert state, so it can be posted again as it stands. SifraGla is
    // still 1, like Dinar's, which is allowed because just Sifra is unique.
    EXPECT_TRUE(shell::PostWithRecovery(*list));
    EXPECT_EQ(rows(QStringLiteral("Sifra='826'")), 1);
}

TEST_F(PostWithRecovery, DuplicateAgainAfterYesShowsMessage2000)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage(ui::Button::Ok);
    // The helper has to come before the handler is replaced, because its insert relies on the
    // fixture's handler to give '003'.
    insertDuplicateOfDinar();
    // A handler whose "free" code is taken as well.
    list->afterInsert = [](db::Dataset& d) { d.field(QStringLiteral("Sifra")).setAsString(QStringLiteral("002")); };

    EXPECT_FALSE(shell::PostWithRecovery(*list));
    // The second duplicate, '002' of Evro, ends in message 2000 and not in the question again, so
    // a handler that keeps giving taken codes cannot trap the user in a loop.
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[1].caption, QStringLiteral("Greska (kod: 2000)"));
    EXPECT_EQ(p.prompts[1].text,
              QStringLiteral("Zbog nepoznate greske, program nije u mogucnosti da zapamti unete podatke."));
    EXPECT_EQ(p.prompts[1].buttons, ui::Buttons::Ok);
    EXPECT_EQ(list->state(), db::Dataset::State::Insert);
    EXPECT_EQ(list->field(QStringLiteral("Sifra")).asString(), QStringLiteral("002")) << "keeps the new code";
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, DuplicateWhileEditingAlsoOffersTheNextCode)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(list->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // edit() does not run afterInsert, but Yes to the question does, on a row that already exists.
    // Evro moves from '002' by way of the refused '001' to '003', and is updated in place.
    list->edit();
    list->field(QStringLiteral("Sifra")).setAsString(QStringLiteral("001"));
    EXPECT_TRUE(shell::PostWithRecovery(*list));
    EXPECT_EQ(rows(QStringLiteral("Naziv='Evro' and Sifra='003'")), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, MissingRequiredValueShowsMessage2015)
{
    // The dataset's own check of required fields, the server's refusal of an
    // omitted column, and the server's refusal of an explicit NULL.
    const struct {
        const char* name;
        bool fieldRequired;
        bool assignNull;
    } cases[] = {
        {"required field left empty", true, false},
        {"column omitted from the insert", false, false},
        {"NULL written into a NOT NULL column", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompter for each case, so that the number of prompts starts from zero and an unused
        // answer does not carry over to the next case.
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        // Assigned in every round, since the field keeps the setting of the round before. The
        // first case is stopped by the dataset; the other two must get past it to reach the
        // server.
        list->field(QStringLiteral("Naziv")).required = c.fieldRequired;
        list->field(QStringLiteral("Naziv")).setDisplayLabel(QStringLiteral("Naziv valute"));
        list->insert();
        // clear() after the insert sends an explicit NULL. A field left untouched is omitted from
        // the statement instead, and the server refuses that only in strict mode, as Naziv has no
        // default.
        if (c.assignNull)
            list->field(QStringLiteral("Naziv")).clear();
        EXPECT_FALSE(shell::PostWithRecovery(*list));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Greska (kod: 2015)"));
        // The refusal names the field the user left empty.
        EXPECT_EQ(p.prompts[0].text,
                  shell::CodedMessageText(2015) + QStringLiteral("\r\nPolje: Naziv valute"));
        EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(list->state(), db::Dataset::State::Insert);
        EXPECT_EQ(list->field(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
        EXPECT_EQ(rows(), 2);
        EXPECT_FALSE(ui::prompter().busyCursor());
        EXPECT_EQ(p.problems(), "");
        // Drops the refused row, so that the next round starts from browse state and its insert
        // gets '003' again.
        list->cancel();
    }
}

TEST_F(PostWithRecovery, OtherServerErrorsShowTheServersMessage)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    list->insert();
    // The name has 23 characters and the column takes 20. In strict mode the server refuses it;
    // otherwise it would cut the text and store the row with a warning.
    list->field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Konvertibilna marka BiH"));

    EXPECT_FALSE(shell::PostWithRecovery(*list));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
    EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("Data too long for column 'Naziv'")))
        << p.prompts[0].text.toStdString();
    EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(list->state(), db::Dataset::State::Insert);
    EXPECT_EQ(list->field(QStringLiteral("Naziv")).asString(), QStringLiteral("Konvertibilna marka BiH"));
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, LostConnectionIsReportedAndTheRowKept)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    list->insert();
    list->field(QStringLiteral("Naziv")).setAsString(QStringLiteral("Funta"));
    {
        db::Connection admin;
        admin.setAutoCommit(true);
        admin.setParams(testutil::serverParams(kDb));
        admin.connect();
        // The id is asked for over conn itself, because connection_id() names the session that
        // runs the query. The second connection then ends that session while the row is still
        // being edited.
        const QVariant id = conn.scalar(QStringLiteral("select connection_id()"));
        admin.exec(QStringLiteral("kill ") + db::sql::integer(id.toLongLong()));
    }
    EXPECT_FALSE(shell::PostWithRecovery(*list));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
    // The wording depends on where the loss is noticed, so the test asks just for some text. Rows
    // are not counted, as rows() would go through the session that was killed.
    EXPECT_FALSE(p.prompts[0].text.isEmpty());
    EXPECT_EQ(list->state(), db::Dataset::State::Insert);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, AbortInBeforePostAnswersFalseWithoutAMessage)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok); // the handler's own refusal, nothing more
    list->beforePost = [](db::Dataset&) {
        ui::showMessage(QStringLiteral("Naziv mora biti upisan."));
        // db::Abort means that the handler has already told the user. The post is given up with
        // false, and the single recorded prompt is the handler's own.
        throw db::Abort();
    };
    list->insert();
    EXPECT_FALSE(shell::PostWithRecovery(*list));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("Naziv mora biti upisan."));
    EXPECT_EQ(list->state(), db::Dataset::State::Insert);
    EXPECT_FALSE(ui::prompter().busyCursor());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PostWithRecovery, ErrorsOfTheAfterInsertHandlerReachTheCaller)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    insertDuplicateOfDinar();
    // The table has no such field, so the handler throws a DbError after the Yes. It is not taken
    // for an error of the post and shown as a message, but leaves the function; the hourglass must
    // be gone all the same.
    list->afterInsert = [](db::Dataset& d) { d.field(QStringLiteral("NemaTakvogPolja")).setAsInteger(1); };
    EXPECT_THROW(shell::PostWithRecovery(*list), db::DbError);
    EXPECT_FALSE(ui::prompter().busyCursor());
}

TEST_F(PostWithRecovery, HandlePostErrorDecidesOnTheServersWording)
{
    // The expected answer follows from the text of the error. An entry without a field name, as
    // for the syntax error, expects message 2015 with an empty field, and code 0 expects the text
    // unchanged under the application's title.
    const struct {
        const char* message;
        unsigned int serverErrno;
        int code; // catalogue number, 0 for the error's own text
        const char* field = ""; // the field the catalogue's text names
    } cases[] = {
        {"Column 'Naziv' cannot be null", 1048, 2015, "Naziv"},
        {"Field 'Naziv' doesn't have a default value", 1364, 2015, "Naziv"},
        {"Column 'NemaTakvog' cannot be null", 1048, 2015, "NemaTakvog"},
        {"You have an error in your SQL syntax; check the manual that corresponds to your MariaDB server version",
         1064, 2015},
        {"Lost connection to server during query", 2013, 0},
        {"Cannot add or update a child row: a foreign key constraint fails", 1452, 0},
        {"Out of range value for column 'SifraGla' at row 1", 1264, 0},
        // The tests are on the text, case included.
        {"column 'naziv' CANNOT BE NULL", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        const QString text = QString::fromUtf8(c.message);
        // Called directly with a made-up error, so no post takes place and the dataset serves for
        // looking up the field. No display label is set here, so Naziv appears under its own name,
        // and NemaTakvog, which the dataset lacks, appears as the server wrote it.
        EXPECT_FALSE(shell::HandlePostError(db::DbError(text, c.serverErrno), *list));
        ASSERT_EQ(p.prompts.size(), 1u);
        if (c.code) {
            EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Greska (kod: %1)").arg(c.code));
            EXPECT_EQ(p.prompts[0].text, shell::CodedMessageText(c.code, QString::fromUtf8(c.field)));
        } else {
            EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
            EXPECT_EQ(p.prompts[0].text, text);
        }
        EXPECT_EQ(p.problems(), "");
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
