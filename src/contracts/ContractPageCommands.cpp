#include "contracts/ContractPageCommands.h"

#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestPrint.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

bool contractModeCaption(const TUnosAutoriF& form)
{
    static const QStringList captions{u"Obracun autorskih honorara"_s, u"Obracun ugovora o delu"_s,
                                      u"Obracun ugovora o angazovanju"_s, u"Obracun po principu plate"_s,
                                      u"Obracun stimulacija"_s};
    return captions.contains(form.caption());
}

CalculationRef pageCalculation(TUnosAutoriF& form)
{
    return CurrentCalculation(form.podaci(), form.mainWindow().policy().edition());
}

QString pageRowText(db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty() || !d->findField(field))
        return {};
    return d->field(field).asString();
}

} // namespace

void GenerateRequestsCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        GenerateContractRequests(form.podaci(), pageCalculation(form), DialogCommitmentChooser(form.podaci(), &form));
}

void DeleteRequestsCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        DeleteContractRequests(form.podaci(), pageCalculation(form));
}

void PostPaymentCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        PostContractPayment(form.podaci(), pageCalculation(form), DialogPostingDate(form.podaci(), {}, &form));
}

void UnpostPaymentCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        UnpostContractPayment(form.podaci(), pageCalculation(form));
}

void PostCalculationCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        PostContractCalculation(form.podaci(), pageCalculation(form),
                                DialogPostingDate(form.podaci(), u"Datum obaveze:"_s, &form));
}

void UnpostCalculationCommand(TUnosAutoriF& form)
{
    if (contractModeCaption(form))
        UnpostContractCalculation(form.podaci(), pageCalculation(form));
}

void PrintRequestCommand(TUnosAutoriF& form, db::Dataset* requests)
{
    if (contractModeCaption(form))
        PrintGeneratedRequest(form.podaci(), &form.mainWindow(), pageRowText(requests, u"vrsta"_s),
                              pageRowText(requests, u"brojzahteva"_s));
}

void PrintJournalCommand(TUnosAutoriF& form, db::Dataset* journal)
{
    PrintContractJournal(form.podaci(), &form.mainWindow(), pageRowText(journal, u"brojknjizenja"_s).toLongLong());
}

void ConnectPostingTabCommands(TUnosAutoriF& form)
{
    static const char* const connected = "postingTabCommandsConnected";
    if (form.property(connected).toBool())
        return;
    form.setProperty(connected, true);
    TUnosAutoriF* f = &form;
    const auto run = [f](void (*command)(TUnosAutoriF&)) {
        return [f, command] { ui::runGuarded([f, command] { command(*f); }); };
    };
    const auto print = [f](void (*command)(TUnosAutoriF&, db::Dataset*), QString list) {
        return [f, command, list] { ui::runGuarded([f, command, list] { command(*f, f->podaci().dataset(list)); }); };
    };
    TFrame7* requests = form.Frame71;
    QObject::connect(requests, &TFrame7::generateRequestsClicked, f, run(GenerateRequestsCommand));
    QObject::connect(requests, &TFrame7::deleteRequestsClicked, f, run(DeleteRequestsCommand));
    QObject::connect(requests, &TFrame7::postPaymentClicked, f, run(PostPaymentCommand));
    QObject::connect(requests, &TFrame7::unpostPaymentClicked, f, run(UnpostPaymentCommand));
    QObject::connect(requests, &TFrame7::printRequestRequested, f, print(PrintRequestCommand, u"UgZaht"_s));
    QObject::connect(requests, &TFrame7::printPaymentOrderRequested, f, print(PrintJournalCommand, u"ugKnj"_s));
    TCalculationPostingPage* calculation = form.CalculationPostings;
    QObject::connect(calculation, &TCalculationPostingPage::postCalculationClicked, f, run(PostCalculationCommand));
    QObject::connect(calculation, &TCalculationPostingPage::unpostCalculationClicked, f,
                     run(UnpostCalculationCommand));
    QObject::connect(calculation, &TCalculationPostingPage::printCalculationOrderRequested, f,
                     print(PrintJournalCommand, u"KnjUgObr"_s));
}

} // namespace contracts
