#include "compensations/DocumentRules.h"

#include "codelists/KonstanteF.h"
#include "compensations/RuleHelpers.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <memory>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The default-value category of a kind's documents.
QString defaultsOf(const QString& kind)
{
    if (kind == u"put"_s)
        return u"Stavke SP"_s;
    if (kind == u"automobil"_s)
        return u"Stavke PA"_s;
    return u"Stavke DD"_s;
}

/// The calculation numbers of a kind.
QString calculationSeries(const QString& kind)
{
    return u"where (vrstaNaknade="_s + db::sql::text(kind) + u')';
}

/// The employee's documents of the kind and month, the document itself
/// left out (a commuting line may carry the same RecGla: the kind tells).
QString sameMonth(const db::Dataset& d)
{
    return u"where (RecGla="_s + db::sql::integer(IntegerIn(d, u"RecGla"_s)) + u") and (vrstaNaknade="_s
           + db::sql::text(d.field(u"vrstaNaknade"_s).asString()) + u") and (mesec="_s
           + db::sql::integer(IntegerIn(d, u"mesec"_s)) + u") and (Record<>"_s + db::sql::integer(IntegerIn(d, u"Record"_s))
           + u')';
}

/// The date's rule: the calculation date and months follow it, the number
/// within the month and the month's previous amounts are taken again.
void paymentDateChanged(shell::TPodaciF& podaci, db::Dataset& d)
{
    const QDate date = d.field(u"DatumIsplate"_s).asDate();
    d.field(u"DatumObracuna"_s).setValue(date);
    d.field(u"mesec"_s).setValue(date.month());
    d.field(u"mesecObr"_s).setValue(date.month());
    d.field(u"BrojDokumenta"_s).setValue(shell::NextNumber(d, u"BrojDokumenta"_s, sameMonth(d)));
    const QString kind = d.field(u"vrstaNaknade"_s).asString();
    const QString amount = kind == u"put"_s || kind == u"automobil"_s ? u"iznosuk"_s : u"akontacija"_s;
    const db::ResultSet r = podaci.budzet.query(u"select sum(cast("_s + amount
                                                + u" as decimal(20,3))), sum(cast(PorezDohodak as decimal(20,3))) "
                                                  "from naknadestavke "_s
                                                + sameMonth(d));
    const auto sum = [&](int i) { return r.rows.empty() || r.rows[0][i].isNull() ? 0.0 : r.rows[0][i].toDouble(); };
    d.field(u"PrethodniIznos"_s).setValue(sum(0));
    d.field(u"PrethodniIznosPD"_s).setValue(sum(1));
}

