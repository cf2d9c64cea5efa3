// The budget availability checks against the server: what counts against a
// budget line, the exact boundary, the refusal and the warning, the line
// checks leaving the line itself out, the editions' keys, the guards of the
// initial quotas and appropriations, and two workstations checking one line.

#include "BudgetWorld.h"

#include "platform/db/Dataset.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/NamedLock.h"
#include "requests/lists/CommandRows.h"
#include "testutil/TestDb.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace budgettest;
using requests::BudgetCodes;
using core::Money;

const QString kQuotaText = u"Iznos je prekoracio dozvoljenu kvotu FK [130] za konto [423] zakljucno sa mesecom [03]\r\n"
                           "Iznos tekuce kvote [1.800,00].\r\n"
                           "Iznos na osnovu transfera sredstava [100,00] do ove stavke.\r\n"
                           "Iznos na osnovu preuzetih obaveza [200,00] do ove stavke.\r\n"
                           "Iznos na osnovu promena preuzetih obaveza [50,00] do ove stavke.\r\n"
                           "Iznos na osnovu placanja bez preuzete obaveze [400,00] do ove stavke.\r\n"
                           "Iznos iskljucivo iz pomocne knjige [30,00] do ove stavke.\r\n"
                           "Iznos ove stavke [1.080,01].\r\n"
                           "Proracunata kvota [-0,01]"_s;

const QString kNothingMade =
    u"\r\nIznos prekoračuje raspoloživo, pa ništa nije napravljeno ni snimljeno.\r\nOperacija otkazana."_s;

class BudgetChecks : public BudgetWorld {
protected:
    /// Quotas of 1 800,00 through March and what uses them: 1 080,00 remain
    /// for a March date. Everything that must not count is there too.
    void marchWorld()
    {
        quota(u"423"_s, {1000, 500, 300, 900});
        requestLine(1, u"423111"_s, 400, QDate(2024, 2, 10));
        requestLine(1, u"423111"_s, 700, QDate(2024, 4, 1));                 // after March
        requestLine(5, u"423211"_s, 200, QDate(2024, 3, 31));
        requestLine(5, u"423211"_s, 999, QDate(2024, 3, 1), u"01"_s, kLine, true); // changed since: not counted
        requestLine(3, u"49423100"_s, 100, QDate(2024, 1, 5));
        requestLine(6, u"423211"_s, 50, QDate(2024, 3, 1));
        requestLine(1, u"423111"_s, 800, QDate(2024, 1, 1), u"04"_s);        // another source
        requestLine(1, u"424111"_s, 800, QDate(2024, 1, 1));                 // another account
        ledgerLine(u"423111"_s, 0, 30, QDate(2024, 2, 1));                    // a direct credit gives back
        ledgerLine(u"423111"_s, 500, 0, QDate(2024, 2, 1), 1);                // posted from a request: not counted
    }

    bool quotaCheck(Money amount, qint64 excluded = 0)
    {
        return requests::CheckQuotaAvailable(**station, 1, u"423111"_s, QDate(2024, 3, 15), amount, kLine, excluded);
    }

    /// A check run as a command runs it: its budget line's lock is given
    /// back at the end, and what the check found is said then.
    bool checked(const std::function<bool()>& check)
    {
        const requests::BudgetLineHold hold(**station);
        return check();
    }
};

