/*
 * Keeps commuting calculations consistent between header rows in naknadegla and line rows in
 * naknadestavke, by hanging handlers on the two datasets and offering bulk copy and recalculation.
 * A line passes through the default check and the tax computation, then through the header guard
 * under a row lock, and its amounts move the header's totals in the same transaction as the line
 * itself. Single-line changes adjust the totals by difference, while the bulk routines write their
 * lines and then sum the totals afresh. Lines belong to a header only when both record number and
 * kind match, so the joins here test both.
 */
#include "compensations/CommutingRules.h"

#include "compensations/ClosingStep.h"
#include "compensations/CommutingTax.h"
#include "compensations/RuleHelpers.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/EditGuards.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Names the table for the closing step and keys the one-time bypass, so SkipEditCheck and the
// header's edit and delete handlers must share it. The SQL texts below spell the table name out
// themselves and do not follow this constant.
const QString kHeaderTable = u"naknadegla"_s;

/// Refuses a change or deletion of header `record` that its stored state
/// forbids; `forUpdate` reads the row under its lock (inside the caller's unit).
void guardHeader(shell::TPodaciF& podaci, qint64 record, bool deleting, bool forUpdate)
{
    // The select order fixes the indexes used below: 0 recfin, 1 recfin3, 2 obr, 3 vrsta, 4 mesec,
    // 5 BrojObracuna. A new column belongs at the end, or the flag tests would read the wrong
    // value.
    const db::ResultSet r = podaci.budzet.query(
        u"select recfin, recfin3, obr, vrsta, mesec, BrojObracuna from naknadegla where record="_s
        + db::sql::integer(record) + (forUpdate ? u" for update"_s : QString()));
    // A header that is not stored has no state to protect, so the check passes without a refusal.
    if (r.rows.empty())
        return;
    const auto& row = r.rows[0];
    // A flag is set when it is not 0; an empty flag counts as 0.
    auto set = [&](int i) { return row[i].toLongLong() != 0; };
    // The tests run in a fixed order and the first one that holds decides the message: a header
    // with both recfin and recfin3 set is refused for recfin.
    if (set(0)) {
        shell::ShowCodedMessageAfterUnit(2064, u"Greska"_s);
        throw db::Abort();
    }
    if (set(1))
        RefuseOperation(u"Na osnovu ovog dokumenta je napravljen nalog za knjizenje obracuna troškova naknade.\r\nOperacija "
                   "otkazana."_s);
    const QString vrsta = row[3].toString();
    // The kind "prevoz" is exempt because saving one of its lines already sets obr to 1; without
    // the exemption a header would refuse its second line. CalculateCommutingCalculation therefore
    // tests obr itself.
    if (set(2) && vrsta != u"prevoz"_s)
        RefuseOperation(u"Naknada je obračunata, prvo izbrišite obračun naknade.\r\nOperacija otkazana."_s);
    // A change needs only the flag checks above; the search for later calculations matters only
    // when the header is about to disappear.
    if (!deleting)
        return;
    // Looks for a higher calculation number of the same kind and month. The join to the lines
    // means that a later header without lines does not block: number 3 of month 5 can go while
    // number 4 is empty, but not once 4 has a line. Ascending order with limit 1 puts the nearest
    // later number into the message.
    const QVariant later = podaci.budzet.scalar(
        u"select g.brojobracuna from naknadegla g, naknadestavke s where g.record=s.recgla and s.vrstaNaknade=g.vrsta "
        "and g.vrsta="_s
        + db::sql::text(vrsta) + u" and g.mesec="_s + db::sql::integer(row[4].toLongLong()) + u" and g.brojobracuna>"_s
        + db::sql::integer(row[5].toLongLong()) + u" order by g.brojobracuna limit 1"_s);
    if (later.isValid() && !later.isNull())
        RefuseOperation(u"U mesecu ["_s + QString::number(row[4].toLongLong())
                   + u"] postoji naknada sa većim brojem obračuna ["_s + later.toString()
                   + u"]\r\nMorate prvo obrisati naknade generisane posle ove.\r\nOperacija otkazana."_s);
}

