// "Knjizenje zahteva", "Otknjizavanje zahteva" and "Brisanje zahteva" of the
// invoice form: the orders a payment is posted with, the marks of its
// request and of the payment, their undo, the removal of the payment's
// share of its requests, and the next-year mode.

#include "invoice_posting_world.h"

#include "invoices/InvoicePostingUnits.h"
#include "schema/RowRefusals.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using invoicetest::InvoicePostingWorld;

// Posts, undoes and removes payment requests against a test database and compares the rows left
// behind, with scripted answers in place of dialogs. A test builds a document, a payment and its
// request with the inherited helpers, runs a command through context(), then reads the ledger
// headers in finglava, their lines in finstavke, the requests in the priloggla tables and the
// payment's marks in ulplacanja. Answers must be queued before the command runs, in the order the
// prompts appear. post() expects success, while expectRefusal() expects a single message and an
// unchanged number of ledger lines.
class InvoicePaymentPostings : public InvoicePostingWorld {
protected:
    /// "Knjizenje zahteva" on the payment, the chooser accepted as it opens;
    /// the question of a document not yet posted (the fixtures' are not)
    /// answered Yes.
    void post(bool advance, qint64 document, qint64 payment)
    {
        // The answers are queued in the order the command asks: the question first, then the
        // chooser. A document already posted would leave the Yes unused, so this helper suits
        // unposted documents.
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectModal(QDialog::Accepted);
        invoices::PostPaymentRequests(context(advance, document, payment));
        EXPECT_EQ(p.problems(), "");
    }

    /// A command that must refuse with `message` and write nothing.
    template <typename Command>
    void expectRefusal(Command command, const invoices::InvoiceContext& c, const QString& message)
    {
        // Counting before the command lets this helper run after earlier postings in the same
        // test. It covers ledger lines alone, so a test that cares about headers or payment marks
        // queries them itself.
        const qint64 lines = number(u"select count(*) from Kor1God2024.finstavke"_s);
        ui::ScriptedPrompter p;
        p.expectMessage();
        command(c);
        // Fatal because the next line indexes the first prompt. It also proves that no question or
        // chooser came before the refusal.
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, message);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), lines);
    }
};

// The payment of 2400 becomes two balanced pairs, 425111 against 131211 and 252111 against 121111.
// The header therefore totals 2 x 2400 = 4800 on both the debit and the credit side.
TEST_F(InvoicePaymentPostings, ABasicPaymentIsPostedOnceWithItsRequestPaid)
{
    // Quotes, backslashes and ";" of the supplier's number are stored as typed.
    const QString vez = u"F-7 \"A\"; \\x'"_s;
    const qint64 invoice = addDocument(false, 2400, u"Novi racun"_s, u"N01"_s, vez);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    const qint64 request = addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    post(false, invoice, payment);

    EXPECT_EQ(order(1), (QStringList{u"425111 D 2.400,00 C 0,00 MT1"_s, u"131211 D 0,00 C 2.400,00 N01"_s,
                                     u"252111 D 2.400,00 C 0,00 D001"_s, u"121111 D 0,00 C 2.400,00"_s}));
    const QString description = u"Pl UR br. 7 | Vez. dok: "_s + vez;
    // RecFinDod holds the payment's key and VrstaDod its kind, which ties the order back to the
    // payment.
    EXPECT_EQ(text(u"select concat_ws('/', SifraDokumenta, Broj, Datum, DatumValute, BrZahteva, VrstaDod, RecFinDod, "
                   "dug, potrazuje) from Kor1God2024.finglava"_s),
              u"015X3/1/2024-03-20/2024-03-25/120001/racun/"_s + QString::number(payment) + u"/4800.000/4800.000"_s);
    EXPECT_EQ(text(u"select Opis from Kor1God2024.finglava"_s), description);
    // One count with the whole set of conditions demands that the four lines agree on them: a
    // single line with another description or key would give 3. The description goes through
    // db::sql::text because its quotes and backslash would otherwise break the literal.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where Opis="_s + db::sql::text(description)
                     + u" and VrstaDod='racun' and RecFinDod="_s + db::sql::integer(payment)
                     + u" and prilog=2 and prilogBr='120001' and st=1 and sifraDir='12345' and SifraIndir='00001' "
                       "and konto4='425111' and strProgram_Sifra='0101' and FK='760' and IzF='01'"_s),
              4);
    EXPECT_EQ(text(u"select concat_ws('/', Placen, DatumPlacanja) from Kor1God2024.priloggla where Record="_s
                   + db::sql::integer(request)),
              u"1/2024-03-20"_s);
    // The payment keeps the number of the order it was posted into, here 1, beside its paid mark
    // and date.
    EXPECT_EQ(text(u"select concat_ws('/', finBroj, Placen, DatumPlacanja) from Kor1God2024.ulplacanja where Record="_s
                   + db::sql::integer(payment)),
              u"1/1/2024-03-20"_s);
    expectOrdersBalance();

    // The second attempt must stop at the message, before the question and the chooser, because
    // expectRefusal() accepts one prompt.
    expectRefusal(invoices::PostPaymentRequests, context(false, invoice, payment),
                  u"Placanje je vec proknjizeno.\r\nOperacija otkazana."_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 1);
}

