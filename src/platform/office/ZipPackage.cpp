/*
 * Reads and writes zip packages with libzip, either part by part from an open archive or whole in
 * memory. Opening an archive lists the wanted entries and checks their declared sizes; each part
 * is then inflated through a stream that holds it to that size and remembers a fault until it is
 * asked. Loading a package drains those streams into byte arrays, which can be changed and written
 * out again. Writing fills a temporary file and renames it over the target, so a failure leaves
 * the former file in place. Failures surface as OfficeError.
 */
#include "platform/office/ZipPackage.h"

#include "platform/office/OfficeError.h"
#include "platform/core/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace office {

namespace {

QString zipErrorText(int code)
{
    // The text may belong to the error object, so it is copied into a QString before the object is
    // released.
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    QString s = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return s;
}

[[noreturn]] void refuseTooLarge(const QString& path, const QString& part)
{
    // The shift turns the limit into megabytes: 67108864 >> 20 is 64.
    throw OfficeError(OfficeError::Kind::TooLarge,
                      QStringLiteral("Datoteka %1 je prevelika za čitanje: deo %2 ima više od %3 MB podataka.")
                          .arg(path, part)
                          .arg(ZipPackage::kMaxPartBytes >> 20),
                      path);
}

[[noreturn]] void refuseDamaged(const QString& path, const QString& part)
{
    throw OfficeError(OfficeError::Kind::Malformed, QStringLiteral("Datoteka %1 je oštećena (deo %2)").arg(path, part),
                      path);
}

// Atomic, since archives may be opened on several threads. Counts successful openings for reading,
// including those then refused for their size; ZipPackage::write does not add to it.
std::atomic<int> archivesOpened{0};

/// The bytes of a part held in memory.
class MemoryStream : public PartStream {
public:
    explicit MemoryStream(QByteArray bytes) : bytes_(std::move(bytes)) { QIODevice::open(ReadOnly | Unbuffered); }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        // With 10 bytes and the position at 8, a read of 4 gets 2; at 10 it gets 0, the end, and
        // beyond that -1.
        const qint64 n = std::min(maxlen, bytes_.size() - pos());
        if (n <= 0)
            return n < 0 ? -1 : 0;
        std::memcpy(data, bytes_.constData() + pos(), static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

/// A part inflated from the archive as it is read. It yields at most the
/// size the archive declares for it (never beyond kMaxPartBytes, checked
/// when the archive was opened); a part that has more to give, or less,
/// ends as damaged or too large (throwIfFailed).
class InflatingStream : public PartStream {
public:
    // Takes over `file` and closes it in the destructor. The handle belongs to the ZipArchive's
    // zip, so the archive must outlive its streams.
    InflatingStream(const QString& path, const QString& name, zip_file_t* file, qint64 declared)
        : path_(path), name_(name), file_(file), declared_(declared)
    {
        QIODevice::open(ReadOnly | Unbuffered);
    }
    ~InflatingStream() override { zip_fclose(file_); }
    qint64 size() const override { return declared_; }

    // A failed read looks to the reader like an early end, so whoever consumes the stream calls
    // this after the last read to tell a fault from a complete part.
    void throwIfFailed() const override
    {
        if (fault_ == Fault::TooLarge)
            refuseTooLarge(path_, name_);
        if (fault_ == Fault::Damaged)
            refuseDamaged(path_, name_);
    }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        // A fault is final: later reads fail too and the first reason is kept.
        if (fault_ != Fault::None)
            return -1;
        // Progress is counted in inflated_, not taken from pos(), so the part is read front to
        // back. For a declared size of 100, reads of 64 get 64, then 36; the next finds nothing
        // wanted and goes to confirmEnd().
        const qint64 wanted = std::min(maxlen, declared_ - inflated_);
        if (wanted <= 0)
            return confirmEnd();
        const zip_int64_t got = zip_fread(file_, data, static_cast<zip_uint64_t>(wanted));
        if (got <= 0)
            return fail(Fault::Damaged); // less than it declared
        inflated_ += got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class Fault { None, Damaged, TooLarge };

    qint64 fail(Fault f)
    {
        fault_ = f;
        return -1;
    }

    /// At the declared size: the part must end here. What it inflates to
    /// beyond is counted (never kept) up to the limit.
    qint64 confirmEnd()
    {
        // Lets libzip inflate the surplus in small pieces, so its size costs no memory.
        char sink[16384];
        qint64 beyond = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file_, sink, sizeof sink);
            if (got < 0)
                return fail(Fault::Damaged);
            // A declared 100 that inflates to 150 leaves `beyond` at 50 here and is refused as
            // damaged; no surplus at all is a normal end.
            if (got == 0)
                return beyond == 0 ? 0 : fail(Fault::Damaged);
            beyond += got;
            // Stops the inflating as soon as the real size passes the limit, rather than following
            // a huge part to its end.
            if (declared_ + beyond > ZipPackage::kMaxPartBytes)
                return fail(Fault::TooLarge);
        }
    }

