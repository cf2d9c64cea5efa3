// The budget check on two loaded years side by side (LoadedYear.h): the
// large one of BRENVIK_BENCH_ROWS ledger lines (1,000,000 unless told) in
// `Kor2God2024`, and one of a tenth of them in `Kor1God2024`, with the
// request lines and the 2,001 budget lines in proportion. On each it checks
// the year's heavy line (the busiest: 16 % of the ledger's lines, 40 % of
// the payments without commitment) and a light line of the same class: the
// quota to December and the appropriation of source "01" (what the program
// runs before every request line and ledger line is stored), the check of a
// new request line, and the standard edition's quota check of the line's
// account and FK. Beside them two yardsticks through the client library, a
// DBA's statements of the same six amounts: summed from the lines, driven by
// the indexes the program used to sum them, and read from the year's kept
// balances (`budzetstanje`). Before the timing both yardsticks' amounts are
// compared with the program's (read off the texts of a check that does not
// fit), and the bench stops when one differs. The counter `rows_read` (the
// server's Handler_read counters for one check) shows how many rows a check
// reads, `statements` how many statements it sends. A check as a command
// runs it takes the budget line's named lock and gives it back; beside it
// run the check with the lock already held (its read alone) and the DBA's
// read of the kept balances between a get_lock and a release_lock of its
// own.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "QuietPrompter.h"
#include "requests/lists/CommandRows.h"

#include "requests/data/BudgetChecks.h"

#include "BenchMain.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const bench::LoadedLine* const kLines[2] = {&bench::kLightLine, &bench::kLoadedLine};
const QDate kDay(2024, 12, 15);

requests::BudgetCodes codesOf(const bench::LoadedLine& l)
{
    return {l.fk, l.program, l.activity, l.project};
}

/// Keeps the last text shown.
class KeepingPrompter : public bench::QuietPrompter {
public:
    ui::Button message(const QString& text, const QString& title, ui::Buttons buttons, ui::Icon icon) override
    {
        last = text;
        return QuietPrompter::message(text, title, buttons, icon);
    }
    QString last;
};

struct Year {
    qint64 lines = 0;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
};

struct Env {
    bench::World world;
    KeepingPrompter prompter;
    Year years[2];

    Env()
    {
        ui::installPrompter(&prompter);
        years[0].lines = bench::benchRows(1000000) / 10;
        years[1].lines = bench::benchRows(1000000);
        world.create(u"konfiguracija"_s, u"konfiguracija.sql"_s);
        for (int i = 0; i < 2; ++i) {
            const QString database = u"Kor%1God2024"_s.arg(i + 1);
            world.create(database, u"godina.sql"_s);
            bench::fillLoadedYear(world.admin(), database, years[i].lines);
            years[i].podaci = bench::dataModule(world, years[i].session, i + 1);
        }
        for (int i = 0; i < 2; ++i)
            for (int l = 0; l < 2; ++l)
                for (const bool quota : {true, false}) {
                    compare(i, l, quota, dbaSums(*kLines[l], quota), "summed");
                    compare(i, l, quota, dbaKept(*kLines[l], quota), "kept");
                }
    }

    ~Env() { ui::installPrompter(nullptr); }

    /// The program's check of year `i`, line `l`; `amount` 0 always fits.
    bool check(int i, int l, bool quota, core::Money amount = {})
    {
        shell::TPodaciF& podaci = *years[i].podaci;
        const bench::LoadedLine& line = *kLines[l];
        // As a command runs it: the budget line's lock given back, then
        // what the check found said.
        const requests::BudgetLineHold hold(podaci);
        return quota
            ? requests::CheckQuotaAvailable(podaci, 1, line.account + u"111"_s, kDay, amount, codesOf(line))
            : requests::CheckAppropriationAvailable(podaci, 1, line.account + u"111"_s, kDay, amount, u"01"_s,
                                                    codesOf(line));
    }

