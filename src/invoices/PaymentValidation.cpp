#include "invoices/PaymentValidation.h"

#include "invoices/InvoiceContext.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

/// The text a field shows; empty for a null value or a field the dataset
/// does not have.
QString shown(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f ? f->asString().trimmed() : QString();
}

QString refusal(const QString& caption)
{
    return u"Nije pravilno popunjeno polje "_s + caption + u".\r\nOperacija otkazana."_s;
}

/// Whether the payment's account needs its class-0 account: a class-5
/// account of an advance payment, or of a payment of a "Novi racun".
bool needsClassZero(const InvoiceContext& context, const db::Dataset& payment)
{
    if (!shown(payment, u"EK"_s).startsWith(u'5'))
        return false;
    if (context.advances())
        return true;
    const db::Dataset* invoice = context.podaci.dataset(u"UlRacun"_s);
    return invoice && invoice->active() && !invoice->isEmpty() && shown(*invoice, u"vrsta"_s) == u"Novi racun"_s;
}

} // namespace

bool ValidatePayment(const InvoiceContext& context, const db::Dataset& payment)
{
    // In the order the frame shows them; the class-0 account only where
    // the account needs one.
    const QString classZero = u"Konto0"_s;
    const struct {
        QString field;
        QString message;
    } checks[] = {
        {u"Datum"_s, refusal(u"<Datum>"_s)},
        {u"IznosSaPDV"_s, refusal(u"<Iznos>"_s)},
        {u"IKNaziv"_s, refusal(u"<Sifra indirektnog korisnika>"_s)},
        {u"FKNaziv"_s, refusal(u"<Sifra funkcionalne klasifikacije>"_s)},
        {u"EKNaziv"_s, refusal(u"<Sifra ekonomske klasifikacije>"_s)},
        {classZero, u"Nije pravilno popunjeno polje vezano za konto ekonomske klasifikacije (u slučaju kada je "
                    u"ekon.klas. klase 5).\r\nOperacija otkazana."_s},
        {u"PEK"_s, refusal(u"<Podsifra ekonomske klasifikacije>"_s)},
        {u"IzFNaziv"_s, refusal(u"<Sifra izvora finansiranja>"_s)},
        {u"PIFNaziv"_s, refusal(u"<Podsifra izvora finansiranja>"_s)},
        {u"SPNaziv"_s, refusal(u"<Sifra projekta>"_s)},
        {u"Priprema"_s, refusal(u"<Priprema>"_s)},
        {u"overavaIme"_s, refusal(u"<Overava>"_s)},
        {u"odobravaIme"_s, refusal(u"<Odobrava>"_s)},
        {u"KontoZatv"_s, refusal(u"<Konto zatvaranja>"_s)},
        {u"strPlac_Sifra"_s, refusal(u"<Šifra plaćanja>"_s)},
    };
    for (const auto& c : checks) {
        if (c.field == classZero && !needsClassZero(context, payment))
            continue;
        if (shown(payment, c.field).isEmpty()) {
            ui::showMessage(c.message);
            return false;
        }
    }
    return true;
}

} // namespace invoices
