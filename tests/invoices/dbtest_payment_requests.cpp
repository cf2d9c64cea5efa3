// "Generisanje zahteva" of an invoice payment through the program's own
// data module: the commitment step, the payment request, the payment's
// marks, written whole or not at all.

#include "invoice_request_world.h"

#include "invoices/InvoicePostings.h"
#include "invoices/PaymentRequests.h"
#include "invoices/RequestWriters.h"
#include "platform/db/NamedLock.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RequestNumbers.h"
#include "schema/YearColumns.h"
#include "testutil/SubsidiaryBookClosed.h"
#include "testutil/TestDb.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using invoicetest::DialogScript;
using requests::TKonPlF;

class PaymentRequests : public invoicetest::InvoiceRequestWorld {};

const QString kAlready = u"Zahtev za placanje je vec generisan.\r\nOperacija otkazana."_s;

TEST_P(PaymentRequests, ANewCommitmentAndRequestAreNumberedInTheUsersSeriesAndMarkThePayment)
{
    // Quotes, a backslash and ";" in the texts are stored as typed.
    const qint64 doc = invoice(u"Toner \"HP\"; 2\\3"_s);
    const qint64 pay = payment(doc, 1234.5);
    y(u"update ulplacanja set strSvrha='' where Record="_s + db::sql::integer(pay));
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([](TKonPlF& d) {
            EXPECT_EQ(d.windowTitle(), u"Izbor zahteva za preuzimanje obaveze"_s);
            EXPECT_FALSE(d.RadioButton2->isEnabled()); // no commitment of the day yet
            newCommitment()(d);
        });
        dialogs.then([](TKonPlF& d) {
            EXPECT_EQ(d.windowTitle(), u"Izbor zahteva za placanje sa preuzetom obavezom"_s);
            EXPECT_EQ(d.DateTimePicker2->date(), QDate(2024, 3, 15));
            newRequest()(d);
        });
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(text(u"select concat_ws('|', BrojZahteva, BrojNaloga, Iznos, DatumIsplate, strDocType, vrstaDod, "
                   "RecFinDod - "_s
                   + QString::number(pay) + u", SifraKomitenta, strBrojZahtevaSuf) from Kor1God2024.priloggla5"_s),
              u"120001|120001|1234.500|2024-03-20|03|racun|0|00042|24"_s);
    const bool standard = GetParam() == core::Edition::Standard;
    EXPECT_EQ(text(u"select concat_ws('|', RedniBroj, Iznos, BrojZahteva, PodRB, DatumPlacanja, DatPl, Opis, "
                   "coalesce(EK2, '-')) from Kor1God2024.prilogstavke5"_s),
              u"1|1234.500|120001|01|20.03|2024-03-20|Toner \"HP\"; 2\\3|"_s + (standard ? u"-"_s : u"252111"_s));
    EXPECT_EQ(text(u"select concat_ws('|', BrojZahteva, BrojNaloga, Iznos, DatumIsplate, strBrojZahtevaPO, strSvrha, "
                   "PratecaDokumentacija, GenBroj, Modul, BrojDok, SifraPriprema, date(dattimCreated), "
                   "date(dattimDokument)) from Kor1God2024.priloggla"_s),
              u"120001|120001|1234.500|2024-03-15|120001|Ulazni racun|Racun|97-123|97|1/2024|7|"_s
                  + (standard ? u"2024-03-20"_s : u"2024-03-02"_s) + u"|2024-03-20"_s);
    // The payment request's line settles the commitment's line; the
    // standard edition writes no program activity ('') and no ek2.
    EXPECT_EQ(text(u"select concat_ws('|', RedniBroj, Iznos, BrojZahteva, PodRB, coalesce(DatPl, '-'), PASifra, "
                   "coalesce(EK2, '-'), strProgram_Sifra) from Kor1God2024.prilogstavke"_s),
              standard ? u"1|1234.500|120001|01|-||-|0701"_s : u"1|1234.500|120001|01|-|0001|252111|0701"_s);
    EXPECT_EQ(paymentValue(pay, u"concat_ws('|', ObavezaBroj, ObBrojStavka, ZahtevBroj, zahtevTabela)"_s),
              u"120001|01|120001|"_s);
    EXPECT_EQ(podaci->requiredDataset(u"PlacanjaRacun"_s).field(u"ZahtevBroj"_s).asString(), u"120001"_s);
    // Every lock the command took is given back after its commit: both
    // series' and the budget and commitment lines'.
    for (const QString& table : {u"priloggla"_s, u"priloggla5"_s})
        EXPECT_FALSE(db::NamedLock::isHeld(podaci->budzet, requests::RequestNumber::lockName(table)))
            << table.toStdString();
    EXPECT_EQ(requests::HeldBudgetLines(*podaci), 0);

    // Generating again is refused before any dialog and changes nothing.
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, kAlready);
    }
    EXPECT_EQ(rows(u"priloggla"_s), 1);
    EXPECT_EQ(rows(u"priloggla5"_s), 1);
}

TEST_P(PaymentRequests, TypedNumbersNameTheRowsWhileTheCountedOnesStayInBrojNaloga)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 100);
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment(u"654321"_s));
    dialogs.then(newRequest(u"123456"_s));
    invoices::GeneratePaymentRequest(on(doc, pay));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(text(u"select concat(BrojZahteva, '/', BrojNaloga) from Kor1God2024.priloggla5"_s), u"654321/120001"_s);
    EXPECT_EQ(text(u"select concat(BrojZahteva, '/', BrojNaloga, '/', strBrojZahtevaPO) from Kor1God2024.priloggla"_s),
              u"123456/120001/654321"_s);
    EXPECT_EQ(paymentValue(pay, u"concat(ObavezaBroj, '/', ZahtevBroj)"_s), u"654321/123456"_s);
}

TEST_P(PaymentRequests, AYearWithoutTheNumberColumnNumbersItsRequestsFromTheWholeSeries)
{
    // The number is read with the payment; a year the start has not given
    // the number column yet reads it from the series' texts instead.
    y(u"insert into priloggla (BrojZahteva, BrojNaloga) values ('120004', 120004)"_s);
    y(u"alter table priloggla drop index idx_priloggla_brojzahtevabroj, drop column BrojZahtevaBroj"_s);
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 100);
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment());
    dialogs.then(newRequest());
    invoices::GeneratePaymentRequest(on(doc, pay));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(paymentValue(pay, u"concat(ObavezaBroj, '/', ZahtevBroj)"_s), u"120001/120005"_s);
    EXPECT_EQ(text(u"select count(*) from Kor1God2024.priloggla where BrojZahteva='120005' and BrojNaloga=120005"_s),
              u"1"_s);
}

