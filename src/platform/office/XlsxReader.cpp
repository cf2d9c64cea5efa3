// Reading .xlsx packages: the workbook part and its relationships, shared
// strings, cell styles (to tell dates from numbers) and the worksheets.

#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"
#include "platform/office/WorkbookParsers.h"
#include "platform/office/ZipPackage.h"

#include <QHash>
#include <QXmlStreamReader>

namespace office::detail {

namespace {

[[noreturn]] void malformed(const QString& path, const QString& part, const QString& why = {})
{
    QString msg = QStringLiteral("Datoteka %1 je oštećena (deo %2)").arg(path, part);
    if (!why.isEmpty())
        msg += QStringLiteral(": ") + why;
    throw OfficeError(OfficeError::Kind::Malformed, msg, path);
}

} // namespace

QString xmlFault(const QXmlStreamReader& reader)
{
    QString what;
    switch (reader.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        what = QStringLiteral("XML se prekida pre kraja");
        break;
    case QXmlStreamReader::NotWellFormedError:
        // Entities are refused whole: the reader stops one that expands past
        // its limit, and a workbook never needs one of its own.
        what = reader.errorString().contains(QLatin1String("ntity"))
            ? QStringLiteral("XML sadrži entitet koji program ne prihvata (nedeklarisan, rekurzivan ili prevelik)")
            : QStringLiteral("XML nije ispravno oblikovan");
        break;
    default:
        what = QStringLiteral("XML nije u obliku radne sveske");
        break;
    }
    return what + QStringLiteral(", red %1, kolona %2").arg(reader.lineNumber()).arg(reader.columnNumber());
}

namespace {

/// The folder of a part, with a trailing slash ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

/// A relationship target resolved against the folder of its source part.
QString resolve(const QString& baseFolder, const QString& target)
{
    QString t = target;
    QStringList parts;
    if (t.startsWith(u'/'))
        t = t.mid(1);
    else
        parts = baseFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& s : t.split(u'/', Qt::SkipEmptyParts)) {
        if (s == QStringLiteral(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (s != QStringLiteral("."))
            parts << s;
    }
    return parts.join(u'/');
}

/// The "rels" part of a part: "xl/_rels/workbook.xml.rels".
QString relsOf(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

QHash<QString, Relationship> readRels(const QString& path, const ZipPackage& pkg, const QString& relsPart,
                                      const QString& sourceFolder)
{
    QHash<QString, Relationship> rels;
    QXmlStreamReader x(pkg.part(relsPart));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            Relationship r;
            r.type = a.value(QLatin1String("Type")).toString();
            r.target = a.value(QLatin1String("TargetMode")) == QLatin1String("External")
                           ? a.value(QLatin1String("Target")).toString()
                           : resolve(sourceFolder, a.value(QLatin1String("Target")).toString());
            rels.insert(a.value(QLatin1String("Id")).toString(), r);
        }
    }
    if (x.hasError())
        malformed(path, relsPart, xmlFault(x));
    return rels;
}

/// The text of an <si> or <is> element: its <t> texts, runs included,
/// phonetic hints left out. The reader stands on the start element.
QString richText(QXmlStreamReader& x)
{
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = true;
            else if (x.name() == QLatin1String("t") && !phonetic) {
                text += x.readElementText();
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = false;
        }
    }
    return text;
}

QStringList readSharedStrings(const QString& path, const QByteArray& xml, const QString& part)
{
    QStringList strings;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            strings << richText(x);
    }
    if (x.hasError())
        malformed(path, part, xmlFault(x));
    return strings;
}

/// For each cell format (index of cellXfs) whether it shows a date.
std::vector<bool> readDateStyles(const QString& path, const QByteArray& xml, const QString& part)
{
    std::vector<bool> dates;
    if (xml.isEmpty())
        return dates;
    QHash<int, QString> custom;
    QXmlStreamReader x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                              x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                dates.push_back(isDateFormat(id, custom.value(id)));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (x.hasError())
        malformed(path, part, xmlFault(x));
    return dates;
}

/// A cell's "r" as writers put it ("B7"); anything else goes the careful way.
CellPos quickCellAddress(QStringView ref)
{
    int i = 0;
    int col = 0;
    while (i < ref.size() && i < 3 && ref[i] >= u'A' && ref[i] <= u'Z')
        col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    const int letters = i;
    int row = 0;
    while (i < ref.size() && i - letters < 7 && ref[i] >= u'0' && ref[i] <= u'9')
        row = row * 10 + (ref[i++].unicode() - '0');
    if (letters == 0 || i == letters || i != ref.size() || row < 1 || row > 1048576 || col > 16384)
        return parseCellAddress(ref.toString());
    return {row - 1, col - 1};
}

