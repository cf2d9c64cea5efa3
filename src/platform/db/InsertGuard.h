#pragma once

// What a connection's insert guard (Connection::setInsertGuard) reads of a
// statement, and the writers that let their inserts through it.

#include <QByteArrayView>
#include <QString>

namespace db {

/// The table an INSERT or REPLACE statement writes, as the statement names
/// it (quoted, qualified with its database); empty for any other statement.
/// Reads only the statement's head: leading blanks, parentheses and
/// comments, the keyword, its modifiers and INTO.
QString InsertedTable(QByteArrayView statement);

/// While one lives on this thread, the insert guards of connections let
/// every insert through. Only a writer that checks what it inserts opens
/// one, around its own statements.
class GuardedInsertsOpen {
public:
    GuardedInsertsOpen();
    ~GuardedInsertsOpen();
    GuardedInsertsOpen(const GuardedInsertsOpen&) = delete;
    GuardedInsertsOpen& operator=(const GuardedInsertsOpen&) = delete;

    /// Whether one lives on this thread.
    static bool open();
};

} // namespace db