    /// The budget part of a DBA's statement: the line's quotas to December,
    /// or its appropriation of source 01.
    static QString budget(const bench::LoadedLine& line, bool quota)
    {
        return (quota ? u"(select m1TK+m2TK+m3TK+m4TK+m5TK+m6TK+m7TK+m8TK+m9TK+m10TK+m11TK+m12TK from kvote"_s
                      : u"(select I1TA from aproprijacije"_s)
            + u" where Konto='"_s + line.account + u"' and FK='"_s + line.fk + u"' and strProgram='"_s + line.program
            + u"' and strPA='"_s + line.activity + u"' and strSP='' order by Record limit 1)"_s;
    }

    /// The yardstick that sums: the six amounts as a DBA writes them (double
    /// sums, the codes as plain equalities, each sum driven from its lines
    /// by the indexes the program used to sum them), everything dated
    /// before 1 January for the quota.
    static QString dbaSums(const bench::LoadedLine& line, bool quota)
    {
        const QString k = line.account;
        const QString same = u" and s.IzF='01' and s.FK='"_s + line.fk + u"' and s.strProgram_Sifra='"_s + line.program
            + u"' and s.PASifra='"_s + line.activity + u"' and s.SP=''"_s;
        const auto before = [quota](const QString& date) {
            return quota ? u" and "_s + date + u"<'2025-01-01'"_s : QString();
        };
        const QString either = u"(s.EK like '"_s + k + u"%' or s.EK like '49"_s + k + u"%')"_s;
        return u"select "_s + budget(line, quota) + u", "_s
            + u"(select sum(s.Iznos) from prilogstavke1 s straight_join priloggla1 g on g.Record=s.RecFin "
              "where s.EK like '"_s + k + u"%'"_s + before(u"g.DatumIsplate"_s) + same + u"), "_s
            + u"(select sum(s.Iznos) from prilogstavke5 s straight_join priloggla5 g on g.Record=s.RecFin where s.promena=0 and "_s
            + either + before(u"s.DatPl"_s) + same + u"), "_s
            + u"(select sum(s.Iznos) from prilogstavke3 s straight_join priloggla3 g on g.Record=s.RecFin "
              "where s.EK like '49"_s + k + u"%'"_s + before(u"g.DatumIsplate"_s) + same + u"), "_s
            + u"(select sum(s.Iznos) from prilogstavke6 s straight_join priloggla6 g on g.Record=s.RecFin where "_s
            + either + before(u"s.DatPl"_s) + same + u"), "_s
            + u"(select sum(s.Potrazivanje-s.Dug) from finstavke s straight_join finglava g on g.Record=s.RecGla "
              "where s.VrstaKnjige='Pomocna' and s.prilog is null and (s.SifraKonta like '"_s + k
            + u"%' or s.SifraKonta like '49"_s + k + u"%')"_s + before(u"g.Datum"_s) + same + u")"_s;
    }

    /// The yardstick that reads the year's kept balances: per kind (1, 5, 3,
    /// 6, and 0 the direct ledger lines) the rows of the line's codes and
    /// accounts, of the months before January of the next year (months
    /// counted as year × 12 + month − 1) for the quota.
    static QString dbaKept(const bench::LoadedLine& line, bool quota)
    {
        const QString k = line.account;
        const QString same = u" and IzF='01' and FK='"_s + line.fk + u"' and strProgram_Sifra='"_s + line.program
            + u"' and PASifra='"_s + line.activity + u"' and SP=''"_s + (quota ? u" and Mesec<24300"_s : QString());
        const QString own = u"Konto like '"_s + k + u"%'"_s;
        const QString transfers = u"Konto like '49"_s + k + u"%'"_s;
        const QString either = u"("_s + own + u" or "_s + transfers + u")"_s;
        const auto kind = [&](int v, const QString& accounts) {
            return u"(select sum(Iznos) from budzetstanje where Vrsta="_s + QString::number(v) + u" and "_s + accounts
                + same + u')';
        };
        return u"select "_s + budget(line, quota) + u", "_s + kind(1, own) + u", "_s + kind(5, either) + u", "_s
            + kind(3, transfers) + u", "_s + kind(6, either) + u", "_s + kind(0, either);
    }

