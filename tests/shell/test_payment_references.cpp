/*
 * Covers the checks on payment references, account numbers and input fields, from pure text
 * functions up to their effect on widgets. The check digits are tested against fixed values and
 * then against a separate modulo computation written here. The text rules are tested as tables of
 * input and expected result. The field tests need the widget application first, and the one that
 * shows message boxes also needs a ScriptedPrompter, because they look at focus, colour and
 * recorded prompts as well as return values.
 */
#include "shell/PaymentReferences.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"
#include "testutil/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

/// MOD 97-10 worked the way ISO 7064 describes for long numbers: pieces of at
/// most nine digits, each the remainder so far followed by the next digits.
int mod97InPieces(const std::string& digits)
{
    // Expects decimal digits only, with letters already converted. For 1234567890 the first piece
    // 01234567 leaves 48, and the next piece 48890 leaves 2, the same as the whole number modulo
    // 97.
    std::string rest = digits;
    int remainder = 0;
    while (!rest.empty()) {
        // The remainder is at most 96, so two digits plus seven new ones stay within the
        // nine-digit limit.
        const size_t take = std::min<size_t>(rest.size(), 7);
        const std::string piece = std::to_string(remainder) + rest.substr(0, take);
        rest.erase(0, take);
        remainder = static_cast<int>(std::stoll(piece) % 97);
    }
    return remainder;
}

} // namespace

