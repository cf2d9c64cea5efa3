// The budget-execution statement on a year of 1,000,000 ledger lines
// (`--rows=N` or BRENVIK_BENCH_ROWS changes the count) over the 2015
// layout: the working statement beside its yardstick, the subsidiary
// ledger's groups as a DBA reads them in one pass (below), checked before it
// is measured to give the groups the program reads; another, slower
// spelling of the same groups; the statements the program sent before; and
// the JSON file of 50 program items (a working statement per item, written
// once each).

#include "BenchDb.h"
#include "WithoutKeptTables.h"

#include "platform/core/Cp1250.h"
#include "platform/core/Money.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "statements/StatementJson.h"
#include "statements/StatementLayouts.h"
#include "statements/WorkingStatement.h"

#include "BenchMain.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<bench::RawClient> raw;
    statements::StatementRequest request;
    QTemporaryDir folder;

    Env()
    {
        const qint64 lines = bench::benchRows(1000000);
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir) values (1, '01234')"));
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("use Kor1God2024"));
        QString dir = QString::fromLocal8Bit(qgetenv("BRENVIK_SCHEMA_DIR"));
        if (dir.isEmpty())
            dir = benchSchemaDirDefault();
        const auto layouts = statements::ReadStatementLayouts(dir + QStringLiteral("/../statements/data/statement-lines.tsv"));
        for (const QString& s : db::ScriptProcessor::split(
                 core::fromCp1250(statements::StatementScript(layouts.at(QStringLiteral("2015"))).mid(3))))
            a.exec(s);
        // The lines loaded without the kept tables' triggers, as a DBA loads a
        // year, and the year counted once they are in, as a start counts it.
        bench::withoutKeptTables(a, QStringLiteral("Kor1God2024"), [&] {
            a.exec(QStringLiteral("insert into finglava (VrstaKnjige, Datum, Opis) select if(seq % 10 = 0, 'Glavna', "
                                  "'Pomocna'), date_add('2024-01-01', interval seq % 360 day), 'Nalog' from seq_1_to_1000"));
            // The synthetic accounts of the layout as analytic accounts, every
            // source and sub-code, a twentieth on the transfer accounts, spread
            // over 50 programs with an activity each.
            a.exec(QStringLiteral("create temporary table acc (n int primary key, konto varchar(6)) select "
                                  "row_number() over (order by Konto) - 1 as n, Konto as konto from obrazac5stavkeprazan "
                                  "where Konto <> '' and Konto not like '%000'"));
            const qint64 accounts = a.scalar(QStringLiteral("select count(*) from acc")).toLongLong();
            a.exec(QStringLiteral(
                       "insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, PIF, sifraDir, "
                       "strProgram_Sifra, PASifra) select 1 + seq % 1000, if(seq % 10 = 0, 'Glavna', 'Pomocna'), "
                       "if(seq % 20 = 0, concat('49', left(a.konto, 4)), concat(left(a.konto, 4), '11')), "
                       "(seq % 1000) * 10, (seq % 300) * 10, '130', lpad(1 + seq % 8, 2, '0'), lpad(seq % 4, 2, '0'), "
                       "'01234', lpad(seq % 50, 4, '0'), '0001' from seq_1_to_")
                   + QString::number(lines) + QStringLiteral(" s join acc a on a.n = s.seq % ") + QString::number(accounts));
        });
        a.exec(QStringLiteral("insert into konta (konto, naziv) select distinct left(konto, 4), 'Konto' from acc"));
        // 50 programs with a classification and an activity each.
        for (int p = 0; p < 50; ++p) {
            const QString code = QString::number(p).rightJustified(4, u'0');
            a.exec(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre programa', '")
                   + code + QStringLiteral("', 'Program')"));
            const QString prog = QString::number(a.lastInsertId());
            a.exec(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values "
                                  "('Funkcionalne klasifikacije', '130', 'FK', ")
                   + prog + u')');
            const QString fk = QString::number(a.lastInsertId());
            a.exec(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values ('PA', '0001', "
                                  "'Aktivnost', ")
                   + fk + u')');
        }
        a.exec(QStringLiteral("insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv) values ('pb_period', '1', "
                              "'Plan')"));
        const QString plan = QString::number(a.lastInsertId());
        a.exec(QStringLiteral("insert into konfiguracija.pb_sifarnik (RecGla, DK, blnAktivan) values (") + plan
               + QStringLiteral(", '01234', 1)"));
        a.exec(QStringLiteral("analyze table finglava, finstavke, konta"));
        podaci = bench::dataModule(world, session);
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
        request.firm.directUser = request.firm.planUser = QStringLiteral("01234");
        request.activeYear = 2024;
        request.closing = QDate(2024, 12, 31);
        request.konfig = &podaci->konfig;
        request.chosenPlan = plan.toLongLong();
    }
};

Env* env = nullptr;

