#pragma once

#include <QByteArray>

namespace office::detail {

/// A worksheet part whose formula cells carry the value they compute, so
/// that a reader that does not recalculate (a viewer, a converter, a program
/// reading the file) shows the sums, not the 0 a template was saved with.
///
/// The formulas computed are those of cell references of the same sheet
/// ("B7", "$B$7") and numbers joined by + and -, and SUM over such terms and
/// ranges ("SUM(B2:B9)", whose texts and empty cells count as nothing, as in
/// a spreadsheet). A term that is a text, and any other formula (another
/// function, another sheet, a shared formula), keeps the value the part
/// already has; so does a formula that depends on one of them or on itself.
/// Nothing else of the part changes.
QByteArray withCachedFormulaValues(const QByteArray& sheetXml);

} // namespace office::detail
