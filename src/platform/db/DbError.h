#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace db {

/// A database error: the server's message, its error number and SQLSTATE,
/// and the statement that failed. Subclasses tell the caller what it can do.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, unsigned int serverErrno = 0, const QString& sqlState = {},
            const QString& sql = {});

    /// The server's (or the layer's) message, in the program's text.
    QString message() const { return message_; }
    unsigned int serverErrno() const { return errno_; }
    QString sqlState() const { return sqlState_; }
    QString sql() const { return sql_; }

private:
    QString message_;
    unsigned int errno_;
    QString sqlState_;
    QString sql_;
};

/// The connection was lost or could not be made (2002, 2003, 2006, 2013...).
class ConnectionLost : public DbError {
    using DbError::DbError;
};

/// A lock wait timeout or deadlock (1205, 1213): the transaction may be retried.
class LockConflict : public DbError {
    using DbError::DbError;
};

/// A duplicate key (1062): "Duplicate entry '...' for key '...'".
class DuplicateKey : public DbError {
    using DbError::DbError;
};

/// A write the year's rows refuse: a trigger's SIGNAL of SQLSTATE 45000
/// (server error 1644), whose text is the refusal the user reads, as
/// SetRefusalText() words it. The statement wrote nothing; the caller's unit
/// is the caller's to roll back.
class Refused : public DbError {
    using DbError::DbError;
};

/// Turns the text of a refusal the rows signal into the text the user reads
/// (a subsystem whose triggers signal in a form of their own gives the whole
/// message from it); `text` as it came when it is not such a refusal.
using RefusalText = QString (*)(const QString& text);
/// Sets the one routine Refused's message passes through, for the whole
/// process (the program sets it once at its start, before any connection
/// writes); none: the server's text as it is.
void SetRefusalText(RefusalText words);

/// The SQLSTATE of a refusal the year's own rows give: a trigger that refuses
/// a state that must never exist, whoever writes it. Its message is the text
/// the user reads, whole.
inline const QString kRowRefusalState = QStringLiteral("45R01");

/// A write the rows refused (SQLSTATE kRowRefusalState): message() is the
/// refusal as the user reads it. Nothing of the statement was written; the
/// transaction it ran in is still open.
class RowRefused : public DbError {
    using DbError::DbError;
};

/// Raised by an event handler to stop the operation silently, as the
/// platform's Abort did: the dataset keeps its state and values and the
/// caller shows nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// Throws the DbError subclass that fits the server's error number (and,
/// for a refusal of the rows, its SQLSTATE).
[[noreturn]] void throwServerError(const QString& message, unsigned int serverErrno,
                                   const QString& sqlState, const QString& sql);

} // namespace db
