// Years made by earlier versions get the search indexes of the fresh schema:
// only year databases and the template, each where the index is missing,
// one query when nothing is missing, and a year that a workstation holds
// open is left for the next time rather than waited for.

#include "schema/FreshSchema.h"
#include "schema/YearIndexes.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kOld = QStringLiteral("kor91god2001");     // a year of an earlier version
const QString kCurrent = QStringLiteral("kor91god2002"); // a year with the index
const QString kStaging = QStringLiteral("kor91god2003_obnova");

class YearIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::connectAdmin(admin);
        drop();
        for (const QString& d : {kOld, kCurrent, kStaging})
            schema::LoadFreshSchema(admin, d, schema::DatabaseKind::Year, false);
        for (const QString& d : {kOld, kStaging})
            admin.exec(QStringLiteral("alter table ") + d + QStringLiteral(".zaposleni drop index idx_zaposleni_naziv"));
    }

    void TearDown() override { drop(); }

    void drop()
    {
        for (const QString& d : {kOld, kCurrent, kStaging})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    /// The columns of the index, or empty when the table lacks it.
    QString indexColumns(const QString& database)
    {
        return admin
            .scalar(QStringLiteral("select group_concat(column_name order by seq_in_index) from "
                                   "information_schema.statistics where table_schema=")
                    + db::sql::text(database)
                    + QStringLiteral(" and table_name='zaposleni' and index_name='idx_zaposleni_naziv'"))
            .toString();
    }

    db::Connection admin;
};

TEST_F(YearIndexes, AYearWithoutTheIndexGetsItAndNothingElseIsTouched)
{
    db::Connection program;
    testutil::connectAsProgram(program);
    const QStringList added = schema::AddMissingYearIndexes(program);
    EXPECT_TRUE(added.contains(kOld)) << added.join(u' ').toStdString();
    EXPECT_FALSE(added.contains(kCurrent));
    EXPECT_FALSE(added.contains(kStaging));
    EXPECT_EQ(indexColumns(kOld), QStringLiteral("Naziv"));
    EXPECT_EQ(indexColumns(kCurrent), QStringLiteral("Naziv"));
    EXPECT_EQ(indexColumns(kStaging), QString()) << "a restore's working database is not a year";

    // Again: one query finds nothing missing and nothing is sent after it.
    const quint64 before = program.statementCount();
    EXPECT_TRUE(schema::AddMissingYearIndexes(program).isEmpty());
    EXPECT_EQ(program.statementCount() - before, 1u);
}

TEST_F(YearIndexes, AYearHeldOpenByAWorkstationIsLeftForTheNextStart)
{
    db::Connection workstation;
    testutil::connectAsProgram(workstation, kOld);
    workstation.setAutoCommit(false);
    workstation.query(QStringLiteral("select count(*) from zaposleni")); // its transaction holds the table

    db::Connection program;
    testutil::connectAsProgram(program);
    EXPECT_FALSE(schema::AddMissingYearIndexes(program, 1).contains(kOld));
    EXPECT_EQ(indexColumns(kOld), QString());

    workstation.commit();
    EXPECT_TRUE(schema::AddMissingYearIndexes(program, 1).contains(kOld));
    EXPECT_EQ(indexColumns(kOld), QStringLiteral("Naziv"));
}

} // namespace
