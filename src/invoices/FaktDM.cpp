/*
 * Builds the incoming-invoice part of the shared data module: two document tables, their payment
 * details and the read-only queries that hang off them, with lookups, calculated fields and grid
 * columns. CreateInvoiceDatasets calls the helpers in dependency order, because payments take a
 * document dataset as their master and several queries take a document or payment dataset as
 * theirs. The remaining routines find datasets again by component name, so those names act as
 * keys. The recomputing routines share one pattern: take the current saved document row, work out
 * amounts from the database, write them through storeOnScreen and commit an InvoiceUnit.
 */
#include "invoices/FaktDM.h"

#include "invoices/InvoiceCodeLists.h"
#include "invoices/InvoiceFlags.h"
#include "invoices/InvoiceRules.h"
#include "invoices/InvoiceUnit.h"
#include "invoices/NepokretIzv.h"
#include "invoices/Remainders.h"
#include "invoices/VatRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/RequestDatasets.h"
#include "shell/PodaciF.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

using Labels = std::vector<std::pair<QString, QString>>;

/// The fields each grid shows, in order, with their titles (empty: the
/// field's own name).
const std::vector<std::pair<QString, Labels>>& shownTable()
{
    // Shared by the four journal queries built on postingLines, so a change here alters the
    // columns of all four grids.
    static const Labels postings = {
        {u"sifrakonta"_s, u"Konto"_s}, {u"dug"_s, u"Duguje"_s}, {u"potrazivanje"_s, u"Potrazuje"_s}, {u"opis"_s, u"Opis"_s}};
    // The invoice payments' list without RZ, RK and god. createPayments declares RZ and RK for
    // invoices alone, so they have no place here.
    static const Labels advancePayments = {
        {u"Knj"_s, u"Pl"_s},        {u"finBroj"_s, u"Br knj"_s},    {u"ObavezaBroj"_s, u"Obaveza"_s},
        {u"ObBrojStavka"_s, u"OS"_s}, {u"ZahtevBroj"_s, u"Broj zahteva"_s}, {u"Datum"_s, {}},
        {u"IznosSaPDV"_s, u"Vrednost"_s}, {u"EK"_s, {}}, {u"strEvidRacSifra"_s, {}}, {u"strPASifra"_s, {}},
        {u"strStariProjekatSifra"_s, {}}};
    // Keys are component names and field names may be real, lookup or calculated ones; both are
    // matched without regard to case. A listed field the dataset lacks is passed over by
    // applyShown, yet GridFields still returns it.
    static const std::vector<std::pair<QString, Labels>> table = {
        {u"UlRacun"_s,
         {{u"knj2"_s, u"Knj"_s}, {u"BrojRacuna"_s, {}}, {u"BrojPromene"_s, {}}, {u"DatumKnj"_s, {}},
          {u"IznosSaPDV"_s, u"Vrednost"_s}, {u"KomNazDob"_s, u"Dobavljaci"_s}}},
        {u"UlPredracun"_s,
         {{u"ZakljTekst"_s, u"Zaklj"_s}, {u"knj2"_s, u"Knj"_s}, {u"BrojRacuna"_s, u"Br Rac"_s},
          {u"BrojPromene"_s, u"Br prom"_s}, {u"DatumKnj"_s, u"Datum"_s}, {u"IznosSaPDV"_s, u"Vrednost"_s},
          {u"KomNazDob"_s, u"Dobavljaci"_s}, {u"FinBroj"_s, {}}}},
        {u"PlacanjaRacun"_s,
         {{u"Knj"_s, u"Pl"_s}, {u"finBroj"_s, u"Br knj"_s}, {u"ObavezaBroj"_s, u"Obaveza"_s},
          {u"ObBrojStavka"_s, u"OS"_s}, {u"ZahtevBroj"_s, u"Broj zahteva"_s}, {u"Datum"_s, {}},
          {u"IznosSaPDV"_s, u"Vrednost"_s}, {u"EK"_s, {}}, {u"RZ"_s, {}}, {u"RK"_s, {}}, {u"god"_s, u"God"_s},
          {u"strEvidRacSifra"_s, {}}, {u"strPASifra"_s, {}}, {u"strStariProjekatSifra"_s, {}}}},
        {u"PlacanjaAvans"_s, advancePayments},
        {u"Avansi"_s,
         {{u"zakljTekst"_s, u"Zaklj"_s}, {u"DatumKnj"_s, u"Datum"_s}, {u"VezBroj"_s, u"Vez broj"_s},
          {u"BrojRacuna"_s, u"Br rac"_s}, {u"BrojPromene"_s, u"Br pr"_s}, {u"Razlika"_s, u"Placeno"_s},
          {u"IznosSaPDV"_s, u"Iznos za placanje"_s}, {u"DobKomNaz"_s, u"Dobavljac"_s}}},
        {u"NezakljAv"_s,
         {{u"vezbroj"_s, u"Veza"_s}, {u"iznossapdv"_s, u"Iznos"_s}, {u"brojracuna"_s, u"Br rac"_s},
          {u"brojpromene"_s, u"Br pr"_s}, {u"datumknj"_s, u"Datum"_s}, {u"DobKomNaz"_s, u"Dobavljac"_s}}},
        {u"KnjRacun"_s, postings},
        {u"knjAvans"_s, postings},
        {u"KnjPlacanjeRac"_s, postings},
        {u"KnjPlacanjeAv"_s, postings},
        {u"Zahtevi"_s,
         {{u"brojzahteva"_s, u"Br zaht"_s}, {u"iznos"_s, u"Iznos"_s}, {u"datumisplate"_s, u"Datum"_s},
          {u"naziv"_s, u"Primalac"_s}}},
        {kPostingOrders,
         {{u"brojknjizenja"_s, u"Br knj"_s}, {u"broj"_s, u"Br pr"_s}, {u"datum"_s, u"Datum"_s},
          {u"naziv"_s, u"Promena"_s}}},
        {u"DobSaldo"_s, {{u"KomNaz"_s, u"Dobavljac"_s}, {u"uplOstatak"_s, {}}, {u"upl"_s, {}}}},
    };
    return table;
}

