// Posting and approval of requests from the posting and approval lists:
// the orders written for kinds 1, 2, 3 and 5 (new and existing orders),
// the approval of kinds 6 to 8, the refusals, and that a posting lands
// whole or not at all and never twice.

#include "posting_world.h"
#include "schema/RowRefusals.h"
#include "table_window_capture.h"

#include "requests/posting/JournalSeries.h"

#include "requests/posting/KonPlF.h"
#include "requests/posting/ObKnjF.h"
#include "requests/posting/PostingCommands.h"
#include "requests/posting/RequestPosting.h"
#include "requests/posting/ZahtKnjF.h"

#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requesttest::PostingWorld;

// Drives posting, approval and undoing against a real database and checks the stored rows. Most
// tests seed requests through the fixture, queue the answers in a ScriptedPrompter, start the
// action with ActivateListRow and then read the request header, the orders and the ledger lines
// back through the admin connection. Answers have to be queued before the call that consumes them,
// because dialogs and messages run inside that call. Other tests skip the user interface and hand
// PostRequest a planner that turns the request read into order plans. Those that write orders
// usually end with expectOrdersSound.
class RequestPosting : public PostingWorld {};

/// The lines of an order as "D 425111 100.00 P1" in their order.
QStringList orderLines(db::Connection& admin, qint64 number)
{
    // The lines hang on the header's Record, while callers pass the journal number BrojKnjizenja,
    // hence the join. Sorting by the line's Record makes the result an exact sequence, so a test
    // can compare the order of writing as well as the content.
    const db::ResultSet rs = admin.query(
        u"select s.Dug, s.Potrazivanje, s.SifraKonta, s.SifProj from Kor1God2024.finstavke s, Kor1God2024.finglava g "
        "where g.Record=s.RecGla and g.BrojKnjizenja="_s
        + db::sql::integer(number) + u" order by s.Record"_s);
    QStringList out;
    for (const auto& r : rs.rows) {
        // The side is read from Dug alone: a nonzero debit prints as D with that amount, anything
        // else as C with the Potrazivanje amount. Dug 0 and Potrazivanje 40.5 gives "C 252111
        // 40.50 P1".
        const bool debit = r[0].toDouble() != 0;
        // A line without a partner prints "-", so each entry keeps four parts and a lost partner
        // shows up as a difference in the comparison.
        out << (debit ? u"D "_s : u"C "_s) + r[2].toString() + u' '
                + core::Money::fromAmount(debit ? r[0].toDouble() : r[1].toDouble()).plainText() + u' '
                + (r[3].toString().isEmpty() ? u"-"_s : r[3].toString());
    }
    return out;
}

