// The budget check on two loaded years side by side (LoadedYear.h): the
// large one of BRENVIK_BENCH_ROWS ledger lines (1,000,000 unless told) in
// `Kor2God2024`, and one of a tenth of them in `Kor1God2024`, with the
// request lines and the 2,001 budget lines in proportion. It checks the
// quota and the appropriation of the heavy class's budget line (what the
// program runs before every request line and ledger line is stored), and
// the standard edition's quota check of the line's account and FK,
// beside a DBA's statement of the same six sums through the client library,
// driven from the indexes the program uses. Before the timing the
// yardstick's sums are compared with the program's (read off the texts of a
// check that does not fit), and the bench stops when one differs. The
// counter `rows_read` (the server's Handler_read counters for one check)
// shows how many rows a check reads: its budget line's, not the year's.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "QuietPrompter.h"

#include "requests/data/BudgetChecks.h"

#include "BenchMain.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const bench::LoadedLine& kLine = bench::kLoadedLine;
const requests::BudgetCodes kCodes{kLine.fk, kLine.program, kLine.activity, kLine.project};
const QDate kDay(2024, 6, 15);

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
        for (int i = 0; i < 2; ++i) {
            compare(i, true);
            compare(i, false);
        }
    }

    ~Env() { ui::installPrompter(nullptr); }

    /// The program's check of year `i`; `amount` 0 always fits.
    bool check(int i, bool quota, core::Money amount = {})
    {
        shell::TPodaciF& podaci = *years[i].podaci;
        const bool fits = quota
            ? requests::CheckQuotaAvailable(podaci, 1, kLine.account + u"111"_s, kDay, amount, kCodes)
            : requests::CheckAppropriationAvailable(podaci, 1, kLine.account + u"111"_s, kDay, amount, u"04"_s,
                                                    kCodes);
        requests::ReleaseBudgetLines(podaci);
        return fits;
    }

    /// The yardstick's statement for year `i`: the budget line's quota to
    /// June (or the appropriation of source 04) and the five sums.
    static QString dbaSums(bool quota)
    {
        const QString k = kLine.account;
        const QString same = u" and s.IzF="_s + db::sql::text(quota ? u"01"_s : u"04"_s) + u" and s.FK='"_s + kLine.fk
            + u"' and s.strProgram_Sifra='"_s + kLine.program + u"' and s.PASifra='"_s + kLine.activity
            + u"' and s.SP=''"_s;
        const auto before = [quota](const QString& date) {
            return quota ? u" and "_s + date + u"<'2024-07-01'"_s : QString();
        };
        const QString either = u"(s.EK like '"_s + k + u"%' or s.EK like '49"_s + k + u"%')"_s;
        return u"select "_s
            + (quota ? u"(select m1TK+m2TK+m3TK+m4TK+m5TK+m6TK from kvote"_s : u"(select I4TA from aproprijacije"_s)
            + u" where Konto='"_s + k + u"' and FK='"_s + kLine.fk + u"' and strProgram='"_s + kLine.program
            + u"' and strPA='"_s + kLine.activity + u"' and strSP='' order by Record limit 1), "_s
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

    /// Stops the bench unless the yardstick's six amounts are the program's:
    /// a check of an amount larger than the line names them in its text.
    void compare(int i, bool quota)
    {
        const core::Money tooMuch = core::Money::fromCents(Q_INT64_C(100000000000000));
        prompter.last.clear();
        check(i, quota, tooMuch);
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
        const QStringList dba = raw.rows(dbaSums(quota)).value(0);
        for (int p = 0; p < labels.size(); ++p) {
            const QRegularExpressionMatch m =
                QRegularExpression(QRegularExpression::escape(labels[p]) + u"\\[([^\\]]*)\\]"_s).match(prompter.last);
            const core::Money program = m.hasMatch() ? core::Money::parse(m.captured(1)) : core::Money();
            const core::Money yardstick = core::Money::fromAmount(dba.value(p).toDouble());
            if (!m.hasMatch() || program != yardstick) {
                std::fprintf(stderr, "year %d, %s: the program reads %s, the yardstick %s\n%s\n", i + 1,
                             qPrintable(labels[p]), qPrintable(m.captured(1)), qPrintable(yardstick.text()),
                             qPrintable(prompter.last));
                std::exit(2);
            }
        }
    }
};

Env* env = nullptr;

/// Argument 0: the year of a tenth of the lines; 1: the large one.
void reportYear(benchmark::State& state, int i, const std::function<void()>& once)
{
    state.counters["rows_read"] = bench::rowsRead(env->years[i].podaci->budzet, once);
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}

void BM_CheckQuotaAvailable(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(env->check(i, true));
    reportYear(state, i, [i] { env->check(i, true); });
}
BENCHMARK(BM_CheckQuotaAvailable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckAppropriationAvailable(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(env->check(i, false));
    reportYear(state, i, [i] { env->check(i, false); });
}
BENCHMARK(BM_CheckAppropriationAvailable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The standard edition's quota check of the same account and FK: its budget
// line is the account and the functional classification alone, so it sums
// the lines of every program (the loaded year's line 423 / 130 holds fifty
// of the class's hundred lines).
void BM_CheckQuotaStandardEdition(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    shell::TPodaciF& podaci = *env->years[i].podaci;
    const requests::BudgetCodes fkOnly{kLine.fk, {}, {}, {}};
    const auto check = [&] {
        benchmark::DoNotOptimize(
            requests::CheckQuotaAvailable(podaci, 1, kLine.account + u"111"_s, kDay, core::Money(), fkOnly));
        requests::ReleaseBudgetLines(podaci);
    };
    requests::SetBudgetEdition(podaci, core::Edition::Standard);
    for (auto _ : state)
        check();
    reportYear(state, i, check);
    requests::SetBudgetEdition(podaci, core::Edition::ProgramBudget);
}
BENCHMARK(BM_CheckQuotaStandardEdition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the six amounts of the check as a DBA writes them (double
// sums, the budget line's codes as equalities, each sum driven from its
// lines), through the client library, without locks. Arguments: the year
// (as above), then 1 for the quota, 0 for the appropriation.
void BM_DbaSums(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    bench::RawClient raw(u"Kor%1God2024"_s.arg(i + 1));
    bench::bareSelect(state, raw, Env::dbaSums(state.range(1) == 1));
    state.counters["lines"] = static_cast<double>(env->years[i].lines);
}
BENCHMARK(BM_DbaSums)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
