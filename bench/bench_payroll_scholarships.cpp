// A salary calculation of 200 account lines posted into the subsidiary
// ledger, and the Treasury requests of a scholarship month of 2,000 holders
// (BRENVIK_BENCH_ROWS sets the holders), each beside the least a database
// needs for the same rows: the lines read in one grouped statement and the
// rows inserted one statement each.

#include "BenchDb.h"
#include "Workstation.h"

#include "payroll/PayrollKinds.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "requests/data/BudgetChecks.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Env fills one firm year with a scholarship month and a salary calculation, and the four
// benchmarks all work from those source rows. The two that run the program do so through a Station
// with a data module of its own; the two bare ones send their SQL over the world's admin
// connection. An iteration starts by calling clearDocuments with the clock stopped, so the source
// rows stay and the documents made from them go. The last iteration's documents are left standing,
// and the counts taken after a loop read those.
constexpr int kAccountLines = 100; // per class: 100 of class 4, 100 of class 2
constexpr int kBanks = 20;
constexpr int kMunicipalities = 40;
constexpr qint64 kMonth = 10;  // the scholarship header's key
constexpr qint64 kSalary = 20; // the salary calculation's key

struct Env {
    bench::World world;
    // Initialized before the constructor's body, which needs it for the number of persons and of
    // contract lines.
    qint64 holders = bench::benchRows(2000);

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '070', '104567890')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        // There is no where clause, so the settings reach whatever rows the table holds, the one
        // just inserted among them.
        c.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=999999999, POJedinstven=0, AprKvZabrana=1"));
        c.exec(QStringLiteral("insert into Kor1God2024.konta (Konto, SaPO) values ('472711', 1)"));
        // The amounts have to stay above what the month asks for: 2,000 holders at 15,000 net and
        // 348 tax make 30,696,000. Some 65,000 holders would reach 999,999,999, so a very large
        // BRENVIK_BENCH_ROWS needs a higher figure here.
        c.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m3, m3TK) "
                              "values ('472', '', '', '', '', 999999999, 999999999)"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun9) values "
                              "('Konstante', 'autor', 'PR09')"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values "
                              "('primaoc', 'PR09', 'Poreska uprava', '840-9-99')"));
        // Banks and municipalities are paid to their accounts: a payee without one is refused.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) select 'Opstine', "
                              "lpad(seq, 3, '0'), concat('Opstina ', seq), concat('840-7', lpad(seq, 3, '0'), '-11') "
                              "from seq_1_to_%1")
                   .arg(kMunicipalities));
        // Bank codes run from '001ST' to '020ST'. The holders below build theirs by the same
        // formula, so change both together or holders will point at banks that are not in the
        // list.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) select 'banke', "
                              "concat(lpad(seq, 3, '0'), 'ST'), concat('Banka ', seq), "
                              "concat('160-5', lpad(seq, 3, '0'), '-22') from seq_1_to_%1")
                   .arg(kBanks));
        // Holders are dealt out in turn: number 1 gets municipality '002' and bank '002ST', number
        // 40 gets '001' and '001ST'. With 2,000 holders that makes 50 to a municipality and 100 to
        // a bank. The code has five digits and lpad cuts longer numbers, so from 100,000 holders
        // on codes would repeat.
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Kategorija, Sifra, Ime, Prezime, "
                              "SifraOpstine, SifraBanke) select 'stipendista', 'ucenik', lpad(seq, 5, '0'), 'Ime', "
                              "concat('Prezime', seq), lpad(mod(seq, %2) + 1, 3, '0'), "
                              "concat(lpad(mod(seq, %3) + 1, 3, '0'), 'ST') from seq_1_to_%1")
                   .arg(holders)
                   .arg(kMunicipalities)
                   .arg(kBanks));
        // The key is given, not generated, so that the lines below and the benchmarks can name the
        // month by kMonth.
        c.exec(QStringLiteral("insert into Kor1God2024.ugovorigl (Record, BrojObracuna, VrstaUgovora, mesec, "
                              "DatumIsplate, IK, FK, odobrava, overava) values (%1, 4, 'ucenik', 3, '2024-03-10', "
                              "'00001', '', 'O1', 'V1')")
                   .arg(kMonth));
        // One line a holder, tied to the person by the same five-digit code as above; the joins on
        // SifraZaposlenog depend on the two formulas agreeing.
        c.exec(QStringLiteral("insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, "
                              "SifraZaposlenog, Brojugovora, Neto, PorezDohodak, Konto, PEK, IzF, PIF, SP, KontoPlac, "
                              "strProgram_Sifra) select %1, 4, 'ucenik', lpad(seq, 5, '0'), concat('U-', seq), 15000, "
                              "348, '472711', '', '01', '', '', '791111', '' from seq_1_to_%2")
                   .arg(kMonth)
                   .arg(holders));
        // A salary calculation: 100 class-4 lines and 100 class-2 lines of 100,00 each.
        c.exec(QStringLiteral("insert into Kor1God2024.zaradegla (Record, Broj, vrsta, Datum, UkupnaBrutoZarada, "
                              "UkupnaBrutoZarada2) values (%1, 1, 'zarade', '2024-03-05', %2, %2)")
                   .arg(kSalary)
                   .arg(kAccountLines * 100));
        c.exec(QStringLiteral("insert into Kor1God2024.zaradestavke (EK, Opis, Iznos, RecGla, vrsta) select "
                              "if(seq <= %2, '411111', '231111'), concat('Linija ', seq), 100, %1, "
                              "if(seq <= %2, 'BRUTOZARADA', 'NETOZARADA') from seq_1_to_%3")
                   .arg(kSalary)
                   .arg(kAccountLines)
                   .arg(2 * kAccountLines));
    }
};

