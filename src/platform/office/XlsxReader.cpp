// Reading .xlsx packages: the workbook part and its relationships, shared
// strings, cell styles (to tell dates from numbers) and the worksheets.

#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"
#include "platform/office/WorkbookParsers.h"
#include "platform/office/ZipPackage.h"

#include <QHash>
#include <QXmlStreamReader>

#include <expat.h>

#include <charconv>
#include <exception>
#include <string>
#include <string_view>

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

/// A part whose XML could not be read: the stream's own refusal (damaged,
/// too large) when it ended early, else what is wrong with the XML.
[[noreturn]] void malformed(const QString& path, const QString& part, const QXmlStreamReader& x, const PartStream& in)
{
    in.throwIfFailed();
    malformed(path, part, xmlFault(x));
}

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

QHash<QString, Relationship> readRels(const QString& path, const PartSource& pkg, const QString& relsPart,
                                      const QString& sourceFolder)
{
    QHash<QString, Relationship> rels;
    const std::unique_ptr<PartStream> in = pkg.open(relsPart);
    QXmlStreamReader x(in.get());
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
        malformed(path, relsPart, x, *in);
    return rels;
}

/// For each cell format (index of cellXfs) whether it shows a date.
std::vector<bool> readDateStyles(const QString& path, const PartSource& pkg, const QString& part)
{
    std::vector<bool> dates;
    const std::unique_ptr<PartStream> in = pkg.open(part);
    if (in->size() == 0)
        return dates;
    QHash<int, QString> custom;
    QXmlStreamReader x(in.get());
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
        malformed(path, part, x, *in);
    return dates;
}

/// A cell's "r" as writers put it ("B7"); anything else goes the careful way.
CellPos quickCellAddress(std::string_view ref)
{
    size_t i = 0;
    int col = 0;
    while (i < ref.size() && i < 3 && ref[i] >= 'A' && ref[i] <= 'Z')
        col = col * 26 + (ref[i++] - 'A' + 1);
    const size_t letters = i;
    int row = 0;
    while (i < ref.size() && i - letters < 7 && ref[i] >= '0' && ref[i] <= '9')
        row = row * 10 + (ref[i++] - '0');
    if (letters == 0 || i == letters || i != ref.size() || row < 1 || row > 1048576 || col > 16384)
        return parseCellAddress(QString::fromUtf8(ref.data(), static_cast<qsizetype>(ref.size())));
    return {row - 1, col - 1};
}

/// A number as writers put it: "-12", "1500.5", "1.5E-3".
bool isPlainNumber(std::string_view t)
{
    size_t i = t.starts_with('-') ? 1 : 0;
    const auto digits = [&]() {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits()))
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

