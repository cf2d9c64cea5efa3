#pragma once

// The foreign-pay tax and contribution rates a year starts with are the
// program's proposal, not the law of that year: the seeded rows carry
// `devplate_konst.blnPredlog` 1 until a user saves each one in „Konstante
// (porezi i doprinosi)”. Until then the window says so, and so does the
// first calculation of the year.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace payroll {

/// The rates still proposed, in code order, as "001KDZ Porez 12 %"; empty
/// when a user has saved every one. Ends the read's transaction when no
/// unit is open, so that no message waits holding the tables.
QStringList ProposedForeignPayRates(db::Connection& budzet);

/// The notice of „Konstante (porezi i doprinosi)” while `proposed` is not
/// empty: what the rates are, how each is confirmed, which are left.
QString ProposedRatesNotice(const QStringList& proposed);

/// The note shown after the first calculation of the year while rates or
/// the general constants (codelists::ProposedForeignPayConstants) are
/// proposed, naming them and where each is checked: when the year's calculated foreign-pay lines are exactly the
/// `calculatedNow` lines the command just calculated (one line saved in
/// „Obracun deviznih zarada”, or a collective calculation's lines). Empty
/// otherwise, so it is said once, not at every later line.
QString FirstCalculationRatesNote(db::Connection& budzet, int calculatedNow);

} // namespace payroll
