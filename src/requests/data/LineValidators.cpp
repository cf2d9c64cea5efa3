/*
 * Checks whether one line of a request is complete and, for most kinds, says what is wrong with
 * it. CodeNames turns a code into its name by queries on `budzet`, and the checks take an empty
 * name as an unknown code. LineFault picks a chain of rules by request kind and stops at the first
 * that fails; IsLineValid only asks whether a fault text came back. Transfer lines have their own
 * check, IsTransferLineValid, which answers yes or no without a reason. The rules read the
 * dataset's current row, so the caller has to be on the right line first.
 */
#include "requests/data/LineValidators.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RequestRecords.h"
#include "requests/data/DraftSession.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

using detail::fieldText;

// The length is compared first, so an empty text passes only for a count of 0. With a count of 2,
// "07" passes, "7" fails on length and "+7" fails in the loop.
bool HasDigits(const QString& text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (!shell::IsDigitChar(c))
            return false;
    return true;
}

bool IsDayMonth(const QString& text)
{
    // The size test has to come first: text[2] on a shorter string would be out of range. Only the
    // form is tested, not the calendar.
    return text.size() == 5 && text[2] == u'.' && HasDigits(text.left(2), 2) && HasDigits(text.mid(3), 2);
}

QString CodeNames::listName(const QString& list, const QString& code) const
{
    // Many lists share this table, so the list's name has to go with the code.
    return shell::FindCodeListName(podaci_.budzet, u"sifrarnicistalni"_s, list, code);
}

QString CodeNames::directUser(const QString& dk) const
{
    // Direct users have a table of their own, hence the empty list name.
    return shell::FindCodeListName(podaci_.budzet, u"mydirkorisnici"_s, {}, dk);
}

// An indirect code counts only under its parent: the inner select finds the direct user's record
// and the outer one matches it against `recgla`. If the direct user is not found, the inner select
// gives NULL, no row matches and the name is empty.
QString CodeNames::indirectUser(const QString& ik, const QString& dk) const
{
    if (ik.isEmpty())
        return {};
    const QString direct = dk.isEmpty() ? ActiveDirectUser(podaci_) : dk;
    podaci_.budzet.ensureConnected();
    return podaci_.budzet
        .scalar(u"select naziv from myindirkorisnici where sifra="_s + db::sql::text(ik)
                + u" and recgla=(select record from mydirkorisnici where sifra="_s + db::sql::text(direct)
                + u" order by record limit 1) limit 1"_s)
        .toString();
}

QString CodeNames::functionalClass(const QString& fk) const
{
    return listName(u"Funkcionalne klasifikacije"_s, fk);
}

// The whole code is compared, so a 3-digit account needs a row of its own in `konta`; a 6-digit
// account that begins with it does not make it known.
QString CodeNames::account(const QString& ek) const
{
    podaci_.budzet.ensureConnected();
    return podaci_.budzet.scalar(u"select naziv from konta where konto="_s + db::sql::text(ek) + u" limit 1"_s)
        .toString();
}

QString CodeNames::source(const QString& izf) const
{
    return listName(u"Izvori finansiranja"_s, izf);
}

QString CodeNames::subSource(const QString& pif) const
{
    return listName(u"Podsifre IF"_s, pif);
}

QString CodeNames::subAccount(const QString& pek) const
{
    return listName(u"Podsifre ek klas"_s, pek);
}

QString CodeNames::lineCodeName(const QString& list, const QString& code) const
{
    // An empty stored form does not yet mean an unknown code. It goes on to the row of zeros, so a
    // blank code is accepted where the list has such a row and refused where it has none.
    const QString stored = schema::CodeForm(schema::CodeKind::LineCode, code);
    if (!stored.isEmpty())
        return listName(list, stored);
    // A line stores a list's code of zeros ("0000", the Treasury's "no
    // project") as no code at all: that row still names it.
    podaci_.budzet.ensureConnected();
    // The pattern takes zeros of any length, "00" as well as "0000"; if a list has several such
    // rows, the lowest record gives the name.
    return podaci_.budzet
        .scalar(u"select naziv from sifrarnicistalni where Sifrarnik="_s + db::sql::text(list)
                + u" and sifra regexp '^0+$' order by record limit 1"_s)
        .toString();
}

