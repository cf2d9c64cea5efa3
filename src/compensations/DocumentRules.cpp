#include "compensations/DocumentRules.h"

#include "requests/data/RevenueProposal.h"

#include "codelists/KonstanteF.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/PerDiemTime.h"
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
#include <stdexcept>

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

/// A new foreign per-diem document's country: its currency and half its
/// per diem from the country list.
void foreignCountry(shell::TPodaciF& podaci, db::Dataset& d, const QString& country)
{
    d.field(u"SifraDrzave"_s).setValue(country);
    const db::ResultSet r = podaci.budzet.query(u"select konto1, m1 from zaposleni where Status='Drzave' and sifra="_s
                                                + db::sql::text(country) + u" limit 1"_s);
    if (r.rows.empty())
        return;
    d.field(u"SifraValute"_s).setValue(r.rows[0][0].toString());
    d.field(u"Dnevnica"_s).setValue(r.rows[0][1].toDouble() / 2);
}

/// `Akontacija` of a document from its own amounts: the unit amount, or for
/// foreign per diems the per diems and the travel and lodging, at its rate.
void provisionalAdvance(db::Dataset& d)
{
    const double kurs = NumberIn(&d, u"Kurs"_s);
    const double kolicina = NumberIn(&d, u"Kolicina"_s);
    const double amount = d.field(u"vrstaNaknade"_s).asString() == u"devizne"_s
                              ? NumberIn(&d, u"Dnevnica"_s) * kurs * kolicina + NumberIn(&d, u"Prevoz"_s) * kurs
                                    + NumberIn(&d, u"SmestajRacun"_s) * kurs + NumberIn(&d, u"SmestajBezRacuna"_s) * kurs
                              : NumberIn(&d, u"Iznos"_s) * kurs * kolicina;
    d.field(u"Akontacija"_s).setValue(core::Money::fromAmount(amount).toDouble());
}

