// Contract calculations of 10,000 lines (one person each): generating their
// Treasury requests, posting the calculation and posting its payment, each
// beside bare inserts of the same rows one statement per row.
// BRENVIK_BENCH_YEAR (or --year=N) runs them on a loaded year of N ledger
// lines (LoadedYear.h) whose class 423 holds the calculation's budget line;
// the year's own rows stay and are left out of the comparisons.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "Workstation.h"
#include "TableState.h"
#include "WithoutKeptTables.h"

#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "requests/data/BudgetChecks.h"
#include "schema/RowRefusals.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QThread>

namespace {

/// The calculation's lines (`--rows=N`), one person each.
int lineCount()
{
    return static_cast<int>(bench::benchRows(500));
}

struct Env {
    bench::World world;
    qint64 calculation = 0;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '70092', '100200300')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        c.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=1e11, POJedinstven=0, AprKvZabrana=1"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (konto) values ('423591')"));
        c.exec(QStringLiteral("insert into Kor1God2024.knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
                              "('001X3', 2, '', '237111'), ('001X3', 3, '', '237511'), ('001X3', 4, '', '237411'), "
                              "('001X3', 5, '', '237611')"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun1, blnMV, "
                              "strRacunMV_Sifra) values ('Konstante', 'autor', 'PR01', 1, 'MV01')"));
        // Whom the taxes, the contributions and the measure's deduction go
        // to, with their accounts.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun) values "
                              "('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11'), "
                              "('primaoc', 'MV01', 2, 'Budzet RS', '840-8-88')"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, racun7, racun1) "
                              "values ('Status PIO', '01', 'Zaposleni', 'PIO1', '840-701-1')"));
        if (const qint64 year = bench::loadedYearLines(); year > 0)
            bench::fillLoadedYear(c, QStringLiteral("Kor1God2024"), year, {QStringLiteral("423"), {}, {}, {}, {}});
        else
            c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, m1, m1TK, m2, m2TK, m3, m3TK) "
                                  "values ('423', 1e11, 1e11, 1e11, 1e11, 1e11, 1e11)"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, "
                              "Partija, JMBG, SifraStatusPIO, SifraOpstine) select 'autor', lpad(seq, 5, '0'), seq, "
                              "'Ime', concat('Prezime', seq), '160-1-1', 'P', '0101990710001', '01', '70092' "
                              "from seq_1_to_%1").arg(lineCount()));
        c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, DatumIsplate, "
                              "dtDatumPlacanja, IK) values (1, 'autor', '2024-03-10', '2024-03-15', '00001')"));
        calculation = static_cast<qint64>(c.scalar(QStringLiteral("select max(Record) from Kor1God2024.ugovorigl"))
                                              .toLongLong());
        c.exec(QStringLiteral("insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, "
                              "SifraZaposlenog, Neto, PorezDohodak, DoprinosPIO, PorezFondZarada, dblOdbitak, Konto, "
                              "IzF, KontoPlac, strPlacanje_Sifra) select %1, 1, 'autor', lpad(seq, 5, '0'), 3200, "
                              "400, 1000, 400, 10, '423591', '01', '791111', '240' from seq_1_to_%2")
                   .arg(calculation)
                   .arg(lineCount()));
    }
};

Env* env = nullptr;

void clearDocuments()
{
    db::Connection& c = env->world.admin();
    bench::clearYearTables(env->world, {"priloggla", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1",
                                        "prilogstavke5", "prilogveza", "prilogveza1", "finglava", "finstavke"});
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=0, RecFin2=0, RecFin3=0"));
    // The server purges the deleted rows in the background: the command
    // timed next waits until it has, so that it does not pay for the rows
    // the command or the yardstick before it left (a few seconds at most).
    for (int i = 0; i < 500; ++i) {
        if (c.scalar(QStringLiteral("select count from information_schema.innodb_metrics where "
                                    "name='trx_rseg_history_len'"))
                .toLongLong()
            == 0)
            break;
        QThread::msleep(10);
    }
}

