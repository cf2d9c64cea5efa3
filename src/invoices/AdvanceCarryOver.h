#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace invoices {

/// "Prenos nezatvorenih avansa iz prethodne godine": copies the open advance
/// invoices of the previous year (not closed, with a positive number) into
/// the active year under the numbers −N … −1, each with its own advance
/// payments; a copy and each of its payments keep the key of the row they
/// were copied from (`PrenetRecord`).
/// The previous year is read on the program's server account; the copies
/// are written in one transaction, one workstation at a time, with the
/// payments of the copied rows held in the previous year meanwhile. Its
/// message is shown with no lock held.
/// Refuses when the year holds carried advance invoices already ("Vec su
/// prebaceni nezatvoreni avansi u ovu godinu") or has no previous year ("Ne
/// postoji prethodna godina"). True when the copy was made.
bool CarryOverOpenAdvances(shell::TPodaciF& podaci);

/// "Brisanje nezatvorenih avansa iz prethodne godine": removes the carried
/// advance invoices with their advance payments, in one transaction, under
/// the payment locks of every copy. When a copy was closed into a final
/// invoice of the active year, holds a payment the carry-over did not bring
/// (one without `PrenetRecord`), or has a payment that this year requested,
/// committed or posted (in its database or, in next-year mode, a later
/// one), nothing is removed and the message names those copies by number:
/// deleting them would lose this year's work, or have the old year pay
/// again, and the carry-over cannot run again while any copy stays. Of a copy
/// carried by an earlier version (no `PrenetRecord` of its own), a payment
/// dated before the active year came with it. The message is shown with no
/// lock held. Returns how many were removed.
int DeleteCarriedAdvances(shell::TPodaciF& podaci);

/// An advance invoice carried into the next year is paid and closed there
/// only: the refusal of a payment or a closing of `advance` of the active
/// year while the next year holds its copy ("Racun za date avanse je prenet
/// u <year>. godinu."), empty otherwise (no copy, no next year, or its copy
/// deleted again). Throws db::DbError.
QString CarriedAdvanceRefusal(shell::TPodaciF& podaci, qint64 advance);

} // namespace invoices
