/*
 * Decides whether a document or a payment may be saved, reading the current records of the data
 * module's datasets. The context's advances() picks the pair that is read, either advance invoices
 * and their payments or incoming invoices and theirs. Both checks go through all their rules
 * instead of stopping at the first failure, gather the failures in a FieldGaps and let its
 * refuse() give the answer. CheckPayment also reads the document, through NeedsClassZeroAccount,
 * so the document dataset has to stand on the one the payment belongs to.
 */
#include "invoices/InvoiceChecks.h"

#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostingLines.h"
#include "invoices/VatRules.h"

#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

/// Whether a code is an entry of a list of the data module. A list that is
/// not there, or cannot be read, cannot say; the code then only has to be
/// filled.
bool listShows(shell::TPodaciF& podaci, const QString& list, const QString& code)
{
    // A blank code fails before the list is consulted, so the lenient answer further down still
    // means that the code is filled.
    if (code.trimmed().isEmpty())
        return false;
    db::Dataset* ds = podaci.dataset(list);
    // The order of the tests matters: a closed list is first opened with the filter it already
    // carries, and only then is its field looked for. A list that cannot be opened, or has no
    // `Sifra`, answers true and so does not block saving.
    if (!ds || (!ds->active() && !podaci.OpenTableChecked(*ds, ds->filter())) || !ds->findField(u"Sifra"_s))
        return true;
    return ds->lookupValue(u"Sifra"_s, {code}, u"Sifra"_s).isValid();
}

/// A looked-up name of the payment, or its code where the data module has
/// no such field.
bool nameShown(const db::Dataset& payment, const QString& nameField, const QString& codeField)
{
    // Where the name field exists it alone decides: a filled code whose looked-up name is blank
    // counts as a gap.
    if (payment.findField(nameField))
        return !db::currentFieldText(&payment, nameField).trimmed().isEmpty();
    return !db::currentFieldText(&payment, codeField).trimmed().isEmpty();
}

db::Dataset* documents(const InvoiceContext& c)
{
    return c.podaci.dataset(c.advances() ? u"UlPredracun"_s : u"UlRacun"_s);
}

db::Dataset* payments(const InvoiceContext& c)
{
    return c.podaci.dataset(c.advances() ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
}

} // namespace

// The `extern` declaration in the header gives this constant external linkage; a const at
// namespace scope would otherwise be private to this source file.
const QString kReferenceGap =
    u"Nije pravilno popunjeno polje <Poziv>: upišite poziv na broj sa računa dobavljača ili kliknite dugme "
    "„Poziv:”, koje ga pravi po modelu 97 iz broja dokumenta (za dokument broj 123: model 97, poziv 20-123)."_s;

bool CheckInvoiceHeader(const InvoiceContext& context, QStringList* missing)
{
    const db::Dataset* doc = documents(context);
    // Without a dataset the answer is false at once: no refusal is shown from here and `missing`
    // stays as the caller passed it.
    if (!doc)
        return false;
    const auto empty = [doc](const QString& field) { return db::currentFieldText(doc, field).trimmed().isEmpty(); };
    FieldGaps gaps;
    // Records a gap and carries on, so the order of the calls below is the order in which the user
    // reads the gaps.
    const auto require = [&](bool filled, const QString& caption, const QString& field) {
        if (!filled)
            gaps.field(caption, {field});
    };
    require(!empty(u"DatumKnj"_s), u"Datum knjizenja"_s, u"DatumKnj"_s);
    require(!empty(u"DatumPrijema"_s), u"Datum prijema"_s, u"DatumPrijema"_s);
    require(context.advances() || !empty(u"DatumDPO"_s), u"Datum DPO"_s, u"DatumDPO"_s);
    require(!empty(u"DatumIzdavanja"_s), u"Datum izdavanja"_s, u"DatumIzdavanja"_s);
    require(!empty(u"DatumPDV"_s), u"Datum PDV"_s, u"DatumPDV"_s);
    require(listShows(context.podaci, u"UlPromet"_s, db::currentFieldText(doc, u"VrstaUlPr"_s)),
            u"Vrsta ulaznog prometa"_s, u"VrstaUlPr"_s);
    const QString purpose = db::currentFieldText(doc, u"Namena"_s);
    require(listShows(context.podaci, u"Namene"_s, purpose), u"Namena"_s, u"Namena"_s);
    // For "004N" a blank `OS` and one that its list does not hold end in the same gap; for other
    // purposes `OS` is not looked at. The purpose is trimmed for this comparison, while listShows
    // gets it as read.
    if (purpose.trimmed() == u"004N"_s && !listShows(context.podaci, u"AvansOS"_s, db::currentFieldText(doc, u"OS"_s)))
        gaps.rule(u"Ukoliko je namena osnovno sredstvo morate vezati i avans osnovnih sredstava "
                  "<Polje u produžetku Namene>."_s,
                  {u"OS"_s});
    require(!empty(u"SifraPartnera"_s), u"Dobavljac"_s, u"SifraPartnera"_s);
    // The account its payments' requests pay to.
    require(!empty(u"RacunDob"_s), u"Račun dobavljača"_s, u"RacunDob"_s);
    require(!empty(u"Rac"_s), u"Nas racun"_s, u"Rac"_s);
    require(!empty(u"BrojDok"_s), u"Broj dokumenta"_s, u"BrojDok"_s);
    // What the reference is and how the form makes one, not only that it is missing.
    if (empty(u"Poziv"_s))
        gaps.rule(kReferenceGap, {u"Poziv"_s});
    // A net below zero that nobody typed: the VAT of a base typed before the
    // total, and no total yet.
    if (const QString gap = NegativeNetGap(*doc); !gap.isEmpty())
        gaps.rule(gap, {u"IznosSaPDV"_s});
    return gaps.refuse(missing);
}

