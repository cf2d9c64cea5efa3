/*
 * Answers what the drafts and the export log need to know of the session: the direct user's code,
 * today's date and the year's suffix, each worked out anew at every call.
 */
#include "requests/data/DraftSession.h"

#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace requests {

QString ActiveDirectUser(shell::TPodaciF& podaci)
{
    db::TableDataset* firm = podaci.MyAktFirma;
    // A firm dataset that is open but empty falls through to the catalogue query.
    if (firm && firm->active() && !firm->isEmpty())
        return firm->field(u"SifraDir"_s).asString();
    podaci.konfig.ensureConnected();
    return podaci.konfig
        .scalar(u"select SifraDir from kor where Broj="_s + db::sql::integer(podaci.session().ActiveFirmNumber)
                + u" limit 1"_s)
        .toString();
}

QDate Today(shell::TPodaciF& podaci)
{
    return podaci.clock ? podaci.clock().date() : QDate::currentDate();
}

QString YearSuffix(shell::TPodaciF& podaci)
{
    return QString::number(podaci.session().ActiveYear).right(2);
}

} // namespace requests
