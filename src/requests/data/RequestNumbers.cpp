/*
 * Hands out request numbers within the series of a prefix and checks them again when the row is
 * saved. A new row gets its number early and given() notes it; claim() then looks for a duplicate
 * under the table's lock, and release() or finish() ends that hold. The order matters: without
 * given(), claim() makes no duplicate check, and a lock that is not released stays until the next
 * insert's claim or the end of the object.
 */
#include "requests/data/RequestNumbers.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/RequestKinds.h"
#include "shell/Numbering.h"

using namespace Qt::StringLiterals;

namespace requests {

QString RequestSeriesWhere(const QString& requestPrefix)
{
    // Prefix "12" gives where (T.BrojZahteva like '12%'), so the statement must name the table T.
    // The match is on the six-character text: number 12 is stored as "000012" and stays outside
    // this series.
    return u"where (T.BrojZahteva like "_s + db::sql::text(db::sql::likeLiteral(requestPrefix) + u'%') + u')';
}

bool InRequestSeries(qint64 number, const QString& requestPrefix)
{
    // The range is tested as well as the prefix, because 1299990 also begins with "12" but has
    // seven digits.
    return number > 0 && number <= 999999 && RequestNumberText(number).startsWith(requestPrefix);
}

QString RequestSeriesFull(const QString& requestPrefix)
{
    if (requestPrefix.isEmpty())
        return u"Brojevi zahteva su iscrpljeni (najveći broj je 999999).\r\nOperacija otkazana."_s;
    // Filling up with nines gives the last number: "12" becomes "129999". A prefix longer than six
    // characters is cut to six.
    const QString last = requestPrefix.leftJustified(6, u'9', true);
    return u"Brojevi zahteva sa prefiksom %1 su iscrpljeni (najveći broj je %2).\r\nOperacija otkazana."_s.arg(
        requestPrefix, last);
}

qint64 CheckRequestNumber(qint64 number, const QString& requestPrefix)
{
    if (!InRequestSeries(number, requestPrefix)) {
        // Said once the series' lock and the unit are given back.
        ui::showAfterUnit(RequestSeriesFull(requestPrefix));
        throw db::Abort();
    }
    return number;
}

// Constructor and destructor are defined here because the header only declares db::NamedLock, and
// unique_ptr needs the complete type to delete it.
RequestNumber::RequestNumber() = default;
RequestNumber::~RequestNumber() = default;

qint64 RequestNumber::next(db::Dataset& header, const QString& requestPrefix)
{
    return shell::NextRequestNumber(header, u"BrojNaloga"_s, RequestSeriesWhere(requestPrefix), requestPrefix);
}

qint64 RequestNumber::next(db::Connection& connection, const QString& headerTable, const QString& requestPrefix)
{
    return shell::NextRequestNumberNextYear(connection, headerTable, u"BrojNaloga"_s, RequestSeriesWhere(requestPrefix),
                                            requestPrefix);
}

QString RequestNumber::nextColumn(const QString& headerTable, const QString& requestPrefix)
{
    return shell::NextRequestNumberColumn(headerTable, RequestSeriesWhere(requestPrefix), requestPrefix);
}

qint64 RequestNumber::nextOfColumn(const QVariant& value, const QString& column, const QString& requestPrefix)
{
    return shell::NextRequestNumberOfColumn(value, requestPrefix, column);
}

QString RequestNumber::lockName(const QString& headerTable)
{
    // Lower case gives one lock name however the caller spells the table: "PrilogGla" and
    // "priloggla" both give "zahtev.priloggla".
    return u"zahtev."_s + headerTable.toLower();
}

void RequestNumber::set(db::Dataset& header, qint64 number)
{
    // The two fields must change together: claim() reads the number from `BrojNaloga` but searches
    // for duplicates by the text in `BrojZahteva`.
    header.field(u"BrojNaloga"_s).setValue(number);
    header.field(u"BrojZahteva"_s).setValue(RequestNumberText(number));
}

void RequestNumber::given(const db::Dataset& header)
{
    const db::Field& f = header.field(u"BrojNaloga"_s);
    given_ = f.isNull() ? std::nullopt : std::optional<qint64>(f.asInteger());
}

qint64 RequestNumber::claim(db::Dataset& header, const QString& requestPrefix)
{
    const qint64 current = header.field(u"BrojNaloga"_s).asInteger();
    // An edited row keeps its number, so it needs neither lock nor check.
    if (header.state() != db::Dataset::State::Insert)
        return current;
    lock_.reset();
    // Held in a local until the number is settled, so that an exception from the queries below
    // lets the lock go.
    auto lock = std::make_unique<db::NamedLock>(header.connection(), lockName(header.tableName()));
    qint64 number = current;
    // Only the number the program gave is replaced; one changed since given() is kept and not
    // looked up here.
    if (given_ && *given_ == current) {
        const QString taken = u"select count(*) from "_s + db::sql::identifier(header.tableName())
            + u" where BrojZahteva="_s + db::sql::text(RequestNumberText(current));
        if (header.connection().scalar(taken).toLongLong() > 0) {
            number = next(header, requestPrefix);
            set(header, number);
            // Remembering the replacement lets a retry check it too: if 120007 became 120008 and
            // the post failed, the next claim looks for 120008.
            given_ = number;
        }
    }
    if (!InRequestSeries(number, requestPrefix)) {
        lock.reset();
        CheckRequestNumber(number, requestPrefix);
    }
    lock_ = std::move(lock);
    return number;
}

void RequestNumber::release()
{
    // `given_` is kept, unlike in finish(), so that a new attempt to save the same row can still
    // detect a duplicate.
    lock_.reset();
}

void RequestNumber::finish()
{
    lock_.reset();
    given_.reset();
}

} // namespace requests
