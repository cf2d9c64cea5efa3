/*
 * Dumps the triggers of the row-refusals table as CREATE TRIGGER statements, asserting only that
 * the output file opens.
 */
#include "schema/RowRefusals.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

TEST(ZzDump, Refusals)
{
    QFile f(QStringLiteral("/tmp/r105a/refusals.sql"));
    // WriteOnly replaces an earlier dump but creates no folder, so a missing one fails here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const schema::KeptTrigger& t : schema::RowRefusalsTable().triggers)
        f.write(("CREATE TRIGGER `" + t.name + "` " + t.timing.toUpper() + " " + t.event.toUpper() + " ON `" + t.table
                 + "` FOR EACH ROW " + schema::KeptTriggerStatement(t) + ";\n")
                    .toLatin1());
}

} // namespace BRENVIK_UNITY_ID
} // namespace
