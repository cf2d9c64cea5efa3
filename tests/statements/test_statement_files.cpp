// The names of the statement's workbooks and JSON files, the JSON file's
// bytes, and the empty workbook made from a layout, read back by an
// independent reader (openpyxl).

#include "statements/StatementFiles.h"
#include "statements/StatementJson.h"
#include "statements/StatementTemplate.h"
#include "statements/StatementWorkbook.h"

#include "platform/core/Cp1250.h"

#include <gtest/gtest.h>

#include "../treasury/WorkbookCells.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using statements::WorkbookKind;

namespace {

TEST(StatementFiles, WorkbookNamesTellTheUserTheDateAndTheNarrowing)
{
    struct Case {
        WorkbookKind kind;
        statements::WorkbookNameParts parts;
        const char* ending; // after "Obrazac5Dir54321Datum30.09.2016"
    };
    // The functional class can arrive in two ways: as text in functionalClass or from a box in
    // classification. The name shows which one was used, FK 160 with a space for the text and
    // FK_160 with an underscore for the box.
    statements::WorkbookNameParts fkText;
    fkText.functionalClass = u"160"_s;
    statements::WorkbookNameParts fkBox;
    fkBox.classification = u"160"_s;
    statements::WorkbookNameParts program = fkBox;
    program.program = u"0602"_s;
    program.functionalClass = u"410"_s; // the boxes win over the text
    statements::WorkbookNameParts evidence;
    evidence.evidenceAccount = u"EV1"_s;
    // Being a copy of program, this holds 160 from the box and 410 from the text at once, so the
    // expected names below reveal which of the two each kind of workbook reads.
    statements::WorkbookNameParts all = program;
    all.activity = u"0001"_s;
    all.project = u"4001"_s;
    all.evidenceAccount = u"EV1"_s;
    statements::WorkbookNameParts hostile;
    // Points, slashes, the backslash, the colon and the asterisk are dropped, leaving x160. Kept,
    // the separators would turn part of the file name into folders.
    hostile.functionalClass = u"../..\\x/1:6*0"_s;
    // Each kind uses its own share of the parts. Subsidiary shows them all, BothLedgers leaves out
    // the evidence account, and WithoutTransfers and StandardSubsidiary take just the text, hence
    // FK 410 from a set whose box says 160. GeneralLedger shows none. When nothing is left to
    // show, the brackets go too.
    const Case cases[] = {
        {WorkbookKind::Subsidiary, {}, "PomocnaKnjiga.xlsx"},
        {WorkbookKind::Subsidiary, fkText, "PomocnaKnjiga(FK 160).xlsx"},
        {WorkbookKind::Subsidiary, fkBox, "PomocnaKnjiga(FK_160).xlsx"},
        {WorkbookKind::Subsidiary, program, "PomocnaKnjiga(Program_0602_FK_160).xlsx"},
        {WorkbookKind::Subsidiary, evidence, "PomocnaKnjiga(EvidRac_EV1).xlsx"},
        {WorkbookKind::Subsidiary, all, "PomocnaKnjiga(Program_0602_FK_160_PA_0001_PR_4001_EvidRac_EV1).xlsx"},
        {WorkbookKind::Subsidiary, hostile, "PomocnaKnjiga(FK x160).xlsx"},
        {WorkbookKind::BothLedgers, all, "PomocnaIGlavnaKnjiga(Program_0602_FK_160_PA_0001_PR_4001).xlsx"},
        {WorkbookKind::BothLedgers, evidence, "PomocnaIGlavnaKnjiga.xlsx"},
        {WorkbookKind::WithoutTransfers, all, "PomocnaKnjigaBezTransfera(FK 410).xlsx"},
        {WorkbookKind::WithoutTransfers, {}, "PomocnaKnjigaBezTransfera.xlsx"},
        {WorkbookKind::GeneralLedger, all, "GlavnaKnjiga.xlsx"},
        {WorkbookKind::StandardGeneralLedger, fkText, "GlavnaKnjiga.xlsx"},
        {WorkbookKind::StandardSubsidiary, all, "PomocnaKnjiga(FK 410).xlsx"},
        {WorkbookKind::StandardSubsidiary, evidence, "PomocnaKnjiga.xlsx"},
        {WorkbookKind::StandardBothLedgers, fkText, "PomocnaGlavnaKnjiga(FK 160).xlsx"},
    };
    for (const Case& c : cases) {
        const QString expected = u"Obrazac5Dir54321Datum30.09.2016"_s + QString::fromLatin1(c.ending);
        EXPECT_EQ(statements::WorkbookFileName(c.kind, u"54321"_s, QDate(2016, 9, 30), c.parts), expected);
    }
}

TEST(StatementFiles, ASecondAndThirdWorkbookOfOneNameAreNumbered)
{
    QTemporaryDir program;
    const QString folder = statements::WorkbookFolder(program.path(), 2016);
    EXPECT_TRUE(folder.endsWith(u"/Obrazac5-Izvoz/Godina2016"_s));
    QStringList names;
    // Nothing between the calls writes a workbook or creates the folder, so each call must itself
    // take the name it returns. If it merely looked for a free name, all three results would be
    // the same. The number goes before the extension, and the first file has none.
    for (int i = 0; i < 3; ++i)
        names << QFileInfo(statements::ReserveNumberedFile(folder, u"Obrazac5Dir54321Datum30.09.2016PomocnaKnjiga.xlsx"_s))
                     .fileName();
    EXPECT_EQ(names, (QStringList{u"Obrazac5Dir54321Datum30.09.2016PomocnaKnjiga.xlsx"_s,
                                  u"Obrazac5Dir54321Datum30.09.2016PomocnaKnjiga_1.xlsx"_s,
                                  u"Obrazac5Dir54321Datum30.09.2016PomocnaKnjiga_2.xlsx"_s}));
}

TEST(StatementFiles, TheTemplateOfAYearDependsOnTheWorkbook)
{
    struct Case {
        WorkbookKind kind;
        int year;
        const char* name;
    };
    // For Subsidiary the newest template starts between 2013 and 2014. WithoutTransfers and the
    // Standard kinds stay on the 2007 one even for 2014 to 2016, so the year alone does not
    // decide; the kind has to be checked as well.
    const Case cases[] = {
        {WorkbookKind::Subsidiary, 2006, "Obr.5 2005 - Prazan.xlsx"},
        {WorkbookKind::Subsidiary, 2013, "Obr.5 2005 - Prazan - 2007.xlsx"},
        {WorkbookKind::Subsidiary, 2014, "Obrazac_br5_2015.xlsx"},
        {WorkbookKind::BothLedgers, 2016, "Obrazac_br5_2015.xlsx"},
        {WorkbookKind::GeneralLedger, 2016, "Obrazac_br5_2015.xlsx"},
        {WorkbookKind::WithoutTransfers, 2014, "Obr.5 2005 - Prazan - 2007.xlsx"},
        {WorkbookKind::WithoutTransfers, 2006, "Obr.5 2005 - Prazan.xlsx"},
        {WorkbookKind::StandardSubsidiary, 2015, "Obr.5 2005 - Prazan - 2007.xlsx"},
        {WorkbookKind::StandardBothLedgers, 2016, "Obr.5 2005 - Prazan - 2007.xlsx"},
        {WorkbookKind::StandardGeneralLedger, 2016, "Obr.5 2005 - Prazan - 2007.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statements::WorkbookTemplateName(c.kind, c.year), QString::fromLatin1(c.name)) << c.year;
}

TEST(StatementJson, RowValuesDropTrailingZerosAndKeepColumnFour)
{
    struct Case {
        std::array<double, 7> values;
        const char* text;
    };
    // A value's place in the list is its column, so zeros before the last filled column must stay
    // and those after it can go. The text 0,45 is therefore zero in the first column and 45 in the
    // second, not a fraction; fractions use a point, as in 12.5. A row of zeros gives an empty
    // text. The large number guards against exponent notation, which a default conversion of a
    // double would produce.
    const Case cases[] = {
        {{2300, 0, 0, 0, 0, 0, 0}, "2300"},
        {{0, 45, 0, 0, 0, 0, 0}, "0,45"},
        {{0, 0, 0, 0, 0, 0, 9}, "0,0,0,0,0,0,9"},
        {{0, 0, 0, 0, 0, 7, 0}, "0,0,0,0,0,7"},
        {{12.5, 0, -3, 0, 0, 0, 0}, "12.5,0,-3"},
        {{0, 0, 0, 0, 0, 0, 0}, ""},
        {{1234567890123, 0, 0, 0, 0, 0, 0}, "1234567890123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statements::JsonRowValues({u"5050"_s, c.values}), QString::fromLatin1(c.text));
}

TEST(StatementJson, TheFileIsWindowsTextInCodePage1250)
{
    // The header's second and third values both end up as "Project" in the file: this form fills
    // the second and the later ones the third.
    statements::JsonForm withRows{{u"0602"_s, u"0001"_s, {}}, {}};
    withRows.rows.push_back({u"5002"_s, {100, 1, 0, 0, 0, 0, 0}}); // a total row: never written
    withRows.rows.push_back({u"5050"_s, {0, 45, 0, 0, 0, 0, 0}});
    withRows.rows.push_back({u"5096"_s, {12.5, 0, 0, 0, 0, 0, 0}});
    statements::JsonForm empty{{u"0602"_s, {}, u"4001"_s}, {}};
    // The row has no values, so its text is empty and the row is not written. That leaves the form
    // without rows, and the form is then left out as well.
    empty.rows.push_back({u"5060"_s, {}});
    // Covers what a plain copy of the text would get wrong: the quote must be escaped with a
    // backslash, and Š must be written as a single code page byte.
    statements::JsonForm quoted{{u"06\"02"_s, {}, u"Š1"_s}, {}};
    quoted.rows.push_back({u"5060"_s, {0, 0, 0, 0, 0, 0, 9}});

    // The form without rows stands between the two written ones, so the comma between forms has to
    // depend on what is really written and not on the position in the list.
    const QByteArray bytes = statements::JsonFileBytes(7, {withRows, empty, quoted});
    // Lines end in CR LF, including the last. Row 5002 is absent because its mark is a total,
    // although it has values; the last row of a form and the last form have no comma after them.
    const QString expected =
        u"{\r\n"
        "  \"Header\": {\r\n"
        "      \"Name\": \"\",\r\n"
        "      \"OrganizationStatus\": \"None\",\r\n"
        "      \"OrganizationStatusChangedDate\": null,\r\n"
        "      \"ReportTypePeriodId\": 7,\r\n"
        "      \"Description\": \"\"\r\n"
        "  },\r\n"
        "  \"Forms\": [\r\n"
        "      {\r\n"
        "          \"Header\": {\r\n"
        "              \"Type\": 5,\r\n"
        "              \"Program\": \"0602\",\r\n"
        "              \"Project\": \"0001\"\r\n"
        "          },\r\n"
        "          \"5050\": [ 0,45 ],\r\n"
        "          \"5096\": [ 12.5 ]\r\n"
        "      },\r\n"
        "      {\r\n"
        "          \"Header\": {\r\n"
        "              \"Type\": 5,\r\n"
        "              \"Program\": \"06\\\"02\",\r\n"
        "              \"Project\": \"Š1\"\r\n"
        "          },\r\n"
        "          \"5060\": [ 0,0,0,0,0,0,9 ]\r\n"
        "      }\r\n"
        "  ]\r\n"
        "}\r\n"_s;
    EXPECT_EQ(bytes, core::toCp1250(expected));
    // A UTF-8 byte order mark would contradict the code page the rest of the bytes are in.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The literal is in two pieces because a hex escape runs on as long as hex digits follow:
    // joined, the 1 would become part of the escape.
    EXPECT_TRUE(bytes.contains("\x8A" "1")) << "Š in code page 1250";
    EXPECT_TRUE(statements::JsonTotalRowMarks().contains(u"5002"_s));
    // Marks in this set are skipped by the writer, so one too many would silently lose a row from
    // the file. A deliberate change to the set has to change this count too.
    EXPECT_EQ(statements::JsonTotalRowMarks().size(), 145);

    // The header and the Forms brackets are written even with no form to put between them, so the
    // result is still complete JSON.
    EXPECT_EQ(statements::JsonFileBytes(1, {empty}),
              "{\r\n  \"Header\": {\r\n      \"Name\": \"\",\r\n      \"OrganizationStatus\": \"None\",\r\n"
              "      \"OrganizationStatusChangedDate\": null,\r\n      \"ReportTypePeriodId\": 1,\r\n"
              "      \"Description\": \"\"\r\n  },\r\n  \"Forms\": [\r\n  ]\r\n}\r\n")
        << "no form: the Forms line, then its bracket";
}

TEST(StatementJson, FileNamesByTheAnnualFlagAndTheSequenceNumber)
{
    // The annual flag picks the prefix, GFI when true and PFI when false. Path characters are
    // dropped from the sequence number, as ../3 shows, and an empty one leaves its dash in place.
    EXPECT_EQ(statements::JsonFileName(true, 2016, u"54321"_s, u"3"_s), u"GFI-2016-54321-3.json"_s);
    EXPECT_EQ(statements::JsonFileName(false, 2016, u"54321"_s, u"3"_s), u"PFI-2016-54321-3.json"_s);
    EXPECT_EQ(statements::JsonFileName(true, 2016, u"54321"_s, u"../3"_s), u"GFI-2016-54321-3.json"_s);
    EXPECT_EQ(statements::JsonFileName(true, 2016, u"54321"_s, {}), u"GFI-2016-54321-.json"_s);
    EXPECT_TRUE(statements::JsonFolder(u"/p"_s, 2016).endsWith(u"Obrazac5-Izvoz-Json/Godina2016"_s));
}

// Each entry is the cell's address, an equals sign and its content. A formula brings its own
// equals sign, which is why the expected texts below have two, as in D3==D4-D7.
QStringList cellsOf(const QString& path, const QString& sheet)
{
    return treasurytest::ReadSheetCells(path, sheet);
}

TEST(StatementTemplate, SumsStandWhereTheStatementSumsAndColumnFourIsFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xlsx"_s);
    // Sheet row 1 holds the titles and row 2 the column numbers, so the lines start in row 3 and
    // 5001 to 5005 stand in rows 3 to 7. The last text is a calculation on marks, not a range:
    // 5002-5005 means row 4 minus row 7.
    statements::WriteStatementTemplate(path, {{u"5001"_s, {}, u"Ukupno"_s, u"5002-5005"_s},
                                              {u"5002"_s, u"711000"_s, u"Porez"_s, {}},
                                              {u"5003"_s, u"711100"_s, u"Porez 1"_s, {}},
                                              {u"5004"_s, u"711200"_s, u"Porez 2"_s, {}},
                                              {u"5005"_s, u"411100"_s, u"Plate"_s, {}}});
    const QStringList lines = cellsOf(path, u"Obrazac5Stavke"_s);
    const QString all = lines.join(u'\n');
    // Two kinds of sum meet here. Row 3 follows its written calculation, in column D as well. Row
    // 4 has none, so 711000 adds up the accounts below it, 711100 and 711200 in rows 5 and 6, and
    // leaves out 411100. Column E adds F, G, H, J and K in every row checked, without I.
    for (const char* cell : {"A1=Oznaka OP", "I1=OOСО", "A2=1", "K2=11", "A3=5001", "B4=\u00a0711000", "C5=Porez 1",
                             "D3==D4-D7", "E3==F3+G3+H3+J3+K3", "F3==F4-F7", "F4==F5+F6", "K4==K5+K6",
                             "E5==F5+G5+H5+J5+K5"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(cell))) << cell << "\n" << all.toStdString();
    // Looks for the address alone, so any content at all would fail the test. D4 stays free
    // although F4 has a sum, because account sums do not extend to column D; D5, D7 and F5 belong
    // to lines with nothing below them and are left for input.
    for (const char* cell : {"D4=", "D5=", "F5=", "D7="})
        for (const QString& l : lines)
            EXPECT_FALSE(l.startsWith(QString::fromUtf8(cell))) << l.toStdString();
    const QStringList header = cellsOf(path, u"Obrazac5Gla"_s);
    EXPECT_TRUE(header.contains(u"A1=Шифра буџетског корисника"_s)) << header.join(u'\n').toStdString();
    // The cell holds a single blank. The comparison is exact, so an empty text would not match.
    EXPECT_TRUE(header.contains(u"L2= "_s));
}

TEST(StatementTemplate, ConsolidationWorkbookAddsTheTransfersAndTheirDifference)
{
    QTemporaryDir dir;
    // 5001 has no written calculation, so its sums come from the accounts: 711100 is the one
    // account below 711000, which makes F3 simply F4.
    const std::vector<statements::TemplateLine> layout{{u"5001"_s, u"711000"_s, u"Porez"_s, {}},
                                                       {u"5002"_s, u"711100"_s, u"Porez 1"_s, {}}};
    const QString plain = dir.filePath(u"plain.xlsx"_s);
    const QString consolidation = dir.filePath(u"kons.xlsx"_s);
    // The flag is left out here, so this workbook shows that the extra columns appear on request
    // and not by default.
    statements::WriteStatementTemplate(plain, layout);
    statements::WriteStatementTemplate(consolidation, layout, true);
    const QStringList lines = cellsOf(consolidation, u"Obrazac5Stavke"_s);
    // Column 6's amount again, the transfers written by the consolidation
    // (no formula there) and the difference between the two.
    for (const char* cell : {"M1=Republika", "N1=Transferi", "O1=Razlike", "P1=Razlog", "M3==F3", "O3==M3-N3",
                             "M4==F4", "O4==M4-N4", "F3==F4", "E4==F4+G4+H4+J4+K4"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(cell))) << cell << "\n" << lines.join(u'\n').toStdString();
    // N1 does have its title, so the test names the two data cells instead of the whole column. A
    // formula there would take the place of the transfers to be filled in; while N is blank, the
    // difference in O equals M.
    for (const QString& l : lines)
        EXPECT_FALSE(l.startsWith(u"N3="_s) || l.startsWith(u"N4="_s)) << l.toStdString();
    // Here the whole columns M and O must be missing, titles included, so a plain statement ends
    // before the consolidation's part.
    for (const QString& l : cellsOf(plain, u"Obrazac5Stavke"_s))
        EXPECT_FALSE(l.startsWith(u'M') || l.startsWith(u'O')) << l.toStdString();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
