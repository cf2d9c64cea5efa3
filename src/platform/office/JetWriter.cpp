/*
 * Builds a Jet 4 database in memory as a list of 4 KB pages and saves it in one go. The
 * constructor checks the tables, gives them their page numbers and writes the catalogue rows;
 * appending then encodes a row and puts it on the table's last data page. Definition and map pages
 * stay blank until the image is made, since row counts and data pages are known just then. A
 * page's number is its index in the list, and catalogue, data pages and maps refer to it, so pages
 * must not be moved or removed.
 */
#include "platform/office/JetWriter.h"

#include "platform/office/OfficeError.h"
#include "platform/core/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

namespace office {

namespace {

// The layout of a Jet 4 file: 4 KB pages; page 0 is the database header,
// page 2 the definition of the catalogue table MSysObjects. Every table has a
// definition page (its columns, its row count and where its page maps are)
// and data pages of rows; a table's usage map (a bitmap of its data pages) and
// free-space map are two rows of a map page of their own.
constexpr int kPageSize = 4096;
constexpr int kDataPageHeader = 14;   // type, free space, owner, row count
// A pointer to a row holds the row number in its low byte, as definitionPage() writes it, so a
// page stops here even with space left.
constexpr int kMaxRowsOnPage = 255;
constexpr int kColumnEntrySize = 25;
constexpr int kColumnsStart = 63;
constexpr std::int32_t kTableMagic = 1625;
constexpr quint8 kPageData = 0x01;
constexpr quint8 kPageTableDef = 0x02;
constexpr quint8 kTypeInteger = 0x03;
constexpr quint8 kTypeLong = 0x04;
constexpr quint8 kTypeDateTime = 0x08;
constexpr quint8 kTypeText = 0x0A;
constexpr quint8 kTypeLongBinary = 0x0B;
constexpr quint8 kTypeNumeric = 0x10;
constexpr quint8 kTableUser = 0x4E;
constexpr quint8 kTableSystem = 0x53;
constexpr std::int32_t kCatalogueFlagsSystem = static_cast<std::int32_t>(0x80000002u);
constexpr int kMaxTextWidth = 255;
constexpr int kMaxNumericPrecision = 18; // what an int64 of units holds

// Low byte first, overwriting bytes that must already exist. Higher bits are dropped, so the
// caller keeps the value in range.
void putU16(QByteArray& page, int offset, quint32 value)
{
    page[offset] = char(value & 0xFF);
    page[offset + 1] = char((value >> 8) & 0xFF);
}

void putU32(QByteArray& page, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i) page[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The casts to quint8 matter: where char is signed, a byte of 0x80 or more would otherwise turn
// negative and spoil the result.
quint32 getU16(const QByteArray& page, int offset)
{
    return quint32(quint8(page[offset])) | (quint32(quint8(page[offset + 1])) << 8);
}

// The append versions grow the array; the put versions write into a page or row of fixed size.
void appendU16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

void appendU32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i) bytes.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) appendU16(bytes, c.unicode());
    return bytes;
}

// A text of characters 1 to 255 only is stored compressed, one byte each
// after the mark FF FE, as Access stores it; any other in UTF-16LE.
QByteArray storedText(const QString& text)
{
    // An empty text takes no bytes at all, not even the mark.
    const bool compressible = !text.isEmpty()
                              && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 0xFF; });
    if (!compressible) return utf16le(text);
    // "Beograd" takes 2 + 7 = 9 bytes instead of 14. One character above U+00FF, as in "Čačak",
    // puts the whole text in UTF-16LE.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) bytes.append(char(c.unicode()));
    return bytes;
}


// Numeric is a sign byte and 16 bytes of magnitude, as putNumeric() writes them. The 0 of the
// other types means that the length varies.
int fixedSize(JetColumn::Type type)
{
    switch (type) {
    case JetColumn::Type::Integer: return 2;
    case JetColumn::Type::Long: return 4;
    case JetColumn::Type::Numeric: return 17;
    case JetColumn::Type::DateTime: return 8;
    case JetColumn::Type::Text:
    case JetColumn::Type::LongBinary: return 0;
    }
    return 0;
}

bool isFixed(JetColumn::Type type)
{
    return type != JetColumn::Type::Text && type != JetColumn::Type::LongBinary;
}