TEST_F(RequestPosting, APaymentRequestPostsIntoANewCalculationAndPaymentOrderAndIsMarkedPaid)
{
    // The two expense lines have different accounts and amounts, so the checks below can tell
    // whether each one gets its own ledger lines or whether they were merged into a single total
    // of 140.50.
    const qint64 h = addRequest(2, u"000005"_s);
    addExpenseLine(2, h, 1, u"425111"_s, 100);
    addExpenseLine(2, h, 2, u"463111"_s, 40.5);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes); // 1019
    onDialog<requests::TZahtKnjF>(p, [](requests::TZahtKnjF& d) {
        // No orders of the day yet: both groups offer only a new order.
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_FALSE(d.ComboBox2->isEnabled());
        EXPECT_TRUE(d.RadioButton3->isChecked());
        EXPECT_TRUE(d.GroupBox1->isVisible());
        EXPECT_FALSE(d.CheckBox1->isVisible()); // no class-6 line
        EXPECT_EQ(d.Edit16->text(), u"131211"_s);
        EXPECT_EQ(d.ComboBox3->currentText(), u"001X3 Obracun"_s);
        EXPECT_EQ(d.ComboBox4->currentText(), u"002X3 Placanje"_s);
        // Moves the payment date away from the proposed one. Afterwards the calculation order must
        // still carry 1 March, while the payment order and the request's DatumPlacanja carry 5
        // March, which shows that the two dates are kept apart.
        d.DateTimePicker2->setDate(QDate(2024, 3, 5));
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(2, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts[0].caption, u"Obavestenje (kod: 1019)"_s);

    EXPECT_EQ(headerValue(2, h, u"Placen"_s), u"1"_s);
    // finbroj holds the journal numbers of the orders written, calculation first and payment
    // second, joined by a comma.
    EXPECT_EQ(headerValue(2, h, u"finbroj"_s), u"1,2"_s);
    EXPECT_EQ(headerValue(2, h, u"DatumPlacanja"_s), u"2024-03-05"_s);
    // Several columns are compared as one string. In MySQL, concat yields NULL as soon as one
    // argument is NULL, so a column left unset fails the whole comparison and not just its own
    // part.
    EXPECT_EQ(value(u"select concat(SifraDokumenta, ' ', Datum, ' ', Opis, ' ', BrZahteva, ' ', DatumValute) "
                    "from Kor1God2024.finglava where BrojKnjizenja=1"_s)
                  .toString(),
              u"001X3 2024-03-01 Knjiženje obračuna generisanog na osnovu zahteva za plaćanje 000005 2024-03-01"_s);
    EXPECT_EQ(value(u"select concat(SifraDokumenta, ' ', Datum, ' ', Broj) from Kor1God2024.finglava "
                    "where BrojKnjizenja=2"_s)
                  .toString(),
              u"002X3 2024-03-05 1"_s);
    // Each expense line gives a pair: a debit on 131211, the account shown in Edit16, without a
    // partner, and a credit on 252111 for partner P1. The pairs follow the request's line order,
    // and both sides add up to 140.50.
    EXPECT_EQ(orderLines(admin, 1), (QStringList{u"D 131211 100.00 -"_s, u"C 252111 100.00 P1"_s,
                                                 u"D 131211 40.50 -"_s, u"C 252111 40.50 P1"_s}));
    // The payment order takes four ledger lines per expense line, so two expense lines make eight.
    // The undo test below spells out such a group of four for one line.
    EXPECT_EQ(orderLines(admin, 2).size(), 8);
    // The columns every line carries.
    EXPECT_EQ(value(u"select concat(st, prilog, prilogBr, sifraDir, SifraIndir, FK, IzF, konto4, PASifra, "
                    "strProgram_Sifra, VrstaKnjige, Kurs) from Kor1God2024.finstavke order by Record limit 1"_s)
                  .toString(),
              u"2200000512345000017600142511100010101Pomocna1.000000"_s);
    expectOrdersSound();
}

TEST_F(RequestPosting, AClassSixLineForcesTheCashPrincipleIntoOneOrder)
{
    const qint64 h = addRequest(1, u"000006"_s);
    const qint64 line = addAmountLine(1, h, 1, u"621111"_s, 300);
    // The split rows are filed by a type, EK or IF, and a number. Here they supply 121111 and
    // 721111, the accounts of the second pair in the order checked below.
    addSplit(1, line, u"EK"_s, 1, u"121111"_s, 300);
    addSplit(1, line, u"IF"_s, 1, u"721111"_s, 300);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    onDialog<requests::TZahtKnjF>(p, [](requests::TZahtKnjF& d) {
        // The box must be both ticked and disabled: ticked selects the single order, and disabled
        // keeps the user from switching back to two orders for a request with a class 6 line.
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.CheckBox1->isEnabled());
        EXPECT_FALSE(d.GroupBox1->isVisible());
        EXPECT_FALSE(d.Edit16->isVisible());
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(1, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(headerValue(1, h, u"finbroj"_s), u"1"_s);
    EXPECT_EQ(value(u"select Opis from Kor1God2024.finglava"_s).toString(),
              u"Zahtevi generisani na osnovu zahteva za plaćanje"_s);
    // The first pair books the line's own account 621111 against 699999, which appears neither in
    // the line nor in its splits. The second pair books the two split accounts, and partner P1
    // stands on the 121111 line alone. Each side totals 600.00.
    EXPECT_EQ(orderLines(admin, 1), (QStringList{u"D 621111 300.00 -"_s, u"C 699999 300.00 -"_s,
                                                 u"D 121111 300.00 P1"_s, u"C 721111 300.00 -"_s}));
    expectOrdersSound();
}

TEST_F(RequestPosting, ATransferRequestAddsItsLinesToAnExistingPaymentOrder)
{
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, Datum, VrstaKnjige, Opis, dug, "
               "potrazuje) values (7, 3, '002X3', '2024-03-01', 'Pomocna', 'Rucni nalog', 10, 10)"_s);
    // The header's Record, needed as RecGla for its lines, is a different number from
    // BrojKnjizenja 7. It has to be fetched before the next insert changes the connection's last
    // id.
    const qint64 existing = static_cast<qint64>(admin.lastInsertId());
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige) values "_s
               + u"("_s + db::sql::integer(existing) + u", '121111', 10, 0, 'Pomocna'), ("_s
               + db::sql::integer(existing) + u", '252111', 0, 10, 'Pomocna')"_s);
    const qint64 h = addRequest(3, u"000008"_s);
    addExpenseLine(3, h, 1, u"463111"_s, 25);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    onDialog<requests::TZahtKnjF>(p, [](requests::TZahtKnjF& d) {
        // The order of the day is offered; a new order is proposed, and the
        // user chooses the existing one.
        EXPECT_TRUE(d.RadioButton3->isChecked());
        EXPECT_TRUE(d.RadioButton4->isEnabled());
        ASSERT_EQ(d.ComboBox1->count(), 1);
        EXPECT_EQ(d.ComboBox1->currentText(), u"7 01.03.2024"_s);
        // The dialog proposes a new payment order even when one of the day exists, so the test has
        // to switch over explicitly. The choice for the calculation order stays on new, which
        // makes this a mixed case: one order created and one extended.
        d.RadioButton4->setChecked(true);
        EXPECT_TRUE(d.RadioButton1->isChecked()); // no calculation order of the day
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(3, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(orders(), 2);
    // The new calculation order takes 8, the number after the existing 7, and is listed first. The
    // payment part keeps the number of the order it was added to.
    EXPECT_EQ(headerValue(3, h, u"finbroj"_s), u"8,7"_s);
    // The header total must be brought up to date, not replaced: 10 from the manual lines plus two
    // debits of 25 from the four new payment lines gives 60. Broj and Opis of the existing order
    // stay as they were.
    EXPECT_EQ(value(u"select concat(Broj, ' ', Opis, ' ', dug) from Kor1God2024.finglava where BrojKnjizenja=7"_s)
                  .toString(),
              u"3 Rucni nalog 60.000"_s);
    expectOrdersSound();
}

TEST_F(RequestPosting, PayingAPostedCommitmentWritesOnlyThePaymentOrderAgainstItsClassOneAccount)
{
    // The commitment is set up as already posted by direct updates: Placen, finbroj '3' and a
    // payment date, together with order 3 and its two ledger lines. The payment request below is
    // then tied to it through its number.
    const qint64 commitment = addRequest(5, u"000020"_s);
    admin.exec(u"update Kor1God2024.priloggla5 set Placen=1, finbroj='3', DatumPlacanja='2024-02-10' where Record="_s
               + db::sql::integer(commitment));
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, Datum, VrstaKnjige, Opis, "
               "dug, potrazuje) values (3, 1, '001X3', '2024-02-10', 'Pomocna', '', 20, 20)"_s);
    // The id is read here because the insert of the ledger lines that follows would replace it as
    // the connection's last id.
    const QString order = QString::number(admin.lastInsertId());
    // The commitment's posting, as its posting wrote it.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige, prilog, "
               "prilogBr) values ("_s
               + order + u", '121311', 20, 0, 'Pomocna', 5, '000020'), ("_s + order
               + u", '252111', 0, 20, 'Pomocna', 5, '000020')"_s);
    const qint64 h = addRequest(2, u"000021"_s);
    const qint64 line = addExpenseLine(2, h, 1, u"425111"_s, 20);
    // This link decides the case. The request's line names commitment 000020, and the ledger lines
    // of that posting carry the same number in prilogBr with prilog 5.
    admin.exec(u"update Kor1God2024.prilogstavke set BrojZahteva='000020' where Record="_s + db::sql::integer(line));

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    onDialog<requests::TZahtKnjF>(p, [](requests::TZahtKnjF& d) {
        EXPECT_FALSE(d.GroupBox1->isVisible());
        EXPECT_FALSE(d.CheckBox1->isVisible());
        EXPECT_FALSE(d.SpeedButton6->isVisible());
        // Both presets come from the commitment's posting: 121311 is the account it debited, in
        // place of the 131211 proposed for an unlinked request, and 10 February is its date.
        EXPECT_EQ(d.Edit16->text(), u"121311"_s);
        EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 2, 10));
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(2, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(headerValue(2, h, u"finbroj"_s), u"4"_s);
    // These are the four lines of an ordinary payment order with 121311 as the counter account. No
    // calculation order is written, since the commitment's posting already holds the credit on
    // 252111 that the last line here clears for P1.
    EXPECT_EQ(orderLines(admin, 4), (QStringList{u"D 425111 20.00 -"_s, u"C 121311 20.00 -"_s,
                                                 u"C 791111 20.00 -"_s, u"D 252111 20.00 P1"_s}));
    expectOrdersSound();
}

TEST_F(RequestPosting, ACommitmentOfSixLinesPostsEveryLineWithItsOwnCounterAccount)
{
    // Gives partner P1 an account of its own in konto1, which the dialog is expected to propose as
    // the counter account in every row.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, konto1) values "
               "('komitent', 'P1', 'Dobavljac', '252211')"_s);
    const qint64 h = addRequest(5, u"000011"_s);
    // Accounts run from 425111 to 425116 and amounts from 10 to 60, so a row attached to the wrong
    // line would show up in both the account and the amount.
    for (int i = 1; i <= 6; ++i)
        addAmountLine(5, h, i, u"42511"_s + QString::number(i), 10.0 * i);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes); // 1025
    // The prompter is captured because the refusal message is raised while the dialog is still
    // open. Its expectation has to be queued inside this callback, just before the click that
    // triggers it.
    onDialog<requests::TObKnjF>(p, [&p](requests::TObKnjF& d) {
        ASSERT_EQ(d.rows.size(), 6u);
        for (const auto& r : d.rows)
            EXPECT_EQ(r.counter->text(), u"252211"_s);
        EXPECT_EQ(d.rows[5].amount->text(), u"60,00"_s);
        EXPECT_FALSE(d.CheckBox1->isChecked());
        // A missing counter account keeps the dialog open.
        d.rows[5].counter->clear();
        p.expectMessage();
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(p.prompts.back().text, u"Morate da izberete konto klase [2].\r\nOperacija otkazana."_s);
        d.rows[5].counter->setText(u"252999"_s);
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(5, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(headerValue(5, h, u"Placen"_s), u"1"_s);
    EXPECT_EQ(headerValue(5, h, u"finbroj"_s), u"1"_s);
    const QStringList lines = orderLines(admin, 1);
    // Two ledger lines per request line make twelve. Request line i takes indexes 2(i-1) and
    // 2(i-1)+1, debit before credit, so the sixth is found at 10 and 11.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[1], u"C 252211 10.00 P1"_s);
    EXPECT_EQ(lines[10], u"D 131211 60.00 -"_s);
    EXPECT_EQ(lines[11], u"C 252999 60.00 P1"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where sifraDir<>'12345'"_s), 0);
    expectOrdersSound();
}

TEST_F(RequestPosting, ACommitmentWithoutPartnerIsOnlyApproved)
{
    // The third argument is the partner, and a null string leaves the request without a recipient.
    // That is the condition that leaves approval without posting as the sole choice.
    const qint64 h = addRequest(5, u"000012"_s, QString());
    addAmountLine(5, h, 1, u"425111"_s, 10);
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage(); // not tied to a recipient
    onDialog<requests::TObKnjF>(p, [](requests::TObKnjF& d) {
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.Panel1->isVisible());
        // Clearing the box from code stands in for a user's click. The dialog has to set it back
        // at once, because there is no partner to book against.
        d.CheckBox1->setChecked(false); // cannot be cleared
        EXPECT_TRUE(d.CheckBox1->isChecked());
        d.BitBtn1->click();
    });
    requests::ActivateListRow(list(5, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts[1].text,
              u"Zahtev za preuzimanje obaveze nije vezan za primaoca.\r\nDozvoljeno je samo odobrenje bez knjizenja."_s);
    EXPECT_EQ(headerValue(5, h, u"Placen"_s), u"1"_s);
    // Approval sets Placen to 1 but leaves finbroj empty. The pair distinguishes an approved
    // request from a posted one, whose finbroj names its orders.
    EXPECT_EQ(headerValue(5, h, u"finbroj"_s), QString());
    EXPECT_EQ(orders(), 0);
}

TEST_F(RequestPosting, RefusalsLeaveTheRequestAsItWas)
{
    const qint64 classSix = addRequest(5, u"000013"_s);
    addAmountLine(5, classSix, 1, u"621111"_s, 10);
    const qint64 posted = addRequest(2, u"000014"_s);
    admin.exec(u"update Kor1God2024.priloggla set Placen=1 where Record="_s + db::sql::integer(posted));
    const qint64 generated = addRequest(1, u"000015"_s);
    // A filled RecFinDod is what marks a request as generated from a contract or an invoice. The
    // refusal is expected in view 2 as well as in view 3, so both appear in the table.
    admin.exec(u"update Kor1God2024.priloggla1 set RecFinDod=5 where Record="_s + db::sql::integer(generated));

    // The asked flag records where the check sits. The class 6 refusal depends on the lines and
    // comes after the confirmation question, while the posted and generated requests are turned
    // away before anything is asked.
    const struct {
        int kind;
        int view;
        qint64 record;
        bool asked; // the question comes before the refusal
        QString text;
        QString caption;
    } cases[] = {
        {5, 3, classSix, true, u"Nije dozvoljeno knjizenje obaveze na kontu klase 6."_s, ui::kApplicationTitle},
        {2, 3, posted, false, u"Nalog je vec proknjizen.\r\nOperacija nije izvrsena. "_s, u"Greska (kod: 2076)"_s},
        {1, 3, generated, false,
         u"Ovaj zahtev je generisan automatski iz menija [ugovori ili fakture], tako da je zabranjeno editovanje ili "
         "brisanje.\r\nOperacija nije izvrsena. "_s,
         u"Upozorenje (kod: 2084)"_s},
        {1, 2, generated, false,
         u"Ovaj zahtev je generisan automatski iz menija [ugovori ili fakture], tako da je zabranjeno editovanje ili "
         "brisanje.\r\nOperacija nije izvrsena. "_s,
         u"Upozorenje (kod: 2084)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ui::ScriptedPrompter p;
        if (c.asked)
            p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        requests::ActivateListRow(list(c.kind, c.view, c.record));
        EXPECT_EQ(p.problems(), "");
        ASSERT_FALSE(p.prompts.empty());
        // The refusal is the last prompt in either sequence, with or without the question before
        // it, so back() works for all rows of the table.
        EXPECT_EQ(p.prompts.back().text, c.text);
        EXPECT_EQ(p.prompts.back().caption, c.caption);
        // A refusal leaves the routine early, and the wait cursor must not stay behind on that
        // path.
        EXPECT_FALSE(p.busyCursor());
    }
    EXPECT_EQ(headerValue(5, classSix, u"Placen"_s), u"0"_s);
    EXPECT_EQ(headerValue(1, generated, u"Placen"_s), u"0"_s);
    EXPECT_EQ(orders(), 0);

    // Answering No, or cancelling the dialog, changes nothing either.
    const qint64 open = addRequest(2, u"000016"_s);
    addExpenseLine(2, open, 1, u"425111"_s, 10);
    // One prompter serves two attempts on the same request. The first ends at the question, the
    // second gets past it and is cancelled in the dialog, so both ways of backing out are covered
    // before the database is checked.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    requests::ActivateListRow(list(2, 3, open));
    p.expectMessage(ui::Button::Yes);
    p.expectModal(QDialog::Rejected);
    requests::ActivateListRow(list(2, 3, open));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(headerValue(2, open, u"Placen"_s), u"0"_s);
    EXPECT_EQ(orders(), 0);
}

TEST_F(RequestPosting, ApprovalOfChangeRequestsTakesTheChosenDateAndWritesNoLedgerRows)
{
    for (const int kind : {6, 7, 8}) {
        SCOPED_TRACE(kind);
        // Only a header is created, without lines: these kinds are approved as a whole. The number
        // is built from the kind, for example 000026 for kind 6, and keeps six digits.
        const qint64 h = addHeader(kind, u"00002"_s + QString::number(kind));
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        onDialog<requests::TKonPlF>(p, [](requests::TKonPlF& d) {
            // With the order group hidden, the dialog serves as a plain date question. It starts
            // on 1 March, so the stored 4 March can only come from the user's choice.
            EXPECT_FALSE(d.GroupBox1->isVisible());
            EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 3, 1));
            d.DateTimePicker1->setDate(QDate(2024, 3, 4));
            d.BitBtn1->click();
        });
        requests::ActivateListRow(list(kind, 3, h));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].caption, u"Obavestenje (kod: 1025)"_s);
        EXPECT_EQ(headerValue(kind, h, u"Placen"_s), u"1"_s);
        EXPECT_EQ(headerValue(kind, h, u"DatumPlacanja"_s), u"2024-03-04"_s);
    }
    EXPECT_EQ(orders(), 0);
}

TEST_F(RequestPosting, AFailedPostingLeavesNoOrderAndNoMarkAndARetryPostsOnce)
{
    const qint64 h = addRequest(1, u"000017"_s);
    // The sub-number does not fit the ledger line's column: the statement
    // of the lines fails after the order's header was inserted.
    const qint64 line = addAmountLine(1, h, 1, u"425111"_s, 70, u"12345"_s);
    addSplit(1, line, u"EK"_s, 1, u"252111"_s, 70);
    addSplit(1, line, u"IF"_s, 1, u"791111"_s, 70);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    // Accepts the dialog with its presets, so the failure arises in the database write and not in
    // the dialog's own checks.
    p.expectModal(QDialog::Accepted);
    p.expectMessage(); // the error box
    requests::ActivateListRow(list(1, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts.back().icon, ui::Icon::Error);
    // The order header had already been inserted when the lines failed, so zero orders shows that
    // the header and the lines share one transaction. The request's mark is part of it too, as the
    // empty finbroj below confirms.
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(ledgerLines(), 0);
    EXPECT_EQ(headerValue(1, h, u"Placen"_s), u"0"_s);
    EXPECT_EQ(headerValue(1, h, u"finbroj"_s), QString());

    // Shortens the sub-number so that the same request can be posted. Nothing else is reset,
    // because the failed attempt must have left the request ready to be tried again.
    admin.exec(u"update Kor1God2024.prilogstavke1 set PodRB='1' where Record="_s + db::sql::integer(line));
    p.expectMessage(ui::Button::Yes);
    p.expectModal(QDialog::Accepted);
    requests::ActivateListRow(list(1, 3, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(orders(), 2);
    // The retry gets 1 and 2: the failed attempt used up no journal numbers, and the series has no
    // gap.
    EXPECT_EQ(headerValue(1, h, u"finbroj"_s), u"1,2"_s);

    // A second posting of the same request (a retry, another workstation
    // that read it before) finds it paid and writes nothing.
    const requests::PostingPlanner planner = [](const requests::RequestForPosting& r) {
        return std::vector<requests::OrderPlan>{
            requests::CashPrincipleOrder(r, {QDate(2024, 3, 1), u"002X3"_s, std::nullopt})};
    };
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    // The planner would give a valid order, so the refusal must come from the request's state in
    // the database. PostRequest has to look at it itself, since a second workstation may have read
    // the request before it was paid.
    EXPECT_THROW(requests::PostRequest(*other, 1, h, planner, QDate(2024, 3, 1)), requests::AlreadyPosted);
    EXPECT_EQ(orders(), 2);
    // Two lines in the calculation order and four in the payment order make six. A repeated
    // posting would raise this count even if it went into an existing order.
    EXPECT_EQ(ledgerLines(), 6);
    expectOrdersSound();
}

TEST_F(RequestPosting, TwoWorkstationsPostingAtOnceNeverShareAnOrderNumber)
{
    std::vector<qint64> mine, theirs;
    // All requests are created on the main thread before the workers start. Each worker then
    // handles its own eight requests, so the threads compete for order numbers and not for the
    // same request.
    for (int i = 0; i < 8; ++i) {
        mine.push_back(addRequest(1, u"1000"_s + QString::number(10 + i)));
        addExpenseLine(1, mine.back(), 1, u"425111"_s, 10 + i);
        theirs.push_back(addRequest(1, u"2000"_s + QString::number(10 + i)));
        addExpenseLine(1, theirs.back(), 1, u"425111"_s, 20 + i);
    }
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    const requests::PostingPlanner planner = [](const requests::RequestForPosting& r) {
        return requests::AccrualOrders(r, requests::OrderChoice{QDate(2024, 3, 1), u"001X3"_s, std::nullopt},
                                       {QDate(2024, 3, 1), u"002X3"_s, std::nullopt}, u"131211"_s, {});
    };
    // The parameter has the same name as the namespace. That still compiles because lookup of a
    // name before :: ignores variables, so requests::PostRequest in the body means the namespace.
    auto post = [&planner](shell::TPodaciF& podaci, const std::vector<qint64>& requests) {
        for (const qint64 r : requests)
            requests::PostRequest(podaci, 1, r, planner, QDate(2024, 3, 1));
    };
    // Each thread works through its own workstation. The lambdas capture local objects by
    // reference, so both joins must come before the test ends, and also before the counts are
    // read.
    std::thread a([&] { post(**w, mine); });
    std::thread b([&] { post(*other, theirs); });
    a.join();
    b.join();
    // Sixteen requests with two orders each make 32. Equal distinct counts below then prove that
    // no number was given out twice, neither in the journal series nor within a document code.
    EXPECT_EQ(orders(), 32);
    EXPECT_EQ(count(u"select count(distinct BrojKnjizenja) from Kor1God2024.finglava"_s), 32);
    EXPECT_EQ(count(u"select count(distinct SifraDokumenta, Broj) from Kor1God2024.finglava"_s), 32);
    expectOrdersSound();
}

TEST_F(RequestPosting, TwoNewOrdersOfOneCodeTakeConsecutiveNumbersOfTheBookAndOfTheCode)
{
    // Both orders written by one statement: each the next of both series
    // after the one before it, with the totals of its own lines.
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, Datum, VrstaKnjige, Opis) "
               "values (9, 4, '002X3', '2024-03-01', 'Pomocna', 'a'), (3, 7, '001X3', '2024-03-01', 'Pomocna', 'b'), "
               "(12, 30, '002X3', '2024-03-01', 'Glavna', 'c')"_s);
    const qint64 h = addRequest(2, u"000070"_s);
    addExpenseLine(2, h, 1, u"425111"_s, 100);
    addExpenseLine(2, h, 2, u"463111"_s, 40.5);
    const auto bothOfOneCode = [](const requests::RequestForPosting& r) {
        return requests::AccrualOrders(r, requests::OrderChoice{QDate(2024, 3, 1), u"002X3"_s, std::nullopt},
                                       {QDate(2024, 3, 2), u"002X3"_s, std::nullopt}, u"131211"_s, {});
    };
    // The seeded orders separate the series. In the book Pomocna the highest journal number is 9,
    // so 10 and 11 follow, not 13 after the 12 in Glavna. For code 002X3 in that book the highest
    // Broj is 4, so 5 and 6 follow, neither 8 from code 001X3 nor 31 from Glavna.
    EXPECT_EQ(requests::PostRequest(**w, 2, h, bothOfOneCode, QDate(2024, 3, 2)), u"10,11"_s);
    EXPECT_EQ(value(u"select group_concat(concat_ws(' ', BrojKnjizenja, Broj, Datum) order by BrojKnjizenja) "
                    "from Kor1God2024.finglava where BrZahteva='000070'"_s)
                  .toString(),
              u"10 5 2024-03-01,11 6 2024-03-02"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava where BrZahteva='000070' and dug>0"_s), 2);
    expectOrdersSound();
}

TEST_F(RequestPosting, UndoingAPostingRemovesOnlyThatRequestsLinesFromItsOrders)
{
    (*w)->session().IsAdministrator = true;
    // Two payment requests that carry one number (numbers repeat between
    // the users' series), and a third request whose payment order the first
    // one shares.
    const qint64 shared = addRequest(2, u"000010"_s);
    addExpenseLine(2, shared, 1, u"425111"_s, 30);
    const qint64 first = addRequest(2, u"000009"_s);
    addExpenseLine(2, first, 1, u"425111"_s, 100);
    const qint64 second = addRequest(2, u"000009"_s);
    addExpenseLine(2, second, 1, u"425111"_s, 50);
    // Builds a planner around the choice of payment order: nullopt asks for a new order, a number
    // names an existing one. The inner lambda copies the value, because it is used after the outer
    // call has returned.
    const auto accrual = [](std::optional<qint64> payment) {
        return [payment](const requests::RequestForPosting& r) {
            return requests::AccrualOrders(r, requests::OrderChoice{QDate(2024, 3, 1), u"001X3"_s, std::nullopt},
                                           {QDate(2024, 3, 1), u"002X3"_s, payment}, u"131211"_s, {});
        };
    };
    EXPECT_EQ(requests::PostRequest(**w, 2, shared, accrual(std::nullopt), QDate(2024, 3, 1)), u"1,2"_s);
    // Passing 2 sends the payment lines into the order that the request 000010 created. Order 2
    // now holds eight lines, four of 30 and four of 100, and just the calculation order is new.
    EXPECT_EQ(requests::PostRequest(**w, 2, first, accrual(2), QDate(2024, 3, 1)), u"3,2"_s);
    EXPECT_EQ(requests::PostRequest(**w, 2, second, accrual(std::nullopt), QDate(2024, 3, 1)), u"4,5"_s);

    // A user who is not an administrator may not.
    (*w)->session().IsAdministrator = false;
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The same call is made twice, first without and then with the administrator flag. The
    // unchanged Placen after this one shows that the refusal comes before anything is written.
    requests::UndoPosting(list(2, 3, first));
    EXPECT_EQ(p.prompts.back().text, u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s);
    EXPECT_EQ(headerValue(2, first, u"Placen"_s), u"1"_s);

    (*w)->session().IsAdministrator = true;
    requests::UndoPosting(list(2, 3, first));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(headerValue(2, first, u"Placen"_s), u"0"_s);
    EXPECT_EQ(headerValue(2, first, u"finbroj"_s), QString());
    EXPECT_TRUE(value(u"select DatumPlacanja from Kor1God2024.priloggla where Record="_s + db::sql::integer(first))
                    .isNull());
    // Its own calculation order went with its lines; the shared payment
    // order keeps the other request's lines and their totals; the request
    // with the same number keeps its orders.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava where BrojKnjizenja=3"_s), 0);
    // Of the eight lines, the four of 30 remain. The order itself must survive, because another
    // request still has lines in it.
    EXPECT_EQ(orderLines(admin, 2),
              (QStringList{u"D 425111 30.00 -"_s, u"C 131211 30.00 -"_s, u"C 791111 30.00 -"_s,
                           u"D 252111 30.00 P1"_s}));
    // Orders 4 and 5 belong to the other request numbered 000009. Had the lines been picked by
    // request number alone, they would have disappeared with those of the first request.
    EXPECT_EQ(orderLines(admin, 4).size(), 2);
    EXPECT_EQ(orderLines(admin, 5).size(), 4);
    EXPECT_EQ(headerValue(2, second, u"finbroj"_s), u"4,5"_s);
    EXPECT_EQ(headerValue(2, second, u"Placen"_s), u"1"_s);
    expectOrdersSound();

    // An approval is withdrawn without touching the ledger.
    const qint64 change = addHeader(7, u"000031"_s);
    admin.exec(u"update Kor1God2024.priloggla7 set Placen=1, DatumPlacanja='2024-03-01' where Record="_s
               + db::sql::integer(change));
    requests::UndoPosting(list(7, 3, change));
    EXPECT_EQ(headerValue(7, change, u"Placen"_s), u"0"_s);
    // Orders 1, 2, 4 and 5 are left. Withdrawing the approval of the kind 7 request changed its
    // header and no order.
    EXPECT_EQ(orders(), 4);
}

TEST_F(RequestPosting, AClosedSubsidiaryLedgerTakesNoPostingAndGivesNoneBack)
{
    (*w)->session().IsAdministrator = true;
    const auto accrual = [](const requests::RequestForPosting& r) {
        return requests::AccrualOrders(r, requests::OrderChoice{QDate(2024, 3, 1), u"001X3"_s, std::nullopt},
                                       {QDate(2024, 3, 1), u"002X3"_s, std::nullopt}, u"131211"_s, {});
    };
    const qint64 posted = addRequest(2, u"000050"_s);
    addExpenseLine(2, posted, 1, u"425111"_s, 30);
    // Posted while the ledger is still open, so that there is something to undo once the closing
    // journal exists.
    requests::PostRequest(**w, 2, posted, accrual, QDate(2024, 3, 1));
    const qint64 open = addRequest(2, u"000051"_s);
    addExpenseLine(2, open, 1, u"425111"_s, 40);

    // The year's closing journal of classes 0 to 3.
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, VrstaKnjige, Datum, Opis) "
               "values (99, 1, '103X3', 'Pomocna', '2024-12-31', 'Zatvaranje')"_s);
    // Both counts are taken after the closing journal was inserted. They include it, and any
    // difference later comes from the refused calls.
    const qint64 ordersBefore = orders();
    const qint64 linesBefore = ledgerLines();

    ui::ScriptedPrompter p;
    p.expectMessage();
    requests::ActivateListRow(list(2, 3, open)); // refused before any dialog
    p.expectMessage();
    requests::UndoPosting(list(2, 3, posted));
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    for (const auto& prompt : p.prompts)
        EXPECT_EQ(prompt.text, u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s);
    // The unit refuses as well, whatever the caller checked before.
    try {
        // Calls the posting directly, past the check made by the list. A missing exception is
        // reported by ADD_FAILURE, and an exception of another type is not caught here and fails
        // the test.
        requests::PostRequest(**w, 2, open, accrual, QDate(2024, 3, 1));
        ADD_FAILURE() << "posted into a closed ledger";
    } catch (const requests::PostingRefused& e) {
        EXPECT_EQ(e.text, requests::kLedgerClosedMessage);
    }

    EXPECT_EQ(orders(), ordersBefore);
    EXPECT_EQ(ledgerLines(), linesBefore);
    EXPECT_EQ(headerValue(2, open, u"Placen"_s), u"0"_s);
    EXPECT_EQ(headerValue(2, posted, u"Placen"_s), u"1"_s);
    EXPECT_EQ(headerValue(2, posted, u"finbroj"_s), u"1,2"_s);
}

TEST_F(RequestPosting, UndoingAnAssignmentRemovesTheSplitRowsOfThatRequestOnly)
{
    const qint64 h = addRequest(1, u"000040"_s);
    const qint64 line = addExpenseLine(1, h, 1, u"425111"_s, 10);
    // Sets by hand what an assignment leaves behind, the mark on the line and RecFin on the
    // header, so the test can see that the undo resets both along with the split rows.
    admin.exec(u"update Kor1God2024.prilogstavke1 set Sravnjeno=1 where Record="_s + db::sql::integer(line));
    admin.exec(u"update Kor1God2024.priloggla1 set RecFin=77 where Record="_s + db::sql::integer(h));
    const qint64 other = addRequest(1, u"000041"_s);
    addExpenseLine(1, other, 1, u"425111"_s, 20);

    ui::ScriptedPrompter p;
    requests::UndoAccountAssignment(list(1, 2, h));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(headerValue(1, h, u"Sravnjen"_s), u"0"_s);
    EXPECT_TRUE(value(u"select RecFin from Kor1God2024.priloggla1 where Record="_s + db::sql::integer(h)).isNull());
    EXPECT_EQ(count(u"select Sravnjeno from Kor1God2024.prilogstavke1 where Record="_s + db::sql::integer(line)), 0);
    // An expense line brings two split rows with it. Four existed before the undo, so two left
    // means that one request's rows went and the other's stayed.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogveza1"_s), 2); // the other request's

    // A posted request keeps its assignment.
    admin.exec(u"update Kor1God2024.priloggla1 set Placen=1 where Record="_s + db::sql::integer(other));
    // The refusal has to come before the split rows are deleted: the request is paid, and both its
    // mark and its two rows must still be there afterwards.
    p.expectMessage();
    requests::UndoAccountAssignment(list(1, 2, other));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts.back().caption, u"Greska (kod: 2077)"_s);
    EXPECT_EQ(headerValue(1, other, u"Sravnjen"_s), u"1"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogveza1"_s), 2);
}

TEST_F(RequestPosting, TheOrderChooserListsTheOrdersOfItsModeAndChecksNewNumbers)
{
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, SifraDokumenta, Datum, VrstaKnjige, Opis) values "
               "(1, '040X3', '2024-03-01', 'Pomocna', ''), (2, '040X3', '2024-03-01', 'Pomocna', ''), "
               "(3, '015X3', '2024-03-01', 'Pomocna', ''), (4, '040X3', '2024-03-02', 'Pomocna', ''), "
               "(5, '040X3', '2024-03-01', 'Glavna', '')"_s);
    requests::TKonPlF chooser(**w);
    const struct {
        QString mode;
        QDate date;
        QStringList entries;
    } cases[] = {
        {u"put"_s, QDate(2024, 3, 1), {u"1 01.03.2024 @1"_s, u"2 01.03.2024 @2"_s}},
        {u"prilog"_s, QDate(2024, 3, 1), {u"1 01.03.2024"_s, u"2 01.03.2024"_s, u"3 01.03.2024"_s}},
        {u"racun"_s, QDate(2024, 3, 1), {u"3 01.03.2024"_s}},
        {u"put"_s, QDate(2024, 3, 3), {}},
        {u"ugovor"_s, QDate(2024, 3, 1), {}},
    };
    // The seeded orders differ in one respect each. Order 4 has another date and order 5 another
    // book, so neither is listed. Order 3 has code 015X3, which "racun" and "prilog" list but
    // "put" does not. The mode "ugovor" offers nothing even on a day with orders.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        chooser.ChooserMode = c.mode;
        chooser.DateTimePicker1->setDate(c.date);
        // Called directly because setDate signals nothing when the date stays the same. The second
        // case keeps 1 March and changes only the mode, so the list would otherwise keep the
        // entries of the first case.
        chooser.DateTimePicker1Change();
        QStringList entries;
        for (int i = 0; i < chooser.ComboBox2->count(); ++i)
            entries << chooser.ComboBox2->itemText(i);
        EXPECT_EQ(entries, c.entries);
        // Existing orders are offered; a request's posting proposes a new
        // order, an invoice's the order of the day.
        const bool proposesExisting = c.mode == u"racun"_s && !c.entries.isEmpty();
        EXPECT_EQ(chooser.RadioButton2->isChecked(), proposesExisting);
        EXPECT_EQ(chooser.RadioButton2->isEnabled(), !c.entries.isEmpty());
        EXPECT_EQ(chooser.ComboBox2->isEnabled(), !c.entries.isEmpty());
        EXPECT_EQ(chooser.RadioButton1->isChecked(), !proposesExisting);
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(chooser.ComboBox2->currentIndex(), 0);
        }
    }
    // An entry's text carries both keys: the journal number before the first space and, after the
    // @, the header's Record. For "12 01.03.2024 @7" these are 12 and 7.
    EXPECT_EQ(requests::TKonPlF::OrderNumberOf(u"12 01.03.2024 @7"_s), 12);
    EXPECT_EQ(requests::TKonPlF::RecordOf(u"12 01.03.2024 @7"_s), 7);

    // Gives the duplicate check something to find. It is a kind 2 request, matching the
    // NumberCheckMode of 2 set below.
    addHeader(2, u"000001"_s);
    const struct {
        QString number;
        QString complaint;
    } numbers[] = {
        {u"12345"_s, u"Dužina broja zahteva mora biti 6 karaktera.\r\nOperacija otkazana."_s},
        {u"12a456"_s, u"Broj zahteva ne sme u sebi da sadrži karaktere koji nisu brojevi.\r\nOperacija otkazana."_s},
        {u"000001"_s, u"Uneseni broj zahteva za plaćanje već postoji.\r\nOperacija otkazana."_s},
        {QString(), QString()},
        {u"000002"_s, QString()},
    };
    chooser.NumberCheckMode = 2;
    // The rows follow the checks in turn: five characters fail on length, 12a456 has six and fails
    // on the letter, 000001 passes both and is found to exist. An empty number is accepted without
    // a message, as is the unused 000002.
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number.toStdString());
        ui::ScriptedPrompter p;
        if (!n.complaint.isEmpty())
            p.expectMessage();
        chooser.Edit3->setText(n.number);
        EXPECT_EQ(chooser.CheckNewRequestNumber(), n.complaint.isEmpty());
        EXPECT_EQ(p.problems(), "");
        if (!n.complaint.isEmpty()) {
            EXPECT_EQ(p.prompts.back().text, n.complaint);
        }
    }
}

