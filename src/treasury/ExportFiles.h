#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace treasury {

// Where the Treasury files go and what they are called.
//
// Below the user's export folder (shell::Settings::exportFolder): `XML izvoz/Obaveze`, `XML izvoz/Placanja` and
// `XML izvoz/Spiri/Obaveze`, each with a folder per creation date
// "yyyymmdd". A name is the prefix ("COM" or "PSO"), the date, "_", the
// direct user's code, "_", the export's daily number of at least four
// digits, "_" and the firm's export suffix when it has one, and the
// extension (".xml"; ".XML" in the standard edition's batch files).
//
// @code
//   const QString folder = treasury::ExportFolder(exportFolder, treasury::ExportFolderKind::Commitments, day);
//   const QString name = treasury::ExportFileName(u"COM"_s, day, userCode, 1, u"A"_s, u".xml"_s);
//   // .../XML izvoz/Obaveze/20250314/COM20250314_01234_0001_A.xml
// @endcode

enum class ExportFolderKind {
    Commitments,      ///< XML izvoz/Obaveze
    Payments,         ///< XML izvoz/Placanja
    SpiriCommitments, ///< XML izvoz/Spiri/Obaveze
};

/// The daily number written with at least four digits (1 -> "0001",
/// 11 -> "0011", 10000 -> "10000").
QString DailyNumberText(qint64 number);

/// A stored text reduced to characters that are safe in a file name on
/// every platform: ASCII letters and digits, "-" and "_"; letters with
/// diacritics lose them (Č -> C), everything else is left out, so that a
/// stored suffix or code can neither leave the export folder ("..", "/")
/// nor make a name the file system refuses.
QString SafeFileNamePart(const QString& text);

/// The dated Treasury folder below `exportFolder` (platform separators).
QString ExportFolder(const QString& exportFolder, ExportFolderKind kind, const QDate& date);

/// The file name; the user code and the suffix pass through SafeFileNamePart.
QString ExportFileName(const QString& prefix, const QDate& date, const QString& userCode, qint64 dailyNumber,
                       const QString& suffix, const QString& extension);

/// Writes the whole file under a temporary name in its folder and renames it
/// over `path` only when every byte is on disk, so a failure leaves no file
/// or the previous one as it was. The folder and its missing parents are
/// created. The file is readable and writable by its owner only: the files
/// carry personal identification numbers. Throws std::runtime_error with
/// the path and the system's reason.
void WriteExportFile(const QString& path, const QByteArray& bytes);

} // namespace treasury
