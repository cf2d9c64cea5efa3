#pragma once

// The closing's requests of an advance item live in the year whose budget
// pays them: they are made in the item's own year and, when the payment is
// posted into the next year, moved into that year's database with the
// payment (checked there on its budget line, as next-year mode writes an
// invoice's request), so that exactly one year's budget line counts them;
// the year of a payment posted back into the item's year takes them back.

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Connection;
}
namespace requests {
struct DocumentIdentity;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// A firm-year database holding a document's rows: empty for the active
/// year's own (the connection's), else the other year's name; and its year.
struct RequestYear {
    QString database;
    int year = 0;
    /// `table` in that database.
    QString table(const QString& name) const;
};

/// Whether `document`'s requests or commitments have rows in `where`.
bool HasClosingRequests(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where);

/// Moves `document`'s commitments and requests (the kind + "Zatv" of a
/// closing item) from `from` into `to`, inside the caller's unit: each
/// written again through the one request writer (checked on the budget of
/// `to`'s year, numbered in its series, `GodinaDod` its document's year
/// where `to` is another year's), dated `paid` (a request and its lines
/// counted by the year that pays them), then deleted from `from`, requests
/// before the commitments they draw on. A budget refusal is said after the
/// caller's BudgetLineHold ends and throws db::Abort. Throws db::DbError.
void MoveClosingRequests(shell::TPodaciF& podaci, const requests::DocumentIdentity& document, const RequestYear& from,
                         const RequestYear& to, const QDate& paid);

/// Marks `document`'s requests and commitments in `where` paid on `date`,
/// or unpaid without one.
void MarkClosingRequests(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where,
                         const std::optional<QDate>& date);

/// Deletes `document`'s requests and commitments in `where` (another
/// year's; the own year's go with contracts::DeleteGeneratedRequests),
/// requests first.
void DeleteClosingRequestsIn(db::Connection& c, const requests::DocumentIdentity& document, const RequestYear& where);

} // namespace compensations
