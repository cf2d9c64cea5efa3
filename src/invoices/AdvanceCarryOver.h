#pragma once

namespace shell {
class TPodaciF;
}

namespace invoices {

/// "Prenos nezatvorenih avansa iz prethodne godine": copies the open advance
/// invoices of the previous year (not closed, with a positive number) into
/// the active year under the numbers −N … −1, each with its own advance
/// payments. The previous year is read on the program's server account; the
/// copies are written in one transaction, one workstation at a time.
/// Refuses when the year holds carried advance invoices already ("Vec su
/// prebaceni nezatvoreni avansi u ovu godinu") or has no previous year ("Ne
/// postoji prethodna godina"). True when the copy was made.
bool CarryOverOpenAdvances(shell::TPodaciF& podaci);

/// "Brisanje nezatvorenih avansa iz prethodne godine": removes the carried
/// advance invoices with their advance payments, in one transaction. An
/// advance invoice closed into a final invoice of the new year, or paid in
/// the new year, stays. Returns how many were removed.
int DeleteCarriedAdvances(shell::TPodaciF& podaci);

} // namespace invoices