/// Header column <- the lines' column it sums.
const std::pair<const char*, const char*> kHeaderTotals[] = {
    {"BrutoUk", "BrutoUk"}, {"Bruto", "Bruto"}, {"OporeziviPrihod", "OporeziviPrihod"},
    {"PorezDohodak", "PorezDohodak"}, {"Neto", "Neto"}, {"Iznos", "IznosUk"},
    {"OporPrihodNeto", "OporPrihodNeto"}, {"NeoporPrihodNeto", "NeoporPrihodNeto"},
    {"PrethodniIznos", "PrethodniIznos"}};

/// The header's totals and `obr` from its stored lines, exact in cents of
/// the stored decimals; the caller commits.
void updateHeaderTotals(db::Connection& budzet, qint64 header)
{
    const QString k = db::sql::integer(header);
    // Starting the list with obr=1 marks the header as calculated in the same statement that
    // writes the totals, so neither can be stored without the other.
    QStringList sets{u"obr=1"_s};
    // Each total is a subselect over the lines of the header's own kind. With no such lines the
    // sum is NULL, not 0, which is why addLineToHeaderTotals wraps both sides in coalesce.
    for (const auto& [to, from] : kHeaderTotals)
        sets << QString::fromLatin1(to) + u"=(select sum(cast(s."_s + QString::fromLatin1(from)
                    + u" as decimal(20,3))) from naknadestavke s where s.recgla=g.Record and s.vrstaNaknade=g.Vrsta)"_s;
    budzet.exec(u"update naknadegla g set "_s + sets.join(u", "_s) + u" where g.Record="_s + k);
}

/// Adds the stored amounts of line `line` to its header's totals (`sign`
/// -1: takes them away) and sets `obr`: one row read and one written,
/// whatever the header's size, exact in cents of the stored decimals. The
/// caller holds the header's row lock and commits.
void addLineToHeaderTotals(db::Connection& budzet, qint64 line, int sign)
{
    // Works on what is stored at the moment of the call, so the order around the line's statement
    // matters. Changing a line's Neto from 100 to 120 under a header total of 500 first gives 400
    // with sign -1, then 520 with sign 1 once the new value is stored. Called with -1 after the
    // statement, it would take away the new amount instead.
    QStringList sets{u"g.obr=1"_s};
    const QString op = sign < 0 ? u" - "_s : u" + "_s;
    for (const auto& [to, from] : kHeaderTotals) {
        const QString t = QString::fromLatin1(to);
        sets << u"g."_s + t + u"=cast(coalesce(g."_s + t + u", 0) as decimal(20,3))"_s + op + u"cast(coalesce(s."_s
                    + QString::fromLatin1(from) + u", 0) as decimal(20,3))"_s;
    }
    // The inner join makes this a no-op, obr included, when the line is not stored or its kind
    // differs from the header's.
    budzet.exec(u"update naknadegla g join naknadestavke s on s.RecGla=g.Record and s.vrstaNaknade=g.Vrsta set "_s
                + sets.join(u", "_s) + u" where s.Record="_s + db::sql::integer(line));
}

/// The user's defaults of commuting lines, refused unless the columns a
/// line needs are filled.
QStringList lineDefaults(shell::TPodaciF& podaci)
{
    const std::optional<QStringList> def = shell::ReadDefaultValues(podaci, u"Stavke JP"_s);
    // The positions count from 1, hence n - 1 below. Read against the column list in installLines
    // they are PEK, IzF, PIF, SP and KontoPlac; the employee and the currency in positions 1 and 2
    // may stay empty. A list that is too short is refused as well, since QStringList::value gives
    // an empty string beyond the end.
    for (int n : {4, 5, 6, 7, 3}) {
        if (!def || def->value(n - 1).isEmpty())
            RefuseOperation(u"Prvo morate popuniti predodredjene vrednosti za naknade troškova. One se nalaze u meniju "
                            "[Servis programa -> Predodredjene vrednosti -> Naknade troškova -> Naknade troškova za "
                            "javni prevoz -> Stavke]"_s);
    }
    // Dereferencing is valid here only because a missing list is refused in the first pass of the
    // loop, which relies on RefuseOperation not returning.
    return *def;
}