// Returns a pointer into the static table, so it stays valid after the call. Null means no column
// list: applyShown then leaves the fields as they are, and GridFields gives an empty list.
const Labels* shownOf(const QString& dataset)
{
    for (const auto& [name, labels] : shownTable())
        if (name.compare(dataset, Qt::CaseInsensitive) == 0)
            return &labels;
    return nullptr;
}

/// Shows the dataset's grid fields under their titles and hides the rest.
void applyShown(db::Dataset& d)
{
    const Labels* shown = shownOf(d.componentName());
    if (!shown)
        return;
    for (int i = 0; i < d.fieldCount(); ++i) {
        db::Field& f = *d.fieldAt(i);
        // Hidden first and shown again on a match, so a column added to the database table stays
        // out of the grid until it is named in shownTable.
        f.visible = false;
        for (const auto& [name, label] : *shown) {
            if (name.compare(f.name(), Qt::CaseInsensitive) != 0)
                continue;
            f.visible = true;
            // With an empty title the field keeps the label it already has, as Datum does in the
            // payment grids.
            if (!label.isEmpty())
                f.setDisplayLabel(label);
        }
    }
}

QString text(const db::Dataset& d, const QString& field)
{
    return d.field(field).asString();
}

/// "Ne" when the number is 0 (or empty), else "Da".
QString yesWhenSet(const db::Field& f)
{
    return f.isNull() || f.asInteger() == 0 ? u"Ne"_s : u"Da"_s;
}

// Declares a field of `d` that takes the value of its `key`, finds the row of `list` whose
// `listKey` equals it and shows that row's `result`. When the data module has no such list the
// field is not declared at all, so lists must exist before this runs and readers must allow for a
// missing field.
void lookup(shell::TPodaciF& podaci, db::Dataset& d, const QString& name, const QString& list, const QString& key,
            const QString& listKey, const QString& result, db::FieldType type = db::FieldType::Text)
{
    if (db::Dataset* source = podaci.dataset(list))
        d.addLookupField(name, {source, key, listKey, result}, type);
}

// Goes through findField because lookup() skips the declaration when its list is absent; the text
// is then empty and the calculated fields can still be built.
QString lookupText(const db::Dataset& d, const QString& field)
{
    const db::Field* f = d.findField(field);
    return f ? f->asString() : QString();
}