    QString path_;
    QString name_;
    zip_file_t* file_;
    qint64 declared_;
    qint64 inflated_ = 0;
    Fault fault_ = Fault::None;
};

} // namespace

// Allocates the declared size up front, then loops because one read may return less than was
// asked. An absent part opens as an empty stream and gives an empty array.
QByteArray PartSource::part(const QString& name) const
{
    const std::unique_ptr<PartStream> in = open(name);
    QByteArray bytes(in->size(), Qt::Uninitialized);
    qint64 got = 0;
    for (qint64 n = 0; got < bytes.size() && (n = in->read(bytes.data() + got, bytes.size() - got)) > 0;)
        got += n;
    // One read past the end: a part that has more to give is refused.
    char beyond;
    (void)in->read(&beyond, 1);
    in->throwIfFailed();
    bytes.truncate(got);
    return bytes;
}

ZipArchive::ZipArchive(const QString& path, const PartFilter& wanted) : path_(path)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Datoteka ne postoji: %1").arg(path), path);
    // Tested before zip_open so that an empty file gets its own error kind.
    if (info.size() == 0)
        throw OfficeError(OfficeError::Kind::Empty, QStringLiteral("Datoteka je prazna: %1").arg(path), path);
    int err = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!archive_) {
        // Errors in opening or reading the file count as Missing; the rest, such as a file that is
        // not a zip, count as Malformed.
        const auto kind = err == ZIP_ER_OPEN || err == ZIP_ER_NOENT || err == ZIP_ER_READ
                              ? OfficeError::Kind::Missing
                              : OfficeError::Kind::Malformed;
        throw OfficeError(kind, QStringLiteral("Datoteka %1 nije ispravna Excel radna sveska (%2)")
                                    .arg(path, zipErrorText(err)),
                          path);
    }
    ++archivesOpened;
    try {
        listParts(wanted);
    } catch (...) {
        zip_discard(archive_); // no destructor runs for a constructor that throws
        throw;
    }
}

void ZipArchive::listParts(const PartFilter& wanted)
{
    const zip_int64_t n = zip_get_num_entries(archive_, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Entries that cannot be examined or have no name are left out, as no one could ask for
        // them.
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (wanted && !wanted(name))
            continue;
        // The size the archive declares is what a part's stream yields at
        // most: a part that inflates to more is refused while it is read.
        qint64 size = 0;
        // An entry without a declared size keeps 0, so its stream yields nothing and any content
        // makes it damaged.
        if (st.valid & ZIP_STAT_SIZE) {
            // The single part is tested first, which keeps the cast and the sum within range. Four
            // parts of 64 MB add up to exactly 256 MB and pass; one byte more is refused. Parts
            // the filter rejects are not counted.
            if (st.size > static_cast<zip_uint64_t>(ZipPackage::kMaxPartBytes)
                || (total += static_cast<qint64>(st.size)) > ZipPackage::kMaxPackageBytes)
                refuseTooLarge(path_, name);
            size = static_cast<qint64>(st.size);
        }
        // The archive's own index is stored, because skipped entries make positions in entries_
        // differ from it.
        entries_.push_back({name, static_cast<quint64>(i), size});
    }
}

ZipArchive::~ZipArchive()
{
    // The archive was opened for reading, so there are no changes to save and it is discarded, not
    // closed.
    zip_discard(archive_);
}

int ZipArchive::openedCount()
{
    return archivesOpened;
}