    /// The standard edition's quota to December from the kept balances, as a
    /// DBA reads it: the account and FK's budget, then per kind the kept rows
    /// of the account and FK alone (`byFk`, kinds 10 on), or every kept row
    /// of the account and FK whatever its program and activity (kinds 0 to
    /// 6, summed over them).
    static QString dbaKeptStandard(const bench::LoadedLine& line, bool byFk)
    {
        const QString k = line.account;
        const QString same = u" and IzF='01' and FK='"_s + line.fk + u"' and Mesec<24300"_s;
        const QString own = u"Konto like '"_s + k + u"%'"_s;
        const QString transfers = u"Konto like '49"_s + k + u"%'"_s;
        const QString either = u"("_s + own + u" or "_s + transfers + u")"_s;
        const auto kind = [&](int v, const QString& accounts) {
            return u"(select sum(Iznos) from budzetstanje where Vrsta="_s + QString::number(v + (byFk ? 10 : 0))
                + u" and "_s + accounts + same + u')';
        };
        return u"select (select m1TK+m2TK+m3TK+m4TK+m5TK+m6TK+m7TK+m8TK+m9TK+m10TK+m11TK+m12TK from kvote where "
               "Konto='"_s
            + k + u"' and FK='"_s + line.fk + u"' order by Record limit 1), "_s + kind(1, own) + u", "_s
            + kind(5, either) + u", "_s + kind(3, transfers) + u", "_s + kind(6, either) + u", "_s + kind(0, either);
    }

    /// Adds sets of program and activity on the light line's account 423111
    /// and FK to the small year until `count` were added: each set a direct
    /// ledger line of 1,00 in four months, written by the year's triggers.
    /// Then checks that the standard edition's check reads what the DBA's
    /// reads of the kept rows do.
    void addSets(qint64 count)
    {
        if (count <= sets)
            return;
        db::Connection& a = world.admin();
        if (sets == 0)
            a.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, Opis, Datum) select 'Pomocna', 'Skupovi', "
                   "makedate(2024, 1 + seq * 30) from seq_0_to_11"_s);
        a.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, FK, "
               "strProgram_Sifra, PASifra, SP) select g.Record, 'Pomocna', '423111', 1, 0, '01', "_s
               + db::sql::text(bench::kLightLine.fk)
               + u", concat('9', lpad(n.seq div 1000, 3, '0')), lpad(n.seq mod 1000, 4, '0'), '' "
                 "from seq_"_s
               + QString::number(sets) + u"_to_"_s + QString::number(count - 1)
               + u" n join (select Record, row_number() over (order by Record) - 1 as m from Kor1God2024.finglava "
                 "where Opis='Skupovi') g on g.m in (n.seq % 12, (n.seq + 3) % 12, (n.seq + 6) % 12, (n.seq + 9) % 12)"_s);
        a.exec(u"analyze table Kor1God2024.budzetstanje"_s);
        sets = count;
        // The program's amounts are the DBA's, at both levels.
        prompter.last.clear();
        shell::TPodaciF& podaci = *years[0].podaci;
        requests::SetBudgetEdition(podaci, core::Edition::Standard);
        {
            const requests::BudgetLineHold hold(podaci);
            requests::CheckQuotaAvailable(podaci, 1, u"423111"_s, kDay, core::Money::fromCents(Q_INT64_C(100000000000000)),
                                          {bench::kLightLine.fk, {}, {}, {}});
        }
        requests::SetBudgetEdition(podaci, core::Edition::ProgramBudget);
        for (const bool byFk : {true, false})
            compareAmounts(0, dbaKeptStandard(bench::kLightLine, byFk), "standard edition's kept");
    }
    qint64 sets = 0;

    /// Stops the bench unless a yardstick's six amounts are the program's:
    /// a check of an amount larger than the line names them in its text.
    void compare(int i, int l, bool quota, const QString& yardstickSql, const char* what)
    {
        const core::Money tooMuch = core::Money::fromCents(Q_INT64_C(100000000000000));
        prompter.last.clear();
        check(i, l, quota, tooMuch);
        compareAmounts(i, yardstickSql, (QByteArray(what) + " yardstick, line " + QByteArray::number(l)).constData(),
                       quota);
    }

    /// Stops the bench unless the six amounts of yardstick `yardstickSql` on
    /// year `i` are those the check that ran last named in its text.
    void compareAmounts(int i, const QString& yardstickSql, const char* what, bool quota = true)
    {
        if (prompter.last.isEmpty()) {
            std::fprintf(stderr, "year %d: the check let an amount through without a word\n", i + 1);
            std::exit(2);
        }
        const QString head = quota ? u"Iznos tekuce kvote "_s : u"Iznos tekuce aproprijacije "_s;
        const QStringList labels{head, u"Iznos na osnovu placanja bez preuzete obaveze "_s,
                                 u"Iznos na osnovu preuzetih obaveza "_s, u"Iznos na osnovu transfera sredstava "_s,
                                 u"Iznos na osnovu promena preuzetih obaveza "_s,
                                 u"Iznos iskljucivo iz pomocne knjige "_s};
        bench::RawClient raw(u"Kor%1God2024"_s.arg(i + 1));
        const QStringList dba = raw.rows(yardstickSql).value(0);
        for (int p = 0; p < labels.size(); ++p) {
            const QRegularExpressionMatch m =
                QRegularExpression(QRegularExpression::escape(labels[p]) + u"\\[([^\\]]*)\\]"_s).match(prompter.last);
            const core::Money program = m.hasMatch() ? core::Money::parse(m.captured(1)) : core::Money();
            const core::Money yardstick = core::Money::fromAmount(dba.value(p).toDouble());
            if (!m.hasMatch() || program != yardstick) {
                std::fprintf(stderr, "year %d, %s, %s: the program reads %s, the yardstick %s\n%s\n",
                             i + 1, what, qPrintable(labels[p]), qPrintable(m.captured(1)),
                             qPrintable(yardstick.text()), qPrintable(prompter.last));
                std::exit(2);
            }
        }
    }
};

