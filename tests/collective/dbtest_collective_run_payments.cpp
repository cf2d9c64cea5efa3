// Salary-principle and bonus runs followed from their code lists to their
// payment, in each edition: the recipients, the configuration, the persons
// under contract, the employees and their bonuses entered through the
// program's own datasets (so every code is what the lists give), the run
// made in "Status obračuna", then its journal and its payment posted. Every
// liability the journal books, and every card of it, ends at 0,00; an
// account the configuration leaves empty is named and nothing is written.

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "collective/runs/CollectiveRunWindow.h"
#include "contracts/CollectiveCommands.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "statements/taxforms/PppPdFill.h"
#include "testutil/ClosedBooks.h"
#include "testutil/CodeListRows.h"
#include "testutil/CollectiveRuns.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

using Values = std::vector<std::pair<QString, QVariant>>;

class CollectiveRunPayments : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        admin.exec(u"update opcije set GranicaObaveza=1000"_s);
        inYear(u"insert into konta (Konto) values ('423591'), ('416111')"_s);
        inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m3, m3TK) values "
               "('423', '', '', 'PA1', '', 1e9, 1e9), ('423', '', '', '', '', 1e9, 1e9), "
               "('416', '', '', 'PA1', '', 1e9, 1e9)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.RequestPrefix = u"12"_s;
        requests::SetBudgetEdition(**w, GetParam());
        codelists::CreateCodeListDatasets(**w, GetParam());
        contracts::CreateContractDatasets(**w, GetParam());
        codelists::EnsurePermanentEmployees(**w);
        // The recipients, as the list of public accounts numbers them.
        taxOffice = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Poreska uprava"_s},
                                          {u"ZiroRacun"_s, u"840-0000000711122-91"_s},
                                          {u"strSifraPlac_Sifra"_s, u"254"_s}});
        budget = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Budzet Republike Srbije"_s},
                                       {u"ZiroRacun"_s, u"840-0000000742111-43"_s},
                                       {u"strSifraPlac_Sifra"_s, u"253"_s}});
        operatorCode = add(u"MyPrimaoci"_s, {{u"Naziv"_s, u"Mobilni operater"_s},
                                             {u"ZiroRacun"_s, u"840-0000000012345-67"_s},
                                             {u"strSifraPlac_Sifra"_s, u"289"_s}});
        // The contract constants name the measure's recipients by those codes.
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Racun1, Racun7, blnMV, strRacunMV_Sifra, "
               "strRacunMV2_Sifra, strPNBMobilni) values ('Konstante', 'autor', %1, %1, 0, %2, %3, '97-555')"_s
                   .arg(db::sql::text(taxOffice), db::sql::text(budget), db::sql::text(operatorCode)));
    }

    QString add(const QString& list, const Values& values) { return testutil::AddCodeListRow(**w, list, values); }

    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }

    /// A salary configuration or bonus kind (`list`) of the rates given, of
    /// program activity PA1, paying its contributions and tax to the tax
    /// office and its deduction to the operator; its code.
    QString configuration(const QString& list, const QString& name, const std::vector<double>& rates,
                          const QString& deductionAccount)
    {
        return testutil::AddRunConfiguration(**w, list, name, rates, deductionAccount, {taxOffice, operatorCode},
                                             u"PA1"_s);
    }

    /// A person under contract of the salary configuration `code`.
    QString person(const QString& code, const QString& first, const QString& last, const QString& jmbg,
                   const QString& net, bool pensioner, const QString& deduction)
    {
        return add(u"ZaposleniAutori"_s, {{u"Ime"_s, first},
                                          {u"Prezime"_s, last},
                                          {u"JMBG"_s, jmbg},
                                          {u"Tekuciracun"_s, u"160-0000000000"_s + jmbg.right(3) + u"-11"_s},
                                          {u"Partija"_s, u"P-"_s + jmbg.right(3)},
                                          {u"strPlate_Sifra"_s, code},
                                          {u"curUgVrste_Iznos"_s, core::Money::parse(net).toDouble()},
                                          {u"blnPenzioner"_s, pensioner ? 1 : 0},
                                          {u"dblOdbitak"_s, core::Money::parse(deduction).toDouble()}});
    }

    /// Runs the calculation of `kind` of configuration `code` in "Status
    /// obračuna"; its header's key and number, and the texts of the
    /// messages it showed (as many as `messages`).
    std::pair<qint64, qint64> run(contracts::CollectiveKind kind, const QString& code, int messages = 0,
                                  QStringList* shown = nullptr)
    {
        return testutil::RunInStatusWindow(**w, GetParam(), kind, code, admin, messages, shown);
    }

    /// An employee added to "Zaposleni": its code and its record.
    std::pair<QString, qint64> employee(const QString& first, const QString& last, const QString& jmbg)
    {
        const QString code = add(u"ZaposleniStal"_s, {{u"Ime"_s, first},
                                                      {u"Prezime"_s, last},
                                                      {u"JMBG"_s, jmbg},
                                                      {u"Tekuciracun"_s, u"160-0000000000"_s + jmbg.right(3) + u"-11"_s},
                                                      {u"Partija"_s, u"P-"_s + jmbg.right(3)}});
        return {code, codelists::OpenCodeList(**w, u"ZaposleniStal"_s).field(u"Record"_s).asInteger()};
    }

    void assign(const QString& kind, qint64 record, const QString& amount, const QString& withheld)
    {
        testutil::AssignToBonusKind(**w, kind, record, core::Money::parse(amount).toDouble(),
                                    core::Money::parse(withheld).toDouble());
    }

    contracts::CalculationRef ref(qint64 record, const QString& kind, const QString& code) const
    {
        return {record, kind, code, {}, GetParam()};
    }

    /// "code|amount" of every payment request of the calculation numbered
    /// `number` of `kind`, with and without a commitment, by recipient.
    QStringList requested(const QString& kind, qint64 number)
    {
        return yearRows(u"select SifraKomitenta, sum(Iznos) from (select SifraKomitenta, Iznos from priloggla where "
                        "vrstaDod=%1 and RecFinDod=%2 union all select SifraKomitenta, Iznos from priloggla1 where "
                        "vrstaDod=%1 and RecFinDod=%2) r group by SifraKomitenta order by 1"_s
                            .arg(db::sql::text(kind), QString::number(number)))
            .texts;
    }

    podacitest::Workstation* w = nullptr;
    QString taxOffice, budget, operatorCode;
};

