/*
 * Turns a failed statement's error number and SQLSTATE into the exception class a caller can
 * catch. The refusal text passes through one process-wide function pointer, kept atomic so that
 * setting and reading it need no lock.
 */
#include "platform/db/DbError.h"

#include <atomic>

namespace db {

namespace {

std::atomic<RefusalText> refusalText = nullptr;

} // namespace

void SetRefusalText(RefusalText words)
{
    refusalText = words;
}

DbError::DbError(const QString& message, unsigned int serverErrno, const QString& sqlState,
                 const QString& sql)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , errno_(serverErrno)
    , sqlState_(sqlState)
    , sql_(sql)
{
}

void throwServerError(const QString& message, unsigned int serverErrno, const QString& sqlState,
                      const QString& sql)
{
    // Tested before the number, because a SIGNAL normally arrives as 1644 whatever its SQLSTATE,
    // and the switch would make it a Refused.
    if (sqlState == kRowRefusalState) {
        throw RowRefused(message, serverErrno, sqlState, sql);
    }
    switch (serverErrno) {
    case 1644: {
        // Read once, so the pointer tested is the one called.
        const RefusalText words = refusalText;
        throw Refused(words ? words(message) : message, serverErrno, sqlState, sql);
    }
    case 1062:
        throw DuplicateKey(message, serverErrno, sqlState, sql);
    case 1205:
    case 1213:
        throw LockConflict(message, serverErrno, sqlState, sql);
    case 2002:
    case 2003:
    case 2005:
    case 2006:
    case 2013:
    case 2055:
        throw ConnectionLost(message, serverErrno, sqlState, sql);
    default:
        throw DbError(message, serverErrno, sqlState, sql);
    }
}

} // namespace db