TEST_P(PaymentRequests, APaymentChangedWhileTheDialogsAreOpenIsCheckedAsItIsWhenWritten)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 300);
    admin.commit();
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment());
    dialogs.then([&](TKonPlF& d) {
        // Another workstation raises the payment beyond the quotas meanwhile.
        y(u"update ulplacanja set IznosSaPDV=5e6 where Record="_s + db::sql::integer(pay));
        admin.commit();
        newRequest()(d);
    });
    p.expectMessage();
    invoices::GeneratePaymentRequest(on(doc, pay));
    EXPECT_EQ(p.problems(), "");
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_TRUE(p.prompts.back().text.contains(u"prekoracio"_s)) << p.prompts.back().text.toStdString();
    EXPECT_EQ(rows(u"priloggla"_s), 0);
    EXPECT_EQ(rows(u"priloggla5"_s), 0);
    EXPECT_EQ(paymentValue(pay, u"coalesce(ZahtevBroj, '-')"_s), u"-"_s);
    EXPECT_EQ(requests::HeldBudgetLines(*podaci), 0);
}

TEST_P(PaymentRequests, AGrownCommitmentLineHoldsItsRequestsAndThePaymentAndTheHeaderItsLines)
{
    const qint64 doc = invoice();
    const qint64 k = commitment(u"100007"_s, 1000);
    // A second line of other codes keeps its amount in the header's sum.
    y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, Iznos, DatPl) values ("_s + db::sql::integer(k)
      + u", 2, '425111', '00', '01', 50, '2024-03-20')"_s);
    const qint64 first = payment(doc, 300);
    const qint64 second = payment(doc, 200);
    const qint64 third = payment(doc, 100);
    // The first payment lowers the line the clerk entered: the commitment
    // dialog says what is released before the clerk confirms it, and
    // nothing more is said. The second grows it. Under the third the line
    // is raised by hand after the dialog: what the dialog did not say is
    // said once the requests are written.
    struct Case {
        qint64 pay;
        QString line, header;
        QString shown; ///< Label6 of the commitment dialog
        QString after; ///< said after the command
        bool raiseMeanwhile = false;
    };
    const Case cases[] = {
        {first, u"300.000"_s, u"350.000"_s,
         u"Stavka 01 preuzete obaveze 100007 biće smanjena sa 1.000,00 na 300,00: koliko zahtevi za plaćanje po "
         "njoj i ovo plaćanje traže. Razlika od 700,00 više neće biti preuzeta obaveza."_s,
         {}},
        {second, u"500.000"_s, u"550.000"_s, {}, {}},
        {third, u"600.000"_s, u"650.000"_s, {},
         u"Stavka 01 preuzete obaveze 100007 sada iznosi 600,00 umesto 2.000,00: koliko zahtevi za plaćanje po njoj "
         "i ovo plaćanje traže. Razlika od 1.400,00 više nije preuzeta obaveza."_s,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([&](TKonPlF& d) {
            // Said of the commitment as it is chosen, not of the one before.
            d.RadioButton1->setChecked(true);
            EXPECT_TRUE(d.Label6->isHidden());
            d.RadioButton2->setChecked(true);
            ASSERT_TRUE(d.ChooseCommitment(u"100007"_s));
            EXPECT_EQ(d.Label6->text(), c.shown);
            EXPECT_EQ(d.Label6->isHidden(), c.shown.isEmpty());
            d.BitBtn1->click();
        });
        dialogs.then([&](TKonPlF& d) {
            if (c.raiseMeanwhile) {
                y(u"update prilogstavke5 set Iznos=2000 where RedniBroj=1"_s);
                admin.commit();
            }
            newRequest()(d);
        });
        if (!c.after.isEmpty())
            p.expectMessage();
        invoices::GeneratePaymentRequest(on(doc, c.pay));
        EXPECT_EQ(p.problems(), "");
        if (!c.after.isEmpty()) {
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_EQ(p.prompts.back().text, c.after);
        }
        EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.prilogstavke5 where RedniBroj=1"_s), c.line);
        EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.priloggla5"_s), c.header);
        EXPECT_EQ(paymentValue(c.pay, u"concat(ObavezaBroj, '/', ObBrojStavka)"_s), u"100007/01"_s);
    }
    EXPECT_EQ(rows(u"prilogstavke5"_s), 2);
    // Each payment got its own request, all drawing on line 01.
    EXPECT_EQ(text(u"select group_concat(concat(BrojZahteva, '/', PodRB, '/', Iznos) order by Record) "
                   "from Kor1God2024.prilogstavke"_s),
              u"100007/01/300.000,100007/01/200.000,100007/01/100.000"_s);
}

// Another workstation has grown the commitment's other line and not yet
// committed: the command waits for it and counts its line in the header's
// total, rather than writing a total of the line's old amount over it.
TEST_P(PaymentRequests, AGrownLineWaitsForAnotherWorkstationsLineOfTheSameCommitmentAndCountsIt)
{
    const qint64 doc = invoice();
    const qint64 k = commitment(u"100007"_s, 1000);
    y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, Iznos, DatPl) values ("_s + db::sql::integer(k)
      + u", 2, '425111', '00', '01', 50, '2024-03-20')"_s);
    const qint64 pay = payment(doc, 300);

    // The other workstation has its own connection on its own thread; it
    // commits once this workstation's connection waits for it (or, were
    // nothing held, once the command is over).
    testutil::HeldUnit other(podaci->budzet, [k](db::Connection& theirs) {
        theirs.exec(u"select Record from Kor1God2024.priloggla5 where Record="_s + db::sql::integer(k) + u" for update"_s);
        theirs.exec(u"update Kor1God2024.prilogstavke5 set Iznos=80 where RedniBroj=2"_s);
        theirs.exec(u"update Kor1God2024.priloggla5 set Iznos=1080"_s);
    });
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([](TKonPlF& d) {
            // 1 000,00 lowered to 300,00: said in the dialog, of what the
            // other workstation has committed.
            d.RadioButton2->setChecked(true);
            ASSERT_TRUE(d.ChooseCommitment(u"100007"_s));
            EXPECT_TRUE(d.Label6->text().contains(u"sa 1.000,00 na 300,00"_s)) << d.Label6->text().toStdString();
            d.BitBtn1->click();
        });
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, pay));
        other.finish();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(text(u"select group_concat(concat(RedniBroj, '/', Iznos) order by RedniBroj) "
                   "from Kor1God2024.prilogstavke5"_s),
              u"1/300.000,2/80.000"_s);
    EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.priloggla5"_s), u"380.000"_s);
}

