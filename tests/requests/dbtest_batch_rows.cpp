// A batch of rows stored by requests::InsertRows leaves every column as the
// same rows stored one statement each: texts with quotes and Serbian
// letters, amounts, dates, nulls, in columns some rows share and others
// vary, in the order given.

#include "platform/db/SqlLiteral.h"
#include "requests/lists/CommandRows.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requests::RowValues;

class BatchRows : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const QString& t : {u"batch"_s, u"single"_s})
            admin.exec(u"create table Kor1God2024."_s + t
                       + u" (Record int not null auto_increment primary key, Opis varchar(60), Iznos double(15,3), "
                         "Kolicina decimal(18,3), Broj int, Datum date, Napomena varchar(10), Oznaka varchar(20), "
                         "Prazno varchar(10), Dan date) default charset=utf8mb4"_s);
    }

    /// Every row of `table` but its key, in the key's order.
    QStringList rowsOf(const QString& table)
    {
        QStringList out;
        const db::ResultSet rs = admin.query(u"select * from Kor1God2024."_s + table + u" order by Record"_s);
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (size_t i = 1; i < r.size(); ++i)
                cells << (r[i].isNull() ? u"NULL"_s : r[i].toString());
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(BatchRows, ABatchLeavesEveryColumnAsRowsWrittenOneByOne)
{
    // Twenty rows of one shape: `Oznaka`, `Prazno` and `Dan` the same in
    // every row (a text, a null, a date), the others varying, some of them
    // null in one row only.
    const QStringList texts{u"Obračun br.: 1"_s, u"O'Brajen \"Sever\""_s, u"back\\slash"_s, u"Šđčćž ŠĐČĆŽ"_s, u""_s};
    QList<RowValues> rows;
    for (int i = 0; i < 20; ++i)
        rows << RowValues{{u"Opis"_s, db::sql::text(texts[i % texts.size()] + QString::number(i))},
                          {u"Iznos"_s, i == 7 ? u"null"_s : db::sql::number(1500.5 + i * 0.125)},
                          {u"Kolicina"_s, db::sql::number(i % 3 == 0 ? 12 : 0.001 * i)},
                          {u"Broj"_s, db::sql::integer(700000 + i * (i % 2 ? 1 : -1))},
                          {u"Datum"_s, i == 3 ? u"null"_s : db::sql::date(QDate(2024, 1 + i % 12, 1 + i))},
                          {u"Napomena"_s, i % 5 ? db::sql::text(u"N"_s + QString::number(i)) : u"null"_s},
                          {u"Oznaka"_s, db::sql::text(u"Nakn.jav.prev. br: 1"_s)},
                          {u"Prazno"_s, u"null"_s},
                          {u"Dan"_s, db::sql::date(QDate(2024, 4, 9))}};
    const qint64 first = requests::InsertRows(admin, u"Kor1God2024.batch"_s, rows);
    for (const RowValues& row : rows)
        requests::InsertRow(admin, u"Kor1God2024.single"_s, row);

    EXPECT_EQ(rowsOf(u"batch"_s), rowsOf(u"single"_s));
    EXPECT_EQ(rowsOf(u"batch"_s).size(), 20);
    // The key answered is the first row's, and the rows keep their order.
    EXPECT_EQ(admin.scalar(u"select Opis from Kor1God2024.batch where Record="_s + QString::number(first)).toString(),
              u"Obračun br.: 10"_s);
    QStringList order;
    for (int i = 0; i < 20; ++i)
        order << QString::number(i);
    EXPECT_EQ(admin.scalar(u"select group_concat(abs(Broj - 700000) order by Record) from Kor1God2024.batch"_s)
                  .toString(),
              order.join(u','));
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
