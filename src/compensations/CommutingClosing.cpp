#include "compensations/CommutingClosing.h"

#include "compensations/CompensationRequestRows.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The closing flags of calculation `header`, its row locked in the open
/// unit: number, `obr`, `RecFinZatv`, `RecFin3Zatv`, its kind.
struct CommutingClosingFlags {
    qint64 number = 0;
    int calculated = 0, requests = 0, refund = 0;
    QString kind;
};

std::optional<CommutingClosingFlags> lockCommutingClosing(db::Connection& c, qint64 header)
{
    const db::ResultSet rs = c.query(u"select coalesce(BrojObracuna, 0), coalesce(obr, 0), coalesce(RecFinZatv, 0), "
                                     "coalesce(RecFin3Zatv, 0), coalesce(Vrsta, '') from naknadegla where Record="_s
                                     + db::sql::integer(header) + u" for update"_s);
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    return CommutingClosingFlags{r[0].toLongLong(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toString()};
}

/// In one unit with the calculation's row locked: `refusal` of its flags
/// shown when not empty, else `work` (false: nothing is kept).
bool changeCommutingClosing(shell::TPodaciF& podaci, qint64 header,
                            const std::function<QString(const CommutingClosingFlags&)>& refusal,
                            const std::function<bool(db::Connection&, const CommutingClosingFlags&)>& work)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    ui::BusyCursor busy;
    // A refusal read under the row's lock is said once it is rolled back.
    ui::MessagesAfterUnit messages;
    db::Transaction unit(c);
    const std::optional<CommutingClosingFlags> f = lockCommutingClosing(c, header);
    if (!f)
        return false;
    if (const QString text = refusal(*f); !text.isEmpty()) {
        ui::showAfterUnit(text);
        return false;
    }
    if (!work(c, *f))
        return false;
    unit.commit();
    return true;
}

} // namespace

bool DeleteCommutingClosingRequests(shell::TPodaciF& podaci, qint64 header)
{
    const bool done = changeCommutingClosing(
        podaci, header,
        [](const CommutingClosingFlags& f) {
            if (f.requests == 0)
                return u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s;
            if (f.refund == 1)
                return u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s;
            return QString();
        },
        [&podaci, header](db::Connection& c, const CommutingClosingFlags& f) {
            contracts::CalculationHeader requests;
            requests.kind = f.kind + u"Zatv"_s;
            requests.number = f.number;
            if (!contracts::OwnRequestsOnly(podaci, requests))
                return false;
            contracts::DeleteGeneratedRequests(c, requests);
            c.exec(u"update naknadegla set RecFinZatv=0 where Record="_s + db::sql::integer(header));
            return true;
        });
    if (!done)
        return false;
    NoteCompensationRequestChange(podaci, u"delete"_s);
    if (db::Dataset* list = podaci.dataset(u"NaknadeZahtZatv"_s); list && list->active())
        podaci.RefreshKeepPosition(*list);
    return true;
}

} // namespace compensations
