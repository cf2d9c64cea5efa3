#include "invoices/PaymentValidation.h"

#include "invoices/InvoiceChecks.h"
#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostingLines.h"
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

bool ValidatePayment(const InvoiceContext& context, const db::Dataset& payment, QStringList* missing)
{
    // In the order the frame shows them; the class-0 account only where
    // the account needs one. A name stands for the code the user fills.
    const struct {
        QString shown, caption, field;
    } checks[] = {
        {u"Datum"_s, u"Datum"_s, u"Datum"_s},
        {u"IznosSaPDV"_s, u"Iznos"_s, u"IznosSaPDV"_s},
        {u"IKNaziv"_s, u"Sifra indirektnog korisnika"_s, u"IK"_s},
        {u"FKNaziv"_s, u"Sifra funkcionalne klasifikacije"_s, u"FK"_s},
        {u"EKNaziv"_s, u"Sifra ekonomske klasifikacije"_s, u"EK"_s},
        {u"Konto0"_s, {}, u"Konto0"_s},
        {u"PEK"_s, u"Podsifra ekonomske klasifikacije"_s, u"PEK"_s},
        {u"IzFNaziv"_s, u"Sifra izvora finansiranja"_s, u"IzF"_s},
        {u"PIFNaziv"_s, u"Podsifra izvora finansiranja"_s, u"PIF"_s},
        {u"SPNaziv"_s, u"Sifra projekta"_s, u"SP"_s},
        {u"Priprema"_s, u"Priprema"_s, u"Priprema"_s},
        {u"overavaIme"_s, u"Overava"_s, u"Overava"_s},
        {u"odobravaIme"_s, u"Odobrava"_s, u"Odobrava"_s},
        {u"KontoZatv"_s, u"Konto zatvaranja"_s, u"KontoZatv"_s},
        {u"strPlac_Sifra"_s, u"Šifra plaćanja"_s, u"strPlac_Sifra"_s},
    };
    FieldGaps gaps;
    for (const auto& c : checks) {
        if (!shown(payment, c.shown).isEmpty())
            continue;
        if (c.caption.isEmpty()) {
            if (needsClassZero(context, payment))
                gaps.rule(u"Nije pravilno popunjeno polje vezano za konto ekonomske klasifikacije (u slučaju kada je "
                          "ekon.klas. klase 5)."_s,
                          {c.field});
        } else {
            gaps.field(c.caption, {c.field});
        }
    }
    if (const QString clash = ClosingAccountRefusal(shown(payment, u"KontoZatv"_s), shown(payment, u"EK"_s));
        !clash.isEmpty())
        gaps.rule(clash, {u"KontoZatv"_s});
    return gaps.refuse(missing);
}

} // namespace invoices
