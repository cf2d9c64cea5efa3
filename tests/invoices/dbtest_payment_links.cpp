// The manual links of a payment to a request and to a posting order, and
// their removal, through the program's own data module.

#include "invoice_request_world.h"

#include "budget/TabelaF.h"
#include "invoices/PaymentRequests.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using invoicetest::DialogScript;

// Links a payment by hand to a request and then to a posting order, and takes the links off again,
// in both editions. SetUp() stores one request in each of three request tables and one ledger
// order, and pick() plays the user's choice in the picker that a command opens. links() reads the
// payment's columns back as one string, so a test sees what a command changed and what it left
// alone. A posting link needs a request link beneath it, so links are made in that order and
// removed in reverse.
class PaymentLinks : public invoicetest::InvoiceRequestWorld {
protected:
    void SetUp() override
    {
        InvoiceRequestWorld::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so it is checked
        // here before rows are added to a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('komitent', '00042', 42, 'Dobavljac')"_s);
        y(u"insert into priloggla (BrojZahteva, SifraKomitenta, Iznos) values ('100003', '00042', 10)"_s);
        y(u"insert into priloggla1 (BrojZahteva, SifraKomitenta, Iznos) values ('100004', '00042', 10)"_s);
        y(u"insert into priloggla5 (BrojZahteva, SifraKomitenta, Iznos) values ('100005', '00042', 10)"_s);
        y(u"insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Dokument glavna knjige', '015X3', 'Placanje')"_s);
        y(u"insert into finglava (BrojKnjizenja, Broj, SifraDokumenta, VrstaKnjige, Opis) values (17, 1, '015X3', 'Pomocna', '')"_s);
        doc = invoice();
        pay = payment(doc, 10);
    }

    /// Double-clicks the row of `value` in column `column` of the picker.
    static std::function<void(budget::TTabelaF&)> pick(const QString& column, const QVariant& value)
    {
        // The column and value are captured by copy because the function runs later, when the
        // picker opens, and the arguments may be temporaries that are gone by then. If the row is
        // not found, the assertion leaves the function before the double click.
        return [column, value](budget::TTabelaF& t) {
            ASSERT_TRUE(t.dataSource()->locate(column, value));
            t.DBGrid1DblClick();
        };
    }

    /// The payment's link columns, "ZahtevBroj|zahtevTabela|ObavezaBroj|Rucno|finBroj|RucnoKnj|Placen".
    QString links()
    {
        // concat_ws leaves out NULL arguments, so coalesce keeps an empty place for them.
        // Otherwise the later fields would shift to the left.
        return paymentValue(pay, u"concat_ws('|', coalesce(ZahtevBroj, ''), coalesce(zahtevTabela, ''), "
                                 "coalesce(ObavezaBroj, ''), Rucno, finBroj, RucnoKnj, Placen)"_s);
    }

    qint64 doc = 0;
    qint64 pay = 0;
};

