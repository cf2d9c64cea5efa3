/*
 * Fills cells of an existing xlsx package and writes the result as a new package. open reads the
 * package and its sheet layout, setCell collects values in a map per sheet part, and saveAs merges
 * them into the sheet XML. The merge streams each edited part from reader to writer, so markup
 * that no edit touches passes straight through. Edits stay apart from the package until saving, so
 * workbook and formulaCells show the template and not the pending values. The workbook part and
 * the calculation chain are adjusted last, since they depend on what the merge replaced.
 */
#include "platform/office/XlsxTemplate.h"

#include "platform/office/CachedFormulas.h"
#include "platform/office/CellAddress.h"
#include "platform/office/XmlCopier.h"
#include "platform/office/OfficeError.h"
#include "platform/office/WorkbookParsers.h"
#include "platform/office/ZipPackage.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>

namespace office {

namespace {

using detail::XmlCopier;
using RowEdits = std::map<int, QVariant>;  // column -> value
using SheetEdits = std::map<int, RowEdits>; // row -> cells

QString numberText(double v)
{
    // Gives the shortest text that reads back as the same double: 0.1 becomes "0.1" and not a long
    // tail of digits.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

/// Writes one cell <c> with the new value, keeping the style `s`.
void writeCell(QXmlStreamWriter& w, const QString& prefix, int row, int col, const QVariant& v,
               const QString& style, bool date1904)
{
    w.writeStartElement(prefix + QStringLiteral("c"));
    w.writeAttribute(QStringLiteral("r"), cellAddress(row, col));
    // Cells new to the sheet come with an empty style and get no s attribute, which means the
    // default style.
    if (!style.isEmpty())
        w.writeAttribute(QStringLiteral("s"), style);
    switch (v.typeId()) {
    // A null value writes the element with its address and style but no content, for example <c
    // r="B7" s="3"/>, so the cell is empty but keeps its look.
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
        w.writeTextElement(prefix + QStringLiteral("v"), v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        if (!v.isNull())
            w.writeTextElement(prefix + QStringLiteral("v"), numberText(v.toDouble()));
        break;
    case QMetaType::QDate:
        if (v.toDate().isValid())
            w.writeTextElement(prefix + QStringLiteral("v"), numberText(toSerial(v.toDate(), date1904)));
        break;
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            w.writeTextElement(prefix + QStringLiteral("v"), numberText(toSerial(v.toDateTime(), date1904)));
        break;
    case QMetaType::QTime:
        // A time of day is the fraction of a day that has passed: 18:00 is 64800000 ms, and
        // 64800000 / 86400000 gives 0.75.
        if (v.toTime().isValid())
            w.writeTextElement(prefix + QStringLiteral("v"),
                               numberText(v.toTime().msecsSinceStartOfDay() / 86400000.0));
        break;
    default: {
        const QString s = v.toString();
        // Stops before the type attribute is written, so empty text gives a plain empty cell. It
        // also guards front() and back() below, which need at least one character.
        if (s.isEmpty())
            break;
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        w.writeStartElement(prefix + QStringLiteral("is"));
        w.writeStartElement(prefix + QStringLiteral("t"));
        // Spaces at either end of a text may be dropped by readers unless the element asks to
        // preserve them.
        if (s.front().isSpace() || s.back().isSpace())
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(s);
        w.writeEndElement();
        w.writeEndElement();
        break;
    }
    }
    w.writeEndElement();
}

/// The sheet part with the edits applied. Sets `removedFormula` when a cell
/// that held a formula was replaced.
QByteArray applyEdits(const QString& path, const QString& part, const QByteArray& xml, SheetEdits edits,
                      bool date1904, bool& removedFormula)
{
    // Works as a merge of two ordered streams: the rows and cells of the XML, and the edits, which
    // the maps keep sorted. Before an existing row or cell is passed on, the edits that belong in
    // front of it are written. With cells A and D in a row and edits for B and D, reaching D first
    // writes the new B and then the new D in place of the old one. The edits come in by value
    // because they are erased as they are written.
    XmlCopier x(xml);
    QString prefix; // the prefix of the sheet's elements ("" or "x:")
    int rowIndex = -1;
    int colIndex = -1;
    // Points at the edits of the row being read, or is null when that row has none. It stays valid
    // while other rows are erased, as std::map does not move its nodes.
    RowEdits* pending = nullptr;
    bool inSheetData = false;

    // Writes a whole row the sheet did not have; its cells have no earlier style to keep.
    auto writeRow = [&](int row, const RowEdits& cells) {
        x.w.writeStartElement(prefix + QStringLiteral("row"));
        // Indexes count from 0 here and from 1 in the file, so index 6 is written as r="7".
        x.w.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
        for (const auto& [col, v] : cells)
            writeCell(x.w, prefix, row, col, v, {}, date1904);
        x.w.writeEndElement();
    };
    // Writes the edited rows the sheet skips over. The row itself is left out, because its edits
    // must be merged with the cells it already has.
    auto flushRowsBefore = [&](int row) {
        while (!edits.empty() && edits.begin()->first < row) {
            writeRow(edits.begin()->first, edits.begin()->second);
            edits.erase(edits.begin());
        }
    };
    // The same for the cells of the current row; without pending edits it does nothing.
    auto flushCellsBefore = [&](int col) {
        while (pending && !pending->empty() && pending->begin()->first < col) {
            writeCell(x.w, prefix, rowIndex, pending->begin()->first, pending->begin()->second, {}, date1904);
            pending->erase(pending->begin());
        }
    };

    // Each token is either written by its branch, which then continues, or falls through to
    // x.copy(). A branch that has written the start tag must not reach the copy, or the tag would
    // appear twice.
    while (!x.r.atEnd()) {
        x.r.readNext();
        if (x.r.isStartElement()) {
            if (x.is(QLatin1String("worksheet"))) {
                const QString q = x.r.qualifiedName().toString();
                // Takes the 9 letters of "worksheet" off the qualified name: "x:worksheet" leaves
                // "x:", and a plain "worksheet" leaves nothing. New elements need this prefix to
                // land in the sheet's namespace.
                prefix = q.left(q.size() - 9);
            }
            if (x.is(QLatin1String("sheetData"))) {
                inSheetData = true;
            } else if (inSheetData && x.is(QLatin1String("row"))) {
                const auto ra = x.r.attributes().value(QLatin1String("r"));
                // A row without an address follows the one before it; starting from -1, the first
                // such row gets index 0.
                rowIndex = ra.isEmpty() ? rowIndex + 1 : ra.toInt() - 1;
                colIndex = -1;
                // Must come before the row's start tag is written, so that the inserted rows stand
                // in front of it and the order stays ascending.
                flushRowsBefore(rowIndex);
                pending = nullptr;
                QXmlStreamAttributes attrs = x.r.attributes();
                // Rows and cells placed by position get their address, so
                // that rows and cells put before them do not shift them.
                if (ra.isEmpty())
                    attrs.append(QStringLiteral("r"), QString::number(rowIndex + 1));
                if (auto it = edits.find(rowIndex); it != edits.end()) {
                    pending = &it->second;
                    // The spans hint would no longer cover the new cells.
                    QXmlStreamAttributes kept;
                    for (const auto& a : attrs)
                        if (a.qualifiedName() != QLatin1String("spans"))
                            kept.append(a);
                    attrs = kept;
                }
                x.startElement(x.r.qualifiedName().toString(), attrs);
                continue;
            } else if (pending && x.is(QLatin1String("c"))) {
                const QString ref = x.r.attributes().value(QLatin1String("r")).toString();
                // Only the column is taken from the reference; the row is the one of the enclosing
                // element. A cell without a reference stands one column after the previous cell.
                colIndex = ref.isEmpty() ? colIndex + 1 : parseCellAddress(ref).column;
                flushCellsBefore(colIndex);
                if (auto it = pending->find(colIndex); it != pending->end()) {
                    // The style index is read before the old content is skipped, since the
                    // reader's attributes belong to the current start tag.
                    const QString style = x.r.attributes().value(QLatin1String("s")).toString();
                    writeCell(x.w, prefix, rowIndex, colIndex, it->second, style, date1904);
                    pending->erase(it);
                    // Drop the old content; note a formula that goes with it.
                    int depth = 1;
                    // Counts open elements, starting with the cell itself. For a cell holding f
                    // and v the depth goes 1, 2, 1, 2, 1, 0, and the loop ends on the cell's own
                    // end tag. That tag is not copied, as writeCell has already closed the new
                    // cell.
                    while (depth > 0 && !x.r.atEnd()) {
                        x.r.readNext();
                        if (x.r.isStartElement()) {
                            ++depth;
                            if (x.is(QLatin1String("f")))
                                removedFormula = true;
                        } else if (x.r.isEndElement()) {
                            --depth;
                        }
                    }
                    continue;
                }
                if (ref.isEmpty()) {
                    QXmlStreamAttributes attrs = x.r.attributes();
                    attrs.append(QStringLiteral("r"), cellAddress(rowIndex, colIndex));
                    x.startElement(x.r.qualifiedName().toString(), attrs);
                    continue;
                }
            } else if (inSheetData && x.is(QLatin1String("c"))) {
                const QString ref = x.r.attributes().value(QLatin1String("r")).toString();
                colIndex = ref.isEmpty() ? colIndex + 1 : parseCellAddress(ref).column;
            }
        } else if (x.r.isEndElement()) {
            if (pending && x.is(QLatin1String("row"))) {
                // Writes the edits to the right of the row's last cell; 1 << 30 lies beyond every
                // column setCell accepts. An empty row element gets here too, as the reader
                // reports an end tag for it as well.
                flushCellsBefore(1 << 30);
                // Without this the emptied entry would be written again as a second row with the
                // same number by the next flushRowsBefore.
                edits.erase(rowIndex);
                pending = nullptr;
            } else if (x.is(QLatin1String("sheetData"))) {
                // Writes the edited rows below the last existing one, while the sheetData element
                // is still open.
                flushRowsBefore(1 << 30);
                inSheetData = false;
            }
        }
        x.copy();
    }
    // The reader also stops at a parse error, so the output may be cut short at this point and
    // must not be returned.
    if (x.r.hasError())
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Datoteka %1 je oštećena (deo %2): %3").arg(path, part, detail::xmlFault(x.r)),
                          path);
    return x.out;
}

/// The workbook part asking for a full recalculation when opened.
QByteArray requestRecalculation(const QByteArray& xml)
{
    // Elements that follow calcPr in the workbook's schema order.
    static const QStringList after = {
        QStringLiteral("oleSize"),        QStringLiteral("customWorkbookViews"), QStringLiteral("pivotCaches"),
        QStringLiteral("smartTagPr"),     QStringLiteral("smartTagTypes"),       QStringLiteral("webPublishing"),
        QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),   QStringLiteral("extLst")};
    // Looks for calcPr among the direct children of the root. An existing one gets the flag added,
    // otherwise a new one goes before the first element listed above, or before the root's end tag
    // when there is none.
    XmlCopier x(xml);
    QString prefix;
    bool done = false;
    int depth = 0;
    auto writeCalcPr = [&] {
        x.w.writeEmptyElement(prefix + QStringLiteral("calcPr"));
        x.w.writeAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        done = true;
    };
    while (!x.r.atEnd()) {
        x.r.readNext();
        if (x.r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                const QString q = x.r.qualifiedName().toString();
                // Keeps only the namespace prefix of the root: "x:workbook" less the 8 letters of
                // its name is "x:".
                prefix = q.left(q.size() - x.r.name().size());
            } else if (depth == 2 && !done) {
                if (x.is(QLatin1String("calcPr"))) {
                    QXmlStreamAttributes attrs;
                    // Leaves out the old flag whatever its value, because an attribute written
                    // twice would make the XML ill-formed.
                    for (const auto& a : x.r.attributes())
                        if (a.qualifiedName() != QLatin1String("fullCalcOnLoad"))
                            attrs.append(a);
                    attrs.append(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
                    x.startElement(x.r.qualifiedName().toString(), attrs);
                    done = true;
                    continue;
                }
                // The new element is written first and the current one is copied after it, which
                // puts calcPr in front.
                if (after.contains(x.r.name().toString()))
                    writeCalcPr();
            }
        } else if (x.r.isEndElement()) {
            if (depth == 1 && !done)
                writeCalcPr();
            --depth;
        }
        x.copy();
    }
    // XML that can't be parsed to its end is returned unchanged rather than cut off.
    return x.r.hasError() ? xml : x.out;
}

/// A relationships or content-types part without the entries that name the
/// calculation chain.
QByteArray withoutCalcChain(const QByteArray& xml)
{
    XmlCopier x(xml);
    while (!x.r.atEnd()) {
        x.r.readNext();
        if (x.r.isStartElement()) {
            const auto a = x.r.attributes();
            // Relationships name the chain in Target ("calcChain.xml") and content types in
            // PartName ("/xl/calcChain.xml"). An element lacks one of the two attributes and gives
            // an empty value for it, which doesn't match.
            if (a.value(QLatin1String("Target")).endsWith(QLatin1String("calcChain.xml"))
                || a.value(QLatin1String("PartName")).endsWith(QLatin1String("calcChain.xml"))) {
                // Reads up to the matching end tag, so the entry disappears with its content and
                // the output stays balanced.
                x.r.skipCurrentElement();
                continue;
            }
        }
        x.copy();
    }
    return x.r.hasError() ? xml : x.out;
}

} // namespace

struct XlsxTemplate::Data {
    QString path;
    // Stays as read by open: saveAs works on a copy.
    ZipPackage package;
    detail::XlsxLayout layout;
    // Keyed by part and not by name, so a sheet addressed as "List" and as "LIST" collects its
    // edits in one place. The inner maps sort by row and column, the order applyEdits relies on.
    std::map<QString, SheetEdits> edits; // sheet part -> edits
};

XlsxTemplate::XlsxTemplate() : d(std::make_unique<Data>()) {}
// Defaulted here because unique_ptr needs the complete Data type to destroy it. A moved-from
// template has a null d and may only be destroyed or assigned to.
XlsxTemplate::XlsxTemplate(XlsxTemplate&&) noexcept = default;
XlsxTemplate& XlsxTemplate::operator=(XlsxTemplate&&) noexcept = default;
XlsxTemplate::~XlsxTemplate() = default;

XlsxTemplate XlsxTemplate::open(const QString& path)
{
    XlsxTemplate t;
    t.d->path = path;
    t.d->package = ZipPackage::read(path);
    // Works on the package just read, so the two steps can't be swapped.
    t.d->layout = detail::readXlsxLayout(path, t.d->package);
    return t;
}

QStringList XlsxTemplate::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->layout.sheets)
        names << s.name;
    return names;
}