// The reduction and the deduction are booked on the configuration's
// "Odbitak:" account and paid from it, whether it is the net's or another;
// a net up to GranicaObaveza (1 000) is requested without a commitment. The
// payment clears every liability and every person's card.
TEST_P(CollectiveRunPayments, ASalaryPrincipleRunIsPaidOffTheAccountsItsJournalBooked)
{
    for (const QString& deductionAccount : {u"237312"_s, u"237311"_s}) {
        SCOPED_TRACE(deductionAccount.toStdString());
        const QString code = configuration(u"tabPlateKonf"_s, u"Honorari "_s + deductionAccount,
                                           {10, 14, 5.15, 0.75, 11, 5.15, 0.75}, deductionAccount);
        const QString ana = person(code, u"Ana"_s, u"Anic"_s, u"0101990710001"_s + deductionAccount.right(1),
                                   u"80.000,55"_s, false, u"1.000,25"_s);
        const QString bora = person(code, u"Bora"_s, u"Boric"_s, u"0202950710002"_s + deductionAccount.right(1),
                                    u"45.678,90"_s, true, u"0,00"_s);
        const QString cica = person(code, u"Cica"_s, u"Cicic"_s, u"0303990710003"_s + deductionAccount.right(1),
                                    u"500,40"_s, false, u"0,00"_s);
        const auto [record, number] = run(contracts::CollectiveKind::SalaryPrinciple, code);

        // Ana: 80 000,55 of which the measure takes (80 000,55 - 60 000) ×
        // 20 % = 4 000,11 and her deduction 1 000,25 (the program-budget
        // edition pays the measure to the budget and the deduction to the
        // operator, the standard edition both to the configuration's
        // recipient, the operator); Cica's 500,40 is below the limit,
        // requested all the same.
        QStringList expected{ana + u"|75000.19"_s, bora + u"|45678.90"_s, cica + u"|500.40"_s};
        if (pb())
            expected << budget + u"|4000.11"_s << operatorCode + u"|1000.25"_s;
        else
            expected << operatorCode + u"|5000.36"_s;
        const QStringList byRecipient = requested(u"plate"_s, number);
        for (const QString& e : expected)
            EXPECT_TRUE(byRecipient.contains(e)) << e.toStdString() << " in " << byRecipient.join(u' ').toStdString();
        // Every part of the calculation is requested.
        EXPECT_EQ(yearRows(u"select round(sum(PorezDohodak + DoprinosPIO + ZdrPrimaoc + dblPlateNezapZap + Neto + "
                           "dblPlatePIOPosl + dblPlateZdrPosl + dblPlateNezapPosl), 2) from ugovoristavke where RecGla="_s
                           + QString::number(record))
                      .texts,
                  yearRows(u"select round(sum(Iznos), 2) from (select Iznos from priloggla where vrstaDod='plate' "
                           "and RecFinDod=%1 union all select Iznos from priloggla1 where vrstaDod='plate' and "
                           "RecFinDod=%1) r"_s.arg(number))
                      .texts);

        const closedbooks::Books books =
            closedbooks::PostAndPay(**w, ref(record, u"plate"_s, code), admin, podacitest::kFirmYear, number);
        EXPECT_EQ(books.journals, 2);
        EXPECT_EQ(books.unbalanced, 0);
        EXPECT_EQ(books.open, QStringList{}) << ::testing::PrintToString(books);
        // The persons' nets and deductions were owed, and paid, on their own cards.
        EXPECT_EQ(yearRows(u"select distinct s.SifProj from finstavke s join finglava g on g.Record=s.RecGla where "
                           "g.VrstaDod='plate' and g.RecFinDod=%1 and s.Dug<>0 and s.SifraKonta in ('237311', %2) "
                           "order by 1"_s.arg(QString::number(number), db::sql::text(deductionAccount)))
                      .texts,
                  (QStringList{ana, bora, cica}));
    }
}

