// The budget frame without windows: opening and deleting budget lines,
// adding and removing appropriation accounts, the rules of the `Apr` and
// `Kvote` datasets and the account re-posting with its undo.

#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

#include "budget/Availability.h"
#include "budget/FrameDatasets.h"
#include "budget/FrameSetup.h"
#include "budget/Reposting.h"
#include "platform/db/NamedLock.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CheckingPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using podacitest::PodaciWorld;
using podacitest::Workstation;

// Gives each test a 2024 database with a known set of accounts and one signed-in workstation whose
// budget datasets are already created. Tests act through that workstation, while `rows` and the
// direct inserts go through `admin`, so rows inserted by hand are committed before the workstation
// works with them, and what the workstation writes is checked from outside its own connection.
// `Reposting` below builds on the same setup.
class BudgetFrame : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function. Without this
        // check the inserts below would run against a world that was never finished.
        ASSERT_FALSE(HasFatalFailure());
        // Three-digit accounts of classes 4 to 9, and accounts the frame leaves out.
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv) values ('411','Plate'), ('423','Usluge'), "
                   "('511','Zgrade'), ('921','Pozajmice'), ('311','Kapital'), ('4111','Plate zaposlenih'), "
                   "('42','Korisnici')"_s);
        admin.commit();
        w = &login(1, u"sef"_s, u"Petar Petrović"_s);
        // The datasets are created here because later tests fetch them by name or by accessor and
        // open them straight away.
        budget::CreateBudgetFrameDatasets(**w, core::Edition::ProgramBudget);
        budget::CreateRepostingDataset(**w);
    }

    // The condition is pasted into the SQL as it stands, so callers quote their own values. The
    // default `1` is true for every row and counts the whole table.
    qint64 rows(const QString& table, const QString& where = u"1"_s)
    {
        return count(u"select count(*) from Kor1God2024."_s + table + u" where "_s + where);
    }

    // Points at the workstation `login` returned by reference. The fixture does not own it, and
    // the pointer is null until SetUp has run.
    Workstation* w = nullptr;
    // The codes are classification, program, program activity and project. A line has either an
    // activity or a project here, and the unused code is found in the tables as an empty string,
    // which is why the queries below compare with ''.
    const requests::BudgetCodes line{u"912"_s, u"2001"_s, u"0001"_s, QString()};
    const requests::BudgetCodes other{u"912"_s, u"2001"_s, QString(), u"5001"_s};
};

// Opens two lines that share program and classification, then deletes one. The row counts after
// each step show that the full set of four codes identifies a line.
TEST_F(BudgetFrame, OpeningALineAddsEveryFrameAccountOnceAndRefusesASecondOpening)
{
    // Each message is announced before the call that shows it, and `prompts.back()` is then the
    // latest one. The closing check on `problems()` covers the whole script.
    ui::ScriptedPrompter p;
    p.expectMessage();
    ASSERT_TRUE(budget::OpenBudgetLine(**w, line));
    EXPECT_EQ(p.prompts.back().text, u"Operacija uspešno okončana"_s);
    for (const QString& table : {u"aproprijacije"_s, u"kvote"_s}) {
        EXPECT_EQ(rows(table), 4) << table.toStdString() << ": 411, 423, 511 and 921, not 311, 4111 or 42";
        // The same count of four under the full key means that no frame row was written with a
        // missing or different code.
        EXPECT_EQ(rows(table, u"fk='912' and strProgram='2001' and strPA='0001' and strSP=''"_s), 4);
    }
    // Opening creates the rows with zero amounts. The three columns are samples of the initial and
    // current amounts.
    EXPECT_EQ(rows(u"aproprijacije"_s, u"I1<>0 or I1TA<>0 or i15TA<>0"_s), 0);
    EXPECT_EQ(rows(u"kvote"_s, u"m12<>0 or m12TK<>0"_s), 0);

    p.expectMessage();
    // The refusal names all four codes. The project is empty for this line, so the expected text
    // has two spaces after `Projekat:`.
    EXPECT_FALSE(budget::OpenBudgetLine(**w, line));
    EXPECT_EQ(p.prompts.back().text,
              u"Na klasifikaciji Program: 2001, FK: 912, Programska aktivnost: 0001, Projekat:  su već otvorene "
              "aproprijacije.\r\nOperacija otkazana."_s);
    EXPECT_EQ(rows(u"aproprijacije"_s), 4);

    // The same program and classification with a project is another line.
    p.expectMessage();
    EXPECT_TRUE(budget::OpenBudgetLine(**w, other));
    // Four accounts for each of the two lines make 8 quota rows.
    EXPECT_EQ(rows(u"kvote"_s), 8);

    p.expectMessage();
    budget::DeleteBudgetLine(**w, line);
    // Of 8 rows, the 4 of the deleted line are gone. The next check finds the 4 quota rows of
    // project 5001 still there, so deletion does not go by program and classification alone.
    EXPECT_EQ(rows(u"aproprijacije"_s), 4);
    EXPECT_EQ(rows(u"kvote"_s, u"strSP='5001'"_s), 4);
    EXPECT_EQ(p.problems(), "");
}

