// What the standard edition's advance page accepts: the commuting header,
// a commuting line and a document each refused at their first empty field,
// the employee only on the commuting page, country and currency only for
// foreign per diems, and never both forced commitment choices.

#include "compensations/StandardPageChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace compensations;

// Builds the whole refusal around a field's label, so a comparison covers the label and the
// closing sentence together. The labels hold letters such as Š and are therefore decoded as UTF-8.
QString refusalOf(const char* label)
{
    return u"Nije pravilno popunjeno polje "_s + QString::fromUtf8(label) + u".\r\nOperacija otkazana."_s;
}

// Accepted as it stands, with neither forced choice set. The values are given by position and so
// depend on the order of the struct's fields.
StandardHeaderTexts filledHeader()
{
    return {u"7"_s, u"09.04.2024"_s, u"Dom zdravlja"_s, u"Opste usluge"_s, u"Pera"_s, u"Mika"_s};
}

// A complete line, its employee in the form surname, father's name in brackets, name. Each case
// spoils a copy of it.
StandardCommutingItemTexts filledLine()
{
    return {u"1"_s, u"Anic (Jovan) Ana"_s, u"12"_s, u"Troskovi prevoza"_s, u"Budzet"_s, u"121"_s,
            u"Republika"_s, u"Projekat A"_s, u"241"_s};
}

// Complete for a domestic trip only: country and currency are empty, which a foreign per diem does
// not accept. The cases for foreign per diems fill them in as they need.
StandardTripItemTexts filledTrip()
{
    return {u"1"_s,   u"12"_s,         u"Dnevnice"_s,     u"Budzet"_s, u"121"_s, u"Republika"_s, u"Projekat A"_s,
            u"DZ"_s,  u"Opste usluge"_s, u"Pera"_s,       u"Mika"_s,   u""_s,    u""_s,          u"241"_s};
}

TEST(StandardPageChecks, TheHeaderNamesItsFirstEmptyFieldAndRefusesBothForcedChoices)
{
    struct Case {
        const char* what;
        std::function<void(StandardHeaderTexts&)> change;
        QString refusal;
    };
    // In the second row two fields are empty and only the payment date is named, which shows that
    // the check stops at the first one. The forced choices are refused only together; one alone
    // passes.
    const Case cases[] = {
        {"filled", [](StandardHeaderTexts&) {}, QString()},
        {"no payment date nor approver", [](StandardHeaderTexts& t) { t.paymentDate.clear(), t.approverName.clear(); },
         refusalOf("<Datum isplate>")},
        {"a functional classification without a name", [](StandardHeaderTexts& t) { t.functionalName.clear(); },
         refusalOf("<Šifra funkc.klasifikacije>")},
        {"both forced choices",
         [](StandardHeaderTexts& t) { t.forcedCommitment = t.forcedWithoutCommitment = true; },
         u"Ne mozete da čekirate istovremeno [forsirana obaveza] i [forsirano bez obaveze].\r\nOperacija otkazana."_s},
        {"one forced choice", [](StandardHeaderTexts& t) { t.forcedWithoutCommitment = true; }, QString()},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that what one case clears does not reach the next.
        StandardHeaderTexts t = filledHeader();
        c.change(t);
        EXPECT_EQ(StandardHeaderRefusal(t), c.refusal) << c.what;
    }
}

TEST(StandardPageChecks, ACommutingLineWantsItsEmployeeAndAProjectWithAName)
{
    struct Case {
        const char* what;
        std::function<void(StandardCommutingItemTexts&)> change;
        bool commutingPage;
        QString refusal;
    };
    // The employee " () " is what remains when the names are blank, and it counts as nobody
    // chosen. Blanks alone count as an empty payment code too. With commutingPage false an empty
    // employee passes. When the document number and the project name are both missing, the number
    // is named, so the order of the checks is part of what is tested.
    const Case cases[] = {
        {"filled", [](StandardCommutingItemTexts&) {}, true, QString()},
        {"a project code without a name", [](StandardCommutingItemTexts& t) { t.projectName.clear(); }, true,
         refusalOf("<Podšifra projekta>")},
        {"no employee chosen", [](StandardCommutingItemTexts& t) { t.employee = u" () "_s; }, true,
         refusalOf("<Ime i prezime>")},
        {"no employee shown outside the commuting page", [](StandardCommutingItemTexts& t) { t.employee.clear(); },
         false, QString()},
        {"the document number before the project",
         [](StandardCommutingItemTexts& t) { t.documentNumber.clear(), t.projectName.clear(); }, true,
         refusalOf("<Broj dokumenta>")},
        {"a blank payment code", [](StandardCommutingItemTexts& t) { t.paymentCode = u"  "_s; }, true,
         refusalOf("<Šifra plaćanja>")},
    };
    for (const Case& c : cases) {
        StandardCommutingItemTexts t = filledLine();
        c.change(t);
        EXPECT_EQ(StandardCommutingItemRefusal(t, c.commutingPage), c.refusal) << c.what;
    }
}

TEST(StandardPageChecks, ADocumentWantsItsClassificationsAndForeignPerDiemsTheirCountryAndCurrency)
{
    struct Case {
        const char* what;
        std::function<void(StandardTripItemTexts&)> change;
        bool foreign;
        QString refusal;
    };
    // The first and the fourth row share the empty country and currency, and only the foreign flag
    // makes them a refusal. The fourth also clears the payment code, yet the country is named, so
    // it is checked earlier. Once the country is filled in, the currency is the next to be missed.
    const Case cases[] = {
        {"a trip without country or document date", [](StandardTripItemTexts&) {}, false, QString()},
        {"a functional classification not in the list", [](StandardTripItemTexts& t) { t.functionalName.clear(); },
         false, refusalOf("<Šifra funkcionalne klasifikacije>")},
        {"a project without a name", [](StandardTripItemTexts& t) { t.projectName.clear(); }, false,
         refusalOf("<Podšifra projekta>")},
        {"foreign per diems without a country", [](StandardTripItemTexts& t) { t.paymentCode.clear(); }, true,
         refusalOf("<Drzava>")},
        {"foreign per diems without a currency",
         [](StandardTripItemTexts& t) { t.countryName = u"Italija"_s; }, true, refusalOf("<Valuta>")},
        {"foreign per diems filled",
         [](StandardTripItemTexts& t) { t.countryName = u"Italija"_s, t.currency = u"EUR"_s; }, true, QString()},
    };
    for (const Case& c : cases) {
        // The change is made on a copy of the domestic trip, so a foreign case starts without
        // country and currency unless it sets them itself.
        StandardTripItemTexts t = filledTrip();
        c.change(t);
        EXPECT_EQ(StandardTripItemRefusal(t, c.foreign), c.refusal) << c.what;
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
