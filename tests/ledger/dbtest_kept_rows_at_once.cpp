// Workstations that enter and delete journals and payment requests over the
// same two budget lines (on 423111 and 426111) at once, each in the
// opposite order of its neighbour: they want the same kept balances of
// those lines, and take them in one order (schema/KeptRowsFirst.h), so they
// wait for each other and never meet in a deadlock that one of them would
// have to run again for. Nothing reaches a user: every line entered is
// stored once, every deletion leaves nothing behind, and every kept row
// equals what the lines sum to. The same holds when the other side is a command that writes
// a whole document in one unit (a request's clone, a contract calculation's
// requests and their deletion), and when the server's verdict falls on a
// journal line's totals, after the line is written and before it is
// committed: the line is then entered again from what the user typed.

#include "../requests/at_once.h"
#include "../requests/request_world.h"

#include "../contracts/contract_world.h"

#include "contracts/ContractDatasets.h"
#include "contracts/ContractRequestGeneration.h"
#include "ledger/Journals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/ListCommands.h"
#include "shell/MessageCatalogue.h"
#include "testutil/KeptRows.h"

#include <atomic>
#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <QScopeGuard>
#include <QThread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

/// A budget line as the line datasets take it: two accounts under two
/// programs of one FK, so that no kept row of one is a row of the other.
struct Line {
    QString program, activity, account;
};
const Line kX{u"0701"_s, u"0001"_s, u"423111"_s};
const Line kY{u"0702"_s, u"0002"_s, u"426111"_s};

