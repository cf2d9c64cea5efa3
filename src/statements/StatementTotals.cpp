/*
 * Fills the total and result lines of a statement from other lines, addressed by code. Two
 * constant tables describe the relations for the two code sets, and ApplyStatementTotals runs the
 * chosen one column by column, sums first and surplus or deficit pairs after. Entries read what
 * earlier entries wrote, so their order in the tables matters.
 */
#include "statements/StatementTotals.h"

#include "statements/StatementLines.h"

#include <QStringList>

namespace statements {

namespace {

struct TotalLine {
    const char* target;
    std::initializer_list<const char*> parts;
};

struct ResultPair {
    std::initializer_list<const char*> plus;
    std::initializer_list<const char*> minus;
    const char* surplus;
    const char* deficit;
};

// The lists only refer to arrays that live as long as the constants below, so a layout is passed
// by reference and not assembled from temporaries.
struct TotalsLayout {
    std::initializer_list<TotalLine> sums;
    std::initializer_list<ResultPair> pairs;
};

// 5096 has to come before 5163, and 5321 before 5403, since they are parts of those sums.
const TotalsLayout kReportTotals{
    {{"5404", {"5001"}},
     {"5405", {"5164"}},
     {"5096", {"5097", "5122"}},
     {"5408", {"5097", "5122"}},
     {"5163", {"5001", "5096"}},
     {"5321", {"5322", "5362"}},
     {"5409", {"5322", "5362"}},
     {"5403", {"5164", "5321"}}},
    {{{"5404"}, {"5405"}, "5406", "5407"},
     {{"5408"}, {"5409"}, "5410", "5411"},
     {{"5406", "5410"}, {"5407", "5411"}, "5412", "5413"}},
};

// The same relations as above with each code from 5321 upwards one lower; codes up to 5164 are
// shared.
const TotalsLayout kWorkbookTotals{
    {{"5403", {"5001"}},
     {"5404", {"5164"}},
     {"5096", {"5097", "5122"}},
     {"5407", {"5097", "5122"}},
     {"5163", {"5001", "5096"}},
     {"5320", {"5321", "5361"}},
     {"5408", {"5321", "5361"}},
     {"5402", {"5164", "5320"}}},
    {{{"5403"}, {"5404"}, "5405", "5406"},
     {{"5407"}, {"5408"}, "5409", "5410"},
     {{"5405", "5409"}, {"5406", "5410"}, "5411", "5412"}},
};

constexpr Column kTotalColumns[] = {Column::Kolona4, Column::Kolona6, Column::Kolona7,
                                    Column::Kolona8, Column::Kolona9, Column::Kolona10};

// A code the statement lacks adds nothing.
core::Money sumOfCodes(const StatementLines& lines, std::initializer_list<const char*> codes, Column column)
{
    core::Money sum;
    for (const char* code : codes)
        if (const StatementLine* line = lines.byCode(QString::fromLatin1(code)))
            sum += (*line)[column];
    return sum;
}

void setOnCode(StatementLines& lines, const char* code, Column column, core::Money value)
{
    if (StatementLine* line = lines.byCode(QString::fromLatin1(code)))
        (*line)[column] = value;
}

} // namespace

void ApplyStatementTotals(StatementLines& lines, TotalsCodes codes)
{
    const TotalsLayout& layout = codes == TotalsCodes::Report ? kReportTotals : kWorkbookTotals;
    for (const TotalLine& total : layout.sums)
        for (Column c : kTotalColumns)
            setOnCode(lines, total.target, c, sumOfCodes(lines, total.parts, c));
    for (const ResultPair& pair : layout.pairs)
        for (Column c : kTotalColumns) {
            // With 5404 at 100 and 5405 at 130, 5407 gets 30; with 5408 at 50 and 5409 at 40, 5410
            // gets 10; the last pair then compares 10 with 30 and puts 20 on 5413. A zero
            // difference goes to the deficit line.
            const core::Money d = sumOfCodes(lines, pair.plus, c) - sumOfCodes(lines, pair.minus, c);
            if (d > core::Money())
                setOnCode(lines, pair.surplus, c, d);
            else
                setOnCode(lines, pair.deficit, c, -d);
        }
}

} // namespace statements
