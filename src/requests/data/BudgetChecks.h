#pragma once

#include "platform/core/Edition.h"
#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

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
/// (answer true) through the prompt seam once the caller has given the
/// line's lock back (ui::showAfterUnit: the caller holds a
/// ui::MessagesAfterUnit from before its locks); no message when it fits.
bool CheckQuotaAvailable(shell::TPodaciF& podaci, int kind, const QString& account, const QDate& date,
                         core::Money amount, const BudgetCodes& codes, qint64 excludedLedgerRecord = 0);

/// The same against the year's appropriation of the source of financing.
bool CheckAppropriationAvailable(shell::TPodaciF& podaci, int kind, const QString& account, const QDate& date,
                                 core::Money amount, const QString& source, const BudgetCodes& codes,
                                 qint64 excludedLedgerRecord = 0);

/// A business year whose budget a check reads: another year's database
/// (`database`, of business year `year`), or the active year's (empty).
struct BudgetYear {
    QString database;
    int year = 0;
};

/// CheckQuotaAvailable and CheckAppropriationAvailable against the budget of
/// `year`, for rows written into that year's database (the invoice payments
/// of next-year mode): its quotas and appropriations, what its requests,
/// commitments and ledger have used, its months, and the budget line's lock
/// taken in that database, where that year's own writers take it.
bool CheckQuotaAvailableIn(shell::TPodaciF& podaci, const BudgetYear& year, const QString& account,
                           const QDate& date, core::Money amount, const BudgetCodes& codes);
bool CheckAppropriationAvailableIn(shell::TPodaciF& podaci, const BudgetYear& year, const QString& account,
                                   core::Money amount, const QString& source, const BudgetCodes& codes);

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

// --- edition, line values and the budget line's lock ------------------------

/// Which budget-line key the checks of a data module use: the program-budget
/// edition's five codes (the default) or the standard edition's account and
/// FK. Set once when the program installs its commands.
void SetBudgetEdition(shell::TPodaciF& podaci, core::Edition edition);
core::Edition BudgetEdition(shell::TPodaciF& podaci);

/// The values of one request line that its checks read (kind 1, 3 or 5).
/// `date` is the header's payment date (kinds 1 and 3) or the line's `DatPl`
/// (kind 5); `record` is the line's stored key, 0 for a new line.
struct LineValues {
    QString ek;
    QString source;
    BudgetCodes codes;
    core::Money amount;
    QDate date;
    qint64 record = 0;
};

/// CheckLineQuota and CheckLineAppropriation on given values: the two read
/// the current records of the line and header datasets and call these.
bool CheckLineQuotaValues(shell::TPodaciF& podaci, int kind, const LineValues& line);
bool CheckLineAppropriationValues(shell::TPodaciF& podaci, int kind, const LineValues& line);

// Serialising the check and the post of one budget line.
//
// A check and the row it lets through must not interleave with another
// workstation's check and row of the same budget line, or both pass and
// overdraw it. So every check (the four above and the change-request lines)
// first takes the server's named lock of the budget line (its account and
// the codes that key it in this edition) on `budzet` and keeps it in the
// data module: the caller writes its row, commits, and only then gives the
// lock back with ReleaseBudgetLines(). Another workstation checking the same
// line waits for that commit and so counts the row.
//
// How a writer uses it:
//  - a line dataset (request lines of kinds 1, 3, 5, ledger lines) calls the
//    check in BeforePost, commits in AfterPost and then calls
//    ReleaseBudgetLines(); it calls ReleaseBudgetLines() from AfterCancel and
//    postError too, so a refused or failed post gives the lock back;
//  - a generator that writes several lines in one db::Transaction calls the
//    argument-taking checks for each line (the locks pile up, each line
//    once), commits, then calls ReleaseBudgetLines() (also on failure: a
//    guard object of its own whose destructor calls it does both).
// Lines are locked in the order they are checked; two writers locking two
// lines in opposite orders end in the server's deadlock detection
// (db::LockConflict), which Connection::transaction() retries. The server
// releases the locks of a connection that ends, however it ends.

