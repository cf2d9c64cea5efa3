/*
 * Turns clicks on the posting tabs into work on the calculation shown in the form. A click runs
 * its command under ui::runGuarded, and most commands then go through dispatchPageCommand, which
 * picks a branch from the window's caption. Contract windows call the request and posting
 * functions directly, while compensation and foreign-pay windows run hooks from one shared map
 * keyed by area and command. Those hooks must be set before the click, since a command without one
 * does nothing. ShowPostingTabs is the entry point that opens and binds the lists, connects the
 * signals and shows the tabs.
 */
#include "contracts/ContractPageCommands.h"

#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestPrint.h"
#include "contracts/ContractWindows.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

/// What a caption's page buttons work on.
enum class PageBranch { None, Contract, Compensation, ForeignPay };

// The branch is worked out from the caption at each call, so it follows a form whose caption
// changes. A bonus window in the standard edition gives None, which turns off its dispatched
// commands and the request print.
PageBranch pageBranchOf(const TUnosAutoriF& form)
{
    const QString caption = form.caption();
    if (const std::optional<ContractWindow> w = ContractWindowOf(caption)) {
        // The standard edition has no bonus calculations.
        if (*w == ContractWindow::Bonus && form.mainWindow().policy().edition() == core::Edition::Standard)
            return PageBranch::None;
        return PageBranch::Contract;
    }
    // The match is exact and case-sensitive, so a caption that differs by one character falls
    // through to None.
    if (CompensationAdvanceCaptions().contains(caption))
        return PageBranch::Compensation;
    if (caption == ForeignPayCaption())
        return PageBranch::ForeignPay;
    return PageBranch::None;
}

/// The calculation of the window's own kind (not the kind of the contract
/// module chosen last).
CalculationRef pageCalculation(TUnosAutoriF& form)
{
    const std::optional<ContractWindow> w = ContractWindowOf(form.caption());
    // The kind is empty when the caption is no contract window. The callers in this file run only
    // in the Contract branch, where the caption has already matched one.
    return CurrentCalculation(form.podaci(), form.mainWindow().policy().edition(),
                              w ? ContractKindOf(*w) : QString());
}

// Gives empty text when there is no list, the list is closed or has no rows, or the field is
// missing. The order of the tests matters, as each one relies on those before it.
QString pageRowText(db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty() || !d->findField(field))
        return {};
    return d->field(field).asString();
}

using PageHookKey = std::pair<PageArea, PageCommand>;

std::map<PageHookKey, PageCommandHook>& pageHooks()
{
    // A function-local static is built on first use, so hooks can be set even during static
    // initialization of another source file.
    static std::map<PageHookKey, PageCommandHook> hooks;
    return hooks;
}

void runPageHook(TUnosAutoriF& form, PageArea area, PageCommand command)
{
    const auto found = pageHooks().find({area, command});
    // A key can be present with an empty hook, because SetPageCommandHook may store one, so
    // finding the key is not enough to call it.
    if (found != pageHooks().end() && found->second)
        found->second(form);
}

/// A compensation advance's command. Generation, deletion and the
/// payment's posting go by the kind in force, the rest by the caption; the
/// foreign per diems post no calculation.
void runCompensationPageCommand(TUnosAutoriF& form, PageCommand command)
{
    const QStringList& captions = CompensationAdvanceCaptions();
    // The default choice goes by caption: the first caption is public transport, and the other
    // three share the CompensationItem area.
    bool publicTransport = form.caption() == captions.front();
    switch (command) {
    case PageCommand::GenerateRequests:
    case PageCommand::DeleteRequests:
    case PageCommand::PostPayment:
        // Overrides the choice made from the caption. With the kind "prevoz" in a window captioned
        // for "sluzbenog puta", generating goes to the Compensation hook, while unposting the
        // payment from that same window goes to CompensationItem.
        publicTransport = form.podaci().session().CompensationKind == u"prevoz"_s;
        break;
    case PageCommand::PostCalculation:
        // Only posting stops here; unposting a calculation under this last caption still reaches
        // its hook.
        if (form.caption() == captions.back())
            return;
        break;
    case PageCommand::UnpostPayment:
    case PageCommand::UnpostCalculation:
        break;
    }
    runPageHook(form, publicTransport ? PageArea::Compensation : PageArea::CompensationItem, command);
}

