#pragma once

// Pieces the payroll layouts share: fonts, the print stamp and the page
// footer with the page number.

#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>

namespace payroll {

inline constexpr int kLayoutLeft = 0x0001 | 0x0080;   // Qt::AlignLeft | Qt::AlignVCenter
inline constexpr int kLayoutRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
inline constexpr int kLayoutCentre = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter

report::FontSpec LayoutFont(double points, bool bold = false);

/// "Datum (vreme) štampanja: dd.mm.yyyy (hh:mm:ss)" at the top right.
void AddLayoutPrintStamp(report::Band& band, double width, const QDateTime& at);

/// The text line and "Strana" with the page number.
void AddLayoutPageFooter(report::ReportDefinition& def, double width, const QString& text);

} // namespace payroll
