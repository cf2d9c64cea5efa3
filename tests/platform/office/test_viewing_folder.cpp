// The folder of workbooks written for viewing: the program's own, found
// again by the user, readable by its owner only, never replacing a file.

#include "platform/office/ViewingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// ANDed with a folder's permissions, this leaves nothing when only the owner has rights. A folder
// at 0755 would leave 055 and fail the check.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST(ViewingFolder, IsTheProgramsOwnOwnerOnlyFolderOutsideTheSharedTemporaryOne)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is swapped around this one call only, so the path comes from a throwaway home and later
    // tests in the process see the old value.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = office::ViewingFolder();
    qputenv("HOME", oldHome);

    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("Brenvik pregled"));
    EXPECT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
    // Canonical paths resolve links, so the shared folder is recognised even when it is reached
    // through one. The home itself lies below it, so only the folder proper is ruled out.
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    EXPECT_FALSE(QFile::permissions(folder) & kOthers);
}

TEST(ViewingFolder, AFolderMadeWithWiderRightsIsNarrowedAndNoFileIsReplaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pregled"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The rights mkpath gives depend on the umask, so 0755 is set explicitly and there is always
    // something to narrow.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    office::setViewingFolderForTests(folder);

    const QString first = office::NewViewingWorkbookPath(QStringLiteral("Kartica"));
    EXPECT_FALSE(QFile::permissions(folder) & kOthers);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("Kartica ")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".xlsx")));

    // A file (or a link planted) under every name the clock could give.
    QStringList taken;
    // Each path becomes a real file before the next is asked for, so every later call meets names
    // already in use and must give another.
    for (int i = 0; i < 3; ++i) {
        const QString path = office::NewViewingWorkbookPath(QStringLiteral("Kartica"));
        EXPECT_FALSE(taken.contains(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        taken << path;
    }
    // Read back only after the last path was given out, so a file emptied or removed by a later
    // call shows here.
    for (const QString& path : taken) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("x"));
    }
    office::setViewingFolderForTests(QString());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
