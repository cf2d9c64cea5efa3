/*
 * Decides whether a request line may be saved by running its texts through an ordered table of
 * checks chosen by the request kind. Each check pairs a predicate with either a field name for the
 * standard message or a complete message of its own. The first predicate that fires supplies the
 * refusal, so the order within a table decides which problem the user hears about first. The
 * tables work on plain texts and touch neither widgets nor datasets.
 */
#include "requests/entry/KindLineChecks.h"

#include "requests/data/LineValidators.h"

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// One check: refused when `fails`, with the message for `name`, or `text`
/// when given.
struct Check {
    // True means the line is wrong, the reverse of a validity test.
    std::function<bool(const KindLineTexts&)> fails;
    QString name;
    // Wins over `name` when not empty. The default lets most entries be written with two values
    // only.
    QString text = {};
};

// Turns a member pointer into a predicate, so one function serves any text of the line. Blanks
// count as content here; the caller has to trim.
std::function<bool(const KindLineTexts&)> empty(QString KindLineTexts::* field)
{
    return [field](const KindLineTexts& t) { return (t.*field).isEmpty(); };
}

// Equal emptiness means both given or both missing. With activity "0001" and project "" the sides
// are false and true, so the line passes.
bool activityAndProjectClash(const KindLineTexts& t)
{
    return t.activity.isEmpty() == t.project.isEmpty();
}

// toInt() gives 0 for a text that is no number, which the lower bound refuses; "13" falls to the
// upper one.
bool isMonth(const QString& text)
{
    return HasDigits(text, 2) && text.toInt() >= 1 && text.toInt() <= 12;
}

const std::vector<Check>& checksOf(int kind)
{
    using T = KindLineTexts;
    static const Check lineNumber{empty(&T::redniBroj), u"Redni broj"_s};
    static const Check account{empty(&T::ek), u"Ekonomska klasifikacija"_s};
    static const Check source{empty(&T::izf), u"Izvor finansiranja"_s};
    static const Check program{empty(&T::program), u"Sifra programa"_s};
    static const Check functional{empty(&T::fk), u"Funkcionalna kalsifikacija"_s};
    static const Check activityOrProject{activityAndProjectClash, {}, kActivityOrProjectRefusal};
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<Check> none;
    // The test for the leading 49 follows the one for an empty account, so a missing account gets
    // the message about the missing field.
    static const std::vector<Check> transfer{
        lineNumber,
        {empty(&T::dk), u"Direktni korisnik"_s},
        {empty(&T::ik), {}, u"Nije pravilno popunjeno polje <Indirektni korisnik.\r\nOperacija otkazana."_s},
        account,
        {[](const T& t) { return !t.ek.startsWith(u"49"_s); }, {},
         u"Polje <Ekonomska klasifikacija> mora da pocinje sa 49.\r\nOperacija otkazana."_s},
        {empty(&T::pek), u"Podekonomska klasifikacija"_s},
        source,
        {empty(&T::pif), u"Podizvor finansiranja"_s},
        {empty(&T::iznos), u"Iznos"_s},
        program,
        functional,
        activityOrProject,
    };
    // The payment date is tested twice under one name: for presence among the amounts, and for its
    // form only after the program codes are in order.
    static const std::vector<Check> commitment{
        lineNumber,
        account,
        {empty(&T::pek), u"Podekonomska klasifikacija"_s},
        source,
        {empty(&T::pif), u"Podizvor finansiranja"_s},
        {empty(&T::iznos), u"Iznos"_s},
        {empty(&T::datumPlacanja), u"Ocekivani datum placanja"_s},
        program,
        functional,
        activityOrProject,
        {[](const T& t) { return !IsDayMonth(t.datumPlacanja); }, u"Ocekivani datum placanja"_s},
        {empty(&T::ek2), u"Konto (klasa 2)"_s},
    };
    // Both directions of the change must be filled in; "0" is enough for the unused one, since
    // only emptiness is tested.
    static const std::vector<Check> appropriationChange{
        lineNumber,
        account,
        {empty(&T::dk), u"Direktni korisnik"_s},
        source,
        {empty(&T::iznos), u"Tekuci iznos aproprijacije"_s},
        {empty(&T::plus), u"Promena - u korist"_s},
        {empty(&T::minus), u"Promena - na teret"_s},
    };
    static const std::vector<Check> quotaChange{
        lineNumber,
        account,
        source,
        {empty(&T::iznos), u"Tekuci iznos kvote"_s},
        {empty(&T::plus), u"Promena - u korist"_s},
        {empty(&T::minus), u"Promena - na teret"_s},
        {[](const T& t) { return !isMonth(t.mesec); }, u"Mesec"_s},
    };
    switch (kind) {
    case 3:
        return transfer;
    case 5:
        return commitment;
    case 7:
        return appropriationChange;
    case 8:
        return quotaChange;
    // A kind without a table gets the empty list and is therefore not refused.
    default:
        return none;
    }
}

} // namespace

QString KindLineRefusal(int kind, const KindLineTexts& line)
{
    for (const Check& c : checksOf(kind))
        if (c.fails(line))
            return c.text.isEmpty() ? u"Nije pravilno popunjeno polje <"_s + c.name + u">.\r\nOperacija otkazana."_s
                                    : c.text;
    return {};
}

} // namespace requests