TEST_P(PaymentRequests, APaymentWithoutAMatchingLineGetsANewLineOrUnderOneCommitmentARefusal)
{
    const qint64 doc = invoice();
    commitment(u"100009"_s, 1000);
    const qint64 other = payment(doc, 40, u"01"_s);

    // Link-only commitments: no line with the payment's sub-code, refused
    // before the request is chosen, even with a new commitment checked.
    admin.exec(u"update konfiguracija.opcije set POJedinstven=1"_s);
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        p.expectMessage();
        invoices::GeneratePaymentRequest(on(doc, other));
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Niste izabrali zahtev ili\r\nU izabranom zahtevu"_s));
    }
    EXPECT_EQ(rows(u"priloggla"_s), 0);
    EXPECT_EQ(rows(u"prilogstavke5"_s), 1);
    EXPECT_EQ(paymentValue(other, u"coalesce(ObavezaBroj, '-')"_s), u"-"_s);

    // A matching line is linked as it is.
    const qint64 matching = payment(doc, 60);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(existingCommitment(u"100009"_s));
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, matching));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.prilogstavke5"_s), u"1000.000"_s);
    EXPECT_EQ(paymentValue(matching, u"concat(ObavezaBroj, '/', ObBrojStavka, '/', ZahtevBroj)"_s),
              u"100009/01/120001"_s);

    // Without the option the other payment gets a line of its own.
    admin.exec(u"update konfiguracija.opcije set POJedinstven=0"_s);
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(existingCommitment(u"100009"_s));
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, other));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(text(u"select group_concat(concat(RedniBroj, '/', PEK, '/', Iznos) order by RedniBroj) "
                   "from Kor1God2024.prilogstavke5"_s),
              u"1/00/1000.000,2/01/40.000"_s);
    EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.priloggla5"_s), u"1040.000"_s);
    EXPECT_EQ(paymentValue(other, u"concat(ObavezaBroj, '/', ObBrojStavka)"_s), u"100009/02"_s);
}

// A payment that spells "no project" as the Treasury's zeros draws on the
// commitment line stored without one: the year keeps one form of the code,
// and the payment's codes are compared in it.
TEST_P(PaymentRequests, APaymentWhoseProjectIsZerosMatchesTheCommitmentLineWithoutOne)
{
    const qint64 doc = invoice();
    commitment(u"100009"_s, 1000);
    y(u"update prilogstavke5 set SP='0000'"_s);
    const qint64 matching = payment(doc, 60);
    y(u"update ulplacanja set SP='0000' where Record="_s + db::sql::integer(matching));
    admin.exec(u"update konfiguracija.opcije set POJedinstven=1"_s);
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(existingCommitment(u"100009"_s));
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, matching));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(text(u"select group_concat(concat('[', SP, ']')) from Kor1God2024.prilogstavke5"_s), u"[]"_s);
    EXPECT_EQ(paymentValue(matching, u"concat(ObavezaBroj, '/', ObBrojStavka, '/', ZahtevBroj)"_s),
              u"100009/01/120001"_s);
}

// A commitment of 3 000 000,00 fills the quotas up to March. A payment of
// 600 000,00 under a new commitment is refused by the quota; one drawing on
// the commitment's line as it is commits nothing new, and one growing the
// line to what its requests and the payment draw (1 200 000,00, lower than
// it was) frees the rest: both are written without a word, the line
// counted once on the budget line.
TEST_P(PaymentRequests, APaymentIsWeighedOnTheBudgetByWhatItsCommitmentGains)
{
    const qint64 doc = invoice();
    const qint64 k = commitment(u"100009"_s, 3e6);
    y(u"update prilogstavke5 set strProgram_Sifra='0701', PASifra='0001' where RecFin="_s + db::sql::integer(k));
    const auto generate = [&](qint64 pay, const std::function<void(TKonPlF&)>& choice, bool refused) {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(choice);
        dialogs.then(newRequest());
        if (refused)
            p.expectMessage();
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        return programtest::messagesShown(p);
    };
    {
        SCOPED_TRACE("a new commitment");
        const QStringList said = generate(payment(doc, 6e5), newCommitment(), true);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(u"Proracunata kvota [-600.000,00]"_s)) << said[0].toStdString();
        EXPECT_EQ(rows(u"priloggla"_s), 0);
    }
    admin.exec(u"update konfiguracija.opcije set POJedinstven=1"_s);
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    const qint64 linked = payment(doc, 6e5);
    {
        SCOPED_TRACE("drawn on the line as it is");
        EXPECT_EQ(generate(linked, existingCommitment(u"100009"_s), false), QStringList{});
        EXPECT_EQ(paymentValue(linked, u"concat(ObavezaBroj, '/', ObBrojStavka)"_s), u"100009/01"_s);
        EXPECT_FALSE(paymentValue(linked, u"ZahtevBroj"_s).isEmpty());
        EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.prilogstavke5"_s), u"3000000.000"_s);
    }
    admin.exec(u"update konfiguracija.opcije set POJedinstven=0"_s);
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    const qint64 grown = payment(doc, 6e5);
    {
        SCOPED_TRACE("the line grown to what is drawn");
        EXPECT_EQ(generate(grown, existingCommitment(u"100009"_s), false), QStringList{});
        EXPECT_FALSE(paymentValue(grown, u"ZahtevBroj"_s).isEmpty());
        EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.prilogstavke5"_s), u"1200000.000"_s);
    }
    EXPECT_EQ(text(u"select group_concat(concat(BrojZahteva, '/', PodRB, '/', Iznos) order by Record) "
                   "from Kor1God2024.prilogstavke"_s),
              u"100009/01/600000.000,100009/01/600000.000"_s);
}

