// The report of posting numbers missing between the journals of each book.

#include "admin/ScriptImport.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Expected even when the book has no gaps or no journals at all.
const QString kHeads = QStringLiteral("Pomocna knjiga ---------------------------\r\n"
                                      "------------------------------------------\r\n\r\n");
// Begins with an empty line that sets it off from the gaps of the first book.
const QString kGeneral = QStringLiteral("\r\nGlavna knjiga ---------------------------\r\n"
                                        "------------------------------------------\r\n\r\n");

TEST(MissingPostingNumbers, ListsTheGapsOfEachBookUnderItsHeading)
{
    struct Case {
        const char* what;
        QList<qint64> subsidiary, general;
        QString subsidiaryLines, generalLines;
    };
    const Case cases[] = {
        {"gaps in one book", {1, 2, 5, 6}, {1, 2, 3}, "3\r\n4\r\n", ""},
        {"books without journals", {}, {}, "", ""},
        {"numbers in the server's order with a repeat", {6, 2, 2, 1, 5}, {10, 7}, "3\r\n4\r\n", "8\r\n9\r\n"},
        {"the opening balance numbered 0", {0, 3}, {0}, "1\r\n2\r\n", ""},
    };
    // For 6, 2, 2, 1, 5 the order and the repeat do not matter: 3 and 4 are missing between 1 and
    // 6. For 10, 7 only 8 and 9 are listed, so the search starts at the lowest number present and
    // not at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(admin::MissingPostingNumbersText(c.subsidiary, c.general),
                  kHeads + c.subsidiaryLines + kGeneral + c.generalLines);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
