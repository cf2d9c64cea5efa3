#pragma once

#include "platform/core/Money.h"
#include "schema/KeptTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

// A budget line over its limit is refused where every writer passes: the
// rows that keep what the line has used and what it may use.
//
// Every amount that lands on a budget line changes its kept balance
// (BudgetBalances.h) in the writer's own statement, whatever wrote it: a
// line's dataset, a header whose date moves its lines, a clone, a change
// line, a generator, an import, the administrator's SQL. So the balance's
// row decides, by its new state: with the option `AprKvZabrana` of the
// installation's options on, a kept row whose change uses more of its
// budget line (a payment, a commitment, a transfer or a change written or
// grown, a direct ledger debit) and leaves the line below zero is refused,
// and the whole statement with it. The line is what the budget checks read
// (requests/data/BudgetChecks.h), by the same sums: for source "01" the
// current quotas from January through the month of the row's date against
// what is dated up to that month's end, for any other source its current
// appropriation against the whole year. A row of a line's account, source
// and FK alone (the standard edition's line) is judged against the frame's
// row of that account and FK without a program; a row of the whole line
// against the frame's row of its program, activity and project; a line the
// frame has no row for is left to the checks, which read it as a budget of
// 0. A frame row's current value lowered (a change, an initial value
// typed anew) below what its line has used is refused the same way, month
// by month from the first month it lowers.
//
// The kept rows move within one statement in an order that lets a row be
// judged alone: what leaves a place before what arrives (a line moved to
// another month, a change line and the commitment line it replaces), and
// one row's amounts summed before it is written. A line that is over its
// limit already (the option was off when it was overdrawn) still takes
// every write that lowers it.
//
// Only while the year keeps its balances exactly: the balances' rows judge
// from the count on (their triggers are made after it, with its mark, and
// dropped with the table), a frame row only while the balances' mark is
// there, which it reads last, once it would refuse: a trigger's read locks
// what it reads until the unit ends, and a unit that took the mark on every
// write would hold a count, which takes the mark away first, until it
// ended. A count writes every row anew and is never refused.
//
// The refusal's text is the first line of the budget checks' message,
// followed by a line of the amounts (ReadBudgetRefusal()); the program
// words the whole message from it, as its checks word theirs.

/// The session's user variable that says the installation's option
/// `AprKvZabrana` refuses an overrun (1): the program's connections keep it
/// as the program reads the option, so that the rows decide as its checks
/// do. A session without it (the administrator's own client) is not
/// refused.
inline const QString kOverrunRefusedVariable = QStringLiteral("@brenvik_zabrana_prekoracenja");

/// While it lives, the session of `connection` is not refused an overrun
/// by the rows, and afterwards it is as it was: for the writers of amounts
/// the Treasury has paid already (an opening balance's requests), which
/// record what was spent and which every check after them counts.
class OverrunsNotRefused {
public:
    explicit OverrunsNotRefused(db::Connection& connection);
    ~OverrunsNotRefused();
    OverrunsNotRefused(const OverrunsNotRefused&) = delete;
    OverrunsNotRefused& operator=(const OverrunsNotRefused&) = delete;

private:
    db::Connection& connection_;
    std::optional<qint64> before_;
};

/// The triggers on the balances' table that refuse a kept row over its
/// budget line's limit (made with BudgetBalancesTable()).
std::vector<KeptTrigger> BalanceLimitTriggers();

/// The triggers on the frame's tables that refuse a current quota or
/// appropriation lowered below what its line has used (made with
/// BudgetBalancesTable(), whose rows they read).
std::vector<KeptTrigger> FrameLimitTriggers();

/// What a row's refusal says, read from its text: the message's first line
/// as the checks word it, whether it is a quota's, the line's budget and
/// the five amounts used besides the refused row (the ledger's part what it
/// gives back), and what the refused row adds.
struct BudgetRefusal {
    QString head;
    bool quota = true;
    core::Money budget, transfers, commitments, changes, payments, ledger, amount;
};

/// The refusal a row's text carries; nothing for any other text.
std::optional<BudgetRefusal> ReadBudgetRefusal(const QString& text);

} // namespace schema
