#include "platform/core/Cp1250.h"
#include "platform/core/Rounding.h"
#include "platform/core/Version.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// --- code page 1250 ---------------------------------------------------------

TEST(Cp1250, SerbianLatinLettersHaveTheirCodePageBytes)
{
    struct Case {
        char16_t letter;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'č', 0xE8}, {u'ć', 0xE6}, {u'ž', 0x9E}, {u'š', 0x9A}, {u'đ', 0xF0},
        {u'Č', 0xC8}, {u'Ć', 0xC6}, {u'Ž', 0x8E}, {u'Š', 0x8A}, {u'Đ', 0xD0},
    };
    for (const Case& c : cases) {
        const QString letter(QChar(c.letter));
        const QByteArray bytes = core::toCp1250(letter);
        ASSERT_EQ(bytes.size(), 1) << letter.toStdString();
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte) << letter.toStdString();
        EXPECT_EQ(core::fromCp1250(bytes), letter) << "byte " << int(c.byte);
    }
}

TEST(Cp1250, TextRoundTripsByteForByte)
{
    const QString text = QStringLiteral("č ć ž š đ Č Ć Ž Š Đ");
    const QByteArray expected("\xE8 \xE6 \x9E \x9A \xF0 \xC8 \xC6 \x8E \x8A \xD0");
    const QByteArray bytes = core::toCp1250(text);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(core::fromCp1250(bytes), text);
    EXPECT_EQ(core::fromCp1250(bytes.constData(), bytes.size()), text);
}

