// The collective run's exports (workbook, HTML, text) carry the persons'
// names and pay: each is written owner-only whatever the umask.

#include "collective/files/CollectiveRunExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace BRENVIK_UNITY_ID {

TEST(CollectiveRunExport, EveryFormatIsWrittenOwnerOnly)
{
    QTemporaryDir dir;
    collective::GridTable table;
    table.captions = {QStringLiteral("JMBG"), QStringLiteral("Ime"), QStringLiteral("Neto")};
    table.rows.push_back({QStringLiteral("0101990710011"), QStringLiteral("Mira Probić"), 12345.67});
    const mode_t umaskBefore = ::umask(022);
    for (const auto format : {collective::GridFileFormat::Xlsx, collective::GridFileFormat::Html,
                              collective::GridFileFormat::Text}) {
        const QString path = dir.filePath(QStringLiteral("obracun") + collective::GridFileSuffix(format));
        collective::WriteGridFile(table, path, format);
        EXPECT_EQ(QFile::permissions(path),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << path.toStdString();
    }
    ::umask(umaskBefore);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
