#pragma once

#include "collective/ReportSelectorState.h"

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

} // namespace collective