/// The generated requests: headers, lines by their header's number, links
/// by their line's header number and line number.
QStringList requestState()
{
    db::Connection& c = env->world.admin();
    QStringList state;
    for (const QString& n : {QStringLiteral(""), QStringLiteral("1"), QStringLiteral("5")}) {
        const QString g = QStringLiteral("Kor1God2024.priloggla") + n, s = QStringLiteral("Kor1God2024.prilogstavke") + n;
        state << bench::requestTablesState(c, n);
        if (n != QStringLiteral("5"))
            state << bench::tableState(c, QStringLiteral("select g.BrojZahteva as Zahtev, s.RedniBroj as Stavka, v.* "
                                                         "from Kor1God2024.prilogveza%3 v join %1 s on s.Record=v.RecGla "
                                                         "join %2 g on g.Record=s.RecFin order by v.Record")
                                           .arg(s, g, n),
                                       {"Record", "RecGla"});
    }
    state << bench::tableState(c, QStringLiteral("select RecFin from Kor1God2024.ugovorigl order by Record"));
    return state;
}

/// What the program's generation left, for its yardstick to match.
QStringList programRequests;

/// The journals: headers, and lines by their header's number.
QStringList journalState()
{
    db::Connection& c = env->world.admin();
    return bench::tableState(c,
                             QStringLiteral("select * from Kor1God2024.finglava where %1 order by Record")
                                 .arg(bench::afterKept(QStringLiteral("finglava"))),
                             {"Record"})
           + bench::tableState(c,
                               QStringLiteral("select g.BrojKnjizenja as Nalog, s.* from Kor1God2024.finstavke s "
                                              "join Kor1God2024.finglava g on g.Record=s.RecGla where %1 order by "
                                              "s.Record")
                                   .arg(bench::afterKept(QStringLiteral("finstavke"), QStringLiteral("s"))),
                               {"Record", "RecGla"})
           + bench::tableState(c, QStringLiteral("select RecFin2, RecFin3 from Kor1God2024.ugovorigl order by Record"))
           + bench::tableState(c, QStringLiteral("select BrojZahteva, Placen, DatumPlacanja from "
                                                 "Kor1God2024.priloggla1 where %1 order by Record")
                                      .arg(bench::afterKept(QStringLiteral("priloggla1"))));
}

QStringList programCalculationJournal, programPaymentJournal;

void dump(const QStringList& state)
{
    if (qEnvironmentVariableIsSet("BENCH_DUMP"))
        for (const QString& r : state)
            std::fprintf(stderr, "%s\n", qPrintable(r));
}

/// The edition the commands run in: the program budget's, but for the
/// standard edition's own benchmarks.
core::Edition edition = core::Edition::ProgramBudget;

contracts::CalculationRef calculationRef()
{
    return {env->calculation, QStringLiteral("autor"), {}, {}, edition};
}

/// The program's data module with the contract datasets, quiet.
struct Station : bench::Workstation {
    Station()
        : bench::Workstation(env->world, [](shell::Session& s) {
            s.ContractKind = QStringLiteral("autor");
            // No prefix: its series holds every request number, so that the
            // largest calculation's two requests a line fit in it (a prefix's
            // series holds 99,999).
            s.RequestPrefix.clear();
        })
    {
        contracts::CreateContractDatasets(*podaci, edition);
        requests::SetBudgetEdition(*podaci, edition);
    }
};

contracts::PostingDateChooser march20()
{
    return [] { return std::optional<QDate>(QDate(2024, 3, 20)); };
}

