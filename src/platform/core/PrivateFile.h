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

} // namespace core
