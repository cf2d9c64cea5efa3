// The collective foreign-currency pay of 300 employees: the checks, the
// header, a calculated line per employee and the salary outputs (a foreign
// order, eight dinar orders and sixteen posting lines per employee), beside
// bare inserts of the same rows one statement each; then the same run with
// two cost kinds besides the salary (per employee and kind a cost row, a
// dinar order, a posting pair and a foreign order), beside its bare inserts.

#include "BenchDb.h"

#include "collective/runs/ForeignPayCollective.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// 300 employees unless BRENVIK_BENCH_ROWS says (BenchMain.h's sizes).
const int kEmployees = static_cast<int>(bench::sizes({300}).front());

// Seeds the reference rows the run reads: constants, contributions, banks, cost kinds, a country,
// a currency, employees and their amounts per kind. The six tables that hold a calculation get no
// rows here; the benchmarks fill them and clearCalculations empties them. The inserts refer to one
// another by code, so a code changed in one must change in the others: the employees name bank B1
// and country AT, and the constants name NBS1.
struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, SifraOpstine, PIB) "
                                                    "values (1, '12345', '70092', '100200300')"));
        db::Connection& c = world.admin();
        // The union puts two sorts of rows in one table: a DevZarKonst row with the general
        // constants, and seven DevZarPorIDopr rows coded 001KDZ to 007KDZ, each at 5 in
        // dblProcenat. Both selects must list their values in the order of the column list, with
        // null where a sort has no value. seq_1_to_7 is a virtual table of MariaDB's Sequence
        // engine, so the server has to have that engine.
        c.exec(QStringLiteral(
            "insert into Kor1God2024.devplate_konst (strVrsta, Sifra, strNaziv, strKonto4, strKonto2, strSvrha, "
            "strJR_Sifra, dblProcenat, dblBrutoCenaRada, dblNeoporeziviIznos, dblMRProcenat, strKonto1, "
            "strNBS_Sifra, strNBC_PozivNaBroj) select 'DevZarKonst', null, null, null, null, null, null, null, "
            "3203.38, 6554, 0.4, '131211', 'NBS1', '97-555' union all select 'DevZarPorIDopr', concat('00', seq, "
            "'KDZ'), 'Doprinos', '412111', '231211', 'Uplata', 'JR1', 5, null, null, null, null, null, null "
            "from seq_1_to_7"));
        // One table holds several sorts of records, told apart by Status. JR1 and NBS1 are the
        // codes that the constants above point to, and 001TDZ, 250 and 260 are the codes the
        // benchmark passes as kinds. The country row carries EUR1 in konto1, the code of the
        // currency inserted next.
        c.exec(QStringLiteral(
            "insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, konto1, konto2, "
            "dblDrzavaTroskovi) values ('primaoc', 'JR1', 'Porez', '840-711111-22', '254', '', null, 0), "
            "('Banke', 'NBS1', 'Narodna banka', '908-1-11', null, '', null, 0), "
            "('Banke', 'B1', 'Raiffeisen Wien', 'AT611904300234573201', null, '', null, 0), "
            "('devzar vrste', '001TDZ', 'Devizna zarada', null, null, '237111', '411115', 0), "
            "('devzar vrste', '250', 'Zakup stana', null, null, '237211', '422111', 0), "
            "('devzar vrste', '260', 'Skolarina', null, null, '237311', '423111', 0), "
            "('Drzave', 'AT', 'Austrija', null, null, 'EUR1', null, 40)"));
        c.exec(QStringLiteral("insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, SrkNaziv) "
                              "values ('Valute', 'EUR1', 'Evro', 'EUR')"));
        // Codes are padded to five digits, so employee 7 is 00007, which leaves room for 99,999
        // distinct ones. dblKoef runs from 6 to 10 with the remainder by five: employee 7 gets 6 +
        // 2 = 8.
        c.exec(QStringLiteral(
                   "insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Prezime, blnDevZar, strSifra_VrsteDKP, "
                   "strSifra_Drzave, dblKoef, dblKoefDev2, dblKoefDin, dblKurs, strResenjeMEPP, datResenjeMEPP, "
                   "PocetakRadnogOdnosa, Sifraradnomesto, SifraBanke, SifraOpstine) select 'stalno zaposlen', "
                   "lpad(seq, 5, '0'), 'Ime', concat('Prezime', seq), 1, 'DKP1', 'AT', 6 + seq % 5, 100, 10, 117.25, "
                   "concat('R-', seq), '2014-01-10', '2010-06-01', 'RM1', 'B1', '70092' from seq_1_to_%1")
                   .arg(kEmployees));
        // The join has no condition, so it pairs every employee with both kinds: 600 rows for 300
        // employees. The padding of strZap_Sifra must be the same as in the employee insert, or
        // the amounts would belong to nobody. Employee 1 gets 201 EUR at 117.25, which is the
        // 23567.25 that the bare inserts write.
        c.exec(QStringLiteral("insert into Kor1God2024.devzar_obr_vrstetr (strVrstaTr_Sifra, strZap_Sifra, dblIznos, "
                              "dblKurs, strValuta) select k.Sifra, lpad(seq, 5, '0'), 200 + seq, 117.25, 'EUR' "
                              "from seq_1_to_%1 join (select '250' as Sifra union all select '260') k")
                   .arg(kEmployees));
    }
};

