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
#include "CardYardstick.h"

#include "ledger/LedgerCards.h"
#include "platform/report/PageRenderer.h"
#include "schema/KeptTable.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace {

const QString kAccount = QStringLiteral("121112");

struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<bench::RawClient> raw;
    qint64 lines = bench::benchRows(300000);

    Env()
    {
        world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
        world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
        db::Connection& a = world.admin();
        // The card reads no kept table: the lines are loaded without their
        // triggers, as a DBA loads a year.
        schema::ForgetTables(a, QStringLiteral("Kor1God2024"));
        a.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, FK) values (1, '01234', '130')"));
        a.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis) select 'Pomocna', seq, seq, '016X3', "
                              "date_add('2024-01-01', interval seq % 360 day), 'Nalog' from seq_1_to_1000"));
        // Four lines in five on the card's account, the rest on 40 others.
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
        podaci = bench::dataModule(world, session);
        raw = std::make_unique<bench::RawClient>(QStringLiteral("Kor1God2024"));
    }
};

Env* env = nullptr;

// The card's lines as a DBA selects them.
const QString kYardstick = bench::cardYardstick(kAccount);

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

double peakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The card prints the yardstick's lines, one for one in its order: the
/// dates, the journal, the debit and the credit (to the cent) of each, and
/// its total. A bench whose yardstick answers something else stops before
/// it measures.
void checkYardstick()
{
    const auto doc = ledger::LayOutCard(*env->podaci, cardRequest());
    int page = 0;
    size_t onPage = 0;
    std::vector<const report::PagePrimitive*> dates, journals, debits, credits;
    qint64 rows = 0;
    core::Money debit, credit;
    QString differs;
    db::RowCursor yardstick = env->podaci->budzet.openRows(kYardstick);
    while (differs.isEmpty() && yardstick.next()) {
        const char* const* cells = yardstick.cells();
        const unsigned long* lengths = yardstick.lengths();
        const auto cell = [&](int c) { return QString::fromLatin1(cells[c], static_cast<qsizetype>(lengths[c])); };
        const auto date = [&](int c) {
            return cells[c] ? QDate::fromString(cell(c), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy"))
                            : QString();
        };
        const core::Money d = core::Money::fromAmount(cell(21).toDouble()), p = core::Money::fromAmount(cell(22).toDouble());
        debit += d;
        credit += p;
        const QString line = QStringList{date(0) + u' ' + date(1), cell(2) + u'-' + cell(3) + u'-' + cell(4), d.text(),
                                         p.text()}
                                 .join(u'|');
        while (doc && onPage >= dates.size() && page < doc->pageCount()) {
            const report::Page& at = doc->page(page++);
            dates = at.named(QStringLiteral("datum"));
            journals = at.named(QStringLiteral("nalog"));
            debits = at.named(QStringLiteral("dug"));
            credits = at.named(QStringLiteral("potr"));
            onPage = 0;
        }
        const QString printed = onPage < dates.size()
            ? QStringList{dates[onPage]->text, journals[onPage]->text, debits[onPage]->text, credits[onPage]->text}.join(u'|')
            : QStringLiteral("(none)");
        ++onPage;
        if (printed != line)
            differs = line + QStringLiteral(" / ") + printed;
        ++rows;
    }
    yardstick.close();
    const bool more = doc && (onPage < dates.size() || (page < doc->pageCount()
                                                        && !doc->page(page).named(QStringLiteral("datum")).empty()));
    const QString total = QStringLiteral("Ukupno:\t%1\t%2\t%3").arg(debit.text(), credit.text(), (debit - credit).text());
    if (differs.isEmpty() && (more || rows != env->lines || !doc->page(doc->pageCount() - 1).lines().contains(total)))
        differs = QStringLiteral("%1 rows; the card has more lines, or another total than %2").arg(rows).arg(total);
    if (!differs.isEmpty()) {
        std::fprintf(stderr, "the yardstick's lines differ from the card's: %s\n", qPrintable(differs));
        std::exit(2);
    }
}

void BM_CardLinesYardstick(benchmark::State& state)
{
    checkYardstick();
    size_t rows = 0;
    for (auto _ : state) {
        rows = env->raw->select(kYardstick, bench::RawClient::Fetch::Streamed);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CardLinesYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardOfOneAccount(benchmark::State& state)
{
    for (auto _ : state) {
        const auto doc = ledger::LayOutCard(*env->podaci, cardRequest());
        benchmark::DoNotOptimize(doc->pageCount());
        state.counters["pages"] = static_cast<double>(doc->pageCount());
    }
    state.counters["peak_MB"] = peakMB();
}
BENCHMARK(BM_CardOfOneAccount)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same card laid out and written as a PDF, as the preview's "Snimi"
// writes it: to BRENVIK_BENCH_PDF when set, else to a temporary file.
void BM_CardOfOneAccountToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = qEnvironmentVariableIsSet("BRENVIK_BENCH_PDF") ? qEnvironmentVariable("BRENVIK_BENCH_PDF")
                                                                        : dir.filePath(QStringLiteral("kartica.pdf"));
    for (auto _ : state) {
        const auto doc = ledger::LayOutCard(*env->podaci, cardRequest());
        report::writePdf(*doc, path);
        state.counters["pages"] = static_cast<double>(doc->pageCount());
    }
    state.counters["PDF_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
    state.counters["peak_MB"] = peakMB();
}
BENCHMARK(BM_CardOfOneAccountToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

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
