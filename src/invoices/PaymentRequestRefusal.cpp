#include "invoices/PaymentRequestRefusal.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/RequestWriters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/DocumentIdentity.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

/// The payment `record` of the firm-year database `database` as the
/// carried chain reads it: its request mark, the year of that request, and
/// the payment it was carried from. Nothing when it is gone; a year made
/// before payments kept their origin answers none.
struct CarriedPayment {
    QString requestNumber;
    int requestYear = 0;
    qint64 origin = 0;
};

std::optional<CarriedPayment> readCarried(db::Connection& c, const QString& database, qint64 record)
{
    const QString from = u" from "_s + (database.isEmpty() ? QString() : db::sql::identifier(database) + u'.')
        + u"ulplacanja where Record="_s + db::sql::integer(record);
    db::ResultSet rs;
    bool keepsOrigin = true;
    try {
        rs = c.query(u"select coalesce(ZahtevBroj, ''), coalesce(god, 0), coalesce(PrenetRecord, 0)"_s + from);
    } catch (const db::DbError& e) {
        constexpr unsigned int kUnknownColumn = 1054;
        if (e.serverErrno() != kUnknownColumn)
            throw;
        keepsOrigin = false;
        rs = c.query(u"select coalesce(ZahtevBroj, ''), coalesce(god, 0), 0"_s + from);
    }
    if (rs.empty())
        return std::nullopt;
    const auto& row = rs.rows.front();
    return CarriedPayment{row[0].toString().trimmed(), row[1].toInt(), keepsOrigin ? row[2].toLongLong() : 0};
}

/// The firm's database of business year `year`; empty when the server has none.
QString yearDatabase(db::Connection& c, int firm, int year)
{
    for (const auto& [y, database] : requests::FirmYearDatabases(c, firm))
        if (y == year)
            return database;
    return {};
}

} // namespace

QString CarriedRequestRefusal(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    const shell::Session& s = podaci.session();
    const std::optional<CarriedPayment> copy = readCarried(c, {}, record);
    if (!copy || copy->origin == 0 || copy->requestNumber.isEmpty())
        return {};
    const int previous = s.ActiveYear - 1;
    const QString database = yearDatabase(c, s.ActiveFirmNumber, previous);
    const std::optional<CarriedPayment> origin = database.isEmpty() ? std::nullopt : readCarried(c, database, copy->origin);
    // One request: one number in one year's series.
    const bool same = origin && origin->requestNumber == copy->requestNumber
        && (origin->requestYear != 0 ? origin->requestYear : previous)
            == (copy->requestYear != 0 ? copy->requestYear : s.ActiveYear);
    if (!same)
        return {};
    return u"Zahtev za ovo placanje je napravljen u "_s + QString::number(previous)
        + u". godini; u njoj se knjizi, otknjizava i brise.\r\nOperacija otkazana."_s;
}

QString PaymentRequestRefusal(shell::TPodaciF& podaci, const PaymentRow& payment)
{
    if (!payment.requestNumber.trimmed().isEmpty())
        return u"Zahtev za placanje je vec generisan.\r\nOperacija otkazana."_s;
    if (!payment.advance)
        return {};
    if (const QString carried = CarriedAdvanceRefusal(podaci, payment.document); !carried.isEmpty())
        return carried;
    // A copy carried over is one payment with the payment it was copied
    // from: that one's request, in its year's database or (next-year mode)
    // in a later one, pays this one too.
    db::Connection& c = podaci.budzet;
    const shell::Session& s = podaci.session();
    std::optional<CarriedPayment> at = readCarried(c, {}, payment.record);
    int year = s.ActiveYear;
    while (at && at->origin != 0) {
        const QString previous = yearDatabase(c, s.ActiveFirmNumber, --year);
        if (previous.isEmpty())
            return {};
        at = readCarried(c, previous, at->origin);
        if (at && !at->requestNumber.isEmpty())
            return u"Zahtev za placanje je vec generisan u "_s
                + QString::number(at->requestYear != 0 ? at->requestYear : year) + u". godini (zahtev "_s
                + at->requestNumber + u").\r\nOperacija otkazana."_s;
    }
    return {};
}

} // namespace invoices
