// Incoming invoices, advance invoices and their payments through the data
// module's datasets: numbering and defaults, VAT per rate, the available
// amount of a payment and its VAT split, the remainders, and the refusals
// that protect paid, requested, closed and posted rows.

#include "invoice_data_world.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/InvoiceUnit.h"
#include "invoices/RateF.h"
#include "invoices/Remainders.h"
#include "invoices/VatRules.h"
#include "platform/db/NamedLock.h"
#include "testutil/CheckingPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

const QString kHasPayments = u"Prvo morate da izbrisete placanja vezana za ovaj dokument.\r\nOperacija otkazana."_s;
const QString kHasRequests
    = u"Na osnovu ovog placanja su generisani zahtevi, prvo obrisite zahteve.\r\noperacija otkazana."_s;

class InvoiceData : public invoicetest::InvoiceDataWorld {
protected:
    db::Dataset& ds(const QString& name) { return (*w)->requiredDataset(name); }
    db::Dataset& opened(const QString& name) { return InvoiceDataWorld::opened(*w, name); }

    /// A new invoice (or advance invoice) of `total`, saved.
    qint64 document(const QString& dataset, double total, double vat18 = 0)
    {
        return InvoiceDataWorld::document(*w, dataset, total, vat18);
    }
    /// A payment of the current document, saved.
    void pay(const QString& dataset, double amount) { InvoiceDataWorld::pay(*w, dataset, amount); }
    qint64 paidAdvance(double total, double paid) { return InvoiceDataWorld::paidAdvance(*w, total, paid); }
};

