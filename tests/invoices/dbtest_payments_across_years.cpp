// One payment, one request, across the year's boundary: an advance carried
// into the next year and its origin, a payment requested and posted into the
// next year beside that year's own payment of the same key, and the budget
// that decides such a request. Two workstations, one in each year, each
// year made as "Nova godina" makes it, its budget line, supplier and
// documents entered through the program's datasets, amounts typed as the
// windows take them; every money row is followed to its payment, and at the
// end every liability and advance card of the two years' books stands at
// 0,00 and nothing is requested twice.

#include "budget/FrameDatasets.h"
#include "budget/FrameSetup.h"
#include "codelists/CodeLists.h"
#include "invoices/AdvanceCarryOver.h"
#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostingUnits.h"
#include "invoices/PaymentRequests.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/posting/KonPlF.h"
#include "schema/StartingData.h"
#include "testutil/ClosedBooks.h"
#include "testutil/CodeListRows.h"
#include "testutil/EditionName.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using core::Money;
using podacitest::Workstation;

const QString kOldYear = podacitest::kFirmYear; // Kor1God2024
const QString kNewYear = u"Kor1God2025"_s;
const QString kProgram = u"0602"_s;

class PaymentsAcrossYears : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        dbs.create(kNewYear, u"godina.sql"_s);
        // Each year as "Nova godina" makes it: the template's rows, then
        // the starting data (the chart, the purposes with their accounts).
        for (const QString& year : {kOldYear, kNewYear}) {
            db::Connection c;
            c.setAutoCommit(true);
            c.setParams(testutil::serverParams(year));
            c.connect();
            testutil::runScript(c, testutil::schemaText(u"godina-seed.sql"_s));
            schema::AddStartingData(admin, year);
        }
        old = &station(1, u"ana"_s, 2024, kOldYear);
        next = &station(2, u"mara"_s, 2025, kNewYear);
        // The basic scheme of advances, no source asked when posting.
        option(u"AvansiNovi"_s, 0);
        option(u"knjObrSifre"_s, 0);
        option(u"UlRacNY"_s, 0);
        for (Workstation* s : {old, next}) {
            supplier = testutil::AddCodeListRow(**s, u"MyImeFirme"_s,
                                                {{u"Naziv"_s, u"Papirnica d.o.o."_s},
                                                 {u"PIB"_s, u"101234567"_s},
                                                 {u"ZiroRacun"_s, u"160-0000000012345-67"_s}});
        }
        // "Nova godina" brings the list over: one supplier, one code.
        ASSERT_EQ(count(u"select count(distinct Sifra) from (select Sifra from Kor1God2024.zaposleni where "
                        "Naziv='Papirnica d.o.o.' union all select Sifra from Kor1God2025.zaposleni where "
                        "Naziv='Papirnica d.o.o.') x"_s),
                  1);
    }

    bool standard() const { return GetParam() == core::Edition::Standard; }

    /// A workstation of business year `year` (database `database`) with the
    /// code lists, the invoice datasets and the budget frame of the edition.
    Workstation& station(int id, const QString& user, int year, const QString& database)
    {
        Workstation& s = login(id, user, user);
        s.session.ActiveYear = year;
        s.session.RequestPrefix = u"7"_s;
        s.now = QDateTime(QDate(year, 3, 1), QTime(9, 0));
        if (database != podacitest::kFirmYear) {
            EXPECT_TRUE(s->ConnectFirmYear(u"gost"_s, settings->serverName(), database));
        }
        requests::SetBudgetEdition(*s, GetParam());
        codelists::CreateCodeListDatasets(*s, GetParam());
        invoices::CreateInvoiceDatasets(*s);
        budget::CreateBudgetFrameDatasets(*s, GetParam());
        return s;
    }

    /// An option of the options window, as "Prihvati" saves it; both
    /// workstations read it again.
    void option(const QString& name, int value)
    {
        db::Dataset& o = *(*old)->MyOpcije;
        if (!o.active())
            o.open();
        o.edit();
        o.field(name).setValue(value);
        o.post();
        for (Workstation* s : {old, next}) {
            db::Dataset& d = *(*s)->MyOpcije;
            if (d.active())
                (*s)->RefreshKeepPosition(d);
            else
                d.open();
        }
    }

    db::Dataset& ds(Workstation& s, const QString& name)
    {
        db::Dataset& d = *s->dataset(name);
        if (!d.active())
            d.open();
        return d;
    }

    /// The budget line the payments are classified on, opened in the
    /// year of `s` by its command, with its appropriation of source 01 and
    /// January's quota typed into the frame's grids ("1.000.000,00" or
    /// none).
    void budgetLine(Workstation& s, const QString& quota)
    {
        ui::ScriptedPrompter p;
        if (standard()) {
            p.expectInput(u"130"_s);
            p.expectMessage();
            ASSERT_TRUE(budget::OpenFunctionalClass(*s));
        } else {
            p.expectMessage();
            ASSERT_TRUE(budget::OpenBudgetLine(*s, {u"130"_s, kProgram, u"0001"_s, QString()}));
        }
        typeQuota(s, quota);
        EXPECT_EQ(p.problems(), "");
    }

    /// The appropriation and January's quota of account 423 on that line.
    void typeQuota(Workstation& s, const QString& quota)
    {
        for (const auto& [frame, field] : {std::pair{u"Apr"_s, u"I1"_s}, std::pair{u"Kvote"_s, u"m1"_s}}) {
            if (frame == u"Apr"_s && quota == u"0,00"_s)
                continue; // the appropriation stays: a quota is lowered under it
            db::Dataset& d = ds(s, frame);
            d.refresh();
            ASSERT_TRUE(d.locate(u"Konto"_s, u"423"_s));
            d.edit();
            d.field(field).setAsString(quota);
            ASSERT_EQ(d.state(), db::Dataset::State::Browse) << frame.toStdString() << " " << quota.toStdString();
        }
    }

    /// An advance invoice of the supplier for services ("002N") of
    /// `total`; its key.
    qint64 advanceInvoice(Workstation& s, const QString& total)
    {
        db::Dataset& d = ds(s, u"UlPredracun"_s);
        d.append();
        d.field(u"vrsta"_s).setValue(u"Racuni za date avanse"_s);
        d.field(u"Namena"_s).setValue(u"002N"_s);
        d.field(u"SifraPartnera"_s).setValue(supplier);
        d.field(u"RacunDob"_s).setValue(u"160-0000000012345-67"_s);
        d.field(u"VezBroj"_s).setValue(u"A-60"_s);
        d.field(u"BrojDok"_s).setValue(u"60/2024"_s);
        d.field(u"Opis"_s).setValue(u"Avans za odrzavanje"_s);
        d.field(u"DatumDPO"_s).setValue(QDate(s.session.ActiveYear, 2, 1));
        d.field(u"IznosSaPDV"_s).setAsString(total);
        d.post();
        return d.field(u"Record"_s).asInteger();
    }

    /// A payment of `amount` of advance invoice `advance`, dated `date`,
    /// its budget codes typed (the program first: choosing it clears the
    /// codes under it), with its purpose and register codes; its key.
    qint64 advancePayment(Workstation& s, qint64 advance, const QString& amount, const QDate& date)
    {
        db::Dataset& docs = ds(s, u"UlPredracun"_s);
        docs.refresh();
        EXPECT_TRUE(docs.locate(u"Record"_s, advance));
        db::Dataset& pay = ds(s, u"PlacanjaAvans"_s);
        pay.refresh();
        pay.append();
        if (!standard())
            pay.field(u"strProgram_Sifra"_s).setValue(kProgram);
        pay.field(u"FK"_s).setValue(u"130"_s);
        if (!standard())
            pay.field(u"strPASifra"_s).setValue(u"0001"_s);
        for (const auto& [field, value] : {std::pair{u"IK"_s, u"00001"_s}, std::pair{u"EK"_s, u"423211"_s},
                                           std::pair{u"PEK"_s, u"00"_s}, std::pair{u"IzF"_s, u"01"_s},
                                           std::pair{u"PIF"_s, u"00"_s}, std::pair{u"strPlac_Sifra"_s, u"221"_s},
                                           std::pair{u"KontoZatv"_s, u"791111"_s}, std::pair{u"Priprema"_s, u"Ana"_s},
                                           std::pair{u"strSvrha"_s, u"Avans za odrzavanje"_s},
                                           std::pair{u"strEvidRacSifra"_s, u"840-1"_s},
                                           std::pair{u"strStariProjekatSifra"_s, u"P-7"_s}})
            pay.field(field).setValue(value);
        pay.field(u"Datum"_s).setValue(date);
        pay.field(u"IznosSaPDV"_s).setAsString(amount);
        pay.post();
        return pay.field(u"Record"_s).asInteger();
    }

    /// "Generisanje zahteva" of payment `payment` once its two dialogs are
    /// answered: a new commitment of `date` and a new request, in the
    /// active year or (next-year mode) in `year`'s database.
    bool request(Workstation& s, qint64 payment, const QDate& date, const QString& year = {})
    {
        return invoices::WritePaymentRequest(*s, payment, {date, true, {}, {}, year, {}}, {false, {}, 0, {}, year},
                                             !year.isEmpty(), false)
            .has_value();
    }

    /// "Knjiženje avansa" of advance invoice `advance` on `day`.
    void postAdvanceInvoice(Workstation& s, qint64 advance, qint64 payment, const QDate& day)
    {
        EXPECT_NE(invoices::PostDocument(*s, true, advance, {day, std::nullopt}, {}, payment), 0);
    }

    /// "Knjizenje zahteva" of payment `payment` into a new order of `day`.
    void postPayment(Workstation& s, qint64 payment, const QDate& day)
    {
        try {
            invoices::PostPayment(*s, payment, {day, std::nullopt});
        } catch (const invoices::InvoicePostingRefused& e) {
            ADD_FAILURE() << e.text.toStdString();
        }
    }

    /// Every request with commitment of an advance payment in both years:
    /// "year|key|its document's year|amount|paid", in the order of years and keys.
    QStringList requests()
    {
        QStringList out;
        for (const QString& year : {kOldYear, kNewYear})
            for (const auto& r : admin.query(u"select RecFinDod, coalesce(GodinaDod, '-'), Iznos, Placen from "_s + year
                                             + u".priloggla where vrstaDod='avans' order by RecFinDod, Record"_s)
                                     .rows)
                out << year.right(4) + u'|' + r[0].toString() + u'|' + r[1].toString() + u'|'
                           + Money::fromAmount(r[2].toDouble()).text() + u'|' + r[3].toString();
        return out;
    }

    /// Every card of a liability (class 2), of the accruals 131211 and of
    /// the advances (122…, 123…) whose balance over the books of both years
    /// together is not 0,00: a payment posted into the next year settles
    /// there what its document booked in its own year. Every journal of
    /// both years balances and no line lacks its account.
    QStringList openCardsOfBothYears()
    {
        const closedbooks::Books b = closedbooks::ReadBooksOfYears(admin, {kOldYear, kNewYear});
        EXPECT_EQ(b.unbalanced, 0);
        EXPECT_EQ(b.unaccounted, 0);
        return b.open;
    }

    /// The subsidiary orders of the payments of advances in `year`: "the
    /// amount debited on the expense account|the year of the payment they
    /// post (- its own)".
    QStringList paymentOrders(const QString& year)
    {
        QStringList out;
        for (const auto& r : admin.query(u"select (select sum(s.Dug) from "_s + year
                                         + u".finstavke s where s.RecGla=g.Record and s.SifraKonta='423211'), "
                                           "coalesce(g.GodinaDod, '-') from "_s
                                         + year + u".finglava g where g.SifraDokumenta='014X3' order by g.Record"_s)
                                 .rows)
            out << Money::fromAmount(r[0].toDouble()).text() + u'|' + r[1].toString();
        return out;
    }

    /// Every request, commitment and posting row of both years.
    qint64 writtenRows()
    {
        qint64 n = 0;
        for (const QString& year : {kOldYear, kNewYear})
            for (const char* table : {"priloggla", "prilogstavke", "priloggla5", "prilogstavke5", "finglava"})
                n += count(u"select count(*) from "_s + year + u'.' + QString::fromLatin1(table));
        return n;
    }

    Workstation* old = nullptr;
    Workstation* next = nullptr;
    QString supplier;
};

