#include "schema/DrawnAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "schema/CommitmentLines.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace schema {

QString DrawnCentsSql(const QString& row)
{
    const QString d = QStringLiteral("cast(coalesce(%1.`Iznos`, 0) as decimal(20,3))").arg(row);
    return QStringLiteral("if(mod(%1 * 1000, 10) in (5, -5), 2 * round(%1 * 50), round(%1 * 100)) / 100").arg(d);
}

namespace {

QString cents(const QString& row)
{
    return DrawnCentsSql(row);
}

/// Adds the rows of `select` (number, line, amount) to the kept amounts.
QString addTo(const QString& select)
{
    return QStringLiteral("insert into `prilogpovuceno` (`BrojZahteva`, `PodRB`, `Iznos`) ") + select
        + QStringLiteral(" on duplicate key update `Iznos` = `prilogpovuceno`.`Iznos` + values(`Iznos`)");
}

/// Which lines count: those drawn on a commitment, as the sums by number
/// and line find them (a NULL never matches).
QString drawn(const QString& row)
{
    return QStringLiteral("%1.`BrojZahteva` <> '' and %1.`PodRB` is not null").arg(row);
}

/// The row that says the kept amounts are exact (see the header).
const QString kMarkWhere = QStringLiteral("`BrojZahteva`='' and `PodRB`=''");

} // namespace

const KeptTable& DrawnAmountsTable()
{
    static const KeptTable table = [] {
        KeptTable t;
        t.name = kDrawnAmountsTable;
        // The key columns are those of `prilogstavke` (latin1, compared as
        // its numbers and lines are), as `godina.sql` makes the table.
        t.definition = QStringLiteral("  `BrojZahteva` varchar(15) NOT NULL,\n"
                                      "  `PodRB` varchar(5) NOT NULL,\n"
                                      "  `Iznos` decimal(20,2) NOT NULL DEFAULT 0,\n"
                                      "  PRIMARY KEY (`BrojZahteva`,`PodRB`)");
        t.markWhere = kMarkWhere;
        t.markValues = QStringLiteral("(`BrojZahteva`, `PodRB`, `Iznos`) values ('', '', 0)");
        // The payments' lines, and the changes' lines: both name a
        // commitment line by its number and the text of its line number.
        t.sources = {QStringLiteral("prilogstavke"), QStringLiteral("prilogstavke6")};
        t.copiedColumns = {{QStringLiteral("prilogstavke"), QStringLiteral("BrojZahteva"), {}},
                           {QStringLiteral("prilogstavke"), QStringLiteral("PodRB"), {}}};
        // An update that changes neither the number, the line nor the
        // amount (a posting's marks) touches no kept row.
        const QString lines = QStringLiteral("prilogstavke");
        t.triggers = {
            {QStringLiteral("prilogstavke_povuceno_ai"), lines, QStringLiteral("insert"),
             addTo(QStringLiteral("select NEW.`BrojZahteva`, NEW.`PodRB`, ") + cents(QStringLiteral("NEW"))
                   + QStringLiteral(" from dual where ") + drawn(QStringLiteral("NEW")))},
            {QStringLiteral("prilogstavke_povuceno_au"), lines, QStringLiteral("update"),
             addTo(QStringLiteral("select x.`BrojZahteva`, x.`PodRB`, x.`Iznos` from (select OLD.`BrojZahteva` as "
                                  "`BrojZahteva`, OLD.`PodRB` as `PodRB`, -")
                   + cents(QStringLiteral("OLD"))
                   + QStringLiteral(" as `Iznos` union all select NEW.`BrojZahteva`, NEW.`PodRB`, ")
                   + cents(QStringLiteral("NEW")) + QStringLiteral(") x where ") + drawn(QStringLiteral("x"))
                   + QStringLiteral(" and not (OLD.`BrojZahteva` <=> NEW.`BrojZahteva` and OLD.`PodRB` <=> "
                                    "NEW.`PodRB` and OLD.`Iznos` <=> NEW.`Iznos`)"))},
            {QStringLiteral("prilogstavke_povuceno_ad"), lines, QStringLiteral("delete"),
             addTo(QStringLiteral("select OLD.`BrojZahteva`, OLD.`PodRB`, -") + cents(QStringLiteral("OLD"))
                   + QStringLiteral(" from dual where ") + drawn(QStringLiteral("OLD")))},
        };
        // Whatever writes a line, its line number is stored in the one form
        // every look-up keys by ("1" and " 1" as "01"): a line drawn under
        // two texts would be drawn twice over.
        const QString inForm =
            QStringLiteral("set NEW.`PodRB` = ") + CommitmentLineKeySql(QStringLiteral("NEW.`PodRB`"));
        for (const QString& named : t.sources)
            for (const char* event : {"insert", "update"})
                t.triggers.push_back({named + QStringLiteral("_podrb_b") + QLatin1Char(event[0]), named,
                                      QString::fromLatin1(event), inForm, QStringLiteral("before")});
        t.prepare = [](const QString& database) {
            QStringList out;
            for (const QString& named : {QStringLiteral("prilogstavke"), QStringLiteral("prilogstavke6")})
                out << QStringLiteral("update ") + db::sql::tableName(database + u'.' + named)
                        + QStringLiteral(" set `PodRB` = ") + CommitmentLineKeySql(QStringLiteral("`PodRB`"))
                        + QStringLiteral(" where `PodRB` regexp '^ *[0-9]+ *$' and cast(`PodRB` as binary) <> ")
                        + CommitmentLineKeySql(QStringLiteral("`PodRB`"));
            return out;
        };
        t.count = [](const QString& database) {
            const QString source = db::sql::tableName(database + u'.' + QStringLiteral("prilogstavke"));
            return QStringList{QStringLiteral("insert into ") + db::sql::tableName(database + u'.' + kDrawnAmountsTable)
                + QStringLiteral(" (`BrojZahteva`, `PodRB`, `Iznos`) select `BrojZahteva`, `PodRB`, sum(")
                + cents(source) + QStringLiteral(") from ") + source + QStringLiteral(" where ") + drawn(source)
                + QStringLiteral(" group by `BrojZahteva`, `PodRB`")};
        };
        // The payments' lines of whole documents, grouped by the commitment
        // line they draw on (the changes' lines keep nothing here).
        t.documentPart = [](const KeptDocuments& documents, const QString& sign) {
            QStringList out;
            const auto linesAre = [&](const QString& named) {
                return documents.lines.compare(named, Qt::CaseInsensitive) == 0;
            };
            // Their line numbers in the one form first, as the triggers
            // before a write put them, unless the writer stored them so.
            if (sign.isEmpty() && !documents.codesInForm && (linesAre(QStringLiteral("prilogstavke")) || linesAre(QStringLiteral("prilogstavke6"))))
                out << QStringLiteral("update `") + documents.header + QStringLiteral("` g straight_join `")
                        + documents.lines + QStringLiteral("` s on g.`Record` = s.`") + documents.link
                        + QStringLiteral("` set s.`PodRB` = ") + CommitmentLineKeySql(QStringLiteral("s.`PodRB`"))
                        + QStringLiteral(" where (") + documents.where
                        + QStringLiteral(") and s.`PodRB` regexp '^ *[0-9]+ *$' and cast(s.`PodRB` as binary) <> ")
                        + CommitmentLineKeySql(QStringLiteral("s.`PodRB`"));
            if (!linesAre(QStringLiteral("prilogstavke")))
                return out;
            out << addTo(
                QStringLiteral("select s.`BrojZahteva`, s.`PodRB`, ") + sign + QStringLiteral("sum(")
                + cents(QStringLiteral("s")) + QStringLiteral(") from `") + documents.header
                + QStringLiteral("` g straight_join `prilogstavke` s on g.`Record` = s.`") + documents.link + QStringLiteral("` where (")
                + documents.where + QStringLiteral(") and ") + drawn(QStringLiteral("s"))
                + QStringLiteral(" group by s.`BrojZahteva`, s.`PodRB` lock in share mode"));
            return out;
        };
        return t;
    }();
    return table;
}

