#pragma once

// The header and line tables of the requests, which one writer fills: the
// rule that keeps every other writer out, whatever routine builds its
// statement.

#include <QString>

namespace db {
class Connection;
}

namespace schema {

/// Whether `table` (plain, quoted or qualified with its database, any case)
/// is the header or line table of a request of kinds 1 to 8 ("priloggla",
/// "prilogstavke5", …); drafts ("…temp") and splits are not.
bool IsRequestTable(const QString& table);

/// Throws std::logic_error when `table` is a request table and no
/// db::GuardedInsertsOpen lives on this thread: a request's rows are written
/// by the request writer (requests/data/RequestWrites.h), whose lines pass
/// the budget check, or by a window's dataset that checks them.
void RefuseRequestTable(const QString& table);

/// Gives connection `c` the insert guard of the request tables
/// (RefuseRequestTable): an INSERT or REPLACE into one of them that no
/// checking writer sends is refused before it is sent.
void GuardRequestTables(db::Connection& c);

} // namespace schema
