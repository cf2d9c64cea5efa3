/*
 * Decides whether a draft request line may stand, by kind, from the text of its fields and
 * look-ups in the budget database. IsDraftLineValid reads the codes once, tests their shape, then
 * asks the database about each in turn and stops at the first failure. A failed line gives only
 * false, with no hint of which field was wrong. Indirect users are looked up under the active
 * direct user, so the same line can pass for one and fail for another.
 */
#include "requests/DraftLineRules.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "requests/DraftSession.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// A field the dataset lacks reads as empty text, which then fails the digit checks instead of
// raising an error.
QString text(const db::Dataset& line, const QString& name)
{
    const db::Field* f = line.findField(name);
    return f ? f->asString() : QString();
}

/// Whether `code` names a row of the code list of that component name.
bool inCodeList(shell::TPodaciF& podaci, const QString& list, const QString& code)
{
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
    // An unknown account gives no row and counts the same as one whose SaPO is 0.
    const db::ResultSet rs
        = podaci.budzet.query(u"select SaPO from konta where konto="_s + db::sql::text(ek) + u" limit 1"_s);
    return !rs.empty() && rs.scalar().toLongLong() != 0;
}

/// Kind 2: the commitment draft and its line that the payment draws on.
bool commitmentDraftLineExists(shell::TPodaciF& podaci, const QString& number, const QString& line)
{
    // The request number leads to the header's key first, since lines refer to their header by
    // recfin and not by number.
    const QVariant header = podaci.budzet.scalar(u"select record from priloggla5Temp where brojzahteva="_s
                                                 + db::sql::text(number) + u" limit 1"_s);
    if (header.isNull())
        return false;
    // The line number is compared as an integer, so "03" finds rednibroj 3.
    return !podaci.budzet
                .query(u"select record from prilogstavke5temp where recfin="_s + db::sql::integer(header.toLongLong())
                       + u" and rednibroj="_s + db::sql::integer(line.toLongLong()) + u" limit 1"_s)
                .empty();
}

// Checks the shape only: "05.03" passes, "5.3" does not. The length is tested first, so reading
// the third character stays in range.
bool isDottedDay(const QString& t)
{
    return t.size() == 5 && t[2] == u'.' && HasDigits(t.left(2), 2) && HasDigits(t.mid(3), 2);
}

} // namespace

// The length must match exactly: with count 3, "012" passes while "12" and "0123" fail.
bool HasDigits(const QString& text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (!shell::IsDigitChar(c))
            return false;
    return true;
}

QString IndirectUserName(shell::TPodaciF& podaci, const QString& ik, bool* found)
{
    // Reset before any early return, so the caller never reads a stale answer.
    if (found)
        *found = false;
    if (ik.isEmpty())
        return {};
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = podaci.budzet.query(
        u"select naziv from myindirkorisnici where sifra="_s + db::sql::text(ik)
        + u" and recgla=(select record from mydirkorisnici where sifra="_s + db::sql::text(ActiveDirectUser(podaci))
        + u" limit 1)"_s);
    if (rs.empty())
        return {};
    // Set from the row itself and not from the name, so a user with an empty name still counts as
    // found.
    if (found)
        *found = true;
    return rs.scalar().toString();
}

bool IsDraftLineValid(shell::TPodaciF& podaci, int kind, const db::Dataset& line)
{
    podaci.budzet.ensureConnected();
    const QString ik = text(line, u"IK"_s), fk = text(line, u"FK"_s), ek = text(line, u"EK"_s);
    const QString pek = text(line, u"PEK"_s), izf = text(line, u"IzF"_s), pif = text(line, u"PIF"_s);
    const QString sp = text(line, u"SP"_s);

    // A payment on a commitment must name a draft and its line; both shapes are checked before the
    // numbers go into a query.
    if (kind == 2) {
        const QString number = text(line, u"BrojZahteva"_s), podRb = text(line, u"PodRB"_s);
        if (!HasDigits(number, 6) || !HasDigits(podRb, 2))
            return false;
        if (!commitmentDraftLineExists(podaci, number, podRb))
            return false;
    }
    if (kind == 5 && !isDottedDay(text(line, u"DatumPlacanja"_s)))
        return false;

    // The formats first: they cost no query.
    const bool accountFormat = kind == 1 ? HasDigits(ek, 6) || HasDigits(ek, 5) : HasDigits(ek, 6);
    // The source is compared as a number after its two digits are confirmed: "08" passes, "09"
    // does not. For kind 1 the account may have five digits as well as six.
    if (!HasDigits(ik, 4) || !HasDigits(fk, 3) || !accountFormat || !HasDigits(pek, 2) || !HasDigits(izf, 2)
        || izf.toInt() > 8 || !HasDigits(pif, 2) || !HasDigits(sp, 4))
        return false;

    bool ikFound = false;
    IndirectUserName(podaci, ik, &ikFound);
    if (!ikFound || !inCodeList(podaci, u"MyFunkcKlas"_s, fk) || !inCodeList(podaci, u"MyIzvoriFinan"_s, izf))
        return false;
    // Kind 1 skips this test, and its account is not looked up here at all.
    if (kind != 1 && !isCommitmentAccount(podaci, ek))
        return false;
    return inCodeList(podaci, u"MyPodsifreEkKlas"_s, pek) && inCodeList(podaci, u"MyPodsifreIF"_s, pif)
        && inCodeList(podaci, u"MySifreprojekta"_s, sp);
}

} // namespace requests
