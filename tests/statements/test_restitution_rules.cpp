// The numbers and accounts of the restitution files, and the claims read
// from the restitution program's workbook.

#include "treasury/RestitutionExport.h"
#include "statements/RestitutionImport.h"
#include "treasury/TreasuryAmount.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace statements;
using namespace treasury;

namespace {

TEST(RestitutionRules, TheFirstNumberOfAPrefixHasSevenDigits)
{
    // The base is a 9, then the trimmed prefix, then zeros up to seven digits: 12 gives 9120000
    // and 123 gives 9123000. The blanks around 7 must not count as digits.
    const struct {
        QString prefix;
        qint64 base;
    } cases[] = {{u"5"_s, 9500000}, {u"12"_s, 9120000}, {u"123"_s, 9123000}, {u" 7 "_s, 9700000}};
    for (const auto& c : cases) {
        EXPECT_EQ(RestitutionBaseNumber(c.prefix), c.base) << c.prefix.toStdString();
        // The base itself is not the first number; the first is one above it, and that one must
        // have seven digits as well.
        EXPECT_EQ(QString::number(RestitutionBaseNumber(c.prefix) + 1).size(), 7);
    }
    EXPECT_EQ(RestitutionBaseNumber(u"5"_s) + 1, 9500001);
    EXPECT_EQ(RestitutionBaseNumber(u"12"_s) + 1, 9120001);
}

TEST(RestitutionRules, APrefixThatIsNotOneToThreeDigitsStopsTheExport)
{
    // The cases fail for different reasons: nothing at all, one digit too many, a letter, and a
    // sign. A plain conversion to a number would accept 1234 and -1, and a length check would
    // accept 5a and -1, so both length and digits have to be checked.
    for (const QString& prefix : {QString(), u"1234"_s, u"5a"_s, u"-1"_s})
        EXPECT_THROW(RestitutionBaseNumber(prefix), std::runtime_error) << prefix.toStdString();
}

TEST(RestitutionRules, AccountsHaveTheirMiddlePartPaddedToThirteenDigits)
{
    // In 840-12345-67 the middle 12345 gets eight zeros in front, giving 3+13+2=18 digits. The
    // third account has no dashes and 17 digits: its first three and last two are kept, and the 12
    // between them get one zero. 1-2 has no middle part to pad, so it just loses its dash.
    const struct {
        QString stored, written;
    } cases[] = {{u"840-12345-67"_s, u"840000000001234567"_s},
                 {u"160-0000000012345-67"_s, u"160000000001234567"_s},
                 {u"16000000000123456"_s, u"160000000000123456"_s},
                 {u"1-2"_s, u"12"_s}};
    for (const auto& c : cases)
        EXPECT_EQ(RestitutionAccount(c.stored), c.written) << c.stored.toStdString();
}

TEST(RestitutionRules, AdvancesAreWrittenWithTwoDecimals)
{
    // The stored values lie clearly on either side of the half cent, because 12.345 has no exact
    // double and its rounding would depend on the representation. 1000 shows that there is no
    // thousands separator and that the zeros are written out.
    const struct {
        double stored;
        QString written;
    } cases[] = {{12.344, u"12.34"_s}, {12.346, u"12.35"_s}, {1000, u"1000.00"_s}};
    for (const auto& c : cases)
        EXPECT_EQ(TreasuryAmountText(c.stored), c.written) << c.stored;
}

/// A workbook row of 28 cells with `cells` at their positions.
QVariantList claimRow(std::initializer_list<std::pair<int, QVariant>> cells)
{
    QVariantList row;
    for (int i = 0; i < 28; ++i)
        row << QVariant();
    // Positions count from 0, so they must lie between 0 and 27; the unnamed ones stay null, as an
    // empty cell does.
    for (const auto& [i, v] : cells)
        row[i] = v;
    return row;
}

TEST(RestitutionImportRows, EmptyCellsTakeTheirDefaultsAndTextsAreTrimmed)
{
    QString error;
    // Three cells are filled and the other 25 are empty, so a successful read shows that empty
    // cells are replaced by defaults and not refused. The 13-digit number fits a double exactly;
    // the risk lies in turning it to text, where a default format would give an exponent.
    const std::optional<RestitutionClaim> claim =
        ReadRestitutionClaim(claimRow({{2, u" R-1 "_s}, {9, 1011990710013.0}, {21, u"840-1-11"_s}}), 2, &error);
    ASSERT_TRUE(claim) << error.toStdString();
    ASSERT_EQ(claim->values.size(), 28);
    EXPECT_EQ(claim->decision(), u"R-1"_s);
    EXPECT_EQ(claim->jmbg(), u"1011990710013"_s) << "a personal number typed as a number keeps its digits";
    // 30 December 1899 is day 0 of the workbook's serial dates.
    for (int date : {1, 3, 5})
        EXPECT_EQ(claim->values[date].toDate(), QDate(1899, 12, 30)) << "an empty date is the zero date";
    EXPECT_EQ(claim->values[8].toInt(), 1) << "resident unless the row says otherwise";
    for (int amount : {18, 19, 20})
        EXPECT_EQ(claim->values[amount].toDouble(), 0.0);
    EXPECT_EQ(claim->values[0].toString(), QString());
}

TEST(RestitutionImportRows, DatesAmountsAndResidencyInTheFormsAWorkbookHolds)
{
    const QDate day(2024, 3, 15);
    // 45366 counts the days from 30 December 1899 to 15 March 2024. A time of day is dropped, and
    // written dates are accepted with the day or the year first and with a closing point. The
    // dollar sign passes in column 4, while the next test has it refused in columns such as 6 and
    // 13.
    const struct {
        int column;
        QVariant cell;
        QVariant stored;
    } cases[] = {
        {1, day, day},
        {1, QDateTime(day, QTime(10, 30)), day},
        {1, 45366.0, day}, // the workbook's serial number of the day
        {3, u"15.03.2024"_s, day},
        {3, u"15.3.2024."_s, day},
        {5, u"2024.03.15"_s, day},
        {5, u"2024-03-15"_s, day},
        {19, 1250.5, 1250.5},
        {19, u"1250,5"_s, 1250.5},
        {19, u" 7 "_s, 7.0},
        {8, 0.0, 0},
        {8, u"1"_s, 1},
        {6, u"Ђорђе"_s, u"Đorđe"_s}, // Serbian Cyrillic is stored in Latin
        {4, u"1$2"_s, u"1$2"_s},     // a column the persons file does not take
    };
    for (const auto& c : cases) {
        QString error;
        // Each case fills one cell and leaves the rest to their defaults, so a failure can only
        // come from the column under test.
        const std::optional<RestitutionClaim> claim = ReadRestitutionClaim(claimRow({{c.column, c.cell}}), 4, &error);
        ASSERT_TRUE(claim) << c.cell.toString().toStdString() << ": " << error.toStdString();
        EXPECT_EQ(claim->values[c.column], c.stored) << c.cell.toString().toStdString();
    }
}

TEST(RestitutionImportRows, ACellThatDoesNotFitNamesItsRowAndField)
{
    // The row in the message is the 7 passed by the caller; the reader sees a single row and
    // cannot know its place in the sheet. For the resident column 2.0 is a valid number but not a
    // valid value, so it gets the same message as the text.
    const struct {
        int column;
        QVariant cell;
        QString message;
    } cases[] = {
        {3, u"32.13.2024"_s, u"U redu 7 polje [Datum rešenja] nije ispravan datum.\r\nOperacija otkazana."_s},
        {5, u"sutra"_s, u"U redu 7 polje [Datum pravosnažnosti] nije ispravan datum.\r\nOperacija otkazana."_s},
        {19, u"sto"_s, u"U redu 7 polje [Iznos akontacije] nije broj.\r\nOperacija otkazana."_s},
        {8, 2.0, u"U redu 7 polje [Rezident] može biti samo 0 ili 1.\r\nOperacija otkazana."_s},
        {8, u"da"_s, u"U redu 7 polje [Rezident] može biti samo 0 ili 1.\r\nOperacija otkazana."_s},
        // what would shift the fields of the persons file or add a person
        {6, u"Ana$840000000009"_s,
         u"U redu 7 polje [Ime] ne sme da sadrži znak $, tabulator ni prelazak u novi red.\r\nOperacija otkazana."_s},
        {7, u"Petrović\r\n01234$X"_s,
         u"U redu 7 polje [Prezime] ne sme da sadrži znak $, tabulator ni prelazak u novi red.\r\nOperacija otkazana."_s},
        {13, u"Ulica\t1"_s,
         u"U redu 7 polje [Adresa] ne sme da sadrži znak $, tabulator ni prelazak u novi red.\r\nOperacija otkazana."_s},
        {21, u"840$1"_s,
         u"U redu 7 polje [Broj računa (RSD)] ne sme da sadrži znak $, tabulator ni prelazak u novi red.\r\n"
         "Operacija otkazana."_s},
        {14, u"Čačak\nBeograd"_s,
         u"U redu 7 polje [Mesto] ne sme da sadrži znak $, tabulator ni prelazak u novi red.\r\nOperacija otkazana."_s},
        // text the code page cannot hold, never a silent "?"
        {6, u"Ωmega"_s, u"U redu 7 polje [Ime] sadrži znak „Ω“ koji ne može da se sačuva.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ReadRestitutionClaim(claimRow({{c.column, c.cell}}), 7, &error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(RestitutionImportRows, BlankRowsAndPartnerCodes)
{
    // Blank text counts as empty, but a numeric zero is a value, and column 27 shows that the
    // check reaches the last cell. ReadRestitutionClaim gives empty cells defaults instead of
    // refusing them, so blank rows have to be recognised by this function.
    EXPECT_TRUE(IsEmptyRow(claimRow({{4, u"  "_s}})));
    EXPECT_FALSE(IsEmptyRow(claimRow({{27, u"x"_s}})));
    EXPECT_FALSE(IsEmptyRow(claimRow({{18, 0.0}})));
    // Numbers are padded to at least four digits. Longer ones are kept whole rather than cut, so a
    // code can be longer than five characters.
    EXPECT_EQ(RestitutionPartnerCode(1), u"0001P"_s);
    EXPECT_EQ(RestitutionPartnerCode(12), u"0012P"_s);
    EXPECT_EQ(RestitutionPartnerCode(12345), u"12345P"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
