#pragma once

// The copy of one stored statement to every indirect user of the direct
// user, as a statement of their own (the sector's starting statements).

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class Settings;
}

namespace statements {

/// What the copy takes and writes; read from the settings file's section
/// "konsolidacija" (ReadCloneSettings), each key falling back to the value
/// the command always used.
struct CloneSettings {
    qint64 sourceHeader = 38;     ///< `klon_izvor`: the stored header whose rows are copied
    int period = 2;               ///< `klon_period`
    QDate from = QDate(2005, 1, 1); ///< `klon_od` ("yyyy.MM.dd")
    QDate to = QDate(2005, 6, 30);  ///< `klon_do`
    QString directUser;           ///< `klon_direktni`: `DK` of every header written; empty: the firm's own
    QString skippedUser;          ///< `klon_preskoci`: the indirect user given no copy; empty: the source's own
    int batchUsers = 100;         ///< indirect users whose rows go in one statement
};

/// The copy's settings; `ownDirectUser` stands in for an empty direct-user
/// code. A value that does not read (a date, a number) keeps the default.
CloneSettings ReadCloneSettings(const shell::Settings& settings, const QString& ownDirectUser);

struct CloneResult {
    int users = 0;            ///< indirect users given a statement
    std::vector<int> batches; ///< indirect users per statement of rows, in order
};

/// Gives every indirect user of direct user `directRecord` (in the order of
/// their codes, the skipped one left out) a header of the settings' period
/// and dates with its own identification, its mark in `obr5gen` (not
/// consolidated) and a copy of the source header's rows, the rows of up to
/// `batchUsers` users copied by one statement on the server. All of it is
/// one transaction: a failure leaves nothing. `progress` is told each user
/// (its place in its batch, from 1, and its code) before it is written.
///
/// A source header without rows is refused (std::runtime_error with the
/// message shown) before anything is written. Throws db::DbError.
CloneResult CloneStatementToIndirectUsers(db::Connection& budzet, qint64 directRecord, const CloneSettings& settings,
                                          const std::function<void(int, const QString&)>& progress = {});

} // namespace statements