void declareSupplier(shell::TPodaciF& podaci, db::Dataset& d, const QString& nameField)
{
    lookup(podaci, d, nameField, u"MyImeFirme"_s, u"SifraPartnera"_s, u"Sifra"_s, u"Naziv"_s);
}

// Makes one document table with its lookups, calculated fields and handlers. Both kinds share this
// code; `kind` adds ZakljTekst for advances and is captured by value, because the handlers run
// long after this call has returned.
db::TableDataset& createDocument(shell::TPodaciF& podaci, const QString& name, const QString& table,
                                 DocumentKind kind)
{
    auto& d = podaci.createDataset<db::TableDataset>(podaci.budzet, name, table);
    declareSupplier(podaci, d, u"DobNaziv"_s);
    lookup(podaci, d, u"DobAdr"_s, u"MyImeFirme"_s, u"SifraPartnera"_s, u"Sifra"_s, u"Kucnaadresa"_s);
    lookup(podaci, d, u"DobPIB"_s, u"MyImeFirme"_s, u"SifraPartnera"_s, u"Sifra"_s, u"PIB"_s);
    lookup(podaci, d, u"RacDobLook"_s, u"MyImeFirme"_s, u"SifraPartnera"_s, u"Sifra"_s, u"ZiroRacun"_s);
    lookup(podaci, d, u"ObveznikPDV"_s, u"MyImeFirme"_s, u"SifraPartnera"_s, u"Sifra"_s, u"Sindikat"_s,
           db::FieldType::Integer);
    lookup(podaci, d, u"strPlacanje_Naziv"_s, u"SifrePlacanja"_s, u"strPlacanje_Sifra"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"strPlacanjeSvrha_Naziv"_s, u"SvrhePlacanja"_s, u"strPlacanjeSvrha_Sifra"_s, u"Sifra"_s,
           u"Naziv"_s);
    d.addCalculatedField(u"KomNazDob"_s);
    d.addCalculatedField(u"knj2"_s);
    if (kind == DocumentKind::Advance)
        d.addCalculatedField(u"ZakljTekst"_s);
    d.onCalcFields = [kind](db::Dataset& x) {
        // Code and name in one column: code 17 with the name Petrol shows "17 Petrol". When no
        // name is found, the code and the space remain.
        x.field(u"KomNazDob"_s).setValue(text(x, u"SifraPartnera"_s) + u' ' + lookupText(x, u"DobNaziv"_s));
        // A row being inserted is not posted yet.
        const bool inserting = x.state() == db::Dataset::State::Insert;
        x.field(u"knj2"_s).setValue(inserting ? u"Ne"_s : yesWhenSet(x.field(u"FinBroj"_s)));
        // Guarded by the same test as the declaration above, since an invoice row has no
        // ZakljTekst field to write to.
        if (kind == DocumentKind::Advance)
            x.field(u"ZakljTekst"_s).setValue(inserting ? u"Ne"_s : yesWhenSet(x.field(u"zaklj"_s)));
    };
    // Runs at each open, so column visibility and the handlers attached to single fields are put
    // in place again every time the dataset is reopened.
    d.afterOpen = [](db::Dataset& x) {
        applyShown(x);
        InstallVatRules(x);
        // The document number carried into requests follows the supplier's own number.
        if (db::Field* f = x.findField(u"VezBroj"_s))
            f->onChange = [](db::Field& vez) { vez.dataset().field(u"BrojDok"_s).setValue(vez.asString()); };
    };
    // Comes after the handlers above are assigned. Called earlier, anything it put into afterOpen
    // or onCalcFields would be overwritten by those assignments.
    detail::InstallDocumentRules(podaci, d, kind);
    return d;
}

