// The update program's job through its form: which folders it refuses, what a
// first and a later installation lay down and back up, and how a read-only
// target or a damaged item stops it before anything is replaced.

#include "testutil/WidgetApp.h"
#include "update/Payload.h"
#include "update/UpdateForm.h"
#include "update/UpdateItems.h"
#include "update/UpdateRun.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {
namespace BRENVIK_UNITY_ID {

/// The dialogs of the form, answered by the test: the folder dialog takes
/// its answers from a queue; every message is kept.
class ScriptedDialogs : public update::UpdateDialogs {
public:
    QString chooseFolder(QWidget*, const QString& title) override
    {
        // The title is recorded before the queue is looked at, so it is kept even when the dialog
        // was not expected.
        titles.push_back(title);
        // Each dialog overwrites this flag, so after several runs it tells of the last one.
        hourglassInDialog = QApplication::overrideCursor() != nullptr;
        // A dialog without a prepared answer fails the test but still returns an empty string,
        // which the form takes as a cancelled choice, so the click can finish.
        if (folders.empty()) {
            ADD_FAILURE() << "an unexpected folder dialog";
            return {};
        }
        // The answer is copied before pop_front() destroys the element it came from.
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
    void message(QWidget*, const QString& text) override { messages << text; }

    std::deque<QString> folders;
    QStringList titles;
    QStringList messages;
    bool hourglassInDialog = false;
};

const QString kSuccess = QStringLiteral("Operacija je uspesno izvedena.");

// A file that cannot be opened yields "<missing>" and not an empty array, so comparisons can tell
// it from an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders as needed, so a test can name "uvozBK/kontniplan2005.sql" directly,
// and replaces what the file held. ASSERT_TRUE returns from this helper and not from the calling
// test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

/// Every file below `folder` with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Only files are listed: an empty folder leaves no trace in the map, and Qt does not descend
    // into linked folders unless asked. Tests that care about either must look separately. Hidden
    // files are included so that leftover temporary copies show up.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

// Gives the same form of relative path that snapshot() uses as its key, so the two can be
// compared. An item with an empty folder gets its bare file name, with no leading slash.
QString installedPath(const update::UpdateItem& item)
{
    const QString sub = QString::fromLatin1(item.folder);
    return (sub.isEmpty() ? QString() : sub + u'/') + QString::fromUtf8(item.fileName);
}

// Gives each test a fresh target folder, a private temporary folder, a program "v2" and a clock
// that stands still. A test fills the target, calls run() and then compares dialogs.messages,
// snapshot(target) and leftInTmp() with what it expects.
class UpdateProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(tmp.isValid());
        // The staging folder goes below the system's temporary folder: a
        // private one here, so the test sees what a run leaves there.
        oldTmp = qgetenv("TMPDIR");
        // Qt reads TMPDIR each time it is asked for the temporary path. Both members, work and
        // tmp, were made before this point, so they lie outside the private folder and it starts
        // out empty.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        target = work.filePath(QStringLiteral("Brenvik"));
        QDir().mkpath(target);
        program = makeProgram(QStringLiteral("v2"));
    }
    void TearDown() override { qputenv("TMPDIR", oldTmp); }

    /// A program file with a payload of fifteen small items whose bytes
    /// name the item and `version`.
    QString makeProgram(const QString& version)
    {
        // The item files and the finished program lie in work, beside target and not inside it, so
        // they never appear in a snapshot of the target.
        const QString items = work.filePath(QStringLiteral("items-") + version);
        QDir().mkpath(items);
        std::vector<update::PayloadSource> sources;
        for (const update::UpdateItem& item : update::kUpdateItems) {
            const QString path = QDir(items).filePath(QString::fromUtf8(item.fileName));
            // For the resource DEVZAR and version "v2" the bytes are "DEVZAR v2" and a line feed.
            // Items thus differ from each other and from one version to the next, so a mixed-up or
            // stale file is noticed.
            const QByteArray bytes = QByteArray(item.resource) + ' ' + version.toUtf8() + '\n';
            writeFile(path, bytes);
            expected[version].insert(installedPath(item), bytes);
            sources.push_back({QString::fromLatin1(item.resource), QString::fromUtf8(item.fileName), path});
        }
        const QString path = work.filePath(QStringLiteral("Update-") + version);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // Some bytes come before the payload, as in a real program. The file is closed when `out`
        // goes out of scope, so the caller can open the finished program at once.
        out.write("the program's own bytes");
        update::WritePayload(out, sources);
        return path;
    }

