/*
 * Decides from the texts on a page whether a header, line or document may be accepted, and returns
 * a refusal or an empty text. Each check hands ordered lists of labels and texts to one helper
 * that stops at the first empty one, so the order of a list decides which message the user sees.
 * Nothing is kept between calls.
 */
#include "compensations/StandardPageChecks.h"

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

using ShownField = std::pair<const char*, const QString*>;

/// The refusal naming the first of `fields` whose text is empty.
QString firstEmptyField(std::initializer_list<ShownField> fields)
{
    // Blanks count as empty, so a text of three spaces is refused too. The pairs hold pointers, so
    // the texts must outlive the call, as the members of the caller's `t` do.
    for (const auto& [label, text] : fields)
        if (text->trimmed().isEmpty())
            return u"Nije pravilno popunjeno polje "_s + QString::fromUtf8(label) + u".\r\nOperacija otkazana."_s;
    return {};
}

} // namespace

QString StandardHeaderRefusal(const StandardHeaderTexts& t)
{
    QString refusal = firstEmptyField({{"<Broj obračuna>", &t.number},
                                       {"<Datum isplate>", &t.paymentDate},
                                       {"<Šifra indirektnog korisnika>", &t.indirectUserName},
                                       {"<Šifra funkc.klasifikacije>", &t.functionalName},
                                       {"<Overava>", &t.verifierName},
                                       {"<Odobrava>", &t.approverName}});
    // The clash of the two ticks is reported only once no field is empty, so one message is shown
    // at a time.
    if (refusal.isEmpty() && t.forcedCommitment && t.forcedWithoutCommitment)
        refusal = u"Ne mozete da čekirate istovremeno [forsirana obaveza] i [forsirano bez obaveze].\r\n"
                  "Operacija otkazana."_s;
    return refusal;
}

QString StandardCommutingItemRefusal(const StandardCommutingItemTexts& t, bool commutingPage)
{
    QString refusal = firstEmptyField({{"<Broj dokumenta>", &t.documentNumber}});
    // Trimming would turn " () " into "()", which the helper takes as filled; hence the exact
    // comparison outside the list.
    if (refusal.isEmpty() && commutingPage && (t.employee.isEmpty() || t.employee == u" () "_s))
        refusal = u"Nije pravilno popunjeno polje <Ime i prezime>.\r\nOperacija otkazana."_s;
    if (!refusal.isEmpty())
        return refusal;
    // Reached only with the document number and, on the commuting page, the employee filled.
    return firstEmptyField({{"<Broj naloga>", &t.orderNumber},
                            {"<podšifra ekonomske klasifikacije>", &t.subAccountName},
                            {"<Šifra izvora finansiranja>", &t.sourceName},
                            {"<Konto plaćanja>", &t.paymentAccount},
                            {"<Podšifra izvora finansiranja>", &t.subSourceName},
                            {"<Podšifra projekta>", &t.projectName},
                            {"<Šifra plaćanja>", &t.paymentCode}});
}

QString StandardTripItemRefusal(const StandardTripItemTexts& t, bool foreign)
{
    QString refusal = firstEmptyField({{"<Broj dokumenta>", &t.documentNumber},
                                       {"<Broj naloga>", &t.orderNumber},
                                       {"<Podšifra ekonomske klasifikacije>", &t.subAccountName},
                                       {"<Šifra izvora finansiranja>", &t.sourceName},
                                       {"<Konto plaćanja>", &t.paymentAccount},
                                       {"<Podšifra izvora finansiranja>", &t.subSourceName},
                                       {"<Podšifra projekta>", &t.projectName},
                                       {"<Šifra indirektnog korisnika budžeta>", &t.indirectUserName},
                                       {"<Šifra funkcionalne klasifikacije>", &t.functionalName},
                                       {"<Overava>", &t.verifierName},
                                       {"<Odobrava>", &t.approverName}});
    // Country and currency come before the payment code: with currency and payment code both
    // empty, a foreign document is refused for "Valuta", another one for "Šifra plaćanja".
    if (refusal.isEmpty() && foreign)
        refusal = firstEmptyField({{"<Drzava>", &t.countryName}, {"<Valuta>", &t.currency}});
    if (refusal.isEmpty())
        refusal = firstEmptyField({{"<Šifra plaćanja>", &t.paymentCode}});
    return refusal;
}

} // namespace compensations
