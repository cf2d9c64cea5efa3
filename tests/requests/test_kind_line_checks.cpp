// The checks of "| Snimi" in the line dialogs of kinds 3, 5, 7 and 8.

#include "requests/entry/KindLineChecks.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requests::KindLineRefusal;
using requests::KindLineTexts;

// Composes the message expected when the check of `field` fails. The tests compare whole strings,
// so the label, the brackets and the line break have to match to the letter.
QString refusal(const QString& field)
{
    return u"Nije pravilno popunjeno polje <"_s + field + u">.\r\nOperacija otkazana."_s;
}

// A line that kind 5 accepts as it stands, so a test that spoils one field knows the refusal comes
// from that field. dk, ik and project stay empty: kind 5 passes without them, while kind 3 also
// asks for dk, ik and an ek beginning with 49.
KindLineTexts commitmentLine()
{
    KindLineTexts t;
    t.redniBroj = u"1"_s;
    t.ek = u"425111"_s;
    t.pek = u"00"_s;
    t.izf = u"01"_s;
    t.pif = u"00"_s;
    t.iznos = u"1000"_s;
    t.datumPlacanja = u"15.06"_s;
    t.program = u"0101"_s;
    t.fk = u"760"_s;
    t.activity = u"0001"_s;
    t.ek2 = u"252111"_s;
    return t;
}

TEST(KindLineChecks, TheExpectedPaymentDateOfACommitmentIsDayDotMonth)
{
    EXPECT_EQ(KindLineRefusal(5, commitmentLine()), QString());
    // Each value breaks the form in its own way: "15/06" has the wrong separator, "15.6" a
    // one-digit month, "1.06" a one-digit day, "15.06." a trailing dot, and "ab.cd" has the right
    // shape without digits.
    for (const QString& date : {u"15/06"_s, u"1.6"_s, u"15.6"_s, u"1.06"_s, u"15.06."_s, u"ab.cd"_s}) {
        SCOPED_TRACE(date.toStdString());
        KindLineTexts t = commitmentLine();
        t.datumPlacanja = date;
        EXPECT_EQ(KindLineRefusal(5, t), refusal(u"Ocekivani datum placanja"_s));
    }
}

TEST(KindLineChecks, ExactlyOneOfProgramActivityAndProjectIsGiven)
{
    const struct {
        QString activity;
        QString project;
        bool refused;
    } cases[] = {
        {u"0001"_s, u""_s, false},
        {u""_s, u"5001"_s, false},
        {u"0001"_s, u"5001"_s, true},
        {u""_s, u""_s, true},
    };
    for (int kind : {3, 5})
        for (const auto& c : cases) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE((c.activity + u'/' + c.project).toStdString());
            KindLineTexts t = commitmentLine();
            // Kind 3 needs these three values as well, or it would refuse even the two accepted
            // rows; kind 5 passes with them too.
            t.dk = u"12345"_s;
            t.ik = u"00001"_s;
            t.ek = u"491111"_s;
            t.activity = c.activity;
            t.project = c.project;
            EXPECT_EQ(KindLineRefusal(kind, t), c.refused ? requests::kActivityOrProjectRefusal : QString());
        }
    // The combined check comes before the date's form: with both given, a bad
    // date is not what is reported.
    KindLineTexts t = commitmentLine();
    // The activity is already "0001", so adding a project fills both fields.
    t.project = u"5001"_s;
    t.datumPlacanja = u"15/06"_s;
    EXPECT_EQ(KindLineRefusal(5, t), requests::kActivityOrProjectRefusal);
    // The comparisons above take the constant as their expected value and would follow a change in
    // it; this one fixes the wording itself.
    EXPECT_EQ(requests::kActivityOrProjectRefusal,
              u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba "
              "polja prazna).\r\nOperacija otkazana."_s);
}

TEST(KindLineChecks, ChecksRunInTheirOrderAndTheFirstFailingOneSpeaks)
{
    KindLineTexts transfer = commitmentLine();
    transfer.dk = u"12345"_s;
    transfer.ik = u"00001"_s;
    transfer.ek = u"421111"_s;
    EXPECT_EQ(KindLineRefusal(3, transfer), u"Polje <Ekonomska klasifikacija> mora da pocinje sa 49.\r\nOperacija otkazana."_s);
    transfer.ek = u"491111"_s;
    EXPECT_EQ(KindLineRefusal(3, transfer), QString());
    transfer.ik.clear();
    EXPECT_EQ(KindLineRefusal(3, transfer), u"Nije pravilno popunjeno polje <Indirektni korisnik.\r\nOperacija otkazana."_s);
    // ik is still empty here, so naming dk shows that dk is checked before ik.
    transfer.dk.clear();
    EXPECT_EQ(KindLineRefusal(3, transfer), refusal(u"Direktni korisnik"_s));

    KindLineTexts empty;
    EXPECT_EQ(KindLineRefusal(5, empty), refusal(u"Redni broj"_s));
    empty.redniBroj = u"1"_s;
    EXPECT_EQ(KindLineRefusal(5, empty), refusal(u"Ekonomska klasifikacija"_s));
    // dk is empty too, yet ek is named: kind 7 looks at ek before dk.
    EXPECT_EQ(KindLineRefusal(7, empty), refusal(u"Ekonomska klasifikacija"_s));
    EXPECT_EQ(KindLineRefusal(2, KindLineTexts{}), QString()) << "a payment line is saved without a check";

    KindLineTexts change;
    change.redniBroj = u"1"_s;
    change.ek = u"411"_s;
    change.izf = u"01"_s;
    // "0" counts as a filled amount; only the cleared field further down is refused.
    change.iznos = u"0"_s;
    change.plus = u"100"_s;
    change.minus = u"0"_s;
    EXPECT_EQ(KindLineRefusal(7, change), refusal(u"Direktni korisnik"_s));
    change.dk = u"12345"_s;
    EXPECT_EQ(KindLineRefusal(7, change), QString());
    change.iznos.clear();
    EXPECT_EQ(KindLineRefusal(7, change), refusal(u"Tekuci iznos aproprijacije"_s));
    // Kind 8 names the same empty field by its own label. The month is empty as well, so the
    // amount is checked before it.
    EXPECT_EQ(KindLineRefusal(8, change), refusal(u"Tekuci iznos kvote"_s));
}

TEST(KindLineChecks, TheMonthOfAQuotaChangeIsTwoDigitsFrom01To12)
{
    // dk is left empty and "07" still passes: unlike kind 7, kind 8 does not ask for it.
    KindLineTexts t;
    t.redniBroj = u"1"_s;
    t.ek = u"4110"_s;
    t.izf = u"01"_s;
    t.iznos = u"0"_s;
    t.plus = u"0"_s;
    t.minus = u"50"_s;
    const struct {
        QString month;
        bool refused;
    } cases[] = {{u"07"_s, false}, {u"01"_s, false}, {u"12"_s, false}, {u"7"_s, true},
                 {u"13"_s, true},  {u"00"_s, true},  {u""_s, true},    {u"1a"_s, true}};
    // Both width and range count: "7" is a valid month with one digit, while "00" and "13" have
    // two digits but lie outside 01 to 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month.toStdString());
        t.mesec = c.month;
        EXPECT_EQ(KindLineRefusal(8, t), c.refused ? refusal(u"Mesec"_s) : QString());
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