void enterLine(db::Dataset& lines, const Line& l, const QString& accountField, const QString& amountField,
               double amount)
{
    lines.append();
    lines.field(u"strProgram_Sifra"_s).setValue(l.program);
    lines.field(u"FK"_s).setValue(u"760"_s);
    lines.field(u"PASifra"_s).setValue(l.activity);
    lines.field(accountField).setValue(l.account);
    lines.field(u"IzF"_s).setValue(u"01"_s);
    lines.field(amountField).setValue(amount);
    lines.post();
}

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
                   "('423111', 'Usluge prevodjenja', 'analiticki', 1, 1), "
                   "('426111', 'Kancelarijski materijal', 'analiticki', 1, 1)"_s);
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        for (const Line& l : {kX, kY}) {
            QString months, amounts;
            for (int m = 1; m <= 12; ++m) {
                months += u", m%1, m%1TK"_s.arg(m);
                amounts += u", 1e9, 1e9"_s;
            }
            admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP"_s + months
                       + u") values ("_s + db::sql::text(l.account.left(3)) + u", '760', "_s
                       + db::sql::text(l.program) + u", "_s
                       + db::sql::text(l.activity) + u", ''"_s + amounts + u')');
            admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, FK, strProgram, strPA, strSP, I1, I1TA) "
                       "values ("_s
                       + db::sql::text(l.account.left(3)) + u", '760', "_s + db::sql::text(l.program) + u", "_s + db::sql::text(l.activity) + u", '', 1e10, 1e10)"_s);
        }
    }

    /// A workstation with the request, the ledger and the contract datasets.
    podacitest::Workstation& station(int id)
    {
        podacitest::Workstation& s = id == 1 ? *w : workstation(id, u"user%1"_s.arg(id), u"Korisnik %1"_s.arg(id));
        if (!s->dataset(u"MyFinStavke"_s)) {
            ledger::CreateLedgerDatasets(*s, policy->edition());
            contracts::CreateContractDatasets(*s, policy->edition());
            requests::SetBudgetEdition(*s, policy->edition());
        }
        return s;
    }

    void clearDocuments()
    {
        for (const char* table : {"finstavke", "finglava", "prilogstavke1", "priloggla1", "ugovoristavke",
                                  "ugovorigl"})
            admin.exec(u"delete from Kor1God2024."_s + QLatin1StringView(table));
    }

    /// What author fees need: the firm's municipality and tax number, the
    /// posting schemes, the contract constants, person 0001 and the
    /// municipalities; no commitment below 1 000 000 000.
    void contractSetting()
    {
        admin.exec(u"update konfiguracija.kor set SifraOpstine='70092', PIB='100200300' where Broj=1"_s);
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza=1e9, POJedinstven=0"_s);
        admin.exec(u"insert into Kor1God2024.konta (konto) values ('423591'), ('423599'), ('424591')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('PA', '0001', 'Prva aktivnost'), ('PA', '0002', 'Druga aktivnost')"_s);
        for (const char* scheme : {"001X3", "003X3", "004X3"})
            admin.exec(u"insert into Kor1God2024.knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
                       "('%1', 2, '', '237111'), ('%1', 3, '', '237511'), ('%1', 4, '', '237411'), "
                       "('%1', 5, '', '237611'), ('%1', 6, '', '237612')"_s.arg(QLatin1StringView(scheme)));
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Racun1, Racun7, blnMV) values "
                   "('Konstante', 'autor', 'PR01', 'PR07', 0)"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, "
                   "strSifraPlac_Sifra) values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254'), "
                   "('primaoc', 'PR07', 2, 'Zdravstvo', '840-7-77', '254'), "
                   "('Opstine', '70092', 1, 'Zvezdara', '', '')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, "
                   "JMBG, SifraStatusPIO, SifraOpstine) values ('autor', '0001', 1, 'Ana', 'Anic', '160-1-1', 'P1', "
                   "'0101990710001', '01', '70092')"_s);
        // The firm and the options as the workstations read them now.
        for (int id = 1; id <= 8; ++id) {
            podacitest::Workstation& s = station(id);
            s.session.RequestPrefix = u"7"_s;
            s->MyAktFirma->refresh();
            EXPECT_TRUE(s->MyAktFirma->locate(u"Broj"_s, 1));
            s->MyOpcije->refresh();
        }
    }

    /// A payment request with a line on X, then one on Y, entered through
    /// the line dataset of `s`; its key.
    qint64 sourceRequest(podacitest::Workstation& s, int number)
    {
        admin.exec(u"insert into Kor1God2024.priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, "
                   "PratecaDokumentacija, Validate, Zaklj) values ("_s
                   + QString::number(number) + u", "_s + db::sql::text(QString::number(number))
                   + u", '2024-03-15', 'Racun', 1, 0)"_s);
        const qint64 key = static_cast<qint64>(admin.lastInsertId());
        db::Dataset& requests = *s->dataset(u"MyPrilogGla1"_s);
        db::Dataset& lines = *s->dataset(u"MyPrilogStavke1"_s);
        for (db::Dataset* d : {&requests, &lines})
            if (!d->active())
                d->open();
        requests.refresh();
        EXPECT_TRUE(requests.locate(u"Record"_s, key));
        lines.refresh();
        // Complete lines: only a valid request is cloned.
        double amount = 3.33;
        for (const Line& l : {kX, kY}) {
            lines.append();
            for (const auto& [field, value] : {std::pair{u"strProgram_Sifra"_s, l.program}, {u"PASifra"_s, l.activity},
                                               {u"FK"_s, u"760"_s}, {u"EK"_s, l.account}, {u"PEK"_s, u"00"_s},
                                               {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s}, {u"IK"_s, u"00001"_s}})
                lines.field(field).setValue(value);
            lines.field(u"Iznos"_s).setValue(amount);
            lines.post();
            amount += 1.11;
        }
        EXPECT_EQ(count(u"select Validate from Kor1God2024.priloggla1 where Record="_s + QString::number(key)), 1);
        return key;
    }

};

