#include "compensations/ConstantsCheck.h"

#include "compensations/PerDiemTime.h"
#include "compensations/RuleHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <span>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

const QString kCancelled = u"Operacija otkazana."_s;
const QString kCheckBoth = u"Proverite da li ste popunili neophodne vrednosti u konstantama, kao i u popisu kategorija."_s;

bool refuse(const QStringList& lines)
{
    ui::prompter().setBusyCursor(false);
    ui::showMessage(lines.join(u"\r\n"_s));
    return false;
}

QString missingField(const QString& name)
{
    return u"Nije popunjeno polje ["_s + name + u"] u konstantama."_s;
}

/// What the categories `codes` lack: an account, or `category` (when one is given).
QStringList categoryProblems(db::Connection& budzet, std::initializer_list<const char*> codes, const QString& category)
{
    QStringList problems;
    for (const char* c : codes) {
        const QString code = QString::fromLatin1(c);
        const db::ResultSet r = budzet.query(
            u"select konto1, kategorija from zaposleni where Status=\"NaknadeKategorije\" and sifra="_s
            + db::sql::text(code));
        if (r.rows.empty() || r.rows[0][0].toString().isEmpty())
            problems << u"U popisu kategorija nije popunjen konto za šifru "_s + code + u'.';
        else if (!category.isEmpty() && r.rows[0][1].toString() != category)
            problems << u"U popisu kategorija za šifru "_s + code + u" mora biti unesena kategorija ["_s + category
                            + u"]."_s;
    }
    return problems;
}

struct Named {
    const char* column;
    const char* name;
};

/// The fields of `fields` empty in the constants, each named in a line of
/// its own (`asMessage`: the name is the whole line).
QStringList missingFields(const db::Dataset* konst, std::span<const Named> fields, bool asMessage = false)
{
    QStringList missing;
    for (const Named& f : fields)
        if (TextIn(konst, QString::fromLatin1(f.column)).isEmpty())
            missing << (asMessage ? QString::fromUtf8(f.name) : missingField(QString::fromUtf8(f.name)));
    return missing;
}

/// What a kind's settings lack: the categories', the banks' and the
/// constants' problems; `checkBoth` adds the hint to look at both lists.
struct SettingsProblems {
    QStringList categories, banks, fields;
    bool checkBoth = true;
    bool empty() const { return categories.isEmpty() && banks.isEmpty() && fields.isEmpty(); }
};

/// The month's rules of per-diem time, when they cannot count a trip's per
/// diems: none, or the line naming their fault.
QStringList perDiemRuleProblems(const db::Dataset* konst)
{
    const QString problem = PerDiemRulesProblem(PerDiemRulesIn(konst));
    return problem.isEmpty() ? QStringList() : QStringList{problem};
}

SettingsProblems publicTransportProblems(const db::Dataset* konst)
{
    const Named fields[] = {{"StipendijePD", "Stopa poreza na dohodak"},
                            {"Racun1", "Porez na dohodak"},
                            {"StipendijeNIUc", "Neoporezivi iznos (javni prevoz)"},
                            {"Konto1", "Konto 4 (javni prevoz)"}};
    return {{}, {}, missingFields(konst, fields), false};
}

SettingsProblems businessTripProblems(db::Connection& budzet, const db::Dataset* konst)
{
    const Named fields[] = {
        {"StipendijePD", "Nije popunjeno polje [Stopa poreza na dohodak] u konstantama."},
        {"Racun1", "Nije popunjeno polje [Konto Porez na dohodak] u konstantama."},
        {"Konto2", "Nije popunjeno polje - sl.put u zemlji - zahtev [Konto 4 (dnevnica sluzbeni put)] u konstantama."}};
    return {categoryProblems(budzet, {"02NK", "03NK", "04NK"}, u"sl. put u zemlji"_s), {},
            missingFields(konst, fields, true) + perDiemRuleProblems(konst)};
}

/// A private car's: its category's account (its cost is booked and
/// requested on it).
SettingsProblems privateCarProblems(db::Connection& budzet)
{
    return {categoryProblems(budzet, {"05NK"}, QString()), {}, {}};
}