// Four payments of one invoice, each with a different obstacle. They share the database, so the
// zero counts at the end hold for the whole group and would reveal a partial write by whichever
// case left it.
TEST_F(InvoicePaymentPostings, PaymentsThatCannotBePostedWriteNothing)
{
    const qint64 invoice = addDocument(false, 5000);
    const qint64 byHand = addPayment(invoice, u"racun"_s, 100, u"425111"_s, u"120001"_s);
    // The payment has a request number, so the hand-link mark is what must stop it rather than a
    // missing request.
    admin.exec(u"update Kor1God2024.ulplacanja set Rucno=1 where Record="_s + db::sql::integer(byHand));
    const qint64 unrequested = addPayment(invoice, u"racun"_s, 100, u"425111"_s, QString());
    // Class 5 in the extended scheme needs its class-0 pair, and there is no class-0 account.
    const qint64 noClassZero = addPayment(invoice, u"racun"_s, 100, u"512111"_s, u"120003"_s);
    // The request exists so that the posting gets past the check for a generated request and fails
    // on the empty class-0 account instead.
    addRequest(noClassZero, u"racun"_s, u"120003"_s, {100}, u"512111"_s);
    // A class-0 account without its class-3 pair.
    const qint64 unpaired
        = addPayment(invoice, u"racun"_s, 100, u"512111"_s, u"120004"_s, u", Konto0"_s, u", '012222'"_s);
    addRequest(unpaired, u"racun"_s, u"120004"_s, {100}, u"512111"_s);
    // The class-0 cases depend on this option, which turns on the extended scheme.
    setOption(u"AvansiNovi"_s, 1);
    const struct {
        qint64 payment;
        QString message;
    } cases[] = {
        {byHand, u"Zahtev vezan za ovo placanje je rucno povezan.\r\nOperacija otkazana."_s},
        {unrequested, u"Zahtev za placanje nije generisan. Prvo generisite zahtev za placanje.\r\nOperacija otkazana."_s},
        {noClassZero, u"Konto klase 0 u plaćanju nije popunjen.\r\nOperacija otkazana."_s},
        {unpaired, u"Za konto klase 0 [012222] nije uparen konto klase 3.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        ui::ScriptedPrompter p;
        // The first two cases are refused at once with one message. The class-0 cases are found
        // out later, so the question and the chooser must be answered first, and the refusal is
        // the third prompt.
        if (c.payment == noClassZero || c.payment == unpaired) {
            p.expectMessage(ui::Button::Yes); // the invoice is not posted yet
            p.expectModal(QDialog::Accepted); // refused under the lock, after the chooser
        }
        p.expectMessage();
        invoices::PostPaymentRequests(context(false, invoice, c.payment));
        // Guards back(), which is undefined on an empty list.
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, c.message);
        EXPECT_EQ(p.problems(), "");
    }
    // Headers are counted as well as lines, because a posting that failed halfway could leave an
    // order without lines.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.priloggla where Placen=1"_s), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.ulplacanja where Placen=1 or finBroj<>0"_s), 0);
}