void AddDrawnLines(db::Connection& c, const std::vector<DrawnLine>& lines)
{
    // Summed here by the texts as written; the table's key joins what it
    // holds equal (case, trailing blanks), as the triggers' rows join.
    std::map<std::pair<QString, QString>, core::Money> drawnOn;
    // A number of blanks is empty to the table's collation.
    const auto onCommitment = [](const QString& number) {
        return std::any_of(number.cbegin(), number.cend(), [](QChar ch) { return ch != u' '; });
    };
    for (const DrawnLine& l : lines)
        if (onCommitment(l.number))
            drawnOn[{l.number, l.line}] += l.amount;
    QString values;
    int rows = 0;
    const auto send = [&] {
        if (rows == 0)
            return;
        c.exec(addTo(QStringLiteral("values ") + values));
        values.clear();
        rows = 0;
    };
    for (const auto& [key, amount] : drawnOn) {
        if (rows > 0)
            values += u',';
        values += u'(' + db::sql::text(key.first) + u',' + db::sql::text(key.second) + u',' + amount.plainText() + u')';
        if (++rows == 1000)
            send();
    }
    send();
}

QString KeptDrawnOnLineSelect(const QString& database, const QString& number, const QString& line)
{
    const QString kept = database.isEmpty() ? db::sql::identifier(kDrawnAmountsTable)
                                            : db::sql::tableName(database + u'.' + kDrawnAmountsTable);
    return QStringLiteral("select max(`BrojZahteva`='') as marked, sum(if(`BrojZahteva`='', 0, `Iznos`)) as amount from ")
        + kept + QStringLiteral(" where (") + kMarkWhere + QStringLiteral(") or (`BrojZahteva`=") + db::sql::text(number)
        + QStringLiteral(" and `PodRB`=") + db::sql::text(CommitmentLineKey(line)) + QStringLiteral(")");
}

std::optional<qint64> KeptDrawnOf(const QVariant& marked, const QVariant& amount)
{
    if (marked.toLongLong() != 1)
        return std::nullopt;
    return amount.isNull() ? 0 : std::llround(amount.toDouble() * 100.0);
}

std::optional<qint64> KeptDrawnOnLine(db::Connection& c, const QString& database, const QString& number,
                                      const QString& line)
{
    if (number.trimmed().isEmpty())
        return std::nullopt;
    db::ResultSet rs;
    try {
        rs = c.query(KeptDrawnOnLineSelect(database, number, line));
    } catch (const db::DbError& e) {
        if (e.serverErrno() == 1146) // a year the program has not yet reached
            return std::nullopt;
        throw;
    }
    if (rs.rows.empty())
        return std::nullopt;
    return KeptDrawnOf(rs.rows.front().at(0), rs.rows.front().at(1));
}

} // namespace schema
