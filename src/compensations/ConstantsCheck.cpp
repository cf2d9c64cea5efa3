/*
 * Finds which settings of a compensation kind are still empty and words them as a refusal. One
 * function per kind collects its problems into `SettingsProblems`; `CompensationSettingsRefusal`
 * picks that function by the kind and lists the problems under the menu path of the window where
 * they are entered. The refusal functions only build text; showing it is left to the check
 * functions, which go through `refuse`. Constants are read from the current row of a dataset of
 * `podaci`, so that row must be in place before a check is called, while categories and banks are
 * queried from the database each time.
 */
#include "compensations/ConstantsCheck.h"

#include "codelists/KonstanteF.h"
#include "compensations/PerDiemTime.h"
#include "compensations/RuleHelpers.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/RequestDatasets.h"
#include "shell/MenuPlace.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"


using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Closes the refusals built here. It has no line break of its own, so it must be joined as a
// separate line or follow an explicit break.
const QString kCancelled = u"Operacija otkazana."_s;

// Always answers false, so a check can show its message and give its answer in one return
// statement.
bool refuse(const QStringList& lines)
{
    // The busy cursor goes off before the message, since the user has to answer it; it is not
    // switched on again afterwards.
    ui::prompter().setBusyCursor(false);
    ui::showMessage(lines.join(u"\r\n"_s));
    return false;
}

/// The menu items of a compensation kind's windows: its constants, its
/// cost categories and its permanent employees.
struct KindWindows {
    const char* kind;
    const char* constants;
    const char* categories;
    const char* employees;
};

// The item names are lookup keys for `shell::MenuPlace`, so their uneven spelling must be kept.
// Their trailing numbers do not line up across a row: "put" has constants ending in 1 but
// employees ending in 2.
const KindWindows kKindWindows[] = {
    {"prevoz", "Konstantepotrebneyanaknadetroskova1", "popiskategorijanaknadatroskova1", "Popisstalnozaposlenih1"},
    {"put", "Konstantepotrebnezanaknadetroskova1", "Prevozujavnomsaobracaju1", "Popisstalnozaposlenih2"},
    {"automobil", "Konstantepotrebnezanaknadetroskova2", "Prevozujavnomsaobracaju2", "Popisstalnozaposlenih3"},
    {"devizne", "MenuItem170", "MenuItem171", "MenuItem35"},
};

// Answers a pointer into the static table, or null for a kind it does not list, the empty one
// included; the caller has to test it.
const KindWindows* windowsOf(const QString& kind)
{
    for (const KindWindows& w : kKindWindows)
        if (kind == QString::fromLatin1(w.kind))
            return &w;
    return nullptr;
}

