/*
 * Undoes the stamp of one logged export: after a role check and an optional question, a single
 * transaction resets the requests, clears the header's folder and file name and deletes the items.
 */
#include "treasury/EmptyExport.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace treasury {

bool EmptyExport(db::Connection& budzet, const shell::Session& session, ExportLog log, qint64 exportRecord, bool ask)
{
    // Checked before the question, so a refused user is not asked first.
    if (!session.IsAdministrator) {
        ui::showMessage(kAdministratorOnlyOperation);
        return false;
    }
    if (ask && shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return false;
    const ExportLogTables t = TablesOf(log);
    const QString key = db::sql::integer(exportRecord);
    // Order matters: the join finds the requests through the item rows, so deleting those first
    // would leave the requests stamped.
    budzet.transaction([&] {
        // The requests that an item names; the columns' collation compares
        // the numbers without regard to case, as the log always did.
        budzet.exec(u"update "_s + t.requests + u" r join "_s + t.items
                    + u" i on r.BrojZahteva=i.strSifraZahteva set r.blnTrezor=0 where i."_s + t.itemKey + u'='
                    + key);
        budzet.exec(u"update "_s + t.header + u" set strDir='', strFileName='' where record="_s + key);
        budzet.exec(u"delete from "_s + t.items + u" where "_s + t.itemKey + u'=' + key);
    });
    return true;
}

} // namespace treasury
