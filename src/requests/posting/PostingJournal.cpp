/*
 * Turns the lines of a request into debit and credit lines, guided by the first character of the
 * posting account and by the split rows. Each order builder starts a plan with planOf, walks the
 * request with eachLine and appends through a LineWriter, so journal lines follow the request's
 * order and carry the index of their request line. The two payment postings share their last
 * steps: variantThreeAndFunding settles a Closing, which closeOffBalance acts on. The builders do
 * not test whether a plan balances; Imbalance gives the difference.
 */
#include "requests/posting/PostingJournal.h"

using namespace Qt::StringLiterals;

namespace requests {

QString LineForPosting::postingAccount() const
{
    return !kontoNip.isEmpty() && kontoNip != ek ? kontoNip : ek;
}

QChar LineForPosting::accountClass() const
{
    // front() needs a non-empty string. The null character returned otherwise equals no class
    // digit, so such a line takes the branches for the remaining classes.
    const QString account = postingAccount();
    return account.isEmpty() ? QChar() : account.front();
}

namespace {

/// Collects the lines of one request line.
struct LineWriter {
    std::vector<JournalLine>& out;
    int line;

    void debit(const QString& account, core::Money amount, const QString& partner = {})
    {
        out.push_back({line, account, amount, core::Money(), partner});
    }
    void credit(const QString& account, core::Money amount, const QString& partner = {})
    {
        out.push_back({line, account, core::Money(), amount, partner});
    }
};

/// Step shared by both payment postings: the IF/1 rows decide whether the
/// line closes on an off-balance account ("899999", "999999").
struct Closing {
    bool offBalance = false;
    QString account;

