#pragma once

// The accounts a request line of kinds 1 to 3 can be assigned (pairings of
// its economic account, revenue accounts of its source of financing) and
// its split rows as the assignment reads and writes them.

#include "platform/core/Money.h"

#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace requests {

/// A configured account: a pairing of an account (`kontazatv` "2") or a
/// revenue account of a source of financing (`kontazatv` "7").
struct ConfiguredAccount {
    QString konto;
    QString opis;
    QString konto3Dug;  ///< pairings of class-6 accounts: the class-3 debit account
    QString konto3Potr; ///< and the class-3 credit account
};

/// The pairings configured for `account` (in the order they were entered).
std::vector<ConfiguredAccount> PairingsOf(db::Connection& c, const QString& account);
/// The revenue accounts configured for the source of financing `source`.
std::vector<ConfiguredAccount> RevenueAccountsOf(db::Connection& c, const QString& source);

/// One split row of a line (`prilogveza*`).
struct SplitRow {
    QString vrsta;  ///< "EK" or "IF"
    int varijanta = 1;
    int broj = 1;
    QString sifraKonta;
    QString opis;
    core::Money iznos;
};

/// The split rows of the line `line` in `splitTable`, in the order written.
std::vector<SplitRow> SplitRowsOf(db::Connection& c, const QString& splitTable, qint64 line);

/// Inserts split rows of `line` (one statement; the caller's unit).
void InsertSplitRows(db::Connection& c, const QString& splitTable, qint64 line, const std::vector<SplitRow>& rows);

/// The split rows of a line of `lineAmount` carried over to another line of
/// `otherAmount`: every amount scaled by otherAmount / lineAmount in cents;
/// where the rows of one side and variant divide the line amount among
/// several accounts (they sum to it), the last of them takes the remainder
/// of the rounding so that they sum to `otherAmount`. `lineAmount` must not
/// be zero.
std::vector<SplitRow> ScaledSplitRows(const std::vector<SplitRow>& rows, core::Money lineAmount,
                                      core::Money otherAmount);

} // namespace requests