quint8 typeCode(JetColumn::Type type)
{
    switch (type) {
    case JetColumn::Type::Integer: return kTypeInteger;
    case JetColumn::Type::Long: return kTypeLong;
    case JetColumn::Type::Numeric: return kTypeNumeric;
    case JetColumn::Type::DateTime: return kTypeDateTime;
    case JetColumn::Type::Text: return kTypeText;
    case JetColumn::Type::LongBinary: return kTypeLongBinary;
    }
    return 0;
}

// The header's 128 bytes from offset 0x18 are stored RC4-masked with a key
// that every Jet 4 file shares.
void maskHeader(QByteArray& page)
{
    const std::array<quint8, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = quint8(i);
    // The indexes are quint8 so that they wrap at 256, which RC4 needs.
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    quint8 x = 0;
    quint8 y = 0;
    for (int n = 0; n < 128; ++n) {
        x = quint8(x + 1);
        y = quint8(y + s[x]);
        std::swap(s[x], s[y]);
        // An exclusive or, so running the function a second time would restore the plain bytes.
        page[0x18 + n] = char(quint8(page[0x18 + n]) ^ s[quint8(s[x] + s[y])]);
    }
}

QByteArray headerPage()
{
    QByteArray page(kPageSize, '\0');
    page[1] = 0x01;
    const QByteArray engine("Standard Jet DB");
    std::memcpy(page.data() + 4, engine.constData(), size_t(engine.size()));
    putU32(page, 0x14, 1);           // Jet 4
    putU16(page, 0x3C, 1252);         // code page of the names of older versions
    putU16(page, 0x6E, 0x0409);       // general sort order
    // Has to come last: the code page at 0x3C and the sort order at 0x6E lie inside the masked
    // range 0x18 to 0x97, and a field set afterwards would stand there unmasked.
    maskHeader(page);
    return page;
}

// Starts with 4096 - 14 = 4082 free bytes; the row count at offset 12 is left at 0. placeRow()
// keeps both up to date.
QByteArray emptyDataPage(int ownerPage)
{
    QByteArray page(kPageSize, '\0');
    page[0] = char(kPageData);
    page[1] = 0x01;
    putU16(page, 2, kPageSize - kDataPageHeader);
    putU32(page, 4, quint32(ownerPage));
    return page;
}

// Places `row` on `page` when it fits; rows fill the page from its end.
bool placeRow(QByteArray& page, const QByteArray& row)
{
    const int rows = int(getU16(page, 12));
    const int freeSpace = int(getU16(page, 2));
    // The 2 is the row's own entry in the offset table after the header. A refusal leaves the page
    // untouched.
    if (rows >= kMaxRowsOnPage || freeSpace < row.size() + 2) return false;
    // A row ends where the one before it starts; the mask keeps the offset bits of the entry. On
    // an empty page a row of 100 bytes starts at 3996 and leaves 4082 - 102 = 3980 free; a next
    // one of 50 bytes starts at 3946.
    const int end = rows == 0 ? kPageSize : int(getU16(page, kDataPageHeader + 2 * (rows - 1)) & 0x1FFF);
    const int start = end - int(row.size());
    std::memcpy(page.data() + start, row.constData(), size_t(row.size()));
    putU16(page, kDataPageHeader + 2 * rows, quint32(start));
    putU16(page, 12, quint32(rows + 1));
    putU16(page, 2, quint32(freeSpace - row.size() - 2));
    return true;
}

