/*
 * Translates text between UTF-16 and single-byte code page 1250, working from one table for the
 * upper 128 bytes. Decoding indexes that table directly; encoding and the fit test search a hash
 * derived from it, so the two directions cannot drift apart. Both directions pass the undefined
 * bytes through by value, which lets arbitrary bytes survive a trip through QString and back.
 * Strict encoding throws at the first character it cannot hold, while the marked variant
 * substitutes and carries on.
 */
#include "platform/core/Cp1250.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace core {

namespace {

// Unicode code points of the bytes 0x80..0xFF; 0xFFFD marks the five
// bytes that code page 1250 leaves undefined.
constexpr char16_t kHigh[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Inverts kHigh without its undefined slots: U+010D sits at index 0x68, so it maps to byte 0xE8.
// The local static is built once, even when first calls run concurrently, and is only read
// afterwards.
const QHash<char16_t, char>& reverseTable()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] != 0xFFFD)
                t.insert(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

QString fromCp1250(const char* data, qsizetype length)
{
    QString out;
    out.resize(length);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        // Where char is signed, a byte such as 0xE8 would be negative and pass for ASCII without
        // this cast.
        const auto b = static_cast<unsigned char>(data[i]);
        // An undefined byte keeps its latin1 meaning so that nothing is lost.
        dst[i] = b < 0x80 ? QChar(b) : (kHigh[b - 0x80] == 0xFFFD ? QChar(b) : QChar(kHigh[b - 0x80]));
    }
    return out;
}

QString fromCp1250(const QByteArray& bytes)
{
    return fromCp1250(bytes.constData(), bytes.size());
}

namespace {

/// The bytes of `text`; a character outside the code page becomes '?' when
/// `marked`, else throws OutsideCodePage.
QByteArray cp1250Bytes(const QString& text, bool marked)
{
    // One byte per UTF-16 unit, written in place: statements of a few
    // kilobytes are converted on every send.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const auto& rev = reverseTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            dst[i] = static_cast<char>(u);
            continue;
        }
        // Latin-1 characters get no free pass: U+00C0 is not in the table and slot 0x40 belongs to
        // U+0154, so it is refused. Only values whose slot is undefined, such as U+0081, go out
        // unchanged.
        const auto it = rev.constFind(u);
        if (it != rev.constEnd()) {
            dst[i] = *it;
        } else if (u >= 0x80 && u <= 0xFF && kHigh[u - 0x80] == 0xFFFD) {
            dst[i] = static_cast<char>(u); // the undefined bytes round-trip
        } else if (marked) {
            // Applied per UTF-16 unit, so a surrogate pair leaves two marks and the output keeps
            // the length of the input.
            dst[i] = '?';
        } else {
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            throw OutsideCodePage(text.mid(i, pair ? 2 : 1));
        }
    }
    return out;
}

} // namespace

namespace {

QString outsideMessage(const QString& character)
{
    return QStringLiteral("Tekst sadrži znak „") + character
        + QStringLiteral("“ koji ne može da se sačuva u kodnoj strani 1250.");
}

} // namespace

OutsideCodePage::OutsideCodePage(const QString& character)
    : std::runtime_error(outsideMessage(character).toStdString())
    , character_(character)
    , message_(outsideMessage(character))
{
}

QByteArray toCp1250(const QString& text)
{
    return cp1250Bytes(text, false);
}

QByteArray toCp1250Marked(const QString& text)
{
    return cp1250Bytes(text, true);
}

QString fromCp1250OrUtf8(const QByteArray& bytes)
{
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. A lone final 0xE8 therefore falls through to code page 1250 and reads as U+010D.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return fromCp1250(bytes);
}

// Accepts exactly what cp1250Bytes() encodes without a substitute, so true means toCp1250() will
// not throw OutsideCodePage. A change to either test must be made in both. Empty text fits.
bool fitsCp1250(const QString& text)
{
    const auto& rev = reverseTable();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x80 && !rev.contains(u) && !(u <= 0xFF && kHigh[u - 0x80] == 0xFFFD))
            return false;
    }
    return true;
}

} // namespace core
