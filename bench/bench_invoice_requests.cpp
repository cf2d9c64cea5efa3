// Generating the payment requests of 3,000 invoice payments end to end
// (BRENVIK_BENCH_ROWS changes the count; each one command: both dialogs
// answered at once, the budget check, the series locks, the commitment
// grown by the payment, the request header and line, the payment's marks,
// the change notes and the payment's row refreshed in the open list),
// beside bare statements writing the same rows without reads, locks or
// checks: the rows the commands wrote once before the timing, every column
// as they filled it (the commitment's header and line with the first
// payment, each payment's request header and line, the commitment grown by
// the payment's amount, the payment's marks), committed after each payment
// and all in one transaction. After each run the counter `same_state` is 1
// when the five tables are what the commands left (a CRC of every row and
// column). The counters `first500_ms` and `last500_ms` give the
// time of the first and the last 500 commands, so that a cost growing with
// the year shows. The requests are removed again outside the timing.

#include "BenchDb.h"
#include "QuietPrompter.h"
#include "TableState.h"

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

    /// What the commands wrote, as the bare statements write it again.
    struct Written {
        QString amount;   ///< the payment's, by which the commitment grows
        QString header;   ///< the request's header, every column but its key
        QString line;     ///< the request's line, every column but its keys
        QString marks;    ///< the payment's marks as "column=value, ..."
    };
    std::vector<Written> written;
    QString commitmentHeader, commitmentLine; ///< as the first payment wrote them
    QString headerColumns, lineColumns, commitmentHeaderColumns, commitmentLineColumns;
    /// The checksums of the five tables as the commands left them.
    QString generated;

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
        undo(); // every run starts from the state undo leaves
        keepWrittenRows();
        undo();
    }
    ~Env() { ui::installPrompter(previous); }

    /// Runs the command once for payment `p`.
    void generate(qint64 p)
    {
        podaci->requiredDataset(QStringLiteral("PlacanjaRacun")).locate(QStringLiteral("Record"), QVariant(p));
        invoices::GeneratePaymentRequest(invoices::InvoiceContext{*podaci, nullptr, QStringLiteral("racun")});
    }

    /// Runs the commands once and keeps what they wrote.
    void keepWrittenRows()
    {
        db::Connection& c = podaci->budzet;
        const QStringList keys{QStringLiteral("Record"), QStringLiteral("RecFin")};
        headerColumns = bench::columnsOf(c, QStringLiteral("priloggla"), keys);
        lineColumns = bench::columnsOf(c, QStringLiteral("prilogstavke"), keys);
        commitmentHeaderColumns = bench::columnsOf(c, QStringLiteral("priloggla5"), keys);
        commitmentLineColumns = bench::columnsOf(c, QStringLiteral("prilogstavke5"), keys);
        generate(1);
        commitmentHeader = bench::rowValues(c, QStringLiteral("priloggla5"), commitmentHeaderColumns,
                                            QStringLiteral("Record"), QStringLiteral("1"), QStringLiteral("Record"))
                               .at(0)
                               .values;
        commitmentLine = bench::rowValues(c, QStringLiteral("prilogstavke5"), commitmentLineColumns,
                                          QStringLiteral("Record"), QStringLiteral("1"), QStringLiteral("Record"))
                             .at(0)
                             .values;
        for (qint64 p = 2; p <= payments; ++p)
            generate(p);
        generated = state();
        written.resize(static_cast<size_t>(payments));
        const auto at = [&](const QVariant& payment) -> Written& {
            return written.at(static_cast<size_t>(payment.toLongLong() - 1));
        };
        for (const bench::RowValues& r : bench::rowValues(c, QStringLiteral("priloggla"), headerColumns,
                                                          QStringLiteral("RecFinDod"), QStringLiteral("1"),
                                                          QStringLiteral("Record")))
            at(r.key).header = r.values;
        for (const bench::RowValues& r : bench::rowValues(
                 c, QStringLiteral("prilogstavke"), lineColumns,
                 QStringLiteral("(select RecFinDod from priloggla g where g.Record=prilogstavke.RecFin)"),
                 QStringLiteral("1"), QStringLiteral("Record")))
            at(r.key).line = r.values;
        for (const auto& row : c.query(QStringLiteral("select Record, IznosSaPDV, concat('ObavezaBroj=', "
                                                      "quote(ObavezaBroj), ', ObBrojStavka=', quote(ObBrojStavka), "
                                                      "', ZahtevBroj=', quote(ZahtevBroj), ', zahtevTabela=', "
                                                      "quote(zahtevTabela)) from ulplacanja"))
                                 .rows) {
            at(row[0]).amount = row[1].toString();
            at(row[0]).marks = row[2].toString();
        }
    }

    QString state()
    {
        return bench::tableChecksums(podaci->budzet, {QStringLiteral("priloggla"), QStringLiteral("prilogstavke"),
                                                      QStringLiteral("priloggla5"), QStringLiteral("prilogstavke5"),
                                                      QStringLiteral("ulplacanja")});
    }

    void undo()
    {
        // Emptied by truncation, so that the keys start again where the
        // commands' first run began and the tables compare row for row.
        db::Connection& c = podaci->budzet;
        for (const char* table : {"priloggla", "prilogstavke", "priloggla5", "prilogstavke5"})
            c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(table));
        c.exec(QStringLiteral("update ulplacanja set ObavezaBroj=NULL, ObBrojStavka=NULL, ZahtevBroj=NULL, "
                              "zahtevTabela=NULL"));
        c.commit();
        podaci->requiredDataset(QStringLiteral("PlacanjaRacun")).refresh();
    }
};