/// A line's tax with the month's constants `konst`; an impossible rate is refused.
CommutingTax lineTax(double akontacija, double prethodniIznos, const db::Dataset* konst)
{
    // Turns the computation's invalid_argument into an ordinary refusal, so that callers inside a
    // transaction leave by the same route as for the other checks. There is no value to return
    // after the catch, so RefuseOperation has to throw.
    try {
        return ComputeCommutingTax(
            {akontacija, prethodniIznos, NumberIn(konst, u"StipendijePD"_s), NumberIn(konst, u"StipendijeNIUc"_s)});
    } catch (const std::invalid_argument& e) {
        RefuseOperation(QString::fromUtf8(e.what()));
    }
}

void setMoney(db::Dataset& d, const QString& column, core::Money value)
{
    // The field takes a double, so the exact amount is converted only at this last step; sums are
    // made on core::Money or in SQL decimals before it.
    d.field(column).setValue(value.toDouble());
}

/// The line being saved and its header's totals: one unit, begun when the
/// line's checks have passed.
struct LineUnit {
    // Shared by the line handlers: beforePost fills it, afterPost takes it out and commits, and
    // postError and afterCancel drop it uncommitted. It is empty outside a save in progress.
    std::unique_ptr<db::Transaction> unit;
};

/// The current header shows its stored totals again: its row alone is read,
/// so that its lines stay as they are (reading them all again after each
/// line would make a long calculation slower with every line).
void showHeaderTotals(shell::TPodaciF&, db::Dataset& header)
{
    // Only a header at rest is reread; one being inserted or edited is left alone, so that the
    // user's unsaved input is not replaced by the stored row.
    if (header.active() && header.state() == db::Dataset::State::Browse && !header.isEmpty())
        header.refreshRow(header.field(u"Record"_s).value());
}

