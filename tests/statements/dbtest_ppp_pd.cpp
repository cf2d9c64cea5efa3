// The PPP-PD working table: which rows each source gives for a month, a
// payment date or every period, with which payment-kind codes and amounts,
// in both editions; that a fill replaces only its own source's rows, whole
// or not at all; and the initial fill of every source.

#include "../contracts/contract_world.h"
#include "taxform_world.h"

#include "contracts/ContractDatasets.h"
#include "contracts/LineCalculation.h"
#include "requests/data/BudgetChecks.h"
#include "statements/taxforms/PppPdFill.h"
#include "testutil/PodaciWorld.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using taxformtest::TaxFormWorld;
using taxforms::PppPdPeriod;
using taxforms::PppPdSource;

constexpr core::Edition kPb = core::Edition::ProgramBudget;
constexpr core::Edition kStd = core::Edition::Standard;

/// A row of `ppp_pd` as text: "surname|SVP|identifier kind|gross|tax base|tax|pension|health|unemployment|
/// employer pension|employer health|employer unemployment|untaxed" (NULL as "-").
QStringList rowsOf(TaxFormWorld& w, int kind)
{
    const db::ResultSet r = w.query(
        u"select StrPrezime, StrSifraVrstaPrimanja, IntVrstaIdentifikatora, DblBruto, DblOsnPorez, DblPorez, DblPIO, "
        "DblZdr, DblZapo, DblPIOPosl, DblZdrPosl, DblZapoPosl, DblPorOlaksice from ppp_pd where IntVrsta="_s
        + QString::number(kind) + u" order by StrPrezime, StrSifraVrstaPrimanja, DblBruto"_s);
    QStringList out;
    for (const auto& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"-"_s : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                                                                           : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

class PppPdFill : public TaxFormWorld {
protected:
    void SetUp() override
    {
        TaxFormWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        person(u"autor"_s, u"0001"_s, u"Ana"_s, u"Antic"_s, u"0101990710011"_s, u"02"_s, 0);
        person(u"autor"_s, u"0002"_s, u"Boris"_s, u"Bobic"_s, u"0202990710022"_s, {}, 3);
        person(u"stalno zaposlen"_s, u"0100"_s, u"Vera"_s, u"Vukic"_s, u"0303990710033"_s, {}, 1);
        person(u"stalno zaposlen"_s, u"0101"_s, u"Goran"_s, u"Gajic"_s, u"0404990710044"_s, u"05"_s, 1);
        person(u"UgVrste"_s, u"D01"_s, {}, {}, {});
        year(u"update zaposleni set strPPP_OVP='304' where Status='UgVrste'"_s);
        person(u"PlateKonf"_s, u"P01"_s, {}, {}, {});
        year(u"update zaposleni set strPPP_OVP='101' where Status='PlateKonf'"_s);
    }
};

TEST_F(PppPdFill, ContractsGiveOneRowPerLineWithTheirPaymentKindByMonthOrDate)
{
    // May: an author contract with the gross in BrutoDelo only, one with
    // both grosses 0, a work contract with and one without a sub-kind.
    const qint64 autor = contract(u"autor"_s, 1, u"301"_s, 5, QDate(2025, 6, 12), QDate(2025, 5, 28));
    contractLine(autor, u"autor"_s, 1, {u"0001"_s, 0, 480.75, 384.60, 38.46, 96.15, 0, 0, 346.14});
    contractLine(autor, u"autor"_s, 1, {u"0002"_s, 0, 0, 0, 0, 0, 0, 0, 0});
    const qint64 work = contract(u"delo"_s, 2, {}, 5, QDate(2025, 6, 10), QDate(2025, 5, 20), 1, u"D01"_s);
    contractLine(work, u"delo"_s, 2, {u"0002"_s, 1000, 0, 800, 80, 200, 10, 5, 700});
    const qint64 plainWork = contract(u"delo"_s, 3, {}, 4, QDate(2025, 6, 12), QDate(2025, 4, 20));
    contractLine(plainWork, u"delo"_s, 3, {u"0002"_s, 2500.5, 0, 2000.4, 200.04, 0, 0, 0, 2300});
    // A salary-principle calculation is not a contract of this source.
    const qint64 salary = contract(u"plate"_s, 1, {}, 5, QDate(2025, 6, 12), QDate(2025, 5, 28));
    contractLine(salary, u"plate"_s, 1, {u"0001"_s, 900, 0, 900, 90, 0, 0, 0, 600});

    struct Case {
        const char* what;
        core::Edition edition;
        PppPdPeriod period;
        int kind;
        QStringList rows;
    };
    const Case cases[] = {
        {"by month, program-budget edition: BrutoDelo stands in for a gross of 0", kPb, PppPdPeriod::ofMonth(5), 3,
         {u"Antic|102301000|1|480.75|384.60|38.46|96.15|0.00|0.00|0.00|0.00|0.00|96.15"_s,
          u"Bobic|1304000|3|1000.00|800.00|80.00|200.00|15.00|0.00|0.00|0.00|0.00|200.00"_s}},
        {"by payment date: the work contract without a sub-kind takes the constant", kPb,
         PppPdPeriod::ofDate(QDate(2025, 6, 12)), 3,
         {u"Antic|102301000|1|480.75|384.60|38.46|96.15|0.00|0.00|0.00|0.00|0.00|96.15"_s,
          u"Bobic|1302000|3|2500.50|2000.40|200.04|0.00|0.00|0.00|0.00|0.00|0.00|500.10"_s}},
        {"standard edition: kind 2, no row without a Bruto, no employer columns", kStd, PppPdPeriod::ofMonth(5), 2,
         {u"Bobic|1304000|3|1000.00|800.00|80.00|200.00|15.00|0.00|-|-|-|-"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taxforms::FillPppPd(budzet, c.edition, PppPdSource::Contracts, c.period);
        EXPECT_EQ(rowsOf(*this, c.kind), c.rows);
    }
}

// Calculations of each contract kind entered as the calculation window
// enters them, each line calculated as it is saved, for the PPP-PD fill.
class PppPdOfEnteredCalculations : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        contracttest::InsertContractSetting(admin);
        // Income tax 10 %, pension 25 %, health 10 %, services tax 20 %; the
        // payment kinds a new calculation of each kind takes.
        inYear(u"update sifrarnici set AutoriPD=10, AutoriPIO=25, Porodiljsko=10, KorektivniFaktor=20, "
               "strOVPAutor='301', strOVPDelo='302', strOVPAngazovanje='303' where Sifrarnik='Konstante'"_s);
        inYear(u"update zaposleni set strPPP_VrstaPrimaocaSifra='02' where Status='autor' and Sifra='0001'"_s);
    }

    /// A calculation of `kind` with one line of `person` at the gross
    /// `gross`, entered on a workstation of its own.
    void enter(int id, const QString& kind, const QString& person, double gross)
    {
        podacitest::Workstation& w = login(id, u"user"_s + QString::number(id), u"Ana Anic"_s);
        contracts::CreateContractDatasets(*w, kPb);
        requests::SetBudgetEdition(*w, kPb);
        contracttest::EnterCalculation(w, kind, {{person, gross, contracts::kGross, 0}});
    }
};

// The return reports per person the health contribution the calculation
// computed and the requests paid, wherever the contract's kind keeps it: an
// author fee's in PorezFondZarada, a work or engagement contract's in
// ZdrPrimaoc (a work contract's services tax with it).
TEST_F(PppPdOfEnteredCalculations, EveryContractKindReportsTheHealthContributionItsCalculationComputed)
{
    // Each with normed costs of 20 %, paid on 10 March:
    // - an author fee of 60 000: taxable 48 000, tax 4 800, pension 12 000,
    //   health 4 800 (net 38 400);
    // - a work contract of 12 000 with its services tax of 12 000 × 20/120
    //   = 2 000: gross 10 000, taxable 8 000, tax 800, pension 2 000, health
    //   800, reported with the services tax as 2 800;
    // - an engagement of 30 000: taxable 24 000, tax 2 400, pension 6 000,
    //   health 2 400.
    enter(1, u"autor"_s, u"0001"_s, 60000);
    enter(2, u"delo"_s, u"0002"_s, 12000);
    enter(3, u"angazovanje"_s, u"0001"_s, 30000);
    podacitest::Workstation& w = stations.front();
    for (const core::Edition edition : {kPb, kStd}) {
        SCOPED_TRACE(edition == kPb ? "program-budget edition" : "standard edition");
        taxforms::FillPppPd(w->budzet, edition, PppPdSource::Contracts, PppPdPeriod::ofMonth(3));
        EXPECT_EQ(yearRows(u"select StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblPIO, DblZdr from "
                           "ppp_pd where IntVrsta="_s
                           + QString::number(taxforms::PppPdKind(edition, PppPdSource::Contracts))
                           + u" order by DblBruto"_s),
                  (QStringList{u"1302000|10000.00|8000.00|800.00|2000.00|2800.00"_s,
                               u"102303000|30000.00|24000.00|2400.00|6000.00|2400.00"_s,
                               u"102301000|60000.00|48000.00|4800.00|12000.00|4800.00"_s}));
    }
}

// A return whose payment-kind codes would lack the payment kind of a
// constant left empty is refused naming the constant, and the rows of the
// last fill stay as they were.
TEST_F(PppPdFill, AnEmptyPaymentKindOfTheConstantsRefusesTheFillNamingIt)
{
    const QString refused = u"U „%1” nije popunjena vrsta prihoda za PPP-PD: „%2”. Bez nje šifra vrste prihoda "
                            "nije potpuna.\r\nOperacija otkazana."_s;
    const qint64 autor = contract(u"autor"_s, 1, {}, 5, QDate(2025, 6, 12), QDate(2025, 5, 28));
    contractLine(autor, u"autor"_s, 1, {u"0001"_s, 1000, 0, 800, 80, 208, 0, 0, 600});
    const qint64 engagement = contract(u"angazovanje"_s, 2, u"305"_s, 5, QDate(2025, 6, 12), QDate(2025, 5, 20));
    contractLine(engagement, u"angazovanje"_s, 2, {u"0002"_s, 500, 0, 400, 40, 104, 0, 41, 300});
    // A work contract of sub-kind D01 takes the sub-kind's payment kind.
    const qint64 work = contract(u"delo"_s, 3, {}, 5, QDate(2025, 6, 12), QDate(2025, 5, 22), 1, u"D01"_s);
    contractLine(work, u"delo"_s, 3, {u"0002"_s, 700, 0, 560, 56, 140, 0, 56, 448});
    compensation(u"put"_s, u"0100"_s, 5, QDate(2025, 5, 10), 5, QDate(2025, 5, 10), 1000, 100, 1100);
    taxforms::FillPppPd(budzet, kPb, PppPdSource::Contracts, PppPdPeriod::ofMonth(5));
    const QStringList before = rowsOf(*this, 3);
    ASSERT_EQ(before.size(), 3);
    const struct {
        const char* what;
        const char* emptied; // the statement that empties it
        PppPdSource source;
        QString refusal; // empty: the fill runs
    } cases[] = {
        {"the author fees' kind", "update sifrarnici set strOVPAutor=''", PppPdSource::Contracts,
         refused.arg(u"Konstante za obracun autorskih honorara"_s, u"Autorski honorar:"_s)},
        // The engagement contract has a payment kind of its own.
        {"the engagement contracts' kind", "update sifrarnici set strOVPAngazovanje=''", PppPdSource::Contracts,
         QString()},
        {"the compensations' kind", "update sifrarnici set strOVPNaknade=''", PppPdSource::Compensations,
         refused.arg(u"Konstante za naknade troskova"_s, u"OVP Sl.put i dv.dnevnice:"_s)},
        // Its sub-kind's kind: the constants' work-contract kind does not stand in for it.
        {"the work contract's sub-kind's kind", "update zaposleni set strPPP_OVP='' where Status='UgVrste'",
         PppPdSource::Contracts, refused.arg(u"Vrste ugovora D01"_s, u"PPP_PD OVP:"_s)},
        {"the work contract's sub-kind gone", "update zaposleni set Sifra='D02' where Status='UgVrste'",
         PppPdSource::Contracts, refused.arg(u"Vrste ugovora D01"_s, u"PPP_PD OVP:"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        year(QString::fromLatin1(c.emptied));
        QString refusal;
        try {
            taxforms::FillPppPd(budzet, kPb, c.source, PppPdPeriod::ofMonth(5));
        } catch (const taxforms::TaxFormRefusal& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(rowsOf(*this, 3), before);
        year(u"update sifrarnici set strOVPAutor='301', strOVPAngazovanje='303', strOVPNaknade='302'"_s);
        year(u"update zaposleni set Sifra='D01', strPPP_OVP='304' where Status='UgVrste'"_s);
    }
    EXPECT_TRUE(before.contains(u"Bobic|1304000|3|700.00|560.00|56.00|140.00|56.00|0.00|0.00|0.00|0.00|140.00"_s))
        << before.join(u'\n').toStdString();
}

TEST_F(PppPdFill, CompensationsAndTransportKeepApartAndReplaceOnlyTheirOwnRows)
{
    // March: a business trip with tax, one without tax, and transport; a
    // transport line of February.
    compensation(u"put"_s, u"0100"_s, 3, QDate(2025, 3, 20), 3, QDate(2025, 3, 25), 1000, 100, 1200);
    compensation(u"put"_s, u"0101"_s, 3, QDate(2025, 3, 20), 3, QDate(2025, 3, 25), 500, 0, 500);
    compensation(u"prevoz"_s, u"0101"_s, 3, QDate(2025, 3, 20), 3, QDate(2025, 3, 25), 300, 30, 300);
    compensation(u"prevoz"_s, u"0100"_s, 2, QDate(2025, 2, 20), 2, QDate(2025, 2, 25), 200, 20, 200);
    year(u"insert into ppp_pd (StrPrezime, IntVrsta) values ('Stari', 8), ('Drugi', 3)"_s);

    taxforms::FillPppPd(budzet, kPb, PppPdSource::Compensations, PppPdPeriod::ofMonth(3));
    EXPECT_EQ(rowsOf(*this, 7), QStringList{u"Vukic|101312000|1|1000.00|1000.00|100.00|0.00|0.00|0.00|0.00|0.00|"
                                            "0.00|200.00"_s})
        << "the employee without a recipient kind gets 01, the month's constants; no row without tax";
    taxforms::FillPppPd(budzet, kPb, PppPdSource::Transport, PppPdPeriod::ofMonth(3));
    EXPECT_EQ(rowsOf(*this, 8),
              QStringList{u"Gajic|105319000|1|300.00|300.00|30.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"_s})
        << "the old transport row is replaced";
    EXPECT_EQ(rowsOf(*this, 7).size(), 1) << "the compensation rows stay";
    EXPECT_EQ(scalar(u"select count(*) from ppp_pd where IntVrsta=3"_s).toInt(), 1) << "other sources' rows stay";

    // The standard edition: both fill kind 3, compensations without
    // transport and transport only, by month and by payment date alike.
    struct Case {
        const char* what;
        PppPdSource source;
        PppPdPeriod period;
        QStringList surnames;
    };
    const Case cases[] = {
        {"compensations by month", PppPdSource::Compensations, PppPdPeriod::ofMonth(3), {u"Vukic"_s}},
        {"compensations by date", PppPdSource::Compensations, PppPdPeriod::ofDate(QDate(2025, 3, 25)), {u"Vukic"_s}},
        {"transport by month", PppPdSource::Transport, PppPdPeriod::ofMonth(3), {u"Gajic"_s}},
        {"transport by date", PppPdSource::Transport, PppPdPeriod::ofDate(QDate(2025, 3, 20)), {u"Gajic"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taxforms::FillPppPd(budzet, kStd, c.source, c.period);
        QStringList surnames;
        for (const QString& r : rowsOf(*this, 3))
            surnames << r.section(u'|', 0, 0);
        EXPECT_EQ(surnames, c.surnames);
    }
    EXPECT_EQ(rowsOf(*this, 3).value(0).section(u'|', 9), u"-|-|-|-"_s) << "no employer columns";
}

TEST_F(PppPdFill, SalaryPrincipleRowsByMonthOrDateInBothEditions)
{
    const qint64 may = contract(u"plate"_s, 1, {}, 5, QDate(2025, 6, 5), QDate(2025, 5, 30), 1, u"P01"_s);
    Line l{u"0001"_s, 1000, 0, 700, 70, 100, 0, 50, 500};
    l.unemployment = 5, l.employerPension = 110, l.employerHealth = 51.5, l.employerUnemployment = 7.5;
    contractLine(may, u"plate"_s, 1, l);
    const qint64 june = contract(u"plate"_s, 2, {}, 6, QDate(2025, 7, 5), QDate(2025, 6, 30));
    contractLine(june, u"plate"_s, 2, {u"0002"_s, 0, 300, 300, 30, 0, 0, 0, 200});

    const QString mayRow = u"Antic|101101000|1|1000.00|700.00|70.00|210.00|101.50|12.50|-|-|-|-"_s;
    for (core::Edition e : {kPb, kStd}) {
        SCOPED_TRACE(e == kPb ? "program-budget edition" : "standard edition");
        const int kind = taxforms::PppPdKind(e, PppPdSource::SalaryPrinciple);
        taxforms::FillPppPd(budzet, e, PppPdSource::SalaryPrinciple, PppPdPeriod::ofMonth(5));
        EXPECT_EQ(rowsOf(*this, kind), QStringList{mayRow}) << "employee and employer contributions together";
        taxforms::FillPppPd(budzet, e, PppPdSource::SalaryPrinciple, PppPdPeriod::ofDate(QDate(2025, 6, 5)));
        EXPECT_EQ(rowsOf(*this, kind), QStringList{mayRow});
        taxforms::FillPppPd(budzet, e, PppPdSource::SalaryPrinciple, PppPdPeriod::ofMonth(6));
        EXPECT_TRUE(rowsOf(*this, kind).isEmpty()) << "a Bruto of 0 gives no row, whatever BrutoDelo holds";
    }
    EXPECT_EQ(taxforms::SalaryPrincipleCalculationDate(budzet, QDate(2025, 6, 5)), QDate(2025, 5, 30));
    EXPECT_FALSE(taxforms::SalaryPrincipleCalculationDate(budzet, QDate(2025, 6, 6)).isValid());
}

TEST_F(PppPdFill, ATextTooLongForItsColumnRefusesTheFillNamingThePersonAndKeepsTheOldRows)
{
    person(u"autor"_s, u"0003"_s, u"Dragan"_s, u"Dugoprezimenic-Predugackovic-Nikolic"_s, u"0505990710055"_s);
    const qint64 h = contract(u"autor"_s, 1, u"301"_s, 5, QDate(2025, 6, 12), QDate(2025, 5, 28));
    contractLine(h, u"autor"_s, 1, {u"0001"_s, 100, 0, 80, 8, 20, 0, 0, 72});
    contractLine(h, u"autor"_s, 1, {u"0003"_s, 100, 0, 80, 8, 20, 0, 0, 72});
    year(u"insert into ppp_pd (StrPrezime, IntVrsta) values ('Stari', 3)"_s);
    try {
        taxforms::FillPppPd(budzet, kPb, PppPdSource::Contracts, PppPdPeriod::ofMonth(5));
        ADD_FAILURE() << "the fill went through";
    } catch (const taxforms::TaxFormRefusal& e) {
        EXPECT_EQ(e.message(), u"Lice Dugoprezimenic-Predugackovic-Nikolic Dragan (JMBG 0505990710055): prezime "
                               "\"Dugoprezimenic-Predugackovic-Nikolic\" ima vise od 30 znakova, koliko prima "
                               "PPP-PD.\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(scalar(u"select group_concat(StrPrezime) from ppp_pd where IntVrsta=3"_s).toString(), u"Stari"_s);

    // The initial fill goes on with the other sources and names this one.
    const QStringList failed = taxforms::FillPppPdInitial(budzet);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].startsWith(u"Ugovori: Lice Dugoprezimenic"_s)) << failed[0].toStdString();
    EXPECT_EQ(scalar(u"select group_concat(StrPrezime) from ppp_pd where IntVrsta=3"_s).toString(), u"Stari"_s);
}

TEST_F(PppPdFill, TheInitialFillLeavesTheSixSourcesOfEveryPeriodOnly)
{
    const qint64 autor = contract(u"autor"_s, 1, u"301"_s, 5, QDate(2025, 6, 12), QDate(2025, 5, 28));
    contractLine(autor, u"autor"_s, 1, {u"0001"_s, 100, 0, 80, 8, 20, 0, 0, 72});
    const qint64 autorJune = contract(u"autor"_s, 2, u"301"_s, 6, QDate(2025, 7, 12), QDate(2025, 6, 28));
    contractLine(autorJune, u"autor"_s, 2, {u"0001"_s, 50, 0, 40, 4, 10, 0, 0, 36});
    const qint64 salary = contract(u"plate"_s, 1, {}, 5, QDate(2025, 6, 5), QDate(2025, 5, 30), 1, u"P01"_s);
    Line l{u"0002"_s, 1000, 0, 700, 70, 100, 0, 50, 500};
    l.unemployment = 5, l.employerPension = 110, l.employerHealth = 51.5, l.employerUnemployment = 7.5;
    contractLine(salary, u"plate"_s, 1, l);
    compensation(u"put"_s, u"0100"_s, 3, QDate(2025, 3, 20), 3, QDate(2025, 3, 25), 1000, 100, 1200);
    compensation(u"prevoz"_s, u"0101"_s, 2, QDate(2025, 2, 20), 2, QDate(2025, 2, 25), 200, 20, 200);
    // Payouts: an employee's two lines of one kind summed, a person outside
    // employment, and a line whose gross is 0.
    year(u"insert into ppp_gla (Record, SifraPromene) values (1, '02'), (2, '03')"_s);
    year(u"insert into ppp_stavke (RecGla, SifraFizLica, SVP, Bruto, PriznatiTroskovi, OporezivaOsnovica, PD, PIO, "
         "Zdravstvo, Nezaposlenost, PIOPosl, ZdravstvoPosl, NezaposlenostPosl) values "
         "(1, '0100', '101101000', 100, 0, 100, 10, 14, 5.15, 0.75, 11, 5.15, 0.75),"
         "(1, '0100', '101101000', 50.5, 0, 50.5, 5, 7, 2, 0, 0, 0, 0),"
         "(2, '0002', '102601000', 300, 60, 240, 24, 0, 0, 0, 0, 0, 0),"
         "(2, '0001', '102601000', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s);
    year(u"insert into ppp_pd (StrPrezime, IntVrsta) values ('Standardni', 4), ('Bez izvora', NULL)"_s);

    EXPECT_EQ(taxforms::FillPppPdInitial(budzet), QStringList());
    const db::ResultSet kinds = query(u"select IntVrsta, count(*) from ppp_pd group by IntVrsta order by IntVrsta"_s);
    QStringList counts;
    for (const auto& r : kinds.rows)
        counts << r[0].toString() + u'x' + r[1].toString();
    EXPECT_EQ(counts, (QStringList{u"2x1"_s, u"3x2"_s, u"6x1"_s, u"7x1"_s, u"8x1"_s, u"9x1"_s}));
    EXPECT_EQ(rowsOf(*this, 9),
              QStringList{u"Bobic|101150000|3|1000.00|700.00|70.00|100.00|50.00|5.00|110.00|51.50|7.50|300.00"_s})
        << "salary-principle rows of kind 150 with the employer's contributions apart";
    EXPECT_EQ(rowsOf(*this, 6),
              QStringList{u"Vukic|101101000|1|150.50|150.50|15.00|21.00|7.15|0.75|11.00|5.15|0.75|0.00"_s});
    EXPECT_EQ(rowsOf(*this, 2),
              QStringList{u"Bobic|102601000|3|300.00|240.00|24.00|0.00|0.00|0.00|0.00|0.00|0.00|60.00"_s});
    EXPECT_EQ(rowsOf(*this, 7).value(0).section(u'|', 1, 3), u"101302000|1|1200.00"_s)
        << "every period: January's constants and the whole gross";
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
