#pragma once

// The return "PP OPJ-1" of the cost compensations: its rows' sums and its
// prints (the report selector's preparations of its titles).

#include "collective/reports/CompensationReports.h"
#include "platform/core/Money.h"

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace collective {

/// One row of the return "PP OPJ-1": the persons and the amounts, exactly
/// in cents.
struct Opj1Sums {
    qint64 persons = 0;
    core::Money neopor;    ///< "Neoporezivi iznos po Zakonu"
    core::Money prethodno; ///< "Prethodno izvršene isplate"
    core::Money isplata;   ///< "Iznos koji se isplaćuje"
    core::Money neto;      ///< the part above the non-taxable amount, net
    core::Money bruto;     ///< that part grossed up
    core::Money pd;        ///< "Porez na zarade"
    core::Money svega() const { return prethodno + isplata; } ///< "Svega 5 + 6"

    bool operator==(const Opj1Sums&) const = default;
};

/// The nine rows of the return in the form's order; a row the kind does not
/// fill is empty (std::nullopt prints nothing).
using Opj1Rows = std::array<std::optional<Opj1Sums>, 9>;

/// The rows of the return (1 to 9) a kind's cost items fill, with their
/// cost codes: business trips the per diems, lodging and travel of rows 2,
/// 3 and 4 ("02NK", "03NK", "04NK"); foreign per diems the same rows with
/// their own codes ("06NK", "07NK", "08NK"), row 2 being the per diems "u
/// zemlji i inostranstvu"; the private car row 9 ("05NK"). Public transport
/// fills row 1 from its calculation and has none.
std::vector<std::pair<int, QString>> Opj1CostRows(const QString& kind);

/// Per cost code of the kind, the sums of the kind's finally calculated
/// lines (`obr` = 1) of the month or day: the persons with an item of the
/// code, the items' non-taxable part, previous payments, amount paid
/// (non-taxable and taxable part), taxable part, gross and tax. One grouped
/// statement.
std::map<QString, Opj1Sums> ReadOpj1CostSums(db::Connection& year, const QString& kind, const OpjPeriod& period);

/// The sums of one finally calculated public-transport calculation: the
/// persons of its lines, their non-taxable amounts, previous amounts,
/// amounts paid, taxable parts, gross and tax.
Opj1Sums ReadOpj1TransportSums(db::Connection& year, qint64 calculation);

/// The rows of the return for `kind` from the sums read: row 1 from
/// `transport` (public transport), the rows of Opj1CostRows from `costs`
/// (a code without lines gives a row of zeros); the other rows empty.
Opj1Rows Opj1RowsOf(const QString& kind, const Opj1Sums& transport, const std::map<QString, Opj1Sums>& costs);

/// The month line of the return: "Za mesec <month> <year>. godine", the
/// month left blank ("___________") for a return of one day.
QString Opj1MonthLine(const QString& month, int year);

/// "OPJ-1 obrazac (javni prevoz)": the return of the chosen public-transport
/// calculation (after the calculation's check), for the month of its
/// header, previewed. Returns whether it printed.
bool PrintCompensationOpj1Form(shell::TPodaciF& podaci, const CompensationReportState& state);

/// The "- ispis" windows: the return of the kind's finally calculated lines
/// of the month (`period.monthly`) or the day, previewed.
void PrintCompensationOpj1FormForPeriod(shell::TPodaciF& podaci, const CompensationReportState& state,
                                        const OpjPeriod& period);

} // namespace collective