// The path is looked up under the policy of the edition in use, so one item may be named
// differently in two editions.
QString placeOf(shell::TPodaciF& podaci, const char* item)
{
    return shell::MenuPlace(edition::Policy(requests::RequestEditionOf(podaci)), QString::fromLatin1(item));
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

/// The label of the compensation constant `column` as the window shows it.
QString constantLabel(const char* column)
{
    return quoted(codelists::ConstantsFieldLabel(codelists::ConstantsMode::Compensations, QString::fromLatin1(column)));
}

/// What the categories `codes` lack: an account, or `category`; each on a
/// line of its own.
QStringList categoryProblems(db::Connection& budzet, const QStringList& codes, const QString& category)
{
    QStringList problems;
    for (const QString& code : codes) {
        // One query per code, of which only the first row is read. The lists checked are three
        // codes at most for the settings, or the categories of a single document.
        const db::ResultSet r = budzet.query(
            u"select konto1, kategorija from zaposleni where Status=\"NaknadeKategorije\" and sifra="_s
            + db::sql::text(code));
        // A code missing from the list is reported just like one with an empty account. The group
        // is looked at only once the account is there, so a code gives at most one line: "02NK"
        // with no account and a wrong group is named for its account alone.
        if (r.rows.empty() || r.rows[0][0].toString().isEmpty())
            problems << u"- šifra "_s + code + u": nije popunjen \"Konto\"."_s;
        else if (!category.isEmpty() && r.rows[0][1].toString() != category)
            problems << u"- šifra "_s + code + u": \"Kategorija\" mora biti ["_s + category + u"]."_s;
    }
    return problems;
}

/// The compensation constants of `columns` empty in `konst`, each named by
/// its label on a line of its own.
QStringList missingFields(const db::Dataset* konst, std::initializer_list<const char*> columns)
{
    // The lines come out in the order of `columns`, which is therefore the order the user reads
    // them in.
    QStringList missing;
    for (const char* column : columns)
        if (TextIn(konst, QString::fromLatin1(column)).isEmpty())
            missing << u"- nije popunjeno polje "_s + constantLabel(column) + u'.';
    return missing;
}

/// What a kind's settings lack: the categories', the banks' and the
/// constants' problems.
struct SettingsProblems {
    // Kept in three lists because they are not entered in one place: categories have their own
    // window, while banks and fields belong to the constants' window.
    QStringList categories, banks, fields;
    bool empty() const { return categories.isEmpty() && banks.isEmpty() && fields.isEmpty(); }
};

/// The month's rules of per-diem time, when they cannot count a trip's per
/// diems: none, their fields by their labels when none is filled, or the
/// line naming their fault.
QStringList perDiemRuleProblems(const db::Dataset* konst)
{
    // Three empty rules are treated as not entered yet and named by their fields. As soon as one
    // is filled, `PerDiemRulesProblems` judges the set as a whole and words the fault itself.
    const PerDiemRules rules = PerDiemRulesIn(konst);
    if (rules.none.isEmpty() && rules.half.isEmpty() && rules.whole.isEmpty())
        return {u"- nije popunjeno polje "_s + constantLabel("Konto3") + u'.',
                u"- nije popunjeno polje "_s + constantLabel("konto7") + u'.',
                u"- nije popunjeno polje "_s + constantLabel("konto8") + u'.'};
    QStringList problems = PerDiemRulesProblems(rules);
    for (QString& line : problems)
        line.prepend(u"- "_s);
    return problems;
}

SettingsProblems publicTransportProblems(const db::Dataset* konst)
{
    // Commuting has no category or bank to check, so those two lists stay empty.
    return {{}, {}, missingFields(konst, {"StipendijePD", "Racun1", "StipendijeNIUc", "Konto1"})};
}

SettingsProblems businessTripProblems(db::Connection& budzet, const db::Dataset* konst)
{
    // The three categories need an account and also the business-trip group, because
    // `CheckCostItem` refuses an item of "put" whose category is in another group. The hour rules
    // join the fields, as both are filled in the constants' window.
    return {categoryProblems(budzet, {u"02NK"_s, u"03NK"_s, u"04NK"_s}, u"sl. put u zemlji"_s), {},
            missingFields(konst, {"StipendijePD", "Racun1", "Konto2"}) + perDiemRuleProblems(konst)};
}

/// A private car's: its category's account (its cost is booked and
/// requested on it).
SettingsProblems privateCarProblems(db::Connection& budzet)
{
    // The empty group switches off the group test, leaving only the account test.
    return {categoryProblems(budzet, {u"05NK"_s}, QString()), {}, {}};
}

SettingsProblems foreignPerDiemProblems(db::Connection& budzet, const db::Dataset* konst)
{
    // Each of the four bank fields gives at most one line: either no bank is chosen, or the chosen
    // one has no account number. A code that is not in the bank list falls under the second case,
    // because the query then yields an empty text.
    QStringList bankProblems;
    for (const char* column : {"strRacunKR", "Racun5", "Racun6", "Racun8"}) {
        const QString partner = TextIn(konst, QString::fromLatin1(column));
        // The bank the constants name, and its account number: a bank's
        // code is its list's, which another list (the municipalities') may
        // number alike.
        const QString account = partner.isEmpty()
                                    ? QString()
                                    : budzet
                                          .scalar(u"select ziroracun from zaposleni where Status='Banke' and sifra="_s
                                                  + db::sql::text(partner) + u" order by Record limit 1"_s)
                                          .toString();
        if (partner.isEmpty())
            bankProblems << u"- nije izabrana banka u polju "_s + constantLabel(column) + u'.';
        else if (account.isEmpty())
            bankProblems << u"- banka ["_s + partner + u"] iz polja "_s + constantLabel(column) + u" nema račun."_s;
    }
    return {categoryProblems(budzet, {u"06NK"_s, u"07NK"_s, u"08NK"_s}, u"devizne dnevnice"_s), bankProblems,
            missingFields(konst, {"Racun2", "Racun3", "Racun4", "strPozivBrojKR", "strKontoKR", "StipendijePD",
                                  "Racun1", "Konto6"})
                + perDiemRuleProblems(konst)};
}

} // namespace

// The kind is tested before the table row is used, so an unknown kind gives an empty path instead
// of a null access.
QString CompensationWindowPlace(shell::TPodaciF& podaci, const QString& kind, CompensationWindow window)
{
    const KindWindows* w = windowsOf(kind);
    if (!w)
        return {};
    return placeOf(podaci, window == CompensationWindow::Constants    ? w->constants
                           : window == CompensationWindow::Categories ? w->categories
                                                                      : w->employees);
}

bool CheckCompensationConstants(shell::TPodaciF& podaci)
{
    return CheckCompensationConstants(podaci, podaci.session().CompensationKind);
}

// Does not look at the constant itself: the caller has already found it empty, and the text is
// built in any case.
QString MissingConstantRefusal(shell::TPodaciF& podaci, const QString& kind, const QString& column)
{
    return u"Nije popunjeno polje \""_s
        + codelists::ConstantsFieldLabel(codelists::ConstantsMode::Compensations, column) + u"\" u "_s
        + CompensationWindowPlace(podaci, kind, CompensationWindow::Constants) + u" (za mesec obračuna).\r\n"_s
        + kCancelled;
}

