#pragma once

#include <QDateTime>
#include <QString>

namespace update {

/// The longest path a run writes; a folder whose paths would be longer is
/// refused before anything is written.
inline constexpr int kMaxPathLength = 255;

/// The backup folder's name for a moment: "Bck", the day, ". ", the month,
/// " - ", then hour, minute and second joined by "." (no leading zeros, no
/// year): "Bck21. 11 - 14.5.9".
QString BackupFolderName(const QDateTime& when);

/// What a run ended with.
struct UpdateOutcome {
    bool installed = false; ///< all fifteen files are in place
    QString message; ///< the text to show; empty for nothing
    QString backupFolder; ///< the backup folder used, empty when none was needed
};

/// Lays the payload of the executable `payloadPath` down in `folder`:
///
/// 1. refuses a folder without the standard edition's program "Brenvik" or
///    whose paths would be too long, writing nothing;
/// 2. writes every item into a new private staging folder (owner only) and
///    checks each staged file against the SHA-256 stored with it;
/// 3. refuses, still writing nothing, when an installed file is read-only;
/// 4. creates the folders "uvozBK", "Res" and "DevZar" when missing and
///    copies every staged file beside its target under a temporary name,
///    checking each copy;
/// 5. backs up every installed file that exists into `Bck` plus the stamp of
///    `now` (created only when there is something to back up; a second run
///    in the same second uses the same folder and replaces its copies),
///    checking each backup;
/// 6. renames the copies over their targets.
///
/// A failure in steps 2 to 5 removes the temporary copies, replaces nothing
/// and names the file; the backups made stay. The staging folder is removed
/// on every way out.
UpdateOutcome RunUpdate(const QString& payloadPath, const QString& folder, const QDateTime& now);

} // namespace update
