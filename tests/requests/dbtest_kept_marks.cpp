// What a change line leaves on the rows it names follows the line: a
// commitment line changed, a month's current quota or a source's current
// appropriation move with the change line when it is retyped to another
// commitment line, month or source, and come back when it is deleted; a
// commitment line is changed once, and one a year already holds changed
// twice counts as its latest change. Entered through the request datasets
// the windows use, in both editions, and measured as the budget checks and
// the payment's commitment check see them.

#include "request_world.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ChangeRequests.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/entry/CommitmentLookup.h"
#include "schema/BudgetBalances.h"
#include "schema/CurrentFrame.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using core::Money;
using requesttest::RequestWorld;

class KeptMarks : public RequestWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        setUpEdition(GetParam());
        if (HasFatalFailure())
            return;
        requests::InstallChangeRequests(**w, GetParam());
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        (*w)->MyOpcije->refresh();
        // The budget line: 760 with program 0602 and activity 0001 in the
        // program budget, 760 alone in the standard edition. Quotas of
        // 100 000,00 a month from January to April, 300 000,00 to March,
        // and appropriations of 1 000 000,00 from source 01 and 100 000,00
        // from source 04, as the frame's window stores them.
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK, "
                   "m4, m4TK) values ('423', '760', "_s
                   + codes() + u", 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000)"_s);
        admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, FK, strProgram, strPA, strSP, I1, I1TA, I4, I4TA) "
                   "values ('423', '760', "_s
                   + codes() + u", 1000000, 1000000, 100000, 100000)"_s);
        payment = addHeader(1, u"000001"_s, u"2024-03-25"_s);
        admin.commit();
    }

    bool programBudget() const { return GetParam() == core::Edition::ProgramBudget; }
    QString program() const { return programBudget() ? u"0602"_s : QString(); }
    QString activity() const { return programBudget() ? u"0001"_s : QString(); }
    QString codes() const
    {
        return db::sql::text(program()) + u", "_s + db::sql::text(activity()) + u", ''"_s;
    }

    /// The budget line's codes on a request line of any kind, in the order
    /// a clerk picks them (a program clears the codes below it).
    void lineCodes(db::Dataset& line, const QString& account, const QString& source)
    {
        line.field(u"strProgram_Sifra"_s).setValue(program());
        line.field(u"FK"_s).setValue(u"760"_s);
        if (line.findField(u"PASifra"_s))
            line.field(u"PASifra"_s).setValue(activity());
        line.field(u"EK"_s).setValue(account);
        line.field(u"IzF"_s).setValue(source);
    }

    /// Commitment 500001 with line 1 of 100 000,00 and line 2 of
    /// 50 000,00, both due in March, entered through the commitment lines.
    void commitment()
    {
        openHeader(u"MyPrilogGla5"_s, addHeader(5, u"500001"_s));
        db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
        for (const qint64 cents : {Q_INT64_C(10000000), Q_INT64_C(5000000)}) {
            lines.append();
            lineCodes(lines, u"423211"_s, u"01"_s);
            lines.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
            lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
            lines.post();
        }
    }

    /// A new change of commitment line `podRb` of 500001 to `cents`, dated
    /// 20 March, in change request `header`, as the line dialog fills it.
    void change(qint64 header, const QString& podRb, qint64 cents)
    {
        openHeader(u"MyprilogGla6"_s, header);
        db::Dataset& lines = ds(u"MyPrilogStavke6"_s);
        lines.append();
        lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        lines.field(u"PodRB"_s).setValue(podRb);
        lineCodes(lines, u"423211"_s, u"01"_s);
        lines.field(u"DatumPlacanja"_s).setValue(u"20.03"_s);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
    }

    /// What is left of the budget line, as a payment line of 25 March on
    /// `account` and `source` finds it: `left` cents pass, one cent more is
    /// refused (a quota's message whose remainder is -0,01). The line that passed is
    /// deleted again.
    void expectLeft(qint64 left, const QString& source = u"01"_s)
    {
        openHeader(u"MyPrilogGla1"_s, payment);
        db::Dataset& lines = ds(u"MyPrilogStavke1"_s);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        lines.append();
        lineCodes(lines, u"423111"_s, source);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(left + 1));
        EXPECT_THROW(lines.post(), db::Abort) << "one cent more than " << left;
        lines.cancel();
        ASSERT_EQ(p.prompts.size(), 1u);
        // The remainder's line, followed by the lines saying nothing was made.
        EXPECT_TRUE(p.prompts.back().text.contains(source == u"01"_s ? u"Proracunata kvota [-0,01]\r\n"_s
                                                                     : u"Proracunata aproprijacija [-0,01]\r\n"_s))
            << p.prompts.back().text.toStdString();

        lines.append();
        lineCodes(lines, u"423111"_s, source);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(left));
        lines.post();
        EXPECT_EQ(p.prompts.size(), 1u) << "what is left passes without a word";
        lines.remove();
    }

    double frame(const QString& table, const QString& column)
    {
        return value(u"select "_s + column + u" from Kor1God2024."_s + table + u" where Konto='423'"_s).toDouble();
    }

    /// What `rows` reads of the year, before and after `kept` is counted
    /// anew from its sources; the differences as text (empty: the year kept
    /// what a count gives).
    QString unlikeRecount(const schema::KeptTable& kept, const QString& rows)
    {
        const auto read = [&] {
            QStringList out;
            for (const auto& r : admin.query(rows).rows)
                out << r[0].toString();
            return out;
        };
        const QStringList before = read();
        (*w)->budzet.rollback(); // the workstation's reads end, as a count needs
        schema::KeepTable(admin, u"Kor1God2024"_s, kept, 10);
        const QStringList after = read();
        return before == after ? QString() : before.join(u';') + u"\ncounted: "_s + after.join(u';');
    }

    QString balancesUnlikeRecount()
    {
        return unlikeRecount(schema::BudgetBalancesTable(),
                             u"select concat_ws('|', Vrsta, Mesec, hex(Kljuc), Iznos) from Kor1God2024.budzetstanje "
                             "where Vrsta>=0 and Iznos<>0 order by 1"_s);
    }

    qint64 payment = 0;
};

