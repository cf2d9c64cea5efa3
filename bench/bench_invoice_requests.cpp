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
// BRENVIK_BENCH_YEAR (or --year=N) runs it on a loaded year of N ledger
// lines (LoadedYear.h) whose heavy budget line the payments draw on (its
// light line with BRENVIK_BENCH_LINE=light or --line=light); the year's own
// rows stay (its commitments, and the payment requests drawing on them),
// the commands' are removed after each run. The payments are made on
// Monday 16 December, one of the year's busiest days: the commitment dialog
// lists that day's commitments (at 1,000,000 ledger lines some 280 lines of
// 28 commitments; the counter `day_commitment_lines`), and the first
// payment makes a new one, which the others draw on.

#include "BenchDb.h"
#include "CpuTime.h"
#include "LoadedYear.h"
#include "QuietPrompter.h"
#include "TableState.h"

#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/PaymentRequests.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/InsertGuard.h"
#include "schema/DrawnAmounts.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
            const Clock::time_point began = Clock::now();
            step(i);
            const double took = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
            if (i <= span)
                firstSteps_.push_back(took);
            if (i > steps_ - span)
                lastSteps_.push_back(took);
            if (i == span)
                first_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        last_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs_;
    }
    /// The sums of the first and the last 500 steps, and the median step of
    /// each: a stall of the disk or of the machine moves a sum by tens of per
    /// cent between runs, the median step hardly, so a growth from the first
    /// 500 to the last shows in the medians.
    void report(benchmark::State& state) const
    {
        state.counters["payments"] = static_cast<double>(steps_);
        state.counters["first500_ms"] = runs_ ? first_ / runs_ : 0;
        state.counters["last500_ms"] = runs_ ? last_ / runs_ : 0;
        state.counters["first500_median_ms"] = median(firstSteps_);
        state.counters["last500_median_ms"] = median(lastSteps_);
    }

