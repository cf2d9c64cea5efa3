/*
 * Fills empty codes of a row being entered: a revenue account derived from its source of
 * financing, and zero sub-codes. The account proposal runs from the source field's change handler,
 * which looks the account up in the settings and writes it when the row has none yet. The hint
 * texts for the account's box stand beside it.
 */
#include "requests/data/RevenueProposal.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "requests/posting/SplitAccounts.h"


using namespace Qt::StringLiterals;

namespace requests {

QString ProposedRevenueAccount(db::Dataset& row, const QString& source)
{
    if (source.trimmed().isEmpty())
        return {};
    db::Connection& c = row.connection();
    c.ensureConnected();
    const std::vector<ConfiguredAccount> accounts = RevenueAccountsOf(c, source.trimmed());
    return accounts.size() == 1 ? accounts.front().konto : QString();
}

void ProposeRevenueAccountFromSource(db::Dataset& d, const QString& sourceField, const QString& accountField)
{
    db::Field* source = d.findField(sourceField);
    if (!source || !d.findField(accountField))
        return;
    // The handler set before is captured and runs first, so several proposals can hang on one
    // field. An account it fills in counts as held and stays.
    source->onChange = [accountField, inner = source->onChange](db::Field& f) {
        if (inner)
            inner(f);
        db::Dataset& row = f.dataset();
        if (row.state() == db::Dataset::State::Browse)
            return;
        // An account the row holds (typed, picked or a default) stays.
        db::Field& account = row.field(accountField);
        if (!account.asString().trimmed().isEmpty())
            return;
        if (const QString proposed = ProposedRevenueAccount(row, f.asString()); !proposed.isEmpty())
            account.setValue(proposed);
    };
}

void ProposeZeroSubCodes(db::Dataset& row)
{
    // A dataset without one of these fields is passed over, and a sub-code of blanks counts as
    // empty.
    for (const QString& subCode : {u"PEK"_s, u"PIF"_s})
        if (db::Field* f = row.findField(subCode); f && f->asString().trimmed().isEmpty())
            f->setValue(u"00"_s);
}

QString RevenueAccountHint()
{
    return u"Konto prihoda izvora finansiranja (klasa 7, npr. 791111 za izvor 01) kojim se plaćanje zatvara, a ne "
           "konto obaveze koju plaćanje izmiruje. Predlaže se kad se unese izvor, iz \"Šifarnici\" → \"Sifarnici\" "
           "→ \"Kontiranje prihoda\"; dugme pored nudi konta prihoda izvora."_s;
}

QString RevenueAccountPlaceholder()
{
    return u"konto prihoda izvora (kl. 7)"_s;
}

} // namespace requests
