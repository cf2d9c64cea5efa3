// The PPP files' bytes: the header and person lines, whole-dinar rounding
// with halves to even, persons left out when their four amounts round to 0,
// names that would split a row refused, and which part a payment basis
// chooses in each edition.

#include "collective/files/PppFiles.h"
#include "platform/core/Cp1250.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::PppIncomeRelation;
using collective::PppPerson;

// The five amounts are all doubles and stand in the order a person's row prints them, so two
// swapped arguments still compile and only show as swapped columns in the expected text.
PppPerson person(const QString& jmbg, const QString& first, const QString& last, double taxable, double tax,
                 double pension, double health, double unemployment)
{
    PppPerson p;
    p.jmbg = jmbg;
    p.firstName = first;
    p.surname = last;
    p.taxable = taxable;
    p.tax = tax;
    p.pension = pension;
    p.health = health;
    p.unemployment = unemployment;
    return p;
}

// Every expected header row starts with these three values and an empty field after the first,
// "100200300;;17123456;2014;". A change here must be made in those texts too.
const collective::PppFileHeader kHeader{u"100200300"_s, u"17123456"_s, 2014};

TEST(PppFiles, LinesAreRoundedToWholeDinarsAndCountedWhenTheirFourAmountsAreNotZero)
{
    struct Case {
        const char* what;
        std::vector<PppPerson> persons;
        QString text;
    };
    // A person stays when the sum of taxable income, tax, pension and health rounds to something
    // other than 0: 0.3 + 0.3 = 0.6 gives 1 and keeps a row of zeros, while 0.40 + 0.04 = 0.44
    // gives 0. The total takes only persons who stay, so Ana's 0.40 does not lift 25000 to 25001.
    // Amounts ending in .5 are exact in binary, which makes them true halves. The second case must
    // keep its place, because the code page check below picks it by index.
    const Case cases[] = {
        {"no persons: the header alone, count and total 0", {}, u"100200300;;17123456;2014;0;0;\r\n"_s},
        {"halves go to the even dinar; a person of 0,40 and 0,04 is left out",
         {person(u"1203985710034"_s, u"Mira"_s, u"Probić"_s, 25000.50, 2500.05, 3500.50, 1537.50, 187.50),
          person(u"0101990710011"_s, u"Ana"_s, u"Antić"_s, 0.40, 0.04, 0, 0, 0)},
         u"100200300;;17123456;2014;1;25000;\r\n1203985710034;Mira;Probić;25000;2500;3500;1538;188;\r\n"_s},
        {"2,5 gives 2 and 3,5 gives 4; the total adds the rounded taxable incomes",
         {person(u"1"_s, u"A"_s, u"B"_s, 2.5, 0, 0, 0, 0), person(u"2"_s, u"C"_s, u"D"_s, 3.5, 0, 0, 0, 0)},
         u"100200300;;17123456;2014;2;6;\r\n1;A;B;2;0;0;0;0;\r\n2;C;D;4;0;0;0;0;\r\n"_s},
        {"only unemployment: left out, whatever its amount",
         {person(u"3"_s, u"E"_s, u"F"_s, 0.2, 0.1, 0.1, 0, 900)}, u"100200300;;17123456;2014;0;0;\r\n"_s},
        {"the four amounts round together, not one by one",
         {person(u"4"_s, u"G"_s, u"H"_s, 0.3, 0.3, 0, 0, 0)},
         u"100200300;;17123456;2014;1;0;\r\n4;G;H;0;0;0;0;0;\r\n"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collective::BuildPppCsv(kHeader, c.persons), core::toCp1250(c.text)) << c.what;
    // Code page 1250: "ć" is one byte.
    EXPECT_TRUE(collective::BuildPppCsv(kHeader, cases[1].persons).contains("Probi\xE6;"));
}

TEST(PppFiles, ANameThatWouldSplitItsRowIsRefusedWithThePersonNamed)
{
    for (const auto& [first, last] : {std::pair{u"Mira;"_s, u"Probić"_s}, std::pair{u"Mira"_s, u"Pro\r\nbić"_s}}) {
        try {
            // The amounts must not round to 0 together: a person who is left out is not refused,
            // and the call would return without throwing.
            collective::BuildPppCsv(kHeader, {person(u"1203985710034"_s, first, last, 100, 10, 0, 0, 0)});
            // Reached only when nothing was thrown. The failure is not fatal, so the second name
            // is still tried.
            ADD_FAILURE() << "accepted " << first.toStdString();
        } catch (const collective::PppFileError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(u"1203985710034"_s)) << e.what();
        }
    }
    // A person left out for zero amounts does not stop the file.
    EXPECT_NO_THROW(collective::BuildPppCsv(kHeader, {person(u"1"_s, u"A;B"_s, u"C"_s, 0, 0, 0, 0, 0)}));
}

TEST(PppFiles, ABasisChoosesItsPartByEdition)
{
    using E = core::Edition;
    struct Case {
        QString code;
        E edition;
        // Empty means that the basis belongs to neither part in that edition.
        std::optional<PppIncomeRelation> part;
    };
    // Codes 03 and 04 choose a part only in the program-budget edition, and the standard one gives
    // none for them. The same code therefore appears under both editions, and the failure message
    // below names the edition as well.
    const Case cases[] = {
        {u"01"_s, E::ProgramBudget, PppIncomeRelation::OutsideEmployment},
        {u"03"_s, E::ProgramBudget, PppIncomeRelation::OutsideEmployment},
        {u"02"_s, E::ProgramBudget, PppIncomeRelation::InEmployment},
        {u"04"_s, E::ProgramBudget, PppIncomeRelation::InEmployment},
        {u"05"_s, E::ProgramBudget, std::nullopt},
        {u"01"_s, E::Standard, PppIncomeRelation::OutsideEmployment},
        {u"02"_s, E::Standard, PppIncomeRelation::InEmployment},
        {u"03"_s, E::Standard, std::nullopt},
        {u"04"_s, E::Standard, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collective::PppRelationOfBasis(c.code, c.edition), c.part)
            << c.code.toStdString() << (c.edition == E::Standard ? " standard" : " program-budget");
    EXPECT_EQ(collective::PppCsvFileName(PppIncomeRelation::OutsideEmployment), u"Deo3.csv"_s);
    EXPECT_EQ(collective::PppCsvFileName(PppIncomeRelation::InEmployment), u"Deo2.csv"_s);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
