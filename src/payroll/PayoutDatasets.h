#pragma once

namespace shell {
class TPodaciF;
}

namespace payroll {

/// Gives the data module the payouts to natural persons outside contracts:
/// the batches `PPPGla` (`ppp_gla`) and their persons `PPPStavke`
/// (`ppp_stavke`, a detail of its batch), and the code list of payment bases
/// `OsnoviIsplate` (rows of `zaposleni` of status "OsnoviIsplate"):
/// - a new batch gets the next number (under the series' lock), today's
///   date and, once its basis is chosen, the next number among the batches
///   of that basis;
/// - a batch is deleted with its persons in one unit;
/// - a person starts with every amount 0;
/// - a payment basis gets the next number among the bases and the user's
///   suffix, its code the two-digit number and the suffix; no basis is
///   deleted.
/// Call once per data module, after the code lists whose names the lines
/// look up.
void CreatePayoutDatasets(shell::TPodaciF& podaci);

} // namespace payroll