// A change line saved on line 1 of a commitment and retyped to line 2: line
// 1 counts again, line 2 counts as changed; deleting the change gives line
// 2 back.
TEST_P(KeptMarks, AChangeRetypedToAnotherCommitmentLineLeavesTheFirstOneUnchanged)
{
    commitment();
    expectLeft(15000000); // 300 000 - 100 000 - 50 000

    const qint64 header = addHeader(6, u"600001"_s, u"2024-03-20"_s);
    change(header, u"01"_s, 8000000);
    db::Dataset& changes = ds(u"MyPrilogStavke6"_s);
    changes.post();
    expectLeft(17000000); // line 1 now 80 000

    openHeader(u"MyprilogGla6"_s, header);
    ASSERT_TRUE(changes.locate(u"RedniBroj"_s, 1));
    changes.edit();
    changes.field(u"PodRB"_s).setValue(u"02"_s);
    changes.post();
    expectLeft(12000000); // line 1 100 000 again, line 2 changed to 80 000

    openHeader(u"MyprilogGla6"_s, header);
    ASSERT_TRUE(changes.locate(u"RedniBroj"_s, 1));
    changes.remove();
    expectLeft(15000000); // nothing changed any more
    EXPECT_EQ(balancesUnlikeRecount(), QString());
}

