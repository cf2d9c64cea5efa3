#include "schema/KeptRowsFirst.h"

#include "platform/db/Connection.h"

#include <set>
#include <tuple>

namespace schema {

void TakeKeptRowsOfStored(db::Connection& c, const QString& linesTable, const QString& where)
{
    if (const QString sql = BalanceRowsOfStoredLines(linesTable, where); !sql.isEmpty())
        c.exec(sql);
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
    if (const QString sql = BalanceRowsOfLines(linesTable, lines); !sql.isEmpty())
        c.exec(sql);
}

} // namespace schema