// An account left empty in the configuration's "Konta" is named before
// anything is requested or posted: the run's requests wait for it, and the
// calculation's journal writes no line without an account.
TEST_P(CollectiveRunPayments, AnEmptyDeductionAccountIsNamedAndNothingIsWrittenWithoutIt)
{
    const QString code = configuration(u"tabPlateKonf"_s, u"Honorari"_s, {10, 14, 5.15, 0.75, 11, 5.15, 0.75}, {});
    person(code, u"Ana"_s, u"Anic"_s, u"0101990710001"_s, u"80.000,55"_s, false, u"1.000,25"_s);
    QStringList shown;
    const auto [record, number] = run(contracts::CollectiveKind::SalaryPrinciple, code, 1, &shown);
    const QString where = u"„Honorari” – „Konta” – „Odbitak:”"_s;
    EXPECT_EQ(shown, QStringList{u"Zahtevi nisu napravljeni:\r\nNije uneto konto: "_s + where
                                 + u".\r\nOperacija otkazana."_s});
    EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record="_s + QString::number(record)), 0);
    EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.priloggla) + (select count(*) from "
                    "Kor1God2024.priloggla1) + (select count(*) from Kor1God2024.priloggla5)"_s),
              0);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(contracts::PostContractCalculation(**w, ref(record, u"plate"_s, code),
                                                        closedbooks::On(QDate(2024, 3, 20))));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts.front().text,
                  u"Stavka naloga za knjiženje nema konto: "_s + where + u".\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0);
    EXPECT_EQ(count(u"select RecFin3 from Kor1God2024.ugovorigl where Record="_s + QString::number(record)), 0);
}