// The account decides first: one such as "512" goes on to the kind of document, one such as "423"
// ends with false. Every advance invoice then needs `Konto0`, an incoming one only when its
// `vrsta` is exactly "Novi racun", with no trimming and with case counted.
bool NeedsClassZeroAccount(const InvoiceContext& context)
{
    const db::Dataset* pay = payments(context);
    if (!db::currentFieldText(pay, u"EK"_s).startsWith(u'5'))
        return false;
    if (context.advances())
        return true;
    return db::currentFieldText(documents(context), u"vrsta"_s) == u"Novi racun"_s;
}

bool CheckPayment(const InvoiceContext& context, QStringList* missing)
{
    const db::Dataset* pay = payments(context);
    if (!pay)
        return false;
    const auto empty = [pay](const QString& field) { return db::currentFieldText(pay, field).trimmed().isEmpty(); };
    FieldGaps gaps;
    const auto require = [&](bool filled, const QString& caption, const QString& field) {
        if (!filled)
            gaps.field(caption, {field});
    };
    const auto named = [pay](const QString& nameField, const QString& codeField) {
        return nameShown(*pay, nameField, codeField);
    };
    require(!empty(u"strProgram_Sifra"_s), u"Sifra programa"_s, u"strProgram_Sifra"_s);
    require(!empty(u"FK"_s), u"Funkcionalna kalsifikacija"_s, u"FK"_s);
    // Comparing the two emptiness flags catches both wrong cases at once: both blank gives true ==
    // true, both filled gives false == false. Only one filled field makes them differ.
    if (empty(u"strPASifra"_s) == empty(u"SP"_s))
        gaps.rule(u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena "
                  "ili oba polja prazna)."_s,
                  {u"strPASifra"_s, u"SP"_s});
    require(!empty(u"Datum"_s), u"Datum"_s, u"Datum"_s);
    require(!empty(u"IznosSaPDV"_s), u"Iznos"_s, u"IznosSaPDV"_s);
    require(named(u"IKNaziv"_s, u"IK"_s), u"Sifra indirektnog korisnika"_s, u"IK"_s);
    require(named(u"EKNaziv"_s, u"EK"_s), u"Sifra ekonomske klasifikacije"_s, u"EK"_s);
    if (NeedsClassZeroAccount(context) && empty(u"Konto0"_s))
        gaps.rule(u"Nije pravilno popunjeno polje vezano za konto ekonomske klasifikacije (u slucaju kada je "
                  "ekon.klas. klase 5)."_s,
                  {u"Konto0"_s});
    require(!empty(u"PEK"_s), u"Podsifra ekonomske klasifikacije"_s, u"PEK"_s);
    require(named(u"IzFNaziv"_s, u"IzF"_s), u"Sifra izvora finansiranja"_s, u"IzF"_s);
    require(named(u"PIFNaziv"_s, u"PIF"_s), u"Podsifra izvora finansiranja"_s, u"PIF"_s);
    require(!empty(u"Priprema"_s), u"Priprema"_s, u"Priprema"_s);
    require(named(u"overavaIme"_s, u"Overava"_s), u"Overava"_s, u"Overava"_s);
    require(named(u"odobravaIme"_s, u"Odobrava"_s), u"Odobrava"_s, u"Odobrava"_s);
    require(!empty(u"KontoZatv"_s), u"Konto zatvaranja"_s, u"KontoZatv"_s);
    // The text returned is itself the gap's line, and an empty one means no objection. The test
    // depends on the pair of accounts, so a change of `EK` can make an unchanged `KontoZatv` fail.
    if (const QString clash = ClosingAccountRefusal(db::currentFieldText(pay, u"KontoZatv"_s),
                                                    db::currentFieldText(pay, u"EK"_s));
        !clash.isEmpty())
        gaps.rule(clash, {u"KontoZatv"_s});
    require(!empty(u"strPlac_Sifra"_s), u"Šifra placanja"_s, u"strPlac_Sifra"_s);
    return gaps.refuse(missing);
}

// The check digits go in front and the number is kept as passed, without trimming. For "123" the
// digits are 98 - (12300 mod 97) = 98 - 78 = 20, which gives "20-123".
QString Model97Reference(const QString& documentNumber)
{
    return shell::ReferenceCheckDigits(documentNumber) + u'-' + documentNumber;
}

} // namespace invoices
