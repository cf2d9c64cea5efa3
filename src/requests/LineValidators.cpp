/*
 * Checks a stored request line field by field, with a rule set for each kind. CodeNames turns a
 * code into its name through the database, and an empty name means the code is unknown, so most
 * rules pair a shape test with a look-up. IsLineValid picks the rules by kind, and
 * IsTransferLineValid holds those of transfer lines. The conditions are chained, so the first
 * failure ends the check and spares the later queries; put new shape tests before the look-ups
 * that rely on them.
 */
#include "requests/LineValidators.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "requests/BudgetChecks.h"
#include "requests/RequestRecords.h"
#include "requests/DraftSession.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

using detail::fieldText;

// Exactly `count` digits are needed: with 2, "07" passes and "7" does not. Leading zeros therefore
// matter in every code.
bool HasDigits(const QString& text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (!shell::IsDigitChar(c))
            return false;
    return true;
}

// Tests the form and not the calendar. The length comes first so that the index 2 exists.
bool IsDayMonth(const QString& text)
{
    return text.size() == 5 && text[2] == u'.' && HasDigits(text.left(2), 2) && HasDigits(text.mid(3), 2);
}

QString CodeNames::listName(const QString& list, const QString& code) const
{
    // The lists share one table, and the list name tells their rows apart; the names passed below
    // must match the stored ones exactly.
    return shell::FindCodeListName(podaci_.budzet, u"sifrarnicistalni"_s, list, code);
}

QString CodeNames::directUser(const QString& dk) const
{
    return shell::FindCodeListName(podaci_.budzet, u"mydirkorisnici"_s, {}, dk);
}

