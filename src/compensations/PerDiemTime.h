#pragma once

#include <QDateTime>
#include <QString>

namespace compensations {

/// The month's three rules of per-diem time (texts of the compensation
/// constants): what remainder of a trip's last day earns no per diem
/// (`Konto3`, such as "d<8"), half a per diem (`konto7`, "8<=d<12") and a
/// whole one (`konto8`, "d>=12"). Thresholds are whole hours below 24; the
/// remainder d is the time beyond the trip's whole days.
struct PerDiemRules {
    QString none;
    QString half;
    QString whole;
};

/// What keeps the rules from counting a trip, a line each (without
/// "Operacija otkazana."): that they are not filled, or every rule not in
/// its form (by its label, with an example of the form), or, when all read,
/// the first time of day none of them covers. Empty when they count.
QStringList PerDiemRulesProblems(const PerDiemRules& rules);
/// The same lines joined into one text.
QString PerDiemRulesProblem(const PerDiemRules& rules);

/// Empty when the rules are sound: the first and the last one-sided ("d",
/// an operator <, <=, > or >=, whole hours), the middle one two-sided
/// (hours, operator, "d", operator, hours), every threshold below 24, and
/// together they cover every remainder from 0:00 to 23:59. Otherwise the
/// message to show. Three empty texts are sound here (a month without
/// trips); counting with them is refused.
QString CheckPerDiemRules(const PerDiemRules& rules);

/// The number of per diems of a trip: its whole days, plus a half or a
/// whole day as the remainder meets the rules (a later rule that holds
/// replaces an earlier one). The two moments may come in either order.
/// Throws std::invalid_argument with the message when the rules are not
/// sound or not filled, so the count is never left undefined.
///
/// @code
///   PerDiemCount(QDateTime({2024, 4, 10}, {7, 0}), QDateTime({2024, 4, 12}, {19, 0}),
///                {"d<8", "8<=d<12", "d>=12"});   // 3
/// @endcode
double PerDiemCount(const QDateTime& departure, const QDateTime& arrival, const PerDiemRules& rules);

} // namespace compensations
