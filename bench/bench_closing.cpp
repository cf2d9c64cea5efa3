// The closing of advance items end to end: 100 and 1,000 business trips,
// each calculated, its net requested under a commitment and its
// calculation posted (one unit per item, as the closing view's
// "Obračunaj" does), beside bare inserts of the same rows; and the first
// screen of a closing view over a year of 100,000 items.

#include "BenchDb.h"
#include "Workstation.h"

#include "compensations/ClosingCalculationRequests.h"
#include "compensations/ClosingPostings.h"
#include "compensations/CompensationDatasets.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "requests/data/BudgetChecks.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// The reference rows made here outlive every round: tripsOf deletes only employees of status
// 'stalno zaposlen' and hands only kClosingTables to removeBenchRows, so what a benchmark needs
// beyond trips and employees belongs in this constructor.
struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) values (1, '12345', '070', "
                                                    "'104567890')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza, POJedinstven, AprKvZabrana) values "
                              "(0, 0, 1)"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1)"));
        // Twelve months of two columns each give the 24 names that the 24 repeated values below
        // must match, in number and order.
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QStringLiteral("m%1, m%1TK").arg(m);
        // The second placeholder stands without a comma before it because each repeated piece
        // brings its own. At 1e9 a column the quota is far from used up: 1,000 items of 1,500 take
        // 1,500,000.
        c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, %1) values "
                              "('422', '', '', '', ''%2)")
                   .arg(months.join(QStringLiteral(", ")), QStringLiteral(", 1e9").repeated(24)));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD, Racun1) "
                              "values ('Konstante', 'naknade', 4, 20, 'PR01')"));
        // One table holds several kinds of rows, told apart by Status. The codes here are used
        // again further down: 'B1' as the employees' bank, '03NK' as the kind of the cost lines,
        // 'PR01' as the recipient of the tax request.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun, m1, Konto1) values "
                              "('primaoc', 'PR01', 'Poreska uprava', '840-1-11', NULL, ''), "
                              "('Banke', 'B1', 'Banka', '160-1', NULL, ''), "
                              "('NaknadeKategorije', '03NK', 'Smestaj', '', 1000000, '422111')"));
    }
};

// Null at start; the benchmarks and their helpers use it without a check, so it must be set before
// one of them runs.
Env* env = nullptr;

// Emptied before each round. The set-up and the bare yardsticks select from several of these
// tables without a condition, so rows left from an earlier round would be copied and updated along
// with the new ones. A table that a timed unit fills has to be listed here or, like naknadegla,
// cleared by the round's own set-up.
const char* const kClosingTables[] = {"finglava",     "finstavke",     "naknadestavke", "naknadetroskovi",
                                      "priloggla",    "prilogstavke",  "priloggla5",    "prilogstavke5",
                                      "priloggla1",   "prilogstavke1", "prilogveza",    "prilogveza1"};

/// `items` business trips of as many employees, each spent 5,500 on one
/// cost line against an advance of 4,000, none calculated.
void tripsOf(int items)
{
    db::Connection& c = env->world.admin();
    QStringList tables;
    for (const char* t : kClosingTables)
        tables << QLatin1String(t);
    bench::removeBenchRows(c, QStringLiteral("Kor1God2024"), tables);
    // The condition on Status keeps the recipient, the bank and the cost category, which Env
    // stores once in this same table.
    c.exec(QStringLiteral("delete from Kor1God2024.zaposleni where Status='stalno zaposlen'"));
    // Employee 7 gets the code '00007', the surname 'Prezime7' and SifraGla 7, which becomes the
    // BrojObracuna of the item below. lpad cuts what is longer than its width, so the codes stay
    // distinct up to 99,999 employees.
    c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraOpstine, "
                          "SifraBanke, Tekuciracun, Partija) select 'stalno zaposlen', lpad(seq, 5, '0'), seq, 'Ime', "
                          "concat('Prezime', seq), '070', 'B1', '160-11', 'P' from seq_1_to_%1")
               .arg(items));
    // RecGla holds the employee's own Record here, so an item hangs directly on its employee;
    // calculationOf stores a calculation header's Record in the same column instead.
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, "
                          "BrojDokumenta, BrojObracuna, Brojugovora, DatumIsplate, DatumObracuna, mesec, mesecObr, IK, "
                          "FK, Konto, PEK, IzF, PIF, SP, KontoPlac, IznosUk) select z.Record, z.Sifra, 'put', 1, "
                          "z.SifraGla, 'D', '2024-04-20', '2024-04-20', 4, 4, '00001', '', '422111', '', '01', '', '', "
                          "'121', 5500 from Kor1God2024.zaposleni z where z.Status='stalno zaposlen'"));
    // Reads the whole item table, which gives one cost line per item only because the table was
    // emptied above. 5,500 spent less the 4,000 advance leaves 1,500 owed, the amount the bare
    // yardstick writes on its commitments and requests.
    c.exec(QStringLiteral("insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, "
                          "KolicinaAkont, Kurs1Zatv, Kurs2Zatv, Kurs1Akont, Kurs2Akont) select Record, '03NK', 5500, 1, "
                          "4000, 1, 1, 1, 1, 1 from Kor1God2024.naknadestavke"));
}

