// Workstations that enter and delete journals and payment requests over the
// same two budget lines at once, each in the opposite order of its
// neighbour: they meet on the kept balances of those lines (and of their
// account and FK), and the server breaks the cycles it finds by rolling one
// unit back. None of that reaches a user: every line entered is stored once,
// every deletion leaves nothing behind, and every kept row equals what the
// lines sum to.

#include "../requests/at_once.h"
#include "../requests/request_world.h"

#include "ledger/Journals.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "testutil/KeptRows.h"

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

#include <QThread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

/// A budget line as the line datasets take it: the same account and FK
/// under two programs, so that both lines also share the kept row of their
/// account and FK.
struct Line {
    QString program, activity;
};
const Line kX{u"0701"_s, u"0001"_s};
const Line kY{u"0702"_s, u"0002"_s};

class KeptRowsAtOnce : public requesttest::RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        if (HasFatalFailure())
            return;
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta, SaPO, BezPO) values "
                   "('423111', 'Usluge prevodjenja', 'analiticki', 1, 1)"_s);
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        for (const Line& l : {kX, kY}) {
            QString months, amounts;
            for (int m = 1; m <= 12; ++m) {
                months += u", m%1, m%1TK"_s.arg(m);
                amounts += u", 1e9, 1e9"_s;
            }
            admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP"_s + months
                       + u") values ('423', '760', "_s + db::sql::text(l.program) + u", "_s
                       + db::sql::text(l.activity) + u", ''"_s + amounts + u')');
            admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, FK, strProgram, strPA, strSP, I1, I1TA) "
                       "values ('423', '760', "_s
                       + db::sql::text(l.program) + u", "_s + db::sql::text(l.activity) + u", '', 1e10, 1e10)"_s);
        }
    }

    /// A workstation with the request and the ledger datasets.
    podacitest::Workstation& station(int id)
    {
        podacitest::Workstation& s = id == 1 ? *w : workstation(id, u"user%1"_s.arg(id), u"Korisnik %1"_s.arg(id));
        if (!s->dataset(u"MyFinStavke"_s))
            ledger::CreateLedgerDatasets(*s, policy->edition());
        return s;
    }

};

/// What one workstation enters in a round: a journal and a payment request
/// of a line on each budget line, in its own order; every other round it
/// deletes both again, whole, in one unit each.
struct Desk {
    podacitest::Workstation* station;
    bool xFirst;
    int keptJournalLines = 0, keptRequestLines = 0;
    QStringList failures;
};

void enterLine(db::Dataset& lines, const Line& l, const QString& accountField, const QString& amountField,
               double amount)
{
    lines.append();
    lines.field(u"strProgram_Sifra"_s).setValue(l.program);
    lines.field(u"FK"_s).setValue(u"760"_s);
    lines.field(u"PASifra"_s).setValue(l.activity);
    lines.field(accountField).setValue(u"423111"_s);
    lines.field(u"IzF"_s).setValue(u"01"_s);
    lines.field(amountField).setValue(amount);
    lines.post();
}

} // namespace

