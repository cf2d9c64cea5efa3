#pragma once

// The structure of a program-budget plan as the plan browser shows it:
// the direct user at the root, its programs, their functional
// classifications, and under each classification first its program
// activities, then its projects, each in ascending code order.

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
}

namespace budget {

struct PlanNode {
    QString text;   ///< code + " " + name (the code alone when the name is unknown)
    QString kind;   ///< "DK", "Program", "FK", "PA", "PR"
    QString code;
    int record = 0; ///< the plan item (`pb_sifarnik`) of activity and project nodes, else 0
    int parent = -1;///< index of the parent node, -1 for the root
    QString name;   ///< the name alone
};

/// The nodes of the active items of `plan` of direct user `dk`, parents
/// before their children, in display order; the first node is the root.
/// Reads the items in one statement and the names of the four code lists in
/// one more, whatever the plan's size. A plan without active items of the
/// direct user gives the root alone.
std::vector<PlanNode> BuildPlanTreeNodes(shell::TPodaciF& podaci, const QString& dk, int plan);

/// What the selected node stands for: its code and those of its ancestors.
/// `key` is the activity's or the project's code, whichever the node is.
struct PlanSelection {
    QString dk, program, fk, activity, project, key;
    int record = 0;
    QString kind;
};
PlanSelection SelectionOf(const std::vector<PlanNode>& nodes, int index);

} // namespace budget
