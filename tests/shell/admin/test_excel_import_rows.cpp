// How the imports read a row of a workbook: which supplier rows are persons
// and which partners, how names and places split, and the old 7-bit letters.

#include "shell/admin/ExcelImports.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using admin::detail::SupplierRow;

namespace {

TEST(SupplierRows, KindNameAndPlace)
{
    struct Case {
        QVariant jmbg, pib;
        QString name, place;
        SupplierRow::Kind kind;
        QString firstName, surname, outPlace, municipality;
    };
    using K = SupplierRow::Kind;
    const QList<Case> cases = {
        {u"0101980710012"_s, {}, u"Petar Petrović Njegoš"_s, u"Zemun / Beograd"_s, K::Person, u"Petar"_s,
         u"Petrović Njegoš"_s, u"Zemun"_s, u"Beograd"_s},
        {{}, 100123456.0, u"Firma doo"_s, u"Čačak"_s, K::Partner, {}, {}, u"Čačak"_s, u"Čačak"_s},
        // "0" and "999" mean no number.
        {u"999"_s, {}, u"Bez Broja"_s, {}, K::Neither, u"Bez"_s, u"Broja"_s, {}, {}},
        {u" 0 "_s, u"999"_s, u"X Y"_s, u"Niš / "_s, K::Neither, {}, {}, u"Niš"_s, u"Niš"_s},
        {{}, u"0"_s, u"Ime"_s, {}, K::Neither, {}, {}, {}, {}},
        // Both numbers: a person, whose name is split as well.
        {u"123"_s, u"456"_s, u"Jovan Jovanović"_s, u"Novi Sad"_s, K::Person, u"Jovan"_s, u"Jovanović"_s,
         u"Novi Sad"_s, u"Novi Sad"_s},
        // A JMBG typed as a number; a name of one word; a slash without blanks.
        {2505975780011.0, {}, u"Madona"_s, u"Beograd/Zemun"_s, K::Person, u"Madona"_s, {}, u"Beograd"_s,
         u"Zemun"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + u" / "_s + c.place).toStdString());
        QVariantList row(11);
        row[0] = c.jmbg, row[1] = c.pib, row[3] = c.name, row[4] = c.place;
        row[5] = u"Adresa 1"_s, row[10] = u"160-1-1"_s;
        const SupplierRow r = admin::detail::readSupplierRow(row);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.firstName, c.firstName);
        EXPECT_EQ(r.surname, c.surname);
        EXPECT_EQ(r.place, c.outPlace);
        EXPECT_EQ(r.municipality, c.municipality);
        EXPECT_EQ(r.address, u"Adresa 1"_s);
        EXPECT_EQ(r.account, u"160-1-1"_s);
    }
    EXPECT_EQ(admin::detail::readSupplierRow({2505975780011.0}).jmbg, u"2505975780011"_s);
    // A short row reads as empty cells.
    EXPECT_EQ(admin::detail::readSupplierRow({}).kind, SupplierRow::Kind::Neither);
}

TEST(SevenBitLatin, LettersAndQuotes)
{
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"\\OR\\E ]URI^ @ARKO [ABAC"_s), u"DJORDJE ĆURIČ ŽARKO ŠABAC"_s);
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"\"SLOGA\" D'OO"_s), u"SLOGA DOO"_s);
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"čisto 12/3"_s), u"čisto 12/3"_s);
}

} // namespace
