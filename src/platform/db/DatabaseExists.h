#pragma once

#include <QString>

namespace db {

class Connection;

/// Whether the server holds the database `name`. Names are compared in lower
/// case, as the server stores them (lower_case_table_names=1), so "Kor1God2023"
/// and "kor1god2023" are one database.
///
/// @code
///   if (!db::DatabaseExists(dm.budzet, u"kor1god2023"_s))
///       ... refuse before a statement names it ...
/// @endcode
///
/// Throws DbError on a server error.
bool DatabaseExists(Connection& connection, const QString& name);

} // namespace db
