// F2 and F11 of the draft lists: marking drafts and turning the marked ones
// into requests, each draft whole with its program codes or not at all.

#include "list_commands_world.h"

#include "testutil/QtPrinters.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Fixture that writes drafts straight into the temp tables, runs the transfer with scripted
// answers and compares the permanent tables with what is left of the drafts. `draft` returns the
// header key, which `draftList` takes as the current record.
class DraftTransfer : public requesttest::ListCommandsWorld {
protected:
    /// A kind-1 or kind-5 draft with `lines` lines of 100.00; its key.
    qint64 draft(int kind, const QString& number, bool marked, int lines = 3)
    {
        const QString k = QString::number(kind);
        // The number goes in unquoted as BrojNaloga and quoted as BrojZahteva, so "000002" is
        // stored as the number 2 in the first and keeps its zeros in the second. The header amount
        // is 100 for each line, matching the lines written below.
        year(u"insert into priloggla"_s + k + u"temp (BrojNaloga, BrojZahteva, Validate, Iznos, eksport, "
             "nazivPrimaoca, SifraKomitenta, SifraPriprema) values ("_s
             + number + u", '"_s + number + u"', 1, "_s + QString::number(100 * lines) + u", "_s
             + (marked ? u"1"_s : u"0"_s) + u", 'Dobavljac', 'K1', 1)"_s);
        // Takes the highest key as that of the row just inserted, so nothing else may insert into
        // this table in between.
        const qint64 g = value(u"select max(Record) from Kor1God2024.priloggla"_s + k + u"temp"_s).toLongLong();
        // Lines are numbered from 5 on (5, 6, 7 for three lines), so a test can tell whether the
        // transfer renumbers them.
        for (int i = 1; i <= lines; ++i)
            year(u"insert into prilogstavke"_s + k + u"temp (RecFin, RedniBroj, Opis, EK, FK, IzF, Iznos, "
                 "strProgram_Sifra, PASifra, Validate) values ("_s
                 + QString::number(g) + u", "_s + QString::number(i + 4) + u", 'Stavka', '463111', '760', '01', 100, "
                 "'0701', '0001', 1)"_s);
        return g;
    }

    /// F11 with the date dialog answered `result`.
    void transfer(const requests::ListContext& c, int result = 1, int messages = 0)
    {
        // Scripted up front: the date dialog with its result, then the number of plain messages
        // the case expects. A result of 1 accepts the date and 0 cancels it.
        ui::ScriptedPrompter p;
        p.expectModal(result);
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        requests::TransferMarkedDrafts(c);
        EXPECT_EQ(p.problems(), "");
    }

    /// The date the date dialog answered, as the transfer wrote it into
    /// `column` of `table`: today, on the workstation's or the data module's clock.
    QDate chosen(const QString& table, const QString& column = u"DatumIsplate"_s)
    {
        // Either clock is accepted, and the date found is returned so that callers compare other
        // columns with what was really written instead of asking a clock again.
        const QDate d = value(u"select min("_s + column + u") from Kor1God2024."_s + table).toDate();
        EXPECT_TRUE(d == QDate::currentDate() || d == (*w)->clock().date()) << d.toString().toStdString();
        return d;
    }
    // Reads the kind 1 headers, so it is of use only after a kind 1 draft has been transferred.
    QString today() { return chosen(u"priloggla1"_s).toString(u"yyyy-MM-dd"_s); }
};

TEST_F(DraftTransfer, OneMarkedDraftOfThreeLinesBecomesOneRequestAndIsDeleted)
{
    const qint64 marked = draft(1, u"000002"_s, true);
    const qint64 unmarked = draft(1, u"000003"_s, false);
    transfer(draftList(1, marked));

    ASSERT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 1);
    // The request gets its own number: draft 000002 becomes 000001, the first of its kind. Of the
    // four flags only Validate is set, and the amount is 3 x 100.
    EXPECT_EQ(value(u"select concat(BrojZahteva, '|', Zaklj, Validate, Placen, Sravnjen, '|', Iznos, '|', DatumIsplate, "
                    "'|', Modul) from Kor1God2024.priloggla1"_s)
                  .toString(),
              u"000001|0100|300.000|"_s + today() + u"|0"_s);
    const db::ResultSet lines = admin.query(
        u"select RedniBroj, strProgram_Sifra, PASifra from Kor1God2024.prilogstavke1 order by RedniBroj"_s);
    ASSERT_EQ(lines.rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The draft's 5, 6 and 7 have become 1, 2 and 3.
        EXPECT_EQ(lines.rows[i][0].toInt(), i + 1);
        EXPECT_EQ(lines.rows[i][1].toString(), u"0701"_s);
        EXPECT_EQ(lines.rows[i][2].toString(), u"0001"_s);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp where Record="_s + QString::number(marked)), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1temp where RecFin="_s + QString::number(marked)),
              0);
    // The unmarked draft must survive, which a transfer of the whole list would not allow.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp where Record="_s + QString::number(unmarked)),
              1);
}