TEST_F(InvoiceData, VatAmountsSetTheirBasesAndTheTotals)
{
    db::Dataset& d = opened(u"UlRacun"_s);
    d.append();
    // A document of the years of 18 % and 8 %.
    d.field(u"DatumPDV"_s).setValue(QDate(2012, 9, 30));
    d.field(u"IznosSaPDV"_s).setValue(118.0);
    d.field(u"odb1"_s).setValue(18.0);
    EXPECT_DOUBLE_EQ(d.field(u"OsnovicaOdb1"_s).asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(d.field(u"Osnovica1"_s).asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(d.field(u"IznosPDV"_s).asFloat(), 18.0);
    EXPECT_DOUBLE_EQ(d.field(u"IznosBezPDV"_s).asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(d.field(u"zaokr"_s).asFloat(), 0.0);

    // A total changed after the amounts of a rate row takes the rounding and
    // the net along at once.
    d.field(u"IznosSaPDV"_s).setValue(118.01);
    EXPECT_DOUBLE_EQ(d.field(u"zaokr"_s).asFloat(), 0.01);
    EXPECT_DOUBLE_EQ(d.field(u"IznosBezPDV"_s).asFloat(), 100.01);
    d.field(u"odb1"_s).setValue(18.0);
    EXPECT_DOUBLE_EQ(d.field(u"zaokr"_s).asFloat(), 0.01);

    // Every taxed row at its own rate; a non-deductible amount adds to the row base.
    const struct {
        const char16_t* vat;
        double amount;
        const char16_t* base;
        const char16_t* rowBase;
        double expected;
    } rows[] = {{u"odb2", 8, u"OsnovicaOdb2", u"Osnovica2", 100},
                {u"odb4", 5, u"OsnovicaOdb4", u"Osnovica4", 100},
                {u"bezOdb1", 9, u"OsnovicaBezOdb1", u"Osnovica1", 150}};
    for (const auto& r : rows) {
        d.field(QString::fromUtf16(r.vat)).setValue(r.amount);
        EXPECT_DOUBLE_EQ(d.field(QString::fromUtf16(r.rowBase)).asFloat(), r.expected) << QString::fromUtf16(r.vat).toStdString();
    }
    EXPECT_DOUBLE_EQ(d.field(u"OsnovicaBezOdb1"_s).asFloat(), 50.0);
    EXPECT_DOUBLE_EQ(d.field(u"IznosPDV"_s).asFloat(), 40.0);
    // A base typed after its VAT stays as typed, and the rounding follows it.
    d.field(u"OsnovicaOdb2"_s).setValue(99.0);
    EXPECT_DOUBLE_EQ(d.field(u"odb2"_s).asFloat(), 8.0);
    EXPECT_DOUBLE_EQ(d.field(u"Osnovica2"_s).asFloat(), 99.0);
    d.cancel();
}

// The rates of VAT changed (the general 18 % to 20 % on 1 October 2012, the
// special 8 % to 10 % on 1 January 2014): a document's bases are computed at
// the rate its VAT date falls under, read from the year's list of rates.
// The base on the supplier's invoice typed before its total (200 000,00 at
// 20 %, then 240 000,00): the net and the rounding follow the total. A
// total typed before any amount of a rate row leaves a typed net as it is
// (an invoice without VAT).
TEST_F(InvoiceData, ATotalTypedAfterTheBaseTakesTheNetAndTheRoundingAlong)
{
    db::Dataset& d = opened(u"UlRacun"_s);
    d.append();
    d.field(u"DatumPDV"_s).setValue(QDate(2026, 3, 2));
    d.field(u"IznosBezPDV"_s).setValue(500.0);
    d.field(u"IznosSaPDV"_s).setValue(500.0);
    EXPECT_EQ(d.field(u"IznosBezPDV"_s).asMoney(), core::Money::fromCents(50000)) << "no rate row yet";
    EXPECT_EQ(d.field(u"zaokr"_s).asMoney(), core::Money());
    d.field(u"IznosSaPDV"_s).setValue(0.0);
    d.field(u"OsnovicaOdb1"_s).setValue(200000.0);
    EXPECT_EQ(d.field(u"odb1"_s).asMoney(), core::Money::fromCents(4000000));
    EXPECT_EQ(d.field(u"IznosBezPDV"_s).asMoney(), core::Money::fromCents(-4000000));
    EXPECT_FALSE(invoices::NegativeNetGap(d).isEmpty());
    d.field(u"IznosSaPDV"_s).setValue(240000.0);
    EXPECT_EQ(d.field(u"IznosBezPDV"_s).asMoney(), core::Money::fromCents(20000000));
    EXPECT_EQ(d.field(u"zaokr"_s).asMoney(), core::Money());
    EXPECT_TRUE(invoices::NegativeNetGap(d).isEmpty());
    // A credit note is below zero throughout.
    d.field(u"OsnovicaOdb1"_s).setValue(-200000.0);
    d.field(u"IznosSaPDV"_s).setValue(-240000.0);
    EXPECT_EQ(d.field(u"IznosBezPDV"_s).asMoney(), core::Money::fromCents(-20000000));
    EXPECT_TRUE(invoices::NegativeNetGap(d).isEmpty());
    d.cancel();
}

TEST_F(InvoiceData, VatIsTakenAtTheRateOfTheDocumentsVatDate)
{
    const struct {
        QDate vatDate;
        const char* vat;       // the VAT column typed
        double amount;
        const char* base;      // its base
        double expected;
    } cases[] = {
        {QDate(2012, 9, 30), "odb1", 180.00, "OsnovicaOdb1", 1000.00},
        {QDate(2012, 10, 1), "odb1", 200.00, "OsnovicaOdb1", 1000.00},
        {QDate(2026, 3, 2), "odb1", 2000.00, "OsnovicaOdb1", 10000.00},
        {QDate(2026, 3, 2), "bezOdb1", 333.33, "OsnovicaBezOdb1", 1666.65},
        {QDate(2013, 12, 31), "odb2", 80.00, "OsnovicaOdb2", 1000.00},
        {QDate(2014, 1, 1), "BezOdb2", 100.00, "OsnovicaBezOdb2", 1000.00},
        {QDate(2013, 12, 31), "odb4", 50.00, "OsnovicaOdb4", 1000.00}, // the farmers' compensation: 5 %
        {QDate(2014, 1, 1), "odb4", 80.00, "OsnovicaOdb4", 1000.00},   // and 8 % from 2014
        {QDate(2026, 3, 2), "odb4", 80.00, "OsnovicaOdb4", 1000.00},
        {QDate(2004, 6, 1), "odb1", 180.00, "OsnovicaOdb1", 1000.00}, // before the first rate: the first
    };
    db::Dataset& d = opened(u"UlRacun"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vatDate.toString(Qt::ISODate).toStdString() + ' ' + c.vat);
        d.append();
        d.field(u"DatumPDV"_s).setValue(c.vatDate);
        d.field(QString::fromLatin1(c.vat)).setValue(c.amount);
        EXPECT_EQ(d.field(QString::fromLatin1(c.base)).asMoney(), core::Money::fromAmount(c.expected));
        d.cancel();
    }
    // The invoice of 12 000,00 with 2 000,00 of VAT in 2026: its base is 10 000,00.
    d.append();
    d.field(u"DatumPDV"_s).setValue(QDate(2026, 3, 2));
    d.field(u"IznosSaPDV"_s).setValue(12000.0);
    d.field(u"odb1"_s).setValue(2000.0);
    EXPECT_EQ(d.field(u"Osnovica1"_s).asMoney(), core::Money::fromAmount(10000.0));
    EXPECT_EQ(d.field(u"IznosBezPDV"_s).asMoney(), core::Money::fromAmount(10000.0));
    EXPECT_EQ(d.field(u"zaokr"_s).asMoney(), core::Money());
    d.cancel();
}

// The VAT amounts typed before the VAT date: the date that comes after them
// takes the bases again at its own rates, where it is the date that stands
// for the VAT day; the base typed without its VAT (the farmers' row) keeps
// as typed, its VAT taken from it at the rate of the day each time.
TEST_F(InvoiceData, AVatDateTypedAfterTheVatTakesItsRates)
{
    const struct {
        QStringList cleared; // dates emptied before the VAT is typed (all start at today)
        const char* day;     // the date typed last
        QDate date;
        double base1, base2, vat4;
    } cases[] = {
        {{}, "DatumPDV", QDate(2012, 9, 30), 1000.00, 1000.00, 0.62}, // 18 %, 8 % and 5 % (0,625 to even)
        {{u"DatumPDV"_s}, "DatumIzdavanja", QDate(2012, 9, 30), 1000.00, 1000.00, 0.62},
        {{u"DatumPDV"_s, u"DatumIzdavanja"_s}, "DatumPrijema", QDate(2013, 5, 6), 900.00, 1000.00, 0.62}, // 20 %, 8 %
        {{}, "DatumIzdavanja", QDate(2012, 9, 30), 900.00, 800.00, 1.00}, // the VAT date still stands: today's
        {{}, "DatumPDV", QDate(2026, 3, 2), 900.00, 800.00, 1.00},         // 20 %, 10 % and 8 %
    };
    db::Dataset& d = opened(u"UlRacun"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + ' ' + c.date.toString(Qt::ISODate).toStdString());
        d.append();
        for (const QString& date : c.cleared)
            d.field(date).clear();
        d.field(u"IznosSaPDV"_s).setValue(2260.0);
        d.field(u"odb1"_s).setValue(180.0);
        d.field(u"odb2"_s).setValue(80.0);
        d.field(u"OsnovicaBezOdb4"_s).setValue(12.5);
        ASSERT_EQ(d.field(u"OsnovicaOdb1"_s).asMoney(), core::Money::fromAmount(900.00)) << "today's rates first";
        ASSERT_EQ(d.field(u"BezOdb4"_s).asMoney(), core::Money::fromAmount(1.00)) << "8 % of the typed base";
        d.field(QString::fromLatin1(c.day)).setValue(c.date);
        EXPECT_EQ(d.field(u"OsnovicaOdb1"_s).asMoney(), core::Money::fromAmount(c.base1));
        EXPECT_EQ(d.field(u"Osnovica1"_s).asMoney(), core::Money::fromAmount(c.base1));
        EXPECT_EQ(d.field(u"OsnovicaOdb2"_s).asMoney(), core::Money::fromAmount(c.base2));
        EXPECT_EQ(d.field(u"OsnovicaBezOdb4"_s).asMoney(), core::Money::fromAmount(12.5));
        EXPECT_EQ(d.field(u"BezOdb4"_s).asMoney(), core::Money::fromAmount(c.vat4));
        EXPECT_EQ(d.field(u"zaokr"_s).asMoney(),
                  core::Money::fromAmount(2260.0 - 260.0 - c.base1 - c.base2 - 12.5 - c.vat4));
        d.post();
        EXPECT_DOUBLE_EQ(stored(u"select OsnovicaOdb2 from Kor1God2024.ulracuni where Record="_s
                                + QString::number(d.field(u"Record"_s).asInteger())),
                         c.base2)
            << "stored as shown";
    }
}

// A base typed by hand over the one its VAT gave is kept while a changed
// date leaves the VAT day under the same rate (the VAT date stands for the
// day, or the new day falls after the same change of rate); only a day of
// another rate takes the bases again from the VAT.
TEST_F(InvoiceData, ABaseTypedByHandStaysUntilTheVatDayFallsUnderAnotherRate)
{
    const struct {
        const char* day;
        QDate date;
        double base, rounding;
    } cases[] = {
        {"DatumPrijema", QDate(2012, 10, 5), 9000.50, 1049.50},   // the VAT date still stands for the day
        {"DatumIzdavanja", QDate(2012, 9, 28), 9000.50, 1049.50}, // so it does
        {"DatumPDV", QDate(2012, 10, 15), 9000.50, 1049.50},      // 20 % still
        {"DatumPDV", QDate(2012, 9, 30), 10000.00, 50.00},        // 18 %: 1 800,00 × 100 / 18
    };
    db::Dataset& d = opened(u"UlRacun"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + ' ' + c.date.toString(Qt::ISODate).toStdString());
        d.append();
        d.field(u"DatumPDV"_s).setValue(QDate(2012, 10, 1));
        d.field(u"DatumIzdavanja"_s).setValue(QDate(2012, 10, 1));
        d.field(u"DatumPrijema"_s).setValue(QDate(2012, 10, 1));
        d.field(u"IznosSaPDV"_s).setValue(11850.0);
        d.field(u"odb1"_s).setValue(1800.0);
        ASSERT_EQ(d.field(u"OsnovicaOdb1"_s).asMoney(), core::Money::fromAmount(9000.00)) << "20 % on its VAT day";
        d.field(u"OsnovicaOdb1"_s).setValue(9000.50);
        ASSERT_EQ(d.field(u"zaokr"_s).asMoney(), core::Money::fromAmount(1049.50));
        d.field(QString::fromLatin1(c.day)).setValue(c.date);
        EXPECT_EQ(d.field(u"OsnovicaOdb1"_s).asMoney(), core::Money::fromAmount(c.base));
        EXPECT_EQ(d.field(u"Osnovica1"_s).asMoney(), core::Money::fromAmount(c.base));
        EXPECT_EQ(d.field(u"zaokr"_s).asMoney(), core::Money::fromAmount(c.rounding));
        d.post();
        EXPECT_DOUBLE_EQ(stored(u"select OsnovicaOdb1 from Kor1God2024.ulracuni where Record="_s
                                + QString::number(d.field(u"Record"_s).asInteger())),
                         c.base)
            << "stored as shown";
    }
}

