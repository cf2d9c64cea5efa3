// The standard edition's check of a payment before it is saved: which
// empty field refuses it first, and that no program is needed.

#include "invoice_request_world.h"

#include "invoices/PaymentValidation.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class PaymentValidation : public invoicetest::InvoiceRequestWorld {
protected:
    /// The payment with the names its lookup fields show, each given as
    /// the SQL of its value.
    db::QueryDataset& shown(qint64 record, const QMap<QString, QString>& overrides = {})
    {
        QMap<QString, QString> names{{u"IKNaziv"_s, u"'Dom'"_s},       {u"FKNaziv"_s, u"'Zdravstvo'"_s},
                                     {u"EKNaziv"_s, u"'Materijal'"_s}, {u"IzFNaziv"_s, u"'Budzet'"_s},
                                     {u"PIFNaziv"_s, u"'Budzet'"_s},   {u"SPNaziv"_s, u"'Projekat'"_s},
                                     {u"overavaIme"_s, u"'Vera'"_s},   {u"odobravaIme"_s, u"'Olga'"_s}};
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            names[it.key()] = it.value();
        QString select = u"select p.*"_s;
        for (auto it = names.begin(); it != names.end(); ++it)
            select += u", "_s + it.value() + u" as "_s + it.key();
        query = std::make_unique<db::QueryDataset>(
            podaci->budzet, u"Placanje"_s,
            QStringList{select, u"from ulplacanja p where p.Record="_s + db::sql::integer(record)});
        query->open();
        return *query;
    }

    std::unique_ptr<db::QueryDataset> query;
};

TEST_P(PaymentValidation, TheFirstEmptyFieldRefusesAndAProgramIsNotNeeded)
{
    const qint64 doc = invoice();
    const qint64 pay = payment(doc, 10);
    y(u"update ulplacanja set strProgram_Sifra='', KontoZatv='131211' where Record="_s + db::sql::integer(pay));
    const invoices::InvoiceContext context = on(doc, pay);
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(invoices::ValidatePayment(context, shown(pay)));
        EXPECT_EQ(p.problems(), "");
    }
    const struct {
        QString column;
        QString sql;
        QString message;
    } cases[] = {
        {u"FKNaziv"_s, u"''"_s, u"Nije pravilno popunjeno polje <Sifra funkcionalne klasifikacije>.\r\nOperacija otkazana."_s},
        {u"SPNaziv"_s, u"NULL"_s, u"Nije pravilno popunjeno polje <Sifra projekta>.\r\nOperacija otkazana."_s},
        {u"strPlac_Sifra"_s, u"''"_s, u"Nije pravilno popunjeno polje <Šifra plaćanja>.\r\nOperacija otkazana."_s},
        // A class-5 account of a "Novi racun" needs its class-0 account.
        {u"EK"_s, u"'512111'"_s,
         u"Nije pravilno popunjeno polje vezano za konto ekonomske klasifikacije (u slučaju kada je ekon.klas. klase "
         "5).\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        // Names are given to the query; stored columns are changed for the
        // case and put back.
        const bool stored = !c.column.endsWith(u"Naziv"_s);
        const QString kept = stored ? paymentValue(pay, c.column) : QString();
        if (stored)
            y(u"update ulplacanja set "_s + c.column + u'=' + c.sql + u" where Record="_s + db::sql::integer(pay));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(invoices::ValidatePayment(context, stored ? shown(pay) : shown(pay, {{c.column, c.sql}})));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, c.message);
        if (stored)
            y(u"update ulplacanja set "_s + c.column + u'=' + db::sql::text(kept) + u" where Record="_s
              + db::sql::integer(pay));
    }
}

INSTANTIATE_TEST_SUITE_P(StandardEdition, PaymentValidation, ::testing::Values(core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