void installHeader(shell::TPodaciF& podaci, db::Dataset& header)
{
    // The handlers keep this pointer, so podaci must outlive them.
    shell::TPodaciF* p = &podaci;
    // One shared object follows the proposed number through the whole insert: given on insert,
    // claimed before the save, released after a failed save, finished after a successful save or a
    // cancel.
    auto number = std::make_shared<shell::SeriesNumber>(u"BrojObracuna"_s);
    // The condition is built at each call, so it follows the session's current kind instead of the
    // one in force at installation. For the kind prevoz it reads: where (Vrsta='prevoz').
    auto series = [p] { return u"where (Vrsta="_s + db::sql::text(p->session().CompensationKind) + u')'; };
    header.afterInsert = [p, number, series](db::Dataset& d) {
        // Missing header defaults are no obstacle: the four fields are simply left unset, unlike
        // the line defaults, which are required before a line is saved.
        if (const std::optional<QStringList> def = shell::ReadDefaultValues(*p, u"Zaglavlje JP"_s)) {
            const char* columns[] = {"IK", "FK", "Overava", "Odobrava"};
            for (int i = 0; i < 4; ++i)
                d.field(QString::fromLatin1(columns[i])).setValue(def->value(i));
        }
        d.field(u"BrojObracuna"_s).setValue(shell::NextNumber(d, u"BrojObracuna"_s, series()));
        number->given(d);
        d.field(u"Vrsta"_s).setValue(p->session().CompensationKind);
        const QDate today = QDate::currentDate();
        d.field(u"DatumIsplate"_s).setValue(QDateTime(today, QTime(0, 0)));
        d.field(u"mesec"_s).setValue(today.month());
        // The state columns start at 0 along with the amounts, which guardHeader reads as not
        // requested, not posted and not calculated.
        ZeroColumns(d, {"Iznos", "BrutoUk", "Bruto", "OporeziviPrihod", "PorezDohodak", "Neto", "OporPrihodNeto",
                 "NeoporPrihodNeto", "RecFin", "RecFin2", "RecFin3", "RecFinZatv", "RecFin2Zatv", "RecFin3Zatv", "obr",
                 "forsOb", "forsBezOb"});
        d.field(u"NetoProc"_s).setValue(100);
        d.field(u"PorezDohodakProc"_s).setValue(100);
    };
    header.beforePost = [p, number, series](db::Dataset& d) {
        p->ConventionBeforePost(d);
        number->claim(d, series());
    };
    header.afterPost = [p, number](db::Dataset& d) {
        p->ConventionAfterPost(d);
        number->finish();
    };
    header.postError = [number](db::Dataset&) { number->release(); };
    header.afterCancel = [p, number](db::Dataset& d) {
        number->finish();
        p->ConventionAfterCancel(d);
    };
    header.beforeEdit = [p](db::Dataset& d) {
        const qint64 record = IntegerIn(d, u"Record"_s);
        // Asking for the bypass also spends it, so a second edit of the same record is guarded
        // again. The guard reads without a lock here, because no transaction has been opened for
        // the edit.
        if (!shell::TakeSkipEditGuards(*p, kHeaderTable, record))
            guardHeader(*p, record, false, false);
    };
    header.beforeDelete = [p](db::Dataset& d) {
        const qint64 record = IntegerIn(d, u"Record"_s);
        // The header goes with its lines in one unit, checked under its row
        // lock (the dataset's own delete then finds the row gone).
        db::Transaction unit(p->budzet);
        if (!shell::TakeSkipEditGuards(*p, kHeaderTable, record))
            guardHeader(*p, record, true, true);
        // Lines must go before the header: their delete finds them by joining the header row and
        // would match nothing once that row is gone.
        const QString k = db::sql::integer(record);
        // Only its own lines: a per-employee document's RecGla may hold the
        // same number.
        p->budzet.exec(u"delete s from naknadestavke s join naknadegla g on g.Record=s.RecGla and "
                       "s.vrstaNaknade=g.Vrsta where g.Record="_s
                       + k);
        p->budzet.exec(u"delete from naknadegla where Record="_s + k);
        unit.commit();
    };
}