// An advance of 60 000,00 open at the year's end is carried into the next
// year and requested there; its origin is then refused in its own year,
// by "Generisanje zahteva" and in next-year mode alike, the carried copies
// are not deleted under the request, and the copy keeps the program
// activity its budget line is checked on. The advance is paid once.
TEST_P(PaymentsAcrossYears, ACarriedAdvanceIsRequestedOnceInEitherYear)
{
    budgetLine(*old, u"1.000.000,00"_s);
    budgetLine(*next, u"1.000.000,00"_s);
    const qint64 origin = advanceInvoice(*old, u"60.000,00"_s);
    const qint64 originPaid = advancePayment(*old, origin, u"60.000,00"_s, QDate(2024, 12, 10));

    ui::ScriptedPrompter p;
    p.expectMessage();
    ASSERT_TRUE(invoices::CarryOverOpenAdvances(**next));
    const qint64 copy = count(u"select Record from Kor1God2025.ulavansi where PrenetRecord="_s + QString::number(origin));
    const qint64 copyPaid =
        count(u"select Record from Kor1God2025.ulplacanja where PrenetRecord="_s + QString::number(originPaid));
    ASSERT_GT(copyPaid, 0);
    // The payment's budget line and register codes come with it.
    const QString codes = u"concat_ws('|', strProgram_Sifra, FK, strPASifra, strSvrha, strEvidRacSifra, "
                          "strStariProjekatSifra)"_s;
    EXPECT_EQ(admin.scalar(u"select "_s + codes + u" from Kor1God2025.ulplacanja where Record="_s
                           + QString::number(copyPaid))
                  .toString(),
              admin.scalar(u"select "_s + codes + u" from Kor1God2024.ulplacanja where Record="_s
                           + QString::number(originPaid))
                  .toString());

    // The copy is requested in the new year, checked on its own line.
    ASSERT_TRUE(request(*next, copyPaid, QDate(2025, 1, 15)));
    EXPECT_EQ(p.problems(), "");
    const qint64 rowsRequested = writtenRows();

    // The origin is refused in its year, however it is asked for.
    const QString carried = u"Racun za date avanse je prenet u 2025. godinu.\r\nOperacija otkazana."_s;
    p.expectMessage();
    EXPECT_FALSE(request(*old, originPaid, QDate(2024, 12, 20)));
    EXPECT_EQ(p.prompts.back().text, carried);
    option(u"UlRacNY"_s, 1);
    p.expectMessage();
    EXPECT_FALSE(request(*old, originPaid, QDate(2025, 1, 20), u"2025"_s));
    EXPECT_EQ(p.prompts.back().text, carried);
    {
        // "Generisanje zahteva" says it before any dialog.
        db::Dataset& docs = ds(*old, u"UlPredracun"_s);
        docs.refresh();
        ASSERT_TRUE(docs.locate(u"Record"_s, origin));
        db::Dataset& pays = ds(*old, u"PlacanjaAvans"_s);
        pays.refresh();
        ASSERT_TRUE(pays.locate(u"Record"_s, originPaid));
        p.expectMessage();
        invoices::GeneratePaymentRequest({**old, nullptr, u"avans"_s});
        EXPECT_EQ(p.prompts.back().text, carried);
    }
    option(u"UlRacNY"_s, 0);
    EXPECT_EQ(writtenRows(), rowsRequested) << "nothing written in either year";

    // The carried advances are not deleted under the new year's request:
    // carried again, it would be requested a second time.
    p.expectMessage();
    EXPECT_EQ(invoices::DeleteCarriedAdvances(**next), 0);
    EXPECT_EQ(p.prompts.back().text, u"Preneti avansi se ne brisu:\r\nsa zahtevom, obavezom ili knjizenjem u ovoj "
                                     "godini: -1\r\nOperacija otkazana."_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.ulavansi where Record="_s + QString::number(copy)), 1);

    // Paid where it was requested: the copy's advance invoice and its
    // payment posted in the new year.
    postAdvanceInvoice(*next, copy, copyPaid, QDate(2025, 1, 16));
    postPayment(*next, copyPaid, QDate(2025, 1, 17));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(requests(), QStringList{u"2025|"_s + QString::number(copyPaid) + u"|-|60.000,00|1"_s});
    EXPECT_EQ(openCardsOfBothYears(), QStringList{});
}

// Advances requested and their payments posted before the year's end are
// carried with their marks: their requests and postings are the old
// year's, whether made in the old year's database or, in next-year mode, in
// the new one's. The new year's commands on a copy's payment are refused,
// naming the old year, and every request of either year stays as it is.
TEST_P(PaymentsAcrossYears, ACarriedPaymentsRequestStaysWithTheYearItWasMadeIn)
{
    budgetLine(*old, u"1.000.000,00"_s);
    budgetLine(*next, u"1.000.000,00"_s);
    const qint64 own = advanceInvoice(*old, u"60.000,00"_s);
    const qint64 ownPaid = advancePayment(*old, own, u"60.000,00"_s, QDate(2024, 12, 10));
    ASSERT_TRUE(request(*old, ownPaid, QDate(2024, 12, 10)));
    postAdvanceInvoice(*old, own, ownPaid, QDate(2024, 12, 11));
    postPayment(*old, ownPaid, QDate(2024, 12, 12));
    option(u"UlRacNY"_s, 1);
    const qint64 intoNext = advanceInvoice(*old, u"40.000,00"_s);
    const qint64 intoNextPaid = advancePayment(*old, intoNext, u"40.000,00"_s, QDate(2024, 12, 20));
    ASSERT_TRUE(request(*old, intoNextPaid, QDate(2024, 12, 20), u"2025"_s));
    postAdvanceInvoice(*old, intoNext, intoNextPaid, QDate(2024, 12, 21));
    postPayment(*old, intoNextPaid, QDate(2024, 12, 22));
    option(u"UlRacNY"_s, 0);

    ui::ScriptedPrompter p;
    p.expectMessage();
    ASSERT_TRUE(invoices::CarryOverOpenAdvances(**next));
    const auto copyOf = [&](qint64 payment) {
        return count(u"select Record from Kor1God2025.ulplacanja where PrenetRecord="_s + QString::number(payment));
    };
    // The new year's own advance, requested and paid there.
    const qint64 newAdvance = advanceInvoice(*next, u"25.000,00"_s);
    const qint64 newPaid = advancePayment(*next, newAdvance, u"25.000,00"_s, QDate(2025, 1, 10));
    ASSERT_TRUE(request(*next, newPaid, QDate(2025, 1, 10)));
    postAdvanceInvoice(*next, newAdvance, newPaid, QDate(2025, 1, 11));
    postPayment(*next, newPaid, QDate(2025, 1, 12));
    EXPECT_EQ(p.problems(), "");
    // The new year's database holds a request of the number the copy of the
    // first one names: the old year's number series starts again there.
    ASSERT_EQ(count(u"select count(*) from Kor1God2025.priloggla g, Kor1God2025.ulplacanja c where c.Record="_s
                    + QString::number(copyOf(ownPaid)) + u" and g.BrojZahteva=c.ZahtevBroj"_s),
              1);

    // Every request with its lines, in both years.
    const auto everyRequest = [&] {
        std::string out;
        for (const QString& year : {kOldYear, kNewYear})
            out += joinedRows(u"select g.BrojZahteva, g.Iznos, g.Placen, s.Iznos from "_s + year + u".priloggla g join "_s
                              + year + u".prilogstavke s on s.RecFin=g.Record order by g.Record, s.Record"_s)
                + '\n';
        return out;
    };
    const std::string before = everyRequest();
    const QString refusal = u"Zahtev za ovo placanje je napravljen u 2024. godini; u njoj se knjizi, otknjizava i "
                            "brise.\r\nOperacija otkazana."_s;
    for (const auto& [carried, origin] : {std::pair{"requested in its year", ownPaid},
                                          std::pair{"requested into the new year", intoNextPaid}}) {
        const qint64 copy = copyOf(origin);
        const struct {
            const char* command;
            std::function<void()> run;
        } commands[] = {
            {"Otknjizavanje zahteva", [&] { invoices::UnpostPayment(**next, copy); }},
            {"Brisanje zahteva", [&] { invoices::RemovePaymentRequest(**next, copy); }},
            {"Knjizenje zahteva", [&] { invoices::PostPayment(**next, copy, {QDate(2025, 1, 20), std::nullopt}); }},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(carried) + ", " + c.command);
            try {
                c.run();
                ADD_FAILURE() << "not refused";
            } catch (const invoices::InvoicePostingRefused& e) {
                EXPECT_EQ(e.text, refusal);
            }
        }
    }
    EXPECT_EQ(everyRequest(), before) << "every request of either year as it was";
    QStringList paid = requests();
    paid.sort();
    EXPECT_EQ(paid, (QStringList{u"2024|"_s + QString::number(ownPaid) + u"|-|60.000,00|1"_s,
                                 u"2025|"_s + QString::number(intoNextPaid) + u"|2024|40.000,00|1"_s,
                                 u"2025|"_s + QString::number(newPaid) + u"|-|25.000,00|1"_s}));
    EXPECT_EQ(openCardsOfBothYears(), QStringList{});
}