// The steps build on one another, since they use the same payment and each begins with the links
// left by the one before.
TEST_P(PaymentLinks, ARequestAndThenAPostingAreLinkedAndRemovedInTheirOrder)
{
    // No posting link before a request link.
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        invoices::LinkPostingByHand(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, GetParam() == core::Edition::Standard
                                         ? u"Prvo napravite vezu sa zahtevima za plaćanje.\r\nOperacija otkazana."_s
                                         : u"Prvo napravite vezu sa zahtevima za placanje.\r\nOperacija otkazana."_s);
    }
    // The kinds of request, each into its own mark; a picker closed
    // without a choice changes nothing.
    const struct {
        int item;
        QString number;
        QString expected;
    } cases[] = {
        {1, {}, u"|||0|0|0|0"_s},
        {1, u"100003"_s, u"100003|||1|0|0|0"_s},
        {0, u"100004"_s, u"100004|1||1|0|0|0"_s},
    };
    // The third case replaces the link of the second: 100004 takes the place of 100003 and
    // zahtevTabela becomes 1. A request link can thus be changed while no posting link exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        ui::ScriptedPrompter p;
        p.expectChoice(c.item);
        DialogScript<budget::TTabelaF> pickers(p);
        if (c.number.isEmpty())
            pickers.then([](budget::TTabelaF& t) { t.close(); });
        else
            pickers.then(pick(u"brojzahteva"_s, c.number));
        invoices::LinkRequestByHand(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].items.size(), 3);
        EXPECT_EQ(links(), c.expected);
    }
    // After a request without commitment no commitment can be linked.
    {
        ui::ScriptedPrompter p;
        p.expectChoice(2);
        DialogScript<budget::TTabelaF> pickers(p);
        pickers.then(pick(u"brojzahteva"_s, u"100005"_s));
        // The message is scripted after the pick, since the refusal follows the choice of a
        // commitment.
        p.expectMessage();
        invoices::LinkRequestByHand(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Ne možete da vezujete zahtev za preuzimanje obaveze"_s));
    }
    EXPECT_EQ(links(), u"100004|1||1|0|0|0"_s);

    // The posting order, then the refusal to drop the request link under it.
    {
        ui::ScriptedPrompter p;
        DialogScript<budget::TTabelaF> pickers(p);
        const QString caption = GetParam() == core::Edition::Standard ? u"Knjizenja (Pomoćna knjiga)"_s
                                                                       : u"Knjizenja (Pomocna knjiga)"_s;
        pickers.then([caption](budget::TTabelaF& t) {
            EXPECT_EQ(t.windowTitle(), caption);
            pick(u"brojknjizenja"_s, 17)(t);
        });
        invoices::LinkPostingByHand(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
    }
    // The link fills in order number 17 and sets both RucnoKnj and Placen to 1, so a payment
    // linked by hand counts as paid.
    EXPECT_EQ(links(), u"100004|1||1|17|1|1"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        invoices::ClearRequestLink(on(doc, pay));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, u"Na osnovu ovih zahteva je napravljen nalog za knjiženje. Obrišite prvo vezu sa "
                                     "nalogom za knjiženje\r\nOperacija otkazana."_s);
    }
    ui::ScriptedPrompter p;
    // No answers are queued for p, so the two removals must run without a prompt, which the final
    // check of problems() confirms.
    invoices::ClearPostingLink(on(doc, pay));
    EXPECT_EQ(links(), u"100004|1||1|0|0|0"_s);
    // This is the command refused a moment ago; it works now because finBroj is back to 0.
    invoices::ClearRequestLink(on(doc, pay));
    EXPECT_EQ(links(), u"|||0|0|0|0"_s);
    EXPECT_EQ(p.problems(), "");
    // The request rows themselves stay.
    EXPECT_EQ(rows(u"priloggla1"_s), 1);
}

TEST_P(PaymentLinks, EveryCommandWithoutAPaymentSaysSo)
{
    // A second invoice without payments, passed with payment key 0. The fixture's own payment
    // stays in the database to show that the commands do not fall back on another payment.
    const qint64 empty = invoice();
    const invoices::InvoiceContext context = on(empty, 0);
    const QString expected = GetParam() == core::Edition::Standard
        ? u"Ne postoji nijedno plaćanje.\r\nOperacija otkazana."_s
        : u"Ne postoji nijedno placanje.\r\nOperacija otkazana."_s;
    for (const auto& command : {invoices::LinkRequestByHand, invoices::LinkPostingByHand, invoices::ClearRequestLink,
                                invoices::ClearPostingLink}) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        command(context);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, expected);
    }
    EXPECT_EQ(links(), u"|||0|0|0|0"_s);
}

// The tests choose their texts by asking whether the edition is Standard, so another value added
// here would be held to the ProgramBudget wording.
INSTANTIATE_TEST_SUITE_P(BothEditions, PaymentLinks,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
