#pragma once

namespace core {

/// Rounds an amount to two decimals the way the system always has: the
/// amount divided by 0.01 in extended precision, halves to even.
/// Every rounding of money goes through this function.
double RoundTo2(double amount);

/// Rounds a share or a rate to `places` decimals (0 to 10) the same way:
/// divided by 10^-places in extended precision, halves to even. Shares of a
/// month (places 8) and working-time coefficients (places 3) use it.
double RoundToPlaces(double value, int places);

/// An amount of dinars in whole thousands, halves to the even thousand
/// (1 500 and 2 500 both give 2), as the statements kept in thousands take
/// every amount they read from the ledger and the appropriations.
double RoundToThousands(double dinars);
/// Rounds an amount to a whole number of units, halves to the even
/// neighbour (2.5 -> 2, 3.5 -> 4), as the system's whole-dinar rounding does.
double RoundToWhole(double amount);

} // namespace core