// Days since 30 December 1899, the time of day as the fraction; a day before
// it counts the fraction away from zero as well.
double jetDate(const QDateTime& value)
{
    // Unlike workbook serial numbers, there is no shift before March 1900: 1 January 1900 at noon
    // is 2.5. On the negative side, 29 December 1899 at 06:00 is -1.25, not -0.75.
    const qint64 days = QDate(1899, 12, 30).daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / 86400000.0;
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

void putNumeric(QByteArray& row, int offset, std::int64_t units)
{
    // A sign byte, then the magnitude as a 128-bit number in four 32-bit
    // little-endian words, the most significant word first.
    const bool negative = units < 0;
    // Negated as an unsigned number, because the smallest int64 has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    // The decimal point is not stored here but follows from the column's scale: -123.45 at scale 2
    // arrives as -12345 and becomes 0x80, three zero words and the word 12345.
    row[offset] = char(negative ? 0x80 : 0x00);
    putU32(row, offset + 1, 0);
    putU32(row, offset + 5, 0);
    putU32(row, offset + 9, quint32(magnitude >> 32));
    putU32(row, offset + 13, quint32(magnitude & 0xFFFFFFFFu));
}

// The digits come from a precision that checkDefinition() limits to 18: 10^18 still fits an int64,
// 10^19 would not.
std::int64_t powerOfTen(int digits)
{
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
}


void checkDefinition(const JetTableDef& def)
{
    // Throws, so a check that calls it ends the function.
    auto refuse = [&](const QString& what) {
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("Tabela %1: %2").arg(def.name, what));
    };
    if (def.name.isEmpty()) refuse(QStringLiteral("nema naziv."));
    if (def.columns.empty() || def.columns.size() > 255) refuse(QStringLiteral("broj kolona mora biti od 1 do 255."));
    for (const JetColumn& c : def.columns) {
        if (c.name.isEmpty()) refuse(QStringLiteral("kolona bez naziva."));
        if (c.type == JetColumn::Type::Text && (c.width < 1 || c.width > kMaxTextWidth))
            refuse(QStringLiteral("kolona %1 mora imati od 1 do 255 znakova.").arg(c.name));
        // The scale may equal the precision, which leaves no digits before the decimal point.
        if (c.type == JetColumn::Type::Numeric
            && (c.precision < 1 || c.precision > kMaxNumericPrecision || c.scale < 0 || c.scale > c.precision))
            refuse(QStringLiteral("kolona %1 ima nedozvoljen broj cifara.").arg(c.name));
    }
}

} // namespace

// How one table lies in the file.
struct JetTableLayout {
    JetTableDef def;
    // Keeps the table out of State::table(), so callers cannot append to it by name, and sets its
    // kind in the definition page.
    bool system = false;
    // Also the table's Id in the catalogue and the owner written on its data pages.
    int definitionPage = 0;
    int mapPage = 0;
    // Counted from the end of the row's 2-byte column count.
    std::vector<int> fixedOffsets; // per column; -1 for a variable one
    std::vector<int> variableIndexes; // per column; -1 for a fixed one
    int fixedBytes = 0;
    int variableCount = 0;
    // In the order they were filled; addRow() tries the last one.
    std::vector<int> dataPages;
    std::int64_t rows = 0;
};

// Nothing is checked here: the JetWriter constructor refuses a wrong precision, scale or width
// when it gets the definition.
JetColumn JetColumn::numeric(const QString& name, int precision, int scale)
{
    return {name, Type::Numeric, precision, scale, 0};
}

// The width counts UTF-16 units, not bytes.
JetColumn JetColumn::text(const QString& name, int width)
{
    return {name, Type::Text, 0, 0, width};
}

JetColumn JetColumn::dateTime(const QString& name)
{
    return {name, Type::DateTime, 0, 0, 0};
}

JetColumn JetColumn::longInteger(const QString& name)
{
    return {name, Type::Long, 0, 0, 0};
}

JetColumn JetColumn::integer(const QString& name)
{
    return {name, Type::Integer, 0, 0, 0};
}

struct JetWriter::State {
    std::vector<QByteArray> pages;
    std::vector<JetTableLayout> tables; // the catalogue first

    // Returns the page's number. The list may move its pages when it grows, so a reference to a
    // page does not survive this call.
    int newPage(QByteArray page)
    {
        pages.push_back(std::move(page));
        return int(pages.size()) - 1;
    }

    // The name must match in case here, while the constructor refuses two names that differ in
    // case alone.
    JetTableLayout& table(const QString& name)
    {
        for (JetTableLayout& t : tables)
            if (!t.system && t.def.name == name) return t;
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("Tabela %1 ne postoji u fajlu.").arg(name));
    }

    QByteArray encodeRow(const JetTableLayout& t, const std::vector<JetValue>& values, std::int64_t rowNumber) const;
    void addRow(JetTableLayout& t, const QByteArray& row);
    QByteArray definitionPage(const JetTableLayout& t) const;
    QByteArray mapPage(const JetTableLayout& t) const;
};