// "Brisanje zahteva" of a payment whose project was picked as the Treasury's
// zeros finds its request's line, stored without a project, and takes off
// the request and the commitment generated for it: generated again, the
// payment has one request. A request deleted from its own list is not
// found by "Brisanje zahteva", which says so and keeps the payment's link.
TEST_P(PaymentRequests, TakingARequestOffFindsItsLineByTheStoredCodesOrRefuses)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 12000);
    y(u"update ulplacanja set SP='0000' where Record="_s + db::sql::integer(pay));
    const auto generate = [&] {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(p.problems(), "");
    };
    const auto requests = [&] {
        return rows(u"priloggla"_s) + rows(u"prilogstavke"_s) + rows(u"priloggla5"_s) + rows(u"prilogstavke5"_s);
    };
    generate();
    ASSERT_EQ(requests(), 4);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        invoices::DeletePaymentRequest(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(requests(), 0) << "the request and its commitment taken off";
    EXPECT_EQ(paymentValue(pay, u"concat(ZahtevBroj, '/', ObavezaBroj)"_s), u"/"_s);

    generate();
    EXPECT_EQ(requests(), 4) << "one request and its commitment, once";
    const QString number = text(u"select BrojZahteva from Kor1God2024.priloggla"_s);
    const QString link = paymentValue(pay, u"concat(ZahtevBroj, '/', ObavezaBroj)"_s);
    db::Dataset& headers = podaci->requiredDataset(u"MyPrilogGla"_s);
    podaci->RefreshIfChanged(headers);
    headers.refresh();
    ASSERT_TRUE(headers.locate(u"BrojZahteva"_s, number));
    headers.remove();
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        invoices::DeletePaymentRequest(on(doc, pay));
        ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
        EXPECT_EQ(p.prompts[1].text, u"Zahtev za plaćanje "_s + number
                                         + u" nema stavku sa šiframa ovog plaćanja, pa nije skinut, a plaćanje ostaje "
                                           "vezano za njega.\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(paymentValue(pay, u"concat(ZahtevBroj, '/', ObavezaBroj)"_s), link);
    EXPECT_EQ(rows(u"priloggla5"_s), 1) << "the commitment stays with the link";
}

// Once the year's closing journal 103X3 is in the subsidiary book (written
// by the closing commands), "Generisanje zahteva" writes no commitment and
// no request, and says so once in the ledger's words.
TEST_P(PaymentRequests, AClosedYearTakesNoRequestOfAPayment)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 60000);
    testutil::CloseSubsidiaryBook(*podaci, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment());
    dialogs.then(newRequest());
    p.expectMessage();
    ui::runGuarded([&] { invoices::GeneratePaymentRequest(on(doc, pay)); });
    const QStringList said = [&] {
        QStringList out;
        for (const auto& prompt : p.prompts)
            if (prompt.kind == ui::Prompt::Kind::Message)
                out << prompt.text;
        return out;
    }();
    EXPECT_EQ(said, QStringList{u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s}) << p.problems();
    EXPECT_EQ(rows(u"priloggla"_s) + rows(u"prilogstavke"_s) + rows(u"priloggla5"_s) + rows(u"prilogstavke5"_s), 0);
    EXPECT_EQ(paymentValue(pay, u"concat(coalesce(ZahtevBroj, ''), '/', coalesce(ObavezaBroj, ''))"_s), u"/"_s);
}

TEST_P(PaymentRequests, ASecondPaymentOfTheDayJoinsTheInvoicesRequestAndItsTotal)
{
    const qint64 doc = invoice();
    const qint64 first = payment(doc, 100);
    const qint64 second = payment(doc, 25.5);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(doc, first));
        EXPECT_EQ(p.problems(), "");
    }
    const qint64 header = value(u"select Record from Kor1God2024.priloggla"_s).toLongLong();
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then([header](TKonPlF& d) {
            ASSERT_EQ(d.ComboBox4->count(), 1);
            EXPECT_EQ(d.ComboBox4->itemText(0), u"120001 @"_s + QString::number(header));
            d.RadioButton4->setChecked(true);
            d.BitBtn1->click();
        });
        invoices::GeneratePaymentRequest(on(doc, second));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(rows(u"priloggla"_s), 1);
    EXPECT_EQ(text(u"select concat(Iznos) from Kor1God2024.priloggla"_s), u"125.500"_s);
    EXPECT_EQ(text(u"select group_concat(concat(RedniBroj, '/', BrojZahteva) order by RedniBroj) "
                   "from Kor1God2024.prilogstavke"_s),
              u"1/120001,2/120002"_s);
    EXPECT_EQ(paymentValue(second, u"ZahtevBroj"_s), u"120001"_s);
}

TEST_P(PaymentRequests, AKeptDialogShowsTheNextCommandItsOwnPaymentAndNothingTheLastOneLeft)
{
    const qint64 docA = invoice();
    const qint64 a1 = payment(docA, 100);
    const qint64 a2 = payment(docA, 40);
    const qint64 docB = invoice(u"Papir"_s);
    const qint64 b1 = payment(docB, 60, u"00"_s, u"racun"_s, QDate(2024, 3, 16));
    const TKonPlF* commitmentDialog = nullptr;
    const TKonPlF* requestDialog = nullptr;
    // The first command leaves typed numbers behind.
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([&](TKonPlF& d) {
            commitmentDialog = &d;
            newCommitment(u"654321"_s)(d);
        });
        dialogs.then([&](TKonPlF& d) {
            requestDialog = &d;
            newRequest(u"123456"_s)(d);
        });
        invoices::GeneratePaymentRequest(on(docA, a1));
        EXPECT_EQ(p.problems(), "");
    }
    const QString header = QString::number(value(u"select Record from Kor1God2024.priloggla"_s).toLongLong());
    // The second chooses the existing commitment and the existing request
    // of its invoice.
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([&](TKonPlF& d) {
            EXPECT_EQ(&d, commitmentDialog) << "the commitment dialog is kept";
            EXPECT_EQ(d.Edit4->text(), u""_s);
            EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 3, 20));
            ASSERT_EQ(d.ComboBox2->count(), 1);
            // The invoice's own commitment is proposed, with its document.
            EXPECT_TRUE(d.RadioButton2->isChecked());
            EXPECT_EQ(d.ComboBox2->currentText(), u"654321  dok. 1/2024, 100,00"_s);
            existingCommitment(u"654321"_s)(d);
        });
        dialogs.then([&](TKonPlF& d) {
            EXPECT_EQ(&d, requestDialog) << "the request dialog is kept";
            EXPECT_EQ(d.Edit3->text(), u""_s);
            EXPECT_TRUE(d.RadioButton3->isChecked());
            ASSERT_EQ(d.ComboBox4->count(), 1);
            EXPECT_EQ(d.ComboBox4->itemText(0), u"123456 @"_s + header);
            d.RadioButton4->setChecked(true);
            d.BitBtn1->click();
        });
        invoices::GeneratePaymentRequest(on(docA, a2));
        EXPECT_EQ(p.problems(), "");
    }
    // The third, on another invoice and date, sees none of the first
    // invoice's requests and none of the earlier choices: the first
    // invoice's commitment is offered with its document, and a new one is
    // proposed, which the user takes.
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([&](TKonPlF& d) {
            EXPECT_EQ(d.windowTitle(), u"Izbor zahteva za preuzimanje obaveze"_s);
            EXPECT_TRUE(d.RadioButton1->isChecked());
            EXPECT_TRUE(d.RadioButton2->isEnabled());
            EXPECT_EQ(d.ComboBox2->currentText(), u"654321  dok. 1/2024, 140,00"_s);
            EXPECT_FALSE(d.GroupBox2->isVisibleTo(&d));
            d.BitBtn1->click();
        });
        dialogs.then([&](TKonPlF& d) {
            EXPECT_EQ(d.windowTitle(), u"Izbor zahteva za placanje sa preuzetom obavezom"_s);
            EXPECT_EQ(d.DateTimePicker2->date(), QDate(2024, 3, 16));
            EXPECT_EQ(d.ComboBox4->count(), 0);
            EXPECT_FALSE(d.RadioButton4->isEnabled());
            EXPECT_TRUE(d.RadioButton3->isChecked());
            EXPECT_FALSE(d.BitBtn2->isVisibleTo(&d));
            d.BitBtn1->click();
        });
        invoices::GeneratePaymentRequest(on(docB, b1));
        EXPECT_EQ(p.problems(), "");
    }
    // The third request is counted on from the highest of the series, not
    // typed again.
    EXPECT_EQ(text(u"select group_concat(concat(r.Record, ':', r.ZahtevBroj, '/', r.ObavezaBroj) order by r.Record) "
                   "from Kor1God2024.ulplacanja r"_s)
                  .toStdString(),
              (QString::number(a1) + u":123456/654321,"_s + QString::number(a2) + u":123456/654321,"_s
               + QString::number(b1) + u":123457/120001"_s)
                  .toStdString());
    EXPECT_EQ(text(u"select group_concat(concat(BrojZahteva, ':', Iznos) order by BrojZahteva) from "
                   "Kor1God2024.priloggla5"_s),
              u"120001:60.000,654321:140.000"_s);
}

