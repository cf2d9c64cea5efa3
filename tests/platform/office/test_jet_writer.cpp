// Access (Jet 4) files of our own writer, read back by mdbtools: the
// catalogue and the column definitions, every column type with NULLs and the
// edges of its range, many rows over many pages, refused values, and the file
// written whole or not at all.

#include "platform/office/JetWriter.h"
#include "platform/office/OfficeError.h"
#include "testutil/MdbTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;
using testutil::mdbExport;

// Without a time the value is midnight, which the export prints as 00:00:00.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// The tests address these columns by position: 2 is IZNOS, 3 is SIFRA, 4 is NAZIV. Value lists,
// the refused cases and the narrower definition in the last test all rely on this order, so a new
// column belongs at the end and needs a value in every list.
JetTableDef everyType()
{
    return {QStringLiteral("Sve"),
            {JetColumn::longInteger(QStringLiteral("BROJ")), JetColumn::integer(QStringLiteral("MALI")),
             JetColumn::numeric(QStringLiteral("IZNOS"), 16, 2), JetColumn::numeric(QStringLiteral("SIFRA"), 6, 0),
             JetColumn::text(QStringLiteral("NAZIV"), 8), JetColumn::dateTime(QStringLiteral("DATUM"))}};
}

class JetWriterFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a machine without the
        // tools reports this message rather than a string of failed reads.
        ASSERT_FALSE(testutil::mdbTool(QStringLiteral("mdb-export")).isEmpty())
            << "mdbtools is missing: scripts/install-deps.sh installs it";
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& name = QStringLiteral("proba.mdb")) const { return dir.filePath(name); }
    // Each test gets its own folder, removed together with the fixture, so the same default file
    // name can serve in every test.
    QTemporaryDir dir;
};

TEST_F(JetWriterFile, EveryColumnTypeReadsBackWithItsDefinitionNullsAndEdgeValues)
{
    JetWriter w({everyType()});
    // The width counts characters, not bytes: in UTF-8 this name takes 11 bytes and would not fit
    // a limit of 8.
    const QString fullWidth = QStringLiteral("Đorđević"); // exactly the column's 8 characters
    struct Case {
        std::vector<JetValue> values;
        QStringList expected;
    };
    // Numeric values are passed as whole numbers in units of the last decimal: with scale 2,
    // 112600 reads back as 1126.00 and -1 as -0.01, while SIFRA with scale 0 comes back unchanged.
    // std::monostate stands for NULL, and an empty text reads back as NULL too, so the two cannot
    // be told apart in the file.
    const std::vector<Case> cases{
        {{std::int64_t(1), std::int64_t(-5), std::int64_t(112600), std::int64_t(54321), fullWidth, at(2025, 3, 14)},
         {"1", "-5", "1126.00", "54321", fullWidth, "14.03.2025 00:00:00"}},
        {{std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}},
         {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        // negative and 14-digit amounts; the first day of the calendar
        {{std::int64_t(-2147483647), std::int64_t(32767), std::int64_t(-1), std::int64_t(999999), QString(),
          at(1899, 12, 30)},
         {"-2147483647", "32767", "-0.01", "999999", "NULL", "30.12.1899 00:00:00"}},
        {{std::int64_t(2147483647), std::int64_t(-32768), std::int64_t(9999999999999999), std::int64_t(0),
          QStringLiteral("ČĆŽŠđ"), at(2024, 2, 29, 13, 45, 30)},
         {"2147483647", "-32768", "99999999999999.99", "0", "ČĆŽŠđ", "29.02.2024 13:45:30"}},
        {{std::int64_t(0), std::int64_t(0), std::int64_t(-1234567890123456), std::int64_t(-999999), QStringLiteral("Café a"),
          at(2000, 1, 1, 23, 59, 59)},
         {"0", "0", "-12345678901234.56", "-999999", "Café a", "01.01.2000 23:59:59"}},
    };
    for (const Case& c : cases) w.append(QStringLiteral("Sve"), c.values);
    w.save(path());

    // Equality with the whole list also shows that no system table is listed as a user's own.
    EXPECT_EQ(testutil::mdbTables(path()), QStringList{QStringLiteral("Sve")});
    EXPECT_EQ(testutil::runMdbTool(QStringLiteral("mdb-ver"), {path()}).trimmed(), QStringLiteral("JET4"));
    EXPECT_EQ(testutil::mdbSchemaColumns(path(), QStringLiteral("Sve")),
              (QStringList{"[BROJ] Long Integer", "[MALI] Integer", "[IZNOS] Numeric (16, 2)",
                           "[SIFRA] Numeric (6, 0)", "[NAZIV] Text (8)", "[DATUM] DateTime"}));
    const auto rows = mdbExport(path(), QStringLiteral("Sve"));
    // The export starts with a row of column names, so there is one row more than cases and case i
    // is found at i + 1.
    ASSERT_EQ(rows.size(), cases.size() + 1);
    EXPECT_EQ(rows[0], (QStringList{"BROJ", "MALI", "IZNOS", "SIFRA", "NAZIV", "DATUM"}));
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i + 1], cases[i].expected) << "row " << i + 1;
}

