#include "platform/core/Version.h"

#include <QStringList>

namespace core {

QString FileVersionText()
{
    return QStringLiteral(BRENVIK_VERSION_TEXT);
}

int VersionNumber(const QString& dotted)
{
    const QStringList parts = dotted.split(u'.');
    int result = 0;
    for (int i = 0; i < 4; ++i) {
        const int part = i < parts.size() ? parts[i].trimmed().toInt() : 0;
        result = result * 10 + part;
    }
    return result;
}

} // namespace core
