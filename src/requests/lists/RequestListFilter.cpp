/*
 * Builds the filter text for the headers of a request list. RequestListFilter() joins the
 * own-documents restriction and the condition viewCondition() picks from the caption, then appends
 * the search. Typed texts pass through db::filterText(), and the bounds of a number range first
 * through numberBound().
 */
#include "requests/lists/RequestListFilter.h"

#include "platform/db/FilterParser.h"
#include "requests/data/RequestKinds.h"

namespace requests {

using namespace Qt::StringLiterals;

namespace {

// The view's own condition: by the caption's first words.
QString viewCondition(const QString& caption, bool allRequests)
{
    if (caption.startsWith(u"Tabelarni pregled"_s))
        return allRequests ? QString() : u"zaklj=0"_s;
    if (caption.startsWith(u"Kontiranje"_s))
        return allRequests ? u"zaklj=1"_s : u"zaklj=1 and sravnjen=0"_s;
    if (caption.startsWith(u"Knjizenje"_s) || caption.startsWith(u"Odobrenje"_s))
        return allRequests ? u"zaklj=1 and sravnjen=1"_s : u"zaklj=1 and sravnjen=1 and placen=0"_s;
    // Other captions add no condition.
    return {};
}

// A bound of a request-number range: the numbers are stored with six
// digits, so a typed number is compared in that form.
QString numberBound(const QString& typed)
{
    const QString t = typed.trimmed();
    bool digits = !t.isEmpty() && t.size() <= 6;
    // isDigit() also accepts digits of other scripts, hence the ASCII test. Empty, longer or
    // non-numeric texts are passed on as typed, and six digits cannot overflow the conversion.
    for (QChar c : t)
        digits = digits && c.isDigit() && c.unicode() < 128;
    return db::filterText(digits ? RequestNumberText(t.toLongLong()) : typed);
}

} // namespace

const QStringList& RequestListSearchItems()
{
    // The positions must match RequestListSearch::Item: index 3, "Ukupan iznos >", is AmountRange.
    static const QStringList items = {u"Broj zahteva"_s, u"Broj zahteva >"_s, u"Ukupan iznos ="_s,
                                      u"Ukupan iznos >"_s, u"Sifra primaoca"_s};
    return items;
}

QString OwnDocumentsCondition(bool ownDocumentsOnly, int userId)
{
    if (!ownDocumentsOnly)
        return {};
    return u"(SifraPriprema = "_s + db::filterText(QString::number(userId)) + u')';
}

QString RequestListFilter(const QString& caption, bool allRequests, const QString& ownCondition,
                          const RequestListSearch& search)
{
    const QString condition = viewCondition(caption, allRequests);
    QStringList parts;
    if (!ownCondition.isEmpty())
        parts << ownCondition;
    if (!condition.isEmpty())
        parts << condition;
    // q is the complete filter without a search; p is the same ready for one more condition. For
    // "Kontiranje" without all requests, p is "zaklj=1 and sravnjen=0 and ", while an empty q
    // leaves p empty, so no filter starts with "and".
    const QString q = parts.join(u" and "_s);
    const QString p = q.isEmpty() ? QString() : q + u" and "_s;

    using S = RequestListSearch;
    const QString& t1 = search.text1;
    const QString& t2 = search.text2;
    switch (search.item) {
    case S::Number:
    case S::Recipient:
        if (t1.isEmpty())
            return q;
        // The star joins the text before filterText(), so it falls inside the literal and 12 finds
        // numbers beginning with 12.
        return p + (search.item == S::Number ? u"BrojZahteva"_s : u"SifraKomitenta"_s) + u" like "_s
            + db::filterText(t1 + u'*');
    case S::AmountEquals:
        if (t1.isEmpty())
            return q;
        return p + u"(Iznos="_s + db::filterText(t1) + u')';
    case S::NumberRange:
    case S::AmountRange: {
        const bool number = search.item == S::NumberRange;
        const QString f = number ? u"BrojZahteva"_s : u"Iznos"_s;
        const auto literal = [number](const QString& t) { return number ? numberBound(t) : db::filterText(t); };
        // Both bounds are exclusive: amounts from 100 to 200 leave out 100 and 200 themselves.
        if (!t1.isEmpty() && !t2.isEmpty())
            return p + u'(' + f + u'>' + literal(t1) + u") and ("_s + f + u'<' + literal(t2) + u')';
        if (!t2.isEmpty())
            return p + f + u'<' + literal(t2);
        if (!t1.isEmpty())
            return p + f + u'>' + literal(t1);
        return q;
    }
    // The item is a plain int, so a value outside the enum, such as -1, filters without a search.
    default:
        return q;
    }
}

} // namespace requests
