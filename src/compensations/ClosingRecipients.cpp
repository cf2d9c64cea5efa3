/*
 * Rewrites the recipient code on requests and ledger lines already stored for one employee's
 * closing items of one kind. The code is read afresh from the employee's row, the items supply the
 * document numbers, and the matching rows are updated both through the current connection and in
 * the next year's database when there is one. Everything runs in one transaction, and the caller
 * gets the total of the row counts the updates report.
 */
#include "compensations/ClosingRecipients.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "requests/data/DocumentIdentity.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

using namespace Qt::StringLiterals;

namespace compensations {

qint64 CorrectClosingRecipients(shell::TPodaciF& podaci, qint64 employee, const QString& kind)
{
    db::Connection& c = podaci.budzet;
    qint64 changed = 0;
    // Declared outside the transaction body, so the mark stays in place until the transaction has
    // ended.
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&] {
        const db::ResultSet who =
            c.query(u"select sifra from zaposleni where record="_s + db::sql::integer(employee));
        // An unknown employee ends the body before any update, and the result is 0.
        if (who.rows.empty())
            return;
        const QString code = db::sql::text(who.rows[0][0].toString());
        const QString closing = kind + u"Zatv"_s;
        const QString calculation = kind + u"Obr"_s;
        const db::ResultSet items = c.query(u"select BrojObracuna, Iznos, coalesce(blnPlacSledecaGodina, 0) from "
                                            "naknadestavke where RecGla="_s
                                            + db::sql::integer(employee) + u" and vrstaNaknade="_s + db::sql::text(kind)
                                            + u" order by Record"_s);
        // A payment posted into the next year has its lines there, carrying
        // this year; that year's own items of the same number keep theirs.
        const shell::Session& s = podaci.session();
        // Stays empty when the firm has no database for the following year; the updates there are
        // then skipped.
        QString next;
        for (const auto& [year, database] : requests::FirmYearDatabases(c, s.ActiveFirmNumber))
            if (year == s.ActiveYear + 1)
                next = database;
        // Reset inside the body, so a repeated run would not add to the count of an earlier one.
        changed = 0;
        for (const auto& item : items.rows) {
            // An item of 125.50 gives "12550", matched against round(iznos*100); a request with
            // the same number but another amount keeps its recipient.
            const qint64 number = item[0].toLongLong();
            // Amounts compared in cents, not as binary fractions.
            const QString cents = QString::number(core::Money::fromAmount(item[1].toDouble()).cents());
            const requests::DocumentIdentity requested{closing, number};
            for (const char* table : {"priloggla", "priloggla5"}) {
                changed += static_cast<qint64>(c.exec(u"update "_s + QString::fromLatin1(table) + u" set sifraKomitenta="_s
                                                      + code + u" where "_s + requested.rowsIn(0)
                                                      + u" and round(iznos*100)="_s + cents));
                // Requests its payment moved into the next year are there.
                if (!next.isEmpty())
                    changed += static_cast<qint64>(
                        c.exec(u"update "_s + db::sql::identifier(next) + u'.' + QString::fromLatin1(table)
                               + u" set sifraKomitenta="_s + code + u" where "_s
                               + requests::DocumentIdentity{closing, number, s.ActiveYear}.rowsIn(s.ActiveYear + 1)
                               + u" and round(iznos*100)="_s + cents));
            }
            // Ledger lines are matched without the amount, and a line whose sifProj is empty stays
            // that way.
            for (const QString& posting : {calculation, closing})
                changed += static_cast<qint64>(c.exec(u"update finstavke set sifProj="_s + code + u" where "_s
                                                      + requests::DocumentIdentity{posting, number}.rowsIn(0)
                                                      + u" and sifproj<>''"_s));
            // Only the payment's lines are looked for in the next year, and only for an item
            // flagged as paid there; the calculation's lines are corrected in the current database
            // alone.
            if (item[2].toInt() == 1 && !next.isEmpty())
                changed += static_cast<qint64>(
                    c.exec(u"update "_s + db::sql::identifier(next) + u".finstavke set sifProj="_s + code + u" where "_s
                           + requests::DocumentIdentity{closing, number, s.ActiveYear}.rowsIn(s.ActiveYear + 1)
                           + u" and sifproj<>''"_s));
        }
    });
    return changed;
}

} // namespace compensations
