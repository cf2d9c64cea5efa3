#include "payroll/ForeignPayReversals.h"

#include "payroll/PayrollPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/posting/JournalSeries.h"
#include "schema/RowRefusals.h"

#include <optional>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;

/// Deletes the requests of calculation `record` (number `number`) and
/// clears its flag, in the caller's unit.
void deleteRequests(db::Connection& budzet, const QString& record, qint64 number)
{
    const QString where = u" where g.vrstaDod = 'devzar' and g.RecFinDod = "_s + db::sql::integer(number);
    for (const QString& n : {u""_s, u"1"_s}) {
        budzet.exec(u"delete v from prilogveza%1 v join prilogstavke%1 s on v.RecGla = s.Record join priloggla%1 g"
                    " on s.RecFin = g.Record"_s.arg(n) + where);
        budzet.exec(u"delete s from prilogstavke%1 s join priloggla%1 g on s.RecFin = g.Record"_s.arg(n) + where);
        budzet.exec(u"delete g from priloggla%1 g"_s.arg(n) + where);
    }
    budzet.exec(u"delete s from prilogstavke5 s join priloggla5 g on s.RecFin = g.Record"_s + where);
    budzet.exec(u"delete g from priloggla5 g"_s + where);
    budzet.exec(u"update devzar_zagl set blnZahtevi = 0 where Record = "_s + record);
}

} // namespace

bool DeleteForeignPayRequests(db::Connection& budzet, qint64 calculation)
{
    const QString record = db::sql::integer(calculation);
    // A refusal is shown once the unit is rolled back: while it waits for
    // the user, the calculation's row is free for the other workstations.
    QString refusal;
    bool deleted = false;
    budzet.transaction([&](db::Transaction& unit) {
        refusal.clear();
        // The flags as they are after the user's answer, read under the row's
        // lock: the requests deleted or the payment posted on another
        // workstation meanwhile refuse, and neither can happen until the commit.
        const db::ResultSet h = budzet.query(
            u"select intBrojObracuna, blnZahtevi, blnKnjPlac from devzar_zagl where Record = %1 for update"_s.arg(record));
        if (h.empty())
            return;
        if (h.rows[0][1].toInt() != 1)
            refusal = u"Na osnovu ovog obračuna nisu generiani zahtevi.\r\nOperacija otkazana"_s;
        else if (h.rows[0][2].toInt() == 1)
            refusal = u"Na osnovu ovog obračuna je generisano knjiženje plaćanja.\r\nOperacija otkazana"_s;
        else {
            deleteRequests(budzet, record, h.rows[0][0].toLongLong());
            unit.commit();
            deleted = true;
        }
    });
    if (deleted || refusal.isEmpty())
        return deleted;
    ui::showMessage(refusal);
    return false;
}

void UnpostForeignPay(db::Connection& budzet, qint64 calculation, bool payment)
{
    const QString record = db::sql::integer(calculation);
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&](db::Transaction& unit) {
        const db::ResultSet h = budzet.query(
            u"select intBrojObracuna, %1 from devzar_zagl where Record = %2 for update"_s.arg(
                payment ? u"blnKnjPlac"_s : u"blnKnjObr"_s, record));
        if (h.empty())
            return;
        if (h.rows[0][1].toInt() != 1)
            throw PayrollRefused(payment ? u"Ovaj obracun nije proknjizen.\r\nOperacija otkazana"_s
                                         : u"Obracun ove devizne zarade nije proknjizen.\r\nOperacija otkazana"_s);
        const QString number = db::sql::integer(h.rows[0][0].toLongLong());
        if (requests::SubsidiaryLedgerIsClosed(budzet))
            throw PayrollRefused(requests::kLedgerClosedMessage);
        const QString where =
            u" where g.VrstaDod = '%1' and g.RecFinDod = %2"_s.arg(payment ? u"devzarPl"_s : u"devzarObr"_s, number);
        budzet.exec(u"delete s from finstavke s join finglava g on s.RecGla = g.Record"_s + where);
        budzet.exec(u"delete g from finglava g"_s + where);
        // Its requests are unpaid again with it.
        if (payment)
            for (const QString& n : {u""_s, u"5"_s})
                budzet.exec(u"update priloggla%1 set Placen = 0, DatumPlacanja = null where vrstaDod = 'devzar' and"
                            " RecFinDod = %2"_s.arg(n, number));
        budzet.exec(u"update devzar_zagl set %1 = 0 where Record = %2"_s.arg(payment ? u"blnKnjPlac"_s : u"blnKnjObr"_s,
                                                                            record));
        unit.commit();
    });
}

} // namespace payroll