// A person whose reduction and deduction exceed the net they are withheld
// from would leave them owed with nothing to pay them from: the run's
// requests wait, the person named.
TEST_P(CollectiveRunPayments, WithholdingsAboveTheNetAreNamedAndNothingIsRequested)
{
    const QString code =
        configuration(u"tabPlateKonf"_s, u"Honorari"_s, {10, 14, 5.15, 0.75, 11, 5.15, 0.75}, u"237312"_s);
    const QString ana = person(code, u"Ana"_s, u"Anic"_s, u"0101990710001"_s, u"1.000,00"_s, false, u"1.500,50"_s);
    QStringList shown;
    const auto [record, number] = run(contracts::CollectiveKind::SalaryPrinciple, code, 1, &shown);
    EXPECT_EQ(shown, QStringList{u"Zahtevi nisu napravljeni:\r\nUmanjenje i odbitak lica „Ana Anic” ["_s + ana
                                 + u"] veći su od njegovog neta (1.000,00).\r\nOperacija otkazana."_s});
    EXPECT_EQ(count(u"select RecFin from Kor1God2024.ugovorigl where Record="_s + QString::number(record)), 0);
    EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.priloggla) + (select count(*) from "
                    "Kor1God2024.priloggla1) + (select count(*) from Kor1God2024.priloggla5)"_s),
              0);
}

// A bonus run's journal credits the kind's "Neto:", "Porez:" and "Odbitak:"
// accounts, and its payment debits the same: the deduction withheld from the
// net is paid on to the deduction's recipient. The kind of the project's own
// example: E01 18 000 with 500,00 withheld, E02 12 345,67, tax 10 %.
TEST_P(CollectiveRunPayments, ABonusRunIsPaidOffTheAccountsItsJournalBooked)
{
    if (!pb())
        GTEST_SKIP() << "the standard edition has no bonuses";
    const QString kind = configuration(u"tabStimulacijaKonf"_s, u"Jubilarna"_s, {10, 0, 0, 0, 0, 0, 0}, u"237312"_s);
    const auto [ema, emaRecord] = employee(u"Ema"_s, u"Emic"_s, u"0505990710005"_s);
    const auto [filip, filipRecord] = employee(u"Filip"_s, u"Filipovic"_s, u"0606990710006"_s);
    assign(kind, emaRecord, u"18.000,00"_s, u"500,00"_s);
    assign(kind, filipRecord, u"12.345,67"_s, u"0,00"_s);
    const auto [record, number] = run(contracts::CollectiveKind::Bonuses, kind);

    // Grosses 20 000,00 and 13 717,41, taxes 2 000,00 and 1 371,74; Ema is
    // paid 17 500,00 and her 500,00 goes to the operator.
    QStringList expected{ema + u"|17500.00"_s, filip + u"|12345.67"_s, taxOffice + u"|3371.74"_s,
                         operatorCode + u"|500.00"_s};
    expected.sort();
    EXPECT_EQ(requested(u"stimulacije"_s, number), expected);
    const closedbooks::Books books =
        closedbooks::PostAndPay(**w, ref(record, u"stimulacije"_s, kind), admin, podacitest::kFirmYear, number);
    EXPECT_EQ(books.journals, 2);
    EXPECT_EQ(books.unbalanced, 0);
    EXPECT_EQ(books.open, QStringList{}) << ::testing::PrintToString(books);
    EXPECT_EQ(books.accounts,
              (QStringList{u"131211|0,00"_s, u"237311|0,00"_s, u"237312|0,00"_s, u"237411|0,00"_s}));
}

// A bonus pays its tax and its net and nothing else: a contribution rate of
// its kind would take from its gross a contribution that no request and no
// journal pays. The run refuses such a kind, naming each rate, and writes
// nothing.
TEST_P(CollectiveRunPayments, ABonusKindWithContributionRatesIsRefusedNamingThem)
{
    if (!pb())
        GTEST_SKIP() << "the standard edition has no bonuses";
    const auto [ema, emaRecord] = employee(u"Ema"_s, u"Emic"_s, u"0505990710005"_s);
    const struct {
        std::vector<double> rates;
        QString named;
    } cases[] = {
        {{10, 14, 0, 0, 0, 0, 0}, u"Doprinos PIO (zaposl.): 14"_s},
        {{10, 0, 5.15, 0.75, 0, 0, 0}, u"Doprinos zdravstvo (zaposl.): 5,15, Doprinos Nezaposleni (zaposl.): 0,75"_s},
        {{10, 0, 0, 0, 11, 5.15, 0.75},
         u"Doprinos PIO (poslod.): 11, Doprinos Zdravstvo (poslod.): 5,15, Doprinos Nezaposleni (poslod.): 0,75"_s},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        const QString name = u"Jubilarna "_s + QString::number(++n);
        const QString kind = configuration(u"tabStimulacijaKonf"_s, name, c.rates, u"237312"_s);
        assign(kind, emaRecord, u"18.000,55"_s, u"0,00"_s);
        ui::ScriptedPrompter p;
        p.expectMessage();
        collective::TfrmBrenvik_UgZbirni form(**w, GetParam());
        EXPECT_FALSE(form.Run(contracts::CollectiveKind::Bonuses, {kind, QDate(2024, 3, 10), QDate(2024, 3, 15), 3}));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text,
                  u"Stimulacija „"_s + name + u"” se isplaćuje bez doprinosa: njene stope doprinosa moraju biti 0 ("_s
                      + c.named + u").\r\nOperacija otkazana. Proverite u Konfiguraciji"_s);
        EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.ugovorigl) + (select count(*) from "
                        "Kor1God2024.priloggla) + (select count(*) from Kor1God2024.priloggla5)"_s),
                  0);
    }
}

