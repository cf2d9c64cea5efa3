#include "requests/lists/CommandRows.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QHash>

#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

QString columnList(const RowValues& row)
{
    QStringList names;
    for (const auto& [column, value] : row)
        names << column;
    return u" ("_s + names.join(u',') + u')';
}

QString valueList(const RowValues& row)
{
    QStringList values;
    for (const auto& [column, value] : row)
        values << value;
    return u'(' + values.join(u',') + u')';
}

} // namespace

QVariant Cell(const db::ResultSet& rs, size_t row, const QString& name)
{
    const int i = rs.columnIndex(name);
    return i < 0 || row >= rs.rows.size() ? QVariant() : rs.rows[row][static_cast<size_t>(i)];
}

bool GroupsFitBudget(shell::TPodaciF& podaci, const db::ResultSet& groups, const QDate& date, bool transferAccounts)
{
    // The groups come by account and every code; the budget line is the
    // three-digit account with the codes the edition keys it by, so groups
    // of one budget line are summed first and checked against it once.
    struct BudgetLineSum {
        QString account;
        QString source;
        BudgetCodes codes;
        core::Money amount;
    };
    const bool programBudget = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    std::vector<BudgetLineSum> lines;
    for (const auto& g : groups.rows) {
        QString account = g[1].toString();
        if (transferAccounts && !account.isEmpty())
            account = account.right(4) + u"11"_s;
        const QString source = g[2].toString();
        const BudgetCodes codes{g[3].toString(), g[4].toString(), g[5].toString(), g[6].toString()};
        const auto same = [&](const BudgetLineSum& l) {
            return l.account.left(3) == account.left(3) && l.source == source && l.codes.fk == codes.fk
                && (!programBudget
                    || (l.codes.program == codes.program && l.codes.activity == codes.activity
                        && l.codes.project == codes.project));
        };
        auto it = std::find_if(lines.begin(), lines.end(), same);
        if (it == lines.end())
            it = lines.insert(lines.end(), {account, source, codes, {}});
        it->amount += core::Money::fromAmount(g[0].toDouble());
    }
    for (const BudgetLineSum& l : lines) {
        const bool fits = l.source == u"01"_s
            ? CheckQuotaAvailable(podaci, 1, l.account, date, l.amount, l.codes)
            : CheckAppropriationAvailable(podaci, 1, l.account, date, l.amount, l.source, l.codes);
        if (!fits)
            return false;
    }
    return true;
}

BudgetLineHold::~BudgetLineHold()
{
    ReleaseBudgetLines(podaci_);
}

qint64 InsertRow(db::Connection& connection, const QString& table, const RowValues& row)
{
    connection.exec(u"insert into "_s + db::sql::tableName(table) + columnList(row) + u" values "_s + valueList(row));
    return static_cast<qint64>(connection.lastInsertId());
}

namespace {

/// The rows from which a batch sends the values its rows share once.
constexpr qsizetype kSharedValuesFrom = 16;

} // namespace