QString CodeNames::project(const QString& sp) const
{
    return lineCodeName(u"Sifre projekta"_s, sp);
}

QString CodeNames::activity(const QString& pa) const
{
    return lineCodeName(u"PA"_s, pa);
}

// An account that is not in the chart leaves both flags false, which commitmentRuleHolds treats as
// a refusal.
AccountFlags AccountCommitmentFlags(shell::TPodaciF& podaci, const QString& ek)
{
    podaci.budzet.ensureConnected();
    const db::ResultSet rs =
        podaci.budzet.query(u"select SaPO, BezPO from konta where konto="_s + db::sql::text(ek) + u" limit 1"_s);
    AccountFlags flags;
    if (!rs.rows.empty()) {
        flags.withCommitment = rs.rows.front()[0].toInt() != 0;
        flags.withoutCommitment = rs.rows.front()[1].toInt() != 0;
    }
    return flags;
}

namespace {

/// The commitment rule of a payment without a commitment: an account that
/// does not allow one outright takes it only when it allows payments with a
/// commitment and the line is urgent or within `GranicaObaveza`.
bool commitmentRuleHolds(shell::TPodaciF& podaci, db::Dataset& line)
{
    const AccountFlags flags = AccountCommitmentFlags(podaci, fieldText(line, u"EK"_s));
    if (flags.withoutCommitment)
        return true;
    // With neither flag set, urgency and a small amount do not help.
    if (!flags.withCommitment)
        return false;
    if (line.field(u"hitno"_s).asInteger() != 0)
        return true;
    const db::Dataset* options = podaci.MyOpcije;
    const db::Field* limit = options && options->active() ? options->findField(u"GranicaObaveza"_s) : nullptr;
    // Without open options, or without the field, the ceiling is zero, so a positive amount then
    // passes only on an urgent line. The ceiling itself is allowed: with 1000.00, a line of
    // 1000.00 passes and one of 1000.01 does not.
    const core::Money ceiling = limit ? limit->asMoney() : core::Money();
    return line.field(u"Iznos"_s).asMoney() <= ceiling;
}

/// The commitment line a change line names exists.
bool changedCommitmentLineExists(shell::TPodaciF& podaci, db::Dataset& line)
{
    // The line number is kept as text here but compared as a number below. Text that yields no
    // number means no such line, and no query is made.
    const std::optional<qint64> rb = schema::CommitmentLineNumber(fieldText(line, u"PodRB"_s));
    if (!rb)
        return false;
    podaci.budzet.ensureConnected();
    return !podaci.budzet
                .query(u"select s.record from priloggla5 g, prilogstavke5 s where g.record=s.recfin and g.brojzahteva="_s
                       + db::sql::text(fieldText(line, u"BrojZahteva"_s)) + u" and s.rednibroj="_s + db::sql::integer(*rb)
                       + u" limit 1"_s)
                .empty();
}

} // namespace

namespace {

// Where the lists a line's codes come from are kept (the code-list menu of
// "Šifarnici"), so that a refusal can send the user there.
QString listPlace(const QString& list)
{
    return u"Šifarnici → Sifarnici → "_s + list;
}

} // namespace