void installDocuments(shell::TPodaciF& podaci, db::Dataset& documents)
{
    shell::TPodaciF* p = &podaci;
    auto calculation = std::make_shared<shell::SeriesNumber>(u"BrojObracuna"_s);
    auto inMonth = std::make_shared<shell::SeriesNumber>(u"BrojDokumenta"_s);
    documents.afterOpen = [p, inMonth](db::Dataset& d) {
        d.field(u"DatumIsplate"_s).onChange = [p, inMonth](db::Field& f) {
            paymentDateChanged(*p, f.dataset());
            inMonth->given(f.dataset());
        };
    };
    documents.afterInsert = [p, calculation](db::Dataset& d) {
        const QString kind = p->session().CompensationKind;
        if (const std::optional<QStringList> def = shell::ReadDefaultValues(*p, defaultsOf(kind))) {
            const std::pair<const char*, int> columns[] = {{"SifraZaposlenog", 1}, {"SifraValute", 2}, {"KontoPlac", 3},
                                                           {"PEK", 4},            {"IzF", 5},         {"PIF", 6},
                                                           {"IK", 8},             {"FK", 9},          {"Overava", 10},
                                                           {"Odobrava", 11}};
            for (const auto& [column, n] : columns)
                d.field(QString::fromLatin1(column)).setValue(def->value(n - 1));
        }
        ZeroColumns(d, {"PrethodniIznos", "PrethodniIznosPD", "obr", "Iznos", "Akontacija", "IznosUk", "Bruto",
                        "BrutoUk", "OporeziviPrihod", "PorezDohodak", "Neto", "OporPrihodNeto", "NeoporPrihodNeto",
                        "PorezDohodakAkont", "NetoAkont", "Dnevnica", "Prevoz", "SmestajRacun", "SmestajBezRacuna",
                        "OPJ", "RecFin", "RecFin2", "RecFinObr", "RecFinObrPl"});
        for (const char* one : {"Kolicina", "Kurs", "Kurs2"})
            d.field(QString::fromLatin1(one)).setValue(1);
        d.field(u"NetoProc"_s).setValue(100);
        d.field(u"PorezDohodakProc"_s).setValue(100);
        d.field(u"vrstaNaknade"_s).setValue(kind);
        const QDate today = QDate::currentDate();
        d.field(u"Datum"_s).setValue(QDateTime(today, QTime(0, 0)));
        d.field(u"DatumIsplate"_s).setValue(today);
        d.field(u"BrojObracuna"_s).setValue(shell::NextNumber(d, u"BrojObracuna"_s, calculationSeries(kind)));
        calculation->given(d);
    };
    documents.beforePost = [p, calculation, inMonth](db::Dataset& d) {
        p->ConventionBeforePost(d);
        calculation->claim(d, calculationSeries(d.field(u"vrstaNaknade"_s).asString()));
        inMonth->claim(d, sameMonth(d));
    };
    documents.afterPost = [p, calculation, inMonth](db::Dataset& d) {
        p->ConventionAfterPost(d);
        calculation->finish();
        inMonth->finish();
    };
    documents.postError = [calculation, inMonth](db::Dataset&) {
        calculation->release();
        inMonth->release();
    };
    documents.afterCancel = [p, calculation, inMonth](db::Dataset& d) {
        calculation->finish();
        inMonth->finish();
        p->ConventionAfterCancel(d);
    };
    documents.beforeDelete = [p](db::Dataset& d) {
        const QString k = db::sql::integer(IntegerIn(d, u"Record"_s));
        // The document goes with its cost items in one unit, checked under
        // its row lock (the dataset's own delete then finds the row gone).
        db::Transaction unit(p->budzet);
        const db::ResultSet r
            = p->budzet.query(u"select recfin, obr from naknadestavke where record="_s + k + u" for update"_s);
        if (!r.rows.empty()) {
            if (r.rows[0][0].toLongLong() != 0)
                RefuseOperation(u"Na osnovu ovog dokumenta su generisani zahtevi.\r\nOperacija otkazana."_s);
            if (r.rows[0][1].toLongLong() != 0)
                RefuseOperation(u"Na osnovu ove akontacije je napravljen obračun.\r\nOperacija otkazana."_s);
        }
        p->budzet.exec(u"delete from naknadetroskovi where RecGla="_s + k);
        p->budzet.exec(u"delete from naknadestavke where Record="_s + k);
        unit.commit();
    };
}

/// The document's advance and its exchange difference from its stored
/// items, exact in cents; the caller commits.
void updateAdvance(db::Connection& budzet, qint64 document)
{
    const QString k = db::sql::integer(document);
    long double advance = 0;
    long double difference = 0;
    for (const auto& row :
         budzet.query(u"select Akont, Kurs1Akont, Kurs2Akont from naknadetroskovi where RecGla="_s + k).rows) {
        const long double akont = row[0].toDouble();
        advance += akont * row[1].toDouble();
        difference += akont * row[2].toDouble() - akont * row[1].toDouble();
    }
    const core::Money a = core::Money::fromAmount(static_cast<double>(advance));
    const core::Money r = core::Money::fromAmount(static_cast<double>(difference));
    budzet.exec(u"update naknadestavke set Akontacija="_s + a.plainText() + u", KursnaRazlikaAkont="_s + r.plainText()
                + u" where Record="_s + k);
}

struct ItemUnit {
    std::unique_ptr<db::Transaction> unit;
};

