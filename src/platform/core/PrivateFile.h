#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace core {

/// The rights of every file the program writes: read and write for its
/// owner, nothing for anyone else. The files hold personal identification
/// numbers, names and pay (exports, workbooks, PDFs), or a firm's data.
inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

/// A file written under a temporary name beside its path and renamed over
/// it on commit() (QSaveFile), readable by its owner only from the moment it
/// is opened, whatever the process's umask or the rights of a file it
/// replaces.
///
/// @code
///   core::PrivateSaveFile file(path);
///   if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
///       throw ...;
/// @endcode
class PrivateSaveFile : public QSaveFile {
public:
    explicit PrivateSaveFile(const QString& name)
        : QSaveFile(name)
    {
    }
    bool open(OpenMode flags) override;
};

/// Makes a finished file (or one being written) owner-only; false when the
/// rights cannot be set.
bool MakeOwnerOnly(const QString& path);

/// Why `file` could not be written or read, in the user's words: the
/// system's own text (English, "Permission denied") told in Serbian, the
/// system's text itself only for a cause not listed.
QString FileProblem(const QFileDevice& file);

/// What to do about a file that cannot be written, and one that cannot be
/// read: the end of a message that names the file and FileProblem().
inline constexpr const char* kWriteAdvice
    = ". Izaberite drugi folder ili oslobodite mesto i proverite prava pisanja, pa pokušajte ponovo.";
inline constexpr const char* kReadAdvice = ". Proverite da li fajl postoji i da li imate prava da ga čitate.";

/// The message of a file that could not be written: the file, why, and what
/// to do ("Fajl … ne može da se upiše: folder ne postoji. Izaberite drugi
/// folder …", kWriteAdvice).
QString WriteFailure(const QString& path, const QFileDevice& file);

/// Writes `bytes` as the whole of the file at `path` through
/// PrivateSaveFile (owner-only, under a temporary name until complete).
/// Throws std::runtime_error with WriteFailure() when it cannot.
void WritePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace core