// Makes the payments of one document kind as a detail of `document`. Both kinds use the same table
// and the same lookups; they differ in the filter, the master and the RZ and RK columns.
db::TableDataset& createPayments(shell::TPodaciF& podaci, const QString& name, db::Dataset& document,
                                 DocumentKind kind)
{
    auto& d = podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"ulplacanja"_s);
    // Needed besides the master link, because invoices and advances are numbered in separate
    // tables. Payments of invoice 12 and of advance 12 both carry RecGla 12, and only vrsta tells
    // them apart.
    d.setFilter(u"vrsta="_s + db::filterText(PaymentKind(kind)));
    d.setMaster(&document, u"RecGla"_s, u"Record"_s);
    d.addCalculatedField(u"Knj"_s);
    if (kind == DocumentKind::Invoice) {
        d.addCalculatedField(u"RZ"_s);
        d.addCalculatedField(u"RK"_s);
    }
    lookup(podaci, d, u"overavaIme"_s, u"OvlLica"_s, u"Overava"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"odobravaIme"_s, u"OvlLica"_s, u"Odobrava"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"EKNaziv"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"Naziv"_s);
    lookup(podaci, d, u"EKObaveza"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"SaPO"_s, db::FieldType::Integer);
    lookup(podaci, d, u"IKNaziv"_s, u"IK_LookUp"_s, u"IK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"FKNaziv"_s, u"FK_LookUp"_s, u"FK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"PEKNaziv"_s, u"PEK_LookUp"_s, u"PEK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"IzFNaziv"_s, u"IzF_LookUp"_s, u"IzF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"PIFNaziv"_s, u"PIF_LookUp"_s, u"PIF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, d, u"SPNaziv"_s, u"SP_LookUp"_s, u"SP"_s, u"Sifra"_s, u"Naziv"_s);
    // MestoTroska is both the name of the list and the field holding the code. The list has to be
    // there already, which is why CreateInvoiceCodeLists runs before the payments are made.
    lookup(podaci, d, u"MTNaziv"_s, u"MestoTroska"_s, u"MestoTroska"_s, u"Sifra"_s, u"Naziv"_s);
    d.onCalcFields = [kind](db::Dataset& x) {
        x.field(u"Knj"_s).setValue(yesWhenSet(x.field(u"finBroj"_s)));
        if (kind == DocumentKind::Invoice) {
            // Tests for exactly 1, unlike yesWhenSet: a Rucno of 2 shows "Ne", while a finBroj of
            // 2 shows "Da" in the Knj column.
            x.field(u"RZ"_s).setValue(x.field(u"Rucno"_s).asInteger() == 1 ? u"Da"_s : u"Ne"_s);
            x.field(u"RK"_s).setValue(x.field(u"RucnoKnj"_s).asInteger() == 1 ? u"Da"_s : u"Ne"_s);
        }
    };
    detail::InstallPaymentRules(podaci, d, document, kind);
    // After the rules' own open handler (the program classification). The
    // standard edition knows no program activity and no old project.
    const bool standard = requests::RequestEditionOf(podaci) == core::Edition::Standard;
    // The handler set so far is copied into `inner` before the assignment replaces it, so both
    // run. It may be empty, hence the test before the call.
    d.afterOpen = [inner = d.afterOpen, standard](db::Dataset& x) {
        if (inner)
            inner(x);
        applyShown(x);
        // Has to follow applyShown, which makes both fields visible because they are in the column
        // lists of the payment grids.
        if (standard)
            for (const QString& absent : {u"strPASifra"_s, u"strStariProjekatSifra"_s})
                if (db::Field* f = x.findField(absent))
                    f->visible = false;
    };
    return d;
}

// Makes a read-only query from lines of SQL. Callers add the master link, lookups and calculated
// fields to the returned query; assigning afterOpen again would drop the column setup done here.
db::QueryDataset& createQuery(shell::TPodaciF& podaci, const QString& name, const QStringList& sql)
{
    auto& q = podaci.createDataset<db::QueryDataset>(podaci.budzet, name, sql);
    q.readOnly = true;
    q.afterOpen = [](db::Dataset& x) {
        applyShown(x);
    };
    return q;
}

/// The posting lines of journals made from documents or payments of this
/// year: lines another year's payment of the same key posted into this
/// year's database (next-year mode) are that payment's, not this one's.
QStringList postingLines(const QString& condition)
{
    // The condition is appended as SQL text and may use the aliases g (journal header) and s
    // (journal line). s.recfindod must stay in the select list, since callers link it to the
    // Record of their master.
    return {u"select g.brojknjizenja, g.datum, g.broj, s.sifrakonta, s.dug, s.potrazivanje, s.opis, s.sifproj, s.recfindod"_s,
            u"from finglava g, finstavke s"_s, u"where g.record=s.recgla and s.GodinaDod is null and "_s + condition};
}