// With the extended scheme a class-5 payment gives three pairs instead of two: 512111 against
// 311111, 011111 against 131212 and 252111 against 121111, each of 1000.
TEST_F(InvoicePaymentPostings, TheExtendedSchemeWritesTheClassZeroPairAndTheProgramBudgetCodes)
{
    setOption(u"AvansiNovi"_s, 1);
    const qint64 invoice = addDocument(false, 1000);
    // The class-0 account and the commitment number with its line are extra columns of the
    // payment. The posting must copy the commitment and the strNepokr_Sifra value into its ledger
    // lines.
    const qint64 payment = addPayment(invoice, u"racun"_s, 1000, u"512111"_s, u"120001"_s,
                                      u", Konto0, ObavezaBroj, ObBrojStavka, strNepokr_Sifra"_s,
                                      u", '011111', '500001', '2', 'NP1'"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {1000}, u"512111"_s);
    post(false, invoice, payment);
    EXPECT_EQ(order(1), (QStringList{u"512111 D 1.000,00 C 0,00 MT1"_s, u"311111 D 0,00 C 1.000,00"_s,
                                     u"011111 D 1.000,00 C 0,00"_s, u"131212 D 0,00 C 1.000,00"_s,
                                     u"252111 D 1.000,00 C 0,00 D001"_s, u"121111 D 0,00 C 1.000,00"_s}));
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where st=2 and BrZahteva='500001' and PodRB='2' "
                     "and PASifra='0001' and strEvidRacSifra='ER1' and strAnalitika2='NP1'"_s),
              6);
    expectOrdersBalance();
}

// Two payments share one order, then leave it one at a time. The header totals must follow each
// step, and the order must vanish with its last line and not before.
TEST_F(InvoicePaymentPostings, LinesAddedToAnExistingOrderAndTakenOutAgainKeepItsTotalsRight)
{
    // An order of another kind takes number 5 first.
    admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
               "values ('Pomocna', 5, 1, '001X3', '2024-01-10', 'Rucni nalog')"_s);
    const qint64 invoice = addDocument(false, 5000);
    const qint64 first = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(first, u"racun"_s, u"120001"_s, {2400});
    // 100.10 has no exact binary form, so a total summed carelessly in floating point could drift
    // from the exact text compared below.
    const qint64 second = addPayment(invoice, u"racun"_s, 100.10, u"425111"_s, u"120002"_s);
    addRequest(second, u"racun"_s, u"120002"_s, {100.10});
    post(false, invoice, first);
    // The chooser offers the day's "015X3" order and starts on it.
    post(false, invoice, second);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 2);
    // Number 5 is taken by the order of another kind, so the first posting gets 6 and the second
    // joins it: 4 + 4 lines.
    EXPECT_EQ(order(6).size(), 8);
    EXPECT_EQ(text(u"select group_concat(finBroj order by Record) from Kor1God2024.ulplacanja"_s), u"6,6"_s);
    // Each payment counts twice per side: 2 x (2400 + 100.10) = 5000.20.
    EXPECT_EQ(text(u"select concat_ws('/', dug, potrazuje) from Kor1God2024.finglava where BrojKnjizenja=6"_s),
              u"5000.200/5000.200"_s);
    expectOrdersBalance();

    // Unposting the first payment keeps the second one's lines and their totals.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    invoices::UnpostPaymentRequests(context(false, invoice, first));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(order(6).size(), 4);
    // Taking out 2 x 2400 = 4800 from 5000.20 leaves 200.20, the second payment's own two pairs.
    EXPECT_EQ(text(u"select concat_ws('/', dug, potrazuje) from Kor1God2024.finglava where BrojKnjizenja=6"_s),
              u"200.200/200.200"_s);
    // concat_ws skips NULL arguments, so ifnull puts a dash in place of a cleared date. Without it
    // a date that had vanished could not be told from a shorter row.
    EXPECT_EQ(text(u"select group_concat(concat_ws('/', finBroj, Placen, ifnull(DatumPlacanja, '-')) order by Record) "
                   "from Kor1God2024.ulplacanja"_s),
              u"0/0/-,6/1/2024-03-20"_s);
    EXPECT_EQ(text(u"select group_concat(concat_ws('/', BrojZahteva, Placen, ifnull(DatumPlacanja, '-')) order by "
                   "Record) from Kor1God2024.priloggla"_s),
              u"120001/0/-,120002/1/2024-03-20"_s);
    expectOrdersBalance();

    // The second one empties the order, which goes; the other order stays.
    p.expectMessage(ui::Button::Yes);
    // The same prompter p answers again here, so its queue is extended just before each command
    // that asks for confirmation.
    invoices::UnpostPaymentRequests(context(false, invoice, second));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(text(u"select group_concat(BrojKnjizenja) from Kor1God2024.finglava"_s), u"5"_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), 0);

    // Not posted any more; answering No writes nothing either.
    expectRefusal(invoices::UnpostPaymentRequests, context(false, invoice, second),
                  u"Placanje nije proknjizeno, tako da ne mozete obrisati nepostojeci nalog za knjizenje.\r\n"
                  "Operacija otkazana."_s);
    // Order 6 is gone and order 5 is still there, so posting again takes 6 once more, which the
    // last check relies on.
    post(false, invoice, second);
    p.expectMessage(ui::Button::No);
    invoices::UnpostPaymentRequests(context(false, invoice, second));
    EXPECT_EQ(p.problems(), "");
    // After the answer No the payment must still point to its order; a cleared number would mean
    // the undo had begun before the answer was read.
    EXPECT_EQ(number(u"select finBroj from Kor1God2024.ulplacanja where Record="_s + db::sql::integer(second)), 6);
}

