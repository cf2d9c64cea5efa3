/*
 * Builds an .xlsx package from constant XML texts and writes it to a given path. The texts depend
 * on one another by position and by id. A cell's s attribute is an index into cellXfs in the
 * styles, and the value of a t="s" cell is an index into the shared strings. A sheet name leads
 * through its r:id to a relationship and from there to a part. A string or format inserted in the
 * middle therefore changes the meaning of cells that nobody touched. The workbook part alone
 * varies, by its date system.
 */
#pragma once

// A small workbook package assembled from XML texts, as other programs
// write them: shared strings with rich text, styles with date formats,
// formulas, merged cells and a calculation chain.

#include "platform/office/ZipPackage.h"

#include <QString>

namespace officetest {

// The two relationship parts have no Override of their own and take their type from the rels
// Default. The other parts would fall back to plain application/xml, so each is named here with
// its exact type. Part names start with a slash here, while the names given to setPart below do
// not.
inline const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)";

// The way into the package: a reader follows this officeDocument relationship to find the
// workbook. The target is relative to the package root, hence xl/workbook.xml without a leading
// slash.
inline const char* kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// Two traps for a reader. rId2 stands before rId1, so sheets must be matched by id and not by
// position. The target of sheet2 is absolute, from the package root, while the others are relative
// to xl/; putting "xl/" in front of every target would give xl//xl/worksheets/sheet2.xml for that
// one.
inline const char* kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)";

/// Sheets "Obrazac" and "Šifre"; the relationships list them in the other order.
inline QString workbookXml(bool date1904)
{
    // The argument brings its own leading space, so %1 can stand right after the element name:
    // true gives <workbookPr date1904="1"/>, false gives <workbookPr/>. The serial numbers in the
    // sheets stay the same in both cases, so their dates move by 1462 days: 45351 in C2 is 29
    // February 2024 in the 1900 system and 1 March 2028 in the 1904 one.
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr%1/><bookViews><workbookView/></bookViews><sheets><sheet name="Obrazac" sheetId="1" r:id="rId1"/><sheet name="Šifre" sheetId="2" r:id="rId2"/></sheets><calcPr calcId="191029"/></workbook>)")
        .arg(date1904 ? QStringLiteral(" date1904=\"1\"") : QString());
}

// xf 0 general, 1 built-in date (14), 2 custom "d.m.yyyy", 3 bold with
// borders, 4 custom money format with a quoted "d" that is not a date.
inline const char* kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="d\.m\.yyyy"/><numFmt numFmtId="165" formatCode="#,##0.00\ &quot;din&quot;;[Red]\-#,##0.00"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"/><right style="thin"/><top style="thin"/><bottom style="thin"/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)";

// Cells refer to these by zero-based index: 0 Naziv, 1 the rich text, 2 Iznos, 3 Datum. Entry 1
// has to be joined from its two runs into "Đurđevac ", with the trailing space kept because of
// xml:space="preserve". The text inside rPh is a phonetic hint and no part of the value, so
// IGNORED turning up in a cell means the reader collected every t element.
inline const char* kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4"><si><t>Naziv</t></si><si><r><rPr><b/></rPr><t>Đur</t></r><r><t xml:space="preserve">đevac </t></r><rPh sb="0" eb="1"><t>IGNORED</t></rPh></si><si><t>Iznos</t></si><si><t>Datum</t></si></sst>)";

/// Row 1 headings (shared strings), row 2 values of each kind, row 4 a
/// formula, a cell with an error, merged A6:C6, a bold bordered cell E5.
inline const char* kSheet1 =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:E6"/><sheetViews><sheetView workbookViewId="0"/></sheetViews><cols><col min="1" max="1" width="25.7" customWidth="1"/></cols><sheetData><row r="1" spans="1:4"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c><c r="C1" t="s"><v>3</v></c></row><row r="2" spans="1:5"><c r="A2" t="s"><v>1</v></c><c r="B2" s="4"><v>1500.5</v></c><c r="C2" s="1"><v>45351</v></c><c r="D2" t="b"><v>1</v></c><c r="E2" t="inlineStr"><is><t>inline š</t></is></c></row><row r="3"><c s="2"><v>45351.5</v></c><c t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="D3" t="e"><v>#DIV/0!</v></c></row><row r="4"><c r="B4"><f>SUM(B2:B3)</f><v>1500.5</v></c></row><row r="5"><c r="E5" s="3" t="s"><v>0</v></c></row><row r="6"><c r="A6" s="3"/></row></sheetData><mergeCells count="1"><mergeCell ref="A6:C6"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";

// One number with neither a type nor a style attribute, so both defaults apply. Its A1 is 7 where
// the first sheet has the text Naziv in A1, which shows at once when the two sheets are swapped.
inline const char* kSheet2 =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>)";

// The entries match the two formula cells of the first sheet. B4 carries its address there; B3
// does not, and gets it by being the second cell of row 3 after another cell without an address.
// When a formula is added to or taken from that sheet, this list has to follow.
inline const char* kCalcChain =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B4" i="1"/><c r="B3"/></calcChain>)";

// Writes the package to path, in the 1900 date system unless date1904 is set.
inline void writeForeignWorkbook(const QString& path, bool date1904 = false)
{
    office::ZipPackage p;
    p.setPart(QStringLiteral("[Content_Types].xml"), kContentTypes);
    p.setPart(QStringLiteral("_rels/.rels"), kRootRels);
    // This text is a QString because of its argument, so it is encoded here to match the UTF-8 its
    // XML declaration promises; the Š of the second sheet name depends on it.
    p.setPart(QStringLiteral("xl/workbook.xml"), workbookXml(date1904).toUtf8());
    // A part's relationships live in a _rels folder beside it, under its own name with .rels
    // added. This place is what makes the relative targets inside count from xl/.
    p.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
    p.setPart(QStringLiteral("xl/styles.xml"), kStyles);
    p.setPart(QStringLiteral("xl/sharedStrings.xml"), kSharedStrings);
    p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), kSheet1);
    p.setPart(QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2);
    // The name of a part is repeated in its content type override and in its relationship, so
    // renaming one means changing three places.
    p.setPart(QStringLiteral("xl/calcChain.xml"), kCalcChain);
    // Comes last, so that the file receives the parts set above.
    p.write(path);
}

} // namespace officetest
