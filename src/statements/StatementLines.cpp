/*
 * Holds the lines of a statement and the lookups and sums made over them. Lookups scan from the
 * front and hand out pointers into the vector, through which the amounts are changed in place.
 * rollUp works on the amounts as they stand, so the detail accounts have to be filled, for example
 * by addToAccount, before it runs.
 */
#include "statements/StatementLines.h"

#include <QStringList>

#include <map>

namespace statements {

core::Money StatementLine::total() const
{
    return (*this)[Column::Kolona6] + (*this)[Column::Kolona7] + (*this)[Column::Kolona8] + (*this)[Column::Kolona9]
           + (*this)[Column::Kolona10];
}

StatementLine* StatementLines::byAccount(const QString& account)
{
    for (StatementLine& line : lines_)
        if (line.account == account)
            return &line;
    return nullptr;
}

StatementLine* StatementLines::byCode(const QString& code)
{
    for (StatementLine& line : lines_)
        if (line.code == code)
            return &line;
    return nullptr;
}

const StatementLine* StatementLines::byCode(const QString& code) const
{
    return const_cast<StatementLines*>(this)->byCode(code);
}

void StatementLines::addToAccount(const QString& account, Column column, core::Money amount)
{
    if (StatementLine* line = byAccount(account))
        (*line)[column] += amount;
}

void StatementLines::rollUp(int prefixLength, const std::vector<Column>& columns, const QStringList& leftOut)
{
    // All sums are taken before any line is set, as one grouped query would.
    std::map<QString, std::array<core::Money, kColumnCount>> sums;
    // A line that is itself a target counts in its own sum unless leftOut names its ending: with
    // 711100 at 10, 711200 at 5 and 711000 already at 15, three digits give 30, but 15 when "000"
    // is left out.
    for (const StatementLine& line : lines_) {
        if (line.account.size() < prefixLength)
            continue;
        bool skipped = false;
        for (const QString& ending : leftOut)
            skipped = skipped || line.account.endsWith(ending);
        if (skipped)
            continue;
        auto& sum = sums[line.account.left(prefixLength)];
        for (Column c : columns)
            sum[static_cast<int>(c)] += line[c];
    }
    // A prefix whose lines were all left out has no entry here, so its target keeps its amount;
    // columns that were not asked for stay as they are too.
    for (const auto& [prefix, sum] : sums) {
        StatementLine* target = byAccount(prefix + QString(6 - prefixLength, u'0'));
        if (!target)
            continue;
        for (Column c : columns)
            (*target)[c] = sum[static_cast<int>(c)];
    }
}

} // namespace statements