QString LineFault(shell::TPodaciF& podaci, int kind, db::Dataset& line)
{
    const CodeNames names(podaci);
    const bool pb = BudgetEdition(podaci) == core::Edition::ProgramBudget;
    const auto t = [&](const char16_t* f) { return fieldText(line, QString::fromUtf16(f)); };
    QString fault;
    // Each rule in turn; the first that fails says what is wrong.
    const auto need = [&fault](bool ok, const QString& why) {
        // The result is handed back so that the caller's && chain stops as well; otherwise the
        // later rules would still run their queries.
        if (!ok && fault.isEmpty())
            fault = why;
        return ok;
    };
    const auto digits = [&](const char16_t* f, int count, const QString& label) {
        // The noun follows the number: 2 gives "cifre", 5 and 6 give "cifara".
        return need(HasDigits(t(f), count),
                    u"polje \"%1\" mora imati %2 %3 (uneto je \"%4\")."_s.arg(label)
                        .arg(count)
                        .arg(count < 5 ? u"cifre"_s : u"cifara"_s, t(f)));
    };
    const auto listed = [&](const QString& name, const QString& label, const char16_t* f, const QString& list) {
        // The name arrives already looked up. Where a rule puts `digits` in front, a malformed
        // code is refused before its query is sent.
        return need(!name.isEmpty(), u"%1 \"%2\" nije u šifarniku \"%3\"; unosi se u %4."_s.arg(
                                         label, t(f), list, listPlace(list)));
    };
    // Only the title shown to the user differs by edition; the lookup in CodeNames::project uses
    // the same list for both.
    const QString projects = pb ? u"Projekti"_s : u"Popis sifri projekata"_s;
    const auto fk = [&] {
        return digits(u"FK", 3, u"Funkcionalna klasifikacija"_s)
            && listed(names.functionalClass(t(u"FK")), u"Funkcionalna klasifikacija"_s, u"FK",
                      u"Popis funkcionalnih klasifikacija"_s);
    };
    const auto account = [&](int count) {
        return digits(u"EK", count, u"Ekonomska klasifikacija"_s)
            && listed(names.account(t(u"EK")), u"Ekonomska klasifikacija"_s, u"EK", u"Popis ekonomskih klasifikacija"_s);
    };
    const auto source = [&] {
        return digits(u"IzF", 2, u"Izvor finansiranja"_s)
            && listed(names.source(t(u"IzF")), u"Izvor finansiranja"_s, u"IzF", u"Popis izvora finansiranja"_s);
    };
    const auto subSource = [&] {
        return digits(u"PIF", 2, u"Podšifra izvora finansiranja"_s)
            && listed(names.subSource(t(u"PIF")), u"Podšifra izvora finansiranja"_s, u"PIF",
                      u"Popis podsifri izvora finansiranja"_s);
    };
    const auto indirect = [&] {
        // No direct user is passed, so the code is sought under the active one, whatever the
        // line's own DK holds.
        return listed(names.indirectUser(t(u"IK")), u"Indirektni korisnik"_s, u"IK", u"Popis indirektnih korisnika"_s);
    };
    const auto direct = [&] {
        return digits(u"DK", 5, u"Direktni korisnik"_s)
            && listed(names.directUser(t(u"DK")), u"Direktni korisnik"_s, u"DK", u"Popis direktnih korisnika"_s);
    };
    const auto project = [&] {
        return listed(names.project(t(u"SP")), u"Projekat"_s, u"SP", projects);
    };
    // The program-budget edition's lines of kinds 1, 5 and 6 name a program
    // activity or a project (their entry forms ask for one of them); the
    // standard edition's name a project.
    const auto activityOrProject = [&] {
        // The activity is asked for only when the project is unknown and the edition is the
        // program-budget one.
        const bool ok = !names.project(t(u"SP")).isEmpty() || (pb && !names.activity(t(u"PASifra")).isEmpty());
        return need(ok, pb ? u"nije izabrana ni programska aktivnost ni projekat (unose se u %1 i %2)."_s.arg(
                                 listPlace(u"Programske aktivnosti"_s), listPlace(projects))
                           : u"projekat \"%1\" nije u šifarniku \"%2\"; unosi se u %3."_s.arg(t(u"SP"), projects,
                                                                                              listPlace(projects)));
    };
    const auto commitmentRule = [&] {
        return need(commitmentRuleHolds(podaci, line),
                    u"konto \"%1\" se plaća uz preuzetu obavezu: bez nje samo hitno ili do granice obaveza iz opcija."_s
                        .arg(t(u"EK")));
    };
    const auto dayMonth = [&] {
        return need(IsDayMonth(t(u"DatumPlacanja")),
                    u"datum plaćanja \"%1\" nije u obliku dd.mm."_s.arg(t(u"DatumPlacanja")));
    };
    const auto spending = [&] {
        // Only the first digit counts, so the rule serves the 4-digit accounts of kind 8 as well
        // as the 6-digit ones of kind 6.
        const QString ek = t(u"EK");
        return need(ek.startsWith(u'4') || ek.startsWith(u'5') || ek.startsWith(u'6'),
                    u"ekonomska klasifikacija \"%1\" nije rashod ni izdatak (klase 4, 5 i 6)."_s.arg(ek));
    };
    // The chains' results are dropped, since `need` has already put the text in `fault`. The order
    // of the terms decides which fault the user sees when several apply.
    switch (kind) {
    // The commitment rule stands after account(6), so the account is known to be in the chart when
    // its flags are read.
    case 1:
        (void)(indirect() && fk() && account(6) && commitmentRule() && digits(u"PEK", 2, u"Podšifra ekonomske klasifikacije"_s)
               && source() && subSource() && activityOrProject());
        break;
    case 4:
        (void)(direct() && need(!line.field(u"RokZaPlacanje"_s).isNull(), u"nije unet rok za plaćanje."_s)
               && need(!t(u"Razlog").isEmpty(), u"nije unet razlog."_s) && digits(u"BrojZahteva", 6, u"Broj zahteva"_s));
        break;
    case 5:
        (void)(fk() && account(6) && digits(u"PEK", 2, u"Podšifra ekonomske klasifikacije"_s) && source() && subSource()
               && activityOrProject() && dayMonth());
        break;
    // `spending` comes before account(6), so an account of class 3 is reported as not being an
    // expense, even if its length is wrong too.
    case 6:
        (void)(need(changedCommitmentLineExists(podaci, line),
                    u"stavka %1 obaveze %2 ne postoji."_s.arg(t(u"PodRB"), t(u"BrojZahteva")))
               && digits(u"BrojZahteva", 6, u"Broj zahteva"_s) && digits(u"PodRB", 2, u"Redni broj obaveze"_s) && indirect()
               && fk() && spending() && account(6) && digits(u"PEK", 2, u"Podšifra ekonomske klasifikacije"_s) && source()
               && subSource() && activityOrProject() && dayMonth());
        break;
    // front() needs a text that is not empty, which account(3) has proved by then. Digits compare
    // in order, so "311" passes and "291" does not.
    case 7:
        (void)(direct() && fk() && account(3)
               && need(t(u"EK").front() >= u'3', u"ekonomska klasifikacija \"%1\" nije iz klasa 3 do 9."_s.arg(t(u"EK")))
               && source()
               // The standard edition asks a known project too.
               && (pb || project()));
        break;
    // The 4-digit account is tested for form and class only, not looked up in the chart.
    case 8:
        (void)(fk() && digits(u"EK", 4, u"Ekonomska klasifikacija"_s) && spending() && source() && project()
               && digits(u"Mesec", 2, u"Mesec"_s));
        break;
    // A kind without a case leaves `fault` empty, so its lines count as complete.
    default:
        break;
    }
    return fault;
}

