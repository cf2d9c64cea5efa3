#pragma once

namespace statements {

class StatementLines;

/// Which numbering the result lines of the older form are read in: the
/// printed statement's or the workbook's (one code lower from 5320 on).
enum class TotalsCodes { Report, Workbook };

/// Computes the result lines of the older form (revenues and expenditures,
/// the surplus or deficit pairs and the overall result) in column 4 and the
/// source columns, each line from the values the lines before it have just
/// received. A pair takes its difference column by column: the surplus line
/// when it is above zero, else the deficit line its negation; the other line
/// of the pair keeps its value. Lines the form does not carry count as 0.
void ApplyStatementTotals(StatementLines& lines, TotalsCodes codes);

} // namespace statements
