#include "requests/JournalSeries.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

using namespace Qt::StringLiterals;

namespace requests {

QString JournalBookSeries(const QString& book)
{
    return u"where (T.VrstaKnjige="_s + db::sql::text(book) + u')';
}

QString JournalCodeSeries(const QString& code)
{
    return u"where (T.SifraDokumenta="_s + db::sql::text(code) + u')';
}

bool SubsidiaryLedgerIsClosed(db::Connection& budzet)
{
    return !budzet
                .scalar(u"select record from finglava where sifradokumenta='103X3' and VrstaKnjige='Pomocna' limit 1"_s)
                .isNull();
}

void UpdateJournalSums(db::Connection& budzet, qint64 key)
{
    // Summed as exact decimals of the stored amounts (three places), never as
    // floating-point sums.
    const QString k = db::sql::integer(key);
    budzet.exec(u"update finglava set dug=(select coalesce(sum(cast(Dug as decimal(20,3))),0) from finstavke "
                "where RecGla="_s
                + k + u"), potrazuje=(select coalesce(sum(cast(Potrazivanje as decimal(20,3))),0) from finstavke "
                      "where RecGla="_s
                + k + u") where Record="_s + k);
}

} // namespace requests
