#include "ledger/GeneratedJournals.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "schema/RowRefusals.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// The refusal when the lines `lines` (a condition on `finstavke`) of
/// subsidiary journal `journal` would go: the journal's own marks hold for
/// each of its lines, a line's marks for that line. `requestLine` is said
/// of a line generated from a request.
QString refusalOf(db::Connection& budzet, const QString& journal, const QString& lines, const QString& requestLine)
{
    const db::ResultSet rs = budzet.query(
        u"select exists(select 1 from finstavke where "_s + lines
        + u" and vrstaKnjige='Pomocna' and prilog is not null), exists(select 1 from finglava where Record="_s
        + journal + u" and coalesce(VrstaDod, '')<>'') or exists(select 1 from finstavke where "_s + lines
        + u" and coalesce(VrstaDod, '')<>''), exists(select 1 from restitucijastavke r join finglava g on"
          " r.brojKnjizenjaBK=cast(g.BrojKnjizenja as char) where g.Record="_s
        + journal + u" and g.VrstaKnjige='Pomocna')"_s);
    const auto& row = rs.rows.front();
    if (row[0].toLongLong() > 0)
        return requestLine;
    if (row[1].toLongLong() > 0)
        return schema::kPostedJournalDeleted;
    if (row[2].toLongLong() > 0)
        return u"Ovaj nalog nije dozvoljeno brisati, zato što su njime proknjižene stavke restitucije: prvo resetujte "
               "status knjiženja tih stavki.\r\nOperacija otkazana."_s;
    return {};
}

} // namespace

QString GeneratedJournalRefusal(db::Connection& budzet, qint64 journal)
{
    const QString key = db::sql::integer(journal);
    return refusalOf(budzet, key, u"recgla="_s + key, schema::kRequestJournalDeleted);
}

QString GeneratedLineRefusal(db::Connection& budzet, qint64 line)
{
    const QString key = db::sql::integer(line);
    return refusalOf(budzet, u"(select RecGla from finstavke where Record="_s + key + u')', u"Record="_s + key,
                     schema::kRequestLineGenerated);
}

} // namespace ledger
