// Two workstations saving against the same guarded line at the same moment,
// round after round: a budget line and a commitment line each let through
// only what they hold. Each workstation runs the check on its own thread
// and connection and, when it passes, writes and commits its line as the
// line datasets do; the test counts what was stored.

#include "BudgetWorld.h"
#include "at_once.h"
#include "request_world.h"

#include "platform/db/DbError.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/CommitmentChecks.h"

#include <mutex>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using core::Money;
using requests::BudgetCodes;
using attest::atOnce;
using attest::CountingPrompter;
using attest::Outcome;
using attest::stored;

// --- a budget line -------------------------------------------------------------

class BudgetLineAtOnce : public budgettest::BudgetWorld {
protected:
    void SetUp() override
    {
        BudgetWorld::SetUp();
        if (HasFatalFailure())
            return;
        quota(u"423"_s, {100});
        setRefuse(1);
        stations = {station, &login(2, u"ivan"_s, u"Ivan Ivić"_s)};
        for (podacitest::Workstation* s : stations)
            requests::SetBudgetEdition(**s, core::Edition::ProgramBudget);
    }

    /// What a line's save does: the form has read the year's lines before
    /// (the transaction is open), the check of 70,00 runs, and a line that
    /// passes is written and committed before its budget line is given back.
    Outcome save(int index)
    {
        shell::TPodaciF& p = **stations[static_cast<size_t>(index)];
        db::Connection& c = p.budzet;
        // As in the save of a dataset: what the check says waits for its end.
        ui::MessagesAfterUnit messages;
        try {
            c.query(u"select count(*) from prilogstavke1"_s);
            if (!requests::CheckQuotaAvailable(p, 1, u"423111"_s, QDate(2024, 1, 15), Money::fromCents(7000), budgettest::kLine)) {
                c.rollback();
                requests::ReleaseBudgetLines(p);
                return Outcome::Refused;
            }
            // Written as the window's dataset writes what its check passed.
            const db::GuardedInsertsOpen checked;
            c.exec(u"insert into priloggla1 (DatumIsplate) values ('2024-01-10')"_s);
            c.exec(u"insert into prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) values "
                   "(last_insert_id(), '423111', '01', '130', '0701', '0001', '', 70)"_s);
            c.commit();
            requests::ReleaseBudgetLines(p);
            return Outcome::Stored;
        } catch (const db::DbError& e) {
            const std::lock_guard<std::mutex> hold(errorsMutex);
            errors << e.message();
            c.rollback();
            requests::ReleaseBudgetLines(p);
            return Outcome::Failed;
        }
    }

    /// The lines stored in the round just run, then removed again.
    double takeStored()
    {
        const double sum = value(u"select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke1"_s);
        exec(u"delete from prilogstavke1"_s);
        exec(u"delete from priloggla1"_s);
        return sum;
    }

    std::vector<podacitest::Workstation*> stations;
    CountingPrompter answers;
    std::mutex errorsMutex;
    QStringList errors;
};

// The connections as the program makes them: one of the two saves passes,
// the other waits, counts it and is refused, in every round. (Were the
// sessions left at the server's REPEATABLE READ, both would be stored.)
TEST_F(BudgetLineAtOnce, TwoSavesAtOnceNeverOverdrawTheBudgetLine)
{
    constexpr int kRounds = 30;
    int overdrawn = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto outcome = atOnce([this](int s) { return save(s); });
        const double sum = takeStored();
        overdrawn += sum > 100 ? 1 : 0;
        EXPECT_EQ(stored(outcome), 1) << "round " << round << ", errors: " << errors.join(u"; "_s).toStdString();
    }
    EXPECT_EQ(overdrawn, 0) << "rounds with 140,00 stored against 100,00";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
    EXPECT_EQ(answers.texts.size(), kRounds) << "one refusal per round";
}

// A session forced to REPEATABLE READ keeps the view of its first read, so
// its check could not see the other workstation's line: the check refuses
// to run there and nothing is stored, instead of overdrawing.
TEST_F(BudgetLineAtOnce, UnderRepeatableReadTheCheckRefusesToRun)
{
    for (podacitest::Workstation* s : stations) {
        (*s)->budzet.exec(u"set session transaction isolation level repeatable read"_s);
        (*s)->budzet.commit();
    }
    constexpr int kRounds = 10;
    int overdrawn = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto outcome = atOnce([this](int s) { return save(s); });
        overdrawn += takeStored() > 100 ? 1 : 0;
        EXPECT_EQ(stored(outcome), 0) << "round " << round;
    }
    EXPECT_EQ(overdrawn, 0);
    ASSERT_EQ(errors.size(), 2 * kRounds);
    EXPECT_TRUE(errors.front().contains(u"REPEATABLE-READ"_s)) << errors.front().toStdString();
    for (podacitest::Workstation* s : stations)
        EXPECT_EQ(requests::HeldBudgetLines(**s), 0) << "a refused check holds nothing";
}

// --- a commitment line ---------------------------------------------------------