/// A foreign-pay command; generating and posting need a calculation in the
/// window's list and run under the hourglass.
void runForeignPayPageCommand(TUnosAutoriF& form, PageCommand command)
{
    if (command == PageCommand::GenerateRequests || command == PageCommand::PostPayment
        || command == PageCommand::PostCalculation) {
        // A missing, closed or empty list ends the command silently, before the cursor changes.
        const db::Dataset* list = form.goreS();
        if (!list || !list->active() || list->isEmpty())
            return;
        // Lives until the end of this block, so it covers the whole run of the hook.
        ui::BusyCursor busy;
        runPageHook(form, PageArea::ForeignPay, command);
        return;
    }
    runPageHook(form, PageArea::ForeignPay, command);
}

/// A page command by the window's caption: `contract` in the contract
/// windows, the other subsystems' hooks in theirs.
void dispatchPageCommand(TUnosAutoriF& form, PageCommand command, const std::function<void()>& contract)
{
    // The contract callback runs before this function returns, which is why the commands can let
    // their lambdas capture the form by reference.
    switch (pageBranchOf(form)) {
    case PageBranch::Contract:
        contract();
        break;
    case PageBranch::Compensation:
        runCompensationPageCommand(form, command);
        break;
    case PageBranch::ForeignPay:
        runForeignPayPageCommand(form, command);
        break;
    case PageBranch::None:
        break;
    }
}

} // namespace

const QStringList& CompensationAdvanceCaptions()
{
    // The order is part of the contract: runCompensationPageCommand reads the first entry as
    // public transport and the last as the one that posts no calculation. A new caption belongs
    // between them.
    static const QStringList captions{u"Obracun akontacije troskova javnog prevoza"_s,
                                      u"Obracun akontacije troskova sluzbenog puta"_s,
                                      u"Obracun akontacije troskova koriscenja automobila u sl. svrhe"_s,
                                      u"Obracun akontacije troskova deviznih dnevnica"_s};
    return captions;
}

QString ForeignPayCaption()
{
    return u"Obracun deviznih zarada"_s;
}

PageCommandHook SetPageCommandHook(PageArea area, PageCommand command, PageCommandHook hook)
{
    // Returns the hook that was set before, empty if there was none, so a caller can put it back
    // later. Passing an empty hook switches the command off for that area.
    return std::exchange(pageHooks()[{area, command}], std::move(hook));
}

void GenerateRequestsCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::GenerateRequests, [&form] {
        const CalculationRef ref = pageCalculation(form);
        // These two kinds are handled by the CollectiveCalculation hook; the remaining kinds get
        // their requests generated here, with a dialog to choose commitments.
        if (ref.kind == u"plate"_s || ref.kind == u"stimulacije"_s)
            runPageHook(form, PageArea::CollectiveCalculation, PageCommand::GenerateRequests);
        else
            GenerateContractRequests(form.podaci(), ref, DialogCommitmentChooser(form.podaci(), &form));
    });
}

void DeleteRequestsCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::DeleteRequests,
             [&form] { DeleteContractRequests(form.podaci(), pageCalculation(form)); });
}

void PostPaymentCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::PostPayment, [&form] {
        PostContractPayment(form.podaci(), pageCalculation(form), DialogPostingDate(form.podaci(), {}, &form));
    });
}

void UnpostPaymentCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::UnpostPayment,
             [&form] { UnpostContractPayment(form.podaci(), pageCalculation(form)); });
}

void PostCalculationCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::PostCalculation, [&form] {
        PostContractCalculation(form.podaci(), pageCalculation(form),
                                DialogPostingDate(form.podaci(), u"Datum obaveze:"_s, &form));
    });
}

