#include "compensations/CompensationPostingCommands.h"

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
    if (!d || !d->active() || d->isEmpty() || !d->findField(u"Record"_s))
        return 0;
    return d->field(u"Record"_s).asString().toLongLong();
}

core::Edition editionOf(TUnosAutoriF& form)
{
    return form.mainWindow().policy().edition();
}

void onHeader(PageCommand command, bool (*run)(shell::TPodaciF&, qint64))
{
    contracts::SetPageCommandHook(PageArea::Compensation, command, [run](TUnosAutoriF& form) {
        if (const qint64 header = currentCompensationRecord(form, u"NaknadeGla"_s))
            run(form.podaci(), header);
    });
}

void postOnHeader(PageCommand command,
                  bool (*run)(shell::TPodaciF&, qint64, core::Edition, const JournalChooser&))
{
    contracts::SetPageCommandHook(PageArea::Compensation, command, [run](TUnosAutoriF& form) {
        if (const qint64 header = currentCompensationRecord(form, u"NaknadeGla"_s))
            run(form.podaci(), header, editionOf(form), DialogJournalChooser(form.podaci(), &form));
    });
}

} // namespace

void InstallCompensationPostingCommands()
{
    postOnHeader(PageCommand::PostCalculation, PostCommutingCalculation);
    onHeader(PageCommand::UnpostCalculation, UnpostCommutingCalculation);
    postOnHeader(PageCommand::PostPayment, PostCommutingPayment);
    onHeader(PageCommand::UnpostPayment, UnpostCommutingPayment);
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::PostPayment, [](TUnosAutoriF& form) {
        if (const qint64 item = currentCompensationRecord(form, u"NaknTr"_s))
            PostAdvanceItemPayment(form.podaci(), item, form.podaci().session().CompensationKind, editionOf(form),
                                   DialogJournalChooser(form.podaci(), &form));
    });
    contracts::SetPageCommandHook(PageArea::CompensationItem, PageCommand::UnpostPayment, [](TUnosAutoriF& form) {
        if (const qint64 item = currentCompensationRecord(form, u"NaknTr"_s))
            DeleteCompensationPostings(form.podaci(), item, form.podaci().session().CompensationKind);
    });
}

} // namespace compensations
