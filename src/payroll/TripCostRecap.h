#pragma once

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// "Izvestaj - troskovi vezani za naknadu" of a closing view: the cost
/// recapitulation of one closing item (the compensation line `line`), its
/// cost items with advance and calculation and the difference of the two
/// (`NaknTroskoviRekap`), previewed.
void PrintTripCostRecap(shell::TPodaciF& podaci, qint64 line);

} // namespace payroll
