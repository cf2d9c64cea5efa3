/*
 * Decides which header fields a request of a given kind must have and names the first one missing.
 * RequiredHeaderFields supplies the ordered columns, missingHeaderColumn tests them and the
 * document subtype, and the public functions turn its result into a caption, an explanation or a
 * yes/no. Code lists are reached through the shared TPodaciF and refreshed before they are read.
 * The header itself is not modified.
 */
#include "requests/entry/EntryHeaderRules.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

// The order matters: missingHeaderColumn reports the first gap it meets, so this is also the order
// in which the user is asked to fill the fields. Kinds without a case of their own need just the
// number and the two signatures.
QStringList RequiredHeaderFields(int kind)
{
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

// These are the same kinds whose required fields include strDocType, so a subtype is asked for
// just where a type is.
bool KindNeedsDocumentSubtype(int kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 5;
}

// Gives the code, a space and the name from the list. If the list or the name is missing, the bare
// code is returned, so a filled code does not yield an empty text.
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

QString RequestFieldCaption(const QString& field)
{
    static const std::pair<const char16_t*, const char16_t*> captions[] = {
        {u"RacunKomitenta", u"Broj racuna"},
        {u"strDocType", u"Vrsta rač. fin. dok."},
        {u"strDocSubType", u"Podvrsta rač. fin. dok."},
        {u"BrojZahteva", u"Broj zahteva"},
        {u"DatumIsplate", u"Rok za placanje"},
        {u"Overava", u"Overava"},
        {u"Odobrava", u"Odobrava"},
        {u"Sifrarazloga", u"Razlog"},
        {u"BrojZahtevaApr", u"Broj zahteva za promenu u aproprijaciji"},
        {u"razlog", u"Opis razloga"},
        {u"BrojDok", u"Broj dokumenta"},
        {u"Modul", u"Model poziva na broj"},
        {u"GenBroj", u"Poziv na broj"},
        {u"SifraKomitenta", u"Primalac"},
        {u"PratecaDokumentacija", u"Prateća dokumentacija"},
        {u"RedniBroj", u"Redni broj"},
        {u"Opis", u"Opis"},
        {u"PodRB", u"Redni broj stavke obaveze"},
        {u"IK", u"Indirektni korisnik"},
        {u"FK", u"Funkcionalna klasifikacija"},
        {u"EK", u"Ekonomska klasifikacija"},
        {u"PEK", u"Podšifra ek. klasifikacije"},
        {u"IzF", u"Izvor finansiranja"},
        {u"PIF", u"Podizvor finansiranja"},
        {u"Iznos", u"Iznos"},
        {u"Obavezaizmirenja", u"Obaveza izmirenja"},
    };
    // Case is ignored, so "IZF" finds the caption of "IzF". An unknown column comes back as its
    // own name, which keeps the result non-empty for a non-empty column.
    for (const auto& [name, caption] : captions)
        if (field.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(caption);
    return field;
}

QString IncompleteHeaderMessage(const QString& caption)
{
    return u"Neko od neophodnih polja je ostalo nepopunjeno.\r\nPolje: "_s + caption + u"\r\nOperacija otkazana."_s;
}

namespace {

/// The first column that keeps the header incomplete; empty when none does.
QString missingHeaderColumn(int kind, const db::Dataset& header, const QString& documentTypeText)
{
    // A column that the dataset lacks counts as unfilled, just like NULL or a value of blanks.
    const auto filled = [&header](const QString& name) {
        const db::Field* f = header.findField(name);
        return f && !f->isNull() && !f->asString().trimmed().isEmpty();
    };
    for (const QString& name : RequiredHeaderFields(kind))
        if (!filled(name))
            return name;
    // The subtype is tested last and just for the "other" document type. The text must equal
    // kOtherDocumentType exactly, so a caller passing the code alone would not trigger it.
    if (KindNeedsDocumentSubtype(kind) && documentTypeText == kOtherDocumentType && !filled(u"strDocSubType"_s))
        return u"strDocSubType"_s;
    return {};
}

/// The code list a required header column is chosen from: its dataset, the
/// rows of the shared table it holds, and its menu item's caption.
struct HeaderCodeList {
    // Compared with regard to case in MissingHeaderFieldExplained, so it must be spelled as in
    // RequiredHeaderFields.
    const char16_t* column;
    const char16_t* dataset;
    const char16_t* filter;
    const char16_t* menu;
};

constexpr HeaderCodeList kHeaderCodeLists[] = {
    {u"Overava", u"OvlLica", u"Sifrarnik='Ovlascena lica'", u"Popis ovlascenih lica"},
    {u"Odobrava", u"OvlLica", u"Sifrarnik='Ovlascena lica'", u"Popis ovlascenih lica"},
    {u"strDocType", u"RacDok", u"Sifrarnik='RacDok'", u"Vrste racunovodstvenih finansijskih dokumenata"},
    {u"Sifrarazloga", u"Razlozi", u"Sifrarnik='Razlozi'", u"Popis razloga"},
};

} // namespace

QString MissingHeaderField(int kind, const db::Dataset& header, const QString& documentTypeText)
{
    const QString column = missingHeaderColumn(kind, header, documentTypeText);
    return column.isEmpty() ? QString() : RequestFieldCaption(column);
}

// Starts from the same column as MissingHeaderField, but adds a hint when the user has nothing to
// choose from because the code list behind it is empty.
QString MissingHeaderFieldExplained(shell::TPodaciF& podaci, int kind, const db::Dataset& header,
                                    const QString& documentTypeText)
{
    const QString column = missingHeaderColumn(kind, header, documentTypeText);
    if (column.isEmpty())
        return {};
    const QString caption = RequestFieldCaption(column);
    for (const HeaderCodeList& list : kHeaderCodeLists) {
        if (column != QString::fromUtf16(list.column))
            continue;
        db::Dataset* rows = podaci.dataset(QString::fromUtf16(list.dataset));
        // Leaving the loop falls back to the plain caption.
        if (!rows)
            break;
        podaci.RefreshIfChanged(*rows, QString::fromUtf16(list.filter));
        // A list that is not open is not reported as empty, since its rows are unknown.
        if (rows->active() && rows->isEmpty())
            return caption + u"\r\nŠifarnik „"_s + QString::fromUtf16(list.menu)
                + u"” je prazan: popunite ga u meniju šifarnika, pa pokušajte ponovo."_s;
        break;
    }
    return caption;
}

bool IsHeaderComplete(int kind, const db::Dataset& header, const QString& documentTypeText)
{
    // Relies on RequestFieldCaption giving text for every missing column; an empty caption in its
    // table would make an incomplete header look complete.
    return MissingHeaderField(kind, header, documentTypeText).isEmpty();
}

} // namespace requests
