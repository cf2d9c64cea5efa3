// Posting 1,000 invoice payments (BRENVIK_BENCH_ROWS changes the count) end to end (each one unit: the payment and
// its document read under a lock, the purpose's accounts, the request, the
// series locks, a "015X3" order with its four lines and totals, the
// request's and the payment's marks), beside bare inserts of the same
// headers and lines (the rows a posting made once before the timing, every
// column as the posting filled it) with the same marks, one transaction per
// payment, without reads, locks or totals. The postings are removed again
// outside the timing.

#include "BenchDb.h"
#include "WrittenOrders.h"

#include "invoices/InvoicePostingUnits.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    const qint64 payments = bench::benchRows(1000);
    /// What a posting wrote for each payment: its order and the posting number.
    std::vector<std::pair<std::vector<bench::WrittenOrder>, qint64>> written;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, konto1, Konto2) "
                              "values ('Namene', 'N01', 1, 'Materijal', '123211', '291211')"));
        const QString n = QString::number(payments);
        // 1,000 invoices, each with one payment and the payment request generated from it.
        a.exec(QStringLiteral("insert into Kor1God2024.ulracuni (Record, BrojRacuna, VezBroj, vrsta, Namena, "
                              "SifraPartnera, IznosSaPDV) select seq, seq, concat('F-', seq), 'Novi racun', 'N01', "
                              "'D001', 100 + seq % 50 from seq_1_to_") + n);
        a.exec(QStringLiteral("insert into Kor1God2024.ulplacanja (Record, RecGla, vrsta, IznosSaPDV, EK, IK, FK, "
                              "PEK, IzF, PIF, SP, MestoTroska, KontoZatv, ZahtevBroj, zahtevTabela) select seq, seq, "
                              "'racun', 100 + seq % 50, '425111', '00001', '760', '00', '01', '00', '', 'MT1', "
                              "'121111', lpad(seq, 6, '0'), '' from seq_1_to_") + n);
        a.exec(QStringLiteral("insert into Kor1God2024.priloggla (Record, BrojNaloga, BrojZahteva, DatumIsplate, "
                              "SifraKorisnika, SifraKomitenta, vrstaDod, RecFinDod, Iznos, Zaklj) select seq, seq, "
                              "lpad(seq, 6, '0'), '2024-03-01', '12345', 'D001', 'racun', seq, 100 + seq % 50, 1 "
                              "from seq_1_to_") + n);
        podaci = bench::dataModule(world, session);
        // As after the login: the postings read the options from the open list.
        if (!podaci->OpenSessionTables()) {
            std::fprintf(stderr, "cannot open the session tables\n");
            std::exit(2);
        }
        // The rows the yardstick writes: those of one posting of every payment.
        written = bench::postOnce(podaci->budzet, payments, [this](qint64 p) {
            return invoices::PostPayment(*podaci, p, {QDate(2024, 3, 5), std::nullopt});
        });
        undo();
    }

    void undo()
    {
        db::Connection& c = podaci->budzet;
        bench::removeBenchRows(c, c.database(), {QStringLiteral("finstavke"), QStringLiteral("finglava")});
        c.exec(QStringLiteral("update priloggla set Placen=0, DatumPlacanja=NULL"));
        c.exec(QStringLiteral("update ulplacanja set finBroj=0, Placen=0, DatumPlacanja=NULL"));
        c.commit();
    }
};

Env* env = nullptr;

void BM_PostInvoicePayments(benchmark::State& state)
{
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount();
        for (qint64 p = 1; p <= env->payments; ++p)
            invoices::PostPayment(*env->podaci, p, {QDate(2024, 3, 5), std::nullopt});
        statements = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount() - before;
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet);
        env->undo();
        state.ResumeTiming();
    }
    state.counters["payments"] = static_cast<double>(env->payments);
    state.counters["statements_per_payment"] = static_cast<double>(statements) / static_cast<double>(env->payments);
}
BENCHMARK(BM_PostInvoicePayments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareInsertsOfTheSameRows(benchmark::State& state)
{
    db::Connection& c = env->podaci->budzet;
    // The rows go in as the posting writes them, the mark taken once.
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    for (auto _ : state) {
        for (qint64 p = 1; p <= env->payments; ++p) {
            const auto& [orders, posted] = env->written[static_cast<size_t>(p - 1)];
            bench::writeOrdersBare(c, orders);
            c.exec(QStringLiteral("update priloggla g, ulplacanja p set g.Placen=1, g.DatumPlacanja='2024-03-05', "
                                  "p.finBroj=%1, p.Placen=1, p.DatumPlacanja='2024-03-05' where g.Record=%2 and "
                                  "p.Record=%2")
                       .arg(posted)
                       .arg(p));
            c.commit();
        }
        state.PauseTiming();
        state.counters["ledger_lines"] = bench::ledgerLines(env->podaci->budzet);
        env->undo();
        state.ResumeTiming();
    }
    state.counters["payments"] = static_cast<double>(env->payments);
}
BENCHMARK(BM_BareInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
