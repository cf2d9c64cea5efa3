#pragma once

// Every kept table of a year against what a count of its sources gives.

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/KeptTable.h"

#include <QStringList>

namespace testutil {

/// The rows of every kept table of `database` that differ from those a
/// count of the year's lines gives, as text ("kept only …", "counted
/// only …"), empty when each kept row equals its sum; rows of no amount
/// are left out. Counts the year again (schema::KeepTables()), so needs
/// every unit on it ended.
inline QString KeptRowsUnlikeCount(db::Connection& admin, const QString& database)
{
    const auto read = [&] {
        QStringList out;
        for (const schema::KeptTable* kept : schema::KeptTables()) {
            const QString table = db::sql::tableName(database + u'.' + kept->name);
            const db::ResultSet rs = admin.query(QStringLiteral("select * from ") + table);
            const int amount = rs.columnIndex(QStringLiteral("Iznos"));
            for (const auto& row : rs.rows) {
                if (amount >= 0 && row[static_cast<size_t>(amount)].toDouble() == 0)
                    continue;
                QStringList cells{kept->name};
                for (const QVariant& v : row)
                    cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                   : v.toString());
                out << cells.join(u'|');
            }
        }
        out.sort();
        return out;
    };
    const QStringList kept = read();
    schema::KeepTables(admin, database, 10);
    const QStringList counted = read();
    QStringList diff;
    for (const QString& r : kept)
        if (!counted.contains(r))
            diff << QStringLiteral("kept only ") + r;
    for (const QString& r : counted)
        if (!kept.contains(r))
            diff << QStringLiteral("counted only ") + r;
    return diff.join(QStringLiteral("; "));
}

} // namespace testutil
