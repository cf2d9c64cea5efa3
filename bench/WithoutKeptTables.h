#pragma once

// The same work on a year without its kept tables' triggers: what keeping
// them costs.

#include "platform/db/Connection.h"
#include "schema/KeptTable.h"

#include <functional>

namespace bench {

/// Runs `work` on the year `database` without its kept tables' triggers:
/// the tables stand empty and without their marks, so that their readers
/// sum the lines, as in a year of an earlier version, and the codes stay as
/// written (no trigger puts them in form, so the rows may differ from the
/// program's). The year is counted again afterwards, as a start would.
inline void withoutKeptTables(db::Connection& admin, const QString& database, const std::function<void()>& work)
{
    schema::ForgetTables(admin, database);
    schema::PrepareKeptTables(admin, database);
    work();
    schema::KeepTables(admin, database, 600);
}

} // namespace bench
