// The PPP form's per-person sums, the certificate's lines of every person
// and the treasury recapitulation's fill, on 20,000 persons (10,000 under
// contract, 10,000 employees; or BRENVIK_BENCH_ROWS persons), beside the
// bare grouped statements a DBA would write for the same sums.

#include "BenchDb.h"

#include "collective/reports/PppPersonSums.h"
#include "collective/reports/TaxCertificate.h"
#include "collective/reports/TreasuryRecap.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// Seeding goes through the world's admin connection, while the measured statements run on budzet.
// persons holds the size of the year now loaded, with 0 meaning that nothing has been loaded yet.
struct Env {
    bench::World world;
    db::Connection budzet; // closed before the world drops its databases
    qint64 persons = 0;

    Env()
    {
        // The year is created first because the connection below is opened with its name.
        bench::createFirmYear(world, {});
        budzet.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
        budzet.connect();
    }
};

// main hands this pointer to runBenchmarks. The benchmarks dereference it without a check, so it
// has to point to an Env before the first of them runs.
Env* env = nullptr;

/// `persons` persons, half of each status; per person under contract an
/// author line, a work line and a payout; per employee a business trip with
/// three cost items, a commuting line and a payout; two PPP-PD lines each.
void makeYear(qint64 persons)
{
    // Each benchmark calls this before its timed loop, so a refill costs no measured time, and a
    // year of the right size is reused as it stands.
    if (env->persons == persons)
        return;
    env->persons = persons;
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("use Kor1God2024"));
    // Old rows have to go before a refill: person codes start again at 00001 and the header rows
    // below reuse Records 1 and 2. hr_sp_rekap is emptied too, since the bare treasury benchmark
    // leaves its rows there.
    for (const char* t : {"ppp_pd", "ugovorigl", "ugovoristavke", "naknadestavke", "naknadetroskovi", "zaposleni",
                          "ppp_gla", "ppp_stavke", "hr_sp_rekap"})
        c.exec(QStringLiteral("delete from ") + QLatin1String(t));
    const qint64 half = persons / 2;
    // Both statuses get the same codes, 00001 up to half, so a code identifies a person only
    // together with Status. The JMBG differs by its prefix: code 00007 becomes 0101000000007 for
    // 'autor' and 0202000000007 for the employee. lpad cuts longer numbers to five characters, so
    // codes stay distinct only while half is at most 99999.
    for (const char* status : {"autor", "stalno zaposlen"})
        c.exec(QStringLiteral("insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG) select '%1', "
                              "lpad(seq, 5, '0'), concat('Ime', seq), concat('Prezime', seq), "
                              "concat(if('%1'='autor', '0101', '0202'), lpad(seq, 9, '0')) from seq_1_to_%2")
                   .arg(QLatin1String(status))
                   .arg(half));
    c.exec(QStringLiteral("insert into ugovorigl (Record, BrojObracuna, VrstaUgovora) values (1, 1, 'autor'), "
                          "(2, 1, 'delo')"));
    // An odd seq gives header 2 with 'delo', an even one header 1 with 'autor', so a line's kind
    // agrees with its header. As seq runs to twice half, the modulus brings up each code exactly
    // twice.
    c.exec(QStringLiteral("insert into ugovoristavke (RecGla, VrstaUgovora, SifraZaposlenog, OporeziviPrihod, "
                          "PorezDohodak, DoprinosPIO, PorezFondZarada, ZdrPrimaoc) select 1 + seq mod 2, "
                          "if(seq mod 2, 'delo', 'autor'), lpad(1 + seq mod %1, 5, '0'), 800, 80, 200, 5, 5 "
                          "from seq_1_to_%2")
               .arg(half)
               .arg(2 * half));
    c.exec(QStringLiteral("insert into ppp_gla (Record, BrojObracuna, SifraPromene) values (1, 1, '01'), (2, 2, '02')"));
    // div and mod bind equally and from the left, so this is (seq div 2) mod half. Seq 2 and 3
    // both give code 00002, under headers 1 and 2; code 00001 comes from the first and the last
    // seq. Each code thus has one line under each header.
    c.exec(QStringLiteral("insert into ppp_stavke (RecGla, SifraFizLica, OporezivaOsnovica, PD, PIO, Zdravstvo, "
                          "Nezaposlenost) select 1 + seq mod 2, lpad(1 + seq div 2 mod %1, 5, '0'), 100, 10, 14, 5, 1 "
                          "from seq_1_to_%2")
               .arg(half)
               .arg(2 * half));
    // RecGla takes the employee's own Record here. The bare treasury statement picks these lines
    // by 'put', obr 1 and the date of 10 March, so a change to one of these values can leave it
    // with no rows.
    c.exec(QStringLiteral("insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                          "Brojugovora, obr, DatumObracuna, DatumIsplate, Akontacija, Neto, OporeziviPrihod, "
                          "PorezDohodak) select z.Record, z.Sifra, 'put', 1, 'PN', 1, '2024-03-10', '2024-03-05', "
                          "5000, 5600, 100, 10 from zaposleni z where z.Status='stalno zaposlen'"));
    c.exec(QStringLiteral("insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                          "Brojugovora, OporeziviPrihod, PorezDohodak) select 0, z.Sifra, 'prevoz', 1, '', 200, 20 "
                          "from zaposleni z where z.Status='stalno zaposlen'"));
    // The cost items hang on the Record of the trip line, read back from the table, so the trips
    // must be inserted first. Each item is worth 1000 * 2 * 1 = 2000; the 'prevoz' lines get none.
    for (const char* code : {"02NK", "03NK", "04NK"})
        c.exec(QStringLiteral("insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Kurs1Zatv) "
                              "select Record, '%1', 1000, 2, 1 from naknadestavke where vrstaNaknade='put'")
                   .arg(QLatin1String(code)));
    // IntVrsta 3 and 7 fall into the two ranges the bare certificate statements ask for, 2 to 4
    // and 6 to 9. The second insert differs in its code, '302', so no two lines of a person fall
    // into one group.
    c.exec(QStringLiteral("insert into ppp_pd (StrIdentifikacijaLica, StrPrezime, StrIme, IntVrsta, "
                          "IntVrstaIdentifikatora, StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblPIO) "
                          "select JMBG, Prezime, Ime, if(Status='autor', 3, 7), 1, '301', 1000, 800, 80, 200 "
                          "from zaposleni"));
    c.exec(QStringLiteral("insert into ppp_pd (StrIdentifikacijaLica, StrPrezime, StrIme, IntVrsta, "
                          "IntVrstaIdentifikatora, StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblPIO) "
                          "select JMBG, Prezime, Ime, if(Status='autor', 3, 7), 1, '302', 500, 400, 40, 100 "
                          "from zaposleni"));
    // Refreshes the optimizer's statistics after the bulk change, so that plans are not chosen
    // from the row counts of the previous size.
    c.exec(QStringLiteral("analyze table zaposleni, ugovoristavke, ppp_stavke, naknadestavke, naknadetroskovi, ppp_pd"));
}

