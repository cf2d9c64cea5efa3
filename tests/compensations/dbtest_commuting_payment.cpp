// A commuting calculation from its lines to its payment in either edition:
// the lines entered on the calculation's datasets, its requests generated,
// the calculation and the payment posted, and every liability it booked
// cleared by the payment, whatever the employees' codes look like.

#include "compensations/CompensationDatasets.h"
#include "compensations/CompensationPostings.h"
#include "compensations/CompensationRequests.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using compensations::JournalChoice;

class CommutingPayment : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into konfiguracija.kor (Broj, SifraDir, SifraOpstine, PIB) values "
                   "(1, '12345', '070', '104567890')"_s);
        admin.exec(u"insert into konfiguracija.opcije (GranicaObaveza) values (0)"_s);
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=0"_s);
        // The month's constants: tax 20 % above 2 000, the expense account,
        // the tax recipient.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                   "('422', '', '', '', '', 1e6, 1e6), ('422', '130', '', '', '', 1e6, 1e6)"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, StipendijePD, StipendijeNIUc, "
                   "Konto1, Racun1, curKRDod) values ('Konstante', 'naknade', 4, 20, 2000, '422111', 'PR01', 0)"_s);
        admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1)"_s);
        // A new year's employees, coded as its list numbers them.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Prezime, Naziv, SifraOpstine, ZiroRacun, "
                   "Tekuciracun, Partija, strSifraPlac_Sifra) values "
                   "('primaoc', 'PR01', NULL, NULL, 'Poreska uprava', NULL, '840-1-11', NULL, NULL, '253'), "
                   "('Opstine', '070', NULL, NULL, 'Zvezdara', NULL, NULL, NULL, NULL, NULL), "
                   "('stalno zaposlen', '0001', 'Ana', 'Anic', NULL, '070', NULL, '160-11', 'P-11', NULL), "
                   "('stalno zaposlen', '0002', 'Bora', 'Boric', NULL, '070', NULL, '160-22', 'P-22', NULL)"_s);
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values "
                   "(1, 'Stavke JP', '0001', 'RSD', '232', '00', '01', '00', 'P1'), "
                   "(1, 'Zaglavlje JP', '12345', '130', 'Pera', 'Mika', NULL, NULL, NULL)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.CompensationKind = u"prevoz"_s;
        requests::SetBudgetEdition(**w, GetParam());
        compensations::CreateCompensationDatasets(**w, GetParam());
        header().setFilter(u"Vrsta='prevoz'"_s);
        header().open();
        lines().open();
    }

    db::Dataset& header() { return *(*w)->dataset(u"NaknadeGla"_s); }
    db::Dataset& lines() { return *(*w)->dataset(u"NaknadeStavke"_s); }

    /// A line of `amount` for `employee` on the current header.
    void line(const QString& employee, double amount)
    {
        db::Dataset& l = lines();
        l.append();
        l.field(u"SifraZaposlenog"_s).setValue(employee);
        l.field(u"Brojugovora"_s).setValue(u"1"_s);
        l.field(u"Iznos"_s).setValue(amount);
        l.post();
    }

    compensations::JournalChooser today()
    {
        return [](const compensations::JournalQuestion&) {
            return std::optional<JournalChoice>(JournalChoice{QDate(2024, 4, 10)});
        };
    }

    podacitest::Workstation* w = nullptr;
};

TEST_P(CommutingPayment, ThePaymentClearsEveryLiabilityTheCalculationBooked)
{
    header().append();
    header().field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 4, 5), QTime(0, 0)));
    header().field(u"mesec"_s).setValue(4);
    header().post();
    const qint64 h = header().field(u"Record"_s).asInteger();
    line(u"0001"_s, 2800); // 800 of net taxable: 1 000 gross, 200 tax
    line(u"0002"_s, 2300); // 300 of net taxable: 375 gross, 75 tax
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::GenerateCommutingRequests(**w, h));
    ASSERT_TRUE(compensations::PostCommutingCalculation(**w, h, GetParam(), today()));
    ASSERT_TRUE(compensations::PostCommutingPayment(**w, h, GetParam(), today()));
    EXPECT_EQ(p.problems(), "");

    // Each employee's net and the tax booked by the calculation, paid off by
    // the payment: each liability's analytics back to 0,00.
    EXPECT_EQ(yearRows(u"select SifraKonta, coalesce(SifProj, ''), sum(Potrazivanje), sum(Dug) from finstavke where "
                       "SifraKonta like '232%' group by SifraKonta, coalesce(SifProj, '') order by 1, 2"_s),
              (QStringList{u"232111|0001|2800.00|2800.00"_s, u"232111|0002|2300.00|2300.00"_s,
                           u"232211||275.00|275.00"_s}));
    EXPECT_EQ(yearRows(u"select SifraKonta, sum(Dug) - sum(Potrazivanje) from finstavke where SifraKonta in "
                       "('131211', '232111', '232211') group by SifraKonta order by 1"_s),
              (QStringList{u"131211|0.00"_s, u"232111|0.00"_s, u"232211|0.00"_s}));
}

// 0 the program-budget edition, 1 the standard one.
INSTANTIATE_TEST_SUITE_P(BothEditions, CommutingPayment,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

}  // namespace BRENVIK_UNITY_ID
}  // namespace