void UnpostCalculationCommand(TUnosAutoriF& form)
{
    dispatchPageCommand(form, PageCommand::UnpostCalculation,
             [&form] { UnpostContractCalculation(form.podaci(), pageCalculation(form)); });
}

void PrintRequestCommand(TUnosAutoriF& form, db::Dataset* requests)
{
    // Works in each branch but None. Without a current request row, both the kind and the number
    // are passed on as empty text.
    if (pageBranchOf(form) != PageBranch::None)
        PrintGeneratedRequest(form.podaci(), &form.mainWindow(), pageRowText(requests, u"vrsta"_s),
                              pageRowText(requests, u"brojzahteva"_s));
}

void PrintJournalCommand(TUnosAutoriF& form, db::Dataset* journal)
{
    // Empty or non-numeric text converts to 0, so that is the journal number passed when no row is
    // there. Unlike the request print, this does not look at the caption.
    PrintContractJournal(form.podaci(), &form.mainWindow(), pageRowText(journal, u"brojknjizenja"_s).toLongLong());
}

void ConnectPostingTabCommands(TUnosAutoriF& form)
{
    static const char* const connected = "postingTabCommandsConnected";
    // The mark is kept on the form itself, so repeated calls connect once. Without it, a second
    // ShowPostingTabs would make one click post twice.
    if (form.property(connected).toBool())
        return;
    form.setProperty(connected, true);
    // The handlers outlive this call, so they copy this pointer. The form is also the context
    // object of each connection, which Qt drops when the form is destroyed.
    TUnosAutoriF* f = &form;
    const auto run = [f](void (*command)(TUnosAutoriF&)) {
        return [f, command] { ui::runGuarded([f, command] { command(*f); }); };
    };
    // Each print takes the list its page shows now.
    const auto print = [f](void (*command)(TUnosAutoriF&, db::Dataset*), db::Dataset* (*list)(TUnosAutoriF&)) {
        // The list is fetched inside the handler, so a later bind with other datasets needs no new
        // connections.
        return [f, command, list] { ui::runGuarded([f, command, list] { command(*f, list(*f)); }); };
    };
    TFrame7* requests = form.Frame71;
    QObject::connect(requests, &TFrame7::generateRequestsClicked, f, run(GenerateRequestsCommand));
    QObject::connect(requests, &TFrame7::deleteRequestsClicked, f, run(DeleteRequestsCommand));
    QObject::connect(requests, &TFrame7::postPaymentClicked, f, run(PostPaymentCommand));
    QObject::connect(requests, &TFrame7::unpostPaymentClicked, f, run(UnpostPaymentCommand));
    QObject::connect(requests, &TFrame7::printRequestRequested, f,
                     print(PrintRequestCommand, [](TUnosAutoriF& x) { return x.Frame71->requests(); }));
    QObject::connect(requests, &TFrame7::printPaymentOrderRequested, f,
                     print(PrintJournalCommand, [](TUnosAutoriF& x) { return x.Frame71->payments(); }));
    TCalculationPostingPage* calculation = form.CalculationPostings;
    QObject::connect(calculation, &TCalculationPostingPage::postCalculationClicked, f, run(PostCalculationCommand));
    QObject::connect(calculation, &TCalculationPostingPage::unpostCalculationClicked, f,
                     run(UnpostCalculationCommand));
    QObject::connect(calculation, &TCalculationPostingPage::printCalculationOrderRequested, f,
                     print(PrintJournalCommand, [](TUnosAutoriF& x) { return x.CalculationPostings->postings(); }));
}

void ShowPostingTabs(TUnosAutoriF& form, db::Dataset* requests, db::Dataset* payments, db::Dataset* postings)
{
    // Null datasets are skipped and ones already open are left as they are, so opening happens
    // once, before the pages are bound.
    for (db::Dataset* d : {requests, payments, postings})
        if (d && !d->active())
            d->open();
    form.Frame71->bind(requests, payments);
    form.CalculationPostings->bind(postings);
    // Can run at each showing, because the form's mark makes later calls return at once.
    ConnectPostingTabCommands(form);
    form.setPostingTabs(true);
}

} // namespace contracts