// Creates the queries behind the grids and reports. The four datasets passed in serve as masters,
// so they must have been created first.
void createQueries(shell::TPodaciF& podaci, db::Dataset& invoices, db::Dataset& advances,
                   db::Dataset& invoicePayments, db::Dataset& advancePayments)
{
    // The advance invoices closed into the current invoice: recgla of the advance holds the Record
    // of that invoice, and zaklj=1 leaves out the ones still open.
    auto& closed = createQuery(podaci, u"Avansi"_s, {u"select * from ulavansi"_s, u"where zaklj=1"_s});
    closed.setMaster(&invoices, u"recgla"_s, u"Record"_s);
    declareSupplier(podaci, closed, u"DobNaziv"_s);
    closed.addCalculatedField(u"zakljTekst"_s);
    closed.addCalculatedField(u"Razlika"_s, db::FieldType::Float);
    closed.addCalculatedField(u"DobKomNaz"_s);
    closed.onCalcFields = [](db::Dataset& x) {
        // A constant is enough here, since the statement reads no rows but those with zaklj=1.
        x.field(u"zakljTekst"_s).setValue(u"Da"_s);
        // What has been paid is the full amount less the remainder: an advance of 1000 with 300
        // still to pay shows 700. The grid titles this column "Placeno".
        x.field(u"Razlika"_s).setAsMoney(x.field(u"IznosSaPDV"_s).asMoney() - x.field(u"placenoOstatak"_s).asMoney());
        x.field(u"DobKomNaz"_s).setValue(text(x, u"SifraPartnera"_s) + u' ' + lookupText(x, u"DobNaziv"_s));
    };

    auto& open = createQuery(podaci, u"NezakljAv"_s,
                             {u"select vezbroj, brojracuna, brojpromene, datumknj, sifrapartnera, record, iznossapdv, "
                              "placenoostatak, placost2"_s,
                              u"from ulavansi"_s, u"where zaklj=0 and SifraPartnera=''"_s});
    declareSupplier(podaci, open, u"DobNaziv"_s);
    open.addCalculatedField(u"DobKomNaz"_s);
    open.onCalcFields = [](db::Dataset& x) {
        x.field(u"DobKomNaz"_s).setValue(text(x, u"sifrapartnera"_s) + u' ' + lookupText(x, u"DobNaziv"_s));
    };

    // Document journals are picked by the kind in the header (g.vrstadod), payment journals
    // further down by the kind in the line (s.vrstadod). Without the kind, an invoice and an
    // advance sharing a record number would show each other's postings.
    createQuery(podaci, u"KnjRacun"_s, postingLines(u"g.vrstadod='ulracun'"_s)).setMaster(&invoices, u"recfindod"_s, u"Record"_s);
    createQuery(podaci, u"knjAvans"_s, postingLines(u"g.vrstadod='ulavans'"_s)).setMaster(&advances, u"recfindod"_s, u"Record"_s);
    // Besides the kind, this one leaves out lines with proslagodina filled in; the query for
    // advance payments has no such condition.
    createQuery(podaci, u"KnjPlacanjeRac"_s, postingLines(u"s.VrstaDod='racun' and s.proslagodina is null"_s))
        .setMaster(&invoicePayments, u"recfindod"_s, u"Record"_s);
    createQuery(podaci, u"KnjPlacanjeAv"_s, postingLines(u"s.vrstadod='avans'"_s))
        .setMaster(&advancePayments, u"recfindod"_s, u"Record"_s);

    // An inner join on the recipient: a request whose sifrakomitenta has no row with status
    // 'komitent' does not appear in the list.
    createQuery(podaci, u"Zahtevi"_s,
                {u"select p.brojzahteva,p.datumisplate,p.iznos,p.sifrakomitenta,k.naziv"_s,
                 u"from priloggla1 p,zaposleni k"_s, u"where p.sifrakomitenta=k.sifra"_s, u"and k.status='komitent'"_s,
                 u"order by p.brojzahteva"_s});
    // The name comes from the code list through an inner join, so a posting order whose document
    // code is missing from 'Dokument glavna knjige' is left out.
    createQuery(podaci, kPostingOrders,
                {u"select k.brojknjizenja,k.broj,k.datum,k.sifradokumenta,p.naziv"_s, u"from finglava k, sifrarnici p"_s,
                 u"where k.sifradokumenta=p.sifra and p.sifrarnik='Dokument glavna knjige'"_s,
                 u"order by k.brojknjizenja"_s});
    createQuery(podaci, u"obZaht"_s,
                {u"select s.rednibroj,s.ek,s.iznos,s.datumplacanja, s.ik, s.fk,s.pek,s.izf,s.pif,s.sp"_s,
                 u"from prilogstavke5 s, priloggla5 g"_s, u"where g.record=s.recfin"_s,
                 u"and g.brojzahteva='000001'"_s});
    createQuery(podaci, u"BPOZaht"_s,
                {u"select s.rednibroj,s.ek,s.iznos,g.datumisplate, s.ik, s.fk,s.pek,s.izf,s.pif,s.sp"_s,
                 u"from prilogstavke1 s, priloggla1 g"_s, u"where g.record=s.recfin"_s,
                 u"and g.brojzahteva='000001'"_s});

    auto& balances = createQuery(podaci, u"DobSaldo"_s,
                                 {u"select sifrapartnera,sum(iznossapdv) as rac, sum(placost2) as uplOstatak"_s,
                                  u"from ulavansi"_s, u"where"_s,
                                  u"datumizdavanja between '2005.01.01' and '2005.12.31'"_s,
                                  u"group by sifrapartnera"_s, u"having rac<>0"_s, u"order by sifrapartnera"_s});
    lookup(podaci, balances, u"DobNaziv"_s, u"MyImeFirme"_s, u"sifrapartnera"_s, u"Sifra"_s, u"Naziv"_s);
    balances.addCalculatedField(u"KomNaz"_s);
    balances.addCalculatedField(u"upl"_s, db::FieldType::Float);
    balances.onCalcFields = [](db::Dataset& x) {
        x.field(u"KomNaz"_s).setValue(text(x, u"sifrapartnera"_s) + u' ' + lookupText(x, u"DobNaziv"_s));
        // Paid is invoiced less the unpaid rest: a rac of 5000 with an uplOstatak of 1200 gives
        // 3800. Both operands are sums over the supplier's advance invoices.
        x.field(u"upl"_s).setAsMoney(x.field(u"rac"_s).asMoney() - x.field(u"uplOstatak"_s).asMoney());
    };

    // The real-estate report's statement, unfiltered (its builder fills the conditions).
    createQuery(podaci, u"qNepokretnosti"_s, RealEstateQuery({}));
}

