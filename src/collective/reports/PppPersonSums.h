#pragma once

#include "platform/core/Edition.h"

#include <QString>

#include <optional>

#include <vector>

namespace db {
class Connection;
}

namespace collective {

/// The two groups of recipients of the PPP form.
enum class PppIncomeRelation {
    OutsideEmployment, ///< part III, "Deo3.csv": persons under contract
    InEmployment,      ///< part II, "Deo2.csv": permanent employees
};

/// Which part of the PPP form a payment basis chooses: the program-budget
/// edition counts "01" and "03" outside employment and "02" and "04" in
/// employment; the standard edition knows "01" and "02" only. Any other
/// code chooses nothing (nullopt).
std::optional<PppIncomeRelation> PppRelationOfBasis(const QString& basisCode, core::Edition edition);

/// One recipient of the PPP form: the sums of the year per personal number.
struct PppPerson {
    QString jmbg;
    QString firstName; ///< empty when no person of the list has the number
    QString surname;
    QString place;     ///< municipality of residence
    QString address;
    double taxable = 0;
    double tax = 0;
    double pension = 0;
    double health = 0;
    double unemployment = 0;
};

/// The recipients of one part, one per personal number, read in one
/// grouped statement over every source of the part:
/// - outside employment: author contracts, payouts of basis "01" and the
///   other contracts except author and salary-principle ones, of persons
///   under contract, named from those persons;
/// - in employment: the permanent employees' business trips and foreign per
///   diems with a taxable income, payouts of basis "02", public-transport
///   compensations (taxable income and tax only) and foreign-currency
///   salaries with a tax base (tax base, tax and the employee's three
///   contributions), then the salary-principle contract lines of persons
///   under contract, named from the permanent employees by personal number.
/// Ordered by personal number (the salary-principle persons after the
/// employees).
std::vector<PppPerson> ReadPppPersons(db::Connection& year, PppIncomeRelation relation);

} // namespace collective
