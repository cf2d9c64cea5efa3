// The initial PPP-PD fill over a year of contract and compensation lines
// (half each; 10,000 and 50,000 lines, or BRENVIK_BENCH_ROWS), beside a
// bare INSERT ... SELECT of the same rows with plain joins.

#include "BenchDb.h"

#include "statements/taxforms/PppPdFill.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// Env creates an empty firm year once, and makeYear refills it at the start of each benchmark run
// with the number of lines asked for. BM_InitialFill calls the program's fill over a connection of
// its own, while BM_BareInsertSelect writes over the admin connection. Both leave their rows in
// ppp_pd and report its count at the end. That count names the table without its database, which
// works because makeYear has selected the year's database on the admin connection.
struct Env {
    bench::World world;

    Env() { bench::createFirmYear(world, {}); }
};

Env* env = nullptr;
// Person codes are padded to four digits, so this can't go above 9,999 without codes being cut and
// repeated.
constexpr int kPersons = 2000;

/// A year of `lines` lines: half contract lines (one calculation per 20
/// lines), half compensation lines, over 2,000 persons of each status.
void makeYear(qint64 lines)
{
    db::Connection& c = env->world.admin();
    // Selects the database for the rest of the connection's use, not just for this function: the
    // bare inserts and the final counts rely on it too.
    c.exec(QStringLiteral("use Kor1God2024"));
    // The headers below get fixed keys from 1 up, so the rows of the previous size have to go
    // first or the keys would clash.
    for (const char* t : {"ppp_pd", "ugovorigl", "ugovoristavke", "naknadegla", "naknadestavke", "zaposleni",
                          "sifrarnici"})
        c.exec(QStringLiteral("delete from ") + QLatin1String(t));
    c.exec(QStringLiteral("insert into sifrarnici (Sifrarnik, Konstante, strOVPAutor, strOVPDelo) values "
                          "('Konstante', 'autor', '301', '302')"));
    c.exec(QStringLiteral("insert into sifrarnici (Sifrarnik, Konstante, Mesec, strOVPNaknade, strOVPPrevoz) values "
                          "('Konstante', 'naknade', 1, '302', '309')"));
    // The same codes 0001 to 2000 exist under both statuses, so a join on Sifra alone would find
    // two persons; it has to name the Status as well. Persons with an even number get NULL in
    // strPPP_VrstaPrimaocaSifra, which readers must allow for.
    for (const char* status : {"autor", "stalno zaposlen"})
        c.exec(QStringLiteral("insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG, SifraOpstine, "
                              "strPPP_VrstaPrimaocaSifra) select '%1', lpad(seq, 4, '0'), concat('Ime', seq), "
                              "concat('Prezime', seq), concat('01019907', lpad(seq, 5, '0')), '70092', "
                              "if(seq mod 2, '02', NULL) from seq_1_to_%2")
                   .arg(QLatin1String(status))
                   .arg(kPersons));
    // Whole division: an odd number of lines loses one.
    const qint64 half = lines / 2;
    c.exec(QStringLiteral("insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, DatumIsplate, "
                          "dtDatumPlacanja, intMesePlacanja, strPPP_OVP) select seq, seq, if(seq mod 3, 'autor', "
                          "'delo'), '2024-05-28', '2024-06-12', 1 + seq mod 12, if(seq mod 2, '301', '') "
                          "from seq_1_to_%1")
               .arg(half / 20 + 1));
    c.exec(QStringLiteral("insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Bruto, "
                          "BrutoDelo, OporeziviPrihod, PorezDohodak, DoprinosPIO, PorezUsluge, ZdrPrimaoc) "
                          "select g.Record, g.BrojObracuna, g.VrstaUgovora, lpad(1 + seq mod %1, 4, '0'), "
                          "1000 + seq mod 97, 0, 800, 80, 200, 5, 5 from seq_1_to_%2 s join ugovorigl g on "
                          "g.Record = 1 + (seq - 1) div 20")
               .arg(kPersons)
               .arg(half));
    c.exec(QStringLiteral("insert into naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec) select seq, "
                          "seq, if(seq mod 4, 'put', 'prevoz'), '2024-05-20', 1 + seq mod 12 from seq_1_to_%1")
               .arg(half / 20 + 1));
    // The kind is copied from the header, where every fourth one is 'prevoz'. The tax is 50
    // throughout, so these lines all pass the bare insert's test for a tax above zero.
    c.exec(QStringLiteral("insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                          "Brojugovora, MescOPJ, DatumOPJ, OporeziviPrihod, PorezDohodak, BrutoUk) select g.Record, "
                          "lpad(1 + seq mod %1, 4, '0'), g.Vrsta, seq, '', g.mesec, '2024-05-25', 500, 50, 600 "
                          "from seq_1_to_%2 s join naknadegla g on g.Record = 1 + (seq - 1) div 20")
               .arg(kPersons)
               .arg(half));
}

