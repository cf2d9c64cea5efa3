// The closing journals of a book and the next year's opening balance.

#include "LedgerWorld.h"

#include "ledger/YearClosing.h"
#include "schema/RowRefusals.h"
#include "schema/StartingData.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using ledgertest::LedgerWorld;

namespace {

// Value of VrstaKnjige for the book most calls here close; the closings take it as their second
// argument. Lines meant for the other book are added under the literal "Glavna".
const QString kPomocna = QStringLiteral("Pomocna");

// Fixture that runs the closings against year databases such as Kor1God2024 and reads the journals
// back by SQL through admin, so the expected lists show stored rows. Journals are told apart by
// code: 101X3 closes classes 4, 5, 7 and 8, 102X3 classes 6 and 9, 103X3 classes 0 to 3, and 110X3
// opens a year. The three closings must run in that order, because a later one refuses until the
// one before it has been done.
class YearClosing : public LedgerWorld {
protected:
    // Supplies the closing date without a dialog: the function in the context returns the answer
    // given here, whatever bool it is called with. std::nullopt stands for a date that was not
    // accepted.
    ledger::ClosingContext context(std::optional<ledger::ClosingDate> answer = ledger::ClosingDate{QDate(2024, 12, 31), true})
    {
        // The answer is captured by value because the context outlives this call's parameter.
        return {**w, edition(), [answer](bool) { return answer; }};
    }

    /// The lines of the book's journal of `code` as "account D debit C credit", in order.
    QStringList journalLines(const QString& code, const QString& database = QStringLiteral("Kor1God2024"))
    {
        QStringList out;
        // The journal is found by its code alone, not by its book, so two journals with one code
        // in the same database would come back as one mixed list. Ordering by Record makes the
        // expected lists check the sequence of the lines too.
        const db::ResultSet rs = admin.query(
            QStringLiteral("select s.SifraKonta, s.Dug, s.Potrazivanje from ") + database + QStringLiteral(".finglava g, ")
            + database + QStringLiteral(".finstavke s where g.Record=s.RecGla and g.SifraDokumenta=")
            + db::sql::text(code) + QStringLiteral(" order by s.Record"));
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1 D %2 C %3")
                       .arg(r[0].toString(), core::Money::fromAmount(r[1].toDouble()).text(),
                            core::Money::fromAmount(r[2].toDouble()).text());
        return out;
    }

    QStringList messages(const ui::ScriptedPrompter& p)
    {
        QStringList out;
        for (const ui::Prompt& prompt : p.prompts)
            out << prompt.text;
        return out;
    }

    /// The debit and credit totals of the journal of `code`, as its header
    /// keeps them and as its lines add up: "D d C c / D d C c".
    QString totals(const QString& code, const QString& database = QStringLiteral("Kor1God2024"))
    {
        // The header sums are stored values and the line sums are computed here, so a header that
        // did not follow its lines shows as two different halves.
        const db::ResultSet rs = admin.query(
            QStringLiteral("select g.dug, g.potrazuje, sum(s.Dug), sum(s.Potrazivanje) from ") + database
            + QStringLiteral(".finglava g join ") + database
            + QStringLiteral(".finstavke s on s.RecGla=g.Record where g.SifraDokumenta=") + db::sql::text(code)
            + QStringLiteral(" group by g.Record"));
        // The join is an inner one, so "none" covers both an unknown code and a journal without
        // lines.
        if (rs.empty())
            return QStringLiteral("none");
        const auto m = [&](int i) { return core::Money::fromAmount(rs.rows[0][static_cast<size_t>(i)].toDouble()).text(); };
        return QStringLiteral("D %1 C %2 / D %3 C %4").arg(m(0), m(1), m(2), m(3));
    }

