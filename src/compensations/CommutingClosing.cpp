/*
 * Takes advances over as spent amounts, resets a calculation and deletes its closing requests,
 * each as one locked step through RunClosingStep. The steps on a whole calculation go through
 * changeCommutingClosing, which reads the flags from the locked row, asks a refusal function and
 * only then lets the work write. TakeOverTripAdvances locks a single line instead and checks that
 * line's own `obr`. What follows a step, such as refreshing lists or noting a request change, runs
 * only after the unit has committed.
 */
#include "compensations/CommutingClosing.h"

#include "compensations/ClosingStep.h"
#include "compensations/CompensationRequestRows.h"
#include "compensations/FinalCalculation.h"
#include "platform/core/Money.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The closing flags of calculation `header`: number, `obr`, `RecFinZatv`,
/// `RecFin3Zatv`, its kind, `RecFin3` and its own requests' `RecFin`.
struct CommutingClosingFlags {
    // The members stand in the order of flagsRow's select list and flagsOf fills them by position,
    // so a column added or moved must change in all three places.
    qint64 number = 0;
    int calculated = 0, requests = 0, refund = 0;
    QString kind;
    int posted = 0, ownRequests = 0;
};

/// The row of calculation `header` as its flags are read.
ClosingRow flagsRow(qint64 header)
{
    // A NULL flag reads as 0, that is, as not done. `whenGone` stays empty, so a step on a deleted
    // calculation ends silently with false.
    return {u"naknadegla"_s, header,
            u"coalesce(BrojObracuna, 0), coalesce(obr, 0), coalesce(RecFinZatv, 0), coalesce(RecFin3Zatv, 0), "
            "coalesce(Vrsta, ''), coalesce(RecFin3, 0), coalesce(RecFin, 0)"_s};
}

CommutingClosingFlags flagsOf(const std::vector<QVariant>& r)
{
    return CommutingClosingFlags{r[0].toLongLong(), r[1].toInt(), r[2].toInt(), r[3].toInt(),
                                 r[4].toString(),   r[5].toInt(), r[6].toInt()};
}

// The first condition that holds gives the text, so one obstacle is named at a time: with closing
// requests made and the refund posted, the requests are named. An empty string means the reset may
// go on.
QString resetRefusal(const CommutingClosingFlags& f)
{
    if (f.calculated == 0)
        return u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s;
    if (f.requests == 1)
        return u"Napravljeni su zahtevi vezani za razliku naknade, prvo obrisite zahteve.\r\nOperacija otkazana."_s;
    if (f.refund == 1)
        return u"Napravljen je nalog za knjiženje povraćaja naknade.\r\nOperacija otkazana."_s;
    if (f.posted == 1)
        return u"Napravljen je nalog za knjiženje obračuna naknade.\r\nOperacija otkazana."_s;
    // The requests made from the calculation itself pay what it holds: it
    // stays as they were made.
    if (f.ownRequests == 1)
        return u"Na osnovu ovog obračuna su napravljeni zahtevi, prvo obrišite zahteve.\r\nOperacija otkazana."_s;
    return {};
}

/// A closing step on calculation `header` whose flags `refusal` may refuse
/// (its text not empty) before `work` runs.
bool changeCommutingClosing(shell::TPodaciF& podaci, qint64 header,
                            const std::function<QString(const CommutingClosingFlags&)>& refusal,
                            const std::function<bool(db::Connection&, const CommutingClosingFlags&)>& work)
{
    return RunClosingStep(podaci, flagsRow(header), [&](db::Connection& c, const std::vector<QVariant>& row) {
        const CommutingClosingFlags f = flagsOf(row);
        // The flags come from the locked row, so no other workstation can change them between this
        // check and the writes of `work`.
        if (const QString text = refusal(f); !text.isEmpty())
            throw ClosingRefused(text);
        return work(c, f);
    });
}

} // namespace

bool TakeOverCommutingAdvances(shell::TPodaciF& podaci, qint64 header)
{
    const bool done = changeCommutingClosing(
        podaci, header,
        [](const CommutingClosingFlags& f) {
            return f.calculated != 0 ? u"Ovaj obračun je generisan.\r\nOperacija otkazana."_s : QString();
        },
        [header](db::Connection& c, const CommutingClosingFlags&) {
            // One statement covers all lines of the calculation; the guard is the header's `obr`,
            // just found 0 under the lock.
            c.exec(u"update naknadestavke set IznosUk=Akontacija where RecGla="_s + db::sql::integer(header));
            return true;
        });
    if (done)
        RefreshClosingLists(podaci);
    return done;
}