namespace {

/// Why a text cannot be written as it stands, empty when it can: a control
/// character (a NUL ends the value for every reader) or half of a
/// surrogate pair, which is no character at all.
QString textFault(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const auto code = [&] { return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper(); };
        // Tabs and line breaks are below 0x20 and are refused as well.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return QStringLiteral("tekst sadrži kontrolni znak %1 na mestu %2.").arg(code()).arg(i + 1);
        // A whole pair is stepped over at once; otherwise its second half would be taken for a
        // stray one below.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u))
            return QStringLiteral("tekst sadrži polovinu znaka (%1) na mestu %2.").arg(code()).arg(i + 1);
    }
    return {};
}

} // namespace

// Builds a row as column count, fixed values, variable values, their offsets in reverse, the
// number of variable columns and the presence mask. A Long 7 and a Text "Ana" give 02 00, 07 00 00
// 00, FF FE 41 6E 61, 0B 00 06 00, 01 00, 03. Changes nothing in the state, so a row refused here
// leaves the table as it was.
QByteArray JetWriter::State::encodeRow(const JetTableLayout& t, const std::vector<JetValue>& values,
                                       std::int64_t rowNumber) const
{
    const auto& columns = t.def.columns;
    auto refuse = [&](const JetColumn& c, const QString& what) {
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("Tabela %1, red %2, kolona %3: %4")
                                                          .arg(t.def.name)
                                                          .arg(rowNumber)
                                                          .arg(c.name, what));
    };
    if (values.size() != columns.size())
        throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("Tabela %1, red %2: %3 vrednosti za %4 kolona.")
                                                          .arg(t.def.name)
                                                          .arg(rowNumber)
                                                          .arg(values.size())
                                                          .arg(columns.size()));
    // One bit a column, rounded up: 9 columns take 2 bytes.
    const int maskBytes = int((columns.size() + 7) / 8);
    // Filled with zeros, so a null in a fixed column still takes its place and the offsets of the
    // others hold.
    QByteArray row(2 + t.fixedBytes, '\0');
    putU16(row, 0, quint32(columns.size()));
    QByteArray mask(maskBytes, '\0');
    std::vector<QByteArray> variable(size_t(t.variableCount));
    std::vector<bool> variablePresent(size_t(t.variableCount), false);

    for (size_t i = 0; i < columns.size(); ++i) {
        const JetColumn& c = columns[i];
        const JetValue& v = values[i];
        // The clear bit is what tells a null from 0 or an empty text; the bytes of the row may
        // look the same.
        if (std::holds_alternative<std::monostate>(v)) continue;
        // Column index 10 is bit 2 of byte 1.
        mask[int(i / 8)] = char(quint8(mask[int(i / 8)]) | (1u << (i % 8)));
        // Without meaning for a text column, whose offset is -1; the cases that use it are those
        // of fixed columns.
        const int at = 2 + t.fixedOffsets[i];
        switch (c.type) {
        case JetColumn::Type::Integer:
        case JetColumn::Type::Long:
        case JetColumn::Type::Numeric: {
            const auto* n = std::get_if<std::int64_t>(&v);
            if (!n) refuse(c, QStringLiteral("vrednost nije broj."));
            if (c.type == JetColumn::Type::Integer) {
                if (*n < -32768 || *n > 32767) refuse(c, QStringLiteral("broj je van opsega."));
                putU16(row, at, quint32(quint16(qint16(*n))));
            } else if (c.type == JetColumn::Type::Long) {
                if (*n < INT32_MIN || *n > INT32_MAX) refuse(c, QStringLiteral("broj je van opsega."));
                putU32(row, at, quint32(qint32(*n)));
            } else {
                // The limit applies to the units, whatever the scale: precision 5 allows -99999 to
                // 99999, which at scale 2 is up to 999.99.
                const std::int64_t limit = powerOfTen(c.precision);
                if (*n <= -limit || *n >= limit)
                    refuse(c, QStringLiteral("broj ima više od %1 cifara.").arg(c.precision));
                putNumeric(row, at, *n);
            }
            break;
        }
        case JetColumn::Type::DateTime: {
            const auto* d = std::get_if<QDateTime>(&v);
            if (!d || !d->isValid()) refuse(c, QStringLiteral("vrednost nije datum."));
            const double days = jetDate(*d);
            quint64 bits = 0;
            // Copies the bits of the double unchanged; they are then written low word first.
            std::memcpy(&bits, &days, sizeof bits);
            putU32(row, at, quint32(bits & 0xFFFFFFFFu));
            putU32(row, at + 4, quint32(bits >> 32));
            break;
        }
        case JetColumn::Type::LongBinary:
            // A null skips this switch, so the catalogue can have such a column as long as its
            // value is left empty.
            refuse(c, QStringLiteral("dugački binarni podaci se ne upisuju."));
            break;
        case JetColumn::Type::Text: {
            const auto* s = std::get_if<QString>(&v);
            if (!s) refuse(c, QStringLiteral("vrednost nije tekst."));
            // Counted in UTF-16 units, so a character outside the basic plane counts as two.
            if (s->size() > c.width)
                refuse(c, QStringLiteral("tekst \"%1\" je duži od %2 znakova.").arg(*s).arg(c.width));
            if (const QString fault = textFault(*s); !fault.isEmpty())
                refuse(c, fault);
            variable[size_t(t.variableIndexes[i])] = storedText(*s);
            variablePresent[size_t(t.variableIndexes[i])] = true;
            break;
        }
        }
    }

    // A table without variable columns has neither the offsets nor their count in its rows.
    if (t.variableCount > 0) {
        std::vector<quint32> offsets;
        for (const QByteArray& bytes : variable) {
            // Counted from the start of the row. A null or empty text adds no bytes, so its offset
            // equals the next one.
            offsets.push_back(quint32(row.size()));
            row.append(bytes);
        }
        offsets.push_back(quint32(row.size())); // where the data ends
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) appendU16(row, *it);
        appendU16(row, quint32(t.variableCount));
    }
    row.append(mask);
    // 4096 - 14 - 2 = 4080 bytes, the most that fits on an empty data page beside its offset
    // entry. addRow() depends on this limit.
    if (row.size() > kPageSize - kDataPageHeader - 2)
        throw OfficeError(OfficeError::Kind::Refused,
                          QStringLiteral("Tabela %1, red %2: red je veći od strane fajla.").arg(t.def.name).arg(rowNumber));
    return row;
}

