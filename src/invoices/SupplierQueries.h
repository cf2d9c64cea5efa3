#pragma once

namespace shell {
class TPodaciF;
}

namespace invoices {

/// The read-only queries of the supplier overview on the active firm-year
/// connection, created on the data module the first time they are needed:
/// the suppliers that have invoices (`DobRac`) or advance invoices (`DobAv`)
/// with their `KomNaz` (code, name, address and city); per supplier its
/// invoices (`RacDob`) or advance invoices (`AvDob`); the payments of the
/// current document (`RacPlac`, `AvPlac`) with `pl` "DA" once posted; the
/// advance invoices closed into the current invoice (`AvRac`) and their
/// payments (`AvRacPlac`). Each detail follows its master.
void EnsureSupplierQueries(shell::TPodaciF& podaci);

} // namespace invoices
