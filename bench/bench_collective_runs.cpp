// A collective run on the salary principle of N persons (`--rows=N`):
// the calculation with its lines and totals, then its requests (a
// commitment and a payment request for every obligation), beside bare
// inserts of the same rows one statement each.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "collective/runs/CollectiveRunRequests.h"
#include "collective/runs/CollectiveRunWriter.h"
#include "contracts/ContractDatasets.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

/// The persons of the run (`--rows=N`).
int personCount()
{
    return static_cast<int>(bench::benchRows(500));
}

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '70092', '100200300')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        c.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=1000, POJedinstven=0, AprKvZabrana=1"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (konto) values ('423591')"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun1, strRacunMV_Sifra, "
                              "strRacunMV2_Sifra) values ('Konstante', 'autor', 'PR01', 'MV01', 'MV02')"));
        c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, strPA, m1, m1TK, m2, m2TK, m3, m3TK) "
                              "values ('423', 'PA1', 1e11, 1e11, 1e11, 1e11, 1e11, 1e11)"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, "
                              "strSifraPlac_Sifra) values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254')"));
        c.exec(QStringLiteral(
            "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, dblStopaPorez, dblStopaPIOZap, "
            "dblStopaZdrZap, dblStopaNezapZap, dblStopaPIOPosl, dblStopaZdrPosl, dblStopaNezapPosl, dblNajvisaOsn, "
            "blnPlateMereVlade, strUgVrste_IKSifra, strUgVrste_EKSifra, strUgVrste_IzFSifra, strUgVrste_EK7Sifra, "
            "strUgVrste_SifPlSifra, strPASifra, strRacunPorez, strKontoPorez, strKontoPIOZap, strKontoZdrZap, "
            "strKontoNezapZap, strKontoPIOPosl, strKontoZdrPosl, strKontoNezapPosl, strKontoNeto) values "
            "('PlateKonf', 'P01', 1, 'Honorari', 10, 14, 5.15, 0.75, 11, 5.15, 0.75, 200000, 1, 'IK1', '423591', "
            "'01', '121111', '240', 'PA1', 'PR01', '237411', '237511', '237611', '237711', '237512', '237612', "
            "'237712', '237311')"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, "
                              "Partija, JMBG, strPlate_Sifra, curUgVrste_Iznos, blnPenzioner, dblOdbitak) select "
                              "'autor', lpad(seq, 5, '0'), seq, 'Ime', concat('Prezime', seq), '160-1-1', 'P', "
                              "'0101990710001', 'P01', 40000 + seq, seq % 7 = 0, 0 from seq_1_to_%1")
                   .arg(personCount()));
    }
};

Env* env = nullptr;

void clearDocuments()
{
    bench::clearYearTables(env->world, {"priloggla", "priloggla5", "prilogstavke", "prilogstavke5", "prilogveza",
                                        "ugovorigl", "ugovoristavke"});
}

/// The program's data module, quiet.
struct Station {
    bench::QuietPrompter quiet;
    ui::Prompter* before = ui::installPrompter(&quiet);
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci = [this] {
        session.RequestPrefix = QStringLiteral("7");
        auto p = bench::dataModule(env->world, session);
        contracts::CreateContractDatasets(*p, core::Edition::ProgramBudget);
        return p;
    }();
    ~Station() { ui::installPrompter(before); }
};

/// The run of the first `persons` persons (the others are unlinked).
void linkPersons(int persons)
{
    env->world.admin().exec(QStringLiteral("update Kor1God2024.zaposleni set strPlate_Sifra=if(SifraGla<=%1, 'P01', "
                                           "'') where Status='autor'")
                                .arg(persons));
}

void BM_SalaryPrincipleRun(benchmark::State& state)
{
    const auto kind = collective::CollectiveRunKind::SalaryPrinciple;
    linkPersons(personCount());
    Station s;
    const contracts::CollectiveChoice choice{QStringLiteral("P01"), QDate(2024, 3, 10), QDate(2024, 3, 15), 3};
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        db::Connection& c = s.podaci->budzet;
        const quint64 before = c.statementCount();
        const auto k = collective::ReadCollectiveConfiguration(c, kind, choice.kind);
        const auto lines = collective::CalculateCollectiveLines(kind, *k, collective::ReadCollectivePersons(c, kind, *k),
                                                                core::Edition::ProgramBudget);
        const auto header = collective::WriteCollectiveRun(c, kind, *k, choice, lines, core::Edition::ProgramBudget);
        collective::GenerateCollectiveRequests(*s.podaci, kind, *k, header.record, core::Edition::ProgramBudget);
        statements = c.statementCount() - before;
    }
    state.counters["statements"] = static_cast<double>(statements);
    db::Connection& a = env->world.admin();
    state.counters["lines"] =
        static_cast<double>(a.scalar(QStringLiteral("select count(*) from Kor1God2024.ugovoristavke")).toLongLong());
    state.counters["requests"] =
        static_cast<double>(a.scalar(QStringLiteral("select count(*) from Kor1God2024.priloggla")).toLongLong());
}
BENCHMARK(BM_SalaryPrincipleRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick: the header, a line per person, and per person and per
/// group obligation a commitment with its line and a payment request with
/// its line and two links, one statement each, in one transaction.
void BM_SalaryPrincipleRunBare(benchmark::State& state)
{
    const int persons = personCount();
    const int obligations = persons + 7;
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, "
                              "DatumIsplate) values (1, 'plate', 'P01', '2024-03-10')"));
        const QString header = QString::number(c.lastInsertId());
        for (int i = 0; i < persons; ++i)
            c.exec(QStringLiteral("insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, "
                                  "SifraZaposlenog, Bruto, PorezDohodak, DoprinosPIO, Neto, Konto) values "
                                  "(%1, 1, 'plate', '%2', 57061.34, 5706.13, 7988.59, 40000, '423591')")
                       .arg(header)
                       .arg(i));
        for (int i = 0; i < obligations; ++i) {
            c.exec(QStringLiteral("insert into Kor1God2024.priloggla5 (BrojZahteva, BrojNaloga, Iznos, vrstaDod, "
                                  "RecFinDod) values ('%1', %1, 40000, 'plate', 1)")
                       .arg(700001 + i));
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, Iznos, EK2) "
                                  "values (last_insert_id(), 1, '423591', 40000, '237311')"));
            c.exec(QStringLiteral("insert into Kor1God2024.priloggla (BrojZahteva, BrojNaloga, Iznos, vrstaDod, "
                                  "RecFinDod, strBrojZahtevaPO) values ('%1', %1, 40000, 'plate', 1, '%1')")
                       .arg(700001 + i));
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, EK, Iznos) "
                                  "values (last_insert_id(), 1, '423591', 40000)"));
            const QString line = QString::number(c.lastInsertId());
            c.exec(QStringLiteral("insert into Kor1God2024.prilogveza (RecGla, SifraKonta, Vrsta, Iznos) values "
                                  "(%1, '237311', 'EK', 40000), (%1, '121111', 'IF', 40000)")
                       .arg(line));
        }
        c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=1 where Record=") + header);
        c.exec(QStringLiteral("commit"));
    }
}
BENCHMARK(BM_SalaryPrincipleRunBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