/// Runs `command` of the program once per iteration on an empty set of
/// documents, after `prepare` (not timed); counts the rows of `counted`
/// (none without a `counter`).
void timedCommand(benchmark::State& state, const std::function<void(Station&)>& prepare,
                  const std::function<void(Station&)>& command, const char* counter, const QString& counted)
{
    Station s;
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        prepare(s);
        state.ResumeTiming();
        command(s);
    }
    if (counter)
        state.counters[counter] = static_cast<double>(
            env->world.admin()
                .scalar(QStringLiteral("select count(*) from Kor1God2024.") + counted + QStringLiteral(" where ")
                        + bench::afterKept(counted))
                .toLongLong());
}

/// Runs a yardstick once per iteration on an empty set of documents, after
/// `prepare` (not timed), then fails the benchmark when the state `stateOf`
/// reads differs from what the program left.
void timedYardstick(benchmark::State& state, const std::function<void(Station&)>& prepare,
                    const std::function<void(db::Connection&, qint64)>& write, const QString& what,
                    const QStringList& program, const std::function<QStringList()>& stateOf)
{
    timedCommand(state, prepare, [&write](Station&) { write(env->world.admin(), env->calculation); }, nullptr, {});
    if (!bench::sameState(what, program, stateOf()))
        state.SkipWithError("the yardstick's rows differ from the program's");
}

void generate(Station& s)
{
    contracts::GenerateContractRequests(*s.podaci, calculationRef());
}