// Two lines are open throughout, so one accepted account has to appear twice in each table, once
// per line.
TEST_F(BudgetFrame, AccountsAreAddedToEveryLineOnlyWhenTheyAreThreeNewDigits)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    budget::OpenBudgetLine(**w, line);
    budget::OpenBudgetLine(**w, other);

    const struct {
        QString typed;
        QString message;
    } refused[] = {
        {u"42a"_s, u"Konto 42a  nije dobar format, moraju biti cifre.\r\nOperacija otkazana."_s},
        {u"4231"_s, u"Konto 4231  mora biti dužine tri cifre.\r\nOperacija otkazana."_s},
        {u"423"_s, u"Konto 423  već postoji u okviru aproprijacija.\r\nOperacija otkazana."_s},
        {QString(), u"Konto   mora biti dužine tri cifre.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : refused) {
        // A cancelled input is scripted as no value rather than as empty text. The method answers
        // it with the length message, in which the account is blank.
        if (c.typed.isEmpty())
            p.expectInput(std::nullopt);
        else
            p.expectInput(c.typed);
        p.expectMessage();
        EXPECT_FALSE(budget::AddAppropriationAccount(**w, true)) << c.typed.toStdString();
        EXPECT_EQ(p.prompts.back().text, c.message);
    }
    // Still two lines of four accounts, so none of the four refusals wrote a row.
    EXPECT_EQ(rows(u"aproprijacije"_s), 8);

    p.expectInput(u"489"_s);
    p.expectMessage();
    // 489 is not among the accounts SetUp adds to `konta`, and it is accepted. The flag is true
    // for lines keyed by program, and the standard edition test below passes false.
    ASSERT_TRUE(budget::AddAppropriationAccount(**w, true));
    EXPECT_EQ(rows(u"aproprijacije"_s, u"Konto='489'"_s), 2);
    // The new row takes over the codes of its line, here a project with an empty activity, and
    // starts with zero amounts.
    EXPECT_EQ(rows(u"kvote"_s, u"Konto='489' and strSP='5001' and strPA='' and m1=0 and m1TK=0"_s), 1);

    p.expectInput(u"489"_s);
    p.expectMessage();
    ASSERT_TRUE(budget::RemoveAppropriationAccount(**w));
    // Counts cannot be negative, so a sum of 0 means that both tables lost the account on both
    // lines.
    EXPECT_EQ(rows(u"aproprijacije"_s, u"Konto='489'"_s) + rows(u"kvote"_s, u"Konto='489'"_s), 0);
    p.expectInput(u"489"_s);
    p.expectMessage();
    // Removing the same account again is refused with a message instead of passing as a removal of
    // nothing.
    EXPECT_FALSE(budget::RemoveAppropriationAccount(**w));
    EXPECT_EQ(p.prompts.back().text, u"Konto 489  ne postoji u okviru aproprijacija.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
}

// New accounts are attached to lines that already have rows. With both tables empty there is no
// line to extend, and the call still reports success, so the message alone does not prove that a
// row was written.
TEST_F(BudgetFrame, AddingAnAccountWithoutOpenLinesAddsNothingAndSucceeds)
{
    ui::ScriptedPrompter p;
    p.expectInput(u"489"_s);
    p.expectMessage();
    EXPECT_TRUE(budget::AddAppropriationAccount(**w, true));
    EXPECT_EQ(p.prompts.back().text, u"Operacija uspešno okončana"_s);
    EXPECT_EQ(rows(u"aproprijacije"_s) + rows(u"kvote"_s), 0);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(BudgetFrame, ARowWithoutItsBudgetLineOpensNoLineForANewAccount)
{
    // A blank row an older version let the grid write.
    admin.exec(u"insert into Kor1God2024.aproprijacije (Konto) values ('')"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    p.expectMessage();
    budget::OpenBudgetLine(**w, line);
    p.expectInput(u"489"_s);
    p.expectMessage();
    ASSERT_TRUE(budget::AddAppropriationAccount(**w, true));
    // One real line is open, so one row is expected. Had the blank row been taken for a line of
    // its own, 489 would have been written twice.
    EXPECT_EQ(rows(u"aproprijacije"_s, u"Konto='489'"_s), 1);
    // The first count alone could be met by a row with blank codes. This one shows that the single
    // row belongs to the real line.
    EXPECT_EQ(rows(u"aproprijacije"_s, u"Konto='489' and fk<>'' and strProgram<>''"_s), 1);
    EXPECT_EQ(rows(u"kvote"_s, u"Konto='489'"_s), 1);
    EXPECT_EQ(p.problems(), "");
}

// Here a line is identified by its classification alone, which the user types for both opening and
// deleting. The format rules match those for accounts, but the messages are different.
TEST_F(BudgetFrame, StandardEditionOpensAndDeletesByFunctionalClassification)
{
    ui::ScriptedPrompter p;
    const struct {
        QString typed;
        QString message;
    } refused[] = {
        {u"12"_s, u"Funkcionalna klasifikacija 12  mora biti dužine tri cifre.\r\nOperacija otkazana."_s},
        {u"1a2"_s, u"Funkcionalna klasifikacija 1a2 nema dobar format, moraju biti cifre.\r\nOperacija otkazana."_s},
    };
    // 12 is all digits but too short, while 1a2 has three characters and one is a letter, so each
    // input can fail only one of the two rules.
    for (const auto& c : refused) {
        p.expectInput(c.typed);
        p.expectMessage();
        EXPECT_FALSE(budget::OpenFunctionalClass(**w));
        EXPECT_EQ(p.prompts.back().text, c.message);
    }
    p.expectInput(u"701"_s);
    p.expectMessage();
    ASSERT_TRUE(budget::OpenFunctionalClass(**w));
    EXPECT_EQ(rows(u"kvote"_s, u"fk='701'"_s), 4);
    p.expectInput(u"701"_s);
    p.expectMessage();
    EXPECT_FALSE(budget::OpenFunctionalClass(**w));
    EXPECT_EQ(p.prompts.back().text,
              u"Na funkcionalnoj klasifikaciji 701  su već otvorene aproprijacije.\r\nOperacija otkazana."_s);

    p.expectInput(u"489"_s);
    p.expectMessage();
    // False selects lines by classification only. The row for 489 must carry 701, the one class
    // that is open.
    ASSERT_TRUE(budget::AddAppropriationAccount(**w, false));
    EXPECT_EQ(rows(u"aproprijacije"_s, u"fk='701' and Konto='489'"_s), 1);

    p.expectInput(u"702"_s);
    p.expectMessage();
    // 702 has a valid format but was never opened, so the refusal comes from the lookup and not
    // from the format rules.
    EXPECT_FALSE(budget::DeleteFunctionalClass(**w));
    EXPECT_EQ(p.prompts.back().text,
              u"Na funkcionalnoj klasifikaciji 702 nisu otvorene aproprijacije.\r\nOperacija otkazana."_s);
    p.expectInput(u"701"_s);
    p.expectMessage();
    ASSERT_TRUE(budget::DeleteFunctionalClass(**w));
    // Deleting the class also takes the rows of 489, which was added after the opening, and not
    // just the accounts present when the class was opened.
    EXPECT_EQ(rows(u"aproprijacije"_s) + rows(u"kvote"_s), 0);
    EXPECT_EQ(p.problems(), "");
}

// Frame rows come and go only through the opening, deleting and account methods. The datasets
// themselves must refuse every other way to add or delete a row.
TEST_F(BudgetFrame, FrameRowsAreNeverDeletedThroughTheirDatasets)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    budget::OpenBudgetLine(**w, line);
    for (const QString& name : {u"Apr"_s, u"Kvote"_s}) {
        db::Dataset& d = *(*w)->dataset(name);
        d.open();
        p.expectMessage();
        // The refusal shows its message first and then throws, so a caller such as a grid cannot
        // carry on as if the row were gone.
        EXPECT_THROW(d.remove(), db::Abort) << name.toStdString();
        EXPECT_EQ(p.prompts.back().text, u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
        EXPECT_EQ(d.recordCount(), 4);
        // Nor typed in: a row would have neither account nor budget line.
        for (const bool append : {false, true}) {
            p.expectMessage();
            EXPECT_THROW(append ? d.append() : d.insert(), db::Abort) << name.toStdString();
            EXPECT_EQ(p.prompts.back().text, budget::NoFrameInsertMessage());
            // The refusal must come before the dataset enters insert mode. Otherwise a half-made
            // row would be left waiting to be posted.
            EXPECT_EQ(d.state(), db::Dataset::State::Browse);
        }
    }
    // Counts the tables themselves, 4 rows in each, since a dataset's own record count need not
    // show what is stored.
    EXPECT_EQ(rows(u"aproprijacije"_s) + rows(u"kvote"_s), 8);
    EXPECT_EQ(p.problems(), "");
}

// No test step posts or commits. Setting one field must copy the amount to its current
// counterpart, store the row and commit it.
TEST_F(BudgetFrame, TypingAnInitialAmountSetsTheCurrentOneAndStoresTheRowAtOnce)
{
    ui::ScriptedPrompter p;
    p.expectMessage();
    budget::OpenBudgetLine(**w, line);
    // The year's quotas must fit the appropriation of source 01.
    admin.exec(u"update Kor1God2024.aproprijacije set I1=2000, I1TA=2000 where Konto='423'"_s);
    admin.commit();
    db::Dataset& kvote = budget::KvoteDataset(**w);
    kvote.open();
    ASSERT_TRUE(kvote.locate(u"Konto"_s, u"423"_s));
    kvote.edit();
    // The text is in local number format, with a dot for thousands and a comma for decimals, so
    // 1.250,50 is stored as 1250.5.
    kvote.field(u"m3"_s).setAsString(u"1.250,50"_s);
    EXPECT_EQ(kvote.state(), db::Dataset::State::Browse) << "posted from the field's change";
    EXPECT_EQ(rows(u"kvote"_s, u"Konto='423' and m3=1250.5 and m3TK=1250.5 and m4TK=0"_s), 1)
        << "committed: another session sees it";

    db::Dataset& apr = budget::AprDataset(**w);
    apr.open();
    ASSERT_TRUE(apr.locate(u"Konto"_s, u"511"_s));
    apr.edit();
    apr.field(u"i56"_s).setAsString(u"99,99"_s);
    // Only the pair of the typed column changes: i56 sets i56TA to 99.99 while I1TA stays 0.
    EXPECT_EQ(rows(u"aproprijacije"_s, u"Konto='511' and i56=99.99 and i56TA=99.99 and I1TA=0"_s), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(BudgetFrame, AnOpeningThatFailsHalfWayLeavesNoRowsBehind)
{
    // The quota rows cannot be written: the appropriation rows written
    // before them must not stay.
    admin.exec(u"alter table Kor1God2024.kvote drop column m12TK"_s);
    ui::ScriptedPrompter p;
    EXPECT_THROW(budget::OpenBudgetLine(**w, line), db::DbError);
    (*w)->budzet.commit(); // whatever the connection would settle next
    // The commit just above would make leftover appropriation rows permanent. A count of 0
    // therefore shows that the opening had undone its work before the error reached the caller.
    EXPECT_EQ(rows(u"aproprijacije"_s), 0);
    EXPECT_EQ(p.problems(), "");
}

// Starts from one quota row and adds records that must count next to near misses that must not.
// Most amounts differ, so a wrongly counted record shifts the result by a recognizable sum.
TEST_F(BudgetFrame, QuotaAvailableCountsTheRequestsOfTheWorkingYearAndTheRefundsBookedByHand)
{
    admin.exec(u"insert into Kor1God2024.kvote (Konto, m1TK, m2TK, m12TK, FK, strProgram, strPA, strSP) values "
               "('423', 1000, 500, 300, '912', '2001', '0001', '')"_s);
    // The fragment holds source, classification, program, activity and project in the column order
    // of the inserts below. It starts inside the column list, after the account.
    const QString codes = u"'01', '912', '2001', '0001', ''"_s;
    admin.exec(u"insert into Kor1God2024.priloggla1 (Record, BrojZahteva, DatumIsplate, DatumPlacanja, Placen) values "
               "(1, '000001', '2024-01-10', '2024-01-11', 1), (2, '000002', '2024-12-31', null, 0), "
               "(3, '000003', '2025-01-05', '2025-01-05', 1)"_s);
    // Accounts 423111 and 423121 both belong to 423. The line with source 02 and the one on 424111
    // carry 1000 each, so counting either would show at once.
    admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) "
               "values (1, '423111', "_s + codes + u", 100.10), (2, '423121', "_s + codes + u", 20), (3, '423111', "_s
               + codes + u", 7), (1, '423111', '02', '912', '2001', '0001', '', 1000), (1, '424111', "_s + codes
               + u", 1000)"_s);
    // A commitment and its twin changed since (to nothing, on another
    // account); only the first counts.
    admin.exec(u"insert into Kor1God2024.priloggla5 (Record, BrojZahteva) values (1, '000001')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos, DatPl) values (1, 1, '49423', "_s + codes + u", 50, '2024-02-01'), (1, 2, '423111', "_s + codes
               + u", 60, '2024-02-01')"_s);
    admin.exec(u"insert into Kor1God2024.priloggla6 (Record, BrojZahteva) values (1, '000001')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke6 (RecFin, BrojZahteva, PodRB, EK, IzF, FK, Iznos, DatPl) "
               "values (1, '000001', '02', '999999', '01', '912', 0, '2024-02-01')"_s);
    // A refund booked by hand adds; a line posted from a request does not.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    admin.exec(u"insert into Kor1God2024.finglava (Record, VrstaKnjige, Opis, Datum) values (1, 'Pomocna', '', "
               "'2024-03-01')"_s);
    // The two lines differ in amount and in `prilog`. The 30 has none and is added back. The 400
    // has one and is ignored, otherwise the December result would be 2059.90 instead of 1659.90.
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Dug, Potrazivanje, prilog, VrstaKnjige) values (1, '423111', "_s + codes + u", 0, 30, null, "
               "'Pomocna'), (1, '423111', "_s + codes + u", 0, 400, 1, 'Pomocna')"_s);
    admin.commit();

    budget::AvailabilityRequest r;
    r.account = u"423"_s;
    r.line = line;
    r.year = 2024;
    // Amounts are in cents. The month limits the quota as well as the spending: through December
    // it is 1000 + 500 + 300, through January just the 1000 of m1TK, which leaves 899.90 after the
    // request of 100.10.
    const struct {
        budget::AvailabilityRequest::Kind kind;
        int month;
        qint64 frameCents;
        qint64 availableCents;
    } cases[] = {
        // 1800 - 100.10 - 20 - 50 + 30; the January request of 2025 is not of the year
        {budget::AvailabilityRequest::Kind::QuotaAllValid, 12, 180000, 165990},
        // through January only the January request and no commitment, no refund
        {budget::AvailabilityRequest::Kind::QuotaAllValid, 1, 100000, 89990},
        // approved: only the paid request, refunds of the account itself
        {budget::AvailabilityRequest::Kind::QuotaApprovedOnly, 12, 180000, 172990},
    };
    for (const auto& c : cases) {
        r.kind = c.kind;
        r.month = c.month;
        const budget::Availability a = budget::ComputeAvailability(**w, r);
        EXPECT_EQ(a.frame, core::Money::fromCents(c.frameCents)) << c.month;
        EXPECT_EQ(a.available, core::Money::fromCents(c.availableCents)) << static_cast<int>(c.kind) << "/" << c.month;
    }
    // The history lists the frame row and the lines that count.
    r.kind = budget::AvailabilityRequest::Kind::QuotaAllValid;
    r.month = 12;
    // The history query is run here on the `admin` connection, which needs the year's database as
    // its default for table names without one.
    admin.exec(u"use Kor1God2024"_s);
    EXPECT_EQ(admin.query(budget::HistorySql(r)).rows.size(), 5u) << "frame, two requests, commitment, refund";
}

// A change replaces a commitment line only when both the commitment number and the line number
// match. Line numbers repeat between commitments, so neither is enough alone.
TEST_F(BudgetFrame, ACommitmentLineLeavesTheReportsOnlyForAChangeThatNamesItsCommitmentAndLine)
{
    admin.exec(u"insert into Kor1God2024.kvote (Konto, m1TK, FK, strProgram, strPA, strSP) values "
               "('423', 10000, '912', '2001', '0001', '')"_s);
    admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, I1, I1TA, FK, strProgram, strPA, strSP) values "
               "('423', 20000, 20000, '912', '2001', '0001', '')"_s);
    const QString codes = u"'01', '912', '2001', '0001', ''"_s;
    // Two commitments with lines numbered alike, a line numbered past 9, a
    // line without a number, and a line whose commitment is gone.
    admin.exec(u"insert into Kor1God2024.priloggla5 (Record, BrojZahteva) values (1, '000001'), (2, '000002')"_s);
    // The amounts double from 10 to 640, so every subset has its own sum and a wrong total tells
    // exactly which lines were counted. The last line points to header 99, which does not exist.
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos, DatPl) values (1, 1, '423111', "_s + codes + u", 10, '2024-02-01'), (1, 2, '423111', "_s + codes
               + u", 20, '2024-02-01'), (1, 12, '423111', "_s + codes + u", 40, '2024-02-01'), (1, null, '423111', "_s
               + codes + u", 80, '2024-02-01'), (2, 1, '423111', "_s + codes + u", 160, '2024-02-01'), (2, 2, '423111', "_s
               + codes + u", 320, '2024-02-01'), (99, 3, '423111', "_s + codes + u", 640, '2024-02-01')"_s);
    // Changes (to nothing, on another account): line 2 of the first twice,
    // its line 12, and two that name no line of either: one without a
    // commitment's number, one of a commitment that does not exist.
    admin.exec(u"insert into Kor1God2024.priloggla6 (Record, BrojZahteva) values (1, '000001')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke6 (RecFin, BrojZahteva, PodRB, EK, IzF, FK, Iznos, DatPl) values "
               "(1, '000001', '02', '999999', '01', '912', 0, '2024-03-01'), "
               "(1, '000001', '2', '999999', '01', '912', 0, '2024-03-02'), "
               "(1, '000001', '12', '999999', '01', '912', 0, '2024-03-01'), "
               "(1, '', '01', '999999', '01', '912', 0, '2024-03-01'), "
               "(1, '000003', '01', '999999', '01', '912', 0, '2024-03-01')"_s);
    admin.commit();

    budget::AvailabilityRequest r;
    r.account = u"423"_s;
    r.line = line;
    r.year = 2024;
    r.source = u"01"_s;
    // 10 + 80 + 160 + 320: the unnamed lines of both commitments, the line
    // without a number among them; nothing of the line without its commitment.
    const qint64 committed = 57000;
    // Both kinds subtract the same 570 from different frames: 10000 of quota leaves 9430, and
    // 20000 of appropriation leaves 19430.
    const struct {
        budget::AvailabilityRequest::Kind kind;
        qint64 frameCents;
    } cases[] = {
        {budget::AvailabilityRequest::Kind::QuotaAllValid, 1000000},
        {budget::AvailabilityRequest::Kind::Appropriation, 2000000},
    };
    for (const auto& c : cases) {
        r.kind = c.kind;
        const budget::Availability a = budget::ComputeAvailability(**w, r);
        // Level 4 holds the commitments. Checking it separately from the available amount shows
        // that the difference comes from them and not from another level.
        EXPECT_EQ(a.levels.at(u"4"_s), core::Money::fromCents(committed)) << static_cast<int>(c.kind);
        EXPECT_EQ(a.available, core::Money::fromCents(c.frameCents - committed)) << static_cast<int>(c.kind);
    }
    // The history lists the same four lines, none marked changed.
    r.kind = budget::AvailabilityRequest::Kind::QuotaAllValid;
    admin.exec(u"use Kor1God2024"_s);
    QStringList listed;
    // The columns are read by position: 1 is the amount, 5 the level and 8 the changed mark.
    // Reordering the query's columns breaks this loop.
    for (const auto& row : admin.query(budget::HistorySql(r)).rows) {
        if (row[5].toString() == u"4"_s)
            listed << core::Money::fromAmount(row[1].toDouble()).plainText() + u'/' + row[8].toString();
    }
    // The entries are sorted as text, which puts 80.00 after 320.00.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"10.00/0"_s, u"160.00/0"_s, u"320.00/0"_s, u"80.00/0"_s}));
}

