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

bool contractCaption(const TUnosAutoriF& form)
{
    static const QStringList captions{u"Obracun autorskih honorara"_s, u"Obracun ugovora o delu"_s,
                                      u"Obracun ugovora o angazovanju"_s, u"Obracun po principu plate"_s,
                                      u"Obracun stimulacija"_s};
    return captions.contains(form.caption());
}

CalculationRef currentOf(TUnosAutoriF& form)
{
    return CurrentCalculation(form.podaci(), form.mainWindow().policy().edition());
}

QString currentText(db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty() || !d->findField(field))
        return {};
    return d->field(field).asString();
}

} // namespace

void GenerateRequestsCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        GenerateContractRequests(form.podaci(), currentOf(form), DialogCommitmentChooser(form.podaci(), &form));
}

void DeleteRequestsCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        DeleteContractRequests(form.podaci(), currentOf(form));
}

void PostPaymentCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        PostContractPayment(form.podaci(), currentOf(form), DialogPostingDate(form.podaci(), {}, &form));
}

void UnpostPaymentCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        UnpostContractPayment(form.podaci(), currentOf(form));
}

void PostCalculationCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        PostContractCalculation(form.podaci(), currentOf(form),
                                DialogPostingDate(form.podaci(), u"Datum obaveze:"_s, &form));
}

void UnpostCalculationCommand(TUnosAutoriF& form)
{
    if (contractCaption(form))
        UnpostContractCalculation(form.podaci(), currentOf(form));
}

void PrintRequestCommand(TUnosAutoriF& form, db::Dataset* requests)
{
    if (contractCaption(form))
        PrintGeneratedRequest(form.podaci(), &form.mainWindow(), currentText(requests, u"vrsta"_s),
                              currentText(requests, u"brojzahteva"_s));
}

void PrintJournalCommand(TUnosAutoriF& form, db::Dataset* journal)
{
    PrintContractJournal(form.podaci(), &form.mainWindow(), currentText(journal, u"brojknjizenja"_s).toLongLong());
}

} // namespace contracts