qint64 InsertRows(db::Connection& connection, const QString& table, const QList<RowValues>& rows)
{
    if (rows.isEmpty())
        return 0;
    // Every column any row names, in the order first named; a row without
    // one takes the column's default, as if it had left it out. The rows
    // come in a few shapes: each shape's places are found once.
    QStringList columns;
    QHash<QString, qsizetype> at;
    struct Shape {
        const RowValues* row;
        QList<qsizetype> places;
    };
    std::vector<Shape> shapes;
    std::vector<size_t> shapeOf;
    shapeOf.reserve(static_cast<size_t>(rows.size()));
    const auto sameColumns = [](const RowValues& a, const RowValues& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].first != b[i].first)
                return false;
        return true;
    };
    for (const RowValues& row : rows) {
        size_t k = 0;
        while (k < shapes.size() && !sameColumns(*shapes[k].row, row))
            ++k;
        if (k == shapes.size()) {
            Shape shape{&row, {}};
            for (const auto& [column, value] : row) {
                auto it = at.constFind(column);
                if (it == at.constEnd()) {
                    it = at.insert(column, columns.size());
                    columns << column;
                }
                shape.places << *it;
            }
            shapes.push_back(std::move(shape));
        }
        shapeOf.push_back(k);
    }
    // A batch of rows of one shape sends the values its rows share once:
    // the server parses each literal of a VALUES list, so a column of the
    // same value in every row (the document's codes, dates, the user) costs
    // as much as one that varies. The rows go into a value list of the
    // varying columns, numbered to keep their order, and the shared values
    // are selected beside them.
    if (shapes.size() == 1 && rows.size() >= kSharedValuesFrom) {
        const RowValues& first = rows.front();
        QList<qsizetype> varying, shared;
        for (qsizetype i = 0; i < first.size(); ++i) {
            const QString& value = first[i].second;
            const bool same = std::all_of(rows.begin(), rows.end(), [&](const RowValues& r) { return r[i].second == value; });
            (same ? shared : varying) << i;
        }
        if (!varying.isEmpty() && !shared.isEmpty()) {
            QStringList names, places, selected;
            for (const qsizetype i : varying) {
                names << first[i].first;
                places << u"c"_s + QString::number(i);
            }
            selected = places;
            for (const qsizetype i : shared) {
                names << first[i].first;
                selected << first[i].second;
            }
            QString sql = u"insert into "_s + db::sql::tableName(table) + u" ("_s + names.join(u',')
                          + u") with v (n,"_s + places.join(u',') + u") as (values "_s;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                sql += (r == 0 ? u"("_s : u",("_s) + QString::number(r);
                for (const qsizetype i : varying) {
                    sql += u',';
                    sql += rows[r][i].second;
                }
                sql += u')';
            }
            sql += u") select "_s + selected.join(u',') + u" from v order by n"_s;
            connection.exec(sql);
            return static_cast<qint64>(connection.lastInsertId());
        }
    }
    QString sql = u"insert into "_s + db::sql::tableName(table) + u" ("_s + columns.join(u',') + u") values "_s;
    const QString fallback = u"default"_s;
    std::vector<const QString*> cells(static_cast<size_t>(columns.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const RowValues& row = rows[r];
        const Shape& shape = shapes[shapeOf[static_cast<size_t>(r)]];
        std::fill(cells.begin(), cells.end(), &fallback);
        for (qsizetype i = 0; i < row.size(); ++i)
            cells[static_cast<size_t>(shape.places[i])] = &row[i].second;
        sql += QStringView(r == 0 ? u"(" : u",(");
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                sql += u',';
            sql += *cells[i];
        }
        sql += u')';
    }
    connection.exec(sql);
    return static_cast<qint64>(connection.lastInsertId());
}

CommandNumbers::CommandNumbers(shell::TPodaciF& podaci, const QString& headerTable)
    : podaci_(podaci)
    , table_(headerTable)
    , lock_(std::make_unique<db::NamedLock>(podaci.budzet, RequestNumber::lockName(headerTable)))
{
    const db::ResultSet columns =
        podaci.budzet.query(u"select * from "_s + db::sql::identifier(headerTable) + u" limit 0"_s);
    keepsDisplay_ = columns.columnIndex(u"strBrojZahtevaDispl"_s) >= 0;
}

CommandNumbers::~CommandNumbers() = default;

RowValues CommandNumbers::take()
{
    const QString& prefix = podaci_.session().RequestPrefix;
    const qint64 n = CheckRequestNumber(RequestNumber::next(podaci_.budzet, table_, prefix), prefix);
    last_ = RequestNumberText(n);
    return numberColumns(n);
}

const QString& CommandNumbers::prefix() const
{
    return podaci_.session().RequestPrefix;
}

RowValues CommandNumbers::numberColumns(qint64 n) const
{
    const QString text = RequestNumberText(n);
    const QString suffix = YearSuffix(podaci_);
    RowValues row{{u"BrojZahteva"_s, db::sql::text(text)},
                  {u"BrojNaloga"_s, db::sql::integer(n)},
                  {u"strBrojZahtevaSuf"_s, db::sql::text(suffix)}};
    if (keepsDisplay_)
        row.append({u"strBrojZahtevaDispl"_s, db::sql::text(RequestNumberDisplay(text, suffix))});
    return row;
}

} // namespace requests
