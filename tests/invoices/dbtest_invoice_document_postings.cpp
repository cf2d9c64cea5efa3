// "Knjiženje racuna" and "Otknjižavanje racuna" of the invoice form: the
// order an invoice or advance invoice is posted with in both schemes and
// editions, the refusals of final invoices, and the undo.

#include "invoice_posting_world.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using invoicetest::InvoicePostingWorld;

// The kind text that turns a document into a final invoice: `finalInvoice` passes it to
// `addDocument`, and the refusal of an uncovered final invoice quotes it in brackets, so both must
// keep the same spelling.
const QString kFinal = u"Konacni racun po racunu datih avansa"_s;

// Each test builds documents, queues the answers to the dialogs, runs the command and then reads
// the rows written to Kor1God2024. `post` is for postings that must succeed, `refusalOf` for those
// that must end in a message.
class InvoiceDocumentPostings : public InvoicePostingWorld {
protected:
    /// "Knjiženje racuna" with the dialogs accepted as they open: the
    /// classification dialog of the program-budget edition's invoices first.
    void post(bool advance, qint64 document, qint64 payment = 0, bool classification = true)
    {
        // The prompter has to exist, with its answers queued in the order the dialogs open, before
        // `PostDocument` runs.
        ui::ScriptedPrompter p;
        if (classification)
            p.expectModal(QDialog::Accepted);
        // The chooser of the order to post into, which opens in both editions and for advance
        // invoices too.
        p.expectModal(QDialog::Accepted);
        invoices::PostDocument(context(advance, document, payment));
        EXPECT_EQ(p.problems(), "");
    }

    // `dialogs` is how many dialogs are accepted before the refusal appears: 0 for a document that
    // is already posted, 2 for a final invoice refused after the classification and the chooser.
    // Returns the text of the last prompt, or an empty string when nothing was prompted, so that
    // the caller's comparison fails instead of reading an empty list.
    QString refusalOf(bool advance, qint64 document, int dialogs)
    {
        ui::ScriptedPrompter p;
        for (int i = 0; i < dialogs; ++i)
            p.expectModal(QDialog::Accepted);
        p.expectMessage();
        invoices::PostDocument(context(advance, document));
        EXPECT_EQ(p.problems(), "");
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    }

    /// A final invoice of `amount` with an advance invoice of `advance`
    /// closed into it.
    qint64 finalInvoice(double amount, double advance, const QString& namena = u"N01"_s)
    {
        const qint64 invoice = addDocument(false, amount, kFinal, namena);
        const qint64 a = addDocument(true, advance, u"Racuni za date avanse"_s, namena);
        // Closing is a link stored on the advance's row: `zaklj` is set and `RecGla` takes the
        // invoice's Record. Both documents must exist first, since the update needs both Records.
        admin.exec(u"update Kor1God2024.ulavansi set zaklj=1, RecGla="_s + db::sql::integer(invoice)
                   + u" where Record="_s + db::sql::integer(a));
        return invoice;
    }
};

TEST_F(InvoiceDocumentPostings, AfterAPostingTheListHoldsTheDocumentsRowAsAFullReadGivesIt)
{
    // A second document, so that the count and the `locate` at the end of each pass show that the
    // rest of the list survived.
    const qint64 other = addDocument(false, 100);
    const qint64 invoice = addDocument(false, 2400);
    db::Dataset& docs = ds(u"UlRacun"_s);
    // Snapshot of the dataset's current row, one name=value entry per field; it depends on where
    // the cursor stands.
    const auto row = [&] {
        QStringList values;
        for (const db::Field* f : docs.fields())
            values << f->name() + u'=' + f->asString();
        return values;
    };
    // Posting comes first because the undo needs an order to delete; the second pass starts from
    // the row the first one left.
    for (const bool posting : {true, false}) {
        // The returned context is dropped: the call only prepares the dataset before `row` reads
        // it.
        context(false, invoice);
        const QStringList before = row();
        if (posting) {
            post(false, invoice);
        } else {
            ui::ScriptedPrompter p;
            p.expectMessage(ui::Button::Yes);
            invoices::UnpostDocument(context(false, invoice));
            EXPECT_EQ(p.problems(), "");
        }
        // Fatal on purpose: with the cursor on another document the comparisons below would mean
        // nothing.
        ASSERT_EQ(docs.field(u"Record"_s).asInteger(), invoice);
        // Taken before the refresh, so it holds what the command itself left in the list.
        const QStringList after = row();
        // Keeps the test from passing on a stale row: FinBroj goes from 0 to 1 on posting and back
        // to 0 on undo.
        EXPECT_NE(after, before) << (posting ? "posting" : "undo"); // FinBroj
        (*w)->RefreshKeepPosition(docs);
        EXPECT_EQ(row(), after) << (posting ? "posting" : "undo");
        EXPECT_EQ(docs.recordCount(), 2);
        EXPECT_TRUE(docs.locate(u"Record"_s, other));
    }
}

