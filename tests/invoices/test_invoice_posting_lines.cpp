// The ledger lines of invoice payments and documents in the basic and the
// extended scheme: accounts, sides, amounts and analytic codes.

#include "invoices/InvoicePostingLines.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using invoices::DocumentScheme;
using invoices::PaymentScheme;

/// "D account amount analytic" or "C account amount analytic" per line; a
/// line of 0 on both sides is "0 account 0,00 analytic".
QStringList shown(const std::vector<requests::JournalLine>& lines)
{
    // The lines keep their order, so comparing the lists checks the sequence of the postings as
    // well as their content.
    QStringList out;
    for (const requests::JournalLine& l : lines) {
        const bool debit = !l.debit.isZero();
        const QString side = l.debit.isZero() && l.credit.isZero() ? u"0 "_s : debit ? u"D "_s : u"C "_s;
        // The partner field carries whichever analytic code the line has, a cost centre (MT1), a
        // purpose (N01) or a partner (D001); a line without one ends after its amount.
        out << side + l.account + u' ' + (debit ? l.debit : l.credit).text()
                + (l.partner.isEmpty() ? QString() : u' ' + l.partner);
    }
    return out;
}

// A complete scheme, from which each case takes away or changes only what it tests. newInvoice and
// classZeroPair are left at the struct's defaults, with which an extended payment on 512111 gets
// its class-0 pair.
PaymentScheme payment(bool advance, bool extended, const QString& ek, const QString& purpose = u"N01"_s)
{
    PaymentScheme s;
    s.advance = advance;
    s.extended = extended;
    s.amount = core::Money::fromAmount(2400);
    s.ek = ek;
    // The codes MT1, N01 and D001 differ so that the expected text tells which field a line took
    // its analytic from.
    s.costCentre = u"MT1"_s;
    s.closingAccount = u"121111"_s;
    s.classZero = u"011111"_s;
    s.pairedClassThree = u"311111"_s;
    s.purpose = purpose;
    s.purposeDebit = u"123211"_s;
    s.purposeCredit = u"291211"_s;
    s.assetAccount = u"015111"_s;
    s.partner = u"D001"_s;
    return s;
}

TEST(InvoicePostingLines, PaymentsInBothSchemes)
{
    // The class-0 account stays filled in here, so it is classZeroPair alone that drops the 311111
    // and 011111 lines; in finalWithout it is the empty account that drops them.
    PaymentScheme finalInOtherYear = payment(false, true, u"512111"_s);
    finalInOtherYear.newInvoice = false;
    finalInOtherYear.classZeroPair = false;
    // A final invoice's payment needs no class-0 account; one it names is paired.
    PaymentScheme finalWithout = payment(false, true, u"512111"_s);
    finalWithout.newInvoice = false;
    finalWithout.classZero.clear();
    PaymentScheme finalWith = payment(false, true, u"512111"_s);
    finalWith.newInvoice = false;
    // Every line carries the full 2.400,00, so the cases differ in accounts, analytics and order.
    // Purpose 004N puts 015111 in place of 123211 only for an extended advance on 512111; on
    // 425111 the debit stays on 123211. An extended invoice goes through 131211 for class 4 and
    // 131212 for class 5.
    const struct {
        const char* name;
        PaymentScheme scheme;
        QStringList lines;
    } cases[] = {
        {"basic invoice", payment(false, false, u"425111"_s),
         {u"D 425111 2.400,00 MT1"_s, u"C 131211 2.400,00 N01"_s, u"D 252111 2.400,00 D001"_s,
          u"C 121111 2.400,00"_s}},
        {"basic advance", payment(true, false, u"425111"_s),
         {u"D 425111 2.400,00 MT1"_s, u"C 123211 2.400,00 N01"_s, u"D 252111 2.400,00 D001"_s,
          u"C 121111 2.400,00"_s}},
        {"extended advance", payment(true, true, u"512111"_s),
         {u"D 512111 2.400,00 MT1"_s, u"C 121111 2.400,00"_s, u"D 123211 2.400,00 D001"_s,
          u"C 291211 2.400,00"_s}},
        {"extended advance for fixed assets", payment(true, true, u"512111"_s, u"004N"_s),
         {u"D 512111 2.400,00 MT1"_s, u"C 121111 2.400,00"_s, u"D 015111 2.400,00 D001"_s,
          u"C 291211 2.400,00"_s}},
        {"extended advance of class 4 for fixed assets", payment(true, true, u"425111"_s, u"004N"_s),
         {u"D 425111 2.400,00 MT1"_s, u"C 121111 2.400,00"_s, u"D 123211 2.400,00 D001"_s,
          u"C 291211 2.400,00"_s}},
        {"extended invoice of class 4", payment(false, true, u"425111"_s),
         {u"D 425111 2.400,00 MT1"_s, u"C 131211 2.400,00"_s, u"D 252111 2.400,00 D001"_s,
          u"C 121111 2.400,00"_s}},
        // The class-3 credit before the class-0 debit.
        {"extended invoice of class 5", payment(false, true, u"512111"_s),
         {u"D 512111 2.400,00 MT1"_s, u"C 311111 2.400,00"_s, u"D 011111 2.400,00"_s, u"C 131212 2.400,00"_s,
          u"D 252111 2.400,00 D001"_s, u"C 121111 2.400,00"_s}},
        {"extended final invoice without a class-0 account", finalWithout,
         {u"D 512111 2.400,00 MT1"_s, u"C 131212 2.400,00"_s, u"D 252111 2.400,00 D001"_s,
          u"C 121111 2.400,00"_s}},
        {"extended final invoice with a class-0 account", finalWith,
         {u"D 512111 2.400,00 MT1"_s, u"C 311111 2.400,00"_s, u"D 011111 2.400,00"_s, u"C 131212 2.400,00"_s,
          u"D 252111 2.400,00 D001"_s, u"C 121111 2.400,00"_s}},
        {"extended final invoice in another year", finalInOtherYear,
         {u"D 512111 2.400,00 MT1"_s, u"C 131212 2.400,00"_s, u"D 252111 2.400,00 D001"_s,
          u"C 121111 2.400,00"_s}},
    };
    for (const auto& c : cases) {
        const std::vector<requests::JournalLine> lines = invoices::PaymentLines(c.scheme);
        EXPECT_EQ(shown(lines), c.lines) << c.name;
        // An empty text means that the lines may be posted.
        EXPECT_EQ(invoices::LinesRefusal(lines), QString()) << c.name;
    }
}