// Two requests for the same payment produce two full orders. Each has its own 4 lines and totals
// of 2 x 1500 = 3000, so the ledger holds 8 lines.
TEST_F(InvoicePaymentPostings, EachRequestOfAPaymentGetsItsOwnOrder)
{
    const qint64 invoice = addDocument(false, 3000);
    const qint64 payment = addPayment(invoice, u"racun"_s, 1500, u"425111"_s, u"120001"_s);
    // This mark sends the posting to priloggla1 instead of priloggla, and the lines then carry
    // prilog=1 where the other table gives 2.
    admin.exec(u"update Kor1God2024.ulplacanja set zahtevTabela='1' where Record="_s + db::sql::integer(payment));
    // Generated into the table of requests without commitment, twice.
    addRequest(payment, u"racun"_s, u"120001"_s, {1500}, u"425111"_s, u"Kor1God2024"_s, 1);
    addRequest(payment, u"racun"_s, u"120002"_s, {1500}, u"425111"_s, u"Kor1God2024"_s, 1);
    post(false, invoice, payment);
    EXPECT_EQ(text(u"select group_concat(concat_ws('/', BrojKnjizenja, Broj, BrZahteva, dug) order by Record) from "
                   "Kor1God2024.finglava"_s),
              u"1/1/120001/3000.000,2/2/120002/3000.000"_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where prilog=1"_s), 8);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.priloggla1 where Placen=1"_s), 2);
    // The payment has room for one order number and keeps the last, 2. The undo below must
    // therefore find order 1 by other means than finBroj.
    EXPECT_EQ(number(u"select finBroj from Kor1God2024.ulplacanja"_s), 2);
    expectOrdersBalance();

    // The undo takes both orders away and both requests' marks.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    invoices::UnpostPaymentRequests(context(false, invoice, payment));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.priloggla1 where Placen=1"_s), 0);
}

