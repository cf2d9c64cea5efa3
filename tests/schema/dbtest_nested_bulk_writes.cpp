// A bulk write of whole documents (schema::WriteKeptLater) steps the kept
// tables' triggers aside on its documents' tables and adds their parts
// itself. Nested in another on the same session, it counts nothing twice:
// on one of the outer write's tables it is refused before it writes, on
// other tables it leaves the outer write's tables aside as it found them.

#include "schema/DrawnAmounts.h"
#include "schema/FreshSchema.h"
#include "schema/KeptLater.h"
#include "schema/KeptTable.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "testutil/KeptRows.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kYear = QStringLiteral("kor93god2031");

class NestedBulkWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        admin.exec(QStringLiteral("drop database if exists ") + kYear);
        schema::LoadFreshSchema(admin, kYear, schema::DatabaseKind::Year, false);
        testutil::connectAsProgram(c, kYear);
    }

    void TearDown() override
    {
        c.disconnect();
        admin.exec(QStringLiteral("drop database if exists ") + kYear);
    }

    /// The documents of one payment request with a commitment, by its number.
    static schema::KeptDocuments payment(const QString& number)
    {
        return {QStringLiteral("priloggla"), QStringLiteral("prilogstavke"), QStringLiteral("RecFin"),
                QStringLiteral("g.BrojZahteva=") + db::sql::text(number)};
    }

    /// A payment request `number` of one line drawing `amount` on commitment line 000007/01.
    void pay(const QString& number, const QString& amount)
    {
        c.exec(QStringLiteral("insert into priloggla (BrojZahteva) values (") + db::sql::text(number) + u')');
        c.exec(QStringLiteral("insert into prilogstavke (RecFin, BrojZahteva, PodRB, EK, Iznos) values (")
               + c.scalar(QStringLiteral("select last_insert_id()")).toString()
               + QStringLiteral(", '000007', '01', '423211', ") + amount + u')');
    }

    /// A payment request without a commitment `number`, of one line of `amount`.
    void payWithoutCommitment(const QString& number, const QString& amount)
    {
        c.exec(QStringLiteral("insert into priloggla1 (BrojZahteva, DatumIsplate) values (") + db::sql::text(number)
               + QStringLiteral(", '2024-03-01')"));
        c.exec(QStringLiteral("insert into prilogstavke1 (RecFin, EK, IzF, FK, Iznos) values (")
               + c.scalar(QStringLiteral("select last_insert_id()")).toString()
               + QStringLiteral(", '423111', '01', '130', ") + amount + u')');
    }

    /// What the lines draw on 000007/01, each line in cents.
    qint64 summed()
    {
        return admin
            .scalar(QStringLiteral("select sum(round(Iznos * 100)) from ") + kYear
                    + QStringLiteral(".prilogstavke where BrojZahteva='000007' and PodRB='01'"))
            .toLongLong();
    }

    db::Connection admin;
    db::Connection c{QStringLiteral("budzet")};
};

TEST_F(NestedBulkWrites, NestedOnTheSameTablesItIsRefusedAndNothingIsCountedTwice)
{
    pay(QStringLiteral("A-0"), QStringLiteral("2833.47")); // written by hand before
    c.commit();
    // The outer write's documents are both requests; the inner one writes
    // the second in the midst of the first's lines.
    bool refused = false;
    try {
        db::Transaction unit(c);
        schema::WriteKeptLater(c, {payment(QStringLiteral("A-1")), payment(QStringLiteral("A-2"))}, [&] {
            pay(QStringLiteral("A-1"), QStringLiteral("1000"));
            schema::WriteKeptLater(c, {payment(QStringLiteral("A-2"))}, [&] { pay(QStringLiteral("A-2"), QStringLiteral("70.70")); });
            pay(QStringLiteral("A-1"), QStringLiteral("500"));
        });
        unit.commit();
    } catch (const std::logic_error&) {
        refused = true;
    }
    EXPECT_TRUE(refused) << "nested on the same tables";
    // Refused, the unit rolled back whole; the session's triggers are back.
    EXPECT_FALSE(schema::KeptLaterOn(c, QStringLiteral("prilogstavke")));
    pay(QStringLiteral("A-3"), QStringLiteral("0.01"));
    c.commit();
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")), summed());
    EXPECT_EQ(summed(), 283348);
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, kYear).toStdString(), "");
}

TEST_F(NestedBulkWrites, NestedOnOtherTablesTheOuterWritesTablesStayAsideAndAllIsCountedOnce)
{
    {
        db::Transaction unit(c);
        schema::WriteKeptLater(c, {payment(QStringLiteral("A-1"))}, [&] {
            pay(QStringLiteral("A-1"), QStringLiteral("1000"));
            schema::WriteKeptLater(c,
                                   {{QStringLiteral("priloggla1"), QStringLiteral("prilogstavke1"),
                                     QStringLiteral("RecFin"), QStringLiteral("g.BrojZahteva='B-1'")}},
                                   [&] { payWithoutCommitment(QStringLiteral("B-1"), QStringLiteral("250.50")); });
            // As the inner write found them: the outer write's tables
            // aside, in the variables of both the program's triggers and
            // those of the earlier programs.
            EXPECT_TRUE(schema::KeptLaterOn(c, QStringLiteral("prilogstavke")));
            EXPECT_FALSE(schema::KeptLaterOn(c, QStringLiteral("prilogstavke1")));
            EXPECT_EQ(c.scalar(QStringLiteral("select @brenvik_kept_later")).toString().toStdString(),
                      "priloggla,prilogstavke");
            pay(QStringLiteral("A-1"), QStringLiteral("500"));
        });
        unit.commit();
    }
    EXPECT_FALSE(schema::KeptLaterOn(c, QStringLiteral("prilogstavke")));
    EXPECT_TRUE(c.scalar(QStringLiteral("select @brenvik_kept_later")).isNull());
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, kYear, QStringLiteral("000007"), QStringLiteral("01")),
              std::optional<qint64>(150000));
    EXPECT_EQ(summed(), 150000);
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, kYear).toStdString(), "");
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
