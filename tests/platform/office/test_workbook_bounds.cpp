// Workbooks from outside are read with bounded memory: a lone value far out
// in the sheet, a part that inflates to gigabytes (a zip bomb) and a table
// too large to import are refused with a Serbian message at once, and the
// attachments of a sheet are never inflated.

#include "XlsxParts.h"

#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/ZipPackage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace office;

namespace {

/// The foreign workbook of XlsxParts.h with `part` replaced or added.
QString workbookWith(const QTemporaryDir& dir, const QString& part, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("uvoz.xlsx"));
    officetest::writeForeignWorkbook(path);
    ZipPackage p = ZipPackage::read(path);
    p.setPart(part, bytes);
    p.write(path);
    return path;
}

/// The most memory the process has held so far, in MB.
long peakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray sheetWithCell(const char* address)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row><c r=")")
        + address + R"("><v>2</v></c></row></sheetData></worksheet>)";
}

TEST(WorkbookBounds, HostileWorkbooksAreRefusedInSerbianInBoundedMemory)
{
    const struct {
        const char* name;
        QString part;
        QByteArray bytes;
        bool atOpen;         // refused when opened, else when the sheet becomes a table
        const char* message; // a piece of the refusal
    } cases[] = {
        {"one value in the last cell of the sheet", QStringLiteral("xl/worksheets/sheet1.xml"),
         sheetWithCell("XFD1048576"), true, "ćeliji XFD1048576"},
        {"one value beyond the columns an import reads", QStringLiteral("xl/worksheets/sheet1.xml"),
         sheetWithCell("IW2"), true, "ćeliji IW2"},
        {"a part that inflates beyond the limit", QStringLiteral("xl/worksheets/sheet1.xml"),
         QByteArray((ZipPackage::kMaxPartBytes) + 1, ' '), true, "deo xl/worksheets/sheet1.xml ima više od 64 MB"},
        {"a table too large to import", QStringLiteral("xl/worksheets/sheet1.xml"), sheetWithCell("IV99999"), false,
         "a uvoz čita najviše 4000000 ćelija"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = workbookWith(dir, c.part, c.bytes);
        // The refusal comes before the sheet is laid out as a table: the
        // cells of IV99999 alone take some 800 MB.
        const long before = peakMB();
        try {
            const Workbook wb = Workbook::open(path);
            EXPECT_FALSE(c.atOpen) << "opened";
            (void)wb.table(QStringLiteral("Obrazac"));
            ADD_FAILURE() << "read as a table";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::TooLarge);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("prevelika"))) << e.what();
        }
        // A rectangle of the sheet, as an import selects it, is refused alike.
        if (!c.atOpen) {
            ExcelAsTable excel;
            excel.open(path, true);
            try {
                (void)excel.selectAndClose(QStringLiteral("select * from [Obrazac$A1:AB65535]"));
                ADD_FAILURE() << "read as a rectangle";
            } catch (const OfficeError& e) {
                EXPECT_EQ(e.kind(), OfficeError::Kind::TooLarge);
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            }
            EXPECT_FALSE(excel.isOpen());
        }
        EXPECT_LT(peakMB() - before, 200) << "MB more than the process held before";
    }
}