TEST_F(DraftTransfer, CancellingTheDateOrAnOverrunTransfersNothing)
{
    const qint64 g = draft(1, u"000002"_s, true);
    // The cancelled attempt comes before overruns are refused, so the dialog's answer alone stops
    // it.
    transfer(draftList(1, g), 0);
    refuseOverruns();
    // The draft needs 300 and the quota allows 250, so accepting the date now leads to one message
    // and no request.
    year(u"update kvote set m1=250, m1TK=250"_s);
    transfer(draftList(1, g), 1, 1);
    // Checked once for both attempts, since a request made by either of them would still be here.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp"_s), 1);
}

TEST_F(DraftTransfer, ACommitmentDraftTakesItsPaymentDraftsAlong)
{
    const qint64 c = draft(5, u"000004"_s, true, 2);
    year(u"insert into priloggla2temp (BrojNaloga, BrojZahteva, Validate, Iznos, nazivPrimaoca) "
         "values (8, '000008', 1, 100, 'Dobavljac')"_s);
    const qint64 p = value(u"select max(Record) from Kor1God2024.priloggla2temp"_s).toLongLong();
    year(u"insert into prilogstavke2temp (RecFin, RedniBroj, BrojZahteva, PodRB, EK, FK, IzF, Iznos, PASifra) values ("_s
         + QString::number(p) + u", 1, '000004', '02', '463111', '760', '01', 100, '0001')"_s);
    transfer(draftList(5, c));

    EXPECT_EQ(value(u"select BrojZahteva from Kor1God2024.priloggla5"_s).toString(), u"000001"_s);
    // The date is read from the commitment lines and then expected in two more places: as day and
    // month on the same lines and as the payment header's date.
    const QDate date = chosen(u"prilogstavke5"_s, u"DatPl"_s);
    EXPECT_EQ(value(u"select concat(count(*), '|', min(DatumPlacanja)) from Kor1God2024.prilogstavke5"_s).toString(),
              u"2|"_s + date.toString(u"dd.MM"_s));
    EXPECT_EQ(value(u"select concat(g.BrojZahteva, '|', g.DatumIsplate, '|', s.BrojZahteva, '|', s.PodRB, '|', "
                    "s.PASifra) from Kor1God2024.priloggla g, Kor1God2024.prilogstavke s where s.RecFin=g.Record"_s)
                  .toString(),
              u"000001|"_s + date.toString(u"yyyy-MM-dd"_s) + u"|000001|02|0001"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla2temp"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke2temp"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5temp"_s), 0);
}

TEST_F(DraftTransfer, AFailureLeavesTheDraftAndNoRequestAndTheRetryMakesOne)
{
    const qint64 g = draft(1, u"000002"_s, true);
    // Inserts into the line table fail, not those into the header table, so a header may already
    // have been written when the error comes.
    breakInserts(u"prilogstavke1"_s);
    {
        // The prompter lives in its own block and is gone before `transfer` makes another one for
        // the retry.
        ui::ScriptedPrompter p;
        p.expectModal(1);
        EXPECT_THROW(requests::TransferMarkedDrafts(draftList(1, g)), db::DbError);
    }
    // No header without lines may remain, and the draft keeps its three lines for the retry.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1temp"_s), 3);
    healInserts(u"prilogstavke1"_s);
    transfer(draftList(1, g));
    // Exactly one request shows that the failed attempt left nothing behind to be doubled.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp"_s), 0);
}

TEST_F(DraftTransfer, F2MarksAndUnmarksAValidDraftWithLinesOnly)
{
    const qint64 g = draft(1, u"000002"_s, false);
    const auto marked = [&] {
        return count(u"select eksport from Kor1God2024.priloggla1temp where Record="_s + QString::number(g));
    };
    // The same command switches the mark on and then off again, and no prompt is scripted because
    // a valid draft is marked without asking.
    for (int expected : {1, 0}) {
        ui::ScriptedPrompter p;
        requests::MarkDraftForTransfer(draftList(1, g));
        EXPECT_EQ(marked(), expected);
    }
    // Each refused draft breaks one condition only: this one is valid but has no lines, the next
    // has three lines but its Validate is cleared.
    const qint64 empty = draft(1, u"000005"_s, false, 0);
    const qint64 invalid = draft(1, u"000006"_s, false);
    year(u"update priloggla1temp set Validate=0 where Record="_s + QString::number(invalid));
    for (const auto& [record, message] : {std::pair{empty, u"Ne moze da se eksportuje zahtev bez stavki"_s},
                                          std::pair{invalid, u"Ne moze da se eksportuje nevalidan zahtev"_s}}) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::MarkDraftForTransfer(draftList(1, record));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, message);
    }
    // Covers all three drafts: the first was unmarked by the second press, the other two were
    // never marked.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp where eksport=1"_s), 0);
}