TEST_F(BudgetChecks, QuotaAllowsExactlyTheRemainderAndRefusesOneCentMore)
{
    marchWorld();
    setRefuse(1);
    ui::ScriptedPrompter p;
    EXPECT_TRUE(quotaCheck(Money::fromCents(108000)));
    EXPECT_TRUE(p.prompts.empty());

    p.expectMessage();
    EXPECT_FALSE(checked([&] { return quotaCheck(Money::fromCents(108001)); }));
    ASSERT_EQ(p.prompts.size(), 1u);
    // The refusal ends saying that nothing was made.
    EXPECT_EQ(p.prompts[0].text, kQuotaText + kNothingMade);
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, WithoutTheRefusalOptionAnOverrunIsWarnedAndPasses)
{
    marchWorld();
    setRefuse(0);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_TRUE(checked([&] { return quotaCheck(Money::fromCents(108001)); }));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Upozorenje!!!\r\n"_s + kQuotaText
                                     + u"\r\nIznos se propušta jer opcija \"Aproprijacije i kvote (zabrana)\" nije "
                                       "uključena; uključena, prekoračenje se odbija (\"Servis programa\" → \"Servis "
                                       "programa\" → \"Opcije...\")."_s);
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, QuotaBoundByMonthAndLedgerRecordLeftOut)
{
    marchWorld();
    setRefuse(1);
    // December counts the April line and the April quota: 1 080 + 900 - 700.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(requests::CheckQuotaAvailable(**station, 5, u"423"_s, QDate(2024, 12, 31), Money::fromCents(128000),
                                              kLine));
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckQuotaAvailable(**station, 5, u"423"_s, QDate(2024, 12, 31), Money::fromCents(128001),
                                             kLine);
    }));
    // A ledger line being posted leaves its own stored amount out.
    const qint64 own = ledgerLine(u"423111"_s, 100, 0, QDate(2024, 3, 2));
    p.expectMessage();
    EXPECT_FALSE(checked([&] { return quotaCheck(Money::fromCents(108000)); }));
    EXPECT_TRUE(quotaCheck(Money::fromCents(108000), own));
    // No quota row: the budget is 0.
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckQuotaAvailable(**station, 1, u"425111"_s, QDate(2024, 3, 15), Money::fromCents(1),
                                             kLine);
    }));
    EXPECT_TRUE(p.prompts.back().text.contains(u"Iznos tekuce kvote [0,00]."_s));
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, AppropriationCountsTheWholeYearOfItsSource)
{
    appropriation(u"423"_s, 4, 1000);
    requestLine(1, u"423111"_s, 300, QDate(2024, 12, 1), u"04"_s);
    requestLine(5, u"49423100"_s, 200, QDate(2024, 11, 1), u"04"_s);
    requestLine(1, u"423111"_s, 300, QDate(2024, 12, 1), u"01"_s); // source 01: another budget
    ledgerLine(u"423111"_s, 100, 0, QDate(2024, 10, 1), 0, u"04"_s);
    setRefuse(1);
    ui::ScriptedPrompter p;
    EXPECT_TRUE(requests::CheckAppropriationAvailable(**station, 1, u"423111"_s, QDate(2024, 1, 1),
                                                      Money::fromCents(40000), u"04"_s, kLine));
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckAppropriationAvailable(**station, 1, u"423111"_s, QDate(2024, 1, 1),
                                                     Money::fromCents(40001), u"04"_s, kLine);
    }));
    EXPECT_EQ(p.prompts.back().text,
              u"Iznos je prekoracio dozvoljenu aproprijaciju FK [130] za konto [423] za izvor finansiranja [04]\r\n"
              "Iznos tekuce aproprijacije [1.000,00].\r\n"
              "Iznos na osnovu transfera sredstava [0,00] do ove stavke.\r\n"
              "Iznos na osnovu preuzetih obaveza [200,00] do ove stavke.\r\n"
              "Iznos na osnovu promena preuzetih obaveza [0,00] do ove stavke.\r\n"
              "Iznos na osnovu placanja bez preuzete obaveze [300,00] do ove stavke.\r\n"
              "Iznos iskljucivo iz pomocne knjige [-100,00] do ove stavke.\r\n"
              "Iznos ove stavke [400,01].\r\n"
              "Proracunata aproprijacija [-0,01]"_s
                  + kNothingMade);
    // A source that names no appropriation column is refused before any sum.
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckAppropriationAvailable(**station, 1, u"423111"_s, QDate(2024, 1, 1),
                                                     Money::fromCents(1), u"x1"_s, kLine);
    }));
    EXPECT_EQ(p.prompts.back().text, u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s);
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, LineChecksLeaveTheEditedLineOut)
{
    quota(u"423"_s, {150});
    appropriation(u"423"_s, 5, 150);
    const qint64 stored = requestLine(1, u"423111"_s, 100, QDate(2024, 1, 20));
    const qint64 storedCommitment = requestLine(5, u"423211"_s, 40, QDate(2024, 1, 20), u"05"_s);
    setRefuse(1);
    ui::ScriptedPrompter p;
    requests::LineValues line{u"423111"_s, u"01"_s, kLine, Money::fromCents(15000), QDate(2024, 1, 20), stored};
    EXPECT_TRUE(requests::CheckLineQuotaValues(**station, 1, line)); // 100 -> 150: its 100 is left out
    line.record = 0;                                                  // a new line beside it does not fit
    p.expectMessage();
    EXPECT_FALSE(checked([&] { return requests::CheckLineQuotaValues(**station, 1, line); }));
    EXPECT_TRUE(p.prompts.back().text.startsWith(
        u"Iznos je prekoracio dozvoljenu kvotu za Program [0701], FK [130], Programska aktivnost [0001], "
        "Projekat [] za Konto [423] zakljucno sa mesecom [01]\r\n"_s));

    // A commitment line on "49" + account draws on the account's quota.
    const requests::LineValues viaClass49{u"49423100"_s, u"01"_s, kLine, Money::fromCents(5000), QDate(2024, 1, 20), 0};
    EXPECT_TRUE(requests::CheckLineQuotaValues(**station, 5, viaClass49));
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckLineQuotaValues(
            **station, 5,
            requests::LineValues{viaClass49.ek, u"01"_s, kLine, Money::fromCents(5001), viaClass49.date, 0});
    }));

    // The commitment line's own stored 40 is left out of its appropriation.
    requests::LineValues commitment{u"423211"_s, u"05"_s, kLine, Money::fromCents(15000), QDate(2024, 1, 20),
                                    storedCommitment};
    EXPECT_TRUE(requests::CheckLineAppropriationValues(**station, 5, commitment));
    commitment.amount = Money::fromCents(15001);
    p.expectMessage();
    EXPECT_FALSE(checked([&] { return requests::CheckLineAppropriationValues(**station, 5, commitment); }));
    // The line appropriation check names the ledger before the payments.
    const QStringList lines = p.prompts.back().text.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 11) << "nine lines of sums and the two of the refusal";
    EXPECT_TRUE(lines[5].startsWith(u"Iznos iskljucivo iz pomocne knjige"_s));
    EXPECT_TRUE(lines[6].startsWith(u"Iznos na osnovu placanja bez preuzete obaveze"_s));

    // A line without a payment date gives no month.
    line.date = QDate();
    p.expectMessage();
    EXPECT_FALSE(checked([&] { return requests::CheckLineQuotaValues(**station, 1, line); }));
    requests::ReleaseBudgetLines(**station);
}