Env* env = nullptr;

/// Arguments: the year (0 the year of a tenth of the lines, 1 the large
/// one), then the line (0 light, 1 heavy). The counter `statements` is what
/// one check sends.
void report(benchmark::State& state, const std::function<void()>& once)
{
    const int i = static_cast<int>(state.range(0));
    db::Connection& c = env->years[i].podaci->budzet;
    state.counters["rows_read"] = bench::rowsRead(c, once);
    const quint64 before = c.statementCount();
    once();
    state.counters["statements"] = static_cast<double>(c.statementCount() - before);
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}

void BM_CheckQuotaAvailable(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0)), l = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(env->check(i, l, true));
    report(state, [i, l] { env->check(i, l, true); });
}
BENCHMARK(BM_CheckQuotaAvailable)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same check with the budget line's lock already held, as by the
// command's earlier checks of the same line: the check's read alone.
void BM_CheckQuotaAvailableLockHeld(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0)), l = static_cast<int>(state.range(1));
    shell::TPodaciF& podaci = *env->years[i].podaci;
    const bench::LoadedLine& line = *kLines[l];
    const requests::BudgetLineHold hold(podaci);
    const auto check = [&] {
        benchmark::DoNotOptimize(
            requests::CheckQuotaAvailable(podaci, 1, line.account + u"111"_s, kDay, core::Money(), codesOf(line)));
    };
    check(); // takes the lock, kept to the end
    for (auto _ : state)
        check();
    report(state, check);
}
BENCHMARK(BM_CheckQuotaAvailableLockHeld)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckAppropriationAvailable(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0)), l = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(env->check(i, l, false));
    report(state, [i, l] { env->check(i, l, false); });
}
BENCHMARK(BM_CheckAppropriationAvailable)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The check a request line's form runs before it stores a new payment line
// of the line's account in December.
void BM_CheckLineQuotaValues(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0)), l = static_cast<int>(state.range(1));
    shell::TPodaciF& podaci = *env->years[i].podaci;
    const bench::LoadedLine& line = *kLines[l];
    const requests::LineValues values{line.account + u"111"_s, u"01"_s, codesOf(line), core::Money(), kDay, 0};
    const auto check = [&] {
        benchmark::DoNotOptimize(requests::CheckLineQuotaValues(podaci, 1, values));
        requests::ReleaseBudgetLines(podaci);
    };
    for (auto _ : state)
        check();
    report(state, check);
}
BENCHMARK(BM_CheckLineQuotaValues)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The standard edition's quota check of the same account and FK: its budget
// line is the account and the functional classification alone, so it sums
// the lines of every program (the heavy line and half its class's others).
void timeStandardQuota(benchmark::State& state, int i, const bench::LoadedLine& line)
{
    shell::TPodaciF& podaci = *env->years[i].podaci;
    const requests::BudgetCodes fkOnly{line.fk, {}, {}, {}};
    const auto check = [&] {
        benchmark::DoNotOptimize(
            requests::CheckQuotaAvailable(podaci, 1, line.account + u"111"_s, kDay, core::Money(), fkOnly));
        requests::ReleaseBudgetLines(podaci);
    };
    requests::SetBudgetEdition(podaci, core::Edition::Standard);
    for (auto _ : state)
        check();
    state.counters["rows_read"] = bench::rowsRead(podaci.budzet, check);
    requests::SetBudgetEdition(podaci, core::Edition::ProgramBudget);
}