TEST_F(InvoiceDocumentPostings, ANewInvoiceIsPostedOnceAndUnposted)
{
    const qint64 invoice = addDocument(false, 2400);
    post(false, invoice);
    EXPECT_EQ(order(1), (QStringList{u"131211 D 2.400,00 C 0,00 N01"_s, u"252111 D 0,00 C 2.400,00 D001"_s}));
    EXPECT_EQ(text(u"select concat_ws('/', SifraDokumenta, Broj, Datum, Opis, VrstaDod, RecFinDod, dug, potrazuje) "
                   "from Kor1God2024.finglava"_s),
              u"016X3/1/2024-03-20/UR br. 7 | Vez. dok: F-7/ulracun/"_s + QString::number(invoice)
                  + u"/2400.000/2400.000"_s);
    // Both lines carry the link to the invoice and its description, not only the order's header.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where VrstaDod='ulracun' and RecFinDod="_s
                     + db::sql::integer(invoice) + u" and Opis='UR br. 7 | Vez. dok: F-7'"_s),
              2);
    EXPECT_EQ(number(u"select FinBroj from Kor1God2024.ulracuni"_s), 1);
    // No dialog is expected here: the refusal comes before the first one opens.
    EXPECT_EQ(refusalOf(false, invoice, 0), u"Racun je vec proknjižen.\r\nOperacija otkazana."_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke"_s), 2);

    // One prompter serves both undo calls, so the second message is queued only after the first
    // call is checked, and is read as the last prompt.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    invoices::UnpostDocument(context(false, invoice));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(number(u"select FinBroj from Kor1God2024.ulracuni"_s), 0);
    p.expectMessage();
    invoices::UnpostDocument(context(false, invoice));
    EXPECT_EQ(p.prompts.back().text, u"Ulazni racun nije proknjizen, tako da ne mozete obrisati nepostojeci nalog za "
                                     "knjizenje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(InvoiceDocumentPostings, FinalInvoicesInTheBasicScheme)
{
    // Covered by its advances: two zero lines on 131211.
    const qint64 covered = finalInvoice(1000, 1000);
    post(false, covered);
    EXPECT_EQ(order(1), (QStringList{u"131211 D 0,00 C 0,00 N01"_s, u"131211 D 0,00 C 0,00 N01"_s}));
    // The rest after the advances, into the day's order the chooser offers.
    const qint64 rest = finalInvoice(1000, 600.40);
    post(false, rest);
    EXPECT_EQ(order(1), (QStringList{u"131211 D 0,00 C 0,00 N01"_s, u"131211 D 0,00 C 0,00 N01"_s,
                                     u"131211 D 399,60 C 0,00 N01"_s, u"252111 D 0,00 C 399,60 D001"_s}));
    EXPECT_EQ(text(u"select group_concat(FinBroj order by Record) from Kor1God2024.ulracuni"_s), u"1,1"_s);
    // Without an advance invoice it is refused.
    const qint64 alone = addDocument(false, 1000, kFinal);
    EXPECT_EQ(refusalOf(false, alone, 2), u"Ovaj racun je [Konacni racun po racunu datih avansa], a za njega mora biti "
                                          "vezan neki racun za date avanse.\r\nOperacija otkazana."_s);
    // A refusal after two accepted dialogs must leave no trace: the invoice keeps FinBroj 0 and no
    // second order appears.
    EXPECT_EQ(number(u"select FinBroj from Kor1God2024.ulracuni where Record="_s + db::sql::integer(alone)), 0);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 1);
    expectOrdersBalance();
}

TEST_F(InvoiceDocumentPostings, TheExtendedSchemeClosesAdvancesAndCarriesTheChosenClassification)
{
    setOption(u"AvansiNovi"_s, 1);
    // Fixed assets: the class-0 account of the advance's payment and its pair.
    const qint64 invoice = finalInvoice(1000, 600, u"004N"_s);
    // Reads a single value, so it has to run while this is the only advance invoice; `other` below
    // adds another.
    const qint64 advance = number(u"select Record from Kor1God2024.ulavansi"_s);
    addPayment(advance, u"avans"_s, 600, u"512111"_s, u"120001"_s, u", Konto0"_s, u", '011111'"_s);
    // The codes NP1 and SP1 are given only here, and the count below finds them on all 8 lines of
    // the order.
    const qint64 payment = addPayment(invoice, u"racun"_s, 400, u"512111"_s, u"120002"_s,
                                      u", strNepokr_Sifra, strStariProjekatSifra"_s, u", 'NP1', 'SP1'"_s);
    post(false, invoice, payment);
    // With an invoice of 1000 and an advance of 600, 131212 is debited 1000 and credited 600, and
    // 252111 is credited 1000 and debited 600: each keeps 400, the amount of the invoice's own
    // payment. Debits and credits both add up to 3200.
    EXPECT_EQ(order(1), (QStringList{u"311111 D 0,00 C 1.000,00"_s, u"011111 D 1.000,00 C 0,00"_s,
                                     u"131212 D 1.000,00 C 0,00"_s, u"252111 D 0,00 C 1.000,00 D001"_s,
                                     u"252111 D 600,00 C 0,00 D001"_s, u"015111 D 0,00 C 600,00 D001"_s,
                                     u"291212 D 600,00 C 0,00"_s, u"131212 D 0,00 C 600,00"_s}));
    // The dialog starts from the invoice's payment; its choice is on every line.
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where sifraDir='12345' and SifraIndir='00001' and "
                     "FK='760' and PEK='00' and IzF='01' and PIF='00' and strProgram_Sifra='0101' and PASifra='0001' "
                     "and strEvidRacSifra='ER1' and strAnalitika2='NP1' and strStariProjekatSifra='SP1'"_s),
              8);
    expectOrdersBalance();

    // Without a class-0 account on the advance's payments it is refused.
    const qint64 other = finalInvoice(500, 500, u"004N"_s);
    // This advance covers the invoice in full but has no payment row, hence no class-0 account to
    // take.
    EXPECT_EQ(refusalOf(false, other, 2),
              u"Konto klase 0 u placanjima u vezanom avansu nije popunjen.\r\nOperacija otkazana."_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finglava"_s), 1);
}