TEST_F(DraftTransfer, PermanentListsAndTheKind2DraftListDoNothing)
{
    const qint64 g = addHeader(1, u"000009"_s);
    // A marked draft lies ready, so a transfer started from the wrong list would take it out of
    // the temp table and change the final count.
    draft(1, u"000002"_s, true);
    // Nothing is scripted, and no prompt may appear: not even the date dialog is opened on these
    // lists.
    ui::ScriptedPrompter p;
    requests::MarkDraftForTransfer(list(1, g));
    requests::TransferMarkedDrafts(list(1, g));
    requests::TransferMarkedDrafts(draftList(2));
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp"_s), 1);
}

// The marked drafts are summed per budget line before the check, keyed as
// the line check keys it: drafts of 200,00 on two accounts (or, in the
// standard edition, two projects) of one budget line need 400,00 of a quota
// of 250,00, and nothing is transferred.
class BudgetLineDraftTransfer : public DraftTransfer {
public:
    // Each draft has two lines of 100 and would fit the quota of 250 by itself; together they need
    // 400. `what` names the case in a failure. The first draft keeps account 463111 from `draft`,
    // and the second gets `secondAccount`.
    void run(const char* what, const QString& secondAccount, const QString& firstProject,
             const QString& secondProject)
    {
        refuseOverruns();
        year(u"update kvote set m1=250, m1TK=250"_s);
        const qint64 a = draft(1, u"000002"_s, true, 2);
        const qint64 b = draft(1, u"000003"_s, true, 2);
        year(u"update prilogstavke1temp set SP="_s + db::sql::text(firstProject) + u" where RecFin="_s
             + QString::number(a));
        year(u"update prilogstavke1temp set EK="_s + db::sql::text(secondAccount) + u", SP="_s
             + db::sql::text(secondProject) + u" where RecFin="_s + QString::number(b));
        // The list stands on the first draft, but both are marked and so both count in the check.
        transfer(draftList(1, a), 1, 1);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 0) << what;
        // Both drafts stay, including the one that would have fitted alone.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp"_s), 2) << what;
    }
};
class StandardBudgetLineDraftTransfer : public BudgetLineDraftTransfer {
protected:
    // Replaces the inherited set-up, so the same `run` works in a world built for the standard
    // edition.
    void SetUp() override { setUpCommands(core::Edition::Standard); }
};

TEST_F(BudgetLineDraftTransfer, TwoAccountsOfOneBudgetLineAreCheckedTogether)
{
    run("463111 and 463211", u"463211"_s, {}, {});
}

TEST_F(StandardBudgetLineDraftTransfer, TwoAccountsOfOneBudgetLineAreCheckedTogether)
{
    run("463111 and 463211", u"463211"_s, {}, {});
}

TEST_F(StandardBudgetLineDraftTransfer, TwoProjectsOfOneBudgetLineAreCheckedTogether)
{
    // The account is the same in both drafts, so the project is the only difference that could
    // split the sum.
    run("projects A and B", u"463111"_s, u"A"_s, u"B"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