    /// A journal of the subsidiary book entered line by line as the journal
    /// window enters it, on accounts of the year's chart: the bank's
    /// 1 000,03 against a supplier's 1 000,02 and a cent of interest owed.
    void enterJournalWithACent()
    {
        schema::AddStartingData(admin, QStringLiteral("Kor1God2024"));
        db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
        db::Dataset& lines = ds(QStringLiteral("MyFinStavke"));
        headers.open();
        lines.open();
        // The header is posted before a line is inserted, and the loop below sets no RecGla: tying
        // the lines to the header is left to the two datasets. Lines without a journal would be
        // deleted by the first closing.
        headers.insert();
        headers.field(QStringLiteral("SifraDokumenta")).setValue(QStringLiteral("016X3"));
        headers.field(QStringLiteral("Opis")).setValue(QStringLiteral("Ulazni racuni"));
        headers.post();
        // The sides agree in cents, 1000.02 + 0.01 = 1000.03, though doubles do not hold these
        // values exactly. A closing that took a balance of one cent for zero would drop 241111 and
        // leave 103X3 out of balance.
        for (const auto& [account, debit, credit] :
             {std::tuple{QStringLiteral("121111"), 1000.03, 0.0}, std::tuple{QStringLiteral("252111"), 0.0, 1000.02},
              std::tuple{QStringLiteral("241111"), 0.0, 0.01}}) {
            lines.insert();
            lines.field(QStringLiteral("SifraKonta")).setValue(account);
            lines.field(QStringLiteral("Dug")).setValue(debit);
            lines.field(QStringLiteral("Potrazivanje")).setValue(credit);
            lines.post();
        }
    }

    /// The year closed and the next one opened from it: each journal holds
    /// the cent and balances.
    void expectTheCentClosedAndOpened()
    {
        // A failing ASSERT leaves just this helper, and the calling test goes on, so nothing that
        // relies on the outcome should follow the call there.
        enterJournalWithACent();
        // The accounts entered are of classes 1 and 2, so the first two closings find no balance
        // to close. Both must still succeed, since the closing of classes 0 to 3 asks for them.
        ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
        ASSERT_TRUE(ledger::CloseYearClasses69(context(), kPomocna));
        ASSERT_TRUE(ledger::CloseYearClasses0123(context(), kPomocna));
        // Closing puts a balance on the opposite side: the debit of 1.000,03 on 121111 becomes a
        // credit. The lines come out by account number, not in the order of entry, where 252111
        // preceded 241111.
        EXPECT_EQ(journalLines(QStringLiteral("103X3")),
                  (QStringList{QStringLiteral("121111 D 0,00 C 1.000,03"), QStringLiteral("241111 D 0,01 C 0,00"),
                               QStringLiteral("252111 D 1.000,02 C 0,00")}));
        EXPECT_EQ(totals(QStringLiteral("103X3")), QStringLiteral("D 1.000,03 C 1.000,03 / D 1.000,03 C 1.000,03"));

        // The next year opens what this one closed.
        dbs.create(QStringLiteral("Kor1God2025"), QStringLiteral("godina.sql"));
        podacitest::Workstation& next = login(2, QStringLiteral("ana2"), QStringLiteral("Ana Anic"));
        // The year is set and its database connected before ConnectPreviousYear, which looks for
        // the year before the active one, here 2024.
        next.session.ActiveYear = 2025;
        ASSERT_TRUE(next->ConnectFirmYear(QStringLiteral("gost"), settings->serverName(), QStringLiteral("Kor1God2025")));
        ASSERT_TRUE(ledger::ConnectPreviousYear(*next));
        // Built by hand because the opening has to be written through next, while context() would
        // hand over the session that did the closing.
        const ledger::ClosingContext opening{*next, edition(), [](bool) {
                                                 return std::optional(ledger::ClosingDate{QDate(2025, 1, 1), false});
                                             }};
        ASSERT_TRUE(ledger::CreateOpeningBalanceEntry(opening, kPomocna));
        // The opening turns the sides around once more, so the accounts start 2025 with the
        // balances they had before the closing: 121111 went from debit to credit in 103X3 and is a
        // debit again here.
        EXPECT_EQ(journalLines(QStringLiteral("110X3"), QStringLiteral("Kor1God2025")),
                  (QStringList{QStringLiteral("121111 D 1.000,03 C 0,00"), QStringLiteral("241111 D 0,00 C 0,01"),
                               QStringLiteral("252111 D 0,00 C 1.000,02")}));
        EXPECT_EQ(totals(QStringLiteral("110X3"), QStringLiteral("Kor1God2025")),
                  QStringLiteral("D 1.000,03 C 1.000,03 / D 1.000,03 C 1.000,03"));
        next->PY.disconnect();
    }
};

} // namespace

