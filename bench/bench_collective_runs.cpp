// A collective run on the salary principle of N persons (`--rows=N`):
// the calculation with its lines and totals, then its requests (a
// commitment and a payment request for every obligation), beside bare
// inserts of the same rows one statement each. BRENVIK_BENCH_YEAR (or
// --year=N) runs it on a loaded year of N ledger lines (LoadedYear.h) whose
// class 423 holds the run's budget line; the year's own rows stay and are
// left out of the comparison.

#include "BenchDb.h"
#include "LoadedYear.h"
#include "Workstation.h"
#include "TableState.h"
#include "WithoutKeptTables.h"

#include "collective/runs/CollectiveRunRequests.h"
#include "collective/runs/CollectiveRunWriter.h"
#include "contracts/ContractDatasets.h"
#include "requests/data/BudgetChecks.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

/// The persons of the run (`--rows=N`).
int personCount()
{
    return static_cast<int>(bench::benchRows(500));
}

struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '70092', '100200300')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        c.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=1000, POJedinstven=0, AprKvZabrana=1"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (konto) values ('423591')"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun1, strRacunMV_Sifra, "
                              "strRacunMV2_Sifra) values ('Konstante', 'autor', 'PR01', 'MV01', 'MV02')"));
        if (const qint64 year = bench::loadedYearLines(); year > 0)
            bench::fillLoadedYear(c, QStringLiteral("Kor1God2024"), year,
                                  {QStringLiteral("423"), {}, {}, QStringLiteral("PA1"), {}});
        else
            c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, strPA, m1, m1TK, m2, m2TK, m3, m3TK) "
                                  "values ('423', 'PA1', 1e11, 1e11, 1e11, 1e11, 1e11, 1e11)"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, "
                              "strSifraPlac_Sifra) values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254')"));
        c.exec(QStringLiteral(
            "insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, dblStopaPorez, dblStopaPIOZap, "
            "dblStopaZdrZap, dblStopaNezapZap, dblStopaPIOPosl, dblStopaZdrPosl, dblStopaNezapPosl, dblNajvisaOsn, "
            "blnPlateMereVlade, strUgVrste_IKSifra, strUgVrste_EKSifra, strUgVrste_IzFSifra, strUgVrste_EK7Sifra, "
            "strUgVrste_SifPlSifra, strPASifra, strRacunPorez, strKontoPorez, strKontoPIOZap, strKontoZdrZap, "
            "strKontoNezapZap, strKontoPIOPosl, strKontoZdrPosl, strKontoNezapPosl, strKontoNeto) values "
            "('PlateKonf', 'P01', 1, 'Honorari', 10, 14, 5.15, 0.75, 11, 5.15, 0.75, 200000, 1, 'IK1', '423591', "
            "'01', '121111', '240', 'PA1', 'PR01', '237411', '237511', '237611', '237711', '237512', '237612', "
            "'237712', '237311')"));
        // Agreed nets under the measures' threshold, whatever the run's
        // size: the yardstick writes no deduction's requests.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, "
                              "Partija, JMBG, strPlate_Sifra, curUgVrste_Iznos, blnPenzioner, dblOdbitak) select "
                              "'autor', lpad(seq, 5, '0'), seq, 'Ime', concat('Prezime', seq), '160-1-1', 'P', "
                              "'0101990710001', 'P01', 40000 + seq % 20000, seq % 7 = 0, 0 from seq_1_to_%1")
                   .arg(personCount()));
    }
};

Env* env = nullptr;

void clearDocuments()
{
    bench::clearYearTables(env->world, {"priloggla", "priloggla5", "prilogstavke", "prilogstavke5", "prilogveza",
                                        "ugovorigl", "ugovoristavke"});
}

/// The program's data module, quiet.
struct Station : bench::Workstation {
    explicit Station(core::Edition edition)
        : bench::Workstation(env->world, [](shell::Session& s) { s.RequestPrefix = QStringLiteral("7"); })
    {
        contracts::CreateContractDatasets(*podaci, edition);
        requests::SetBudgetEdition(*podaci, edition);
    }
};

