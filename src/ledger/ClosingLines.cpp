/*
 * Lists the lines of one year-closing journal in one book and deletes such a journal with its
 * lines. CreateClosingLineQueries makes the two datasets once, and SetClosingLines later points
 * one at a journal. Deleting runs under the book's named lock and in one transaction, and is
 * refused while the next journal of the chain exists.
 */
#include "ledger/ClosingLines.h"

#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

namespace ledger {

using namespace Qt::StringLiterals;

namespace {

QStringList linesSql(const QString& code, const QString& book)
{
    // The left join keeps lines whose account is not in the chart; without `ifnull` their whole
    // `Konto` text would be null.
    return {u"select concat(s.SifraKonta, ' ', ifnull(k.Naziv, '')) as Konto, s.Dug, s.Potrazivanje"_s,
            u"from finglava g join finstavke s on g.Record=s.RecGla"_s,
            u"left join konta k on k.Konto=s.SifraKonta"_s,
            u"where 1=1"_s,
            u"and g.SifraDokumenta="_s + db::sql::text(code),
            u"and g.VrstaKnjige="_s + db::sql::text(book),
            u"order by s.Record"_s};
}

// The journal whose existence keeps `code` from being deleted, with the
// refusal's text.
std::pair<QString, QString> laterJournal(const QString& code)
{
    // The chain is undone from its end: 103X3, then 102X3, then 101X3. Any other code gets an
    // empty pair, which skips the check.
    if (code == u"101X3"_s)
        return {u"102X3"_s, u"Prvo obrišite nalog vezan za zatvaranje  - KONTA KLASE 5,6,8,9."_s};
    if (code == u"102X3"_s)
        return {u"103X3"_s, u"Prvo obrišite nalog vezan za zatvaranje  - KONTA KLASE 0,1,2,3."_s};
    return {};
}

} // namespace

QString ClosingLockName(const QString& book)
{
    // Lower case gives one lock name for a book however its letters are typed.
    return u"zatvaranje."_s + book.toLower();
}

void CreateClosingLineQueries(shell::TPodaciF& podaci)
{
    for (const QString& name : {u"QZatv"_s, u"QPocStanje"_s}) {
        auto& q = podaci.createDataset<db::QueryDataset>(podaci.budzet, name, linesSql(QString(), QString()));
        // Set after every open, because the open makes the fields.
        q.afterOpen = [](db::Dataset& d) {
            d.field(u"Dug"_s).setDisplayLabel(u"Duguje"_s);
            d.field(u"Potrazivanje"_s).setDisplayLabel(u"Potražuje"_s);
        };
    }
}

void SetClosingLines(db::QueryDataset& query, const QString& code, const QString& book)
{
    // Leaves the query closed; the caller opens it.
    query.close();
    query.setSql(linesSql(code, book));
}

QString DeleteClosingJournal(shell::TPodaciF& podaci, const QString& code, const QString& book)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const auto [later, refusal] = laterJournal(code);
    const QString inBook = u" and vrstaKnjige="_s + db::sql::text(book);
    // Taken before the transaction and released after it, so the next holder finds the deletion
    // finished.
    db::NamedLock closing(c, ClosingLockName(book));
    bool deleted = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::YearClosing);
    c.transaction([&](db::Transaction& unit) {
        // Returning without a commit leaves `deleted` false, which yields the refusal.
        if (!later.isEmpty()
            && !c.scalar(u"select record from finglava where sifradokumenta="_s + db::sql::text(later) + inBook
                         + u" limit 1"_s)
                    .isNull())
            return;
        c.exec(u"delete g, s from finglava g, finstavke s where g.record=s.recgla and g.sifradokumenta="_s
               + db::sql::text(code) + u" and g.vrstaKnjige="_s + db::sql::text(book));
        // The joined delete reaches only headers that have lines; this one removes a header
        // without any.
        c.exec(u"delete from finglava where sifradokumenta="_s + db::sql::text(code) + inBook);
        unit.commit();
        deleted = true;
    });
    // Empty text means success, also when there was no such journal.
    return deleted ? QString() : refusal;
}

} // namespace ledger