Workbook XlsxTemplate::workbook() const
{
    // Values given to setCell do not show in the result, as they are not part of d->package.
    return Workbook::read(d->path, [this]() { return detail::readXlsx(d->path, d->package); });
}

std::set<std::pair<int, int>> XlsxTemplate::formulaCells(const QString& sheet) const
{
    for (const auto& s : d->layout.sheets) {
        if (s.name.compare(sheet, Qt::CaseInsensitive) != 0)
            continue;
        std::set<std::pair<int, int>> cells;
        // Finds positions by the same counting as applyEdits, so both mean the same cell even
        // where addresses are left out. A formula that setCell is about to replace is still
        // listed.
        QXmlStreamReader r(d->package.part(s.part));
        int row = -1;
        int col = -1;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            // The local name without the prefix, so prefixed and plain sheets are read alike.
            const auto name = r.name();
            if (name == QLatin1String("row")) {
                const auto ra = r.attributes().value(QLatin1String("r"));
                row = ra.isEmpty() ? row + 1 : ra.toInt() - 1;
                col = -1;
            } else if (name == QLatin1String("c")) {
                const QString ref = r.attributes().value(QLatin1String("r")).toString();
                col = ref.isEmpty() ? col + 1 : parseCellAddress(ref).column;
            } else if (name == QLatin1String("f")) {
                // Belongs to the cell opened last, whose row and column are still current.
                cells.insert({row, col});
            }
        }
        return cells;
    }
    throw OfficeError(OfficeError::Kind::NoSheet, QStringLiteral("Radna sveska %1 nema list \"%2\"").arg(d->path, sheet),
                      d->path);
}

