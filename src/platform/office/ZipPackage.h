#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace office {

/// The parts of an Office Open XML package (a zip archive) held in memory,
/// in the archive's order. Reading a missing, empty or damaged file throws
/// OfficeError; writing goes to a temporary name beside the target, which is
/// renamed over it once complete.
class ZipPackage {
public:
    static ZipPackage read(const QString& path);

    bool contains(const QString& name) const { return find(name) != nullptr; }
    /// The bytes of a part; empty when it is absent.
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& data);
    void removePart(const QString& name);
    QStringList partNames() const;

    void write(const QString& path) const;

private:
    const std::pair<QString, QByteArray>* find(const QString& name) const;
    std::vector<std::pair<QString, QByteArray>> parts_;
};

/// Renames a finished temporary file over `path` (replacing it); throws
/// OfficeError on failure and removes the temporary file.
void replaceFile(const QString& temporary, const QString& path);
/// A temporary name in the folder of `path`, for writing it safely.
QString temporaryNameFor(const QString& path);

} // namespace office