/// A calculation of author fees paid to person 0001 from a line on each
/// budget line, in the order given: its requests are one per line.
qint64 enterCalculation(db::Connection& admin, int number, const Line& first, const Line& second)
{
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, "
               "dtDatumPlacanja, IK, FK, odobrava, overava) values ("_s
               + QString::number(number) + u", 'autor', '', '2024-03-10', '2024-03-15', '00001', '', 'O1', 'V1')"_s);
    const qint64 key = static_cast<qint64>(admin.lastInsertId());
    double amount = 100;
    for (const Line& l : {first, second}) {
        admin.exec(u"insert into Kor1God2024.ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, "
                   "Brojugovora, Neto, Konto, IzF, PIF, PEK, SP, KontoPlac, strPlacanje_Sifra, NetoProc, "
                   "strEvidRacSifra, strProgram_Sifra, strFK, strPASifra) values ("_s
                   + QString::number(key) + u", "_s + QString::number(number)
                   + u", 'autor', '0001', '12/2024', "_s + db::sql::number(amount) + u", "_s
                   + db::sql::text(l.account) + u", '01', '', '', '', '791111', '240', 100, 'E1', "_s
                   + db::sql::text(l.program)
                   + u", '760', "_s + db::sql::text(l.activity) + u')');
        amount += 100;
    }
    return key;
}

/// What one workstation does: by hand, it enters in a round a journal and a
/// payment request of a line on each budget line, in its own order; by
/// command, it clones a request of a line on each budget line and makes the
/// requests of its contract calculation. Every other round it deletes what
/// it wrote again, whole, in one unit each.
struct Desk {
    podacitest::Workstation* station = nullptr;
    bool xFirst = true;
    bool byCommand = false;
    qint64 source = 0, calculation = 0; ///< by command: the request cloned and the calculation
    bool requestsKept = false;          ///< by command: the calculation's requests are there
    int keptJournalLines = 0, keptRequestLines = 0;
    /// By hand: the server breaks a cycle at every this many journal totals
    /// the desk writes (0: only where the desks really meet), and how often
    /// it did.
    int totalsMetEvery = 0;
    int totalsMet = 0;
    QStringList failures;
};

/// Answers yes to the confirmation of a deletion the commands ask for
/// before they take any lock; counts every other message.
class DeletingPrompter : public attest::CountingPrompter {
public:
    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        if (text == shell::CodedMessageText(1006))
            return ui::Button::Yes;
        return CountingPrompter::message(text, caption, buttons, icon);
    }
};

/// Runs `work` for every desk at once, each data module on a thread of its
/// own, as on a workstation of its own: its datasets follow each other
/// there, and it comes back when its thread is done.
void runAtOnce(std::vector<Desk>& desks, const std::function<void(Desk&)>& work)
{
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
}

/// One round by hand: the headers the user opens (written as the lists'
/// commands write them), then the lines through the line datasets.
void enterByHand(Desk& d, db::Connection& own, int n, bool remove)
{
    shell::TPodaciF& p = **d.station;
    db::Dataset& journals = *p.dataset(u"MyFinDokum"_s);
    db::Dataset& journalLines = *p.dataset(u"MyFinStavke"_s);
    db::Dataset& requests = *p.dataset(u"MyPrilogGla1"_s);
    db::Dataset& requestLines = *p.dataset(u"MyPrilogStavke1"_s);
    own.exec(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
             "values ('Pomocna', "_s
             + QString::number(n) + u", "_s + QString::number(n) + u", '016X3', '2024-03-15', 'Nalog')"_s);
    const qint64 journal = static_cast<qint64>(own.lastInsertId());
    own.exec(u"insert into priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, PratecaDokumentacija, "
             "Validate, Zaklj) values ("_s
             + QString::number(n) + u", "_s + db::sql::text(QString::number(n)) + u", '2024-03-15', 'Racun', 1, 0)"_s);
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
    // What the user sees once both lines are saved: each line once, and the
    // journal's totals of the two.
    if (journalLines.recordCount() != 2)
        throw std::runtime_error("journal shows " + std::to_string(journalLines.recordCount()) + " lines");
    if (journals.field(u"dug"_s).asMoney() != core::Money::fromCents(3003))
        throw std::runtime_error("journal shows the debit " + journals.field(u"dug"_s).asString().toStdString());

    requests.refresh();
    if (!requests.locate(u"Record"_s, request))
        throw std::runtime_error("request not shown");
    requestLines.refresh();
    enterLine(requestLines, first, u"EK"_s, u"Iznos"_s, 1.11);
    enterLine(requestLines, second, u"EK"_s, u"Iznos"_s, 2.22);

    if (remove) {
        journals.remove();
        requests.remove();
    } else {
        d.keptJournalLines += 2;
        d.keptRequestLines += 2;
    }
}