// The dataset forms read the current line and its header: stand-ins of the
// kind-3 datasets positioned on a stored transfer line being edited.
TEST_F(BudgetChecks, LineChecksReadTheCurrentLineAndHeader)
{
    quota(u"423"_s, {100});
    appropriation(u"423"_s, 2, 100);
    requestLine(3, u"49423100"_s, 30, QDate(2024, 1, 5));
    const qint64 edited = requestLine(3, u"49423100"_s, 60, QDate(2024, 1, 6));
    auto& header = (*station)->createDataset<db::TableDataset>((*station)->budzet, u"MyPrilogGla3"_s, u"priloggla3"_s);
    auto& lines = (*station)->createDataset<db::TableDataset>((*station)->budzet, u"MyPrilogStavke3"_s,
                                                              u"prilogstavke3"_s);
    header.open();
    lines.open();
    ASSERT_TRUE(lines.locate(u"Record"_s, edited));
    ASSERT_TRUE(header.locate(u"Record"_s, lines.field(u"RecFin"_s).asInteger()));
    lines.edit();
    lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(7000)); // 30 + 70 fill the quota
    setRefuse(1);
    ui::ScriptedPrompter p;
    EXPECT_TRUE(requests::CheckLineQuota(**station, 3));
    lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(7001));
    p.expectMessage();
    EXPECT_FALSE(checked([&] { return requests::CheckLineQuota(**station, 3); }));
    EXPECT_TRUE(p.prompts.back().text.contains(u"Iznos na osnovu transfera sredstava [30,00]"_s));
    // Source 02 weighs the same line against that source's appropriation.
    lines.field(u"IzF"_s).setValue(u"02"_s);
    EXPECT_TRUE(requests::CheckLineAppropriation(**station, 3));
    lines.cancel();
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, EditionsKeyTheBudgetLineDifferently)
{
    const BudgetCodes otherProject{u"130"_s, u"0701"_s, u"0001"_s, u"P1"_s};
    quota(u"423"_s, {100});
    requestLine(1, u"423111"_s, 60, QDate(2024, 1, 2), u"01"_s, otherProject);
    setRefuse(1);
    ui::ScriptedPrompter p;
    // Program budget: the line of another project is another budget line.
    EXPECT_TRUE(requests::CheckQuotaAvailable(**station, 1, u"423"_s, QDate(2024, 1, 5), Money::fromCents(10000),
                                              kLine));
    requests::ReleaseBudgetLines(**station);
    // Standard: account and FK alone, so the 60,00 counts.
    requests::SetBudgetEdition(**station, core::Edition::Standard);
    p.expectMessage();
    EXPECT_FALSE(checked([&] {
        return requests::CheckQuotaAvailable(**station, 1, u"423"_s, QDate(2024, 1, 5), Money::fromCents(4001),
                                             BudgetCodes{u"130"_s, {}, {}, {}});
    }));
    EXPECT_TRUE(requests::CheckQuotaAvailable(**station, 1, u"423"_s, QDate(2024, 1, 5), Money::fromCents(4000),
                                              BudgetCodes{u"130"_s, {}, {}, {}}));
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, CodesReachTheServerOnlyAsLiterals)
{
    quota(u"423"_s, {100});
    setRefuse(1);
    ui::ScriptedPrompter p;
    p.expectMessage();
    const BudgetCodes hostile{u"130' or '1'='1"_s, u"x\") or 1=1 -- "_s, u"%"_s, u"_"_s};
    EXPECT_FALSE(checked([&] {
        return requests::CheckQuotaAvailable(**station, 1, u"42%"_s, QDate(2024, 1, 5), Money::fromCents(1), hostile);
    }));
    EXPECT_TRUE(p.prompts.back().text.contains(u"Iznos tekuce kvote [0,00]."_s));
    requests::ReleaseBudgetLines(**station);
}