void BM_GenerateRequests(benchmark::State& state)
{
    timedCommand(state, [](Station&) {}, generate, "requests", QStringLiteral("priloggla1"));
    programRequests = requestState();
    dump(programRequests);
}
BENCHMARK(BM_GenerateRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The same generation on the year without its kept tables (their triggers
/// gone): what keeping them costs the generation. The tables are counted
/// again afterwards, as a start would.
void BM_GenerateRequestsWithoutKeptTables(benchmark::State& state)
{
    bench::withoutKeptTables(env->world.admin(), QStringLiteral("Kor1God2024"), [&] {
        timedCommand(state, [](Station&) {}, generate, "requests", QStringLiteral("priloggla1"));
    });
}
BENCHMARK(BM_GenerateRequestsWithoutKeptTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// A model-97 reference's two check digits of `digits` (an SQL expression),
/// as SQL.
QString checkDigits(const QString& digits)
{
    return QStringLiteral("lpad(98 - mod(cast(concat(%1, '00') as decimal(38)), 97), 2, '0')").arg(digits);
}

/// The yardstick: what a DBA writes for the same requests. The plan of every
/// request (its number, amount, recipient, accounts, what it pays, and for a
/// deduction the person whose pay it is withheld from) goes into a
/// temporary table with one INSERT ... SELECT from the calculation's lines,
/// its persons and the firm: the three contribution requests of the budget
/// line summed, each person's net and deduction; then one INSERT ... SELECT
/// per table writes the headers, their lines and the lines' two links, in
/// one transaction with the calculation's mark.
void generateAsDba(db::Connection& c, qint64 calculation)
{
    const QString g = QString::number(calculation);
    c.exec(QStringLiteral("start transaction"));
    c.exec(QStringLiteral("create temporary table Kor1God2024.plan (n int primary key, Iznos double, BrojDok "
                          "varchar(50), Modul int, GenBroj varchar(50), SifraKomitenta varchar(20), RacunKomitenta "
                          "varchar(30), SifraPlacanja varchar(10), EK varchar(10), IzF varchar(5), KontoPlac "
                          "varchar(10), KontoEK varchar(10), Komponenta varchar(20), Duguje varchar(20))"));
    const QString firmReference =
        QStringLiteral("concat(%1, '-', k.SifraOpstine, '-', k.PIB)").arg(checkDigits(QStringLiteral("concat(k.SifraOpstine, k.PIB)")));
    c.exec(QStringLiteral(
               "insert into Kor1God2024.plan select c.n, case c.n when 1 then sum(s.PorezFondZarada) when 2 then "
               "sum(s.PorezDohodak) else sum(s.DoprinosPIO) end, 'PP OPJ-2', 97, %2, if(c.n = 3, min(st.racun7), 'PR01'), "
               "if(c.n = 3, min(st.racun1), min(pr.ZiroRacun)), '', min(s.Konto), min(s.IzF), min(s.KontoPlac), case "
               "c.n when 1 then '237611' when 2 then '237411' else '237511' end, case c.n when 1 then 'fond' when 2 then 'porez' else 'pio' "
               "end, null from Kor1God2024.ugovoristavke s join "
               "konfiguracija.kor k on k.Broj=1 join Kor1God2024.zaposleni pr on pr.Sifra='PR01' join "
               "Kor1God2024.sifrarnicistalni st on st.Sifrarnik='Status PIO' and st.Sifra='01' join (select 1 n "
               "union all select 2 union all select 3) c where s.RecGla=%1 group by c.n")
               .arg(g, firmReference));
    c.exec(QStringLiteral(
               "insert into Kor1God2024.plan select 2 + 2 * p.i + d.k, if(d.k = 0, p.Neto, p.dblOdbitak), '', if(d.k "
               "= 0, null, 97), if(d.k = 0, p.Partija, concat(%2, '-601', p.JMBG)), if(d.k = 0, p.SifraZaposlenog, "
               "'MV01'), if(d.k = 0, p.TekuciRacun, mv.ZiroRacun), if(d.k = 0, p.strPlacanje_Sifra, ''), p.Konto, "
               "p.IzF, p.KontoPlac, if(d.k = 0, '237111', '254111'), if(d.k = 0, 'neto', 'obustava'), if(d.k = 0, null, "
               "p.SifraZaposlenog) from (select row_number() over (order by "
               "s.Record) i, s.*, z.Partija, z.JMBG, z.TekuciRacun from Kor1God2024.ugovoristavke s join "
               "Kor1God2024.zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='autor' where s.RecGla=%1) p join "
               "Kor1God2024.zaposleni mv on mv.Sifra='MV01' join (select 0 k union all select 1) d")
               .arg(g, checkDigits(QStringLiteral("concat('601', p.JMBG)"))));
    c.exec(QStringLiteral(
               "insert into Kor1God2024.priloggla1 (BrojNaloga, Iznos, SifraKorisnika, DatumIsplate, BrojZahteva, "
               "Sravnjen, Validate, Zaklj, BrojDok, Modul, GenBroj, SifraKomitenta, PratecaDokumentacija, "
               "RacunKomitenta, vrstaDod, RecFinDod, Overava, Odobrava, Priprema, SifraPriprema, pripremaDatum, "
               "overavaDatum, odobravaDatum, SifraPlacanja, SvrhaPlacanja, VrstaDod2, strBrojZahtevaSuf, Komponenta, "
               "SifraKomitentaGen) select "
               "p.n, p.Iznos, k.SifraDir, g.DatumIsplate, lpad(p.n, 6, '0'), 1, 1, 1, p.BrojDok, p.Modul, "
               "p.GenBroj, p.SifraKomitenta, 'Ostalo', p.RacunKomitenta, g.VrstaUgovora, g.BrojObracuna, '', '', "
               "'Bench', 1, curdate(), curdate(), curdate(), p.SifraPlacanja, '', '', '24', p.Komponenta, "
               "p.SifraKomitenta from "
               "Kor1God2024.plan p "
               "join Kor1God2024.ugovorigl g on g.Record=%1 join konfiguracija.kor k on k.Broj=1 order by p.n")
               .arg(g));
    // The new headers' and lines' keys follow the first one each insert gave:
    // the rows read back are the run's own, by their keys, however many the
    // year holds, each joined to its plan by the plan's key.
    c.exec(QStringLiteral("set @firstRequest=last_insert_id()"));
    c.exec(QStringLiteral(
               "insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, Opis, IK, FK, EK, PEK, IzF, PIF, SP, Iznos, "
               "Obavezaizmirenja, Sravnjeno, Validate, Zaklj, DK, strProgram_Sifra, PASifra, EK2) select straight_join "
               "r.Record, 1, concat('Autorski honorar br.: ', g.BrojObracuna), g.IK, '', p.EK, '', p.IzF, '', '', p.Iznos, 1, 1, "
               "1, 1, k.SifraDir, '', '', '' from Kor1God2024.priloggla1 r join Kor1God2024.plan p on "
               "p.n=r.BrojNaloga join Kor1God2024.ugovorigl g on g.Record=%1 join konfiguracija.kor k on "
               "k.Broj=1 where r.Record>=@firstRequest order by r.Record")
               .arg(g));
    c.exec(QStringLiteral("set @firstLine=last_insert_id()"));
    c.exec(QStringLiteral(
        "insert into Kor1God2024.prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos, Broj, varijanta, Opis) select "
        "straight_join l.Record, if(v.k = 0, p.KontoEK, p.KontoPlac), if(v.k = 0, 'EK', 'IF'), l.Iznos, 1, 1, "
        "if(v.k = 0, p.Duguje, null) from Kor1God2024.prilogstavke1 l "
        "join Kor1God2024.priloggla1 r on r.Record=l.RecFin join Kor1God2024.plan p on p.n=r.BrojNaloga join "
        "(select 0 k union all select 1) v where l.Record>=@firstLine order by l.Record, v.k"));
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=1 where Record=") + g);
    c.exec(QStringLiteral("drop temporary table Kor1God2024.plan"));
    c.exec(QStringLiteral("commit"));
}

void BM_GenerateRequestsDba(benchmark::State& state)
{
    timedYardstick(state, [](Station&) {}, generateAsDba, QStringLiteral("generated requests"), programRequests,
                   requestState);
}
BENCHMARK(BM_GenerateRequestsDba)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PostCalculation(benchmark::State& state)
{
    timedCommand(
        state, [](Station&) {},
        [](Station& s) { contracts::PostContractCalculation(*s.podaci, calculationRef(), march20()); }, "lines",
        QStringLiteral("finstavke"));
    programCalculationJournal = journalState();
    dump(programCalculationJournal);
}
BENCHMARK(BM_PostCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The next journal's two numbers in the subsidiary book, as SQL.
QString nextJournal(const QString& code)
{
    return QStringLiteral("(select coalesce(max(BrojKnjizenja), 0) + 1 from Kor1God2024.finglava where "
                          "VrstaKnjige='Pomocna'), (select coalesce(max(Broj), 0) + 1 from Kor1God2024.finglava where "
                          "VrstaKnjige='Pomocna' and SifraDokumenta='%1')")
        .arg(code);
}

/// The yardstick of the calculation's journal: the header with its totals
/// summed from the lines, then one INSERT ... SELECT of every journal line
/// from the calculation's lines and persons: the gross of the budget line,
/// each person's net and deduction, the tax and the two contributions
/// summed, in one transaction with the calculation's mark.
void postCalculationAsDba(db::Connection& c, qint64 calculation)
{
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting); // as the posting writes it
    const QString g = QString::number(calculation);
    c.exec(QStringLiteral("start transaction"));
    c.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                          "Opis, VrstaDod, RecFinDod, VrstaDod2, dug, potrazuje) select 'Pomocna', %2, '018X3', "
                          "'2024-03-20', concat('Knjizenje obracuna generisano na osnovu autorskog honorara br. ', "
                          "g.BrojObracuna), 'autorObr', g.BrojObracuna, '', t.s, t.s from Kor1God2024.ugovorigl g join "
                          "(select sum(Neto + PorezDohodak + DoprinosPIO + PorezFondZarada + dblOdbitak) s from "
                          "Kor1God2024.ugovoristavke where RecGla=%1) t where g.Record=%1")
               .arg(g, nextJournal(QStringLiteral("018X3"))));
    const QString journal = QString::number(c.lastInsertId());
    c.exec(QStringLiteral(
               "insert into Kor1God2024.finstavke (RecGla, SifraKonta, Potrazivanje, Dug, Opis, Kurs, SifProj, "
               "sifraDir, SifraIndir, FK, EK, PEK, IzF, SP, PIF, VrstaKnjige, VrstaDod, RecFinDod, konto4, "
               "strProgram_Sifra, PASifra, strEvidRacSifra) select %2, x.konto, x.pot, x.dug, concat('Autorski "
               "honorar br.: ', g.BrojObracuna, ' | ', x.opis), 1, x.proj, k.SifraDir, g.IK, '', '', '', x.izf, '', "
               "'', 'Pomocna', 'autorObr', g.BrojObracuna, '', '', '', '' from (select 0 part, 0 i, '131211' konto, "
               "0 pot, sum(Neto + PorezDohodak + DoprinosPIO + PorezFondZarada + dblOdbitak) dug, 'Bruto | Autorski "
               "honorar' opis, '' proj, min(IzF) izf from Kor1God2024.ugovoristavke where RecGla=%1 union all select "
               "d.part, s.Record, if(d.part = 1, '237111', '254111'), if(d.part = 1, s.Neto, s.dblOdbitak), 0, "
               "concat(if(d.part = 1, 'Neto | ', 'Odbitak mere Vlade | '), z.Ime, ' ', z.Prezime), s.SifraZaposlenog, "
               "s.IzF from Kor1God2024.ugovoristavke s join Kor1God2024.zaposleni z on z.Sifra=s.SifraZaposlenog and "
               "z.Status='autor' join (select 1 part union all select 2) d where s.RecGla=%1 union all select 3, 0, "
               "'237411', sum(PorezDohodak), 0, 'Porez na dohodak', '', min(IzF) from Kor1God2024.ugovoristavke where "
               "RecGla=%1 union all select 4, 0, '237611', sum(PorezFondZarada), 0, 'Doprinos za zdravstvo', '', "
               "min(IzF) from Kor1God2024.ugovoristavke where RecGla=%1 union all select 5, 0, '237511', "
               "sum(DoprinosPIO), 0, 'Doprinos na PIO', '', min(IzF) from Kor1God2024.ugovoristavke where RecGla=%1) x "
               "join Kor1God2024.ugovorigl g on g.Record=%1 join konfiguracija.kor k on k.Broj=1 order by x.part, x.i")
               .arg(g, journal));
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin3=1 where Record=") + g);
    c.exec(QStringLiteral("commit"));
}

void BM_PostCalculationDba(benchmark::State& state)
{
    timedYardstick(state, [](Station&) {}, postCalculationAsDba, QStringLiteral("calculation journal"),
                   programCalculationJournal, journalState);
}
BENCHMARK(BM_PostCalculationDba)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PostPayment(benchmark::State& state)
{
    timedCommand(
        state, generate,
        [](Station& s) { contracts::PostContractPayment(*s.podaci, calculationRef(), march20()); }, "lines",
        QStringLiteral("finstavke"));
    programPaymentJournal = journalState();
    dump(programPaymentJournal);
}
BENCHMARK(BM_PostPayment)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The yardstick of the payment's journal: the header with its totals and
/// the first request's number, then one INSERT ... SELECT of four journal
/// lines per request line from the requests, their lines and their two
/// links, the requests marked paid, in one transaction with the
/// calculation's mark. The liability's line names the person it is owed
/// to: the one its "EK" link names (a deduction), else a net's recipient.
void postPaymentAsDba(db::Connection& c, qint64 calculation)
{
    const schema::RowWriterMark asPosting(c, schema::RowWriter::Posting); // as the posting writes it
    const QString g = QString::number(calculation);
    const QString requests = QStringLiteral("Kor1God2024.priloggla1 r join Kor1God2024.ugovorigl g on g.Record=%1 and "
                                            "r.vrstaDod=g.VrstaUgovora and r.RecFinDod=g.BrojObracuna")
                                 .arg(g);
    c.exec(QStringLiteral("start transaction"));
    c.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                          "DatumValute, Opis, BrZahteva, VrstaDod, RecFinDod, VrstaDod2, dug, potrazuje) select "
                          "'Pomocna', %2, '001AH', '2024-03-20', min(g.DatumIsplate), concat('Zahtevi generisani na "
                          "osnovu autorskog honorara br. ', min(g.BrojObracuna)), min(r.BrojZahteva), min(g.VrstaUgovora), "
                          "min(g.BrojObracuna), '', 2 * sum(r.Iznos), 2 * sum(r.Iznos) from %1")
               .arg(requests, nextJournal(QStringLiteral("001AH"))));
    const QString journal = QString::number(c.lastInsertId());
    c.exec(QStringLiteral(
               "insert into Kor1God2024.finstavke (RecGla, SifraKonta, Potrazivanje, Dug, Kurs, SifProj, st, sifraDir, "
               "SifraIndir, FK, EK, PEK, IzF, SP, PIF, VrstaKnjige, prilog, prilogBr, konto4, strProgram_Sifra, "
               "PASifra, strEvidRacSifra) select %2, case p.k when 0 then s.EK when 1 then '131211' when 2 then e.SifraKonta "
               "else f.SifraKonta end, if(p.k in (1, 3), s.Iznos, 0), if(p.k in (0, 2), s.Iznos, 0), 1, case p.k when 1 "
               "then '' when 2 then coalesce(e.Opis, if(r.Komponenta = 'neto', r.SifraKomitentaGen, '')) end, 1, "
               "k.SifraDir, s.IK, s.FK, '', s.PEK, s.IzF, s.SP, s.PIF, 'Pomocna', 1, r.BrojZahteva, "
               "s.EK, s.strProgram_Sifra, '', '' from %1 join Kor1God2024.prilogstavke1 s on s.RecFin=r.Record join "
               "Kor1God2024.prilogveza1 e on e.RecGla=s.Record and e.Vrsta='EK' join Kor1God2024.prilogveza1 f on "
               "f.RecGla=s.Record and f.Vrsta='IF' join konfiguracija.kor k on k.Broj=1 join (select 0 k union all "
               "select 1 union all select 2 union all select 3) p order by r.Record, s.RedniBroj, p.k")
               .arg(requests, journal));
    c.exec(QStringLiteral("update %1 set r.Placen=1, r.DatumPlacanja='2024-03-20'").arg(requests));
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin2=1 where Record=") + g);
    c.exec(QStringLiteral("commit"));
}

void BM_PostPaymentDba(benchmark::State& state)
{
    timedYardstick(state, generate, postPaymentAsDba, QStringLiteral("payment journal"), programPaymentJournal,
                   journalState);
}
BENCHMARK(BM_PostPaymentDba)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The generation in the standard edition, whose request lines name no
/// activity, with the kept tables and without them (last: the program
/// edition's requests stay the ones their yardstick is compared with).
void BM_GenerateRequestsStandardEdition(benchmark::State& state)
{
    edition = core::Edition::Standard;
    timedCommand(state, [](Station&) {}, generate, "requests", QStringLiteral("priloggla1"));
    edition = core::Edition::ProgramBudget;
}
BENCHMARK(BM_GenerateRequestsStandardEdition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GenerateRequestsStandardEditionWithoutKeptTables(benchmark::State& state)
{
    edition = core::Edition::Standard;
    bench::withoutKeptTables(env->world.admin(), QStringLiteral("Kor1God2024"), [&] {
        timedCommand(state, [](Station&) {}, generate, "requests", QStringLiteral("priloggla1"));
    });
    edition = core::Edition::ProgramBudget;
}
BENCHMARK(BM_GenerateRequestsStandardEditionWithoutKeptTables)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
