#pragma once

#include "statements/StatementTemplate.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace statements {

/// One line of a statement layout as the line-list data file holds it.
struct LayoutLine {
    QString code;    ///< `OznakaOP`
    QString account; ///< `Konto`; empty on a summary line
    QString kind;    ///< `tekst`: "bold" on the older layout's headings
    QString label;   ///< `Naziv`
    QString sum;     ///< the lines a summary line sums ("5002+5106-5173")
};

/// The layouts of the line-list data file by the year each starts with
/// ("2006", "2007", "2015"), lines in code order. A line that is not six
/// tab-separated fields, or a code out of order, throws std::runtime_error
/// naming the line.
std::map<QString, std::vector<LayoutLine>> ReadStatementLayouts(const QString& path);

/// The statement script of a layout, as the statement import runs it: the
/// three bytes it skips, then in code page 1250 "DELETE FROM
/// `obrazac5stavkeprazan`;" and one INSERT of every line with all amounts 0.
QByteArray StatementScript(const std::vector<LayoutLine>& lines);

/// The lines of a layout as its empty workbook shows them.
std::vector<TemplateLine> TemplateLinesOf(const std::vector<LayoutLine>& lines);

} // namespace statements
