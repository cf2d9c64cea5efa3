// The Treasury requests of a commuting calculation of 1,000 and 5,000
// employees (each taxed half of them, one municipality): generated under
// the options' limit (a request without commitment per employee and one for
// the tax) and above it (a commitment and a request under it for each),
// beside bare INSERT ... SELECTs of the same header and line rows.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "compensations/CompensationRequests.h"
#include "platform/prompt/Prompter.h"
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
        world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, SifraOpstine, PIB) values "
                              "(1, '12345', '070', '104567890')"));
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza, AprKvZabrana) values (0, 1)"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1)"));
        c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                              "('422', '', '', '', '', 1e9, 1e9)"));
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
    for (const char* table : {"priloggla", "prilogstavke", "priloggla1", "prilogstavke1", "priloggla5",
                              "prilogstavke5", "naknadestavke", "naknadegla"})
        c.exec(QStringLiteral("delete from Kor1God2024.") + QString::fromLatin1(table));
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
struct Station {
    bench::QuietPrompter quiet;
    ui::Prompter* before = ui::installPrompter(&quiet);
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci = bench::dataModule(env->world, session);

    Station() { requests::SetBudgetEdition(*podaci, core::Edition::ProgramBudget); }
    ~Station() { ui::installPrompter(before); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;
};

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
}
BENCHMARK(BM_GenerateCommutingRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1});

/// The yardstick: the same header and line rows (a request per employee and
/// the tax's, with a commitment each above the limit) by INSERT ... SELECT,
/// in one transaction.
void BM_BareRequestInserts(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const auto lines = static_cast<int>(state.range(0));
    const bool committed = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        calculation(lines);
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        const QString rows = QStringLiteral(
            "select lpad(seq, 6, '0'), seq, 'prevoz', 1, s.Neto, s.SifraZaposlenog, z.Tekuciracun, z.Partija from "
            "Kor1God2024.naknadestavke s join Kor1God2024.zaposleni z on z.Sifra=s.SifraZaposlenog and "
            "z.Status='stalno zaposlen' join seq_1_to_5000 on seq=z.SifraGla union all select '999999', 999999, "
            "'prevoz', 1, sum(PorezDohodak), 'PR01', '840-1-11', '' from Kor1God2024.naknadestavke");
        for (const QString& n : committed ? QStringList{QStringLiteral("5"), QString()} : QStringList{QStringLiteral("1")}) {
            c.exec(QStringLiteral("insert into Kor1God2024.priloggla%1 (BrojZahteva, BrojNaloga, vrstaDod, RecFinDod, "
                                  "Iznos, SifraKomitenta, RacunKomitenta, GenBroj) ")
                       .arg(n)
                   + rows);
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke%1 (RecFin, RedniBroj, EK, IzF, Iznos, Opis) "
                                  "select Record, 1, '422111', '01', Iznos, 'Nakn.jav.prev. br: 1' from "
                                  "Kor1God2024.priloggla%1")
                       .arg(n));
        }
        c.exec(QStringLiteral("update Kor1God2024.naknadegla set RecFin=1 where Record=10"));
        c.exec(QStringLiteral("commit"));
    }
    state.counters["per_employee"] =
        benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareRequestInserts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1});

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