TEST_P(PaymentRequests, AKeptDialogOffersNoYearOnceTheNextYearOptionIsOff)
{
    nextYearDatabase();
    const qint64 doc = invoice();
    const qint64 first = payment(doc, 70);
    const qint64 second = payment(doc, 30);
    setNextYearOption(true);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitmentInNextYear());
        dialogs.then(newRequestInNextYear());
        invoices::GeneratePaymentRequest(on(doc, first));
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_EQ(rows(u"priloggla5"_s, u"Kor1God2025"_s), 1);
    // Without the option the lists are the active year's: the commitment
    // of 2025 chosen last time is not offered.
    setNextYearOption(false);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then([](TKonPlF& d) {
            EXPECT_EQ(d.ComboBox6->count(), 0);
            EXPECT_FALSE(d.ComboBox6->isVisibleTo(&d));
            EXPECT_EQ(d.ComboBox2->count(), 0);
            EXPECT_FALSE(d.RadioButton2->isEnabled());
            newCommitment()(d);
        });
        dialogs.then([](TKonPlF& d) {
            EXPECT_EQ(d.ComboBox5->count(), 0);
            EXPECT_FALSE(d.ComboBox5->isVisibleTo(&d));
            newRequest()(d);
        });
        invoices::GeneratePaymentRequest(on(doc, second));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(rows(u"priloggla5"_s), 1);
    EXPECT_EQ(rows(u"priloggla"_s), 1);
    EXPECT_EQ(paymentValue(second, u"concat(ZahtevBroj, '/', coalesce(god, '-'))"_s), u"120001/-"_s);
}

TEST_P(PaymentRequests, AKeptRequestDialogWhoseListCannotBeReadOffersNoEarlierRequest)
{
    const qint64 doc = invoice();
    const qint64 first = payment(doc, 100);
    const qint64 second = payment(doc, 40);
    const qint64 third = payment(doc, 10);
    for (const qint64 pay : {first, second}) {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(pay == first ? newCommitment() : existingCommitment(u"120001"_s));
        dialogs.then([pay, first](TKonPlF& d) {
            EXPECT_EQ(d.ComboBox4->count(), pay == first ? 0 : 1);
            newRequest()(d);
        });
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
    }
    // The list of the third payment's requests fails: the chooser shows the
    // error and offers a new request only, not the list shown last time.
    y(u"rename table priloggla to priloggla_away"_s);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(existingCommitment(u"120001"_s));
        p.expectMessage();
        dialogs.then([](TKonPlF& d) {
            EXPECT_EQ(d.ComboBox4->count(), 0);
            EXPECT_FALSE(d.RadioButton4->isEnabled());
            EXPECT_TRUE(d.RadioButton3->isChecked());
            d.reject();
        });
        invoices::GeneratePaymentRequest(on(doc, third));
        EXPECT_EQ(p.problems(), "");
    }
    y(u"rename table priloggla_away to priloggla"_s);
    EXPECT_EQ(paymentValue(third, u"coalesce(ZahtevBroj, '-')"_s), u"-"_s);
}

TEST_P(PaymentRequests, ClosingTheRequestDialogWritesNothingAndTheNextRunAsksAgain)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 100);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then([](TKonPlF& d) { d.reject(); });
        invoices::GeneratePaymentRequest(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(rows(u"priloggla5"_s), 0);
    EXPECT_EQ(paymentValue(pay, u"coalesce(ObavezaBroj, '-')"_s), u"-"_s);

    // A typed request number that another workstation takes after the
    // dialog accepted it refuses the whole command: the commitment is not
    // left behind either.
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then([this](TKonPlF& d) {
            newRequest(u"123456"_s)(d);
            y(u"insert into priloggla (BrojZahteva, BrojNaloga) values ('123456', 123456)"_s);
        });
        p.expectMessage();
        ui::runGuarded([&] { invoices::GeneratePaymentRequest(on(doc, pay)); });
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.back().text, u"Uneseni broj zahteva za plaćanje već postoji.\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(rows(u"priloggla5"_s), 0);
    EXPECT_EQ(rows(u"priloggla"_s), 1);
    EXPECT_EQ(paymentValue(pay, u"coalesce(ZahtevBroj, '-')"_s), u"-"_s);
}

