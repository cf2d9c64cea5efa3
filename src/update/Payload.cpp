#include "update/Payload.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

namespace update {

namespace {

constexpr char kHeaderMark[] = "BKUPDPL1";
constexpr char kTrailerMark[] = "BKUPDEND";
constexpr qint64 kTrailerSize = 16;
// Fast compression: the programs are most of the payload and the build
// writes it on every change of either edition.
constexpr int kCompressionLevel = 1;

QDataStream& prepared(QDataStream& s)
{
    s.setByteOrder(QDataStream::BigEndian);
    s.setVersion(QDataStream::Qt_6_0);
    return s;
}

} // namespace

QByteArray FileSha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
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
    if (mark != kHeaderMark || count > 1000)
        throw broken();
    Payload p;
    p.path_ = path;
    for (quint32 i = 0; i < count; ++i) {
        PayloadEntry e;
        quint8 compressed = 0;
        in >> e.resource >> e.fileName >> e.size >> e.storedSize >> compressed >> e.sha256;
        e.compressed = compressed != 0;
        p.entries_.push_back(e);
    }
    if (in.status() != QDataStream::Ok)
        throw broken();
    qint64 offset = f.pos();
    for (PayloadEntry& e : p.entries_) {
        e.offset = offset;
        offset += e.storedSize;
        if (e.size < 0 || e.storedSize < 0 || offset > f.size() - kTrailerSize)
            throw broken();
    }
    return p;
}

QByteArray Payload::read(const PayloadEntry& entry) const
{
    QFile f(path_);
    QByteArray stored;
    if (f.open(QIODevice::ReadOnly) && f.seek(entry.offset))
        stored = f.read(entry.storedSize);
    if (stored.size() != entry.storedSize)
        throw PayloadError(
            QStringLiteral("Fajl %1 nije moguce procitati iz programa.").arg(entry.fileName).toStdString());
    QByteArray bytes = entry.compressed ? qUncompress(stored) : stored;
    if (bytes.size() != entry.size)
        throw PayloadError(QStringLiteral("Fajl %1 u programu je ostecen.").arg(entry.fileName).toStdString());
    return bytes;
}

void WritePayload(QIODevice& out, const std::vector<PayloadSource>& items)
{
    std::vector<QByteArray> blobs;
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    prepared(h);
    h.writeRawData(kHeaderMark, 8);
    h << quint32(items.size());
    for (const PayloadSource& item : items) {
        QFile f(item.path);
        if (!f.open(QIODevice::ReadOnly))
            throw PayloadError(
                QStringLiteral("Fajl %1 nije moguce procitati: %2").arg(item.path, f.errorString()).toStdString());
        const QByteArray bytes = f.readAll();
        QByteArray stored = qCompress(bytes, kCompressionLevel);
        // Kept as they are when compression gains less than a tenth.
        const bool compressed = stored.size() < bytes.size() - bytes.size() / 10;
        if (!compressed)
            stored = bytes;
        h << item.resource << item.fileName << qint64(bytes.size()) << qint64(stored.size())
          << quint8(compressed ? 1 : 0) << QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        blobs.push_back(std::move(stored));
    }
    const qint64 start = out.pos();
    bool ok = out.write(header) == header.size();
    for (const QByteArray& blob : blobs)
        ok = ok && out.write(blob) == blob.size();
    QByteArray trailer(kTrailerMark, 8);
    QDataStream t(&trailer, QIODevice::WriteOnly | QIODevice::Append);
    prepared(t) << start;
    ok = ok && out.write(trailer) == kTrailerSize;
    if (!ok)
        throw PayloadError(QStringLiteral("Payload nije moguce upisati: %1").arg(out.errorString()).toStdString());
}

} // namespace update
