/*
 * Counts the per diems of a trip from its two moments and three text rules on the time left over
 * after the full days. The rule texts are parsed into comparisons and must together cover every
 * minute of a day. The functions that report problems and the one that counts share that parser,
 * so they judge a filled-in rule set the same way. PerDiemCount checks the rules itself and needs
 * no earlier call.
 */
#include "compensations/PerDiemTime.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

enum class Cmp { Less, LessEqual, Greater, GreaterEqual };

/// One rule: remainder `op` hours, and for a two-sided rule also hours
/// `lowOp` remainder.
struct TimeRule {
    Cmp op = Cmp::Less;
    int hours = 0;
    std::optional<Cmp> lowOp;
    int lowHours = 0;

    bool holds(int minutes) const
    {
        if (!compare(minutes, op, hours * 60))
            return false;
        // The lower bound is compared with its hours on the left, as it is written: "8<=d<12"
        // means 480 <= minutes and minutes < 720, so 8:00 holds and 12:00 does not.
        return !lowOp || compare(lowHours * 60, *lowOp, minutes);
    }

    static bool compare(int a, Cmp c, int b)
    {
        switch (c) {
        case Cmp::Less:
            return a < b;
        case Cmp::LessEqual:
            return a <= b;
        case Cmp::Greater:
            return a > b;
        case Cmp::GreaterEqual:
            return a >= b;
        }
        return false;
    }
};

Cmp cmpOf(const QString& text)
{
    if (text == u"<"_s)
        return Cmp::Less;
    if (text == u"<="_s)
        return Cmp::LessEqual;
    if (text == u">"_s)
        return Cmp::Greater;
    // The patterns in parseRule let through four operators only, so what is left here is >=.
    return Cmp::GreaterEqual;
}

const QString kOp = u"(<=|<|>=|>)"_s;

std::optional<TimeRule> parseRule(const QString& text, bool twoSided)
{
    static const QRegularExpression oneSide(u"^[dD]"_s + kOp + u"([0-9]{1,2})$"_s);
    static const QRegularExpression twoSides(u"^([0-9]{1,2})"_s + kOp + u"[dD]"_s + kOp + u"([0-9]{1,2})$"_s);
    TimeRule r;
    if (twoSided) {
        const QRegularExpressionMatch m = twoSides.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        r.lowHours = m.captured(1).toInt();
        r.lowOp = cmpOf(m.captured(2));
        r.op = cmpOf(m.captured(3));
        r.hours = m.captured(4).toInt();
        if (r.lowHours >= 24)
            return std::nullopt;
    } else {
        const QRegularExpressionMatch m = oneSide.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        r.op = cmpOf(m.captured(1));
        r.hours = m.captured(2).toInt();
    }
    // Two digits allow up to 99, while the remainder never reaches 24 hours, so larger bounds are
    // refused.
    if (r.hours >= 24)
        return std::nullopt;
    return r;
}

struct ParsedRules {
    TimeRule none, half, whole;
};

/// The parsed rules, or in `problems` every reason why they cannot count:
/// each rule not in its form, by its label and with an example of the form;
/// only rules that all read have their cover checked.
std::optional<ParsedRules> parseRules(const PerDiemRules& rules, QStringList& problems)
{
    struct Slot {
        const QString* text;
        const char* label;
        bool twoSided;
        const char* example;
        TimeRule* out;
    };
    ParsedRules p;
    const Slot slots[] = {{&rules.none, "'0' dnevnica", false, "d<8", &p.none},
                          {&rules.half, "'1/2' dnevnice", true, "8<=d<12", &p.half},
                          {&rules.whole, "'1' dnevnica", false, "d>=12", &p.whole}};
    for (const Slot& s : slots) {
        const std::optional<TimeRule> r = parseRule(*s.text, s.twoSided);
        if (!r) {
            problems << u"Pravilo za "_s + QString::fromUtf8(s.label) + u" ["_s + *s.text
                            + u"] nije ispravno: upišite ga u obliku "_s + QString::fromLatin1(s.example)
                            + u", celim satima manjim od 24, bez minuta i razmaka."_s;
            continue;
        }
        *s.out = *r;
    }
    if (!problems.isEmpty())
        return std::nullopt;
    // Trying all 1440 minutes finds gaps whatever the operators are: "d<8", "8<d<12" and "d>=12"
    // leave out 8:00. Only the first gap is reported, and overlapping rules are accepted.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        if (!p.none.holds(minute) && !p.half.holds(minute) && !p.whole.holds(minute)) {
            problems << u"Pravila za dnevnice ne pokrivaju ostatak vremena "_s + QString::number(minute / 60) + u':'
                            + QString::number(minute % 60).rightJustified(2, u'0')
                            + u": zajedno moraju pokriti vreme od 0:00 do 23:59."_s;
            return std::nullopt;
        }
    }
    return p;
}

bool allEmpty(const PerDiemRules& rules)
{
    return rules.none.isEmpty() && rules.half.isEmpty() && rules.whole.isEmpty();
}

const QString kCancelledLine = u"\r\nOperacija otkazana."_s;

} // namespace

QStringList PerDiemRulesProblems(const PerDiemRules& rules)
{
    if (allEmpty(rules))
        return {u"U konstantama za naknade nisu popunjena pravila za obračun dnevnica."_s};
    QStringList problems;
    parseRules(rules, problems);
    return problems;
}

QString PerDiemRulesProblem(const PerDiemRules& rules)
{
    return PerDiemRulesProblems(rules).join(u"\r\n"_s);
}

QString CheckPerDiemRules(const PerDiemRules& rules)
{
    // Wholly blank rules pass here, though PerDiemRulesProblems reports them and PerDiemCount
    // refuses them. A partly blank set does not pass.
    if (allEmpty(rules))
        return {};
    const QString problem = PerDiemRulesProblem(rules);
    return problem.isEmpty() ? problem : problem + kCancelledLine;
}

double PerDiemCount(const QDateTime& departure, const QDateTime& arrival, const PerDiemRules& rules)
{
    QStringList problems;
    // All-blank rules are not parsed; the throw below takes the text for either case from
    // PerDiemRulesProblem.
    const std::optional<ParsedRules> p = allEmpty(rules) ? std::nullopt : parseRules(rules, problems);
    if (!p)
        throw std::invalid_argument((PerDiemRulesProblem(rules) + kCancelledLine).toStdString());
    // Whole minutes of the trip by the clock on the wall (a change to summer
    // time shortens no trip), counted down, whichever moment comes first.
    auto wall = [](const QDateTime& t) { return QDateTime(t.date(), t.time(), QTimeZone::utc()); };
    qint64 seconds = wall(departure).secsTo(wall(arrival));
    if (seconds < 0)
        seconds = -seconds;
    // A trip from the 1st at 8:00 to the 3rd at 17:30 is 3450 minutes: 2 days and 570 left over,
    // which "8<=d<12" makes 2.5. Seconds beyond the full minute are dropped.
    const qint64 minutes = seconds / 60;
    const qint64 days = minutes / (24 * 60);
    const int remainder = static_cast<int>(minutes % (24 * 60));
    double count = static_cast<double>(days);
    // The checks run from none to whole and a later match overwrites an earlier one, so where
    // rules overlap the larger count wins. The cover check in parseRules means that at least one
    // matches.
    if (p->none.holds(remainder))
        count = static_cast<double>(days);
    if (p->half.holds(remainder))
        count = static_cast<double>(days) + 0.5;
    if (p->whole.holds(remainder))
        count = static_cast<double>(days) + 1;
    return count;
}

} // namespace compensations
