// Generating a batch of 1,000 (`--rows=N`: N) collective payment requests
// end to end (one unit: the numbering and series locks, two orders, a
// commitment and a payment request with their lines per configuration line,
// the batch lines, 6,000 posting lines and the orders' totals), beside bare inserts of the
// same rows without reads, locks or totals. The batch is removed again
// outside the timing.

#include "BenchDb.h"

#include "platform/db/InsertGuard.h"

#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/CollectiveGeneration.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/// The configuration's lines (`--rows=N`: N, 1,000 unless told).
int lineCount()
{
    return static_cast<int>(bench::benchRows(1000));
}

// One prepared firm-year for both benchmarks. Member order matters: `podaci` is built from `world`
// and `session`, and being declared after them it is destroyed before them.
struct Env {
    bench::World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    // Holds 1 to N, the same values the seeding writes to `zpzbirni_konfig.Record`, so the keys
    // need no reading back.
    QList<qint64> records;

    Env()
    {
        bench::createFirmYear(world, QStringLiteral("(Broj, SifraDir, FK) values (1, '12345', '760')"));
        db::Connection& a = world.admin();
        // Codes are the sequence number padded to five digits (7 gives '00007'), the form
        // `strPrimalac_Sifra` takes below, so each configuration line finds its partner. `lpad`
        // also cuts longer values, so codes stay distinct only up to 99,999 rows. Odd partners get
        // an empty `konto1`, even ones '252211'.
        a.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, konto1) "
                              "select 'komitent', lpad(seq, 5, '0'), seq, concat('Primalac ', seq), '160-1-11', "
                              "if(seq % 2, '', '252211') from seq_1_to_%1")
                   .arg(lineCount()));
        // `Record` is set explicitly from the sequence, which is what lets `records` be filled by
        // counting. Amounts are 1000 + seq, as in the bare inserts.
        a.exec(QStringLiteral("insert into Kor1God2024.zpzbirni_konfig (Record, intRB, strPrimalac_Sifra, curIznos, "
                              "strEK_Sifra, strFK_Sifra, strIzF_Sifra, strModel, strPozivNaBroj, strBrDok, "
                              "strPIF_Sifra, strPEK_Sifra, strSP_Sifra, strVrstaDok_Sifra, strSifPl_Sifra, "
                              "strIK_Sifra, strSvrha, strProgram_Sifra, PASifra) select seq, seq, lpad(seq, 5, '0'), "
                              "1000 + seq, '472711', '912', '01', '97', concat('11-', seq), concat('R-', seq), '00', "
                              "'00', '', '05', '253', '0000', 'Stipendija', '2001', '0001' from seq_1_to_%1")
                   .arg(lineCount()));
        podaci = bench::dataModule(world, session);
        for (int r = 1; r <= lineCount(); ++r)
            records << r;
    }

    // Empties what either benchmark writes, so a table added to the inserts belongs in this list
    // too. The partners and `zpzbirni_konfig` are not listed, because the next iteration generates
    // from them again. The commit ends the removal here, before timing resumes.
    void undo()
    {
        db::Connection& c = podaci->budzet;
        bench::removeBenchRows(c, c.database(),
                               {u"finstavke"_s, u"finglava"_s, u"priloggla"_s, u"prilogstavke"_s, u"priloggla5"_s,
                                u"prilogstavke5"_s, u"zpzbirni_gla"_s, u"zpzbirni_stavke"_s});
        c.commit();
    }
};

Env* env = nullptr;

