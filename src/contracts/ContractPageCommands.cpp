#include "contracts/ContractPageCommands.h"

#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestPrint.h"
#include "contracts/UnosAutoriF.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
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

} // namespace contracts
