#pragma once

// A test's year emptied of the rows earlier cases wrote, as the programs that
// wrote them take them away: the posted journals as their postings' undo
// does, the payments before the commitments they draw on (the year's rows
// refuse the rest, schema/RowRefusals.h).
//
// @code
//   testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla5"_s, u"prilogstavke"_s, u"finglava"_s});
// @endcode

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/RowRefusals.h"

#include <QStringList>

#include <algorithm>

namespace testutil {

/// Deletes every row of `tables` of `database` on `c`, the commitments'
/// tables last.
inline void EmptyYearTables(db::Connection& c, const QString& database, QStringList tables)
{
    const auto commitment = [](const QString& t) {
        return t.compare(QStringLiteral("priloggla5"), Qt::CaseInsensitive) == 0
            || t.compare(QStringLiteral("prilogstavke5"), Qt::CaseInsensitive) == 0;
    };
    std::stable_partition(tables.begin(), tables.end(), [&](const QString& t) { return !commitment(t); });
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    for (const QString& t : tables)
        c.exec(QStringLiteral("delete from ") + db::sql::tableName(database + u'.' + t));
}

} // namespace testutil