/// A workstation of the program-budget edition, its prompts answered quietly.
struct Station : bench::Workstation {
    Station() : bench::Workstation(env->world)
    {
        // The datasets are made for the program-budget edition whichever benchmark uses the
        // station; a benchmark of the standard edition's path switches the budget edition itself
        // afterwards.
        compensations::CreateCompensationDatasets(*podaci, core::Edition::ProgramBudget);
    }
};

void BM_CloseItemsOneByOne(benchmark::State& state)
{
    // Made once, ahead of the loop, so that setting up the workstation and its datasets is not
    // part of the time.
    Station station;
    const auto items = static_cast<int>(state.range(0));
    // Answers the closing's question about the journal in place of a user: whatever is asked, it
    // returns a choice dated 20 April 2024, the day the trips carry, and never an empty one.
    const compensations::JournalChooser newJournal = [](const compensations::JournalQuestion&) {
        return std::optional<compensations::JournalChoice>(compensations::JournalChoice{QDate(2024, 4, 20)});
    };
    for (auto _ : state) {
        state.PauseTiming();
        tripsOf(items);
        // The keys are read in full while the clock is stopped, and in Record order, so each run
        // closes the items in the same sequence and the time holds the closings alone.
        const db::ResultSet keys =
            env->world.admin().query(QStringLiteral("select Record from Kor1God2024.naknadestavke order by Record"));
        state.ResumeTiming();
        for (const auto& row : keys.rows)
            if (!compensations::CloseAdvanceItem(*station.podaci, row[0].toLongLong(), QStringLiteral("put"),
                                                 core::Edition::ProgramBudget, newJournal)) {
                // The break leaves the loop over the items only. With the iteration count fixed at
                // one, the timing loop has no further round to run on half-closed items.
                state.SkipWithError("not closed");
                break;
            }
    }
    // Rate and invert together turn the count into seconds per item: 1,000 items in 20 s are 50 a
    // second, inverted 0.02 s. The count covers one round and is not multiplied by the iterations,
    // so it is right only while Iterations(1) stands.
    state.counters["per_item"] = benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// A round uses up its items, and new ones cost an untimed rebuild of the tables; the fixed single
// iteration keeps that to one rebuild per size.
BENCHMARK(BM_CloseItemsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({100, 1000})});

