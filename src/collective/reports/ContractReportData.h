#pragma once

#include "collective/reports/ReportSelectorState.h"

#include "platform/report/ReportDataSource.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace collective {

/// The headers `g` of the state's contract kind: work contracts of the
/// chosen sub-kind, salary-principle payments of the chosen configuration
/// when `withConfiguration`, every other kind by the kind alone. Values are
/// escaped literals.
QString ContractKindCondition(const SelectorState& state, bool withConfiguration = true);

/// The chosen calculation: " and g.Record=" + its key.
QString CalculationCondition(const SelectorState& state);

/// A person's name as the contract reports print it: first name, father's
/// name in parentheses, surname.
QString ContractPersonName(const QString& first, const QString& father, const QString& last);

/// Reads `sql` once into `rows`: the columns of the result, then `extra`
/// columns computed per row by `compute` from the row's values (looked up
/// by column name, case-insensitive). Returns the number of rows.
int LoadReportRows(report::MemoryDataSource& rows, db::Connection& connection, const QString& sql,
                   const QStringList& extra = {},
                   const std::function<QVariantList(const std::function<QVariant(const QString&)>& value)>& compute = {});

/// The person columns every per-person list adds: `zaposleni` (the
/// printed name) and `sumNetoBezOdbitka` (the net before deductions: net
/// plus both deductions, summed in cents).
QStringList PersonColumns();
QVariantList PersonValues(const std::function<QVariant(const QString&)>& value);

/// The from and where clauses of the contract lines `u` with their headers
/// `g` and persons `z` of `status`; conditions follow as " and ...".
QString ContractLinesOfPersons(const QString& status);

/// The sums per person and contract number of the lines of persons under
/// contract whose headers `g` meet `condition` (" and ..."): the columns of
/// the collective recapitulations with the person columns. Returns the
/// number of rows.
int LoadContractPersonSums(report::MemoryDataSource& rows, db::Connection& connection, const QString& condition);

/// The same for salary-principle and bonus calculations, of the persons of
/// `status`: gross, taxable income, tax, the employee's and the employer's
/// contributions, net and deductions, with `zaposleni` and the net after
/// the deductions (`NetoSaOdbitkom`, in cents).
int LoadSalaryPrincipleSums(report::MemoryDataSource& rows, db::Connection& connection, const QString& status,
                            const QString& condition);

} // namespace collective
