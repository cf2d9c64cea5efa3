// A batch of rows stored by requests::InsertRows or a requests::RowBatch
// leaves every column as the same rows stored one statement each: texts
// with quotes and Serbian letters, amounts, dates, nulls, in columns some
// rows share and others vary or leave out, in the order given.

#include "platform/db/SqlLiteral.h"
#include "requests/lists/CommandRows.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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
    // Rows of one shape: `Oznaka`, `Prazno` and `Dan` the same in every row
    // (a text, a null, a date), the others varying, some of them null in one
    // row only. A few rows go as text; many go by the server's bulk
    // execution, unless a value is an expression, which only text can carry.
    const QStringList texts{u"Obračun br.: 1"_s, u"O'Brajen \"Sever\""_s, u"back\\slash"_s, u"Šđčćž ŠĐČĆŽ"_s, u""_s};
    const struct {
        int rows;
        bool expression;
    } sizes[] = {{20, false}, {int(requests::RowBatch::kBulkRows) + 37, false},
                 {int(requests::RowBatch::kBulkRows) + 37, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.rows);
        SCOPED_TRACE(size.expression);
        admin.exec(u"delete from Kor1God2024.batch"_s);
        admin.exec(u"delete from Kor1God2024.single"_s);
        QList<RowValues> rows;
        for (int i = 0; i < size.rows; ++i)
            rows << RowValues{{u"Opis"_s, db::sql::text(texts[i % texts.size()] + QString::number(i))},
                              {u"Iznos"_s, i == 7 ? u"null"_s : db::sql::number(1500.5 + i * 0.125)},
                              {u"Kolicina"_s, db::sql::number(i % 3 == 0 ? 12 : 0.001 * i)},
                              {u"Broj"_s, db::sql::integer(700000 + i * (i % 2 ? 1 : -1))},
                              {u"Datum"_s, i == 3 ? u"null"_s : db::sql::date(QDate(2024, 1 + i % 12, 1 + i % 28))},
                              {u"Napomena"_s, i % 5               ? db::sql::text(u"N"_s + QString::number(i))
                                              : size.expression ? u"concat('N', "_s + QString::number(i) + u')'
                                                                : u"null"_s},
                              {u"Oznaka"_s, db::sql::text(u"Nakn.jav.prev. br: 1"_s)},
                              {u"Prazno"_s, u"null"_s},
                              {u"Dan"_s, db::sql::date(QDate(2024, 4, 9))}};
        const qint64 first = requests::InsertRows(admin, u"Kor1God2024.batch"_s, rows);
        for (const RowValues& row : rows)
            requests::InsertRow(admin, u"Kor1God2024.single"_s, row);

        EXPECT_EQ(rowsOf(u"batch"_s), rowsOf(u"single"_s));
        EXPECT_EQ(rowsOf(u"batch"_s).size(), size.rows);
        // The key answered is the first row's, and the rows keep their order.
        EXPECT_EQ(
            admin.scalar(u"select Opis from Kor1God2024.batch where Record="_s + QString::number(first)).toString(),
            u"Obračun br.: 10"_s);
        QStringList order;
        for (int i = 0; i < size.rows; ++i)
            order << QString::number(i);
        EXPECT_EQ(admin.scalar(u"select group_concat(abs(Broj - 700000) order by Record) from Kor1God2024.batch"_s)
                      .toString(),
                  order.join(u','));
    }
}

