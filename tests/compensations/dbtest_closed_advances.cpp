// Advances followed from their code lists to the closing's payment, in both
// editions: a new year's trip taxes its per diems above their free amount and
// neither its lodging nor its travel, and a private car's advance is settled
// up to the car's cost, with or without the advance's own posting, its tax
// paid; every liability, accrued expense and card is then closed, or holds
// exactly what the employee still owes.

#include "advance_world.h"

#include "compensations/ClosingPostings.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using advancetest::AdvanceWorld;
using advancetest::Cost;

class ClosedAdvances : public AdvanceWorld {};

TEST_P(ClosedAdvances, ANewYearsTripIsTaxedOnItsPerDiemsAloneAndPaidOff)
{
    // The categories as a new year gives them, their accounts entered, and
    // the per diem's free 3 000,00 a day; lodging and travel keep theirs.
    category(u"02NK"_s, u"422111"_s, 3000);
    category(u"03NK"_s, u"422131"_s);
    category(u"04NK"_s, u"422121"_s);
    constants(10);
    // A trip of 36 hours: two per diems of 4 000,00, lodging of 5 000,00 and
    // a ticket of 1 234,56. Taxed: 2 × (4 000 - 3 000) = 2 000,00, grossed up
    // by 1 / 0,9 to 2 222,22, the tax 222,22.
    const std::vector<Cost> costs = {{u"02NK"_s, 0, 4000}, {u"03NK"_s, 0, 5000}, {u"04NK"_s, 0, 1234.56}};
    const qint64 trip = document(u"put"_s, {});
    closeAndPay(trip, u"put"_s, costs);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(yearRows(u"select Iznos, OporPrihodNeto, Bruto, PorezDohodak, Neto from naknadestavke where Record="_s
                       + QString::number(trip)),
              QStringList{u"14234.56|2000.00|2222.22|222.22|14234.56"_s});
    EXPECT_EQ(yearRows(u"select SifraNaknade, KolicinaIznos, OporPrihodNeto, pd from naknadetroskovi where RecGla="_s
                       + QString::number(trip) + u" order by SifraNaknade"_s),
              (QStringList{u"02NK|2.00|2000.00|222.22"_s, u"03NK|1.00|0.00|0.00"_s, u"04NK|1.00|0.00|0.00"_s}));
    // The tax office is paid the tax, the employee the cost.
    EXPECT_EQ(yearRows(u"select SifraKomitenta, sum(Iznos) from priloggla1 where vrstaDod='putZatv' group by "
                       "SifraKomitenta order by 2"_s),
              (QStringList{taxOffice + u"|222.22"_s, employee + u"|14234.56"_s}));
    expectJournalsBalance();
    EXPECT_EQ(openBalances(), QStringList{});
}

TEST_P(ClosedAdvances, APrivateCarsAdvanceIsSettledUpToItsCostAndItsTaxPaid)
{
    // 30,00 a kilometre; free of tax 2 000,00 of a car's trip. An advance
    // of 4 000,00 is paid before the trip.
    category(u"05NK"_s, u"422199"_s, 2000);
    constants(10);
    struct Case {
        const char* why;
        double kilometres;
        bool ownPosting;  ///< the advance's calculation posted on its own ("038X3")
        QStringList left; ///< what the books hold after the payment
    };
    // 100 km: 3 000,00, 1 000,00 of it taxed: gross 1 111,11, tax 111,11;
    // the employee owes back 1 000,00 of the advance, on his card of the
    // advances and its deferral. 200 km: 6 000,00, the tax 444,44 of a gross
    // of 4 444,44; the advance is spent whole.
    const QString owedBack = u"122141|"_s + employee + u"|1000.00"_s;
    const std::vector<Case> cases = {
        {"spent below the advance, the advance settled by the closing", 100, false,
         {owedBack, u"291221||-1000.00"_s}},
        {"spent below the advance posted on its own", 100, true, {owedBack, u"291221||-1000.00"_s}},
        {"spent above the advance", 200, false, {}},
        {"spent above the advance posted on its own", 200, true, {}},
    };
    for (const Case& c : cases) {
        if (c.ownPosting && !standard())
            continue; // the program-budget edition posts the advance at its closing only
        SCOPED_TRACE(c.why);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s,
                                   u"naknadetroskovi"_s, u"naknadestavke"_s, u"primanja_trezor"_s});
        const qint64 car = document(u"automobil"_s, {{u"05NK"_s, 4000}});
        payAdvance(car, u"automobil"_s);
        ASSERT_FALSE(HasFatalFailure());
        if (c.ownPosting) {
            ui::ScriptedPrompter p;
            ASSERT_TRUE(compensations::PostAdvanceItemCalculation(**w, car, u"automobil"_s, newJournal(advancetest::kAdvanceDay)))
                << p.problems();
        }
        closeAndPay(car, u"automobil"_s, {{u"05NK"_s, 0, 30, c.kilometres}});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(yearRows(u"select Iznos, Bruto, PorezDohodak from naknadestavke where Record="_s
                           + QString::number(car)),
                  QStringList{c.kilometres < 150 ? u"3000.00|1111.11|111.11"_s : u"6000.00|4444.44|444.44"_s});
        expectJournalsBalance();
        EXPECT_EQ(openBalances(), c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ClosedAdvances,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const ::testing::TestParamInfo<core::Edition>& e) {
                             return e.param == core::Edition::Standard ? std::string("Standard")
                                                                       : std::string("ProgramBudget");
                         });

}  // namespace BRENVIK_UNITY_ID
}  // namespace
