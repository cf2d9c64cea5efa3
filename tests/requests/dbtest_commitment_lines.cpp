// Lines that refer to a commitment line: payments drawing on it (kind 2)
// and changes of it (kind 6).

#include "request_world.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/entry/CommitmentHistory.h"
#include "schema/DrawnAmounts.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requesttest::RequestWorld;

class CommitmentLines : public RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        // The returned key ties both lines to this header, while payments and changes refer to the
        // commitment by its number and a two-digit line number.
        commitment = addHeader(5, u"500001"_s);
        addLine(u"prilogstavke5"_s, commitment, 1, u"Iznos, DatPl, DatumPlacanja"_s, u"100000, '2024-03-01', '01.03'"_s);
        addLine(u"prilogstavke5"_s, commitment, 2, u"Iznos, DatPl, DatumPlacanja"_s, u"5000, '2024-03-01', '01.03'"_s);
    }

    /// A new payment line on commitment line `podRb` of 500001.
    void payment(db::Dataset& lines, double amount, const QString& podRb = u"01"_s)
    {
        // The line stays in insert state on return, so a caller can still overwrite fields or
        // expect the post to fail.
        lines.append();
        lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        lines.field(u"PodRB"_s).setValue(podRb);
        for (const QString& f : {u"IK"_s, u"PEK"_s, u"PIF"_s})
            lines.field(f).setValue(u"00"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"EK"_s).setValue(u"425111"_s);
        lines.field(u"IzF"_s).setValue(u"01"_s);
        lines.field(u"Iznos"_s).setValue(amount);
    }

    /// A new change line of commitment line `podRb` of 500001.
    void change(db::Dataset& lines, double amount, const QString& dayMonth, const QString& podRb = u"01"_s)
    {
        lines.append();
        lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        lines.field(u"PodRB"_s).setValue(podRb);
        lines.field(u"DatumPlacanja"_s).setValue(dayMonth);
        lines.field(u"Iznos"_s).setValue(amount);
    }

    /// Whether lines 1 and 2 of 500001 are changed ("1") or not ("0"), as
    /// the commitment's history shows them.
    QString promena()
    {
        QStringList out;
        for (const QString& line : {u"01"_s, u"02"_s}) {
            admin.exec(u"use Kor1God2024"_s);
            for (const auto& r : admin.query(requests::CommitmentHistorySql({u"500001"_s, line})).rows)
                if (r[5].toInt() == 1)
                    out << r[7].toString();
        }
        return out.join(u',');
    }

    qint64 commitment = 0;
};

TEST_F(CommitmentLines, PaymentsDrawTheCommitmentDownToTheLastCentOnEveryPost)
{
    const qint64 header = addHeader(2, u"000001"_s);
    db::Dataset& h = openHeader(u"MyPrilogGla"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke"_s);
    ASSERT_FALSE((*w)->PostOnClose) << "posted without the dialog's close, the check runs all the same";

    payment(lines, 60000);
    lines.post();
    EXPECT_EQ(lines.field(u"Obavezaizmirenja"_s).asInteger(), 0);
    payment(lines, 40000);
    lines.post();
    EXPECT_EQ(lines.field(u"Obavezaizmirenja"_s).asInteger(), 1) << "the second payment settles the commitment";
    // The open header dataset shows the new total without a refresh: 10 000 000 cents are the two
    // payments together.
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money::fromCents(10000000));

    ui::ScriptedPrompter p;
    // With nothing left to draw, 0,01 would make 100 000,01 and breaks the limit. Zero and -5
    // would not exceed it, so they are caught by the sign of the amount alone.
    const struct {
        double amount;
        QString message;
    } refused[] = {
        {0.01, requests::kCommitmentExceeded},
        {-5, requests::kAmountNotPositive},
        {0, requests::kAmountNotPositive},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.amount);
        // The answer has to be scripted before the post, because the message comes up while `post`
        // is running.
        p.expectMessage(ui::Button::Ok);
        payment(lines, r.amount);
        EXPECT_THROW(lines.post(), db::Abort);
        // A refused post keeps the line open for correction, hence the cancel at the end of each
        // round.
        EXPECT_EQ(lines.state(), db::Dataset::State::Insert);
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, r.message);
        lines.cancel();
    }
    // The loop compares with the shared constants; this pins the literal text and its line break
    // for the first refusal.
    EXPECT_EQ(p.prompts[0].text, u"Prekoracili ste iznos obaveze.\r\nIspravite stavku <Iznos>."_s);

    // Editing a payment is checked too, its own amount left out.
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 1));
    lines.edit();
    lines.field(u"Iznos"_s).setValue(60000.01);
    p.expectMessage(ui::Button::Ok);
    EXPECT_THROW(lines.post(), db::Abort);
    lines.cancel();
    lines.edit();
    // 59 000 + 40 000 = 99 000 fits. Had the stored 60 000 of the same line been counted as well,
    // the sum would be 159 000 and this post would be refused too.
    lines.field(u"Iznos"_s).setValue(59000);
    lines.post();
    EXPECT_EQ(lines.field(u"Obavezaizmirenja"_s).asInteger(), 0);
    EXPECT_EQ(value(u"select sum(Iznos) from Kor1God2024.prilogstavke"_s).toDouble(), 99000.0);
}

