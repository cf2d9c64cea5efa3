// The trial balance and the card of the busiest account on a year of
// 1,000,000 subsidiary-ledger lines, beside the bare GROUP BY of the same
// lines: what composing, reading and summing in cents costs over reading
// the groups alone (the layout of the pages apart).

#include "BenchDb.h"

#include "ledger/LedgerCards.h"
#include "ledger/TrialBalance.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;

    Env()
    {
        world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        db::Connection& a = world.admin();
        a.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, FK) values (1, '01234', '130')"));
        a.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis) select 'Pomocna', seq, seq, '016X3', "
                              "date_add('2024-01-01', interval seq % 360 day), 'Nalog' from seq_1_to_1000"));
        // 400 analytic accounts of eight classes and their chart rows of
        // level 3; account 423000 is the busiest (an eighth of the lines).
        a.exec(QStringLiteral(
            "insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, PIF, PEK, "
            "sifraDir, SifraIndir, SP, SifProj) select 1 + seq % 1000, 'Pomocna', "
            "if(seq % 8 = 0, '423000', concat(elt(1 + seq % 8, '4','5','7','8','1','2','3','6'), lpad(seq % 50, 5, "
            "'0'))), if(seq % 2 = 0, (seq % 1000) / 10, 0), if(seq % 2 = 1, (seq % 700) / 10, 0), "
            "lpad(100 + seq % 7 * 10, 3, '0'), '01', '00', '00', '01234', lpad(seq % 20, 5, '0'), '0003', "
            "concat('P', seq % 300) from seq_1_to_1000000"));
        a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) select distinct "
                              "left(SifraKonta, 3), 'Sintetika', 'sinteticki' from Kor1God2024.finstavke"));
        a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('423000', 'Usluge', "
                              "'analiticki')"));
        podaci = bench::dataModule(world, session);
    }
};

Env* env = nullptr;

void BM_BareGroupByOfTheYear(benchmark::State& state)
{
    for (auto _ : state) {
        const db::ResultSet rs = env->podaci->budzet.query(QStringLiteral(
            "select left(s.SifraKonta, 3), sum(s.Dug*s.Kurs), sum(s.Potrazivanje*s.Kurs) from finstavke s, finglava g "
            "where g.Record=s.RecGla and s.VrstaKnjige='Pomocna' group by left(s.SifraKonta, 3)"));
        benchmark::DoNotOptimize(rs.rows.size());
    }
}
BENCHMARK(BM_BareGroupByOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);

ledger::ReportRequest yearRequest(const QString& caption, const QString& page)
{
    ledger::ReportRequest r;
    r.caption = caption;
    r.page = page;
    r.values = {{QStringLiteral("DateTimePicker7"), QDate(2024, 1, 1)},
                {QStringLiteral("DateTimePicker10"), QDate(2024, 12, 31)},
                {QStringLiteral("DateTimePicker8"), QDate(2024, 1, 1)},
                {QStringLiteral("DateTimePicker9"), QDate(2024, 12, 31)},
                {QStringLiteral("Edit32"), QStringLiteral("3")},
                {QStringLiteral("CheckBox2"), true},
                {QStringLiteral("CheckBox3"), true},
                {QStringLiteral("DBGrid6"), QStringLiteral("423000")}};
    return r;
}

void BM_TrialBalanceAtLevel3(benchmark::State& state)
{
    const ledger::ReportRequest r = yearRequest(ledger::kSubsidiaryTrialBalanceCaption, QStringLiteral("3"));
    for (auto _ : state) {
        const auto rows = ledger::TrialBalanceRows(*env->podaci, r);
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_TrialBalanceAtLevel3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CardOfTheBusiestAccount(benchmark::State& state)
{
    const ledger::ReportRequest r = yearRequest(ledger::kSubsidiaryCardCaption, QStringLiteral("1"));
    for (auto _ : state) {
        const auto doc = ledger::LayOutCard(*env->podaci, r);
        benchmark::DoNotOptimize(doc->pageCount());
        state.counters["pages"] = static_cast<double>(doc->pageCount());
    }
}
BENCHMARK(BM_CardOfTheBusiestAccount)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The card's layout measures its texts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return bench::runBenchmarks(argc, argv, env);
}