Env* env = nullptr;

void BM_GenerateInvoiceRequests(benchmark::State& state)
{
    Phases phases(env->payments);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount();
        phases.run([&](qint64 p) { env->generate(p); });
        statements = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount() - before;
        state.PauseTiming();
        state.counters["same_state"] = bench::sameState(env->generated, env->state(), "commands");
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
    state.counters["statements_per_payment"] = static_cast<double>(statements) / static_cast<double>(env->payments);
}
BENCHMARK(BM_GenerateInvoiceRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The rows of the commands written bare, committed after each payment
/// (`perPayment`) or once.
void bareRows(benchmark::State& state, bool perPayment)
{
    db::Connection& c = env->podaci->budzet;
    Phases phases(env->payments);
    for (auto _ : state) {
        QString commitment, commitmentLine;
        phases.run([&](qint64 p) {
            const Env::Written& w = env->written.at(static_cast<size_t>(p - 1));
            if (p == 1) {
                c.exec(QStringLiteral("insert into priloggla5 (") + env->commitmentHeaderColumns
                       + QStringLiteral(") values (") + env->commitmentHeader + u')');
                commitment = QString::number(c.lastInsertId());
                c.exec(QStringLiteral("insert into prilogstavke5 (RecFin, ") + env->commitmentLineColumns
                       + QStringLiteral(") values (") + commitment + QStringLiteral(", ") + env->commitmentLine
                       + u')');
                commitmentLine = QString::number(c.lastInsertId());
            } else {
                c.exec(QStringLiteral("update prilogstavke5 s, priloggla5 g set s.Iznos=s.Iznos+%1, "
                                      "g.Iznos=g.Iznos+%1 where s.Record=%2 and g.Record=%3")
                           .arg(w.amount, commitmentLine, commitment));
            }
            c.exec(QStringLiteral("insert into priloggla (") + env->headerColumns + QStringLiteral(") values (")
                   + w.header + u')');
            c.exec(QStringLiteral("insert into prilogstavke (RecFin, ") + env->lineColumns
                   + QStringLiteral(") values (last_insert_id(), ") + w.line + u')');
            c.exec(QStringLiteral("update ulplacanja set ") + w.marks + QStringLiteral(" where Record=")
                   + QString::number(p));
            if (perPayment)
                c.commit();
        });
        c.commit();
        state.PauseTiming();
        state.counters["same_state"] = bench::sameState(env->generated, env->state(), "bare rows");
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
}

void BM_BareInsertsOfTheSameRows(benchmark::State& state)
{
    bareRows(state, true);
}
BENCHMARK(BM_BareInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareInsertsInOneTransaction(benchmark::State& state)
{
    bareRows(state, false);
}
BENCHMARK(BM_BareInsertsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, env);
}