    /// Clicks "Update programa" with `folder` chosen (empty: cancelled).
    void run(const QString& folder, const QString& programPath = {})
    {
        update::TfrmUpdate form(programPath.isEmpty() ? program : programPath);
        form.setDialogs(&dialogs);
        // The lambda reads `now` when it is called, not when it is set. Time stands still during a
        // run, and a test moves it on between runs by changing `now`.
        form.clock = [this] { return now; };
        dialogs.folders.push_back(folder);
        form.btnUpdatePrg->click();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stays after the job";
    }

    QStringList leftInTmp() const { return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir work;
    QTemporaryDir tmp;
    QByteArray oldTmp;
    QString target;
    QString program;
    QMap<QString, QMap<QString, QByteArray>> expected; ///< by version: relative path -> bytes
    ScriptedDialogs dialogs;
    // Day, hour, minute and second are chosen to show the stamp's form: 14:05:09 on 21 November
    // becomes "Bck21. 11 - 14.5.9", without padding.
    QDateTime now {QDate(2026, 11, 21), QTime(14, 5, 9)};
};

TEST_F(UpdateProgramTest, FoldersWithoutTheStandardProgramAndACancelledDialogWriteNothing)
{
    const QString refusal
        = QStringLiteral("U folderu, koji ste izabrali, nije pronadjen fajl \"Brenvik\". Operacija nije izvrsena.");
    struct Case {
        const char* name;
        std::vector<const char*> files; ///< files in the chosen folder
        // An empty string and null differ here: "" resolves to the target folder itself, while
        // null becomes an empty answer, which means cancelled.
        const char* folder; ///< the answer of the folder dialog, relative; null: cancelled
        QString message;
    };
    const Case cases[] = {
        {"an empty folder", {}, "", refusal},
        {"only the program-budget edition", {"Brenvik_PB", "uvozBK/kontniplan2005.sql"}, "", refusal},
        {"another name", {"brenvik", "Brenvik.exe"}, "", refusal},
        {"a folder named Brenvik", {"Brenvik/readme.txt"}, "", refusal},
        {"a cancelled dialog", {"Brenvik"}, nullptr, QString()},
        {"a folder that does not exist", {}, "missing", refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied target, so files of the case before, such as a valid
        // "Brenvik", cannot decide the result.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        for (const char* f : c.files)
            writeFile(QDir(target).filePath(QString::fromLatin1(f)), "old");
        const auto before = snapshot(target);
        dialogs.messages.clear();

        run(c.folder ? QDir(target).filePath(QString::fromLatin1(c.folder)) : QString());

        // An empty expected text stands for no message at all, which is how a cancelled dialog
        // must end.
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList {c.message});
        EXPECT_EQ(snapshot(target), before);
        // Looks for backup folders by name, because an empty one would not show in the snapshots.
        EXPECT_EQ(
            QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("Bck")), QStringList());
        EXPECT_EQ(leftInTmp(), QStringList());
    }
    EXPECT_EQ(dialogs.titles.first(),
        QStringLiteral("Izaberite folder u kojem se nalazi exe fajl koji zelite da update-jute..."));
    // Together with the check in run(), this shows that the hourglass is set before the folder
    // dialog opens and is gone once the job ends.
    EXPECT_TRUE(dialogs.hourglassInDialog);
}