TEST_F(BudgetChecks, GuardsRefuseAfterAChangeRequestAndWeighQuotasAgainstTheAppropriation)
{
    quota(u"423"_s, {100, 100, 100, 100});
    appropriation(u"423"_s, 1, 500);
    exec(u"insert into prilogstavke8 (RecFin, Mesec, EK, FK, strProgram_Sifra, PASifra, SP, plus) "
         "values (1, '03', '4230', '130', '0701', '0001', '', 10)"_s);
    setRefuse(1);
    // April is free: 190 with the other three months' 310 (March's change
    // of 10 in its current quota) fits the 500.
    expectQuotaMonthBlocked(3, 4, Money::fromCents(19000));
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(requests::GuardQuotaChange(**station, 4, u"423"_s, Money::fromCents(19001), kLine));
    EXPECT_EQ(p.prompts.back().text, u"Iznos kvote za tekucu godinu za konto [423] je prekoracio dozvoljenu "
                                     "aproprijaciju.\r\nIznos Kvota [500,01].\r\nIznos Aproprijacije [500,00]."
                                     "\r\nRazlika [0,01]."_s);
    setRefuse(0);
    p.expectMessage();
    EXPECT_TRUE(requests::GuardQuotaChange(**station, 4, u"423"_s, Money::fromCents(19001), kLine));
    EXPECT_TRUE(p.prompts.back().text.startsWith(u"Upozorenje!!!\r\nIznos kvote"_s));

    // Appropriations: a change line of source 02 blocks I2, not I3.
    exec(u"insert into prilogstavke7 (RecFin, IzF, EK, FK, strProgram_Sifra, PASifra, SP, plus) "
         "values (1, '02', '423', '130', '0701', '0001', '', 10)"_s);
    setRefuse(1);
    p.expectMessage();
    EXPECT_FALSE(requests::GuardAppropriationChange(**station, u"02"_s, u"423"_s, Money::fromCents(100000), kLine));
    EXPECT_TRUE(p.prompts.back().text.startsWith(u"Ne mozete da menjate aproprijaciju za izabran izvor"_s));
    // The year's current quotas, March's change included, are 410.
    EXPECT_TRUE(requests::GuardAppropriationChange(**station, u"03"_s, u"423"_s, Money::fromCents(41000), kLine));
    p.expectMessage();
    EXPECT_FALSE(requests::GuardAppropriationChange(**station, u"03"_s, u"423"_s, Money::fromCents(40999), kLine));
    EXPECT_TRUE(p.prompts.back().text.contains(u"Iznos Aproprijacije [409,99]."_s));
    // The standard edition adds the other sources' current appropriations.
    requests::SetBudgetEdition(**station, core::Edition::Standard);
    EXPECT_TRUE(requests::GuardAppropriationChange(**station, u"03"_s, u"423"_s, Money(), BudgetCodes{u"130"_s, {}, {}, {}}));
}

