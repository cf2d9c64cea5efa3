// Workstations writing the same two budget lines (on 423111 and 426111) at
// once, each in the opposite order of its neighbour, at 1, 4 and 8
// workstations of 200 units each: by command (a unit of three payment
// requests with a line on each budget line, written by the one request
// writer) or by hand (a journal's two lines entered through the journal
// window's datasets, one unit each, and the journal deleted again whole).
// Every unit takes the balance rows it writes in one order
// (schema/KeptRowsFirst.h), so the counter "deadlocks" (the deadlocks the
// workstations' units met, each of which cost a unit a run) stays 0; the
// bench fails when a unit fails or the kept balances differ from the lines.
// BM_BalanceRowsTaken times the statement that takes the rows of a
// command's lines, the single workstation's price for it.
// Each workstation is a process of its own (fork), as in bench_numbering.
// BRENVIK_BENCH_ROWS=N: N units a workstation (BenchMain.h's sizes).

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "ledger/Journals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RequestWrites.h"
#include "requests/lists/CommandRows.h"
#include "schema/KeptRowsFirst.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

/// A budget line: two accounts under two programs of one FK.
struct Line {
    QString program, activity, account;
};
const Line kX{u"0701"_s, u"0001"_s, u"423111"_s};
const Line kY{u"0702"_s, u"0002"_s, u"426111"_s};

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, {});
        db::Connection& a = world.admin();
        a.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
               "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        a.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta, SaPO, BezPO) values "
               "('423111', 'Usluge prevodjenja', 'analiticki', 1, 1), "
               "('426111', 'Kancelarijski materijal', 'analiticki', 1, 1)"_s);
        a.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        for (const Line& l : {kX, kY}) {
            QString months, amounts;
            for (int m = 1; m <= 12; ++m) {
                months += u", m%1, m%1TK"_s.arg(m);
                amounts += u", 1e9, 1e9"_s;
            }
            a.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP"_s + months + u") values ("_s
                   + db::sql::text(l.account.left(3)) + u", '760', "_s + db::sql::text(l.program) + u", "_s
                   + db::sql::text(l.activity) + u", ''"_s + amounts + u')');
            a.exec(u"insert into Kor1God2024.aproprijacije (Konto, FK, strProgram, strPA, strSP, I1, I1TA) values ("_s
                   + db::sql::text(l.account.left(3)) + u", '760', "_s + db::sql::text(l.program) + u", "_s
                   + db::sql::text(l.activity) + u", '', 1e10, 1e10)"_s);
        }
    }
};

Env* env = nullptr;

/// The two budget lines in the order of workstation `id`.
std::pair<Line, Line> orderOf(int id)
{
    return id % 2 == 0 ? std::pair{kX, kY} : std::pair{kY, kX};
}

/// By command: three payment requests with a line on each budget line, in
/// one unit.
void commandUnit(shell::TPodaciF& podaci, int id, int unit)
{
    const auto [first, second] = orderOf(id);
    requests::BudgetLineHold hold(podaci);
    podaci.budzet.transaction([&] {
        for (int j = 0; j < 3; ++j) {
            const QString number = QString::number(id * 100000 + unit * 3 + j);
            const qint64 header = requests::WriteRequestHeader(
                podaci, u"priloggla1"_s,
                {{u"BrojNaloga"_s, number}, {u"BrojZahteva"_s, db::sql::text(number)},
                 {u"DatumIsplate"_s, u"'2024-03-15'"_s}, {u"PratecaDokumentacija"_s, u"'Racun'"_s},
                 {u"Validate"_s, u"1"_s}, {u"Zaklj"_s, u"0"_s}});
            QList<requests::RowValues> lines;
            for (const Line& l : {first, second})
                lines.append({{u"RecFin"_s, db::sql::integer(header)}, {u"EK"_s, db::sql::text(l.account)},
                              {u"FK"_s, u"'760'"_s}, {u"strProgram_Sifra"_s, db::sql::text(l.program)},
                              {u"PASifra"_s, db::sql::text(l.activity)}, {u"SP"_s, u"''"_s}, {u"IzF"_s, u"'01'"_s},
                              {u"PEK"_s, u"'00'"_s}, {u"PIF"_s, u"'00'"_s}, {u"IK"_s, u"'00001'"_s},
                              {u"Iznos"_s, u"1.11"_s}});
            requests::WriteRequestLines(podaci, u"prilogstavke1"_s, lines);
        }
    });
}

void enterLine(db::Dataset& lines, const Line& l, double amount)
{
    lines.append();
    lines.field(u"strProgram_Sifra"_s).setValue(l.program);
    lines.field(u"FK"_s).setValue(u"760"_s);
    lines.field(u"PASifra"_s).setValue(l.activity);
    lines.field(u"SifraKonta"_s).setValue(l.account);
    lines.field(u"IzF"_s).setValue(u"01"_s);
    lines.field(u"Dug"_s).setValue(amount);
    lines.post();
}

/// By hand: a journal (its header as the list's command writes it) with a
/// line on each budget line, entered through the journal window's
/// datasets; every other one deleted again.
void handUnit(shell::TPodaciF& podaci, db::Connection& own, int id, int unit)
{
    const auto [first, second] = orderOf(id);
    const QString number = QString::number(id * 100000 + unit);
    own.exec(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) values "
             "('Pomocna', "_s
             + number + u", "_s + number + u", '016X3', '2024-03-15', 'Nalog')"_s);
    const qint64 journal = static_cast<qint64>(own.lastInsertId());
    db::Dataset& journals = *podaci.dataset(u"MyFinDokum"_s);
    db::Dataset& journalLines = *podaci.dataset(u"MyFinStavke"_s);
    journals.refresh();
    if (!journals.locate(u"Record"_s, journal))
        throw std::runtime_error("journal not shown");
    journalLines.refresh();
    enterLine(journalLines, first, 10.01);
    enterLine(journalLines, second, 20.02);
    if (unit % 2 == 0)
        journals.remove();
}

