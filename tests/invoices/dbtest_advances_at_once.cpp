// Two workstations on one advance invoice and its final invoice at the same
// moment. The first one's unit is held half-way, inside its locks: a third
// session holds a table that it writes next, for reading only. Meanwhile
// the second pays, closes, carries over or deletes; then the table is let
// go. Whichever acts first, no invoice or advance is paid past its total,
// no payment is counted in two years or left without its document, and
// every stored remainder agrees with the payments stored.

#include "../requests/at_once.h"
#include "invoice_data_world.h"

#include "invoices/AdvanceCarryOver.h"
#include "invoices/RateF.h"
#include "invoices/Remainders.h"
#include "testutil/QtPrinters.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using invoices::DocumentKind;
using podacitest::Workstation;

const QString kCarriedOver = u"Prebacivanje avansa uspesno okoncano. Kada pristupite popisu avansa pritisnite F12 da "
                             "osvezite podatke"_s;
const QString kDeleted = u"Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite popisu avansa pritisnite F12 "
                         "da osvezite podatke"_s;
const QString kPaidThere = u"Racun za date avanse je prenet u 2025. godinu.\r\nOperacija otkazana."_s;

/// The documents of a case.
struct Keys {
    qint64 invoice = 0, advance = 0;
    qint64 copy = 0, nextInvoice = 0; ///< in 2025
};

class AdvancesAtOnce : public invoicetest::InvoiceDataWorld {
protected:
    void SetUp() override
    {
        InvoiceDataWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ana = w;
        ivo = &desk(2, u"ivo"_s);
        mara = &desk(3, u"mara"_s, 2025);
        pera = &desk(4, u"pera"_s, 2025);
        // The next year holds only carried advance invoices: its workstations list those.
        for (Workstation* s : {mara, pera})
            (*s)->requiredDataset(u"UlPredracun"_s).setFilter(u"BrojRacuna<0"_s);
    }

    /// The document `record` made current on `s`, its list read again.
    static void current(Workstation& s, DocumentKind kind, qint64 record)
    {
        db::Dataset& d = s->requiredDataset(kind == DocumentKind::Invoice ? u"UlRacun"_s : u"UlPredracun"_s);
        d.close();
        d.open();
        EXPECT_TRUE(d.locate(u"Record"_s, record));
    }

    /// A payment of `amount` of document `record`, entered on `s` as its
    /// payment page enters it; a refusal leaves it cancelled.
    static void payOn(Workstation& s, DocumentKind kind, qint64 record, double amount)
    {
        current(s, kind, record);
        db::Dataset& p = s->requiredDataset(kind == DocumentKind::Invoice ? u"PlacanjaRacun"_s : u"PlacanjaAvans"_s);
        if (!p.active())
            p.open();
        p.refresh();
        p.append();
        p.field(u"IznosSaPDV"_s).setValue(amount);
        try {
            p.post();
        } catch (const db::Abort&) {
            p.cancel();
        }
    }

    /// "Novi" of the final invoice's advances choosing `advance`: its
    /// refusal is shown once the closing let its locks go.
    static void close(Workstation& s, qint64 invoice, qint64 advance)
    {
        QString refusal;
        if (invoices::ConsumeAdvance(*s, invoice, advance, &refusal) != invoices::Consumption::Done)
            ui::showMessage(refusal);
    }

    /// An advance invoice of 1 200,00 with `paid` paid, closed into an
    /// invoice of 3 000,00 whose own payments take `invoicePaid`; or not
    /// closed when `invoicePaid` is negative.
    Keys advanceOf(double paid, double invoicePaid)
    {
        Keys k;
        k.advance = paidAdvance(*ana, 1200, paid);
        k.invoice = document(*ana, u"UlRacun"_s, 3000);
        if (invoicePaid < 0)
            return k;
        EXPECT_EQ(invoices::ConsumeAdvance(**ana, k.invoice, k.advance), invoices::Consumption::Done);
        pay(*ana, u"PlacanjaRacun"_s, invoicePaid);
        return k;
    }

    /// An advance invoice of 1 200,00 with `paid` paid, carried into 2025,
    /// and an invoice of 3 000,00 of 2025.
    Keys carried(double paid)
    {
        Keys k = advanceOf(paid, -1);
        EXPECT_TRUE(invoices::CarryOverOpenAdvances(**mara));
        k.copy = count(u"select Record from Kor1God2025.ulavansi where PrenetRecord="_s + QString::number(k.advance));
        k.nextInvoice = document(*mara, u"UlRacun"_s, 3000);
        return k;
    }

