// The trial balance and the card of the busiest account on a year of
// 1,000,000 subsidiary-ledger lines (`--rows=N` or BRENVIK_BENCH_ROWS
// changes the count), each beside its yardstick: the statement a DBA would
// write for the same result rows, sent through the client library itself.
// For the trial balance that is the lines summed per journal and 3-digit
// account first, the journals joined once to those sums (opening and
// turnover split per journal) and the chart joined last; the bench checks
// before it measures that it returns the program's rows. For the card the
// account's lines by the account index with their journals, in the card's
// order.

#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchReports.h"
#include "CardYardstick.h"

#include "ledger/LedgerCards.h"
#include "ledger/TrialBalance.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace {

const QString kAccount = QStringLiteral("423000");

void loadYear(db::Connection& a)
{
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
        "concat('P', seq % 300) from seq_1_to_")
           + QString::number(bench::benchRows(1000000)));
    a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) select distinct "
                          "left(SifraKonta, 3), 'Sintetika', 'sinteticki' from Kor1God2024.finstavke"));
    a.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('423000', 'Usluge', "
                          "'analiticki')"));
    // A tenth of the journals open the year.
    a.exec(QStringLiteral("update Kor1God2024.finglava set SifraDokumenta='110X3' where Record % 10 = 0"));
    a.exec(QStringLiteral("analyze table Kor1God2024.finglava, Kor1God2024.finstavke, Kor1God2024.konta"));
}

bench::FirmYear* env = nullptr;

// The trial balance at level 3 as a DBA writes it: each journal's lines
// summed per 3-digit account, those sums split into opening and turnover by
// their journal, the chart joined to the totals.
const QString kTrialBalanceYardstick = QStringLiteral(
    "with by_journal as ("
    " select RecGla, left(SifraKonta, 3) as acc, sum(Dug * Kurs) as d, sum(Potrazivanje * Kurs) as p"
    " from finstavke where VrstaKnjige = 'Pomocna' group by RecGla, acc),"
    " by_account as ("
    " select b.acc,"
    " sum(case when j.SifraDokumenta = '110X3' then b.d else 0 end) as od,"
    " sum(case when j.SifraDokumenta = '110X3' then b.p else 0 end) as op,"
    " sum(case when j.SifraDokumenta <> '110X3' then b.d else 0 end) as td,"
    " sum(case when j.SifraDokumenta <> '110X3' then b.p else 0 end) as tp"
    " from by_journal b join finglava j on j.Record = b.RecGla"
    " where j.Datum between '2024-01-01' and '2024-12-31' and j.SifraDokumenta is not null group by b.acc)"
    " select c.konto, c.naziv, sum(a.od), sum(a.op), sum(a.td), sum(a.tp)"
    " from by_account a join konta c on c.konto = a.acc group by c.konto, c.naziv order by c.konto, c.naziv");

void BM_TrialBalanceYardstick(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, kTrialBalanceYardstick);
}
BENCHMARK(BM_TrialBalanceYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The statement the trial balance sent before: every line with its journal
// by key (straight_join), opening and turnover apart by IF() line by line,
// the chart joined to the groups.
void BM_LineByLineStatementBefore(benchmark::State& state)
{
    bench::bareSelect(state, *env->raw, QStringLiteral(
        "select k.konto, k.naziv, sum(t.pd), sum(t.pp), sum(t.d), sum(t.p) from ("
        "select left(s.SifraKonta, 3) as konto,"
        " sum(if(g.SifraDokumenta='110X3', s.Dug*s.Kurs, 0)) as pd,"
        " sum(if(g.SifraDokumenta='110X3', s.Potrazivanje*s.Kurs, 0)) as pp,"
        " sum(if(g.SifraDokumenta<>'110X3', s.Dug*s.Kurs, 0)) as d,"
        " sum(if(g.SifraDokumenta<>'110X3', s.Potrazivanje*s.Kurs, 0)) as p"
        " from finstavke s straight_join finglava g on g.Record=s.RecGla"
        " where g.Datum between '2024-01-01' and '2024-12-31' and s.VrstaKnjige='Pomocna' group by 1) t"
        " join konta k on k.konto=t.konto group by k.konto, k.naziv order by k.konto, k.naziv"));
}
BENCHMARK(BM_LineByLineStatementBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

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
                {QStringLiteral("DBGrid6"), kAccount}};
    return r;
}

const auto layOutCard = [] {
    return ledger::LayOutCard(*env->podaci, yearRequest(ledger::kSubsidiaryCardCaption, QStringLiteral("1")));
};

// The card's lines: the account's lines by its index, their journals by key,
// in the card's order.
void BM_CardLinesYardstick(benchmark::State& state)
{
    bench::checkCardYardstick(env->podaci->budzet, layOutCard(), kAccount);
    bench::bareSelect(state, *env->raw, bench::cardYardstick(kAccount));
}
BENCHMARK(BM_CardLinesYardstick)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The yardstick returns the program's rows, to the cent; a bench whose
/// yardstick answers something else stops before it measures.
void checkTrialBalanceYardstick()
{
    const ledger::ReportRequest r = yearRequest(ledger::kSubsidiaryTrialBalanceCaption, QStringLiteral("3"));
    QStringList program, yardstick;
    for (const ledger::TrialBalanceRow& t : ledger::TrialBalanceRows(*env->podaci, r))
        program << QStringList{t.account, t.name, t.openingDebit.text(), t.openingCredit.text(), t.debit.text(),
                               t.credit.text()}
                       .join(u'|');
    for (const auto& row : env->podaci->budzet.query(kTrialBalanceYardstick).rows) {
        QStringList cells{row[0].toString(), row[1].toString()};
        for (int i = 2; i < 6; ++i)
            cells << core::Money::fromAmount(row[i].toDouble()).text();
        yardstick << cells.join(u'|');
    }
    if (program != yardstick || program.isEmpty()) {
        std::fprintf(stderr, "the yardstick's rows differ from the trial balance's:\n%s\n--\n%s\n",
                     qPrintable(program.join(u'\n')), qPrintable(yardstick.join(u'\n')));
        std::exit(2);
    }
}

void BM_TrialBalanceAtLevel3(benchmark::State& state)
{
    const ledger::ReportRequest r = yearRequest(ledger::kSubsidiaryTrialBalanceCaption, QStringLiteral("3"));
    checkTrialBalanceYardstick();
    for (auto _ : state) {
        const auto rows = ledger::TrialBalanceRows(*env->podaci, r);
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}
BENCHMARK(BM_TrialBalanceAtLevel3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardOfTheBusiestAccount(benchmark::State& state)
{
    bench::timeLayOut(state, layOutCard);
}
BENCHMARK(BM_CardOfTheBusiestAccount)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same card laid out and written as a PDF, as the preview's "Snimi"
// writes it: to BRENVIK_BENCH_PDF when set (kept, to be read by pdftotext),
// else to a temporary file.
void BM_CardOfTheBusiestAccountToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    bench::timeLayOutToPdf(state, layOutCard, bench::pdfPath(dir, QStringLiteral("kartica.pdf")), "MB");
}
BENCHMARK(BM_CardOfTheBusiestAccountToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarksUnder<QGuiApplication>(argc, argv, env,
                                                      QStringLiteral("(Broj, SifraDir, FK) values (1, '01234', '130')"),
                                                      &loadYear);
}
