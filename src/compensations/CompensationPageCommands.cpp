#include "compensations/CompensationPageCommands.h"

#include "compensations/AdvanceChecks.h"
#include "compensations/CompensationRequests.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

using contracts::PageArea;
using contracts::PageCommand;
using contracts::TUnosAutoriF;

/// The `Record` of the current row of the data module's dataset `name`.
std::optional<qint64> currentRecord(shell::TPodaciF& podaci, const QString& name)
{
    const db::Dataset* d = podaci.dataset(name);
    if (!d || !d->active() || d->isEmpty() || !d->findField(u"Record"_s))
        return std::nullopt;
    return d->field(u"Record"_s).asString().toLongLong();
}

/// The compensation's row shows its new flags and its request list what
/// was written or deleted.
void showChanges(shell::TPodaciF& podaci, const QString& rows, const QString& requests)
{
    if (db::Dataset* d = podaci.dataset(rows); d && d->active())
        podaci.RefreshKeepPosition(*d);
    if (db::Dataset* d = podaci.dataset(requests); d && d->active()) {
        d->close();
        d->open();
    }
}

/// The guard of a page command on the current row of an area.
using Guard = bool (*)(shell::TPodaciF&, const QString& operation);

bool headerGuard(shell::TPodaciF& podaci, const QString& operation)
{
    return CheckCompensationOperationAllowed(podaci, podaci.dataset(u"NaknadeGla"_s), operation);
}

bool itemGuard(shell::TPodaciF& podaci, const QString& operation)
{
    return CheckCompensationItemOperationAllowed(podaci, podaci.dataset(u"Zap"_s), podaci.dataset(u"NaknTr"_s),
                                                 operation);
}

/// The hooks of one area: the rows it works on, their request list, their
/// guard and the two routines.
void installArea(PageArea area, const QString& rows, const QString& requests, Guard guard,
                 bool (*generate)(shell::TPodaciF&, qint64),
                 bool (*remove)(shell::TPodaciF&, qint64, const std::function<bool()>&))
{
    contracts::SetPageCommandHook(area, PageCommand::GenerateRequests, [=](TUnosAutoriF& form) {
        shell::TPodaciF& podaci = form.podaci();
        if (!guard(podaci, u"generisanje"_s))
            return;
        const std::optional<qint64> record = currentRecord(podaci, rows);
        if (!record)
            return;
        generate(podaci, *record);
        showChanges(podaci, rows, requests);
    });
    contracts::SetPageCommandHook(area, PageCommand::DeleteRequests, [=](TUnosAutoriF& form) {
        shell::TPodaciF& podaci = form.podaci();
        if (!guard(podaci, u"brisanje"_s))
            return;
        const std::optional<qint64> record = currentRecord(podaci, rows);
        if (!record)
            return;
        if (remove(podaci, *record, &contracts::ConfirmDeletion))
            showChanges(podaci, rows, requests);
    });
}

} // namespace

void InstallCompensationPageCommands()
{
    installArea(PageArea::Compensation, u"NaknadeGla"_s, u"NaknadeZaht"_s, &headerGuard, &GenerateCommutingRequests,
                &DeleteCommutingRequests);
    installArea(PageArea::CompensationItem, u"NaknTr"_s, u"NakntrZaht"_s, &itemGuard, &GenerateDocumentRequests,
                &DeleteDocumentRequests);
}

} // namespace compensations
