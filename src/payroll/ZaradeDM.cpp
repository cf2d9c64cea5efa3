/*
 * Creates the payroll datasets and keeps their rules in the datasets' own event handlers, so that
 * a grid, a navigator or a form's button meets the same checks. The handlers read FinBroj from the
 * database, not from the loaded row, and stop an operation by throwing. Saving a line spans
 * several handlers: beforePost locks the header and opens a unit, the dataset writes the line,
 * afterPost adds up the totals and commits. Deletes do their work in beforeDelete with statements
 * of their own. The totals are computed by the server from the stored lines.
 */
#include "payroll/ZaradeDM.h"

#include "payroll/PayoutDatasets.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

const QString kPostedDelete
    = u"Ovaj obracun zarada je proknjizen u pomocnu knjigu, tako da je nedozvoljeno brisanje.\r\nOperacija otkazana."_s;
const QString kPostedEdit
    = u"Ovaj obracun zarada je proknjizen u pomocnu knjigu, tako da je nedozvoljeno editovanje.\r\nOperacija otkazana."_s;

// Breaks off a dataset operation from inside one of its handlers: the exception leaves before the
// pending statement or commit is reached. The busy cursor goes off first, so that the message does
// not come up under it.
[[noreturn]] void refuse(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    throw db::Abort();
}

// A field the dataset lacks and a NULL both read as 0.
qint64 integerOf(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asInteger() : 0;
}

/// Shows the header's totals again after its lines changed them.
void showTotals(shell::TPodaciF& podaci, const PayrollKind& kind)
{
    db::Dataset* header = HeaderDataset(podaci, kind);
    // A header that is being edited or inserted is left alone, so the refresh cannot disturb
    // unsaved input.
    if (header && header->active() && header->state() == db::Dataset::State::Browse)
        podaci.RefreshKeepPosition(*header);
}

void installHeader(shell::TPodaciF& podaci, db::Dataset& ds, const PayrollKind& kind)
{
    shell::TPodaciF* p = &podaci;
    ds.addCalculatedField(u"Knj"_s).setDisplayLabel(u"Knj"_s);
    ds.onCalcFields = [](db::Dataset& d) {
        // A FinBroj of blanks counts as not posted, the same test the checks below make on the
        // stored value.
        d.field(u"Knj"_s).setValue(d.field(u"FinBroj"_s).asString().trimmed().isEmpty() ? u"Ne"_s : u"Da"_s);
    };
    // The two flags are copied into the handler, so it does not refer to kind after this function
    // has returned.
    ds.afterOpen = [salaries = kind.salaries(), apart = kind.kind == u"odvojenZivot"_s](db::Dataset& d) {
        // The benefits' totals under their own names: a separate-living
        // allowance is no maternity pay, the others' tax is the social
        // benefit's.
        const char* grossTotal = salaries ? "Ukupna bruto zarada"
                                 : apart  ? "Ukupna bruto odvojen zivot"
                                          : "Ukupna bruto porod";
        const char* tax = salaries || apart ? "Porez" : "Porez za soc. pomoc";
        const std::pair<const char*, const char*> labels[] = {
            {"Broj", "Redni broj"},       {"FinBroj", "Br knj"},
            {"DatumPlacanja", "Datum knj"}, {"strSifraPlacanja", "Sifra placanja"},
            {"BrutoZarada", "Bruto zarada"}, {"UkupnaBrutoZarada", grossTotal}, {"Porez", tax},
            {"NetoZarada", salaries ? "Neto zarada" : "Neto naknada"}, {"UkupnaNetoZarada", "Ukupna neto zarada"},
            {"DoprinosiPoslodavac", "Doprinosi poslodavac"}, {"DoprinosiZaposleni", "Doprinosi zaposleni"},
            {"DoprinosiBruto", "Doprinosi bruto"}, {"UkupnaBrutoZarada2", "Ukupna bruto zarada2"},
            {"ObavezeISindikat", "Obaveze i sindikat"}};
        // A column the opened table lacks is skipped, so one list serves the different kinds.
        for (const auto& [name, label] : labels)
            if (db::Field* f = d.findField(QString::fromLatin1(name)))
                f->setDisplayLabel(QString::fromUtf8(label));
        for (const char* hidden : {"Record", "vrsta"})
            if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
                f->visible = false;
        if (!salaries)
            for (const char* hidden : {"BrutoZarada", "UkupnaNetoZarada", "DoprinosiBruto", "ObavezeISindikat"})
                if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
                    f->visible = false;
    };
    podaci.InstallCommitConvention(ds);
    ds.beforeEdit = [p](db::Dataset& d) {
        if (CalculationPosted(p->budzet, integerOf(d, u"Record"_s)))
            refuse(kPostedDelete);
    };
    ds.beforeDelete = [p](db::Dataset& d) {
        const qint64 record = integerOf(d, u"Record"_s);
        // The calculation goes whole, checked under its row lock: its lines
        // and the header in one unit (the dataset's own delete then finds the
        // row gone).
        db::Transaction unit(p->budzet);
        const QString k = db::sql::integer(record);
        // The row lock keeps the answer true until the commit: another workstation cannot set
        // FinBroj between this reading and the deletes. A refusal throws before the first delete.
        const QVariant finBroj = p->budzet.scalar(u"select FinBroj from zaradegla where Record="_s + k + u" for update"_s);
        if (!finBroj.toString().trimmed().isEmpty())
            refuse(kPostedDelete);
        p->budzet.exec(u"delete from zaradestavke where RecGla="_s + k);
        p->budzet.exec(u"delete from zaradegla where Record="_s + k);
        unit.commit();
    };
}

