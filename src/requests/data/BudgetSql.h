#pragma once

#include "requests/data/BudgetChecks.h"

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace requests {

// Pieces of the statements over the budget frame (`kvote`, `aproprijacije`)
// and the request and ledger lines that count against it. Every value goes
// in as an escaped literal.

/// An amount column as an exact decimal (NULL as 0), so that sums and
/// additions in the server are exact.
QString MoneyColumn(const QString& column);
/// The exact sum of an amount column over the rows selected (0 for none).
QString MoneySum(const QString& column);
/// An amount the server returned, in cents by the one rounding (NULL is 0).
core::Money MoneyOf(const QVariant& value);

/// The current appropriation column of a source number ("I1TA" .. "I12TA",
/// "i13TA" .. "i15TA", "i56TA") and its initial twin ("I1", "i13", ...).
QString AppropriationColumn(int source);
QString InitialAppropriationColumn(int source);
/// The source of financing read as a number: 1 to 15 or 56; nullopt for
/// anything else (text, an empty field, a source without a column).
std::optional<int> SourceNumber(const QString& source);

/// The codes as the year stores them (schema/CodeForms.h): "0000" is no
/// project, " 0001" activity "0001". A budget line is looked up, locked and
/// summed by these, whatever spelling a caller was given.
BudgetCodes StoredCodes(const BudgetCodes& codes);
/// A source of financing as the year stores it ("1" is "01").
QString StoredSource(const QString& source);
/// The current quota of month `month` (1 to 12) of the `kvote` row a
/// statement reads (unaliased), as an exact decimal: its kept column while
/// the year keeps the current values (`kept`, FrameKept()), else computed
/// from its initial quota and the quota changes (schema/CurrentFrame.h) of
/// the year in `database` (empty: the connection's own year).
QString CurrentQuotaColumn(int month, bool kept, const QString& database = {});
/// The same for the current appropriation of source `source` (1 to 15, or
/// 56, which no change moves) of the `aproprijacije` row.
QString CurrentAppropriationColumn(int source, bool kept, const QString& database = {});
/// Whether the year of `budzet` keeps the budget frame's current values.
bool FrameKept(shell::TPodaciF& podaci);

/// " and <column>=<code>"; an empty code matches an empty or NULL column.
QString CodeCondition(const QString& column, const QString& code);
/// The conditions on a request or ledger line's codes besides its account
/// (`prefix` "s." or empty): FK, and in the program-budget edition
/// (`programBudget`) also program, program activity and project, each in
/// its stored form.
QString LineCodeConditions(const QString& prefix, const BudgetCodes& codes, bool programBudget);
/// The same on the columns of `kvote` and `aproprijacije`.
QString BudgetCodeConditions(const BudgetCodes& codes, bool programBudget);

/// The option `AprKvZabrana` of the options row (1: budget checks refuse).
int OptionAprKvZabrana(shell::TPodaciF& podaci);

} // namespace requests
