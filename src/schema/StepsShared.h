#pragma once

#include "schema/UpgradeStep.h"

#include <QString>

#include <vector>

// Pieces that more than one file of upgrade steps uses. Internal to the
// schema library.

namespace schema {

/// The columns of contracts calculated on the salary principle: the
/// contribution amounts of `ugovorigl` and `ugovoristavke`, and the rates,
/// accounts and bank accounts of tax and contributions per person in
/// `zaposleni`, each where missing (steps 2.5.9.6 and 2.6.0.4).
void addSalaryPrincipleColumns(YearScript& year);

/// The nine lines of the payroll template for sick leave over 30 days
/// (`vrsta` "bolPreko30Dana"), written by steps 2.5.4.2 and 2.5.5.3.
const std::vector<PayrollTemplateLine>& SickLeaveTemplateLines();

} // namespace schema