/// The run and its requests: the header, its lines by person, the
/// commitments, the requests and the links, each line and link by its
/// header's number, keys left out.
QStringList runState()
{
    db::Connection& c = env->world.admin();
    QStringList state = bench::tableState(c, QStringLiteral("select * from Kor1God2024.ugovorigl order by Record"),
                                          {"Record"})
                        + bench::tableState(c, QStringLiteral("select * from Kor1God2024.ugovoristavke order by "
                                                              "Record"),
                                            {"Record", "RecGla"});
    for (const QString& n : {QStringLiteral("5"), QString()})
        state << bench::requestTablesState(c, n);
    state << bench::tableState(c, QStringLiteral("select g.BrojZahteva as Zahtev, s.RedniBroj as Stavka, v.* from "
                                                 "Kor1God2024.prilogveza v join Kor1God2024.prilogstavke s on "
                                                 "s.Record=v.RecGla join Kor1God2024.priloggla g on g.Record=s.RecFin "
                                                 "order by v.Record"),
                               {"Record", "RecGla"});
    return state;
}

/// What the program's run left, for its yardstick to match.
QStringList programRun;

/// The run of the first `persons` persons (the others are unlinked).
void linkPersons(int persons)
{
    env->world.admin().exec(QStringLiteral("update Kor1God2024.zaposleni set strPlate_Sifra=if(SifraGla<=%1, 'P01', "
                                           "'') where Status='autor'")
                                .arg(persons));
}

/// The run and its requests, timed; what they left kept in programRun.
void salaryPrincipleRun(benchmark::State& state, core::Edition edition = core::Edition::ProgramBudget)
{
    const auto kind = collective::CollectiveRunKind::SalaryPrinciple;
    linkPersons(personCount());
    Station s(edition);
    const contracts::CollectiveChoice choice{QStringLiteral("P01"), QDate(2024, 3, 10), QDate(2024, 3, 15), 3};
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        db::Connection& c = s.podaci->budzet;
        const quint64 before = c.statementCount();
        const auto k = collective::ReadCollectiveConfiguration(c, kind, choice.kind);
        const auto lines = collective::CalculateCollectiveLines(kind, *k, collective::ReadCollectivePersons(c, kind, *k),
                                                                edition);
        const auto header = collective::WriteCollectiveRun(c, kind, *k, choice, lines, edition);
        collective::GenerateCollectiveRequests(*s.podaci, kind, *k, header.record, edition);
        statements = c.statementCount() - before;
    }
    state.counters["statements"] = static_cast<double>(statements);
    programRun = runState();
    if (qEnvironmentVariableIsSet("BENCH_DUMP"))
        for (const QString& r : programRun)
            std::fprintf(stderr, "%s\n", qPrintable(r));
    db::Connection& a = env->world.admin();
    state.counters["lines"] =
        static_cast<double>(a.scalar(QStringLiteral("select count(*) from Kor1God2024.ugovoristavke")).toLongLong());
    state.counters["requests"] =
        static_cast<double>(a.scalar(QStringLiteral("select count(*) from Kor1God2024.priloggla")).toLongLong());
    // A run that wrote no requests measured nothing, as a second repetition
    // in one process does: it fails rather than give a figure.
    if (state.counters["requests"] == 0)
        state.SkipWithError("the run wrote no requests");
}