void installDocuments(shell::TPodaciF& podaci, db::Dataset& documents, CompensationEdition edition)
{
    shell::TPodaciF* p = &podaci;
    auto calculation = std::make_shared<shell::SeriesNumber>(u"BrojObracuna"_s);
    auto inMonth = std::make_shared<shell::SeriesNumber>(u"BrojDokumenta"_s);
    documents.afterOpen = [p, inMonth](db::Dataset& d) {
        d.field(u"DatumIsplate"_s).onChange = [p, inMonth](db::Field& f) {
            paymentDateChanged(*p, f.dataset());
            inMonth->given(f.dataset());
        };
        d.field(u"SifraDrzave"_s).onChange = CountryCleared;
        // The revenue account of the advance's source is proposed with the source.
        requests::ProposeRevenueAccountFromSource(d, u"IzF"_s, u"KontoPlac"_s);
        // The provisional advance of a new document, until its items are saved.
        for (const char* c : {"Iznos", "Kurs", "Kolicina", "Dnevnica", "Prevoz", "SmestajRacun", "SmestajBezRacuna"})
            d.field(QString::fromLatin1(c)).onChange = [](db::Field& f) { provisionalAdvance(f.dataset()); };
    };
    documents.afterInsert = [p, calculation, edition](db::Dataset& d) {
        const QString kind = p->session().CompensationKind;
        const std::optional<QStringList> def = shell::ReadDefaultValues(*p, defaultsOf(kind));
        if (def) {
            const std::pair<const char*, int> columns[] = {{"SifraZaposlenog", 1}, {"SifraValute", 2}, {"KontoPlac", 3},
                                                           {"PEK", 4},            {"IzF", 5},         {"PIF", 6},
                                                           {"IK", 8},             {"FK", 9},          {"Overava", 10},
                                                           {"Odobrava", 11}};
            for (const auto& [column, n] : columns)
                d.field(QString::fromLatin1(column)).setValue(def->value(n - 1));
            if (edition.projectFromDefaults)
                d.field(u"SP"_s).setValue(def->value(6));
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
        if (kind == u"devizne"_s && def)
            foreignCountry(*p, d, def->value(11));
        // The sub-codes "00" are proposed, as an invoice payment's are.
        requests::ProposeZeroSubCodes(d);
    };
    documents.beforePost = [p, calculation, inMonth](db::Dataset& d) {
        // The expense account of the kind, from the document's month.
        const db::Dataset* konst = MonthConstants(*p, IntegerIn(d, u"mesec"_s));
        const QString kind = d.field(u"vrstaNaknade"_s).asString();
        const QString account = kind == u"prevoz"_s  ? u"Konto1"_s
                                : kind == u"put"_s   ? u"Konto2"_s
                                : kind == u"automobil"_s ? u"Konto5"_s
                                                         : u"Konto6"_s;
        d.field(u"Konto"_s).setValue(TextIn(konst, account));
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

bool perDiem(const QString& category)
{
    return category == u"02NK"_s || category == u"06NK"_s;
}

/// The document's totals from its stored items, exact in cents; the caller
/// commits. The advance: `Akontacija` and `KursnaRazlikaAkont`; the closing:
/// `IznosUk` and `KursnaRazlikaZatv`, and the trip of its domestic per diem.
void updateTotals(db::Connection& budzet, qint64 document, bool closing)
{
    const QString k = db::sql::integer(document);
    long double total = 0;
    long double difference = 0;
    const QString columns = closing ? u"Iznos*KolicinaIznos, Kurs1Zatv, Kurs2Zatv"_s : u"Akont, Kurs1Akont, Kurs2Akont"_s;
    for (const auto& row :
         budzet.query(u"select "_s + columns + u" from naknadetroskovi where RecGla="_s + k).rows) {
        const long double amount = row[0].toDouble();
        total += amount * row[1].toDouble();
        difference += amount * row[2].toDouble() - amount * row[1].toDouble();
    }
    const core::Money t = core::Money::fromAmount(static_cast<double>(total));
    const core::Money r = core::Money::fromAmount(static_cast<double>(difference));
    budzet.exec(u"update naknadestavke set "_s + (closing ? u"IznosUk="_s : u"Akontacija="_s) + t.plainText()
                + (closing ? u", KursnaRazlikaZatv="_s : u", KursnaRazlikaAkont="_s) + r.plainText() + u" where Record="_s
                + k);
    if (closing)
        budzet.exec(u"update naknadestavke s join naknadetroskovi t on t.RecGla=s.Record and t.SifraNaknade='02NK' "
                    "set s.datumOdl=t.DatumOdl, s.datumDol=t.DatumDol, s.MestoOdl=t.MestoOdl, s.MestoDol=t.MestoDol "
                    "where s.Record="_s
                    + k);
}

/// Whether a per-diem item's trip is dated, so that its quantity is counted.
bool datedPerDiem(const db::Dataset& item)
{
    return perDiem(item.field(u"SifraNaknade"_s).asString()) && !item.field(u"DatumOdl"_s).isNull()
           && !item.field(u"DatumDol"_s).isNull();
}

/// The realised quantity of a per-diem item from its trip and the month's
/// rules (the constants as last narrowed). A trip the rules cannot count
/// keeps its quantity here; its save is refused (refuseUncountedPerDiems), once,
/// whichever dates were typed.
void countPerDiems(shell::TPodaciF& podaci, db::Dataset& item)
{
    const db::Field& from = item.field(u"DatumOdl"_s);
    const db::Field& to = item.field(u"DatumDol"_s);
    if (from.isNull() || to.isNull())
        return;
    const PerDiemRules rules = PerDiemRulesIn(&codelists::CompensationConstants(podaci));
    if (PerDiemRulesProblem(rules).isEmpty())
        item.field(u"KolicinaIznos"_s).setValue(PerDiemCount(from.asDateTime(), to.asDateTime(), rules));
}

/// A closing's dated per-diem item cannot be saved while the month's rules
/// cannot count it: its quantity would stay whatever it was.
void refuseUncountedPerDiems(shell::TPodaciF& podaci, const db::Dataset& item)
{
    if (!datedPerDiem(item))
        return;
    const QString refusal = PerDiemRulesRefusal(podaci, podaci.session().CompensationKind);
    if (!refusal.isEmpty())
        RefuseOperation(refusal);
}

void kilometrePrice(shell::TPodaciF& podaci, db::Dataset& item)
{
    const db::Dataset& konst = codelists::CompensationConstants(podaci);
    item.field(u"Iznos"_s).setValue(konst.active() ? NumberIn(&konst, u"CenaKilometar"_s) : 0.0);
}

/// Holds document `document` inside the caller's unit and refuses a change
/// of its cost items once it is calculated (`obr`) or, in the advance view,
/// requested (`RecFin`), as read under the lock: another workstation may
/// have taken the step since the view was shown.
void lockDocumentCosts(shell::TPodaciF& podaci, qint64 document, bool closing)
{
    const db::ResultSet r = podaci.budzet.query(u"select coalesce(obr, 0), coalesce(RecFin, 0) from naknadestavke "
                                                "where Record="_s
                                                + db::sql::integer(document) + u" for update"_s);
    if (r.rows.empty())
        return;
    if (r.rows[0][0].toLongLong() != 0 || (!closing && r.rows[0][1].toLongLong() != 0))
        RefuseOperation(FrozenCostsMessage(closing));
}

struct ItemUnit {
    std::unique_ptr<db::Transaction> unit;
};

/// The rules of the cost items of the advance view or, `closing`, of the
/// closing view.
void installItems(shell::TPodaciF& podaci, db::Dataset& items, db::Dataset& documents, bool closing,
                  CompensationEdition edition)
{
    shell::TPodaciF* p = &podaci;
    db::Dataset* docs = &documents;
    auto work = std::make_shared<ItemUnit>();
    items.afterOpen = [p, closing](db::Dataset& d) {
        if (!closing) {
            // The closing starts from the advance's rates.
            d.field(u"Kurs1Akont"_s).onChange = [](db::Field& f) {
                f.dataset().field(u"Kurs1Zatv"_s).setValue(f.asFloat());
            };
            d.field(u"Kurs2Akont"_s).onChange = [](db::Field& f) {
                f.dataset().field(u"Kurs2Zatv"_s).setValue(f.asFloat());
            };
            d.field(u"SifraNaknade"_s).onChange = [p](db::Field& f) {
                if (f.asString() == u"05NK"_s)
                    kilometrePrice(*p, f.dataset());
            };
            return;
        }
        d.field(u"SifraNaknade"_s).onChange = [p](db::Field& f) {
            const QString category = f.asString();
            if (category == u"05NK"_s)
                kilometrePrice(*p, f.dataset());
            if (perDiem(category))
                countPerDiems(*p, f.dataset());
            else
                f.dataset().field(u"KolicinaIznos"_s).setValue(1);
        };
        for (const QString& moment : {u"DatumOdl"_s, u"DatumDol"_s})
            d.field(moment).onChange = [p](db::Field& f) { countPerDiems(*p, f.dataset()); };
    };
    items.afterInsert = [p, closing](db::Dataset& d) {
        ZeroColumns(d, {"Akont", "Iznos"});
        for (const char* one : {"KolicinaAkont", "KolicinaIznos", "Kurs1Akont", "Kurs2Akont", "Kurs1Zatv", "Kurs2Zatv"})
            d.field(QString::fromLatin1(one)).setValue(1);
        d.field(u"IsAkont"_s).setValue(closing ? 0 : 1);
        // A cost line carries its item's trip, typed once at the advance:
        // departure and arrival, moments and places.
        const db::ResultSet trip = p->budzet.query(u"select datumOdl, datumDol, MestoOdl, MestoDol from naknadestavke "
                                                   "where Record="_s
                                                   + db::sql::integer(IntegerIn(d, u"RecGla"_s)));
        if (!trip.rows.empty()) {
            const QString columns[] = {u"DatumOdl"_s, u"DatumDol"_s, u"MestoOdl"_s, u"MestoDol"_s};
            for (int i = 0; i < 4; ++i)
                if (!trip.rows[0][i].isNull() && d.findField(columns[i]))
                    d.field(columns[i]).setValue(trip.rows[0][i]);
        }
        if (!closing)
            return;
        // An item added at the closing takes the rates of the foreign per diem.
        const db::ResultSet r = p->budzet.query(
            u"select kurs1zatv, kurs2zatv, kurs1Akont, kurs2Akont from naknadetroskovi where recgla="_s
            + db::sql::integer(IntegerIn(d, u"RecGla"_s)) + u" and sifranaknade='06NK' limit 1"_s);
        if (r.rows.empty())
            return;
        const char* rates[] = {"Kurs1Zatv", "Kurs2Zatv", "Kurs1Akont", "Kurs2Akont"};
        for (int i = 0; i < 4; ++i) {
            const double rate = r.rows[0][i].toDouble();
            d.field(QString::fromLatin1(rates[i])).setValue(rate == 0 ? 1.0 : rate);
        }
    };
    items.beforePost = [p, work, closing, edition](db::Dataset& d) {
        work->unit.reset();
        if (closing)
            refuseUncountedPerDiems(*p, d);
        const QString category = d.field(u"SifraNaknade"_s).asString();
        if (closing && !perDiem(category) && edition.resetsOtherAdvanceRates) {
            d.field(u"Kurs1Akont"_s).setValue(1);
            d.field(u"Kurs2Akont"_s).setValue(1);
        }
        const qint64 document = IntegerIn(d, u"RecGla"_s);
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        // The document row is held: two workstations' items are checked and
        // summed one after the other.
        lockDocumentCosts(*p, document, closing);
        const QVariant twin = p->budzet.scalar(
            u"select record from naknadetroskovi where recgla="_s + db::sql::integer(document) + u" and sifraNaknade="_s
            + db::sql::text(category) + u" and record<>"_s + db::sql::integer(IntegerIn(d, u"record"_s))
            + u" limit 1"_s);
        if (twin.isValid() && !twin.isNull())
            RefuseOperation(u"Ne možete imati 2 stavke sa istom kategorijom naknade.\r\nOperacija otkazana."_s);
        p->ConventionBeforePost(d);
        work->unit = std::move(unit);
    };
    items.postError = [work](db::Dataset&) { work->unit.reset(); };
    items.afterPost = [p, docs, work, closing](db::Dataset& d) {
        std::unique_ptr<db::Transaction> unit = std::move(work->unit);
        updateTotals(p->budzet, IntegerIn(d, u"RecGla"_s), closing);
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
    items.beforeDelete = [p, closing](db::Dataset& d) {
        const bool fromAdvance = IntegerIn(d, u"IsAkont"_s) != 0;
        if (!closing && !fromAdvance)
            RefuseOperation(u"Ne možete brisati stavku koja je generisana u obračunu.\r\nOperacija otkazana."_s);
        if (closing && fromAdvance && perDiem(d.field(u"SifraNaknade"_s).asString()))
            RefuseOperation(u"Ne možete brisati dnevnicu koja je generisana u akontaciji.\r\nOperacija otkazana."_s);
        const qint64 document = IntegerIn(d, u"RecGla"_s);
        db::Transaction unit(p->budzet);
        lockDocumentCosts(*p, document, closing);
        p->budzet.exec(u"delete from naknadetroskovi where record="_s + db::sql::integer(IntegerIn(d, u"record"_s)));
        updateTotals(p->budzet, document, closing);
        unit.commit();
    };
    items.afterDelete = [p, docs](db::Dataset& d) {
        p->ConventionAfterDelete(d);
        if (docs->active() && docs->state() == db::Dataset::State::Browse)
            p->RefreshKeepPosition(*docs);
    };
}

} // namespace

QString FrozenCostsMessage(bool closing)
{
    return (closing ? u"Naknada je obračunata, tako da izmene nisu dozvoljene.\r\n"_s
                    : u"Naknada je obračunata ili su kreirani zahtevi, tako da izmene nisu dozvoljene.\r\n"_s)
           + u"Možete samo pogledati troškove, ali ih ne možete menjati."_s;
}

void InstallDocumentRules(shell::TPodaciF& podaci, db::Dataset& documents, db::Dataset& items,
                          const CompensationEdition& edition)
{
    installDocuments(podaci, documents, edition);
    installItems(podaci, items, documents, false, edition);
}

void InstallClosingItemRules(shell::TPodaciF& podaci, db::Dataset& documents, db::Dataset& items,
                             const CompensationEdition& edition)
{
    installItems(podaci, items, documents, true, edition);
}

} // namespace compensations
