/*
 * Guards the saving of a closing line. Before the post the typed columns are checked, then a
 * transaction locks the calculation's header row and the line is compared with what is stored; the
 * transaction stays open in a shared holder while the line is written. The outcome of the post
 * decides its end: success commits it, an error or a cancel drops it. One column table drives the
 * captions, the checks and the query.
 */
#include "compensations/ClosingLineRules.h"

#include "compensations/RuleHelpers.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The line being saved with the check of its calculation: one unit, begun
/// when the line's own checks have passed.
struct LineUnit {
    std::unique_ptr<db::Transaction> unit;
};

/// Whether two stored forms of a typed column differ (amounts are kept to
/// three decimals, rates to four).
bool differs(const QVariant& stored, const QVariant& typed)
{
    // Rounding to four decimals hides storage noise: 12.50004 equals 12.5, while 117.1234 and
    // 117.1235 differ. Null reads as 0, so an emptied column equals a stored zero.
    return qRound64(stored.toDouble() * 10000) != qRound64(typed.toDouble() * 10000);
}

QString employeeOf(const db::Dataset& line)
{
    return TextIn(&line, u"SifraZaposlenog"_s);
}

} // namespace

const std::vector<ClosingLineColumn>& ClosingLineColumns()
{
    // Each name must be both a field of the lines and a column of `naknadestavke`, since the save
    // check puts it into its select as it stands.
    static const std::vector<ClosingLineColumn> columns = {
        {"IznosUk", "Potrošeno", false},
        {"DnevnicaUkDev", "Dnevnica Nova", false},
        {"PrevozUkDev", "Prevoz Novi", false},
        {"SmestajRacunUkDev", "Smestaj Rac.Novi", false},
        {"SmestajBezRacunaUkDev", "Smestaj Bez Rac.Novi", false},
        {"kurs3", "Kurs 1", false},
        {"kurs4", "Kurs 2", false},
        {"DnevnicaUk", "Dnevnica", true},
        {"PrevozUk", "Prevoz", true},
        {"SmestajRacunUk", "Smestaj Rac.", true},
        {"SmestajBezRacunaUk", "Smestaj Bez Rac.", true},
        {"dnevnicaDrzava", "Dnevnica drzave", true},
        {"Kurs", "Kurs", true},
        {"Kolicina", "Broj dana", true},
    };
    return columns;
}

bool TypedInClosingView(const ClosingLineColumn& column, const QString& kind)
{
    // `DnevnicaUk` is typed for "devizne" but not for "put"; `IznosUk` is typed for any kind.
    return !column.perDiemOnly || kind == u"devizne"_s;
}

void InstallClosingLineRules(shell::TPodaciF& podaci, db::Dataset& lines)
{
    shell::TPodaciF* p = &podaci;
    auto work = std::make_shared<LineUnit>();
    lines.afterOpen = [opened = lines.afterOpen](db::Dataset& d) {
        if (opened)
            opened(d);
        for (const ClosingLineColumn& c : ClosingLineColumns())
            if (db::Field* f = d.findField(QString::fromLatin1(c.name)))
                f->setDisplayLabel(QString::fromUtf8(c.label));
    };
    lines.beforePost = [p, work](db::Dataset& d) {
        work->unit.reset();
        for (const ClosingLineColumn& c : ClosingLineColumns())
            if (core::Money::fromAmount(NumberIn(&d, QString::fromLatin1(c.name))).isNegative())
                RefuseOperation(u"Zaposleni ["_s + employeeOf(d) + u"]: polje ["_s + QString::fromUtf8(c.label)
                                + u"] ne može biti manje od nule.\r\nOperacija otkazana."_s);
        p->ConventionBeforePost(d);
        // A calculated calculation keeps what its results were made from,
        // whoever saves the line: read under its row lock, to the commit.
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        const qint64 header = IntegerIn(d, u"RecGla"_s);
        const db::ResultSet state = p->budzet.query(u"select coalesce(obr, 0) from naknadegla where Record="_s
                                                    + db::sql::integer(header) + u" for update"_s);
        // Without a header row, or with `obr` other than 1, the typed columns are free to change.
        if (!state.empty() && state.rows[0][0].toInt() == 1) {
            QStringList names;
            for (const ClosingLineColumn& c : ClosingLineColumns())
                names << QString::fromLatin1(c.name);
            const db::ResultSet stored =
                p->budzet.query(u"select "_s + names.join(u", "_s) + u" from naknadestavke where Record="_s
                                + db::sql::integer(IntegerIn(d, u"Record"_s)));
            for (size_t i = 0; i < ClosingLineColumns().size(); ++i) {
                const ClosingLineColumn& c = ClosingLineColumns()[i];
                // A line not stored yet is compared with zeros, so it can join a calculated
                // calculation only with its typed columns at 0.
                const QVariant before = stored.empty() ? QVariant(0) : stored.rows[0][static_cast<int>(i)];
                if (differs(before, d.field(QString::fromLatin1(c.name)).value())) {
                    // Ends the unit first, so the header's row lock is not held while the refusal
                    // is reported.
                    unit.reset();
                    RefuseOperation(u"Ovaj obračun je generisan, polje ["_s + QString::fromUtf8(c.label)
                                    + u"] zaposlenog ["_s + employeeOf(d)
                                    + u"] se ne menja.\r\nOperacija otkazana."_s);
                }
            }
        }
        // Handed over only once the checks have passed; an exception before this point destroys
        // the local unit instead.
        work->unit = std::move(unit);
    };
    lines.postError = [work](db::Dataset&) { work->unit.reset(); };
    lines.afterPost = [p, work](db::Dataset& d) {
        // Taken out of the holder first, so the holder is empty even if the commit throws. The
        // convention step follows the commit and so works on a line already committed.
        std::unique_ptr<db::Transaction> unit = std::move(work->unit);
        if (unit)
            unit->commit();
        p->ConventionAfterPost(d);
    };
    lines.afterCancel = [p, work](db::Dataset& d) {
        work->unit.reset();
        p->ConventionAfterCancel(d);
    };
}

} // namespace compensations
