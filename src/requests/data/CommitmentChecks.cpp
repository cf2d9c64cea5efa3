#include "requests/data/CommitmentChecks.h"

#include "requests/data/BudgetChecks.h"

#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "schema/CommitmentLines.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The commitment line `podRb` of the commitment numbered `number`.
QString commitmentLineCondition(const QString& number, const QString& podRb)
{
    const std::optional<qint64> rb = schema::CommitmentLineNumber(podRb);
    return u"g.record=s.recfin and g.brojzahteva="_s + db::sql::text(number) + u" and s.rednibroj="_s
        + db::sql::integer(rb.value_or(-1));
}

/// Lines of payment requests drawing on the same commitment line, by the
/// one form of its number that every line stores.
QString paymentsCondition(const QString& number, const QString& podRb)
{
    return u"g.record=s.recfin and s.brojzahteva="_s + db::sql::text(number) + u" and s.PodRB="_s
        + db::sql::text(schema::CommitmentLineKey(podRb));
}

QString commitmentLineCondition(db::Dataset& line)
{
    return commitmentLineCondition(line.field(u"BrojZahteva"_s).asString(), line.field(u"PodRB"_s).asString());
}

QString paymentsCondition(db::Dataset& line)
{
    return paymentsCondition(line.field(u"BrojZahteva"_s).asString(), line.field(u"PodRB"_s).asString());
}

} // namespace

QDate DayMonthDate(const QString& dayMonth, int year)
{
    bool okDay = false, okMonth = false;
    const int day = dayMonth.left(2).toInt(&okDay);
    const int month = dayMonth.right(2).toInt(&okMonth);
    const QDate date(year, okMonth ? month : 0, okDay ? day : 0);
    if (!okDay || !okMonth || !date.isValid())
        throw db::DbError(u"'%1' nije ispravan datum"_s.arg(dayMonth));
    return date;
}

CommitmentRest PaymentCommitmentRest(db::Connection& c, const CommitmentPayment& payment)
{
    c.ensureConnected();
    const QString number = db::sql::text(payment.commitmentNumber);
    const QString podRb = db::sql::text(schema::CommitmentLineKey(payment.commitmentLine));
    const auto table = [&payment](const QString& name) {
        return payment.database.isEmpty() ? name : db::sql::tableName(payment.database + u'.' + name);
    };

    // The latest state of the commitment line: its latest change (the one
    // saved last, where an earlier version let a line be changed twice),
    // else itself.
    core::Money limit;
    QDate since;
    const db::ResultSet change = c.query(u"select iznos, datpl from "_s + table(u"prilogstavke6"_s) + u" where brojzahteva="_s + number
                                         + u" and PodRB="_s + podRb + u" order by record desc limit 1"_s);
    if (!change.rows.empty()) {
        limit = core::Money::fromAmount(change.rows.front()[0].toDouble());
        since = change.rows.front()[1].toDate();
    } else {
        // Read under a shared lock: a line another workstation is lowering
        // or deleting (with its commitment) is waited for, and read as it
        // is then; the line's own refusals (schema/RowRefusals.h) wait for
        // this payment in turn.
        const db::ResultSet own =
            c.query(u"select s.iznos from "_s + table(u"priloggla5"_s) + u" g straight_join "_s + table(u"prilogstavke5"_s)
                    + u" s where "_s + commitmentLineCondition(payment.commitmentNumber, payment.commitmentLine)
                    + u" limit 1 lock in share mode"_s);
        if (!own.rows.empty())
            limit = core::Money::fromAmount(own.rows.front()[0].toDouble());
    }

    // What the other payments already draw on it.
    QString sql = u"select s.iznos, s.obavezaizmirenja from "_s + table(u"prilogstavke"_s) + u" s, "_s
        + table(u"priloggla"_s) + u" g where "_s
        + paymentsCondition(payment.commitmentNumber, payment.commitmentLine);
    if (payment.ownRecord != 0)
        sql += u" and s.record<>"_s + db::sql::integer(payment.ownRecord);
    if (since.isValid())
        sql += u" and g.DatumIsplate>="_s + db::sql::date(since);
    core::Money drawn;
    qint64 settled = 0;
    const db::ResultSet payments = c.query(sql);
    for (const auto& row : payments.rows) {
        drawn += core::Money::fromAmount(row[0].toDouble());
        settled += row[1].toLongLong();
    }
    return CommitmentRest{limit - drawn - payment.amount, settled != 0};
}

