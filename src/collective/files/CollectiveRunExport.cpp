/*
 * Turns a table of captions and QVariant rows into an xlsx workbook, an XML or HTML document or
 * padded plain text. WriteGridFile picks the path: the workbook writer saves by itself, while the
 * other three build their bytes in memory and go through one shared save file. One rule runs
 * through all formats: a cell holding a double is an amount and is formatted as one, and anything
 * else is written as its text. A single table of formats supplies the dialog filter and the file
 * suffix.
 */
#include "collective/files/CollectiveRunExport.h"

#include "platform/core/Money.h"
#include "platform/core/PrivateFile.h"
#include "platform/office/XlsxWriter.h"

#include <QXmlStreamWriter>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

struct GridFileKind {
    GridFileFormat format;
    const char16_t* filter;
    const char16_t* suffix;
};

// kindOf falls back to the entry at index 3, so the text format has to keep that place when
// formats are added.
constexpr GridFileKind kGridFileKinds[] = {
    {GridFileFormat::Xlsx, u"Microsoft Excel file (*.xlsx)|*.xlsx", u".xlsx"},
    {GridFileFormat::Xml, u"XML file (*.xml)|*.xml", u".xml"},
    {GridFileFormat::Html, u"HTML file (*.html)|*.html", u".html"},
    {GridFileFormat::Text, u"Text file (*.txt)|*.txt", u".txt"},
};

// Returns a reference into the constant table, which stays valid for the whole run of the program.
const GridFileKind& kindOf(GridFileFormat format)
{
    for (const GridFileKind& k : kGridFileKinds)
        if (k.format == format)
            return k;
    return kGridFileKinds[3];
}

} // namespace

QString GridFileFilter(GridFileFormat format)
{
    // The part before the bar is what the user reads, the part after it the pattern of file names.
    return QString::fromUtf16(kindOf(format).filter);
}

QString GridFileSuffix(GridFileFormat format)
{
    return QString::fromUtf16(kindOf(format).suffix);
}

namespace {

const QString kGridTitle = u"Status obračuna"_s;

bool isAmount(const QVariant& v)
{
    // The stored type decides, not the look of the value: an integer or a text such as "12.50"
    // isn't an amount and gets neither decimals nor right alignment.
    return v.typeId() == QMetaType::Double;
}

/// A cell as the screen shows it: amounts with a decimal comma and
/// thousands points.
QString shown(const QVariant& v)
{
    return isAmount(v) ? core::Money::fromAmount(v.toDouble()).text() : v.toString();
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

void writeXlsx(const GridTable& t, const QString& path)
{
    // Captions take row 0, so data row r lands on sheet row r + 1.
    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat heading;
    heading.bold = true;
    office::CellFormat amount;
    amount.numberFormat = u"#,##0.00"_s;
    for (int c = 0; c < t.captions.size(); ++c) {
        sheet.write(0, c, t.captions[c], heading);
        sheet.setColumnWidth(c, c == 0 ? 30 : 16);
    }
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c) {
            const QVariant& v = t.rows[r][c];
            // The cell gets the number itself with a display format, not the formatted text, so it
            // can still be calculated with in the workbook.
            sheet.write(int(r) + 1, int(c), v, isAmount(v) ? amount : office::CellFormat{});
        }
    book.save();
}

// Every caption and cell passes through escaped(), since a name with & or < would otherwise break
// the markup. Amounts differ only in their right alignment.
QByteArray html(const GridTable& t)
{
    QString out = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"_s + escaped(kGridTitle)
        + u"</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>"_s;
    for (const QString& c : t.captions)
        out += u"<th>"_s + escaped(c) + u"</th>"_s;
    out += u"</tr>\n"_s;
    for (const auto& row : t.rows) {
        out += u"<tr>"_s;
        for (const QVariant& v : row)
            out += (isAmount(v) ? u"<td align=\"right\">"_s : u"<td>"_s) + escaped(shown(v)) + u"</td>"_s;
        out += u"</tr>\n"_s;
    }
    out += u"</table>\n</body>\n</html>\n"_s;
    return out.toUtf8();
}

/// The captions, then a row element a row with a cell a column: amounts
/// with a decimal point and two decimals, as every XML file of the program.
QByteArray xml(const GridTable& t)
{
    QByteArray out;
    // The writer escapes special characters in the texts itself, so they are passed as they are.
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(u"grid"_s);
    w.writeAttribute(u"caption"_s, kGridTitle);
    w.writeStartElement(u"columns"_s);
    for (const QString& c : t.captions)
        w.writeTextElement(u"column"_s, c);
    w.writeEndElement();
    for (const auto& row : t.rows) {
        w.writeStartElement(u"row"_s);
        for (const QVariant& v : row)
            w.writeTextElement(u"cell"_s, isAmount(v) ? core::Money::fromAmount(v.toDouble()).plainText() : v.toString());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

/// Columns padded to their widest cell, amounts to the right.
QByteArray text(const GridTable& t)
{
    // Widths need a full pass of their own before the first line is written. With the caption
    // "Iznos" (5) and a widest cell "1.234,50" (8) the column is 8 wide, and the caption is padded
    // to 9 with the separating space.
    std::vector<qsizetype> width(size_t(t.captions.size()), 0);
    for (qsizetype c = 0; c < t.captions.size(); ++c)
        width[size_t(c)] = t.captions[c].size();
    for (const auto& row : t.rows)
        for (size_t c = 0; c < row.size() && c < width.size(); ++c)
            width[c] = std::max(width[c], shown(row[c]).size());
    QString out;
    for (qsizetype c = 0; c < t.captions.size(); ++c)
        out += t.captions[c].leftJustified(width[size_t(c)] + 1);
    out = out.trimmed() + u"\r\n"_s;
    for (const auto& row : t.rows) {
        QString line;
        // Cells beyond the last caption have no width and are left out; a row shorter than the
        // captions just ends early.
        for (size_t c = 0; c < row.size() && c < width.size(); ++c)
            line += (isAmount(row[c]) ? shown(row[c]).rightJustified(width[c]) : shown(row[c]).leftJustified(width[c]))
                    + u' ';
        out += line.trimmed() + u"\r\n"_s;
    }
    return out.toUtf8();
}

} // namespace

void WriteGridFile(const GridTable& table, const QString& path, GridFileFormat format)
{
    // The workbook is saved by its own writer, so it must not also be opened as a save file here.
    if (format == GridFileFormat::Xlsx) {
        writeXlsx(table, path);
        return;
    }
    core::PrivateSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("Datoteka " + path + " ne može da se otvori za upis.").toStdString());
    file.write(format == GridFileFormat::Html ? html(table) : format == GridFileFormat::Xml ? xml(table) : text(table));
    // The target is replaced only at the commit, so a failure here or at opening leaves the
    // earlier file in place.
    if (!file.commit())
        throw std::runtime_error(("Datoteka " + path + " nije upisana.").toStdString());
}

} // namespace collective