void installLines(shell::TPodaciF& podaci, db::Dataset& lines, db::Dataset& header, CompensationEdition edition)
{
    shell::TPodaciF* p = &podaci;
    db::Dataset* h = &header;
    auto work = std::make_shared<LineUnit>();
    lines.afterOpen = [](db::Dataset& d) {
        d.field(u"SifraDrzave"_s).onChange = CountryCleared;
        for (const char* c : {"Iznos", "Kurs", "Kolicina"}) {
            // Recomputes the advance whenever one of its three factors changes, rounding only the
            // finished product: 85.50 x 1 x 22 gives 1881.00. The lambda captures nothing and
            // reaches the row through the field's own dataset.
            d.field(QString::fromLatin1(c)).onChange = [](db::Field& f) {
                db::Dataset& x = f.dataset();
                x.field(u"Akontacija"_s).setValue(core::RoundTo2(NumberIn(&x, u"Iznos"_s) * NumberIn(&x, u"Kurs"_s)
                                                                 * NumberIn(&x, u"Kolicina"_s)));
            };
        }
    };
    lines.afterInsert = [p, h, edition](db::Dataset& d) {
        if (const std::optional<QStringList> def = shell::ReadDefaultValues(*p, u"Stavke JP"_s)) {
            const char* columns[] = {"SifraZaposlenog", "SifraValute", "KontoPlac", "PEK", "IzF", "PIF", "SP"};
            // The project column SP is last in the list so that shortening the loop from 7 to 6
            // leaves it out for editions that do not prefill it.
            for (int i = 0; i < (edition.projectFromDefaults ? 7 : 6); ++i)
                d.field(QString::fromLatin1(columns[i])).setValue(def->value(i));
        }
        d.field(u"vrstaNaknade"_s).setValue(p->session().CompensationKind);
        // The account depends on the month of the header's current row, so the header dataset must
        // stand on the owner of the new line.
        d.field(u"Konto"_s).setValue(TextIn(MonthConstants(*p, IntegerIn(*h, u"mesec"_s)), u"Konto1"_s));
        d.field(u"Datum"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ZeroColumns(d, {"BrojDokumenta", "Iznos", "PrethodniIznos", "PrethodniIznosPD", "IznosUk", "Bruto", "BrutoUk",
                 "OporeziviPrihod", "PorezDohodak", "Neto", "OporPrihodNeto", "NeoporPrihodNeto", "PorezDohodakAkont",
                 "NetoAkont", "Dnevnica", "Prevoz", "SmestajRacun", "SmestajBezRacuna", "dnevnicaAkont", "prevozAkont",
                 "smestajRacunAkont", "smestajBezRacunaAkont", "DnevnicaUk", "PrevozUk", "SmestajRacunUk",
                 "SmestajBezRacunaUk", "DnevnicaAkontKurs", "PrevozAkontKurs", "SmestajRacunAkontKurs",
                 "SmestajBezRacunaAkontKurs"});
        // Factors of 1 make the advance equal to the unit amount until the user enters a quantity
        // or a rate; with 0 the product would stay at nothing.
        for (const char* one : {"Kolicina", "Kurs", "Kurs2"})
            d.field(QString::fromLatin1(one)).setValue(1);
        d.field(u"NetoProc"_s).setValue(100);
        d.field(u"PorezDohodakProc"_s).setValue(100);
        d.field(u"Akontacija"_s).setValue(0);
    };
    lines.beforePost = [p, h, work](db::Dataset& d) {
        // Drops a unit left over from an earlier attempt before another one is begun on the same
        // connection.
        work->unit.reset();
        const db::Dataset* konst = MonthConstants(*p, IntegerIn(*h, u"mesec"_s));
        // Called only for its refusal; the returned list is not needed. This and the tax run
        // before the transaction begins, so a refusal here leaves no header lock to undo.
        lineDefaults(*p);
        const CommutingTax t =
            lineTax(NumberIn(&d, u"Akontacija"_s), NumberIn(&d, u"PrethodniIznos"_s), konst);
        setMoney(d, u"Bruto"_s, t.bruto);
        setMoney(d, u"OporeziviPrihod"_s, t.bruto);
        setMoney(d, u"PorezDohodak"_s, t.porezDohodak);
        setMoney(d, u"BrutoUk"_s, t.brutoUk);
        setMoney(d, u"Neto"_s, t.neto);
        // The net with what was paid before in the month, which the line
        // keeps for the lists and reports that show it.
        setMoney(d, u"NetoNetoPret"_s, core::Money::fromAmount(NumberIn(&d, u"PrethodniIznos"_s)) + t.neto);
        setMoney(d, u"OporPrihodNeto"_s, t.oporPrihodNeto);
        setMoney(d, u"NeoporPrihodNeto"_s, t.neoporPrihodNeto);
        d.field(u"Neopor"_s).setValue(t.neopor ? 1 : 0);
        p->ConventionBeforePost(d);
        // From here the line's statement and its header's totals are one
        // unit; the header row is held so that two workstations' lines both
        // count.
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        // Requested or posted on another workstation meanwhile: refused
        // under the lock.
        guardHeader(*p, IntegerIn(d, u"RecGla"_s), false, true);
        // A changed line's stored amounts leave the totals; its new ones
        // come back after the statement.
        if (d.state() == db::Dataset::State::Edit)
            addLineToHeaderTotals(p->budzet, IntegerIn(d, u"Record"_s), -1);
        // From here the transaction stays open across the dataset's own statement, until afterPost
        // commits it or postError drops it.
        work->unit = std::move(unit);
    };
    // Dropping the unit also undoes the subtraction made in beforePost; otherwise the totals would
    // lack a line that is still stored with its old amounts.
    lines.postError = [work](db::Dataset&) { work->unit.reset(); };
    lines.afterPost = [p, h, work](db::Dataset& d) {
        // Moved out of the shared slot first, so that an exception while adding the amounts ends
        // the unit here and leaves nothing behind for the next save.
        std::unique_ptr<db::Transaction> unit = std::move(work->unit);
        addLineToHeaderTotals(p->budzet, IntegerIn(d, u"Record"_s), 1);
        if (unit)
            unit->commit();
        else
            p->budzet.commit();
        // Runs after the commit, so the header row shown is the one other workstations can read
        // too.
        showHeaderTotals(*p, *h);
    };
    lines.afterCancel = [p, work](db::Dataset& d) {
        work->unit.reset();
        p->ConventionAfterCancel(d);
    };
    lines.beforeDelete = [p](db::Dataset& d) {
        const qint64 owner = IntegerIn(d, u"RecGla"_s);
        db::Transaction unit(p->budzet);
        guardHeader(*p, owner, false, true);
        const qint64 line = IntegerIn(d, u"Record"_s);
        // The subtraction reads the amounts from the stored line, so it has to come before the
        // delete. The header was locked above, which keeps another workstation's line from
        // changing the totals in between.
        addLineToHeaderTotals(p->budzet, line, -1);
        p->budzet.exec(u"delete from naknadestavke where Record="_s + db::sql::integer(line));
        unit.commit();
    };
    lines.afterDelete = [p, h](db::Dataset& d) {
        p->ConventionAfterDelete(d);
        showHeaderTotals(*p, *h);
    };
}

} // namespace