// Quotas are listed per line, but payments and balances are totals for the whole classification.
// Both rows of 912 therefore show the same last three figures, though all its payments are on the
// line with the activity.
TEST_F(BudgetFrame, MonthlySummaryCarriesOverTheEarlierMonthsAndCountsTheMonthsPayments)
{
    // Two lines of classification 912 with a quota on 423, and one of 911.
    admin.exec(u"insert into Kor1God2024.kvote (Konto, m1TK, m2TK, FK, strProgram, strPA, strSP) values "
               "('423', 1000, 300, '912', '2001', '0001', ''), ('423', 500, 0, '912', '2001', '', '5001'), "
               "('423', 9999, 9999, '911', '2001', '0001', '')"_s);
    const QString codes = u"'01', '912', '2001', '0001', ''"_s;
    admin.exec(u"insert into Kor1God2024.priloggla1 (Record, DatumPlacanja, Placen) values "
               "(1, '2024-01-15', 1), (2, '2024-02-10', 1), (3, '2024-02-11', 0), (4, '2024-03-05', 1)"_s);
    // The 1000 of the unpaid request 3 and the 1000 under classification 911 must both stay out of
    // the figures for 912.
    admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) "
               "values (1, '423111', "_s + codes + u", 100), (2, '423121', "_s + codes + u", 50), (3, '423111', "_s
               + codes + u", 1000), (2, '423111', '01', '911', '2001', '0001', '', 1000), (4, '423111', "_s + codes
               + u", 20)"_s);
    // A hand-booked subsidiary line in January.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    admin.exec(u"insert into Kor1God2024.finglava (Record, VrstaKnjige, BrojKnjizenja, Datum, Opis) values "
               "(1, 'Pomocna', 1, '2024-01-20', '')"_s);
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, IzF, FK, strProgram_Sifra, "
               "PASifra, SP, Dug, Potrazivanje) values (1, 'Pomocna', '423111', "_s
               + codes + u", 5, 0)"_s);
    // An unpaid transfer with a payment date in February counts in February only.
    admin.exec(u"insert into Kor1God2024.priloggla3 (Record, DatumPlacanja, Placen) values (1, '2024-02-20', 0)"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke3 (RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos) "
               "values (1, '423911', "_s + codes + u", 7)"_s);
    admin.commit();
    admin.exec(u"use Kor1God2024"_s);

    // January pays 100 + 5 = 105 and leaves 1500 - 105 = 1395, which February carries over.
    // February's payments are 50 + 7 = 57, but its balance is 1395 + 300 - 50 = 1645: the unpaid 7
    // is not in the balance, nor in what March carries over.
    const struct {
        int month;
        QStringList rows; // konto|TK|PM|OZP|RK per row
    } cases[] = {
        {1, {u"423|1000|0|105|1395"_s, u"423|500|0|105|1395"_s}},
        {2, {u"423|0|1395|57|1645"_s, u"423|300|1395|57|1645"_s}},
        // Paid in March: not before, counted in its month.
        {3, {u"423|0|1645|20|1625"_s, u"423|0|1645|20|1625"_s}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const auto& r : admin.query(budget::MonthlySummarySql(u"912"_s, c.month, 2024)).rows) {
            QStringList cells{r[0].toString()};
            // Column 1 is skipped. Removing .00 keeps the expected rows short and works because
            // all amounts here are whole.
            for (int i : {2, 3, 4, 5})
                cells << core::Money::fromAmount(r[i].toDouble()).plainText().remove(u".00"_s);
            got << cells.join(u'|');
        }
        // Sorting as text makes the result independent of the query's row order, so the expected
        // rows above are listed in text order too.
        got.sort();
        EXPECT_EQ(got, c.rows) << c.month;
    }
}

