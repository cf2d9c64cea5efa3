// The line lists of the statement's layouts kept in the project's data file:
// the counts and duplicates the computation relies on, the total rows the
// JSON file leaves out, and every line of a layout on its year's workbook.

#include "statements/StatementJson.h"
#include "statements/StatementLayouts.h"
#include "statements/StatementTemplate.h"
#include "statements/StatementWorkbook.h"

#include "platform/core/Cp1250.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "testutil/TestPaths.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The file is read on the first call and the map is then shared by the tests, so it is handed out
// as const. Callers look a year up with at(), which throws when the file has no layout of that
// name.
const std::map<QString, std::vector<statements::LayoutLine>>& layouts()
{
    static const auto all =
        statements::ReadStatementLayouts(testutil::testFile(u"../src/statements/data/statement-lines.tsv"_s));
    return all;
}

/// "class", "category", "group", "synthetic" or "summary" by the account.
QString levelOf(const QString& account)
{
    // The order of the checks decides the level, because an account ending in five zeros also ends
    // in four and in three. So 900000 is a class, 910000 a category, 911000 a group and 911100
    // falls through to synthetic. The empty account has to be caught first, or it would count as
    // synthetic too.
    if (account.isEmpty())
        return u"summary"_s;
    if (account.endsWith(u"00000"_s))
        return u"class"_s;
    if (account.endsWith(u"0000"_s))
        return u"category"_s;
    if (account.endsWith(u"000"_s))
        return u"group"_s;
    return u"synthetic"_s;
}

