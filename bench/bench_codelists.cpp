// Opening the partner list `MyImeFirme` and the read-only payee cursor
// `SviPrimaoci` over a firm-year with 100,000 partners (and 20,000 rows of
// other lists in the same table), as the data module opens them: the list's
// condition and order run in the server, the dataset reads the rows and
// computes `KomNaz`. Beside each, a bare SELECT of the same rows through the
// client library itself (bench::RawClient), reading them through the same
// index where there is one. Also: a list of four rows in the same table, and
// a search for the beginning of a partner's name.

#include "BenchDb.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// `--rows=N`: N partners and N/5 municipalities (read when the year is
// made, after the command line is).
qint64 partnerCount()
{
    return bench::benchRows(100000);
}
const QString kNameSearch = QString::fromUtf8("(Status='komitent') and (Naziv like 'Kovačević 12*')");

/// The partners, municipalities and regions of the year.
void fillPartners(db::Connection& a)
{
    a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Grad,"
                          " PTTBroj, PIB, ZiroRacun, Drzava)"
                          " select 'komitent', concat(lpad(seq, 4, '0'), 'D'), seq, 'D',"
                          " concat(elt(1 + seq % 10, 'Kovačević', 'Jovanović', 'Marković', 'Đorđević',"
                          " 'Šarić', 'Živković', 'Ilić', 'Nikolić', 'Popović', 'Lukić'), ' ', seq),"
                          " 'Čačak', '32000', lpad(seq, 9, '1'),"
                          " '840-0000001234567-89', '01D' from seq_1_to_")
           + QString::number(partnerCount()));
    a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv)"
                          " select 'Opstine', lpad(seq, 3, '0'), seq, concat('Opstina ', seq)"
                          " from seq_1_to_")
           + QString::number(std::max<qint64>(1, partnerCount() / 5)));
    a.exec(QStringLiteral(
        "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv)"
        " select 'Regije', concat(lpad(seq, 2, '0'), 'R'), seq, 'R', concat('Regija ', seq) from seq_1_to_4"));
    a.exec(QStringLiteral("analyze table Kor1God2024.zaposleni"));
}

struct Env : bench::FirmYear {
    Env() : bench::FirmYear({}, &fillPartners) { codelists::CreateCodeListDatasets(*podaci); }
};

Env* env = nullptr;

void openList(benchmark::State& state, const QString& name)
{
    db::Dataset* ds = env->podaci->dataset(name);
    for (auto _ : state) {
        ds->close();
        codelists::OpenCodeList(*env->podaci, name);
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
    ds->close();
    env->podaci->budzet.commit();
}

void bareSelect(benchmark::State& state, const QString& sql)
{
    bench::bareSelect(state, *env->raw, sql);
}

/// Closes and opens a list's dataset with its filter (set once as the data
/// module sets it), without the data module's refresh notes.
void reopen(benchmark::State& state, const QString& name, const QString& filter)
{
    db::Dataset* ds = env->podaci->dataset(name);
    ds->close();
    ds->setFilter(filter);
    for (auto _ : state) {
        ds->close();
        ds->open();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["rows"] = ds->recordCount();
    ds->close();
    env->podaci->budzet.commit();
}

void BM_OpenMyImeFirme(benchmark::State& state)
{
    openList(state, QStringLiteral("MyImeFirme"));
}
BENCHMARK(BM_OpenMyImeFirme)->Unit(benchmark::kMillisecond);

void BM_BareSelectMyImeFirme(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='komitent' order by sifra, naziv"));
}
BENCHMARK(BM_BareSelectMyImeFirme)->Unit(benchmark::kMillisecond);

void BM_OpenSviPrimaoci(benchmark::State& state)
{
    openList(state, QStringLiteral("SviPrimaoci"));
}
BENCHMARK(BM_OpenSviPrimaoci)->Unit(benchmark::kMillisecond);

void BM_BareSelectSviPrimaoci(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni"));
}
BENCHMARK(BM_BareSelectSviPrimaoci)->Unit(benchmark::kMillisecond);

void BM_OpenOpstineLookUp(benchmark::State& state)
{
    // A lookup twin on the same table: only its own rows come over.
    reopen(state, QStringLiteral("Opstine_LookUp"), QStringLiteral("Status='Opstine'"));
}
BENCHMARK(BM_OpenOpstineLookUp)->Unit(benchmark::kMillisecond);

void BM_BareSelectOpstineLookUp(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='Opstine'"));
}
BENCHMARK(BM_BareSelectOpstineLookUp)->Unit(benchmark::kMillisecond);

void BM_OpenSmallList(benchmark::State& state)
{
    // Four rows among 120,000 of the same table.
    reopen(state, QStringLiteral("tabRegije"), codelists::DiscriminatorFilter(*codelists::FindCodeList(QStringLiteral("tabRegije"))));
}
BENCHMARK(BM_OpenSmallList)->Unit(benchmark::kMicrosecond);

void BM_BareSelectSmallList(benchmark::State& state)
{
    bareSelect(state, QStringLiteral("select * from zaposleni where Status='Regije'"));
}
BENCHMARK(BM_BareSelectSmallList)->Unit(benchmark::kMicrosecond);

// The statement that the dataset sends, through the client library: the
// difference to the plain SELECT is the server's part of the exact comparison.
QString statementOf(const QString& filter)
{
    const db::FilterColumnResolver resolve = [](const QString& name) -> std::optional<db::FilterColumn> {
        return db::FilterColumn{db::sql::identifier(name), db::FieldType::Text};
    };
    return QStringLiteral("select * from `zaposleni` where (") + db::filterToIndexedSql(filter, resolve) + u')';
}

void BM_BareSelectSmallListAsSent(benchmark::State& state)
{
    bareSelect(state, statementOf(QStringLiteral("Status='Regije'")));
}
BENCHMARK(BM_BareSelectSmallListAsSent)->Unit(benchmark::kMicrosecond);

void BM_SearchPartnerName(benchmark::State& state)
{
    // The partner list's search for a typed beginning of a name, as the editor sets it.
    reopen(state, QStringLiteral("MyImeFirme"), kNameSearch);
}
BENCHMARK(BM_SearchPartnerName)->Unit(benchmark::kMicrosecond);

void BM_BareSelectPartnerName(benchmark::State& state)
{
    bareSelect(state, QString::fromUtf8("select * from zaposleni where Status='komitent' and Naziv like "
                                        "'Kovačević 12%' order by Sifra, Naziv"));
}
BENCHMARK(BM_BareSelectPartnerName)->Unit(benchmark::kMicrosecond);

void BM_BareSelectPartnerNameAsSent(benchmark::State& state)
{
    bareSelect(state, statementOf(kNameSearch)
                          + QStringLiteral(" order by CONVERT(BINARY `sifra` USING cp1250) COLLATE cp1250_croatian_ci, "
                                           "CONVERT(BINARY `naziv` USING cp1250) COLLATE cp1250_croatian_ci"));
}
BENCHMARK(BM_BareSelectPartnerNameAsSent)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