// The PPP-PD return takes a salary-principle run by the month or the day it
// is paid, in both editions (the standard edition's dialog asks no payment
// day: the run is paid on its date), under the payment kind of its
// configuration; a configuration without one refuses the return, named,
// where every row would have had an incomplete code.
TEST_P(CollectiveRunPayments, ASalaryPrincipleRunIsReportedInPppPdByItsPaymentMonthOrDay)
{
    const QString code =
        configuration(u"tabPlateKonf"_s, u"Honorari"_s, {10, 14, 5.15, 0.75, 11, 5.15, 0.75}, u"237312"_s);
    const auto setKind = [&](const QString& kind) {
        db::Dataset& k = codelists::OpenCodeList(**w, u"tabPlateKonf"_s);
        ASSERT_TRUE(k.locate(u"Sifra"_s, code));
        k.edit();
        k.field(u"strPPP_OVP"_s).setValue(kind);
        k.post();
    };
    setKind(u"101"_s);
    person(code, u"Ana"_s, u"Anic"_s, u"0101990710001"_s, u"80.000,55"_s, false, u"1.000,25"_s);
    person(code, u"Bora"_s, u"Boric"_s, u"0202950710002"_s, u"45.678,90"_s, true, u"0,00"_s);
    run(contracts::CollectiveKind::SalaryPrinciple, code);

    const core::Edition e = GetParam();
    const int kind = taxforms::PppPdKind(e, taxforms::PppPdSource::SalaryPrinciple);
    const auto rows = [&] {
        return yearRows(u"select StrPrezime, StrSifraVrstaPrimanja from ppp_pd where IntVrsta="_s
                        + QString::number(kind) + u" order by 1"_s)
            .texts;
    };
    const QStringList reported{u"Anic|101101000"_s, u"Boric|101101000"_s};
    const QDate paid = pb() ? QDate(2024, 3, 15) : QDate(2024, 3, 10);
    for (const taxforms::PppPdPeriod& period :
         {taxforms::PppPdPeriod::ofMonth(3), taxforms::PppPdPeriod::ofDate(paid)}) {
        SCOPED_TRACE(period.byMonth ? "by month" : "by day");
        inYear(u"delete from ppp_pd"_s);
        EXPECT_EQ(taxforms::FillPppPd((*w)->budzet, e, taxforms::PppPdSource::SalaryPrinciple, period), 2);
        EXPECT_EQ(rows(), reported);
    }

    setKind(QString());
    QString refusal;
    try {
        taxforms::FillPppPd((*w)->budzet, e, taxforms::PppPdSource::SalaryPrinciple, taxforms::PppPdPeriod::ofMonth(3));
    } catch (const taxforms::TaxFormRefusal& refused) {
        refusal = refused.message();
    }
    EXPECT_EQ(refusal, u"U „Konfiguracije "_s + code
                           + u"” nije popunjena vrsta prihoda za PPP-PD: „PPP_PD OVP:”. Bez nje šifra vrste prihoda "
                             "nije potpuna.\r\nOperacija otkazana."_s);
    EXPECT_EQ(rows(), reported) << "the rows of the last fill stay";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, CollectiveRunPayments,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

}  // namespace BRENVIK_UNITY_ID
}  // namespace
