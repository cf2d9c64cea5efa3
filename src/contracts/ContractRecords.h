#pragma once

#include "platform/core/Edition.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db
namespace shell {
class TPodaciF;
}

namespace contracts {

// The calculation records of contracts with natural persons: headers in
// `ugovorigl` (`UgovoriGlTable`), one line per person in `ugovoristavke`
// (`UgovoriStavkeTable`, the detail of the header by `RecGla`), with the
// summing query `UgStavkeSum` and, in the program-budget edition, the second
// line cursor `UgovoriStavkeTable_LookUp`.
//
// Rules the datasets carry:
// - a new header takes the user's defaults of its kind, 20 % normed costs for
//   work and engagement contracts ("normirani" for engagements, whatever the
//   defaults), percentages 100, flags 0, and the next `BrojObracuna` of its
//   kind (of its sub-kind for work contracts), made good under the series'
//   named lock when it is saved;
// - a new line takes the user's line defaults and the next `BrojDokumenta`
//   within its header (the same way); every save of a line computes its
//   amounts (LineCalculation.h) and stores them with the header's new totals
//   in one transaction: the totals move by the line's change (its stored
//   amounts before out, after in), so a save costs the same however many
//   lines the header (`RecGla`) has; deleting a line takes its amounts out
//   in the same transaction;
// - a header, and a line of it, from which requests were generated
//   (`RecFin`) or which is posted (`RecFin3`) cannot be changed or deleted;
//   the flags are read from the database under the header's row lock. A
//   program that sets the flags passes the guard once
//   (shell::SkipEditGuardsOnce);
// - deleting an open header deletes its lines with it, in one transaction.

/// The names the Parts use for the three states of a header's flags.
inline const QString kHeaderTable = QStringLiteral("ugovorigl");
inline const QString kLineTable = QStringLiteral("ugovoristavke");

/// The refusal of a change of a posted calculation.
QString PostedCalculationRefusal();

/// Creates and registers the calculation datasets with their rules. Call
/// once per data module, after the code lists and the contract code lists
/// (CreateContractCodeLists), whose datasets the lookups read.
void CreateContractRecords(shell::TPodaciF& podaci, core::Edition edition);

/// Recomputes the totals of header `header` from all of its lines (in the
/// open transaction of `budzet`; the caller commits): for a program that
/// writes lines without the line dataset.
void StoreHeaderTotals(db::Connection& budzet, qint64 header);

/// Refuses (message, then db::Abort) a change of calculation `header`
/// once requests were generated from it (message 2064 "Greska") or it was
/// posted (`postedRefusal`). With `lockRow` the flags are read under the
/// header's row lock, held until the caller's commit or rollback, so a
/// generation or posting of another workstation either comes first and is
/// seen or waits (for checks followed at once by their write); a refusal
/// rolls back the open transaction of `c`.
void RefuseChangeOfFlaggedHeader(db::Connection& c, qint64 header, const QString& postedRefusal,
                                 bool lockRow = true);

/// The calculated `srav`, `plac` and `Knj` of a header row: "Da" where
/// `RecFin`, `RecFin2`, `RecFin3` are set, else "Ne", from the row's own
/// values (read with the rows, not a query per row).
void FillFlagTexts(db::Dataset& header);

} // namespace contracts
