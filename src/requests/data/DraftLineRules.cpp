/*
 * Decides whether a draft line counts as valid, first by the form of its codes and then by whether
 * they name existing rows. IsDraftLineValid leads and stops at the first rule that fails; the
 * helpers each answer one lookup on `budzet`. IndirectUserName also serves callers that want the
 * name itself. Nothing is stored or shown, so setting the line's flag is left to the caller.
 */
#include "requests/data/DraftLineRules.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/DraftSession.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

QString text(const db::Dataset& line, const QString& name)
{
    // A column the dataset lacks reads as empty text, which then fails the digit checks instead of
    // raising an error.
    const db::Field* f = line.findField(name);
    return f ? f->asString() : QString();
}

/// Whether `code` names a row of the code list of that component name.
bool inCodeList(shell::TPodaciF& podaci, const QString& list, const QString& code)
{
    // An unknown list name counts as a code not found, so the line becomes invalid.
    const codelists::CodeListDef* def = codelists::FindCodeList(list);
    if (!def)
        return false;
    bool found = false;
    shell::FindCodeListName(podaci.budzet, def->table, def->discValue, code, &found);
    return found;
}

/// Kinds 2 and 5: the account exists and payments on it need a commitment.
bool isCommitmentAccount(shell::TPodaciF& podaci, const QString& ek)
{
    // An account that does not exist gives the same answer as one whose `SaPO` is 0.
    const db::ResultSet rs
        = podaci.budzet.query(u"select SaPO from konta where konto="_s + db::sql::text(ek) + u" limit 1"_s);
    return !rs.empty() && rs.scalar().toLongLong() != 0;
}

/// Kind 2: the commitment draft and its line that the payment draws on.
bool commitmentDraftLineExists(shell::TPodaciF& podaci, const QString& number, const QString& line)
{
    // Only drafts are searched: a commitment already turned into a request no longer counts here.
    const QVariant header = podaci.budzet.scalar(u"select record from priloggla5Temp where brojzahteva="_s
                                                 + db::sql::text(number) + u" limit 1"_s);
    if (header.isNull())
        return false;
    // The line number is compared as an integer, so "01" finds `rednibroj` 1.
    return !podaci.budzet
                .query(u"select record from prilogstavke5temp where recfin="_s + db::sql::integer(header.toLongLong())
                       + u" and rednibroj="_s + db::sql::integer(line.toLongLong()) + u" limit 1"_s)
                .empty();
}

} // namespace

QString IndirectUserName(shell::TPodaciF& podaci, const QString& ik, bool* found)
{
    // Cleared before any return, so the caller can tell a missing user from one whose name is
    // empty.
    if (found)
        *found = false;
    if (ik.isEmpty())
        return {};
    podaci.budzet.ensureConnected();
    // The code is looked up within the active direct user only. When that user has no row, the
    // subquery is NULL and nothing matches.
    const db::ResultSet rs = podaci.budzet.query(
        u"select naziv from myindirkorisnici where sifra="_s + db::sql::text(ik)
        + u" and recgla=(select record from mydirkorisnici where sifra="_s + db::sql::text(ActiveDirectUser(podaci))
        + u" limit 1)"_s);
    if (rs.empty())
        return {};
    if (found)
        *found = true;
    return rs.scalar().toString();
}

// The answer does not say which rule failed. The order of checks matters for cost, and also
// because later steps convert texts whose digits were checked earlier.
bool IsDraftLineValid(shell::TPodaciF& podaci, int kind, const db::Dataset& line)
{
    podaci.budzet.ensureConnected();
    const QString ik = text(line, u"IK"_s), fk = text(line, u"FK"_s), ek = text(line, u"EK"_s);
    const QString pek = text(line, u"PEK"_s), izf = text(line, u"IzF"_s), pif = text(line, u"PIF"_s);
    const QString sp = text(line, u"SP"_s);

    if (kind == 2) {
        const QString number = text(line, u"BrojZahteva"_s), podRb = text(line, u"PodRB"_s);
        // Form comes first: the lookup below turns the line number into an integer, and text that
        // is no number would silently become 0.
        if (!shell::IsDigitCode(number, 6) || !shell::IsDigitCode(podRb, 2))
            return false;
        if (!commitmentDraftLineExists(podaci, number, podRb))
            return false;
    }
    if (kind == 5 && !shell::IsDottedCode(text(line, u"DatumPlacanja"_s), 5))
        return false;

    // The formats first: they cost no query.
    using shell::IsDigitCode;
    // Five digits are enough for kind 1 alone: "42311" passes there and fails for kinds 2 and 5.
    const bool accountFormat = IsDigitCode(ek, 6) || (kind == 1 && IsDigitCode(ek, 5));
    // The range test on `IzF` runs only after its digits are checked: "08" goes on to the lookup,
    // "09" is refused here.
    if (!IsDigitCode(ik, 4) || !IsDigitCode(fk, 3) || !accountFormat || !IsDigitCode(pek, 2) || !IsDigitCode(izf, 2)
        || izf.toInt() > 8 || !IsDigitCode(pif, 2) || !IsDigitCode(sp, 4))
        return false;

    bool ikFound = false;
    IndirectUserName(podaci, ik, &ikFound);
    if (!ikFound || !inCodeList(podaci, u"MyFunkcKlas"_s, fk) || !inCodeList(podaci, u"MyIzvoriFinan"_s, izf))
        return false;
    // Kind 1 is payment without a commitment, so its account need not be marked for one.
    if (kind != 1 && !isCommitmentAccount(podaci, ek))
        return false;
    return inCodeList(podaci, u"MyPodsifreEkKlas"_s, pek) && inCodeList(podaci, u"MyPodsifreIF"_s, pif)
        && inCodeList(podaci, u"MySifreprojekta"_s, sp);
}

} // namespace requests
