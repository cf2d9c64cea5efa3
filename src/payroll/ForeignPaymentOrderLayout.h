#pragma once

// The bank's order for a payment abroad (form 70) as a layout: the payer's
// part (boxes 1 to 9) and the bank's part (boxes 10 to 12), one order per
// row of its source. The calculation's orders and the order form's single
// order both print through it; each says where its boxes' values come from.

#include "platform/report/ReportDefinition.h"

#include <QString>
#include <QStringList>

#include <map>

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
QStringList ForeignPaymentOrderValueNames();

/// Where one value of the order comes from.
struct PaymentOrderValue {
    QString field;  ///< the source's field; empty: `text` prints
    QString format; ///< the field's display format (empty: as it stands)
    QString text;   ///< the fixed text when there is no field
    QString name;   ///< the printed item's name; empty: "QRLabel" + its number
};

/// The order's values by number (see ForeignPaymentOrderValueNames); a
/// number not listed prints empty.
using PaymentOrderValues = std::map<int, PaymentOrderValue>;

/// One order (portrait A4) per row of `orders`, each value as `values` says.
report::ReportDefinition ForeignPaymentOrderLayout(report::ReportDataSource& orders, const PaymentOrderValues& values);

} // namespace payroll