QVariant numberValue(std::string_view utf8, bool isDate, bool date1904)
{
    double v = 0;
    if (!isPlainNumber(utf8) || std::from_chars(utf8.data(), utf8.data() + utf8.size(), v).ec != std::errc()) {
        // Anything else as the text's own reading of a number has it.
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        bool ok = false;
        v = text.trimmed().toDouble(&ok);
        if (!ok)
            return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (!isDate)
        return v;
    const QDateTime dt = fromSerial(v, date1904);
    if (dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

/// The rows of a sheet as they are read: each row is gathered in a scratch
/// row and kept, once complete, in a list of its own exact size (a sheet at
/// the limits holds millions of cells; the slack of growing lists would
/// double them). Cells come in rows as writers put them, but a cell may name
/// any row: a row met again keeps its values and takes the new ones.
class SheetCells {
public:
    SheetCells(const QString& path, const QString& part) : path_(path), part_(part) {}

    void put(int r, int c, QVariant&& v)
    {
        if (v.isNull() || r < 0 || c < 0 || r >= 1048576 || c >= 16384)
            return;
        // Each row of the table is as wide as the widest: a lone value far
        // out would make millions of empty cells.
        if (r >= Workbook::kMaxRows || c >= Workbook::kMaxColumns)
            throw OfficeError(OfficeError::Kind::TooLarge,
                              QStringLiteral("Radna sveska %1 je prevelika za uvoz: list %2 ima podatak u ćeliji %3, "
                                             "a uvoz čita najviše %4 redova i %5 kolona.")
                                  .arg(path_, part_, cellAddress(r, c))
                                  .arg(Workbook::kMaxRows)
                                  .arg(Workbook::kMaxColumns),
                              path_);
        if (r != scratchRow_) {
            flush();
            scratchRow_ = r;
        }
        const auto at = static_cast<size_t>(c);
        if (scratch_.size() == at) {
            scratch_.push_back(std::move(v));
        } else {
            if (scratch_.size() < at)
                scratch_.resize(at + 1);
            scratch_[at] = std::move(v);
        }
    }

    QList<QVariantList> take()
    {
        flush();
        rows_.squeeze();
        trimCells(rows_);
        return std::move(rows_);
    }

private:
    void flush()
    {
        if (scratch_.empty())
            return;
        while (rows_.size() <= scratchRow_)
            rows_.emplace_back();
        QVariantList& row = rows_[scratchRow_];
        const auto width = static_cast<qsizetype>(scratch_.size());
        if (row.size() < width) {
            row.reserve(width); // exactly: resize alone leaves room to grow
            row.resize(width);
        }
        QVariant* cells = row.data();
        for (qsizetype c = 0; c < width; ++c)
            if (!scratch_[static_cast<size_t>(c)].isNull())
                cells[c] = std::move(scratch_[static_cast<size_t>(c)]);
        scratch_.clear(); // keeps its capacity for the next row
    }

    QString path_;
    QString part_;
    QList<QVariantList> rows_;
    std::vector<QVariant> scratch_;
    int scratchRow_ = -1;
};

/// A part read through expat, a tokenizer several times faster than
/// QXmlStreamReader on the millions of small elements of a large sheet or
/// shared-strings part; the part is fed to it as it is inflated, so only
/// what the reader keeps stays in memory. `Reader` has start(name, atts),
/// end(name) and text(s, len); names come without their prefix ("c" of
/// "x:c"), as QXmlStreamReader names elements.
template <class Reader>
class ExpatPart {
public:
    ExpatPart(const QString& path, const QString& part)
        : path_(path), part_(part), parser_(XML_ParserCreate(nullptr))
    {
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &ExpatPart::started, &ExpatPart::ended);
        XML_SetCharacterDataHandler(parser_, &ExpatPart::text);
    }
    ~ExpatPart() { XML_ParserFree(parser_); }
    ExpatPart(const ExpatPart&) = delete;
    ExpatPart& operator=(const ExpatPart&) = delete;

protected:
    /// Feeds the whole of `in` to the parser; a damaged or hostile part
    /// throws in the program's words.
    void parse(PartStream& in)
    {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const qint64 got = in.read(buffer.data(), static_cast<qint64>(buffer.size()));
            const bool last = got <= 0;
            if (XML_Parse(parser_, buffer.data(), last ? 0 : static_cast<int>(got), last) != XML_STATUS_OK) {
                if (failure_)
                    std::rethrow_exception(failure_);
                in.throwIfFailed();
                malformed(path_, part_, fault());
            }
            if (last)
                break;
        }
        in.throwIfFailed();
    }

    static std::string_view local(const XML_Char* name)
    {
        const std::string_view n(name);
        const size_t cut = n.find(':');
        return cut == std::string_view::npos ? n : n.substr(cut + 1);
    }

    static std::string_view attribute(const XML_Char** atts, std::string_view name)
    {
        for (; *atts; atts += 2)
            if (local(atts[0]) == name)
                return atts[1];
        return {};
    }

    QString path_;
    QString part_;

private:
    static Reader& reader(void* self) { return static_cast<Reader&>(*static_cast<ExpatPart*>(self)); }

    static void XMLCALL started(void* self, const XML_Char* name, const XML_Char** atts)
    {
        static_cast<ExpatPart*>(self)->guard([&] { reader(self).start(local(name), atts); });
    }
    static void XMLCALL ended(void* self, const XML_Char* name)
    {
        static_cast<ExpatPart*>(self)->guard([&] { reader(self).end(local(name)); });
    }
    static void XMLCALL text(void* self, const XML_Char* s, int len)
    {
        static_cast<ExpatPart*>(self)->guard([&] { reader(self).text(s, len); });
    }

    /// No exception may cross expat: it is kept, the parse stopped, and
    /// parse() throws it.
    template <class F>
    void guard(F&& f)
    {
        if (failure_)
            return;
        try {
            f();
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    /// What is wrong with the XML, in the words xmlFault uses.
    QString fault() const
    {
        QString what;
        switch (XML_GetErrorCode(parser_)) {
        case XML_ERROR_NO_ELEMENTS:
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_PARTIAL_CHAR:
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
            what = QStringLiteral("XML se prekida pre kraja");
            break;
        case XML_ERROR_UNDEFINED_ENTITY:
        case XML_ERROR_RECURSIVE_ENTITY_REF:
        case XML_ERROR_BINARY_ENTITY_REF:
        case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
        case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
        case XML_ERROR_ENTITY_DECLARED_IN_PE:
        case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
            what = QStringLiteral("XML sadrži entitet koji program ne prihvata (nedeklarisan, rekurzivan ili prevelik)");
            break;
        default:
            what = QStringLiteral("XML nije ispravno oblikovan");
            break;
        }
        return what + QStringLiteral(", red %1, kolona %2")
                          .arg(XML_GetCurrentLineNumber(parser_))
                          .arg(XML_GetCurrentColumnNumber(parser_));
    }

    XML_Parser parser_;
    std::exception_ptr failure_;
};

/// The shared strings: the text of each <si>, its <t> texts with runs
/// joined and phonetic hints left out.
class SharedStringsParser : public ExpatPart<SharedStringsParser> {
public:
    using ExpatPart::ExpatPart;

    QStringList read(PartStream& in)
    {
        parse(in);
        strings_.squeeze();
        return std::move(strings_);
    }

private:
    friend class ExpatPart<SharedStringsParser>;

    void start(std::string_view name, const XML_Char**)
    {
        if (name == "si") {
            inString_ = true;
            text_.clear();
        } else if (inString_ && name == "rPh") {
            ++phonetic_;
        } else if (inString_ && name == "t" && phonetic_ == 0) {
            collecting_ = true;
        }
    }

    void end(std::string_view name)
    {
        if (name == "t") {
            collecting_ = false;
        } else if (name == "rPh") {
            phonetic_ = std::max(0, phonetic_ - 1);
        } else if (name == "si" && inString_) {
            strings_ << QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
            inString_ = false;
        }
    }

    void text(const XML_Char* s, int len)
    {
        if (collecting_)
            text_.append(s, static_cast<size_t>(len));
    }

    QStringList strings_;
    std::string text_;
    int phonetic_ = 0;
    bool inString_ = false;
    bool collecting_ = false;
};

QStringList readSharedStrings(const QString& path, const PartSource& pkg, const QString& part)
{
    const std::unique_ptr<PartStream> in = pkg.open(part);
    return SharedStringsParser(path, part).read(*in);
}

/// A sheet part: the cells of <row>/<c> elements, their <v> value or <is>
/// inline text, other children skipped.
class SheetParser : public ExpatPart<SheetParser> {
public:
    SheetParser(const QString& path, const QString& part, const QStringList& shared,
                const std::vector<bool>& dateStyles, bool date1904)
        : ExpatPart(path, part), shared_(shared), dateStyles_(dateStyles), date1904_(date1904), rows_(path, part)
    {
    }

    QList<QVariantList> read(PartStream& in)
    {
        parse(in);
        return rows_.take();
    }

private:
    friend class ExpatPart<SheetParser>;

    static int toInt(std::string_view t)
    {
        if (t.empty())
            return 0;
        int v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && end == t.data() + t.size())
            return v;
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())).toInt();
    }

    void text(const XML_Char* s, int len)
    {
        if (collecting_)
            text_.append(s, static_cast<size_t>(len));
    }

    void start(std::string_view name, const XML_Char** atts)
    {
        if (cellDepth_ > 0) {
            ++cellDepth_;
            if (cellDepth_ == 2 && name == "v") {
                text_.clear();
                collecting_ = true;
                inValue_ = true;
            } else if (cellDepth_ == 2 && name == "is") {
                inlineDepth_ = 2;
                haveInline_ = true;
                inlineText_.clear();
            } else if (inlineDepth_ > 0 && name == "rPh") {
                ++phonetic_;
            } else if (inlineDepth_ > 0 && name == "t" && phonetic_ == 0 && !collecting_) {
                text_.clear();
                collecting_ = true;
                textDepth_ = cellDepth_;
            }
            return;
        }
        if (name == "row") {
            const std::string_view r = attribute(atts, "r");
            rowIndex_ = r.empty() ? rowIndex_ + 1 : toInt(r) - 1;
            colIndex_ = -1;
        } else if (name == "c") {
            ref_ = attribute(atts, "r");
            if (!ref_.empty()) {
                const CellPos p = quickCellAddress(ref_);
                rowIndex_ = p.row;
                colIndex_ = p.column;
            } else {
                ++colIndex_;
            }
            type_ = attribute(atts, "t");
            const int style = toInt(attribute(atts, "s"));
            isDate_ = style >= 0 && static_cast<size_t>(style) < dateStyles_.size()
                      && dateStyles_[static_cast<size_t>(style)];
            value_.clear();
            haveInline_ = false;
            cellDepth_ = 1;
        }
    }

    void end(std::string_view name)
    {
        if (cellDepth_ == 0)
            return;
        if (inValue_ && cellDepth_ == 2) {
            value_.swap(text_);
            collecting_ = inValue_ = false;
        } else if (textDepth_ == cellDepth_) {
            inlineText_ += text_;
            collecting_ = false;
            textDepth_ = 0;
        } else if (inlineDepth_ > 0 && name == "rPh") {
            --phonetic_;
        }
        if (inlineDepth_ == cellDepth_)
            inlineDepth_ = 0;
        if (--cellDepth_ == 0)
            putCell();
    }

    void putCell()
    {
        const std::string_view v = value_;
        QVariant value;
        if (haveInline_) {
            value = QString::fromUtf8(inlineText_.data(), static_cast<qsizetype>(inlineText_.size()));
        } else if (type_ == "s") {
            int i = -1;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
            bool ok = ec == std::errc() && end == v.data() + v.size();
            if (!ok)
                i = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())).toInt(&ok);
            if (!ok || i < 0 || i >= shared_.size())
                malformed(path_, part_, QStringLiteral("ćelija %1").arg(QString::fromUtf8(ref_.c_str())));
            value = shared_[i];
        } else if (type_ == "str" || type_ == "inlineStr") {
            value = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
        } else if (type_ == "b") {
            const QString b = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())).trimmed();
            value = b == QLatin1String("1") || b == QLatin1String("true");
        } else if (type_ == "e") {
            // an error value (#N/A, #DIV/0!) reads as empty
        } else if (type_ == "d") {
            const QDateTime dt =
                QDateTime::fromString(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())), Qt::ISODate);
            value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        } else if (!v.empty()) {
            value = numberValue(v, isDate_, date1904_);
        }
        rows_.put(rowIndex_, colIndex_, std::move(value));
    }

    const QStringList& shared_;
    const std::vector<bool>& dateStyles_;
    bool date1904_;
    SheetCells rows_;

    int rowIndex_ = -1;
    int colIndex_ = -1;
    int cellDepth_ = 0;   // 1 on a <c>, deeper inside it
    int inlineDepth_ = 0; // the depth of its <is>
    int textDepth_ = 0;   // the depth of the inline <t> being read
    int phonetic_ = 0;
    bool collecting_ = false;
    bool inValue_ = false;
    bool isDate_ = false;
    bool haveInline_ = false;
    std::string ref_;
    std::string type_;
    std::string text_;
    std::string value_;
    std::string inlineText_;
};

