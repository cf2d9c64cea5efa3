#pragma once

// The plan browser (caption "PB"): the chosen plan of the active direct user
// as a tree on the left and, for the selected activity or project, the plan
// (planned appropriations, expenditures and their sums by source), the
// year's execution, or the comparison of the plan with the execution.

#include "budget/PlanExecution.h"
#include "budget/PlanTree.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;

namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace budget {

class TPB_SifarnikF : public QWidget {
    Q_OBJECT
public:
    explicit TPB_SifarnikF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Rebuilds the tree for the session's plan and the active direct user,
    /// focuses the root and runs the selection once.
    void BuildPlanTree();
    /// Switches the view: 0 "Plan", 1 "Izvrsenje", 2 "Plan - Izvrsenje".
    void setView(int index);
    int view() const;
    /// Focuses node `index` of nodes() (the selection handler runs).
    void selectNode(int index);

    /// Loads the three execution queries for the selected node.
    void LoadNodeExecution();
    /// A click in the current appropriations: execution of its account.
    void FilterExecutionByAccount();
    /// A click in the execution by source: the accounts of that source.
    void FilterExecutionBySource();
    /// Fills the comparison table.
    void ShowPlanExecutionComparison();
    /// Captions of the year columns (plan years and the active year).
    void captionYears();

    const std::vector<PlanNode>& nodes() const { return nodes_; }
    const PlanSelection& selection() const { return selection_; }
    QTreeWidget* tree() const { return tree_; }
    QTableWidget* comparison() const { return comparison_; }
    QLabel* title() const { return Label18; }
    QLabel* nodeTitle() const { return Label2; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label18 = nullptr;

private:
    void selectionChanged();
    void takeCurrentAccount();
    void loadExecutionByAccount();
    QTableView* grid(const QString& name);
    void bind(QTableView* view, const QString& dataset, const QStringList& columns);

    shell::TPodaciF& podaci_;
    std::vector<PlanNode> nodes_;
    PlanSelection selection_;
    QString account_;
    QString source_;
    bool building_ = false;

    QComboBox* viewBox_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QWidget* upper_ = nullptr;
    QTableView* top_ = nullptr;    // cxGrid2
    QTableView* middle_ = nullptr; // cxGrid3
    QTableView* bottom_ = nullptr; // cxGrid1
    QStackedWidget* bottomStack_ = nullptr;
    QTableWidget* comparison_ = nullptr;
    QWidget* newAppropriation_ = nullptr;
    QWidget* newExpenditure_ = nullptr;
    QWidget* deleteAppropriation_ = nullptr;
};

} // namespace budget