// Adds helpers that write a bare account into a chosen table and read the accounts back, since
// re-posting changes account columns in several tables under different column names.
class Reposting : public BudgetFrame {
protected:
    // Does not commit, so a test can add several lines and must commit before the workstation
    // runs. Request lines all get header key 1.
    void addLine(const QString& table, const QString& column, const QString& account)
    {
        // Request lines need their header's key.
        const bool requestLine = table.startsWith(u"prilogstavke"_s);
        admin.exec(u"insert into Kor1God2024."_s + table + u" ("_s + column + (requestLine ? u", RecFin"_s : QString())
                   + u") values ("_s + db::sql::text(account) + (requestLine ? u", 1"_s : QString()) + u')');
    }
    // Sorted by account, so comparisons show which accounts the table holds and not which row
    // holds which.
    QStringList accounts(const QString& table, const QString& column)
    {
        QStringList out;
        for (const auto& r : admin.query(u"select "_s + column + u" from Kor1God2024."_s + table + u" order by 1"_s).rows)
            out << r[0].toString();
        return out;
    }
};

TEST_F(Reposting, PairsDoNotChainAndTheUndoRestoresOnlyWhatTheRunChanged)
{
    // The new account of the first pair is the old account of the second. Applied one after the
    // other, the pairs would carry 411111 on to 411113.
    admin.exec(u"insert into Kor1God2024.preknjizavanja (strKontoStari, strKontoNovi) values "
               "('411111','411112'), ('411112','411113')"_s);
    addLine(u"finstavke"_s, u"SifraKonta"_s, u"411111"_s);
    addLine(u"finstavke"_s, u"SifraKonta"_s, u"411112"_s);
    addLine(u"finstavke"_s, u"SifraKonta"_s, u"423111"_s);
    addLine(u"prilogstavke1"_s, u"ek"_s, u"411112"_s);
    addLine(u"ulplacanja"_s, u"ek"_s, u"411111"_s);
    admin.commit();
    EXPECT_FALSE(budget::IsReposted(**w));

    // Each message waits for the user with the run's lock free.
    testutil::CheckingPrompter p(
        [&] { EXPECT_FALSE(db::NamedLock::isHeld((*w)->budzet, u"preknjizavanje"_s)) << "the run's lock is held"; });
    // The check given to the prompter runs for each message, so the lock must already be released
    // when the success text appears, not just when the method returns.
    p.expectMessage();
    ASSERT_TRUE(budget::Repost(**w));
    EXPECT_EQ(p.prompts.back().text, u"Preknjiženje uspešno obavljeno"_s);
    // 411111 became 411112 and stopped there, the former 411112 became 411113, and 423111 has no
    // pair and stays.
    EXPECT_EQ(accounts(u"finstavke"_s, u"SifraKonta"_s), (QStringList{u"411112"_s, u"411113"_s, u"423111"_s}));
    EXPECT_EQ(accounts(u"prilogstavke1"_s, u"ek"_s), QStringList{u"411113"_s});
    EXPECT_EQ(accounts(u"ulplacanja"_s, u"ek"_s), QStringList{u"411112"_s});
    EXPECT_TRUE(budget::IsReposted(**w));
    p.expectMessage();
    EXPECT_FALSE(budget::Repost(**w)) << "a re-posted year is not re-posted again";
    EXPECT_EQ(p.prompts.back().text, u"Preknjižavanje obavljeno.\r\nOperacija otkazana."_s) << "and the user is told";
    // A second run would have moved 411112 on to 411113. The unchanged list shows that the refusal
    // came before any update.
    EXPECT_EQ(accounts(u"finstavke"_s, u"SifraKonta"_s), (QStringList{u"411112"_s, u"411113"_s, u"423111"_s}));

    // A line written after the run has no saved account and keeps its own.
    addLine(u"finstavke"_s, u"SifraKonta"_s, u"411115"_s);
    admin.commit();
    p.expectMessage();
    ASSERT_TRUE(budget::UndoRepost(**w));
    EXPECT_EQ(p.prompts.back().text, u"Brisanje preknjiženja uspešno obavljeno"_s);
    // The undo goes by the account saved for each row, not by reversing the pairs. 411115 was
    // added after the run and has nothing saved, so it must not be overwritten with an empty
    // value.
    EXPECT_EQ(accounts(u"finstavke"_s, u"SifraKonta"_s),
              (QStringList{u"411111"_s, u"411112"_s, u"411115"_s, u"423111"_s}));
    EXPECT_EQ(accounts(u"prilogstavke1"_s, u"ek"_s), QStringList{u"411112"_s});
    EXPECT_EQ(accounts(u"ulplacanja"_s, u"ek"_s), QStringList{u"411111"_s});
    EXPECT_FALSE(budget::IsReposted(**w));

    // A second undo of a year that is not re-posted empties nothing.
    p.expectMessage();
    budget::UndoRepost(**w);
    EXPECT_EQ(rows(u"finstavke"_s, u"SifraKonta is null or SifraKonta=''"_s), 0);
    // Four messages were shown: the run, its refused repeat and the two undos. The lock check ran
    // for each of them.
    EXPECT_EQ(p.checked, 4);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(Reposting, BothButtonsRefuseWhileThePairListIsBeingEdited)
{
    db::Dataset& pairs = *(*w)->dataset(u"tabPreknjizavanje"_s);
    pairs.open();
    // The appended pair is never posted, so the dataset stays in an editing state for both calls.
    // Running now would work from a pair list that differs from what the user sees.
    pairs.append();
    pairs.field(u"strKontoStari"_s).setAsString(u"411111"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    EXPECT_FALSE(budget::Repost(**w));
    EXPECT_FALSE(budget::UndoRepost(**w));
    // A fatal check, because the loop below would pass without testing anything if no message had
    // been shown.
    ASSERT_EQ(p.prompts.size(), 2u);
    for (const auto& prompt : p.prompts)
        EXPECT_EQ(prompt.text, u"Prvo morate prihvatiti promene.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