TEST_F(CommitmentLines, EverySpellingOfTheLineNumberDrawsOnTheOneLineAndIsStoredInOneForm)
{
    // A clerk types the commitment line as "1", "01" or " 1": each is line
    // 1 of 500001 (100 000,00), drawn on once, and stored as "01", so that
    // the line's check, its lock and its kept amount find all of them.
    const qint64 header = addHeader(2, u"000001"_s);
    openHeader(u"MyPrilogGla"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke"_s);
    // The three amounts add up to exactly 100 000, so the last one settles the line only if all
    // spellings are summed together.
    const struct {
        QString typed;
        double amount;
    } payments[] = {{u"1"_s, 40000}, {u"01"_s, 35000}, {u" 1"_s, 25000}};
    for (const auto& p : payments) {
        SCOPED_TRACE(p.typed.toStdString());
        payment(lines, p.amount, p.typed);
        lines.post();
        EXPECT_EQ(lines.field(u"PodRB"_s).asString(), u"01"_s);
    }
    EXPECT_EQ(lines.field(u"Obavezaizmirenja"_s).asInteger(), 1) << "the last payment settles the line";
    // Two stored forms would show up here as a list of two values.
    EXPECT_EQ(value(u"select group_concat(distinct PodRB) from Kor1God2024.prilogstavke"_s).toString(), u"01"_s);
    // The spelling passed to the lookup must not matter either: each one finds the full 10 000 000
    // cents.
    for (const QString& spelling : {u"1"_s, u"01"_s, u" 1"_s})
        EXPECT_EQ(schema::KeptDrawnOnLine(admin, u"Kor1God2024"_s, u"500001"_s, spelling), 10000000)
            << spelling.toStdString();

    // The line's limit: a cent more in any spelling is refused.
    ui::ScriptedPrompter p;
    for (const QString& spelling : {u"1"_s, u"01"_s, u" 1"_s, u"001"_s}) {
        SCOPED_TRACE(spelling.toStdString());
        p.expectMessage(ui::Button::Ok);
        payment(lines, 0.01, spelling);
        EXPECT_THROW(lines.post(), db::Abort);
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, requests::kCommitmentExceeded);
        lines.cancel();
    }
    // A text that names no line is refused as it is, before any check.
    p.expectMessage(ui::Button::Ok);
    // A cent would also exceed the limit, so getting this message instead shows that the line
    // number is examined before the amount.
    payment(lines, 0.01, u"1a"_s);
    EXPECT_THROW(lines.post(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, requests::kCommitmentLineNotNamed);
    lines.cancel();

    // The administrator's SQL writes the same one form, and the kept amount
    // counts it.
    admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, BrojZahteva, PodRB, Iznos) values ("_s
               + db::sql::integer(header) + u", 9, '500001', ' 001', 0.5)"_s);
    // This insert bypasses the dataset, so ' 001' can become '01' only inside the database.
    EXPECT_EQ(value(u"select PodRB from Kor1God2024.prilogstavke where RedniBroj=9"_s).toString(), u"01"_s);
    // 10 000 000 cents from the three payments plus 50 from the inserted line.
    EXPECT_EQ(schema::KeptDrawnOnLine(admin, u"Kor1God2024"_s, u"500001"_s, u"01"_s), 10000050);
}