TEST_F(YearClosing, RevenuesAndExpensesCloseIntoTheResult)
{
    // The journal balances, 1000 of revenue against 800 of expense and 200 on 241111. That account
    // is of class 2, so this closing leaves it alone and the result is 1000 - 800 = 200.
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    addLine(j, kPomocna, QStringLiteral("741111"), 0, 1000);
    addLine(j, kPomocna, QStringLiteral("423111"), 800, 0);
    addLine(j, kPomocna, QStringLiteral("241111"), 200, 0);

    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    // Two lines clear the accounts themselves, then 321111 takes the expenses (D 800) and the
    // revenues (C 1.000). The last pair moves its remaining credit of 200 to 321121, so 321111
    // ends at zero.
    EXPECT_EQ(journalLines(QStringLiteral("101X3")),
              (QStringList{QStringLiteral("423111 D 0,00 C 800,00"), QStringLiteral("741111 D 1.000,00 C 0,00"),
                           QStringLiteral("321111 D 800,00 C 0,00"), QStringLiteral("321111 D 0,00 C 1.000,00"),
                           QStringLiteral("321111 D 200,00 C 0,00"), QStringLiteral("321121 D 0,00 C 200,00")}));
    // The header totals follow from those six lines: debit 1000 + 800 + 200 and credit 800 + 1000
    // + 200, both 2000.
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(dug,'/',potrazuje,'/',BrojKnjizenja,'/',VrstaDod) from "
                                          "Kor1God2024.finglava where SifraDokumenta='101X3'"))
                  .toString(),
              QStringLiteral("2000.000/2000.000/2/fin zatv"));

    // The prompter is not passed to the closing; it receives the prompts shown while it exists.
    // With 101X3 already there, a second run must stop with this one message.
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(ledger::CloseYearClasses4578(context(), kPomocna));
    EXPECT_EQ(messages(p), QStringList{QStringLiteral(
                               "Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7,8 - su već kreirani.")});
}

TEST_F(YearClosing, TheByProgramVariantClosesEveryProgramApart)
{
    // Over the whole book expenses and revenues are both 1000, a result of zero. Kept by program,
    // 0602 gains 200 and 0701 loses 200, so a closing that mixed the programs would fail the
    // checks below.
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    // Extra columns and their values are appended to those of the insert, hence the leading
    // commas; both strings must list the same number of items in the same order.
    const QString program = QStringLiteral(", strProgram_Sifra, PASifra");
    addLine(j, kPomocna, QStringLiteral("423111"), 800, 0, QStringLiteral("130"), program,
            QStringLiteral(", '0602', '0001'"));
    addLine(j, kPomocna, QStringLiteral("741111"), 0, 1000, QStringLiteral("130"), program,
            QStringLiteral(", '0602', '0001'"));
    addLine(j, kPomocna, QStringLiteral("423111"), 200, 0, QStringLiteral("130"), program,
            QStringLiteral(", '0701', ''"));
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna, true));
    const QString closing = QStringLiteral(" from Kor1God2024.finstavke s, Kor1God2024.finglava g where "
                                           "g.record=s.recgla and g.sifradokumenta='101X3'");
    // Three lines clear the accounts, 0602 needs four result lines as in the test above, and 0701
    // needs three because it has no revenue to transfer.
    EXPECT_EQ(count(QStringLiteral("select count(*)") + closing), 3 + 3 + 4);
    EXPECT_EQ(count(QStringLiteral("select count(*)") + closing + QStringLiteral(" and s.strProgram_Sifra is null")), 0);
    // 0602 earned more than it spent, 0701 only spent.
    EXPECT_EQ(count(QStringLiteral("select count(*)") + closing
                    + QStringLiteral(" and s.sifrakonta='321121' and s.strProgram_Sifra='0602' and s.Potrazivanje=200")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*)") + closing
                    + QStringLiteral(" and s.sifrakonta='321122' and s.strProgram_Sifra='0701' and s.Dug=200")),
              1);
}

TEST_F(YearClosing, ADateNotAcceptedWritesNothing)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    addLine(j, kPomocna, QStringLiteral("423111"), 800, 0, QString()); // an empty FK stays empty
    // The empty answer makes the closing return false. The counts then find just the entered
    // journal and its line with the empty fk, so nothing may be stored or filled in before the
    // date is accepted.
    EXPECT_FALSE(ledger::CloseYearClasses4578(context(std::nullopt), kPomocna));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finglava")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke where fk=''")), 1);
}