// A payment of 2024 requested and posted into 2025 (next-year mode) and
// 2025's own payment of the same key: each year's own commands take only
// their own rows. Posting 2025's payment posts it once and leaves 2024's
// request unpaid; taking it back leaves 2024's order; the request chooser
// of 2024 lists its invoice's request in 2025, not 2025's own.
TEST_P(PaymentsAcrossYears, ThisYearsPaymentNeverTakesAnotherYearsRowsOfTheSameKey)
{
    budgetLine(*old, u"1.000.000,00"_s);
    budgetLine(*next, u"1.000.000,00"_s);
    const qint64 oldAdvance = advanceInvoice(*old, u"60.000,00"_s);
    // Paid in January from the old year's books, as next-year mode is for.
    const qint64 oldPaid = advancePayment(*old, oldAdvance, u"60.000,00"_s, QDate(2025, 1, 10));
    const qint64 newAdvance = advanceInvoice(*next, u"25.000,00"_s);
    const qint64 newPaid = advancePayment(*next, newAdvance, u"25.000,00"_s, QDate(2025, 1, 10));
    ASSERT_EQ(oldPaid, newPaid) << "the first payment of each year";

    ui::ScriptedPrompter p;
    option(u"UlRacNY"_s, 1);
    ASSERT_TRUE(request(*old, oldPaid, QDate(2025, 1, 10), u"2025"_s));
    ASSERT_TRUE(request(*next, newPaid, QDate(2025, 1, 10), u"2025"_s));
    EXPECT_EQ(p.problems(), "");
    const QString key = QString::number(newPaid);
    EXPECT_EQ(requests(), (QStringList{u"2025|"_s + key + u"|2024|60.000,00|0"_s, u"2025|"_s + key + u"|-|25.000,00|0"_s}));

    {
        // Another payment of 2024's advance, on the same day: the chooser
        // offers the request its invoice holds in 2025.
        const qint64 second = advancePayment(*old, oldAdvance, u"0,00"_s, QDate(2025, 1, 10));
        requests::TKonPlF d(**old);
        requests::FillTargetYears(**old, *d.ComboBox5);
        d.ChooserMode = u"SPOAvans"_s;
        d.InvoiceKey = oldAdvance;
        d.DateTimePicker2->setDate(QDate(2025, 1, 10));
        d.ComboBox5->setCurrentIndex(d.ComboBox5->findText(u"2025"_s));
        d.DateTimePicker2Change();
        const QString own = admin.scalar(u"select BrojZahteva from Kor1God2025.priloggla where GodinaDod=2024"_s)
                                .toString();
        EXPECT_EQ(d.ComboBox4->count(), 1);
        EXPECT_TRUE(d.ComboBox4->itemText(0).startsWith(own + u" @"_s)) << d.ComboBox4->itemText(0).toStdString();
        ds(*old, u"PlacanjaAvans"_s).refresh();
        ASSERT_TRUE(ds(*old, u"PlacanjaAvans"_s).locate(u"Record"_s, second));
        ds(*old, u"PlacanjaAvans"_s).remove();
    }

    postAdvanceInvoice(*old, oldAdvance, oldPaid, QDate(2024, 12, 21));
    postAdvanceInvoice(*next, newAdvance, newPaid, QDate(2025, 1, 11));

    // 2025's own payment: one order of its own amount, 2024's request unpaid.
    postPayment(*next, newPaid, QDate(2025, 1, 20));
    EXPECT_EQ(paymentOrders(kNewYear), QStringList{u"25.000,00|-"_s});
    EXPECT_EQ(requests(), (QStringList{u"2025|"_s + key + u"|2024|60.000,00|0"_s, u"2025|"_s + key + u"|-|25.000,00|1"_s}));
    {
        // The payment's postings page shows its own lines.
        db::Dataset& pays = ds(*next, u"PlacanjaAvans"_s);
        pays.refresh();
        ASSERT_TRUE(pays.locate(u"Record"_s, newPaid));
        db::Dataset& lines = ds(*next, u"KnjPlacanjeAv"_s);
        lines.refresh();
        EXPECT_EQ(lines.recordCount(), 4);
    }

    // 2024's payment, posted in next-year mode into 2025.
    postPayment(*old, oldPaid, QDate(2025, 1, 21));
    EXPECT_EQ(paymentOrders(kNewYear), (QStringList{u"25.000,00|-"_s, u"60.000,00|2024"_s}));
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finstavke where GodinaDod=2024"_s), 4);

    // Taken back in 2025, and posted again: 2024's order stays throughout.
    ASSERT_NO_THROW(invoices::UnpostPayment(**next, newPaid));
    EXPECT_EQ(paymentOrders(kNewYear), QStringList{u"60.000,00|2024"_s});
    EXPECT_EQ(requests(), (QStringList{u"2025|"_s + key + u"|2024|60.000,00|1"_s, u"2025|"_s + key + u"|-|25.000,00|0"_s}));
    postPayment(*next, newPaid, QDate(2025, 1, 22));
    // And 2024's taken back leaves 2025's.
    ASSERT_NO_THROW(invoices::UnpostPayment(**old, oldPaid));
    EXPECT_EQ(paymentOrders(kNewYear), QStringList{u"25.000,00|-"_s});
    postPayment(*old, oldPaid, QDate(2025, 1, 23));

    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(requests(), (QStringList{u"2025|"_s + key + u"|2024|60.000,00|1"_s, u"2025|"_s + key + u"|-|25.000,00|1"_s}));
    EXPECT_EQ(openCardsOfBothYears(), QStringList{});
}