TEST_F(InvoiceDocumentPostings, AnAdvanceInvoiceTakesTheSourceChosenInTheChooser)
{
    setOption(u"knjObrSifre"_s, 1);
    const qint64 advance = addDocument(true, 800, u"Racuni za date avanse"_s);
    // An advance invoice opens no classification dialog, so only the chooser is accepted; the
    // source '01' checked below comes from it.
    post(true, advance, 0, false);
    EXPECT_EQ(order(1), (QStringList{u"123211 D 800,00 C 0,00 N01"_s, u"252111 D 0,00 C 800,00 D001"_s}));
    EXPECT_EQ(text(u"select concat_ws('/', SifraDokumenta, Opis, VrstaDod) from Kor1God2024.finglava"_s),
              u"017X3/RZDA br. 7 | Vez. dok: F-7/ulavans"_s);
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where IzF='01' and VrstaDod='UlAvans'"_s), 2);
    EXPECT_EQ(refusalOf(true, advance, 0), u"Racun za date avanse je vec proknjižen.\r\nOperacija otkazana."_s);
}

class StandardInvoiceDocumentPostings : public InvoiceDocumentPostings {
protected:
    // Replaces the inherited set-up, so the helpers above run against the standard edition.
    void SetUp() override { setUpInvoices(core::Edition::Standard); }
};

TEST_F(StandardInvoiceDocumentPostings, AnInvoiceIsBookedUnderTheFirmsCodes)
{
    setOption(u"AvansiNovi"_s, 1);
    // Written straight to the database, so the firm's dataset has to be refreshed before posting
    // can see the new FK.
    admin.exec(u"update konfiguracija.kor set FK='760' where Broj=1"_s);
    (*w)->MyAktFirma->refresh();
    const qint64 invoice = addDocument(false, 1000);
    const qint64 payment = addPayment(invoice, u"racun"_s, 1000, u"425111"_s, u"120001"_s);
    // No classification dialog: only the chooser.
    post(false, invoice, payment, false);
    // The extended scheme is on, yet an invoice without advances gets just two lines; unlike in
    // the other edition, the first ends without the purpose code.
    EXPECT_EQ(order(1), (QStringList{u"131211 D 1.000,00 C 0,00"_s, u"252111 D 0,00 C 1.000,00 D001"_s}));
    EXPECT_EQ(number(u"select count(*) from Kor1God2024.finstavke where IzF='' and SifraIndir='0000' and PEK='00' "
                     "and SP='' and PIF='00' and sifraDir='12345' and FK='760' and strEvidRacSifra='ER1' and "
                     "strProgram_Sifra='' and PASifra='' and strStariProjekatSifra is null"_s),
              2);
    EXPECT_EQ(refusalOf(false, invoice, 0), u"Račun je vec proknjižen.\r\nOperacija otkazana."_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
