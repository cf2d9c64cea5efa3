#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace requests {

/// The codes of a budget line besides its account. The program-budget
/// edition keys a line by account, FK, program, program activity and
/// project; the standard edition by account and FK alone and ignores the
/// other three.
struct BudgetCodes {
    QString fk;
    QString program;
    QString activity;
    QString project;
};

/// Whether `amount` still fits the monthly quotas of the budget line from
/// January through the month of `date`, after every request and direct
/// ledger posting already made (source of financing "01"). Kind is 1 or 5.
/// `excludedLedgerRecord` is the `finstavke` record being posted (0: none).
/// Shows the refusal (option `AprKvZabrana` 1, answer false) or the warning
/// (answer true) through the prompt seam; no message when it fits.
bool CheckQuotaAvailable(shell::TPodaciF& podaci, int kind, const QString& account, const QDate& date,
                         core::Money amount, const BudgetCodes& codes, qint64 excludedLedgerRecord = 0);

/// The same against the year's appropriation of the source of financing.
bool CheckAppropriationAvailable(shell::TPodaciF& podaci, int kind, const QString& account, const QDate& date,
                                 core::Money amount, const QString& source, const BudgetCodes& codes,
                                 qint64 excludedLedgerRecord = 0);

/// The checks of the current line of the request-line dataset of kind 1, 3
/// or 5 (`MyPrilogStavke1`, `MyPrilogStavke3`, `MyPrilogStavke5`), its own
/// stored amount left out; called by the lines' before-post handlers.
bool CheckLineQuota(shell::TPodaciF& podaci, int kind);
bool CheckLineAppropriation(shell::TPodaciF& podaci, int kind);

/// Whether the initial quota of `month` (1 to 12) of the `kvote` row of
/// account `konto` (three digits) may become `newInitial`: refused when a
/// quota-change request exists for that month; when the year's quotas would
/// then exceed the appropriation of source "01", refused or warned by the
/// option `AprKvZabrana`. Shows its messages through the prompt seam. The
/// caller sets the current quota and posts the row when the answer is true.
bool GuardQuotaChange(shell::TPodaciF& podaci, int month, const QString& konto, core::Money newInitial,
                      const BudgetCodes& codes);
/// The same for the initial appropriation of source `source` ("01" to "15",
/// "56") of the `aproprijacije` row of `konto`.
bool GuardAppropriationChange(shell::TPodaciF& podaci, const QString& source, const QString& konto,
                              core::Money newInitial, const BudgetCodes& codes);

} // namespace requests
