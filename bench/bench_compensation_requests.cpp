// The Treasury requests of a commuting calculation of 1,000 and 5,000
// employees (each taxed half of them, one municipality): generated under
// the options' limit (a request without commitment per employee and one for
// the tax) and above it (a commitment and a request under it for each),
// beside bare INSERT ... SELECTs of the same header and line rows.
// BRENVIK_BENCH_YEAR (or --year=N) runs it on a loaded year of N ledger
// lines (LoadedYear.h) whose class 422 holds the calculation's budget line;
// the year's own rows stay and are left out of the comparison.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "Workstation.h"
#include "TableState.h"

#include "compensations/CompensationRequests.h"
#include "requests/data/BudgetChecks.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) values "
                                                    "(1, '12345', '070', '104567890')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza, AprKvZabrana) values (0, 1)"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1)"));
        if (const qint64 year = bench::loadedYearLines(); year > 0)
            bench::fillLoadedYear(c, QStringLiteral("Kor1God2024"), year, {QStringLiteral("422"), {}, {}, {}, {}});
        else
            c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) "
                                  "values ('422', '', '', '', '', 1e9, 1e9)"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, Racun1) values "
                              "('Konstante', 'naknade', 4, 'PR01')"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values "
                              "('primaoc', 'PR01', 'Poreska uprava', '840-1-11'), ('Opstine', '070', 'Zvezdara', '')"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraOpstine, "
                              "Tekuciracun, Partija) select 'stalno zaposlen', lpad(seq, 5, '0'), seq, 'Ime', "
                              "concat('Prezime', seq), '070', concat('160-', seq), concat('P-', seq) from "
                              "seq_1_to_5000"));
    }
};

Env* env = nullptr;

/// Commuting calculation 1 (key 10) of `lines` employees, half of them taxed.
void calculation(int lines)
{
    db::Connection& c = env->world.admin();
    bench::clearYearTables(env->world, {"priloggla", "prilogstavke", "priloggla1", "prilogstavke1", "priloggla5",
                                        "prilogstavke5", "naknadestavke", "naknadegla"});
    c.exec(QStringLiteral("insert into Kor1God2024.naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec, IK, "
                          "FK) values (10, 1, 'prevoz', '2024-04-09', 4, '00001', '')"));
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojDokumenta, "
                          "BrojObracuna, Brojugovora, Konto, IzF, KontoPlac, Neto, PorezDohodak) select 10, 'prevoz', "
                          "lpad(seq, 5, '0'), 1, 1, concat('U-', seq), '422111', '01', '121', 1500 + seq, "
                          "if(seq mod 2 = 0, 120.5, 0) from seq_1_to_%1")
               .arg(lines));
}

void limit(const char* amount)
{
    env->world.admin().exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=") + QString::fromLatin1(amount));
}

/// A workstation of the program-budget edition, its prompts answered quietly.
struct Station : bench::Workstation {
    Station() : bench::Workstation(env->world)
    {
        requests::SetBudgetEdition(*podaci, core::Edition::ProgramBudget);
    }
};

/// The requests of the calculation: headers, and lines by their header's
/// number, keys left out; the calculation's mark.
QStringList requestState()
{
    db::Connection& c = env->world.admin();
    QStringList state;
    for (const QString& n : {QStringLiteral("5"), QString(), QStringLiteral("1")})
        state << bench::requestTablesState(c, n);
    state << bench::tableState(c, QStringLiteral("select RecFin from Kor1God2024.naknadegla"));
    return state;
}

/// What the program left per size and limit, for the yardstick to match.
QHash<std::pair<int, int>, QStringList> programRequests;

/// The arguments of the generation and of its yardstick, which compares its
/// rows with the generation's of the same arguments: range 0 the employees,
/// range 1 whether above the limit.
void employeesAtBothLimits(benchmark::internal::Benchmark* b)
{
    for (int64_t aboveLimit : {0, 1})
        for (int64_t employees : bench::sizes({1000, 5000}))
            b->Args({employees, aboveLimit});
}

