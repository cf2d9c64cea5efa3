#include "platform/report/SevenBitCode.h"

namespace report {

QString sevenBitLatinToUnicode(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '[': out += QChar(0x0160); break; // Š
        case ']': out += QChar(0x0106); break; // Ć
        case '\\': out += QChar(0x0110); break; // Đ
        case '^': out += QChar(0x010C); break; // Č
        case '@': out += QChar(0x017D); break; // Ž
        case '{': out += QChar(0x0161); break; // š
        case '}': out += QChar(0x0107); break; // ć
        case '|': out += QChar(0x0111); break; // đ
        case '~': out += QChar(0x010D); break; // č
        case '`': out += QChar(0x017E); break; // ž
        case 'W': {
            // In a word written in capitals it is "NJ".
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            const QChar prev = i > 0 ? text.at(i - 1) : QChar();
            const bool caps = next.isUpper() || (!next.isLetter() && prev.isUpper());
            out += caps ? QStringLiteral("NJ") : QStringLiteral("Nj");
            break;
        }
        case 'w': out += QStringLiteral("nj"); break;
        default: out += c;
        }
    }
    return out;
}

QString sevenBitCyrillicToUnicode(const QString& text)
{
    // Index: the Latin capital letter A..Z; 0 where there is no twin.
    static const char16_t upper[26] = {
        0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0408, // A B C D E F G H I J
        0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0409, 0x0420, 0x0421, 0x0422, // K L M N O P Q R S T
        0x0423, 0x0412, 0x040A, 0x040F, 0, 0x0417,                                         // U V W X Y Z
    };
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z' && upper[u - 'A']) {
            out += QChar(upper[u - 'A']);
        } else if (u >= 'a' && u <= 'z' && upper[u - 'a']) {
            out += QChar(upper[u - 'a']).toLower();
        } else {
            switch (u) {
            case '@': out += QChar(0x0416); break; // Ж
            case '[': out += QChar(0x0428); break; // Ш
            case '\\': out += QChar(0x0402); break; // Ђ
            case ']': out += QChar(0x040B); break; // Ћ
            case '^': out += QChar(0x0427); break; // Ч
            case '`': out += QChar(0x0436); break; // ж
            case '{': out += QChar(0x0448); break; // ш
            case '|': out += QChar(0x0452); break; // ђ
            case '}': out += QChar(0x045B); break; // ћ
            case '~': out += QChar(0x0447); break; // ч
            default: out += c;
            }
        }
    }
    return out;
}

QString fromSevenBit(const QString& text, SevenBitCode code)
{
    switch (code) {
    case SevenBitCode::Latin: return sevenBitLatinToUnicode(text);
    case SevenBitCode::Cyrillic: return sevenBitCyrillicToUnicode(text);
    case SevenBitCode::None: break;
    }
    return text;
}

} // namespace report