// A quota change retyped to another month, and an appropriation change to
// another source: the current value of the first comes back to its initial
// value, the second takes the change, and the deletion gives it back.
TEST_P(KeptMarks, AChangeOfTheFrameRetypedToAnotherMonthOrSourceMovesItsAmount)
{
    const struct {
        int kind;
        QString account, first, second;       ///< the line's month or source, before and after
        QString firstColumn, secondColumn;    ///< their current values in the frame
        QString source;                       ///< what a payment line checks the second against
        qint64 secondLeft;                    ///< what is left of it with the change, in cents
    } cases[] = {
        {8, u"4230"_s, u"03"_s, u"04"_s, u"m3TK"_s, u"m4TK"_s, u"01"_s, 30000000},
        {7, u"423"_s, u"01"_s, u"04"_s, u"I1TA"_s, u"I4TA"_s, u"04"_s, 15000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString table = c.kind == 8 ? u"kvote"_s : u"aproprijacije"_s;
        const double firstBefore = frame(table, c.firstColumn), secondBefore = frame(table, c.secondColumn);
        db::Dataset& header = ds(u"MyPrilogGla%1"_s.arg(c.kind));
        db::Dataset& lines = ds(u"MyPrilogStavke%1"_s.arg(c.kind));
        header.open();
        header.insert();
        header.post();
        lines.open();
        lines.insert();
        lines.field(u"DK"_s).setValue(u"12345"_s);
        lineCodes(lines, c.account, c.kind == 7 ? c.first : u"01"_s);
        if (c.kind == 8)
            lines.field(u"Mesec"_s).setValue(c.first);
        lines.field(u"plus"_s).setAsMoney(Money::fromCents(5000000));
        lines.post();
        EXPECT_DOUBLE_EQ(frame(table, c.firstColumn), firstBefore + 50000);

        lines.edit();
        lines.field(c.kind == 8 ? u"Mesec"_s : u"IzF"_s).setValue(c.second);
        lines.post();
        EXPECT_DOUBLE_EQ(frame(table, c.firstColumn), firstBefore) << "no change names it any more";
        EXPECT_DOUBLE_EQ(frame(table, c.secondColumn), secondBefore + 50000);
        // March keeps its 300 000,00 (the change is April's); source 04 has
        // 150 000,00.
        expectLeft(c.secondLeft, c.source);

        lines.remove();
        EXPECT_DOUBLE_EQ(frame(table, c.firstColumn), firstBefore);
        EXPECT_DOUBLE_EQ(frame(table, c.secondColumn), secondBefore);
        header.remove();
    }
    EXPECT_EQ(unlikeRecount(schema::CurrentFrameTable(),
                            u"select concat_ws('|', m1TK, m2TK, m3TK, m4TK, m5TK) from Kor1God2024.kvote union all "
                            "select concat_ws('|', I1TA, I2TA, I3TA, I4TA, i13TA) from Kor1God2024.aproprijacije"_s),
              QString());
}

// A commitment line is changed once: a second change is refused as the line
// dialog refuses it. A line a year already holds changed twice counts as its
// latest change, for the budget line and for its payments.
TEST_P(KeptMarks, ACommitmentLineIsChangedOnceAndOneChangedTwiceCountsAsItsLatestChange)
{
    commitment();
    const qint64 first = addHeader(6, u"600001"_s, u"2024-03-20"_s);
    change(first, u"01"_s, 8000000);
    ds(u"MyPrilogStavke6"_s).post();

    {
        const qint64 second = addHeader(6, u"600002"_s, u"2024-03-25"_s);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        change(second, u"01"_s, 5000000);
        EXPECT_THROW(ds(u"MyPrilogStavke6"_s).post(), db::Abort);
        ds(u"MyPrilogStavke6"_s).cancel();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts.back().text, requests::kCommitmentLineChanged);
        EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke6"_s).toInt(), 1);

        // Nor may a change of line 2 be retyped to name line 1.
        change(second, u"02"_s, 4000000);
        ds(u"MyPrilogStavke6"_s).post();
        p.expectMessage(ui::Button::Ok);
        ds(u"MyPrilogStavke6"_s).edit();
        ds(u"MyPrilogStavke6"_s).field(u"PodRB"_s).setValue(u"01"_s);
        EXPECT_THROW(ds(u"MyPrilogStavke6"_s).post(), db::Abort);
        ds(u"MyPrilogStavke6"_s).cancel();
        EXPECT_EQ(p.prompts.back().text, requests::kCommitmentLineChanged);
        ds(u"MyPrilogStavke6"_s).remove();
    }

    // An earlier version stored a second change of line 1, to 50 000,00.
    admin.exec(u"insert into Kor1God2024.priloggla6 (BrojZahteva, Zaklj) values ('600003', 1)"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke6 (RecFin, RedniBroj, BrojZahteva, PodRB, FK, EK, IzF, "
               "strProgram_Sifra, PASifra, SP, Iznos, DatPl, DatumPlacanja) values (last_insert_id(), 1, '500001', "
               "'01', '760', '423211', '01', "_s
               + codes() + u", 50000, '2024-03-22', '22.03')"_s);
    admin.commit();
    expectLeft(20000000); // 300 000 - 50 000 (line 1 as last changed) - 50 000 (line 2)

    // A payment of line 1 may draw 50 000,00 and not a cent more.
    openHeader(u"MyPrilogGla"_s, addHeader(2, u"000002"_s, u"2024-03-28"_s));
    db::Dataset& payments = ds(u"MyPrilogStavke"_s);
    const auto pay = [&](qint64 cents) {
        payments.append();
        payments.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        payments.field(u"PodRB"_s).setValue(u"01"_s);
        for (const QString& f : {u"IK"_s, u"PEK"_s, u"PIF"_s})
            payments.field(f).setValue(u"00"_s);
        lineCodes(payments, u"423211"_s, u"01"_s);
        payments.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
    };
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    pay(5000001);
    EXPECT_THROW(payments.post(), db::Abort);
    payments.cancel();
    EXPECT_EQ(p.prompts.back().text, requests::kCommitmentExceeded);
    pay(5000000);
    payments.post();
    EXPECT_EQ(payments.field(u"Obavezaizmirenja"_s).asInteger(), 1) << "the payment settles the line";
    EXPECT_EQ(balancesUnlikeRecount(), QString());
}

INSTANTIATE_TEST_SUITE_P(Editions, KeptMarks,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const ::testing::TestParamInfo<core::Edition>& edition) {
                             return edition.param == core::Edition::ProgramBudget ? std::string("ProgramBudget")
                                                                               : std::string("Standard");
                         });

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