/// One round by command: "Klon" of the desk's request, and the requests of
/// its calculation, those of the round before deleted first ("Brisanje
/// zahteva"); every other round the clone goes again through its list and
/// the calculation's requests are deleted again.
void writeByCommand(Desk& d, bool remove)
{
    shell::TPodaciF& p = **d.station;
    const contracts::CalculationRef calculation{d.calculation, u"autor"_s, {}, u"E1"_s,
                                                core::Edition::ProgramBudget};
    const auto deleteRequests = [&] {
        if (!contracts::DeleteContractRequests(p, calculation))
            throw std::runtime_error("requests not deleted");
    };
    if (d.requestsKept) {
        deleteRequests();
        d.requestsKept = false;
        d.keptRequestLines -= 2;
    }
    db::Dataset& requests = *p.dataset(u"MyPrilogGla1"_s);
    requests.refresh();
    if (!requests.locate(u"Record"_s, d.source))
        throw std::runtime_error("source request not shown");
    requests::ListContext list;
    list.podaci = &p;
    list.kind = 1;
    list.header = &requests;
    list.lines = p.dataset(u"MyPrilogStavke1"_s);
    requests::CloneRequest(list);
    if (requests.field(u"Record"_s).asInteger() == d.source)
        throw std::runtime_error("no clone made");
    if (!contracts::GenerateContractRequests(p, calculation))
        throw std::runtime_error("no requests made");
    if (remove) {
        requests.remove();
        deleteRequests();
    } else {
        d.keptRequestLines += 4;
        d.requestsKept = true;
    }
}

/// Runs `desks` for `rounds` rounds at once and checks what they left.
class KeptRowsRun {
public:
    KeptRowsRun(db::Connection& admin, std::vector<Desk>& desks) : admin_(admin), desks_(desks) {}

    void run(int rounds)
    {
        std::atomic<int> journalNumber{0};
        std::barrier start(static_cast<std::ptrdiff_t>(desks_.size()));
        runAtOnce(desks_, [&](Desk& d) {
            shell::TPodaciF& p = **d.station;
            db::Connection own;
            own.setParams(testutil::serverParams(podacitest::kFirmYear));
            own.setAutoCommit(true);
            own.connect();
            for (const QString& name : {u"MyFinDokum"_s, u"MyFinStavke"_s, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s})
                if (db::Dataset* open = p.dataset(name); !open->active())
                    open->open();
            // The server's verdict on a cycle, given where no two desks of
            // this test can meet: at the journal totals a line writes in its
            // own unit before committing it.
            int totals = 0;
            if (d.totalsMetEvery > 0)
                p.budzet.setStatementObserver([&d, &totals](const QByteArray& statement) {
                    if (!statement.startsWith("update finglava set dug=") || totals++ % d.totalsMetEvery != 0)
                        return;
                    ++d.totalsMet;
                    throw db::LockConflict(u"Deadlock found when trying to get lock; try restarting transaction"_s,
                                           1213);
                });
            const auto unobserved = qScopeGuard([&p] { p.budzet.setStatementObserver({}); });
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                try {
                    if (d.byCommand)
                        writeByCommand(d, round % 2 == 0);
                    else
                        enterByHand(d, own, ++journalNumber, round % 2 == 0);
                } catch (const std::exception& e) {
                    d.failures << QString::fromUtf8(e.what());
                    return;
                }
            }
        });
    }

    /// Nothing lost, nothing doubled, nothing left of a deletion, and every
    /// kept row what a count of the lines gives; `requestLinesBefore` were
    /// there before the run.
    void check(int requestLinesBefore)
    {
        int journalLines = 0, requestLines = requestLinesBefore;
        for (Desk& d : desks_) {
            // The lists stay open; their reads hold nothing the count waits for.
            (*d.station)->budzet.rollback();
            EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u"\n"_s).toStdString();
            journalLines += d.keptJournalLines;
            requestLines += d.keptRequestLines;
        }
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), journalLines);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), requestLines);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke s left join Kor1God2024.finglava g on "
                        "g.Record=s.RecGla where g.Record is null"_s),
                  0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1 s left join Kor1God2024.priloggla1 g on "
                        "g.Record=s.RecFin where g.Record is null"_s),
                  0);
        EXPECT_GT(count(u"select count(*) from Kor1God2024.budzetstanje where Iznos<>0"_s), 0);
        EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin_, podacitest::kFirmYear), QString());
    }

