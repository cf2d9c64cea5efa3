// Rows taken one at a time as the server sends them: every row comes, in
// order, as its bytes (NULL a null cell); while the rows are being read no
// other statement may run on the connection, and one that tries is refused
// without spoiling the rows; a cursor closed or dropped before the last row
// leaves the connection ready for the next statement; a result the server
// breaks off is an error, not an early end.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

const QString kDb = u"brenvik_test_row_cursor"_s;

class RowCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.setAutoCommit(true);
        testutil::openScratch(dbs, conn, kDb,
                              u"create table red (id int not null primary key, Opis varchar(20)) engine=InnoDB "
                              "default charset=latin1; insert into red select seq, if(seq % 7 = 0, NULL, "
                              "concat('r', seq)) from seq_1_to_5000"_s);
    }

    testutil::ScratchDatabases dbs;
    db::Connection conn;
};

} // namespace

TEST_F(RowCursor, EveryRowComesInOrderAndTheConnectionIsFreeAfterwardsHoweverTheCursorEnds)
{
    // How far the rows are read before the cursor ends: none, some, all.
    for (const int readRows : {0, 1, 2500, 5000}) {
        SCOPED_TRACE(readRows);
        {
            db::RowCursor rows = conn.openRows(u"select id, Opis from red order by id"_s);
            ASSERT_EQ(rows.columns().size(), 2u);
            for (int n = 1; n <= readRows; ++n) {
                ASSERT_TRUE(rows.next());
                const QString id = QString::fromLatin1(rows.cells()[0], static_cast<qsizetype>(rows.lengths()[0]));
                ASSERT_EQ(id.toInt(), n);
                if (n % 7 == 0) {
                    ASSERT_EQ(rows.cells()[1], nullptr);
                } else {
                    ASSERT_EQ(QString::fromLatin1(rows.cells()[1], static_cast<qsizetype>(rows.lengths()[1])),
                              u"r"_s + id);
                }
                if (n == 1) {
                    // Another statement now would mix its answer into the rows.
                    EXPECT_THROW(conn.query(u"select 1"_s), std::logic_error);
                }
            }
            if (readRows == 5000) {
                EXPECT_FALSE(rows.next());
            }
        } // dropped: what is left is read and thrown away
        EXPECT_EQ(conn.scalar(u"select count(*) from red"_s).toInt(), 5000);
    }
}

TEST_F(RowCursor, AResultTheServerBreaksOffIsAnError)
{
    // A row the server cannot compute past the first ones: an error after
    // some rows were sent, never a short result.
    db::RowCursor rows = conn.openRows(u"select id, if(id < 4000, id, (select id from red)) from red order by id"_s);
    int read = 0;
    EXPECT_THROW(
        {
            while (rows.next())
                ++read;
        },
        db::DbError);
    EXPECT_LT(read, 5000);
    EXPECT_EQ(conn.scalar(u"select count(*) from red"_s).toInt(), 5000) << "the connection works on";
}

} // namespace BRENVIK_UNITY_ID
} // namespace
