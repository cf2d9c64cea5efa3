/*
 * Posts restitution items that have a request number but no posting number into one order of the
 * subsidiary ledger. The configuration is read first, then the locks of both number series are
 * taken, and a single transaction selects the items, numbers and inserts the header, builds six
 * lines per item, updates the sums and stamps the items. The header's key ties the lines to the
 * order, and the keys collected while building the lines decide which items are stamped.
 */
#include "treasury/RestitutionPosting.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "requests/posting/JournalSeries.h"
#include "schema/CodeForms.h"
#include "shell/Numbering.h"
#include "treasury/RestitutionExport.h"
#include "treasury/TreasuryAmount.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

const QString kBook = u"Pomocna"_s;

// Both an empty code and "00" stand for no sub-code and are written as empty text; another code
// passes unchanged. It serves `pek` and `pif`, while `sifraIndir` is written as "00" on purpose of
// its own and does not go through here.
QString subCode(const QString& code)
{
    return code.isEmpty() || code == u"00"_s ? QString() : code;
}

} // namespace

RestitutionPosting PostRestitutionAdvances(db::Connection& budzet, const QString& directUser, const QString& source,
                                           const QString& subSource, const QDate& today)
{
    RestitutionPosting result;
    budzet.ensureConnected();
    // Must come before the locks, because the name of the second one is built from the configured
    // ledger document.
    const RestitutionConfig config = ReadRestitutionConfig(budzet);
    // The series' locks in the order the ledger's journals take them; they
    // are held past the commit, so the numbers are taken without a race.
    const db::NamedLock book(budzet, shell::SeriesNumber::lockName(u"finglava"_s, requests::JournalBookSeries(kBook)));
    const db::NamedLock code(budzet, shell::SeriesNumber::lockName(
                                         u"finglava"_s, requests::JournalCodeSeries(config.ledgerDocument)));
    budzet.transaction([&] {
        // Starts from an empty result, so nothing of an earlier pass remains if the body is run
        // again.
        result = {};
        // The rows are locked until the transaction ends, so another session cannot stamp them
        // between this read and the update below. The code below reads the columns by position: 0
        // is the key, 1 to 3 go into the description, 4 is the amount and 5 finds the partner.
        // Adding or moving a column means changing those indexes.
        const db::ResultSet items = budzet.query(
            u"select Record, Ime, Prezime, BankaRsd, IznosAkontacije, Jmbg from restitucijastavke "
            "where (brojZahtevaBK is not null and brojZahtevaBK<>'') and (brojKnjizenjaBK is null or "
            "brojKnjizenjaBK='') order by fileIsib, Record for update"_s);
        if (items.empty())
            return;
        // The posting number runs through the whole book, while the second number below runs only
        // within the book's orders of the same ledger document.
        result.postingNumber = shell::NextNumberInTable(budzet, u"finglava"_s, u"BrojKnjizenja"_s,
                                                        requests::JournalBookSeries(kBook));
        const qint64 change = shell::NextNumberInTable(
            budzet, u"finglava"_s, u"Broj"_s,
            u"where (T.SifraDokumenta="_s + db::sql::text(config.ledgerDocument) + u") and (T.VrstaKnjige="_s
                + db::sql::text(kBook) + u')');
        budzet.exec(u"insert into finglava (datum, brojknjizenja, broj, sifradokumenta, opis, datumvalute, "
                    "vrstaKnjige) values ("_s
                    + QStringList{db::sql::date(today), db::sql::integer(result.postingNumber),
                                  db::sql::integer(change), db::sql::text(config.ledgerDocument),
                                  db::sql::text(kRestitutionPurpose), db::sql::date(today), db::sql::text(kBook)}
                          .join(u", "_s)
                    + u')');
        // Read right after the insert, before another insert on this connection can replace the
        // value. Each line carries it in `recgla`.
        result.header = static_cast<qint64>(budzet.lastInsertId());

        // Values that are the same for every line, in the order of the columns `kurs` to
        // `vrstaKnjige` of the insert below. The project goes to `sp`; `sifproj`, despite its
        // name, receives the partner's code.
        const QString fixed = QStringList{u"1"_s,
                                          db::sql::text(directUser),
                                          db::sql::text(u"00"_s),
                                          db::sql::text(config.fk),
                                          db::sql::text(subCode(config.pek)),
                                          db::sql::text(source),
                                          db::sql::text(config.project),
                                          db::sql::text(subCode(subSource)),
                                          db::sql::text(kBook)}
                                  .join(u", "_s);
        // A line names a project or, without one, the program activity, each
        // in its own column: the budget check finds the activity in
        // `PASifra` alone.
        const bool withProject = !schema::CodeForm(schema::CodeKind::LineCode, config.project).isEmpty();
        const QString activity = db::sql::text(withProject ? QString() : config.activity);
        QStringList rows;
        QStringList keys;
        for (size_t r = 0; r < items.rows.size(); ++r) {
            const auto& row = items.rows[r];
            keys << db::sql::integer(row[0].toLongLong());
            // Formatted once per item, so its six lines carry the identical text and cannot differ
            // by rounding.
            const QString amount = TreasuryAmountText(row[4].toDouble());
            // The partner is found by matching the item's `Jmbg` with `PIB`. When several partners
            // share the number, the one with the lowest `Record` is taken.
            const QString partner = budzet
                                        .scalar(u"select Sifra from zaposleni where Status='komitent' and PIB="_s
                                                + db::sql::text(row[5].toString()) + u" order by Record limit 1"_s)
                                        .toString();
            // `opis` holds 250 characters; strict mode refuses a longer text.
            const QString description = db::sql::text((kRestitutionPurpose + u" za: "_s + row[1].toString() + u' '
                                                       + row[2].toString() + u' ' + row[3].toString())
                                                          .left(250));
            // Three debits and three credits keep each item balanced: an advance of 1000.00 gives
            // 3000.00 on both sides. `classOne` and `payable` are each debited and credited once
            // and so net to zero, which leaves 1000.00 as a debit on `ek` and a credit on
            // `classThree`. The partner is written on the two `payable` lines alone.
            const struct {
                const QString& account;
                bool debit;
                bool withPartner;
            } lines[] = {{config.classOne, true, false}, {config.payable, false, true}, {config.ek, true, false},
                         {config.classOne, false, false}, {config.payable, true, true}, {config.classThree, false, false}};
            for (const auto& l : lines)
                rows << u'(' + db::sql::integer(result.header) + u", "_s + db::sql::text(l.account) + u", "_s
                            + (l.debit ? amount : u"0"_s) + u", "_s + (l.debit ? u"0"_s : amount) + u", "_s + fixed
                            + u", "_s + db::sql::text(l.withPartner ? partner : QString()) + u", "_s
                            + db::sql::text(config.program) + u", "_s + activity + u", "_s + description + u')';
        }
        // All lines go in with one statement. The column list must keep the order in which each
        // row was joined above: header, account, debit, credit, the fixed values, partner,
        // program, activity, description.
        budzet.exec(u"insert into finstavke (recgla, sifrakonta, dug, potrazivanje, kurs, sifraDir, sifraIndir, fk, "
                    "pek, izf, sp, pif, vrstaKnjige, sifproj, strProgram_Sifra, PASifra, opis) values "_s
                    + rows.join(u", "_s));
        // Comes after the lines are inserted, since the order's sums depend on them.
        requests::UpdateJournalSums(budzet, result.header);
        // Stamps by the collected keys instead of repeating the selection, so exactly the items
        // that received lines are marked as posted.
        budzet.exec(u"update restitucijastavke set brojKnjizenjaBK="_s
                    + db::sql::text(QString::number(result.postingNumber)) + u" where Record in ("_s + keys.join(u',')
                    + u')');
        result.items = static_cast<int>(items.rows.size());
    });
    return result;
}

} // namespace treasury