TEST_F(UpdateProgramTest, FirstInstallationLaysDownAllFifteenAndBacksUpOnlyWhatWasThere)
{
    writeFile(QDir(target).filePath(QStringLiteral("Brenvik")), "old standard edition");
    // Reading by others is left out on purpose, so the check further down can tell kept
    // permissions from the usual ones of a new file.
    QFile::setPermissions(
        QDir(target).filePath(QStringLiteral("Brenvik")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    run(target);

    EXPECT_EQ(dialogs.messages, QStringList {kSuccess});
    const QString backup = QStringLiteral("Bck21. 11 - 14.5.9");
    // The whole tree is compared, so a missing item, a needless backup or a forgotten temporary
    // file would each fail. The single backup is of the one file that existed before the run.
    QMap<QString, QByteArray> want = expected[QStringLiteral("v2")];
    want.insert(backup + QStringLiteral("/Brenvik.bck"), "old standard edition");
    EXPECT_EQ(snapshot(target), want);
    for (const char* sub : {"uvozBK", "Res", "DevZar"})
        EXPECT_TRUE(QFileInfo(QDir(target).filePath(QString::fromLatin1(sub))).isDir()) << sub;
    // The programs can be started; the replaced one keeps its permissions.
    EXPECT_TRUE(QFileInfo(QDir(target).filePath(QStringLiteral("Brenvik_PB"))).isExecutable());
    // permissions() also reports flags for the current user, so the mask picks out the owner's
    // bits. ReadOther is in the mask but not in the expected value, so it must be absent.
    EXPECT_EQ(QFileInfo(QDir(target).filePath(QStringLiteral("Brenvik"))).permissions()
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo(QDir(target).filePath(QStringLiteral("PPP_PD.xlsx"))).isExecutable());
    EXPECT_EQ(leftInTmp(), QStringList()) << "the staging folder is removed";
}

TEST_F(UpdateProgramTest, LaterRunsBackUpEverythingIntoTheStampedFolderAndReuseItWithinOneSecond)
{
    writeFile(QDir(target).filePath(QStringLiteral("Brenvik")), "old standard edition");
    run(target);
    // This copy is what the first run left in the target, and so what the second run must find and
    // back up.
    const auto v2 = expected[QStringLiteral("v2")];

    // A second run in the same second with a newer payload: the backups of
    // the first run's files replace the first backup in the same folder.
    writeFile(QDir(target).filePath(QStringLiteral("uvozBK/kontniplan2005.sql")), "edited by hand");
    program = makeProgram(QStringLiteral("v3"));
    run(target);

    EXPECT_EQ(dialogs.messages, (QStringList {kSuccess, kSuccess}));
    const QString backup = QDir(target).filePath(QStringLiteral("Bck21. 11 - 14.5.9"));
    EXPECT_EQ(
        QDir(target).entryList(QStringList {QStringLiteral("Bck*")}, QDir::Dirs), QStringList {"Bck21. 11 - 14.5.9"});
    QMap<QString, QByteArray> backups;
    // By now all the items exist, so each needs a backup. The edited script must be saved as it
    // was on disk, not as the first run installed it, and the standard program's backup now holds
    // the v2 bytes instead of "old standard edition".
    for (const update::UpdateItem& item : update::kUpdateItems)
        backups.insert(QString::fromUtf8(item.backupName),
            item.fileName == QByteArrayView("kontniplan2005.sql") ? QByteArray("edited by hand")
                                                                  : v2.value(installedPath(item)));
    EXPECT_EQ(snapshot(backup), backups);
    for (const update::UpdateItem& item : update::kUpdateItems)
        EXPECT_EQ(readAll(QDir(target).filePath(installedPath(item))),
            expected[QStringLiteral("v3")].value(installedPath(item)))
            << item.fileName;

    // A run a second later gets a folder of its own.
    now = now.addSecs(1);
    // The clock now stands at 14:05:10, so the stamp ends in "14.5.10" and the earlier backups
    // stay in their own folder.
    run(target);
    EXPECT_TRUE(QFileInfo(QDir(target).filePath(QStringLiteral("Bck21. 11 - 14.5.10"))).isDir());
}

TEST(UpdateBackupFolder, StampHasNoLeadingZerosNoYearAndDotsBetweenTheTimeParts)
{
    struct Case {
        QDateTime when;
        const char* name;
    };
    // Single digits, midnight and the last second of a year are covered. Since the name carries no
    // year, the same second of the same day in another year gives the same name.
    const Case cases[] = {
        {{QDate(2026, 11, 21), QTime(14, 5, 9)}, "Bck21. 11 - 14.5.9"},
        {{QDate(2024, 3, 5), QTime(9, 7, 3)}, "Bck5. 3 - 9.7.3"},
        {{QDate(2025, 1, 1), QTime(0, 0, 0)}, "Bck1. 1 - 0.0.0"},
        {{QDate(2025, 12, 31), QTime(23, 59, 59)}, "Bck31. 12 - 23.59.59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(update::BackupFolderName(c.when), QString::fromLatin1(c.name));
}

TEST_F(UpdateProgramTest, ReadOnlyTargetDamagedItemOrBlockedBackupStopsBeforeAnyFileIsReplaced)
{
    writeFile(QDir(target).filePath(QStringLiteral("Brenvik")), "old standard edition");
    run(target);
    ASSERT_EQ(dialogs.messages, QStringList {kSuccess});
    // Moves the stamp to "Bck21. 11 - 14.6.9". The first run already made a folder under the
    // earlier stamp, and the blocked-backup case below needs a name that is still free for a plain
    // file.
    now = now.addSecs(60);

    // A read-only workbook, found before anything is written.
    const QString readOnly = QDir(target).filePath(QStringLiteral("PPP_PD.xlsx"));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    program = makeProgram(QStringLiteral("v3"));
    auto before = snapshot(target);
    dialogs.messages.clear();
    run(target);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(readOnly)) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(dialogs.messages[0].contains(kSuccess));
    EXPECT_EQ(snapshot(target), before);
    // Makes the workbook writable again, so the next cases stop for their own reason and not for
    // this one.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);

    // An item whose bytes differ from their recorded hash (stored plainly,
    // one byte changed): named, and nothing of the folder changes.
    QFile damaged(program);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray all = damaged.readAll();
    // Finds the item's text as makeProgram() wrote it. The result would be -1 if the bytes were
    // not stored plainly, and the assertion stops the test before a wrong place is overwritten.
    const qsizetype at = all.indexOf("DEVZAR v3");
    ASSERT_GT(at, 0);
    damaged.seek(at);
    // "DEVZAR v3" becomes "XEVZAR v3". The length stays the same, so the sizes and positions in
    // the payload still fit and the hash is what gives the change away.
    damaged.write("X");
    damaged.close();
    before = snapshot(target);
    dialogs.messages.clear();
    run(target);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("DevZar.mdb"))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(snapshot(target), before);

    // A backup folder that cannot be made (a file holds its name): named,
    // nothing replaced, no temporary copy left beside the targets.
    program = makeProgram(QStringLiteral("v4"));
    // The v4 payload is intact and the target writable, so the file holding the backup folder's
    // name is the one obstacle left. It is part of the snapshot taken next and must survive the
    // run as well.
    writeFile(QDir(target).filePath(update::BackupFolderName(now)), "in the way");
    before = snapshot(target);
    dialogs.messages.clear();
    run(target);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(update::BackupFolderName(now))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(snapshot(target), before);
    QFile::remove(QDir(target).filePath(update::BackupFolderName(now)));
    before = snapshot(target);

    // A program without a payload.
    QFile bare(work.filePath(QStringLiteral("bare")));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.write("a program and nothing else");
    bare.close();
    dialogs.messages.clear();
    run(target, bare.fileName());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith(QStringLiteral("Operacija nije izvrsena.")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(snapshot(target), before);
    // One check at the end covers all the runs above: neither the successful one nor those that
    // stopped may leave a staging folder.
    EXPECT_EQ(leftInTmp(), QStringList());
}

TEST_F(UpdateProgramTest, ASubfolderThatIsASymbolicLinkIsRefusedAndNothingIsWrittenThroughIt)
{
    for (const char* sub : {"DevZar", "Res", "uvozBK"}) {
        SCOPED_TRACE(sub);
        // TMPDIR already points to the private folder, so both of these are made inside it. That
        // is why leftInTmp() is not checked in this test.
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString chosen = folder.path();
        writeFile(QDir(chosen).filePath(QStringLiteral("Brenvik")), "old standard edition");
        writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("tudji.txt")), "someone else's");
        const QString link = QDir(chosen).filePath(QString::fromLatin1(sub));
        ASSERT_TRUE(QFile::link(elsewhere.path(), link));
        const auto before = snapshot(chosen);
        // The folder behind the link needs a snapshot of its own, because the one of the chosen
        // folder does not follow links.
        const auto outside = snapshot(elsewhere.path());
        dialogs.messages.clear();

        run(chosen);

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Folder ") + QDir::toNativeSeparators(link)
                                                   + QStringLiteral(" je simbolicka veza")))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].endsWith(QStringLiteral("Operacija nije izvrsena.")));
        EXPECT_EQ(snapshot(chosen), before);
        EXPECT_EQ(snapshot(elsewhere.path()), outside);
    }
}

