// The Treasury files of a foreign-pay calculation of 300 employees (nine tax
// and contribution orders and a net order each, income tax to thirty
// municipalities, three programs): the batch payroll commitments, the batch
// payroll payments and the newer commitments file, each built from one
// grouped query and written into the DevZar folder, beside a bare query that
// reads the same rows ungrouped.

#include "BenchDb.h"
#include "QuietPrompter.h"

#include "collective/files/ForeignPayTreasuryFiles.h"

#include "BenchMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 300 employees unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes).
const int kEmployees = static_cast<int>(bench::sizes({300}).front());
// The same day as datDatumIsplate in the header that Env inserts; all three file builders receive
// it.
const QDate kDay(2024, 7, 10);

// Seeds one calculation with ten orders per employee, 3,000 rows, from a cross join with k from 0
// to 9: k = 0 is the income tax, 1 to 8 the contributions and 9 the net pay, the only one with
// blnPorIDopr 0. For employee 31 the tax order goes to Opstina 1 and recipient JR11, in program
// 0601, with 1000 + 31 * 3.17 = 1098.27. As 30 is divisible by 3, a municipality's orders all fall
// in one program.
struct Env {
    bench::World world;
    bench::QuietPrompts quiet;
    // The files are written under this folder, and QTemporaryDir deletes it with its contents when
    // Env is destroyed.
    QTemporaryDir program;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir) values (1, '12345')"));
        db::Connection& c = world.admin();
        // Record is set to 1 outright, because the orders carry RecGla 1 and the benchmarks ask
        // for calculation 1.
        c.exec(QStringLiteral("insert into Kor1God2024.devzar_zagl (Record, intBrojObracuna, datDatum, "
                              "datDatumIsplate, strDK, strParam) values (1, 1, '2024-06-30', '2024-07-10', '12345', "
                              "'12')"));
        // The forty codes cover every recipient the orders name: JR1 to JR8 for the contributions,
        // JR9 for the net pay and JR10 to JR39 for the municipalities.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, Grad) select 'primaoc', "
                              "concat('JR', seq), concat('Primalac ', seq), 'Beograd' from seq_1_to_40"));
        // Per employee: income tax to one of thirty municipalities, eight
        // contributions to their funds, the net pay (not exported).
        c.exec(QStringLiteral(
                   "insert into Kor1God2024.devzar_izv_virmani (RecGla, strParam, strDK, strFK, strEK4, strEK2, "
                   "strIzF, curIznos, strRacun, strNaziv, strModel, strProzivNaBroj, strSvrha, strSifraPlacanja, "
                   "datDatumObr, strPrimaoc_Sifra, strMesec, strVrsteTr_Sifra, blnPorIDopr, strProgram_Sifra, "
                   "strPASifra) select 1, '12', '12345', '133', if(k.seq = 0, '411111', if(k.seq < 5, '412111', "
                   "'412211')), if(k.seq = 9, '237111', concat('2312', k.seq, '1')), '01', "
                   "round(1000 + e.seq * 3.17 + k.seq, 2), if(k.seq = 0, concat('840-7', e.seq % 30, '-22'), "
                   "concat('840-', k.seq, '-11')), if(k.seq = 0, concat('Opstina ', e.seq % 30), "
                   "concat('Fond ', k.seq)), '97', if(k.seq = 0, concat('50', e.seq % 30), '5512345'), "
                   "'Porez i doprinosi', '254', "
                   "'2024-06-30', if(k.seq = 0, concat('JR', 10 + e.seq % 30), concat('JR', k.seq)), '06.2024.', "
                   "'001TDZ', k.seq < 9, concat('060', e.seq % 3), '0001' from seq_1_to_%1 e, seq_0_to_9 k")
                   .arg(kEmployees));
    }
};

Env* env = nullptr;

// Reads the folder from env, so it can be called only once Env exists. The benchmarks call it
// inside their lambdas, so a fresh context is built in every iteration. orgCode is the same 12345
// that the header and the orders have in strDK.
treasury::ExportContext context()
{
    treasury::ExportContext c;
    c.orgCode = QStringLiteral("12345");
    c.userCode = c.orgCode;
    c.activeYear = 2024;
    c.exportFolder = env->program.path();
    return c;
}

// Shared loop of the three file benchmarks. build gets an open connection and returns the file or
// nothing; the result is then saved. Building and saving are both timed, but the statement count
// is taken before the save and covers the build alone.
template <class Build>
void runFile(benchmark::State& state, Build build)
{
    db::Connection c;
    c.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    c.connect();
    quint64 statements = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const quint64 first = c.statementCount();
        const std::optional<collective::ForeignPayXmlFile> file = build(c);
        statements = c.statementCount() - first;
        // An empty optional and an empty result from the save both end the run as an error, so a
        // failed export can't pass for a fast one. SkipWithError doesn't leave the function: the
        // loop stops before its next iteration and the counters below are still set.
        if (!file)
            state.SkipWithError("no file");
        else if (collective::SaveForeignPayXmlFiles(env->program.path(), {*file}).isEmpty())
            state.SkipWithError("not written");
        else
            bytes = file->bytes.size();
    }
    state.counters["statements"] = static_cast<double>(statements);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PayrollCommitmentsFile(benchmark::State& state)
{
    runFile(state, [](db::Connection& c) { return collective::PayrollCommitmentsFile(c, 1, context(), kDay); });
}
BENCHMARK(BM_PayrollCommitmentsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PayrollPaymentsFile(benchmark::State& state)
{
    // Differs from the commitments benchmark in the builder called and in its extra text argument;
    // calculation, context and day are the same.
    runFile(state, [](db::Connection& c) {
        return collective::PayrollPaymentsFile(c, 1, context(), kDay, QStringLiteral("97123"));
    });
}
BENCHMARK(BM_PayrollPaymentsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ForeignPayCommitmentsFile(benchmark::State& state)
{
    // The options are set once, outside the timed loop. The lambda may hold them by reference
    // because runFile finishes with it before this function returns.
    treasury::ExportOptions options;
    options.reasonCode = QStringLiteral("PO07");
    runFile(state, [&](db::Connection& c) {
        return collective::ForeignPayCommitmentsFile(c, 1, context(), kDay, options);
    });
}
BENCHMARK(BM_ForeignPayCommitmentsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// The yardstick: the same orders read ungrouped, every column the files
/// use, in one query.
void BM_OrdersBare(benchmark::State& state)
{
    db::Connection c;
    c.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    c.connect();
    qint64 rows = 0;
    for (auto _ : state) {
        // The table name has no schema, so the query relies on the connection's default database,
        // Kor1God2024. The condition on blnPorIDopr leaves out the net pay, so nine of the ten
        // orders per employee come back: 2,700 rows for 300 employees.
        const db::ResultSet rs = c.query(QStringLiteral(
            "select strParam, strDK, strFK, strEK4, strEK2, strIzF, curIznos, strRacun, strNaziv, strModel, "
            "strProzivNaBroj, strSvrha, strSifraPlacanja, datDatumObr, strPrimaoc_Sifra, strMesec, "
            "strProgram_Sifra, strPASifra from devzar_izv_virmani where RecGla = 1 and strVrsteTr_Sifra = '001TDZ' "
            "and blnPorIDopr = 1"));
        rows = static_cast<qint64>(rs.rows.size());
    }
    // Lets a reader check that the yardstick read the expected number of orders; a wrong filter
    // would show here as a wrong count.
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OrdersBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