void JetWriter::State::addRow(JetTableLayout& t, const QByteArray& row)
{
    // Space left on earlier pages is not tried again, so a long row followed by short ones may
    // leave a gap.
    if (t.dataPages.empty() || !placeRow(pages[size_t(t.dataPages.back())], row)) {
        t.dataPages.push_back(newPage(emptyDataPage(t.definitionPage)));
        // The page is looked up anew because newPage() may have moved the list. The result needs
        // no check: encodeRow() has limited the row to what an empty page holds.
        placeRow(pages[size_t(t.dataPages.back())], row);
    }
    ++t.rows;
}

QByteArray JetWriter::State::definitionPage(const JetTableLayout& t) const
{
    const auto& columns = t.def.columns;
    QByteArray page(kPageSize, '\0');
    page[0] = char(kPageTableDef);
    page[1] = 0x01;
    page[2] = 'V';
    page[3] = 'C';
    putU32(page, 12, quint32(kTableMagic));
    putU32(page, 16, quint32(std::min<std::int64_t>(t.rows, INT32_MAX)));
    page[40] = char(t.system ? kTableSystem : kTableUser);
    putU16(page, 41, quint32(columns.size()));
    putU16(page, 43, quint32(t.variableCount));
    putU16(page, 45, quint32(columns.size()));
    // No indexes (47, 51); the usage map is row 0 and the free-space map row
    // 1 of the table's map page.
    putU32(page, 55, quint32(t.mapPage) << 8);
    // A row pointer has the page number above the low byte and the row number in it: map page 5
    // gives 0x500 for the usage map and 0x501 for this one.
    putU32(page, 59, (quint32(t.mapPage) << 8) | 1u);

    int at = kColumnsStart;
    for (size_t i = 0; i < columns.size(); ++i) {
        const JetColumn& c = columns[i];
        const bool fixed = isFixed(c.type);
        page[at] = char(typeCode(c.type));
        putU32(page, at + 1, quint32(kTableMagic));
        putU16(page, at + 5, quint32(i));
        // Variable columns are numbered among themselves, in the order in which encodeRow() lays
        // out their offsets.
        putU16(page, at + 7, fixed ? 0u : quint32(t.variableIndexes[i]));
        putU16(page, at + 9, quint32(i));
        if (c.type == JetColumn::Type::Text) {
            putU16(page, at + 11, 0x0409); // general sort order
            page[at + 16] = 0x01;          // texts may be stored compressed
        } else if (c.type == JetColumn::Type::Numeric) {
            // These share their place with the sort order of a text; the column's type decides how
            // the bytes are read.
            page[at + 11] = char(c.precision);
            page[at + 12] = char(c.scale);
        }
        page[at + 15] = char(fixed ? 0x03 : 0x02); // fixed length, updatable
        // Without the 2 bytes of the column count, which encodeRow() adds when it places the
        // value.
        putU16(page, at + 21, fixed ? quint32(t.fixedOffsets[i]) : 0u);
        // A text column of 50 characters is entered as 100 bytes, even if its values are stored
        // compressed.
        putU16(page, at + 23, quint32(fixed ? fixedSize(c.type) : c.width * 2)); // texts count bytes
        at += kColumnEntrySize;
    }
    // The names follow after the last column entry, in the same order, with their length in bytes:
    // "Id" is 4.
    for (const JetColumn& c : columns) {
        const QByteArray name = utf16le(c.name);
        putU16(page, at, quint32(name.size()));
        std::memcpy(page.data() + at + 2, name.constData(), size_t(name.size()));
        at += 2 + int(name.size());
    }
    // Two bytes FF end the definition, after the last name.
    page[at] = char(0xFF);
    page[at + 1] = char(0xFF);
    at += 2;
    // The length leaves out the first 8 bytes of the page.
    putU32(page, 8, quint32(at - 8));
    return page;
}