db::Connection& year()
{
    return env->budzet;
}

void BM_PppOutsideEmployment(benchmark::State& state)
{
    makeYear(state.range(0));
    size_t rows = 0;
    for (auto _ : state)
        rows = collective::ReadPppPersons(year(), collective::PppIncomeRelation::OutsideEmployment).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_PppInEmployment(benchmark::State& state)
{
    makeYear(state.range(0));
    size_t rows = 0;
    for (auto _ : state)
        rows = collective::ReadPppPersons(year(), collective::PppIncomeRelation::InEmployment).size();
    state.counters["rows"] = static_cast<double>(rows);
}

/// The yardstick of the part outside employment: the three sources summed
/// per person's code, without names.
void BM_BareOutsideSums(benchmark::State& state)
{
    makeYear(state.range(0));
    // union all matters: a person's two contract lines are equal in every selected column, and a
    // plain union would merge them. The Status condition keeps out the employee with the same
    // code. Each person comes to 2 * 800 + 2 * 100 = 1800 taxable and 2 * 80 + 2 * 10 = 180 tax.
    for (auto _ : state)
        year().query(QStringLiteral(
            "select z.JMBG, sum(u.op), sum(u.pd), sum(u.pio), sum(u.zdr), sum(u.nez) from ("
            "select s.SifraZaposlenog as sifra, s.OporeziviPrihod as op, s.PorezDohodak as pd, s.DoprinosPIO as pio, "
            "s.PorezFondZarada as zdr, 0 as nez from ugovoristavke s union all select p.SifraFizLica, "
            "p.OporezivaOsnovica, p.PD, p.PIO, p.Zdravstvo, p.Nezaposlenost from ppp_stavke p) u "
            "join zaposleni z on z.Sifra=u.sifra and z.Status='autor' group by z.JMBG"));
}

void BM_CertificateAllPersons(benchmark::State& state)
{
    makeYear(state.range(0));
    size_t persons = 0;
    // Both reads are timed together, but the counter shows only the persons; the lines are passed
    // to DoNotOptimize so that their result counts as used.
    for (auto _ : state) {
        persons = collective::ReadCertificatePersons(year()).size();
        benchmark::DoNotOptimize(collective::ReadCertificateLines(year()));
    }
    state.counters["persons"] = static_cast<double>(persons);
}

/// The yardstick: the two grouped statements over ppp_pd alone.
void BM_BareCertificateLines(benchmark::State& state)
{
    makeYear(state.range(0));
    for (auto _ : state)
        for (const char* kinds : {"IntVrsta between 6 and 9", "IntVrsta between 2 and 4"})
            year().query(QStringLiteral("select StrIdentifikacijaLica, StrSifraVrstaPrimanja, sum(DblBruto), "
                                        "sum(DblPorez) from ppp_pd where %1 group by StrIdentifikacijaLica, "
                                        "StrSifraVrstaPrimanja")
                             .arg(QLatin1String(kinds)));
}

void BM_TreasuryRecapFill(benchmark::State& state)
{
    makeYear(state.range(0));
    // The seeded trips carry 10 and 5 March as their dates, both inside this range. The bare
    // insert below spells out the same range as text, so the two have to change together.
    const collective::TreasuryRecapState march{QStringLiteral("put"), QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}};
    size_t rows = 0;
    for (auto _ : state)
        rows = collective::FillTreasuryRecap(year(), QStringLiteral("bench"), march).size();
    state.counters["rows"] = static_cast<double>(rows);
}