// Calls the units beneath the form directly, so that both workstations can pass the preliminary
// check before either of them posts.
TEST_F(InvoicePaymentPostings, TwoWorkstationsPostingOnePaymentPostItOnce)
{
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    podacitest::Workstation& other = workstation(2, u"bojan"_s, u"Bojan Bojic"_s);
    // Both have seen the payment unposted and chosen a new order.
    EXPECT_EQ(invoices::PaymentPostingRefusal(**w, payment), QString());
    // An empty text means there is no objection. Both answers are stale as soon as the first
    // posting is done, so PostPayment has to check again for itself.
    EXPECT_EQ(invoices::PaymentPostingRefusal(*other, payment), QString());
    EXPECT_EQ(invoices::PostPayment(**w, payment, {QDate(2024, 3, 20), std::nullopt}), 1);
    try {
        // The date differs from the first posting's by a day, so the request's payment date at the
        // end shows which of the two was stored.
        invoices::PostPayment(*other, payment, {QDate(2024, 3, 21), std::nullopt});
        // Reached when no exception was thrown, which would mean that the second posting went
        // through.
        ADD_FAILURE() << "posted twice";
    } catch (const invoices::InvoicePostingRefused& e) {
        EXPECT_EQ(e.text, u"Placanje je vec proknjizeno.\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 1);
    EXPECT_EQ(text(u"select DatumPlacanja from Kor1God2024.priloggla"_s), u"2024-03-20"_s);
}

// A carried line has the same payment key and kind as the payment's own lines. The undo may delete
// the four lines of this year's order but must leave the carried one and its header.
TEST_F(InvoicePaymentPostings, UnpostingLeavesLinesCarriedFromThePreviousYear)
{
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    post(false, invoice, payment);
    // The opening balance's line carried from the previous year, as its posting wrote it.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
    admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
               "values ('Pomocna', 2, 1, '110X3', '2024-01-01', 'Pocetno stanje')"_s);
    // VrstaDod and RecFinDod match the payment, so proslagodina=1 is what keeps this line out of
    // the deletion.
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug, VrstaKnjige, VrstaDod, RecFinDod, "
               "proslagodina) select Record, '252111', 10, 'Pomocna', 'racun', "_s
               + db::sql::integer(payment) + u", 1 from Kor1God2024.finglava where BrojKnjizenja=2"_s);
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    invoices::UnpostPaymentRequests(context(false, invoice, payment));
    EXPECT_EQ(p.problems(), "");
    // Order 1 lost its lines and went with them; order 2 still has its line and stays.
    EXPECT_EQ(text(u"select group_concat(BrojKnjizenja) from Kor1God2024.finglava"_s), u"2"_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where proslagodina=1"_s), 1);
}

// An advance is posted like an invoice payment, but with 123211 in place of 131211, document code
// 014X3 instead of 015X3 and its own description prefix. Once it is closed against a final
// invoice, its postings may not be undone.
TEST_F(InvoicePaymentPostings, AnAdvancePaymentOfAClosedAdvanceIsNotUnposted)
{
    const qint64 invoice = addDocument(false, 2400);
    const qint64 advance = addDocument(true, 2400);
    const qint64 payment = addPayment(advance, u"avans"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(payment, u"avans"_s, u"120001"_s, {2400});
    post(true, advance, payment);
    EXPECT_EQ(order(1), (QStringList{u"425111 D 2.400,00 C 0,00 MT1"_s, u"123211 D 0,00 C 2.400,00 N01"_s,
                                     u"252111 D 2.400,00 C 0,00 D001"_s, u"121111 D 0,00 C 2.400,00"_s}));
    EXPECT_EQ(text(u"select concat_ws('/', SifraDokumenta, Opis) from Kor1God2024.finglava"_s),
              u"014X3/Pl RZDA br. 7 | Vez. dok: F-7"_s);
    // Closing is imitated by setting the mark and the key of the final invoice directly. It must
    // follow the posting, since the test is about undoing an order that already exists.
    admin.exec(u"update Kor1God2024.ulavansi set zaklj=1, RecGla="_s + db::sql::integer(invoice) + u" where Record="_s
               + db::sql::integer(advance));
    // The refusal is the sole prompt, so the user is not asked to confirm an undo that cannot
    // happen.
    expectRefusal(invoices::UnpostPaymentRequests, context(true, advance, payment),
                  u"Avans je vezan za konacni racun po racunu datih avansa.\r\nOperacija otkazana."_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), 4);
}

// Covers three ways to take a payment out of its request: a whole line of a shared request, the
// entire request, and a part of one line.
TEST_F(InvoicePaymentPostings, RemovingARequestTakesOnlyThePaymentsShare)
{
    const qint64 invoice = addDocument(false, 9000);
    // A request of three payments, one line each.
    const qint64 shared = addPayment(invoice, u"racun"_s, 300, u"425111"_s, u"120001"_s);
    // The middle line equals the payment's 300, so that line must go, and not simply the first
    // one.
    const qint64 sharedRequest = addRequest(shared, u"racun"_s, u"120001"_s, {100, 300, 500.25});
    // A request of this payment only, with its commitment line of 1 000,00.
    const qint64 alone = addPayment(invoice, u"racun"_s, 700, u"425111"_s, u"120002"_s, u", ObavezaBroj"_s,
                                    u", '500001'"_s);
    addRequest(alone, u"racun"_s, u"120002"_s, {700});
    admin.exec(u"insert into Kor1God2024.priloggla5 (BrojNaloga, BrojZahteva, DatumIsplate, PratecaDokumentacija, "
               "Validate, Zaklj, Iznos) values (500001, '500001', '2024-03-01', 'Racun', 1, 1, 1000)"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, Iznos) select Record, 1, '425111', 1000 "
               "from Kor1God2024.priloggla5"_s);
    // A payment that takes part of a line.
    const qint64 part = addPayment(invoice, u"racun"_s, 0.10, u"425111"_s, u"120003"_s);
    // No line equals 0.10, so the amount has to be taken from a line: 500.25 becomes 500.15 and
    // the line of 10 is untouched.
    const qint64 partRequest = addRequest(part, u"racun"_s, u"120003"_s, {500.25, 10});

    ui::ScriptedPrompter p;
    for (const qint64 payment : {shared, alone, part}) {
        p.expectMessage(ui::Button::Yes);
        invoices::DeletePaymentRequest(context(false, invoice, payment));
    }
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(text(u"select group_concat(Iznos order by Record) from Kor1God2024.prilogstavke where RecFin="_s
                   + db::sql::integer(sharedRequest)),
              u"100.000,500.250"_s);
    // The request total follows its remaining lines: 100 + 500.25 = 600.25. Totals here come back
    // with two decimals and lines with three, and the comparison is by text.
    EXPECT_EQ(text(u"select Iznos from Kor1God2024.priloggla where Record="_s + db::sql::integer(sharedRequest)),
              u"600.25"_s);
    // A request whose last line is gone is deleted itself, and the next query makes sure that no
    // line is left without its header.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.priloggla where BrojZahteva='120002'"_s), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.prilogstavke s left join Kor1God2024.priloggla g on "
                     "g.Record=s.RecFin where g.Record is null"_s),
              0);
    // The commitment gives up the payment's share both in its header and in its line: 1000 - 700 =
    // 300.
    EXPECT_EQ(text(u"select concat_ws('/', g.Iznos, s.Iznos) from Kor1God2024.priloggla5 g join "
                   "Kor1God2024.prilogstavke5 s on s.RecFin=g.Record"_s),
              u"300.000/300.000"_s);
    EXPECT_EQ(text(u"select group_concat(Iznos order by Record) from Kor1God2024.prilogstavke where RecFin="_s
                   + db::sql::integer(partRequest)),
              u"500.150,10.000"_s);
    EXPECT_EQ(text(u"select Iznos from Kor1God2024.priloggla where Record="_s + db::sql::integer(partRequest)),
              u"510.15"_s);
    // The payments themselves remain, but their request number, commitment number and year must be
    // cleared so that a new request can be generated.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.ulplacanja where ifnull(ZahtevBroj, '')<>'' or "
                     "ifnull(ObavezaBroj, '')<>'' or god is not null"_s),
              0);
}