QVariant numberValue(const QString& text, bool isDate, bool date1904)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return text.isEmpty() ? QVariant() : QVariant(text);
    if (!isDate)
        return v;
    const QDateTime dt = fromSerial(v, date1904);
    if (dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

QList<QVariantList> readSheet(const QString& path, const QByteArray& xml, const QString& part,
                              const QStringList& shared, const std::vector<bool>& dateStyles, bool date1904)
{
    QList<QVariantList> rows;
    QXmlStreamReader x(xml);
    int rowIndex = -1;
    int colIndex = -1;
    auto put = [&](int r, int c, const QVariant& v) {
        if (v.isNull() || r < 0 || c < 0 || r >= 1048576 || c >= 16384)
            return;
        // Each row of the table is as wide as the widest: a lone value far
        // out would make millions of empty cells.
        if (r >= Workbook::kMaxRows || c >= Workbook::kMaxColumns)
            throw OfficeError(OfficeError::Kind::TooLarge,
                              QStringLiteral("Radna sveska %1 je prevelika za uvoz: list %2 ima podatak u ćeliji %3, "
                                             "a uvoz čita najviše %4 redova i %5 kolona.")
                                  .arg(path, part, cellAddress(r, c))
                                  .arg(Workbook::kMaxRows)
                                  .arg(Workbook::kMaxColumns),
                              path);
        while (rows.size() <= r)
            rows.append(QVariantList());
        QVariantList& row = rows[r];
        while (row.size() <= c)
            row.append(QVariant());
        row[c] = v;
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            rowIndex = r.isEmpty() ? rowIndex + 1 : r.toInt() - 1;
            colIndex = -1;
        } else if (x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty()) {
                const CellPos p = quickCellAddress(ref);
                rowIndex = p.row;
                colIndex = p.column;
            } else {
                ++colIndex;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            const bool isDate = style >= 0 && static_cast<size_t>(style) < dateStyles.size()
                                && dateStyles[static_cast<size_t>(style)];
            QString v;
            QVariant value;
            bool haveInline = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else if (x.name() == QLatin1String("is")) {
                    value = richText(x);
                    haveInline = true;
                } else {
                    x.skipCurrentElement();
                }
            }
            if (haveInline) {
                // inline string: value already set
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                if (!ok || i < 0 || i >= shared.size())
                    malformed(path, part, QStringLiteral("ćelija %1").arg(ref.toString()));
                value = shared[i];
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                value = v;
            } else if (type == QLatin1String("b")) {
                value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
            } else if (type == QLatin1String("e")) {
                value = QVariant(); // an error value (#N/A, #DIV/0!) reads as empty
            } else if (type == QLatin1String("d")) {
                const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
            } else if (!v.isEmpty()) {
                value = numberValue(v, isDate, date1904);
            }
            put(rowIndex, colIndex, value);
        }
    }
    if (x.hasError())
        malformed(path, part, xmlFault(x));
    trimCells(rows);
    return rows;
}

} // namespace

XlsxLayout readXlsxLayout(const QString& path, const ZipPackage& pkg)
{
    XlsxLayout out;
    out.workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& r : readRels(path, pkg, QStringLiteral("_rels/.rels"), QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            out.workbookPart = r.target;
    if (!pkg.contains(out.workbookPart))
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Datoteka %1 nije Excel radna sveska").arg(path), path);
    const QHash<QString, Relationship> rels =
        readRels(path, pkg, relsOf(out.workbookPart), folderOf(out.workbookPart));
    for (const auto& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            out.sharedStringsPart = r.target;
        else if (r.type.endsWith(QLatin1String("/styles")))
            out.stylesPart = r.target;
    }

    QXmlStreamReader x(pkg.part(out.workbookPart));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            out.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            QString rid;
            for (const auto& attr : a)
                if (attr.name() == QLatin1String("id"))
                    rid = attr.value().toString();
            const auto it = rels.find(rid);
            if (it == rels.end())
                malformed(path, out.workbookPart, QStringLiteral("list %1").arg(a.value(QLatin1String("name"))));
            if (it->type.endsWith(QLatin1String("/worksheet")))
                out.sheets.push_back({a.value(QLatin1String("name")).toString(), it->target});
        }
    }
    if (x.hasError())
        malformed(path, out.workbookPart, xmlFault(x));
    if (out.sheets.empty())
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Radna sveska %1 nema nijedan list").arg(path), path);
    for (const auto& ref : out.sheets)
        if (!pkg.contains(ref.part))
            malformed(path, ref.part, QStringLiteral("deo ne postoji"));
    return out;
}

std::vector<Workbook::Sheet> readXlsx(const QString& path)
{
    // Only the package's XML parts: pictures and other attachments of a
    // sheet are never inflated.
    const ZipPackage pkg = ZipPackage::read(path, [](const QString& name) {
        return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
    });
    const XlsxLayout layout = readXlsxLayout(path, pkg);
    QStringList shared;
    std::vector<bool> dateStyles;
    if (!layout.sharedStringsPart.isEmpty())
        shared = readSharedStrings(path, pkg.part(layout.sharedStringsPart), layout.sharedStringsPart);
    if (!layout.stylesPart.isEmpty())
        dateStyles = readDateStyles(path, pkg.part(layout.stylesPart), layout.stylesPart);
    std::vector<Workbook::Sheet> sheets;
    for (const auto& ref : layout.sheets)
        sheets.push_back(
            {ref.name, readSheet(path, pkg.part(ref.part), ref.part, shared, dateStyles, layout.date1904)});
    return sheets;
}

void trimCells(QList<QVariantList>& rows)
{
    for (auto& r : rows)
        while (!r.isEmpty() && r.last().isNull())
            r.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
}

bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Only the first section counts; quoted text, escaped characters and
    // bracketed colours or locales are not date parts ("[h]" is, though).
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"')
            quoted = true;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u';')
            break;
        else if (c == u'[') {
            const int end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return true;
            if (end < 0)
                break;
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

} // namespace office::detail