db::Dataset* paymentsOf(shell::TPodaciF& podaci, DocumentKind kind)
{
    return podaci.dataset(kind == DocumentKind::Invoice ? u"PlacanjaRacun"_s : u"PlacanjaAvans"_s);
}

// The current row of the document dataset, or null when the dataset does not exist, is closed or
// empty, or its row has no Record yet. The recomputing routines return at once on null, since
// without a record number there is nothing to look up in the database.
db::Dataset* currentDocument(shell::TPodaciF& podaci, DocumentKind kind)
{
    db::Dataset* d = podaci.dataset(kind == DocumentKind::Invoice ? u"UlRacun"_s : u"UlPredracun"_s);
    if (!d || !d->active() || d->isEmpty() || d->field(u"Record"_s).isNull())
        return nullptr;
    return d;
}

/// Puts values into the current document row: a row shown in the list is
/// edited (past the refusals that protect it) and posted, a row being
/// edited takes them with the rest of its changes. The current payment
/// stays current.
void storeOnScreen(shell::TPodaciF& podaci, db::Dataset& document, DocumentKind kind,
                   const std::vector<std::pair<QString, core::Money>>& values)
{
    // The row is already being edited or inserted, so the values join the pending changes and are
    // not posted here. They reach the database when that edit is posted and are lost if it is
    // cancelled.
    if (document.state() != db::Dataset::State::Browse) {
        for (const auto& [field, value] : values)
            document.field(field).setAsMoney(value);
        return;
    }
    db::Dataset* payments = paymentsOf(podaci, kind);
    // Taken before the document is edited and posted, which can move its detail. A default
    // bookmark stands for no payment to go back to, and the valid() test at the end keeps a null
    // `payments` from being used.
    const db::Dataset::Bookmark mark =
        payments && payments->active() && !payments->isEmpty() ? payments->bookmark() : db::Dataset::Bookmark{};
    // Pairs disableControls with enableControls through the destructor, so the grids come back to
    // life even when edit() or post() throws.
    struct Controls {
        db::Dataset& d;
        Controls(db::Dataset& x) : d(x) { d.disableControls(); }
        ~Controls() { d.enableControls(); }
    };
    {
        // The enclosing block ends before the bookmark is restored, so the controls are enabled
        // again by the time the payment is made current.
        Controls controls(document);
        InvoiceFlags& flags = InvoiceFlags::of(podaci);
        // Raised for the edit() call alone and lowered on both ways out. If it stayed up after a
        // failed edit, the next edit or delete of some other row would slip past its refusals.
        flags.bypassChecks = true;
        try {
            document.edit();
        } catch (...) {
            flags.bypassChecks = false;
            throw;
        }
        flags.bypassChecks = false;
        for (const auto& [field, value] : values)
            document.field(field).setAsMoney(value);
        // Posted with the flag lowered again: the bypass covers entering edit mode, not the
        // posting.
        document.post();
    }
    if (mark.valid() && payments->active())
        payments->gotoBookmark(mark);
}

} // namespace