// The yardstick: the subsidiary ledger up to the closing date as a DBA
// groups it for the statement, in the best one pass found: every line with
// its journal by key (the lines read in table order), grouped per transfer
// (49) or not, the economic account's four digits, source and sub-code, the
// chart joined to the groups. Before it is timed the bench checks that it
// gives the program's groups to the cent. (Summing each journal's lines
// first, as the trial balance does, makes a group of nearly every line
// here: 20 s and more at 1,000,000.)
const QString kOnePassYardstick = QStringLiteral(
    "with grouped as ("
    " select (l.SifraKonta like '49%') as transfer,"
    " case when l.SifraKonta like '49%' then mid(l.SifraKonta, 3, 4) else left(l.SifraKonta, 4) end as key4,"
    " l.IzF, l.PIF, sum(l.Dug - l.Potrazivanje) as amount"
    " from finstavke l straight_join finglava j on j.Record = l.RecGla"
    " where l.VrstaKnjige = 'Pomocna' and j.Datum <= '2024-12-31'"
    " group by transfer, key4, l.IzF, l.PIF)"
    " select g.transfer, c.konto, g.IzF, g.PIF, sum(g.amount) from grouped g join konta c on c.konto = g.key4"
    " group by g.transfer, c.konto, g.IzF, g.PIF");
void checkLedgerYardstick(const QString& sql);
void BM_OnePassLedgerYardstick(benchmark::State& state)
{
    checkLedgerYardstick(kOnePassYardstick);
    bench::bareSelect(state, *env->raw, kOnePassYardstick);
}
BENCHMARK(BM_OnePassLedgerYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same groups written another way: the lines of the journals up to the
// closing date (a semi-join, which the server may turn into a look-up of
// each line's journal or a table of the journals' keys, as it finds
// cheaper) summed by their stored account, source and sub-code, with no
// expression computed per line; only those groups are mapped to the chart's
// four digits (the economic account a transfer account finances) and summed
// again. Checked like the yardstick, but not one: it takes more than twice
// as long as the one-pass statement, so a ratio against it would flatter
// the program.
const QString kAccountFirstYardstick = QStringLiteral(
    "with by_account as ("
    " select l.SifraKonta, l.IzF, l.PIF, sum(l.Dug - l.Potrazivanje) as amount from finstavke l"
    " where l.VrstaKnjige = 'Pomocna' and l.RecGla in (select j.Record from finglava j where j.Datum <= '2024-12-31')"
    " group by l.SifraKonta, l.IzF, l.PIF)"
    " select l.SifraKonta like '49%' as transfer, c.konto, l.IzF, l.PIF, sum(l.amount) from by_account l"
    " join konta c on c.konto = if(l.SifraKonta like '49%', mid(l.SifraKonta, 3, 4), left(l.SifraKonta, 4))"
    " group by transfer, c.konto, l.IzF, l.PIF");
void BM_AccountFirstLedgerStatement(benchmark::State& state)
{
    checkLedgerYardstick(kAccountFirstYardstick);
    bench::bareSelect(state, *env->raw, kAccountFirstYardstick);
}
BENCHMARK(BM_AccountFirstLedgerStatement)->Unit(benchmark::kMillisecond)->Iterations(1);

// The statements the working statement sent before: the chart joined to
// every line on an expression of its account, ordinary and transfer
// accounts in two passes.
void BM_TwoPassStatementsBefore(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state)
        for (const char* pass : {"s.SifraKonta not like '49%' and (k.konto = substring(s.SifraKonta, 1, 4))",
                                 "s.SifraKonta like '49%' and (k.konto = substring(s.SifraKonta, 3, 4))"})
            rows += env->raw->select(
                QStringLiteral("select s.IzF, sum(s.Dug - s.Potrazivanje), concat(k.konto, '00'), s.PIF "
                               "from finglava g, finstavke s, konta k where g.Record = s.RecGla and ")
                + QString::fromLatin1(pass)
                + QStringLiteral(" and g.Datum <= '2024-12-31' and s.VrstaKnjige = 'Pomocna' "
                                 "group by k.konto, s.IzF, s.PIF"));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TwoPassStatementsBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The yardstick `sql` gives the groups the program reads (its groups per
/// program item summed back), to the cent; otherwise the bench stops.
void checkLedgerYardstick(const QString& sql)
{
    std::map<QString, double> sums;
    for (const statements::ProgramLedgerGroup& g :
         statements::ReadProgramLedger(env->podaci->budzet, env->request.closing))
        sums[QStringList{g.transfers ? u"1"_s : u"0"_s, g.account.left(4), g.source, g.subCode}.join(u'|')] +=
            g.amount;
    std::map<QString, core::Money> program, yardstick;
    for (const auto& [key, amount] : sums)
        program[key] = core::Money::fromAmount(amount);
    for (const auto& row : env->podaci->budzet.query(sql).rows)
        yardstick[QStringList{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()}.join(
            u'|')] = core::Money::fromAmount(row[4].toDouble());
    if (program != yardstick || program.empty()) {
        std::fprintf(stderr, "the yardstick's groups differ from the statement's (%zu and %zu groups)\n",
                     program.size(), yardstick.size());
        std::exit(2);
    }
}

void BM_WorkingStatement(benchmark::State& state)
{
    for (auto _ : state)
        statements::BuildWorkingStatement(env->podaci->budzet, env->request, statements::kPrintedStatement);
}
BENCHMARK(BM_WorkingStatement)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JsonFileOf50Items(benchmark::State& state)
{
    for (auto _ : state) {
        const auto result = statements::ExportStatementJson(env->podaci->budzet, env->request, true,
                                                            QStringLiteral("1"), QStringLiteral("7"),
                                                            env->folder.path());
        benchmark::DoNotOptimize(result.path);
    }
}
BENCHMARK(BM_JsonFileOf50Items)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, env);
}