TEST(StatementLayouts, EachLayoutHasItsLinesCountsAndDuplicates)
{
    struct Case {
        const char* year;
        int lines;
        std::map<QString, int> levels;
        QStringList summaries;
        std::map<QString, QStringList> duplicates;
    };
    // Three codes and the eleven from 5403 to 5413 make 14. They stand in the order of the layout,
    // since the lists are compared element by element.
    QStringList results2006{u"5096"_s, u"5163"_s, u"5321"_s};
    for (int code = 5403; code <= 5413; ++code)
        results2006 << QString::number(code);
    // Empty levels or summaries mean that the year's check of them is skipped, but duplicates are
    // compared for each year, so the empty map of 2006 says that no account repeats there. The
    // levels of 2007 add up to its line count: 8 + 28 + 97 + 296 + 12 = 441, and the 12 are the
    // summaries listed after them.
    const Case cases[] = {
        {"2006", 413, {}, results2006, {}},
        {"2007", 441,
         {{u"class"_s, 8}, {u"category"_s, 28}, {u"group"_s, 97}, {u"synthetic"_s, 296}, {u"summary"_s, 12}},
         {u"5001"_s, u"5169"_s, u"5170"_s, u"5431"_s, u"5432"_s, u"5433"_s, u"5434"_s, u"5435"_s, u"5438"_s,
          u"5439"_s, u"5440"_s, u"5441"_s},
         {{u"900000"_s, {u"5129"_s, u"5436"_s}}, {u"600000"_s, {u"5385"_s, u"5437"_s}}}},
        {"2015", 445, {}, {}, {{u"900000"_s, {u"5131"_s, u"5436"_s}}, {u"600000"_s, {u"5387"_s, u"5437"_s}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const auto& lines = layouts().at(QString::fromLatin1(c.year));
        // This one has to stop the test, because front() below must not be called on an empty
        // list.
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(lines.front().code, u"5001"_s);
        std::map<QString, int> levels;
        QStringList summaries;
        std::map<QString, QStringList> byAccount;
        for (const auto& l : lines) {
            ++levels[levelOf(l.account)];
            // Lines without an account are kept out of byAccount; otherwise the summary lines
            // would show up as duplicates of the empty account.
            if (l.account.isEmpty())
                summaries << l.code;
            else
                byAccount[l.account] << l.code;
        }
        if (!c.levels.empty()) {
            EXPECT_EQ(levels, c.levels);
        }
        if (!c.summaries.isEmpty()) {
            EXPECT_EQ(summaries, c.summaries);
        }
        // Codes keep the order of their lines, so 900000 of 2007 must give 5129 before 5436.
        std::map<QString, QStringList> duplicates;
        for (const auto& [account, codes] : byAccount)
            if (codes.size() > 1)
                duplicates[account] = codes;
        EXPECT_EQ(duplicates, c.duplicates);
    }
    // The older layout marks its headings; the result lines the printed
    // statement computes are on it.
    int bold = 0;
    for (const auto& l : layouts().at(u"2006"_s))
        bold += l.kind == u"bold"_s;
    // The last term equals the number of codes in results2006, 3 + 11.
    EXPECT_EQ(bold, 6 + 28 + 14);
}

TEST(StatementLayouts, TheTotalRowsOfThe2015LayoutAreTheOnesTheJsonFileLeavesOut)
{
    // A total row is a line whose amounts are sums of other lines: a class,
    // category or group line, or a summary line with a sum.
    QSet<QString> totals;
    // Three zeros are enough to cover all three levels, as 900000 and 910000 end in them too. A
    // line without an account counts only through its sum.
    for (const auto& l : layouts().at(u"2015"_s))
        if ((!l.account.isEmpty() && l.account.endsWith(u"000"_s)) || !l.sum.isEmpty())
            totals.insert(l.code);
    const QStringList& marks = statements::JsonTotalRowMarks();
    // Compared as sets, so the order of the marks does not matter, but a code found on one side
    // only fails.
    EXPECT_EQ(totals, QSet<QString>(marks.begin(), marks.end()));
}

TEST(StatementLayouts, EveryLineOfTheTemplateRowsIsARowOfItsYearsWorkbook)
{
    QTemporaryDir dir;
    for (int year : {2007, 2013, 2014, 2016}) {
        SCOPED_TRACE(year);
        // Years from 2014 on use the 2015 layout, earlier ones the 2007 layout, so each layout is
        // tried with two years.
        const QString layout = year >= 2014 ? u"2015"_s : u"2007"_s;
        const QString name = statements::WorkbookTemplateName(statements::WorkbookKind::Subsidiary, year);
        const QString path = dir.filePath(name);
        // The directory is shared by the whole loop: if a later year has the same file name, the
        // workbook already written is read again.
        if (!QFile::exists(path))
            statements::WriteStatementTemplate(path, statements::TemplateLinesOf(layouts().at(layout)));
        const office::Workbook book = office::Workbook::open(path);
        QSet<QString> sheetCodes;
        // The line's code is in the first cell of its row.
        for (const QVariantList& row : book.table(u"Obrazac5Stavke"_s).rows)
            if (!row.isEmpty())
                sheetCodes.insert(office::cellText(row[0]));
        // The rows the statement script puts into the template table.
        const QString script = core::fromCp1250(statements::StatementScript(layouts().at(layout)).mid(3));
        // The template table is emptied before the rows go in, so the statement has to come first
        // in the script.
        EXPECT_TRUE(script.startsWith(u"DELETE FROM `obrazac5stavkeprazan`;\r\nINSERT INTO `obrazac5stavkeprazan` "
                                      u"(`OznakaOP`, `Konto`, `Naziv2`, `tekst`"_s));
        int rows = 0;
        for (const auto& l : layouts().at(layout)) {
            // Code and account must be the first two values of a row. A summary line has an empty
            // account, so 5001 of 2007 is looked up as ('5001', ''.
            EXPECT_TRUE(script.contains(u"('"_s + l.code + u"', '"_s + l.account + u"'"_s)) << l.code.toStdString();
            EXPECT_TRUE(sheetCodes.contains(l.code)) << l.code.toStdString();
            ++rows;
        }
        // With the check above, this shows that the sheet has no other codes: 441 lines of the
        // 2007 layout need 442 distinct first cells. As rows counts lines and sheetCodes distinct
        // values, a code repeated in the layout would fail here as well.
        EXPECT_EQ(rows, sheetCodes.size() - 1) << "and the row of column numbers";
    }
}

TEST(StatementLayouts, AYearsTemplateIsReadFromItsFileOnceToBeFilledAndRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"obrazac.xlsx"_s);
    statements::WriteStatementTemplate(path, statements::TemplateLinesOf(layouts().at(u"2015"_s)));
    // Taken after the template is written, so that only archives opened from here on are counted.
    const int opened = office::ZipArchive::openedCount();
    std::optional<statements::StatementTemplateFile> file;
    // The optional is dereferenced below, so the test cannot go on without a file.
    ASSERT_EQ(statements::OpenStatementTemplate(path, file), statements::WorkbookOutcome::Written);
    // Checked before the workbook is opened a second time for comparison, which must not enter the
    // count.
    EXPECT_EQ(office::ZipArchive::openedCount(), opened + 1);
    // An independent reading of the same path, against which the sheet names and then the cells of
    // each sheet are compared.
    const office::Workbook onItsOwn = office::Workbook::open(path);
    EXPECT_EQ(file->read.sheetNames(), onItsOwn.sheetNames());
    for (int i = 0; i < onItsOwn.sheetNames().size(); ++i)
        EXPECT_EQ(file->read.cells(i), onItsOwn.cells(i));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