/// One workstation: runs `units` units and ends its process, writing the
/// deadlocks its units met and the units that failed to `out`; never
/// returns.
[[noreturn]] void workstation(int id, int units, bool byCommand, int out)
{
    bench::QuietPrompter quiet;
    ui::installPrompter(&quiet);
    shell::Session session;
    int failed = 0;
    quint64 deadlocks = 0;
    {
        auto podaci = bench::dataModule(env->world, session);
        if (!podaci->OpenSessionTables())
            ::_exit(2);
        ledger::CreateLedgerDatasets(*podaci, core::Edition::ProgramBudget);
        requests::SetBudgetEdition(*podaci, core::Edition::ProgramBudget);
        db::Connection own;
        own.setParams(bench::serverParams(u"Kor1God2024"_s));
        own.setAutoCommit(true);
        own.connect();
        if (!byCommand)
            for (const QString& name : {u"MyFinDokum"_s, u"MyFinStavke"_s})
                if (db::Dataset* d = podaci->dataset(name); !d->active())
                    d->open();
        const quint64 before = db::Connection::deadlocksMet();
        for (int u = 0; u < units; ++u) {
            try {
                if (byCommand)
                    commandUnit(*podaci, id, u);
                else
                    handUnit(*podaci, own, id, u);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "workstation %d, unit %d: %s\n", id, u, e.what());
                ++failed;
            }
        }
        deadlocks = db::Connection::deadlocksMet() - before;
    }
    const quint64 report[2] = {deadlocks, static_cast<quint64>(failed)};
    const bool written = ::write(out, report, sizeof report) == static_cast<ssize_t>(sizeof report);
    ::_exit(written ? 0 : 3);
}

/// The kept balances of both kinds against their lines, summed apart.
bool balancesMatchLines(db::Connection& admin)
{
    const auto sum = [&](const QString& sql) { return admin.scalar(sql).toString(); };
    return sum(u"select coalesce(sum(Iznos), 0) from Kor1God2024.budzetstanje where Vrsta=1"_s)
               == sum(u"select coalesce(sum(cast(Iznos as decimal(20,3))), 0) from Kor1God2024.prilogstavke1"_s)
        && sum(u"select coalesce(sum(Iznos), 0) from Kor1God2024.budzetstanje where Vrsta=0"_s)
               == sum(u"select coalesce(sum(cast(Potrazivanje as decimal(20,3)) - cast(Dug as decimal(20,3))), 0) "
                      "from Kor1God2024.finstavke"_s);
}

/// `stations` workstations of `units` units each, all at once: even ones by
/// command, odd ones by hand (one workstation: by command).
void writeAtOnce(benchmark::State& state, int stations)
{
    const int units = static_cast<int>(bench::sizes({200}).front());
    quint64 deadlocks = 0, failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::clearYearTables(env->world, {"finstavke", "finglava", "prilogstavke1", "priloggla1"});
        state.ResumeTiming();
        std::vector<pid_t> children;
        std::vector<int> pipes;
        for (int s = 0; s < stations; ++s) {
            int fd[2];
            if (::pipe(fd) != 0)
                throw std::runtime_error("no pipe");
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fd[0]);
                workstation(s, units, s % 2 == 0, fd[1]);
            }
            ::close(fd[1]);
            children.push_back(pid);
            pipes.push_back(fd[0]);
        }
        for (size_t i = 0; i < children.size(); ++i) {
            quint64 report[2] = {0, 0};
            const bool read = ::read(pipes[i], report, sizeof report) == static_cast<ssize_t>(sizeof report);
            ::close(pipes[i]);
            int status = 0;
            ::waitpid(children[i], &status, 0);
            if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                state.SkipWithError("a workstation failed");
            deadlocks += report[0];
            failed += report[1];
        }
    }
    if (failed > 0)
        state.SkipWithError("units failed");
    if (!balancesMatchLines(env->world.admin()))
        state.SkipWithError("the kept balances differ from the lines");
    state.counters["units"] = static_cast<double>(stations * units);
    state.counters["deadlocks"] = static_cast<double>(deadlocks);
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_WorkstationsWriteInOppositeOrders(benchmark::State& state)
{
    writeAtOnce(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WorkstationsWriteInOppositeOrders)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

/// The statement that takes the balance rows of a command's two lines, in
/// a unit rolled back each time: what taking the rows first adds to one
/// command on one workstation.
void BM_BalanceRowsTaken(benchmark::State& state)
{
    db::Connection c;
    c.setParams(bench::serverParams(u"Kor1God2024"_s));
    c.connect();
    std::vector<schema::BalanceLine> lines;
    for (const Line& l : {kX, kY})
        lines.push_back({l.account, u"01"_s, u"760"_s, l.program, l.activity, u""_s, QDate(2024, 3, 15),
                         core::Money::fromCents(111)});
    for (auto _ : state) {
        db::Transaction unit(c);
        schema::TakeKeptRows(c, u"prilogstavke1"_s, lines);
    }
}
BENCHMARK(BM_BalanceRowsTaken)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