// A payment made before the change is left out of the sum. The old payment took 100 000 in March,
// and the change of June sets the line to 120 000; a payment in mid-June may then draw the full
// 120 000. Were the March payment counted, only 20 000 would remain.
TEST_F(CommitmentLines, AChangedCommitmentCountsOnlyPaymentsDueAfterTheChange)
{
    addLine(u"prilogstavke"_s, addHeader(2, u"000001"_s, u"2024-03-10"_s), 1,
            u"BrojZahteva, PodRB, Iznos, Obavezaizmirenja"_s, u"'500001', '01', 100000, 1"_s);
    const qint64 changeHeader = addHeader(6, u"600001"_s);
    addLine(u"prilogstavke6"_s, changeHeader, 1, u"BrojZahteva, PodRB, Iznos, DatPl, DatumPlacanja"_s,
            u"'500001', '01', 120000, '2024-06-01', '01.06'"_s);

    // `payment` sets no date on the line, so it is the header's date, two weeks after the change,
    // that places the payment after it.
    const qint64 header = addHeader(2, u"000002"_s, u"2024-06-15"_s);
    openHeader(u"MyPrilogGla"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke"_s);
    payment(lines, 120000);
    lines.post();
    EXPECT_EQ(lines.field(u"Obavezaizmirenja"_s).asInteger(), 1);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    // One cent more gives 120 000,01, which shows that the changed amount is a limit like the
    // original one.
    payment(lines, 0.01);
    EXPECT_THROW(lines.post(), db::Abort);
    lines.cancel();
}

TEST_F(CommitmentLines, ChangesMarkTheirCommitmentLinesAndDeletingThemFreesThem)
{
    const qint64 first = addHeader(6, u"600001"_s, u"2024-06-01"_s);
    db::Dataset& h = openHeader(u"MyprilogGla6"_s, first);
    db::Dataset& lines = ds(u"MyPrilogStavke6"_s);
    change(lines, 90000, u"01.06"_s, u"01"_s);
    lines.post();
    change(lines, 4000, u"01.06"_s, u"02"_s);
    lines.post();
    EXPECT_EQ(promena(), u"1,1"_s);
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money::fromCents(9400000));

    // Another request changes commitment line 1 too.
    const qint64 second = addHeader(6, u"600002"_s, u"2024-07-01"_s);
    addLine(u"prilogstavke6"_s, second, 1, u"BrojZahteva, PodRB, Iznos"_s, u"'500001', '01', 80000"_s);

    // Deleting one change line frees its commitment line with it.
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 2));
    lines.remove();
    EXPECT_EQ(promena(), u"1,0"_s);
    change(lines, 4500, u"01.06"_s, u"02"_s);
    lines.post();
    EXPECT_EQ(promena(), u"1,1"_s);

    // Deleting the request frees what no other change holds, in the same unit.
    h.refresh();
    // Two kind 6 headers exist by now, so the dataset is placed on the first one explicitly before
    // the removal.
    ASSERT_TRUE(h.locate(u"Record"_s, first));
    h.remove();
    EXPECT_EQ(promena(), u"1,0"_s) << "line 1 is still changed by the second request";
    // The line left over is that of the second request; the lines of the first one went with their
    // header.
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke6"_s).toInt(), 1);
}

