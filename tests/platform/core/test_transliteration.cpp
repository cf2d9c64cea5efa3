/*
 * Runs tables of input and expected text through two text conversions: Serbian Cyrillic to Latin,
 * and Latin with diacritics to plain letters. Both must leave alone the characters they do not
 * cover. The first may lengthen the text, since some letters become two; the second must keep its
 * length.
 */
#include "platform/core/Transliteration.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace BRENVIK_UNITY_ID {

TEST(CyrillicToLatin, TransliteratesSerbianCyrillic)
{
    // Љ, Њ and Џ become a capital and a small letter even inside a word in capitals, so ЉУБАВ
    // gives LjUBAV and not LJUBAV.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ЏЕП", "DžEP"},
        {"Џеп Њива Љубав", "Džep Njiva Ljubav"},
        {"Ђак", "Đak"},
        {"ЉУБАВ", "LjUBAV"},
        {"Ћирић Чедомир, Жабаљ", "Ćirić Čedomir, Žabalj"},
        {"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ", "ABVGDĐEŽZIJKLLjMNNjOPRSTĆUFHCČDžŠ"},
        {"абвгдђежзијклљмнњопрстћуфхцчџш", "abvgdđežzijklljmnnjoprstćufhcčdžš"},
        // Latin text, digits and signs pass unchanged, diacritics included.
        {"Petrović Đorđe 12-a/3 ČŠŽ", "Petrović Đorđe 12-a/3 ČŠŽ"},
        {"", ""},
        // Letters of other Cyrillic alphabets are not Serbian: copied as they are.
        {"ЫЭЯЩЁыэящё", "ЫЭЯЩЁыэящё"},
        {"Јован Ыр", "Jovan Ыr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::CyrillicToLatin(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(StripDiacritics, ReplacesSerbianLatinDiacriticsKeepingTheLength)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Čačak Šabac Đak", "Cacak Sabac Dak"},
        {"ŠšŽžČčĆćĐđ", "SsZzCcCcDd"},
        {"Đorđević Žarko", "Dordevic Zarko"},
        {"plain ASCII 123 -/.", "plain ASCII 123 -/."},
        // Other letters of code page 1250 stay.
        {"éüŁő", "éüŁő"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        const QString out = core::StripDiacritics(in);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        // One letter stands for one letter: a two-letter replacement such as Dj for Đ would fail
        // here.
        EXPECT_EQ(out.size(), in.size()) << c.in;
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
