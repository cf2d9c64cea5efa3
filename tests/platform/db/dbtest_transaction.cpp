// The transaction guard against the real server: work lands whole on
// commit and not at all when the guard is left without one; the retrying
// unit of the connection runs the whole work again after a lock conflict.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/Transaction.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Runs units of work on one connection and counts what a second, auto-committing connection sees
// of them, so a row counts once it has been committed. The fixture gives each test a new table,
// and the suite is instantiated with the working connection's auto-commit off and on. Work goes
// through a guard opened by hand, through the connection's retrying call, which takes the work as
// a lambda, or through a script run as one unit. The lock conflicts that drive the retries are
// thrown by the tests themselves; only the idle read test meets a real lock, when the second
// connection tries to rename the table.
const QString kDb = QStringLiteral("brenvik_test_transaction");

class TransactionTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The database comes first because the parameters of both connections name it.
        dbs.create(kDb, QString());
        conn.setParams(testutil::serverParams(kDb));
        // The test parameter is the auto-commit mode of the connection under test; the
        // expectations are the same in both modes.
        conn.setAutoCommit(GetParam());
        conn.connect();
        other.setParams(testutil::serverParams(kDb));
        // With auto-commit each count is a transaction of its own. Without it, InnoDB's repeatable
        // read would keep the snapshot of the first count and hide whatever is committed later.
        other.setAutoCommit(true);
        other.connect();
        testutil::runScript(conn, QStringLiteral(
            "create table pair (id int not null auto_increment primary key, side char(1) not null)"
            " engine=InnoDB default charset=latin1; commit;"));
    }

    /// Rows as another workstation sees them (committed only).
    qlonglong committedRows()
    {
        return other.scalar(QStringLiteral("select count(*) from pair")).toLongLong();
    }

    // Members are destroyed in reverse order, so both connections go before the object that
    // created their database.
    testutil::ScratchDatabases dbs;
    db::Connection conn;
    db::Connection other;
};

TEST_P(TransactionTest, CommitPublishesTheWholeUnitAndLeavingWithoutItDiscardsIt)
{
    {
        db::Transaction t(conn);
        conn.exec(QStringLiteral("insert into pair (side) values ('a')"));
        // With auto-commit on, this also shows that the guard suspends it: otherwise the first
        // insert would be visible at once.
        EXPECT_EQ(committedRows(), 0) << "uncommitted work is visible to others";
        conn.exec(QStringLiteral("insert into pair (side) values ('b')"));
        t.commit();
        EXPECT_FALSE(t.active());
    }
    EXPECT_EQ(committedRows(), 2);

    // The second insert fails on a missing table, so commit() is not reached and the guard is left
    // while the exception unwinds. The count must stay at the 2 rows of the first unit.
    EXPECT_THROW(
        {
            db::Transaction t(conn);
            conn.exec(QStringLiteral("insert into pair (side) values ('a')"));
            conn.exec(QStringLiteral("insert into no_such_table values (1)"));
            t.commit();
        },
        db::DbError);
    EXPECT_EQ(committedRows(), 2) << "half a unit survived an error";

    {
        db::Transaction t(conn);
        conn.exec(QStringLiteral("insert into pair (side) values ('a')"));
        t.rollback();
    }
    EXPECT_EQ(committedRows(), 2);
    // Asked on the working connection itself, because a session sees its own uncommitted rows and
    // the other connection could not tell whether any were left.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from pair")).toLongLong(), 2)
        << "the session itself still sees rolled-back rows";
}