QString PerDiemRulesRefusal(shell::TPodaciF& podaci, const QString& kind)
{
    const QStringList problems = perDiemRuleProblems(&codelists::CompensationConstants(podaci));
    if (problems.isEmpty())
        return {};
    // The heading, the problems and the closing line are put in one list before joining, so that
    // each stands on its own line.
    return (QStringList{u"U "_s + CompensationWindowPlace(podaci, kind, CompensationWindow::Constants)
                        + u" (za mesec obračuna):"_s}
            + problems + QStringList{kCancelled})
        .join(u"\r\n"_s);
}

QString CompensationSettingsRefusal(shell::TPodaciF& podaci, const QString& kind, const QStringList& gaps)
{
    const db::Dataset* konst = podaci.dataset(u"KonstNaknade"_s);
    // A kind outside the four yields no problems, so only `gaps` can refuse it. The branch for
    // "automobil" never reads the constants, which is why an unfilled month does not stop a
    // private car.
    const SettingsProblems p = kind == u"prevoz"_s   ? publicTransportProblems(konst)
                               : kind == u"put"_s     ? businessTripProblems(podaci.budzet, konst)
                               : kind == u"devizne"_s ? foreignPerDiemProblems(podaci.budzet, konst)
                               : kind == u"automobil"_s ? privateCarProblems(podaci.budzet)
                                                      : SettingsProblems{};
    // Gaps alone are enough for a refusal, even when every setting is filled.
    if (p.empty() && gaps.isEmpty())
        return {};
    // Each window named once, by the way its menu reaches it, with what it
    // lacks under it.
    QStringList lines;
    if (!p.categories.isEmpty())
        lines << u"U "_s + CompensationWindowPlace(podaci, kind, CompensationWindow::Categories) + u':' << p.categories;
    // Banks and fields share one heading, because the same window holds both; the heading is left
    // out when both lists are empty.
    if (!p.banks.isEmpty() || !p.fields.isEmpty()) {
        lines << u"U "_s + CompensationWindowPlace(podaci, kind, CompensationWindow::Constants)
                + u" (za mesec obračuna):"_s
              << p.banks << p.fields;
        // Only a bank problem adds the reminder to fill in the account and generate again.
        if (!p.banks.isEmpty())
            lines << u"Popunite račun, a zatim generišite obračun."_s;
    }
    // The gaps get no heading here, so each must be a complete line as the caller passes it.
    lines += gaps;
    lines << kCancelled;
    return lines.join(u"\r\n"_s);
}

QString CostCategoryAccountRefusal(shell::TPodaciF& podaci, const QString& kind, qint64 item)
{
    // Distinct codes keep a category used by several cost rows from being named twice. A document
    // without cost rows gives no codes and so no refusal; callers test for that themselves.
    QStringList codes;
    for (const auto& r : podaci.budzet
                             .query(u"select distinct SifraNaknade from naknadetroskovi where RecGla="_s
                                    + db::sql::integer(item) + u" order by SifraNaknade"_s)
                             .rows)
        codes << r[0].toString();
    // No group is asked for here: booking needs the account, and the group was a matter for
    // entering the item.
    const QStringList problems = categoryProblems(podaci.budzet, codes, QString());
    if (problems.isEmpty())
        return {};
    return (QStringList{u"U "_s + CompensationWindowPlace(podaci, kind, CompensationWindow::Categories) + u':'}
            + problems + QStringList{kCancelled})
        .join(u"\r\n"_s);
}

bool CheckCompensationConstants(shell::TPodaciF& podaci, const QString& kind)
{
    // The text already holds its line breaks, so it goes to `refuse` as a single line. With an
    // empty text the right side is not evaluated and no message appears.
    const QString refusal = CompensationSettingsRefusal(podaci, kind);
    return refusal.isEmpty() || refuse({refusal});
}

bool CheckScholarshipConstants(shell::TPodaciF& podaci)
{
    // The loop returns at the first empty column, so the order of the list decides which field the
    // user is told about: with "Racun9" and "Konto3" both empty, only "Racun9" is named.
    const db::Dataset* konst = podaci.dataset(u"StipendijeKonst"_s);
    // The scholarship's first missing field alone, as it always was.
    for (const char* column : {"StipendijePD", "Racun9", "StipendijeNT", "StipendijeNIUc", "StipendijeNISt",
                               "StipendijeNISp", "Konto1", "Konto2", "Konto3"})
        if (TextIn(konst, QString::fromLatin1(column)).isEmpty())
            return refuse({u"Nije popunjeno polje \""_s
                               + codelists::ConstantsFieldLabel(codelists::ConstantsMode::Scholarships,
                                                                QString::fromLatin1(column))
                               + u"\" u "_s + placeOf(podaci, "Konstantepotrebnezaobracunstipendija1") + u'.',
                           kCancelled});
    return true;
}

} // namespace compensations