bool TakeOverTripAdvances(shell::TPodaciF& podaci, qint64 line, const QString& kind)
{
    // The step reads these columns by position: t[0] is `obr`, t[1] to t[4] the trip's moments and
    // places, t[5] `Kolicina`.
    const ClosingRow trip{u"naknadestavke"_s, line,
                          u"coalesce(obr, 0), datumOdl, datumDol, MestoOdl, MestoDol, coalesce(Kolicina, 0)"_s,
                          u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s};
    return RunClosingStep(podaci, trip, [&](db::Connection& c, const std::vector<QVariant>& t) {
        if (t[0].toInt() != 0)
            throw ClosingRefused(u"Obračun je već generisan.\r\nOperacija otkazana."_s);
        const QString key = db::sql::integer(line);
        const db::ResultSet items = c.query(u"select Record, coalesce(SifraNaknade, ''), coalesce(Akont, 0), "
                                            "coalesce(KolicinaIznos, 0), coalesce(Iznos, 0), coalesce(kurs1Zatv, 0), "
                                            "coalesce(kurs1Akont, 0), coalesce(kurs2Akont, 0) from naknadetroskovi "
                                            "where RecGla="_s
                                            + key + u" order by Record"_s);
        if (items.empty())
            throw ClosingRefused(u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s);
        // A started day counts.
        const QDateTime departure = t[1].toDateTime(), arrival = t[2].toDateTime();
        // A missing moment, or an arrival not after the departure, gives 0 days instead of a
        // negative count.
        const qint64 seconds = departure.isValid() && arrival.isValid() ? departure.secsTo(arrival) : 0;
        // The integer division rounds up: 25 hours are 90000 s, and (90000 + 86399) / 86400 = 2;
        // exactly 24 hours give 172799 / 86400 = 1.
        const double days = seconds > 0 ? static_cast<double>((seconds + 86399) / 86400) : 0;
        const bool car = kind == u"automobil"_s;
        const QString typed = u"DatumOdl="_s + db::sql::dateTime(departure) + u", DatumDol="_s
                              + db::sql::dateTime(arrival) + u", MestoOdl="_s + db::sql::text(t[3].toString())
                              + u", MestoDol="_s + db::sql::text(t[4].toString());
        // Both vectors get one entry per cost item, in the order of `items`; the second loop pairs
        // them with the rows by index, so no item may be skipped here.
        std::vector<AdvanceLine> advances;
        std::vector<double> quantities;
        for (const auto& i : items.rows) {
            const QString category = i[1].toString();
            double quantity = i[3].toDouble();
            // For a 30-hour trip on a line with `Kolicina` 420, an "02NK" item gets 2 units and an
            // "05NK" item 420. Other categories keep their stored quantity, places and moments.
            if (category == u"02NK"_s || category == u"06NK"_s || category == u"05NK"_s) {
                quantity = category == u"05NK"_s ? t[5].toDouble() : days;
                c.exec(u"update naknadetroskovi set "_s + typed + u", KolicinaIznos="_s + db::sql::number(quantity)
                       + u" where Record="_s + db::sql::integer(i[0].toLongLong()));
            }
            quantities.push_back(quantity);
            // The quantity just worked out goes in, not the stored one, so the advance is spread
            // over the units of the trip as typed.
            advances.push_back({category, i[2].toDouble(), quantity});
        }
        // Left empty for a car, so `amounts[n]` may be read only under `!car`. If SettleAtAdvance
        // throws, the quantities written above are rolled back with the unit.
        const std::vector<double> amounts = car ? std::vector<double>() : SettleAtAdvance(advances);
        core::Money spent;
        for (size_t n = 0; n < items.rows.size(); ++n) {
            const auto& i = items.rows[n];
            // A car's item is totalled at its stored `Iznos` and `kurs1Zatv`; the other kinds
            // replace both below with the settled amount and the advance's rate.
            double amount = i[4].toDouble(), rate = i[5].toDouble();
            if (!car) {
                amount = amounts[n];
                rate = i[6].toDouble();
                c.exec(u"update naknadetroskovi set Iznos="_s + db::sql::number(amount) + u", kurs1Zatv="_s
                       + db::sql::number(rate) + u", kurs2Zatv="_s + db::sql::number(i[7].toDouble())
                       + u" where Record="_s + db::sql::integer(i[0].toLongLong()));
            }
            // Each item becomes Money before it is added, so the total matches the items' own
            // amounts: 10.50 a unit, 3 units at rate 117.20 add 3691.80. The second rate is stored
            // with the item but takes no part in the sum.
            spent += core::Money::fromAmount(amount * quantities[n] * rate);
        }
        c.exec(u"update naknadestavke set IznosUk="_s + spent.plainText() + u" where Record="_s + key);
        return true;
    });
}

