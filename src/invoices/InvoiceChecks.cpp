#include "invoices/InvoiceChecks.h"

#include "invoices/InvoiceContext.h"

#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kCancelled = u".\r\nOperacija otkazana."_s;

bool refuse(const QString& text)
{
    ui::prompter().setBusyCursor(false);
    ui::showMessage(text);
    return false;
}

bool refuseField(const QString& caption)
{
    return refuse(u"Nije pravilno popunjeno polje <"_s + caption + u'>' + kCancelled);
}

/// Whether a code is an entry of a list of the data module. A list that is
/// not there, or cannot be read, cannot say; the code then only has to be
/// filled.
bool listShows(shell::TPodaciF& podaci, const QString& list, const QString& code)
{
    if (code.trimmed().isEmpty())
        return false;
    db::Dataset* ds = podaci.dataset(list);
    if (!ds || (!ds->active() && !podaci.OpenTableChecked(*ds, ds->filter())) || !ds->findField(u"Sifra"_s))
        return true;
    return ds->lookupValue(u"Sifra"_s, {code}, u"Sifra"_s).isValid();
}

/// A looked-up name of the payment, or its code where the data module has
/// no such field.
bool nameShown(const db::Dataset& payment, const QString& nameField, const QString& codeField)
{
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

bool CheckInvoiceHeader(const InvoiceContext& context)
{
    const db::Dataset* doc = documents(context);
    if (!doc)
        return false;
    const auto empty = [doc](const QString& field) { return db::currentFieldText(doc, field).trimmed().isEmpty(); };
    if (empty(u"DatumKnj"_s))
        return refuseField(u"Datum knjizenja"_s);
    if (empty(u"DatumPrijema"_s))
        return refuseField(u"Datum prijema"_s);
    if (!context.advances() && empty(u"DatumDPO"_s))
        return refuseField(u"Datum DPO"_s);
    if (empty(u"DatumIzdavanja"_s))
        return refuseField(u"Datum izdavanja"_s);
    if (empty(u"DatumPDV"_s))
        return refuseField(u"Datum PDV"_s);
    if (!listShows(context.podaci, u"UlPromet"_s, db::currentFieldText(doc, u"VrstaUlPr"_s)))
        return refuseField(u"Vrsta ulaznog prometa"_s);
    const QString purpose = db::currentFieldText(doc, u"Namena"_s);
    if (!listShows(context.podaci, u"Namene"_s, purpose))
        return refuseField(u"Namena"_s);
    if (purpose.trimmed() == u"004N"_s && !listShows(context.podaci, u"AvansOS"_s, db::currentFieldText(doc, u"OS"_s)))
        return refuse(u"Ukoliko je namena osnovno sredstvo morate vezati i avans osnovnih sredstava "
                      "<Polje u produžetku Namene>"_s
                      + kCancelled);
    if (empty(u"SifraPartnera"_s))
        return refuseField(u"Dobavljac"_s);
    if (empty(u"Rac"_s))
        return refuseField(u"Nas racun"_s);
    if (empty(u"BrojDok"_s))
        return refuseField(u"Broj dokumenta"_s);
    if (empty(u"Poziv"_s))
        return refuseField(u"Poziv"_s);
    return true;
}

bool NeedsClassZeroAccount(const InvoiceContext& context)
{
    const db::Dataset* pay = payments(context);
    if (!db::currentFieldText(pay, u"EK"_s).startsWith(u'5'))
        return false;
    if (context.advances())
        return true;
    return db::currentFieldText(documents(context), u"vrsta"_s) == u"Novi racun"_s;
}

bool CheckPayment(const InvoiceContext& context)
{
    const db::Dataset* pay = payments(context);
    if (!pay)
        return false;
    const auto empty = [pay](const QString& field) { return db::currentFieldText(pay, field).trimmed().isEmpty(); };
    if (empty(u"strProgram_Sifra"_s))
        return refuseField(u"Sifra programa"_s);
    if (empty(u"FK"_s))
        return refuseField(u"Funkcionalna kalsifikacija"_s);
    if (empty(u"strPASifra"_s) == empty(u"SP"_s))
        return refuse(u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena "
                      "ili oba polja prazna)"_s
                      + kCancelled);
    if (empty(u"Datum"_s))
        return refuseField(u"Datum"_s);
    if (empty(u"IznosSaPDV"_s))
        return refuseField(u"Iznos"_s);
    if (!nameShown(*pay, u"IKNaziv"_s, u"IK"_s))
        return refuseField(u"Sifra indirektnog korisnika"_s);
    if (!nameShown(*pay, u"EKNaziv"_s, u"EK"_s))
        return refuseField(u"Sifra ekonomske klasifikacije"_s);
    if (NeedsClassZeroAccount(context) && empty(u"Konto0"_s))
        return refuse(u"Nije pravilno popunjeno polje vezano za konto ekonomske klasifikacije (u slucaju kada je "
                      "ekon.klas. klase 5)"_s
                      + kCancelled);
    if (empty(u"PEK"_s))
        return refuseField(u"Podsifra ekonomske klasifikacije"_s);
    if (!nameShown(*pay, u"IzFNaziv"_s, u"IzF"_s))
        return refuseField(u"Sifra izvora finansiranja"_s);
    if (!nameShown(*pay, u"PIFNaziv"_s, u"PIF"_s))
        return refuseField(u"Podsifra izvora finansiranja"_s);
    if (empty(u"Priprema"_s))
        return refuseField(u"Priprema"_s);
    if (!nameShown(*pay, u"overavaIme"_s, u"Overava"_s))
        return refuseField(u"Overava"_s);
    if (!nameShown(*pay, u"odobravaIme"_s, u"Odobrava"_s))
        return refuseField(u"Odobrava"_s);
    if (empty(u"KontoZatv"_s))
        return refuseField(u"Konto zatvaranja"_s);
    if (empty(u"strPlac_Sifra"_s))
        return refuseField(u"Šifra placanja"_s);
    return true;
}

QString Model97Reference(const QString& documentNumber)
{
    return shell::ReferenceCheckDigits(documentNumber) + u'-' + documentNumber;
}

} // namespace invoices
