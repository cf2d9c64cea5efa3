#pragma once

#include <QString>
#include <QVariant>

namespace report {

/// Formats a value for printing by a display format as the report layouts
/// write them:
///  - numbers: "#,##0.00", "0.00", "#,##0", "0" (decimal comma, thousands
///    point); amounts shown with two decimals are rounded through
///    core::RoundTo2;
///  - dates: "dd.mm.yyyy" and similar day/month/year masks ("mm" is the month
///    unless it follows "h");
///  - an empty format prints the value in the screen format of its type.
/// A null value prints as an empty text, whatever the format.
QString formatValue(const QVariant& value, const QString& format);

} // namespace report
