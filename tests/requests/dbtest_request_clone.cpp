// "Klon" of a request or a draft: a new number, unlocked, unassigned and
// unpaid, lines renumbered from 1, the budget checked for permanent
// requests, and the whole clone written or nothing.

#include "list_commands_world.h"

#include "testutil/QtPrinters.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Apart from the failure case, the tests go through clone(), which scripts the messages they
// expect and keeps what was shown. The tables are then read back by SQL to see what was written or
// left alone.
class RequestClone : public requesttest::ListCommandsWorld {
protected:
    /// A kind-1 request locked, assigned and paid, with lines numbered 3 and 7.
    qint64 paidRequest()
    {
        const qint64 g = addHeader(1, u"000004"_s, u"2024-02-10"_s);
        // The three flags are set so that the clone has something to clear, and the quotation
        // marks in the name are there because the copy is expected to hold it without them. Iznos
        // agrees with the two lines, 100 + 200.
        admin.exec(u"update Kor1God2024.priloggla1 set Zaklj=1, Sravnjen=1, Placen=1, Iznos=300, "
                   "nazivPrimaoca='Preduzeće \"Sever\"', SifraKomitenta='K9' where Record="_s
                   + QString::number(g));
        // The numbers 3 and 7 leave gaps on purpose: a copy that kept them would differ from the
        // expected 1 and 2.
        for (const auto& [rb, amount] : {std::pair{3, 100}, std::pair{7, 200}})
            addLine(u"prilogstavke1"_s, g, rb,
                    u"EK, FK, IzF, Iznos, Zaklj, Sravnjeno, Validate, strProgram_Sifra, PASifra"_s,
                    u"'463111', '760', '01', "_s + QString::number(amount) + u", 1, 1, 1, '0701', '0001'"_s);
        return g;
    }

    // messages is how many prompts the command should show, none by default. The prompter lives
    // just for this call, so its prompts are copied into the member, replacing those of the clone
    // before.
    void clone(const requests::ListContext& c, int messages = 0)
    {
        ui::ScriptedPrompter p;
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        requests::CloneRequest(c);
        EXPECT_EQ(p.problems(), "");
        prompts = p.prompts;
    }

    std::vector<ui::Prompt> prompts;
};

TEST_F(RequestClone, CloneOfAPaidRequestIsUnlockedUnpaidAndRenumbered)
{
    const qint64 g = paidRequest();
    // Kept in a variable because the command moves the context's header, which the last check
    // reads.
    requests::ListContext c = list(1, g);
    clone(c);

    // The newest row has the highest Record. If nothing was added, this would find the original
    // again, which the ASSERT below rules out.
    const qint64 copy = value(u"select max(Record) from Kor1God2024.priloggla1"_s).toLongLong();
    ASSERT_NE(copy, g);
    // 000005 and 5 follow the original's 000004. The group 0001 reads Zaklj 0, Sravnjen 0, Placen
    // 0, Validate 1: the three flags set on the original are cleared while the copy counts as
    // valid.
    EXPECT_EQ(value(u"select concat(BrojZahteva, '|', BrojNaloga, '|', Zaklj, Sravnjen, Placen, Validate, '|', Iznos, "
                    "'|', nazivPrimaoca, '|', SifraKomitenta, '|', DatumIsplate) from Kor1God2024.priloggla1 where "
                    "Record="_s
                    + QString::number(copy))
                  .toString(),
              u"000005|5|0001|300.000|Preduzeće Sever|K9|2024-02-10"_s);
    const db::ResultSet lines = admin.query(u"select RedniBroj, Zaklj, Sravnjeno, Iznos, strProgram_Sifra, PASifra "
                                            "from Kor1God2024.prilogstavke1 where RecFin="_s
                                            + QString::number(copy) + u" order by RedniBroj"_s);
    ASSERT_EQ(lines.rows.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines.rows[i][0].toInt(), i + 1);
        EXPECT_EQ(lines.rows[i][1].toInt(), 0);
        EXPECT_EQ(lines.rows[i][2].toInt(), 0);
        EXPECT_EQ(lines.rows[i][4].toString(), u"0701"_s);
        EXPECT_EQ(lines.rows[i][5].toString(), u"0001"_s);
    }
    EXPECT_EQ(lines.rows[1][3].toDouble(), 200.0);
    // After the command the list stands on the copy, not on the request it was made from.
    EXPECT_EQ(c.header->field(u"Record"_s).asInteger(), copy);
}

TEST_F(RequestClone, InvalidRequestsAndRequestsWithoutLinesAreNotCloned)
{
    const qint64 invalid = paidRequest();
    admin.exec(u"update Kor1God2024.priloggla1 set Validate=0 where Record="_s + QString::number(invalid));
    const qint64 empty = addHeader(1, u"000009"_s);
    const struct {
        qint64 record;
        QString message;
    } cases[] = {{invalid, u"Ne moze da se klonira nevalidan zahtev"_s},
                 {empty, u"Izabrani zahtev nema nijednu stavku.\r\nOperacija otkazana."_s}};
    for (const auto& c : cases) {
        // One message is scripted for either case; its text tells which of the two rules refused
        // the clone.
        clone(list(1, c.record), 1);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, c.message);
    }
    // Two headers are the two originals, so neither attempt added one.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 2);
}

