/*
 * Composes the names and folders of the statement workbooks and claims a free file on disk for
 * them. WorkbookFileName and WorkbookFolder only build text, while ReserveNumberedFile touches the
 * disk and leaves an empty file behind for its caller to fill. A new WorkbookKind needs a case
 * both in workbookStem and in WorkbookFileName, or its name lacks the stem or the bracket.
 */
#include "statements/StatementFiles.h"

#include "platform/core/PrivateFile.h"
#include "treasury/ExportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace statements {

using treasury::SafeFileNamePart;

namespace {

// Some kinds share a stem, so for the same user and date both general ledger kinds get the same
// name; ReserveNumberedFile then tells the files apart by number.
QString workbookStem(WorkbookKind kind)
{
    switch (kind) {
    case WorkbookKind::Subsidiary:
    case WorkbookKind::StandardSubsidiary:
        return u"PomocnaKnjiga"_s;
    case WorkbookKind::WithoutTransfers:
        return u"PomocnaKnjigaBezTransfera"_s;
    case WorkbookKind::BothLedgers:
        return u"PomocnaIGlavnaKnjiga"_s;
    case WorkbookKind::GeneralLedger:
    case WorkbookKind::StandardGeneralLedger:
        return u"GlavnaKnjiga"_s;
    case WorkbookKind::StandardBothLedgers:
        return u"PomocnaGlavnaKnjiga"_s;
    }
    return {};
}

/// "(FK <text>)" for a functional classification text, nothing without one.
QString classificationBracket(const QString& functionalClass)
{
    const QString fk = SafeFileNamePart(functionalClass);
    return fk.isEmpty() ? QString() : u"(FK "_s + fk + u')';
}

/// The program-budget bracket: the chosen boxes (and the evidence account)
/// joined by "_", or the classification text's bracket when none is given.
QString programBracket(const WorkbookNameParts& p, bool withEvidence)
{
    // Emptiness is tested after the code has been made fit for a file name, so a box with nothing
    // usable left adds no bare label.
    QStringList parts;
    auto add = [&](const char16_t* label, const QString& code) {
        const QString safe = SafeFileNamePart(code);
        if (!safe.isEmpty())
            parts << QString::fromUtf16(label) + safe;
    };
    add(u"Program_", p.program);
    add(u"FK_", p.classification);
    add(u"PA_", p.activity);
    add(u"PR_", p.project);
    if (withEvidence)
        add(u"EvidRac_", p.evidenceAccount);
    // The classification text is a fallback only: once one box is given, it no longer shows in the
    // name.
    if (parts.isEmpty())
        return classificationBracket(p.functionalClass);
    return u'(' + parts.join(u'_') + u')';
}

} // namespace

QString WorkbookFileName(WorkbookKind kind, const QString& directUser, const QDate& closing,
                         const WorkbookNameParts& parts)
{
    QString bracket;
    switch (kind) {
    case WorkbookKind::Subsidiary:
        bracket = programBracket(parts, true);
        break;
    case WorkbookKind::BothLedgers:
        bracket = programBracket(parts, false);
        break;
    case WorkbookKind::WithoutTransfers:
    case WorkbookKind::StandardSubsidiary:
    case WorkbookKind::StandardBothLedgers:
        bracket = classificationBracket(parts.functionalClass);
        break;
    case WorkbookKind::GeneralLedger:
    case WorkbookKind::StandardGeneralLedger:
        break;
    }
    return u"Obrazac5Dir"_s + SafeFileNamePart(directUser) + u"Datum"_s + closing.toString(u"dd.MM.yyyy"_s)
           + workbookStem(kind) + bracket + u".xlsx"_s;
}

QString WorkbookFolder(const QString& exportFolder, int activeYear)
{
    return QDir(exportFolder).filePath(u"Obrazac5-Izvoz/Godina"_s + QString::number(activeYear));
}

QString ReserveNumberedFile(const QString& folder, const QString& fileName)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Folder %1 se ne moze napraviti").arg(folder).toStdString());
    // The date puts dots inside the name, so the base must run to the last dot:
    // "Datum31.03.2024GlavnaKnjiga.xlsx" becomes "Datum31.03.2024GlavnaKnjiga_1.xlsx". Cutting at
    // the first dot would lose most of the date.
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // The plain name is tried first, then "_1" up to "_99999"; after that the exception below the
    // loop is thrown.
    for (int n = 0; n < 100000; ++n) {
        const QString name = n == 0 ? fileName : base + u'_' + QString::number(n) + suffix;
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        // NewOnly makes the open fail on an existing file, so testing and taking the name are one
        // step; a separate exists() check before it would leave a gap for another workstation.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A failed open with the file present means the name is taken, and the loop goes on.
        // Without the file the folder itself refuses, and trying further numbers would only repeat
        // the failure.
        if (!file.exists())
            throw std::runtime_error(
                QStringLiteral("Fajl %1 se ne moze napraviti: %2%3")
                    .arg(QDir::toNativeSeparators(path), core::FileProblem(file), QString::fromUtf8(core::kWriteAdvice))
                    .toStdString());
    }
    throw std::runtime_error(QStringLiteral("Nema slobodnog imena fajla u %1").arg(folder).toStdString());
}

} // namespace statements