// The order of undoing is fixed: while a payment is posted, its request cannot be removed. Both
// the request line and the payment's request number must survive the refusal.
TEST_F(InvoicePaymentPostings, APostedPaymentKeepsItsRequest)
{
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    post(false, invoice, payment);
    expectRefusal(invoices::DeletePaymentRequest, context(false, invoice, payment),
                  u"Na osnovu ovog Placanja je napravljen nalog za knjizenje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.prilogstavke"_s), 1);
    EXPECT_EQ(text(u"select ZahtevBroj from Kor1God2024.ulplacanja"_s), u"120001"_s);
}

// With this mode on, the order and the request's paid mark go into the 2025 database, while the
// payment and its marks stay in 2024. Record keys repeat between the years, so a row found by key
// in the wrong database is a real risk here.
TEST_F(InvoicePaymentPostings, NextYearModeWritesTheOtherYearAndMarksThisYearsPayment)
{
    dbs.create(u"Kor1God2025"_s, u"godina.sql"_s);
    seedInvoiceCodes(u"Kor1God2025"_s);
    setOption(u"UlRacNY"_s, 1);
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment
        = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s, u", god"_s, u", 2025"_s);
    // The other year's own payment with the same key, and its request.
    admin.exec(u"insert into Kor1God2025.ulplacanja (Record, RecGla, vrsta, finBroj, Placen) values ("_s
               + db::sql::integer(payment) + u", 1, 'racun', 9, 1)"_s);
    // This request hangs on the same payment key but has another number. Matching by key alone
    // would mark it paid too, so the posting must also compare the request number.
    addRequest(payment, u"racun"_s, u"250007"_s, {50}, u"425111"_s, u"Kor1God2025"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {2400}, u"425111"_s, u"Kor1God2025"_s);

    post(false, invoice, payment);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(order(1, u"Kor1God2025"_s).size(), 4);
    EXPECT_EQ(text(u"select group_concat(concat_ws('/', BrojZahteva, Placen) order by Record) from "
                   "Kor1God2025.priloggla"_s),
              u"250007/0,120001/1"_s);
    EXPECT_EQ(text(u"select concat_ws('/', finBroj, Placen) from Kor1God2024.ulplacanja"_s), u"1/1"_s);
    expectOrdersBalance(u"Kor1God2025"_s);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    invoices::UnpostPaymentRequests(context(false, invoice, payment));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(number(u"select count(*) from Kor1God2025.finglava"_s), 0);
    EXPECT_EQ(text(u"select concat_ws('/', finBroj, Placen) from Kor1God2024.ulplacanja"_s), u"0/0"_s);
    // The other year's own rows with the same key are as they were.
    EXPECT_EQ(text(u"select concat_ws('/', finBroj, Placen) from Kor1God2025.ulplacanja"_s), u"9/1"_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2025.priloggla where Placen=1"_s), 0);
}