TEST_F(YearClosing, TheFirstClosingDeletesOrphanLinesOfBothBooksAndLeavesTheOthersCodes)
{
    // The closing runs for Pomocna, which has no journal here, while both lines sit in Glavna. The
    // line without a header must go even so, and the one with a header must keep its empty fk.
    const qint64 general = addJournal(QStringLiteral("Glavna"), QStringLiteral("016X3"), 1);
    addLine(general, QStringLiteral("Glavna"), QStringLiteral("241111"), 10, 0, QString());
    addLine(999999, QStringLiteral("Glavna"), QStringLiteral("241111"), 5, 0); // its journal is gone
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke where recgla=999999")), 0);
    // A code filled in would move the line off the line it was counted on.
    EXPECT_EQ(admin.scalar(QStringLiteral("select fk from Kor1God2024.finstavke where recgla=")
                           + db::sql::integer(general))
                  .toString(),
              QString());
}

TEST_F(YearClosing, ClassesSixAndNineCloseOnTheirSideAndSkipZeroCents)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    {
        // The block ends the prompter's life before the closings further down, which are expected
        // to succeed without a message.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(ledger::CloseYearClasses69(context(), kPomocna));
        EXPECT_EQ(messages(p), QStringList{QStringLiteral("Prvo morate zatvoriti konta klase 4, 5, 7 i 8.")});
    }
    addLine(j, kPomocna, QStringLiteral("699999"), 100, 0);
    addLine(j, kPomocna, QStringLiteral("612000"), 100, 0);
    // These three amounts surround half a cent: 0.004 rounds to zero, while 0.005 and 0.006 round
    // to 0,01.
    addLine(j, kPomocna, QStringLiteral("611111"), 0.004, 0);
    addLine(j, kPomocna, QStringLiteral("611112"), 0.005, 0);
    addLine(j, kPomocna, QStringLiteral("611113"), 0.006, 0);
    addLine(j, kPomocna, QStringLiteral("999999"), 0, 40);
    addLine(j, kPomocna, QStringLiteral("911111"), 40, 0);
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    ASSERT_TRUE(ledger::CloseYearClasses69(context(), kPomocna));

    // The groups that get no line are those whose balance is 0 in cents.
    for (double balance : {0.004, 0.005, 0.006})
        EXPECT_EQ(core::Money::fromAmount(balance).isZero(), balance < 0.005) << balance;
    // The side depends on the account, not on the sign of its balance. 699999 and 911111 close on
    // the debit side as credit minus debit, 0 - 100 = -100 and 0 - 40 = -40; 612000 and 999999
    // close on the credit side as debit minus credit, 100 - 0 = 100 and 0 - 40 = -40. 611111 has
    // no line because its balance is zero in cents.
    EXPECT_EQ(journalLines(QStringLiteral("102X3")),
              (QStringList{QStringLiteral("611112 D 0,00 C 0,01"), QStringLiteral("611113 D 0,00 C 0,01"), QStringLiteral("612000 D 0,00 C 100,00"),
                           QStringLiteral("699999 D -100,00 C 0,00"), QStringLiteral("911111 D -40,00 C 0,00"),
                           QStringLiteral("999999 D 0,00 C -40,00")}));
}

TEST_F(YearClosing, ClassesZeroToThreeCloseAfterTheTransfersAndLockTheLedger)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    addLine(j, kPomocna, QStringLiteral("311611"), 300, 0);
    addLine(j, kPomocna, QStringLiteral("423111"), 500, 0);
    addLine(j, kPomocna, QStringLiteral("241111"), 0, 500);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(ledger::CloseYearClasses0123(context(), kPomocna));
        EXPECT_EQ(messages(p), QStringList{QStringLiteral("Prvo morate zatvoriti konta klase 6,9.")});
    }
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    ASSERT_TRUE(ledger::CloseYearClasses69(context(), kPomocna));
    ASSERT_TRUE(ledger::CloseYearClasses0123(context(), kPomocna));
    // 101X3 left 321122 with the debit result of 500; it has no credit, so no
    // transfer: every balance of the classes 0 to 3 is closed.
    EXPECT_EQ(journalLines(QStringLiteral("103X3")),
              (QStringList{QStringLiteral("241111 D 500,00 C 0,00"), QStringLiteral("311611 D 0,00 C 300,00"),
                           QStringLiteral("321122 D 0,00 C 500,00")}));
    // The pattern matches 321111 as well as 321122. The single hit is 321122, since 321111 took D
    // 500 and C 500 in 101X3 and has nothing left to close.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke s, Kor1God2024.finglava g where "
                                   "g.record=s.recgla and g.sifradokumenta='103X3' and s.sifrakonta like '3211%'")),
              1);

    // A closed subsidiary ledger: its journals refuse edits.
    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    headers.open();
    // The lock is tried on j, which was entered before the closings, so it covers ordinary
    // journals and not just the closing ones.
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), j));
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(headers.edit(), db::Abort);
    EXPECT_EQ(messages(p), QStringList{QStringLiteral("Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana.")});
}

