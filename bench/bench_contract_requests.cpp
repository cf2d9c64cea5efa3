// Contract calculations of 10,000 lines (one person each): generating their
// Treasury requests, posting the calculation and posting its payment, each
// beside bare inserts of the same rows one statement per row.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 10000;

struct Env {
    bench::World world;
    qint64 calculation = 0;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '70092', '100200300')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        c.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=1000000, POJedinstven=0, AprKvZabrana=1"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (konto) values ('423591')"));
        c.exec(QStringLiteral("insert into Kor1God2024.knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
                              "('001X3', 2, '', '237111'), ('001X3', 3, '', '237511'), ('001X3', 4, '', '237411'), "
                              "('001X3', 5, '', '237611')"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun1, blnMV, "
                              "strRacunMV_Sifra) values ('Konstante', 'autor', 'PR01', 1, 'MV01')"));
        c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, m1, m1TK, m2, m2TK, m3, m3TK) "
                              "values ('423', 1e11, 1e11, 1e11, 1e11, 1e11, 1e11)"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, "
                              "Partija, JMBG, SifraStatusPIO, SifraOpstine) select 'autor', lpad(seq, 5, '0'), seq, "
                              "'Ime', concat('Prezime', seq), '160-1-1', 'P', '0101990710001', '01', '70092' "
                              "from seq_1_to_10000"));
        c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, DatumIsplate, "
                              "dtDatumPlacanja, IK) values (1, 'autor', '2024-03-10', '2024-03-15', '00001')"));
        calculation = static_cast<qint64>(c.scalar(QStringLiteral("select max(Record) from Kor1God2024.ugovorigl"))
                                              .toLongLong());
        c.exec(QStringLiteral("insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, "
                              "SifraZaposlenog, Neto, PorezDohodak, DoprinosPIO, PorezFondZarada, dblOdbitak, Konto, "
                              "IzF, KontoPlac, strPlacanje_Sifra) select %1, 1, 'autor', lpad(seq, 5, '0'), 3200, "
                              "400, 1000, 400, 10, '423591', '01', '791111', '240' from seq_1_to_10000")
                   .arg(calculation));
    }
};

Env* env = nullptr;

void clearDocuments()
{
    db::Connection& c = env->world.admin();
    for (const char* t : {"priloggla", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke5",
                          "prilogveza", "prilogveza1", "finglava", "finstavke"})
        c.exec(QStringLiteral("delete from Kor1God2024.") + QString::fromLatin1(t));
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=0, RecFin2=0, RecFin3=0"));
}

contracts::CalculationRef calculationRef()
{
    return {env->calculation, QStringLiteral("autor"), {}, {}, core::Edition::ProgramBudget};
}

/// The program's data module with the contract datasets, quiet.
struct Station {
    bench::QuietPrompter quiet;
    ui::Prompter* before = ui::installPrompter(&quiet);
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci = [this] {
        session.ContractKind = QStringLiteral("autor");
        session.RequestPrefix = QStringLiteral("7");
        auto p = bench::dataModule(env->world, session);
        contracts::CreateContractDatasets(*p, core::Edition::ProgramBudget);
        return p;
    }();
    ~Station() { ui::installPrompter(before); }
};

contracts::PostingDateChooser march20()
{
    return [] { return std::optional<QDate>(QDate(2024, 3, 20)); };
}

/// Runs `command` of the program once per iteration on an empty set of
/// documents, after `prepare` (not timed); counts the rows of `counted`.
void timedCommand(benchmark::State& state, const std::function<void(Station&)>& prepare,
                  const std::function<void(Station&)>& command, const char* counter, const QString& counted)
{
    Station s;
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        prepare(s);
        state.ResumeTiming();
        command(s);
    }
    state.counters[counter] = static_cast<double>(
        env->world.admin().scalar(QStringLiteral("select count(*) from Kor1God2024.") + counted).toLongLong());
}

void generate(Station& s)
{
    contracts::GenerateContractRequests(*s.podaci, calculationRef());
}

void BM_GenerateRequests(benchmark::State& state)
{
    timedCommand(state, [](Station&) {}, generate, "requests", QStringLiteral("priloggla1"));
}
BENCHMARK(BM_GenerateRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick: as many requests (each person's net and deduction), each
/// header, line and its two links inserted one statement each.
void BM_GenerateRequestsBare(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        for (int i = 0; i < 2 * kLines; ++i) {
            c.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (BrojZahteva, BrojNaloga, Iznos, vrstaDod, "
                                  "RecFinDod, SifraKomitenta) values ('%1', %1, 3190, 'autor', 1, '%2')")
                       .arg(700001 + i)
                       .arg(i));
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, EK, Iznos) "
                                  "values (last_insert_id(), 1, '423591', 3190)"));
            const QString line = QString::number(c.lastInsertId());
            c.exec(QStringLiteral("insert into Kor1God2024.prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos) values "
                                  "(%1, '237111', 'EK', 3190), (%1, '791111', 'IF', 3190)")
                       .arg(line));
        }
        c.exec(QStringLiteral("commit"));
    }
}
BENCHMARK(BM_GenerateRequestsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PostCalculation(benchmark::State& state)
{
    timedCommand(
        state, [](Station&) {},
        [](Station& s) { contracts::PostContractCalculation(*s.podaci, calculationRef(), march20()); }, "lines",
        QStringLiteral("finstavke"));
}
BENCHMARK(BM_PostCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick of both postings: `rows` journal lines inserted one
/// statement each under one header.
void bareJournal(benchmark::State& state, int rows)
{
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, Opis, "
                              "VrstaKnjige) values (1, 1, '018X3', 'x', 'Pomocna')"));
        const QString header = QString::number(c.lastInsertId());
        for (int i = 0; i < rows; ++i)
            c.exec(QStringLiteral("insert into Kor1God2024.finstavke (RecGla, SifraKonta, Potrazivanje, Dug, "
                                  "VrstaKnjige, SifProj, Opis) values (%1, '237111', 3190, 0, 'Pomocna', '%2', 'x')")
                       .arg(header)
                       .arg(i));
        c.exec(QStringLiteral("commit"));
    }
}

void BM_PostCalculationBare(benchmark::State& state)
{
    bareJournal(state, 2 * kLines);
}
BENCHMARK(BM_PostCalculationBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PostPayment(benchmark::State& state)
{
    timedCommand(
        state, generate,
        [](Station& s) { contracts::PostContractPayment(*s.podaci, calculationRef(), march20()); }, "lines",
        QStringLiteral("finstavke"));
}
BENCHMARK(BM_PostPayment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PostPaymentBare(benchmark::State& state)
{
    bareJournal(state, 8 * kLines);
}
BENCHMARK(BM_PostPaymentBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
