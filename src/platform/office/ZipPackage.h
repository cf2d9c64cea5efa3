#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct zip;

namespace office {

/// A part of a package read as a stream of bytes (inflated as it is read,
/// never held whole). A part that turns out damaged, or that inflates beyond
/// what it declared or beyond ZipPackage::kMaxPartBytes, ends early: its
/// reader sees the bytes end, and throwIfFailed() then throws the refusal.
class PartStream : public QIODevice {
public:
    virtual void throwIfFailed() const {}
};

/// Where the parts of a package come from: an archive read part by part, or
/// a package held in memory.
class PartSource {
public:
    using PartFilter = std::function<bool(const QString& name)>;

    virtual ~PartSource() = default;
    virtual bool contains(const QString& name) const = 0;
    /// The part `name` opened for reading; an absent part reads as empty.
    virtual std::unique_ptr<PartStream> open(const QString& name) const = 0;
    /// The bytes of a part, whole; empty when it is absent. Throws as
    /// PartStream::throwIfFailed does.
    virtual QByteArray part(const QString& name) const;
};

/// A zip archive open for reading its parts one at a time, each as a stream
/// (what a reader of a sheet needs: the part is never held whole). Opening a
/// missing, empty or damaged file throws OfficeError, and so does a part
/// `wanted` accepts whose declared size, or the sum of theirs, is beyond
/// ZipPackage's limits (TooLarge) - before anything is inflated.
class ZipArchive : public PartSource {
public:
    explicit ZipArchive(const QString& path, const PartFilter& wanted = {});
    ~ZipArchive() override;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const override;
    std::unique_ptr<PartStream> open(const QString& name) const override;
    /// The parts `wanted` accepted, in the archive's order.
    QStringList partNames() const;

    /// How many archives this process has opened for reading: a check that
    /// a reading of one file opens it once.
    static int openedCount();

private:
    struct Entry {
        QString name;
        quint64 index;
        qint64 size;
    };
    void listParts(const PartFilter& wanted);
    const Entry* find(const QString& name) const;
    QString path_;
    zip* archive_ = nullptr;
    std::vector<Entry> entries_;
};

/// The parts of an Office Open XML package (a zip archive) held in memory,
/// in the archive's order. Reading a missing, empty or damaged file throws
/// OfficeError; writing goes to a temporary name beside the target, which is
/// renamed over it once complete.
class ZipPackage : public PartSource {
public:
    /// The largest part a package may hold once inflated, and the largest
    /// sum of its parts: a workbook of a few kilobytes may inflate to
    /// gigabytes (a zip bomb); beyond these it is refused before inflating,
    /// or as soon as a part inflates beyond what it declared.
    static constexpr qint64 kMaxPartBytes = 64LL << 20;
    static constexpr qint64 kMaxPackageBytes = 256LL << 20;

    /// Reads the parts `wanted` accepts; the others are not inflated. A part
    /// or a sum beyond the limits throws OfficeError (TooLarge).
    static ZipPackage read(const QString& path, const PartFilter& wanted = {});

    bool contains(const QString& name) const override { return find(name) != nullptr; }
    std::unique_ptr<PartStream> open(const QString& name) const override;
    /// The bytes of a part; empty when it is absent.
    QByteArray part(const QString& name) const override;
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
