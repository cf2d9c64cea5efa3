#pragma once

// What the plan browser sets against the plan: the year's current
// appropriations and the subsidiary-ledger postings of the selected node
// (execution view), and the whole plan of the direct user level by level
// beside its execution (comparison view).
//
// Classification codes are matched exactly; an empty code (a node above
// that level) places no condition on its column.

#include "budget/PlanTree.h"
#include "platform/core/Money.h"

#include <QString>

#include <vector>

namespace db {
class QueryDataset;
}
namespace shell {
class TPodaciF;
}

namespace budget {

/// Writes lines 3 to 6 of `qPB_AprIzvr` for the node.
void WriteCurrentAppropriationLines(db::QueryDataset& q, const PlanSelection& node);
/// Writes lines 3 and 5 to 8 of `qPB_RashodiIzf`: postings of accounts
/// beginning with `account` (every account when empty).
void WriteExecutionBySourceLines(db::QueryDataset& q, const QString& account, const PlanSelection& node);
/// Writes lines 3 and 5 to 9 of `qPB_RashodiEK`: as above, of one source.
void WriteExecutionByAccountLines(db::QueryDataset& q, const QString& account, const QString& source,
                                  const PlanSelection& node);
/// The parameter `Nivo` of `qPB_RashodiEK`: postings grouped by the
/// accounts of the plan's expenditure level (4, 5 or 6 leading characters).
void WriteExpenditureLevel(db::QueryDataset& q, int level);

/// One row of the comparison: the column of its level filled, its name, the
/// plan of the first year and, on account rows, the execution.
struct ComparisonRow {
    QString dk, program, fk, activity, account;
    QString name;
    core::Money plan;
    core::Money execution;
    bool accountRow = false;
};

/// The comparison of the plan's active items of direct user `dk` with the
/// year's postings: a direct-user row, then per program, classification and
/// activity (then project) a row, and under each activity or project one row
/// per economic classification of its planned appropriations. Reads the plan
/// and the postings in grouped statements, not one per row.
std::vector<ComparisonRow> PlanExecutionComparison(shell::TPodaciF& podaci, const QString& dk, int plan);

} // namespace budget