class CommitmentLineAtOnce : public requesttest::RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        if (HasFatalFailure())
            return;
        const qint64 commitment = addHeader(5, u"500001"_s);
        addLine(u"prilogstavke5"_s, commitment, 1, u"Iznos, DatPl, DatumPlacanja"_s, u"100, '2024-03-01', '01.03'"_s);
        stations = {w, &workstation(2, u"ivan"_s, u"Ivan Ivic"_s)};
        for (podacitest::Workstation* s : stations) {
            headers.push_back(addHeader(2, QString::number(1 + headers.size()).rightJustified(6, u'0')));
            // The payment line the check reads: a row of the kind-2 lines
            // table in a dataset of its own, without the list's handlers
            // (the threads must not touch what the lists read in the
            // background).
            auto& probe = (*s)->createDataset<db::TableDataset>((*s)->budzet, u"PaymentProbe"_s, u"prilogstavke"_s);
            probe.setFilter(u"Record=-1"_s);
            probe.open();
            (*s)->budzet.query(u"select 1"_s);
            probes.push_back(&probe);
            // The checks' context of the data module is made on its thread.
            requests::SetBudgetEdition(**s, policy->edition());
        }
    }

    /// A new payment line of 70,00 on commitment line 1 of 500001, typed
    /// `podRb`, in the workstation's kind-2 lines (not posted).
    db::Dataset& payment(int index, const QString& podRb)
    {
        db::Dataset& lines = *probes[static_cast<size_t>(index)];
        lines.append();
        lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        lines.field(u"PodRB"_s).setValue(podRb);
        lines.field(u"Iznos"_s).setValue(70.0);
        return lines;
    }

    /// The check of the payment line and, when it passes, its row written
    /// and committed before the commitment line is given back.
    Outcome save(int index, db::Dataset& line)
    {
        shell::TPodaciF& p = **stations[static_cast<size_t>(index)];
        db::Connection& c = p.budzet;
        // As in the save of a dataset: what the check says waits for its end.
        ui::MessagesAfterUnit messages;
        try {
            if (!requests::CheckPaymentAgainstCommitment(p, line)) {
                c.rollback();
                requests::ReleaseBudgetLines(p);
                return Outcome::Refused;
            }
            const db::GuardedInsertsOpen checked; // as the window's dataset writes it
            c.exec(u"insert into prilogstavke (RecFin, RedniBroj, BrojZahteva, PodRB, Iznos, IzF) values ("_s
                   + db::sql::integer(headers[static_cast<size_t>(index)]) + u", 1, '500001', "_s
                   + db::sql::text(line.field(u"PodRB"_s).asString()) + u", 70, '01')"_s);
            c.commit();
            requests::ReleaseBudgetLines(p);
            return Outcome::Stored;
        } catch (const db::DbError& e) {
            c.rollback();
            requests::ReleaseBudgetLines(p);
            ADD_FAILURE() << e.message().toStdString();
            return Outcome::Failed;
        }
    }

    std::vector<podacitest::Workstation*> stations;
    std::vector<db::Dataset*> probes;
    std::vector<qint64> headers;
    CountingPrompter answers;
};

TEST_F(CommitmentLineAtOnce, TwoPaymentsAtOnceNeverExceedTheCommitmentLine)
{
    constexpr int kRounds = 30;
    int exceeded = 0;
    // The workstations name the line as each clerk typed it: "1" and "01",
    // " 1" and "01", "01" and "01".
    const QString spellings[] = {u"1"_s, u" 1"_s, u"01"_s};
    for (int round = 0; round < kRounds; ++round) {
        db::Dataset* lines[] = {&payment(0, spellings[round % 3]), &payment(1, u"01"_s)};
        const auto outcome = atOnce([&](int s) { return save(s, *lines[s]); });
        for (db::Dataset* l : lines)
            l->cancel();
        const double sum = value(u"select coalesce(sum(Iznos), 0) from Kor1God2024.prilogstavke "
                                 "where BrojZahteva='500001'"_s)
                               .toDouble();
        admin.exec(u"delete from Kor1God2024.prilogstavke"_s);
        exceeded += sum > 100 ? 1 : 0;
        EXPECT_EQ(stored(outcome), 1) << "round " << round;
    }
    EXPECT_EQ(exceeded, 0) << "rounds with 140,00 drawn on a line of 100,00";
    ASSERT_EQ(answers.texts.size(), kRounds);
    EXPECT_EQ(answers.texts.front(), requests::kCommitmentExceeded);
}

// "1" and "01" name the same commitment line, so they share its lock.
TEST(CommitmentLineLock, EverySpellingOfALineNamesOneLock)
{
    EXPECT_EQ(requests::CommitmentLineLockName(u"500001"_s, u"1"_s),
              requests::CommitmentLineLockName(u"500001"_s, u"01"_s));
    EXPECT_NE(requests::CommitmentLineLockName(u"500001"_s, u"1"_s),
              requests::CommitmentLineLockName(u"500001"_s, u"2"_s));
    EXPECT_NE(requests::CommitmentLineLockName(u"500001"_s, u"1"_s),
              requests::CommitmentLineLockName(u"500002"_s, u"1"_s));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