TEST_F(YearClosing, ABalanceOfOneCentIsClosedAndOpenedInTheNextYear)
{
    expectTheCentClosedAndOpened();
}

TEST_F(YearClosing, TheOpeningBalanceReversesThePreviousYearsClosing)
{
    const ledger::ClosingContext ctx = context();
    {
        // Kor1God2023 does not exist yet, so the connection is refused and the message names that
        // year. Once the database is created below, the same call succeeds.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(ledger::ConnectPreviousYear(**w));
        EXPECT_EQ(messages(p), QStringList{QStringLiteral(
                                   "Nije moguće otvaranje početnog stanja, pošto u bazi ne postoji prethodna godina "
                                   "[Godina 2023].\r\nPočetno stanje morate otvoriti ručno.")});
    }
    dbs.create(QStringLiteral("Kor1God2023"), QStringLiteral("godina.sql"));
    // The previous year's closing journal, as the closing writes it.
    const schema::RowWriterMark closingWriter(admin, schema::RowWriter::YearClosing);
    admin.exec(QStringLiteral("insert into Kor1God2023.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                              "Datum, Opis) values ('Pomocna', 9, 1, '103X3', '2023-12-31', 'Zatvaranje')"));
    // Read before the next insert would replace it; this id is the RecGla that ties the lines to
    // their header.
    const qint64 closing = static_cast<qint64>(admin.lastInsertId());
    const QString cols = QStringLiteral(" (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, PIF, PEK, "
                                        "sifraDir, SifraIndir, SP, SifProj) values (");
    const QString k = db::sql::integer(closing);
    admin.exec(QStringLiteral("insert into Kor1God2023.finstavke") + cols + k
               + QStringLiteral(", 'Pomocna', '121111', 0, 250.5, '130', '01', '00', '00', '01234', '12345', '0003', '')"));
    // Apart from the amount, this line differs from the next in IzF alone, so the opening can
    // merge the two: 75 + 25 = 100.
    admin.exec(QStringLiteral("insert into Kor1God2023.finstavke") + cols + k
               + QStringLiteral(", 'Pomocna', '241111', 75, 0, '130', '07', '00', '00', '01234', '12345', '0003', '')"));
    admin.exec(QStringLiteral("insert into Kor1God2023.finstavke") + cols + k
               + QStringLiteral(", 'Pomocna', '241111', 25, 0, '130', '01', '00', '00', '01234', '12345', '0003', '')"));

    ASSERT_TRUE(ledger::ConnectPreviousYear(**w));
    ASSERT_TRUE(ledger::CreateOpeningBalanceEntry(context(ledger::ClosingDate{QDate(2024, 1, 1), false}), kPomocna));
    // Without the sources the two groups of 241111 become one line of source 01.
    EXPECT_EQ(journalLines(QStringLiteral("110X3")),
              (QStringList{QStringLiteral("121111 D 250,50 C 0,00"), QStringLiteral("241111 D 0,00 C 100,00")}));
    // BrojKnjizenja is 0 for the opening and not the 9 of the closing journal it was made from.
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(BrojKnjizenja,'/',Broj,'/',dug,'/',potrazuje) from "
                                          "Kor1God2024.finglava where SifraDokumenta='110X3'"))
                  .toString(),
              QStringLiteral("0/1/250.500/100.000"));
    // Some codes are replaced and others carried over: SifraIndir 12345 becomes 00000, while
    // sifraDir stays 01234.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke where izf='01' and pek='00' and "
                                   "SifraIndir='00000' and sifraDir='01234' and VrstaDod='poc stanje'")),
              2);

    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(ledger::CreateOpeningBalanceEntry(ctx, kPomocna));
    EXPECT_EQ(messages(p), QStringList{QStringLiteral("Nalog za POČETNO STANJE je već kreiran.\r\nOperacija otkazana.")});
    (**w).PY.disconnect();
}