void InstallCommutingRules(shell::TPodaciF& podaci, db::Dataset& header, db::Dataset& lines,
                           const CompensationEdition& edition)
{
    // Both calls store references to podaci and, for the lines, to the header dataset inside the
    // handlers, so these objects must live as long as the handlers can fire. The edition is copied
    // and may be temporary.
    installHeader(podaci, header);
    installLines(podaci, lines, header, edition);
}

int CopyCommutingLines(shell::TPodaciF& podaci, qint64 target, qint64 source)
{
    db::Connection& budzet = podaci.budzet;
    // A refusal read under the target's row lock waits for its rollback.
    ui::MessagesAfterUnit messages;
    // Declared after the message holder and therefore destroyed before it, which is what puts the
    // rollback ahead of the message.
    db::Transaction unit(budzet);
    const db::ResultSet head = budzet.query(u"select mesec, Vrsta from naknadegla where Record="_s
                                            + db::sql::integer(target) + u" for update"_s);
    // An unknown target yields 0 and nothing is written.
    if (head.rows.empty())
        return 0;
    // No second lock is requested, because the select above already holds the target's row within
    // this transaction.
    guardHeader(podaci, target, false, false);
    const qint64 month = head.rows[0][0].toLongLong();
    const QString kind = head.rows[0][1].toString();
    const QStringList def = lineDefaults(podaci);
    const db::Dataset* konst = MonthConstants(podaci, month);

    // What each employee has in the month's other calculations of the kind:
    // the next document number, the amount and the tax.
    struct Earlier {
        // These defaults serve an employee with no other document in the month: the first number
        // is 1 and nothing was paid or taxed before.
        qint64 number = 1;
        double amount = 0, tax = 0;
    };
    QHash<QString, Earlier> earlier;
    // Grouping by employee gets all the earlier figures in one query instead of one per copied
    // line. The target's own lines are excluded. An employee with documents 1 and 2 of 1000 and
    // 1500 gets number 3 and an earlier amount of 2500.
    const db::ResultSet before = budzet.query(
        u"select s.SifraZaposlenog, max(s.BrojDokumenta)+1, sum(s.Akontacija), sum(s.PorezDohodak) from naknadegla g "
        "join naknadestavke s on g.Record=s.RecGla and s.vrstaNaknade=g.Vrsta where g.Vrsta="_s
        + db::sql::text(kind) + u" and g.mesec="_s + db::sql::integer(month) + u" and g.Record<>"_s
        + db::sql::integer(target) + u" group by s.SifraZaposlenog"_s);
    for (const auto& r : before.rows) {
        Earlier e;
        // A NULL maximum reads as 0 and would give document number 0, so the default of 1 is kept
        // in that case.
        if (r[1].toLongLong() != 0)
            e.number = r[1].toLongLong();
        e.amount = r[2].toDouble();
        e.tax = r[3].toDouble();
        earlier.insert(r[0].toString(), e);
    }

    const db::ResultSet lines = budzet.query(
        u"select s.SifraZaposlenog, s.Iznos, s.Brojugovora, s.Konto, s.IzF, s.PIF, s.SP, s.KontoPlac from "
        "naknadestavke s join naknadegla g on g.Record=s.RecGla and s.vrstaNaknade=g.Vrsta where g.Record="_s
        + db::sql::integer(source) + u" order by s.Record"_s);
    // Values are matched to these columns by position: first the list v built in the loop, up to
    // Neopor, then the constant tail from Datum on. A column added here needs its value at the
    // same place in one of the two.
    const QString columns =
        u"insert into naknadestavke (RecGla, vrstaNaknade, SifraValute, PEK, SifraZaposlenog, Iznos, Brojugovora, "
        "Konto, IzF, PIF, SP, KontoPlac, BrojDokumenta, PrethodniIznos, PrethodniIznosPD, Akontacija, Bruto, "
        "OporeziviPrihod, PorezDohodak, BrutoUk, Neto, OporPrihodNeto, NeoporPrihodNeto, Neopor, Datum, Kolicina, "
        "Kurs, Kurs2, NetoProc, PorezDohodakProc, IznosUk, PorezDohodakAkont, NetoAkont, Dnevnica, Prevoz, "
        "SmestajRacun, SmestajBezRacuna, dnevnicaAkont, prevozAkont, smestajRacunAkont, smestajBezRacunaAkont, "
        "DnevnicaUk, PrevozUk, SmestajRacunUk, SmestajBezRacunaUk, DnevnicaAkontKurs, PrevozAkontKurs, "
        "SmestajRacunAkontKurs, SmestajBezRacunaAkontKurs) values "_s;
    // The same for every row, so it is built once. Quantity and both rates are 1, which is why the
    // copied advance is just the rounded unit amount.
    const QString fixed = u", "_s + db::sql::dateTime(QDateTime(QDate::currentDate(), QTime(0, 0)))
                          + u", 1, 1, 1, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s;
    QStringList rows;
    // Sends the gathered rows as one insert and empties the list. An empty list sends nothing,
    // because an insert without rows would be invalid SQL; this covers a source without lines and
    // a count that is an exact multiple of 500.
    const auto flush = [&] {
        if (!rows.isEmpty())
            budzet.exec(columns + rows.join(u", "_s));
        rows.clear();
    };
    for (const auto& r : lines.rows) {
        const QString employee = r[0].toString();
        const Earlier e = earlier.value(employee);
        const double amount = core::RoundTo2(r[1].toDouble());
        const CommutingTax t = lineTax(amount, e.amount, konst);
        QStringList v = {db::sql::integer(target), db::sql::text(kind), db::sql::text(def.value(1)),
                         db::sql::text(def.value(3)), db::sql::text(employee), db::sql::number(r[1].toDouble())};
        // Source columns 2 to 7 are Brojugovora, Konto, IzF, PIF, SP and KontoPlac, in the same
        // order as in the insert list.
        for (int i = 2; i <= 7; ++i)
            v << db::sql::text(r[i].toString());
        v << db::sql::integer(e.number) << db::sql::number(e.amount) << db::sql::number(e.tax)
          << db::sql::number(amount);
        // The gross amount appears twice on purpose: it fills Bruto and then OporeziviPrihod, as
        // in the line's own save.
        for (core::Money m : {t.bruto, t.bruto, t.porezDohodak, t.brutoUk, t.neto, t.oporPrihodNeto,
                              t.neoporPrihodNeto})
            v << m.plainText();
        v << (t.neopor ? u"1"_s : u"0"_s);
        rows << u'(' + v.join(u", "_s) + fixed;
        // Limits the size of one statement: 1200 lines go out as 500, 500 and, through the last
        // flush, 200.
        if (rows.size() == 500)
            flush();
    }
    flush();
    // Must follow the last flush, since the totals are summed from the stored lines, including
    // those the target had before the copy.
    updateHeaderTotals(budzet, target);
    unit.commit();
    // Others see the new lines; this workstation shows them and the totals.
    if (db::Dataset* d = podaci.dataset(u"NaknadeStavke"_s)) {
        podaci.WriteRefreshNote(*d, shell::ChangeNote, u"insert"_s, QString(), 0);
        if (d->active())
            d->refresh();
    }
    if (db::Dataset* h = podaci.dataset(u"NaknadeGla"_s))
        showHeaderTotals(podaci, *h);
    return static_cast<int>(lines.rows.size());
}