QList<QVariantList> readSheet(const QString& path, const PartSource& pkg, const QString& part,
                              const QStringList& shared, const std::vector<bool>& dateStyles, bool date1904)
{
    const std::unique_ptr<PartStream> in = pkg.open(part);
    return SheetParser(path, part, shared, dateStyles, date1904).read(*in);
}

} // namespace

XlsxLayout readXlsxLayout(const QString& path, const PartSource& pkg)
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

    const std::unique_ptr<PartStream> in = pkg.open(out.workbookPart);
    QXmlStreamReader x(in.get());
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
        malformed(path, out.workbookPart, x, *in);
    if (out.sheets.empty())
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Radna sveska %1 nema nijedan list").arg(path), path);
    for (const auto& ref : out.sheets)
        if (!pkg.contains(ref.part))
            malformed(path, ref.part, QStringLiteral("deo ne postoji"));
    return out;
}

std::vector<Workbook::Sheet> readXlsx(const QString& path, const PartSource& pkg)
{
    // Each part is inflated as it is read, a sheet's cells kept as they come.
    const XlsxLayout layout = readXlsxLayout(path, pkg);
    QStringList shared;
    std::vector<bool> dateStyles;
    if (!layout.sharedStringsPart.isEmpty())
        shared = readSharedStrings(path, pkg, layout.sharedStringsPart);
    if (!layout.stylesPart.isEmpty())
        dateStyles = readDateStyles(path, pkg, layout.stylesPart);
    std::vector<Workbook::Sheet> sheets;
    for (const auto& ref : layout.sheets)
        sheets.push_back({ref.name, readSheet(path, pkg, ref.part, shared, dateStyles, layout.date1904)});
    return sheets;
}

std::vector<Workbook::Sheet> readXlsx(const QString& path)
{
    // Only the package's XML parts: pictures and other attachments of a
    // sheet are never inflated.
    const ZipArchive archive(path, [](const QString& name) {
        return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
    });
    return readXlsx(path, archive);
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