TEST(WorkbookBounds, BrokenXmlIsRefusedWithASerbianMessageOnly)
{
    // Entities that multiply a few bytes into millions of characters.
    QByteArray entities = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">)";
    for (char e = 'b'; e <= 'j'; ++e)
        entities += "<!ENTITY " + QByteArray(1, e) + " \"" + QByteArray(10, '&') .replace("&", "&" + QByteArray(1, char(e - 1)) + ";") + "\">";
    entities += "]>";
    const QByteArray lol = entities + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&j;</t></is></c></row></sheetData></worksheet>)";
    const QByteArray lolStrings = entities + R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&j;</t></si></sst>)";
    const QByteArray whole = sheetWithCell("B2");
    const QByteArray strings = officetest::kSharedStrings;
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString shared = QStringLiteral("xl/sharedStrings.xml");
    const struct {
        const char* name;
        QString part;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"entities that expand beyond the limit", sheet, lol,
         "(deo xl/worksheets/sheet1.xml): XML sadrži entitet koji program ne prihvata"},
        {"a sheet cut off", sheet, whole.left(whole.size() - 40), "(deo xl/worksheets/sheet1.xml): XML se prekida pre kraja, red "},
        {"a sheet that is no XML", sheet, "<worksheet><sheetData></worksheet>", "(deo xl/worksheets/sheet1.xml): XML nije ispravno oblikovan, red 1"},
        {"shared strings whose entities expand beyond the limit", shared, lolStrings,
         "(deo xl/sharedStrings.xml): XML sadrži entitet koji program ne prihvata"},
        {"shared strings cut off", shared, strings.left(strings.size() - 30),
         "(deo xl/sharedStrings.xml): XML se prekida pre kraja, red "},
        {"shared strings that are no XML", shared, "<sst><si><t>a</si></sst>",
         "(deo xl/sharedStrings.xml): XML nije ispravno oblikovan, red 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = workbookWith(dir, c.part, c.bytes);
        // A template keeps the shared strings as they are and reads only its sheets.
        for (const bool asTemplate : {false, true}) {
            if (asTemplate && c.part != sheet)
                continue;
            SCOPED_TRACE(asTemplate ? "filled as a template" : "read");
            try {
                if (asTemplate) {
                    XlsxTemplate t = XlsxTemplate::open(path);
                    t.setCell(QStringLiteral("Obrazac"), 1, 1, QStringLiteral("x"));
                    t.saveAs(dir.filePath(QStringLiteral("popunjen.xlsx")));
                } else {
                    (void)Workbook::open(path).cells(0);
                }
                ADD_FAILURE() << "read";
            } catch (const OfficeError& e) {
                EXPECT_EQ(e.kind(), OfficeError::Kind::Malformed);
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
                // The reader's own English words stay out of the message.
                for (const char* english : {"Entity", "entity", "Premature", "document", "expected", "Opening"})
                    EXPECT_FALSE(e.message().contains(QLatin1String(english))) << e.what();
            }
        }
    }
}

/// The sizes of `part` in the headers of the zip at `path` set to
/// `declared`, as a crafted archive would state them.
void declareSize(const QString& path, const QByteArray& part, quint32 declared)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    const auto patch = [&](const char* signature, int nameLengthAt, int nameAt, int sizeAt) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            const auto u16 = [&](qsizetype i) { return quint8(zip[i]) | quint8(zip[i + 1]) << 8; };
            if (zip.mid(at + nameAt, u16(at + nameLengthAt)) != part)
                continue;
            for (int b = 0; b < 4; ++b)
                zip[at + sizeAt + b] = char(declared >> (8 * b));
            return true;
        }
        return false;
    };
    ASSERT_TRUE(patch("PK\x03\x04", 26, 30, 22)); // the local header
    ASSERT_TRUE(patch("PK\x01\x02", 28, 46, 24)); // the central directory
    f.seek(0);
    f.write(zip);
}

TEST(WorkbookBounds, APartThatInflatesBeyondItsDeclaredSizeIsRefusedWhileRead)
{
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c><v>1</v></c></row>)";
    const QByteArray tail = "</sheetData></worksheet>";
    const struct {
        const char* name;
        qint64 inflated;
        OfficeError::Kind kind;
        const char* message;
    } cases[] = {
        {"beyond the limit", ZipPackage::kMaxPartBytes + 1, OfficeError::Kind::TooLarge,
         "prevelika za čitanje: deo xl/worksheets/sheet1.xml ima više od 64 MB"},
        {"within the limit", 100000, OfficeError::Kind::Malformed, "je oštećena (deo xl/worksheets/sheet1.xml)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = workbookWith(dir, QStringLiteral("xl/worksheets/sheet1.xml"),
                                          head + QByteArray(c.inflated - head.size() - tail.size(), ' ') + tail);
        declareSize(path, "xl/worksheets/sheet1.xml", 4096);
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(whole ? "the package read whole" : "the sheet read");
            try {
                if (whole)
                    (void)ZipPackage::read(path);
                else
                    (void)Workbook::open(path);
                ADD_FAILURE() << "read";
            } catch (const OfficeError& e) {
                EXPECT_EQ(e.kind(), c.kind);
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            }
        }
    }
}

TEST(WorkbookBounds, AttachmentsOfASheetAreNotInflated)
{
    // A picture larger than any part may be: the cells still read.
    QTemporaryDir dir;
    const QString path = workbookWith(dir, QStringLiteral("xl/media/image1.png"),
                                      QByteArray(ZipPackage::kMaxPartBytes + 1, '\0'));
    const Workbook wb = Workbook::open(path);
    EXPECT_EQ(wb.table(QStringLiteral("Obrazac")).rows.size(), 4);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
