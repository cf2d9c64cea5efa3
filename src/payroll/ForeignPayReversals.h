#pragma once

// What undoes the steps of a foreign-currency pay calculation: the deletion
// of its generated requests and the removal of its calculation's or its
// payment's journal, each with the calculation's flag in one unit.

#include <QtGlobal>

namespace db {
class Connection;
}

namespace payroll {

/// Deletes the requests generated from calculation `calculation` (a Record
/// of devzar_zagl): every request table's headers, lines and account links
/// of kind "devzar" and the calculation's number, and sets `blnZahtevi` to 0.
/// Called after the guard "brisanje" and the user's Yes: the flags are read
/// again under the calculation's row lock, and the deletion is refused
/// (false, nothing deleted, the message shown) when the requests are gone
/// ("Na osnovu ovog obračuna nisu generiani zahtevi.") or the payment is
/// posted ("Na osnovu ovog obračuna je generisano knjiženje plaćanja."),
/// the message shown once the row is free again. Throws db::DbError.
bool DeleteForeignPayRequests(db::Connection& budzet, qint64 calculation);

/// Removes the journal of the calculation ("devzarObr", `blnKnjObr` back to
/// 0) or of its payment (`payment`: "devzarPl", `blnKnjPlac` back to 0).
/// Refused (PayrollRefused, nothing removed) when that step is not posted
/// ("Obracun ove devizne zarade nije proknjizen." / "Ovaj obracun nije
/// proknjizen.") and once the subsidiary ledger is closed. Throws db::DbError.
void UnpostForeignPay(db::Connection& budzet, qint64 calculation, bool payment);

} // namespace payroll
