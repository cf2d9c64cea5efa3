/*
 * Numbers, locks and writes the journal headers of the subsidiary ledger in `finglava`, and sets
 * their sums from the lines in `finstavke`. A caller takes the series locks, has the next numbers
 * read, inserts the headers, writes its lines and commits, and only then drops the locks; numbers
 * read without them could be taken by another saver too. Reading numbers is split into building
 * select columns and turning their values into pairs, so the plain read, the read joined to the
 * closed check and a caller's own statement share one rule. Nothing is remembered here between
 * calls.
 */
#include "requests/posting/JournalSeries.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Numbering.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// This value goes into the stored rows, the series conditions and the lock names alike.
// SubsidiaryLedgerClosedQuery and SubsidiaryLineColumns spell it out themselves, so a change here
// has to be made there as well.
const QString kBook = u"Pomocna"_s;

/// The change-number series of a document code within the subsidiary book.
QString codeInBookSeries(const QString& code)
{
    // `Broj` counts within code and book, while LockSubsidiarySeries names its lock by the code
    // alone. That lock is the wider one, so it covers this series too.
    return u"where (T.SifraDokumenta="_s + db::sql::text(code) + u") and (T.VrstaKnjige="_s + db::sql::text(kBook)
        + u')';
}

/// A table of `database` as a statement names it: qualified when the
/// database is another than the connection's.
QString table(const QString& database, const QString& name)
{
    // Only the database part goes through identifier(); `name` is pasted in as it stands and has
    // to be a plain table name.
    return database.isEmpty() ? name : db::sql::identifier(database) + u'.' + name;
}

/// The same for shell's numbering, which takes "database.table".
QString numberingTable(const QString& database, const QString& name)
{
    return database.isEmpty() ? name : database + u'.' + name;
}

/// The codes in the order of their first appearance, each once.
QStringList journalCodesOnce(const QStringList& codes)
{
    // The order matters: SubsidiaryJournalNumberColumns and SubsidiaryJournalNumbersOf each build
    // this list and match a code to its column by position. Codes A, B, A give A, B.
    QStringList distinct;
    for (const QString& code : codes)
        if (!distinct.contains(code))
            distinct << code;
    return distinct;
}

} // namespace

// The text is also handed to lockName, so savers have to build it here, character for character
// alike, to meet on the same lock.
QString JournalBookSeries(const QString& book)
{
    return u"where (T.VrstaKnjige="_s + db::sql::text(book) + u')';
}

QString JournalCodeSeries(const QString& code)
{
    return u"where (T.SifraDokumenta="_s + db::sql::text(code) + u')';
}

QString SubsidiaryLedgerClosedQuery(const QString& database)
{
    // A maximum over the equality prefix of the index of a code in a book:
    // the server answers it from the index while it plans the statement,
    // without weighing the other indexes that begin with either column.
    return u"select max(Record) from "_s + table(database, u"finglava"_s)
        + u" where SifraDokumenta="_s + db::sql::text(schema::kClosingJournalCode) + u" and VrstaKnjige='Pomocna'"_s;
}

bool SubsidiaryLedgerIsClosed(db::Connection& budzet, const QString& database)
{
    // max() over no rows still answers one row, holding NULL; so null means open, and a key,
    // whichever it is, means closed.
    return !budzet.scalar(SubsidiaryLedgerClosedQuery(database)).isNull();
}

RowValues SubsidiaryLineColumns(qint64 journal, const QString& account, core::Money debit, core::Money credit)
{
    // The values are finished SQL fragments, not raw data: text is quoted already, while the key,
    // the amounts and the rate stand bare.
    return {{u"RecGla"_s, db::sql::integer(journal)}, {u"SifraKonta"_s, db::sql::text(account)},
            {u"Dug"_s, debit.plainText()},           {u"Potrazivanje"_s, credit.plainText()},
            {u"Kurs"_s, u"1"_s},                      {u"VrstaKnjige"_s, db::sql::text(u"Pomocna"_s)}};
}

void UpdateJournalSums(db::Connection& budzet, qint64 key, const QString& database)
{
    // Summed as exact decimals of the stored amounts (three places), never as
    // floating-point sums.
    const QString k = db::sql::integer(key);
    const QString lines = table(database, u"finstavke"_s);
    // Run this after the lines are written, in the same unit. Debits of 100.000 and 50.500 set
    // `dug` to 150.500; without lines sum() gives NULL, which coalesce turns into 0. An unknown
    // key changes no row and raises nothing here.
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
    if (codes.empty())
        return locks;
    // The book's lock first, then the codes' in order; released together.
    QStringList names{shell::SeriesNumber::lockName(u"finglava"_s, JournalBookSeries(kBook))};
    // The set hands its codes over sorted, so a saver of B and A and one of A and B ask for the
    // same names in the same order.
    for (const QString& code : codes)
        names << shell::SeriesNumber::lockName(u"finglava"_s, JournalCodeSeries(code));
    // One NamedLock holds all the names, so the vector has a single element whatever the number of
    // codes.
    locks.push_back(std::make_unique<db::NamedLock>(budzet, names, 30, database));
    return locks;
}

