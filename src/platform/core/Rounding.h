#pragma once

namespace core {

/// Rounds an amount to two decimals the way the system always has: the
/// amount divided by 0.01 in extended precision, halves to even.
/// Every rounding of money goes through this function.
double RoundTo2(double amount);

/// Rounds an amount to a whole number of units, halves to the even
/// neighbour (2.5 -> 2, 3.5 -> 4), as the system's whole-dinar rounding does.
double RoundToWhole(double amount);

} // namespace core