// The order matters: lookups need their lists, payments need their documents as masters, and the
// queries need all four datasets.
void CreateInvoiceDatasets(shell::TPodaciF& podaci)
{
    // The code lists first: the payments name their cost centre from them.
    CreateInvoiceCodeLists(podaci);
    auto& invoices = createDocument(podaci, u"UlRacun"_s, u"ulracuni"_s, DocumentKind::Invoice);
    auto& advances = createDocument(podaci, u"UlPredracun"_s, u"ulavansi"_s, DocumentKind::Advance);
    // Advance invoices carried over from the previous year have negative numbers.
    advances.setFilter(u"BrojRacuna>0"_s);
    auto& invoicePayments = createPayments(podaci, u"PlacanjaRacun"_s, invoices, DocumentKind::Invoice);
    auto& advancePayments = createPayments(podaci, u"PlacanjaAvans"_s, advances, DocumentKind::Advance);
    createQueries(podaci, invoices, advances, invoicePayments, advancePayments);
}

// Names come back spelled as in the table above, which may differ in case from the dataset's own
// field names, so compare them without regard to case.
QStringList GridFields(const QString& dataset)
{
    QStringList out;
    if (const Labels* shown = shownOf(dataset))
        for (const auto& [name, label] : *shown)
            out << name;
    return out;
}

void RecomputeAdvanceBalance(shell::TPodaciF& podaci)
{
    db::Dataset* advance = currentDocument(podaci, DocumentKind::Advance);
    if (!advance)
        return;
    // Read up front, because the same number is needed again after the row has been edited and
    // posted.
    const qint64 record = advance->field(u"Record"_s).asInteger();
    InvoiceUnit unit(podaci);
    const Remainders a = RemaindersOf(podaci.budzet, DocumentKind::Advance, record);
    // `all` goes to the remainder field and `executed` to the second one; the invoice routines
    // below use the same pairing.
    storeOnScreen(podaci, *advance, DocumentKind::Advance, {{u"placenoOstatak"_s, a.all}, {u"PlacOst2"_s, a.executed}});
    // The final invoice it is closed into counts its payments as advance amounts.
    StoreBalances(podaci.budzet, DocumentKind::Advance, record);
    unit.commit();
}

void RecomputeInvoiceBalance(shell::TPodaciF& podaci)
{
    db::Dataset* invoice = currentDocument(podaci, DocumentKind::Invoice);
    if (!invoice)
        return;
    // Can be read before the unit is opened, because this routine writes nothing the remainders
    // depend on. RecomputeInvoiceAdvanceTotals is different and reads them inside its unit.
    const Remainders r = RemaindersOf(podaci.budzet, DocumentKind::Invoice, invoice->field(u"Record"_s).asInteger());
    InvoiceUnit unit(podaci);
    storeOnScreen(podaci, *invoice, DocumentKind::Invoice, {{u"PlacenoOstatak"_s, r.all}, {u"PlacOst2"_s, r.executed}});
    unit.commit();
}

