#pragma once

// The grouped layout of the breakdowns: rows in the order of up to four
// grouping keys, a header and a footer with sums per group, the lines under
// the groups and the report total, all summed exactly in cents.

#include "ledger/FinReport.h"
#include "platform/core/Money.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <vector>

namespace ledger {

/// One grouping level.
struct BreakdownLevel {
    QString keyField;      ///< row field whose change starts a group
    QString headerCaption; ///< printed before the header value
    QString headerField;   ///< row field printed in the group header
    QString footerCaption; ///< printed first in the footer; may be empty
    QString footerPrefix;  ///< the footer reads prefix + " <" + value + "> :"
    QString footerField;   ///< row field of that value
};

/// The rows of a breakdown with their amounts in cents.
class BreakdownRows {
public:
    /// `fields` name the row values; `amounts` the amount columns, whose
    /// texts the rows carry under those names.
    BreakdownRows(QStringList fields, QStringList amounts);

    /// A row: its values (without the amounts) and one amount per amount column.
    void add(QVariantList values, const std::vector<core::Money>& amounts);

    /// Lays the groups, their sums, the lines (when `withLines`) and the
    /// report total ("Ukupno:") into `def`, whose source becomes these rows.
    /// `amountLefts` place the amount columns; the levels nest in order.
    void layOut(report::ReportDefinition& def, const std::vector<BreakdownLevel>& levels,
                const std::vector<FinColumn>& lineColumns, const std::vector<double>& amountLefts,
                double amountWidth, bool withLines);

    /// The rows as the layout reads them (filled by layOut).
    report::ReportDataSource& source() { return source_; }

    /// The report total of amount column `i`.
    core::Money total(size_t i) const { return totals_.at(i); }

private:
    QString path(const std::vector<BreakdownLevel>& levels, size_t depth, const QVariantList& row) const;
    QString path(const std::vector<BreakdownLevel>& levels, size_t depth, const report::ReportContext& c) const;

    QStringList fields_;
    QStringList amounts_;
    std::vector<QVariantList> rows_;
    std::vector<std::vector<core::Money>> rowAmounts_;
    std::vector<core::Money> totals_;
    std::map<QString, std::vector<core::Money>> groupSums_;
    report::MemoryDataSource source_;
};

} // namespace ledger
