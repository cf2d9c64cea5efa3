/*
 * Chooses where workbooks made for viewing go and gives them unused names.
 * NewViewingWorkbookPath() has ViewingFolder() create and restrict the folder, then
 * NewWorkbookPathIn() builds a name there from the stem and the current local time. The override
 * is a single static string that ViewingFolder() reads on each call, so a change takes effect at
 * the next one.
 */
#include "platform/office/ViewingFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace office {

namespace {

QString& overridden()
{
    static QString folder;
    return folder;
}

constexpr QFileDevice::Permissions kOwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

QString ViewingFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = overridden().isEmpty() ? QDir(base).filePath(QStringLiteral("Brenvik pregled"))
                                                  : overridden();
    // mkpath() also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            ("Folder " + QDir::toNativeSeparators(folder) + " za radne sveske ne može da se napravi.").toStdString());
    // Owner-only, also when it was made earlier or by hand with wider rights.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Rights are set only when group or others hold some: 0755 becomes 0700, while 0700 or 0500 is
    // left alone.
    if ((QFile::permissions(folder) & others) && !QFile::setPermissions(folder, kOwnerOnly))
        throw std::runtime_error(("Folderu " + QDir::toNativeSeparators(folder)
                                  + " ne mogu da se ograniče prava na vlasnika.")
                                     .toStdString());
    return folder;
}

QString NewViewingWorkbookPath(const QString& stem)
{
    return NewWorkbookPathIn(ViewingFolder(), stem);
}

QString NewWorkbookPathIn(const QString& where, const QString& stem)
{
    const QDir folder(where);
    const QString name = stem + u' ' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = folder.filePath(name + QStringLiteral(".xlsx"));
    // exists() follows links and is false for a dangling one, so the link test keeps such a name
    // from counting as free.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = folder.filePath(name + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").xlsx"));
    return path;
}

void setViewingFolderForTests(const QString& folder)
{
    overridden() = folder;
}

} // namespace office
