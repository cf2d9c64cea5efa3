/*
 * Hands a path to the opener function held in one static shared by both calls, or to the desktop
 * while that function is empty.
 */
#include "platform/office/OpenFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace office {

namespace {
FileOpener& opener()
{
    static FileOpener f;
    return f;
}
} // namespace

bool openWithDefaultApplication(const QString& path)
{
    if (opener())
        return opener()(path);
    // A relative path is resolved against the current folder first, because a local file URL needs
    // an absolute one.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

FileOpener setFileOpener(FileOpener f)
{
    return std::exchange(opener(), std::move(f));
}

} // namespace office