/// The yardstick: what the closing writes, inserted bare for all items at
/// once in one transaction: the items' results and mark, a commitment and a
/// request under it of one line each per item, and a journal per item with
/// its four lines and totals.
void BM_BareClosingRows(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    // The rows go in as the closing's posting writes them, the mark taken once.
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting);
    const auto items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tripsOf(items);
        state.ResumeTiming();
        // One transaction for all items means one commit for the round, where the closing commits
        // item by item; that difference is part of what the two times show.
        c.exec(QStringLiteral("start transaction"));
        // No condition is needed, since the table holds this round's items alone. The number
        // written here is formed from the item's Record exactly as BrojZahteva is below, so the
        // item names its own request.
        c.exec(QStringLiteral("update Kor1God2024.naknadestavke set Iznos=5500, NeoporPrihodNeto=5500, BrutoUk=5500, "
                              "Neto=5500, obr=1, RBZahtevObr='01', BrojZahtevaNetoObr=lpad(Record, 6, '0')"));
        c.exec(QStringLiteral("update Kor1God2024.naknadetroskovi set NeoporPrihodNeto=5500, pd=0"));
        // The commitment and the request have the same header columns and take the same values, so
        // an item's two headers share one number; the request lines below rely on that.
        for (const QString& table : {QStringLiteral("priloggla5"), QStringLiteral("priloggla")})
            c.exec(QStringLiteral("insert into Kor1God2024.%1 (BrojNaloga, BrojZahteva, SifraKorisnika, vrstaDod, "
                                  "RecFinDod, DatumIsplate, SifraKomitenta, RacunKomitenta, Iznos, Validate, Zaklj, "
                                  "Sravnjen, strDocType, blnTrezor) select Record, lpad(Record, 6, '0'), '12345', "
                                  "'putZatv', BrojObracuna, DatumObracuna, SifraZaposlenog, '160-11', 1500, 1, 1, 1, "
                                  "'05', 0 from Kor1God2024.naknadestavke")
                       .arg(table));
        c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, IK, FK, EK, IzF, Iznos, Opis, "
                              "DatumPlacanja, DatPl, EK2) select Record, 1, '00001', '', '422111', '01', 1500, "
                              "'Nakn.sl.put', '20.04', '2024-04-20', '237111' from Kor1God2024.priloggla5"));
        // BrojZahteva on a request line names the commitment it falls under. The request's own
        // number can be copied because the item's commitment was given the same one.
        c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, IK, FK, EK, IzF, Iznos, Opis, "
                              "BrojZahteva, PodRB, EK2) select Record, 1, '00001', '', '422111', '01', 1500, "
                              "'Nakn.sl.put', BrojZahteva, '01', '237111' from Kor1God2024.priloggla"));
        c.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis, VrstaDod, RecFinDod) select 'Pomocna', Record, Record, '042X3', "
                              "'2024-04-20', 'Zahtevi', 'putObr', BrojObracuna from Kor1God2024.naknadestavke"));
        // The join has no condition, so each journal header meets all four constant rows: 1,000
        // items give 4,000 lines. Each journal balances, with 4,000 + 5,500 = 9,500 on either
        // side.
        c.exec(QStringLiteral("insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, "
                              "VrstaKnjige, SifProj, VrstaDod, RecFinDod, IzF) select g.Record, a.konto, a.dug, a.pot, "
                              "1, 'Pomocna', '', 'putObr', g.RecFinDod, '01' from Kor1God2024.finglava g join (select "
                              "'291221' konto, 4000 dug, 0 pot union all select '122141', 0, 4000 union all select "
                              "'131211', 5500, 0 union all select '237111', 0, 5500) a"));
        // Has to come after the lines: the sums are taken from them, 9,500 and 9,500 for each
        // journal, and would be null while a header has none.
        c.exec(QStringLiteral("update Kor1God2024.finglava g set dug=(select sum(Dug) from Kor1God2024.finstavke s "
                              "where s.RecGla=g.Record), potrazuje=(select sum(Potrazivanje) from "
                              "Kor1God2024.finstavke s where s.RecGla=g.Record)"));
        c.exec(QStringLiteral("commit"));
    }
    state.counters["per_item"] = benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareClosingRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({100, 1000})});