/// The unit of a line being saved: begun when its checks have passed, it
/// holds the line's statement and its header's totals.
struct LineUnit {
    std::unique_ptr<db::Transaction> unit;
};

void installLines(shell::TPodaciF& podaci, db::Dataset& ds, const PayrollKind& kind)
{
    shell::TPodaciF* p = &podaci;
    // The handlers keep this address for as long as the dataset lives, so the kind must outlive
    // it.
    const PayrollKind* k = &kind;
    // Shared by the handlers, because the unit opened in beforePost has to last beyond that call,
    // until afterPost, postError or afterCancel ends it.
    auto work = std::make_shared<LineUnit>();
    ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Konto"_s);
    ds.field(u"KomNaz"_s).displayWidth = 60;
    ds.onCalcFields = [](db::Dataset& d) {
        d.field(u"KomNaz"_s).setValue(d.field(u"EK"_s).asString() + u' ' + d.field(u"Opis"_s).asString());
    };
    ds.afterOpen = [](db::Dataset& d) {
        for (int i = 0; i < d.fieldCount(); ++i) {
            db::Field& f = *d.fieldAt(i);
            // Only the account text and the amount are shown, and only the amount can be typed
            // into; the hidden fields stay available to the handlers, which read Record and
            // RecGla.
            f.visible = f.name() == u"KomNaz"_s || f.name() == u"Iznos"_s;
            f.readOnly = f.name() != u"Iznos"_s;
        }
        if (db::Field* f = d.findField(u"Iznos"_s))
            f->setDisplayLabel(u"Iznos"_s);
    };
    auto refuseOnPosted = [p](const QString& message) {
        return [p, message](db::Dataset& d) {
            if (CalculationPosted(p->budzet, integerOf(d, u"RecGla"_s)))
                refuse(message);
        };
    };
    ds.beforeEdit = refuseOnPosted(kPostedEdit);
    // The new line has no stored values yet, so the calculation to check is taken from the master
    // dataset's current row and not from RecGla.
    ds.beforeInsert = [p](db::Dataset& d) {
        const db::Dataset* master = d.master();
        if (master && CalculationPosted(p->budzet, integerOf(*master, u"Record"_s)))
            refuse(kPostedEdit);
    };
    ds.beforePost = [p, work](db::Dataset& d) {
        // A unit left over from an earlier save ends before the new one begins.
        work->unit.reset();
        // From here the line's statement and the totals are one unit; the
        // header row is held so two workstations' totals count both lines.
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        const QVariant finBroj = p->budzet.scalar(u"select FinBroj from zaradegla where Record="_s
                                                  + db::sql::integer(integerOf(d, u"RecGla"_s)) + u" for update"_s);
        if (!finBroj.toString().trimmed().isEmpty())
            refuse(kPostedEdit);
        // Handed to the shared holder only when the check has passed: a refusal throws while the
        // unit is still local, so it ends there without a commit.
        work->unit = std::move(unit);
    };
    ds.postError = [work](db::Dataset&) { work->unit.reset(); };
    ds.afterPost = [p, k, work](db::Dataset& d) {
        // Taken out of the holder first: should the totals fail, the unit ends with this call and
        // is not left open for the next line. The totals come before the commit because they must
        // count the line just written and be stored together with it.
        std::unique_ptr<db::Transaction> unit = std::move(work->unit);
        UpdateCalculationTotals(*p, *k, integerOf(d, u"RecGla"_s));
        if (unit)
            unit->commit();
        else
            p->budzet.commit();
        showTotals(*p, *k);
    };
    ds.afterCancel = [work](db::Dataset& d) {
        work->unit.reset();
        d.connection().rollback();
    };
    ds.beforeDelete = [p, k](db::Dataset& d) {
        const qint64 header = integerOf(d, u"RecGla"_s);
        db::Transaction unit(p->budzet);
        const QVariant finBroj = p->budzet.scalar(u"select FinBroj from zaradegla where Record="_s
                                                  + db::sql::integer(header) + u" for update"_s);
        if (!finBroj.toString().trimmed().isEmpty())
            refuse(kPostedDelete);
        p->budzet.exec(u"delete from zaradestavke where Record="_s + db::sql::integer(integerOf(d, u"Record"_s)));
        UpdateCalculationTotals(*p, *k, header);
        unit.commit();
    };
    // The totals are already stored when this runs; it ends the dataset's own delete and then
    // shows them.
    ds.afterDelete = [p, k](db::Dataset& d) {
        d.connection().commit();
        showTotals(*p, *k);
    };
}

} // namespace