TEST_F(BatchRows, RowsOfDifferentColumnsLeaveTheOthersAtTheirDefaults)
{
    // Each row names its own columns in its own order, some leaving columns
    // out (the table's defaults: null, and 'x' for `Napomena`); the key
    // column of the lines' kind is filled in after later rows were added,
    // texts and integers written straight into the batch.
    admin.exec(u"alter table Kor1God2024.batch modify Napomena varchar(10) default 'x'"_s);
    admin.exec(u"alter table Kor1God2024.single modify Napomena varchar(10) default 'x'"_s);
    struct Case {
        QString opis;
        qint64 broj;
        std::optional<QString> napomena; ///< none: left out
        bool datumFirst;                 ///< `Datum` named before `Opis`
    };
    const QList<Case> cases{
        {u"Obračun br.: 1"_s, 1, u"N1"_s, false},      {u"O'Brajen \"Sever\""_s, -25, std::nullopt, false},
        {u"back\\slash\r\n"_s, 0, u"N3"_s, true},     {u"Šđčćž ŠĐČĆŽ"_s, 9, std::nullopt, true},
        {u""_s, 10, u""_s, false},                      {u"kraj"_s, -2'147'483'648LL, u"N6"_s, false},
    };
    for (int twice = 0; twice < 2; ++twice) {
        // once a few rows, once enough for the rows' shared values to be
        // sent apart
        const int copies = twice == 0 ? 1 : 4;
        admin.exec(u"delete from Kor1God2024.batch"_s);
        admin.exec(u"delete from Kor1God2024.single"_s);
        requests::RowBatch batch;
        for (int copy = 0; copy < copies; ++copy) {
            for (const Case& c : cases) {
                RowValues row;
                if (c.datumFirst)
                    row << std::pair{u"Datum"_s, db::sql::date(QDate(2024, 3, 1 + copy))};
                row << std::pair{u"Opis"_s, db::sql::text(c.opis)} << std::pair{u"Broj"_s, db::sql::integer(c.broj)};
                if (c.napomena)
                    row << std::pair{u"Napomena"_s, db::sql::text(*c.napomena)};
                if (!c.datumFirst)
                    row << std::pair{u"Datum"_s, db::sql::date(QDate(2024, 3, 1 + copy))};
                row << std::pair{u"Oznaka"_s, db::sql::text(u"isto"_s)};
                requests::InsertRow(admin, u"Kor1God2024.single"_s, row);

                batch.addRow();
                if (c.datumFirst)
                    batch.set(u"Datum"_s, db::sql::date(QDate(2024, 3, 1 + copy)));
                batch.setText(u"Opis"_s, c.opis);
                batch.setInteger(u"Broj"_s, c.broj);
                if (c.napomena)
                    batch.setText(u"Napomena"_s, *c.napomena);
                if (!c.datumFirst)
                    batch.set(u"Datum"_s, db::sql::date(QDate(2024, 3, 1 + copy)));
            }
        }
        // `Oznaka` of every row set last: once row by row over the rows
        // added, once for the whole batch.
        if (twice == 0)
            for (qsizetype r = 0; r < batch.size(); ++r)
                batch.set(r, u"Oznaka"_s, db::sql::text(u"isto"_s));
        else
            batch.setEveryRow(u"Oznaka"_s, db::sql::text(u"isto"_s));
        ASSERT_EQ(batch.size(), cases.size() * copies);
        const qint64 first = batch.insert(admin, u"Kor1God2024.batch"_s);

        EXPECT_EQ(rowsOf(u"batch"_s), rowsOf(u"single"_s)) << copies;
        EXPECT_EQ(admin.scalar(u"select Opis from Kor1God2024.batch where Record="_s + QString::number(first))
                      .toString(),
                  cases.front().opis);
    }
}

TEST_F(BatchRows, EveryRowNamingEveryColumnStillWritesEachRowsOwnValues)
{
    // Rows that name every column, in the same order or not, the values of
    // some column all equal and of another differing only in the last row
    // (which must not be taken for shared); `Prazno` set once for every row
    // but the one that sets its own.
    for (const int rows : {40, int(requests::RowBatch::kBulkRows) + 1}) {
        SCOPED_TRACE(rows);
        admin.exec(u"delete from Kor1God2024.batch"_s);
        admin.exec(u"delete from Kor1God2024.single"_s);
        requests::RowBatch batch;
        batch.setEveryRow(u"Prazno"_s, db::sql::text(u"svi"_s));
        for (int i = 0; i < rows; ++i) {
            RowValues row{{u"Opis"_s, db::sql::text(i == rows - 1 ? u"zadnji"_s : u"isti"_s)},
                          {u"Broj"_s, db::sql::integer(i)},
                          {u"Oznaka"_s, db::sql::text(u"O"_s)}};
            if (i % 2)
                std::reverse(row.begin(), row.end());
            batch.addRow();
            batch.set(row);
            if (i == 5)
                batch.setText(u"Prazno"_s, u"svoj"_s);
            row << std::pair{u"Prazno"_s, db::sql::text(i == 5 ? u"svoj"_s : u"svi"_s)};
            requests::InsertRow(admin, u"Kor1God2024.single"_s, row);
        }
        batch.insert(admin, u"Kor1God2024.batch"_s);
        EXPECT_EQ(rowsOf(u"batch"_s), rowsOf(u"single"_s));
        EXPECT_EQ(admin.scalar(u"select group_concat(Broj order by Record) from Kor1God2024.batch where Opis='zadnji'"_s)
                      .toString(),
                  QString::number(rows - 1));
    }
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