bool CalculateCommutingCalculation(shell::TPodaciF& podaci, qint64 header)
{
    // The coalesced columns arrive in the callback as head[0] month, head[1] kind and head[2] obr,
    // so NULLs need no handling there.
    const ClosingRow calculation{kHeaderTable, header, u"coalesce(mesec, 0), coalesce(Vrsta, ''), coalesce(obr, 0)"_s};
    const bool done = RunClosingStep(podaci, calculation, [&](db::Connection& budzet, const std::vector<QVariant>& head) {
        // A header of another kind is left untouched and the function answers false without a
        // refusal.
        if (head[1].toString() != u"prevoz"_s)
            return false;
        guardHeader(podaci, header, false, false);
        if (head[2].toInt() != 0)
            RefuseOperation(u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
        const db::Dataset* konst = MonthConstants(podaci, head[0].toLongLong());
        const QString k = db::sql::integer(header);
        const db::ResultSet lines =
            budzet.query(u"select s.Record, coalesce(s.Akontacija, 0), coalesce(s.PrethodniIznos, 0) from "
                         "naknadestavke s join naknadegla g on g.Record=s.RecGla and s.vrstaNaknade=g.Vrsta where "
                         "g.Record="_s
                         + k + u" order by s.Record"_s);
        if (lines.rows.empty())
            RefuseOperation(u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s);
        for (const auto& r : lines.rows) {
            // The stored advance and earlier amount are taken as they are; only the figures
            // derived from them are computed again.
            const CommutingTax t = lineTax(r[1].toDouble(), r[2].toDouble(), konst);
            budzet.exec(u"update naknadestavke set Bruto="_s + t.bruto.plainText() + u", OporeziviPrihod="_s
                        + t.bruto.plainText() + u", PorezDohodak="_s + t.porezDohodak.plainText() + u", BrutoUk="_s
                        + t.brutoUk.plainText() + u", Neto="_s + t.neto.plainText() + u", NetoNetoPret="_s
                        + (core::Money::fromAmount(r[2].toDouble()) + t.neto).plainText() + u", OporPrihodNeto="_s
                        + t.oporPrihodNeto.plainText() + u", NeoporPrihodNeto="_s + t.neoporPrihodNeto.plainText()
                        + u", Neopor="_s + (t.neopor ? u"1"_s : u"0"_s) + u" where Record="_s
                        + db::sql::integer(r[0].toLongLong()));
        }
        // Sets obr to 1 as well, so a second run on the same header is refused by the test above.
        updateHeaderTotals(budzet, header);
        return true;
    });
    // The lists are reloaded only after a completed calculation; a false result changed nothing
    // they show.
    if (done)
        RefreshClosingLists(podaci);
    return done;
}

void SkipEditCheck(shell::TPodaciF& podaci, qint64 record)
{
    // Only the header's beforeEdit and beforeDelete consult this bypass. Saving or deleting a
    // line, copying and recalculating call the guard directly and are checked regardless.
    shell::SkipEditGuardsOnce(podaci, kHeaderTable, record);
}

} // namespace compensations