// The Treasury refuses a request that names no recipient's account: the
// command refuses it before anything is written, whether the document lacks
// its supplier or his account from the start or loses it while the dialogs
// are open.
TEST_P(PaymentRequests, ARequestWithoutTheSupplierOrHisAccountIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* what;
        const char* column;  // the document's column emptied
        bool whileAsked;     // emptied while the request dialog is open
        const char* refusal; // the line naming what is missing
    } cases[] = {
        {"no account", "RacunDob", false, "Dobavljač [00042] nema račun: „Račun dobavljača:” na ulaznom računu."},
        {"no supplier", "SifraPartnera", false, "Nije unesen dobavljač: „Dobavljač:” na ulaznom računu."},
        {"account gone while asked", "RacunDob", true,
         "Dobavljač [00042] nema račun: „Račun dobavljača:” na ulaznom računu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 doc = invoice();
        const qint64 pay = payment(doc, 100);
        const QString empty = u"update ulracuni set "_s + QString::fromLatin1(c.column) + u"='' where Record="_s
            + db::sql::integer(doc);
        if (!c.whileAsked)
            y(empty);
        {
            ui::ScriptedPrompter p;
            DialogScript<TKonPlF> dialogs(p);
            if (c.whileAsked) {
                dialogs.then(newCommitment());
                dialogs.then([&](TKonPlF& d) {
                    y(empty);
                    newRequest()(d);
                });
            }
            p.expectMessage();
            invoices::GeneratePaymentRequest(on(doc, pay));
            EXPECT_TRUE(dialogs.done());
            EXPECT_EQ(p.problems(), "");
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_EQ(p.prompts.back().text, u"Zahtevi nisu napravljeni:\r\n"_s + QString::fromUtf8(c.refusal)
                                                 + u"\r\nOperacija otkazana."_s);
        }
        for (const QString& table : {u"priloggla"_s, u"prilogstavke"_s, u"priloggla5"_s, u"prilogstavke5"_s})
            EXPECT_EQ(rows(table), 0) << table.toStdString();
        EXPECT_EQ(paymentValue(pay, u"concat(coalesce(ObavezaBroj, '-'), coalesce(ZahtevBroj, '-'))"_s), u"--"_s);
    }
}

TEST_P(PaymentRequests, AFullSeriesOfThePrefixRefusesTheCommandAndWritesNothing)
{
    // After 129999 the next number of prefix 12 would be 130000, outside
    // the series: the commitment of 129999 is written first, the request
    // then has no number left, and the whole command is refused.
    y(u"insert into priloggla5 (BrojZahteva, BrojNaloga) values ('129998', 129998)"_s);
    y(u"insert into priloggla (BrojZahteva, BrojNaloga) values ('129999', 129999)"_s);
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 100);
    {
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then([](TKonPlF& d) { newRequest()(d); });
        p.expectMessage();
        ui::runGuarded([&] { invoices::GeneratePaymentRequest(on(doc, pay)); });
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.back().text, u"Brojevi zahteva sa prefiksom 12 su iscrpljeni (najveći broj je 129999)."
                                         "\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(rows(u"priloggla5"_s), 1);
    EXPECT_EQ(rows(u"priloggla"_s), 1);
    EXPECT_EQ(paymentValue(pay, u"coalesce(ObavezaBroj, '-')"_s), u"-"_s);
}

TEST_P(PaymentRequests, InNextYearModeTheRequestGoesIntoTheChosenYearAndThePaymentRecordsIt)
{
    nextYearDatabase();
    setNextYearOption(true);
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 70);
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitmentInNextYear());
    dialogs.then(newRequestInNextYear());
    invoices::GeneratePaymentRequest(on(doc, pay));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(rows(u"priloggla"_s), 0);
    EXPECT_EQ(rows(u"priloggla5"_s), 0);
    EXPECT_EQ(text(u"select concat(BrojZahteva, '/', strOpis) from Kor1God2025.priloggla5"_s),
              u"120001/Ulazni racun"_s);
    EXPECT_EQ(text(u"select concat(g.BrojZahteva, '/', s.BrojZahteva, '/', s.Iznos) from Kor1God2025.priloggla g, "
                   "Kor1God2025.prilogstavke s where s.RecFin=g.Record"_s),
              u"120001/120001/70.000"_s);
    EXPECT_EQ(paymentValue(pay, u"concat(ZahtevBroj, '/', god)"_s), u"120001/2025"_s);
}

TEST_P(PaymentRequests, AnAdvancePaymentIsRequestedAsAnAdvanceWithTheAccountOfItsPurpose)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, konto2) values ('Namene', '004N', 4, 'Oprema', "
      "'123211')"_s);
    y(u"insert into ulavansi (BrojRacuna, vrsta, SifraPartnera, RacunDob, BrojDok, Opis, Namena, DatumDPO, "
      "IznosSaPDV) values (3, 'Racuni za date avanse', '00042', '160-1-11', '3/2024', 'Avans', '004N', '2024-03-04', "
      "500)"_s);
    const qint64 doc = value(u"select max(Record) from Kor1God2024.ulavansi"_s).toLongLong();
    const qint64 pay = payment(doc, 500, u"00"_s, u"avans"_s);
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment());
    dialogs.then(newRequest());
    invoices::GeneratePaymentRequest(on(doc, pay, u"avans"_s));
    EXPECT_EQ(p.problems(), "");
    const bool standard = GetParam() == core::Edition::Standard;
    EXPECT_EQ(text(u"select concat_ws('|', strDocType, PratecaDokumentacija, vrstaDod, strSvrha) "
                   "from Kor1God2024.priloggla"_s),
              u"02|Predracun|avans|Ulazni avansni racun"_s);
    // An advance's request line is dated by the commitment too.
    EXPECT_EQ(text(u"select concat_ws('|', coalesce(DatPl, '-'), coalesce(EK2, '-')) from Kor1God2024.prilogstavke"_s),
              u"2024-03-20|"_s + (standard ? u"-"_s : u"123211"_s));
    EXPECT_EQ(paymentValue(pay, u"ZahtevBroj"_s), u"120001"_s);
}

