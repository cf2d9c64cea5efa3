#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The refusal to lock a request that has no line.
inline const QString kNoLinesToLock = QStringLiteral("Ne mozete zakljucati zahtev koji nema nijednu stavku");

/// Locks the request the header dataset stands on (F5 of the entry form),
/// for a request of `kind` (1 to 8) whose header and line datasets are those
/// given (the permanent ones or the drafts: their tables are taken from the
/// datasets).
///
/// Refusals, in this order, each shown and answered false: a change request
/// (kinds 7 and 8) whose lines' `plus` and `minus` sums differ (catalogue
/// 2089); a request without lines; a header that cannot be saved; "No" to
/// question 1016; a request locked already, here or at another workstation
/// (2072); a request with an invalid line (2071).
///
/// A header still being inserted or edited is saved first. The lock itself
/// is one transaction: the header's row is read for update, every line gets
/// `zaklj` = 1 and the header `zaklj` = 1 (kinds 5 to 8 also `sravnjen` = 1,
/// having no account assignment), so a crash leaves the request either
/// wholly locked or not at all, and two workstations locking it at once lock
/// it once. The header and line datasets are refreshed afterwards.
///
/// Database errors reach the caller as db::DbError; nothing is locked then.
bool LockRequest(shell::TPodaciF& podaci, int kind, db::Dataset& header, db::Dataset& lines);

} // namespace requests