TEST_F(RequestPosting, ChoosingACommitmentInTheChooserShowsItsLinesUnlessTheCallerSuppressedIt)
{
    // Commitment 000071 has two lines with different payment dates. It must still give a single
    // entry in the list, and its preview must show both lines.
    for (const QString& number : {u"000070"_s, u"000071"_s}) {
        const qint64 g = addHeader(5, number);
        addLine(u"prilogstavke5"_s, g, 1, u"EK, Iznos, DatumPlacanja, DatPl"_s,
                u"'425111', 60000, '01.03', '2024-03-01'"_s);
        if (number == u"000071"_s)
            addLine(u"prilogstavke5"_s, g, 2, u"EK, Iznos, DatumPlacanja, DatPl"_s,
                    u"'423111', 12500.5, '16.12', '2024-12-16'"_s);
    }
    requests::TKonPlF chooser(**w);
    QStringList shown, cells;
    // Stands in for the table window: the callback gets the request the chooser would have shown
    // and notes its caption, its accounts and two formatted columns while the dataset is at hand.
    requesttest::TableWindowCapture table([&shown, &cells](const requests::TableWindowRequest& r) {
        QStringList accounts;
        for (r.dataset->first(); !r.dataset->eof(); r.dataset->next())
            accounts << r.dataset->field(u"ek"_s).asString();
        shown << r.caption + u": "_s + accounts.join(u',');
        // The amount and the payment day as the window's grid shows them.
        ui::DatasetModel model(r.dataset);
        // Columns are found by field name, ignoring case, so the check does not depend on their
        // position. A column may have no field behind it, hence the null test before the name is
        // read.
        for (int c = 0; c < model.columnCount(); ++c)
            if (const db::Field* f = model.fieldOfColumn(c);
                f && (f->name().compare(u"iznos"_s, Qt::CaseInsensitive) == 0
                      || f->name().compare(u"datumplacanja"_s, Qt::CaseInsensitive) == 0)) {
                QStringList column{model.headerData(c, Qt::Horizontal).toString()};
                for (int row = 0; row < model.rowCount(); ++row)
                    column << model.index(row, c).data(Qt::DisplayRole).toString();
                cells << column.join(u'|');
            }
    });
    chooser.ChooserMode = u"obaveza"_s;
    chooser.SuppressPreviewOnce = true; // the caller fills the lists
    chooser.DateTimePicker1->setDate(QDate(2024, 3, 1));
    chooser.DateTimePicker1Change();
    ASSERT_EQ(chooser.ComboBox2->count(), 2) << "one entry per commitment of the date";
    EXPECT_TRUE(chooser.RadioButton1->isChecked()) << "a new commitment is proposed";
    EXPECT_TRUE(shown.isEmpty());
    // The suppression lasts for one filling of the list. It must have cleared itself here, or the
    // choice made next would show no preview.
    EXPECT_FALSE(chooser.SuppressPreviewOnce);
    ASSERT_TRUE(chooser.ChooseCommitment(u"000071"_s));
    EXPECT_EQ(shown, QStringList{u"Prikaz zahteva za preuzimanje obaveze broj [000071]: 425111,423111"_s});
    EXPECT_EQ(cells, QStringList({u"Iznos|60.000,00|12.500,50"_s, u"Datum plaćanja|01.03|16.12"_s}))
        << "the commitment's lines read as amounts and a day, under headings in words";

    // Another mode shows nothing.
    chooser.ChooserMode = u"prilog"_s;
    chooser.ComboBox2Change();
    // The count stays at one, so the preview depends on the mode at the moment of the change and
    // not on the entries still in the list.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(RequestPosting, TheDateDialogAnswersTheChosenDateTodayPreset)
{
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    // An accepted dialog returns the date it was preset with. A rejected one returns nullopt, so a
    // caller can tell cancelling from choosing today.
    EXPECT_EQ(requests::AskDateWithOrderChooser(**w, nullptr, u"Datum"_s, u"Datum obračuna:"_s), QDate(2024, 3, 1));
    p.expectModal(QDialog::Rejected);
    EXPECT_EQ(requests::AskDateWithOrderChooser(**w, nullptr, u"Datum"_s, u"Datum obračuna:"_s), std::nullopt);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts[0].text, u"TKonPlF"_s);
}

