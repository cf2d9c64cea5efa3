#pragma once

// Read-only queries of the data module over the request tables that the
// reports and the Excel exports fill with their conditions and open.

#include <QString>

#include <utility>
#include <vector>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The fields an export offers: each gets its title and the tag 1 whenever
/// the query opens (its data fields are made when it opens).
void OfferFieldsForExport(db::Dataset& query, std::vector<std::pair<QString, QString>> fieldTitles);

/// The lines of `PrimaociZaht` a caller fills: four branches of thirteen
/// lines (payment requests without, then with a commitment; then the same
/// two counting only paid requests), each with one period line and eight
/// filter lines, all empty as created.
constexpr int kRecipientTotalsBranches = 4;
constexpr int RecipientTotalsPeriodLine(int branch) { return 5 + 13 * branch; }
/// `filter` 0 to 7: source, project, sub-source, sub-account, functional
/// classification, account, direct user, indirect user.
constexpr int RecipientTotalsFilterLine(int branch, int filter) { return 6 + 13 * branch + filter; }

/// Registers the query `PrimaociZaht`: per recipient (`sifrakomitenta`,
/// `naziv` — surname and first name for a person —, `pib`, `ziroracun`)
/// the amount of the payment requests of kinds 1 and 2 (`ukupno`), of
/// those paid (`placeno`) and the difference (`razlika`), ordered by name.
/// The amounts are those of the request lines, so that a filter on the
/// lines' codes counts what it matches. `KomNaz` is the recipient's name in
/// `SviPrimaoci`, `KomNaz2` that name with the tax number and account; the
/// export offers `KomNaz2` and the three amounts. Once per data module.
void CreateRecipientTotals(shell::TPodaciF& podaci);

} // namespace requests
