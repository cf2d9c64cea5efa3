// The availability reports of the budget frame on a year of 1,000,000
// request and posting lines (`--rows=N` for another number, in the same
// proportions): the quota available through December (all
// valid requests, and approved requests only) and the appropriation
// available for source "01", each one grouped query, beside two yardsticks
// sent through the client library itself: the bare GROUP BY of the same
// lines, and the statement a DBA would write for the same sums (each
// checked against the program's before it is measured).

#include "BenchDb.h"
#include "WithoutKeptTables.h"

#include "budget/Availability.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

using namespace Qt::StringLiterals;

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;

    Env()
    {
        bench::createFirmYear(world, {});
        db::Connection& a = world.admin();
        a.exec(u"USE Kor1God2024"_s);
        // The ledger's lines from requests are written as their posting
        // wrote them.
        const schema::RowWriterMark asPosting(a, schema::RowWriter::Posting);
        // 400,000 payment lines, 300,000 commitment lines, 100,000 transfer
        // lines and 200,000 ledger lines (of a million; the same shares of
        // `--rows`), on thirty accounts 400..429 of one budget line, dated
        // through the year.
        const qint64 lines = bench::benchRows(1000000);
        const auto share = [lines](qint64 ofAMillion) {
            return QString::number(std::max<qint64>(1, ofAMillion * lines / 1000000));
        };
        const QString line = u"'01', '912', '2001', '0001', ''"_s;
        // The lines loaded without the kept tables' triggers, as a DBA loads a
        // year, and the year counted once they are in, as a start counts it.
        // Requests of a kind with their payment dates and lines, `perMillion`
        // headers and ten times as many lines of a million.
        const auto requests = [&](int kind, qint64 perMillion, const QString& paid, const QString& ek,
                                  const QString& amount) {
            const QString k = QString::number(kind);
            a.exec(u"insert into priloggla"_s + k + u" (Record, BrojZahteva, DatumIsplate, DatumPlacanja, Placen) "
                   "select seq, lpad(seq,6,'0'), '2024-01-01' + interval (seq mod 365) day, "
                   "'2024-01-02' + interval (seq mod 365) day, "_s + paid + u" from seq_1_to_"_s + share(perMillion));
            a.exec(u"insert into prilogstavke"_s + k + u" (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                   "Iznos) select 1 + seq mod "_s + share(perMillion) + u", seq mod 10, "_s + ek + u", "_s + line
                   + u", "_s + amount + u" from seq_1_to_"_s + share(10 * perMillion));
        };
        bench::withoutKeptTables(a, QStringLiteral("Kor1God2024"), [&] {
            requests(1, 40000, u"seq mod 2"_s, u"concat(400 + seq mod 30, '111')"_s, u"10 + seq mod 1000"_s);
            a.exec(u"insert into priloggla5 (Record, BrojZahteva) select seq, lpad(seq,6,'0') from seq_1_to_"_s + share(30000));
            a.exec(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos, "
                   "DatPl, promena) select 1 + seq mod "_s + share(30000) + u", seq mod 10, concat(400 + seq mod 30, '211'), "_s
                   + line + u", 20 + seq mod 500, '2024-01-01' + interval (seq mod 365) day, seq mod 7 = 0 "
                            "from seq_1_to_"_s + share(300000));
            requests(3, 10000, u"1"_s, u"concat('49', 400 + seq mod 30, '1')"_s, u"5 + seq mod 100"_s);
            a.exec(u"insert into finglava (Record, VrstaKnjige, BrojKnjizenja, Opis, Datum) select seq, 'Pomocna', seq, '', "
                   "'2024-01-01' + interval (seq mod 365) day from seq_1_to_"_s + share(20000));
            a.exec(u"insert into finstavke (RecGla, SifraKonta, IzF, FK, strProgram_Sifra, PASifra, SP, Dug, "
                   "Potrazivanje, prilog, VrstaKnjige) select 1 + seq mod "_s + share(20000) + u", concat(400 + seq mod 30, '111'), "_s
                   + line + u", seq mod 50, seq mod 70, if(seq mod 4 = 0, null, 1), 'Pomocna' from seq_1_to_"_s + share(200000));
        });
        a.exec(u"insert into kvote (Konto, m1TK, m2TK, m3TK, m12TK, FK, strProgram, strPA, strSP) "
               "values ('423', 1000000, 1000000, 1000000, 1000000, '912', '2001', '0001', '')"_s);
        a.exec(u"insert into aproprijacije (Konto, I1, I1TA, FK, strProgram, strPA, strSP) "
               "values ('423', 9000000, 9000000, '912', '2001', '0001', '')"_s);
        for (const char* t : {"prilogstavke1", "prilogstavke5", "prilogstavke3", "finstavke", "priloggla1",
                              "priloggla5", "priloggla3", "finglava"})
            a.exec(u"analyze table "_s + QString::fromLatin1(t));
        podaci = bench::dataModule(world, session);
        warmUp();
    }

    // The server settles after the load (purge, statistics) before anything
    // is measured: every report and the yardstick run a few times first, so
    // that no benchmark pays for the load.
    void warmUp();
};

