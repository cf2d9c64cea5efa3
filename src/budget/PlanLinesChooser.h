#pragma once

#include "codelists/Univer1.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTreeWidget;

namespace shell {
class TPodaciF;
}

namespace budget {

/// The selection dialog in mode "plan_pb": the year's program activities
/// and projects with their functional classification and program, one
/// check box per row, for the items of one plan. "| Snimi" inserts, under
/// the plan, one item per ticked row (`DK` = the active firm's direct
/// user, `Program`, `FK`, `PA`, `PR`, `blnAktivan` 1), each posted on its
/// own through `tabPB_Sifarnik`; read-only (the plan has items already) it
/// only shows the rows. "| Izlaz" closes.
///
/// @code
///   TPlanLinesChooser dialog(podaci, rows, readOnly, plan, parent);
///   ui::prompter().modalForm(u"TfrmBrenvik_UgZbirni_Izbor"_s, [&] { return dialog.exec(); });
/// @endcode
class TPlanLinesChooser : public QDialog {
    Q_OBJECT
public:
    TPlanLinesChooser(shell::TPodaciF& podaci, std::vector<codelists::PlanLineChoice> rows, bool readOnly,
                      qint64 planRecord, QWidget* parent = nullptr);

    QTreeWidget* cxGrid1 = nullptr; ///< the rows with their check boxes
    QLabel* Snimi = nullptr;        ///< "| Snimi"
    QLabel* Izlaz = nullptr;        ///< "| Izlaz"

    /// Ticks or clears row `row`.
    void tick(int row, bool on);
    /// "| Snimi": stores the ticked rows and closes with Accepted; answers
    /// how many items were stored.
    int save();

private:
    shell::TPodaciF& podaci_;
    std::vector<codelists::PlanLineChoice> rows_;
    bool readOnly_;
    qint64 plan_;
};

/// Makes the dialog the plan page's chooser of every code-list editor of
/// `podaci` ("Odaberi programske aktivnosti i projekte", "Dodaj programsku
/// aktivnost ili projekat").
void InstallPlanLinesChooser(shell::TPodaciF& podaci);

} // namespace budget
