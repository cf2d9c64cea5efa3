// No prompt while the process holds what another workstation may wait for:
// what the connections report as held against the real server, and the
// seam's check before every dialog.

#include "platform/db/Connection.h"
#include "platform/db/HeldWork.h"
#include "platform/db/NamedLock.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/HeldWorkRule.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Shows dialogs through a scripted prompter while a connection holds a transaction or a named
// lock, and checks what is reported as held. The fixture replaces the handler that the check calls
// with one that records the prompt and the held work. A test takes a hold, shows a prompt and
// looks at the records: the dialog must appear and return its answer either way, and a record must
// exist only when the hold counts. Holds end between steps, so that one does not show up in the
// next step's report.
const QString kDb = QStringLiteral("brenvik_test_held_work");

/// One way of holding something, or of seeming to.
struct HeldCase {
    const char* what;
    // Set on the connection before the hold is taken, as it decides the outcome: the same update
    // leaves an open transaction without auto-commit and nothing with it.
    bool autoCommit;
    /// Takes the hold on `c`; what it answers lives until the prompt is over.
    std::function<std::shared_ptr<void>(db::Connection& c)> hold;
    /// What the report must name (empty: nothing is held).
    QString reported;
};

class HeldWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs.create(kDb, QString());
        conn.setParams(testutil::serverParams(kDb));
        conn.connect();
        conn.exec(QStringLiteral("create table pair (id int not null primary key) engine=InnoDB"));
        conn.exec(QStringLiteral("insert into pair values (1)"));
        // Ends whatever transaction the insert opened. Left open, it would be reported in cases
        // that expect nothing to be held.
        conn.commit();
        // The recorder captures this fixture, so it must not stay installed after the test;
        // TearDown puts the earlier handler back.
        previous = ui::setHeldPromptHandler([this](const QString& prompt, const QString& held) {
            faults.push_back({prompt, held});
        });
    }

    void TearDown() override { ui::setHeldPromptHandler(previous); }

    struct Fault {
        QString prompt, held;
    };

    // Members are destroyed in reverse order, so the connection is gone before the scratch
    // databases are.
    testutil::ScratchDatabases dbs;
    db::Connection conn{QStringLiteral("budzet")};
    ui::HeldPromptHandler previous;
    std::vector<Fault> faults;
};

TEST_F(HeldWorkTest, APromptIsReportedExactlyWhileATransactionOrAWaitedForLockIsHeld)
{
    const auto nothing = [](db::Connection&) { return std::shared_ptr<void>(); };
    // Wraps a statement as a hold with nothing to keep alive. Its effect stays with the session
    // until the rollback at the end of the case.
    const auto exec = [](const char* sql) {
        return [sql](db::Connection& c) {
            c.exec(QString::fromLatin1(sql));
            return std::shared_ptr<void>();
        };
    };
    const QString transaction = QStringLiteral("connection budzet (") + kDb + QStringLiteral("): an open transaction");
    // The lock is asked for as `finglava.Broj` but reported with the database name in front and in
    // lower case.
    const QString series = kDb + QStringLiteral(".finglava.broj");
    // The cases come in near pairs: a plain read is not reported but a locking read is, and a
    // record's edit mark is not reported while the same kind of mark taken as Operation is. A unit
    // counts from the moment it is opened, before any statement has run.
    const std::vector<HeldCase> cases = {
        {"a read without auto-commit", false, exec("select * from pair"), {}},
        {"a write without auto-commit", false, exec("update pair set id=1"), transaction},
        {"a locking read", false, exec("select * from pair for update"), transaction},
        {"a unit before its first statement", false,
         [](db::Connection& c) { return std::make_shared<db::Transaction>(c); }, transaction},
        {"a write under auto-commit", true, exec("update pair set id=1"), {}},
        {"start transaction under auto-commit", true, exec("start transaction"), transaction},
        {"a named lock", true,
         [](db::Connection& c) { return std::make_shared<db::NamedLock>(c, QStringLiteral("finglava.Broj")); },
         QStringLiteral("the named lock(s) ") + series},
        {"a lock held for the transaction", false,
         [](db::Connection& c) {
             db::NamedLock::holdForTransaction(c, QStringLiteral("finglava.Broj"));
             return std::shared_ptr<void>();
         },
         QStringLiteral("the named lock(s) ") + series},
        {"a lock the caller took by its own statement", true,
         [](db::Connection& c) {
             // The lock is taken by a plain statement, so the test announces it with
             // NoteNamedLocksTaken, under the same lower-case name that the server was given.
             c.scalar(QStringLiteral("select get_lock('") + QString(kDb).toLower() + QStringLiteral(".x', 0)"));
             db::NoteNamedLocksTaken(c, {kDb.toLower() + QStringLiteral(".x")});
             // A shared_ptr made from nullptr with a deleter still runs that deleter. The lock is
             // thus released, and its note withdrawn, when the case's block ends.
             return std::shared_ptr<void>(nullptr, [&c](void*) {
                 c.scalar(QStringLiteral("select release_lock('") + kDb.toLower() + QStringLiteral(".x')"));
                 db::NoteNamedLocksReleased(c, {kDb.toLower() + QStringLiteral(".x")});
             });
         },
         QStringLiteral("the named lock(s) ") + kDb.toLower() + QStringLiteral(".x")},
        {"a mark of a record being edited", true,
         [](db::Connection& c) {
             return std::shared_ptr<void>(db::NamedLock::tryAcquire(c, QStringLiteral("lockrecord.pair.1")));
         },
         {}},
        {"the mark of a calculation a step works on", true,
         [](db::Connection& c) {
             return std::shared_ptr<void>(db::NamedLock::tryAcquire(c, QStringLiteral("locktable.ugovorigl.1"), {},
                                                                    db::NamedLock::Mark::Operation));
         },
         QStringLiteral("the named lock(s) ") + kDb.toLower() + QStringLiteral(".locktable.ugovorigl.1")},
        {"nothing at all", false, nothing, {}},
    };
    for (const HeldCase& k : cases) {
        SCOPED_TRACE(k.what);
        conn.setAutoCommit(k.autoCommit);
        faults.clear();
        ui::ScriptedPrompter p;
        // Two messages are scripted for each case, one shown during the hold and one after it has
        // been settled.
        p.expectMessage();
        p.expectMessage();
        {
            // Must stay alive across the prompt, because for the lock objects the hold ends with
            // it. The closing brace releases it before the rollback.
            const std::shared_ptr<void> held = k.hold(conn);
            ui::showMessage(QStringLiteral("Operacija otkazana"));
        }
        ASSERT_EQ(p.prompts.size(), 1u) << "the box is shown whatever is held";
        if (k.reported.isEmpty()) {
            EXPECT_TRUE(faults.empty()) << faults.front().held.toStdString();
        } else {
            // ASSERT and not EXPECT, since front() on an empty vector is undefined. The text is
            // then checked with contains, so a report that names a further hold as well still
            // passes.
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_TRUE(faults.front().held.contains(k.reported)) << faults.front().held.toStdString();
            EXPECT_TRUE(faults.front().prompt.contains(QStringLiteral("Operacija otkazana")));
        }
        // Settled, the same session holds nothing.
        conn.rollback();
        // Drops the record of the first prompt, so that the next check sees only what outlasted
        // the rollback and would leak into the following case.
        faults.clear();
        ui::showMessage(QStringLiteral("Gotovo"));
        EXPECT_TRUE(faults.empty()) << faults.front().held.toStdString();
    }
}