QString CodeNames::indirectUser(const QString& ik, const QString& dk) const
{
    // An empty code is answered without a query.
    if (ik.isEmpty())
        return {};
    // Without a direct user the active one is meant. Callers that check another user's line must
    // pass a non-empty `dk`, or the code is searched under the wrong owner.
    const QString direct = dk.isEmpty() ? ActiveDirectUser(podaci_) : dk;
    podaci_.budzet.ensureConnected();
    // Indirect codes are looked up within one direct user, as the same code may occur under
    // several. If the direct code has more than one row, the lowest record decides. No match gives
    // a null scalar and so empty text.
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

QString CodeNames::account(const QString& ek) const
{
    podaci_.budzet.ensureConnected();
    // Accounts have their own table, so this does not go through listName.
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

QString CodeNames::project(const QString& sp) const
{
    return listName(u"Sifre projekta"_s, sp);
}

QString CodeNames::activity(const QString& pa) const
{
    return listName(u"PA"_s, pa);
}

// The two flags are independent: an account may allow payments with a commitment, without one,
// both or neither.
AccountFlags AccountCommitmentFlags(shell::TPodaciF& podaci, const QString& ek)
{
    podaci.budzet.ensureConnected();
    const db::ResultSet rs =
        podaci.budzet.query(u"select SaPO, BezPO from konta where konto="_s + db::sql::text(ek) + u" limit 1"_s);
    AccountFlags flags;
    // An unknown account leaves the flags at their defaults. The row's positions follow the
    // select: SaPO, then BezPO.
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
    // The order matters: an account open to payments without a commitment passes at once, and one
    // that allows neither form fails before urgency or amount can help it.
    const AccountFlags flags = AccountCommitmentFlags(podaci, fieldText(line, u"EK"_s));
    if (flags.withoutCommitment)
        return true;
    if (!flags.withCommitment)
        return false;
    if (line.field(u"hitno"_s).asInteger() != 0)
        return true;
    const db::Dataset* options = podaci.MyOpcije;
    // The options dataset may be absent or closed, so both are tested before the field is sought.
    const db::Field* limit = options && options->active() ? options->findField(u"GranicaObaveza"_s) : nullptr;
    const core::Money ceiling = limit ? limit->asMoney() : core::Money();
    // The limit itself is still allowed: with GranicaObaveza 5000, an Iznos of 5000 passes and
    // 5000.01 does not. Without the option the ceiling is the default amount.
    return line.field(u"Iznos"_s).asMoney() <= ceiling;
}

/// The commitment line a change line names exists.
bool changedCommitmentLineExists(shell::TPodaciF& podaci, db::Dataset& line)
{
    bool ok = false;
    const qint64 rb = fieldText(line, u"PodRB"_s).toLongLong(&ok);
    // Text that is not a number ends the check here, so no query runs with a made-up 0.
    if (!ok)
        return false;
    podaci.budzet.ensureConnected();
    // Header and line are joined in the stored tables, not the drafts. PodRB "03" is compared as
    // 3.
    return !podaci.budzet
                .query(u"select s.record from priloggla5 g, prilogstavke5 s where g.record=s.recfin and g.brojzahteva="_s
                       + db::sql::text(fieldText(line, u"BrojZahteva"_s)) + u" and s.rednibroj="_s + db::sql::integer(rb)
                       + u" limit 1"_s)
                .empty();
}

} // namespace

bool IsLineValid(shell::TPodaciF& podaci, int kind, db::Dataset& line)
{
    const CodeNames names(podaci);
    // Reads a field of this line as text, which keeps the rules below short.
    const auto t = [&](const char16_t* f) { return fieldText(line, QString::fromUtf16(f)); };
    const auto known = [](const QString& name) { return !name.isEmpty(); };
    // The program-budget edition's lines of kinds 1, 5 and 6 name a program
    // activity or a project (their entry forms ask for one of them); the
    // standard edition's name a project.
    const auto activityOrProject = [&] {
        // A known project is enough in both editions; the activity is looked up only when the
        // project fails and the edition is the program-budget one.
        return known(names.project(t(u"SP")))
            || (BudgetEdition(podaci) == core::Edition::ProgramBudget && known(names.activity(t(u"PASifra"))));
    };
    switch (kind) {
    case 1:
        // The indirect user is sought under the active direct user, since no `dk` is passed. The
        // commitment rule comes after the account look-up, so it sees only known accounts. PEK is
        // checked for its two digits alone.
        return known(names.indirectUser(t(u"IK"))) && HasDigits(t(u"FK"), 3) && known(names.functionalClass(t(u"FK")))
            && HasDigits(t(u"EK"), 6) && known(names.account(t(u"EK"))) && commitmentRuleHolds(podaci, line)
            && HasDigits(t(u"PEK"), 2) && HasDigits(t(u"IzF"), 2) && known(names.source(t(u"IzF")))
            && HasDigits(t(u"PIF"), 2) && known(names.subSource(t(u"PIF"))) && activityOrProject();
    case 4:
        // Needs a five-digit known direct user, a payment deadline, a reason and a six-digit
        // request number; no budget codes are involved.
        return HasDigits(t(u"DK"), 5) && known(names.directUser(t(u"DK"))) && !line.field(u"RokZaPlacanje"_s).isNull()
            && !t(u"Razlog").isEmpty() && HasDigits(t(u"BrojZahteva"), 6);
    case 5:
        // Much like kind 1, but without the indirect user and the commitment rule, and with a day
        // and month of payment.
        return HasDigits(t(u"FK"), 3) && known(names.functionalClass(t(u"FK"))) && HasDigits(t(u"EK"), 6)
            && known(names.account(t(u"EK"))) && HasDigits(t(u"PEK"), 2) && HasDigits(t(u"IzF"), 2)
            && known(names.source(t(u"IzF"))) && HasDigits(t(u"PIF"), 2) && known(names.subSource(t(u"PIF")))
            && activityOrProject() && IsDayMonth(t(u"DatumPlacanja"));
    case 6: {
        const QString ek = t(u"EK");
        // The commitment line is sought first, so a change that names none fails before the other
        // look-ups. The account must be in class 4, 5 or 6: "421111" can pass, "311111" cannot.
        return changedCommitmentLineExists(podaci, line) && HasDigits(t(u"BrojZahteva"), 6) && HasDigits(t(u"PodRB"), 2)
            && known(names.indirectUser(t(u"IK"))) && HasDigits(t(u"FK"), 3) && known(names.functionalClass(t(u"FK")))
            && (ek.startsWith(u'4') || ek.startsWith(u'5') || ek.startsWith(u'6')) && HasDigits(ek, 6)
            && known(names.account(ek)) && HasDigits(t(u"PEK"), 2) && HasDigits(t(u"IzF"), 2)
            && known(names.source(t(u"IzF"))) && HasDigits(t(u"PIF"), 2) && known(names.subSource(t(u"PIF")))
            && activityOrProject() && IsDayMonth(t(u"DatumPlacanja"));
    }
    case 7: {
        const QString ek = t(u"EK");
        // Works on three-digit accounts. HasDigits comes before front(), which needs non-empty
        // text; then "311" meets the lower bound and "299" does not.
        return HasDigits(t(u"DK"), 5) && known(names.directUser(t(u"DK"))) && HasDigits(t(u"FK"), 3)
            && known(names.functionalClass(t(u"FK"))) && HasDigits(ek, 3) && known(names.account(ek))
            && ek.front() >= u'3' && HasDigits(t(u"IzF"), 2) && known(names.source(t(u"IzF")))
            // The standard edition asks a known project too.
            && (BudgetEdition(podaci) == core::Edition::ProgramBudget || known(names.project(t(u"SP"))));
    }
    case 8: {
        const QString ek = t(u"EK");
        // The four-digit account is judged by its length and first digit only, with no look-up. A
        // known project is required in both editions.
        return HasDigits(t(u"FK"), 3) && known(names.functionalClass(t(u"FK"))) && HasDigits(ek, 4)
            && (ek.startsWith(u'4') || ek.startsWith(u'5') || ek.startsWith(u'6')) && HasDigits(t(u"IzF"), 2)
            && known(names.source(t(u"IzF"))) && known(names.project(t(u"SP"))) && HasDigits(t(u"Mesec"), 2);
    }
    default:
        // Kinds without rules above pass, among them 2 and 3.
        return true;
    }
}

bool IsTransferLineValid(shell::TPodaciF& podaci, db::Dataset& line)
{
    const CodeNames names(podaci);
    // These codes are read once because each is used more than once below.
    const QString dk = fieldText(line, u"DK"_s);
    const QString ek = fieldText(line, u"EK"_s);
    const QString fk = fieldText(line, u"FK"_s);
    const QString izf = fieldText(line, u"IzF"_s);
    const QString pif = fieldText(line, u"PIF"_s);
    // The direct user is confirmed before the indirect one is sought under it, so an empty DK
    // never falls back to the active user. The account must have six digits and begin with 494,
    // 495 or 496: "494111" fits the pattern, "493111" does not. The project is required whatever
    // the edition.
    return HasDigits(dk, 5) && !names.directUser(dk).isEmpty()
        && !names.indirectUser(fieldText(line, u"IK"_s), dk).isEmpty() && HasDigits(fk, 3)
        && !names.functionalClass(fk).isEmpty() && HasDigits(ek, 6) && !names.account(ek).isEmpty()
        && (ek.startsWith(u"494"_s) || ek.startsWith(u"495"_s) || ek.startsWith(u"496"_s))
        && HasDigits(fieldText(line, u"PEK"_s), 2) && HasDigits(izf, 2) && !names.source(izf).isEmpty()
        && HasDigits(pif, 2) && !names.subSource(pif).isEmpty() && !names.project(fieldText(line, u"SP"_s)).isEmpty();
}

} // namespace requests
