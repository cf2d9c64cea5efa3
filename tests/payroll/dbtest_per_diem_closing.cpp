// The final calculation of a foreign per-diem closing: every line and the
// header's sums in one unit, or nothing.

#include "payroll/PerDiemClosing.h"
#include "refusal.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using payrolltest::refusalOf;

// Runs the final per-diem calculation against the test database and compares the stored lines and
// header with worked figures. SetUp enters one closing for April with two lines and logs a user
// in; rate() adds the tax percentage for that month, which the calculation takes from the
// constants. The fixture itself has no percentage, so a test that expects a result must call
// rate() first. lines() then reads the stored lines back as text.
class PerDiemClosingRun : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the inserts rely on its tables.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec, obr) "
                   "values (5, 1, 'devizne', '2024-04-30', 4, 0)"_s);
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, BrojDokumenta, Brojugovora, "
                   "DnevnicaUk, PrevozUk, SmestajRacunUk, SmestajBezRacunaUk, dnevnicaDrzava, Kurs, Kolicina, IznosUk, "
                   "PrethodniIznos) values "
                   "(5, '0001', 1, '', 200, 0, 0, 80, 50, 1, 4, 280, 0), "
                   "(5, '0002', 2, '', 40, 15, 25, 0, 40, 1, 2, 80, 10)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    void rate(const char* percent)
    {
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD) values "
                   "('Konstante', 'naknade', 4, "_s
                   + QString::fromLatin1(percent) + u')');
    }

    QStringList lines()
    {
        QStringList out;
        for (const auto& r : admin
                                 .query(u"select SifraZaposlenog, Bruto, BrutoUk, PorezDohodak, Neto, pdDnevnica, "
                                        "pdSmestaj, OporPrihodNeto, NeoporPrihodNeto, Neopor "
                                        "from Kor1God2024.naknadestavke order by Record"_s)
                                 .rows) {
            QStringList cells;
            // Doubles go through Money to get two decimals, so a tax share of 11.111 reads 11.11;
            // other columns keep their own text.
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::Double ? core::Money::fromAmount(v.toDouble()).plainText()
                                                         : v.toString());
            out << cells.join(u' ');
        }
        return out;
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(PerDiemClosingRun, EveryLineIsGrossedUpAndTheHeaderTakesTheirSums)
{
    rate("10");
    ASSERT_EQ(refusalOf([&] { payroll::CalculatePerDiemClosing(**w, 5); }), QString());
    EXPECT_EQ(lines(), QStringList({u"0001 200.00 300.00 20.00 280.00 11.11 8.89 180.00 100.00 0"_s,
                                    u"0002 0.00 80.00 0.00 80.00 0.00 0.00 0.00 80.00 0"_s}));
    // concat_ws skips NULL, so a total left NULL would shorten the string and fail the comparison.
    EXPECT_EQ(admin.scalar(u"select concat_ws('/', obr, BrutoUk, Bruto, OporeziviPrihod, PorezDohodak, Neto, Iznos, "
                           "OporPrihodNeto, NeoporPrihodNeto, PrethodniIznos) from Kor1God2024.naknadegla"_s)
                  .toString(),
              u"1/380.000/200.000/200.000/20.000/360.000/360.000/180.000/180.000/10.000"_s);
}

TEST_F(PerDiemClosingRun, WithoutAUsableTaxRateNothingIsWritten)
{
    // A missing row and a rate of 100 are refused with different texts; at 100 the gross-up would
    // divide by 1 - 1 = 0.
    const std::pair<const char*, QString> cases[] = {
        {nullptr, u"Nije popunjeno polje [Stopa poreza na dohodak] u konstantama.\r\nOperacija otkazana."_s},
        {"100", u"Stopa poreza na dohodak u konstantama mora biti najmanje 0 i manja od 100.\r\nOperacija otkazana."_s},
    };
    for (const auto& [percent, refusal] : cases) {
        admin.exec(u"delete from Kor1God2024.sifrarnici where Konstante='naknade'"_s);
        if (percent)
            rate(percent);
        EXPECT_EQ(refusalOf([&] { payroll::CalculatePerDiemClosing(**w, 5); }), refusal);
        EXPECT_EQ(admin.scalar(u"select concat(obr, '/', BrutoUk) from Kor1God2024.naknadegla"_s).toString(),
                  u"0/0.000"_s);
        EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.naknadestavke where BrutoUk<>0"_s).toInt(), 0);
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