// A payment's purpose may hold 255 characters; the request generated from
// it takes the whole purpose (a shorter column failed the whole command). A
// year that reached this version while the column was narrower
// (varchar(105)) gets the wide one at the next start of the program.
TEST_P(PaymentRequests, ThePurposeOfTheRequestHoldsTheWholePurposeOfThePayment)
{
    const struct {
        const char* name;
        bool narrowYear; // the year's column is varchar(105) before the program starts
        int length;
    } cases[] = {
        {"fresh year", false, 255},
        {"year with the narrow column, after the next start", true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& table : {u"priloggla"_s, u"prilogstavke"_s, u"priloggla5"_s, u"prilogstavke5"_s})
            y(u"delete from "_s + table);
        if (c.narrowYear) {
            y(u"alter table priloggla modify strSvrha varchar(105) DEFAULT NULL"_s);
            // What the start does for every year, whatever its version.
            podaci->budzet.commit();
            schema::WidenYearColumns(admin);
            EXPECT_EQ(text(u"select column_type from information_schema.columns where table_schema='kor1god2024' "
                           "and table_name='priloggla' and column_name='strSvrha'"_s),
                      u"varchar(255)"_s);
        }
        const qint64 doc = invoice(u"Toner"_s);
        const qint64 pay = payment(doc, 100);
        const QString purpose =
            QString(u"Placanje po racunu za potrosni materijal i usluge odrzavanja; "_s).repeated(4).left(c.length);
        y(u"update ulplacanja set strSvrha="_s + db::sql::text(purpose) + u" where Record="_s + db::sql::integer(pay));
        {
            ui::ScriptedPrompter p;
            DialogScript<TKonPlF> dialogs(p);
            dialogs.then(newCommitment());
            dialogs.then(newRequest());
            invoices::GeneratePaymentRequest(on(doc, pay));
            EXPECT_TRUE(dialogs.done());
            EXPECT_EQ(p.problems(), "");
        }
        ASSERT_EQ(rows(u"priloggla"_s), 1);
        EXPECT_EQ(text(u"select strSvrha from Kor1God2024.priloggla"_s), purpose);
    }
}

// An invoice and an advance invoice may have the same key in their own
// tables: each payment's request takes the partner, the number and the
// reference of its own kind of document.
TEST_P(PaymentRequests, ARequestTakesItsDocumentFromTheTableOfThePaymentsKind)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, konto2) values ('Namene', '004N', 4, 'Oprema', "
      "'123211')"_s);
    y(u"insert into ulracuni (Record, BrojRacuna, vrsta, SifraPartnera, RacunDob, Poziv, Modul, BrojDok, Opis, "
      "DatumDPO, IznosSaPDV) values (77, 1, 'Novi racun', '00042', '160-1-11', '97-111', 97, '7/R', 'Racun', "
      "'2024-03-02', 1000)"_s);
    y(u"insert into ulavansi (Record, BrojRacuna, vrsta, SifraPartnera, RacunDob, Poziv, Modul, BrojDok, Opis, Namena, "
      "DatumDPO, IznosSaPDV) values (77, 2, 'Racuni za date avanse', '00043', '160-2-22', '97-222', 97, '7/A', "
      "'Avans', '004N', '2024-03-04', 1000)"_s);
    const struct {
        const char* kind;
        const char* header; // SifraKomitenta|RacunKomitenta|GenBroj|BrojDok
    } cases[] = {{"racun", "00042|160-1-11|97-111|7/R"}, {"avans", "00043|160-2-22|97-222|7/A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        const qint64 pay = payment(77, 100, u"00"_s, kind);
        ui::ScriptedPrompter p;
        DialogScript<TKonPlF> dialogs(p);
        dialogs.then(newCommitment());
        dialogs.then(newRequest());
        invoices::GeneratePaymentRequest(on(77, pay, kind));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(text(u"select concat_ws('|', SifraKomitenta, RacunKomitenta, GenBroj, BrojDok) from "
                       "Kor1God2024.priloggla where RecFinDod="_s
                       + db::sql::integer(pay)),
                  QString::fromLatin1(c.header));
        // The payment as the command reads it, plainly and locked.
        for (const bool locked : {false, true}) {
            const std::optional<invoices::PaymentRow> row = invoices::ReadPaymentRow(podaci->budzet, pay, locked);
            ASSERT_TRUE(row);
            EXPECT_EQ(QStringList({row->partner, row->partnerAccount, row->reference, row->documentNumber})
                          .join(u'|'),
                      QString::fromLatin1(c.header))
                << (locked ? "locked" : "plain");
            EXPECT_EQ(row->purposeCode, kind == u"avans"_s ? u"004N"_s : QString());
            if (locked) {
                // The payment is locked, its document is not: another
                // workstation still edits the invoice or the advance.
                admin.exec(u"set session innodb_lock_wait_timeout=1"_s);
                EXPECT_NO_THROW(admin.exec(u"update Kor1God2024."_s
                                           + (kind == u"avans"_s ? u"ulavansi"_s : u"ulracuni"_s)
                                           + u" set Opis=concat(Opis, '.') where Record=77"_s));
                admin.rollback();
                admin.exec(u"set session innodb_lock_wait_timeout=default"_s);
            }
            podaci->budzet.rollback();
        }
    }
}

// The locked read brings the document's columns packed into one text: each
// value reads back as the plain read gives it, NULL apart from an empty text,
// letters of the code page, the packing's own separators inside a text.
TEST_P(PaymentRequests, TheLockedReadGivesTheDocumentsColumnsAsThePlainReadDoes)
{
    const struct {
        const char* values; // SifraPartnera, RacunDob, Poziv, Modul, BrojDok, Opis, Namena, DatumDPO
        bool nullTexts;
    } cases[] = {
        {"'00042', '160-1-11', '97-111', 97, '7/R', 'Račun, šđčćž ŠĐČĆŽ', '004N', '2024-03-02'", false},
        {"NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL", true},
        {"'', '', '', 0, '', '', '', '2024-12-31'", false},
        {"'-', ',', '2D', NULL, 'a,b,-', '''x'' \\\\ \"y\"', ' ', NULL", false},
    };
    const auto shown = [](const invoices::PaymentRow& r) {
        QStringList out;
        for (const QString& t : {r.partner, r.partnerAccount, r.reference, r.documentNumber, r.description,
                                 r.purposeCode})
            out << (t.isNull() ? u"NULL"_s : u'<' + t + u'>');
        out << (r.model.isNull() ? u"NULL"_s : r.model.toString() + u'(' + QString::fromLatin1(r.model.typeName()) + u')');
        out << (r.dpoDate.isNull() ? u"NULL"_s : r.dpoDate.toString(Qt::ISODate));
        return out.join(u'|');
    };
    qint64 key = 80;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        ++key;
        for (const QString& kind : {u"racun"_s, u"avans"_s}) {
            y(u"insert into "_s + (kind == u"avans"_s ? u"ulavansi"_s : u"ulracuni"_s)
              + u" (Record, SifraPartnera, RacunDob, Poziv, Modul, BrojDok, Opis, Namena, DatumDPO) values ("_s
              + db::sql::integer(key) + u", "_s + QString::fromUtf8(c.values) + u')');
            const qint64 pay = payment(key, 100, u"00"_s, kind);
            const std::optional<invoices::PaymentRow> plain = invoices::ReadPaymentRow(podaci->budzet, pay, false);
            const std::optional<invoices::PaymentRow> locked = invoices::ReadPaymentRow(podaci->budzet, pay, true);
            podaci->budzet.rollback();
            ASSERT_TRUE(plain && locked);
            EXPECT_EQ(shown(*locked).toStdString(), shown(*plain).toStdString()) << kind.toStdString();
            EXPECT_EQ(locked->description.isNull(), c.nullTexts) << kind.toStdString();
            EXPECT_EQ(locked->model.isNull(), c.nullTexts || key == 84) << kind.toStdString();
        }
    }
    // The values as stored.
    const std::optional<invoices::PaymentRow> first = invoices::ReadPaymentRow(
        podaci->budzet, value(u"select min(Record) from Kor1God2024.ulplacanja where RecGla=81"_s).toLongLong(), true);
    podaci->budzet.rollback();
    ASSERT_TRUE(first);
    EXPECT_EQ(QStringList({first->partner, first->partnerAccount, first->description}).join(u'|'),
              u"00042|160-1-11|Račun, šđčćž ŠĐČĆŽ"_s);
    EXPECT_EQ(first->model.toLongLong(), 97);
    EXPECT_EQ(first->dpoDate, QDate(2024, 3, 2));
    const std::optional<invoices::PaymentRow> odd = invoices::ReadPaymentRow(
        podaci->budzet, value(u"select min(Record) from Kor1God2024.ulplacanja where RecGla=84"_s).toLongLong(), true);
    podaci->budzet.rollback();
    ASSERT_TRUE(odd);
    EXPECT_EQ(QStringList({odd->partner, odd->partnerAccount, odd->reference, odd->documentNumber, odd->description,
                           odd->purposeCode})
                  .join(u'|'),
              u"-|,|2D|a,b,-|'x' \\ \"y\"| "_s);
}