// Names are compared without regard to case, and the first match in the archive's order wins.
const ZipArchive::Entry* ZipArchive::find(const QString& name) const
{
    for (const auto& e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool ZipArchive::contains(const QString& name) const
{
    return find(name) != nullptr;
}

QStringList ZipArchive::partNames() const
{
    QStringList names;
    for (const auto& e : entries_)
        names << e.name;
    return names;
}

std::unique_ptr<PartStream> ZipArchive::open(const QString& name) const
{
    const Entry* e = find(name);
    if (!e)
        return std::make_unique<MemoryStream>(QByteArray());
    zip_file_t* f = zip_fopen_index(archive_, e->index, 0);
    if (!f)
        refuseDamaged(path_, e->name);
    return std::make_unique<InflatingStream>(path_, e->name, f, e->size);
}

// Inflates the accepted parts one after another; the archive closes on return, so the package no
// longer depends on the file.
ZipPackage ZipPackage::read(const QString& path, const PartFilter& wanted)
{
    const ZipArchive archive(path, wanted);
    ZipPackage pkg;
    for (const QString& name : archive.partNames())
        pkg.parts_.emplace_back(name, archive.part(name));
    return pkg;
}

std::unique_ptr<PartStream> ZipPackage::open(const QString& name) const
{
    // The stream holds its own QByteArray, so a later setPart() or removePart() does not disturb a
    // reader.
    return std::make_unique<MemoryStream>(part(name));
}

const std::pair<QString, QByteArray>* ZipPackage::find(const QString& name) const
{
    for (const auto& p : parts_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QByteArray ZipPackage::part(const QString& name) const
{
    const auto* p = find(name);
    return p ? p->second : QByteArray();
}

// Replaces the data in place, keeping the part's position and the spelling of its stored name; a
// new name goes to the end.
void ZipPackage::setPart(const QString& name, const QByteArray& data)
{
    for (auto& p : parts_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = data;
            return;
        }
    parts_.emplace_back(name, data);
}

void ZipPackage::removePart(const QString& name)
{
    std::erase_if(parts_, [&](const auto& p) { return p.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList ZipPackage::partNames() const
{
    QStringList names;
    for (const auto& p : parts_)
        names << p.first;
    return names;
}

void ZipPackage::write(const QString& path) const
{
    const QString tmp = temporaryNameFor(path);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("Datoteka %1 ne može da se upiše (%2)").arg(path, zipErrorText(err)), path);
    bool ok = true;
    // zip_file_add only registers a part; libzip reads the buffers in zip_close, so parts_ must
    // stay unchanged until then.
    for (const auto& p : parts_) {
        // The buffers outlive zip_close: they belong to this package.
        zip_source_t* src = zip_source_buffer(za, p.second.constData(), static_cast<zip_uint64_t>(p.second.size()), 0);
        if (!src || zip_file_add(za, p.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the source only once zip_file_add succeeds; after a failure it is
            // still ours to free.
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
    }
    QString why;
    // A successful zip_close frees `za`, which must not be touched afterwards; a failed one leaves
    // it to be discarded below.
    if (ok && zip_close(za) != 0) {
        why = QString::fromLocal8Bit(zip_strerror(za));
        ok = false;
    }
    if (!ok) {
        // The reason is read before zip_discard, which frees the archive holding it.
        if (why.isEmpty())
            why = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        QFile::remove(tmp);
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("Datoteka %1 ne može da se upiše (%2)").arg(path, why), path);
    }
    replaceFile(tmp, path);
}

// For "/a/plan.xlsx" this gives "/a/.plan.xlsx.", 12 random hex digits and ".tmp". Being in the
// same folder keeps the later rename within one file system, and the random part keeps concurrent
// writers apart.
QString temporaryNameFor(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + u'/' + u'.' + fi.fileName() + u'.'
           + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
}

void replaceFile(const QString& temporary, const QString& path)
{
    // Every workbook the program finishes is its owner's only: they carry
    // names, personal numbers and pay.
    core::MakeOwnerOnly(temporary);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    // The error_code overload does not throw, which leaves room to remove the temporary file
    // first.
    if (ec) {
        QFile::remove(temporary);
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("Datoteka %1 ne može da se upiše (%2)")
                              .arg(path, QString::fromStdString(ec.message())),
                          path);
    }
}

} // namespace office