namespace {

// The inherited helpers call edition() virtually, so this one override puts context() and the
// shared one-cent scenario under the Standard rules.
class StandardYearClosing : public YearClosing {
protected:
    core::Edition edition() const override { return core::Edition::Standard; }
};

} // namespace

TEST_F(StandardYearClosing, ClassSixMustBalanceItsControlAccount)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    // The credit of 699999 has to equal the debit of the other class 6 accounts. Here it is 900
    // against 1000, so the closing of classes 6 and 9 refuses.
    addLine(j, kPomocna, QStringLiteral("699999"), 0, 900);
    addLine(j, kPomocna, QStringLiteral("611111"), 1000, 0);
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(ledger::CloseYearClasses69(context(), kPomocna));
        EXPECT_EQ(messages(p), QStringList{QStringLiteral("Konto 699999 nije u ravnoteži sa klasom 6 (900,00 : "
                                                          "1.000,00).\r\nOperacija otkazana.")});
    }
    // Brings the control account to 900 + 100 = 1000. Class 6 plays no part in 101X3, so the first
    // closing need not be repeated.
    addLine(j, kPomocna, QStringLiteral("699999"), 0, 100);
    EXPECT_TRUE(ledger::CloseYearClasses69(context(), kPomocna));
}

TEST_F(StandardYearClosing, TheResultIsOnePairForTheBook)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    // The classifications differ, 130 and 160, and still the expenses reach 321111 as one sum, 500
    // + 300 = 800, rather than as a separate transfer for either code.
    addLine(j, kPomocna, QStringLiteral("741111"), 0, 1000, QStringLiteral("130"));
    addLine(j, kPomocna, QStringLiteral("423111"), 500, 0, QStringLiteral("160"));
    addLine(j, kPomocna, QStringLiteral("424111"), 300, 0, QStringLiteral("130"));
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    // mid(3) skips the lines that clear 423111, 424111 and 741111.
    EXPECT_EQ(journalLines(QStringLiteral("101X3")).mid(3),
              (QStringList{QStringLiteral("321111 D 800,00 C 0,00"), QStringLiteral("321111 D 0,00 C 1.000,00"),
                           QStringLiteral("321111 D 200,00 C 0,00"), QStringLiteral("321121 D 0,00 C 200,00")}));
    // Their classification is that of the last account line written (741111).
    EXPECT_EQ(count(QStringLiteral("select count(distinct fk) from Kor1God2024.finstavke where sifrakonta like '3211%'")),
              1);
}

TEST_F(StandardYearClosing, ABalanceOfOneCentIsClosedAndOpenedInTheNextYear)
{
    expectTheCentClosedAndOpened();
}

TEST_F(StandardYearClosing, ClassesZeroToThreeKeepOpenItemsApart)
{
    const qint64 j = addJournal(kPomocna, QStringLiteral("016X3"), 1);
    const QString link = QStringLiteral(", VezniDokument");
    // The two lines differ just in VezniDokument and amount. Grouped by account alone they would
    // close as one credit of 150; the document keeps them apart as 100 and 50.
    addLine(j, kPomocna, QStringLiteral("241111"), 100, 0, QStringLiteral("130"), link, QStringLiteral(", 'R-1'"));
    addLine(j, kPomocna, QStringLiteral("241111"), 50, 0, QStringLiteral("130"), link, QStringLiteral(", 'R-2'"));
    ASSERT_TRUE(ledger::CloseYearClasses4578(context(), kPomocna));
    ASSERT_TRUE(ledger::CloseYearClasses69(context(), kPomocna));
    ASSERT_TRUE(ledger::CloseYearClasses0123(context(), kPomocna));
    EXPECT_EQ(journalLines(QStringLiteral("103X3")),
              (QStringList{QStringLiteral("241111 D 0,00 C 100,00"), QStringLiteral("241111 D 0,00 C 50,00")}));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
