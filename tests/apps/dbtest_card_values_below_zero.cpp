// The rates, bases, amounts, hours, years and instalments of the cards and
// constants of pay, contracts, scholarships, compensations and foreign pay
// hold no value below zero, whichever of the program's datasets stores them:
// typed below zero, the value is refused naming its box and the box keeps
// what it had; zero and a value above it are saved.

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "compensations/CompensationDatasets.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ScholarshipDatasets.h"
#include "payroll/ForeignPayLists.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

using Values = std::vector<std::pair<QString, QVariant>>;

class CardValuesBelowZero : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const core::Edition edition = GetParam();
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        requests::SetBudgetEdition(**w, edition);
        codelists::CreateCodeListDatasets(**w, edition);
        contracts::CreateContractDatasets(**w, edition);
        codelists::EnsurePermanentEmployees(**w);
        compensations::CreateCompensationDatasets(**w, edition);
        contracts::SetScholarshipKind(**w, u"ucenik"_s);
        payroll::CreateForeignPayListDatasets(**w);
        codelists::EnsureConstantsDatasets(**w);
    }

    /// The dataset `name` as its window opens it: a code list by its own
    /// filter, the compensations' employees whole, a row of constants by
    /// `filter`.
    db::Dataset& open(const QString& name, const QString& filter)
    {
        db::Dataset* d = (*w)->dataset(name);
        if (!d)
            throw std::invalid_argument("no dataset " + name.toStdString());
        if (!filter.isEmpty()) {
            (*w)->RefreshIfChanged(*d, filter);
            if (d->filter() != filter)
                d->setFilter(filter);
        } else if (name == u"Zap"_s || name == u"tabStimulacijaZap"_s) {
            d->close();
            d->open();
        } else {
            codelists::OpenCodeList(**w, name);
        }
        return *d;
    }

    /// The refusal `d` gives when `field` is typed as `value`; empty when
    /// it takes it.
    static QString typed(db::Dataset& d, const QString& field, const QVariant& value)
    {
        try {
            d.field(field).setValue(value);
        } catch (const db::DbError& e) {
            return e.message();
        }
        return {};
    }

    /// What the row of `d` holds in `field` as stored (read on its own
    /// connection: the months' grid stores its rows with the next commit).
    QVariant stored(db::Dataset& d, const QString& field)
    {
        return d.connection().scalar(u"select "_s + field + u" from Kor1God2024."_s + d.tableName() + u" where Record="_s
                            + db::sql::integer(d.field(u"Record"_s).asInteger()));
    }

    podacitest::Workstation* w = nullptr;
};

QString belowZero(const QString& caption)
{
    return u"Polje „"_s + caption + u"” ne može biti manje od nule."_s;
}