// The amount of 1000 and the advances of 600 differ so that each expected line shows which of the
// two it was made from.
DocumentScheme document(bool advance, bool extended, bool finalInvoice, const QString& purpose = u"N01"_s)
{
    DocumentScheme s;
    s.advance = advance;
    s.extended = extended;
    s.finalInvoice = finalInvoice;
    s.amount = core::Money::fromAmount(1000);
    s.advances = core::Money::fromAmount(600);
    s.purpose = purpose;
    s.purposeDebit = u"123211"_s;
    s.purposeCredit = u"291211"_s;
    s.assetAccount = u"015111"_s;
    s.classZero = u"011111"_s;
    s.pairedClassThree = u"311111"_s;
    s.partner = u"D001"_s;
    return s;
}

// An extended final invoice posts its full 1000 and then takes the advances back: 252111 is
// credited 1000 and debited 600, which leaves 400 owed to the partner, and 131211 is left with a
// debit of 400. For fixed assets 131212 takes the place of 131211 and 015111 that of 123211, after
// a pair on 311111 and 011111. A basic final invoice posts only what the advances field holds,
// 600, and neither the 1000 nor the difference.
TEST(InvoicePostingLines, DocumentsInBothSchemes)
{
    // With nothing in the advances field the result is not an empty list but two zero lines, both
    // on 131211 and none on 252111.
    DocumentScheme covered = document(false, false, true);
    covered.advances = {};
    const struct {
        const char* name;
        DocumentScheme scheme;
        QStringList lines;
    } cases[] = {
        {"basic new invoice", document(false, false, false),
         {u"D 131211 1.000,00 N01"_s, u"C 252111 1.000,00 D001"_s}},
        {"basic final invoice with a remainder", document(false, false, true),
         {u"D 131211 600,00 N01"_s, u"C 252111 600,00 D001"_s}},
        {"basic final invoice covered by its advances", covered,
         {u"0 131211 0,00 N01"_s, u"0 131211 0,00 N01"_s}},
        {"advance invoice", document(true, true, false), {u"D 123211 1.000,00 N01"_s, u"C 252111 1.000,00 D001"_s}},
        {"extended new invoice", document(false, true, false), {u"D 131211 1.000,00"_s, u"C 252111 1.000,00 D001"_s}},
        {"extended new invoice for fixed assets", document(false, true, false, u"004N"_s),
         {u"D 131212 1.000,00"_s, u"C 252111 1.000,00 D001"_s}},
        {"extended final invoice", document(false, true, true),
         {u"D 131211 1.000,00"_s, u"C 252111 1.000,00 D001"_s, u"D 252111 600,00 D001"_s,
          u"C 123211 600,00 D001"_s, u"D 291211 600,00"_s, u"C 131211 600,00"_s}},
        {"extended final invoice for fixed assets", document(false, true, true, u"004N"_s),
         {u"C 311111 1.000,00"_s, u"D 011111 1.000,00"_s, u"D 131212 1.000,00"_s, u"C 252111 1.000,00 D001"_s,
          u"D 252111 600,00 D001"_s, u"C 015111 600,00 D001"_s, u"D 291211 600,00"_s, u"C 131212 600,00"_s}},
    };
    for (const auto& c : cases) {
        const std::vector<requests::JournalLine> lines = invoices::DocumentLines(c.scheme);
        EXPECT_EQ(shown(lines), c.lines) << c.name;
        // The zero lines of the covered invoice pass too: an amount of 0 is no ground for refusal.
        EXPECT_EQ(invoices::LinesRefusal(lines), QString()) << c.name;
    }
}

TEST(InvoicePostingLines, LinesWithoutAnAccountAreRefused)
{
    // This scheme gives four accepted lines in the test above, so the cleared closing account,
    // which the last credit is booked on, is the only cause of the refusal.
    PaymentScheme s = payment(false, false, u"425111"_s);
    s.closingAccount.clear();
    // Only the start of the message is compared, so whatever follows it may change without failing
    // the test.
    EXPECT_TRUE(invoices::LinesRefusal(invoices::PaymentLines(s)).startsWith(u"Stavka naloga za knjiženje nema konto"_s));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