TEST_F(UpdateProgramTest, FolderWhosePathsWouldBeTooLongIsRefused)
{
    // Paths of the run are at most 255 characters: the longest is a
    // workbook's backup ("Bck.. - ../Obr.5 2005 - Prazan Konsolidacija -
    // 2007.xlsx").
    QString deep = target;
    // Each round adds 9 characters, so a shorter start ends between 200 and 208. That still leaves
    // room to write "Brenvik", but a backup adds about 65 more: 18 for the stamped folder, 45 for
    // the workbook's name and 2 slashes. Even 200 + 65 = 265 is over 255.
    while (deep.size() < 200)
        deep += QStringLiteral("/fascikla");
    writeFile(QDir(deep).filePath(QStringLiteral("Brenvik")), "old standard edition");
    const auto before = snapshot(target);

    run(deep);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Putanja foldera, koji ste izabrali, je preduga")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(snapshot(target), before);
}

TEST_F(UpdateProgramTest, FormShowsItsTextsWithoutReadingThePayloadAndEscEndsIt)
{
    // A payload that does not exist: the form opens all the same.
    update::TfrmUpdate form(work.filePath(QStringLiteral("no-such-program")));
    form.setDialogs(&dialogs);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Update"));
    EXPECT_EQ(form.size(), QSize(385, 467));
    EXPECT_EQ(form.labUpdate->text(), QStringLiteral(">>>   U p d a t e   <<<"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("2.8.1.6"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral("19.06.2024"));
    EXPECT_EQ(form.labPrg2->text(), QStringLiteral("Brenvik Programski budzet"));
    EXPECT_EQ(form.btnUpdatePrg->text(), QStringLiteral("Update programa"));
    EXPECT_EQ(form.btnIzlaz->text(), QStringLiteral("Izlaz iz programa"));
    const QStringList memo = form.memUputstvo->toPlainText().split(u'\n');
    EXPECT_EQ(memo.size(), 21);
    EXPECT_EQ(memo.first(), QStringLiteral("Postovani korisnici,"));
    EXPECT_EQ(memo[14], QStringLiteral("PREDEFINISANA PUTANJA: C://Kordanis/Brenvik  "));
    EXPECT_EQ(memo.last(), QStringLiteral("NIP Kordanis"));
    EXPECT_TRUE(form.memUputstvo->isReadOnly());
    EXPECT_EQ(form.memUputstvo->focusPolicy(), Qt::NoFocus);

    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // The cases share one form and run in turn, so each also shows that the form can be opened
    // again after it was ended another way.
    const Case cases[] = {
        {"Esc",
            [&] {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&form, &esc);
            }},
        {"Izlaz iz programa", [&] { form.btnIzlaz->click(); }},
        {"closing the window", [&] { form.close(); }},
    };
    for (const Case& c : cases) {
        form.show();
        ASSERT_TRUE(form.isVisible()) << c.name;
        c.end();
        EXPECT_FALSE(form.isVisible()) << c.name;
        EXPECT_EQ(form.result(), QDialog::Rejected) << c.name;
    }
    // Opening and ending the form must not report the absent payload, since no update was started.
    // A folder dialog would also have failed the test, as no answer is queued.
    EXPECT_EQ(dialogs.messages, QStringList());
}

} // namespace BRENVIK_UNITY_ID
} // namespace
