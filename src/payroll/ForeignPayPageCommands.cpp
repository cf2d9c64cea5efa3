#include "payroll/ForeignPayPageCommands.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/ContractPostings.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayOperationGuard.h"
#include "payroll/ForeignPayPosting.h"
#include "payroll/ForeignPayRequests.h"
#include "platform/db/Dataset.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <optional>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;
using contracts::PageArea;
using contracts::PageCommand;
using contracts::TUnosAutoriF;

// The Record of the calculation the window's list stands on.
std::optional<qint64> currentForeignPayCalculation(const TUnosAutoriF& form)
{
    const db::Dataset* list = form.goreS();
    if (!list || !list->active() || list->isEmpty() || !list->findField(u"Record"_s))
        return std::nullopt;
    return list->field(u"Record"_s).asString().toLongLong();
}

// A posting of the calculation or of its payment: the guard, the date asked
// under `dateCaption`, then the posting itself.
void postFromPage(TUnosAutoriF& form, bool payment)
{
    shell::TPodaciF& podaci = form.podaci();
    const std::optional<qint64> calculation = currentForeignPayCalculation(form);
    if (!CheckForeignPayOperationAllowed(podaci.budzet, calculation, payment ? u"placanje"_s : u"knjizenje"_s))
        return;
    const std::optional<QDate> date =
        contracts::DialogPostingDate(podaci, payment ? u"Datum placanja:"_s : u"Datum obaveze:"_s, &form)();
    if (!date)
        return;
    if (payment)
        PostForeignPayPayment(podaci.budzet, *calculation, *date);
    else
        PostForeignPayCalculation(podaci.budzet, *calculation, *date);
}

} // namespace

void InstallForeignPayPageCommands()
{
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::GenerateRequests, [](TUnosAutoriF& form) {
        const std::optional<qint64> calculation = currentForeignPayCalculation(form);
        if (!calculation)
            return;
        GenerateForeignPayRequests(form.podaci(), *calculation, form.mainWindow().policy().edition());
    });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::PostCalculation,
                                  [](TUnosAutoriF& form) { postFromPage(form, false); });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::PostPayment,
                                  [](TUnosAutoriF& form) { postFromPage(form, true); });
}

} // namespace payroll