bool CommitmentLineChangedElsewhere(db::Connection& c, const QString& number, const QString& podRb,
                                    qint64 ownRecord)
{
    c.ensureConnected();
    QString sql = u"select 1 from prilogstavke6 where brojzahteva="_s + db::sql::text(number) + u" and PodRB="_s
        + db::sql::text(schema::CommitmentLineKey(podRb));
    if (ownRecord != 0)
        sql += u" and record<>"_s + db::sql::integer(ownRecord);
    return !c.query(sql + u" limit 1"_s).empty();
}

bool CheckPaymentAgainstCommitment(shell::TPodaciF& podaci, db::Dataset& line)
{
    const db::Field& key = line.field(u"Record"_s);
    const QString number = line.field(u"BrojZahteva"_s).asString();
    const QString podRb = line.field(u"PodRB"_s).asString();
    // Another workstation's payment on the same line waits here until this
    // one is committed, and then counts it.
    HoldCommitmentLine(podaci, number, podRb);
    const CommitmentRest r = PaymentCommitmentRest(
        podaci.budzet, {number, podRb, key.isNull() ? 0 : key.asInteger(), line.field(u"Iznos"_s).asMoney()});
    if (r.exceeded()) {
        // Said once the line's lock is given back.
        ui::showAfterUnit(kCommitmentExceeded);
        return false;
    }
    if (!r.rest.isZero())
        line.field(u"Obavezaizmirenja"_s).setValue(0);
    else if (!r.othersSettle)
        line.field(u"Obavezaizmirenja"_s).setValue(1);
    return true;
}

bool CheckCommitmentChange(shell::TPodaciF& podaci, db::Dataset& line)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();

    // The payment request drawing on the commitment line: paid, else due.
    QDate paymentDate;
    const db::ResultSet payment = c.query(u"select g.datumisplate, g.datumplacanja from priloggla g, prilogstavke s "
                                          "where "_s
                                          + paymentsCondition(line) + u" order by g.record limit 1"_s);
    if (!payment.rows.empty()) {
        const QDate due = payment.rows.front()[0].toDate();
        const QDate paid = payment.rows.front()[1].toDate();
        paymentDate = paid.isValid() && (!due.isValid() || paid >= due) ? paid : due;
    }

    QDate commitmentDate;
    const db::ResultSet commitment = c.query(u"select s.datpl, s.iznos from priloggla5 g, prilogstavke5 s where "_s
                                             + commitmentLineCondition(line) + u" limit 1"_s);
    if (!commitment.rows.empty()) {
        commitmentDate = commitment.rows.front()[0].toDate();
        core::Money paid;
        const db::ResultSet payments =
            c.query(u"select s.iznos from priloggla g, prilogstavke s where "_s + paymentsCondition(line));
        for (const auto& row : payments.rows)
            paid += core::Money::fromAmount(row[0].toDouble());
        line.field(u"Razlika"_s)
            .setAsMoney(core::Money::fromAmount(commitment.rows.front()[1].toDouble()) - paid
                        - line.field(u"Iznos"_s).asMoney());
    }

    const QDate date = line.field(u"DatPl"_s).asDate();
    // Said once the commitment line's lock is given back.
    if (commitmentDate.isValid() && date < commitmentDate) {
        ui::showAfterUnit(kChangeOlderThanCommitment);
        return false;
    }
    if (paymentDate.isValid() && date < paymentDate) {
        ui::showAfterUnit(kChangeOlderThanPayment);
        return false;
    }
    return true;
}

} // namespace requests