Env* env = nullptr;

budget::AvailabilityRequest request(budget::AvailabilityRequest::Kind kind);
QString bareSql();
QString dbaSql(budget::AvailabilityRequest::Kind kind);

void Env::warmUp()
{
    using K = budget::AvailabilityRequest::Kind;
    bench::RawClient client(u"Kor1God2024"_s);
    for (int round = 0; round < 5; ++round) {
        for (K kind : {K::QuotaAllValid, K::QuotaApprovedOnly, K::Appropriation})
            budget::ComputeAvailability(*podaci, request(kind));
        client.select(bareSql());
        for (K kind : {K::QuotaAllValid, K::Appropriation})
            client.select(dbaSql(kind));
    }
}

// BENCH_EXPLAIN=1 prints the server's plan of each report's query first.
void explain()
{
    if (qgetenv("BENCH_EXPLAIN").isEmpty())
        return;
    using K = budget::AvailabilityRequest::Kind;
    for (K kind : {K::QuotaAllValid, K::QuotaApprovedOnly, K::Appropriation}) {
        std::printf("-- kind %d\n", static_cast<int>(kind));
        QElapsedTimer whole;
        whole.start();
        env->podaci->budzet.query(budget::SumsSql(request(kind)));
        std::printf("whole: %lld ms\n", static_cast<long long>(whole.elapsed()));
        for (const auto& row : env->podaci->budzet.query(u"explain "_s + budget::SumsSql(request(kind))).rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            std::printf("%s\n", qPrintable(cells.join(u" | "_s)));
        }
    }
    std::printf("-- monthly summary\n");
    for (const auto& row : env->podaci->budzet.query(u"explain "_s + budget::MonthlySummarySql(u"912"_s, 6, 2024)).rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        std::printf("%s\n", qPrintable(cells.join(u" | "_s)));
    }
}

budget::AvailabilityRequest request(budget::AvailabilityRequest::Kind kind)
{
    budget::AvailabilityRequest r;
    r.kind = kind;
    r.account = u"423"_s;
    r.line = {u"912"_s, u"2001"_s, u"0001"_s, QString()};
    r.month = 12;
    r.year = 2024;
    r.source = u"01"_s;
    return r;
}

void run(benchmark::State& state, budget::AvailabilityRequest::Kind kind)
{
    const budget::AvailabilityRequest r = request(kind);
    // Each benchmark reads its pages once before it is measured: the lines of
    // a year of a million do not all stay in the server's buffer pool, and
    // the yardstick is measured the same way.
    budget::ComputeAvailability(*env->podaci, r);
    for (auto _ : state) {
        const budget::Availability a = budget::ComputeAvailability(*env->podaci, r);
        benchmark::DoNotOptimize(a.available);
    }
}

