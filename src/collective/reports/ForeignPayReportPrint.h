#pragma once

#include "collective/reports/ReportSelectorState.h"

#include "payroll/IzvZaradeF.h"

#include <functional>

namespace db {
class Connection;
}

namespace collective {

// The reports of a foreign-currency pay calculation from the selector's
// document page. Each reads its own grouped query for the chosen
// calculation (the window's list, never a list another window shows), lays
// its layout out and previews it. Without a calculation in the list the
// click is refused with "Ne postoji nijedan obračun.".

/// `izvDevZarRekapZap`: four rows per employee line.
void PrintForeignPayEmployeeRecap(SelectorRun& run);
/// `izvDevZarRekap`: a letter per employee line of the calculation.
void PrintForeignPayCalculationRecap(SelectorRun& run);
/// `izvDevZarVirmani`: all payment orders (the state's `checkBox1`, "Svi
/// troskovi (ne samo porez i dopr.)") or, for the ministry, only the taxes
/// and contributions of the salary.
void PrintForeignPayTransferRecap(SelectorRun& run);
/// `izvDevZarNalozi`: the same choice over the posting lines.
void PrintForeignPayPostingRecap(SelectorRun& run);
/// `izvDevZarNalPlDev`: the calculation's foreign payment orders.
void PrintForeignPayPaymentOrders(SelectorRun& run);
/// The contribution return "PP OD" of the calculation.
void PrintForeignPayOdForm(SelectorRun& run);
/// The income-tax return "PP OPJ" with its specifikacija.
void PrintForeignPayOpjForm(SelectorRun& run);

/// The composite "PP OPJ" of calculation `calculation` on `form` (its month
/// line written here from `form.calculationMonth` and `year`): the
/// calculation's tax sums in one grouped query, the tax per municipality in
/// another, the payment account in a third.
report::PageDocument ForeignPayOpjReturn(db::Connection& budzet, qint64 calculation, int year,
                                         payroll::TIzvZaradeF& form);

/// The payroll layout form with the active firm, the option `footer` and
/// the moment of the print.
payroll::TIzvZaradeF PayrollLayoutForm(SelectorRun& run);

/// The print pattern of the payroll layouts: the hourglass while `layOut`
/// reads its rows and lays its layout out on the form; then the preview.
void PreviewPayrollLayout(SelectorRun& run,
                          const std::function<report::PageDocument(payroll::TIzvZaradeF& form)>& layOut);

/// The condition the ministry's variants add: the salary's taxes and
/// contributions only (`alias` is the table's alias).
QString MinistryRowsCondition(const QString& alias);

} // namespace collective