private:
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), middle, v.end());
        return *middle;
    }

    qint64 steps_;
    double first_ = 0;
    double last_ = 0;
    int runs_ = 0;
    std::vector<double> firstSteps_;
    std::vector<double> lastSteps_;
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
    const qint64 yearLines = bench::loadedYearLines();
    /// The commitments' and the requests' last keys before the commands
    /// (the loaded year's).
    qint64 lastCommitment = 0, lastCommitmentLine = 0, lastRequest = 0, lastRequestLine = 0;
    /// The commitment lines of the payments' day before the commands.
    qint64 dayCommitmentLines = 0;

    /// What the commands wrote, as the bare statements write it again.
    struct Written {
        QString amount;   ///< the payment's, by which the commitment grows
        QString header;   ///< the request's header, every column but its key
        QString line;     ///< the request's line, every column but its keys
        QString marks;    ///< the payment's marks as "column=value, ..."
    };
    std::vector<Written> written;
    QString commitmentHeader, commitmentLine; ///< as the first payment wrote them
    /// The commitment's number and line number as the requests' lines name them.
    QString commitmentNumber, commitmentLineNumber;
    QString headerColumns, lineColumns, commitmentHeaderColumns, commitmentLineColumns;
    /// The checksums of the five tables as the commands left them.
    QString generated;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        const bench::LoadedLine& line = bench::benchLine();
        if (yearLines > 0) {
            // The loaded year's heavy line 423 / 130 / 0701 / 0001 (or its
            // light line) has its quotas.
            bench::fillLoadedYear(a, QStringLiteral("Kor1God2024"), yearLines);
            lastCommitment = bench::keptRows(QStringLiteral("priloggla5"));
            lastCommitmentLine = bench::keptRows(QStringLiteral("prilogstavke5"));
            lastRequest = bench::keptRows(QStringLiteral("priloggla"));
            lastRequestLine = bench::keptRows(QStringLiteral("prilogstavke"));
        } else {
            QStringList months, quotas;
            for (int m = 1; m <= 12; ++m) {
                months << QStringLiteral("m%1, m%1TK").arg(m);
                quotas << QStringLiteral("1e9, 1e9");
            }
            a.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, ")
                   + months.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                   + QStringList{db::sql::text(line.account), db::sql::text(line.fk), db::sql::text(line.program),
                                 db::sql::text(line.activity), QStringLiteral("''")}
                         .join(QStringLiteral(", "))
                   + QStringLiteral(", ") + quotas.join(QStringLiteral(", ")) + u')');
        }
        a.exec(QStringLiteral("insert into Kor1God2024.ulracuni (Record, BrojRacuna, vrsta, SifraPartnera, RacunDob, "
                              "BrojDok, Opis, DatumDPO, IznosSaPDV) values (1, 1, 'Novi racun', '00042', "
                              "'160-0000000012345-67', '1/2024', 'Nabavka', '2024-03-02', 1e7)"));
        a.exec(QStringLiteral("insert into Kor1God2024.ulplacanja (Record, RecGla, vrsta, Datum, IznosSaPDV, IK, FK, EK, "
                              "PEK, IzF, PIF, SP, strProgram_Sifra, strPASifra, SifraPriprema) select seq, 1, 'racun', "
                              "'2024-12-16', 100 + seq % 50, '00001', %1, %2, '00', '01', '00', '', %3, %4, '1' from "
                              "seq_1_to_")
                   .arg(db::sql::text(line.fk), db::sql::text(line.account + QStringLiteral("111")),
                        db::sql::text(line.program), db::sql::text(line.activity))
               + QString::number(payments));
        a.commit();
        podaci = bench::dataModule(world, session);
        // One of the loaded year's busiest days: the dialog lists its
        // commitments; the first payment makes a new one and the others draw
        // on it.
        podaci->clock = [] {
            static const QDateTime at(QDate(2024, 12, 16), QTime(10, 0));
            return at;
        };
        dayCommitmentLines =
            a.scalar(QStringLiteral("select count(*) from Kor1God2024.prilogstavke5 where DatPl='2024-12-16'")).toLongLong();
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
                                            QStringLiteral("Record"),
                                            QStringLiteral("Record>") + QString::number(lastCommitment),
                                            QStringLiteral("Record"))
                               .at(0)
                               .values;
        commitmentLine = bench::rowValues(c, QStringLiteral("prilogstavke5"), commitmentLineColumns,
                                          QStringLiteral("Record"),
                                          QStringLiteral("Record>") + QString::number(lastCommitmentLine),
                                          QStringLiteral("Record"))
                             .at(0)
                             .values;
        for (qint64 p = 2; p <= payments; ++p)
            generate(p);
        generated = state();
        const db::ResultSet named =
            c.query(QStringLiteral("select BrojZahteva, PodRB from prilogstavke where ")
                    + bench::afterKept(QStringLiteral("prilogstavke")) + QStringLiteral(" order by Record limit 1"));
        commitmentNumber = named.rows.at(0)[0].toString();
        commitmentLineNumber = named.rows.at(0)[1].toString();
        written.resize(static_cast<size_t>(payments));
        const auto at = [&](const QVariant& payment) -> Written& {
            return written.at(static_cast<size_t>(payment.toLongLong() - 1));
        };
        for (const bench::RowValues& r : bench::rowValues(c, QStringLiteral("priloggla"), headerColumns,
                                                          QStringLiteral("RecFinDod"),
                                                          bench::afterKept(QStringLiteral("priloggla")),
                                                          QStringLiteral("Record")))
            at(r.key).header = r.values;
        for (const bench::RowValues& r : bench::rowValues(
                 c, QStringLiteral("prilogstavke"), lineColumns,
                 QStringLiteral("(select RecFinDod from priloggla g where g.Record=prilogstavke.RecFin)"),
                 bench::afterKept(QStringLiteral("prilogstavke")), QStringLiteral("Record")))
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

    /// The statements writing payment `p`'s rows once the commitment is
    /// there: the commitment grown (all but the first payment), the
    /// request's header and line, the payment's marks; `header` and `line`
    /// are the commitment's keys.
    QStringList paymentWrites(qint64 p, const QString& header, const QString& line) const
    {
        const Written& w = written.at(static_cast<size_t>(p - 1));
        QStringList out;
        if (p > 1)
            out << QStringLiteral("update prilogstavke5 s, priloggla5 g set s.Iznos=s.Iznos+%1, g.Iznos=g.Iznos+%1 "
                                  "where s.Record=%2 and g.Record=%3")
                       .arg(w.amount, line, header);
        out << QStringLiteral("insert into priloggla (") + headerColumns + QStringLiteral(") values (") + w.header
                + u')';
        out << QStringLiteral("insert into prilogstavke (RecFin, ") + lineColumns
                + QStringLiteral(") values (last_insert_id(), ") + w.line + u')';
        out << QStringLiteral("update ulplacanja set ") + w.marks + QStringLiteral(" where Record=")
                + QString::number(p);
        return out;
    }

    QString state()
    {
        return bench::tableChecksums(podaci->budzet, {QStringLiteral("priloggla"), QStringLiteral("prilogstavke"),
                                                      QStringLiteral("priloggla5"), QStringLiteral("prilogstavke5"),
                                                      QStringLiteral("ulplacanja"), schema::kDrawnAmountsTable});
    }

    void undo()
    {
        // The commands' rows removed (their drawn amounts by the triggers)
        // and the keys set back, so that the keys start again where the
        // commands' first run began and the tables compare row for row.
        db::Connection& c = podaci->budzet;
        bench::removeRowsAfter(c, QStringLiteral("prilogstavke"), lastRequestLine);
        bench::removeRowsAfter(c, QStringLiteral("priloggla"), lastRequest);
        bench::removeRowsAfter(c, QStringLiteral("priloggla5"), lastCommitment);
        bench::removeRowsAfter(c, QStringLiteral("prilogstavke5"), lastCommitmentLine);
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
    bench::CpuTime cpu(env->podaci->budzet);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount();
        cpu.start();
        phases.run([&](qint64 p) { env->generate(p); });
        cpu.stop();
        statements = env->podaci->budzet.statementCount() + env->podaci->konfig.statementCount() - before;
        state.PauseTiming();
        state.counters["same_state"] = bench::sameState(env->generated, env->state(), "commands");
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
    cpu.report(state);
    state.counters["day_commitment_lines"] = static_cast<double>(env->dayCommitmentLines);
    state.counters["statements_per_payment"] = static_cast<double>(statements) / static_cast<double>(env->payments);
}
BENCHMARK(BM_GenerateInvoiceRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The rows of the commands written bare, committed after each payment
/// (`perPayment`) or once.
void bareRows(benchmark::State& state, bool perPayment)
{
    db::Connection& c = env->podaci->budzet;
    Phases phases(env->payments);
    bench::CpuTime cpu(c);
    for (auto _ : state) {
        QString commitment, commitmentLine;
        // The yardstick's bare rows: the statements alone, as no writer of
        // the program sends them.
        const db::GuardedInsertsOpen bare;
        cpu.start();
        phases.run([&](qint64 p) {
            if (p == 1) {
                c.exec(QStringLiteral("insert into priloggla5 (") + env->commitmentHeaderColumns
                       + QStringLiteral(") values (") + env->commitmentHeader + u')');
                commitment = QString::number(c.lastInsertId());
                c.exec(QStringLiteral("insert into prilogstavke5 (RecFin, ") + env->commitmentLineColumns
                       + QStringLiteral(") values (") + commitment + QStringLiteral(", ") + env->commitmentLine
                       + u')');
                commitmentLine = QString::number(c.lastInsertId());
            }
            for (const QString& sql : env->paymentWrites(p, commitment, commitmentLine))
                c.exec(sql);
            if (perPayment)
                c.commit();
        });
        c.commit();
        cpu.stop();
        state.PauseTiming();
        state.counters["same_state"] = bench::sameState(env->generated, env->state(), "bare rows");
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
    cpu.report(state);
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

/// The first row of `sql`'s answer; the bench stops when there is none.
QStringList firstRow(bench::RawClient& raw, const QString& sql)
{
    const QList<QStringList> rows = raw.rows(sql);
    if (rows.isEmpty()) {
        std::fprintf(stderr, "no row: %s\n", qPrintable(sql));
        std::exit(2);
    }
    return rows.first();
}

/// What a DBA would send for the same command with its checks, written apart
/// from the program through the client library alone, one transaction per
/// payment: the payment read and locked; the budget line's and the request
/// series' named locks in one statement; the budget line's quota to the
/// commitment's month less everything already drawn on it, in one statement
/// with the invoice's columns the header takes, each sum driven from its
/// lines by the indexes the program's check uses; the next request number
/// from its index together with the commitment line locked and what the
/// requests already draw on it; then the writes of the bare yardstick, the
/// commit and the locks given back. The bench stops when a check fails (a
/// payment already requested, the quota short, more drawn than the line
/// holds). Argument 1 reads what is drawn on the budget line from the year's
/// kept balances (`budzetstanje`: per kind, account, source, codes and month
/// as year × 12 + month − 1) instead of summing the lines: what a DBA
/// writes once the year keeps them. Argument 2 reads the kept balances too,
/// and before the command's unit also what the user is shown before it:
/// the commitment the document's latest other payment was made with, the
/// day's commitments to choose from, and the requests of the invoice's
/// other payments of the payment's day; the bench checks that the day's
/// commitment is among them from the second payment on.
void BM_DbaCommandsWithChecks(benchmark::State& state)
{
    const bool fromKept = state.range(0) >= 1;
    const bool withChoosers = state.range(0) == 2;
    bench::RawClient raw(QStringLiteral("Kor1God2024"));
    raw.select(QStringLiteral("set session transaction isolation level read committed"));
    raw.select(QStringLiteral("set autocommit=0"));
    // The commitment's day, 16 December: the quotas of the whole year hold
    // everything dated in it.
    const QString before = QStringLiteral("'2025-01-01'");
    const QString quota = QStringLiteral("k.m1TK + k.m2TK + k.m3TK + k.m4TK + k.m5TK + k.m6TK + k.m7TK + k.m8TK + "
                                         "k.m9TK + k.m10TK + k.m11TK + k.m12TK");
    Phases phases(env->payments);
    bench::CpuTime cpu(env->podaci->budzet);
    const auto check = [](bool holds, const char* what, qint64 payment) {
        if (!holds) {
            std::fprintf(stderr, "payment %lld: %s\n", static_cast<long long>(payment), what);
            std::exit(2);
        }
    };
    for (auto _ : state) {
        QString commitment, commitmentLine;
        cpu.start();
        phases.run([&](qint64 p) {
            const QString key = QString::number(p);
            if (withChoosers) {
                // What the dialogs show: the document's commitment proposed,
                // the day's commitments and the requests of the document's
                // payments of the payment's day (both 16 December).
                const QStringList own = firstRow(
                    raw, QStringLiteral("select (select o.ObavezaBroj from ulplacanja o where o.RecGla=1 and "
                                        "o.vrsta='racun' and o.Record<>")
                             + key
                             + QStringLiteral(" and o.ObavezaBroj>'' order by o.Record desc limit 1)"));
                const QList<QStringList> day =
                    raw.rows(QStringLiteral("select g.BrojZahteva, max(g.BrojDok), max(g.Iznos) from priloggla5 g "
                                            "join prilogstavke5 s on s.RecFin=g.Record where s.DatPl='2024-12-16' "
                                            "group by g.BrojZahteva order by g.BrojZahteva"));
                raw.rows(QStringLiteral("select p.Record, p.ZahtevBroj, z.Record from ulplacanja p join priloggla z "
                                        "on z.BrojZahteva=p.ZahtevBroj where p.RecGla=1 and p.zahtevTabela='' and "
                                        "z.DatumIsplate='2024-12-16' order by p.Record limit 30"));
                check(p == 1 || (own[0] == env->commitmentNumber && !day.isEmpty()),
                      "the day's commitment not shown", p);
            }
            const QStringList pay =
                firstRow(raw, QStringLiteral("select IznosSaPDV, ZahtevBroj, EK, FK, IzF, strProgram_Sifra, "
                                             "strPASifra, SP, RecGla from ulplacanja where Record=")
                                  + key + QStringLiteral(" for update"));
            check(pay[1].isNull(), "already requested", p);
            const QString account = pay[2].left(3);
            const QString fk = db::sql::text(pay[3]), izf = db::sql::text(pay[4]), program = db::sql::text(pay[5]),
                          activity = db::sql::text(pay[6]), sp = db::sql::text(pay[7]);
            const QString line = QStringLiteral("kvota/") + account + u'/' + pay[3] + u'/' + pay[5] + u'/' + pay[6]
                + u'/' + pay[7];
            raw.select(QStringLiteral("select get_lock(") + db::sql::text(line)
                       + QStringLiteral(", 10), get_lock('serija/priloggla', 10)")
                       + (p == 1 ? QStringLiteral(", get_lock('serija/priloggla5', 10)") : QString()));
            // The lines drawing on the budget line: its account, or the
            // transfer account "49" + account where a kind carries both.
            const QString same = QStringLiteral(" and s.FK=") + fk + QStringLiteral(" and s.IzF=") + izf
                + QStringLiteral(" and s.strProgram_Sifra=") + program + QStringLiteral(" and s.PASifra=") + activity
                + QStringLiteral(" and s.SP=") + sp;
            // What the ledger's direct lines keep is what they give back
            // (credit less debit).
            const QString keptDrawn = QStringLiteral("(select coalesce(sum(if(b.Vrsta=0, -b.Iznos, b.Iznos)), 0) from "
                                                     "budzetstanje b where b.IzF=")
                + izf + QStringLiteral(" and b.FK=") + fk + QStringLiteral(" and b.strProgram_Sifra=") + program
                + QStringLiteral(" and b.PASifra=") + activity + QStringLiteral(" and b.SP=") + sp
                + QStringLiteral(" and b.Mesec<") + QString::number(2024 * 12 + 12)
                + QStringLiteral(" and ((b.Vrsta=1 and b.Konto like '") + account
                + QStringLiteral("%') or (b.Vrsta=3 and b.Konto like '49") + account
                + QStringLiteral("%') or (b.Vrsta in (0, 5, 6) and (b.Konto like '") + account
                + QStringLiteral("%' or b.Konto like '49") + account + QStringLiteral("%'))))");
            const QString own = QStringLiteral("s.EK like '") + account + QStringLiteral("%'");
            const QString either = QStringLiteral("(s.EK like '") + account + QStringLiteral("%' or s.EK like '49")
                + account + QStringLiteral("%')");
            const QString summedDrawn =
                QStringLiteral("(select coalesce(sum(drawn), 0) from ("
                                          "select sum(s.Iznos) drawn from prilogstavke1 s straight_join priloggla1 g on "
                                          "g.Record=s.RecFin where ")
                         + own + QStringLiteral(" and g.DatumIsplate<") + before + same
                         + QStringLiteral(" union all select sum(s.Iznos) from prilogstavke5 s where ") + either
                         + QStringLiteral(" and s.DatPl<") + before + same
                         + QStringLiteral(" and s.promena=0 union all select sum(s.Iznos) from prilogstavke3 s straight_join "
                                          "priloggla3 g on g.Record=s.RecFin where s.EK like '49")
                         + account + QStringLiteral("%' and g.DatumIsplate<") + before + same
                         + QStringLiteral(" union all select sum(s.Iznos) from prilogstavke6 s where ") + either
                         + QStringLiteral(" and s.DatPl<") + before + same
                         + QStringLiteral(" union all select sum(s.Dug-s.Potrazivanje) from finstavke s straight_join finglava "
                                          "g on g.Record=s.RecGla where (s.SifraKonta like '")
                         + account + QStringLiteral("%' or s.SifraKonta like '49") + account
                         + QStringLiteral("%') and g.Datum<") + before + same
                         + QStringLiteral(" and s.prilog is null and s.VrstaKnjige='Pomocna') d)");
            if (fromKept && p == 1) {
                // Before the first command: the kept read gives what the sums give.
                const QStringList both = firstRow(raw, QStringLiteral("select ") + summedDrawn + QStringLiteral(", ")
                                                           + keptDrawn);
                check(core::Money::fromAmount(both[0].toDouble()) == core::Money::fromAmount(both[1].toDouble()),
                      "the kept balances differ from the sums", p);
            }
            const QStringList budget = firstRow(
                raw, QStringLiteral("select ") + quota + QStringLiteral(" - ") + (fromKept ? keptDrawn : summedDrawn)
                         + QStringLiteral(", r.SifraPartnera, r.RacunDob, r.Poziv, r.Modul, r.BrojDok, r.Opis, "
                                          "r.Namena, r.DatumDPO from kvote k join ulracuni r on r.Record=")
                         + pay[8] + QStringLiteral(" where k.Konto='") + account + QStringLiteral("' and k.FK=") + fk
                         + QStringLiteral(" and k.strProgram=") + program + QStringLiteral(" and k.strPA=")
                         + activity + QStringLiteral(" and k.strSP=") + sp);
            check(budget[0].toDouble() >= pay[0].toDouble(), "quota short", p);
            const QString next = QStringLiteral("(select coalesce(max(BrojZahtevaBroj), 0) + 1 from priloggla)");
            if (p == 1) {
                firstRow(raw, QStringLiteral("select ") + next
                                  + QStringLiteral(", (select coalesce(max(BrojZahtevaBroj), 0) + 1 from priloggla5)"));
                raw.select(QStringLiteral("insert into priloggla5 (") + env->commitmentHeaderColumns
                           + QStringLiteral(") values (") + env->commitmentHeader + u')');
                raw.select(QStringLiteral("insert into prilogstavke5 (RecFin, ") + env->commitmentLineColumns
                           + QStringLiteral(") values (last_insert_id(), ") + env->commitmentLine + u')');
                const QStringList keys = firstRow(raw, QStringLiteral("select RecFin, Record from prilogstavke5 "
                                                                      "where Record=last_insert_id()"));
                commitment = keys[0];
                commitmentLine = keys[1];
            } else {
                const QStringList held = firstRow(
                    raw, QStringLiteral("select ") + next
                             + QStringLiteral(", s.Iznos, (select coalesce(sum(x.Iznos), 0) from prilogpovuceno x "
                                              "where x.BrojZahteva=")
                             + db::sql::text(env->commitmentNumber) + QStringLiteral(" and x.PodRB=")
                             + db::sql::text(env->commitmentLineNumber)
                             + QStringLiteral(") from prilogstavke5 s where s.Record=") + commitmentLine
                             + QStringLiteral(" for update"));
                check(held[2].toDouble() <= held[1].toDouble(), "the commitment line overdrawn", p);
            }
            for (const QString& sql : env->paymentWrites(p, commitment, commitmentLine))
                raw.select(sql);
            raw.select(QStringLiteral("commit"));
            raw.select(QStringLiteral("do release_all_locks()"));
        });
        cpu.stop();
        state.PauseTiming();
        state.counters["same_state"] = bench::sameState(env->generated, env->state(), "DBA's commands");
        env->undo();
        state.ResumeTiming();
    }
    phases.report(state);
    cpu.report(state);
}
BENCHMARK(BM_DbaCommandsWithChecks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QApplication>(argc, argv, env);
}