/// One calculated business-trip calculation (the older closing view's) of
/// `lines` employees, each owed 1,500 and 100 of tax.
qint64 calculationOf(int lines)
{
    // Called for the employees it makes and the tables it empties; its uncalculated items are
    // dropped again on the next line and replaced by lines under one header.
    tripsOf(lines);
    // naknadegla is not among kClosingTables, so the header of an earlier round would stay if it
    // were not cleared here.
    bench::clearYearTables(env->world, {"naknadegla", "naknadestavke"});
    db::Connection& c = env->world.admin();
    c.exec(QStringLiteral("insert into Kor1God2024.naknadegla (Vrsta, BrojObracuna, mesec, DatumIsplate, FK, IK, obr) "
                          "values ('put', 9, 4, '2024-04-20', '', '00001', 1)"));
    // The table was cleared just before the insert, so the highest Record is that of the header
    // just stored.
    const qint64 header = c.scalar(QStringLiteral("select max(Record) from Kor1God2024.naknadegla")).toLongLong();
    // Neto 5,500 less NetoAkont 4,000 is the 1,500 owed to each employee, with the tax of 100
    // beside it.
    c.exec(QStringLiteral("insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, "
                          "BrojDokumenta, Brojugovora, Neto, NetoAkont, PorezDohodak, Konto, PEK, IzF, PIF, SP, "
                          "KontoPlac) select %1, z.Sifra, 'put', 1, 'D', 5500, 4000, 100, '422111', '', '01', '', '', "
                          "'121' from Kor1God2024.zaposleni z where z.Status='stalno zaposlen'")
               .arg(header));
    return header;
}

/// "Generisanje zahteva" of the older closing view (standard edition): one
/// unit, one group, a commitment of the whole gross and a request per
/// employee with the tax under it.
void BM_RequestWholeCalculation(benchmark::State& state)
{
    Station station;
    // Comes after the station is made, whose constructor sets its datasets up for the
    // program-budget edition, and before the first request is generated.
    requests::SetBudgetEdition(*station.podaci, core::Edition::Standard);
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 header = calculationOf(lines);
        state.ResumeTiming();
        // A single call covers all the employees, so a failure counts against the whole
        // calculation and there is no partial result to time.
        if (!compensations::GenerateClosingCalculationRequests(*station.podaci, header))
            state.SkipWithError("not generated");
    }
    // The commitment and the tax request are written once per calculation, so their cost is spread
    // over the lines and weighs more at 100 lines than at 1,000.
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RequestWholeCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->ArgsProduct({bench::sizes({100, 1000})});

/// The yardstick: the same rows bare, in one transaction: the commitment
/// and its line, a request and its line per employee, the tax request.
void BM_RequestWholeCalculationBare(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    const auto lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 header = calculationOf(lines);
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        // The sum makes a single row for the whole calculation: 100 employees at 1,500 net and 100
        // tax give a commitment of 160,000.
        c.exec(QStringLiteral("insert into Kor1God2024.priloggla5 (BrojNaloga, BrojZahteva, SifraKorisnika, vrstaDod, "
                              "RecFinDod, Iznos, Validate, Zaklj, Sravnjen, strDocType, blnTrezor) select 1, '000001', "
                              "'12345', 'putZatv', 9, sum(PorezDohodak+Neto-NetoAkont), 1, 1, 1, '05', 0 from "
                              "Kor1God2024.naknadestavke where RecGla=%1")
                   .arg(header));
        // The line takes its amount from the header, the only row in the table at this point, so
        // the two cannot differ.
        c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, IK, FK, EK, IzF, Iznos, Opis) "
                              "select Record, 1, '00001', '', '422111', '01', Iznos, 'Nakn.sl.put br: 9' from "
                              "Kor1God2024.priloggla5"));
        // The first half gives a request per employee, the second adds one for the tax of all of
        // them, 10,000 for 100 employees. '000001' ties each to the commitment above, and both
        // placeholders are filled by the one argument.
        c.exec(QStringLiteral("insert into Kor1God2024.priloggla (BrojNaloga, BrojZahteva, SifraKorisnika, vrstaDod, "
                              "RecFinDod, SifraKomitenta, RacunKomitenta, Iznos, Validate, Zaklj, Sravnjen, strDocType, "
                              "blnTrezor, strBrojZahtevaPO) select Record, lpad(Record, 6, '0'), '12345', 'putZatv', 9, "
                              "SifraZaposlenog, '160-11', Neto-NetoAkont, 1, 1, 1, '05', 0, '000001' from "
                              "Kor1God2024.naknadestavke where RecGla=%1 union all select 0, '999999', '12345', "
                              "'putZatv', 9, 'PR01', '840-1-11', sum(PorezDohodak), 1, 1, 1, '05', 0, '000001' from "
                              "Kor1God2024.naknadestavke where RecGla=%1")
                   .arg(header));
        // Covers the tax request as well, so 100 employees give 101 lines, each under commitment
        // '000001'.
        c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, IK, FK, EK, IzF, Iznos, Opis, "
                              "BrojZahteva, PodRB) select Record, 1, '00001', '', '422111', '01', Iznos, "
                              "'Nakn.sl.put br: 9', '000001', '01' from Kor1God2024.priloggla"));
        c.exec(QStringLiteral("update Kor1God2024.naknadegla set RecFinZatv=1 where Record=%1").arg(header));
        c.exec(QStringLiteral("commit"));
    }
    state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RequestWholeCalculationBare)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->ArgsProduct({bench::sizes({100, 1000})});