// The rows of the two tables alternate while they are appended, so a row put on the wrong table's
// page, or pages linked in the wrong order, would show in the export.
TEST_F(JetWriterFile, ThousandsOfRowsOfTwoTablesInterleavedStayWithTheirTablesInOrder)
{
    const JetTableDef lines{QStringLiteral("Stavke"),
                            {JetColumn::numeric(QStringLiteral("BROJ_LINIJE"), 6, 0),
                             JetColumn::text(QStringLiteral("NAZIV"), 60),
                             JetColumn::numeric(QStringLiteral("IZNOS"), 16, 2)}};
    const JetTableDef other{QStringLiteral("Druga"), {JetColumn::text(QStringLiteral("A"), 3)}};
    JetWriter w({lines, other});
    constexpr int kRows = 5000;
    for (int i = 1; i <= kRows; ++i) {
        // The amount is i * 101 hundredths, different in each row and easy to compute again when
        // reading: row 5 gives 505, which is 5.05.
        w.append(QStringLiteral("Stavke"), {std::int64_t(i), QStringLiteral("Primalac broj %1 Đurđevac").arg(i),
                                            std::int64_t(i) * 101});
        // The remainder keeps the text within the three characters of column A: row 4998 is
        // written as 998.
        if (i % 7 == 0) w.append(QStringLiteral("Druga"), {QString::number(i % 1000)});
    }
    EXPECT_EQ(w.rowCount(QStringLiteral("Stavke")), kRows);
    w.save(path());
    // Guards the test itself: if rows became so small that they fit a few pages, the checks below
    // would pass without crossing from page to page.
    EXPECT_GT(QFile(path()).size(), 100 * 4096) << "the rows span many pages";

    EXPECT_EQ(testutil::runMdbTool(QStringLiteral("mdb-count"), {path(), QStringLiteral("Stavke")}).trimmed(),
              QString::number(kRows));
    const auto rows = mdbExport(path(), QStringLiteral("Stavke"));
    ASSERT_EQ(rows.size(), size_t(kRows) + 1);
    for (int i = 1; i <= kRows; ++i) {
        // The cents are padded to two digits; without the padding, row 5 would be expected as 5.5
        // instead of 5.05.
        const QStringList expected{QString::number(i), QStringLiteral("Primalac broj %1 Đurđevac").arg(i),
                                   QStringLiteral("%1.%2").arg(i * 101 / 100).arg(i * 101 % 100, 2, 10, QLatin1Char('0'))};
        if (rows[size_t(i)] != expected) {
            ADD_FAILURE() << "row " << i << ": " << rows[size_t(i)].join(QLatin1Char('|')).toStdString();
            // One lost row shifts those after it, so the first difference is reported and the rest
            // left out.
            break;
        }
    }
    const auto others = mdbExport(path(), QStringLiteral("Druga"));
    // Every seventh of 5000 rows makes 714 rows, plus the heading. The last of them comes from i =
    // 714 * 7 = 4998 and so reads 998.
    ASSERT_EQ(others.size(), size_t(kRows / 7) + 1);
    EXPECT_EQ(others[1], QStringList{"7"});
    EXPECT_EQ(others.back(), QStringList{QString::number((kRows / 7 * 7) % 1000)});
}