TEST_F(HeldWorkTest, EveryConnectionOfTheWorkstationCountsAndAnEndedSessionHoldsNothing)
{
    db::Connection other(QStringLiteral("konfig"));
    other.setParams(testutil::serverParams(kDb));
    other.setAutoCommit(true);
    other.connect();
    ui::ScriptedPrompter p;
    {
        // A test's second workstation working at the same moment has a
        // thread of its own: what it holds is not this one's.
        std::unique_ptr<db::NamedLock> theirs;
        // The connection belongs to this test but the lock is taken on another thread, and join()
        // makes sure it is held before the prompt. No report is expected, so the thread that took
        // the lock decides, not the connection.
        std::thread([&] { theirs = std::make_unique<db::NamedLock>(other, QStringLiteral("log.run")); }).join();
        p.expectMessage();
        ui::showMessage(QStringLiteral("Operacija otkazana"));
        EXPECT_TRUE(faults.empty()) << faults.front().held.toStdString();
    }
    {
        // The same lock on the same connection, now taken by this thread, is reported. A file
        // dialog is used to show that the check covers more than message boxes.
        db::NamedLock lock(other, QStringLiteral("log.run"));
        p.expectFile(QString());
        ui::prompter().saveFile(QStringLiteral("Snimi"), QString(), QString());
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_TRUE(faults.front().held.startsWith(QStringLiteral("connection konfig"))) << faults.front().held.toStdString();
        EXPECT_TRUE(faults.front().prompt.startsWith(QStringLiteral("save-file dialog"))) << faults.front().prompt.toStdString();

        // The server gives a lost session's locks back.
        faults.clear();
        // The lock object outlives the session here. The prompt after it must find nothing held,
        // although the object has not been destroyed yet.
        other.disconnect();
        p.expectChoice(0);
        ui::prompter().choose(QStringLiteral("Izbor"), QString(), {QStringLiteral("a")});
        EXPECT_TRUE(faults.empty()) << faults.front().held.toStdString();
    }
    EXPECT_TRUE(ui::heldWork().isEmpty());
}

TEST_F(HeldWorkTest, ANamedExemptionLetsItsPromptThroughAndOnlyWhileItLives)
{
    // The unit stays open to the end of the test, so both questions are asked under the same hold
    // and only the exemption differs.
    db::Transaction unit(conn);
    conn.exec(QStringLiteral("update pair set id=1"));
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage(ui::Button::Yes);
    {
        // Works by scope: the first question falls inside its lifetime and leaves no record, while
        // the identical one after the closing brace is recorded.
        const ui::HeldPromptExemption exemption(QStringLiteral("test: a question that must come inside the unit"));
        EXPECT_EQ(ui::prompter().message(QStringLiteral("Nastaviti?"), QString(), ui::Buttons::YesNo), ui::Button::Yes);
        EXPECT_TRUE(faults.empty());
    }
    EXPECT_EQ(ui::prompter().message(QStringLiteral("Nastaviti?"), QString(), ui::Buttons::YesNo), ui::Button::Yes)
        << "the user's answer goes back whatever is held";
    // One record for two questions, which must be the second one's, as the list was still empty
    // after the first.
    EXPECT_EQ(faults.size(), 1u);
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