TEST_F(RequestClone, AQuotaThatTheCloneWouldExceedStopsItBeforeAnythingIsWritten)
{
    refuseOverruns();
    year(u"update kvote set m1=250, m1TK=250"_s);
    const qint64 g = paidRequest(); // 300 on the line, 300 more would be 600
    clone(list(1, g), 1);
    // One header and two lines are what paidRequest() wrote.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), 2);
}

TEST_F(RequestClone, AFailureOnTheLinesLeavesNoHeaderBehind)
{
    const qint64 g = paidRequest();
    breakInserts(u"prilogstavke1"_s);
    {
        ui::ScriptedPrompter p;
        EXPECT_THROW(requests::CloneRequest(list(1, g)), db::DbError);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 1);
    // With the inserts working again the same request can be cloned, and the second header is the
    // one from this attempt.
    healInserts(u"prilogstavke1"_s);
    clone(list(1, g));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 2);
}

TEST_F(RequestClone, ADraftIsClonedIntoTheDraftsWithoutABudgetCheck)
{
    refuseOverruns();
    // With a quota of zero and overruns refused, a checked clone of 50 could not pass. That it
    // does shows the check is left out.
    year(u"update kvote set m1=0, m1TK=0"_s);
    year(u"insert into priloggla5temp (BrojNaloga, BrojZahteva, Validate, Iznos) values (3, '000003', 1, 50)"_s);
    const qint64 g = value(u"select max(Record) from Kor1God2024.priloggla5temp"_s).toLongLong();
    year(u"insert into prilogstavke5temp (RecFin, RedniBroj, EK, FK, IzF, Iznos, DatumPlacanja, DatPl, PASifra) values ("_s
         + QString::number(g) + u", 4, '463111', '760', '01', 50, '15.03', '2024-03-15', '0001')"_s);
    clone(draftList(5, g));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5temp"_s), 2);
    // Picks the line that does not belong to the original draft. Its number goes from 4 to 1,
    // while both date columns and PASifra are copied as they were.
    EXPECT_EQ(value(u"select concat(s.RedniBroj, '|', s.DatumPlacanja, '|', s.DatPl, '|', s.PASifra) from "
                    "Kor1God2024.prilogstavke5temp s where s.RecFin<>"_s
                    + QString::number(g))
                  .toString(),
              u"1|15.03|2024-03-15|0001"_s);
    // The clone stays among the drafts: the table of real commitments is still empty.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5"_s), 0);
}

// The clone's lines are checked per budget line, as the line check keys it:
// the three-digit account with every program code in the program-budget
// edition, with FK alone in the standard edition. Two lines of 30,00 of one
// budget line against a quota of 100,00 already hold 60,00; their clone
// needs 60,00 more and is refused, though each line alone would fit.
struct SplitLines {
    // Printed with a failed check, to tell which pair of lines was run.
    const char* what;
    QString secondAccount, firstProject, secondProject;
};

// run() writes two lines of 30 that differ just in account or project, then tries to clone them.
// Checked together they need 60 + 60 = 120 of 100; checked one by one, 60 + 30 = 90 would pass.
class BudgetLineClone : public RequestClone {
public:
    void run(const SplitLines& c)
    {
        refuseOverruns();
        year(u"update kvote set m1=100, m1TK=100"_s);
        year(u"insert into konta (konto, naziv, tipkonta, SaPO, BezPO) values "
             "('463211', 'Kapitalni transferi', 'analiticki', 0, 1)"_s);
        const qint64 g = addHeader(1, u"000004"_s);
        const QString columns = u"EK, FK, IzF, Iznos, Validate, strProgram_Sifra, PASifra, SP"_s;
        addLine(u"prilogstavke1"_s, g, 1, columns, u"'463111', '760', '01', 30, 1, '0701', '0001', "_s
                + db::sql::text(c.firstProject));
        addLine(u"prilogstavke1"_s, g, 2, columns, db::sql::text(c.secondAccount) + u", '760', '01', 30, 1, "
                "'0701', '0001', "_s + db::sql::text(c.secondProject));
        clone(list(1, g), 1);
        ASSERT_EQ(prompts.size(), 1u) << c.what;
        // The amount in the message shows that the lines were added up: a check of a single line
        // would be about 30,00.
        EXPECT_TRUE(prompts[0].text.contains(u"60,00"_s)) << c.what << ": " << prompts[0].text.toStdString();
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 1) << c.what;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1"_s), 2) << c.what;
    }
};
class StandardBudgetLineClone : public BudgetLineClone {
protected:
    // Replaces the inherited SetUp, so the world is built once and for the standard edition.
    void SetUp() override { setUpCommands(core::Edition::Standard); }
};

TEST_F(BudgetLineClone, TwoAccountsOfOneBudgetLineAreCheckedTogether)
{
    // Both accounts begin with 463, which is the part the budget line goes by. The projects are
    // left empty so that the account is the sole difference.
    run({"463111 and 463211", u"463211"_s, {}, {}});
}

TEST_F(StandardBudgetLineClone, TwoAccountsOfOneBudgetLineAreCheckedTogether)
{
    run({"463111 and 463211", u"463211"_s, {}, {}});
}

TEST_F(StandardBudgetLineClone, TwoProjectsOfOneBudgetLineAreCheckedTogether)
{
    // Here the account is the same and the projects differ. The standard edition does not key its
    // budget line by project, so A and B still fall on one line.
    run({"projects A and B", u"463111"_s, u"A"_s, u"B"_s});
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
