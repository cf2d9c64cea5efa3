/*
 * Checks the payees of generated payment requests and words the refusal, and builds the SQL
 * fragments that recognise such requests. PayeesComplete asks MissingPayeesRefusal, which looks
 * for a refusal standing alone before it joins the lines of MissingPayees. Along that path an
 * empty text means that nothing is missing.
 */
#include "requests/data/GeneratedPayees.h"

#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

bool lacks(const GeneratedPayee& p)
{
    return p.recipient.trimmed().isEmpty() || p.account.trimmed().isEmpty();
}

/// The refusal standing alone that `p` gets; empty when it has none.
QString ownRefusal(const GeneratedPayee& p)
{
    // The gap text comes before the municipality, so a payee lacking both gets the gap text.
    if (!p.gap.isEmpty() && lacks(p))
        return p.gap;
    if (!p.taxed.isEmpty() && p.municipality.trimmed().isEmpty())
        return MissingMunicipalityRefusal(p.taxed);
    return {};
}

} // namespace

QString GeneratedRecipientSql(const QString& alias)
{
    // coalesce passes over NULL only: an empty SifraKomitentaGen is answered as it stands.
    return u"coalesce("_s + alias + u".SifraKomitentaGen, "_s + alias + u".SifraKomitenta, '')"_s;
}

QString GeneratedRequestSql(const QString& alias)
{
    // The outer parentheses keep the "or" whole when a caller joins the condition with "and" or
    // "not".
    return u"(coalesce("_s + alias + u".RecFinDod, 0)<>0 or coalesce("_s + alias + u".VrstaDod, '')<>'')"_s;
}

QString GeneratedRequestRefusal(const QString& number)
{
    return u"Zahtev ["_s + number
        + u"] je generisan automatski iz obračuna, pa se knjiži samo knjiženjem plaćanja tog obračuna.\r\n"
          "Operacija otkazana."_s;
}

QString FirmTaxed()
{
    return u"korisnik"_s;
}

QString MissingMunicipalityRefusal(const QString& taxed)
{
    // The firm is recognised by this exact text, which is a marker and is not shown.
    if (taxed == FirmTaxed())
        return u"Šifra opštine vezana za korisnika nije unesena.\r\nOperacija otkazana."_s;
    return taxed + u" nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s;
}

QStringList MissingPayees(const std::vector<GeneratedPayee>& payees)
{
    QStringList lines;
    for (const GeneratedPayee& p : payees) {
        QString line;
        // A payee lacking both code and account gets only the code line, since the account line
        // has to name the code.
        if (p.recipient.trimmed().isEmpty())
            line = u"Nije unesen "_s + p.role + u": "_s + p.where + u'.';
        else if (p.account.trimmed().isEmpty())
            line = p.role.left(1).toUpper() + p.role.mid(1) + u" ["_s + p.recipient + u"] nema račun: "_s
                + p.accountWhere + u'.';
        // Several requests paying one recipient yield the same text, which is listed once.
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines;
}

QString MissingPayeesRefusal(const std::vector<GeneratedPayee>& payees)
{
    // All payees are searched first, so a later payee's own refusal wins over an earlier one's
    // composed line.
    for (const GeneratedPayee& p : payees)
        if (const QString refusal = ownRefusal(p); !refusal.isEmpty())
            return refusal;
    const QStringList lines = MissingPayees(payees);
    if (lines.isEmpty())
        return {};
    return u"Zahtevi nisu napravljeni:\r\n"_s + lines.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s;
}

bool PayeesComplete(const std::vector<GeneratedPayee>& payees)
{
    const QString refusal = MissingPayeesRefusal(payees);
    if (refusal.isEmpty())
        return true;
    // A generator that checks under its budget lines' locks says it once
    // they are given back.
    ui::showAfterUnit(refusal);
    return false;
}

} // namespace requests