TEST(Cp1250, EveryByteSurvivesTheWayBack)
{
    // Text read from a table must be written back unchanged, including the
    // five bytes that code page 1250 leaves undefined (0x81 0x83 0x88 0x90 0x98)
    // and bytes whose latin1 meaning differs (0x8A is Š, not a control character).
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = core::fromCp1250(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(core::toCp1250(text), all);
    EXPECT_TRUE(core::fitsCp1250(text));
    EXPECT_EQ(text[0x80], QChar(0x20AC)); // the euro sign
    EXPECT_EQ(text[0x8A], QChar(0x0160));
}

TEST(Cp1250, ACharacterOutsideTheCodePageIsRefusedByNameNeverWrittenAsAQuestionMark)
{
    // ñ, the Cyrillic Ж, Ω and a character beyond the first plane are not in
    // code page 1250; ä and ß are (0xE4, 0xDF).
    const struct {
        QString text;
        QString refused; // the character named
    } cases[] = {
        {QStringLiteral("añb äß"), QStringLiteral("ñ")},
        {QStringLiteral("Skola Ђорђе"), QStringLiteral("Ђ")},
        {QStringLiteral("Skola Ω"), QStringLiteral("Ω")},
        {QStringLiteral("x \U0001F600 y"), QStringLiteral("\U0001F600")},
        {QStringLiteral("lone ") + QChar(0xD800), QString(QChar(0xD800))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            (void)core::toCp1250(c.text);
            ADD_FAILURE() << "converted";
        } catch (const core::OutsideCodePage& e) {
            EXPECT_EQ(e.character(), c.refused);
            EXPECT_EQ(e.message(), QStringLiteral("Tekst sadrži znak „") + c.refused
                                       + QStringLiteral("“ koji ne može da se sačuva u kodnoj strani 1250."));
        }
        EXPECT_FALSE(core::fitsCp1250(c.text));
    }
    // A report that is never read back as data marks them.
    EXPECT_EQ(core::toCp1250Marked(QStringLiteral("añb Ж äß")), QByteArray("a?b ? \xE4\xDF"));
    EXPECT_TRUE(core::fitsCp1250(QStringLiteral("Đorđe Šćepanović, 12 €")));
    EXPECT_EQ(core::toCp1250(QStringLiteral("Đorđe Šćepanović, 12 €")), QByteArray("\xD0" "or" "\xF0" "e " "\x8A" "\xE6" "epanovi" "\xE6" ", 12 " "\x80"));
}

TEST(Cp1250, AFileOfTheCodePageSavedAsUtf8IsReadAsUtf8AndNeverGarbled)
{
    const QString text = QStringLiteral("Đorđe Čačić;Šabac, Žička 1 €");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"code page 1250", core::toCp1250(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its byte order mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::fromCp1250OrUtf8(c.bytes), text) << c.what;
    EXPECT_EQ(core::fromCp1250OrUtf8("Beograd;1000"), QStringLiteral("Beograd;1000"));
    // One Serbian letter of the code page among ASCII is no UTF-8.
    EXPECT_EQ(core::fromCp1250OrUtf8("Ni\x9A;1"), QStringLiteral("Niš;1"));
}

// --- version ----------------------------------------------------------------

TEST(Version, DottedVersionAsNumber)
{
    struct Case {
        const char* text;
        int number;
    };
    const Case cases[] = {
        {"2.8.1.6", 2816}, {"2.8.1", 2810}, {"3.0.0.0", 3000}, {"1", 1000},
        {"", 0},           {"2.x.1.6", 2016}, {" 2 . 8 . 1 . 6 ", 2816},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::VersionNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

TEST(Version, CompiledInVersionIsTheProjectVersion)
{
    EXPECT_EQ(core::FileVersionText(), QStringLiteral("2.8.1.6"));
    EXPECT_EQ(core::VersionNumber(core::FileVersionText()), 2816);
}

// --- rounding to two decimals -----------------------------------------------

// The expected values were worked out with exact rational arithmetic: the
// double amount divided by 0.01 as an 80-bit extended number (64-bit
// significand, itself rounded), rounded half to even, times 0.01.
TEST(RoundTo2, ReproducesExtendedPrecisionDivisionByHundredth)
{
    struct Case {
        double amount;
        double rounded;
        const char* why;
    };
    const Case cases[] = {
        // exact binary halves: ties go to the even cent
        {0.125, 0.12, "12.5 -> 12"},
        {0.375, 0.38, "37.5 -> 38"},
        {0.625, 0.62, "62.5 -> 62"},
        {0.875, 0.88, "87.5 -> 88"},
        {1234567.125, 1234567.12, "large amount, exact half"},
        {-0.125, -0.12, "negative half to even"},
        // decimal "halves" that are not exact in binary: the stored double decides
        {2.675, 2.67, "2.67499999999999982..."},
        {1.005, 1.0, "1.00499999999999989..."},
        {1.675, 1.68, "1.67500000000000004..."},
        {-2.675, -2.67, "mirror of 2.675"},
        // here the extended quotient differs from a double quotient
        // (a division in double precision would give the other cent)
        {0.005, 0.01, "double quotient is exactly 0.5 -> 0"},
        {0.015, 0.01, "double quotient is exactly 1.5 -> 2"},
        {0.025, 0.03, "double quotient is exactly 2.5 -> 2"},
        {0.075, 0.07, "double quotient is exactly 7.5 -> 8"},
        {0.165, 0.17, "double quotient is exactly 16.5 -> 16"},
        // ordinary values
        {0.0, 0.0, "zero"},
        {2.5, 2.5, "already two decimals"},
        {100.004, 100.0, "below half"},
        {99.996, 100.0, "carries into the units"},
        {8.345, 8.35, "8.34500000000000063..."},
        {4.435, 4.43, "4.43499999999999961..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::RoundTo2(c.amount), c.rounded) << c.amount << " (" << c.why << ")";
}

TEST(RoundTo2, ResultIsTheNearestDoubleOfTheCents)
{
    // Rounding twice changes nothing, and the result prints as two decimals.
    for (int cents = -100000; cents <= 100000; cents += 7) {
        const double value = cents / 100.0;
        ASSERT_EQ(core::RoundTo2(value), value) << cents;
    }
}

TEST(RoundToPlaces, SharesOfAMonthAndTwoPlacesAgreeWithRoundTo2)
{
    struct Case {
        double value;
        int places;
        double rounded;
    };
    const Case cases[] = {
        {16.0 / 176.0, 8, 0.09090909}, {160.0 / 176.0, 8, 0.90909091}, {88.0 / 176.0, 8, 0.5},
        {2.0 / 3.0, 3, 0.667},        {1.0, 8, 1.0},
        {-1.0 / 3.0, 8, -0.33333333},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(core::RoundToPlaces(c.value, c.places), c.rounded) << c.value;
    for (double v : {0.125, 0.135, 2.675, 1.005, 1234.565, -0.015, 32033.795})
        EXPECT_EQ(core::RoundToPlaces(v, 2), core::RoundTo2(v)) << v;
}

TEST(RoundToThousands, HalvesGoToTheEvenThousand)
{
    struct Case {
        double dinars;
        double thousands;
    };
    const Case cases[] = {
        {1500.0, 2.0},    {2500.0, 2.0},      {3500.0, 4.0},     {-1500.0, -2.0}, {-2500.0, -2.0},
        {2500.01, 3.0},   {2499.99, 2.0},     {499.0, 0.0},      {500.0, 0.0},    {0.0, 0.0},
        {4500000.0, 4500.0}, {123456789.0, 123457.0}, {999.5, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::RoundToThousands(c.dinars), c.thousands) << c.dinars;
}

TEST(RoundToWhole, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double amount;
        double rounded;
    };
    const Case cases[] = {{0.5, 0.0},      {1.5, 2.0},      {2.5, 2.0},          {3.5, 4.0},
                          {-2.5, -2.0},    {2.4999, 2.0},   {2.5001, 3.0},       {1999.5, 2000.0},
                          {2000.5, 2000.0}, {2800.49, 2800.0}, {-0.4, -0.0},     {123456789.5, 123456790.0}};
    for (const Case& c : cases)
        EXPECT_EQ(core::RoundToWhole(c.amount), c.rounded) << c.amount;
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
