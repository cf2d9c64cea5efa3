/*
 * Turns the split rows of one assigned line into the titles, debits and credits that are drawn for
 * it. The expense block comes first, from the "EK" rows; the payment block follows only when a
 * first revenue account is set, from the "IF" rows. Both blocks branch on the first digit of an
 * account. Nothing is written; the database is asked for account names alone.
 */
#include "requests/posting/PostingPicture.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "requests/posting/LineAssignment.h"
#include "shell/PodaciF.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

std::vector<PictureEntry> PostingPicture(shell::TPodaciF& podaci, const LineAssignment& a)
{
    const std::vector<SplitRow> rows = a.rows();
    const auto has = [&](const QString& vrsta) {
        return std::any_of(rows.begin(), rows.end(), [&](const SplitRow& r) { return r.vrsta == vrsta; });
    };
    std::vector<PictureEntry> out;
    if (!has(u"EK"_s))
        return out;
    // Each call runs a query, and the name is cut to 25 characters to keep the entry short.
    const auto named = [&](const QString& account) {
        const QString name =
            podaci.budzet.scalar(u"select naziv from konta where konto="_s + db::sql::text(account)).toString();
        return account + u" ("_s + name.left(25) + u')';
    };
    using K = PictureEntry::Kind;
    const AssignedLine& line = a.line();
    const QString ek = line.ek;
    const core::Money amount = line.amount;
    // An empty code gives a null character, which matches none of the class tests below.
    const QChar ekClass = ek.isEmpty() ? QChar() : ek.front();
    const auto each = [&](const QString& vrsta, int variant, const auto& entry) {
        for (const SplitRow& r : rows)
            if (r.vrsta == vrsta && r.varijanta == variant)
                entry(r);
    };

    out.push_back({K::Title, u"Knjizenje zahteva za placanje (kontiranje)"_s, {}});
    out.push_back({K::Debit, named(ek), amount});
    if (ekClass == u'5')
        out.push_back({K::Credit, u"konto klase 3"_s, amount});
    else if (ekClass == u'6')
        out.push_back({K::Credit, u"699999"_s, amount});
    each(u"EK"_s, 1, [&](const SplitRow& r) {
        // In classes 5 and 6 the credit is already drawn above, so the row is a debit; in other
        // classes it is the credit that faces the debit of `ek`.
        out.push_back({ekClass == u'5' || ekClass == u'6' ? K::Debit : K::Credit, named(r.sifraKonta), r.iznos});
        if (!a.pairing2.isEmpty())
            out.push_back({K::Credit, named(a.pairing2), amount});
    });
    each(u"EK"_s, 3, [&](const SplitRow& r) {
        out.push_back({r.broj == 1 ? K::Debit : K::Credit, named(r.sifraKonta), r.iznos});
    });

    if (a.revenue1.isEmpty())
        return out;
    out.push_back({K::Title, u"Knjizenje zahteva za placanje (placanje)"_s, {}});
    each(u"IF"_s, 1, [&](const SplitRow& r) { out.push_back({K::Credit, named(r.sifraKonta), r.iznos}); });
    if (a.revenue1.startsWith(u'8'))
        out.push_back({K::Debit, u"89999"_s, amount});
    else if (a.revenue1.startsWith(u'9'))
        out.push_back({K::Debit, u"99999"_s, amount});
    if (!a.revenue2.isEmpty())
        out.push_back({K::Credit, named(a.revenue2), amount});
    // Class 4 debits its variant 3 rows whatever their `broj`; class 6 adds no debit here.
    if (ekClass == u'4')
        each(u"EK"_s, 3, [&](const SplitRow& r) { out.push_back({K::Debit, named(r.sifraKonta), r.iznos}); });
    else if (ekClass != u'6' && !a.pairing2.isEmpty())
        out.push_back({K::Debit, named(a.pairing2), amount});
    return out;
}

} // namespace requests