// Works in two passes, advance totals and then remainders, each read from the database and stored
// on the current row. One commit at the end covers both, so an exception in the second pass leaves
// neither committed by this unit.
void RecomputeInvoiceAdvanceTotals(shell::TPodaciF& podaci)
{
    db::Dataset* invoice = currentDocument(podaci, DocumentKind::Invoice);
    if (!invoice)
        return;
    const qint64 record = invoice->field(u"Record"_s).asInteger();
    InvoiceUnit unit(podaci);
    const Remainders t = AdvanceTotalsOf(podaci.budzet, record);
    storeOnScreen(podaci, *invoice, DocumentKind::Invoice, {{u"AvansneUplate"_s, t.all}, {u"AvUpl2"_s, t.executed}});
    // Read after the new advance amounts are written in this unit.
    const Remainders r = RemaindersOf(podaci.budzet, DocumentKind::Invoice, record);
    storeOnScreen(podaci, *invoice, DocumentKind::Invoice, {{u"PlacenoOstatak"_s, r.all}, {u"PlacOst2"_s, r.executed}});
    unit.commit();
}

void ComputeFinalInvoiceDifferences(shell::TPodaciF& podaci)
{
    db::Dataset* invoice = currentDocument(podaci, DocumentKind::Invoice);
    if (!invoice)
        return;
    // The order of this list ties three things together: column i of the select, the invoice field
    // amounts[i] and the target field "Razlika" + amounts[i]. A new entry therefore needs a column
    // in ulavansi and both fields on the invoice.
    static const QStringList amounts = {
        u"odb1"_s,           u"odb2"_s,           u"odb3"_s,           u"odb4"_s,           u"bezodb1"_s,
        u"bezodb2"_s,        u"bezodb3"_s,        u"bezodb4"_s,        u"osnovica1"_s,      u"osnovica2"_s,
        u"osnovica3"_s,      u"osnovica4"_s,      u"iznossapdv"_s,     u"iznosbezpdv"_s,    u"iznospdv"_s,
        u"zaokr"_s,          u"osnovicabezodb1"_s, u"osnovicabezodb2"_s, u"osnovicabezodb4"_s, u"osnovicaodb1"_s,
        u"osnovicaodb2"_s,   u"osnovicaodb4"_s};
    QStringList sums;
    // The cast makes the database add decimals with three places, whatever type the column itself
    // has.
    for (const QString& a : amounts)
        sums << u"sum(cast("_s + a + u" as decimal(20,3)))"_s;
    const db::ResultSet rs = podaci.budzet.query(u"select "_s + sums.join(u", "_s)
                                                 + u" from ulavansi where zaklj=1 and recgla="_s
                                                 + db::sql::integer(invoice->field(u"Record"_s).asInteger()));
    std::vector<std::pair<QString, core::Money>> values;
    for (int i = 0; i < amounts.size(); ++i) {
        const QVariant sum = rs.empty() ? QVariant() : rs.rows.front()[static_cast<size_t>(i)];
        // A sum over no rows is null in SQL, so an invoice without closed advances counts 0 here
        // and its differences equal its own amounts.
        const core::Money closed = core::Money::fromAmount(sum.isNull() ? 0.0 : sum.toDouble());
        // With iznossapdv 12000 and closed advances of 5000 and 3000, Razlikaiznossapdv becomes
        // 4000. The invoice side comes from the dataset, so changes not yet posted count, while
        // the advances come from the database.
        values.emplace_back(u"Razlika"_s + amounts[i], invoice->field(amounts[i]).asMoney() - closed);
    }
    // Stored with the row, so that the differences shown are those of the database.
    InvoiceUnit unit(podaci);
    storeOnScreen(podaci, *invoice, DocumentKind::Invoice, values);
    unit.commit();
}

void SetBypassChecks(shell::TPodaciF& podaci)
{
    // The flag belongs to the data module and not to one row, so call this directly before the
    // edit or delete it is meant for. storeOnScreen raises and lowers the flag itself and needs no
    // such call.
    InvoiceFlags::of(podaci).bypassChecks = true;
}

} // namespace invoices