    // The last row decides the flag, while the account keeps the value of the last row starting
    // with 8 or 9. A row starting with 8 followed by one starting with 3 ends with offBalance
    // false although the account is "899999"; 3 followed by 9 ends with true and "999999". Without
    // rows the flag stays at `start` and the account stays empty.
    void fromFundingRows(const std::vector<PostingSplit>& rows, bool start)
    {
        offBalance = start;
        for (const PostingSplit& r : rows) {
            if (r.account.startsWith(u'8')) {
                offBalance = true;
                account = u"899999"_s;
            } else if (r.account.startsWith(u'9')) {
                offBalance = true;
                account = u"999999"_s;
            } else {
                offBalance = false;
            }
        }
    }
};

/// The EK/3 rows on their sides and the IF/1 rows credited; the IF/1 rows
/// decide how the line closes.
Closing variantThreeAndFunding(LineWriter& w, const LineForPosting& l, bool offBalanceClass)
{
    for (const PostingSplit& r : l.ek3) {
        if (r.broj != 2)
            w.debit(r.account, r.amount);
        else
            w.credit(r.account, r.amount);
    }
    for (const PostingSplit& r : l.if1)
        w.credit(r.account, r.amount);
    Closing closing;
    closing.fromFundingRows(l.if1, offBalanceClass);
    return closing;
}

/// The closing of an off-balance line: the closing account against the
/// IF/2 and EK/2 rows. Nothing is written while no closing account is
/// known (a line without IF/1 rows).
void closeOffBalance(LineWriter& w, const LineForPosting& l, const Closing& closing, const QString& partner)
{
    if (!closing.offBalance || closing.account.isEmpty())
        return;
    w.debit(closing.account, l.amount, partner);
    for (const PostingSplit& r : l.if2)
        w.credit(r.account, r.amount, partner);
    for (const PostingSplit& r : l.ek2)
        w.debit(r.account, r.amount, partner);
}

/// Runs `write` for every request line with a writer into `plan`, the
/// line's account class and whether the class posts off-balance (5 and 6).
template <typename Write>
void eachLine(const RequestForPosting& request, OrderPlan& plan, Write&& write)
{
    for (int i = 0; i < static_cast<int>(request.lines.size()); ++i) {
        const LineForPosting& l = request.lines[i];
        LineWriter w{plan.lines, i};
        const QChar c = l.accountClass();
        write(w, l, c, c == u'5' || c == u'6');
    }
}

OrderPlan planOf(const OrderChoice& choice, const QString& description)
{
    OrderPlan plan;
    plan.date = choice.date;
    plan.code = choice.code;
    plan.existing = choice.existing;
    plan.description = description;
    return plan;
}

} // namespace

OrderPlan CashPrincipleOrder(const RequestForPosting& request, const OrderChoice& payment)
{
    OrderPlan plan = planOf(payment, kCashOrderText);
    const QString& p = request.partner;
    eachLine(request, plan, [&p](LineWriter& w, const LineForPosting& l, QChar c, bool offBalanceClass) {
        // Example for class 4 and an amount of 100, with one EK/1 row "252111" and one IF/1 row
        // "311000" of 100 each: the line debits its own account, credits 252111, credits 311000
        // and, closing on balance, debits 252111 again. Both sides total 200 and 252111 nets to
        // zero.
        w.debit(l.postingAccount(), l.amount);
        if (offBalanceClass)
            w.credit(c == u'5' ? u"599999"_s : u"699999"_s, l.amount);
        QString lastPartner;
        for (const PostingSplit& r : l.ek1) {
            lastPartner = r.account.startsWith(u'2') || (r.account.startsWith(u'1') && c == u'6') ? p : QString();
            if (offBalanceClass)
                w.debit(r.account, r.amount, lastPartner);
            else
                w.credit(r.account, r.amount, lastPartner);
        }
        // The EK/2 account credited here is debited again below when the line closes on balance,
        // so with one EK/2 row of 100 it nets to zero and the pair 311511 and 311141 remains.
        if (c == u'5' && !l.ek2.empty()) {
            const PostingSplit& r = l.ek2.front();
            w.credit(r.account, r.amount, p);
            w.debit(u"311511"_s, r.amount, p);
            w.credit(u"311141"_s, r.amount, p);
        }
        const Closing closing = variantThreeAndFunding(w, l, offBalanceClass);
        // Must follow the funding rows, whose accounts set `closing`. A class 5 line without IF/1
        // rows keeps the off-balance flag and so skips these debits, and closeOffBalance then
        // writes nothing either.
        if (!closing.offBalance && c != u'6')
            for (const PostingSplit& r : c == u'5' ? l.ek2 : l.ek1)
                w.debit(r.account, r.amount, p);
        // lastPartner is what the final EK/1 row was posted with, so a line whose last EK/1
        // account takes no partner closes without one. The presence of an EK/3 row also drops the
        // partner.
        const QString partner
            = !l.ek3.empty() ? QString() : (c == u'5' || l.ek1.empty() ? p : lastPartner);
        closeOffBalance(w, l, closing, partner);
    });
    return plan;
}

std::vector<OrderPlan> AccrualOrders(const RequestForPosting& request, const std::optional<OrderChoice>& calculation,
                                     const OrderChoice& payment, const QString& classOneAccount,
                                     const PairingLookup& pairing)
{
    std::vector<OrderPlan> plans;
    const QString& p = request.partner;
    // For a class 4 line closing on balance, with 100 throughout, this order debits the class-1
    // account and credits the EK/1 account; the payment order below credits the class-1 account
    // and debits the EK/1 account. Across both orders these two net to zero, leaving the expense
    // debit and the funding credit.
    if (calculation) {
        OrderPlan calc = planOf(*calculation, kCalculationOrderText);
        calc.withProgramActivity = true;
        eachLine(request, calc, [&](LineWriter& w, const LineForPosting& l, QChar c, bool) {
            w.debit(classOneAccount, l.amount);
            for (const PostingSplit& r : l.ek1)
                w.credit(c == u'4' || c == u'6' ? r.account : u"252111"_s, r.amount, p);
        });
        plans.push_back(std::move(calc));
    }

    OrderPlan pay = planOf(payment, kPaymentOrderText);
    pay.withProgramActivity = true;
    eachLine(request, pay, [&](LineWriter& w, const LineForPosting& l, QChar c, bool offBalanceClass) {
        w.debit(l.postingAccount(), l.amount);
        if (c == u'6')
            w.credit(u"699999"_s, l.amount);
        QString lastPartner;
        for (const PostingSplit& r : l.ek1) {
            const QString account = offBalanceClass ? r.account : classOneAccount;
            lastPartner = account.startsWith(u'2') ? p : QString();
            if (!offBalanceClass) {
                w.credit(account, r.amount, lastPartner);
                continue;
            }
            if (c == u'5' && r.account.startsWith(u'0'))
                w.credit(pairing ? pairing(r.account) : QString(), r.amount);
            w.debit(account, r.amount, lastPartner);
        }
        if (c == u'5' && !l.ek2.empty())
            w.credit(classOneAccount, l.ek2.front().amount);
        const Closing closing = variantThreeAndFunding(w, l, offBalanceClass);
        if (!closing.offBalance && c != u'6')
            for (const PostingSplit& r : c == u'5' ? l.ek2 : l.ek1) {
                // Class 5 debits 252111, the account the calculation order credits for this class,
                // and not the EK/2 row's own account.
                const QString account = c == u'5' ? u"252111"_s : r.account;
                w.debit(account, r.amount, account.startsWith(u'2') ? p : QString());
            }
        const QString partner
            = c == u'5' || !l.ek3.empty() ? QString() : (l.ek1.empty() ? p : lastPartner);
        closeOffBalance(w, l, closing, partner);
    });
    plans.push_back(std::move(pay));
    return plans;
}

OrderPlan CommitmentOrder(const RequestForPosting& request, const OrderChoice& order, const QString& classOneAccount,
                          const std::vector<QString>& counterAccounts)
{
    OrderPlan plan = planOf(order, kCalculationOrderText);
    plan.userFromHeader = true;
    eachLine(request, plan, [&](LineWriter& w, const LineForPosting& l, QChar c, bool) {
        // counterAccounts runs parallel to request.lines, so a class 5 line also takes up a
        // position although its entry is not used. A vector that is too short gives an empty
        // account instead of a read past its end.
        const size_t i = static_cast<size_t>(w.line);
        w.debit(classOneAccount, l.amount);
        const QString counter = c == u'5' ? u"252111"_s : (i < counterAccounts.size() ? counterAccounts[i] : QString());
        w.credit(counter, l.amount, request.partner);
    });
    return plan;
}

std::pair<core::Money, core::Money> Totals(const std::vector<JournalLine>& lines)
{
    core::Money debit;
    core::Money credit;
    for (const JournalLine& l : lines) {
        debit += l.debit;
        credit += l.credit;
    }
    return {debit, credit};
}

core::Money Imbalance(const OrderPlan& plan)
{
    // Positive when the debits are larger: 200 against 190 gives 10.
    const auto [debit, credit] = Totals(plan.lines);
    return debit - credit;
}

} // namespace requests
