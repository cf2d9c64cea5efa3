/*
 * Resolves a bank account to a partner's code and inserts the partner when the account is unknown.
 * Each answer is remembered in `known_`, so an account is looked up once per import and a repeated
 * one cannot add a second partner.
 */
#include "ledger/ImportPartners.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Numbering.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {
const QString kImportPartnerSeries = u"where (Status='komitent')"_s;
}

ImportPartners::ImportPartners(db::Connection& budzet, bool currentAccountToo)
    : c_(budzet), currentAccountToo_(currentAccountToo)
{
}

QString ImportPartners::code(const QString& account, const QString& name)
{
    if (const auto found = known_.constFind(account); found != known_.constEnd())
        return *found;
    const QString a = db::sql::text(account);
    // Several partners may hold the account; `limit 1` takes one of them.
    QVariant code = c_.scalar(u"select sifra from zaposleni where ziroracun="_s + a
                              + (currentAccountToo_ ? u" or Tekuciracun="_s + a : QString()) + u" limit 1"_s);
    if (code.isNull())
        code = c_.scalar(u"select z.sifra from zaposleni z, racuni r where r.recgla=z.record and r.racun="_s + a
                         + u" limit 1"_s);
    QString sifra = code.toString();
    if (code.isNull()) {
        // The lock and the first free number are fetched only once. Later partners count on from
        // `next_`, which relies on the lock being held to the end of the transaction.
        if (next_ == 0) {
            db::NamedLock::holdForTransaction(c_, shell::SeriesNumber::lockName(u"zaposleni"_s, kImportPartnerSeries));
            next_ = shell::NextNumberInTable(c_, u"zaposleni"_s, u"SifraGla"_s, kImportPartnerSeries);
        }
        // Number 12 gives the code "0012P"; the number and the suffix are also stored in columns
        // of their own.
        sifra = shell::LeftPadZeros(QString::number(next_), 4) + u'P';
        c_.exec(u"insert into zaposleni(sifra, sifragla, sifrasuf, naziv, ziroracun, status) values("_s
                + db::sql::text(sifra) + u", "_s + db::sql::integer(next_) + u", 'P', "_s + db::sql::text(name)
                + u", "_s + a + u", 'komitent')"_s);
        ++next_;
        newAccounts_ << account;
    }
    known_.insert(account, sifra);
    return sifra;
}

} // namespace ledger