    /// How many of `sessions` wait: for a table another session has locked,
    /// for a named lock, or for a row.
    enum class Wait { Table, NamedLock, Row };
    qint64 waiting(const std::vector<qint64>& sessions, Wait what)
    {
        QStringList ids;
        for (qint64 id : sessions)
            ids << QString::number(id);
        const QString in = u" in ("_s + ids.join(u',') + u')';
        if (what == Wait::Row)
            return count(u"select count(*) from information_schema.innodb_trx where trx_state='LOCK WAIT' and "
                         "trx_mysql_thread_id"_s
                         + in);
        return count(u"select count(*) from information_schema.processlist where id"_s + in
                     + (what == Wait::Table ? u" and state like 'Waiting for table%'"_s
                                            : u" and info like '%get_lock(%'"_s));
    }

    /// What disagrees in year `y`: a payment without its document, an
    /// advance or an invoice paid past its total, a stored remainder or
    /// advance total other than the stored payments give.
    QStringList faultsOf(const QString& y)
    {
        QStringList out;
        const QString sql[] = {
            u"select concat('payment ', p.Record, ' without its document') from "_s + y
                + u".ulplacanja p where not exists (select 1 from "_s + y
                + u".ulavansi a where p.vrsta='avans' and a.Record=p.RecGla) and not exists (select 1 from "_s + y
                + u".ulracuni r where p.vrsta='racun' and r.Record=p.RecGla)"_s,
            u"select concat('advance ', a.BrojRacuna, ' of ', a.IznosSaPDV, ': paid ', coalesce(s.paid,0), ', "
            "left ', a.placenoOstatak, ', left of what was executed ', a.PlacOst2) from "_s
                + y + u".ulavansi a left join (select RecGla, sum(IznosSaPDV) paid, sum(if(Placen=1, IznosSaPDV, 0)) "
                      "done from "_s
                + y
                + u".ulplacanja where vrsta='avans' group by RecGla) s on s.RecGla=a.Record where "
                  "round(a.IznosSaPDV - coalesce(s.paid,0) - a.placenoOstatak, 2) <> 0 or "
                  "round(a.IznosSaPDV - coalesce(s.done,0) - a.PlacOst2, 2) <> 0 or "
                  "round(coalesce(s.paid,0) - a.IznosSaPDV, 2) > 0"_s,
            u"select concat('invoice ', r.BrojRacuna, ' of ', r.IznosSaPDV, ': paid ', coalesce(o.own,0), ' and by "
            "its advances ', coalesce(v.adv,0), ', advance totals ', coalesce(r.AvansneUplate,0), ', left ', "
            "r.PlacenoOstatak) from "_s
                + y + u".ulracuni r left join (select RecGla, sum(IznosSaPDV) own from "_s + y
                + u".ulplacanja where vrsta='racun' group by RecGla) o on o.RecGla=r.Record left join (select "
                  "a.RecGla, sum(p.IznosSaPDV) adv from "_s
                + y + u".ulavansi a join "_s + y
                + u".ulplacanja p on p.RecGla=a.Record and p.vrsta='avans' where a.zaklj=1 group by a.RecGla) v on "
                  "v.RecGla=r.Record where round(coalesce(v.adv,0) - coalesce(r.AvansneUplate,0), 2) <> 0 or "
                  "round(r.IznosSaPDV - coalesce(v.adv,0) - coalesce(o.own,0) - r.PlacenoOstatak, 2) <> 0 or "
                  "round(coalesce(o.own,0) + coalesce(v.adv,0) - r.IznosSaPDV, 2) > 0"_s,
        };
        for (const QString& q : sql)
            for (const auto& row : admin.query(q).rows)
                out << row[0].toString();
        return out;
    }

    /// Everything that disagrees in either year, and a carried advance whose
    /// payments in 2024 are not those its copy brought.
    QStringList faults()
    {
        QStringList out = faultsOf(u"Kor1God2024"_s) + faultsOf(u"Kor1God2025"_s);
        const QString carried = u"select concat('advance ', o.BrojRacuna, ' paid ', x.old, ' in 2024, carried with ', "
                                "x.copied) from (select c.PrenetRecord, (select coalesce(sum(p.IznosSaPDV),0) from "
                                "Kor1God2024.ulplacanja p where p.vrsta='avans' and p.RecGla=c.PrenetRecord) old, "
                                "(select coalesce(sum(p.IznosSaPDV),0) from Kor1God2025.ulplacanja p where "
                                "p.vrsta='avans' and p.RecGla=c.Record and p.PrenetRecord is not null) copied from "
                                "Kor1God2025.ulavansi c) x join Kor1God2024.ulavansi o on o.Record=x.PrenetRecord "
                                "where round(x.old - x.copied, 2) <> 0"_s;
        for (const auto& row : admin.query(carried).rows)
            out << row[0].toString();
        return out;
    }

