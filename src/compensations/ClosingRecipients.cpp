#include "compensations/ClosingRecipients.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace compensations {

qint64 CorrectClosingRecipients(shell::TPodaciF& podaci, qint64 employee, const QString& kind)
{
    db::Connection& c = podaci.budzet;
    db::Transaction unit(c);
    const db::ResultSet who =
        c.query(u"select sifra from zaposleni where record="_s + db::sql::integer(employee));
    if (who.rows.empty())
        return 0;
    const QString code = db::sql::text(who.rows[0][0].toString());
    const QString closing = db::sql::text(kind + u"Zatv"_s);
    const QString calculation = db::sql::text(kind + u"Obr"_s);
    const db::ResultSet items = c.query(u"select BrojObracuna, Iznos from naknadestavke where RecGla="_s
                                        + db::sql::integer(employee) + u" and vrstaNaknade="_s + db::sql::text(kind)
                                        + u" order by Record"_s);
    qint64 changed = 0;
    for (const auto& item : items.rows) {
        const QString number = db::sql::integer(item[0].toLongLong());
        // Amounts compared in cents, not as binary fractions.
        const QString cents = QString::number(core::Money::fromAmount(item[1].toDouble()).cents());
        for (const char* table : {"priloggla", "priloggla5"})
            changed += static_cast<qint64>(c.exec(u"update "_s + QString::fromLatin1(table) + u" set sifraKomitenta="_s
                                                  + code + u" where vrstaDod="_s + closing + u" and recfindod="_s
                                                  + number + u" and round(iznos*100)="_s + cents));
        for (const QString& posting : {calculation, closing})
            changed += static_cast<qint64>(c.exec(u"update finstavke set sifProj="_s + code + u" where vrstaDod="_s
                                                  + posting + u" and recfindod="_s + number
                                                  + u" and sifproj<>''"_s));
    }
    unit.commit();
    return changed;
}

} // namespace compensations
