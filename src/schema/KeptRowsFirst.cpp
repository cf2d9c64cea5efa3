#include "schema/KeptRowsFirst.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <set>
#include <tuple>

namespace schema {

namespace {

/// Sends `sql`, unless it is empty. A year without the balances' table (one
/// refused or taken away, read by summing: KeptTable.h) has no rows to take.
void take(db::Connection& c, const QString& sql)
{
    if (sql.isEmpty())
        return;
    try {
        c.exec(sql);
    } catch (const db::DbError& e) {
        if (e.serverErrno() != 1146) // ER_NO_SUCH_TABLE
            throw;
    }
}

} // namespace

void TakeKeptRowsOfStored(db::Connection& c, const QString& linesTable, const QString& where)
{
    take(c, BalanceRowsOfStoredLines(linesTable, where));
}

void TakeKeptRows(db::Connection& c, const QString& linesTable, const std::vector<BalanceLine>& lines)
{
    // Lines that share their codes and month count in the same two rows,
    // which their triggers take in order: most commands write one line, or
    // lines of one budget line, and pay no statement for this.
    std::set<std::tuple<QString, QString, QString, QString, QString, QString, int>> rows;
    for (const BalanceLine& l : lines)
        rows.insert({l.account, l.izf, l.fk, l.program, l.activity, l.project,
                     l.date.isValid() ? l.date.year() * 12 + l.date.month() : 0});
    if (rows.size() < 2)
        return;
    take(c, BalanceRowsOfLines(linesTable, lines));
}

} // namespace schema
