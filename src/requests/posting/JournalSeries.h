#pragma once

// The few rules of the subsidiary ledger's tables that the request postings
// share with the ledger's own journals (the ledger forwards to them).
//
// `database` names another firm-year database of the server whose tables the
// routines address by qualified names on the same connection (the postings
// of invoice payments into another business year); empty: the connection's
// own database. It must be a name the program built ("Kor1God2025").

#include "platform/core/Money.h"
#include "requests/lists/CommandRows.h"
#include "schema/RowRefusals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace db {
class Connection;
class NamedLock;
}

namespace requests {

/// The condition of a book's posting-number series as shell::NextNumber
/// and the series' named lock take it: "where (T.VrstaKnjige='Pomocna')".
QString JournalBookSeries(const QString& book);
/// The condition of a document code's change-number series over both books.
QString JournalCodeSeries(const QString& code);

/// The refusal of a change to the subsidiary ledger once its year-closing
/// journal "103X3" is there (the rows refuse it with the same text).
inline const QString kLedgerClosedMessage = schema::kYearClosed;
/// True when the subsidiary ledger holds a year-closing journal "103X3".
bool SubsidiaryLedgerIsClosed(db::Connection& budzet, const QString& database = {});
/// The statement that answers a key when the subsidiary ledger is closed
/// (none when it is open), for a caller that reads it as a column of its own
/// statement.
QString SubsidiaryLedgerClosedQuery(const QString& database = {});

/// Sets `dug` and `potrazuje` of journal `key` to the exact sums of its
/// lines' debits and credits (0 for a journal without lines), in one
/// statement; the caller commits.
void UpdateJournalSums(db::Connection& budzet, qint64 key, const QString& database = {});

/// The columns every line of subsidiary journal `journal` begins with, for
/// requests::InsertRows: `RecGla`, `SifraKonta`, `Dug`, `Potrazivanje`,
/// `Kurs` 1 and `VrstaKnjige` "Pomocna"; the caller appends its own.
RowValues SubsidiaryLineColumns(qint64 journal, const QString& account, core::Money debit, core::Money credit);

/// The named locks of the series that new subsidiary journals take their
/// numbers from: the book's first, then each document code's (the order the
/// ledger's own journals take them in, so that no two savers wait for each
/// other). Nothing for no codes. Held until the caller drops them, after
/// its commit.
std::vector<std::unique_ptr<db::NamedLock>> LockSubsidiarySeries(db::Connection& budzet,
                                                                 const std::set<QString>& codes,
                                                                 const QString& database = {});
/// The book's lock alone: work that only adds lines to existing journals
/// holds it, so that the year's closing journal is not written meanwhile.
std::unique_ptr<db::NamedLock> LockSubsidiaryBook(db::Connection& budzet, const QString& database = {});

/// The key of the subsidiary journal `number`, locked for the open unit (a
/// second workstation adding lines to it waits, so both totals count every
/// line); 0 when there is none.
qint64 LockSubsidiaryJournal(db::Connection& budzet, qint64 number, const QString& database = {});

/// A new subsidiary journal header.
struct NewJournal {
    QDate date;
    QString code;        ///< `SifraDokumenta`
    QString description; ///< `Opis`
    QDate dueDate;       ///< `DatumValute` (none: NULL)
    QString request;     ///< `BrZahteva` (empty: NULL)
    QString sourceKind = {}; ///< `VrstaDod` of a generated journal (empty: NULL)
    qint64 sourceRecord = 0; ///< `RecFinDod` with it
    /// `dug` and `potrazuje` of a header whose lines the caller writes in
    /// the same unit and has summed already; without them the header starts
    /// at zero and the caller runs UpdateJournalSums after its lines.
    std::optional<std::pair<core::Money, core::Money>> totals = {};
    /// `BrojKnjizenja` and `Broj` read already (NextSubsidiaryJournalNumbers);
    /// without them the next ones are read.
    std::optional<std::pair<qint64, qint64>> numbers = {};
    /// `GodinaDod` with `sourceKind` and `sourceRecord`: the business year of
    /// a document of another year than the database's
    /// (requests::DocumentIdentity); 0 for the database's own.
    int sourceYear = 0;
};

/// The `BrojKnjizenja` and `Broj` of new subsidiary journals of the document
/// codes `codes`, written in this order in one unit under
/// LockSubsidiarySeries: read by one statement, each journal the next of
/// those before it.
std::vector<std::pair<qint64, qint64>> NextSubsidiaryJournalNumbers(db::Connection& budzet, const QStringList& codes,
                                                                    const QString& database = {});
/// The same read by the statement that checks the subsidiary ledger open
/// (SubsidiaryLedgerIsClosed); nothing when it is closed.
std::optional<std::vector<std::pair<qint64, qint64>>>
NextSubsidiaryJournalNumbersUnlessClosed(db::Connection& budzet, const QStringList& codes, const QString& database = {});
/// The same read as columns of a statement of the caller's own, made under
/// LockSubsidiarySeries (none for no codes): the caller puts the columns
/// into its select list, in this order, and gives their values to
/// SubsidiaryJournalNumbersOf with the same codes and columns.
QStringList SubsidiaryJournalNumberColumns(const QStringList& codes, const QString& database = {});
std::vector<std::pair<qint64, qint64>> SubsidiaryJournalNumbersOf(const QStringList& codes,
                                                                  const std::vector<QVariant>& values,
                                                                  const QStringList& columns);

/// Writes a new subsidiary journal header with the next `BrojKnjizenja` of
/// the book and the next `Broj` of its document code in the book; the
/// caller holds LockSubsidiarySeries for the code and commits. Answers
/// the header's key and its `BrojKnjizenja`.
std::pair<qint64, qint64> InsertSubsidiaryJournal(db::Connection& budzet, const NewJournal& journal,
                                                  const QString& database = {});
/// The same for several headers, written in this order by one statement
/// whose RETURNING gives their keys; the numbers not given are read first,
/// by one statement, each header's the next of its series after those of
/// the headers before it. Answers each header's key and `BrojKnjizenja`, in
/// order.
std::vector<std::pair<qint64, qint64>> InsertSubsidiaryJournals(db::Connection& budzet,
                                                                const std::vector<NewJournal>& journals,
                                                                const QString& database = {});

} // namespace requests
