#pragma once

// The partners of an import of requests: found by bank account, else added
// with the next code of the partners' series ("0001P", "0002P", ...).

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ledger {

class ImportPartners {
public:
    /// `currentAccountToo`: a partner's current account (`Tekuciracun`)
    /// counts as its bank account as well.
    ImportPartners(db::Connection& budzet, bool currentAccountToo = false);

    /// The code of the partner whose bank account is `account` (`ziroracun`,
    /// else a row of its account list `racuni`); when there is none, a new
    /// partner of that name and account. The caller holds the transaction;
    /// the first new partner takes the series' lock for it.
    QString code(const QString& account, const QString& name);

    int added() const { return static_cast<int>(newAccounts_.size()); }
    /// The accounts that no partner held, in the order they came.
    const QStringList& newAccounts() const { return newAccounts_; }

private:
    db::Connection& c_;
    bool currentAccountToo_;
    QHash<QString, QString> known_;
    QStringList newAccounts_;
    qint64 next_ = 0;
};

} // namespace ledger
