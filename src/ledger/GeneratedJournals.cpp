#include "ledger/GeneratedJournals.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

using namespace Qt::StringLiterals;

namespace ledger {

QString GeneratedJournalRefusal(db::Connection& budzet, qint64 journal)
{
    const QString key = db::sql::integer(journal);
    const db::ResultSet rs = budzet.query(
        u"select exists(select 1 from finstavke where recgla="_s + key
        + u" and vrstaKnjige='Pomocna' and prilog is not null), exists(select 1 from finglava where Record="_s + key
        + u" and coalesce(VrstaDod, '')<>'') or exists(select 1 from finstavke where recgla="_s + key
        + u" and coalesce(VrstaDod, '')<>''), exists(select 1 from restitucijastavke r join finglava g on"
          " r.brojKnjizenjaBK=cast(g.BrojKnjizenja as char) where g.Record="_s
        + key + u" and g.VrstaKnjige='Pomocna')"_s);
    const auto& row = rs.rows.front();
    if (row[0].toLongLong() > 0)
        return u"Ovaj nalog nije dozvoljeno brisati, zato u sebi ima stavke generisane iz zahteva.\r\n"
               "Operacija otkazana."_s;
    if (row[1].toLongLong() > 0)
        return u"Ovaj nalog nije dozvoljeno brisati, zato što je nastao knjiženjem obračuna ili dokumenta: briše se "
               "poništavanjem tog knjiženja.\r\nOperacija otkazana."_s;
    if (row[2].toLongLong() > 0)
        return u"Ovaj nalog nije dozvoljeno brisati, zato što su njime proknjižene stavke restitucije: prvo resetujte "
               "status knjiženja tih stavki.\r\nOperacija otkazana."_s;
    return {};
}

} // namespace ledger