void CreatePayrollDatasets(shell::TPodaciF& podaci)
{
    for (const PayrollKind& kind : PayrollKinds()) {
        // The header is created before its lines because they take its address as their master; a
        // line belongs to the header whose Record equals its RecGla.
        auto& header = podaci.createDataset<db::TableDataset>(podaci.budzet, kind.headerName, u"zaradegla"_s);
        header.setFilter(kind.filter());
        installHeader(podaci, header, kind);
        auto& lines = podaci.createDataset<db::TableDataset>(podaci.budzet, kind.linesName, u"zaradestavke"_s);
        lines.setMaster(&header, u"RecGla"_s, u"Record"_s);
        installLines(podaci, lines, kind);
    }
    CreatePayoutDatasets(podaci);
}

bool CalculationPosted(db::Connection& budzet, qint64 record)
{
    // Reads without a lock, so the answer can be out of date a moment later; the handlers that
    // write ask again with the row locked.
    return !budzet.scalar(u"select FinBroj from zaradegla where Record="_s + db::sql::integer(record))
                .toString()
                .trimmed()
                .isEmpty();
}

db::Dataset* HeaderDataset(shell::TPodaciF& podaci, const PayrollKind& kind)
{
    return podaci.dataset(kind.headerName);
}

db::Dataset* LinesDataset(shell::TPodaciF& podaci, const PayrollKind& kind)
{
    return podaci.dataset(kind.linesName);
}

// Sets the totals in one update with a subselect per column. For calculation 7 and a total of two
// line kinds a and b, its part reads: column=(select sum(...) from zaradestavke where vrsta in
// ('a', 'b') and RecGla=7). Running it again gives the same result, as nothing is added to the old
// totals. The kind must have at least one total and a total at least one line kind, or the
// statement is not valid SQL.
void UpdateCalculationTotals(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record)
{
    const QString k = db::sql::integer(record);
    QStringList sets;
    for (const PayrollTotal& t : kind.totals) {
        QStringList kinds;
        for (const QString& lineKind : t.lineKinds)
            kinds << db::sql::text(lineKind);
        // Exact sums of the stored decimals.
        sets << QString::fromLatin1(t.column) + u"=(select sum(cast(Iznos as decimal(20,3))) from zaradestavke where "
                                                 "vrsta in ("_s
                + kinds.join(u", "_s) + u") and RecGla="_s + k + u')';
    }
    podaci.budzet.exec(u"update zaradegla set "_s + sets.join(u", "_s) + u" where Record="_s + k);
}

} // namespace payroll