void BM_GenerateBatch(benchmark::State& state)
{
    treasury::CollectiveParams p;
    // The same two dates stand in the batch header of the bare inserts.
    p.commitmentDate = p.commitmentOrderDate = QDate(2024, 3, 5);
    p.paymentDate = p.paymentOrderDate = QDate(2024, 3, 20);
    p.certifies = QStringLiteral("01");
    p.approves = QStringLiteral("02");
    p.commitmentCode = QStringLiteral("101");
    p.paymentCode = QStringLiteral("102");
    for (auto _ : state) {
        treasury::GenerateCollectiveBatch(*env->podaci, p, env->records, true);
        state.PauseTiming();
        env->undo();
        state.ResumeTiming();
    }
    state.counters["requests"] = 2 * lineCount();
}
// The fixed count stops the library from searching for its own, which would repeat the untimed
// removal many times over.
BENCHMARK(BM_GenerateBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareInsertsOfTheSameRows(benchmark::State& state)
{
    db::Connection& c = env->podaci->budzet;
    // The yardstick's bare rows: the statements alone, as no writer of the
    // program sends them.
    const db::GuardedInsertsOpen bare;
    for (auto _ : state) {
        for (int order = 0; order < 2; ++order)
            c.exec(QStringLiteral("insert into finglava (Datum, BrojKnjizenja, Broj, SifraDokumenta, Opis, "
                                  "VrstaKnjige) values ('2024-03-05', %1, %1, '101', '', 'Pomocna')")
                       .arg(order + 1));
        // Taken after the loop, this is the second order's key. The batch header names it in both
        // order columns and all posting lines hang on it; the first order gets no lines.
        const qint64 o = static_cast<qint64>(c.lastInsertId());
        c.exec(QStringLiteral("insert into zpzbirni_gla (datObaveza, datPlacanje, intRecFinO, intRecFinP) values "
                              "('2024-03-05', '2024-03-20', %1, %1)").arg(o));
        // Kept in a variable because the inserts in the loop below move `lastInsertId` on.
        const qint64 batch = static_cast<qint64>(c.lastInsertId());
        for (int r = 1; r <= lineCount(); ++r) {
            const QString number = QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'));
            c.exec(QStringLiteral("insert into priloggla5 (BrojZahteva, Iznos, Zaklj, intRecZbirni) values ('%1', "
                                  "%2, 1, %3)").arg(number).arg(1000 + r).arg(batch));
            // `lastInsertId` is read while the text is built, so it is still the header just
            // inserted. No other insert may come between the two statements.
            c.exec(QStringLiteral("insert into prilogstavke5 (RecFin, RedniBroj, EK, Iznos) values (%1, 1, "
                                  "'472711', %2)").arg(c.lastInsertId()).arg(1000 + r));
            c.exec(QStringLiteral("insert into priloggla (BrojZahteva, Iznos, Zaklj, intRecZbirni) values ('%1', "
                                  "%2, 1, %3)").arg(number).arg(1000 + r).arg(batch));
            c.exec(QStringLiteral("insert into prilogstavke (RecFin, RedniBroj, EK, Iznos) values (%1, 1, "
                                  "'472711', %2)").arg(c.lastInsertId()).arg(1000 + r));
            // `%2` occurs twice and one `arg` fills both, so commitment and payment request carry
            // the same number, '000007' for r = 7.
            c.exec(QStringLiteral("insert into zpzbirni_stavke (RecGla, strBrojZahtevaO, strBrojZahtevaP, curIznos, "
                                  "intRB) values (%1, '%2', '%2', %3, %4)").arg(batch).arg(number).arg(1000 + r).arg(r));
        }
        // Six tuples for each configuration line, joined into one statement: 1,000 lines give
        // 6,000 rows. The text grows with `--rows` and must fit the server's packet limit.
        QStringList rows;
        for (int r = 1; r <= lineCount(); ++r)
            for (int k = 0; k < 6; ++k)
                rows << QStringLiteral("(%1, '131211', %2, 0, 'Pomocna')").arg(o).arg(1000 + r);
        c.exec(QStringLiteral("insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige) values ")
               + rows.join(QLatin1Char(',')));
        // The commit counts in the measured time; only the removal after it is left out.
        c.commit();
        state.PauseTiming();
        env->undo();
        state.ResumeTiming();
    }
    state.counters["requests"] = 2 * lineCount();
}
BENCHMARK(BM_BareInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, env);
}
