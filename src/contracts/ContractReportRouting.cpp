/*
 * Finds the menu command that runs a given list report in a given contract window, by turning the
 * window into a column and searching a fixed table for the report.
 */
#include "contracts/ContractReportRouting.h"

#include <array>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

/// By report item: the author-fee, work-contract and engagement commands.
struct ReportRow {
    ListReport report;
    std::array<const char16_t*, 3> items;
};

// Columns follow the switch in ListReportCommand: author, work, engagement. For example, Work with
// OpjForm reads column 1 and gives "MenuItem34".
constexpr std::array<ReportRow, 6> kListReports = {{
    {ListReport::Recapitulation, {u"Rekapitulacijapoautorima1", u"MenuItem31", u"MenuItem42"}},
    {ListReport::PersonsCalculation, {u"Obracunpoautorima1", u"MenuItem32", u"MenuItem44"}},
    {ListReport::OpjForm, {u"OPJ2Obrazac1", u"MenuItem34", u"MenuItem46"}},
    {ListReport::TaxSpecification,
     {u"Specifikacijauzporeskuprijavu2", u"Specifikacijauzporeskuprijavu2", u"Specifikacijauzporeskuprijavu2"}},
    {ListReport::MunForm, {u"ObrazacMUNiliMUNKnovi1", u"MenuItem26", u"MenuItem48"}},
    {ListReport::MunSpecification, {u"SpecifikacijaMUNKobrasca1", u"MenuItem27", u"MenuItem49"}},
}};

} // namespace

QString ListReportCommand(ContractWindow window, ListReport report)
{
    int column = -1;
    switch (window) {
    case ContractWindow::Author:
        column = 0;
        break;
    case ContractWindow::Work:
        column = 1;
        break;
    case ContractWindow::Engagement:
        column = 2;
        break;
    // These two windows have no column in the table, so they return an empty string before the
    // index is used.
    case ContractWindow::SalaryPrinciple:
    case ContractWindow::Bonus:
        return {};
    }
    for (const ReportRow& r : kListReports)
        if (r.report == report)
            return QString::fromUtf16(r.items[static_cast<size_t>(column)]);
    return {};
}

} // namespace contracts
