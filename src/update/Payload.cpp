/*
 * Writes and reads a set of files appended to the end of another file. WritePayload puts down a
 * header with names, sizes and digests, then the items' bytes, then a trailer holding the header's
 * offset. Payload::open goes the other way, from trailer to header, and works out each item's
 * offset from the sizes. read and extract open the file again for each call and rely on those
 * offsets; neither compares the digest, which is left to the caller.
 */
#include "update/Payload.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace update {

namespace {

constexpr char kHeaderMark[] = "BKUPDPL1";
constexpr char kTrailerMark[] = "BKUPDEND";
constexpr qint64 kTrailerSize = 16;
// A cryptographic hash that Qt computes several times faster than SHA-256.
constexpr auto kDigest = QCryptographicHash::Blake2b_256;
constexpr qint64 kBlock = 1 << 20;

QDataStream& prepared(QDataStream& s)
{
    // Writer and reader both go through here, since byte order and stream version decide how the
    // numbers, strings and byte arrays are laid out. A change on one side alone makes existing
    // payloads unreadable.
    s.setByteOrder(QDataStream::BigEndian);
    s.setVersion(QDataStream::Qt_6_0);
    return s;
}

} // namespace

QByteArray FileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(kDigest);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

Payload Payload::open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PayloadError(QStringLiteral("Fajl %1 nije moguce otvoriti: %2").arg(path, f.errorString()).toStdString());
    const auto broken = [&] {
        return PayloadError(QStringLiteral("Program %1 ne sadrzi ispravne fajlove za update.").arg(path).toStdString());
    };
    if (f.size() < kTrailerSize || !f.seek(f.size() - kTrailerSize))
        throw broken();
    const QByteArray trailer = f.read(kTrailerSize);
    if (trailer.size() != kTrailerSize || !trailer.startsWith(kTrailerMark))
        throw broken();
    // The first 8 bytes of the trailer are the mark, the other 8 the header's offset as a
    // big-endian qint64.
    QDataStream offsetStream(trailer.mid(8));
    qint64 start = 0;
    prepared(offsetStream) >> start;
    if (start < 0 || start >= f.size() - kTrailerSize || !f.seek(start))
        throw broken();

    QDataStream in(&f);
    prepared(in);
    QByteArray mark(8, '\0');
    in.readRawData(mark.data(), 8);
    quint32 count = 0;
    in >> count;
    // The count is checked before the loop, so a damaged header cannot make it read entries
    // without end.
    if (mark != kHeaderMark || count > 1000)
        throw broken();
    Payload p;
    p.path_ = path;
    for (quint32 i = 0; i < count; ++i) {
        PayloadEntry e;
        in >> e.resource >> e.fileName >> e.size >> e.digest;
        p.entries_.push_back(e);
    }
    // A stream that runs out keeps its error status, so one check after the loop covers every
    // field read above.
    if (in.status() != QDataStream::Ok)
        throw broken();
    // The stream does not read ahead, so the file now stands at the first item's byte. With the
    // header ending at 300, items of 100 and 50 bytes get the offsets 300 and 400, and the second
    // must end before the trailer begins.
    qint64 offset = f.pos();
    for (PayloadEntry& e : p.entries_) {
        e.offset = offset;
        offset += e.size;
        if (e.size < 0 || offset > f.size() - kTrailerSize)
            throw broken();
    }
    return p;
}

QByteArray Payload::read(const PayloadEntry& entry) const
{
    QFile f(path_);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly) && f.seek(entry.offset))
        bytes = f.read(entry.size);
    if (bytes.size() != entry.size)
        throw PayloadError(
            QStringLiteral("Fajl %1 nije moguce procitati iz programa.").arg(entry.fileName).toStdString());
    return bytes;
}

bool Payload::extract(const PayloadEntry& entry, QIODevice& out) const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(entry.offset))
        return false;
    for (qint64 left = entry.size; left > 0;) {
        // An item of 2.5 MiB goes out as blocks of 1, 1 and 0.5 MiB. An empty block while bytes
        // are still due means the file ended early or failed.
        const QByteArray block = f.read(std::min(left, kBlock));
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
        left -= block.size();
    }
    return true;
}

void WritePayload(QIODevice& out, const std::vector<PayloadSource>& items)
{
    // The header is completed in memory first, so an item that cannot be read throws before
    // anything is written to the output.
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    prepared(h);
    h.writeRawData(kHeaderMark, 8);
    h << quint32(items.size());
    for (const PayloadSource& item : items) {
        const QFileInfo info(item.path);
        const QByteArray digest = FileDigest(item.path);
        if (!info.isFile() || digest.isEmpty())
            throw PayloadError(QStringLiteral("Fajl %1 nije moguce procitati.").arg(item.path).toStdString());
        h << item.resource << item.fileName << qint64(info.size()) << digest;
    }
    // The offset counts from the start of the output, not of the payload, so the output must
    // already stand behind the executable's bytes.
    const qint64 start = out.pos();
    bool ok = out.write(header) == header.size();
    for (const PayloadSource& item : items) {
        QFile f(item.path);
        ok = ok && f.open(QIODevice::ReadOnly);
        while (ok && !f.atEnd()) {
            const QByteArray block = f.read(kBlock);
            ok = !block.isEmpty() && out.write(block) == block.size();
        }
    }
    QByteArray trailer(kTrailerMark, 8);
    // Append makes the stream write after the mark instead of over it.
    QDataStream t(&trailer, QIODevice::WriteOnly | QIODevice::Append);
    prepared(t) << start;
    ok = ok && out.write(trailer) == kTrailerSize;
    if (!ok)
        throw PayloadError(QStringLiteral("Payload nije moguce upisati: %1").arg(out.errorString()).toStdString());
}

} // namespace update