/// A year of 100,000 closing items of 1,000 employees (`--rows=N`: N
/// items of N/100 employees).
void fillYearOfItems()
{
    // A hundredth of the rows become employees, and at least one: 100,000 rows give 1,000, while
    // 50 would divide to 0 and are raised to 1.
    tripsOf(static_cast<int>(std::max<qint64>(1, bench::benchRows(100000) / 100)));
    // Adds 99 items to the one tripsOf gave each employee, which makes 100 each and 100,000 for
    // 1,000 employees. With the factor of 1,000 the numbers stay distinct up to 1,000 employees:
    // the first set runs from 1001 to 2000, the second starts at 2001.
    env->world.admin().exec(QStringLiteral(
        "insert into Kor1God2024.naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojObracuna, BrojDokumenta, "
        "Brojugovora, Konto, PEK, IzF, PIF, SP, DatumIsplate, mesec, mesecObr, Akontacija) select z.Record, 'put', "
        "z.Sifra, n.seq * 1000 + z.SifraGla, n.seq, '1', '422111', '', '', '', '', '2024-04-05', 4, 4, 3000 from "
        "Kor1God2024.zaposleni z join seq_1_to_99 n where z.Status='stalno zaposlen'"));
}

/// The closing view's first screen: the employees listed (a screen of
/// them) and the current one's items of the kind.
void BM_FirstScreenOf100000ClosingItems(benchmark::State& state)
{
    // The library may call this function more than once while it settles the number of iterations;
    // each call empties and refills the year, so the item count does not grow.
    fillYearOfItems();
    Station station;
    shell::TPodaciF* podaci = station.podaci.get();
    db::Dataset& z = *podaci->dataset(QStringLiteral("Zap"));
    db::Dataset& d = *podaci->dataset(QStringLiteral("NaknTrZatv"));
    // Set before the first opening, so that every timed round reads only items of this kind.
    d.setFilter(QStringLiteral("vrstaNaknade='put'"));
    for (auto _ : state)
        bench::openFirstScreen(z, QStringLiteral("Prezime"), &d);
}
// No fixed iteration count here, unlike the closings: opening a screen changes no rows, so one
// filled year serves any number of rounds.
BENCHMARK(BM_FirstScreenOf100000ClosingItems)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The yardstick: the 50 employees and the first one's items, two bare
/// SELECTs.
void BM_FirstScreenOf100000ClosingItemsBare(benchmark::State& state)
{
    fillYearOfItems();
    bench::RawClient client(QStringLiteral("Kor1God2024"));
    for (auto _ : state) {
        client.select(QStringLiteral("select * from zaposleni where Status='stalno zaposlen' limit 50"));
        // The employee with the lowest Record stands in for the view's current one, which is first
        // by surname. Each employee has the same number of items, so the choice does not change
        // how many rows are read.
        client.select(QStringLiteral("select * from naknadestavke where vrstaNaknade='put' and RecGla=(select "
                                     "min(Record) from zaposleni where Status='stalno zaposlen')"));
    }
}
BENCHMARK(BM_FirstScreenOf100000ClosingItemsBare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
