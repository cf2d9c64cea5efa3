/*
 * Says which header fields a request of each kind must have filled and tests a header against that
 * list. DocumentTypeText turns a document code into the display text, and IsHeaderComplete
 * compares such a text with the one type that also asks for a subtype.
 */
#include "requests/EntryHeaderRules.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

QStringList RequiredHeaderFields(int kind)
{
    // These three fields are required for every kind; unknown kinds need nothing else.
    const QStringList signatures{u"BrojZahteva"_s, u"Overava"_s, u"Odobrava"_s};
    switch (kind) {
    case 1:
    case 3:
        return QStringList{u"RacunKomitenta"_s, u"strDocType"_s, u"BrojZahteva"_s, u"DatumIsplate"_s,
                           u"Overava"_s, u"Odobrava"_s};
    case 2:
        return QStringList{u"strDocType"_s, u"BrojZahteva"_s, u"DatumIsplate"_s, u"Overava"_s, u"Odobrava"_s};
    case 5:
        return QStringList{u"strDocType"_s} + signatures;
    case 7:
        return QStringList{u"Sifrarazloga"_s} + signatures;
    case 8:
        return QStringList{u"BrojZahtevaApr"_s, u"razlog"_s} + signatures;
    default:
        return signatures;
    }
}

bool KindNeedsDocumentSubtype(int kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 5;
}

// Code "12" with the name "Racun" gives "12 Racun"; without a list or a name the code comes back
// alone, and a blank code gives empty text.
QString DocumentTypeText(shell::TPodaciF& podaci, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    db::Dataset* list = podaci.dataset(u"RacDok"_s);
    if (!list)
        return code;
    podaci.RefreshIfChanged(*list, u"Sifrarnik='RacDok'"_s);
    const QVariant name = list->lookupValue(u"Sifra"_s, {code}, u"Naziv"_s);
    return name.isValid() && !name.isNull() ? code + u' ' + name.toString() : code;
}

bool IsHeaderComplete(int kind, const db::Dataset& header, const QString& documentTypeText)
{
    // A missing field, a null and text of spaces alone all count as not filled.
    const auto filled = [&header](const QString& name) {
        const db::Field* f = header.findField(name);
        return f && !f->isNull() && !f->asString().trimmed().isEmpty();
    };
    for (const QString& name : RequiredHeaderFields(kind))
        if (!filled(name))
            return false;
    // The subtype matters only after the fixed list is complete, and only for kinds that have one.
    if (KindNeedsDocumentSubtype(kind) && documentTypeText == kOtherDocumentType)
        return filled(u"strDocSubType"_s);
    return true;
}

} // namespace requests
