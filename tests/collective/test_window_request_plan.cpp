// The requests the contract request window plans from a calculation's
// lines: groups by account and classification, each request rounded to
// cents after its own sum, a group's commitment of what its requests pay,
// only above the threshold on accounts that need one, and which person pays
// what to whom.

#include "collective/runs/WindowRequestGeneration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::PlanWindowRequests;
using collective::WindowRequestInput;
using contracts::CalculationLine;
using contracts::RequestComponent;

namespace {

// The default account is the one that planInput marks as needing a commitment, so a test wanting
// none passes another, such as 423599. The health amount has no parameter: tests that need it move
// the fund amount there.
CalculationLine planLine(const QString& person, double net, double pension = 0, double incomeTax = 0,
                         double fund = 0, double servicesTax = 0, const QString& konto = u"423591"_s,
                         const QString& pek = {})
{
    CalculationLine l;
    l.person = person;
    l.konto = konto;
    l.pek = pek;
    l.izf = u"01"_s;
    l.kontoPlac = u"791111"_s;
    l.contractNumber = u"12/2024"_s;
    l.net = net;
    l.pension = pension;
    l.incomeTax = incomeTax;
    l.fund = fund;
    l.servicesTax = servicesTax;
    return l;
}

// The pension status decides who receives the pension request. planInput has a row for status "01"
// only, so an author of status "09" gets a request with an empty recipient.
contracts::ContractPerson author(const QString& code, const QString& pensionStatus)
{
    contracts::ContractPerson p;
    p.code = code;
    p.currentAccount = u"160-"_s + code;
    p.batch = u"P"_s + code;
    p.pensionStatus = pensionStatus;
    return p;
}

WindowRequestInput planInput(const QString& kind, std::vector<CalculationLine> lines)
{
    WindowRequestInput in;
    in.kind = kind;
    in.lines = std::move(lines);
    // X and Y, used by some cases, are left out here on purpose: lines of a person who is not
    // among the authors yield no net and no pension request.
    in.authors = {{u"A"_s, author(u"A"_s, u"01"_s)}, {u"B"_s, author(u"B"_s, u"01"_s)},
                  {u"C"_s, author(u"C"_s, u"09"_s)}};
    // X has a municipality though it is no author, so its income tax is still requested. Y has
    // none, so its tax ends among the amounts left over.
    in.municipalities = {{u"A"_s, u"70092"_s}, {u"B"_s, u"70106"_s}, {u"C"_s, u"70092"_s}, {u"X"_s, u"70092"_s}};
    in.commitmentAccounts = {{u"423591"_s, true}};
    // The commitment tests count on this limit: a group of 1470 on account 423591 gets a
    // commitment, one of 347 does not. Cases that need another limit replace it after this call.
    in.commitments.threshold = core::Money::fromAmount(1000);
    for (int row = 2; row <= 6; ++row)
        in.scheme.insert(row, {u"23"_s + QString::number(row), {}});
    in.incomeTaxRecipient = u"R1"_s;
    in.fundTaxRecipient = u"R8"_s;
    in.servicesTaxRecipient = u"R4"_s;
    in.recipientAccounts = {{u"R1"_s, u"840-1"_s}, {u"R8"_s, u"840-8"_s}, {u"R4"_s, u"840-4"_s}};
    in.pensionStatuses = {{u"01"_s, {u"PIO1"_s, u"840-701"_s}}};
    in.firm = {u"DIR"_s, u"70092"_s, u"100200300"_s};
    return in;
}

// Each component has its own letter, so a request planned under the wrong one changes the text. A
// component without a letter shows as "?" and does not vanish from the comparison.
QString componentLetter(RequestComponent c)
{
    switch (c) {
    case RequestComponent::Net:
        return u"N"_s;
    case RequestComponent::Pension:
        return u"P"_s;
    case RequestComponent::IncomeTax:
        return u"T"_s;
    case RequestComponent::Fund:
        return u"F"_s;
    case RequestComponent::Health:
        return u"H"_s;
    case RequestComponent::Deduction:
        return u"D"_s;
    case RequestComponent::Deduction2:
        return u"E"_s;
    case RequestComponent::ServicesTax:
        return u"S"_s;
    default:
        return u"?"_s;
    }
}

/// "group[ PO]: letter/recipient/amount[@municipality of the reference]
/// ..." per group, "; " between groups.
QString planText(const WindowRequestInput& in)
{
    // Groups and requests are written in the order they were planned, so the expected texts fix
    // that order as well as the amounts.
    QStringList groups;
    for (const collective::WindowRequestGroup& g : PlanWindowRequests(in)) {
        // QString::number keeps six significant digits by default: 12345.67 would print as
        // 12345.7. Test amounts have to stay within that for cents to be compared.
        QString s = QString::number(g.amount.toDouble()) + (g.withCommitment ? u" PO"_s : QString()) + u':';
        // The commitment's amount is printed only when it differs from the group's. An expected
        // text with a bare "PO" thus also states that the two are equal.
        if (g.withCommitment && g.commitment.amount() != g.amount)
            s += u" (commitment "_s + QString::number(g.commitment.amount().toDouble()) + u')';
        for (const contracts::PlannedRequest& r : g.requests) {
            s += u' ' + componentLetter(r.component) + u'/' + r.recipient + u'/'
                 + QString::number(r.amount().toDouble());
            // The municipality is the part of the reference between its first and second hyphen.
            // It tells apart tax requests that share one recipient, as with 70092 and 70106.
            if (r.component == RequestComponent::IncomeTax)
                s += u'@' + r.reference.section(u'-', 1, 1);
        }
        // Amounts that could not be requested follow in brackets, so a case that expects no
        // brackets also checks that nothing was left over.
        if (!g.left.isEmpty())
            s += u" ["_s + g.left.join(u", "_s) + u']';
        groups << s;
    }
    return groups.join(u"; "_s);
}

} // namespace