TEST_F(InvoiceData, NewDocumentsAreNumberedAndTakeTheUsersDefaults)
{
    admin.exec(u"insert into defaultvalues (vrsta, recgla, f1, f2, f3, f4, f5) values "
               "('Racuni UR', 1, '001A', '002', '0007', '97', '20-1'), ('Racuni UA', 1, '', '', '', '97a', '')"_s);
    admin.exec(u"insert into kor (Broj, ZiroRacun, PDV) values (1, '840-1-11', 1)"_s);
    year(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, ZiroRacun, Sindikat) "
         "values ('komitent', '0007', 7, '', 'Dobavljac', '160-7-77', 1)"_s);
    year(u"insert into ulracuni (BrojRacuna, BrojPromene) values (7, 7)"_s);
    year(u"insert into ulavansi (BrojRacuna, vrsta) values (-2, 'Racuni za date avanse'), "
         "(-1, 'Racuni za date avanse')"_s);
    (*w)->MyAktFirma->open();
    ASSERT_TRUE((*w)->MyAktFirma->locate(u"Broj"_s, 1));

    db::Dataset& inv = opened(u"UlRacun"_s);
    inv.append();
    EXPECT_EQ(inv.field(u"BrojRacuna"_s).asInteger(), 8) << "the highest number plus 1, after gaps";
    EXPECT_EQ(inv.field(u"BrojPromene"_s).asInteger(), 8);
    EXPECT_EQ(inv.field(u"BrojDok"_s).asString(), u"8/2024"_s);
    EXPECT_EQ(inv.field(u"VrstaUlPr"_s).asString(), u"001A"_s);
    EXPECT_EQ(inv.field(u"Namena"_s).asString(), u"002"_s);
    EXPECT_EQ(inv.field(u"Modul"_s).asInteger(), 97);
    EXPECT_EQ(inv.field(u"Poziv"_s).asString(), u"20-1"_s);
    EXPECT_EQ(inv.field(u"RacunDob"_s).asString(), u"160-7-77"_s);
    EXPECT_EQ(inv.field(u"Rac"_s).asString(), u"840-1-11"_s);
    EXPECT_EQ(inv.field(u"NacinPlacanja"_s).asString(), u"u celosti"_s);
    EXPECT_EQ(inv.field(u"DatumDPO"_s).asDate(), QDate::currentDate());
    inv.field(u"VezBroj"_s).setValue(u"F-123"_s);
    EXPECT_EQ(inv.field(u"BrojDok"_s).asString(), u"F-123"_s);
    inv.field(u"IznosSaPDV"_s).setValue(50.0);
    inv.post();
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni where BrojRacuna=8"_s), 50.0);
    EXPECT_EQ(count(u"select PDV from Kor1God2024.ulracuni where BrojRacuna=8"_s), 1)
        << "a VAT payer's invoice from a VAT payer";

    // Only carried advance invoices (negative numbers): the year's own start at 1.
    db::Dataset& adv = opened(u"UlPredracun"_s);
    adv.append();
    EXPECT_EQ(adv.field(u"BrojRacuna"_s).asInteger(), 1);
    EXPECT_TRUE(adv.field(u"Modul"_s).isNull()) << "a model that is not a number stays empty";
    EXPECT_EQ(adv.field(u"vrsta"_s).asString(), u"Racuni za date avanse"_s);
    EXPECT_EQ(adv.field(u"zaklj"_s).asInteger(), 0);
    EXPECT_TRUE(adv.field(u"SifraPartnera"_s).asString().isEmpty());
    adv.field(u"IznosSaPDV"_s).setValue(30.0);
    adv.post();
    EXPECT_DOUBLE_EQ(stored(u"select PlacOst2 from Kor1God2024.ulavansi where BrojRacuna=1"_s), 30.0);
    EXPECT_EQ(count(u"select PDV from Kor1God2024.ulavansi where BrojRacuna=1"_s), 0) << "no supplier: no VAT";
}