std::unique_ptr<db::NamedLock> LockSubsidiaryBook(db::Connection& budzet, const QString& database)
{
    // It has the same name as the first lock of LockSubsidiarySeries, so adding lines and making
    // new journals exclude each other.
    return std::make_unique<db::NamedLock>(
        budzet, shell::SeriesNumber::lockName(u"finglava"_s, JournalBookSeries(kBook)), 30, database);
}

qint64 LockSubsidiaryJournal(db::Connection& budzet, qint64 number, const QString& database)
{
    // The row lock lasts until the transaction ends, so the lines and UpdateJournalSums belong in
    // the same unit. `number` is `BrojKnjizenja`, while the answer is `Record`, the key that lines
    // carry as `RecGla`.
    const QVariant key = budzet.scalar(u"select Record from "_s + table(database, u"finglava"_s)
                                       + u" where BrojKnjizenja="_s + db::sql::integer(number)
                                       + u" and VrstaKnjige="_s + db::sql::text(kBook) + u" for update"_s);
    return key.isNull() ? 0 : key.toLongLong();
}

QStringList SubsidiaryJournalNumberColumns(const QStringList& codes, const QString& database)
{
    if (codes.isEmpty())
        return {};
    // The book's series once, each code's once.
    const QString finglava = numberingTable(database, u"finglava"_s);
    // Column 0 is the book's series and the following ones are the distinct codes' series: codes
    // A, B, A make three columns, not four.
    QStringList columns{shell::NextNumberColumn(finglava, u"BrojKnjizenja"_s, JournalBookSeries(kBook))};
    for (const QString& code : journalCodesOnce(codes))
        columns << shell::NextNumberColumn(finglava, u"Broj"_s, codeInBookSeries(code));
    return columns;
}

std::vector<std::pair<qint64, qint64>> SubsidiaryJournalNumbersOf(const QStringList& codes,
                                                                  const std::vector<QVariant>& values,
                                                                  const QStringList& columns)
{
    std::vector<std::pair<qint64, qint64>> out;
    if (codes.isEmpty())
        return out;
    std::vector<qint64> first;
    // A value missing from `values` is passed on as a null QVariant, so `first` gets one number
    // for each column and the positions below stay right.
    for (qsizetype i = 0; i < columns.size(); ++i)
        first.push_back(shell::NextNumberOfColumn(static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)]
                                                                                         : QVariant(),
                                                  columns.at(i)));
    const QStringList distinct = journalCodesOnce(codes);
    std::vector<qint64> taken(static_cast<size_t>(distinct.size()), 0);
    // With codes A, B, A and first numbers 10, 5, 8 the pairs are (10, 5), (11, 8), (12, 6): the
    // book's number rises with each journal, a code's only when that code comes again. `columns`
    // must come from the same codes, or `first` is indexed past its end.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const auto at = static_cast<size_t>(distinct.indexOf(codes.at(i)));
        out.push_back({first[0] + i, first[1 + at] + taken[at]++});
    }
    return out;
}

std::vector<std::pair<qint64, qint64>> NextSubsidiaryJournalNumbers(db::Connection& budzet, const QStringList& codes,
                                                                    const QString& database)
{
    if (codes.isEmpty())
        return {};
    const QStringList columns = SubsidiaryJournalNumberColumns(codes, database);
    budzet.ensureConnected();
    const db::ResultSet rs = budzet.query(u"select "_s + columns.join(u", "_s));
    return SubsidiaryJournalNumbersOf(codes, rs.empty() ? std::vector<QVariant>() : rs.rows[0], columns);
}

std::optional<std::vector<std::pair<qint64, qint64>>>
NextSubsidiaryJournalNumbersUnlessClosed(db::Connection& budzet, const QStringList& codes, const QString& database)
{
    const QStringList columns = SubsidiaryJournalNumberColumns(codes, database);
    budzet.ensureConnected();
    // The closing key stands in column 0 and the number columns follow it. Without codes the check
    // still runs, and an open ledger answers an empty list rather than nullopt.
    const db::ResultSet rs = budzet.query(u"select ("_s + SubsidiaryLedgerClosedQuery(database) + u')'
                                          + (columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s)));
    // A statement without a row counts as closed, so no numbers are given out on a doubtful
    // answer.
    if (rs.empty() || !rs.rows[0][0].isNull())
        return std::nullopt;
    // The closing key is cut off, so that the values line up with `columns` again.
    return SubsidiaryJournalNumbersOf(codes, std::vector<QVariant>(rs.rows[0].begin() + 1, rs.rows[0].end()), columns);
}