// Every case starts from a valid row and spoils a single value, so the refusal can only come from
// that column. A refused row must leave no trace, neither in the row count nor in the bytes of the
// file image.
TEST_F(JetWriterFile, AValueItsColumnCannotHoldIsRefusedNamingRowAndColumnAndChangesNothing)
{
    const std::vector<JetValue> good{std::int64_t(1), std::int64_t(1), std::int64_t(1), std::int64_t(1),
                                     QStringLiteral("x"), at(2025, 1, 1)};
    // The index says which value to replace and column_name what the message must mention; the two
    // have to agree with the order of columns in everyType.
    struct Case {
        const char* what;
        size_t column;
        JetValue value;
        const char* column_name;
    };
    // The numbers lie just past the limit: 32768 and 2147483648 are one above the largest signed
    // 16-bit and 32-bit values, 10000000000000000 is one above the largest IZNOS, and -1000000 is
    // one below the smallest SIFRA. An invalid QDateTime is an error and not a NULL, which has to
    // be given as std::monostate.
    const std::vector<Case> cases{
        {"a text one character too long", 4, QStringLiteral("Đorđević1"), "NAZIV"},
        {"seventeen digits in a 16-digit column", 2, std::int64_t(10000000000000000), "IZNOS"},
        {"a negative number one digit too long", 3, std::int64_t(-1000000), "SIFRA"},
        {"a 16-bit number out of range", 1, std::int64_t(32768), "MALI"},
        {"a 32-bit number out of range", 0, std::int64_t(2147483648), "BROJ"},
        {"a text in a number column", 2, QStringLiteral("12"), "IZNOS"},
        {"a number in a text column", 4, std::int64_t(12), "NAZIV"},
        {"an invalid date", 5, QDateTime(), "DATUM"},
        // A NUL ends the value for every reader; the others are no text.
        {"a NUL", 4, QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), "NAZIV"},
        {"a line feed", 4, QStringLiteral("ab\ncd"), "NAZIV"},
        {"an escape", 4, QStringLiteral("\x1b[0m"), "NAZIV"},
        {"a C1 control", 4, QStringLiteral("a") + QChar(0x85), "NAZIV"},
        {"a lone high surrogate", 4, QStringLiteral("a") + QChar(0xD83D), "NAZIV"},
        {"a lone low surrogate", 4, QChar(0xDE00) + QStringLiteral("a"), "NAZIV"},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case keeps the refused row the second one, as the check for "red
        // 2" expects.
        JetWriter w({everyType()});
        w.append(QStringLiteral("Sve"), good);
        // Taken after the good row, so the comparison below covers a table that already holds
        // data.
        const QByteArray before = w.image();
        std::vector<JetValue> bad = good;
        bad[c.column] = c.value;
        try {
            w.append(QStringLiteral("Sve"), bad);
            // Reports and goes on, so the count and the image are still checked for this case.
            ADD_FAILURE() << c.what << " was written";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::Refused) << c.what;
            EXPECT_TRUE(e.message().contains(QStringLiteral("red 2"))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.column_name))) << c.what;
        }
        EXPECT_EQ(w.rowCount(QStringLiteral("Sve")), 1) << c.what;
        EXPECT_EQ(w.image(), before) << c.what;
    }

    JetWriter w({everyType()});
    // A whole pair of surrogates is one character and is written.
    std::vector<JetValue> pair = good;
    // The character takes two UTF-16 units, so together with the letter the text has three, well
    // within the width of 8.
    pair[4] = QStringLiteral("a\U0001F600");
    EXPECT_NO_THROW(w.append(QStringLiteral("Sve"), pair));
    EXPECT_THROW(w.append(QStringLiteral("Sve"), {std::int64_t(1)}), OfficeError) << "too few values";
    EXPECT_THROW(w.append(QStringLiteral("Nema"), good), OfficeError) << "an unknown table";
    // Definitions are checked when the writer is constructed, before there is any row: a text
    // width of 256, a precision of 19 and a repeated table name are each refused.
    EXPECT_THROW(JetWriter({{QStringLiteral("T"), {JetColumn::text(QStringLiteral("A"), 256)}}}), OfficeError);
    EXPECT_THROW(JetWriter({{QStringLiteral("T"), {JetColumn::numeric(QStringLiteral("A"), 19, 2)}}}), OfficeError);
    EXPECT_THROW(JetWriter({everyType(), everyType()}), OfficeError) << "a table named twice";
}

