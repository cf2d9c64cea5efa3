// The one folder every export goes to: the user's own by default, the one
// the settings name otherwise, made when missing, and refused in words that
// say where to change it.

#include "shell/Settings.h"
#include "testutil/QtPrinters.h"
#include "testutil/UserHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

constexpr QFileDevice::Permissions kOwnerOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
      | QFileDevice::WriteUser | QFileDevice::ExeUser;

class ExportFolder : public ::testing::Test {
protected:
    testutil::UserHome home;
    QTemporaryDir dir;
    shell::Settings settings{dir.filePath(u"konfiguracija.ini"_s)};
};

// Without the key: "Brenvik izvoz" in the user's documents, made on the first
// call, owner-only (exports hold names, personal numbers and pay), and not
// the program's folder, which an installed program's user cannot write.
TEST_F(ExportFolder, WithoutASettingItIsTheUsersOwnFolderMadeOwnerOnly)
{
    settings.setProgramFolder(dir.filePath(u"program"_s));
    ASSERT_FALSE(QFileInfo::exists(home.exportFolder()));
    EXPECT_EQ(settings.exportFolder(), home.exportFolder());
    EXPECT_TRUE(QFileInfo(home.exportFolder()).isDir());
    EXPECT_EQ(QFile::permissions(home.exportFolder()), kOwnerOnlyFolder);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"program"_s))) << "nothing is made beside the program";
    // An empty or blank key is no setting.
    for (const QString& blank : {QString(), u"   "_s}) {
        settings.setExportFolder(blank);
        EXPECT_EQ(settings.exportFolder(), home.exportFolder()) << '"' << blank.toStdString() << '"';
    }
}

// The key names another folder: it is followed, made with its parents when
// missing; one that exists keeps the rights its owner gave it (a share).
TEST_F(ExportFolder, TheSettingNamesAnotherFolder)
{
    const QString shared = dir.filePath(u"zajednicki"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    const QFileDevice::Permissions open = kOwnerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(shared, open));
    const struct {
        QString setting;
        QString answer;
    } cases[] = {
        {shared, shared},
        {u"  "_s + shared + u"  "_s, shared},
        {shared + u"/izvoz/../izvoz/"_s, shared + u"/izvoz"_s},
        {dir.filePath(u"novi/dublje"_s), dir.filePath(u"novi/dublje"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        settings.setExportFolder(c.setting);
        EXPECT_EQ(settings.exportFolder(), c.answer);
        EXPECT_TRUE(QFileInfo(c.answer).isDir());
    }
    EXPECT_EQ(QFile::permissions(shared), open) << "an existing folder keeps its rights";
    EXPECT_FALSE(QFileInfo::exists(home.exportFolder())) << "the user's default is not made when another is named";
}

// A folder that cannot be made is refused before anything is exported, in
// words that name it and say where another is set.
TEST_F(ExportFolder, AFolderThatCannotBeMadeIsRefusedNamingTheSetting)
{
    QFile file(dir.filePath(u"fajl"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString blocked = dir.filePath(u"fajl/izvoz"_s);
    settings.setExportFolder(blocked);
    try {
        settings.exportFolder();
        FAIL() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"U folder za izvoz "_s + QDir::toNativeSeparators(blocked)
                      + u" ne mogu da se zapisuju fajlovi. Napravite ga ili mu dajte prava pisanja, ili u datoteci "_s
                      + QDir::toNativeSeparators(settings.path())
                      + u" u odeljku [program] ključem export_folder navedite drugi folder."_s);
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