TEST_P(CardValuesBelowZero, EachCardRefusesAValueBelowZeroByNameAndSavesZeroAndAbove)
{
    const Values person = {{u"Ime"_s, u"Ana"_s}, {u"Prezime"_s, u"Anic"_s}};
    const Values named = {{u"Naziv"_s, u"Prva"_s}};
    const QString autor = u"Sifrarnik='Konstante' and konstante='autor'"_s;
    const struct {
        const char* what;
        QString dataset;
        QString filter; ///< a row of constants: its row is changed (or made)
        Values row;     ///< a new row of a list is given these first
        QString field;
        QVariant below, above;
        QString caption;
    } cases[] = {
        // The permanent employee's card, and the compensations' list of the
        // same employees, which has no foreign-pay boxes of its own.
        {"years of service", u"ZaposleniStal"_s, {}, person, u"intRSGod_Preth"_s, -1, 12,
         u"Radni staž godina prethodni"_s},
        {"months of service", u"ZaposleniStal"_s, {}, person, u"intRSMes_Preth"_s, -1, 5,
         u"Radni staž meseci prethodni"_s},
        {"days of service", u"ZaposleniStal"_s, {}, person, u"intRSDan_Preth"_s, -3, 20,
         u"Radni staž dana prethodni"_s},
        {"hours worked", u"ZaposleniStal"_s, {}, person, u"dblBRSatiKojeJeRadio"_s, -8, 168,
         u"Broj sati koje je radio"_s},
        {"sick hours", u"ZaposleniStal"_s, {}, person, u"dblBolovanje"_s, -8, 16, u"Br.sati Bolovanje"_s},
        {"a coefficient through the compensations' employees", u"Zap"_s, {},
         {{u"Status"_s, u"stalno zaposlen"_s}, {u"Sifra"_s, u"0999"_s}, {u"Ime"_s, u"Bora"_s}},
         u"dblKoef"_s, -2.5, 2.5, u"Devizni koeficijent"_s},
        {"a supplement through the compensations' employees", u"Zap"_s, {},
         {{u"Status"_s, u"stalno zaposlen"_s}, {u"Sifra"_s, u"0998"_s}, {u"Ime"_s, u"Cica"_s}},
         u"dblRatniDodatak"_s, -5000, 15, u"Ratni dodatak"_s},
        // A person under contract.
        {"a person's amount", u"ZaposleniAutori"_s, {}, person, u"curUgVrste_Iznos"_s, -10000, 50000.55,
         u"Iznos"_s},
        {"a person's deduction", u"ZaposleniAutori"_s, {}, person, u"dblOdbitak"_s, -100, 1200, u"Odbitak"_s},
        // A contract kind, a salary configuration, a bonus configuration.
        {"a contract kind's amount", u"UgVrste"_s, {}, named, u"curUgVrste_Iznos"_s, -1, 30000, u"Iznos"_s},
        {"a salary configuration's amount", u"tabPlateKonf"_s, {}, named, u"curUgVrste_Iznos"_s, -1, 30000,
         u"Iznos"_s},
        {"the lowest base", u"tabPlateKonf"_s, {}, named, u"dblNajnizaOsn"_s, -1, 35000, u"Najniža osn."_s},
        {"the highest base", u"tabPlateKonf"_s, {}, named, u"dblNajvisaOsn"_s, -1, 500000, u"Najviša osn."_s},
        {"the tax rate", u"tabPlateKonf"_s, {}, named, u"dblStopaPorez"_s, -10, 10, u"Stopa porez"_s},
        {"the employee's pension rate", u"tabPlateKonf"_s, {}, named, u"dblStopaPIOZap"_s, -14, 14,
         u"Stopa PIO zaposleni"_s},
        {"the employee's health rate", u"tabPlateKonf"_s, {}, named, u"dblStopaZdrZap"_s, -5.15, 5.15,
         u"Stopa zdravstvo zaposleni"_s},
        {"the employee's unemployment rate", u"tabPlateKonf"_s, {}, named, u"dblStopaNezapZap"_s, -0.75, 0.75,
         u"Stopa nezaposlenost zaposleni"_s},
        {"the employer's pension rate", u"tabPlateKonf"_s, {}, named, u"dblStopaPIOPosl"_s, -10, 10,
         u"Stopa PIO poslodavac"_s},
        {"the employer's health rate", u"tabPlateKonf"_s, {}, named, u"dblStopaZdrPosl"_s, -5.15, 5.15,
         u"Stopa zdravstvo poslodavac"_s},
        {"the employer's unemployment rate", u"tabPlateKonf"_s, {}, named, u"dblStopaNezapPosl"_s, -0.75, 0.75,
         u"Stopa nezaposlenost poslodavac"_s},
        {"a bonus configuration's tax rate", u"tabStimulacijaKonf"_s, {}, named, u"dblStopaPorez"_s, -10, 10,
         u"Stopa porez"_s},
        {"a bonus person's amount", u"tabStimulacijaZap"_s, {}, {}, u"iznos"_s, -100, 5000, u"Iznos"_s},
        {"a bonus person's deduction", u"tabStimulacijaZap"_s, {}, {}, u"odbitak"_s, -100, 300, u"Odbitak"_s},
        // A scholarship holder's months, on the card and in the months' grid.
        {"January of a holder", u"Stipendisti"_s, {}, person, u"m1"_s, -5000, 5000, u"Januar"_s},
        {"December of a holder", u"Stipendisti"_s, {}, person, u"m12"_s, -5000, 5000, u"Decembar"_s},
        {"March in the months' grid", u"StipendijeMes"_s, u"status='stipendista' and kategorija='ucenik'"_s, {},
         u"m3"_s, -1, 7000, u"Mart"_s},
        // A compensation category, a country.
        {"a category's non-taxable amount", u"NaknadeKategorije"_s, {},
         {{u"Naziv"_s, u"Dnevnice"_s}, {u"kategorija"_s, u"sl. put u zemlji"_s}}, u"m1"_s, -2300, 2300,
         u"Neoporezivi iznos"_s},
        {"a country's per diem", u"Drzave"_s, {}, named, u"m1"_s, -60, 60, u"Dnevnica"_s},
        // The contract, scholarship and compensation constants.
        {"the contracts' income tax rate", u"KonstAutori"_s, autor, {}, u"AutoriPD"_s, -20, 20,
         u"Stopa poreza na dohodak"_s},
        {"the contracts' services tax rate", u"KonstAutori"_s, autor, {}, u"KorektivniFaktor"_s, -1, 1,
         u"Stopa poreza na usluge"_s},
        {"the contracts' pension rate", u"KonstAutori"_s, autor, {}, u"AutoriPIO"_s, -24, 24,
         u"Stopa doprinosa na PIO"_s},
        {"the contracts' health rate", u"KonstAutori"_s, autor, {}, u"Porodiljsko"_s, -10.3, 10.3,
         u"Stopa dopr za zdravstvo"_s},
        {"the scholarships' tax rate", u"StipendijeKonst"_s, autor, {}, u"StipendijePD"_s, -20, 20,
         u"Stopa poreza na dohodak"_s},
        {"the scholarships' normed costs", u"StipendijeKonst"_s, autor, {}, u"StipendijeNT"_s, -20, 20,
         u"Stopa normiranih troškova"_s},
        {"the pupils' non-taxable amount", u"StipendijeKonst"_s, autor, {}, u"StipendijeNIUc"_s, -1, 13200,
         u"Neoporezivi iznos stipendije za učenike"_s},
        {"the students' non-taxable amount", u"StipendijeKonst"_s, autor, {}, u"StipendijeNISt"_s, -1, 13200,
         u"Neoporezivi iznos stipendije za studente"_s},
        {"the sportsmen's non-taxable amount", u"StipendijeKonst"_s, autor, {}, u"StipendijeNISp"_s, -1, 13200,
         u"Neoporezivi iznos stipendije za sportiste"_s},
        {"the compensations' tax rate", u"KonstNaknade"_s, codelists::MonthFilter(1), {{u"Mesec"_s, 1}},
         u"StipendijePD"_s, -10, 10, u"Stopa poreza na dohodak"_s},
        {"public transport's non-taxable amount", u"KonstNaknade"_s, codelists::MonthFilter(1), {{u"Mesec"_s, 1}},
         u"StipendijeNIUc"_s, -4000, 4000, u"Neoporezivi iznos (javni prevoz)"_s},
        {"the price of a kilometre", u"KonstNaknade"_s, codelists::MonthFilter(1), {{u"Mesec"_s, 1}},
         u"CenaKilometar"_s, -20, 20.5, u"Cena po kilometru"_s},
        // The foreign-pay constants.
        {"a foreign-pay rate", u"tabPlate_KonstPorIDopr"_s, u"strVrsta='DevZarPorIDopr'"_s, {}, u"dblProcenat"_s,
         -5000, 10, u"Procenat"_s},
        {"the gross price of work", u"tabPlate_KonstOpste"_s, u"strVrsta='DevZarKonst'"_s, {},
         u"dblBrutoCenaRada"_s, -1, 3203.38, u"Bruto cena rada"_s},
        {"the net price of work", u"tabPlate_KonstOpste"_s, u"strVrsta='DevZarKonst'"_s, {}, u"dblNetoCenaRada"_s,
         -1, 2300, u"Neto cena rada"_s},
        {"the non-taxable amount", u"tabPlate_KonstOpste"_s, u"strVrsta='DevZarKonst'"_s, {},
         u"dblNeoporeziviIznos"_s, -6554, 6554, u"Neoporezivi iznos"_s},
        {"the length-of-service percentage", u"tabPlate_KonstOpste"_s, u"strVrsta='DevZarKonst'"_s, {},
         u"dblMRProcenat"_s, -0.4, 0.4, u"Minuli rad (procenat)"_s},
        {"the commission", u"tabPlate_KonstOpste"_s, u"strVrsta='DevZarKonst'"_s, {}, u"dblProvizija"_s, -0.4,
         0.4, u"Iznos provizije"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dataset.startsWith(u"tabStimulacija"_s) && GetParam() == core::Edition::Standard)
            continue; // the bonuses are of the program-budget edition alone
        db::Dataset& d = open(c.dataset, c.filter);
        if (c.filter.isEmpty() || d.isEmpty()) {
            d.append();
            for (const auto& [field, value] : c.row)
                d.field(field).setValue(value);
        } else {
            d.first();
            d.edit();
        }
        const QVariant before = d.field(c.field).value();
        EXPECT_EQ(typed(d, c.field, c.below), belowZero(c.caption));
        EXPECT_EQ(d.field(c.field).value(), before) << "the box keeps what it had";

        for (const QVariant& value : {QVariant(0), c.above}) {
            if (d.state() == db::Dataset::State::Browse)
                d.edit();
            ASSERT_EQ(typed(d, c.field, value), QString());
            ui::ScriptedPrompter p;
            ASSERT_NO_THROW(d.post());
            EXPECT_EQ(p.problems(), "");
            EXPECT_DOUBLE_EQ(stored(d, c.field).toDouble(), value.toDouble());
        }
    }
}

// A row given its list after the value was typed (a list's column set by
// code, an import's column order) is refused as it is stored, by the same
// name, and nothing of it is written.
TEST_P(CardValuesBelowZero, ARowToldItsListAfterTheValueIsRefusedAsItIsStored)
{
    db::Dataset& employees = open(u"Zap"_s, {});
    employees.append();
    for (const auto& [field, value] : Values{{u"Sifra"_s, u"0997"_s}, {u"Ime"_s, u"Dara"_s},
                                            {u"dblKlimatskiDodatak"_s, -300}, {u"Status"_s, u"stalno zaposlen"_s}})
        employees.field(field).setValue(value);
    QString refusal;
    try {
        employees.post();
    } catch (const db::DbError& e) {
        refusal = e.message();
        employees.cancel();
    }
    EXPECT_EQ(refusal, belowZero(u"Klimatski dodatak"_s));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Sifra='0997'"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, CardValuesBelowZero,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const ::testing::TestParamInfo<core::Edition>& e) {
                             return e.param == core::Edition::Standard ? std::string("Standard")
                                                                       : std::string("ProgramBudget");
                         });

} // namespace BRENVIK_UNITY_ID
} // namespace