QByteArray JetWriter::State::mapPage(const JetTableLayout& t) const
{
    // An inline usage map: type 0, the first page it describes, a bit per page.
    const int lastPage = t.dataPages.empty() ? 0 : *std::max_element(t.dataPages.begin(), t.dataPages.end());
    QByteArray usage;
    usage.append(char(0));
    appendU32(usage, 0);
    // At least one byte, also for a table without rows, where no bit is set.
    QByteArray bits(lastPage / 8 + 1, '\0');
    // The map starts at page 0, so a page's number is its bit: page 11 is bit 3 of byte 1.
    for (int p : t.dataPages) bits[p / 8] = char(quint8(bits[p / 8]) | (1u << (p % 8)));
    usage.append(bits);
    // Names no page as having free space.
    QByteArray freeSpace;
    freeSpace.append(char(0));
    appendU32(freeSpace, 0);
    freeSpace.append(char(0));

    QByteArray page = emptyDataPage(0);
    // The order gives the row numbers 0 and 1 that definitionPage() points to. Both fit while the
    // bitmap has at most 4067 bytes, that is for data pages up to number 32535, about 127 MB into
    // the file. Beyond that the error comes when the image is made, not when the row is appended.
    if (!placeRow(page, usage) || !placeRow(page, freeSpace))
        throw OfficeError(OfficeError::Kind::TooLarge,
                          QStringLiteral("Tabela %1 ima više strana nego što fajl može da opiše.").arg(t.def.name));
    return page;
}