/// The yardstick: one INSERT ... SELECT of the same sums, nothing read back.
void BM_BareTreasuryInsert(benchmark::State& state)
{
    makeYear(state.range(0));
    // Emptying the table inside the loop gives each round the same work instead of a growing
    // table. A trip yields 2000 for each of the three cost columns and 5000 - 5600 = -600 for
    // Vrac. The left join would keep a trip without cost items, and the commit is part of the
    // measured time.
    for (auto _ : state) {
        year().exec(QStringLiteral("delete from hr_sp_rekap"));
        year().exec(QStringLiteral(
            "insert into hr_sp_rekap (RecZap, Akont, Smestaj, Prevoz, Ishrana, Ispl, Vrac, Porez) select s.RecGla, "
            "s.Akontacija, sum(if(t.SifraNaknade='03NK', t.Iznos*t.KolicinaIznos*t.Kurs1Zatv, 0)), "
            "sum(if(t.SifraNaknade='04NK', t.Iznos*t.KolicinaIznos*t.Kurs1Zatv, 0)), "
            "sum(if(t.SifraNaknade='02NK', t.Iznos*t.KolicinaIznos*t.Kurs1Zatv, 0)), s.Neto, s.Akontacija-s.Neto, "
            "s.PorezDohodak from naknadestavke s left join naknadetroskovi t on t.RecGla=s.Record where "
            "s.vrstaNaknade='put' and s.obr=1 and s.DatumObracuna between '2024-03-01' and '2024-03-31' "
            "group by s.Record"));
        year().exec(QStringLiteral("commit"));
    }
}

// Real time is reported because most of the work happens in the database server, which this
// process's CPU time would not show. The count of three rounds is fixed, so slow statements are
// not repeated until a minimum time is reached.
#define PPP_BENCH(name)                                                                                              \
    BENCHMARK(name)                                                                                                  \
        ->ArgsProduct({bench::sizes({2000, 20000})})                                                                 \
        ->Unit(benchmark::kMillisecond)                                                                              \
        ->UseRealTime()                                                                                              \
        ->Iterations(3)

PPP_BENCH(BM_PppOutsideEmployment);
PPP_BENCH(BM_BareOutsideSums);
PPP_BENCH(BM_PppInEmployment);
PPP_BENCH(BM_CertificateAllPersons);
PPP_BENCH(BM_BareCertificateLines);
PPP_BENCH(BM_TreasuryRecapFill);
PPP_BENCH(BM_BareTreasuryInsert);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