void BM_CheckQuotaStandardEdition(benchmark::State& state)
{
    timeStandardQuota(state, static_cast<int>(state.range(0)), *kLines[state.range(1)]);
    state.counters["lines"] = static_cast<double>(env->years[state.range(0)].lines);
}
BENCHMARK(BM_CheckQuotaStandardEdition)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The standard edition's quota check of the light line's account and FK as
// the account is booked under more and more programs and activities: sets
// of program and activity (each with direct ledger lines in four months)
// are added to the small year until it holds `state.range(0)` more, then
// the check is timed beside a DBA's read of the kept rows of the account and
// FK and beside the read of every kept row of its programs and activities
// (what the check read before it had the rows of the account and FK).
void BM_StandardEditionWithMoreSets(benchmark::State& state)
{
    env->addSets(state.range(0));
    timeStandardQuota(state, 0, bench::kLightLine);
}

/// Arguments: the sets added, then 1 for the kept rows of the account and FK,
/// 0 for every kept row of its programs and activities.
void BM_DbaStandardEditionWithMoreSets(benchmark::State& state)
{
    env->addSets(state.range(0));
    bench::RawClient raw(u"Kor1God2024"_s);
    bench::bareSelect(state, raw, Env::dbaKeptStandard(bench::kLightLine, state.range(1) == 1));
}
BENCHMARK(BM_StandardEditionWithMoreSets)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DbaStandardEditionWithMoreSets)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandardEditionWithMoreSets)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DbaStandardEditionWithMoreSets)->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandardEditionWithMoreSets)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DbaStandardEditionWithMoreSets)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardsticks, through the client library, without locks. Arguments: the
// year and the line (as above), then 1 for the quota, 0 for the
// appropriation.
void BM_DbaSums(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    bench::RawClient raw(u"Kor%1God2024"_s.arg(i + 1));
    bench::bareSelect(state, raw, Env::dbaSums(*kLines[state.range(1)], state.range(2) == 1));
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}
BENCHMARK(BM_DbaSums)->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DbaKeptBalances(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    bench::RawClient raw(u"Kor%1God2024"_s.arg(i + 1));
    bench::bareSelect(state, raw, Env::dbaKept(*kLines[state.range(1)], state.range(2) == 1));
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}
BENCHMARK(BM_DbaKeptBalances)->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The read of the kept balances between the budget line's named lock taken
// and given back, each a statement of its own, as a DBA's check that a
// write follows: the quota. Arguments: the year and the line.
void BM_DbaKeptBalancesUnderLock(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    bench::RawClient raw(u"Kor%1God2024"_s.arg(i + 1));
    const QString read = Env::dbaKept(*kLines[state.range(1)], true);
    const QString name = u"'kvota/"_s + QString::number(state.range(1)) + u'\'';
    for (auto _ : state) {
        raw.select(u"select get_lock("_s + name + u", 10)"_s);
        benchmark::DoNotOptimize(raw.select(read));
        raw.select(u"select release_lock("_s + name + u')');
    }
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}
BENCHMARK(BM_DbaKeptBalancesUnderLock)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
