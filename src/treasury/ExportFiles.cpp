/*
 * Builds the folder and file name of an export and puts its bytes on disk. ExportFolder and
 * ExportFileName only compose text and touch no disk; the folder itself comes into being in
 * WriteExportFile. The user code and the suffix go through SafeFileNamePart before they enter a
 * name, while prefix and extension are taken as given.
 */
#include "treasury/ExportFiles.h"

#include "platform/core/Transliteration.h"
#include "platform/core/PrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace treasury {

QString DailyNumberText(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString SafeFileNamePart(const QString& text)
{
    // Diacritics go first, since the loop would otherwise drop such letters whole: "../Č-1"
    // becomes "C-1".
    const QString plain = core::StripDiacritics(text);
    QString out;
    for (const QChar c : plain) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == u'_')
            out += c;
    }
    return out;
}

QString ExportFolder(const QString& exportFolder, ExportFolderKind kind, const QDate& date)
{
    QString sub;
    switch (kind) {
    case ExportFolderKind::Commitments: sub = u"XML izvoz/Obaveze"_s; break;
    case ExportFolderKind::Payments: sub = u"XML izvoz/Placanja"_s; break;
    case ExportFolderKind::SpiriCommitments: sub = u"XML izvoz/Spiri/Obaveze"_s; break;
    }
    return QDir::toNativeSeparators(QDir(exportFolder).filePath(sub + u'/' + date.toString(u"yyyyMMdd"_s)));
}

QString ExportFileName(const QString& prefix, const QDate& date, const QString& userCode, qint64 dailyNumber,
                       const QString& suffix, const QString& extension)
{
    // Filtered before the empty test, so a suffix such as "./" adds no dangling "_".
    const QString safeSuffix = SafeFileNamePart(suffix);
    return prefix + date.toString(u"yyyyMMdd"_s) + u'_' + SafeFileNamePart(userCode) + u'_'
        + DailyNumberText(dailyNumber) + (safeSuffix.isEmpty() ? QString() : u'_' + safeSuffix) + extension;
}

void WriteExportFile(const QString& path, const QByteArray& bytes)
{
    const auto fail = [&](const QString& reason) {
        throw std::runtime_error((u"Fajl "_s + QDir::toNativeSeparators(path) + u" nije upisan: "_s + reason)
                                     .toStdString());
    };
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a real failure stops the export
    // here.
    if (!QDir().mkpath(folder))
        fail(u"folder se ne može napraviti"_s + QString::fromUtf8(core::kWriteAdvice));
    core::WritePrivateFile(path, bytes);
}

} // namespace treasury