std::pair<qint64, qint64> InsertSubsidiaryJournal(db::Connection& budzet, const NewJournal& journal,
                                                  const QString& database)
{
    // front() has an element to take: one journal goes in, and a differing count of keys throws
    // before the return.
    return InsertSubsidiaryJournals(budzet, {journal}, database).front();
}

std::vector<std::pair<qint64, qint64>> InsertSubsidiaryJournals(db::Connection& budzet,
                                                                const std::vector<NewJournal>& journals,
                                                                const QString& database)
{
    if (journals.empty())
        return {};
    // Only headers without numbers are read for, in their order. If the second of three brings its
    // own, `read` holds two pairs, and `nextRead` gives them to the first and the third.
    QStringList unnumbered;
    for (const NewJournal& journal : journals)
        if (!journal.numbers)
            unnumbered << journal.code;
    const std::vector<std::pair<qint64, qint64>> read = NextSubsidiaryJournalNumbers(budzet, unnumbered, database);
    // A year's own journals are written without the column: a year the
    // start has not given it yet takes them all the same.
    const bool foreign = std::any_of(journals.begin(), journals.end(),
                                     [](const NewJournal& j) { return j.sourceYear != 0; });
    QStringList rows;
    size_t nextRead = 0;
    for (const NewJournal& journal : journals) {
        const auto [number, broj] = journal.numbers ? *journal.numbers : read.at(nextRead++);
        // Without totals both amounts are default Money values, to be replaced by
        // UpdateJournalSums once the lines are there.
        const auto [debit, credit] = journal.totals.value_or(std::pair<core::Money, core::Money>());
        // The values must stay in the order of the column list below. `sourceKind` decides for
        // `RecFinDod` too: when it is empty, `sourceRecord` is written as NULL whatever it holds.
        // Once one journal has a source year, each row needs the extra value, NULL where it has
        // none.
        rows << u'(' + debit.plainText() + u", "_s + credit.plainText() + u", "_s + db::sql::date(journal.date)
                + u", "_s + db::sql::integer(number) + u", "_s + db::sql::integer(broj) + u", "_s
                + db::sql::text(journal.code) + u", "_s + db::sql::text(journal.description) + u", "_s
                + (journal.dueDate.isValid() ? db::sql::date(journal.dueDate) : u"NULL"_s) + u", "_s
                + db::sql::text(kBook) + u", "_s
                + (journal.request.isEmpty() ? u"NULL"_s : db::sql::text(journal.request)) + u", "_s
                + (journal.sourceKind.isEmpty() ? u"NULL"_s : db::sql::text(journal.sourceKind)) + u", "_s
                + (journal.sourceKind.isEmpty() ? u"NULL"_s : db::sql::integer(journal.sourceRecord))
                + (!foreign ? QString()
                            : u", "_s + (journal.sourceYear != 0 ? db::sql::integer(journal.sourceYear) : u"NULL"_s))
                + u')';
    }
    // The rows come back in the order they were written.
    const QString sql = u"insert into "_s + table(database, u"finglava"_s)
        + u" (dug, potrazuje, Datum, BrojKnjizenja, Broj, SifraDokumenta, Opis, DatumValute, VrstaKnjige, BrZahteva, "
          "VrstaDod, RecFinDod"_s
        + (foreign ? u", GodinaDod"_s : QString()) + u") values "_s
        + rows.join(u", "_s) + u" returning Record, BrojKnjizenja"_s;
    const db::ResultSet keys = budzet.query(sql);
    // Keys are matched to journals by position, so a differing count would give a caller the wrong
    // header. The throw leaves the undoing to the caller's unit.
    if (keys.rows.size() != journals.size())
        throw db::DbError(u"Zaglavlja naloga nisu upisana."_s, 0, QString(), sql);
    std::vector<std::pair<qint64, qint64>> out;
    // These pairs are `Record` and `BrojKnjizenja`, unlike the pairs of the number reads, which
    // are `BrojKnjizenja` and `Broj`.
    for (const auto& row : keys.rows)
        out.push_back({row[0].toLongLong(), row[1].toLongLong()});
    return out;
}

} // namespace requests
