#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

class QIODevice;

namespace update {

/// The payload cannot be read or one of its items is damaged.
class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One item as the payload stores it.
struct PayloadEntry {
    QString resource;
    QString fileName;
    qint64 size = 0; ///< bytes of the item
    qint64 offset = 0; ///< where its bytes start in the file
    QByteArray digest; ///< FileDigest of the item's bytes
};

/// What the build puts into the payload: an item's names and its file.
struct PayloadSource {
    QString resource;
    QString fileName;
    QString path;
};

/// The payload appended to the update program's executable: a header that
/// lists every item with its size and digest, the items' bytes as they are,
/// and a trailer of 16 bytes at the very end (a mark and the header's
/// offset), so the program finds it by reading its own file from the end.
/// Nothing is read before open().
class Payload {
public:
    /// Reads the header of the payload at the end of `path`. Throws
    /// PayloadError when the file has none or it is cut short.
    static Payload open(const QString& path);

    const std::vector<PayloadEntry>& entries() const { return entries_; }
    /// The item's bytes. Throws PayloadError when they cannot be read.
    QByteArray read(const PayloadEntry& entry) const;
    /// Writes the item's bytes to `out` block by block; false when they
    /// cannot be read or written.
    bool extract(const PayloadEntry& entry, QIODevice& out) const;

private:
    QString path_;
    std::vector<PayloadEntry> entries_;
};

/// Appends a payload of `items` (in their order) at the current end of
/// `out`. Throws PayloadError when an item's file cannot be read or the
/// output cannot be written.
void WritePayload(QIODevice& out, const std::vector<PayloadSource>& items);

/// The digest (BLAKE2b-256) of a file's bytes, read in blocks; empty when it
/// cannot be read.
QByteArray FileDigest(const QString& path);

} // namespace update