TEST_F(InvoiceData, APaymentTakesNoMoreThanIsLeftToPay)
{
    const qint64 invoice = document(u"UlRacun"_s, 1200.0);
    db::Dataset& p = opened(u"PlacanjaRacun"_s);
    p.append();
    p.field(u"IznosSaPDV"_s).setValue(1200.01);
    EXPECT_EQ(refusal([&] { p.post(); }), u"Iznos je veci od dozvoljenog [1200,01 > 1200 ]"_s);
    EXPECT_EQ(p.state(), db::Dataset::State::Insert) << "the payment stays as typed";
    p.field(u"IznosSaPDV"_s).setValue(1200.0);
    p.post();
    EXPECT_EQ(p.field(u"vrsta"_s).asString(), u"racun"_s);
    EXPECT_EQ(p.field(u"RecGla"_s).asInteger(), invoice);
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 0.0);
    EXPECT_DOUBLE_EQ(ds(u"UlRacun"_s).field(u"PlacenoOstatak"_s).asFloat(), 0.0) << "shown at once";
    // Only payments posted as paid count for the executed remainder.
    EXPECT_DOUBLE_EQ(stored(u"select PlacOst2 from Kor1God2024.ulracuni"_s), 1200.0);

    // Its own stored amount does not count against a change of it.
    p.edit();
    p.field(u"IznosSaPDV"_s).setValue(1000.0);
    p.post();
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 200.0);
    pay(u"PlacanjaRacun"_s, 200.0);
    EXPECT_EQ(refusal([&] { pay(u"PlacanjaRacun"_s, 0.01); }), u"Iznos je veci od dozvoljenog [0,01 > 0 ]"_s);
    p.cancel();

    // Deleting a payment gives its amount back.
    ASSERT_TRUE(p.locate(u"IznosSaPDV"_s, 200.0));
    p.remove();
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 200.0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 1);
}

TEST_F(InvoiceData, TwoWorkstationsDoNotPayPastTheRemainderTogether)
{
    document(u"UlRacun"_s, 100.0);
    podacitest::Workstation& other = login(2, u"ivo"_s, u"Ivo Ivic"_s);
    codelists::CreateCodeListDatasets(*other);
    invoices::CreateInvoiceDatasets(*other);
    other->requiredDataset(u"UlRacun"_s).open();
    db::Dataset& theirs = other->requiredDataset(u"PlacanjaRacun"_s);
    theirs.open();
    pay(u"PlacanjaRacun"_s, 60.0);
    // The other workstation still shows 100 left; the check reads what is stored.
    theirs.append();
    theirs.field(u"IznosSaPDV"_s).setValue(60.0);
    EXPECT_EQ(refusal([&] { theirs.post(); }), u"Iznos je veci od dozvoljenog [60 > 40 ]"_s);
    theirs.cancel();
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2024.ulplacanja"_s), 60.0);
}

TEST_F(InvoiceData, ANewPaymentTakesTheUsersDefaultsAndTheStandardEditionItsProject)
{
    admin.exec(u"insert into defaultvalues (vrsta, recgla, f1, f2, f3, f4, f5, f6, f7, f8, f9) values "
               "('Zahtevi UR', 1, '00001', '110', '423111', '01', '01', '00', '000007', 'OV', 'OD')"_s);
    document(u"UlRacun"_s, 100);
    for (const bool standard : {false, true}) {
        SCOPED_TRACE(standard ? "standard edition" : "program-budget edition");
        // The edition the start-up gives the request rules.
        (*w)->setProperty("requests.programBudgetRules", !standard);
        db::Dataset& p = opened(u"PlacanjaRacun"_s);
        p.append();
        EXPECT_EQ(p.field(u"IK"_s).asString(), u"00001"_s);
        EXPECT_EQ(p.field(u"EK"_s).asString(), u"423111"_s);
        EXPECT_EQ(p.field(u"PIF"_s).asString(), u"00"_s);
        EXPECT_EQ(p.field(u"Overava"_s).asString(), u"OV"_s);
        EXPECT_EQ(p.field(u"Odobrava"_s).asString(), u"OD"_s);
        EXPECT_EQ(p.field(u"SP"_s).asString(), standard ? u"000007"_s : QString());
        p.cancel();
    }
}

