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

} // namespace requests
