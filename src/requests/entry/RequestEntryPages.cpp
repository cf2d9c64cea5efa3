#include "requests/entry/RequestEntryPages.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace requests {

RequestEntryPages::RequestEntryPages(db::Connection& c, qint64 invoice, const QDate& date, bool transferRequests,
                                     QObject* parent, const QString& database, int requestYear, int activeYear)
    : QStringListModel(parent), c_(c), invoice_(invoice), date_(date), transfer_(transferRequests),
      database_(database), requestYear_(requestYear), activeYear_(activeYear)
{
    readPage();
}

bool RequestEntryPages::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !done_;
}

QList<std::pair<qint64, QString>> RequestEntryPages::read(qint64 after, bool onlyThat, int limit) const
{
    // The payments come in the order of their index over the invoice and
    // the request table (by record within it), so a page stops reading
    // where it is full.
    // The year a payment's request is in: its `god`, the active year's
    // without one.
    const QString year = activeYear_ == 0
        ? QString()
        : u" and coalesce(nullif(p.god, 0), "_s + QString::number(activeYear_) + u")="_s
            + QString::number(requestYear_ != 0 ? requestYear_ : activeYear_);
    const QString table = transfer_ ? u"priloggla1"_s : u"priloggla"_s;
    const QString sql = u"select p.Record, p.zahtevbroj, z.record from ulplacanja p straight_join "_s
        + (database_.isEmpty() ? table : db::sql::identifier(database_) + u'.' + table)
        + u" z on z.brojzahteva=p.zahtevbroj where p.recgla="_s + db::sql::integer(invoice_) + year
        + u" and p.zahtevtabela="_s + (transfer_ ? u"'1'"_s : u"''"_s) + u" and p.Record"_s
        + (onlyThat ? u"="_s : u">"_s) + db::sql::integer(after) + u" and z.datumIsplate="_s
        + db::sql::text(date_.toString(u"yyyy.MM.dd"_s)) + u" order by p.Record"_s
        + (limit > 0 ? u" limit "_s + QString::number(limit) : QString());
    const db::ResultSet rs = c_.query(sql);
    QList<std::pair<qint64, QString>> rows;
    rows.reserve(static_cast<qsizetype>(rs.rows.size()));
    for (const auto& row : rs.rows)
        rows.append({row[0].toLongLong(), row[1].toString() + u" @"_s + row[2].toString()});
    return rows;
}

void RequestEntryPages::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Asked by a view while it is shown: a failed read ends the list with
    // the server's message.
    try {
        readPage();
    } catch (const db::DbError& e) {
        done_ = true;
        ui::prompter().message(e.message(), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
    }
}

void RequestEntryPages::readPage()
{
    QList<std::pair<qint64, QString>> rows = read(lastPayment_, false, kPageSize);
    done_ = rows.size() < kPageSize;
    if (!done_) {
        // A payment's requests never straddle two pages: the last payment
        // of a full page starts the next one (a payment that fills a page
        // alone is read whole).
        const qint64 last = rows.back().first;
        while (!rows.isEmpty() && rows.back().first == last)
            rows.removeLast();
        if (rows.isEmpty())
            rows = read(last, true, 0);
    }
    if (rows.isEmpty())
        return;
    lastPayment_ = rows.back().first;
    QStringList entries;
    entries.reserve(rows.size());
    for (const auto& row : rows)
        entries << row.second;
    if (rowCount() == 0) {
        setStringList(entries); // the first page in one step
        return;
    }
    const int at = rowCount();
    insertRows(at, static_cast<int>(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        setData(index(at + i), entries.at(i));
}

} // namespace requests
