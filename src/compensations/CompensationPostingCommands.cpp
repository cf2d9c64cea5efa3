/*
 * Connects the calculation window's post and unpost buttons to the compensation posting routines.
 * Each hook receives the form when its button is pressed, reads the current row's Record from the
 * data module and stops if there is none. Header commands go through two shared helpers, while
 * commands on a single advance are written out because they also need a compensation kind.
 * Payments take that kind from the session, calculations from the window's caption.
 */
#include "compensations/CompensationPostingCommands.h"

#include "compensations/AdvanceChecks.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/CompensationPostings.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

namespace compensations {

namespace {

using namespace Qt::StringLiterals;
using contracts::PageArea;
using contracts::PageCommand;
using contracts::TUnosAutoriF;

/// The Record of the current row of the data module's dataset `name`; 0
/// when it has none.
qint64 currentCompensationRecord(TUnosAutoriF& form, const QString& name)
{
    const db::Dataset* d = form.podaci().dataset(name);
    // The tests run left to right, so the pointer is checked before it is used and the field is
    // looked up only in an open, non-empty dataset.
    if (!d || !d->active() || d->isEmpty() || !d->findField(u"Record"_s))
        return 0;
    // Text that is not a number converts to 0, which callers treat the same as having no row.
    return d->field(u"Record"_s).asString().toLongLong();
}

// The edition comes from the main window's policy at the moment of the click, not at installation.
core::Edition editionOf(TUnosAutoriF& form)
{
    return form.mainWindow().policy().edition();
}

// Hooks a command that needs just the current commuting header; no guard or journal choice is
// involved here.
void onHeader(PageCommand command, bool (*run)(shell::TPodaciF&, qint64))
{
    contracts::SetPageCommandHook(PageArea::Compensation, command, [run](TUnosAutoriF& form) {
        if (const qint64 header = currentCompensationRecord(form, u"NaknadeGla"_s))
            run(form.podaci(), header);
    });
}

/// A posting of the current commuting header after the page's guard of
/// `operation`.
void postOnHeader(PageCommand command, const QString& operation,
                  bool (*run)(shell::TPodaciF&, qint64, core::Edition, const JournalChooser&))
{
    contracts::SetPageCommandHook(PageArea::Compensation, command, [run, operation](TUnosAutoriF& form) {
        shell::TPodaciF& podaci = form.podaci();
        const qint64 header = currentCompensationRecord(form, u"NaknadeGla"_s);
        // The record is tested first, so the guard is not run when there is no current header.
        if (header && CheckCompensationOperationAllowed(podaci, podaci.dataset(u"NaknadeGla"_s), operation))
            run(podaci, header, editionOf(form), DialogJournalChooser(podaci, &form));
    });
}

/// The kind of the standard edition's advance window whose calculation
/// is posted (its own, whatever kind was chosen last); empty elsewhere.
QString postedAdvanceKind(TUnosAutoriF& form)
{
    // The empty kind makes both calculation hooks below do nothing in other editions.
    if (editionOf(form) != core::Edition::Standard)
        return {};
    const std::optional<AdvanceView> view = AdvanceViewOf(form.caption());
    // An unrecognised caption gives an empty optional, which equals neither view, so it ends in
    // the empty kind just as the remaining views do.
    return view == AdvanceView::BusinessTrip ? u"put"_s : view == AdvanceView::PrivateCar ? u"automobil"_s : QString();
}

} // namespace

void InstallCompensationPostingCommands()
{
    // Both postings name their operation for the guard; the matching unpostings go through the
    // plain helper.
    postOnHeader(PageCommand::PostCalculation, u"knjizenje"_s, PostCommutingCalculation);
    onHeader(PageCommand::UnpostCalculation, UnpostCommutingCalculation);
    postOnHeader(PageCommand::PostPayment, u"placanje"_s, PostCommutingPayment);
    onHeader(PageCommand::UnpostPayment, UnpostCommutingPayment);
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::PostPayment, [](TUnosAutoriF& form) {
        shell::TPodaciF& podaci = form.podaci();
        const qint64 item = currentCompensationRecord(form, u"NaknTr"_s);
        // The item guard gets the employee dataset as well as the advance, since advances are
        // detail rows of the current employee.
        if (item && CheckCompensationItemOperationAllowed(podaci, podaci.dataset(u"Zap"_s), podaci.dataset(u"NaknTr"_s),
                                                          u"placanje"_s))
            PostAdvanceItemPayment(podaci, item, podaci.session().CompensationKind, editionOf(form),
                                   DialogJournalChooser(podaci, &form));
    });
    // The standard edition posts a business-trip or private-car advance's
    // calculation from its window.
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::PostCalculation, [](TUnosAutoriF& form) {
        const QString kind = postedAdvanceKind(form);
        // Both a current advance and a kind are required.
        if (const qint64 item = currentCompensationRecord(form, u"NaknTr"_s); item && !kind.isEmpty())
            PostAdvanceItemCalculation(form.podaci(), item, kind, DialogJournalChooser(form.podaci(), &form));
    });
    // Derives the kind in the same way as the posting, so a calculation is undone under the kind
    // its window posts.
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::UnpostCalculation, [](TUnosAutoriF& form) {
        const QString kind = postedAdvanceKind(form);
        if (const qint64 item = currentCompensationRecord(form, u"NaknTr"_s); item && !kind.isEmpty())
            UnpostAdvanceItemCalculation(form.podaci(), item, kind);
    });
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::UnpostPayment, [](TUnosAutoriF& form) {
        // Uses the session's kind as it stands at the click, the same source the payment posting
        // reads.
        if (const qint64 item = currentCompensationRecord(form, u"NaknTr"_s))
            DeleteCompensationPostings(form.podaci(), item, form.podaci().session().CompensationKind);
    });
}

} // namespace compensations
