/*
 * Exercises small independent helpers for zero padding, first request numbers, folder paths and
 * digit recognition by calling each directly with fixed inputs.
 */
#include "shell/Numbering.h"
#include "testutil/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

TEST(NumberingHelpers, LeftPadZeros)
{
    // The width is a minimum: longer text is never cut, and a width of zero or below changes
    // nothing.
    const struct {
        const char* text;
        int width;
        const char* out;
    } cases[] = {
        {"7", 3, "007"}, {"", 3, "000"}, {"123", 3, "123"}, {"1234", 3, "1234"},
        {"12", 0, "12"}, {"12", -1, "12"}, {"A", 2, "0A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::LeftPadZeros(QString::fromLatin1(c.text), c.width), QString::fromLatin1(c.out))
            << c.text << " " << c.width;
}

TEST(NumberingHelpers, FirstRequestNumber)
{
    // The result reads as six digits: the prefix, then zeros, then a final 1. So 12 gives 120001,
    // and 07 gives 070001, which is 70001 as a number. A six-digit prefix leaves no room for the 1
    // and throws.
    const struct {
        const char* prefix;
        qint64 first;
    } cases[] = {{"", 1}, {"3", 300001}, {"1", 100001}, {"12", 120001}, {"07", 70001}, {"99", 990001}, {"0", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::FirstRequestNumber(QString::fromLatin1(c.prefix)), c.first) << c.prefix;
    for (const char* bad : {"x", "-1", "123456", "1 "})
        EXPECT_THROW(shell::FirstRequestNumber(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(NumberingHelpers, PathsAndDigits)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(shell::AddTrailingBackslash(QStringLiteral("/tmp/izvoz")), QStringLiteral("/tmp/izvoz") + sep);
    EXPECT_EQ(shell::AddTrailingBackslash(QStringLiteral("/tmp/izvoz/")), QStringLiteral("/tmp/izvoz/"));
    EXPECT_EQ(shell::AddTrailingBackslash(QString()), sep);

    const QString temp = shell::TempFolderPath();
    EXPECT_TRUE(temp.endsWith(sep));
    // Canonical paths drop the trailing separator and resolve links, so only the folder itself is
    // compared.
    EXPECT_EQ(QDir(temp).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());

    for (const QChar c : QStringLiteral("0123456789"))
        EXPECT_TRUE(shell::IsDigitChar(c)) << c.toLatin1();
    // Slash and colon are the ASCII neighbours of 0 and 9; the last two are numeric in Unicode but
    // not ASCII digits.
    for (const QChar c : QStringLiteral("/:aO \u0663\u00B2"))
        EXPECT_FALSE(shell::IsDigitChar(c)) << static_cast<int>(c.unicode());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