private:
    qint64 count(const QString& sql) { return admin_.scalar(sql).toLongLong(); }

    db::Connection& admin_;
    std::vector<Desk>& desks_;
};

} // namespace

TEST_F(KeptRowsAtOnce, WorkstationsWritingTheSameBudgetLinesInOppositeOrdersLoseNothingAndHearNothing)
{
    const struct {
        int desks;
        int totalsMetEvery; ///< see Desk::totalsMetEvery
        int rounds;
    } cases[] = {{2, 0, 20}, {4, 0, 20}, {8, 0, 10}, {2, 3, 20}, {4, 3, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desks << " desks, totals met every " << c.totalsMetEvery);
        clearDocuments();
        const quint64 deadlocksBefore = db::Connection::deadlocksMet();
        std::vector<Desk> desks;
        for (int i = 0; i < c.desks; ++i) {
            Desk& d = desks.emplace_back();
            d.station = &station(i + 1);
            d.xFirst = i % 2 == 0;
            d.totalsMetEvery = c.totalsMetEvery;
        }
        attest::CountingPrompter prompter;
        KeptRowsRun run(admin, desks);
        run.run(c.rounds);
        EXPECT_TRUE(prompter.texts.isEmpty()) << prompter.texts.join(u"\n"_s).toStdString();
        run.check(0);
        int totalsMet = 0;
        for (const Desk& d : desks) {
            if (c.totalsMetEvery > 0) {
                EXPECT_GT(d.totalsMet, c.rounds / 2) << "the totals were met too seldom";
            }
            totalsMet += d.totalsMet;
        }
        // The only deadlocks are those the test itself stages; the desks
        // never meet in one.
        EXPECT_EQ(db::Connection::deadlocksMet() - deadlocksBefore, static_cast<quint64>(totalsMet));
    }
}

TEST_F(KeptRowsAtOnce, CommandsWritingWholeDocumentsMeetHandEntryInOppositeOrdersAndNobodyHearsOfIt)
{
    contractSetting();
    for (const auto& [desksAtOnce, rounds] : {std::pair{2, 20}, {4, 20}, {8, 10}}) {
        SCOPED_TRACE(desksAtOnce);
        clearDocuments();
        const quint64 deadlocksBefore = db::Connection::deadlocksMet();
        std::vector<Desk> desks;
        int requestLinesBefore = 0;
        for (int i = 0; i < desksAtOnce; ++i) {
            // The hand entry goes Y then X; the commands' documents X then Y.
            Desk d;
            d.station = &station(i + 1);
            d.xFirst = i % 2 == 1;
            if (i % 2 == 1) {
                d.byCommand = true;
                d.source = sourceRequest(*d.station, 900 + i);
                d.calculation = enterCalculation(admin, 50 + i, kX, kY);
                requestLinesBefore += 2;
            }
            desks.push_back(d);
        }
        DeletingPrompter prompter;
        KeptRowsRun run(admin, desks);
        run.run(rounds);
        EXPECT_TRUE(prompter.texts.isEmpty()) << prompter.texts.join(u"\n"_s).toStdString();
        run.check(requestLinesBefore);
        EXPECT_EQ(db::Connection::deadlocksMet() - deadlocksBefore, 0u) << "workstations met in a deadlock";
        // The calculations kept their last round's requests, marked so.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovorigl where RecFin=1"_s), desksAtOnce / 2);
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
