/*
 * Turns the facts a posting has read into debit and credit lines, and names the reason when lines
 * or a closing account cannot be used. PaymentLines and DocumentLines choose a scheme by the flags
 * of their input and take each account as it came, even a blank one. LinesRefusal judges the
 * finished lines, so it has to run before they are written. Nothing here touches the database or
 * keeps state between calls.
 */
#include "invoices/InvoicePostingLines.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kSupplierAccount = u"252111"_s;
const QString kAccruedExpense = u"131211"_s;
const QString kAccruedAssets = u"131212"_s;

requests::JournalLine debit(const QString& account, core::Money amount, const QString& analytic = {})
{
    return {0, account, amount, {}, analytic};
}

requests::JournalLine credit(const QString& account, core::Money amount, const QString& analytic = {})
{
    return {0, account, {}, amount, analytic};
}

} // namespace

namespace {

// An `ek` such as 425111 rules the pair out, while 512111 leaves it open to an invoice payment of
// the extended scheme.
bool pairAllowed(const PaymentScheme& s)
{
    return s.extended && !s.advance && !s.ek.startsWith(u'4') && s.classZeroPair;
}

} // namespace

bool PaymentNeedsClassZeroPair(const PaymentScheme& s)
{
    return pairAllowed(s) && s.newInvoice;
}

bool PaymentWritesClassZeroPair(const PaymentScheme& s)
{
    // A final invoice's payment gets the pair by naming a class-0 account; with a blank
    // `classZero` it is posted without the pair instead of being refused.
    return pairAllowed(s) && (s.newInvoice || s.classZero.startsWith(u'0'));
}

std::vector<requests::JournalLine> PaymentLines(const PaymentScheme& s)
{
    const core::Money a = s.amount;
    // Lines stand in couples of equal amount, which LinesRefusal relies on when it steps by two. A
    // basic invoice payment of 100.00 debits `ek`, credits 131211, debits 252111 and credits the
    // closing account, each by 100.00.
    std::vector<requests::JournalLine> lines{debit(s.ek, a, s.costCentre)};
    if (!s.extended) {
        lines.push_back(credit(s.advance ? s.purposeDebit : kAccruedExpense, a, s.purpose));
        lines.push_back(debit(kSupplierAccount, a, s.partner));
        lines.push_back(credit(s.closingAccount, a));
        return lines;
    }
    if (s.advance) {
        const bool asset = s.ek.startsWith(u'5') && s.purpose == kFixedAssetPurpose;
        lines.push_back(credit(s.closingAccount, a));
        lines.push_back(debit(asset ? s.assetAccount : s.purposeDebit, a, s.partner));
        lines.push_back(credit(s.purposeCredit, a));
        return lines;
    }
    if (s.ek.startsWith(u'4')) {
        lines.push_back(credit(kAccruedExpense, a));
    } else {
        // The pair credits and debits the same amount, so the balance and the couples hold with it
        // or without it.
        if (PaymentWritesClassZeroPair(s)) {
            lines.push_back(credit(s.pairedClassThree, a));
            lines.push_back(debit(s.classZero, a));
        }
        lines.push_back(credit(kAccruedAssets, a));
    }
    lines.push_back(debit(kSupplierAccount, a, s.partner));
    lines.push_back(credit(s.closingAccount, a));
    return lines;
}

std::vector<requests::JournalLine> DocumentLines(const DocumentScheme& s)
{
    const core::Money a = s.amount;
    if (s.advance)
        return {debit(s.purposeDebit, a, s.purpose), credit(kSupplierAccount, a, s.partner)};
    if (!s.extended) {
        if (!s.finalInvoice)
            return {debit(kAccruedExpense, a, s.purpose), credit(kSupplierAccount, a, s.partner)};
        const core::Money rest = s.advances;
        // Advances that cover the whole invoice leave nothing to post, yet the order still gets
        // two zero lines on 131211; LinesRefusal lets them through because it ignores couples of
        // zero.
        if (rest.isZero())
            return {debit(kAccruedExpense, rest, s.purpose), credit(kAccruedExpense, rest, s.purpose)};
        return {debit(kAccruedExpense, rest, s.purpose), credit(kSupplierAccount, rest, s.partner)};
    }
    const bool asset = s.purpose == kFixedAssetPurpose;
    const QString accrued = asset ? kAccruedAssets : kAccruedExpense;
    if (!s.finalInvoice)
        return {debit(accrued, a), credit(kSupplierAccount, a, s.partner)};
    // The invoice is posted in full and the advance part taken back: with 1000.00 and advances of
    // 300.00 the supplier is credited 1000.00 and debited 300.00, so 700.00 stays owed.
    const core::Money x = s.advances;
    std::vector<requests::JournalLine> lines;
    if (asset) {
        lines.push_back(credit(s.pairedClassThree, a));
        lines.push_back(debit(s.classZero, a));
    }
    lines.push_back(debit(accrued, a));
    lines.push_back(credit(kSupplierAccount, a, s.partner));
    lines.push_back(debit(kSupplierAccount, x, s.partner));
    lines.push_back(credit(asset ? s.assetAccount : s.purposeDebit, x, s.partner));
    lines.push_back(debit(s.purposeCredit, x));
    lines.push_back(credit(accrued, x));
    return lines;
}

QString ClosingAccountRefusal(const QString& closing, const QString& ek)
{
    const QString account = closing.trimmed();
    // A blank closing account passes here and is stopped by LinesRefusal at posting.
    if (account.isEmpty() || (account != kSupplierAccount && account != ek.trimmed()))
        return {};
    return u"Konto zatvaranja ["_s + account
        + u"] se istim plaćanjem i zadužuje i odobrava za isti iznos, pa bi se knjiženje poništilo samo sobom. "
          "Unesite konto prihoda izvora finansiranja (klasa 7, npr. 791111)."_s;
}

QString LinesRefusal(const std::vector<requests::JournalLine>& lines)
{
    requests::OrderPlan plan;
    plan.lines = lines;
    for (const requests::JournalLine& l : lines)
        if (l.account.trimmed().isEmpty())
            return u"Stavka naloga za knjiženje nema konto: proverite konta plaćanja, namene i vrste avansa.\r\n"
                   "Operacija otkazana."_s;
    // A pair of lines that debits and credits one account by one amount
    // cancels itself: the account the payment should close is left open.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const requests::JournalLine& a = lines[i];
        const requests::JournalLine& b = lines[i + 1];
        if (a.account == b.account && a.debit == b.credit && a.credit == b.debit && !(a.debit + a.credit).isZero())
            return u"Nalog za knjiženje bi konto ["_s + a.account
                + u"] zadužio i odobrio za isti iznos: proverite konto zatvaranja plaćanja.\r\nOperacija otkazana."_s;
    }
    if (const core::Money off = requests::Imbalance(plan); !off.isZero())
        return u"Nalog za knjiženje nije u ravnoteži (razlika ["_s + off.text() + u"]).\r\nOperacija otkazana."_s;
    return {};
}

} // namespace invoices