TEST_F(InvoiceData, APaymentCarriesItsShareOfTheDocumentsVat)
{
    document(u"UlRacun"_s, 118.0, 18.0);
    pay(u"PlacanjaRacun"_s, 59.0);
    db::Dataset& p = ds(u"PlacanjaRacun"_s);
    EXPECT_DOUBLE_EQ(p.field(u"odb1"_s).asFloat(), 9.0);
    EXPECT_DOUBLE_EQ(p.field(u"IznosPDV"_s).asFloat(), 9.0);
    EXPECT_DOUBLE_EQ(p.field(u"IznosBezPDV"_s).asFloat(), 50.0);
    EXPECT_DOUBLE_EQ(stored(u"select IznosBezPDV from Kor1God2024.ulplacanja"_s), 50.0);

    // A document of 0 paid with 0: the whole split.
    document(u"UlRacun"_s, 0.0, 18.0);
    pay(u"PlacanjaRacun"_s, 0.0);
    EXPECT_DOUBLE_EQ(p.field(u"odb1"_s).asFloat(), 18.0);
}

TEST_F(InvoiceData, APaymentAndItsDocumentsRemaindersLandTogether)
{
    document(u"UlRacun"_s, 1200.0);
    // The document refuses the remainder 100: the payment that leads to it must not stay.
    year(u"create trigger refuse_remainder before update on ulracuni for each row "
         "if NEW.PlacenoOstatak = 100 then signal sqlstate '45000' set message_text = 'refused'; end if"_s);
    db::Dataset& p = opened(u"PlacanjaRacun"_s);
    p.append();
    p.field(u"IznosSaPDV"_s).setValue(1100.0);
    EXPECT_THROW(p.post(), db::DbError);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 0);
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 1200.0);
}

TEST_F(InvoiceData, PaidRequestedAndPostedRowsAreProtected)
{
    const qint64 invoice = document(u"UlRacun"_s, 100.0);
    db::Dataset& inv = ds(u"UlRacun"_s);
    pay(u"PlacanjaRacun"_s, 10.0);
    EXPECT_EQ(refusal([&] { inv.edit(); }), kHasPayments);
    EXPECT_EQ(refusal([&] { inv.remove(); }), kHasPayments);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulracuni"_s), 1);

    // A payment with a generated request, of either kind, is neither changed nor deleted.
    year(u"update ulplacanja set ZahtevBroj='000001'"_s);
    db::Dataset& p = ds(u"PlacanjaRacun"_s);
    EXPECT_EQ(refusal([&] { p.edit(); }), kHasRequests);
    EXPECT_EQ(refusal([&] { p.remove(); }), kHasRequests);
    // Linked by hand: it may be changed, not deleted.
    year(u"update ulplacanja set ZahtevBroj='', Rucno=1"_s);
    p.edit();
    p.cancel();
    EXPECT_EQ(refusal([&] { p.remove(); }), kHasRequests);
    // Code that removes the request itself goes past the refusal once.
    invoices::SetBypassChecks(**w);
    p.remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 0);

    // A posted invoice without payments is neither changed nor deleted.
    year(u"update ulracuni set FinBroj=12 where Record="_s + QString::number(invoice));
    inv.refresh();
    const QString posted = u"Na osnovu ovog racuna napravljen je nalog za knjizenje.\r\nOperacija otkazana."_s;
    EXPECT_EQ(refusal([&] { inv.edit(); }), posted);
    EXPECT_EQ(refusal([&] { inv.remove(); }), posted);
    year(u"update ulracuni set FinBroj=0"_s);

    // An invoice with a linked advance invoice.
    year(u"insert into ulavansi (BrojRacuna, vrsta, zaklj, RecGla, IznosSaPDV) values (1, 'Racuni za date avanse', 1, "_s
         + QString::number(invoice) + u", 40)"_s);
    EXPECT_EQ(refusal([&] { inv.remove(); }),
              u"Za ovaj racun je vezan racun za date avanse, prvo morate njega da izbrisete.\r\nOperacija otkazana."_s);

    // The advance invoice: closed ones are neither changed nor deleted, posted ones neither.
    db::Dataset& adv = opened(u"UlPredracun"_s);
    ASSERT_EQ(adv.recordCount(), 1);
    EXPECT_EQ(refusal([&] { adv.edit(); }),
              u"Izabrani racun za date avanse je vezan za racun\r\nOperacija otkazana."_s);
    EXPECT_EQ(refusal([&] { adv.remove(); }),
              u"Ovaj racun za avanse je usao u konacni racun, tako da je nedozvoljeno brisanje.\r\nOperacija otkazana."_s);
    year(u"update ulavansi set zaklj=0, RecGla=0, FinBroj=3"_s);
    const QString advancePosted
        = u"Na osnovu ovog racuna za date avanse napravljen je nalog za knjizenje.\r\nOperacija otkazana."_s;
    EXPECT_EQ(refusal([&] { adv.edit(); }), advancePosted);
    EXPECT_EQ(refusal([&] { adv.remove(); }), advancePosted);

    // An open advance invoice with payments may be changed, not deleted.
    year(u"update ulavansi set FinBroj=0"_s);
    pay(u"PlacanjaAvans"_s, 5.0);
    adv.edit();
    adv.cancel();
    EXPECT_EQ(refusal([&] { adv.remove(); }), kHasPayments);
    year(u"update ulplacanja set ZahtevBroj='000002'"_s);
    EXPECT_EQ(refusal([&] { ds(u"PlacanjaAvans"_s).edit(); }), kHasRequests);
}