// Null until main hands it to the runner. The benchmarks dereference it without a check, so it has
// to point to an Env before the first of them starts.
Env* env = nullptr;

// Empties the header, the lines and the output tables but leaves what Env seeded, including
// devzar_obr_vrstetr, the amounts per kind that a run needs as input. Both benchmarks call it with
// the clock stopped before each iteration, so a run doesn't add to the rows of the one before. A
// table that a run starts to write belongs in this list too.
void clearCalculations()
{
    bench::clearYearTables(env->world, {"devzar_zagl", "devzar_stavke", "devzar_izv_70", "devzar_izv_virmani",
                                        "devzar_izv_nalozi", "devzar_vrstetr"});
}

// Builds the input for the salary alone: kinds keeps its default, and the caller sets it for the
// run with cost kinds. The values are fixed, so repeated runs do the same work.
collective::ForeignPayCollectiveInput input()
{
    collective::ForeignPayCollectiveInput in;
    in.month = 5;
    in.date = QDate(2024, 6, 30);
    in.paymentDate = QDate(2024, 7, 10);
    in.param = QStringLiteral("12");
    in.indirectUser = QStringLiteral("00001");
    in.verifier = QStringLiteral("O1");
    in.approver = QStringLiteral("O2");
    in.source = QStringLiteral("01");
    in.subSource = QStringLiteral("00");
    in.paymentCode = QStringLiteral("240");
    in.revenueAccount = QStringLiteral("791111");
    in.program = QStringLiteral("0601");
    in.functionalClass = QStringLiteral("133");
    in.activity = QStringLiteral("0001");
    return in;
}

