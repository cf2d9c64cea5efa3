#include "platform/core/PrivateFile.h"

#include <QFile>

namespace core {

bool PrivateSaveFile::open(OpenMode flags)
{
    if (!QSaveFile::open(flags))
        return false;
    // The temporary file takes the rights of the file it replaces, or the
    // umask's: narrowed before a byte is written.
    if (!setPermissions(kOwnerOnly)) {
        cancelWriting();
        QSaveFile::commit();
        return false;
    }
    return true;
}

bool MakeOwnerOnly(const QString& path)
{
    return QFile::setPermissions(path, kOwnerOnly);
}

} // namespace core