void BM_QuotaAllValid(benchmark::State& state)
{
    run(state, budget::AvailabilityRequest::Kind::QuotaAllValid);
}
BENCHMARK(BM_QuotaAllValid)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuotaApprovedOnly(benchmark::State& state)
{
    run(state, budget::AvailabilityRequest::Kind::QuotaApprovedOnly);
}
BENCHMARK(BM_QuotaApprovedOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Appropriation(benchmark::State& state)
{
    run(state, budget::AvailabilityRequest::Kind::Appropriation);
}
BENCHMARK(BM_Appropriation)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the amounts of the same lines of the account and the
// budget line, summed per table in one GROUP BY, without the headers, the
// dates and the frame row.
QString bareSql()
{
    const QString line = u"IzF='01' and FK='912' and strProgram_Sifra='2001' and PASifra='0001' and SP=''"_s;
    return u"select nivo, sum(iznos) from ("
          "select '6' as nivo, Iznos as iznos from prilogstavke1 where EK like '423%' and "_s
        + line + u" union all select '4', Iznos from prilogstavke5 where (EK like '423%' or EK like '49423%') and "_s
        + line + u" union all select '5', Iznos from prilogstavke6 where (EK like '423%' or EK like '49423%') and "_s
        + line + u" union all select '3', Iznos from prilogstavke3 where EK like '49423%' and "_s + line
        + u" union all select '7', Potrazivanje-Dug from finstavke where (SifraKonta like '423%' or SifraKonta like "
          "'49423%') and "_s
        + line + u") u group by nivo"_s;
}

// The first level whose sum differs, to the cent, between the program's
// `kind` and the yardstick's rows (level, sum), as "level: program /
// yardstick"; empty when all of `levels` agree. A level without rows is 0.
QString firstDifference(budget::AvailabilityRequest::Kind kind, const QList<QStringList>& rows,
                        const QStringList& levels)
{
    const budget::Availability program = budget::ComputeAvailability(*env->podaci, request(kind));
    for (const QString& level : levels) {
        const auto p = program.levels.find(level);
        const core::Money mine = p == program.levels.end() ? core::Money() : p->second;
        core::Money theirs;
        for (const QStringList& row : rows) {
            if (row.value(0) == level && !row.value(1).isNull())
                theirs = core::Money::fromAmount(row.value(1).toDouble());
        }
        if (mine != theirs)
            return level + u": "_s + mine.plainText() + u" / "_s + theirs.plainText();
    }
    return {};
}

void measure(benchmark::State& state, const QString& sql, budget::AvailabilityRequest::Kind kind,
             const QStringList& levels)
{
    bench::RawClient client(u"Kor1God2024"_s);
    const QString differs = firstDifference(kind, client.rows(sql), levels);
    if (!differs.isEmpty()) {
        state.SkipWithError(("the yardstick differs from the program, level " + differs.toStdString()).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(client.select(sql));
}

// Checked on the levels it has, but its ledger level: that sums the lines
// posted from requests too (`prilog`), which no report counts.
void BM_BareGroupBy(benchmark::State& state)
{
    measure(state, bareSql(), budget::AvailabilityRequest::Kind::QuotaAllValid,
            {u"6"_s, u"4"_s, u"5"_s, u"3"_s});
}
BENCHMARK(BM_BareGroupBy)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same sums as a DBA writes them, every level of the program's, each
// summed on its own: the lines of the budget line by its index, each joined
// to its header by key (the quota's dates are the header's payment date, a
// commitment's and a change's their line's own), a commitment line unless a
// change line names it and a change unless a later one names its line (each
// set read once), the ledger's own postings (no request's, no closing
// journal's), the change requests of the frame and the frame row itself.
// Amounts are summed as stored.
QString dbaSql(budget::AvailabilityRequest::Kind kind)
{
    const bool quota = kind == budget::AvailabilityRequest::Kind::QuotaAllValid;
    const QString line = u"s.IzF='01' and s.FK='912' and s.strProgram_Sifra='2001' and s.PASifra='0001' and s.SP=''"_s;
    const auto before = [quota](const QString& date) {
        return quota ? u" and "_s + date + u" < '2025-01-01'"_s : QString();
    };
    const QString changedLines
        = u"select l.Record from prilogstavke6 c join priloggla5 h on h.BrojZahteva=c.BrojZahteva join prilogstavke5 l "
          "on l.RecFin=h.Record where c.BrojZahteva<>'' and c.PodRB=if(l.RedniBroj between 0 and 9, "
          "concat('0', l.RedniBroj), cast(l.RedniBroj as char))"_s;
    const QString laterChanged = u"select e.Record from prilogstavke6 e join prilogstavke6 l on l.BrojZahteva=e.BrojZahteva "
                                 "and l.PodRB=e.PodRB and l.Record>e.Record where e.BrojZahteva<>''"_s;
    const QString frame = quota ? u"ifnull(m1TK,0)+ifnull(m2TK,0)+ifnull(m3TK,0)+ifnull(m4TK,0)+ifnull(m5TK,0)"
                                  "+ifnull(m6TK,0)+ifnull(m7TK,0)+ifnull(m8TK,0)+ifnull(m9TK,0)+ifnull(m10TK,0)"
                                  "+ifnull(m11TK,0)+ifnull(m12TK,0) from kvote"_s
                                : u"ifnull(I1TA,0) from aproprijacije"_s;
    return u"select '6', sum(s.Iznos) from prilogstavke1 s join priloggla1 g on g.Record=s.RecFin where "_s + line
        + u" and s.EK like '423%'"_s + before(u"g.DatumIsplate"_s)
        + u" union all select '4', sum(s.Iznos) from prilogstavke5 s join priloggla5 g on g.Record=s.RecFin where "_s
        + line + u" and (s.EK like '423%' or s.EK like '49423%') and s.Record not in ("_s + changedLines + u')'
        + before(u"s.DatPl"_s)
        + u" union all select '5', sum(s.Iznos) from prilogstavke6 s join priloggla6 g on g.Record=s.RecFin where "_s
        + line + u" and (s.EK like '423%' or s.EK like '49423%') and s.Record not in ("_s + laterChanged + u')'
        + before(u"s.DatPl"_s)
        + u" union all select '3', sum(s.Iznos) from prilogstavke3 s join priloggla3 g on g.Record=s.RecFin where "_s
        + line + u" and s.EK like '49423%'"_s + before(u"g.DatumIsplate"_s)
        + (quota ? u" union all select '2', sum(ifnull(s.plus,0)-ifnull(s.minus,0)) from prilogstavke8 s join priloggla8 g "
                   "on g.Record=s.RecFin where "_s + line + u" and s.EK like '423%' and cast(s.Mesec as signed)<=12"_s
                 : u" union all select '2', sum(ifnull(s.plus,0)-ifnull(s.minus,0)) from prilogstavke7 s join priloggla7 g "
                   "on g.Record=s.RecFin where "_s + line + u" and s.EK like '423%'"_s)
        + u" union all select '7', sum(ifnull(s.Potrazivanje,0)-ifnull(s.Dug,0)) from finstavke s join finglava g "
          "on g.Record=s.RecGla where "_s
        + line + u" and (s.SifraKonta like '423%' or s.SifraKonta like '49423%') and s.prilog is null "
                 "and g.VrstaKnjige='Pomocna' and not (g.VrstaDod <=> 'fin zatv')"_s
        + before(u"g.Datum"_s) + u" union all select 'C', (select "_s + frame
        + u" where Konto='423' and FK='912' and strProgram='2001' and strPA='0001' and strSP='')"_s;
}

const QStringList everyLevel{u"6"_s, u"4"_s, u"5"_s, u"3"_s, u"2"_s, u"7"_s, u"C"_s};

void BM_DbaQuotaAllValid(benchmark::State& state)
{
    measure(state, dbaSql(budget::AvailabilityRequest::Kind::QuotaAllValid),
            budget::AvailabilityRequest::Kind::QuotaAllValid, everyLevel);
}
BENCHMARK(BM_DbaQuotaAllValid)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DbaAppropriation(benchmark::State& state)
{
    measure(state, dbaSql(budget::AvailabilityRequest::Kind::Appropriation),
            budget::AvailabilityRequest::Kind::Appropriation, everyLevel);
}
BENCHMARK(BM_DbaAppropriation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The monthly summary of classification 912 for June: every line of the
// year of the classification, grouped by account, beside the bare GROUP BY
// of the same lines by their first three digits.
void BM_MonthlySummary(benchmark::State& state)
{
    const QString sql = budget::MonthlySummarySql(u"912"_s, 6, 2024);
    env->podaci->budzet.query(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(env->podaci->budzet.query(sql).rows.size());
}
BENCHMARK(BM_MonthlySummary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareGroupBySummary(benchmark::State& state)
{
    const QString line = u"IzF='01' and FK='912'"_s;
    const QString sql = u"select k, sum(a) from ("
                        "select left(EK,3) as k, Iznos as a from prilogstavke1 where "_s
        + line + u" union all select left(EK,3), Iznos from prilogstavke where "_s + line
        + u" union all select left(EK,3), Iznos from prilogstavke6 where "_s + line
        + u" union all select left(EK,3), Iznos from prilogstavke3 where "_s + line
        + u" union all select left(SifraKonta,3), Dug-Potrazivanje from finstavke where "_s + line
        + u") u group by k"_s;
    bench::RawClient client(u"Kor1God2024"_s);
    client.select(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.select(sql));
}
BENCHMARK(BM_BareGroupBySummary)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Explain", [](benchmark::State& state) {
        explain();
        for (auto _ : state) {
        }
    })->Iterations(1);
    return bench::runBenchmarks(argc, argv, env);
}
