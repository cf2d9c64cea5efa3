// The compensation postings of a commuting calculation of 1,000 and 5,000
// employees: the calculation (a gross line, a net line per employee, a tax
// line) and the payment of one request per employee (four lines each), each
// one unit with its flag, beside bare inserts of the same journal rows.

#include "BenchDb.h"
#include "Workstation.h"

#include "compensations/CompensationPostings.h"
#include "platform/db/Connection.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The constructor lays down the rows that stay for the whole program run. What a posting uses up
// or changes is made again by calculationOf before each iteration.
struct Env {
    bench::World world;

    Env()
    {
        // The code '12345' comes back as IK in the calculation header and the request lines and as
        // SifraKorisnika in the requests, so it has to be changed in all of these places together.
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir) values (1, '12345')"));
        // Each employee made later points here through SifraOpstine '70092'. The row outlives the
        // rebuilds because calculationOf deletes only the rows of zaposleni with Status 'stalno
        // zaposlen'.
        world.admin().exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                                          "('Opstine', '70092', 1, 'Zvezdara')"));
    }
};

// Null at start-up, and nothing else here assigns it: main hands it to runBenchmarks, and the
// benchmarks dereference it without a check.
Env* env = nullptr;

/// A commuting calculation of `employees` permanent employees with one
/// request without a commitment each, nothing posted.
void calculationOf(int employees)
{
    db::Connection& c = env->world.admin();
    // The journal tables go too, so a posting from the previous iteration leaves nothing behind
    // and every run starts from the same state.
    bench::removeBenchRows(c, QStringLiteral("Kor1God2024"),
                           {u"finglava"_s, u"finstavke"_s, u"naknadegla"_s, u"naknadestavke"_s, u"priloggla1"_s,
                            u"prilogstavke1"_s});
    c.exec(QStringLiteral("delete from Kor1God2024.zaposleni where Status='stalno zaposlen'"));
    // The same padded seq links all the rows of one employee: number 7 is '00007' here and in the
    // calculation lines, and '00007SZ' in the request. lpad also cuts longer values, so above
    // 99,999 employees the codes would repeat (100,000 becomes '10000').
    c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraOpstine) "
                          "select 'stalno zaposlen', lpad(seq, 5, '0'), seq, 'Ime', concat('Prezime', seq), '70092' "
                          "from seq_1_to_%1")
               .arg(employees));
    c.exec(QStringLiteral("insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK, RecFin) "
                          "values (1, 'prevoz', '2024-04-05', 4, '12345', 1)"));
    // Read before the next insert, which would replace the connection's last id.
    const QString header = QString::number(c.lastInsertId());
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, Brojugovora, "
                          "BrojDokumenta, Neto, PorezDohodak, strProgram_Sifra, FK, strPASifra, IzF, PIF, PEK) select "
                          "%1, 'prevoz', lpad(seq, 5, '0'), '1', 1, 1500 + seq, 100, '0101', '912', '0001', '01', '00', "
                          "'1' from seq_1_to_%2")
               .arg(header)
               .arg(employees));
    c.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (BrojZahteva, SifraKorisnika, DatumIsplate, "
                          "SifraKomitenta, vrstaDod, RecFinDod, SifraPriprema) select lpad(seq, 6, '0'), '12345', "
                          "'2024-04-12', concat(lpad(seq, 5, '0'), 'SZ'), 'prevoz', 1, 1 from seq_1_to_%1")
               .arg(employees));
    // Each request gets one line whose amount equals the employee's Neto: request '000007' counts
    // as the number 7, giving 1507, the same as 1500 + seq in the calculation line. The select has
    // no filter and relies on priloggla1 holding only the requests just made.
    c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, IK, EK, IzF, Iznos) select "
                          "Record, 1, '12345', '422911', '01', 1500 + BrojZahteva from Kor1God2024.priloggla1"));
}

qint64 headerRecord()
{
    // Needs no condition because calculationOf leaves exactly one header in the table.
    return env->world.admin().scalar(QStringLiteral("select Record from Kor1God2024.naknadegla")).toLongLong();
}

/// A workstation whose prompts are answered quietly.
struct Station : bench::Workstation {
    Station() : bench::Workstation(env->world) {}
};

compensations::JournalChooser newJournal()
{
    // The question is ignored and a choice is always returned, so the posting never sees an empty
    // answer. The date matches the one bareJournal writes into its header.
    return [](const compensations::JournalQuestion&) {
        return std::optional<compensations::JournalChoice>(compensations::JournalChoice{QDate(2024, 4, 10)});
    };
}