JetWriter::JetWriter(std::vector<JetTableDef> tables) : state_(std::make_unique<State>())
{
    JetTableLayout catalogue;
    catalogue.system = true;
    catalogue.def = {QStringLiteral("MSysObjects"),
                     {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::longInteger(QStringLiteral("ParentId")),
                      JetColumn::text(QStringLiteral("Name"), 128), JetColumn::integer(QStringLiteral("Type")),
                      JetColumn::dateTime(QStringLiteral("DateCreate")),
                      JetColumn::dateTime(QStringLiteral("DateUpdate")),
                      JetColumn::longInteger(QStringLiteral("Flags")),
                      {QStringLiteral("LvProp"), JetColumn::Type::LongBinary}}};
    // The catalogue must be entry 0: the loops below start at 1 for the callers' tables.
    state_->tables.push_back(std::move(catalogue));
    for (JetTableDef& def : tables) {
        checkDefinition(def);
        // The catalogue is among them, so a table called "msysobjects" is refused too.
        for (const JetTableLayout& other : state_->tables)
            if (other.def.name.compare(def.name, Qt::CaseInsensitive) == 0)
                throw OfficeError(OfficeError::Kind::Refused, QStringLiteral("Tabela %1 je navedena dva puta.").arg(def.name));
        JetTableLayout t;
        t.def = std::move(def);
        state_->tables.push_back(std::move(t));
    }

    state_->newPage(headerPage());
    for (JetTableLayout& t : state_->tables) {
        // Columns Long, Text and DateTime get the fixed offsets 0, -1 and 4 and the variable
        // indexes -1, 0 and -1, with 12 fixed bytes in all.
        for (const JetColumn& c : t.def.columns) {
            if (!isFixed(c.type)) {
                t.fixedOffsets.push_back(-1);
                t.variableIndexes.push_back(t.variableCount++);
            } else {
                t.fixedOffsets.push_back(t.fixedBytes);
                t.variableIndexes.push_back(-1);
                t.fixedBytes += fixedSize(c.type);
            }
        }
    }
    // Page 1 holds the catalogue's maps, page 2 its definition (where every
    // reader looks for it); each table after it has a definition and a map page.
    state_->tables[0].mapPage = state_->newPage(QByteArray());
    state_->tables[0].definitionPage = state_->newPage(QByteArray());
    for (size_t i = 1; i < state_->tables.size(); ++i) {
        // Blank pages that reserve the numbers, which catalogue rows and data pages need before
        // the contents are known. The first table gets pages 3 and 4, the second 5 and 6; data
        // pages follow after the last of them.
        state_->tables[i].definitionPage = state_->newPage(QByteArray());
        state_->tables[i].mapPage = state_->newPage(QByteArray());
    }

    // The reference stays valid because no table is added after this point; addRow() grows the
    // pages, not the tables.
    JetTableLayout& cat = state_->tables[0];
    const std::int64_t tablesFolder = 0x0F000001; // the folder of tables in Access's catalogue
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Serves the row number in error messages.
    std::int64_t number = 0;
    auto catalogueRow = [&](std::int64_t id, const QString& name, std::int64_t flags) {
        state_->addRow(cat, state_->encodeRow(cat,
                                              {id, tablesFolder, name, std::int64_t(1), epoch, epoch, flags, std::monostate{}},
                                              ++number));
    };
    // The Id of a table is the number of its definition page, which leads a reader from the name
    // to the table.
    catalogueRow(cat.definitionPage, cat.def.name, kCatalogueFlagsSystem);
    for (size_t i = 1; i < state_->tables.size(); ++i)
        catalogueRow(state_->tables[i].definitionPage, state_->tables[i].def.name, 0);
}

JetWriter::~JetWriter() = default;

void JetWriter::append(const QString& table, const std::vector<JetValue>& row)
{
    JetTableLayout& t = state_->table(table);
    // The number counts from 1, for the message of a refused row.
    state_->addRow(t, state_->encodeRow(t, row, t.rows + 1));
}

std::int64_t JetWriter::rowCount(const QString& table) const
{
    return state_->table(table).rows;
}

QByteArray JetWriter::image() const
{
    // Works on a copy, so rows can still be appended afterwards and a new image made.
    std::vector<QByteArray> pages = state_->pages;
    for (const JetTableLayout& t : state_->tables) {
        // The reserved pages have no bytes until now; one left out would shift the pages after it
        // and make their numbers wrong.
        pages[size_t(t.definitionPage)] = state_->definitionPage(t);
        pages[size_t(t.mapPage)] = state_->mapPage(t);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(pages.size()) * kPageSize);
    for (const QByteArray& page : pages) bytes.append(page);
    return bytes;
}

void JetWriter::save(const QString& path) const
{
    const QByteArray bytes = image();
    // QSaveFile writes beside the target and renames over it on commit; an
    // unfinished write removes its temporary file.
    core::PrivateSaveFile file(path);
    // A short write counts as a failure too and stops before the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          core::WriteFailure(path, file),
                          path);
}

// Compares the file with a freshly built database of the same tables. This works because the image
// depends on the definitions alone: the catalogue's dates are fixed, not the current time. A file
// that cannot be opened gives false, while definitions that the constructor refuses throw.
bool JetWriter::isEmptyDatabaseOf(const QString& path, const std::vector<JetTableDef>& tables)
{
    const QByteArray expected = JetWriter(tables).image();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != expected.size()) return false;
    // Asks for one byte more than expected, so a file that has grown since its size was taken does
    // not pass as equal.
    return file.read(expected.size() + 1) == expected;
}

} // namespace office