// A command's locks go to the server in one statement, in the order given,
// and come back with the checked lines' after the commit; a check of a line
// whose lock is held already sends nothing for it.
TEST_F(BudgetChecks, ACommandsLocksAreTakenTogetherAndTheCheckKeepsItsLine)
{
    quota(u"423"_s, {100});
    db::Connection& c = (*station)->budzet;
    const QString line = requests::BudgetLineLockName(**station, u"423"_s, kLine);
    const auto holder = [&](const QString& name, const QString& database = {}) {
        return admin.scalar(u"select coalesce(is_used_lock("_s
                            + db::sql::text(db::NamedLock::serverName(c, name, database)) + u"), 0)"_s)
            .toLongLong();
    };
    const qint64 me = c.scalar(u"select connection_id()"_s).toLongLong();
    const quint64 before = c.statementCount();
    requests::HoldCommandLocks(**station, {{u"zahtev.priloggla"_s, u"Kor1God2023"_s}, {line, QString()}});
    EXPECT_EQ(c.statementCount(), before + 1);
    EXPECT_EQ(holder(u"zahtev.priloggla"_s, u"Kor1God2023"_s), me);
    EXPECT_EQ(holder(line), me);
    EXPECT_EQ(requests::HeldBudgetLines(**station), 2);

    // The check reads under the line's lock without asking for it again.
    const quint64 held = c.statementCount();
    EXPECT_TRUE(quotaCheck(Money::fromCents(5000)));
    EXPECT_EQ(c.statementCount(), held + 1);
    requests::HoldCommandLocks(**station, {{line, QString()}});
    EXPECT_EQ(c.statementCount(), held + 1);

    requests::ReleaseBudgetLines(**station);
    EXPECT_EQ(holder(u"zahtev.priloggla"_s, u"Kor1God2023"_s), 0);
    EXPECT_EQ(holder(line), 0);
}

// Two workstations check the same budget line at once: the second waits for
// the first one's line to commit, counts it, and refuses.
TEST_F(BudgetChecks, TwoWorkstationsNeverOverdrawOneBudgetLine)
{
    quota(u"423"_s, {100});
    setRefuse(1);
    podacitest::Workstation& other = login(2, u"ivan"_s, u"Ivan Ivić"_s);
    // The data module's objects are made on its own thread before the second
    // workstation's check runs on another one.
    requests::SetBudgetEdition(*other, core::Edition::ProgramBudget);
    ui::ScriptedPrompter p;
    p.expectMessage();

    // The first workstation checks 70 of 100 and holds the line.
    ASSERT_TRUE(quotaCheck(Money::fromCents(7000)));
    EXPECT_EQ(requests::HeldBudgetLines(**station), 1);

    std::atomic<int> secondAnswer{-1};
    std::thread second([&] {
        // As a command of that workstation: its refusal is said once it has
        // given the line back.
        const requests::BudgetLineHold hold(*other);
        secondAnswer = requests::CheckQuotaAvailable(*other, 1, u"423111"_s, QDate(2024, 1, 15),
                                                     Money::fromCents(7000), kLine)
            ? 1
            : 0;
    });
    // Wait until the second is queued behind the lock.
    const QString lockName =
        db::NamedLock::serverName((*station)->budzet, requests::BudgetLineLockName(**station, u"423"_s, kLine));
    while (admin.scalar(u"select count(*) from information_schema.processlist where info like "_s
                        + db::sql::text(u"select get_lock(%"_s + lockName + u"%"_s))
               .toInt()
           == 0)
        std::this_thread::yield();

    // The first writes its line and commits, then gives the line back (as
    // the window's dataset writes what its check passed).
    {
        const db::GuardedInsertsOpen checked;
        (*station)->budzet.exec(u"insert into priloggla1 (DatumIsplate) values ('2024-01-10')"_s);
        (*station)->budzet.exec(u"insert into prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
                                "Iznos) values (last_insert_id(), '423111', '01', '130', '0701', '0001', '', 70)"_s);
    }
    (*station)->budzet.commit();
    requests::ReleaseBudgetLines(**station);
    second.join();

    EXPECT_EQ(secondAnswer.load(), 0);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(p.prompts[0].text.contains(u"Iznos na osnovu placanja bez preuzete obaveze [70,00]"_s));
    EXPECT_EQ(requests::HeldBudgetLines(*other), 0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