// Null at start; main hands it to bench::runBenchmarks, and the code here uses it without a check,
// so nothing may touch it before that call.
Env* env = nullptr;

// Deletes what an iteration wrote and leaves persons, contracts and salary lines alone. Without it
// the second iteration would add to the first one's documents, and the counts taken after the
// loops would cover several iterations.
void clearDocuments()
{
    db::Connection& c = env->world.admin();
    bench::removeBenchRows(c, QStringLiteral("Kor1God2024"),
                           {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                            u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s,
                            u"locktable"_s});
    // The documents leave a mark in their source headers as well: the bare request benchmark sets
    // RecFin to 1. Both headers are reset with the rows, so that each iteration meets them
    // unmarked.
    c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=0"));
    c.exec(QStringLiteral("update Kor1God2024.zaradegla set FinBroj=NULL"));
}

/// The program's data module, quiet.
struct Station : bench::Workstation {
    // The base class is built first, so podaci already exists when the body below uses it. The
    // benchmarks make their Station ahead of the loop, which keeps connecting and opening out of
    // the measured time.
    Station() : bench::Workstation(env->world, [](shell::Session& s) { s.RequestPrefix = QStringLiteral("7"); })
    {
        requests::SetBudgetEdition(*podaci, core::Edition::ProgramBudget);
    }
};

// Counts the whole table, whoever wrote the rows, so the result stands for one iteration only
// because clearDocuments ran before it. The name is pasted into the SQL as it is; pass literals.
qint64 countOf(const char* table)
{
    return env->world.admin()
        .scalar(QStringLiteral("select count(*) from Kor1God2024.") + QString::fromLatin1(table))
        .toLongLong();
}

