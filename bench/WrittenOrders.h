#pragma once

// The rows a posting wrote into the subsidiary ledger, kept as value lists,
// so that a yardstick writes the very same rows bare (same orders, same
// lines, every column the posting filled) without the posting's reads,
// locks and totals.

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace bench {

/// One order as the posting wrote it: its header's values and each line's,
/// in the column order of kOrderColumns and kOrderLineColumns.
struct WrittenOrder {
    QString header;
    QStringList lines;
};

inline const QString kOrderColumns = QStringLiteral(
    "dug, potrazuje, Datum, BrojKnjizenja, Broj, SifraDokumenta, Opis, DatumValute, VrstaKnjige, BrZahteva, VrstaDod, "
    "RecFinDod");
inline const QString kOrderLineColumns = QStringLiteral(
    "SifraKonta, Dug, Potrazivanje, Kurs, sifraDir, SifraIndir, FK, PEK, IzF, SP, PIF, VrstaKnjige, BrZahteva, PodRB, "
    "st, prilog, prilogBr, konto4, strProgram_Sifra, SifProj, PASifra, Opis, VrstaDod, RecFinDod, strEvidRacSifra, "
    "strAnalitika2, strStariProjekatSifra");

/// Every order of the subsidiary book after the order `after` (the last of a
/// loaded year's, or 0) by the request number it carries (`BrZahteva`), in
/// the order they were written.
inline std::map<QString, std::vector<WrittenOrder>> writtenOrders(db::Connection& c, qint64 after = 0)
{
    const auto quoted = [](const QString& columns) {
        QStringList each;
        for (const QString& column : columns.split(QStringLiteral(", ")))
            each << QStringLiteral("quote(") + column + u')';
        return QStringLiteral("concat_ws(', ', ") + each.join(QStringLiteral(", ")) + u')';
    };
    std::map<qint64, std::pair<QString, size_t>> byKey;
    std::map<QString, std::vector<WrittenOrder>> out;
    for (const auto& row : c.query(QStringLiteral("select Record, BrZahteva, ") + quoted(kOrderColumns)
                                   + QStringLiteral(" from finglava where VrstaKnjige='Pomocna' and Record>")
                                   + QString::number(after) + QStringLiteral(" order by Record"))
                               .rows) {
        std::vector<WrittenOrder>& orders = out[row[1].toString()];
        byKey[row[0].toLongLong()] = {row[1].toString(), orders.size()};
        orders.push_back({row[2].toString(), {}});
    }
    for (const auto& row : c.query(QStringLiteral("select RecGla, ") + quoted(kOrderLineColumns)
                                   + QStringLiteral(" from finstavke where RecGla>") + QString::number(after)
                                   + QStringLiteral(" order by Record"))
                               .rows) {
        const auto at = byKey.find(row[0].toLongLong());
        if (at != byKey.end())
            out[at->second.first][at->second.second].lines << row[1].toString();
    }
    return out;
}

/// Posts documents 1 to `count` once with `post`, which answers what the
/// document's mark needs, and keeps the orders each one got (found by the
/// request number the benchmarks give document n: n in six digits) after the
/// order `after`. The caller removes the postings again.
template <typename Post>
auto postOnce(db::Connection& c, qint64 count, Post&& post, qint64 after = 0)
{
    using Mark = decltype(post(qint64()));
    std::vector<Mark> marks;
    for (qint64 n = 1; n <= count; ++n)
        marks.push_back(post(n));
    std::map<QString, std::vector<WrittenOrder>> orders = writtenOrders(c, after);
    std::vector<std::pair<std::vector<WrittenOrder>, Mark>> out;
    for (qint64 n = 1; n <= count; ++n)
        out.emplace_back(std::move(orders[QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'))]),
                         marks[static_cast<size_t>(n - 1)]);
    return out;
}

/// The lines of the subsidiary ledger after the line `after` (a loaded
/// year's last): a posting and its yardstick write as many.
inline double ledgerLines(db::Connection& c, qint64 after = 0)
{
    return c.scalar(QStringLiteral("select count(*) from finstavke where Record>") + QString::number(after))
        .toDouble();
}

/// Writes `orders` bare: their headers by one statement (the keys from its
/// RETURNING), then the lines of all of them by one statement.
inline void writeOrdersBare(db::Connection& c, const std::vector<WrittenOrder>& orders)
{
    QStringList headers;
    for (const WrittenOrder& order : orders)
        headers << u'(' + order.header + u')';
    const db::ResultSet keys = c.query(QStringLiteral("insert into finglava (") + kOrderColumns
                                       + QStringLiteral(") values ") + headers.join(QStringLiteral(", "))
                                       + QStringLiteral(" returning Record"));
    QStringList rows;
    for (size_t i = 0; i < orders.size(); ++i)
        for (const QString& line : orders[i].lines)
            rows << u'(' + keys.rows.at(i).at(0).toString() + QStringLiteral(", ") + line + u')';
    c.exec(QStringLiteral("insert into finstavke (RecGla, ") + kOrderLineColumns + QStringLiteral(") values ")
           + rows.join(QStringLiteral(", ")));
}

} // namespace bench