TEST_P(TransactionTest, RetryingUnitRunsTheWholeWorkAgainAfterALockConflict)
{
    int attempts = 0;
    // The first run inserts 'a' and throws, the second inserts 'a' and 'b' and is committed when
    // the lambda returns. That makes 2 rows; 3 would mean that the first run's 'a' had survived.
    conn.transaction([&] {
        ++attempts;
        conn.exec(QStringLiteral("insert into pair (side) values ('a')"));
        if (attempts == 1)
            throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
        conn.exec(QStringLiteral("insert into pair (side) values ('b')"));
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(committedRows(), 2) << "the first attempt's row was kept";

    // A unit that keeps meeting others: a deadlock is run again several
    // times, a lock-wait timeout (which has waited long already) once.
    const struct {
        // The server's error number decides how often the unit is run: 1213 is a deadlock, 1205 a
        // lock-wait timeout. The runs include the first one, so 2 means one repeat.
        unsigned int error;
        int runs;
    } conflicts[] = {{1213, db::Connection::kDeadlockAttempts}, {1205, 2}};
    for (const auto& c : conflicts) {
        attempts = 0;
        // The work throws on each run, so once the attempts are used up the conflict itself must
        // reach the caller. None of the 'c' rows may stay, which the last count of this test
        // confirms.
        EXPECT_THROW(conn.transaction([&] {
                         ++attempts;
                         conn.exec(QStringLiteral("insert into pair (side) values ('c')"));
                         throw db::LockConflict(QStringLiteral("met another unit"), c.error);
                     }),
                     db::LockConflict);
        EXPECT_EQ(attempts, c.runs) << c.error;
    }

    // Nested in a unit of the caller, it is not run again: the server's
    // rollback took the caller's work too.
    attempts = 0;
    {
        db::Transaction outer(conn);
        EXPECT_THROW(conn.transaction([&] {
                         ++attempts;
                         throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
                     }),
                     db::LockConflict);
    }
    EXPECT_EQ(attempts, 1);

    // An error that is not a lock conflict reaches the caller as the type it was thrown. The count
    // after it is still the 2 rows of the first unit, so neither this 'd' nor an earlier 'c' was
    // kept.
    EXPECT_THROW(conn.transaction([&] {
                     conn.exec(QStringLiteral("insert into pair (side) values ('d')"));
                     throw std::runtime_error("refused");
                 }),
                 std::runtime_error);
    EXPECT_EQ(committedRows(), 2);
}

TEST_P(TransactionTest, AUnitThatSettlesItsGuardLandsOnlyWhatItCommitsAndIsNotRunAgainOnceLanded)
{
    // A refusal found under the locks: the work returns without a commit and
    // what it wrote goes.
    conn.transaction([&](db::Transaction&) { conn.exec(QStringLiteral("insert into pair (side) values ('a')")); });
    EXPECT_EQ(committedRows(), 0);

    // Met before its commit, it is run again whole and lands once.
    int attempts = 0;
    conn.transaction([&](db::Transaction& unit) {
        ++attempts;
        conn.exec(QStringLiteral("insert into pair (side) values ('b')"));
        if (attempts == 1)
            throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
        unit.commit();
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(committedRows(), 1);

    // Met after its commit, it has landed: running it again would write it twice.
    attempts = 0;
    // The first run commits 'c' and only then meets the conflict. With the earlier 'b' that makes
    // 2 rows; a second run would make 3.
    EXPECT_THROW(conn.transaction([&](db::Transaction& unit) {
                     ++attempts;
                     conn.exec(QStringLiteral("insert into pair (side) values ('c')"));
                     unit.commit();
                     throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
                 }),
                 db::LockConflict);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(committedRows(), 2);
}

TEST_P(TransactionTest, ANestedUnitLandsWithItsOuterUnitOrNotAtAll)
{
    auto insert = [&](const char* side) {
        conn.exec(QStringLiteral("insert into pair (side) values ('%1')").arg(QLatin1String(side)));
    };
    // How the inner unit, written after the outer unit's first row, ends.
    enum class Inner { Commits, CommitsThroughRetryingUnit, RollsBack, LeftByAnError, ReadsASnapshot };
    // Each case writes 'a' in the outer unit, lets the inner unit end in its own way, then writes
    // 'c' and either fails or commits. Committing all of it adds 3 rows; the snapshot case writes
    // no 'b' and adds 2.
    const struct {
        const char* name;
        Inner inner;
        bool outerFails; // the outer unit meets an error after the inner unit
        qlonglong rows;  // rows another workstation sees afterwards
        bool refused;    // the outer commit is refused
    } cases[] = {
        {"inner committed, outer fails", Inner::Commits, true, 0, false},
        {"inner committed through the retrying unit, outer fails", Inner::CommitsThroughRetryingUnit, true, 0, false},
        {"inner committed, outer commits", Inner::Commits, false, 3, false},
        {"inner rolled back, outer commits", Inner::RollsBack, false, 0, true},
        {"inner left by a swallowed error, outer commits", Inner::LeftByAnError, false, 0, true},
        {"a snapshot read inside, outer commits", Inner::ReadsASnapshot, false, 2, false},
    };
    // The table is not emptied between cases, so the expected rows are added to the count the
    // previous case left.
    qlonglong before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool refused = false;
        try {
            db::Transaction outer(conn);
            insert("a");
            switch (c.inner) {
            case Inner::Commits: {
                db::Transaction inner(conn);
                insert("b");
                inner.commit();
                break;
            }
            case Inner::CommitsThroughRetryingUnit:
                // The retrying call commits on return, but inside an open guard that must not
                // publish 'b': the count taken below still has to equal the one before the case.
                conn.transaction([&] { insert("b"); });
                break;
            case Inner::RollsBack: {
                db::Transaction inner(conn);
                insert("b");
                // Rolling back the inner unit gives up the outer one too. The later insert of 'c'
                // is still accepted, but the outer commit is refused and not even 'a' lands.
                inner.rollback();
                break;
            }
            case Inner::LeftByAnError:
                // The outer unit swallows the error and goes on as if nothing had happened; its
                // commit must still be refused, since 'b' was part of work that did not complete.
                try {
                    conn.transaction([&] {
                        insert("b");
                        throw std::runtime_error("refused");
                    });
                } catch (const std::runtime_error&) {
                }
                break;
            case Inner::ReadsASnapshot: {
                // This guard is left without a commit as well, but it only read, so the outer unit
                // can still commit.
                db::Transaction inner(conn, db::Transaction::Kind::ReadOnlySnapshot);
                conn.scalar(QStringLiteral("select count(*) from pair"));
                break;
            }
            }
            EXPECT_EQ(committedRows(), before) << "the outer unit's work landed before its commit";
            insert("c");
            if (c.outerFails)
                throw std::runtime_error("the outer unit fails");
            outer.commit();
        } catch (const db::DbError& e) {
            // Only the message for an abandoned unit counts as a refusal; another database error
            // fails the test here and shows its text.
            refused = e.message() == db::kUnitAbandoned;
            EXPECT_TRUE(refused) << e.what();
        } catch (const std::runtime_error&) {
        }
        // The outer guard has been destroyed by now, whichever way the block was left, so the rows
        // are final and no unit may remain open on the connection.
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(committedRows(), before + c.rows);
        EXPECT_FALSE(conn.unitOpen());
        before = committedRows();
    }
}

TEST_P(TransactionTest, ADeadlockInANestedUnitRunsTheOutermostUnitAgainWhole)
{
    int outerRuns = 0, innerRuns = 0;
    // The inner call must not repeat its own part, because a deadlock makes the server roll back
    // the whole transaction and 'a' would be missing. The conflict passes through to the outermost
    // call, which runs both lambdas again, hence 2 runs of each.
    conn.transaction([&] {
        ++outerRuns;
        conn.exec(QStringLiteral("insert into pair (side) values ('a')"));
        conn.transaction([&] {
            ++innerRuns;
            conn.exec(QStringLiteral("insert into pair (side) values ('b')"));
            if (innerRuns == 1)
                throw db::LockConflict(QStringLiteral("Deadlock found when trying to get lock"), 1213);
        });
    });
    EXPECT_EQ(outerRuns, 2);
    EXPECT_EQ(innerRuns, 2);
    EXPECT_EQ(committedRows(), 2) << "a run's row was kept or lost";
    // Ordering by id shows the order of writing as well as the content: one 'a' from the outer
    // unit, then one 'b' from the inner.
    EXPECT_EQ(other.scalar(QStringLiteral("select group_concat(side order by id) from pair")).toString(),
              QStringLiteral("a,b"));
}

TEST_P(TransactionTest, ScriptAsOneUnitLandsWholeOrNotAtAll)
{
    db::ScriptProcessor script(conn);
    script.setScript(QStringLiteral("insert into pair (side) values ('a');\ninsert into pair (side) values ('b');"));
    script.executeInTransaction();
    EXPECT_EQ(committedRows(), 2);

    // 'c' is valid and runs before the statement that fails, so it shows whether the script is
    // undone as a whole.
    script.setScript(QStringList{QStringLiteral("insert into pair (side) values ('c');"),
                                 QStringLiteral("insert into no_such_table values (1);"),
                                 QStringLiteral("insert into pair (side) values ('d');")});
    EXPECT_THROW(script.executeInTransaction(), db::DbError);
    EXPECT_EQ(committedRows(), 2) << "the statement before the failing one was kept";
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from pair")).toLongLong(), 2)
        << "the session still holds the rolled-back row";

    // Inside a caller's unit the script's statements wait for its commit.
    {
        db::Transaction t(conn);
        script.setScript(QStringLiteral("insert into pair (side) values ('e');"));
        // Plain execute() opens no unit that would commit here; 'e' belongs to the guard above and
        // goes when that is left without a commit.
        script.execute();
        EXPECT_EQ(committedRows(), 2);
    }
    EXPECT_EQ(committedRows(), 2) << "the caller's unit was left without a commit";
}

TEST_P(TransactionTest, AnIdleReadEndsItsTransactionButHeldWorkStays)
{
    if (GetParam())
        GTEST_SKIP() << "with auto-commit no read transaction stays open";
    // A rename waits for the table's metadata lock, by default for very long. One second lets the
    // blocked case end in a lock conflict instead of hanging the test.
    other.exec(QStringLiteral("set session lock_wait_timeout=1"));
    // Whether another session could rename the table now (as a restore's
    // swap does); renamed back at once.
    auto renameable = [&] {
        // Only a lock conflict means that the table is held; another error leaves the lambda and
        // fails the test.
        try {
            other.exec(QStringLiteral("rename table pair to pair2"));
        } catch (const db::LockConflict&) {
            return false;
        }
        other.exec(QStringLiteral("rename table pair2 to pair"));
        return true;
    };

    // A list that was read holds the table until its transaction ends.
    conn.query(QStringLiteral("select * from pair"));
    // With auto-commit off the plain select has opened a transaction that keeps the table from
    // being renamed, yet it does not count as work, so endIdleRead() may end it.
    EXPECT_FALSE(conn.holdsWork());
    EXPECT_FALSE(renameable());
    conn.endIdleRead();
    EXPECT_TRUE(renameable());

    // Work is never ended by it: rows written, a locking read, a guard.
    const struct {
        const char* name;
        std::function<void()> work;
    } held[] = {
        {"a write", [&] { conn.exec(QStringLiteral("insert into pair (side) values ('w')")); }},
        {"a locking read", [&] { conn.query(QStringLiteral("select * from pair for update")); }},
        {"a transaction guard", [&] { conn.exec(QStringLiteral("start transaction")); }},
    };
    for (const auto& h : held) {
        SCOPED_TRACE(h.name);
        h.work();
        // The plain read after the work must not make the connection look idle again. It is also
        // what takes the lock on the table in the last case, as starting a transaction alone locks
        // no table.
        conn.query(QStringLiteral("select count(*) from pair"));
        EXPECT_TRUE(conn.holdsWork());
        conn.endIdleRead();
        EXPECT_FALSE(renameable()) << "the work was ended";
        // Ends the held work so that the next case starts without any, and discards the row of the
        // write case.
        conn.rollback();
        EXPECT_FALSE(conn.holdsWork());
    }
    EXPECT_EQ(committedRows(), 0);
}

// The generator appends "off" or "on" to the test names, so a failure tells the auto-commit mode
// it happened in.
INSTANTIATE_TEST_SUITE_P(AutoCommit, TransactionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "on" : "off"; });

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