void BM_SalaryPrincipleRun(benchmark::State& state)
{
    salaryPrincipleRun(state);
}
BENCHMARK(BM_SalaryPrincipleRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The same run on the year without its kept tables (their triggers gone):
/// what keeping them costs the run. The tables are counted again
/// afterwards, as a start would.
void BM_SalaryPrincipleRunWithoutKeptTables(benchmark::State& state)
{
    const QStringList kept = programRun;
    bench::withoutKeptTables(env->world.admin(), QStringLiteral("Kor1God2024"), [&] { salaryPrincipleRun(state); });
    programRun = kept;
}
BENCHMARK(BM_SalaryPrincipleRunWithoutKeptTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// `x` (a double, SQL) rounded to cents as the program's amounts are: to
/// the nearest cent of its exact binary value. Where x * 100 falls on a half
/// in double arithmetic, x is split in two halves of its mantissa (each times
/// 100 exact) to see on which side of the half it lies.
QString cents(const QString& x)
{
    const QString hi = QStringLiteral("((%1) * 134217729 - ((%1) * 134217729 - (%1)))").arg(x);
    const QString scaled = QStringLiteral("((%1) * 100)").arg(x), whole = QStringLiteral("floor((%1) * 100)").arg(x);
    const QString residual = QStringLiteral("((%1 * 100 - %2) + ((%3) - %1) * 100)").arg(hi, scaled, x);
    return QStringLiteral("((%1 + if(%2 - %1 = 0.5, %3 > 0 or (%3 = 0 and %1 mod 2 = 1), %2 - %1 > 0.5)) / 100e0)")
        .arg(whole, scaled, residual);
}

/// The yardstick: what a DBA writes for the same run, apart from the
/// program. The lines come from one INSERT ... SELECT over the run's
/// persons and the configuration's rates (gross from the agreed net, the
/// highest base, the settled net, the measures' deduction), the header's
/// totals from one UPDATE over the lines. The requests' plan (the seven group
/// obligations summed from the lines, then each person's net) goes into a
/// temporary table; one INSERT ... SELECT per table then writes the
/// commitments, their lines, the requests, their lines and the two links of
/// each, and the header's mark, in one transaction.
void runAsDba(db::Connection& c)
{
    const QString y = QStringLiteral("Kor1God2024.");
    c.exec(QStringLiteral("start transaction"));
    c.exec(QStringLiteral("insert into %1ugovorigl (BrojObracuna, VrstaUgovora, DatumIsplate, BrutoDelo, Bruto, "
                          "OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto, RecFin, RecFin2, RecFin3, Iznos, "
                          "ZdrPrimaoc, IK, Overava, Odobrava, SifraVrstaUgovora, strPPP_OVP, intMesec, "
                          "dtDatumPlacanja, intMesePlacanja) select coalesce(max(BrojObracuna), 0) + 1, 'plate', "
                          "'2024-03-10', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'IK1', '', '', 'P01', '', 3, '2024-03-15', "
                          "3 from %1ugovorigl where VrstaUgovora='plate'")
               .arg(y));
    const QString header = QString::number(c.lastInsertId());
    // a: the rates; g: the gross and the base under the highest base; t:
    // the shares; the net settled within 0.10 of the agreed one.
    // The derived tables are materialized one after the other: merged,
    // each level would repeat the expressions of the levels below it.
    c.exec(QStringLiteral(
               "set statement optimizer_switch='derived_merge=off' for insert into %1ugovoristavke (BrojDokumenta, Datum, SifraZaposlenog, Brojugovora, Iznos, "
               "BrojObracuna, BrutoDelo, Bruto, OporeziviPrihod, PorezDohodak, DoprinosPIO, Neto, Konto, "
               "VrstaUgovora, RecGla, PEK, IzF, PIF, SP, KontoPlac, ZdrPrimaoc, strPlacanje_Sifra, "
               "strPlacanjeSvrha_Sifra, strProgram_Sifra, dblPlateNezapZap, dblPlatePIOPosl, dblPlateZdrPosl, "
               "dblPlateNezapPosl, PorezUsluge, dblOdbitak, dblOdbitak2, dblPlateNetoSaOdbitkom, strFK, strPASifra) "
               "select nr, '2024-03-15', Sifra, '', G, h.BrojObracuna, G, G, G, T, PZ, N, EK, 'plate', h.Record, '', "
               "IzF, '', '', KontoPlac, ZZ, SifPl, '', '', NZ, PP, ZP, NP, 0, R, 0, N - R, '', PA from (select *, "
               "round(greatest(least(N, 100000) - 60000, 0) * 0.2 + greatest(N - 100000, 0) * 0.25, 2) R from "
               "(select *, if(abs(G - T - PZ - ZZ - NZ - net) < 0.1, net, round(G - T - PZ - ZZ - NZ, 2)) N from "
               "(select *, %3 T, %4 PZ, %5 ZZ, %6 NZ, %7 PP, %8 ZP, %9 NP from (select *, if(cap > G0, G0, cap) base, "
               "if(cap > G0, G0, %10) G from (select *, %11 G0 from (select row_number() over (order by p.Sifra, "
               "p.Record) nr, p.Sifra, p.curUgVrste_Iznos net, k.dblStopaPorez / 100 tax, k.dblStopaPIOZap / "
               "100 + if(p.blnPenzioner, 0, (k.dblStopaZdrZap + k.dblStopaNezapZap) / 100) emp, k.dblStopaPIOZap / "
               "100 r_pz, if(p.blnPenzioner, 0, k.dblStopaZdrZap / 100) r_zz, if(p.blnPenzioner, 0, "
               "k.dblStopaNezapZap / 100) r_nz, k.dblStopaPIOPosl / 100 r_pp, if(p.blnPenzioner, 0, k.dblStopaZdrPosl "
               "/ 100) r_zp, if(p.blnPenzioner, 0, k.dblStopaNezapPosl / 100) r_np, k.dblNajvisaOsn cap, "
               "k.strUgVrste_EKSifra EK, k.strUgVrste_IzFSifra IzF, k.strUgVrste_EK7Sifra KontoPlac, "
               "k.strUgVrste_SifPlSifra SifPl, k.strPASifra PA from %1zaposleni p join %1zaposleni k on "
               "k.Status='PlateKonf' and k.Sifra=p.strPlate_Sifra where p.Status='autor' and p.strPlate_Sifra='P01') "
               "a) g0) g) t) s) r join %1ugovorigl h on h.Record=%2 order by nr")
               .arg(y, header, cents(QStringLiteral("G * tax")), cents(QStringLiteral("base * r_pz")),
                    cents(QStringLiteral("base * r_zz")), cents(QStringLiteral("base * r_nz")),
                    cents(QStringLiteral("base * r_pp")), cents(QStringLiteral("base * r_zp")),
                    cents(QStringLiteral("base * r_np")))
               .arg(cents(QStringLiteral("(net + cap * emp) / (1 - tax)")),
                    cents(QStringLiteral("net * (1 / (1 - (tax + emp)))"))));
    QStringList sums;
    for (const char* column : {"BrutoDelo", "Bruto", "OporeziviPrihod", "PorezDohodak", "DoprinosPIO", "Neto",
                               "ZdrPrimaoc", "dblPlateNezapZap", "dblPlatePIOPosl", "dblPlateZdrPosl",
                               "dblPlateNezapPosl"})
        sums << QStringLiteral("h.%1=s.%1").arg(QString::fromLatin1(column));
    c.exec(QStringLiteral("update %1ugovorigl h join (select RecGla, sum(BrutoDelo) BrutoDelo, sum(Bruto) Bruto, "
                          "sum(OporeziviPrihod) OporeziviPrihod, sum(PorezDohodak) PorezDohodak, sum(DoprinosPIO) "
                          "DoprinosPIO, sum(Neto) Neto, sum(ZdrPrimaoc) ZdrPrimaoc, sum(dblPlateNezapZap) "
                          "dblPlateNezapZap, sum(dblPlatePIOPosl) dblPlatePIOPosl, sum(dblPlateZdrPosl) "
                          "dblPlateZdrPosl, sum(dblPlateNezapPosl) dblPlateNezapPosl from %1ugovoristavke where "
                          "RecGla=%2 group by RecGla) s on s.RecGla=h.Record set %3")
               .arg(y, header, sums.join(QStringLiteral(", "))));
    // The plan: n, amount, the link's account, the commitment line's EK2,
    // its text, the recipient, its account, the reference, the document,
    // the model, the payment code, the request line's EK2, what it pays.
    c.exec(QStringLiteral("create temporary table %1plan (n int primary key, Iznos double, KontoEK varchar(10), EK2 "
                          "varchar(10), Tekst varchar(200), Primalac varchar(20), Racun varchar(30), GenBroj "
                          "varchar(50), BrojDok varchar(50), Modul int, SifraPlacanja varchar(10), EK2Zahteva "
                          "varchar(10), Komponenta varchar(20))")
               .arg(y));
    c.exec(QStringLiteral(
               "insert into %1plan select o.n, round(case o.n when 1 then sum(s.DoprinosPIO) when 2 then "
               "sum(s.dblPlateNezapZap) when 3 then sum(s.dblPlatePIOPosl) when 4 then sum(s.dblPlateNezapPosl) when 5 "
               "then sum(s.PorezDohodak) when 6 then sum(s.ZdrPrimaoc) else sum(s.dblPlateZdrPosl) end, 2), "
               "elt(o.n, k.strKontoPIOZap, k.strKontoNezapZap, k.strKontoPIOPosl, k.strKontoNezapPosl, "
               "k.strKontoPorez, k.strKontoZdrZap, k.strKontoZdrPosl), elt(o.n, k.strKontoPIOZap, k.strKontoNezapZap, "
               "k.strKontoPIOZap, k.strKontoNezapZap, k.strKontoPorez, k.strKontoZdrZap, k.strKontoZdrZap), "
               "concat(k.Naziv, ' br.: ', h.BrojObracuna), r.Sifra, r.ZiroRacun, '', 'PPP PD', 97, "
               "r.strSifraPlac_Sifra, null, case when o.n <= 4 then 'pio' when o.n = 5 then 'porez' else "
               "'zdravstveno' end from %1ugovoristavke s join %1ugovorigl h on h.Record=s.RecGla join "
               "%1zaposleni k on k.Status='PlateKonf' and k.Sifra=h.SifraVrstaUgovora join %1zaposleni r on "
               "r.Status='primaoc' and r.Sifra=k.strRacunPorez join seq_1_to_7 o on o.seq=o.seq where s.RecGla=%2 "
               "group by o.n")
               .replace(QStringLiteral("seq_1_to_7 o on o.seq=o.seq"), QStringLiteral("(select seq n from seq_1_to_7) o"))
               .arg(y, header));
    c.exec(QStringLiteral("insert into %1plan select 7 + s.BrojDokumenta, s.dblPlateNetoSaOdbitkom, k.strKontoNeto, "
                          "k.strKontoNeto, concat(p.Ime, ' ', p.Prezime, h.BrojObracuna), p.Sifra, p.TekuciRacun, "
                          "p.Partija, '', null, s.strPlacanje_Sifra, '', 'neto' from %1ugovoristavke s join %1ugovorigl h on "
                          "h.Record=s.RecGla join %1zaposleni k on k.Status='PlateKonf' and k.Sifra=h.SifraVrstaUgovora "
                          "join %1zaposleni p on p.Status='autor' and p.Sifra=s.SifraZaposlenog where s.RecGla=%2 and "
                          "s.dblPlateNetoSaOdbitkom > 0")
               .arg(y, header));
    const QString common = QStringLiteral(
        "700000 + p.n, p.Iznos, '12345', h.dtDatumPlacanja, 700000 + p.n, 1, 1, 1, p.BrojDok, p.Modul, p.GenBroj, "
        "p.Primalac, 'Ostalo', p.Racun, 'plate', h.BrojObracuna, '', '', 'Bench', 1, curdate(), curdate(), curdate(), "
        "p.SifraPlacanja, 'P01', 0, h.DatumIsplate, h.dtDatumPlacanja, '05', '24', concat(700000 + p.n, '-24')");
    const QString columns = QStringLiteral(
        "BrojNaloga, Iznos, SifraKorisnika, DatumIsplate, BrojZahteva, Sravnjen, Validate, Zaklj, BrojDok, Modul, "
        "GenBroj, SifraKomitenta, PratecaDokumentacija, RacunKomitenta, vrstaDod, RecFinDod, Overava, Odobrava, "
        "Priprema, SifraPriprema, pripremaDatum, overavaDatum, odobravaDatum, SifraPlacanja, VrstaDod2, blnTrezor, "
        "dattimCreated, dattimDokument, strDocType, strBrojZahtevaSuf, strBrojZahtevaDispl");
    const QString planOfRun = QStringLiteral("from %1plan p join %1ugovorigl h on h.Record=%2").arg(y, header);
    c.exec(QStringLiteral("insert into %1priloggla5 (%2, Primalac) select %3, '' %4 order by p.n")
               .arg(y, columns, common, planOfRun));
    const QString lineColumns = QStringLiteral(
        "RecFin, RedniBroj, Opis, IK, FK, EK, PEK, IzF, PIF, SP, Iznos, Obavezaizmirenja, Sravnjeno, Validate, Zaklj, "
        "DK, strProgram_Sifra, PASifra");
    const QString lineValues = QStringLiteral(
        "g.Record, 1, %1, h.IK, '', s.Konto, '', s.IzF, '', '', p.Iznos, 1, 1, 1, 1, '12345', '', s.strPASifra");
    const QString planOfHeaders = QStringLiteral(
        "from %1%2 g join %1plan p on p.n=g.BrojNaloga-700000 join %1ugovorigl h on h.Record=%3 join (select * from "
        "%1ugovoristavke where RecGla=%3 order by Record limit 1) s order by g.Record");
    c.exec(QStringLiteral("insert into %1prilogstavke5 (%2, DatumPlacanja, DatPl, promena, EK2) select %3, "
                          "date_format(h.dtDatumPlacanja, '%d.%m'), h.dtDatumPlacanja, 0, p.EK2 %4")
               .arg(y, lineColumns, lineValues.arg(QStringLiteral("p.Tekst")),
                    planOfHeaders.arg(y, QStringLiteral("priloggla5"), header)));
    c.exec(QStringLiteral("insert into %1priloggla (%2, SvrhaPlacanja, strBrojZahtevaPO, strSvrha, Komponenta, "
                          "SifraKomitentaGen) select %3, '', 700000 + p.n, concat(k.Naziv, ' br.: ', h.BrojObracuna), "
                          "p.Komponenta, p.Primalac %4 join %1zaposleni k on "
                          "k.Status='PlateKonf' and k.Sifra=h.SifraVrstaUgovora order by p.n")
               .arg(y, columns, common, planOfRun));
    c.exec(QStringLiteral("insert into %1prilogstavke (%2, BrojZahteva, PodRB, EK2) select %3, g.strBrojZahtevaPO, "
                          "'01', p.EK2Zahteva %4")
               .arg(y, lineColumns, lineValues.arg(QStringLiteral("g.strSvrha")),
                    planOfHeaders.arg(y, QStringLiteral("priloggla"), header)));
    c.exec(QStringLiteral("insert into %1prilogveza (RecGla, SifraKonta, Vrsta, Iznos, Broj, varijanta) select "
                          "l.Record, if(v.k = 0, p.KontoEK, s.KontoPlac), if(v.k = 0, 'EK', 'IF'), l.Iznos, 1, 1 from "
                          "%1prilogstavke l join %1priloggla g on g.Record=l.RecFin join %1plan p on "
                          "p.n=g.BrojNaloga-700000 join (select * from %1ugovoristavke where RecGla=%2 order by Record "
                          "limit 1) s join (select 0 k union all select 1) v order by l.Record, v.k")
               .arg(y, header));
    c.exec(QStringLiteral("update %1ugovorigl set RecFin=1 where Record=%2").arg(y, header));
    c.exec(QStringLiteral("drop temporary table %1plan").arg(y));
    c.exec(QStringLiteral("commit"));
}

void BM_SalaryPrincipleRunDba(benchmark::State& state)
{
    linkPersons(personCount());
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        runAsDba(c);
    }
    if (!bench::sameState(QStringLiteral("collective run"), programRun, runState()))
        state.SkipWithError("the yardstick's rows differ from the program's");
}
BENCHMARK(BM_SalaryPrincipleRunDba)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The same run in the standard edition, whose request lines name no
/// activity, with the kept tables and without them. The program
/// edition's run stays the one its yardstick is compared with.
void BM_SalaryPrincipleRunStandardEdition(benchmark::State& state)
{
    const QStringList kept = programRun;
    salaryPrincipleRun(state, core::Edition::Standard);
    programRun = kept;
}
BENCHMARK(BM_SalaryPrincipleRunStandardEdition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SalaryPrincipleRunStandardEditionWithoutKeptTables(benchmark::State& state)
{
    const QStringList kept = programRun;
    bench::withoutKeptTables(env->world.admin(), QStringLiteral("Kor1God2024"),
                             [&] { salaryPrincipleRun(state, core::Edition::Standard); });
    programRun = kept;
}
BENCHMARK(BM_SalaryPrincipleRunStandardEditionWithoutKeptTables)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
