// The final calculation of a closing item in the database: the refusals
// leave the item as it was, a calculation writes the item and its cost
// lines' shares once, and an item closed without spending is settled at its
// advance unless a line has no units.

#include "compensations/FinalCalculation.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Each test builds its own items and cost lines by SQL, runs a calculation or settlement on the
// workstation's session, and reads the stored rows back through `admin`. The expected figures rest
// on the two category amounts and the 20 percent rate entered in SetUp.
class ClosingCalculationDb : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ana = addPartnerQuietly(u"Ana"_s, u"stalno zaposlen"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Sifra, Status, m1) values ('05NK', 'NaknadeKategorije', 5000), "
                   "('02NK', 'NaknadeKategorije', 2500)"_s);
        // Constants exist for month 4 only, which lets a test provoke their absence by choosing
        // another month.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD) values "
                   "('Konstante', 'naknade', 4, 20)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    // The month goes into mesecObr while mesec stays 4. An item with month 7 thus lacks constants
    // only because they are looked up by mesecObr.
    qint64 addItem(const QString& kind, int month, double spent)
    {
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                   "BrojDokumenta, Brojugovora, mesec, mesecObr, IznosUk) values ("_s
                   + db::sql::integer(ana) + u", 'Z1', "_s + db::sql::text(kind) + u", 1, 1, '1', 4, "_s
                   + db::sql::integer(month) + u", "_s + db::sql::number(spent) + u")"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }

    // `amount` is the price of one unit and not the line's total; `advance` is the total paid
    // ahead for the line.
    void addLine(qint64 item, const QString& category, double amount, double quantity, double advance = 0)
    {
        admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, "
                   "KolicinaAkont, Kurs1Zatv) values ("_s
                   + db::sql::integer(item) + u", "_s + db::sql::text(category) + u", "_s + db::sql::number(amount)
                   + u", "_s + db::sql::number(quantity) + u", "_s + db::sql::number(advance) + u", 1, 1)"_s);
    }

    // All the result columns are joined into one string, so one comparison covers the whole item.
    // concat_ws skips nulls, and an item that does not exist gives an empty string.
    QString itemRow(qint64 item)
    {
        return admin
            .scalar(u"select concat_ws(' ', obr, Iznos, OporPrihodNeto, NeoporPrihodNeto, Bruto, OporeziviPrihod, "
                    "PorezDohodak, BrutoUk, Neto, Neopor) from Kor1God2024.naknadestavke where Record="_s
                    + db::sql::integer(item))
            .toString();
    }

    // An empty result means that nothing was refused. Exceptions of other types pass through and
    // fail the test.
    QString refusalOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const compensations::ClosingRefused& r) {
            return r.text;
        }
        return {};
    }

    qint64 ana = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(ClosingCalculationDb, APrivateCarIsCalculatedOnceWithItsLinesShares)
{
    const qint64 item = addItem(u"automobil"_s, 4, 9000);
    addLine(item, u"05NK"_s, 30, 300);
    const QString before = itemRow(item);
    compensations::CalculateClosingItem(**w, item, u"automobil"_s);
    // The leading 1 is obr, the mark of a calculated item. Of 30 × 300 = 9000 the category frees
    // 5000, leaving 4000 taxable; grossed up by 1 / 0.8 this is 5000, with a tax of 1000. The
    // total gross is 9000 + 1000 = 10000.
    EXPECT_EQ(itemRow(item), u"1 9000.000 4000.000 5000.000 5000.000 5000.000 1000.000 10000.000 9000.000 0"_s);
    EXPECT_EQ(admin.scalar(u"select concat_ws(' ', OporPrihodNeto, NeoporPrihodNeto, OporeziviPrihod, pd) from "
                           "Kor1God2024.naknadetroskovi where RecGla="_s
                           + db::sql::integer(item))
                  .toString(),
              u"4000.000 5000.000 5000.000 1000.000"_s);
    // The first run set obr to 1, so the same call is now refused and the amounts are not computed
    // a second time.
    EXPECT_EQ(refusalOf([&] { compensations::CalculateClosingItem(**w, item, u"automobil"_s); }),
              u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
    EXPECT_NE(before, itemRow(item));
}

TEST_F(ClosingCalculationDb, ARefusedCalculationLeavesTheItemAsItWas)
{
    const qint64 empty = addItem(u"put"_s, 4, 0);
    const qint64 noConstants = addItem(u"put"_s, 7, 6000);
    // The item needs a cost line, otherwise the refusal for having none could hide the one about
    // the constants.
    addLine(noConstants, u"02NK"_s, 3000, 2);
    struct Case {
        const char* why;
        qint64 item;
        QString refusal;
    };
    const Case cases[] = {
        {"no cost line", empty, u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s},
        {"no constants for the month", noConstants,
         u"Nije popunjeno polje \"Stopa poreza na dohodak\" u \"Naknade troškova\" → \"Naknada troskova sluzbenog "
         "putovanja\" → \"Sluzbeni put\" → \"Konstante potrebne za naknade troskova\" (za mesec obračuna).\r\n"
         "Operacija otkazana."_s},
        {"an item that is gone", noConstants + 100, u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString before = itemRow(c.item);
        EXPECT_EQ(refusalOf([&] { compensations::CalculateClosingItem(**w, c.item, u"put"_s); }), c.refusal);
        // The refusal must come before anything is written, so the joined row has to be identical.
        // For the missing item both strings are empty.
        EXPECT_EQ(itemRow(c.item), before);
    }
    // The same refusal is also available as a returned text, without an exception and without
    // attempting the calculation.
    EXPECT_EQ(compensations::ClosingCalculationRefusal(**w, empty),
              u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s);
}

TEST_F(ClosingCalculationDb, AnItemWithoutSpendingIsSettledAtItsAdvanceUnlessALineHasNoUnits)
{
    // Gives the unit amounts in the order the lines were added, then a slash and the item's total,
    // so lines and total are checked together.
    const auto amounts = [&](qint64 item) {
        return admin
            .scalar(u"select concat(group_concat(Iznos order by Record separator ' '), ' / ', "
                    "(select IznosUk from Kor1God2024.naknadestavke where Record="_s
                    + db::sql::integer(item) + u")) from Kor1God2024.naknadetroskovi where RecGla="_s
                    + db::sql::integer(item))
            .toString();
    };
    const qint64 settled = addItem(u"put"_s, 4, 0);
    addLine(settled, u"02NK"_s, 0, 3, 1000);
    addLine(settled, u"03NK"_s, 0, 2, 4000);
    compensations::SettleClosingItemAtAdvance(**w, settled);
    // Each advance is divided by the line's units and rounded to two decimals: 1000 / 3 = 333.33
    // and 4000 / 2 = 2000. The total is built from the rounded amounts, 3 × 333.33 + 2 × 2000 =
    // 4999.99, and so falls 0.01 short of the 5000 advanced.
    EXPECT_EQ(amounts(settled), u"333.330 2000.000 / 4999.990"_s);

    const qint64 spent = addItem(u"put"_s, 4, 700);
    addLine(spent, u"02NK"_s, 350, 2, 1000);
    // The item already has 700 spent, so the call changes nothing; settling would have put 1000 /
    // 2 = 500 on the line.
    compensations::SettleClosingItemAtAdvance(**w, spent);
    EXPECT_EQ(amounts(spent), u"350.000 / 700.000"_s);

    const qint64 noUnits = addItem(u"put"_s, 4, 0);
    addLine(noUnits, u"02NK"_s, 0, 3, 1000);
    addLine(noUnits, u"03NK"_s, 0, 0, 4000);
    // The refusal names the category of the line with zero units, by which its advance cannot be
    // divided. With no refusal the text would be empty and the search would give -1.
    EXPECT_NE(refusalOf([&] { compensations::SettleClosingItemAtAdvance(**w, noUnits); }).indexOf(u"[03NK]"_s), -1);
    // The first line could have been settled at 333.33 but stays at 0, so one line without units
    // holds back the whole item.
    EXPECT_EQ(amounts(noUnits), u"0.000 0.000 / 0.000"_s);
}

} // namespace BRENVIK_UNITY_ID
} // namespace