TEST_F(InvoiceData, ADocumentIsDeletedOnceItsPaymentsAreGone)
{
    const struct {
        QString documents, payments;
        invoices::DocumentKind kind;
    } kinds[] = {{u"UlRacun"_s, u"PlacanjaRacun"_s, invoices::DocumentKind::Invoice},
                 {u"UlPredracun"_s, u"PlacanjaAvans"_s, invoices::DocumentKind::Advance}};
    for (const auto& [documents, payments, kind] : kinds) {
        SCOPED_TRACE(documents.toStdString());
        const qint64 record = document(documents, 100.0);
        pay(payments, 10.0);
        db::Dataset& d = ds(documents);
        {
            // The refusal waits for the user with the document's payments free.
            testutil::CheckingPrompter p([&] {
                EXPECT_FALSE(db::NamedLock::isHeld((*w)->budzet, invoices::PaymentLockName(kind, record)));
            });
            p.expectMessage(ui::Button::Ok);
            EXPECT_THROW(d.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, kHasPayments);
            EXPECT_EQ(p.checked, 1);
        }
        ds(payments).remove();
        d.remove();
        EXPECT_TRUE(d.isEmpty());
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulracuni"_s) + count(u"select count(*) from Kor1God2024.ulavansi"_s)
                  + count(u"select count(*) from Kor1God2024.ulplacanja"_s),
              0);
}

TEST_F(InvoiceData, AdvancePaymentsCountForTheFinalInvoiceAtOnce)
{
    const qint64 invoice = document(u"UlRacun"_s, 500.0);
    const qint64 advance = document(u"UlPredracun"_s, 200.0);
    year(u"update ulavansi set zaklj=1, RecGla="_s + QString::number(invoice) + u" where Record="_s
         + QString::number(advance));
    ds(u"UlPredracun"_s).refresh();
    pay(u"PlacanjaAvans"_s, 150.0);
    EXPECT_DOUBLE_EQ(stored(u"select placenoOstatak from Kor1God2024.ulavansi"_s), 50.0);
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 150.0);
    EXPECT_DOUBLE_EQ(stored(u"select AvUpl2 from Kor1God2024.ulracuni"_s), 0.0);

    // The invoice's own remainder counts the advance amounts.
    db::Dataset& inv = ds(u"UlRacun"_s);
    ASSERT_TRUE(inv.locate(u"Record"_s, invoice));
    invoices::RecomputeInvoiceAdvanceTotals(**w);
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 350.0);
    EXPECT_DOUBLE_EQ(inv.field(u"PlacenoOstatak"_s).asFloat(), 350.0);
    invoices::ComputeFinalInvoiceDifferences(**w);
    EXPECT_DOUBLE_EQ(inv.field(u"RazlikaIznosSaPDV"_s).asFloat(), 300.0);

    ds(u"PlacanjaAvans"_s).remove();
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 0.0);
}

// An advance closed into its final invoice counts there as paid: the
// advance takes no more than the invoice still allows, and what is left on
// the invoice moves with every payment of the advance.
TEST_F(InvoiceData, AConsumedAdvanceIsPaidNoFurtherThanItsInvoiceAllows)
{
    const qint64 advance = paidAdvance(1200.0, 1000.0);
    db::Dataset& advancePayments = ds(u"PlacanjaAvans"_s);
    const qint64 invoice = document(u"UlRacun"_s, 3000.0);
    ASSERT_EQ(invoices::ConsumeAdvance(**w, invoice, advance), invoices::Consumption::Done);
    const auto left = [&] {
        return std::pair{stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s),
                         stored(u"select placenoOstatak from Kor1God2024.ulavansi"_s)};
    };
    EXPECT_EQ(left(), std::pair(2000.0, 200.0));

    ds(u"UlRacun"_s).refresh();
    pay(u"PlacanjaRacun"_s, 2000.0);
    EXPECT_EQ(refusal([&] { pay(u"PlacanjaRacun"_s, 0.01); }), u"Iznos je veci od dozvoljenog [0,01 > 0 ]"_s);
    ds(u"PlacanjaRacun"_s).cancel();
    EXPECT_EQ(left(), std::pair(0.0, 200.0));

    // The advance's own 200,00 would pay the invoice past its total; nor
    // does its paid 1 000,00 grow.
    ds(u"UlPredracun"_s).refresh();
    ASSERT_TRUE(ds(u"UlPredracun"_s).locate(u"Record"_s, advance));
    EXPECT_EQ(refusal([&] { pay(u"PlacanjaAvans"_s, 200.0); }), u"Iznos je veci od dozvoljenog [200 > 0 ]"_s);
    advancePayments.cancel();
    ASSERT_TRUE(advancePayments.locate(u"IznosSaPDV"_s, 1000.0));
    advancePayments.edit();
    advancePayments.field(u"IznosSaPDV"_s).setValue(1000.01);
    EXPECT_EQ(refusal([&] { advancePayments.post(); }), u"Iznos je veci od dozvoljenog [1000,01 > 1000 ]"_s);
    advancePayments.cancel();
    EXPECT_EQ(left(), std::pair(0.0, 200.0));
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2024.ulplacanja"_s), 3000.0);

    // With the invoice paid 200,00 less, the advance takes it, and both
    // remainders land with its payment.
    db::Dataset& invoicePayments = ds(u"PlacanjaRacun"_s);
    ASSERT_TRUE(ds(u"UlRacun"_s).locate(u"Record"_s, invoice));
    invoicePayments.refresh();
    ASSERT_TRUE(invoicePayments.locate(u"IznosSaPDV"_s, 2000.0));
    invoicePayments.edit();
    invoicePayments.field(u"IznosSaPDV"_s).setValue(1800.0);
    invoicePayments.post();
    EXPECT_EQ(left(), std::pair(200.0, 200.0));
    pay(u"PlacanjaAvans"_s, 200.0);
    EXPECT_EQ(left(), std::pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 1200.0);
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2024.ulplacanja"_s), 3000.0);
}

