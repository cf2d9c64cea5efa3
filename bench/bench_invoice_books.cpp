// The book of incoming invoices over 100,000 invoices and 300,000 payments,
// beside the bare SELECTs of the same documents and paid payments: the book
// reads its payments in one query, whatever the number of invoices.

#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchReports.h"

#include "invoices/InvoiceBooks.h"
#include "ledger/IzvestajF.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Fills the year with 500 suppliers, the invoices and three payments for each. Payments find their
// invoice by number, 1 + seq % N, which relies on the invoices having the ids 1 to N. The three
// payments of an invoice lie N apart; as 100,000 is not divisible by three, exactly one of them
// has a seq divisible by three and is unpaid.
void loadYear(db::Connection& a)
{
    a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, KucnaAdresa, PIB) select "
                          "'komitent', concat('P', seq), concat('Dobavljac ', seq), 'Ulica 1', '100200300' "
                          "from seq_1_to_500"));
    // 100,000 invoices (`--rows=N`: N).
    const qint64 invoices = bench::benchRows(100000);
    // Remainders spread the values evenly: invoice 4 gets supplier P5 and type 001, invoice 1 gets
    // P2 and 003, and every fifth invoice has PDV 0. The day offset runs from 0 to 359, so the
    // dates end on 25 December 2024 and all of them fall within kCondition.
    a.exec(QStringLiteral(
        "insert into Kor1God2024.ulracuni (BrojRacuna, DatumIzdavanja, DatumPrijema, SifraPartnera, VrstaUlPr, "
        "PDV, IznosSaPDV, IznosPDV, OsnovicaOdb1, odb1, PlacenoOstatak, PlacOst2) select seq, "
        "date_add('2024-01-01', interval seq % 360 day), date_add('2024-01-01', interval seq % 360 day), "
        "concat('P', 1 + seq % 500), elt(1 + seq % 4, '001', '003', '005', '009'), seq % 5 <> 0, 120, 20, 100, "
        "20, 0, 0 from seq_1_to_%1")
               .arg(invoices));
    // Three payments per invoice, two of them paid.
    a.exec(QStringLiteral(
        "insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, Placen, finBroj, ZahtevBroj, "
        "zahtevTabela) select 1 + seq % %1, 'racun', date_add('2024-01-01', interval seq % 360 day), 40, "
        "seq % 3 <> 0, seq % 1000, seq % 10000, if(seq % 2 = 0, '1', '') from seq_1_to_%2")
               .arg(invoices)
               .arg(3 * invoices));
}

// The benchmarks go through env->podaci without a null check, so the runner has to set it first.
bench::FirmYear* env = nullptr;

// The columns are qualified with d, so a query that takes this condition must give the invoice
// table that alias.
const QString kCondition = QStringLiteral("d.datumizdavanja between '2024-01-01' and '2024-12-31'");

void BM_BareSelectOfInvoicesAndPaidPayments(benchmark::State& state)
{
    for (auto _ : state) {
        const db::ResultSet documents = env->podaci->budzet.query(
            QStringLiteral("select * from ulracuni d where ") + kCondition);
        // Reads the paid payments of the whole table with no link to the documents: 200,000 of the
        // 300,000 rows at the default size.
        const db::ResultSet payments = env->podaci->budzet.query(
            QStringLiteral("select recgla, datum, iznossapdv, zahtevbroj, finbroj, zahtevtabela from ulplacanja "
                           "where placen=1 and vrsta='racun'"));
        // Uses both row counts, so the compiler can't treat the results as unneeded.
        benchmark::DoNotOptimize(documents.rows.size() + payments.rows.size());
    }
}
BENCHMARK(BM_BareSelectOfInvoicesAndPaidPayments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BookDocumentsOfTheYear(benchmark::State& state)
{
    for (auto _ : state) {
        const quint64 before = env->podaci->budzet.statementCount();
        // Takes the same condition as the bare select, so both cover the same invoices and their
        // times can be compared.
        const auto documents = invoices::ReadBookDocuments(env->podaci->budzet, QStringLiteral("ulracuni"),
                                                           QStringLiteral("racun"), kCondition);
        benchmark::DoNotOptimize(documents.size());
        state.counters["documents"] = static_cast<double>(documents.size());
        // Overwritten in each iteration, so the counter shows the statements of one reading of the
        // book. It should stay the same when the number of invoices changes.
        state.counters["statements"] = static_cast<double>(env->podaci->budzet.statementCount() - before);
    }
}
BENCHMARK(BM_BookDocumentsOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BookLaidOut(benchmark::State& state)
{
    ledger::ReportRequest r;
    r.caption = QStringLiteral("Knjiga ulaznih racuna");
    r.page = QStringLiteral("4");
    // The period is passed under the names of two date fields and covers the same year as
    // kCondition, so the report takes in all the seeded invoices.
    r.values = {{QStringLiteral("DateTimePicker1"), QDate(2024, 1, 1)},
                {QStringLiteral("DateTimePicker2"), QDate(2024, 12, 31)}};
    // The lambda holds the request by reference, so r must live until timeLayOut returns. One
    // iteration lays out the whole book.
    bench::timeLayOut(state, [&] { return invoices::LayOutInvoiceBook(*env->podaci, r); });
}
BENCHMARK(BM_BookLaidOut)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Runs under a QGuiApplication, which Qt requires before fonts can be used. The text gives the
// columns and values of the firm's row, and loadYear is passed along as the function that fills
// the year.
int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QGuiApplication>(argc, argv, env,
                                                      QStringLiteral("(Broj, SifraDir, FK) values (1, '01234', '130')"),
                                                      &loadYear);
}