    void reset()
    {
        for (const QString& y : {u"Kor1God2024"_s, u"Kor1God2025"_s})
            for (const QString& t : {u"ulplacanja"_s, u"ulavansi"_s, u"ulracuni"_s})
                admin.exec(u"delete from "_s + y + u'.' + t);
    }

    Workstation* ana = nullptr; ///< 2024
    Workstation* ivo = nullptr; ///< 2024
    Workstation* mara = nullptr; ///< 2025
    Workstation* pera = nullptr; ///< 2025
};

struct Case {
    const char* what;
    std::function<Keys()> prepare;
    const char* held; ///< the table the first writes next, held by a third session
    std::function<void(const Keys&)> first, second;
    QStringList shown; ///< every message, in any order
};

TEST_F(AdvancesAtOnce, WhicheverActsFirstNothingIsPaidTwiceAndEveryRemainderAgrees)
{
    const QString noFurther = u"Iznos je veci od dozvoljenog [200 > 0 ]"_s;
    const Case cases[] = {
        // The advance's last 200,00 and the invoice's: one of them only.
        {"the advance paid while the invoice is paid", [&] { return advanceOf(1000, 1800); }, "Kor1God2024.ulracuni",
         [&](const Keys& k) { payOn(*ana, DocumentKind::Advance, k.advance, 200); },
         [&](const Keys& k) { payOn(*ivo, DocumentKind::Invoice, k.invoice, 200); }, {noFurther}},
        {"the invoice paid while the advance is paid", [&] { return advanceOf(1000, 1800); }, "Kor1God2024.ulracuni",
         [&](const Keys& k) { payOn(*ana, DocumentKind::Invoice, k.invoice, 200); },
         [&](const Keys& k) { payOn(*ivo, DocumentKind::Advance, k.advance, 200); }, {noFurther}},
        // A payment not yet posted as paid keeps the advance open; one of an
        // advance closed meanwhile counts for the invoice too.
        {"the advance paid while it is closed into the invoice", [&] { return advanceOf(1000, -1); },
         "Kor1God2024.ulavansi", [&](const Keys& k) { payOn(*ana, DocumentKind::Advance, k.advance, 200); },
         [&](const Keys& k) { close(*ivo, k.invoice, k.advance); }, {u"Avans nije placen. \r\nOperacija otkazana."_s}},
        {"the advance closed into the invoice while it is paid", [&] { return advanceOf(1000, -1); },
         "Kor1God2024.ulracuni", [&](const Keys& k) { close(*ivo, k.invoice, k.advance); },
         [&](const Keys& k) { payOn(*ana, DocumentKind::Advance, k.advance, 200); }, {}},
        // An advance paid 1 200,00 and the invoice's own 2 000,00: 3 200,00 for 3 000,00.
        {"the invoice paid while the advance is closed into it", [&] { return advanceOf(1200, -1); },
         "Kor1God2024.ulracuni", [&](const Keys& k) { payOn(*ana, DocumentKind::Invoice, k.invoice, 2000); },
         [&](const Keys& k) { close(*ivo, k.invoice, k.advance); },
         {u"Racun je vec placen [2000]; sa uplatama avansa [1200] bio bi placen [3200 > 3000 ]\r\nOperacija "
          "otkazana."_s}},
        {"the advance closed while the invoice is paid", [&] { return advanceOf(1200, -1); }, "Kor1God2024.ulracuni",
         [&](const Keys& k) { close(*ivo, k.invoice, k.advance); },
         [&](const Keys& k) { payOn(*ana, DocumentKind::Invoice, k.invoice, 2000); },
         {u"Iznos je veci od dozvoljenog [2000 > 1800 ]"_s}},
        // The old year's payment comes along, or is refused once the copy stands.
        {"the advance paid while it is carried over", [&] { return advanceOf(1000, -1); }, "Kor1God2024.ulavansi",
         [&](const Keys& k) { payOn(*ana, DocumentKind::Advance, k.advance, 200); },
         [&](const Keys&) { invoices::CarryOverOpenAdvances(**mara); }, {kCarriedOver}},
        {"the advance carried over while it is paid", [&] { return advanceOf(1000, -1); }, "Kor1God2025.ulplacanja",
         [&](const Keys&) { invoices::CarryOverOpenAdvances(**mara); },
         [&](const Keys& k) { payOn(*ana, DocumentKind::Advance, k.advance, 200); }, {kCarriedOver, kPaidThere}},
        // The new year's payment or closing stays, with its advance.
        {"the carried advance paid while the carried ones are deleted", [&] { return carried(1000); },
         "Kor1God2025.ulavansi", [&](const Keys& k) { payOn(*mara, DocumentKind::Advance, k.copy, 200); },
         [&](const Keys&) { invoices::DeleteCarriedAdvances(**pera); },
         {u"Preneti avansi se ne brisu:\r\nplaceni u ovoj godini: -1\r\nOperacija otkazana."_s}},
        {"the carried ones deleted while the carried advance is paid", [&] { return carried(1000); },
         "Kor1God2025.ulavansi", [&](const Keys&) { invoices::DeleteCarriedAdvances(**pera); },
         [&](const Keys& k) { payOn(*mara, DocumentKind::Advance, k.copy, 200); }, {kDeleted, invoices::kDocumentGone}},
        {"the carried advance closed while the carried ones are deleted", [&] { return carried(1200); },
         "Kor1God2025.ulracuni", [&](const Keys& k) { close(*mara, k.nextInvoice, k.copy); },
         [&](const Keys&) { invoices::DeleteCarriedAdvances(**pera); },
         {u"Preneti avansi se ne brisu:\r\nzatvoreni konacnim racunom u ovoj godini: -1\r\nOperacija otkazana."_s}},
        {"the carried ones deleted while the carried advance is closed", [&] { return carried(1200); },
         "Kor1God2025.ulavansi", [&](const Keys&) { invoices::DeleteCarriedAdvances(**pera); },
         [&](const Keys& k) { close(*mara, k.nextInvoice, k.copy); }, {kDeleted, invoices::kDocumentGone}},
    };
    attest::CountingPrompter shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const Keys keys = c.prepare();
        ASSERT_EQ(faults(), QStringList()) << "before";
        shown.texts.clear();
        // What the workstations read before is no longer held by them.
        for (Workstation* s : {ana, ivo, mara, pera})
            (*s)->budzet.commit();
        db::Connection third;
        third.setParams(testutil::serverParams(podacitest::kFirmYear));
        third.connect();
        third.exec(u"lock tables "_s + QString::fromLatin1(c.held) + u" read"_s);

        std::atomic<bool> firstDone{false}, secondDone{false};
        std::mutex failed;
        QString failures;
        const auto run = [&](const std::function<void(const Keys&)>& act, std::atomic<bool>& done) {
            try {
                act(keys);
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> hold(failed);
                failures += QString::fromUtf8(e.what());
            }
            done = true;
        };
        // The workstations' sessions: the first waits for the held table, the second for a named lock.
        std::vector<qint64> ids;
        for (Workstation* s : {ana, ivo, mara, pera})
            ids.push_back((*s)->budzet.scalar(u"select connection_id()"_s).toLongLong());
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
        std::thread a(run, std::cref(c.first), std::ref(firstDone));
        while (!firstDone && waiting(ids, Wait::Table) == 0)
            pause();
        const bool firstHeld = !firstDone;
        std::thread b(run, std::cref(c.second), std::ref(secondDone));
        // Until the second waits for the first's lock, or is held where the
        // first is, or waits for one of its rows, or is done.
        bool secondWaited = false;
        while (!secondDone) {
            if (waiting(ids, Wait::NamedLock) > 0) {
                secondWaited = true;
                break;
            }
            if (waiting(ids, Wait::Table) > 1 || waiting(ids, Wait::Row) > 0)
                break;
            pause();
        }
        third.exec(u"unlock tables"_s);
        a.join();
        b.join();
        EXPECT_TRUE(firstHeld) << "the first was held inside its unit";
        EXPECT_TRUE(secondWaited) << "the second waited for the first's lock";
        EXPECT_EQ(failures, QString());
        QStringList texts = shown.texts, expected = c.shown;
        texts.sort();
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(faults(), QStringList());
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
