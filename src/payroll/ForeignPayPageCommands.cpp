/*
 * Connects the foreign-pay page buttons to the functions that generate, post, unpost and delete. A
 * handler reads the calculation from the row the window's list stands on at the moment of the
 * click, so nothing is remembered between clicks. Guard, question and database work follow in that
 * order, and a refusal at one step ends the command before the next. Generating or deleting
 * requests then rereads the window's data, because both change what it shows.
 */
#include "payroll/ForeignPayPageCommands.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/ContractPostings.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayOperationGuard.h"
#include "payroll/ForeignPayPosting.h"
#include "payroll/ForeignPayReversals.h"
#include "payroll/ForeignPayRequests.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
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
    // A Record text that is not a number gives 0 here, not an empty optional; only the conditions
    // above produce "no calculation".
    return list->field(u"Record"_s).asString().toLongLong();
}

// A posting of the calculation or of its payment: the guard, the date asked
// under `dateCaption`, then the posting itself.
void postFromPage(TUnosAutoriF& form, bool payment)
{
    shell::TPodaciF& podaci = form.podaci();
    const std::optional<qint64> calculation = currentForeignPayCalculation(form);
    // The optional is passed on unchecked: the dereferences below rely on the guard returning
    // false when it is empty. The posting runs the same guard again with the same step word, so
    // this call is what spares the user a date question for a step that would be refused.
    if (!CheckForeignPayOperationAllowed(podaci.budzet, calculation, payment ? u"placanje"_s : u"knjizenje"_s))
        return;
    // The trailing () runs the dialog at once, since DialogPostingDate only returns a callable. An
    // empty date ends the command with nothing posted.
    const std::optional<QDate> date =
        contracts::DialogPostingDate(podaci, payment ? u"Datum placanja:"_s : u"Datum obaveze:"_s, &form)();
    if (!date)
        return;
    if (payment)
        PostForeignPayPayment(podaci.budzet, *calculation, *date);
    else
        PostForeignPayCalculation(podaci.budzet, *calculation, *date);
}

// The calculation's row shows its flags and its request list the requests
// as they now are, without the window being opened again.
void showRequests(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    if (db::Dataset* headers = form.goreS(); headers && headers->active())
        podaci.RefreshKeepPosition(*headers);
    // Closing and reopening runs the query again; a list that is not open stays closed.
    if (db::Dataset* requests = podaci.dataset(u"qDevZarZahtevi"_s); requests && requests->active()) {
        requests->close();
        requests->open();
    }
}

/// What a generation that went through made, in one message.
QString requestsMade(int orders)
{
    if (orders == 0)
        return u"Obračun nema nijedan nalog za plaćanje veći od nule: nijedan zahtev nije napravljen."_s;
    // Both %1 are filled by the one arg: 3 orders read as 3 commitment requests and 3 payment
    // requests.
    return u"Zahtevi su napravljeni: %1 za preuzimanje obaveze i %1 za plaćanje. Nalaze se na listi zahteva "
           "ovog obračuna."_s.arg(orders);
}

// An unposting of the calculation or of its payment, after message 1006.
void unpostFromPage(TUnosAutoriF& form, bool payment)
{
    const std::optional<qint64> calculation = currentForeignPayCalculation(form);
    if (calculation && contracts::ConfirmDeletion())
        UnpostForeignPay(form.podaci().budzet, *calculation, payment);
}

} // namespace

void InstallForeignPayPageCommands()
{
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::GenerateRequests, [](TUnosAutoriF& form) {
        const std::optional<qint64> calculation = currentForeignPayCalculation(form);
        if (!calculation)
            return;
        const int orders =
            GenerateForeignPayRequests(form.podaci(), *calculation, form.mainWindow().policy().edition());
        // A negative result means no generation went through, so there is neither a refresh nor a
        // message; 0 goes on and gets its own text.
        if (orders < 0)
            return;
        showRequests(form);
        ui::showMessage(requestsMade(orders));
    });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::PostCalculation,
                                  [](TUnosAutoriF& form) { postFromPage(form, false); });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::PostPayment,
                                  [](TUnosAutoriF& form) { postFromPage(form, true); });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::DeleteRequests, [](TUnosAutoriF& form) {
        const std::optional<qint64> calculation = currentForeignPayCalculation(form);
        if (!calculation)
            return;
        // The guard speaks before the question.
        db::Connection& budzet = form.podaci().budzet;
        // The && chain fixes the order: guard, question, deletion. The window is reread only when
        // the deletion reports success.
        if (CheckForeignPayOperationAllowed(budzet, calculation, u"brisanje"_s) && contracts::ConfirmDeletion()
            && DeleteForeignPayRequests(budzet, *calculation))
            showRequests(form);
    });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::UnpostCalculation,
                                  [](TUnosAutoriF& form) { unpostFromPage(form, false); });
    contracts::SetPageCommandHook(PageArea::ForeignPay, PageCommand::UnpostPayment,
                                  [](TUnosAutoriF& form) { unpostFromPage(form, true); });
}

} // namespace payroll
