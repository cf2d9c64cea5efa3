#include "platform/office/ZipPackage.h"

#include "platform/office/OfficeError.h"
#include "platform/core/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <zip.h>

#include <filesystem>
#include <system_error>

namespace office {

namespace {

QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    QString s = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return s;
}

} // namespace

ZipPackage ZipPackage::read(const QString& path, const PartFilter& wanted)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Datoteka ne postoji: %1").arg(path), path);
    if (info.size() == 0)
        throw OfficeError(OfficeError::Kind::Empty, QStringLiteral("Datoteka je prazna: %1").arg(path), path);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        const auto kind = err == ZIP_ER_OPEN || err == ZIP_ER_NOENT || err == ZIP_ER_READ
                              ? OfficeError::Kind::Missing
                              : OfficeError::Kind::Malformed;
        throw OfficeError(kind, QStringLiteral("Datoteka %1 nije ispravna Excel radna sveska (%2)")
                                    .arg(path, zipErrorText(err)),
                          path);
    }
    ZipPackage pkg;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    qint64 total = 0;
    const auto tooLarge = [&](const QString& part) {
        zip_discard(za);
        throw OfficeError(OfficeError::Kind::TooLarge,
                          QStringLiteral("Datoteka %1 je prevelika za čitanje: deo %2 ima više od %3 MB podataka.")
                              .arg(path, part)
                              .arg(kMaxPartBytes >> 20),
                          path);
    };
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (wanted && !wanted(name))
            continue;
        // The size the archive declares is what zip_fread reads at most: a
        // part that claims less than it inflates to fails its check below.
        QByteArray data;
        if (st.valid & ZIP_STAT_SIZE) {
            if (st.size > static_cast<zip_uint64_t>(kMaxPartBytes))
                tooLarge(name);
            total += static_cast<qint64>(st.size);
            if (total > kMaxPackageBytes)
                tooLarge(name);
            data.resize(static_cast<qsizetype>(st.size));
        }
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_int64_t got = f ? zip_fread(f, data.data(), static_cast<zip_uint64_t>(data.size())) : -1;
        if (f)
            zip_fclose(f);
        if (got != data.size()) {
            zip_discard(za);
            throw OfficeError(OfficeError::Kind::Malformed,
                              QStringLiteral("Datoteka %1 je oštećena (deo %2)")
                                  .arg(path, QString::fromUtf8(st.name)),
                              path);
        }
        pkg.parts_.emplace_back(name, std::move(data));
    }
    zip_discard(za);
    return pkg;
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
    for (const auto& p : parts_) {
        // The buffers outlive zip_close: they belong to this package.
        zip_source_t* src = zip_source_buffer(za, p.second.constData(), static_cast<zip_uint64_t>(p.second.size()), 0);
        if (!src || zip_file_add(za, p.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
    }
    QString why;
    if (ok && zip_close(za) != 0) {
        why = QString::fromLocal8Bit(zip_strerror(za));
        ok = false;
    }
    if (!ok) {
        if (why.isEmpty())
            why = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        QFile::remove(tmp);
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("Datoteka %1 ne može da se upiše (%2)").arg(path, why), path);
    }
    replaceFile(tmp, path);
}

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
    if (ec) {
        QFile::remove(temporary);
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("Datoteka %1 ne može da se upiše (%2)")
                              .arg(path, QString::fromStdString(ec.message())),
                          path);
    }
}

} // namespace office