void BM_ForeignPayCollective(benchmark::State& state)
{
    // Argument 1: with the two cost kinds.
    collective::ForeignPayCollectiveInput in = input();
    // The list names the salary kind 001TDZ beside the two cost kinds. The bare version lists only
    // 250 and 260, because its first loop has already written the salary rows.
    if (state.range(0) == 1)
        in.kinds = {QStringLiteral("001TDZ"), QStringLiteral("250"), QStringLiteral("260")};
    // The connection is opened before the loop, so connecting is not timed. It is separate from
    // the admin connection that reads the order count at the end.
    db::Connection c;
    c.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    c.connect();
    payroll::ForeignPayOutputContext context;
    context.year = 2024;
    // The same three values as SifraDir, SifraOpstine and PIB of the firm row that Env creates;
    // keep the two in step.
    context.firm = {QStringLiteral("12345"), QStringLiteral("70092"), QStringLiteral("100200300")};
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearCalculations();
        state.ResumeTiming();
        // Read after the clearing, so the difference holds only the statements this run sends over
        // c.
        const quint64 before = c.statementCount();
        collective::WriteForeignPayCollective(c, in, core::Edition::ProgramBudget, context, QStringLiteral("Bench"));
        // Assigned, not added up, so the counter shows the statements of the last iteration and
        // not the sum of three.
        statements = c.statementCount() - before;
    }
    state.counters["statements"] = static_cast<double>(statements);
    // The last iteration's rows are still in the table, since clearing comes at the start of an
    // iteration. The count is therefore that of one run, not of all three.
    state.counters["orders"] = static_cast<double>(
        env->world.admin().scalar(QStringLiteral("select count(*) from Kor1God2024.devzar_izv_virmani")).toLongLong());
}
// The two Arg calls register two runs, without and with the cost kinds. Real time is used because
// the waiting for the database server doesn't show in this process's CPU time.
BENCHMARK(BM_ForeignPayCollective)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The yardstick: the header, per employee the line and its amounts, one
/// foreign order, eight dinar orders and sixteen posting lines, one
/// statement each, in one transaction; with argument 1 also, per employee
/// and cost kind, the cost row, the dinar order, the posting pair and the
/// foreign order.
void BM_ForeignPayCollectiveBare(benchmark::State& state)
{
    // With argument 0 the list is empty and the second loop writes nothing. For 300 employees the
    // function then sends 8,103 statements through exec: 27 per employee, the header, and the
    // start and end of the transaction. With argument 1 the 600 pairs of employee and kind add
    // five each, 3,000 more.
    const QStringList kinds = state.range(0) == 1 ? QStringList{QStringLiteral("250"), QStringLiteral("260")}
                                                  : QStringList();
    db::Connection& c = env->world.admin();
    for (auto _ : state) {
        state.PauseTiming();
        clearCalculations();
        state.ResumeTiming();
        // Without an explicit transaction and with autocommit on, each insert would be committed
        // by itself, and the yardstick would mostly time commits.
        c.exec(QStringLiteral("start transaction"));
        c.exec(QStringLiteral("insert into Kor1God2024.devzar_zagl (intBrojObracuna, datDatum, intMesec) "
                              "values (1, '2024-06-30', 5)"));
        // The id must be taken before the next insert, which would replace it as the connection's
        // last insert id. Every later row carries it in RecGla.
        const QString header = QString::number(c.lastInsertId());
        for (int i = 0; i < kEmployees; ++i) {
            c.exec(QStringLiteral("insert into Kor1God2024.devzar_stavke (RecGla, strZap_Sifra, blnDevZar) "
                                  "values (%1, '%2', 0)")
                       .arg(header)
                       .arg(i));
            // last_insert_id() is the line inserted just above, so no other insert may come
            // between the two statements on this connection.
            c.exec(QStringLiteral("update Kor1God2024.devzar_stavke set dblNetoDev = 1126, dblBrutoDin = 32033.8, "
                                  "dblPorezDin = 2922.94, blnDevZar = 1 where Record = last_insert_id()"));
            c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_70 (RecGla, strVrsteTr_Sifra, curIznosUk) "
                                  "values (%1, '001TDZ', 1126)")
                       .arg(header));
            // k > 0 arrives as 0 or 1: the first order has blnPorIDopr 0 and the other seven have
            // 1, as many as there are contribution rows in Env.
            for (int k = 0; k < 8; ++k)
                c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_virmani (RecGla, strVrsteTr_Sifra, "
                                      "blnPorIDopr, curIznos, strEK4, strEK2) values (%1, '001TDZ', %2, 1000, "
                                      "'411111', '231211')")
                           .arg(header)
                           .arg(k > 0));
            // Odd k fills curDug and even k fills curPotr, so the sixteen lines make eight pairs
            // and both columns add up to 8,000 per employee.
            for (int k = 0; k < 16; ++k)
                c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_nalozi (RecGla, strVrsteTr_Sifra, strEK, "
                                      "curDug, curPotr) values (%1, '001TDZ', '231211', %2, %3)")
                           .arg(header)
                           .arg(k % 2 ? 1000 : 0)
                           .arg(k % 2 ? 0 : 1000));
        }
        for (const QString& kind : kinds)
            for (int i = 0; i < kEmployees; ++i) {
                // The two-argument arg fills %1 and %2 in one pass, and the arg after it fills %3,
                // the lowest marker left.
                c.exec(QStringLiteral("insert into Kor1God2024.devzar_vrstetr (RecGla, strVrstaTr_Sifra, strZap_Sifra, "
                                      "dblIznos, dblKurs, strValuta) values (%1, '%2', '%3', 201, 117.25, 'EUR')")
                           .arg(header, kind)
                           .arg(i));
                // 23567.25 is 201 EUR at the rate of 117.25, the amount and rate of the cost row
                // above.
                c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_virmani (RecGla, strVrsteTr_Sifra, "
                                      "blnPorIDopr, curIznos, strEK4, strEK2) values (%1, '%2', 0, 23567.25, "
                                      "'422111', '237211')")
                           .arg(header, kind));
                // k = 0 writes the amount to curPotr and k = 1 writes it to curDug, so the pair
                // balances.
                for (int k = 0; k < 2; ++k)
                    c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_nalozi (RecGla, strVrsteTr_Sifra, strEK, "
                                          "curDug, curPotr) values (%1, '%2', '237211', %3, %4)")
                               .arg(header, kind)
                               .arg(k ? 23567.25 : 0)
                               .arg(k ? 0 : 23567.25));
                c.exec(QStringLiteral("insert into Kor1God2024.devzar_izv_70 (RecGla, strVrsteTr_Sifra, curIznosUk) "
                                      "values (%1, '%2', 201)")
                           .arg(header, kind));
            }
        // The commit falls inside the timed part, so its cost counts towards the yardstick.
        c.exec(QStringLiteral("commit"));
    }
}
BENCHMARK(BM_ForeignPayCollectiveBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