TEST(ReferenceCheckDigits, Model97CheckDigits)
{
    // Letters count as 10 to 35, two zeros are appended, and the remainder modulo 97 is taken from
    // 98. For A that is 1000, remainder 30, result 68. Results run from 2 to 98, so RF, which
    // gives 4, needs a leading zero. When nothing usable is left the result is 98.
    const struct {
        const char* reference;
        const char* digits;
    } cases[] = {
        {"1", "95"},
        {"97", "98"},
        {"A", "68"},
        {"RF", "04"},
        {"", "98"},
        {"12", "62"},
        {"0", "98"},
        // Small letters, blanks, dashes, slashes and letters with diacritics are dropped.
        {"a12", "62"},
        {" 1-2/", "62"},
        {"Č1ž2š", "62"},
        {"abc -/", "98"},
        // Known IBANs: the check over BBAN + country code gives the IBAN's digits.
        {"370400440532013000DE", "89"},
        {"WEST12345698765432GB", "82"},
        // Exact for lengths beyond any machine integer.
        {"1234567890123456789012345678901234567890", "14"},
        {"9999999999999999999999999999999999999999", "22"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::ReferenceCheckDigits(QString::fromUtf8(c.reference)), QString::fromUtf8(c.digits))
            << c.reference;
}

TEST(ReferenceCheckDigits, LongReferencesAgreeWithAPiecewiseComputation)
{
    // Digits and capitals mixed, 40 to 120 characters.
    std::string reference;
    // The reference grows by one character per turn, so every length from 40 to 120 is checked.
    // The formula is fixed, which makes a failure repeatable.
    for (int i = 0; i < 120; ++i) {
        reference += (i % 7 == 3) ? static_cast<char>('A' + (i * 5) % 26) : static_cast<char>('0' + (i * 37 + 11) % 10);
        if (reference.size() < 40)
            continue;
        std::string digits;
        for (char ch : reference)
            digits += (ch >= 'A' && ch <= 'Z') ? std::to_string(ch - 'A' + 10) : std::string(1, ch);
        // With r as the remainder after appending 00, adding 98 - r brings the number to 98, which
        // is 1 modulo 97. The last check of the loop relies on this.
        const int expected = 98 - mod97InPieces(digits + "00");
        const QString got = shell::ReferenceCheckDigits(QString::fromStdString(reference));
        // Checked before toInt, which would hide a missing leading zero.
        ASSERT_EQ(got.size(), 2) << reference;
        EXPECT_EQ(got.toInt(), expected) << reference;
        // The defining property: the reference followed by its check digits is 1 modulo 97.
        EXPECT_EQ(mod97InPieces(digits + got.toStdString()), 1) << reference;
    }
}

TEST(NormalizeAccountNumber, PadsTheBodyToThirteenDigits)
{
    // The first two dashes separate the parts, and only the middle one is padded: 205-9-33 gets
    // twelve zeros before the 9. An empty body becomes thirteen zeros, while one of fourteen
    // digits is returned uncut.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"160-12345-67", "160-0000000012345-67"},
        {"840-0000000123456-45", "840-0000000123456-45"},
        {"205-9-33", "205-0000000000009-33"},
        {"", ""},
        {"160--67", "160-0000000000000-67"},
        // Everything after the second dash is the check part.
        {"160-123-45-67", "160-0000000000123-45-67"},
        // Not the expected form: returned as it is.
        {"160-12345", "160-12345"},
        {"16012345", "16012345"},
        {"160-12345678901234-67", "160-12345678901234-67"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::NormalizeAccountNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CheckDigitCount, ComplainsAboutLengthFirstThenLetters)
{
    const QString name = QStringLiteral("Broj naloga");
    const QString length = QStringLiteral("Nije ispravan unos polja <Broj naloga>, mora da bude broj sa 6 cifara");
    const QString letters =
        QStringLiteral("Nije ispravan unos polja <Broj naloga>, ne sme u sebi da sadrzi slovne oznake");
    // The message member is a reference. Brace initialisation extends the life of the temporary
    // QString() to that of the array; building the rows through a constructor would leave it
    // dangling.
    const struct {
        const char* text;
        const QString& message;
    } cases[] = {
        {"12a456", letters}, {"12345", length}, {"123456", QString()}, {"1234567", length},
        {"", length},        {"12 456", letters}, {"1a", length},        {"-12345", letters},
    };
    // The length is judged first and counts all characters: 1a gets the length message, whereas 12
    // 456 and -12345 have six characters and get the one about letters.
    for (const auto& c : cases)
        EXPECT_EQ(shell::CheckDigitCount(QString::fromUtf8(c.text), 6, name), c.message) << c.text;
}

TEST(CheckDigitCount, FieldCheckShowsOneBoxAndRefocusesOnlyForErrors)
{
    testutil::widgetApp();
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new QLineEdit(&window);
    window.show();
    // A widget reports focus only inside the active window, so without this hasFocus could not
    // become true.
    QApplication::setActiveWindow(&window);

    // A warning and an error both show a box and return false; they differ in the caption and in
    // whether the cursor goes back to the field.
    const struct {
        const char* text;
        bool warning;
        bool shown;
        const char* caption;
        bool refocused;
    } cases[] = {
        {"12a456", true, true, "Upozorenje", false},
        {"12345", false, true, "Greska", true},
        {"123456", false, false, "", false},
        {"123456", true, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.warning ? " warning" : " error"));
        ui::ScriptedPrompter p;
        if (c.shown)
            p.expectMessage(ui::Button::Ok);
        edit->setText(QString::fromUtf8(c.text));
        // Focus starts on the other field, so finding it on the checked one afterwards proves that
        // the check moved it.
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(shell::CheckDigitCount(edit, 6, c.warning, QStringLiteral("Broj zahteva za preuzimanje obaveze")),
                  !c.shown);
        // Lets pending focus events arrive before the state is read.
        QApplication::processEvents();
        ASSERT_EQ(p.prompts.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(p.prompts[0].caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::Ok);
            EXPECT_EQ(p.prompts[0].icon, ui::Icon::None);
            EXPECT_TRUE(p.prompts[0].text.startsWith(
                QStringLiteral("Nije ispravan unos polja <Broj zahteva za preuzimanje obaveze>")));
        }
        EXPECT_EQ(edit->hasFocus(), c.refocused);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST(InputMarkers, DigitsAndDottedCodes)
{
    // The count is the whole length, dot included. A dotted code has its single dot right after
    // two digits, so 12.34 fits 5 and 12.345 fits 6, while 1.234 fails although its length is
    // right. Zero expected digits accept empty text, but a dotted code does not.
    const struct {
        const char* text;
        int count;
        bool digits;
        bool dotted;
    } cases[] = {
        {"12.34", 5, false, true},
        {"12345", 5, true, false},
        {"1.234", 5, false, false},
        {"12.3", 5, false, false},
        {"12.345", 6, false, true},
        {"12", 2, true, false},
        {"1a", 2, false, false},
        {"12..4", 5, false, false},
        {"", 0, true, false},
        {"", 2, false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(shell::IsDigitCode(text, c.count), c.digits) << c.text << " " << c.count;
        EXPECT_EQ(shell::IsDottedCode(text, c.count), c.dotted) << c.text << " " << c.count;
    }
}

// The marking functions return true when the present value is wrong, not when the field is red.
// The two differ once an earlier mark remains.
TEST(InputMarkers, MarkRedAndNeverClearAMark)
{
    testutil::widgetApp();
    QLineEdit edit;
    const QColor normal = edit.palette().color(QPalette::Base);
    // If the normal background were already red, the colour checks below would prove nothing.
    ASSERT_NE(normal, QColor(Qt::red));

    edit.setText(QStringLiteral("12.34"));
    EXPECT_FALSE(shell::MarkIfNotDottedCode(&edit, 5));
    EXPECT_EQ(edit.palette().color(QPalette::Base), normal);
    EXPECT_FALSE(shell::IsMarked(&edit));

    edit.setText(QStringLiteral("12345"));
    EXPECT_TRUE(shell::MarkIfNotDottedCode(&edit, 5));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_TRUE(shell::IsMarked(&edit));

    // A correct value afterwards leaves the colour as it is.
    EXPECT_FALSE(shell::MarkIfNotDigits(&edit, 5));
    EXPECT_TRUE(shell::IsMarked(&edit));

    // A fresh field is needed because the first one stays marked and could not show that
    // MarkIfNotDigits sets the colour itself.
    QLineEdit digits;
    digits.setText(QStringLiteral("1234"));
    EXPECT_TRUE(shell::MarkIfNotDigits(&digits, 5));
    EXPECT_TRUE(shell::IsMarked(&digits));
}

TEST(IsInteger, WholeNumbersWithinThe32BitRange)
{
    // Both ends of the 32-bit range are tested with the first value beyond each. A sign and
    // leading zeros are accepted, but blanks, separators and exponents are not.
    const struct {
        const char* text;
        bool integer;
    } cases[] = {
        {"-15", true},
        {"0", true},
        {"97", true},
        {"+7", true},
        {"007", true},
        {"2147483647", true},
        {"-2147483648", true},
        {"2147483648", false},
        {"-2147483649", false},
        {"99999999999999999999999", false},
        {"", false},
        {"-", false},
        {"1.5", false},
        {"1,5", false},
        {" 15", false},
        {"15 ", false},
        {"1e3", false},
        {"abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::IsInteger(QString::fromUtf8(c.text)), c.integer) << '"' << c.text << '"';
}

TEST(SetYearDateRange, FirstOfJanuaryOfTheYearToToday)
{
    // The end date is passed in to keep this check independent of the clock. It is not limited to
    // the given year: the range for 2024 runs into March 2025.
    const auto [from, to] = shell::SetYearDateRange(2024, QDate(2025, 3, 17));
    EXPECT_EQ(from, QDate(2024, 1, 1));
    EXPECT_EQ(to, QDate(2025, 3, 17));
    // Without a second argument the range ends on the current date.
    EXPECT_EQ(shell::SetYearDateRange(2023).second, QDate::currentDate());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
