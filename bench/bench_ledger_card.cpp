// The card of one large account beside its yardstick: 300,000 lines of
// account 121112 (`--rows=N` or BRENVIK_BENCH_ROWS sets the account's lines)
// among a quarter as many lines of other accounts, in 1,000 journals spread
// over the year, a line in three of an analytic (half of them named).
// The yardstick is what a DBA would write for the card's lines: the
// account's lines by the account index with their journals by key, in the
// card's order, every cell read as the server sends it. Before it measures,
// the bench lays the card out and compares its printed lines with the
// yardstick's rows one for one, streaming both, so that the check itself
// holds no more than a page.
//
// The card's peak memory is the `peak_MB` counter (the process's peak
// resident memory so far): run one benchmark at a time
// (`--benchmark_filter=BM_CardOfOneAccount$`) for a card's own figure.

#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchReports.h"
#include "CardYardstick.h"

#include "ledger/LedgerCards.h"
#include "schema/KeptTable.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace {

const QString kAccount = QStringLiteral("121112");

/// The account's lines: 300,000 unless `--rows=N` says.
qint64 accountLines()
{
    return bench::benchRows(300000);
}

void loadYear(db::Connection& a)
{
    // The card reads no kept table: the lines are loaded without their
    // triggers, as a DBA loads a year.
    schema::ForgetTables(a, QStringLiteral("Kor1God2024"));
    a.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                          "Datum, Opis) select 'Pomocna', seq, seq, '016X3', "
                          "date_add('2024-01-01', interval seq % 360 day), 'Nalog' from seq_1_to_1000"));
    // Four lines in five on the card's account, the rest on 40 others.
    const qint64 lines = accountLines();
    const qint64 all = lines + lines / 4;
    a.exec(QStringLiteral(
               "insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, "
               "PIF, PEK, sifraDir, SifraIndir, SP, SifProj, Opis) select 1 + seq % 1000, 'Pomocna', "
               "if(seq % 5 <> 0, '%1', concat('42', lpad(seq % 40, 4, '0'))), "
               "if(seq % 2 = 0, (seq % 100000) / 100, 0), if(seq % 2 = 1, (seq % 70000) / 100, 0), "
               "'130', '01', '00', '00', '01234', lpad(seq % 20, 5, '0'), '0003', "
               "if(seq % 3 = 0, concat('P', seq % 600), NULL), concat('Stavka ', seq) from seq_1_to_")
               .arg(kAccount)
           + QString::number(all));
    a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) select 'komitent', "
                          "concat('P', seq), concat('Komitent ', seq) from seq_0_to_299"));
    a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('%1', 'Racun izvrsenja "
                          "budzeta', 'analiticki')")
               .arg(kAccount));
    a.exec(QStringLiteral("analyze table Kor1God2024.finglava, Kor1God2024.finstavke, Kor1God2024.konta"));
}

bench::FirmYear* env = nullptr;

ledger::ReportRequest cardRequest()
{
    ledger::ReportRequest r;
    r.caption = ledger::kSubsidiaryCardCaption;
    r.page = QStringLiteral("1");
    r.values = {{QStringLiteral("DateTimePicker8"), QDate(2024, 1, 1)},
                {QStringLiteral("DateTimePicker9"), QDate(2024, 12, 31)},
                {QStringLiteral("CheckBox2"), true},
                {QStringLiteral("DBGrid6"), kAccount}};
    return r;
}

const auto layOutCard = [] { return ledger::LayOutCard(*env->podaci, cardRequest()); };

double peakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CardLinesYardstick(benchmark::State& state)
{
    bench::checkCardYardstick(env->podaci->budzet, layOutCard(), kAccount, accountLines());
    bench::bareSelect(state, *env->raw, bench::cardYardstick(kAccount), bench::RawClient::Fetch::Streamed);
}
BENCHMARK(BM_CardLinesYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardOfOneAccount(benchmark::State& state)
{
    bench::timeLayOut(state, layOutCard);
    state.counters["peak_MB"] = peakMB();
}
BENCHMARK(BM_CardOfOneAccount)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same card laid out and written as a PDF, as the preview's "Snimi"
// writes it: to BRENVIK_BENCH_PDF when set, else to a temporary file.
void BM_CardOfOneAccountToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    bench::timeLayOutToPdf(state, layOutCard, bench::pdfPath(dir, QStringLiteral("kartica.pdf")), "PDF_MB");
    state.counters["peak_MB"] = peakMB();
}
BENCHMARK(BM_CardOfOneAccountToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QGuiApplication>(argc, argv, env,
                                                      QStringLiteral("(Broj, SifraDir, FK) values (1, '01234', '130')"),
                                                      &loadYear);
}
