/*
 * Deletes one calculation after checking three header flags, restoring instalments first and
 * removing the dependent rows before the header. The order matters: the instalment step finds its
 * employees through devzar_stavke, so it must run before that table is emptied.
 */
#include "payroll/ForeignPayDeletion.h"

#include "payroll/ForeignPayLineSave.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"

namespace payroll {

using namespace Qt::StringLiterals;

bool DeleteForeignPayCalculation(db::Connection& budzet, qint64 calculation)
{
    const QString record = db::sql::integer(calculation);
    db::Transaction t(budzet);
    const db::ResultSet header = budzet.query(
        u"select blnZahtevi, blnKnjObr, blnKnjPlac, datDatum from devzar_zagl where Record = %1 for update"_s.arg(record));
    if (header.empty()) return false;
    // In the order of the first three selected columns, since the loop uses one index for both;
    // the first flag that refuses decides the message.
    const char* refusals[] = {"Na osnovu ovog obračuna generisani su zahtevi.",
                              "Na osnovu ovog obračuna obavljeno je knjiženje obračuna.",
                              "Na osnovu ovog obračuna obavljeno je knjiženje plaćanja."};
    for (size_t i = 0; i < 3; ++i) {
        // An empty flag refuses too: only a stored 0 lets the delete through.
        if (header.rows[0][i].isNull() || header.rows[0][i].toInt() != 0) {
            // Ends the transaction, and with it the row lock, before the message waits for the
            // user.
            t.rollback();
            ui::showMessage(QString::fromUtf8(refusals[i]) + u"\r\nNije dozvoljeno brisanje."_s);
            return false;
        }
    }

    // The instalments back, for the lines that took one: the deductions in
    // force on the date and those whose last instalment ended on it.
    if (!header.rows[0][3].isNull()) {
        // `distinct` makes an employee with several matching lines get one call, not one per line.
        // Without a header date this step is skipped.
        const db::ResultSet employees = budzet.query(
            u"select distinct z.Record from devzar_stavke s join zaposleni z on z.status = 'stalno zaposlen'"
            " and z.Sifra = s.strZap_Sifra where s.RecGla = %1 and s.dblObustaveDev > 0"_s.arg(record));
        for (const auto& row : employees.rows)
            GiveForeignPayInstalmentBack(budzet, row[0].toLongLong(), header.rows[0][3].toDate());
    }
    for (const char* table : {"devzar_izv_70", "devzar_izv_nalozi", "devzar_izv_virmani", "devzar_stavke", "devzar_vrstetr"})
        budzet.exec(u"delete from %1 where RecGla = %2"_s.arg(QLatin1StringView(table), record));
    budzet.exec(u"delete from devzar_zagl where Record = %1"_s.arg(record));
    t.commit();
    return true;
}

} // namespace payroll
