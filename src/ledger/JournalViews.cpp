/*
 * Opens the document form as a journal view, or takes the one already open under the caption, then
 * restores the journal kind, configures the mode, and sets the window size and first tab. The kind
 * last chosen lives in a property of the main window, one per book.
 */
#include "ledger/JournalViews.h"

#include "edition/EditionPolicy.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// The main window's memory of the journal kind last chosen per book.
const char* kindMemory(JournalView view)
{
    // String literals outlive the call, so the callback set in OpenJournalView can keep the bare
    // pointer.
    return view == JournalView::General ? "GeneralJournalFilterIndex" : "SubsidiaryJournalFilterIndex";
}

} // namespace

contracts::TUnosAutoriF* OpenJournalView(shell::TPodaciF& podaci, shell::TGlavnaF& window, JournalView view)
{
    ui::BusyCursor busy;
    const QString caption = view == JournalView::General ? kGeneralCaption : kSubsidiaryCaption;
    const core::Edition edition = window.policy().edition();
    QMdiSubWindow* sub = window.OpenMdiChild(caption, [&] {
        return new contracts::TUnosAutoriF(podaci, window, std::make_unique<JournalMode>(view, edition));
    });
    auto* form = sub ? qobject_cast<contracts::TUnosAutoriF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    // The cast relies on the form under this caption having been made with a JournalMode, as the
    // factory above does.
    auto& mode = static_cast<JournalMode&>(form->mode());
    shell::TGlavnaF* w = &window;
    const char* memory = kindMemory(view);
    // A property not yet set reads as 0.
    mode.JournalKindIndex = window.property(memory).toInt();
    mode.kindChosen = [w, memory](int index) { w->setProperty(memory, index); };
    mode.configure(*form);
    // Here 780 is a minimum width: 700 becomes 780, while 900 stays.
    if (mode.linesOnly())
        sub->resize(sub->width() < 780 ? 780 : sub->width(), 670);
    else if (edition == core::Edition::ProgramBudget && view == JournalView::Subsidiary)
        sub->resize(sub->width() < 780 ? 780 : sub->width(), 720);
    else if (sub->height() < 640)
        sub->resize(780, 640);
    if (mode.linesOnly())
        form->showEntryTab();
    else
        form->showListTab();
    return form;
}

} // namespace ledger