/// Range 0: employees; range 1: 1 above the limit (commitments), 0 under it.
void BM_GenerateCommutingRequests(benchmark::State& state)
{
    Station station;
    const auto lines = static_cast<int>(state.range(0));
    limit(state.range(1) ? "0" : "1000000000");
    for (auto _ : state) {
        state.PauseTiming();
        calculation(lines);
        state.ResumeTiming();
        if (!compensations::GenerateCommutingRequests(*station.podaci, 10))
            state.SkipWithError("generation refused");
    }
    state.counters["per_employee"] =
        benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    programRequests.insert({lines, static_cast<int>(state.range(1))}, requestState());
    if (qEnvironmentVariableIsSet("BENCH_DUMP"))
        for (const QString& r : programRequests.value({lines, static_cast<int>(state.range(1))}))
            std::fprintf(stderr, "%s\n", qPrintable(r));
}
BENCHMARK(BM_GenerateCommutingRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(employeesAtBothLimits);

/// A model-97 reference's two check digits of `digits` (an SQL expression),
/// as SQL.
QString checkDigits(const QString& digits)
{
    return QStringLiteral("lpad(98 - mod(cast(concat(%1, '00') as decimal(38)), 97), 2, '0')").arg(digits);
}

/// The yardstick, written apart from the program: the plan of the requests
/// (the tax of each municipality, then each employee's net) into a temporary
/// table by two INSERT ... SELECTs from the calculation's lines, the
/// employees, the firm and the tax recipient; then one INSERT ... SELECT per
/// table: under the limit the requests and their lines, above it the
/// commitments, their lines, the requests under them and their lines; and
/// the calculation's mark, in one transaction.
void generateAsDba(db::Connection& c, bool committed)
{
    const QString y = QStringLiteral("Kor1God2024.");
    c.exec(QStringLiteral("start transaction"));
    c.exec(QStringLiteral("create temporary table %1plan (n int primary key, Iznos double, BrojDok varchar(50), Modul "
                          "int, GenBroj varchar(50), SifraKomitenta varchar(20), RacunKomitenta varchar(30), "
                          "SifraPlacanja varchar(10), vrstaUpl varchar(20), EK2 varchar(10), EK2Zahteva varchar(10), "
                          "Komponenta varchar(20))")
               .arg(y));
    c.exec(QStringLiteral(
               "insert into %1plan select row_number() over (order by z.SifraOpstine), sum(coalesce(s.PorezDohodak, "
               "0) - coalesce(s.PrethodniIznosPD, 0)), if(%2, 'PPP PD', 'PP OPJ-8'), 97, concat(%3, '-', "
               "z.SifraOpstine, '-', k.PIB), r.Sifra, r.ZiroRacun, coalesce(r.strSifraPlac_Sifra, ''), if(%2, "
               "'NetoNaknada', 'PorezNaknada'), '232211', null, 'porez' from %1naknadestavke s join %1zaposleni z on "
               "z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' join konfiguracija.kor k on k.Broj=1 join "
               "%1sifrarnici t on t.Sifrarnik='Konstante' and t.Konstante='naknade' join %1zaposleni r on "
               "r.Status='primaoc' and r.Sifra=t.Racun1 where s.RecGla=10 group by z.SifraOpstine having sum(s.PorezDohodak) > 0")
               .arg(y, committed ? QStringLiteral("1") : QStringLiteral("0"),
                    checkDigits(QStringLiteral("concat(z.SifraOpstine, k.PIB)"))));
    c.exec(QStringLiteral(
               "insert into %1plan select (select count(*) from %1plan) + row_number() over (order by s.Record), "
               "s.Neto, s.Brojugovora, null, z.Partija, s.SifraZaposlenog, z.Tekuciracun, if(%2, if(exists (select "
               "1 from %1naknadestavke x where x.RecGla=10 and x.PorezDohodak > 0), '240', '241'), ''), "
               "'NetoNaknada', '232111', '', 'neto' from %1naknadestavke s join %1zaposleni z on z.Sifra=s.SifraZaposlenog "
               "and z.Status='stalno zaposlen' where s.RecGla=10 and s.Neto > 0")
               .arg(y, committed ? QStringLiteral("1") : QStringLiteral("0")));
    const QString columns = QStringLiteral(
        "BrojNaloga, Iznos, SifraKorisnika, DatumIsplate, BrojZahteva, Sravnjen, Validate, Zaklj, BrojDok, Modul, "
        "GenBroj, SifraKomitenta, PratecaDokumentacija, RacunKomitenta, vrstaDod, RecFinDod, Overava, Odobrava, "
        "Priprema, SifraPriprema, pripremaDatum, overavaDatum, odobravaDatum, SifraPlacanja, VrstaDod2, "
        "strBrojZahtevaSuf");
    const QString values = QStringLiteral(
        "p.n, p.Iznos, k.SifraDir, h.DatumIsplate, lpad(p.n, 6, '0'), 1, 1, 1, p.BrojDok, p.Modul, p.GenBroj, "
        "p.SifraKomitenta, 'Ostalo', p.RacunKomitenta, h.Vrsta, h.BrojObracuna, coalesce(h.Overava, ''), "
        "coalesce(h.Odobrava, ''), 'Bench', 1, curdate(), curdate(), curdate(), p.SifraPlacanja, '', '24'");
    const QString planned = QStringLiteral("from %1plan p join %1naknadegla h on h.Record=10 join konfiguracija.kor k "
                                           "on k.Broj=1 order by p.n")
                                .arg(y);
    const QString lineColumns = QStringLiteral("RecFin, RedniBroj, Opis, IK, FK, EK, PEK, IzF, PIF, SP, Iznos, "
                                               "Obavezaizmirenja, Sravnjeno, Validate, Zaklj, DK, strProgram_Sifra");
    const QString lineValues = QStringLiteral(
        "g.Record, 1, concat('Nakn.jav.prev. br: ', h.BrojObracuna), h.IK, '', '422111', '', '01', '', '', p.Iznos, "
        "1, 1, 1, 1, k.SifraDir, ''");
    const QString ofHeaders = QStringLiteral("from %1%2 g join %1plan p on p.n=g.BrojNaloga join %1naknadegla h on "
                                             "h.Record=10 join konfiguracija.kor k on k.Broj=1 order by g.Record");
    if (!committed) {
        c.exec(QStringLiteral("insert into %1priloggla1 (%2, vrstaUpl, SvrhaPlacanja, Komponenta, SifraKomitentaGen) "
                              "select %3, p.vrstaUpl, '', p.Komponenta, p.SifraKomitenta %4")
                   .arg(y, columns, values, planned));
        c.exec(QStringLiteral("insert into %1prilogstavke1 (%2, PASifra, EK2) select %3, '', '' %4")
                   .arg(y, lineColumns, lineValues, ofHeaders.arg(y, QStringLiteral("priloggla1"))));
    } else {
        const QString stamped = QStringLiteral("0, curdate(), curdate(), '05', concat(lpad(p.n, 6, '0'), '-24')");
        c.exec(QStringLiteral("insert into %1priloggla5 (%2, blnTrezor, dattimCreated, dattimDokument, strDocType, "
                              "strBrojZahtevaDispl, Primalac) select %3, %4, concat('Naknada troskova javnog prevoza "
                              "br: ', h.BrojObracuna) %5")
                   .arg(y, columns, values, stamped, planned));
        c.exec(QStringLiteral("insert into %1prilogstavke5 (%2, DatumPlacanja, DatPl, promena, PASifra, EK2) select "
                              "%3, date_format(h.DatumIsplate, '%d.%m'), h.DatumIsplate, 0, '', p.EK2 %4")
                   .arg(y, lineColumns, lineValues, ofHeaders.arg(y, QStringLiteral("priloggla5"))));
        c.exec(QStringLiteral("insert into %1priloggla (%2, blnTrezor, dattimCreated, dattimDokument, strDocType, "
                              "strBrojZahtevaDispl, vrstaUpl, SvrhaPlacanja, strBrojZahtevaPO, strSvrha, Komponenta, "
                              "SifraKomitentaGen) select %3, %4, p.vrstaUpl, '', lpad(p.n, 6, '0'), concat('Naknada "
                              "troskova javnog prevoza br: ', h.BrojObracuna), p.Komponenta, p.SifraKomitenta %5")
                   .arg(y, columns, values, stamped, planned));
        c.exec(QStringLiteral("insert into %1prilogstavke (%2, BrojZahteva, PodRB, PASifra, EK2) select %3, "
                              "g.strBrojZahtevaPO, '01', '', p.EK2Zahteva %4")
                   .arg(y, lineColumns, lineValues, ofHeaders.arg(y, QStringLiteral("priloggla"))));
    }
    c.exec(QStringLiteral("update %1naknadegla set RecFin=1 where Record=10").arg(y));
    c.exec(QStringLiteral("drop temporary table %1plan").arg(y));
    c.exec(QStringLiteral("commit"));
}

/// The yardstick of each size and limit; fails when its rows differ from
/// the program's.
void BM_DbaRequestInserts(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const auto lines = static_cast<int>(state.range(0));
    const bool committed = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        calculation(lines);
        state.ResumeTiming();
        generateAsDba(c, committed);
    }
    state.counters["per_employee"] =
        benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!bench::sameState(QStringLiteral("commuting requests"), programRequests.value({lines, static_cast<int>(committed)}),
                          requestState()))
        state.SkipWithError("the yardstick's rows differ from the program's");
}
BENCHMARK(BM_DbaRequestInserts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(employeesAtBothLimits);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
