// The income-tax return "PP OPJ" with its specifikacija by municipality of a
// foreign-pay calculation of 300 employees living in thirty municipalities:
// the tax sums and the tax per municipality each from one grouped query, laid
// out as the composite, beside a bare query that reads the same lines.

#include "BenchDb.h"

#include "collective/reports/ForeignPayReportPrint.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

// Both the employees and their lines are generated up to this number, so every line finds its
// employee.
constexpr int kEmployees = 300;

// Seeds calculation 1 with one line per employee. Municipality codes run from 70001 to 70030, and
// an employee gets 1 plus the remainder by thirty: employee 1 lives in 70002 and employee 30 in
// 70001. With 300 employees that makes ten in each municipality.
struct Env {
    bench::World world;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir) values (1, '12345')"));
        db::Connection& c = world.admin();
        c.exec(QStringLiteral("insert into Kor1God2024.devzar_zagl (Record, intBrojObracuna, datDatum, intMesec) "
                              "values (1, 1, '2024-06-30', 5)"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) select 'Opstine', "
                              "concat('7', lpad(seq, 4, '0')), concat('Opstina ', seq) from seq_1_to_30"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, SifraOpstine) select "
                              "'stalno zaposlen', concat('Z', seq), concat('Zaposleni ', seq), "
                              "concat('7', lpad(1 + seq % 30, 4, '0')) from seq_1_to_%1")
                   .arg(kEmployees));
        // The codes must be built as in the employee insert, Z and the number, since the lines are
        // joined on them. The amounts grow with the number: the first line has a base of 90001.37
        // and a tax of 6500.13.
        c.exec(QStringLiteral("insert into Kor1God2024.devzar_stavke (RecGla, strZap_Sifra, dblPorezOsnDin, "
                              "dblPorezOslob, dblPorezDin) select 1, concat('Z', seq), 90000 + seq * 1.37, 25000, "
                              "6500 + seq * 0.13 from seq_1_to_%1")
                   .arg(kEmployees));
        // Points by strJR_Sifra to recipient JR1, whose account the next insert adds.
        c.exec(QStringLiteral("insert into Kor1God2024.devplate_konst (strVrsta, Sifra, strJR_Sifra) values "
                              "('DevZarPorIDopr', '001KDZ', 'JR1')"));
        c.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun) values "
                              "('primaoc', 'JR1', 'Porez', '840-711111843-22')"));
    }
};

Env* env = nullptr;

void BM_OpjReturn(benchmark::State& state)
{
    db::Connection c;
    c.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    c.connect();
    quint64 statements = 0;
    int pages = 0;
    for (auto _ : state) {
        const quint64 first = c.statementCount();
        // A new form in each iteration, so nothing a run might leave in it reaches the next. The
        // month is the intMesec of the seeded header.
        payroll::TIzvZaradeF form;
        form.calculationMonth = 5;
        // The return is built and its pages counted before the statement counter is read again, so
        // both steps are in the time and in the statement count.
        pages = collective::ForeignPayOpjReturn(c, 1, 2024, form).pageCount();
        statements = c.statementCount() - first;
    }
    state.counters["statements"] = static_cast<double>(statements);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpjReturn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// The yardstick: the lines with their employees' municipalities, ungrouped.
void BM_LinesBare(benchmark::State& state)
{
    db::Connection c;
    c.setParams(bench::serverParams(QStringLiteral("Kor1God2024")));
    c.connect();
    qint64 rows = 0;
    for (auto _ : state) {
        // zaposleni is joined twice, once for the employee and once for the municipality, and
        // status keeps the two sorts of records apart. The joins are inner, so a line without a
        // matching employee or municipality would drop out; with the seeded rows all 300 come
        // back.
        const db::ResultSet rs = c.query(QStringLiteral(
            "select s.dblPorezOsnDin, s.dblPorezOslob, s.dblPorezDin, o.sifra, o.naziv from devzar_stavke s "
            "join zaposleni z on z.sifra = s.strZap_Sifra and z.status = 'stalno zaposlen' "
            "join zaposleni o on o.sifra = z.SifraOpstine and o.status = 'Opstine' where s.recgla = 1"));
        rows = static_cast<qint64>(rs.rows.size());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// Runs the same ten iterations in the same unit as the return, so the two times can be compared
// directly.
BENCHMARK(BM_LinesBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
