#pragma once

// The bank's order for a payment abroad (form 70) as a layout: the payer's
// part (boxes 1 to 9) and the bank's part (boxes 10 to 12), one order per
// row of its source.

#include "platform/report/ReportDefinition.h"

#include <QString>
#include <QStringList>

namespace report {
class ReportDataSource;
}

namespace payroll {

/// The values of an order, by the number of the box's value label (the
/// order form's edit of the same number): "488" and "489" the form and kind
/// numbers; "442", "552", "466" the payer; "443", "467" the bank; "490" the
/// order number; "491", "492" the beneficiary; "493" to "495" the code;
/// "496" to "498" the currency, its amount and the currency's name; the
/// statistics lines "499" to "504", "505" to "510", "511" to "516", "517"
/// to "522" (row number, basis code, the two control numbers, description,
/// amount); "541" the net amount; "542", "543", "558" the credit's data;
/// "544", "545" box 9's text and place and date; "546" to "549" the bank's
/// accounts; "550" the dinar equivalent; "551" the bank's place and date.
/// Every value is printed as it stands (the caller formats amounts).
QStringList ForeignPaymentOrderValueNames();

/// `NalPlDev`: one order (portrait A4) per row of `orders`, whose fields are
/// named as ForeignPaymentOrderValueNames(); each value prints in the item
/// named "QRLabel" followed by its number.
report::ReportDefinition ForeignPaymentOrderLayout(report::ReportDataSource& orders);

} // namespace payroll
