/*
 * Lets the user tick program lines offered for a plan and stores the ticked ones as plan items.
 * The constructor builds one tree row per offered line, save() reads the check boxes back and
 * posts through the shared dataset, and the install function hooks the dialog into the editors'
 * services. Tree rows and rows_ are tied by index alone, so both must keep the same order and
 * length.
 */
#include "budget/PlanLinesChooser.h"

#include "budget/PlanWidgets.h"
#include "codelists/EditorContext.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace budget {

TPlanLinesChooser::TPlanLinesChooser(shell::TPodaciF& podaci, std::vector<codelists::PlanLineChoice> rows,
                                     bool readOnly, qint64 planRecord, QWidget* parent)
    : QDialog(parent), podaci_(podaci), rows_(std::move(rows)), readOnly_(readOnly), plan_(planRecord)
{
    setObjectName(u"TfrmBrenvik_UgZbirni_Izbor"_s);
    setWindowTitle(u"Izbor programskih aktivnosti i projekata"_s);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(readOnly ? u"Programske aktivnosti i projekti (plan vec ima stavke)"_s
                                       : u"Izaberite programske aktivnosti i projekte plana"_s,
                              this));
    bar->addStretch(1);
    Snimi = textCommand(u"Label5"_s, u"| Snimi"_s, this, [this] {
        ui::runGuarded([this] { save(); });
    });
    Snimi->setEnabled(!readOnly);
    Izlaz = textCommand(u"Label6"_s, u"| Izlaz"_s, this, [this] { reject(); });
    bar->addWidget(Snimi);
    bar->addWidget(Izlaz);
    layout->addLayout(bar);

    cxGrid1 = new QTreeWidget(this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setRootIsDecorated(false);
    cxGrid1->setHeaderLabels({u"Izaberi"_s, u"Program"_s, u"Funkcionalna klasifikacija"_s,
                              u"Programska aktivnost"_s, u"Projekat"_s});
    // Reads the member, since the parameter was moved from in the initializer list. Sorting the
    // tree or removing rows from it would make save() store the wrong lines.
    for (const codelists::PlanLineChoice& c : rows_) {
        auto* item = new QTreeWidgetItem(cxGrid1, {QString(), c.program, c.fk, c.pa, c.pr});
        item->setCheckState(0, Qt::Unchecked);
        // The check box stays visible, but the user can no longer change it; tick() still can.
        if (readOnly)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    cxGrid1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(cxGrid1, 1);
    resize(640, 420);
}

void TPlanLinesChooser::tick(int row, bool on)
{
    // Qt answers null for an index outside the tree, so such a row is ignored.
    if (QTreeWidgetItem* item = cxGrid1->topLevelItem(row))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

int TPlanLinesChooser::save()
{
    // Repeats the rule of the disabled label for direct calls; the dialog then stays open.
    if (readOnly_)
        return 0;
    db::Dataset& items = podaci_.requiredDataset(u"tabPB_Sifarnik"_s);
    const QString directUser = requests::ActiveDirectUser(podaci_);
    int stored = 0;
    {
        // The inner block ends the busy cursor before the dialog closes.
        ui::BusyCursor busy;
        // The dataset is shared through podaci, so it may be open already, and it is left open
        // afterwards.
        if (!items.active())
            items.open();
        for (int r = 0; r < cxGrid1->topLevelItemCount(); ++r) {
            if (cxGrid1->topLevelItem(r)->checkState(0) != Qt::Checked)
                continue;
            const codelists::PlanLineChoice& c = rows_[static_cast<size_t>(r)];
            // Each item on its own, with its note and commit.
            items.insert();
            items.field(u"RecGla"_s).setAsInteger(plan_);
            items.field(u"DK"_s).setAsString(directUser);
            items.field(u"Program"_s).setAsString(c.program);
            items.field(u"FK"_s).setAsString(c.fk);
            items.field(u"PA"_s).setAsString(c.pa);
            items.field(u"PR"_s).setAsString(c.pr);
            items.field(u"blnAktivan"_s).setAsInteger(1);
            items.post();
            ++stored;
        }
    }
    // Also reached with nothing ticked: the dialog then closes as accepted and the answer is 0.
    accept();
    return stored;
}

void InstallPlanLinesChooser(shell::TPodaciF& podaci)
{
    // The stored function keeps this pointer, so podaci must outlive every call made through the
    // service.
    shell::TPodaciF* p = &podaci;
    codelists::EditorContext::of(podaci).services.choosePlanLines =
        [p](QWidget* parent, const std::vector<codelists::PlanLineChoice>& rows, bool readOnly, qint64 plan) {
            TPlanLinesChooser dialog(*p, rows, readOnly, plan, parent);
            // The dialog lives on the stack, which is enough because exec() returns only after it
            // has closed. The count from save() is not passed on to the caller.
            ui::prompter().modalForm(dialog.objectName(), [&dialog] { return dialog.exec(); });
        };
}

} // namespace budget
