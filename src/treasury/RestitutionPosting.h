#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace treasury {

/// What a restitution posting wrote.
struct RestitutionPosting {
    int items = 0;            ///< items posted (and stamped)
    qint64 postingNumber = 0; ///< `brojknjizenja` of the order; 0 when there was nothing to post
    qint64 header = 0;        ///< the order's key
};

/// Posts every exported, unposted restitution item (ordered by its ISIB
/// file) into one order of the subsidiary ledger dated `today`: six lines
/// per item (class 1 debit, class 2 credit with the partner, class 4
/// debit, class 1 credit, class 2 debit with the partner, class 3 credit,
/// all for the advance amount), and stamps each item with the order's
/// posting number. Header, lines, totals and stamps are one transaction,
/// and the order's numbers are taken under the locks of their series, so
/// two workstations never share a number and an item is never posted twice.
/// `directUser` is the active firm's direct budget user, `source` and
/// `subSource` come from the view. Nothing is written when no item waits.
/// Throws db::DbError (nothing written then).
RestitutionPosting PostRestitutionAdvances(db::Connection& budzet, const QString& directUser, const QString& source,
                                           const QString& subSource, const QDate& today);

} // namespace treasury
