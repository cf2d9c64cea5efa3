#pragma once

// The state of written tables as a yardstick must leave it: the rows a
// query answers, each a text of its cells, with the columns named left out
// (the keys the server counts on, which differ between two writes of the
// same rows).

#include "platform/db/Connection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace bench {

/// The rows of `sql` in its order, each cell after its column's name,
/// without the columns of `skipped` (any case).
inline QStringList tableState(db::Connection& c, const QString& sql, std::initializer_list<const char*> skipped = {})
{
    QSet<QString> skip;
    for (const char* s : skipped)
        skip.insert(QString::fromLatin1(s).toLower());
    const db::ResultSet rs = c.query(sql);
    QStringList rows;
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (size_t i = 0; i < row.size(); ++i) {
            const QString name = rs.columns[i].name;
            if (!skip.contains(name.toLower()))
                cells << name + u'=' + (row[i].isNull() ? QStringLiteral("NULL") : row[i].toString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

/// Whether two states are the same; prints the first difference (and the
/// row counts) when they are not.
inline bool sameState(const QString& what, const QStringList& program, const QStringList& yardstick)
{
    if (program == yardstick)
        return true;
    std::fprintf(stderr, "%s: %lld rows of the program, %lld of the yardstick\n", qPrintable(what),
                 static_cast<long long>(program.size()), static_cast<long long>(yardstick.size()));
    for (qsizetype i = 0; i < std::min(program.size(), yardstick.size()); ++i)
        if (program[i] != yardstick[i]) {
            std::fprintf(stderr, "row %lld\n program:   %s\n yardstick: %s\n", static_cast<long long>(i),
                         qPrintable(program[i]), qPrintable(yardstick[i]));
            break;
        }
    return false;
}

} // namespace bench
