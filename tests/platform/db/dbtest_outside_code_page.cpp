// Text that code page 1250 cannot hold never reaches the stored data as "?":
// a dataset's save refuses it naming the field, and a statement built by the
// program with such a text fails before it is sent.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDb = QStringLiteral("brenvik_test_outside_code_page");

class OutsideCodePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs.create(kDb, QString());
        conn.setParams(testutil::serverParams(kDb));
        conn.setAutoCommit(true);
        conn.connect();
        conn.exec(QStringLiteral("create table firma (id int not null auto_increment primary key, "
                                 "naziv varchar(60) not null default '') engine=InnoDB default charset=latin1"));
    }

    QStringList stored()
    {
        QStringList out;
        for (const auto& r : conn.query(QStringLiteral("select naziv from firma order by id")).rows)
            out << r[0].toString();
        return out;
    }

    testutil::ScratchDatabases dbs;
    db::Connection conn;
};

TEST_F(OutsideCodePage, EveryWriterRefusesWhatTheCodePageCannotHoldAndStoresNothing)
{
    const struct {
        QString typed;
        QString named;     // the character a statement's refusal names
        QString formNamed; // the one a form's refusal names (Cyrillic is transliterated there)
    } cases[] = {
        {QStringLiteral("Skola Ђорђе Ω"), QStringLiteral("Ђ"), QStringLiteral("Ω")},
        {QStringLiteral("Ñandú"), QStringLiteral("Ñ"), QStringLiteral("Ñ")},
        {QStringLiteral("Dom \U0001F600"), QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A statement the program builds itself.
        try {
            conn.exec(QStringLiteral("insert into firma (naziv) values (") + db::sql::text(c.typed) + u')');
            ADD_FAILURE() << "stored";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("znak „") + c.named + u'“')) << e.what();
        }
        // A form's dataset.
        db::TableDataset firms(conn, QStringLiteral("Firme"), QStringLiteral("firma"));
        firms.open();
        firms.append();
        firms.field(QStringLiteral("naziv")).setValue(c.typed);
        try {
            firms.post();
            ADD_FAILURE() << "posted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("[naziv] sadrži znak „") + c.formNamed + u'“'))
                << e.what();
        }
        firms.cancel();
        EXPECT_EQ(stored(), QStringList());
    }
    // Serbian Cyrillic typed into a form is stored in Latin.
    db::TableDataset firms(conn, QStringLiteral("Firme"), QStringLiteral("firma"));
    firms.open();
    firms.append();
    firms.field(QStringLiteral("naziv")).setValue(QStringLiteral("Škola Ђорђе"));
    firms.post();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Škola Đorđe")});
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