// Runs the full chain, queries included, so the yes or no here always agrees with the text
// LineFault gives.
bool IsLineValid(shell::TPodaciF& podaci, int kind, db::Dataset& line)
{
    return LineFault(podaci, kind, line).isEmpty();
}

bool IsTransferLineValid(shell::TPodaciF& podaci, db::Dataset& line)
{
    const CodeNames names(podaci);
    const QString dk = fieldText(line, u"DK"_s);
    const QString ek = fieldText(line, u"EK"_s);
    const QString fk = fieldText(line, u"FK"_s);
    const QString izf = fieldText(line, u"IzF"_s);
    const QString pif = fieldText(line, u"PIF"_s);
    // The indirect user is sought under the line's own DK. That code has passed the five-digit
    // test by then, so indirectUser cannot fall back to the active direct user. The digit tests on
    // FK, EK, IzF and PIF likewise stand before their lookups, and PEK is tested for form only.
    return HasDigits(dk, 5) && !names.directUser(dk).isEmpty()
        && !names.indirectUser(fieldText(line, u"IK"_s), dk).isEmpty() && HasDigits(fk, 3)
        && !names.functionalClass(fk).isEmpty() && HasDigits(ek, 6) && !names.account(ek).isEmpty()
        && (ek.startsWith(u"494"_s) || ek.startsWith(u"495"_s) || ek.startsWith(u"496"_s))
        && HasDigits(fieldText(line, u"PEK"_s), 2) && HasDigits(izf, 2) && !names.source(izf).isEmpty()
        && HasDigits(pif, 2) && !names.subSource(pif).isEmpty() && !names.project(fieldText(line, u"SP"_s)).isEmpty();
}

} // namespace requests
