#include "platform/db/NonNegativeColumns.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>

#include <optional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Which list of a table a row belongs to decides whether, and by which
// caption, a value below zero is refused: one column may mean a monthly
// amount in one list and a per diem in another, and nothing in a third.
TEST(NonNegativeColumns, TheRowsListDecidesWhetherAndByWhichNameAColumnIsRefused)
{
    const struct {
        const char* what;
        QString table, column;
        std::optional<QString> list; ///< none: the row does not carry its list's column
        QString caption;
    } cases[] = {
        {"a holder's month", u"zaposleni"_s, u"m1"_s, u"stipendista"_s, u"Januar"_s},
        {"a country's per diem", u"zaposleni"_s, u"m1"_s, u"Drzave"_s, u"Dnevnica"_s},
        {"a category's non-taxable amount", u"zaposleni"_s, u"m1"_s, u"NaknadeKategorije"_s,
         u"Neoporezivi iznos"_s},
        {"names in another case", u"ZAPOSLENI"_s, u"M1"_s, u"DRZAVE"_s, u"Dnevnica"_s},
        {"the list as stored, padded", u"zaposleni"_s, u"dblRatniDodatak"_s, u"stalno zaposlen "_s,
         u"Ratni dodatak"_s},
        {"a list the column means nothing in", u"zaposleni"_s, u"m1"_s, u"Opstine"_s, {}},
        {"a row not yet told its list", u"zaposleni"_s, u"m1"_s, QString(), {}},
        {"a grid without the list's column", u"zaposleni"_s, u"curUgVrste_Iznos"_s, std::nullopt, u"Iznos"_s},
        {"the constants of contracts", u"sifrarnici"_s, u"StipendijeNIUc"_s, u"autor"_s,
         u"Neoporezivi iznos stipendije za učenike"_s},
        {"the constants of compensations", u"sifrarnici"_s, u"StipendijeNIUc"_s, u"naknade"_s,
         u"Neoporezivi iznos (javni prevoz)"_s},
        {"a table of one list", u"devplate_konst"_s, u"dblProcenat"_s, std::nullopt, u"Procenat"_s},
        {"a correction that may be below zero", u"sifrarnici"_s, u"curKRDod"_s, u"naknade"_s, {}},
        {"a column of another table", u"kvote"_s, u"m1"_s, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rowValue = [&](const QString&) { return c.list ? QVariant(*c.list) : QVariant(); };
        EXPECT_EQ(db::NonNegativeColumnCaption(c.table, c.column, rowValue), c.caption);
    }
}

TEST(NonNegativeColumns, OnlyANumberBelowZeroIsBelowZero)
{
    const struct {
        QVariant value;
        bool below;
    } cases[] = {
        {QVariant(), false},       {QVariant(0), false},           {QVariant(-0.0), false},
        {QVariant(0.001), false},  {QVariant(-0.001), true},       {QVariant(-1), true},
        {QVariant(qint64(-3)), true}, {QVariant(u" -5 "_s), true}, {QVariant(u""_s), false},
        {QVariant(u"abc"_s), false},  {QVariant(QDate(2024, 1, 1)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::IsBelowZero(c.value), c.below) << c.value.toString().toStdString();
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
