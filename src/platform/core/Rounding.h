#pragma once

namespace core {

/// Rounds an amount to two decimals the way the system always has: the
/// amount divided by 0.01 in extended precision, halves to even.
/// Every rounding of money goes through this function.
double RoundTo2(double amount);

} // namespace core