TEST_F(CommitmentLines, PaymentAndChangeLinesTakeTheBudgetLineOfTheirCommitmentLine)
{
    // Line 1 has an activity and a project, line 2 a project only; the
    // payment of line 1 keeps the activity alone, as one made from the
    // commitment does. What the line carried before (program 9999, the
    // classification 760) is replaced.
    admin.exec(u"update Kor1God2024.prilogstavke5 set strProgram_Sifra='2001', FK='912', "
               "PASifra=if(RedniBroj=1, '0001', ''), SP=if(RedniBroj=1, '5001', '5002')"_s);
    const struct {
        int kind;
        QString header, lines, table;
    } kinds[] = {
        {2, u"MyPrilogGla"_s, u"MyPrilogStavke"_s, u"prilogstavke"_s},
        {6, u"MyprilogGla6"_s, u"MyPrilogStavke6"_s, u"prilogstavke6"_s},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        openHeader(k.header, addHeader(k.kind, k.kind == 2 ? u"000001"_s : u"600001"_s));
        db::Dataset& lines = ds(k.lines);
        for (const QString& podRb : {u"01"_s, u"02"_s}) {
            if (k.kind == 2)
                payment(lines, 100, podRb);
            else
                change(lines, 4000, u"01.06"_s, podRb);
            // Set after the helper has filled the line and before the post, so the value is stale
            // on purpose and the post has to overwrite it.
            lines.field(u"strProgram_Sifra"_s).setValue(u"9999"_s);
            lines.post();
        }
        // `concat_ws` skips NULL but keeps empty strings. The doubled and trailing slashes
        // therefore also prove that the missing activity or project is stored as an empty text.
        EXPECT_EQ(value(u"select group_concat(concat_ws('/', PodRB, strProgram_Sifra, FK, PASifra, SP) order by PodRB) "
                         "from Kor1God2024."_s
                         + k.table)
                      .toString(),
                  u"01/2001/912/0001/,02/2001/912//5002"_s);
    }
}

// The refused dates lie one day before each bound: 30.04 against the commitment of 01.05, and
// 09.06 against the payment of 10.06. The second is later than the commitment, so only the payment
// can stop it.
TEST_F(CommitmentLines, AChangeMayNotBeOlderThanItsCommitmentOrItsPayment)
{
    admin.exec(u"update Kor1God2024.prilogstavke5 set DatPl='2024-05-01', DatumPlacanja='01.05'"_s);
    addLine(u"prilogstavke"_s, addHeader(2, u"000001"_s, u"2024-06-10"_s), 1, u"BrojZahteva, PodRB, Iznos"_s,
            u"'500001', '01', 30000"_s);
    const qint64 header = addHeader(6, u"600001"_s);
    openHeader(u"MyprilogGla6"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke6"_s);

    ui::ScriptedPrompter p;
    const struct {
        QString dayMonth;
        QString message;
    } refused[] = {
        {u"30.04"_s, requests::kChangeOlderThanCommitment},
        {u"09.06"_s, requests::kChangeOlderThanPayment},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.dayMonth.toStdString());
        p.expectMessage(ui::Button::Ok);
        change(lines, 90000, r.dayMonth);
        (*w)->PostOnClose = true;
        // The flag is raised just before the post, so its value afterwards tells whether the check
        // went through.
        EXPECT_THROW(lines.post(), db::Abort);
        EXPECT_EQ(p.prompts.back().text, r.message);
        EXPECT_TRUE((*w)->PostOnClose) << "cleared only by a check that passes";
        lines.cancel();
    }

    // The day of the payment itself is allowed, as the bound is inclusive.
    change(lines, 90000, u"10.06"_s);
    lines.post();
    EXPECT_FALSE((*w)->PostOnClose);
    // The difference may go negative: 100 000 - 30 000 - 90 000 = -20 000, and the line is still
    // stored.
    EXPECT_EQ(lines.field(u"Razlika"_s).asMoney(), core::Money::fromCents(-2000000))
        << "100 000,00 less the payment of 30 000,00 and the change of 90 000,00";
    // The typed day and month become a full date with the year 2024.
    EXPECT_EQ(lines.field(u"DatPl"_s).asDate(), QDate(2024, 6, 10));

    // A day that does not exist fails with a `DbError` instead of a message to the clerk, so
    // nothing is scripted for it. The line again stays in insert state.
    change(lines, 1, u"31.02"_s, u"02"_s);
    EXPECT_THROW(lines.post(), db::DbError);
    EXPECT_EQ(lines.state(), db::Dataset::State::Insert);
    lines.cancel();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
