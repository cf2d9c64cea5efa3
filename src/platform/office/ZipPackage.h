#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace office {

/// The parts of an Office Open XML package (a zip archive) held in memory,
/// in the archive's order. Reading a missing, empty or damaged file throws
/// OfficeError; writing goes to a temporary name beside the target, which is
/// renamed over it once complete.
class ZipPackage {
public:
    /// The largest part a package may hold once inflated, and the largest
    /// sum of its parts: a workbook of a few kilobytes may inflate to
    /// gigabytes (a zip bomb); beyond these it is refused before inflating.
    static constexpr qint64 kMaxPartBytes = 64LL << 20;
    static constexpr qint64 kMaxPackageBytes = 256LL << 20;

    /// Which parts to read: true for a part name that is needed (all when empty).
    using PartFilter = std::function<bool(const QString& name)>;

    /// Reads the parts `wanted` accepts; the others are not inflated. A part
    /// or a sum beyond the limits throws OfficeError (TooLarge).
    static ZipPackage read(const QString& path, const PartFilter& wanted = {});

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
