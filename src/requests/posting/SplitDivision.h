#pragma once

// The division of one line's amount over several accounts of one side
// (several pairings "EK" or several revenue accounts "IF", variant 1): what
// the split dialog (PrilogVezaF.h) does without its widgets.

#include "platform/core/Money.h"
#include "requests/posting/SplitAccounts.h"

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
}

namespace requests {

struct AssignedLine;

class SplitDivision {
public:
    /// `vrsta` "EK" or "IF"; the remaining amount is the line's amount less
    /// its rows of that side and variant 1.
    SplitDivision(shell::TPodaciF& podaci, const AssignedLine& line, const QString& vrsta);

    /// The amount not yet divided, counting every row added or removed.
    core::Money remaining() const { return remaining_; }
    /// The rows of the side and variant 1 chosen so far.
    std::vector<SplitRow> chosen() const;

    /// Adds `account` with the amount typed in `amountText` (thousands points
    /// are dropped). "0" does nothing; an account already chosen or an amount
    /// over what remains of the line is refused with a message. False when
    /// nothing was written. Throws std::invalid_argument on text that is no
    /// amount.
    bool add(const ConfiguredAccount& account, const QString& amountText);
    /// Removes the chosen row of `account`; false when there is none.
    bool remove(const QString& account);

private:
    void reread();

    shell::TPodaciF& podaci_;
    QString splitTable_, lineTable_;
    qint64 line_ = 0;
    core::Money lineAmount_;
    QString vrsta_;
    core::Money remaining_;
};

} // namespace requests
