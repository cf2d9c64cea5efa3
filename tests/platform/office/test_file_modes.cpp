// Every file the office layer finishes is its owner's only, whatever the
// process's umask and whatever rights a file it replaces had: the
// workbooks and Access files carry names, personal numbers and pay.

#include "platform/office/JetWriter.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {
namespace BRENVIK_UNITY_ID {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

void newWorkbook(const QString& path)
{
    office::XlsxWriter book(path);
    book.addSheet(QStringLiteral("Isplate")).write(0, 0, QStringLiteral("0101990710011"));
    book.save();
}

TEST(FileModes, WorkbooksAndAccessFilesAreOwnerOnlyUnderAnOpenUmask)
{
    QTemporaryDir dir;
    const mode_t umaskBefore = ::umask(022);
    const QString templ = dir.filePath(QStringLiteral("obrazac.xlsx"));
    newWorkbook(templ);
    const struct {
        const char* what;
        std::function<void(const QString&)> write;
    } writers[] = {
        {"a new workbook", newWorkbook},
        {"a filled template",
         [&](const QString& path) {
             office::XlsxTemplate t = office::XlsxTemplate::open(templ);
             t.setCell(QStringLiteral("Isplate"), 1, 0, QStringLiteral("Mira Probić"));
             t.saveAs(path);
         }},
        {"an Access file",
         [](const QString& path) {
             office::JetWriter db({{QStringLiteral("Isplate"), {office::JetColumn::text(QStringLiteral("JMBG"), 13)}}});
             db.append(QStringLiteral("Isplate"), {QStringLiteral("0101990710011")});
             db.save(path);
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const QString path = dir.filePath(QStringLiteral("izlaz"));
        QFile::remove(path);
        w.write(path);
        EXPECT_EQ(modeOf(path), 0600u);
        // A file found readable by all is replaced by an owner-only one.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                    | QFile::ReadOther));
        w.write(path);
        EXPECT_EQ(modeOf(path), 0600u);
    }
    ::umask(umaskBefore);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