// Reads without the lock, so the answer can be out of date by the time the user confirms;
// ResetClosingCalculation applies the same resetRefusal again to the locked row.
QString ClosingResetRefusal(shell::TPodaciF& podaci, qint64 header)
{
    podaci.budzet.ensureConnected();
    const std::optional<std::vector<QVariant>> stored = ReadClosingRow(podaci.budzet, flagsRow(header), false);
    return stored ? resetRefusal(flagsOf(*stored)) : u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s;
}

bool ResetClosingCalculation(shell::TPodaciF& podaci, qint64 header)
{
    const bool done = changeCommutingClosing(podaci, header, &resetRefusal,
                                             [header](db::Connection& c, const CommutingClosingFlags&) {
                                                 const QString k = db::sql::integer(header);
                                                 // `NetoNetoPret` goes back to the earlier amount,
                                                 // with NULL taken as 0, rather than to zero.
                                                 // `IznosUk` is not touched, so what was entered as
                                                 // spent survives the reset.
                                                 c.exec(u"update naknadestavke set bruto=0, brutouk=0, "
                                                        "oporeziviprihod=0, porezdohodak=0, neto=0, oporprihodneto=0, "
                                                        "neoporprihodneto=0, pdDnevnica=0, pdSmestaj=0, Neopor=0, "
                                                        "NetoNetoPret=coalesce(PrethodniIznos, 0) "
                                                        "where recgla="_s
                                                        + k);
                                                 // With `obr` back at 0, TakeOverCommutingAdvances
                                                 // accepts the calculation again. Lines and header
                                                 // are cleared in the same unit, so the totals cannot
                                                 // outlast the line results they belong to.
                                                 c.exec(u"update naknadegla set obr=0, bruto=0, brutouk=0, "
                                                        "oporeziviprihod=0, porezdohodak=0, neto=0, iznos=0, "
                                                        "oporprihodneto=0, neoporprihodneto=0 where record="_s
                                                        + k);
                                                 return true;
                                             });
    if (done)
        RefreshClosingLists(podaci);
    return done;
}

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
            // The kind and number together find the requests: a calculation of kind "prevoz"
            // numbered 12 is looked up as "prevozZatv", 12. The suffix keeps the requests made
            // from the calculation itself, noted in `RecFin`, out of the deletion.
            contracts::CalculationHeader requests;
            requests.kind = f.kind + u"Zatv"_s;
            requests.number = f.number;
            // Asked before anything is deleted; a false answer ends the step uncommitted, with the
            // requests and `RecFinZatv` as they were.
            if (!contracts::OwnRequestsOnly(podaci, requests))
                return false;
            contracts::DeleteGeneratedRequests(c, requests);
            // Cleared in the same unit as the deletion: were the two split, a failure between them
            // could leave the flag set with no requests behind it, and the reset would stay
            // refused.
            c.exec(u"update naknadegla set RecFinZatv=0 where Record="_s + db::sql::integer(header));
            return true;
        });
    if (!done)
        return false;
    NoteCompensationRequestChange(podaci, u"delete"_s);
    // The list of closing requests is refreshed only when it exists and is open; a closed one is
    // left closed.
    if (db::Dataset* list = podaci.dataset(u"NaknadeZahtZatv"_s); list && list->active())
        podaci.RefreshKeepPosition(*list);
    return true;
}

} // namespace compensations
