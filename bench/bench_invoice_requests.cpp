// Generating the payment requests of 3,000 invoice payments end to end
// (BRENVIK_BENCH_ROWS changes the count; each one command: both dialogs
// answered at once, the budget check, the series locks, the commitment
// grown by the payment, the request header and line, the payment's marks,
// the change notes and the payment's row refreshed in the open list),
// beside bare inserts of the same rows without reads, locks or checks. The
// counters `first500_ms` and `last500_ms` give the time of the first and the
// last 500 commands, so that a cost growing with the year shows. The
// requests are removed again outside the timing.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/PaymentRequests.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <QApplication>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

namespace {

/// The time of the first and of the last 500 of a run's steps.
class Phases {
public:
    explicit Phases(qint64 steps) : steps_(steps) {}
    template <class Step>
    void run(Step&& step)
    {
        using Clock = std::chrono::steady_clock;
        const qint64 span = std::min<qint64>(500, steps_);
        Clock::time_point start = Clock::now();
        for (qint64 i = 1; i <= steps_; ++i) {
            if (i == steps_ - span + 1)
                start = Clock::now();
            step(i);
            if (i == span)
                first_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        last_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs_;
    }
    void report(benchmark::State& state) const
    {
        state.counters["payments"] = static_cast<double>(steps_);
        state.counters["first500_ms"] = runs_ ? first_ / runs_ : 0;
        state.counters["last500_ms"] = runs_ ? last_ / runs_ : 0;
    }

private:
    qint64 steps_;
    double first_ = 0;
    double last_ = 0;
    int runs_ = 0;
};

/// Accepts every dialog as it comes: a new commitment for the first
/// payment, the day's commitment for the others, a new request each.
class AcceptingPrompter : public bench::QuietPrompter {
public:
    int modalForm(const QString&, const std::function<int()>&) override { return 1; }
};

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    AcceptingPrompter prompter;
    ui::Prompter* previous = nullptr;
    const qint64 payments = bench::benchRows(3000);

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, "
                              "m3, m3TK) values ('423', '130', '0701', '0001', '', 1e9, 1e9, 1e9, 1e9, 1e9, 1e9)"));
        a.exec(QStringLiteral("insert into Kor1God2024.ulracuni (Record, BrojRacuna, vrsta, SifraPartnera, BrojDok, "
                              "Opis, DatumDPO, IznosSaPDV) values (1, 1, 'Novi racun', '00042', '1/2024', 'Nabavka', "
                              "'2024-03-02', 1e7)"));
        a.exec(QStringLiteral("insert into Kor1God2024.ulplacanja (Record, RecGla, vrsta, Datum, IznosSaPDV, IK, FK, EK, "
                              "PEK, IzF, PIF, SP, strProgram_Sifra, strPASifra, SifraPriprema) select seq, 1, 'racun', "
                              "'2024-03-15', 100 + seq % 50, '00001', '130', '423111', '00', '01', '00', '', '0701', "
                              "'0001', '1' from seq_1_to_")
               + QString::number(payments));
        a.commit();
        podaci = bench::dataModule(world, session);
        podaci->clock = [] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); };
        invoices::CreateInvoiceDatasets(*podaci);
        // The active firm is open and current in the program, as the main
        // window leaves it.
        podaci->MyAktFirma->open();
        podaci->MyAktFirma->locate(QStringLiteral("Broj"), 1);
        db::Dataset& invoice = podaci->requiredDataset(QStringLiteral("UlRacun"));
        invoice.open();
        podaci->requiredDataset(QStringLiteral("PlacanjaRacun")).open();
        previous = ui::installPrompter(&prompter);
    }
    ~Env() { ui::installPrompter(previous); }

    void undo()
    {
        db::Connection& c = podaci->budzet;
        for (const char* table : {"priloggla", "prilogstavke", "priloggla5", "prilogstavke5"})
            c.exec(QStringLiteral("delete from ") + QString::fromLatin1(table));
        c.exec(QStringLiteral("update ulplacanja set ObavezaBroj=NULL, ObBrojStavka=NULL, ZahtevBroj=NULL, "
                              "zahtevTabela=NULL"));
        c.commit();
        podaci->requiredDataset(QStringLiteral("PlacanjaRacun")).refresh();
    }
};

Env* env = nullptr;

void BM_GenerateInvoiceRequests(benchmark::State& state)
{
    db::Dataset& payments = env->podaci->requiredDataset(QStringLiteral("PlacanjaRacun"));
    const invoices::InvoiceContext context{*env->podaci, nullptr, QStringLiteral("racun")};
    Phases phases(env->payments);
    for (auto _ : state) {
        phases.run([&](qint64 p) {
            payments.locate(QStringLiteral("Record"), QVariant(p));
            invoices::GeneratePaymentRequest(context);
        });
        state.PauseTiming();
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
}
BENCHMARK(BM_GenerateInvoiceRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareInsertsOfTheSameRows(benchmark::State& state)
{
    db::Connection& c = env->podaci->budzet;
    Phases phases(env->payments);
    for (auto _ : state) {
        c.exec(QStringLiteral("insert into priloggla5 (BrojZahteva, BrojNaloga, Iznos) values ('000001', 1, 0)"));
        const QString commitment = QString::number(c.lastInsertId());
        c.exec(QStringLiteral("insert into prilogstavke5 (RecFin, RedniBroj, EK, Iznos) values (%1, 1, '423111', 0)")
                   .arg(commitment));
        c.commit();
        phases.run([&](qint64 p) {
            c.exec(QStringLiteral("update prilogstavke5 set Iznos=Iznos+100 where RecFin=%1").arg(commitment));
            c.exec(QStringLiteral("insert into priloggla (BrojZahteva, BrojNaloga, Iznos, SifraKomitenta, vrstaDod, "
                                  "RecFinDod) values (lpad(%1, 6, '0'), %1, 100, '00042', 'racun', %1)")
                       .arg(p));
            c.exec(QStringLiteral("insert into prilogstavke (RecFin, RedniBroj, EK, Iznos, BrojZahteva, PodRB) values "
                                  "(last_insert_id(), 1, '423111', 100, '000001', '01')"));
            c.exec(QStringLiteral("update ulplacanja set ObavezaBroj='000001', ObBrojStavka='01', "
                                  "ZahtevBroj=lpad(%1, 6, '0'), zahtevTabela='' where Record=%1")
                       .arg(p));
            c.commit();
        });
        state.PauseTiming();
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
}
BENCHMARK(BM_BareInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, env);
}