TEST(WindowRequestPlan, EachRequestIsRoundedToCentsAfterItsSumAndAGroupIsWhatItsRequestsPay)
{
    struct Case {
        const char* what;
        QString kind;
        std::vector<CalculationLine> lines;
        QString expected;
    };
    // Worked sums: 2 x 100.004 = 200.008 gives 200.01, where rounding each line first would give
    // 200.00. In the case of another status, X's net of 300 is not paid, but its tax of 7 joins
    // A's 5 for municipality 70092, so the group is 100 + 200 + 30 + 12 + 5 = 347. For fees and
    // engagements the services tax of 20 is neither requested nor counted: 100 + 30 + 10 + 5 =
    // 145.
    const std::vector<Case> cases = {
        {"two lines of 100,4: the request of their sum", u"autor"_s,
         {planLine(u"A"_s, 100.4), planLine(u"A"_s, 100.4)}, u"200.8: N/A/200.8"_s},
        {"two lines of 100,004: rounded once, after the sum", u"autor"_s,
         {planLine(u"A"_s, 100.004), planLine(u"A"_s, 100.004)}, u"200.01: N/A/200.01"_s},
        {"two lines of 250,6 above the threshold: one commitment of the group", u"autor"_s,
         {planLine(u"A"_s, 250.6), planLine(u"A"_s, 250.6)}, u"501.2 PO: N/A/501.2"_s},
        {"work contracts write five kinds, each to its recipient", u"delo"_s,
         {planLine(u"A"_s, 1000, 300, 100, 50, 20)}, u"1470 PO: N/A/1000 P/PIO1/300 T/R1/100@70092 H/R8/50 S/R4/20"_s},
        {"author fees and engagements write four", u"angazovanje"_s, {planLine(u"A"_s, 100, 30, 10, 5, 20)},
         u"145: N/A/100 P/PIO1/30 T/R1/10@70092 H/R8/5"_s},
        {"a person of another status pays no net or pension, only the tax of the municipality", u"autor"_s,
         {planLine(u"A"_s, 100, 10, 5), planLine(u"B"_s, 200, 20, 5), planLine(u"X"_s, 300, 0, 7)},
         u"347: N/A/100 N/B/200 P/PIO1/30 T/R1/12@70092 T/R1/5@70106"_s},
        {"a pension status without a row: its request has no recipient", u"autor"_s,
         {planLine(u"A"_s, 100, 10), planLine(u"C"_s, 100, 15)}, u"225: N/A/100 N/C/100 P/PIO1/10 P//15"_s},
        {"another classification is another group; a group of nothing is left out", u"autor"_s,
         {planLine(u"A"_s, 100, 0, 0, 0, 0, u"423591"_s, u"1"_s), planLine(u"A"_s, 50, 0, 0, 0, 0, u"423591"_s, u"2"_s),
          planLine(u"A"_s, 0.004, 0, 0, 0, 0, u"423599"_s)},
         u"100: N/A/100; 50: N/A/50"_s},
        {"income tax of a person without a municipality is left for the user to see", u"autor"_s,
         {planLine(u"A"_s, 100, 0, 5), planLine(u"Y"_s, 100, 0, 7)},
         u"105: N/A/100 T/R1/5@70092 [Porez na dohodak lica bez šifre opštine: 7,00]"_s},
        {"an account that needs no commitment has none", u"autor"_s,
         {planLine(u"A"_s, 5000, 0, 0, 0, 0, u"423599"_s)}, u"5000: N/A/5000"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is built anew for each case, so the swapped amounts and the lowered threshold
        // below do not reach the next one.
        WindowRequestInput in = planInput(c.kind, c.lines);
        // The fourth amount is the kind's contribution: the fund of an author
        // fee, the recipient's health contribution of the other kinds.
        if (c.kind != u"autor"_s)
            for (CalculationLine& l : in.lines)
                std::swap(l.fund, l.health);
        // The case's description steers the test here: the one that mentions the threshold gets
        // 501, just under its group of 501.2. Rewording it would leave the limit at 1000 and the
        // expected commitment would be missing.
        if (QString::fromLatin1(c.what).contains(u"threshold"_s))
            in.commitments.threshold = core::Money::fromAmount(501);
        EXPECT_EQ(planText(in).toStdString(), c.expected.toStdString());
    }
}

TEST(WindowRequestPlan, EachDeductionGoesBesideItsPersonsNetInCents)
{
    // Two lines of a work contract: deductions of 20,40 and 5,60 each, at
    // the net's share of 50 %: the person's requests of 20,40 and 5,60.
    // Without the measures' requests the first deduction is neither counted
    // nor requested.
    for (const auto& [measures, expected] :
         std::vector<std::pair<bool, QString>>{{true, u"1026 PO: N/A/1000 D/MV1/20.4 E/MV2/5.6"_s},
                                               {false, u"1005.6 PO: N/A/1000 E/MV2/5.6"_s}}) {
        SCOPED_TRACE(measures);
        std::vector<CalculationLine> lines{planLine(u"A"_s, 500), planLine(u"A"_s, 500)};
        for (CalculationLine& l : lines) {
            l.deduction = 20.4;
            l.deduction2 = 5.6;
            // The share applies to each line's deductions: 2 x 20.4 x 0.5 = 20.4 and 2 x 5.6 x 0.5
            // = 5.6. The net stays 1000, so the group is 1026, or 1005.6 when the first deduction
            // is not requested.
            l.netShare = 0.5;
        }
        WindowRequestInput in = planInput(u"delo"_s, lines);
        in.constants.measureRequests = measures;
        // The recipients differ so that the text shows which deduction went to whom, besides the
        // letters D and E.
        in.constants.measureRecipient = u"MV1"_s;
        in.constants.measure2Recipient = u"MV2"_s;
        EXPECT_EQ(planText(in), expected);
    }
}

TEST(WindowRequestPlan, ACommitmentOnlyAboveTheThreshold)
{
    // The limit itself does not count as above it: a group of 1000.6 has no commitment at 1000.6
    // and has one at 1000.59, a cent lower. A threshold of 0 does not switch commitments off, it
    // asks for one here too.
    for (const auto& [threshold, expected] : std::vector<std::pair<double, QString>>{
             {1000.6, u"1000.6: N/A/1000.6"_s}, {1000.59, u"1000.6 PO: N/A/1000.6"_s}, {0, u"1000.6 PO: N/A/1000.6"_s}}) {
        SCOPED_TRACE(threshold);
        WindowRequestInput in = planInput(u"autor"_s, {planLine(u"A"_s, 1000.6)});
        in.commitments.threshold = core::Money::fromAmount(threshold);
        EXPECT_EQ(planText(in), expected);
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
