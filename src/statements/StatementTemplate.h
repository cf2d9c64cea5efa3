#pragma once

#include <QString>

#include <vector>

namespace statements {

/// One line of a statement layout as its workbook template shows it.
struct TemplateLine {
    QString code;    ///< `OznakaOP`
    QString account; ///< six digits; empty on a summary line
    QString label;
    /// A summary line's sum: line codes with their signs ("5002+5099-5164");
    /// empty on account lines.
    QString sum;
};

/// The sheet of the lines, its title row and its row of column numbers.
inline constexpr auto kLinesSheet = "Obrazac5Stavke";
inline constexpr auto kHeaderSheet = "Obrazac5Gla";
inline constexpr auto kPrintSheet = "Obrazac5Stampa";
/// The sheet row (from 0) of the first line.
inline constexpr int kFirstLineRow = 2;

/// Writes the empty statement workbook of a layout: the header sheet (its
/// titles and one data row), the lines sheet (titles, the column numbers 1
/// to 11, then one row per line in the layout's order with the code as a
/// number, the account and the label) and the printable sheet. Column 5 of
/// every line sums the sources as the statement does (6, 7, 8, 10 and 11;
/// not the social-insurance column 9); the source columns of group,
/// category and class lines sum their synthetic-account lines; summary
/// lines sum their lines in columns 4 and 6 to 11. Column 4 of an account
/// line holds no formula, so that appropriations can be written there.
///
/// The consolidation workbook has five more columns on the lines sheet: an
/// untitled one, "Republika" (column 6's amount again), "Transferi" (the
/// direct user's transfers, written by the consolidation), "Razlike"
/// (Republika minus Transferi, a formula) and "Razlog".
/// Throws office::OfficeError.
void WriteStatementTemplate(const QString& path, const std::vector<TemplateLine>& lines,
                            bool consolidation = false);

} // namespace statements
