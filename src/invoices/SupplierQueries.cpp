/*
 * Builds a tree of read-only master-detail queries over suppliers, their documents and the
 * payments, and registers each on the data module by name. The helpers add one layer each: a
 * read-only dataset, a calculated column with its handler, and captions that wait for the opening.
 * The tree is joined from the top down, because a detail needs its master dataset to exist
 * already.
 */
#include "invoices/SupplierQueries.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// Code 12, name Alfa, address Glavna 1 and city Niš give "12 Alfa, Glavna 1, Niš"; a null city
// drops its comma too.
void supplierName(db::Dataset& ds)
{
    QString text = ds.field(u"sifrapartnera"_s).asString() + u' ' + ds.field(u"naziv"_s).asString() + u", "_s
        + ds.field(u"kucnaadresa"_s).asString();
    if (!ds.field(u"grad"_s).isNull())
        text += u", "_s + ds.field(u"grad"_s).asString();
    ds.field(u"KomNaz"_s).setValue(text);
}

// A payment counts as posted once finbroj is not zero: 15 gives "DA", 0 gives "NE".
void postedMark(db::Dataset& ds)
{
    ds.field(u"pl"_s).setValue(ds.field(u"finbroj"_s).asInteger() != 0 ? u"DA"_s : u"NE"_s);
}

/// The grid titles of fields, given when the query opens; `hidden` fields are not shown.
void titles(db::Dataset& ds, std::initializer_list<std::pair<const char16_t*, const char16_t*>> labels,
            const QString& hidden = {})
{
    // The pairs are copied because an initializer_list only refers to an array that is gone when
    // the caller's statement ends, while the lambda runs at a later opening. The pointers
    // themselves may be kept, since callers pass string literals.
    const std::vector<std::pair<const char16_t*, const char16_t*>> list(labels);
    ds.afterOpen = [list, hidden](db::Dataset& d) {
        for (const auto& [field, label] : list)
            if (db::Field* f = d.findField(QString::fromUtf16(field)))
                f->setDisplayLabel(QString::fromUtf16(label));
        if (db::Field* f = hidden.isEmpty() ? nullptr : d.findField(hidden))
            f->visible = false;
    };
}

db::QueryDataset& query(shell::TPodaciF& podaci, const QString& name, const QStringList& sql)
{
    auto& ds = podaci.createDataset<db::QueryDataset>(podaci.budzet, name, sql);
    ds.readOnly = true;
    return ds;
}

// `table` goes into the SQL as it stands, so pass fixed table names only. The join drops partners
// whose card is not a 'komitent', and distinct folds a supplier's many documents into one row.
db::QueryDataset& suppliers(shell::TPodaciF& podaci, const QString& name, const QString& table)
{
    auto& ds = query(podaci, name,
                     {u"select distinct r.sifrapartnera, z.naziv, z.kucnaadresa, "_s,
                      u"z.grad, z.drzava, z.pib, z.sifraopstine"_s, u"from "_s + table + u" r, zaposleni z"_s,
                      u"where r.sifrapartnera=z.sifra"_s, u"and z.status='komitent'"_s,
                      u"order by r.sifrapartnera"_s});
    ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Mesto i sediste dobavljaca"_s);
    ds.onCalcFields = supplierName;
    // The titles of the supplier list of the real-estate balances.
    titles(ds, {{u"sifrapartnera", u"Šifra"}, {u"naziv", u"Naziv"}, {u"pib", u"PIB"}, {u"kucnaadresa", u"Adresa"},
                {u"grad", u"Grad"}});
    return ds;
}

void documentLabels(db::Dataset& ds)
{
    titles(ds, {{u"datumknj", u"Datum"}, {u"iznossapdv", u"Vrednost"}, {u"vezbroj", u"Vez broj"},
                {u"brojracuna", u"BR"}, {u"brojpromene", u"BP"}});
}

// Payments of invoices and of advances share one table, and a record number alone does not tell
// which kind it belongs to; the vrsta condition does. `kind` is not escaped, hence the fixed texts
// at the calls.
db::QueryDataset& payments(shell::TPodaciF& podaci, const QString& name, const QString& kind, db::Dataset& master)
{
    auto& ds = query(podaci, name,
                     {u"select datum, iznossapdv, zahtevbroj, finbroj, recgla,datumplacanja"_s, u"from ulplacanja"_s,
                      u"where vrsta='"_s + kind + u"'"_s});
    ds.addCalculatedField(u"pl"_s).setDisplayLabel(u"PL"_s);
    ds.onCalcFields = postedMark;
    titles(ds,
           {{u"datumplacanja", u"Datum plac"}, {u"datum", u"Datum zaht"}, {u"iznossapdv", u"Vrednost"},
            {u"zahtevbroj", u"Br zahteva"}, {u"finbroj", u"Br naloga"}},
           u"recgla"_s);
    // The detail's field comes first, then the master's.
    ds.setMaster(&master, u"recgla"_s, u"record"_s);
    return ds;
}

} // namespace

void EnsureSupplierQueries(shell::TPodaciF& podaci)
{
    // DobRac is created first and stands for the whole set: once it exists, nothing is created
    // again.
    if (podaci.dataset(u"DobRac"_s))
        return;
    auto& dobRac = suppliers(podaci, u"DobRac"_s, u"ulracuni"_s);
    auto& dobAv = suppliers(podaci, u"DobAv"_s, u"ulavansi"_s);

    auto& racDob = query(podaci, u"RacDob"_s,
                         {u"select brojracuna, brojpromene, vezbroj, datumknj,iznossapdv,"_s,
                          u"record,placenoostatak, avansneuplate, vrsta, sifrapartnera, iznossapdv-placenoostatak as "
                          "uplaceno, iznossapdv-placost2 as upl2, avupl2"_s,
                          u"from ulracuni"_s});
    documentLabels(racDob);
    racDob.setMaster(&dobRac, u"sifrapartnera"_s, u"sifrapartnera"_s);
    auto& avDob = query(podaci, u"AvDob"_s,
                        {u"select brojracuna, brojpromene, vezbroj, datumknj,iznossapdv,"_s,
                         u"record,placenoostatak, vrsta,sifrapartnera ,iznossapdv-placenoostatak as uplaceno, "
                         "iznossapdv-placost2 as upl2"_s,
                         u"from ulavansi"_s});
    documentLabels(avDob);
    avDob.setMaster(&dobAv, u"sifrapartnera"_s, u"sifrapartnera"_s);

    payments(podaci, u"RacPlac"_s, u"racun"_s, racDob);
    payments(podaci, u"AvPlac"_s, u"avans"_s, avDob);

    auto& avRac = query(podaci, u"AvRac"_s,
                        {u"select brojracuna, brojpromene, vezbroj, datumknj,iznossapdv, record, recgla"_s,
                         u"from ulavansi"_s});
    documentLabels(avRac);
    // Hangs on the invoice list, not on AvDob: recgla of an advance is matched to the record of
    // the invoice that closes it.
    avRac.setMaster(&racDob, u"recgla"_s, u"record"_s);
    payments(podaci, u"AvRacPlac"_s, u"avans"_s, avRac);
}

} // namespace invoices