TEST_F(InvoicePaymentPostings, AClosedLedgerTakesNoPosting)
{
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    // Requested before the year was closed.
    {
        // The inner block ends the closing mark before the posting is tried, so the command does
        // not run while it is in place.
        const schema::RowWriterMark closingWriter(admin, schema::RowWriter::YearClosing);
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
                   "values ('Pomocna', 1, 1, '103X3', '2024-12-31', 'Zatvaranje')"_s);
    }
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes); // the invoice is not posted yet
    p.expectModal(QDialog::Accepted);
    // The closing is discovered after the chooser was accepted, so the refusal comes third and
    // nothing may have been written by then.
    p.expectMessage();
    invoices::PostPaymentRequests(context(false, invoice, payment));
    EXPECT_EQ(p.prompts.back().text, u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), 0);
    EXPECT_EQ(number(u"select Placen from Kor1God2024.ulplacanja"_s), 0);
}

} // namespace

namespace {

// Runs the same helpers under the Standard edition. SetUp() replaces the inherited one instead of
// calling it, because the edition has to be given when the world is built.
class StandardInvoicePaymentPostings : public InvoicePaymentPostings {
protected:
    void SetUp() override { setUpInvoices(core::Edition::Standard); }
};

TEST_F(StandardInvoicePaymentPostings, TheStandardEditionWritesNoProgramBudgetColumnsAndAsksNoCarriedMark)
{
    setOption(u"AvansiNovi"_s, 1);
    const qint64 invoice = addDocument(false, 2400);
    const qint64 payment = addPayment(invoice, u"racun"_s, 2400, u"425111"_s, u"120001"_s);
    const qint64 request = addRequest(payment, u"racun"_s, u"120001"_s, {2400});
    // The request is marked as carried from the previous year. In this edition that mark must not
    // stop the posting, which the paid mark below confirms.
    admin.exec(u"update Kor1God2024.priloggla set proslagodina=1 where Record="_s + db::sql::integer(request));
    post(false, invoice, payment);
    // The extended option is on, but account 425111 is not of class 5, and four lines are
    // expected. PASifra stays empty here, where the program budget test above expects 0001.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where strEvidRacSifra='ER1' and "
                     "strProgram_Sifra='0101' and PASifra='' and strAnalitika2 is null and "
                     "strStariProjekatSifra is null"_s),
              4);
    EXPECT_EQ(number(u"select Placen from Kor1God2024.priloggla"_s), 1);

    const qint64 byHand = addPayment(invoice, u"racun"_s, 0, u"425111"_s, u"120002"_s);
    admin.exec(u"update Kor1God2024.ulplacanja set Rucno=1 where Record="_s + db::sql::integer(byHand));
    // The wording differs by edition, "ručno" here and "rucno" in the earlier test, so the two
    // texts cannot be shared.
    expectRefusal(invoices::PostPaymentRequests, context(false, invoice, byHand),
                  u"Zahtev vezan za ovo placanje je ručno povezan.\r\nOperacija otkazana."_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
