/*
 * Works out what is left to pay on invoices and advance invoices, and stores it in their rows.
 * Payments of both kinds share the table `ulplacanja` and are told apart by `vrsta` together with
 * `RecGla`. Changes flow one way: StoreBalances on an advance writes its remainders, then
 * StoreAdvanceTotals sums them into the final invoice, then StoreBalances on that invoice ends the
 * chain. No function here opens a transaction; LockPayments gives the caller the locks to hold
 * meanwhile.
 */
#include "invoices/Remainders.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// Null becomes zero, which matters because an SQL sum over no rows is null: a document without
// payments counts as having nothing paid.
core::Money moneyOf(const QVariant& v)
{
    return core::Money::fromAmount(v.isNull() ? 0.0 : v.toDouble());
}

/// The exact sum of the stored amounts of a document's payments.
QString paymentSum(DocumentKind kind, const QString& condition)
{
    // Fits only into a query that names the document's table `r`. A `condition` has to start with
    // " and " and refer to the payment as `p`.
    return u"(select sum(cast(p.IznosSaPDV as decimal(20,3))) from ulplacanja p where p.RecGla=r.Record and p.vrsta="_s
        + db::sql::text(PaymentKind(kind)) + condition + u')';
}

/// The document's total less the advance amounts of an invoice.
QString payable(DocumentKind kind)
{
    // Without the ifnull, an invoice whose `AvansneUplate` is null would make the whole difference
    // null, and so a total of zero.
    return kind == DocumentKind::Invoice ? u"cast(r.IznosSaPDV as decimal(20,3)) - cast(ifnull(r.AvansneUplate,0) as decimal(20,3))"_s
                                         : u"cast(r.IznosSaPDV as decimal(20,3))"_s;
}

QString setMoney(const QString& column, core::Money value)
{
    // The number goes into the statement unquoted, so it takes the plain text and not the display
    // form of RefusalAmountText.
    return column + u'=' + value.plainText();
}

} // namespace

QString RefusalAmountText(core::Money amount)
{
    return db::format::displayText(QVariant(amount.toDouble()), db::FieldType::Float);
}

QString DocumentTable(DocumentKind kind)
{
    return kind == DocumentKind::Invoice ? u"ulracuni"_s : u"ulavansi"_s;
}

QString PaymentKind(DocumentKind kind)
{
    return kind == DocumentKind::Invoice ? u"racun"_s : u"avans"_s;
}

// The first remainder counts all payments, the second only those with `Placen` 1. An invoice of
// 1000 with advance amounts of 300, a posted payment of 200 and an unposted one of 100 gives 400
// and 500.
Remainders RemaindersOf(db::Connection& budzet, DocumentKind kind, qint64 document)
{
    const db::ResultSet rs = budzet.query(u"select "_s + payable(kind) + u", "_s + paymentSum(kind, {}) + u", "_s
                                          + paymentSum(kind, u" and p.Placen=1"_s) + u" from "_s
                                          + DocumentTable(kind) + u" r where r.Record="_s + db::sql::integer(document));
    if (rs.empty())
        return {};
    const auto& row = rs.rows.front();
    const core::Money total = moneyOf(row[0]);
    return {total - moneyOf(row[1]), total - moneyOf(row[2])};
}

// `leaveOut` is the payment being edited, whose old amount must not count against its new one; the
// recursive call passes 0 for none. No value means that the document does not exist, while a
// negative one means that it is overpaid.
std::optional<core::Money> AvailableFor(db::Connection& budzet, DocumentKind kind, qint64 document, qint64 leaveOut)
{
    const db::ResultSet rs = budzet.query(u"select "_s + payable(kind) + u", "_s
                                          + paymentSum(kind, u" and p.Record<>"_s + db::sql::integer(leaveOut))
                                          + u" from "_s + DocumentTable(kind) + u" r where r.Record="_s
                                          + db::sql::integer(document));
    if (rs.empty())
        return std::nullopt;
    const core::Money own = moneyOf(rs.rows.front()[0]) - moneyOf(rs.rows.front()[1]);
    const qint64 invoice = kind == DocumentKind::Advance ? ConsumingInvoice(budzet, document) : 0;
    if (invoice <= 0)
        return own;
    // The invoice counts what is paid on the advance as paid on itself: a
    // payment takes no more than the invoice still allows, with the
    // payment's own stored amount (counted there too) given back.
    const QVariant stored = budzet.scalar(u"select cast(IznosSaPDV as decimal(20,3)) from ulplacanja where Record="_s
                                          + db::sql::integer(leaveOut) + u" and RecGla="_s
                                          + db::sql::integer(document) + u" and vrsta="_s
                                          + db::sql::text(PaymentKind(kind)));
    // Say the advance has 300 left without this payment, its invoice has 100 left, and the payment
    // is stored with 150. The invoice then allows 100 + 150 = 250, and 250 is the answer. A
    // payment not stored yet adds nothing. The recursion stops after one step, as an invoice has
    // no consuming invoice.
    const core::Money invoiceLeft
        = AvailableFor(budzet, DocumentKind::Invoice, invoice, 0).value_or(core::Money()) + moneyOf(stored);
    return std::min(own, invoiceLeft);
}