/// While one lives, a budget check's warning (an overrun let through because
/// the ban option is off) is shown once: a command checking the same line
/// twice (a payment's commitment and its request, of one month) warns
/// once. Scopes nest; the innermost collects.
///
/// @code
///   requests::BudgetWarningsOnce once;
///   PaymentFitsBudget(commitmentTarget, payment, date);
///   PaymentFitsBudget(requestTarget, payment, date); // the same warning is not shown again
/// @endcode
class BudgetWarningsOnce {
public:
    BudgetWarningsOnce();
    ~BudgetWarningsOnce();
    BudgetWarningsOnce(const BudgetWarningsOnce&) = delete;
    BudgetWarningsOnce& operator=(const BudgetWarningsOnce&) = delete;
    /// Whether `warning` is shown now: false when this scope showed it.
    static bool firstTime(const QString& warning);

private:
    BudgetWarningsOnce* outer_;
    QStringList shown_;
};

/// Shows the warning of an overrun let through because option
/// "Aproprijacije i kvote (zabrana)" is off ("Upozorenje!!!", `warning`,
/// then the option and where it is set); once per BudgetWarningsOnce. Held
/// back until the caller's unit and locks are given back (ui::showAfterUnit).
void WarnOfOverrun(shell::TPodaciF& podaci, const QString& warning);

/// Takes the lock of the budget line (three-digit account `account3`, codes
/// by the edition) unless the data module holds it already. Waits up to 30
/// seconds for another workstation; throws db::LockConflict after that.
void HoldBudgetLine(shell::TPodaciF& podaci, const QString& account3, const BudgetCodes& codes);
/// The same for a commitment line (the commitment's number `BrojZahteva`
/// and the line's number `PodRB`): the check of a payment drawing on it
/// takes it before it reads what the line has left, and ReleaseBudgetLines()
/// gives it back with the budget lines after the commit. `database` names
/// the year of the commitment when it is not the connection's (the invoice
/// payments of next-year mode), so that the lock is that year's own.
void HoldCommitmentLine(shell::TPodaciF& podaci, const QString& commitmentNumber, const QString& commitmentLine,
                        const QString& database = {});
/// The same for another lock of the command, `lockName` as db::NamedLock
/// takes it (the numbering series of the rows it writes, for instance), so
/// that ReleaseBudgetLines() gives it back with the lines' in one statement.
void HoldCommandLock(shell::TPodaciF& podaci, const QString& lockName, const QString& database = {});
/// Several locks as HoldCommandLock takes them (each a name and its
/// database; a budget line's BudgetLineLockName with none), asked for in
/// the order given by one statement; those the data module holds already
/// are left out. When one is not granted in time, those granted before it
/// are given back and db::LockConflict is thrown.
void HoldCommandLocks(shell::TPodaciF& podaci, const QList<std::pair<QString, QString>>& locks);
/// The commitment line's lock name ("1" and "01" name the same line).
QString CommitmentLineLockName(const QString& commitmentNumber, const QString& commitmentLine);
/// The holds refuse to run (db::DbError, nothing held) on a session whose
/// isolation level is REPEATABLE READ or READ UNCOMMITTED: the reads after
/// the lock must see what the other workstations committed while it waited.
/// Gives back every budget-line and commitment-line lock the data module
/// holds, and forgets what the checks let through (TakeCheckedAmount). Call
/// it after the commit of the rows the checks let through.
void ReleaseBudgetLines(shell::TPodaciF& podaci);
/// How much of `amount` the argument checks above (CheckQuotaAvailable,
/// CheckAppropriationAvailable, and so GroupsFitBudget) let through on the
/// budget line (three-digit account `account3`, the codes of the edition's
/// key) of source `source` since the last ReleaseBudgetLines(), and not yet
/// taken: taken now. For source "01" only what a check let through for the
/// month of `date` counts: a quota is checked through a month, and an
/// amount checked for December is not one checked for March. `database`:
/// the year whose budget the amount uses (a check "In" that year,
/// BudgetYear::database), empty for the active year's. The request writer
/// (RequestWrites.h) checks only what the command's own checks did not
/// cover.
core::Money TakeCheckedAmount(shell::TPodaciF& podaci, const QString& account3, const QString& source,
                              const BudgetCodes& codes, core::Money amount, const QDate& date,
                              const QString& database = {});
/// How many budget-line locks the data module holds now.
int HeldBudgetLines(shell::TPodaciF& podaci);
/// The lock's name (before the database prefix of db::NamedLock).
QString BudgetLineLockName(shell::TPodaciF& podaci, const QString& account3, const BudgetCodes& codes);

} // namespace requests
