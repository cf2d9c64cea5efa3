#pragma once

// The Treasury requests of a foreign-currency pay calculation, from its
// dinar payment orders (devzar_izv_virmani): per net-pay order and per order
// of another cost kind, a commitment request and a payment request drawing
// on it. Tax and contribution orders of the salary get none.

#include "platform/core/Edition.h"

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// Writes the requests of calculation `calculation` (a Record of
/// devzar_zagl) on the data module's firm-year connection: first the net-pay
/// orders (kind "001TDZ", not a tax or contribution), then the orders of the
/// other cost kinds, each order above 0 in the server's order. Each request's
/// amount is the order's plus the commission of the general constants; both
/// requests of an order carry the calculation's number in `recFinDod` and
/// "devzar" in `vrstaDod`. The requests and the calculation's `blnZahtevi`
/// are one unit, numbered in the user's series under the series' locks.
/// The paid orders' payee is first brought to the general constants as they
/// stand (RefreshForeignPayOrderSettings), so a bank entered after a refusal
/// reaches the next try. Refused with nothing written (answer -1) when the
/// guard "generisanje" refuses, also when another workstation generated them
/// meanwhile, and, named in one message with where each is entered, when
/// lines were calculated without a coefficient or the employee's rate or
/// with one below zero (ForeignPayLineGap, their net orders being 0 or
/// negative) and when the bank of the net pay ("NBS:" of "Konstante
/// (opste)") or its account is missing (checked before any lock is taken
/// and again under the calculation's). A refusal is shown once the unit is
/// rolled back and the series are free. Answers the number of orders that
/// got requests (0 still marks the calculation).
/// Throws db::DbError, db::LockConflict, db::Abort.
int GenerateForeignPayRequests(shell::TPodaciF& podaci, qint64 calculation, core::Edition edition);

} // namespace payroll