void installItems(shell::TPodaciF& podaci, db::Dataset& items, db::Dataset& documents)
{
    shell::TPodaciF* p = &podaci;
    db::Dataset* docs = &documents;
    auto work = std::make_shared<ItemUnit>();
    items.afterOpen = [p](db::Dataset& d) {
        // The closing starts from the advance's rates.
        d.field(u"Kurs1Akont"_s).onChange = [](db::Field& f) {
            f.dataset().field(u"Kurs1Zatv"_s).setValue(f.asFloat());
        };
        d.field(u"Kurs2Akont"_s).onChange = [](db::Field& f) {
            f.dataset().field(u"Kurs2Zatv"_s).setValue(f.asFloat());
        };
        d.field(u"SifraNaknade"_s).onChange = [p](db::Field& f) {
            if (f.asString() != u"05NK"_s)
                return;
            const db::Dataset& konst = codelists::CompensationConstants(*p);
            f.dataset().field(u"Iznos"_s).setValue(konst.active() ? NumberIn(&konst, u"CenaKilometar"_s) : 0.0);
        };
    };
    items.afterInsert = [](db::Dataset& d) {
        ZeroColumns(d, {"Akont", "Iznos"});
        for (const char* one : {"KolicinaAkont", "KolicinaIznos", "IsAkont", "Kurs1Akont", "Kurs2Akont", "Kurs1Zatv",
                                "Kurs2Zatv"})
            d.field(QString::fromLatin1(one)).setValue(1);
    };
    items.beforePost = [p, work](db::Dataset& d) {
        work->unit.reset();
        const qint64 document = IntegerIn(d, u"RecGla"_s);
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        // The document row is held: two workstations' items are checked and
        // summed one after the other.
        p->budzet.exec(u"select Record from naknadestavke where Record="_s + db::sql::integer(document)
                       + u" for update"_s);
        const QVariant twin = p->budzet.scalar(
            u"select record from naknadetroskovi where recgla="_s + db::sql::integer(document) + u" and sifraNaknade="_s
            + db::sql::text(d.field(u"SifraNaknade"_s).asString()) + u" and record<>"_s
            + db::sql::integer(IntegerIn(d, u"record"_s)) + u" limit 1"_s);
        if (twin.isValid() && !twin.isNull())
            RefuseOperation(u"Ne možete imati 2 stavke sa istom kategorijom naknade.\r\nOperacija otkazana."_s);
        p->ConventionBeforePost(d);
        work->unit = std::move(unit);
    };
    items.postError = [work](db::Dataset&) { work->unit.reset(); };
    items.afterPost = [p, docs, work](db::Dataset& d) {
        std::unique_ptr<db::Transaction> unit = std::move(work->unit);
        updateAdvance(p->budzet, IntegerIn(d, u"RecGla"_s));
        if (unit)
            unit->commit();
        else
            p->budzet.commit();
        if (docs->active() && docs->state() == db::Dataset::State::Browse)
            p->RefreshKeepPosition(*docs);
    };
    items.afterCancel = [p, work](db::Dataset& d) {
        work->unit.reset();
        p->ConventionAfterCancel(d);
    };
    items.beforeDelete = [p](db::Dataset& d) {
        if (IntegerIn(d, u"IsAkont"_s) == 0)
            RefuseOperation(u"Ne možete brisati stavku koja je generisana u obračunu.\r\nOperacija otkazana."_s);
        const qint64 document = IntegerIn(d, u"RecGla"_s);
        db::Transaction unit(p->budzet);
        p->budzet.exec(u"delete from naknadetroskovi where record="_s + db::sql::integer(IntegerIn(d, u"record"_s)));
        updateAdvance(p->budzet, document);
        unit.commit();
    };
    items.afterDelete = [p, docs](db::Dataset& d) {
        p->ConventionAfterDelete(d);
        if (docs->active() && docs->state() == db::Dataset::State::Browse)
            p->RefreshKeepPosition(*docs);
    };
}

} // namespace

void InstallDocumentRules(shell::TPodaciF& podaci, db::Dataset& documents, db::Dataset& items)
{
    installDocuments(podaci, documents);
    installItems(podaci, items, documents);
}

} // namespace compensations
