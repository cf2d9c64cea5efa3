/*
 * Numbers, locks, inserts and sums journals of the subsidiary book in finglava and finstavke. The
 * series conditions are plain SQL text used twice, to find the next number and to name the lock
 * that guards the series, so both uses must build them through the same functions. A posting takes
 * its locks, inserts the journal to get its key and number, adds lines under that key and then has
 * the sums updated. An optional database name directs the statements to another database on the
 * same connection.
 */
#include "requests/JournalSeries.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Numbering.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The one book these functions write to; its text is part of both the stored rows and the lock
// names.
const QString kBook = u"Pomocna"_s;

/// The change-number series of a document code within the subsidiary book.
QString codeInBookSeries(const QString& code)
{
    // The conditions name columns through the alias T, so the statement they are placed in must
    // give the table that alias.
    return u"where (T.SifraDokumenta="_s + db::sql::text(code) + u") and (T.VrstaKnjige="_s + db::sql::text(kBook)
        + u')';
}

/// A table of `database` as a statement names it: qualified when the
/// database is another than the connection's.
QString table(const QString& database, const QString& name)
{
    // An empty database name means the connection's own; "b2026" and finglava give the quoted
    // database, a dot and finglava.
    return database.isEmpty() ? name : db::sql::identifier(database) + u'.' + name;
}

/// The same for shell's numbering, which takes "database.table".
QString numberingTable(const QString& database, const QString& name)
{
    return database.isEmpty() ? name : database + u'.' + name;
}

} // namespace

QString JournalBookSeries(const QString& book)
{
    return u"where (T.VrstaKnjige="_s + db::sql::text(book) + u')';
}

QString JournalCodeSeries(const QString& code)
{
    // No book is named here, so this series is wider than codeInBookSeries, which numbers Broj.
    return u"where (T.SifraDokumenta="_s + db::sql::text(code) + u')';
}

bool SubsidiaryLedgerIsClosed(db::Connection& budzet, const QString& database)
{
    // One matching row is enough; a null scalar means there is none.
    return !budzet
                .scalar(u"select record from "_s + table(database, u"finglava"_s)
                        + u" where sifradokumenta='103X3' and VrstaKnjige='Pomocna' limit 1"_s)
                .isNull();
}

void UpdateJournalSums(db::Connection& budzet, qint64 key, const QString& database)
{
    // Summed as exact decimals of the stored amounts (three places), never as
    // floating-point sums.
    const QString k = db::sql::integer(key);
    const QString lines = table(database, u"finstavke"_s);
    // Each sum falls back to 0 through coalesce, because sum over no rows is null. A key without a
    // journal changes nothing.
    budzet.exec(u"update "_s + table(database, u"finglava"_s)
                + u" set dug=(select coalesce(sum(cast(Dug as decimal(20,3))),0) from "_s + lines
                + u" where RecGla="_s + k + u"), potrazuje=(select coalesce(sum(cast(Potrazivanje as decimal(20,3))),0) from "_s
                + lines + u" where RecGla="_s + k + u") where Record="_s + k);
}

std::vector<std::unique_ptr<db::NamedLock>> LockSubsidiarySeries(db::Connection& budzet,
                                                                 const std::set<QString>& codes,
                                                                 const QString& database)
{
    std::vector<std::unique_ptr<db::NamedLock>> locks;
    // No codes means no lock at all, not even the book's.
    if (codes.empty())
        return locks;
    // The book's lock first, then the codes' in order; released together.
    QStringList names{shell::SeriesNumber::lockName(u"finglava"_s, JournalBookSeries(kBook))};
    // The set yields codes in sorted order, so callers with overlapping codes ask for shared names
    // in the same sequence and do not wait on each other crosswise. Codes "B" and "A" give the
    // book, "A", "B".
    for (const QString& code : codes)
        names << shell::SeriesNumber::lockName(u"finglava"_s, JournalCodeSeries(code));
    // One lock object carries all the names, so the vector holds at most one element; the caller
    // must keep it until its work is done.
    locks.push_back(std::make_unique<db::NamedLock>(budzet, names, 30, database));
    return locks;
}

// Uses the same book name as LockSubsidiarySeries. The lock lasts as long as the returned pointer.
std::unique_ptr<db::NamedLock> LockSubsidiaryBook(db::Connection& budzet, const QString& database)
{
    return std::make_unique<db::NamedLock>(
        budzet, shell::SeriesNumber::lockName(u"finglava"_s, JournalBookSeries(kBook)), 30, database);
}

qint64 LockSubsidiaryJournal(db::Connection& budzet, qint64 number, const QString& database)
{
    // "for update" holds the row until the transaction ends, so the caller needs an open
    // transaction for the lock to outlast this query. The result is 0 when the number is not in
    // the book.
    const QVariant key = budzet.scalar(u"select Record from "_s + table(database, u"finglava"_s)
                                       + u" where BrojKnjizenja="_s + db::sql::integer(number)
                                       + u" and VrstaKnjige="_s + db::sql::text(kBook) + u" for update"_s);
    return key.isNull() ? 0 : key.toLongLong();
}

std::pair<qint64, qint64> InsertSubsidiaryJournal(db::Connection& budzet, const NewJournal& journal,
                                                  const QString& database)
{
    // The numbers come back in the order the series are asked for: the posting number within the
    // book, then the change number of the code within that book.
    const std::vector<qint64> numbers = shell::NextNumbersInTable(
        budzet, numberingTable(database, u"finglava"_s),
        {{u"BrojKnjizenja"_s, JournalBookSeries(kBook)}, {u"Broj"_s, codeInBookSeries(journal.code)}});
    const qint64 number = numbers[0];
    const qint64 broj = numbers[1];
    // Without given totals the journal starts with default amounts; UpdateJournalSums can set them
    // once the lines exist.
    const auto [debit, credit] = journal.totals.value_or(std::pair<core::Money, core::Money>());
    // The values must follow the column list one by one. Missing optional values are stored as
    // NULL, and an empty sourceKind also turns the source record into NULL, so the pair is stored
    // together or not at all.
    budzet.exec(u"insert into "_s + table(database, u"finglava"_s)
                + u" (dug, potrazuje, Datum, BrojKnjizenja, Broj, SifraDokumenta, Opis, DatumValute, "
                  "VrstaKnjige, BrZahteva, VrstaDod, RecFinDod) values ("_s + debit.plainText() + u", "_s
                + credit.plainText() + u", "_s
                + db::sql::date(journal.date) + u", "_s + db::sql::integer(number) + u", "_s + db::sql::integer(broj)
                + u", "_s + db::sql::text(journal.code) + u", "_s + db::sql::text(journal.description) + u", "_s
                + (journal.dueDate.isValid() ? db::sql::date(journal.dueDate) : u"NULL"_s) + u", "_s
                + db::sql::text(kBook) + u", "_s
                + (journal.request.isEmpty() ? u"NULL"_s : db::sql::text(journal.request)) + u", "_s
                + (journal.sourceKind.isEmpty() ? u"NULL"_s : db::sql::text(journal.sourceKind)) + u", "_s
                + (journal.sourceKind.isEmpty() ? u"NULL"_s : db::sql::integer(journal.sourceRecord)) + u')');
    // The key is read straight after the insert, before another statement on this connection can
    // replace it. First comes the key, then the posting number.
    return {static_cast<qint64>(budzet.lastInsertId()), number};
}

} // namespace requests