SettingsProblems foreignPerDiemProblems(db::Connection& budzet, const db::Dataset* konst)
{
    const Named banks[] = {{"strRacunKR", "U konstantama nije popunjen račun za banku za proviziju."},
                           {"Racun5", "U konstantama nije popunjen račun za banku (Neto akontacija)."},
                           {"Racun6", "U konstantama nije popunjen račun za banku (Kursna razlika akontacija)."},
                           {"Racun8", "U konstantama nije popunjen račun za banku (Neto obračun)."}};
    QStringList bankProblems;
    for (const Named& b : banks) {
        const QString partner = TextIn(konst, QString::fromLatin1(b.column));
        // The bank the constants name, and its account number: a bank's
        // code is its list's, which another list (the municipalities') may
        // number alike.
        const QString account = partner.isEmpty()
                                    ? QString()
                                    : budzet
                                          .scalar(u"select ziroracun from zaposleni where Status='Banke' and sifra="_s
                                                  + db::sql::text(partner) + u" order by Record limit 1"_s)
                                          .toString();
        if (account.isEmpty())
            bankProblems << QString::fromUtf8(b.name);
    }
    const Named fields[] = {{"Racun2", "Poziv na broj Neto akontacija"},
                            {"Racun3", "Poziv na broj Kursna razlika akontacija"},
                            {"Racun4", "Poziv na broj Neto obračun"},
                            {"strPozivBrojKR", "Poziv na broj provizija"},
                            {"strKontoKR", "Konto provizija"},
                            {"StipendijePD", "Stopa poreza na dohodak"},
                            {"Racun1", "Konto Porez na dohodak"}};
    QStringList fieldProblems = missingFields(konst, fields);
    if (TextIn(konst, u"Konto6"_s).isEmpty())
        fieldProblems << u"Nije popunjeno polje - devizne dnevnice [Konto 4 (dnevnice za sl.put)] u konstantama."_s;
    fieldProblems += perDiemRuleProblems(konst);
    return {categoryProblems(budzet, {"06NK", "07NK", "08NK"}, u"devizne dnevnice"_s), bankProblems, fieldProblems};
}

} // namespace

bool CheckCompensationConstants(shell::TPodaciF& podaci)
{
    return CheckCompensationConstants(podaci, podaci.session().CompensationKind);
}

QString CompensationSettingsRefusal(shell::TPodaciF& podaci, const QString& kind, const QStringList& gaps)
{
    const db::Dataset* konst = podaci.dataset(u"KonstNaknade"_s);
    const SettingsProblems p = kind == u"prevoz"_s   ? publicTransportProblems(konst)
                               : kind == u"put"_s     ? businessTripProblems(podaci.budzet, konst)
                               : kind == u"devizne"_s ? foreignPerDiemProblems(podaci.budzet, konst)
                               : kind == u"automobil"_s ? privateCarProblems(podaci.budzet)
                                                      : SettingsProblems{};
    if (p.empty() && gaps.isEmpty())
        return {};
    QStringList lines = p.categories + p.banks;
    if (!p.banks.isEmpty())
        lines << u"Popunite račun, a zatim generišite obračun."_s;
    lines += p.fields + gaps;
    if (!p.fields.isEmpty() || !gaps.isEmpty())
        lines << kCancelled;
    if (!p.empty() && p.checkBoth)
        lines << kCheckBoth;
    return lines.join(u"\r\n"_s);
}

bool CheckCompensationConstants(shell::TPodaciF& podaci, const QString& kind)
{
    const QString refusal = CompensationSettingsRefusal(podaci, kind);
    return refusal.isEmpty() || refuse({refusal});
}

bool CheckScholarshipConstants(shell::TPodaciF& podaci)
{
    const db::Dataset* konst = podaci.dataset(u"StipendijeKonst"_s);
    // The fourth text lacks its closing bracket, as it always has.
    const Named fields[] = {{"StipendijePD", "Nije popunjeno polje [Stopa poreza na dohodak] u konstantama."},
                            {"Racun9", "Nije popunjeno polje [Porez na dohodak] u konstantama."},
                            {"StipendijeNT", "Nije popunjeno polje [Iznos normiranih troškova] u konstantama."},
                            {"StipendijeNIUc", "Nije popunjeno polje [Neoporezivi iznos stipendije za učenike u konstantama."},
                            {"StipendijeNISt", "Nije popunjeno polje [Neoporezivi iznos stipendije za studente] u konstantama."},
                            {"StipendijeNISp", "Nije popunjeno polje [Neoporezivi iznos stipendije za sportiste] u konstantama."},
                            {"Konto1", "Nije popunjeno polje [Konto rashoda za učenike] u konstantama."},
                            {"Konto2", "Nije popunjeno polje [Konto rashoda za studente] u konstantama."},
                            {"Konto3", "Nije popunjeno polje [Konto rashoda za sportiste] u konstantama."}};
    // The scholarship's first missing field alone, as it always was.
    const QStringList missing = missingFields(konst, fields, true);
    return missing.isEmpty() || refuse({missing.front(), kCancelled});
}

} // namespace compensations