void BM_InitialFill(benchmark::State& state)
{
    // Done once, ahead of the loop and outside the measured time; the three iterations share the
    // same year.
    makeYear(state.range(0));
    db::Connection budzet;
    budzet.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    budzet.connect();
    for (auto _ : state) {
        // The fill reports its failures as a list of texts; if there are any, the run is marked as
        // failed and shows them joined by semicolons.
        const QStringList failed = taxforms::FillPppPdInitial(budzet);
        if (!failed.isEmpty())
            state.SkipWithError(failed.join(QLatin1Char(';')).toStdString().c_str());
    }
    state.counters["rows"] =
        static_cast<double>(env->world.admin().scalar(QStringLiteral("select count(*) from ppp_pd")).toLongLong());
}
BENCHMARK(BM_InitialFill)
    ->ArgsProduct({bench::sizes({10000, 50000})})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

/// The yardstick: the same rows of contracts and compensations written by
/// one INSERT ... SELECT each, persons joined plainly, no checks.
void BM_BareInsertSelect(benchmark::State& state)
{
    makeYear(state.range(0));
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        c.exec(QStringLiteral("start transaction"));
        // Inside the measured time: the first iteration finds the table empty, the next two also
        // pay for deleting the rows of the one before.
        c.exec(QStringLiteral("delete from ppp_pd"));
        // ifnull is needed because concat gives NULL as soon as one part is NULL. A person with
        // '02' under a header with '301' gets '102301000', one without gets '1301000'. The left
        // join would keep a line whose person is not in the list.
        c.exec(QStringLiteral(
            "insert into ppp_pd (IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
            "StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblOsnDopr, DblPIO, DblZdr, DblPorOlaksice, "
            "IntVrsta) select 1, z.JMBG, z.Prezime, z.Ime, z.SifraOpstine, concat('1', "
            "ifnull(z.strPPP_VrstaPrimaocaSifra, ''), g.strPPP_OVP, '000'), s.Bruto, s.OporeziviPrihod, "
            "s.PorezDohodak, s.OporeziviPrihod, s.DoprinosPIO, s.PorezUsluge + s.ZdrPrimaoc, "
            "s.Bruto - s.OporeziviPrihod, 3 from ugovorigl g join ugovoristavke s on g.Record = s.RecGla "
            "left join zaposleni z on z.Status = 'autor' and z.Sifra = s.SifraZaposlenog where s.Bruto <> 0"));
        // The code is the same for all compensation lines, and 'prevoz' is told apart by IntVrsta
        // 8 instead of 7. The relief is 600 - 500 = 100 a line.
        c.exec(QStringLiteral(
            "insert into ppp_pd (IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
            "StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblPorOlaksice, IntVrsta) select 1, z.JMBG, "
            "z.Prezime, z.Ime, z.SifraOpstine, '101302000', s.BrutoUk, s.OporeziviPrihod, s.PorezDohodak, "
            "s.BrutoUk - s.OporeziviPrihod, if(s.vrstaNaknade = 'prevoz', 8, 7) from naknadestavke s "
            "left join zaposleni z on z.Status = 'stalno zaposlen' and z.Sifra = s.SifraZaposlenog "
            "where s.PorezDohodak > 0"));
        c.exec(QStringLiteral("commit"));
    }
    // No made line is filtered out and each finds one person, so 10,000 lines give 5,000 + 5,000 =
    // 10,000 rows.
    state.counters["rows"] = static_cast<double>(c.scalar(QStringLiteral("select count(*) from ppp_pd")).toLongLong());
}
BENCHMARK(BM_BareInsertSelect)
    ->ArgsProduct({bench::sizes({10000, 50000})})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
