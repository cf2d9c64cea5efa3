#pragma once

#include "platform/core/Money.h"

#include <QString>

namespace treasury {

/// Amounts of the Treasury files.
///
/// The Treasury files round a stored amount to cents as the old program's
/// exports did: the stored value read into extended precision from its
/// decimal text, divided by the double nearest to 0.01 (which lies a little
/// above 0.01), rounded to nearest with halves to even, times 0.01. Since the
/// stored amounts have three decimals, a value exactly half-way between two
/// cents always gives a quotient just below the half: the rule is "halves
/// toward zero" on the stored three-decimal value (0.375 -> 0.37,
/// 2.005 -> 2.00, 10.005 -> 10.00, -0.125 -> -0.12), and nearest otherwise.
///
/// This is not core::RoundTo2 (0.375 -> 0.38), which the program uses for
/// its own sums, and not the same division applied to the stored double
/// either (10.005 is held as 10.00500000000000078 and would give 10.01).
/// Every amount of these files, and every total they hold, goes through it.
///
/// @code
///   core::Money total;
///   for (double iznos : lines) total += treasury::TreasuryAmount(iznos);
///   line("AMOUNT", treasury::TreasuryAmount(iznos).plainText());   // "10.00"
/// @endcode
///
/// Throws std::invalid_argument for a value that is not a finite number.
core::Money TreasuryAmount(double stored);

/// TreasuryAmount as the files write it: two decimals, a point, no grouping,
/// a leading "-" when negative ("0.37", "-3.50").
QString TreasuryAmountText(double stored);

/// The payroll variants' amount: the stored value as plain decimal text with
/// a point, without trailing zeros and without a point for whole amounts
/// (1500 -> "1500", 1234.50 -> "1234.5", 0.125 -> "0.125"). Stored amounts
/// have three decimals; the text is that value exactly.
QString PayrollAmountText(double stored);

/// The stored value in whole thousandths (the unit of double(15,3) columns),
/// the exact base of both formats and of payroll totals.
qint64 StoredThousandths(double stored);

/// Thousandths written as PayrollAmountText writes them.
QString PayrollAmountTextOfThousandths(qint64 thousandths);

} // namespace treasury
