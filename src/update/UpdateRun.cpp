/*
 * Replaces the installed files with those carried in the payload, in stages ordered so that
 * whatever can fail early does so before an installed file is touched. RunUpdate first checks the
 * chosen folder, then unpacks and verifies every item in a temporary folder, refuses read-only
 * targets, copies the new files beside their targets, backs up what is installed, and only then
 * renames the copies into place. A failing step throws RunFailure, which ends the run and becomes
 * the outcome's message. Payload entries, kUpdateItems and the copies are matched by position, so
 * their order must agree.
 */
#include "update/UpdateRun.h"

#include "update/Payload.h"
#include "update/UpdateItems.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>
#include <vector>

namespace update {

namespace {

// Begins with a space because it is appended to a finished sentence.
const QString kNotDone = QStringLiteral(" Operacija nije izvrsena.");

/// A step that failed: the text shown to the user.
struct RunFailure{
    QString message;
};

// For the chosen folder "/opt/b", an item with the folder "uvozBK" gives "/opt/b/uvozBK", and an
// item with an empty one gives "/opt/b" itself, unchanged. RunUpdate compares against that
// unchanged value to tell subfolders apart.
QString itemFolder(const QString& folder, const UpdateItem& item)
{
    const QString sub = QString::fromLatin1(item.folder);
    return sub.isEmpty() ? folder : QDir(folder).filePath(sub);
}

QString itemTarget(const QString& folder, const UpdateItem& item)
{
    return QDir(itemFolder(folder, item)).filePath(QString::fromUtf8(item.fileName));
}

/// A file whose owner may not write it counts as read-only, whoever runs
/// the update (as on systems with a read-only attribute).
bool isReadOnly(const QString& path)
{
    const QFileInfo info(path);
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

/// The new file's permissions: those of the file it replaces, else read for
/// all and write for the owner; a program may be run by whoever may read it.
QFileDevice::Permissions permissionsFor(const QString& target, const UpdateItem& item)
{
    QFileDevice::Permissions p = QFileInfo::exists(target) ? QFileInfo(target).permissions()
                                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Execute permission follows read permission class by class: a program replacing a file of
    // mode 0640 gets 0750, so others, who could not read it, cannot run it either. With no file to
    // replace, 0644 becomes 0755.
    if (item.executable) {
        const std::pair<QFileDevice::Permission, QFileDevice::Permission> pairs[]
            = {{QFileDevice::ReadOwner, QFileDevice::ExeOwner}, {QFileDevice::ReadUser, QFileDevice::ExeUser},
                {QFileDevice::ReadGroup, QFileDevice::ExeGroup}, {QFileDevice::ReadOther, QFileDevice::ExeOther}};
        for (const auto& [read, exe] : pairs)
            if (p & read)
                p |= exe;
    }
    return p;
}

/// Copies `source` to a new file in `folder` under a temporary name made
/// from `name` and checks the copy's bytes against `digest`; answers the
/// copy's path. Throws RunFailure naming `name`.
QString checkedCopy(const QString& source, const QString& folder, const QString& name, const QByteArray& digest,
    QFileDevice::Permissions permissions)
{
    // Messages name the final file, not the temporary one, which would mean nothing to the user.
    const QString shown = QDir::toNativeSeparators(QDir(folder).filePath(name));
    const auto fail = [&](const QString& why) {
        return RunFailure{QStringLiteral("Fajl %1 nije moguce upisati: %2.").arg(shown, why) + kNotDone};
    };
    // A name nobody else has: QFile::copy never replaces a file, and lets
    // the system copy the bytes (or share them, where it can).
    QString copy;
    // Only a name clash is worth another try. If the copy failed and no file of that name exists,
    // the cause is something else, such as a full disk or missing rights, and the loop gives up at
    // once; after 22 clashes it gives up as well.
    for (int attempt = 0; copy.isEmpty(); ++attempt) {
        // Gives names such as ".Brenvik.004217": two dots and six digits, 8 characters more than
        // the name itself. The path length check in RunUpdate counts on those 8.
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.%2").arg(name).arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QChar(u'0')));
        QFile in(source);
        if (in.copy(candidate))
            copy = candidate;
        else if (!QFileInfo::exists(candidate) || attempt > 20)
            throw fail(in.errorString());
    }
    QFile::setPermissions(copy, permissions);
    // The copy is read back from its folder, so a short or damaged write is found here and not
    // after the installed file is gone. The bad copy must be removed at this point, since the
    // caller never learns its path.
    if (FileDigest(copy) != digest) {
        QFile::remove(copy);
        throw fail(QStringLiteral("upisani sadrzaj se ne poklapa sa originalom"));
    }
    return copy;
}

/// Temporary copies beside their targets, removed unless they were renamed.
class PendingCopies {
public:
    // Runs on every way out of the block that holds the object, including a thrown RunFailure, so
    // a failed run leaves no temporary copies of new files beside the installed ones.
    ~PendingCopies()
    {
        for (const QString& path : paths_)
            QFile::remove(path);
    }
    void add(const QString& path) { paths_.push_back(path); }
    void settled(const QString& path) { std::erase(paths_, path); }

private:
    std::vector<QString> paths_;
};

/// Renames `from` over `to`, replacing it in one step.
bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    // A rename replaces the target in one step only within one file system. That is why the copies
    // are made in the target's own folder and not renamed straight from the temporary one.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec && error)
        *error = QString::fromLocal8Bit(ec.message());
    return !ec;
}

} // namespace

// Numbers are not padded and the year is left out: the 5th day of the 3rd month at 14:07:09 gives
// "Bck5. 3 - 14.7.9". Dots stand between the time's parts because a colon is not allowed in file
// names everywhere.
QString BackupFolderName(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("Bck%1. %2 - %3.%4.%5")
        .arg(d.day())
        .arg(d.month())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

UpdateOutcome RunUpdate(const QString& payloadPath, const QString& chosenFolder, const QDateTime& now)
{
    UpdateOutcome out;
    const QString folder = QDir::cleanPath(chosenFolder);
    const QString program = QString::fromLatin1(kRequiredProgram);
    const QString backupFolder = QDir(folder).filePath(BackupFolderName(now));

    // The longest paths the run writes: a target's temporary copy and a backup.
    qsizetype longest = 0;
    for (const UpdateItem& item : kUpdateItems) {
        const QString target = itemTarget(folder, item);
        // The 8 is the length checkedCopy adds for its temporary name. Backups are first written
        // under such a name too, so both paths get it.
        longest = std::max(
            {longest, target.size() + 8, QDir(backupFolder).filePath(QString::fromUtf8(item.backupName)).size() + 8});
    }
    // Checked before anything is written; otherwise a path too long would show only halfway
    // through the copying.
    if (longest > kMaxPathLength) {
        out.message = QStringLiteral("Putanja foldera, koji ste izabrali, je preduga (fajlovi u njemu bi imali "
                                     "putanje duze od %1 znakova).")
                          .arg(kMaxPathLength)
            + kNotDone;
        return out;
    }
    // Finding the standard program is the proof that the user picked an installation folder. It is
    // required although the run brings its own copy of that file.
    if (!QFileInfo(QDir(folder).filePath(program)).isFile()) {
        out.message
            = QStringLiteral("U folderu, koji ste izabrali, nije pronadjen fajl \"%1\".").arg(program) + kNotDone;
        return out;
    }
    // A subfolder that is a symbolic link would lead the new files (and the
    // backups of what they replace) to wherever it points.
    for (const UpdateItem& item : kUpdateItems) {
        const QString sub = itemFolder(folder, item);
        // Only subfolders are tested; the chosen folder itself may be a link, since the user
        // picked it. A subfolder that does not exist yet passes and is created in step 3.
        if (sub != folder && QFileInfo(sub).isSymLink()) {
            out.message = QStringLiteral("Folder %1 je simbolicka veza (link) ka drugom mestu; program ne upisuje "
                                         "fajlove kroz nju. Nijedan fajl nije zamenjen.")
                              .arg(QDir::toNativeSeparators(sub))
                + kNotDone;
            return out;
        }
    }

    try {
        // 1. Stage and check every item.
        QTemporaryDir staging(QDir(QDir::tempPath()).filePath(QStringLiteral("BKUpdate-XXXXXX")));
        // The temporary folder removes itself and its contents when the try block is left, whether
        // the run succeeds or fails.
        if (!staging.isValid())
            throw RunFailure{
                QStringLiteral("Privremeni folder nije moguce napraviti: %1.").arg(staging.errorString()) + kNotDone};
        std::vector<PayloadEntry> entries;
        try {
            const Payload payload = Payload::open(payloadPath);
            if (payload.entries().size() != kUpdateItems.size())
                throw PayloadError("Program ne sadrzi sve fajlove za update.");
            for (size_t i = 0; i < kUpdateItems.size(); ++i) {
                const PayloadEntry& e = payload.entries()[i];
                // Items are compared one by one at the same position, so a payload with the right
                // items in another order is refused. The later steps use entries[i] for
                // kUpdateItems[i] without looking at names again.
                if (e.resource != QLatin1String(kUpdateItems[i].resource)
                    || e.fileName != QString::fromUtf8(kUpdateItems[i].fileName))
                    throw PayloadError("Program ne sadrzi sve fajlove za update.");
                QSaveFile staged(staging.filePath(e.fileName));
                // QSaveFile gives the file its name only on commit, so an item that was cut short
                // never appears in the staging folder as if it were complete.
                if (!staged.open(QIODevice::WriteOnly) || !payload.extract(e, staged) || !staged.commit())
                    throw RunFailure{
                        QStringLiteral("Fajl %1 nije moguce pripremiti: %2.").arg(e.fileName, staged.errorString())
                        + kNotDone};
                if (FileDigest(staging.filePath(e.fileName)) != e.digest)
                    throw RunFailure{
                        QStringLiteral("Fajl %1 nije ispravan: ne odgovara zapisu u programu.").arg(e.fileName)
                        + kNotDone};
                entries.push_back(e);
            }
        } catch (const PayloadError& e) {
            // Adds the closing sentence that payload errors lack. A RunFailure thrown in the inner
            // block is of another type, so it passes this handler and does not get the sentence
            // twice.
            throw RunFailure{QString::fromStdString(e.what()) + kNotDone};
        }

        // 2. No installed file may be read-only.
        for (const UpdateItem& item : kUpdateItems) {
            const QString target = itemTarget(folder, item);
            // A missing target is no obstacle: the item is then installed for the first time.
            if (QFileInfo::exists(target) && isReadOnly(target))
                throw RunFailure{
                    QStringLiteral("U fajl %1 nije moguce upisivati (samo za citanje). Nijedan fajl nije zamenjen.")
                        .arg(QDir::toNativeSeparators(target))
                    + kNotDone};
        }

        // 3. Every new file beside its target under a temporary name.
        PendingCopies pending;
        std::vector<QString> copies;
        for (size_t i = 0; i < kUpdateItems.size(); ++i) {
            const UpdateItem& item = kUpdateItems[i];
            const QString dir = itemFolder(folder, item);
            // mkpath also succeeds when the folder is already there, so no separate check is
            // needed.
            if (!QDir().mkpath(dir))
                throw RunFailure{
                    QStringLiteral("Folder %1 nije moguce napraviti.").arg(QDir::toNativeSeparators(dir)) + kNotDone};
            const QString target = itemTarget(folder, item);
            // The digest comes from the payload's header, so the chain from payload to staged file
            // to copy is checked against one value. The permissions are read now, while the old
            // file is still in place.
            const QString copy = checkedCopy(staging.filePath(entries[i].fileName), dir,
                QString::fromUtf8(item.fileName), entries[i].digest, permissionsFor(target, item));
            pending.add(copy);
            copies.push_back(copy);
        }

        // 4. Backups of what is installed.
        for (const UpdateItem& item : kUpdateItems) {
            const QString target = itemTarget(folder, item);
            // With no file installed there is nothing to save, and the item is skipped.
            if (!QFileInfo::exists(target))
                continue;
            if (!QDir().mkpath(backupFolder))
                throw RunFailure{QStringLiteral("Folder %1 nije moguce napraviti. Nijedan fajl nije zamenjen.")
                                      .arg(QDir::toNativeSeparators(backupFolder))
                    + kNotDone};
            // Set only once the folder exists, so the outcome never names a folder that was not
            // made. It keeps its value if a later step fails, and the user can still be told where
            // the backups are.
            out.backupFolder = backupFolder;
            const QString name = QString::fromUtf8(item.backupName);
            // Taken from the installed file itself, not the payload, as the backup must match what
            // is about to be replaced.
            const QByteArray digest = FileDigest(target);
            QString backup;
            try {
                backup = checkedCopy(target, backupFolder, name, digest, QFileInfo(target).permissions());
            } catch (const RunFailure& f) {
                // The inner message already ends with kNotDone, so it is not appended here.
                throw RunFailure{
                    QStringLiteral("Rezervnu kopiju fajla %1 nije moguce napraviti. Nijedan fajl nije zamenjen. ")
                        .arg(QDir::toNativeSeparators(target))
                    + f.message};
            }
            QString why;
            // The backup gets its proper name only after its bytes were checked. A file of that
            // name from a run in the same second would be replaced.
            if (!replaceFile(backup, QDir(backupFolder).filePath(name), &why)) {
                // Backups are not listed in the pending copies, so a leftover must be removed by
                // hand.
                QFile::remove(backup);
                throw RunFailure{
                    QStringLiteral("Rezervnu kopiju fajla %1 nije moguce napraviti: %2. Nijedan fajl nije zamenjen.")
                        .arg(QDir::toNativeSeparators(target), why)
                    + kNotDone};
            }
        }

        // 5. The new files in place.
        for (size_t i = 0; i < kUpdateItems.size(); ++i) {
            const QString target = itemTarget(folder, kUpdateItems[i]);
            QString why;
            // From here on a failure no longer leaves the installation as it was: files already
            // renamed stay replaced. The message therefore gives the count instead of kNotDone; a
            // failure at i = 3 reports 3 of 15 files replaced and names the backup folder.
            if (!replaceFile(copies[i], target, &why))
                throw RunFailure{
                    QStringLiteral("Fajl %1 nije moguce zameniti: %2. Zamenjeno je %3 od %4 fajlova.%5")
                        .arg(QDir::toNativeSeparators(target), why)
                        .arg(i)
                        .arg(kUpdateItems.size())
                        .arg(out.backupFolder.isEmpty() ? QString()
                                                        : QStringLiteral(" Rezervne kopije su u folderu %1.")
                                                              .arg(QDir::toNativeSeparators(out.backupFolder)))};
            // The temporary name is gone after the rename, so the path is taken off the list of
            // copies to remove.
            pending.settled(copies[i]);
        }
    } catch (const RunFailure& f) {
        out.message = f.message;
        return out;
    }
    // Reached only when all the renames succeeded; on every earlier return installed keeps its
    // initial value.
    out.installed = true;
    out.message = QStringLiteral("Operacija je uspesno izvedena.");
    return out;
}

} // namespace update