void XlsxTemplate::setCell(const QString& sheet, const QString& address, const QVariant& value)
{
    const CellPos p = parseCellAddress(address);
    setCell(sheet, p.row, p.column, value);
}

void XlsxTemplate::setCell(const QString& sheet, int row, int column, const QVariant& value)
{
    for (const auto& s : d->layout.sheets)
        if (s.name.compare(sheet, Qt::CaseInsensitive) == 0) {
            // The limits are the size of an xlsx sheet, 1048576 rows by 16384 columns, so the last
            // cell has index (1048575, 16383). Checked before storing, so a refused address leaves
            // no edit behind.
            if (row < 0 || column < 0 || row >= 1048576 || column >= 16384)
                throw OfficeError(OfficeError::Kind::BadAddress, QStringLiteral("Neispravna adresa ćelije"), d->path);
            // Setting the same cell again replaces the earlier value.
            d->edits[s.part][row][column] = value;
            return;
        }
    throw OfficeError(OfficeError::Kind::NoSheet,
                      QStringLiteral("Radna sveska %1 nema list \"%2\"").arg(d->path, sheet), d->path);
}

void XlsxTemplate::saveAs(const QString& path) const
{
    // Changes go to a copy, so the method can be const, and the template can be filled further and
    // saved again.
    ZipPackage out = d->package;
    // Shared by all edited sheets: applyEdits only ever sets it to true, so one replaced formula
    // in one sheet is enough.
    bool removedFormula = false;
    // An edited sheet's sums carry their new values, for readers that do
    // not recalculate; the workbook asks the others to recalculate.
    for (const auto& [part, edits] : d->edits)
        out.setPart(part, detail::withCachedFormulaValues(
                              applyEdits(d->path, part, out.part(part), edits, d->layout.date1904, removedFormula)));
    // With no edits the workbook part is left as it was read.
    if (!d->edits.empty())
        out.setPart(d->layout.workbookPart, requestRecalculation(out.part(d->layout.workbookPart)));
    if (removedFormula) {
        // The calculation chain lists formula cells; one that is gone would
        // make the file "damaged" to Excel. It is rebuilt when missing.
        for (const QString& name : out.partNames()) {
            if (name.endsWith(QLatin1String("calcChain.xml"), Qt::CaseInsensitive))
                out.removePart(name);
            else if (name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)
                     || name == QLatin1String("[Content_Types].xml"))
                if (out.part(name).contains("calcChain"))
                    out.setPart(name, withoutCalcChain(out.part(name)));
        }
    }
    out.write(path);
}

} // namespace office