// The first file has three rows and the second one, so rows added to an existing file would give
// five lines in the export instead of two.
TEST_F(JetWriterFile, SavingReplacesTheFileWholeAndAFailedSaveLeavesNothing)
{
    JetWriter first({everyType()});
    for (int i = 0; i < 3; ++i)
        first.append(QStringLiteral("Sve"), {std::int64_t(i), std::monostate{}, std::monostate{}, std::monostate{},
                                            std::monostate{}, std::monostate{}});
    first.save(path());
    JetWriter second({everyType()});
    second.append(QStringLiteral("Sve"), {std::int64_t(9), std::monostate{}, std::monostate{}, std::monostate{},
                                         std::monostate{}, std::monostate{}});
    second.save(path());
    const auto rows = mdbExport(path(), QStringLiteral("Sve"));
    ASSERT_EQ(rows.size(), 2u) << "the second file replaced the first, rows not added to it";
    EXPECT_EQ(rows[1].value(0), QStringLiteral("9"));
    // The list must hold the target alone, so a work file left beside it under another name would
    // show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("proba.mdb")});

    // The folder nema does not exist. The writer used has already saved once, so the failure comes
    // from the place and not from its contents.
    const QString nowhere = dir.filePath(QStringLiteral("nema/proba.mdb"));
    try {
        second.save(nowhere);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const OfficeError& e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
    }
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Recognition needs both the same definitions and no rows. The cases below break one condition at
// a time, then try a file that is missing and one that is no database.
TEST_F(JetWriterFile, OnlyTheWritersOwnEmptyFileIsRecognisedAsIts)
{
    const std::vector<JetTableDef> defs{everyType()};
    JetWriter(defs).save(path());
    EXPECT_TRUE(JetWriter::isEmptyDatabaseOf(path(), defs));

    JetWriter filled(defs);
    filled.append(QStringLiteral("Sve"), {std::int64_t(1), std::monostate{}, std::monostate{}, std::monostate{},
                                         std::monostate{}, std::monostate{}});
    filled.save(path(QStringLiteral("puna.mdb")));
    EXPECT_FALSE(JetWriter::isEmptyDatabaseOf(path(QStringLiteral("puna.mdb")), defs));

    JetTableDef narrower = everyType();
    // Column 4 is NAZIV, here 7 wide instead of 8. A difference of one in a single width is enough
    // for the file not to match.
    narrower.columns[4].width = 7;
    EXPECT_FALSE(JetWriter::isEmptyDatabaseOf(path(), {narrower}));
    // A missing file is answered with false and no exception, so a caller may ask before the file
    // exists.
    EXPECT_FALSE(JetWriter::isEmptyDatabaseOf(path(QStringLiteral("nema.mdb")), defs));
    QFile other(path(QStringLiteral("tekst.mdb")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // These words also occur in the header of real Jet files, so finding them must not be enough.
    other.write("Standard Jet DB");
    // Closing brings the bytes to disk before the file is examined by name.
    other.close();
    EXPECT_FALSE(JetWriter::isEmptyDatabaseOf(other.fileName(), defs));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
