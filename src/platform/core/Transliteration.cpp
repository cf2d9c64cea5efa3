/*
 * Brings text into the form the program stores. CyrillicToLatin() asks latinOf() for each
 * character and copies those it has no spelling for; TextForStorage() runs that first and then
 * tests what is left against code page 1250, so Cyrillic is never reported as outside.
 * StripDiacritics() works on its own and leaves Cyrillic as it is, so such text has to be made
 * Latin before it.
 */
#include "platform/core/Transliteration.h"

#include "platform/core/Cp1250.h"

namespace core {

namespace {

/// The Latin spelling of a Serbian Cyrillic letter, or nullptr.
const char16_t* latinOf(char16_t c)
{
    switch (c) {
    case u'А': return u"A";
    case u'а': return u"a";
    case u'Б': return u"B";
    case u'б': return u"b";
    case u'В': return u"V";
    case u'в': return u"v";
    case u'Г': return u"G";
    case u'г': return u"g";
    case u'Д': return u"D";
    case u'д': return u"d";
    case u'Ђ': return u"Đ";
    case u'ђ': return u"đ";
    case u'Е': return u"E";
    case u'е': return u"e";
    case u'Ж': return u"Ž";
    case u'ж': return u"ž";
    case u'З': return u"Z";
    case u'з': return u"z";
    case u'И': return u"I";
    case u'и': return u"i";
    case u'Ј': return u"J";
    case u'ј': return u"j";
    case u'К': return u"K";
    case u'к': return u"k";
    case u'Л': return u"L";
    case u'л': return u"l";
    case u'Љ': return u"Lj";
    case u'љ': return u"lj";
    case u'М': return u"M";
    case u'м': return u"m";
    case u'Н': return u"N";
    case u'н': return u"n";
    case u'Њ': return u"Nj";
    case u'њ': return u"nj";
    case u'О': return u"O";
    case u'о': return u"o";
    case u'П': return u"P";
    case u'п': return u"p";
    case u'Р': return u"R";
    case u'р': return u"r";
    case u'С': return u"S";
    case u'с': return u"s";
    case u'Т': return u"T";
    case u'т': return u"t";
    case u'Ћ': return u"Ć";
    case u'ћ': return u"ć";
    case u'У': return u"U";
    case u'у': return u"u";
    case u'Ф': return u"F";
    case u'ф': return u"f";
    case u'Х': return u"H";
    case u'х': return u"h";
    case u'Ц': return u"C";
    case u'ц': return u"c";
    case u'Ч': return u"Č";
    case u'ч': return u"č";
    case u'Џ': return u"Dž";
    case u'џ': return u"dž";
    case u'Ш': return u"Š";
    case u'ш': return u"š";
    default: return nullptr;
    }
}

} // namespace

QString CyrillicToLatin(const QString& text)
{
    QString out;
    // Room for eight letters that turn into two (seven-letter Љубљана becomes nine-letter
    // Ljubljana); a text with more of them only makes the string grow once more.
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (const char16_t* latin = latinOf(ch.unicode()))
            out += QString::fromUtf16(latin);
        else
            out += ch;
    }
    return out;
}

QString StripDiacritics(const QString& text)
{
    QString out = text;
    // Each letter is replaced in place in the copy, one for one. Only composed letters match: a
    // plain c followed by a combining mark stays as it is.
    for (QChar& ch : out) {
        switch (ch.unicode()) {
        case u'Š': ch = u'S'; break;
        case u'š': ch = u's'; break;
        case u'Ž': ch = u'Z'; break;
        case u'ž': ch = u'z'; break;
        case u'Č':
        case u'Ć': ch = u'C'; break;
        case u'č':
        case u'ć': ch = u'c'; break;
        case u'Đ': ch = u'D'; break;
        case u'đ': ch = u'd'; break;
        default: break;
        }
    }
    return out;
}

QString TextForStorage(const QString& text, QString* outside)
{
    QString latin = CyrillicToLatin(text);
    // Without `outside` nothing is tested and the caller does not learn of a character that cannot
    // be stored.
    if (outside) {
        outside->clear();
        for (qsizetype i = 0; i < latin.size(); ++i) {
            // A character beyond the 16-bit range is two units and is tested as one: at index 3 it
            // gives length 2 and mid(3, 2), so the message shows the whole character and not half
            // of it. A high surrogate at the very end is tested alone.
            const qsizetype length = latin[i].isHighSurrogate() && i + 1 < latin.size() ? 2 : 1;
            const QString c = latin.mid(i, length);
            if (!fitsCp1250(c)) {
                *outside = c;
                break;
            }
            i += length - 1;
        }
    }
    return latin;
}

// The parts are joined with + and not put in by arg(), so a "%1" typed as the character or
// standing in a caption is shown as it is.
QString OutsideCodePageMessage(const QString& field, const QString& character)
{
    return QStringLiteral("Polje [") + field + QStringLiteral("] sadrži znak „") + character
        + QStringLiteral("“ koji ne može da se sačuva (dozvoljena su slova srpske latinice i ćirilice, "
                         "cifre i uobičajeni znaci).\r\nOperacija otkazana.");
}

} // namespace core