using Posting = bool (*)(shell::TPodaciF&, qint64, core::Edition, const compensations::JournalChooser&);

/// Posts the calculation's `posting` into a new journal, the calculation
/// made again before each run.
void postCalculation(benchmark::State& state, Posting posting)
{
    // Built once ahead of the loop, so opening the workstation is not timed; the same one serves
    // all iterations while the rows beneath it are replaced.
    Station station;
    const auto employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        calculationOf(employees);
        state.ResumeTiming();
        if (!posting(*station.podaci, headerRecord(), core::Edition::ProgramBudget, newJournal()))
            state.SkipWithError("not posted");
    }
    state.counters["per_employee"] =
        benchmark::Counter(employees, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PostCommutingCalculation(benchmark::State& state)
{
    postCalculation(state, compensations::PostCommutingCalculation);
}
// Wall time includes the wait for the database, which this thread's CPU time would leave out. The
// fixed count keeps the library from repeating the untimed rebuild until it has gathered enough
// measured time.
BENCHMARK(BM_PostCommutingCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
    ->ArgsProduct({bench::sizes({1000, 5000})});

void BM_PostCommutingPayment(benchmark::State& state)
{
    // The payment runs on a calculation that has not been posted itself, since calculationOf only
    // prepares the rows.
    postCalculation(state, compensations::PostCommutingPayment);
}
BENCHMARK(BM_PostCommutingPayment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
    ->ArgsProduct({bench::sizes({1000, 5000})});

/// The yardstick: a journal header and `lines` journal rows per employee
/// inserted bare (one INSERT ... SELECT), its totals summed and the flag
/// set, in one transaction.
void bareJournal(benchmark::State& state, int linesPerEmployee)
{
    db::Connection& c = env->world.admin();
    // The rows go in as the posting writes them, the mark taken once.
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    const auto employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        calculationOf(employees);
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis, VrstaDod, RecFinDod) values ('Pomocna', 1, 1, '036X3', '2024-04-10', "
                              "'Knjiženje', 'prevozObr', 1)"));
        // The key ties the journal rows and the totals to this header, so it is taken before the
        // rows are inserted.
        const QString key = QString::number(c.lastInsertId());
        // The join with seq_1_to_%2 has no condition and so repeats each employee's row that many
        // times. Employee codes are unique within the status, so the join with zaposleni adds no
        // further rows.
        c.exec(QStringLiteral("insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, "
                              "VrstaKnjige, SifProj, Opis, VrstaDod, RecFinDod, IzF, FK, PEK, PIF, strProgram_Sifra, "
                              "PASifra) select %1, '232111', 0, s.Neto, 1, 'Pomocna', s.SifraZaposlenog, "
                              "concat('Neto | ', z.Ime, ' ', z.Prezime), 'prevozObr', 1, s.IzF, s.FK, s.PEK, s.PIF, "
                              "s.strProgram_Sifra, s.strPASifra from Kor1God2024.naknadestavke s join "
                              "Kor1God2024.zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' "
                              "join seq_1_to_%2 n")
                   .arg(key)
                   .arg(linesPerEmployee));
        // Runs after the rows are in, as it sums them. Every row has Dug 0, so dug becomes 0; with
        // 1,000 employees and four rows each, potrazuje is 4 * 2,000,500 = 8,002,000.
        c.exec(QStringLiteral("update Kor1God2024.finglava set dug=(select sum(Dug) from Kor1God2024.finstavke where "
                              "RecGla=%1), potrazuje=(select sum(Potrazivanje) from Kor1God2024.finstavke where "
                              "RecGla=%1) where Record=%1")
                   .arg(key));
        // Without a condition this touches just the one header that calculationOf made.
        c.exec(QStringLiteral("update Kor1God2024.naknadegla set RecFin3=1"));
        c.exec(QStringLiteral("commit"));
    }
    state.counters["per_employee"] =
        benchmark::Counter(employees, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Beside the calculation: one row per employee.
void BM_BareCalculationRows(benchmark::State& state)
{
    bareJournal(state, 1);
}
BENCHMARK(BM_BareCalculationRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
    ->ArgsProduct({bench::sizes({1000, 5000})});

/// Beside the payment: four rows per employee.
void BM_BarePaymentRows(benchmark::State& state)
{
    // The four rows of an employee are equal copies, so 5,000 employees give 20,000 rows on one
    // account.
    bareJournal(state, 4);
}
BENCHMARK(BM_BarePaymentRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
    ->ArgsProduct({bench::sizes({1000, 5000})});

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