// What the advances closed into a final invoice paid counts there as paid.
// An invoice whose own payments leave less than that would have the goods
// paid twice: the closing is refused, naming the amounts, and nothing
// changes. An advance larger than an invoice with no payments of its own is
// what the supplier owes back, and it closes.
TEST_F(InvoiceData, AnAdvanceIsNotClosedIntoAnInvoiceItsOwnPaymentsPaidAlready)
{
    const struct {
        const char* what;
        double total, own;   // the final invoice and its own payments
        double closedBefore; // paid on an advance closed into it before (0: none)
        double advance;      // paid on the advance closed now
        const char16_t* refused;
        double left;         // what is left to pay on the invoice afterwards
    } cases[] = {
        {"paid past its total", 3000, 2000, 0, 1200,
         u"Racun je vec placen [2000]; sa uplatama avansa [1200] bio bi placen [3200 > 3000 ]\r\nOperacija otkazana.",
         1000},
        {"what the advance leaves", 3000, 1800, 0, 1200, nullptr, 0},
        {"with a second advance", 3000, 1000, 1200, 1000,
         u"Racun je vec placen [1000]; sa uplatama avansa [2200] bio bi placen [3200 > 3000 ]\r\nOperacija otkazana.",
         800},
        {"a supplier's advance larger than the invoice", 1000, 0, 0, 1200, nullptr, -200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 invoice = document(u"UlRacun"_s, c.total);
        if (c.own != 0)
            pay(u"PlacanjaRacun"_s, c.own);
        if (c.closedBefore != 0) {
            ASSERT_EQ(invoices::ConsumeAdvance(**w, invoice, paidAdvance(c.closedBefore, c.closedBefore)),
                      invoices::Consumption::Done);
        }
        const qint64 advance = paidAdvance(c.advance, c.advance);
        const QString key = QString::number(invoice);
        QString text;
        const invoices::Consumption result = invoices::ConsumeAdvance(**w, invoice, advance, &text);
        if (c.refused) {
            EXPECT_EQ(result, invoices::Consumption::PaidTwice);
            EXPECT_EQ(text, QString::fromUtf16(c.refused));
            EXPECT_EQ(count(u"select zaklj from Kor1God2024.ulavansi where Record="_s + QString::number(advance)), 0);
        } else {
            EXPECT_EQ(result, invoices::Consumption::Done);
            EXPECT_EQ(text, QString());
        }
        EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni where Record="_s + key), c.left);
        // What it holds paid: its own payments and those of its advances.
        EXPECT_DOUBLE_EQ(stored(u"select sum(p.IznosSaPDV) from Kor1God2024.ulplacanja p where (p.vrsta='racun' and "
                                "p.RecGla="_s + key + u") or (p.vrsta='avans' and p.RecGla in (select Record from "
                                "Kor1God2024.ulavansi where zaklj=1 and RecGla="_s + key + u"))"_s),
                         c.total - c.left);
    }
}

// An advance invoice carried into the next year is paid and closed there:
// the old year refuses a payment of it, a change of one and its closing while
// its copy stands, and takes payments again once the copy is deleted.
TEST_F(InvoiceData, AnAdvanceCarriedIntoTheNextYearIsPaidThereOnly)
{
    const qint64 advance = paidAdvance(1200.0, 1000.0);
    db::Dataset& payments = ds(u"PlacanjaAvans"_s);
    dbs.create(u"Kor1God2025"_s, u"godina.sql"_s);
    podacitest::Workstation& next = login(2, u"ivo"_s, u"Ivo Ivic"_s);
    next.session.ActiveYear = 2025;
    ASSERT_TRUE(next->ConnectFirmYear(u"gost"_s, settings->serverName(), u"Kor1God2025"_s));
    codelists::CreateCodeListDatasets(*next);
    invoices::CreateInvoiceDatasets(*next);
    const auto command = [](auto run) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        run();
        EXPECT_EQ(p.problems(), "");
    };
    // The carried advance invoices, as the form's check box lists them.
    db::Dataset& carried = next->requiredDataset(u"UlPredracun"_s);
    carried.setFilter(u"BrojRacuna<0"_s);
    const auto payNextYear = [&](double amount) {
        carried.close();
        carried.open();
        db::Dataset& p = next->requiredDataset(u"PlacanjaAvans"_s);
        if (!p.active())
            p.open();
        p.refresh();
        p.append();
        p.field(u"IznosSaPDV"_s).setValue(amount);
        p.post();
    };
    const QString refused = u"Racun za date avanse je prenet u 2025. godinu.\r\nOperacija otkazana."_s;

    command([&] { EXPECT_TRUE(invoices::CarryOverOpenAdvances(*next)); });
    {
        // The refusal waits for the user with the advance's payments free.
        testutil::CheckingPrompter p([&] {
            EXPECT_FALSE(db::NamedLock::isHeld((*w)->budzet,
                                               invoices::PaymentLockName(invoices::DocumentKind::Advance, advance)));
        });
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(pay(u"PlacanjaAvans"_s, 200.0), db::Abort);
        EXPECT_EQ(p.checked, 1);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, refused);
    }
    payments.cancel();
    ASSERT_TRUE(payments.locate(u"IznosSaPDV"_s, 1000.0));
    payments.edit();
    payments.field(u"IznosSaPDV"_s).setValue(1200.0);
    EXPECT_EQ(refusal([&] { payments.post(); }), refused);
    payments.cancel();
    EXPECT_EQ(refusal([&] { payments.remove(); }), refused);
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2024.ulplacanja"_s), 1000.0);
    // Nor is it closed into a final invoice of the old year, which would count its 1 000,00 a second time.
    const qint64 oldInvoice = document(u"UlRacun"_s, 3000.0);
    EXPECT_EQ(invoices::ConsumeAdvance(**w, oldInvoice, advance), invoices::Consumption::Carried);
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 0.0);

    // The copy deleted: the old year takes the payment, and the next carry-over brings it along.
    command([&] { EXPECT_EQ(invoices::DeleteCarriedAdvances(*next), 1); });
    pay(u"PlacanjaAvans"_s, 100.0);
    EXPECT_DOUBLE_EQ(stored(u"select placenoOstatak from Kor1God2024.ulavansi"_s), 100.0);
    command([&] { EXPECT_TRUE(invoices::CarryOverOpenAdvances(*next)); });
    EXPECT_DOUBLE_EQ(stored(u"select placenoOstatak from Kor1God2025.ulavansi"_s), 100.0);
    EXPECT_EQ(refusal([&] { pay(u"PlacanjaAvans"_s, 100.0); }), refused);
    payments.cancel();
    payNextYear(100.0);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(payNextYear(0.01), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Iznos je veci od dozvoljenog [0,01 > 0 ]"_s);
        next->requiredDataset(u"PlacanjaAvans"_s).cancel();
    }
    // 1 200,00 paid on 1 200,00, whichever year is asked.
    EXPECT_DOUBLE_EQ(stored(u"select placenoOstatak from Kor1God2025.ulavansi"_s), 0.0);
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2025.ulplacanja"_s), 1200.0);
    EXPECT_DOUBLE_EQ(stored(u"select sum(IznosSaPDV) from Kor1God2024.ulplacanja"_s), 1100.0);
    EXPECT_DOUBLE_EQ(stored(u"select placenoOstatak from Kor1God2024.ulavansi"_s), 100.0)
        << "the rest was paid in the next year";
}

