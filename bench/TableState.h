#pragma once

// What a yardstick needs to write the rows a command wrote and to show that
// it left the same tables: the rows as value lists, every column but the
// ones named, a checksum of whole tables, and the rows a query answers as
// texts (without the keys the server counts on, which differ between two
// writes of the same rows).

#include "LoadedYear.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace bench {

/// The columns of `table` of the connection's database in their order,
/// without the generated ones and `except` (compared without regard to
/// case), joined by ", ".
inline QString columnsOf(db::Connection& c, const QString& table, const QStringList& except)
{
    QStringList out;
    for (const auto& row : c.query(QStringLiteral("select column_name from information_schema.columns where "
                                                  "table_schema=database() and is_generated='NEVER' and table_name=")
                                   + db::sql::text(table) + QStringLiteral(" order by ordinal_position"))
                               .rows)
        if (!except.contains(row[0].toString(), Qt::CaseInsensitive))
            out << row[0].toString();
    return out.join(QStringLiteral(", "));
}

/// One row as an insert lists its values: `key` is the value of the
/// first column selected beside them (e.g. the row's own key).
struct RowValues {
    QVariant key;
    QString values;
};

/// The rows of `table` matching `where`, in `order`: the value of `keyColumn`
/// and the quoted values of `columns` (columnsOf) as one list.
inline std::vector<RowValues> rowValues(db::Connection& c, const QString& table, const QString& columns,
                                        const QString& keyColumn, const QString& where, const QString& order)
{
    QStringList quoted;
    for (const QString& column : columns.split(QStringLiteral(", ")))
        quoted << QStringLiteral("quote(") + column + u')';
    std::vector<RowValues> out;
    for (const auto& row : c.query(QStringLiteral("select ") + keyColumn + QStringLiteral(", concat_ws(', ', ")
                                   + quoted.join(QStringLiteral(", ")) + QStringLiteral(") from ") + table
                                   + QStringLiteral(" where ") + where + QStringLiteral(" order by ") + order)
                               .rows)
        out.push_back({row[0], row[1].toString()});
    return out;
}

/// The state of `tables`: per table the number of rows and the sum of each
/// row's CRC-32 over every column but the generated ones (each value quoted,
/// so that NULL and '' differ).
inline QString tableChecksums(db::Connection& c, const QStringList& tables)
{
    QStringList sums;
    for (const QString& table : tables) {
        QStringList quoted;
        for (const QString& column : columnsOf(c, table, {}).split(QStringLiteral(", ")))
            quoted << QStringLiteral("quote(") + column + u')';
        const db::ResultSet rs = c.query(QStringLiteral("select count(*), coalesce(sum(crc32(concat_ws('|', ")
                                         + quoted.join(QStringLiteral(", ")) + QStringLiteral("))), 0) from ")
                                         + table);
        sums << rs.rows.at(0)[0].toString() + u'/' + rs.rows.at(0)[1].toString();
    }
    return sums.join(u' ');
}

/// 1 when `now` is `expected`; otherwise says so on stderr (the yardstick
/// did not leave the tables as the program did) and answers 0.
inline double sameState(const QString& expected, const QString& now, const char* what)
{
    if (expected == now)
        return 1;
    std::fprintf(stderr, "%s: the tables differ from the program's (%s against %s)\n", what,
                 now.toUtf8().constData(), expected.toUtf8().constData());
    return 0;
}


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

/// The requests of kind `n` ("" for the payment requests with commitment,
/// "1", "5", ...) in `Kor1God2024` that the bench wrote, a loaded year's own
/// left out: the headers, then the lines by their header's number, keys left
/// out.
inline QStringList requestTablesState(db::Connection& c, const QString& n)
{
    const QString g = QStringLiteral("Kor1God2024.priloggla") + n, s = QStringLiteral("Kor1God2024.prilogstavke") + n;
    return tableState(c,
                      QStringLiteral("select * from %1 where %2 order by Record")
                          .arg(g, afterKept(QStringLiteral("priloggla") + n)),
                      {"Record"})
        + tableState(c,
                     QStringLiteral("select g.BrojZahteva as Zahtev, s.* from %1 s join %2 g on g.Record=s.RecFin "
                                    "where %3 order by s.Record")
                         .arg(s, g, afterKept(QStringLiteral("prilogstavke") + n, QStringLiteral("s"))),
                     {"Record", "RecFin"});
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
