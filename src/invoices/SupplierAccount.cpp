/*
 * Changes the supplier account stored on one document, provided that none of its payments carries
 * a request number yet. The document row is locked first and its payment rows next, so the check
 * and the update see the same state. The inner block ends the transaction before a message box
 * opens.
 */
#include "invoices/SupplierAccount.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

bool ChangeSupplierAccount(shell::TPodaciF& podaci, DocumentKind kind, qint64 record, const QString& account)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    QString refusal;
    {
        db::Transaction unit(c);
        const QString key = db::sql::integer(record);
        // The document and its payments under their row locks: a request
        // generated meanwhile waits, or is seen.
        if (c.query(u"select Record from "_s + DocumentTable(kind) + u" where Record="_s + key + u" for update"_s)
                .empty())
            return false;
        // ifnull() turns a missing number into an empty text, so null, empty and blank all count
        // as no request; a document without payments gives no rows and is updated.
        const db::ResultSet requested = c.query(
            u"select ifnull(ZahtevBroj, '') from ulplacanja where RecGla="_s + key + u" and vrsta="_s
            + db::sql::text(PaymentKind(kind)) + u" order by Record for update"_s);
        for (const auto& row : requested.rows)
            if (!row[0].toString().trimmed().isEmpty()) {
                refusal = u"Zahtevi za plaćanja ovog dokumenta su već napravljeni, pa se račun dobavljača ne može "
                          "promeniti. Prvo obrišite zahteve (\"Brisanje zahteva\" na strani \"Placanja\").\r\n"
                          "Operacija otkazana."_s;
                break;
            }
        if (refusal.isEmpty()) {
            c.exec(u"update "_s + DocumentTable(kind) + u" set RacunDob="_s + db::sql::text(account)
                   + u" where Record="_s + key);
            unit.commit();
            return true;
        }
    }
    // Reached on refusal only, after the block has closed, so no row stays locked while the user
    // reads.
    ui::showMessage(refusal);
    return false;
}

} // namespace invoices
