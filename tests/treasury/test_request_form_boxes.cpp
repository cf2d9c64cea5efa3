// The rules every official request form shares: how many sheets a request
// announces for its number of lines, and how codes, numbers, dates and
// accounts are written one character per box.

#include "treasury/FormBoxes.h"
#include "treasury/RequestForms.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace treasury;

namespace {

// Draws an empty box as an underscore, so the expected strings show where the blanks stand and how
// many there are. Without it, leading empty boxes would be hard to count in a failure message.
std::string show(const QStringList& boxes)
{
    QStringList shown;
    for (const QString& b : boxes)
        shown << (b.isEmpty() ? u"_"_s : b);
    return shown.join(u' ').toStdString();
}

} // namespace

TEST(RequestFormSheets, AnnouncedSheetCountsFollowEachFormsCapacities)
{
    using P = RequestFormPrint;
    // The row with no lines still expects one sheet, since a request is printed with its first
    // sheet even when it is empty.
    const struct {
        P print;
        int lines;
        int sheets;
    } cases[] = {
        {P::Transfer, 0, 1},
        {P::Transfer, 15, 1},
        {P::Transfer, 16, 2},
        {P::Transfer, 42, 2},
        {P::Transfer, 43, 3},
        {P::PaymentWithCommitment, 10, 1},
        {P::PaymentWithCommitment, 11, 2},
        {P::PaymentWithCommitment, 36, 2},
        {P::PaymentWithCommitment, 37, 3},
        {P::PaymentWithoutCommitment, 36, 2},
        {P::PaymentWithoutCommitment, 37, 3},
        {P::PaymentWithoutCommitmentDraft, 37, 3},
        {P::Commitment, 35, 2},
        {P::Commitment, 36, 3},
        {P::CommitmentDraftNip, 36, 3},
        {P::CommitmentChange, 35, 2},
        {P::AppropriationChange, 36, 3},
        {P::QuotaChange, 5, 1},
        {P::QuotaChange, 6, 2},
        {P::QuotaChange, 29, 2},
        {P::QuotaChange, 30, 3},
        // The Treasury layouts count as the payment request does.
        {P::CommitmentTreasury, 10, 1},
        {P::CommitmentTreasury, 11, 2},
        {P::PaymentWithCommitmentTreasury, 36, 2},
        {P::PaymentWithCommitmentTreasury, 37, 3},
    };
    for (const auto& c : cases) {
        const RequestFormInfo info = FormInfo(c.print);
        // The count is worked out from the capacities that FormInfo reports, so a change to a
        // form's rows shows up here as a wrong number of sheets.
        EXPECT_EQ(SheetCount(c.lines, info.firstSheet, info.perSheet), c.sheets)
            << "print " << static_cast<int>(c.print) << ", " << c.lines << " lines";
    }
    EXPECT_EQ(FormInfo(P::Cancellation).perSheet, 0) << "the cancellation has a single sheet";
}

// BoxChars gives one entry per box. A short value is padded with empty entries on the left, and a
// long one is cut on the right: 1234567 in six boxes loses its 7, not its 1.
TEST(RequestFormBoxes, ValuesStandRightAlignedInTheirBoxes)
{
    const struct {
        QString value;
        int boxes;
        const char* expected;
    } cases[] = {
        {u"123"_s, 5, "_ _ 1 2 3"},        // a user code of three characters
        {u"12"_s, 6, "_ _ _ _ 1 2"},       // a request number
        {u"12345"_s, 5, "1 2 3 4 5"},
        {u"1234567"_s, 6, "1 2 3 4 5 6"},  // characters beyond the boxes are not printed
        {QString(), 4, "_ _ _ _"},
        {u"3"_s, 2, "_ 3"},                // the month of a quota change
        {u"4631"_s, 4, "4 6 3 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(BoxChars(c.value, c.boxes)), c.expected) << c.value.toStdString();
}

// These functions prepare the text, and BoxChars then spreads it over the boxes. A project code of
// four characters gains two leading zeros and one of six stays as it is, while one of five yields
// an empty text rather than a shifted code. Dates are written as day, month and year without
// separators.
TEST(RequestFormBoxes, ProjectDateAccountAndPaymentDayRules)
{
    // An account loses its dashes but its middle part is not filled up with zeros: 840-123-45
    // becomes 84012345, eight characters that leave the first ten of the 18 boxes empty.
    const struct {
        const char* rule;
        QString text;
        int boxes;
        const char* expected;
    } cases[] = {
        {"project of 4", ProjectBoxText(u"1234"_s), 6, "0 0 1 2 3 4"},
        {"project of 6", ProjectBoxText(u"123456"_s), 6, "1 2 3 4 5 6"},
        {"project of 5", ProjectBoxText(u"12345"_s), 6, "_ _ _ _ _ _"},
        {"no project", ProjectBoxText(QString()), 6, "_ _ _ _ _ _"},
        {"date", DateBoxText(QDate(2024, 3, 5)), 8, "0 5 0 3 2 0 2 4"},
        {"no date", DateBoxText(QDate()), 8, "_ _ _ _ _ _ _ _"},
        {"account with both dashes", AccountBoxText(u"840-123-45"_s), 18,
         "_ _ _ _ _ _ _ _ _ _ 8 4 0 1 2 3 4 5"},
        {"full account", AccountBoxText(u"840-1234567890123-45"_s), 18,
         "8 4 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"},
        {"account kept without dashes", AccountBoxText(u"840123456789012345"_s), 18,
         "8 4 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"},
        {"no account", AccountBoxText(QString()), 18, "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _"},
        {"payment day and month", DayMonthBoxText(u"05.11"_s), 4, "0 5 1 1"},
        {"no payment day", DayMonthBoxText(QString()), 4, "_ _ _ _"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(BoxChars(c.text, c.boxes)), c.expected) << c.rule;
}

// A code shorter than six characters gains a single zero at its end and is then aligned to the
// right. So 42311 becomes 423110 and fills the boxes, while 4231 becomes 42310 and leaves the
// first box empty. A full code and an empty one are left alone.
TEST(RequestFormBoxes, EconomicClassificationOnTheFirstPaymentSheet)
{
    const struct {
        QString ek;
        const char* expected;
    } cases[] = {
        {u"42311"_s, "4 2 3 1 1 0"},
        {u"423111"_s, "4 2 3 1 1 1"},
        {u"4231"_s, "_ 4 2 3 1 0"},
        {QString(), "_ _ _ _ _ _"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(FirstSheetEconomicBoxes(c.ek)), c.expected) << c.ek.toStdString();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