TEST_F(InvoiceData, AnAdvanceClosedIntoAnInvoiceLandsWithTheInvoicesTotals)
{
    const qint64 invoice = document(u"UlRacun"_s, 500.0);
    document(u"UlPredracun"_s, 200.0);
    pay(u"PlacanjaAvans"_s, 200.0);
    db::Dataset& adv = ds(u"UlPredracun"_s);
    const auto close = [&] {
        invoices::SetBypassChecks(**w);
        adv.edit();
        adv.field(u"zaklj"_s).setValue(1);
        adv.field(u"RecGla"_s).setValue(invoice);
        adv.post();
        invoices::RecomputeInvoiceAdvanceTotals(**w);
    };
    {
        invoices::InvoiceUnit unit(**w);
        close();
        EXPECT_DOUBLE_EQ(ds(u"UlRacun"_s).field(u"AvansneUplate"_s).asFloat(), 200.0);
        // Abandoned before its commit: neither the advance nor the totals change.
    }
    EXPECT_EQ(count(u"select zaklj from Kor1God2024.ulavansi"_s), 0);
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 0.0);
    adv.refresh();
    ds(u"UlRacun"_s).refresh();
    {
        invoices::InvoiceUnit unit(**w);
        close();
        unit.commit();
    }
    EXPECT_EQ(count(u"select zaklj from Kor1God2024.ulavansi"_s), 1);
    EXPECT_DOUBLE_EQ(stored(u"select AvansneUplate from Kor1God2024.ulracuni"_s), 200.0);
    EXPECT_DOUBLE_EQ(stored(u"select PlacenoOstatak from Kor1God2024.ulracuni"_s), 300.0);
}

TEST_F(InvoiceData, AProgramActivityAndAProjectExcludeEachOther)
{
    document(u"UlRacun"_s, 10.0);
    db::Dataset& p = opened(u"PlacanjaRacun"_s);
    p.append();
    p.field(u"strPASifra"_s).setValue(u"0001"_s);
    p.field(u"SP"_s).setValue(u"7"_s);
    EXPECT_EQ(p.field(u"strPASifra"_s).asString(), QString());
    p.field(u"strPASifra"_s).setValue(u"0002"_s);
    EXPECT_EQ(p.field(u"SP"_s).asString(), QString());
    p.field(u"FK"_s).setValue(u"760"_s);
    EXPECT_EQ(p.field(u"strPASifra"_s).asString(), QString());
    p.field(u"strPASifra"_s).setValue(u"0003"_s);
    p.field(u"strProgram_Sifra"_s).setValue(u"1801"_s);
    EXPECT_EQ(p.field(u"FK"_s).asString(), QString());
    EXPECT_EQ(p.field(u"strPASifra"_s).asString(), QString());
    p.cancel();
}

TEST_F(InvoiceData, EveryQueryOfTheModuleOpens)
{
    for (const QString& name : {u"Avansi"_s, u"NezakljAv"_s, u"KnjRacun"_s, u"knjAvans"_s, u"KnjPlacanjeRac"_s,
                                u"KnjPlacanjeAv"_s, u"Zahtevi"_s, invoices::kPostingOrders, u"obZaht"_s, u"BPOZaht"_s,
                                u"DobSaldo"_s, u"qNepokretnosti"_s}) {
        db::Dataset& q = ds(name);
        EXPECT_NO_THROW(q.open()) << name.toStdString();
        for (const QString& shown : invoices::GridFields(name)) {
            const db::Field* f = q.findField(shown);
            ASSERT_TRUE(f) << name.toStdString() << " " << shown.toStdString();
            EXPECT_TRUE(f->visible);
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
