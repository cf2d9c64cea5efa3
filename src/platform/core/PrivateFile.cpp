/*
 * Writes files that only their owner may access and turns write failures into Serbian messages.
 * Content goes to a QSaveFile temporary whose permissions are narrowed on opening, and it replaces
 * the target only on commit, so a failed write leaves an existing file as it was. The message
 * builder reads the error state of the same file object, so it must run while that object still
 * exists.
 */
#include "platform/core/PrivateFile.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace core {

bool PrivateSaveFile::open(OpenMode flags)
{
    if (!QSaveFile::open(flags))
        return false;
    // The temporary file takes the rights of the file it replaces, or the
    // umask's: narrowed before a byte is written.
    if (!setPermissions(kOwnerOnly)) {
        // After cancelWriting(), commit() discards the temporary file instead of renaming it, so
        // the target stays untouched and nothing with wider permissions is left behind.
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

QString FileProblem(const QFileDevice& file)
{
    // The system's texts (strerror) that a user meets when writing a file.
    static const struct {
        const char* system;
        const char* told;
    } causes[] = {
        {"Permission denied", "nemate prava pristupa tom folderu ili fajlu"},
        {"Operation not permitted", "nemate prava pristupa tom folderu ili fajlu"},
        {"No such file or directory", "folder ne postoji"},
        {"Not a directory", "folder ne postoji"},
        {"No space left on device", "na disku nema mesta"},
        {"Disk quota exceeded", "na disku nema mesta"},
        {"Read-only file system", "na taj disk ne može da se piše"},
        {"Is a directory", "pod tim nazivom već postoji folder"},
        {"File name too long", "naziv fajla je predugačak"},
        {"Input/output error", "disk je javio grešku"},
    };
    const QString system = file.errorString();
    // The first matching text wins, compared without regard to case. The error code is consulted
    // only afterwards, and an unmatched cause is quoted in the system's own words.
    for (const auto& c : causes)
        if (system.contains(QLatin1String(c.system), Qt::CaseInsensitive))
            return QString::fromUtf8(c.told);
    if (file.error() == QFileDevice::PermissionsError)
        return QStringLiteral("nemate prava pristupa tom folderu ili fajlu");
    return QStringLiteral("sistem je javio grešku (") + system + u')';
}

QString WriteFailure(const QString& path, const QFileDevice& file)
{
    return QStringLiteral("Fajl ") + QDir::toNativeSeparators(path) + QStringLiteral(" ne može da se upiše: ")
        + FileProblem(file) + QString::fromUtf8(kWriteAdvice);
}

void WritePrivateFile(const QString& path, const QByteArray& bytes)
{
    PrivateSaveFile file(path);
    // The steps run left to right and stop at the first failure, so a short write never reaches
    // commit() and the uncommitted temporary is dropped when the object is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(WriteFailure(path, file).toStdString());
}

} // namespace core