TEST_F(KeptRowsAtOnce, WorkstationsWritingTheSameBudgetLinesInOppositeOrdersLoseNothingAndHearNothing)
{
    constexpr int kRounds = 200;
    for (const int desksAtOnce : {2, 4}) {
        SCOPED_TRACE(desksAtOnce);
        admin.exec(u"delete from Kor1God2024.finstavke"_s);
        admin.exec(u"delete from Kor1God2024.finglava"_s);
        admin.exec(u"delete from Kor1God2024.prilogstavke1"_s);
        admin.exec(u"delete from Kor1God2024.priloggla1"_s);
        std::vector<Desk> desks;
        for (int i = 0; i < desksAtOnce; ++i)
            desks.push_back({&station(i + 1), i % 2 == 0, 0, 0, {}});
        attest::CountingPrompter prompter;
        std::atomic<int> journalNumber{0};
        std::barrier start(desksAtOnce);

        const auto work = [&](Desk& d) {
            shell::TPodaciF& p = **d.station;
            db::Dataset& journals = *p.dataset(u"MyFinDokum"_s);
            db::Dataset& journalLines = *p.dataset(u"MyFinStavke"_s);
            db::Dataset& requests = *p.dataset(u"MyPrilogGla1"_s);
            db::Dataset& requestLines = *p.dataset(u"MyPrilogStavke1"_s);
            db::Connection own;
            own.setParams(testutil::serverParams(podacitest::kFirmYear));
            own.setAutoCommit(true);
            own.connect();
            for (db::Dataset* open : {&journals, &journalLines, &requests, &requestLines})
                if (!open->active())
                    open->open();
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                try {
                    // The documents the user opens (their headers written
                    // as the lists' commands write them).
                    const int n = ++journalNumber;
                    own.exec(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
                             "values ('Pomocna', "_s
                             + QString::number(n) + u", "_s + QString::number(n) + u", '016X3', '2024-03-15', 'Nalog')"_s);
                    const qint64 journal = static_cast<qint64>(own.lastInsertId());
                    own.exec(u"insert into priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, PratecaDokumentacija, "
                             "Validate, Zaklj) values ("_s
                             + QString::number(n) + u", "_s + db::sql::text(QString::number(n)) + u", '2024-03-15', "
                                                                                               "'Racun', 1, 0)"_s);
                    const qint64 request = static_cast<qint64>(own.lastInsertId());

                    const Line& first = d.xFirst ? kX : kY;
                    const Line& second = d.xFirst ? kY : kX;
                    p.RefreshIfChanged(journals);
                    journals.refresh();
                    if (!journals.locate(u"Record"_s, journal))
                        throw std::runtime_error("journal not shown");
                    journalLines.refresh();
                    enterLine(journalLines, first, u"SifraKonta"_s, u"Dug"_s, 10.01);
                    enterLine(journalLines, second, u"SifraKonta"_s, u"Dug"_s, 20.02);

                    requests.refresh();
                    if (!requests.locate(u"Record"_s, request))
                        throw std::runtime_error("request not shown");
                    requestLines.refresh();
                    enterLine(requestLines, first, u"EK"_s, u"Iznos"_s, 1.11);
                    enterLine(requestLines, second, u"EK"_s, u"Iznos"_s, 2.22);

                    if (round % 2 == 0) {
                        journals.remove();
                        requests.remove();
                    } else {
                        d.keptJournalLines += 2;
                        d.keptRequestLines += 2;
                    }
                } catch (const std::exception& e) {
                    d.failures << QString::fromUtf8(e.what());
                    return;
                }
            }
        };
        // Each data module works on a thread of its own, as on a workstation
        // of its own: its datasets follow each other there, and it comes
        // back when its thread is done.
        QThread* const here = QThread::currentThread();
        std::vector<std::unique_ptr<QThread>> threads;
        for (Desk& d : desks) {
            threads.emplace_back(QThread::create([&work, &d, here] {
                work(d);
                (*d.station)->moveToThread(here);
            }));
            (*d.station)->moveToThread(threads.back().get());
        }
        for (auto& t : threads)
            t->start();
        for (auto& t : threads)
            t->wait();

        int journalLines = 0, requestLines = 0;
        for (Desk& d : desks) {
            // The lists stay open; their reads hold nothing the count waits for.
            (*d.station)->budzet.rollback();
            EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u"\n"_s).toStdString();
            journalLines += d.keptJournalLines;
            requestLines += d.keptRequestLines;
        }
        EXPECT_TRUE(prompter.texts.isEmpty()) << prompter.texts.join(u"\n"_s).toStdString();
        // Nothing lost, nothing doubled, nothing left of a deletion.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), journalLines);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), requestLines);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke s left join Kor1God2024.finglava g on "
                        "g.Record=s.RecGla where g.Record is null"_s),
                  0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1 s left join Kor1God2024.priloggla1 g on "
                        "g.Record=s.RecFin where g.Record is null"_s),
                  0);
        // Every kept row is what a count of the lines gives.
        EXPECT_GT(count(u"select count(*) from Kor1God2024.budzetstanje where Iznos<>0"_s), 0);
        EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, podacitest::kFirmYear), QString());
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
