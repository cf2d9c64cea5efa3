#pragma once

// The Treasury requests of compensation advances: a commuting calculation's
// income tax per municipality and nets per employee, and a business-trip,
// private-car or foreign per-diem document's advance and its exchange
// difference (or, for a document of categories paid by category, one
// request per such cost item); and their deletion.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace shell {
class TPodaciF;
}

namespace compensations {

/// Writes the requests of commuting calculation `header` (`naknadegla`)
/// and sets its `RecFin`, in one unit. Every budget group (the lines of one
/// budget line and payment account) is checked first, for its tax plus its
/// net, against its quota (source "01") or appropriation; a refused group
/// has shown its message and nothing is written. Then, for every tax group
/// (the employees of one municipality, budget line and kind of cost) and
/// every net group (an employee's lines of one budget line and kind of
/// cost), an amount above `GranicaObaveza` gets a commitment of that amount
/// and a request under it, any other positive amount a request without
/// one. The standard edition keys its groups without program activity and
/// checks them with the header's functional classification. Answers true
/// when the calculation was marked; a refusal (requests already there, no
/// lines, a line whose account, employee or municipality is missing) is
/// shown and answers false. Throws db::DbError.
bool GenerateCommutingRequests(shell::TPodaciF& podaci, qint64 header);

/// Writes the requests of the per-employee document `document` (a
/// `naknadestavke` row of "put", "automobil" or "devizne") and marks it
/// (`RecFin`, `BrojZahteva`, `RBZahtev`, `BrojZahtevaKRAkont`), in one
/// unit: the advance plus its exchange difference is checked against the
/// budget, and when it is above `GranicaObaveza` the advance and the
/// difference each get a commitment and a request under it, otherwise the
/// advance a request without one and the difference too while the month's
/// `curKRDod` is 0. In the program-budget edition a document with cost
/// items of categories paid by category (`blnUplVrsta`) gets a commitment
/// and a request per such item instead, all checked before any is written.
/// Answers true when the document was marked; refusals are shown and answer
/// false. Throws db::DbError.
bool GenerateDocumentRequests(shell::TPodaciF& podaci, qint64 document);

/// Deletes the requests and commitments generated from commuting
/// calculation `header` and clears its `RecFin`, in one unit; refused while
/// its payment is posted, when it has no requests, or for a user restricted
/// to own documents when another user prepared one of them. `confirm` is
/// asked after the first two refusals (No: nothing happens). Answers true
/// when it deleted. Throws db::DbError.
bool DeleteCommutingRequests(shell::TPodaciF& podaci, qint64 header, const std::function<bool()>& confirm = {});

/// The same for the per-employee document `document`.
bool DeleteDocumentRequests(shell::TPodaciF& podaci, qint64 document, const std::function<bool()>& confirm = {});

/// The text of a request line of the kind of cost `costKind`: the three
/// business-trip kinds have their own short texts, any other the generator's
/// `shortText`; the calculation's `number` follows.
QString CostKindLineText(const QString& costKind, const QString& shortText, qint64 number);

} // namespace compensations
