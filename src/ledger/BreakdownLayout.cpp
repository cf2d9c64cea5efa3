/*
 * Collects rows with exact money amounts and writes a grouped layout for them into a report
 * definition. Rows and report totals come in through add(); layOut() then sums the amounts per
 * group, refills the data source and sets the bands. Group footers look their sums up while the
 * report runs, by a text key made from the group's key values. The definition keeps pointers to
 * this object, so it must stay alive and in place until the run is over.
 */
#include "ledger/BreakdownLayout.h"

#include "ledger/FinReport.h"

using namespace Qt::StringLiterals;

namespace ledger {

// The totals and the source take their size and columns from the members, not from the moved
// parameters, which relies on `fields_` and `amounts_` being declared before them.
BreakdownRows::BreakdownRows(QStringList fields, QStringList amounts)
    : fields_(std::move(fields)), amounts_(std::move(amounts)), totals_(amounts_.size()),
      source_(fields_ + amounts_)
{
}

void BreakdownRows::add(QVariantList values, const std::vector<core::Money>& amounts)
{
    // `at` throws for a row with fewer amounts than amount columns, before the row is stored.
    for (size_t i = 0; i < totals_.size(); ++i)
        totals_[i] += amounts.at(i);
    rows_.push_back(std::move(values));
    rowAmounts_.push_back(amounts);
}

QString BreakdownRows::path(const std::vector<BreakdownLevel>& levels, size_t depth, const QVariantList& row) const
{
    QString p;
    // Keys 01 and 420 at depth 1 give both texts, each closed by the separator; without it 1 and
    // 23 would collide with 12 and 3.
    for (size_t i = 0; i <= depth; ++i)
        p += row.value(static_cast<int>(fields_.indexOf(levels[i].keyField))).toString() + u'\x1f';
    return p;
}

QString BreakdownRows::path(const std::vector<BreakdownLevel>& levels, size_t depth,
                                const report::ReportContext& c) const
{
    // Must build the same text as the overload for stored rows, otherwise the footers miss their
    // sums.
    QString p;
    for (size_t i = 0; i <= depth; ++i)
        p += c.value(levels[i].keyField).toString() + u'\x1f';
    return p;
}

void BreakdownRows::layOut(report::ReportDefinition& def, const std::vector<BreakdownLevel>& levels,
                               const std::vector<FinColumn>& lineColumns, const std::vector<double>& amountLefts,
                               double amountWidth, bool withLines)
{
    // A group is the run of rows that share the keys of its level and of
    // every level around it; the rows come in that order.
    groupSums_.clear();
    // Sums and source are rebuilt from the stored rows, so laying out again does not count a row
    // twice.
    source_.clear();
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (size_t depth = 0; depth < levels.size(); ++depth) {
            // Every row adds to one group per level. The leading depth keeps the levels apart in
            // the one map. Sums go by key and not by position, so rows of one group that lie apart
            // would still share a sum.
            std::vector<core::Money>& sums = groupSums_[QString::number(depth) + u':' + path(levels, depth, rows_[r])];
            sums.resize(totals_.size());
            for (size_t i = 0; i < totals_.size(); ++i)
                sums[i] += rowAmounts_[r][i];
        }
        // The amounts follow the field values in the column order given to the source, so a row
        // needs exactly one value per field or its amounts shift.
        QVariantList values = rows_[r];
        for (const core::Money& m : rowAmounts_[r])
            values << m.text();
        source_.addRow(values);
    }
    def.source = &source_;

    const double width = def.page.contentRect().width();
    for (size_t depth = 0; depth < levels.size(); ++depth) {
        const BreakdownLevel level = levels[depth];
        // At depth 2 the indent is 8: the caption takes 8 to 63 and the value starts at 64.
        const double indent = 4.0 * static_cast<double>(depth);
        report::Group& g = def.addGroup(u"QRGroup"_s + QString::number(depth + 1), report::fieldValue(level.keyField));
        g.header.height = 6;
        g.header.addLabel({indent, 0.5, 55, 5}, level.headerCaption + u':').bold();
        g.header.addField({indent + 56, 0.5, width - indent - 56, 5}, level.headerField).named(u"header"_s);
        g.footer.height = 7;
        // Ends 2 short of the first amount column; `front()` needs at least one such column.
        g.footer.addExpression({indent, 0.5, amountLefts.front() - indent - 2, 5},
                               [level](const report::ReportContext& c) -> QVariant {
                                   QString text = level.footerCaption;
                                   if (!text.isEmpty())
                                       text += u"   "_s;
                                   return text + level.footerPrefix + u" <"_s + c.value(level.footerField).toString()
                                       + u"> :"_s;
                               })
            .bold()
            .named(u"footer"_s);
        // There must be no more positions than amount columns, because `i` also indexes the group
        // sums here and `totals_` in the summary.
        for (size_t i = 0; i < amountLefts.size(); ++i) {
            g.footer
                .addExpression({amountLefts[i], 0.5, amountWidth, 5},
                               [this, levels, depth, i](const report::ReportContext& c) -> QVariant {
                                   // Runs when the footer prints, so the context must still give
                                   // the key values of the group being closed. A key without sums
                                   // prints a default amount.
                                   const auto it = groupSums_.find(QString::number(depth) + u':'
                                                                   + path(levels, depth, c));
                                   return it == groupSums_.end() ? core::Money().text() : it->second.at(i).text();
                               })
                .bold()
                .align(kAlignRight)
                .named(u"sum"_s + QString::number(i));
        }
        g.footer.addLine({indent, 6.5, width, 6.5});
    }

    // Without lines only the amount columns keep a heading, as nothing prints under the others.
    def.columnHeader.height = 7;
    for (const FinColumn& c : lineColumns)
        if (withLines || amounts_.contains(c.field))
            def.columnHeader.addLabel({c.left, 0, c.width, 5}, c.heading).bold().align(c.align);
    def.columnHeader.addLine({0, 6, width, 6});
    if (withLines) {
        def.detail.height = 5;
        for (const FinColumn& c : lineColumns)
            def.detail.addField({c.left, 0, c.width, 5}, c.field).align(c.align);
    } else {
        // Only the groups and their sums print.
        def.detail.height = 0;
        def.detail.beforePrint = [](report::Band&, const report::ReportContext&) { return false; };
    }

    def.summary.height = 8;
    def.summary.addLine({0, 0.5, width, 0.5});
    def.summary.addLabel({0, 1.5, 40, 5}, u"Ukupno:"_s).bold();
    // The totals are written as fixed text; rows added after this call are not in them.
    for (size_t i = 0; i < amountLefts.size(); ++i)
        def.summary.addLabel({amountLefts[i], 1.5, amountWidth, 5}, totals_[i].text())
            .bold()
            .align(kAlignRight)
            .named(u"Ukupno"_s + QString::number(i));
}

} // namespace ledger