TEST_F(RequestPosting, ARequestIsReadWithEachLinesSplitRowsInTheirOrder)
{
    // Lines with several, one or no split rows, read with the header in one
    // statement: every line once, in its order, with its own rows only.
    const qint64 h = addRequest(1, u"000011"_s);
    const qint64 other = addRequest(1, u"000012"_s);
    const qint64 a = addAmountLine(1, h, 1, u"425111"_s, 100);
    const qint64 b = addAmountLine(1, h, 2, u"426111"_s, 20);
    const qint64 c = addAmountLine(1, h, 3, u"463111"_s, 7.5);
    const qint64 elsewhere = addAmountLine(1, other, 1, u"425111"_s, 9);
    // The split rows are inserted out of sequence across lines, types and numbers, one of them
    // with a lower-case type. Line a's two EK 1 rows have others between them, so a reader that
    // relies on neighbouring rows would split or misplace them.
    addSplit(1, a, u"EK"_s, 1, u"252111"_s, 60);
    addSplit(1, c, u"if"_s, 2, u"721111"_s, 7.5, 2);
    addSplit(1, a, u"IF"_s, 1, u"791111"_s, 100);
    addSplit(1, a, u"EK"_s, 1, u"252112"_s, 40);
    addSplit(1, a, u"EK"_s, 3, u"121111"_s, 100, 2);
    addSplit(1, elsewhere, u"EK"_s, 1, u"252111"_s, 9);

    // Flattens a group into one string such as "252111 60.00 0, 252112 40.00 0", so that content,
    // order and number of rows are compared at once.
    const auto text = [](const std::vector<requests::PostingSplit>& splits) {
        QStringList out;
        for (const requests::PostingSplit& s : splits)
            out << s.account + u' ' + s.amount.plainText() + u' ' + QString::number(s.broj);
        return out.join(u", "_s);
    };
    const requests::RequestForPosting r = requests::ReadRequestForPosting((*w)->budzet, 1, h);
    EXPECT_EQ(r.number, u"000011"_s);
    ASSERT_EQ(r.lines.size(), 3u);
    // Line b has no split rows and must still appear with empty groups. The row of 9 under the
    // other request must turn up in none of them, and the lower-case "if" row has to land in if2
    // of line c.
    const struct {
        qint64 record;
        QString ek, ek1, ek3, if1, if2;
    } expected[] = {
        {a, u"425111"_s, u"252111 60.00 0, 252112 40.00 0"_s, u"121111 100.00 2"_s, u"791111 100.00 0"_s, {}},
        {b, u"426111"_s, {}, {}, {}, {}},
        {c, u"463111"_s, {}, {}, {}, u"721111 7.50 2"_s},
    };
    for (size_t i = 0; i < r.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const requests::LineForPosting& l = r.lines[i];
        EXPECT_EQ(l.record, expected[i].record);
        EXPECT_EQ(l.ek, expected[i].ek);
        EXPECT_EQ(text(l.ek1), expected[i].ek1);
        EXPECT_EQ(text(l.ek2), u""_s);
        EXPECT_EQ(text(l.ek3), expected[i].ek3);
        EXPECT_EQ(text(l.if1), expected[i].if1);
        EXPECT_EQ(text(l.if2), expected[i].if2);
    }

    // A header without lines reads as its header alone.
    const qint64 empty = addRequest(1, u"000013"_s);
    // Header and lines are read in one statement, where an inner join would return no row for this
    // request and lose its header as well.
    const requests::RequestForPosting bare = requests::ReadRequestForPosting((*w)->budzet, 1, empty);
    EXPECT_EQ(bare.number, u"000013"_s);
    EXPECT_TRUE(bare.lines.empty());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
