/*
 * Builds the exception, keeping its text both as UTF-8 for what() and as a QString for message().
 */
#include "platform/office/OfficeError.h"

namespace office {

OfficeError::OfficeError(Kind kind, const QString& message, const QString& fileName)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), fileName_(fileName)
{
}

} // namespace office