// Gives 0 for an advance that is open, missing or without an owner.
qint64 ConsumingInvoice(db::Connection& budzet, qint64 advance)
{
    return budzet
        .scalar(u"select ifnull(RecGla,0) from ulavansi where zaklj=1 and Record="_s + db::sql::integer(advance))
        .toLongLong();
}

Remainders AdvanceTotalsOf(db::Connection& budzet, qint64 invoice)
{
    // What was paid on an advance is taken as its total less its stored remainder, so those
    // remainders must be current before this runs. An advance of 500 with remainders of 200 and
    // 300 adds 300 and 200. With no advances left both sums are null and become zero.
    const db::ResultSet rs = budzet.query(
        u"select sum(cast(IznosSaPDV as decimal(20,3)) - cast(ifnull(placenoOstatak,0) as decimal(20,3))), "
        "sum(cast(IznosSaPDV as decimal(20,3)) - cast(ifnull(PlacOst2,0) as decimal(20,3))) "
        "from ulavansi where RecGla="_s
        + db::sql::integer(invoice));
    if (rs.empty())
        return {};
    return {moneyOf(rs.rows.front()[0]), moneyOf(rs.rows.front()[1])};
}

InvoicePaid PaidOnInvoice(db::Connection& budzet, qint64 invoice, qint64 closing)
{
    // Reads the payments themselves, posted or not, instead of stored remainders. The `or` adds
    // the advance about to be closed, and one that is closed already is still counted once.
    const db::ResultSet rs = budzet.query(
        u"select cast(r.IznosSaPDV as decimal(20,3)), "_s + paymentSum(DocumentKind::Invoice, {})
        + u", (select sum(cast(p.IznosSaPDV as decimal(20,3))) from ulavansi a join ulplacanja p on "
          "p.RecGla=a.Record and p.vrsta='avans' where (a.zaklj=1 and a.RecGla=r.Record) or a.Record="_s
        + db::sql::integer(closing) + u") from ulracuni r where r.Record="_s + db::sql::integer(invoice));
    if (rs.empty())
        return {};
    const auto& row = rs.rows.front();
    return {true, moneyOf(row[0]), moneyOf(row[1]), moneyOf(row[2])};
}

void StoreBalances(db::Connection& budzet, DocumentKind kind, qint64 document)
{
    const Remainders r = RemaindersOf(budzet, kind, document);
    const QString key = db::sql::integer(document);
    if (kind == DocumentKind::Invoice) {
        budzet.exec(u"update ulracuni set "_s + setMoney(u"PlacenoOstatak"_s, r.all) + u", "_s
                    + setMoney(u"PlacOst2"_s, r.executed) + u" where Record="_s + key);
        return;
    }
    budzet.exec(u"update ulavansi set "_s + setMoney(u"placenoOstatak"_s, r.all) + u", "_s
                + setMoney(u"PlacOst2"_s, r.executed) + u" where Record="_s + key);
    // The final invoice the advance invoice is closed into counts its payments as advance amounts.
    const qint64 invoice = budzet.scalar(u"select ifnull(RecGla,0) from ulavansi where Record="_s + key).toLongLong();
    // The advance's remainders are written by now, which the invoice's totals are computed from.
    if (invoice > 0)
        StoreAdvanceTotals(budzet, invoice);
}

void StoreAdvanceTotals(db::Connection& budzet, qint64 invoice)
{
    const Remainders t = AdvanceTotalsOf(budzet, invoice);
    // Stored before the invoice's balances, because RemaindersOf reads `AvansneUplate` back from
    // the row.
    budzet.exec(u"update ulracuni set "_s + setMoney(u"AvansneUplate"_s, t.all) + u", "_s
                + setMoney(u"AvUpl2"_s, t.executed) + u" where Record="_s + db::sql::integer(invoice));
    // What is left to pay on the invoice moves with its advance amounts.
    StoreBalances(budzet, DocumentKind::Invoice, invoice);
}

QString PaymentLockName(DocumentKind kind, qint64 document)
{
    // The kind is part of the name, as an advance and an invoice may have the same number:
    // "ulplacanja.avans.12" and "ulplacanja.racun.12" are separate locks.
    return u"ulplacanja."_s + PaymentKind(kind) + u'.' + QString::number(document);
}

PaymentLocks LockPayments(db::Connection& budzet, DocumentKind kind, qint64 document)
{
    PaymentLocks locks;
    locks.document = std::make_unique<db::NamedLock>(budzet, PaymentLockName(kind, document));
    // The owner is looked up only once the advance's lock is held. ConsumeAdvance and
    // ReleaseAdvance need that lock too, so the answer cannot change through them afterwards. Both
    // also take the advance before the invoice; the reverse order here could leave two
    // workstations waiting for each other.
    if (kind == DocumentKind::Advance)
        if (const qint64 invoice = ConsumingInvoice(budzet, document); invoice > 0)
            locks.invoice = std::make_unique<db::NamedLock>(budzet, PaymentLockName(DocumentKind::Invoice, invoice));
    return locks;
}

} // namespace invoices
