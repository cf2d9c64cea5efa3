/*
 * Ties rows to the document that caused them by kind, key and business year, and finds such rows
 * again across a firm's year databases. RowsCausedBy takes the databases from FirmYearDatabases,
 * asks the server's schema which tables have `GodinaDod`, and joins the conditions that rowsIn
 * builds into one union query. Writers use yearIn for the same column, so both sides must agree on
 * when the year is left NULL. Nothing is written to a database here.
 */
#include "requests/data/DocumentIdentity.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

// Kind "racun", key 7 and year 2024 with alias "g." give g.VrstaDod='racun' and g.RecFinDod=7,
// then g.GodinaDod=2024 for holding year 2025 but g.GodinaDod is null for 2024. The text brings no
// parentheses of its own, so a caller that combines it with other conditions must add them.
QString DocumentIdentity::rowsIn(int holdingYear, const QString& alias) const
{
    return alias + u"VrstaDod="_s + db::sql::text(kind) + u" and "_s + alias + u"RecFinDod="_s
        + db::sql::integer(key) + u" and "_s + alias
        + (holdingYear == year ? u"GodinaDod is null"_s : u"GodinaDod="_s + db::sql::integer(year));
}

// The counterpart of rowsIn: a row written with this value is found by rowsIn for the same holding
// year. It is a value for a column, not a condition.
QString DocumentIdentity::yearIn(int holdingYear) const
{
    return holdingYear == year ? u"NULL"_s : db::sql::integer(year);
}

std::vector<std::pair<int, QString>> FirmYearDatabases(db::Connection& c, int firm)
{
    const QString stem = u"kor"_s + QString::number(firm) + u"god"_s;
    static const QRegularExpression fourDigits(u"^\\d{4}$"_s);
    std::vector<std::pair<int, QString>> out;
    // The LIKE pattern is only a coarse filter and also lets through names with other endings; the
    // check in the loop keeps those that end in exactly four digits.
    for (const auto& row : c.query(u"select schema_name from information_schema.schemata where schema_name like "_s
                                   + db::sql::text(stem + u'%'))
                               .rows) {
        const QString name = row[0].toString();
        const QString tail = name.mid(stem.size());
        // The stem is compared without regard to case because servers differ in how they store
        // schema names; the name is returned in the server's own spelling.
        if (name.left(stem.size()).compare(stem, Qt::CaseInsensitive) == 0 && fourDigits.match(tail).hasMatch())
            out.emplace_back(tail.toInt(), name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<CausedRow> RowsCausedBy(db::Connection& c, int firm, const std::vector<DocumentIdentity>& documents,
                                    const QStringList& tables)
{
    if (documents.empty() || tables.isEmpty())
        return {};
    // A document causes rows in its own year or later, so databases before the earliest document
    // year need not be read.
    int first = documents.front().year;
    for (const DocumentIdentity& d : documents)
        first = std::min(first, d.year);
    std::vector<std::pair<int, QString>> years = FirmYearDatabases(c, firm);
    std::erase_if(years, [first](const auto& y) { return y.first < first; });
    if (years.empty())
        return {};

    // Which of those years keep the documents' years already.
    QStringList schemas, names;
    for (const auto& [year, database] : years)
        schemas << db::sql::text(database);
    for (const QString& t : tables)
        names << db::sql::text(t);
    QSet<QString> kept;
    // Names are lowered here and again at the lookup, so that differing spellings of a schema or
    // table still meet.
    for (const auto& row : c.query(u"select lower(table_schema), lower(table_name) from information_schema.columns "
                                   "where column_name='GodinaDod' and table_schema in ("_s
                                   + schemas.join(u',') + u") and table_name in ("_s + names.join(u',') + u')')
                               .rows)
        kept.insert(row[0].toString() + u'.' + row[1].toString());

    QStringList parts;
    for (const auto& [year, database] : years) {
        const QString qualified = db::sql::identifier(database) + u'.';
        for (const QString& table : tables) {
            const bool keeps = kept.contains(database.toLower() + u'.' + table.toLower());
            QStringList conditions;
            for (const DocumentIdentity& d : documents) {
                // A document of 2025 has no rows in the 2024 database.
                if (d.year > year)
                    continue;
                // Without `GodinaDod` a row cannot tell whose year its key belongs to, so such a
                // table is asked only for documents of the database's own year. With documents of
                // 2023 and 2024, a 2024 table lacking the column is searched for the 2024 ones
                // alone.
                if (keeps)
                    conditions << u'(' + d.rowsIn(year, u"x."_s) + u')';
                else if (d.year == year)
                    conditions << u"(x.VrstaDod="_s + db::sql::text(d.kind) + u" and x.RecFinDod="_s
                            + db::sql::integer(d.key) + u')';
            }
            if (conditions.isEmpty())
                continue;
            // A posting line has no number of its own here; it is read from its order's header
            // through `RecGla`.
            const QString number = table.compare(u"finstavke"_s, Qt::CaseInsensitive) == 0
                ? u"(select o.BrojKnjizenja from "_s + qualified + u"finglava o where o.Record=x.RecGla)"_s
                : u"x.BrojZahteva"_s;
            // Year and table go in as constants, so each row of the union tells where it came
            // from; distinct folds the several lines of one order into one row.
            parts << u"select distinct "_s + QString::number(year) + u", "_s + db::sql::text(table) + u", "_s
                    + number + u", x.RecFinDod from "_s + qualified + db::sql::identifier(table) + u" x where "_s
                    + conditions.join(u" or "_s);
        }
    }
    if (parts.isEmpty())
        return {};
    std::vector<CausedRow> out;
    for (const auto& row : c.query(parts.join(u" union all "_s) + u" order by 1, 2, 3"_s).rows)
        out.push_back({row[0].toInt(), row[1].toString(), row[2].toString(), row[3].toLongLong()});
    return out;
}

} // namespace requests
