/*
 * Registers the read-only queries behind the contract reports and gives them the fields computed
 * per row. A table pairs each query name with its calculated fields and the function that fills
 * them; the creating function walks it once and attaches all three. The queries start without SQL,
 * so the functions work on whatever columns the later SQL delivers.
 */
#include "contracts/ReportQueries.h"
#include "shell/PersonNames.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

// A column the report's SQL does not select gives an empty text instead of an error.
QString text(const db::Dataset& q, const QString& field)
{
    const db::Field* f = q.findField(field);
    return f ? f->asString() : QString();
}

// A missing column and a NULL both count as zero, so the sums below need no checks of their own.
core::Money money(const db::Dataset& q, const QString& field)
{
    const db::Field* f = q.findField(field);
    return f && !f->isNull() ? f->asMoney() : core::Money();
}

QString personName(const db::Dataset& q)
{
    return shell::NameWithFather(text(q, u"ime"_s), text(q, u"imeoca"_s), text(q, u"prezime"_s));
}

/// One query: its name and what its calculated fields hold.
struct ReportQuery {
    QString name;
    QStringList fields;
    std::function<void(db::Dataset&)> calc;
};

void netBeforeDeductions(db::Dataset& q, const QString& name, const QString& field, bool withSecond)
{
    q.field(name).setValue(personName(q));
    core::Money net = money(q, u"sumOdbitak"_s) + money(q, u"sumNeto"_s);
    if (withSecond)
        net += money(q, u"sumOdbitak2"_s);
    q.field(field).setAsMoney(net);
}

// Here the deductions are taken off: 750.00 less 200.00 and 50.00 gives 500.00.
void netAfterDeductions(db::Dataset& q)
{
    q.field(u"Zaposleni"_s).setValue(personName(q));
    q.field(u"NetoSaOdbitkom"_s)
        .setAsMoney(money(q, u"Neto"_s) - money(q, u"Odbitak"_s) - money(q, u"Odbitak2"_s));
}

// The field names differ in letter case between queries. Within an entry, the declared name and
// the one its function writes have to stay the same, so change them together.
std::vector<ReportQuery> queries()
{
    const auto persons = [](const QString& name, const QString& net) {
        return [name, net](db::Dataset& q) { netBeforeDeductions(q, name, net, true); };
    };
    return {
        {u"UgovoriAutori"_s, {u"Zaposleni"_s, u"sumNetoBezOdbitka"_s}, persons(u"Zaposleni"_s, u"sumNetoBezOdbitka"_s)},
        {u"UgovoriAutoriPeriod"_s, {u"zaposleni"_s, u"sumNetoBezOdbitka"_s},
         persons(u"zaposleni"_s, u"sumNetoBezOdbitka"_s)},
        {u"UgovoriAutoriPoj"_s, {u"zaposleni"_s, u"SumNetoBezOdbitka"_s},
         persons(u"zaposleni"_s, u"SumNetoBezOdbitka"_s)},
        {u"UgovoriAutoriDUN"_s, {u"Zaposleni"_s},
         [](db::Dataset& q) { q.field(u"Zaposleni"_s).setValue(personName(q)); }},
        {u"UgovoriAutoriSum"_s, {u"komAdresa"_s},
         [](db::Dataset& q) {
             q.field(u"komAdresa"_s).setValue(text(q, u"adresa"_s) + u" - "_s + text(q, u"opstina"_s));
         }},
        {u"OPJ6"_s, {u"sumNetoBezOdbitka"_s},
         [](db::Dataset& q) {
             q.field(u"sumNetoBezOdbitka"_s).setAsMoney(money(q, u"sumOdbitak"_s) + money(q, u"sumNeto"_s));
         }},
        {u"OPJ6PIO"_s, {u"sumNetoBezOdbitka"_s},
         [](db::Dataset& q) {
             q.field(u"sumNetoBezOdbitka"_s).setAsMoney(money(q, u"sumOdbitak"_s) + money(q, u"sumNeto"_s));
         }},
        {u"qOPJ"_s, {}, {}},
        {u"qPlateLicaIzv"_s, {u"Zaposleni"_s, u"NetoSaOdbitkom"_s}, netAfterDeductions},
        {u"qPlateLicaPeriodIzv"_s, {u"Zaposleni"_s, u"NetoSaOdbitkom"_s}, netAfterDeductions},
        {u"QUg"_s, {u"Zap"_s},
         [](db::Dataset& q) {
             q.field(u"Zap"_s).setValue(text(q, u"sifra"_s) + u' ' + text(q, u"prezime"_s) + u' ' + text(q, u"ime"_s));
         }},
    };
}

} // namespace

void CreateContractReportQueries(shell::TPodaciF& podaci)
{
    // May be null. The yearly sums then get no lookup fields, and `komAdresa` shows just " - "
    // unless the SQL itself supplies the address and municipality.
    db::Dataset* persons = podaci.dataset(u"ZaposleniAutori"_s);
    for (const ReportQuery& r : queries()) {
        auto& q = podaci.createDataset<db::QueryDataset>(podaci.budzet, r.name, QStringList{});
        q.readOnly = true;
        for (const QString& f : r.fields) {
            db::Field& field = q.addCalculatedField(f);
            if (f == u"Zap"_s)
                field.setDisplayLabel(u"Zaposleni"_s);
        }
        // `komAdresa` is built from the first two of these lookup fields, found by name through
        // text().
        if (r.name == u"UgovoriAutoriSum"_s && persons) {
            // The person's address and municipality by the code of the row.
            q.addLookupField(u"adresa"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"Kucnaadresa"_s});
            q.addLookupField(u"opstina"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"opstinaNaziv"_s});
            q.addLookupField(u"JMBG"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"JMBG"_s});
        }
        // `qOPJ` has an empty function and no calculated fields, so it gets no handler.
        if (r.calc)
            q.onCalcFields = r.calc;
    }
}

} // namespace contracts