// Next-year mode writes the commitment and the request into the chosen
// year's tables: that year's budget decides, whatever the active year has.
TEST_P(PaymentsAcrossYears, ARequestWrittenIntoAnotherYearIsCheckedAgainstThatYearsBudget)
{
    budgetLine(*old, u"1.000.000,00"_s);
    budgetLine(*next, u"1.000.000,00"_s);
    option(u"UlRacNY"_s, 1);
    const struct {
        const char* name;
        QString oldQuota, newQuota;
        bool written;
    } cases[] = {
        // Refused first: a quota is not lowered below what its line has used.
        {"quota in the active year only", u"1.000.000,00"_s, u"0,00"_s, false},
        {"quota in the year written to only", u"0,00"_s, u"1.000.000,00"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeQuota(*old, c.oldQuota);
        typeQuota(*next, c.newQuota);
        const qint64 advance = advanceInvoice(*old, u"60.000,00"_s);
        const qint64 paid = advancePayment(*old, advance, u"60.000,00"_s, QDate(2024, 12, 20));
        const qint64 before = writtenRows();
        ui::ScriptedPrompter p;
        if (!c.written)
            p.expectMessage();
        EXPECT_EQ(request(*old, paid, QDate(2025, 1, 10), u"2025"_s), c.written);
        EXPECT_EQ(p.problems(), "");
        if (c.written) {
            EXPECT_EQ(count(u"select count(*) from Kor1God2025.priloggla where GodinaDod=2024 and RecFinDod="_s
                            + QString::number(paid)),
                      1);
        } else {
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_TRUE(p.prompts.back().text.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s))
                << p.prompts.back().text.toStdString();
            EXPECT_TRUE(p.prompts.back().text.contains(u"Iznos tekuce kvote [0,00]."_s))
                << "2025's quota: " << p.prompts.back().text.toStdString();
            EXPECT_EQ(writtenRows(), before) << "nothing written in either year";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PaymentsAcrossYears,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         testutil::EditionName);

} // namespace BRENVIK_UNITY_ID
} // namespace
