/*
 * Answers all six budget questions with true, whatever the kind, account, amount or codes. The
 * arguments are unnamed because none is read, so no query runs and no message appears. A caller
 * that branches on an answer takes its accepting path.
 */
#include "requests/BudgetChecks.h"

// Placeholder answers until the checks are written: every amount fits.

namespace requests {

bool CheckQuotaAvailable(shell::TPodaciF&, int, const QString&, const QDate&, core::Money, const BudgetCodes&, qint64)
{
    return true;
}

bool CheckAppropriationAvailable(shell::TPodaciF&, int, const QString&, const QDate&, core::Money, const QString&,
                                 const BudgetCodes&, qint64)
{
    return true;
}

bool CheckLineQuota(shell::TPodaciF&, int)
{
    return true;
}

bool CheckLineAppropriation(shell::TPodaciF&, int)
{
    return true;
}

bool GuardQuotaChange(shell::TPodaciF&, int, const QString&, core::Money, const BudgetCodes&)
{
    return true;
}

bool GuardAppropriationChange(shell::TPodaciF&, const QString&, const QString&, core::Money, const BudgetCodes&)
{
    return true;
}

} // namespace requests
