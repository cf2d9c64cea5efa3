#pragma once

// The same work on a year without its kept tables' triggers: what keeping
// them costs.

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/KeptTable.h"

#include <functional>

namespace bench {

/// Runs `work` on the year `database` with its kept tables' triggers
/// dropped and everything else as it was: the checks read the kept rows as
/// they stood before the work, and no trigger keeps or puts in form what
/// the work writes. The year is counted again afterwards (its triggers made
/// anew), as a start would.
inline void withoutKeptTables(db::Connection& admin, const QString& database, const std::function<void()>& work)
{
    for (const schema::KeptTable* kept : schema::KeptTables())
        for (const schema::KeptTrigger& t : kept->triggers)
            admin.exec(QStringLiteral("drop trigger if exists ") + db::sql::tableName(database + u'.' + t.name));
    work();
    schema::KeepTables(admin, database, 600);
}

} // namespace bench