void BM_PostSalaryCalculation(benchmark::State& state)
{
    Station s;
    // The first kind in the list has to be the one whose headers are in zaradegla, since kSalary
    // is a key of that table.
    const payroll::PayrollKind& salaries = payroll::PayrollKinds().front();
    payroll::PayrollPostingChoice choice;
    choice.date = QDate(2024, 3, 10);
    choice.code = QStringLiteral("016X3");
    choice.directUser = QStringLiteral("01234");
    choice.indirectUser = QStringLiteral("12345");
    choice.source = QStringLiteral("01");
    choice.subSource = QStringLiteral("00");
    choice.subAccount = QStringLiteral("00");
    choice.codes = {QStringLiteral("130"), QStringLiteral("2001"), QStringLiteral("0001"), QString()};
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        payroll::PostCalculation(*s.podaci, salaries, kSalary, choice);
    }
    // Read once the clock has stopped. The bare benchmark writes 200 + 100 + 1 = 301 lines, the
    // number to hold this counter against.
    state.counters["lines"] = static_cast<double>(countOf("finstavke"));
}
// Real time is measured because much of the work happens in the database server, which this
// process's CPU time would not show.
BENCHMARK(BM_PostSalaryCalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The yardstick: the lines read once, the journal header and its 301 lines
/// (class 4 debit, class 2 credit and debit, the closing line) inserted one
/// statement each in one transaction.
void BM_PostSalaryCalculationBare(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        const auto lines = c.query(QStringLiteral("select EK, Opis, Iznos from Kor1God2024.zaradestavke where RecGla=%1 "
                                                  "order by Record")
                                       .arg(kSalary));
        c.exec(QStringLiteral("insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, Opis, "
                              "VrstaKnjige, Datum) values (1, 1, '016X3', 'x', 'Pomocna', '2024-03-10')"));
        // Take the key before the first line goes in: a later insert on this connection can
        // replace the last id.
        const QString header = QString::number(c.lastInsertId());
        auto insert = [&](const QString& account, const QString& debit, const QString& credit) {
            c.exec(QStringLiteral("insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, "
                                  "VrstaKnjige, Opis) values (%1, '%2', %3, %4, 'Pomocna', 'x')")
                       .arg(header, account, debit, credit));
        };
        // A '411111' line of 100 goes in as debit 100, credit 0, and a '231111' line the other way
        // round. After this pass both sides stand at 10,000.
        for (const auto& r : lines.rows)
            insert(r[0].toString(), r[0].toString().startsWith(u'4') ? r[2].toString() : QStringLiteral("0"),
                   r[0].toString().startsWith(u'4') ? QStringLiteral("0") : r[2].toString());
        // The class 2 lines a second time, now as debits, which brings the debit side to 20,000.
        for (const auto& r : lines.rows)
            if (r[0].toString().startsWith(u'2'))
                insert(r[0].toString(), r[2].toString(), QStringLiteral("0"));
        // The closing credit of 10,000 brings the credit side to 20,000 too, so the journal
        // balances. It is computed from kAccountLines at 100 a line and must follow the amount set
        // in Env.
        insert(QStringLiteral("791111"), QStringLiteral("0"), QString::number(kAccountLines * 100));
        c.exec(QStringLiteral("commit"));
    }
}
BENCHMARK(BM_PostSalaryCalculationBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScholarshipRequests(benchmark::State& state)
{
    Station s;
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        payroll::GenerateScholarshipRequests(*s.podaci, kMonth);
    }
    state.counters["holders"] = static_cast<double>(env->holders);
    // Counts the last iteration's requests; the earlier ones were cleared.
    const qint64 written = countOf("priloggla1");
    state.counters["requests"] = static_cast<double>(written);
    // A request a bank and a municipality of the month's holders, as the yardstick writes.
    const qint64 payees =
        env->world.admin()
            .scalar(QStringLiteral("select count(distinct z.SifraBanke) + count(distinct z.SifraOpstine) from "
                                   "Kor1God2024.ugovoristavke s join Kor1God2024.zaposleni z on "
                                   "z.Sifra=s.SifraZaposlenog and z.Status='stipendista' where s.RecGla=%1")
                        .arg(kMonth))
            .toLongLong();
    // With 2,000 holders the expected number is 20 banks + 40 municipalities = 60. It is queried
    // and not fixed, because a small run may not reach them all: 10 holders touch 10 banks and 10
    // municipalities, so 20. A mismatch marks the run as failed, since a time for fewer requests
    // could not be compared with the yardstick.
    if (written != payees) {
        const std::string why =
            QStringLiteral("the program wrote %1 requests for %2 payees").arg(written).arg(payees).toStdString();
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_ScholarshipRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The yardstick: the month's nets per bank and taxes per municipality in
/// one grouped statement, then each request's header, line and its two
/// account links inserted one statement each in one transaction.
void BM_ScholarshipRequestsBare(benchmark::State& state)
{
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearDocuments();
        state.ResumeTiming();
        c.exec(QStringLiteral("start transaction"));
        // Column 0 is the payee's code and column 2 the sum. For 2,000 holders a bank's row is 100
        // x 15,000 = 1,500,000 and a municipality's 50 x 348 = 17,400.
        const auto groups = c.query(
            QStringLiteral("select z.SifraBanke, 'N', sum(s.Neto) from Kor1God2024.ugovoristavke s join "
                           "Kor1God2024.zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stipendista' "
                           "where s.RecGla=%1 group by z.SifraBanke union all select z.SifraOpstine, 'P', "
                           "sum(s.PorezDohodak) from Kor1God2024.ugovoristavke s join Kor1God2024.zaposleni z on "
                           "z.Sifra=s.SifraZaposlenog and z.Status='stipendista' where s.RecGla=%1 group by "
                           "z.SifraOpstine")
                .arg(kMonth));
        // Starts over in each iteration, which works because the earlier requests are gone by
        // then. Sixty payees take 700001 to 700060.
        int number = 700001;
        for (const auto& g : groups.rows) {
            c.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (BrojZahteva, BrojNaloga, Iznos, vrstaDod, "
                                  "RecFinDod, SifraKomitenta) values ('%1', %1, %2, 'ucenik', 4, '%3')")
                       .arg(number++)
                       .arg(g[2].toString(), g[0].toString()));
            // last_insert_id() is the request header just written on this connection, so no other
            // insert may come between the two statements.
            c.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, EK, Iznos) "
                                  "values (last_insert_id(), 1, '472711', %1)")
                       .arg(g[2].toString()));
            // From here the key is the line's, not the header's: the two account links below hang
            // on the line, and both carry its full amount.
            const QString line = QString::number(c.lastInsertId());
            c.exec(QStringLiteral("insert into Kor1God2024.prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos) values "
                                  "(%1, '237311', 'EK', %2), (%1, '791111', 'IF', %2)")
                       .arg(line, g[2].toString()));
        }
        // Part of the same transaction, so the month is marked only if its requests are committed;
        // clearDocuments takes the mark back.
        c.exec(QStringLiteral("update Kor1God2024.ugovorigl set RecFin=1 where Record=%1").arg(kMonth));
        c.exec(QStringLiteral("commit"));
        state.counters["requests"] = static_cast<double>(groups.rows.size());
    }
}
BENCHMARK(BM_ScholarshipRequestsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // An exception, from building Env for instance, ends the program with its message on stderr
    // and exit code 2 instead of an abrupt terminate.
    try {
        return bench::runBenchmarks(argc, argv, env);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
