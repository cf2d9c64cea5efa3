#include "requests/data/GeneratedPayees.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

const requests::GeneratedPayee kTaxes{u"PR01"_s, u"840-1-11"_s, u"primalac poreza i doprinosa"_s,
                                      u"„Konstante potrebne za obracun” – „Porezi i doprinosi:”"_s,
                                      u"„Popis racuna iz javnog sektora”"_s};

// A generator states whom its requests pay; what one lacks is named once,
// in the order met, with where it is entered; blanks count as nothing.
TEST(GeneratedPayees, EachGapIsNamedOnceWithWhereItIsEntered)
{
    requests::GeneratedPayee noCode = kTaxes;
    noCode.recipient = u"  "_s;
    requests::GeneratedPayee noAccount = kTaxes;
    noAccount.account = {};
    requests::GeneratedPayee person{u"0001"_s, {}, u"lice po ugovoru"_s, u"„Lica”"_s, u"„Lica”, tekući račun"_s};
    const QString missingCode =
        u"Nije unesen primalac poreza i doprinosa: „Konstante potrebne za obracun” – „Porezi i doprinosi:”."_s;
    const QString missingAccount = u"Primalac poreza i doprinosa [PR01] nema račun: „Popis racuna iz javnog sektora”."_s;
    const struct {
        std::vector<requests::GeneratedPayee> payees;
        QStringList named;
    } cases[] = {
        {{}, {}},
        {{kTaxes, kTaxes}, {}},
        {{noCode}, {missingCode}},
        {{noAccount, kTaxes, noAccount}, {missingAccount}},
        {{person, noCode}, {u"Lice po ugovoru [0001] nema račun: „Lica”, tekući račun."_s, missingCode}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requests::MissingPayees(c.payees), c.named);
        EXPECT_EQ(requests::MissingPayeesRefusal(c.payees),
                  c.named.isEmpty() ? QString()
                                    : u"Zahtevi nisu napravljeni:\r\n"_s + c.named.join(u"\r\n"_s)
                                          + u"\r\nOperacija otkazana."_s);
    }
}

// A generator that refused with its own text keeps it: the first payee
// lacking something that has one is refused with that text alone, before
// the composed lines of the others; a complete payee's text is never shown.
TEST(GeneratedPayees, AGeneratorsOwnRefusalStandsAlone)
{
    const QString own = u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s;
    requests::GeneratedPayee withOwn = kTaxes;
    withOwn.gap = own;
    requests::GeneratedPayee ownNoAccount = withOwn;
    ownNoAccount.account = u" "_s;
    requests::GeneratedPayee ownNoCode = withOwn;
    ownNoCode.recipient = {};
    requests::GeneratedPayee person{u"0001"_s, {}, u"lice po ugovoru"_s, u"„Lica”"_s, u"„Lica”, tekući račun"_s};
    const struct {
        std::vector<requests::GeneratedPayee> payees;
        QString refusal;
    } cases[] = {
        {{withOwn}, QString()},
        {{ownNoAccount}, own},
        {{ownNoCode}, own},
        {{person, ownNoCode}, own},
        {{withOwn, person},
         u"Zahtevi nisu napravljeni:\r\nLice po ugovoru [0001] nema račun: „Lica”, tekući račun.\r\n"
         "Operacija otkazana."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requests::MissingPayeesRefusal(c.payees), c.refusal);
}

// Income tax names the municipality of the one it is withheld from: a
// request stating whose it is is refused, alone, when it is blank; one
// stating none never is.
TEST(GeneratedPayees, ARequestNamingAMunicipalityIsRefusedWithoutOne)
{
    const auto taxedIn = [](const QString& taxed, const QString& municipality) {
        requests::GeneratedPayee p = kTaxes;
        p.taxed = taxed;
        p.municipality = municipality;
        return p;
    };
    const QString employee = u"Zaposleni [E1]"_s;
    const QString employeeRefusal =
        u"Zaposleni [E1] nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s;
    requests::GeneratedPayee person{u"0001"_s, {}, u"lice po ugovoru"_s, u"„Lica”"_s, u"„Lica”, tekući račun"_s};
    requests::GeneratedPayee noCode = taxedIn(employee, u"070"_s);
    noCode.recipient = {};
    const struct {
        const char* what;
        std::vector<requests::GeneratedPayee> payees;
        QString refusal;
    } cases[] = {
        {"entered", {taxedIn(employee, u"070"_s)}, QString()},
        {"none needed", {taxedIn({}, {})}, QString()},
        {"blank", {taxedIn(employee, u" "_s)}, employeeRefusal},
        {"before the others' gaps", {person, taxedIn(employee, {})}, employeeRefusal},
        {"the firm's", {taxedIn(requests::FirmTaxed(), {})},
         u"Šifra opštine vezana za korisnika nije unesena.\r\nOperacija otkazana."_s},
        {"the recipient missing, the municipality entered", {noCode},
         u"Zahtevi nisu napravljeni:\r\nNije unesen primalac poreza i doprinosa: „Konstante potrebne za obracun” – "
         "„Porezi i doprinosi:”.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requests::MissingPayeesRefusal(c.payees), c.refusal) << c.what;
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