TEST_P(PaymentRequests, TheRequestChooserListsTheDaysRequestsOfTheInvoicesPaymentsWholeAcrossItsPages)
{
    const qint64 doc = invoice();
    const qint64 other = invoice(u"Druga nabavka"_s);
    // 230 payments of the invoice with requests, every second request
    // number on two headers, every seventh paid on another day; a payment
    // of another invoice and one whose request is a transfer request.
    y(u"insert into ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, ZahtevBroj, zahtevTabela) select "_s
      + db::sql::integer(doc) + u", 'racun', '2024-03-15', 10, lpad(seq, 6, '0'), '' from seq_1_to_230"_s);
    y(u"insert into priloggla (BrojZahteva, DatumIsplate) select lpad(seq, 6, '0'), if(seq % 7 = 0, '2024-03-16', "
      "'2024-03-15') from seq_1_to_230 union all select lpad(seq, 6, '0'), '2024-03-15' from seq_1_to_230 "
      "where seq % 2 = 0"_s);
    y(u"insert into ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, ZahtevBroj, zahtevTabela) values ("_s
      + db::sql::integer(other) + u", 'racun', '2024-03-15', 10, '000001', ''), ("_s + db::sql::integer(doc)
      + u", 'racun', '2024-03-15', 10, '900001', '1')"_s);
    y(u"insert into priloggla1 (BrojZahteva, DatumIsplate) values ('900001', '2024-03-15')"_s);
    admin.commit();

    // What one full read gives, in the payments' order.
    const auto everyEntry = [&](const QString& headers, const QString& mark) {
        QStringList entries;
        for (const auto& row :
             admin.query(u"select concat(p.ZahtevBroj, ' @', z.Record) from Kor1God2024.ulplacanja p join "_s
                         "Kor1God2024."_s + headers + u" z on z.BrojZahteva=p.ZahtevBroj where p.RecGla="_s
                         + db::sql::integer(doc) + u" and p.zahtevTabela="_s + mark
                         + u" and z.DatumIsplate='2024-03-15' order by p.Record, z.Record"_s)
                 .rows)
            entries << row[0].toString();
        return entries;
    };
    const auto shown = [&](const QString& mode) {
        TKonPlF d(*podaci);
        d.ChooserMode = mode;
        d.InvoiceKey = doc;
        d.DateTimePicker2->setDate(QDate(2024, 3, 15));
        d.DateTimePicker2Change();
        const int first = d.ComboBox4->count();
        QAbstractItemModel* model = d.ComboBox4->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QStringList entries;
        for (int i = 0; i < d.ComboBox4->count(); ++i)
            entries << d.ComboBox4->itemText(i);
        EXPECT_EQ(d.RadioButton4->isEnabled(), !entries.isEmpty()) << mode.toStdString();
        EXPECT_EQ(d.ComboBox4->currentIndex(), entries.isEmpty() ? -1 : 0) << mode.toStdString();
        return std::pair{first, entries};
    };
    const QStringList expected = everyEntry(u"priloggla"_s, u"''"_s);
    ASSERT_EQ(expected.size(), 230 - 32 + 115);
    const auto [first, entries] = shown(u"SPORacun"_s);
    // The chooser opens with a page and reads the rest as it is shown.
    EXPECT_LT(first, expected.size());
    EXPECT_GT(first, 0);
    EXPECT_EQ(entries, expected);
    const QStringList transfers = shown(u"BPORacun"_s).second;
    EXPECT_EQ(transfers, everyEntry(u"priloggla1"_s, u"'1'"_s));
    ASSERT_EQ(transfers.size(), 1);
    EXPECT_TRUE(transfers[0].startsWith(u"900001 @"_s));
}

TEST_P(PaymentRequests, AnOverrunLetThroughIsWarnedOfOnceNamingTheOptionThatRefusesIt)
{
    admin.exec(u"update konfiguracija.opcije set AprKvZabrana=0"_s);
    admin.commit();
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    const qint64 doc = invoice();
    // Beyond the quotas up to March (3 000 000,00) by 500 000,00; the
    // commitment and the request of March weigh it on the same line.
    const qint64 pay = payment(doc, 3.5e6);
    admin.commit();
    ui::ScriptedPrompter p;
    DialogScript<TKonPlF> dialogs(p);
    dialogs.then(newCommitment());
    dialogs.then(newRequest());
    p.expectMessage();
    invoices::GeneratePaymentRequest(on(doc, pay));
    EXPECT_EQ(p.problems(), "") << "one warning only";
    const QStringList shown = programtest::messagesShown(p);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Upozorenje!!!\r\nIznos je prekoracio dozvoljenu kvotu"_s)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(u"opcija \"Aproprijacije i kvote (zabrana)\" nije uključena"_s))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(u"\"Servis programa\" → \"Servis programa\" → \"Opcije...\""_s))
        << shown[0].toStdString();
    EXPECT_FALSE(paymentValue(pay, u"ZahtevBroj"_s).isEmpty()) << "let through";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PaymentRequests,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
