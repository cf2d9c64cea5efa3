#pragma once

// What the list commands that write whole requests themselves (a payment
// from a commitment, a clone, a transfer of drafts) share: the row
// statements and the numbers of the new requests.

#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/db/InsertGuard.h"
#include "requests/data/BudgetChecks.h"
#include "schema/RequestTables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace db {
class Connection;
class NamedLock;
struct ResultSet;
} // namespace db
namespace shell {
class TPodaciF;
}

namespace requests {

/// The columns of one new row with their values, each already an SQL
/// literal (db::sql helpers).
using RowValues = QList<std::pair<QString, QString>>;

/// Rows of one table gathered for one multi-row insert: each row's values
/// (SQL literals) by column, the columns named once for the batch and the
/// literals kept one after another in one text, so that a batch of
/// thousands of rows costs a few allocations. A column a row leaves out
/// takes its default.
///
/// @code
///   requests::RowBatch lines;
///   lines.addRow();
///   lines.set(u"RecGla"_s, db::sql::integer(journal));
///   lines.setText(u"Opis"_s, text);
///   lines.insert(connection, u"finstavke"_s);
/// @endcode
class RowBatch {
public:
    /// A batch of `rows`, in their order.
    static RowBatch of(const QList<RowValues>& rows);
    /// Starts a row: the values set next are its.
    void addRow();
    /// Sets column `column` of the last row to `literal`.
    void set(const QString& column, QStringView literal);
    /// Sets column `column` of row `row` (0 the first added).
    void set(qsizetype row, const QString& column, QStringView literal);
    /// Sets the columns of the last row.
    void set(const RowValues& values);
    /// Sets column `column` of the last row to the text literal of `value`
    /// (as db::sql::text writes it).
    void setText(const QString& column, QStringView value);
    /// Sets column `column` of the last row to an integer.
    void setInteger(const QString& column, qint64 value);
    /// Sets column `column` of every row that sets none of its own, those
    /// added before and after: a value the rows of a batch share, kept
    /// once.
    void setEveryRow(const QString& column, QStringView literal);

    /// The rows from which a batch whose rows all name every column goes
    /// by the server's bulk execution (db::Connection::insertBulk): the
    /// values that vary bound, those the rows share written once. Below it
    /// the round trip of the prepared statement costs more than the server
    /// saves on parsing literals. Batches with RETURNING, rows that leave
    /// columns out and values that are expressions go as text.
    static constexpr qsizetype kBulkRows = 100;

    qsizetype size() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    /// The literal each row gives column `column` (a value set for every
    /// row counts), a null text for a row that leaves it out: one text per
    /// row, in the order added.
    QStringList literals(const QString& column) const;
    void clear();
    /// Inserts the rows into `table` (plain or qualified with its database)
    /// in one statement, in the order added; answers the key of the first
    /// (of an auto-increment key column), nothing for no rows. Throws
    /// db::DbError.
    qint64 insert(db::Connection& connection, const QString& table) const;
    /// The same, answering the columns `returning` (SQL) of every row
    /// written; nothing for no rows.
    db::ResultSet insertReturning(db::Connection& connection, const QString& table, const QString& returning) const;

private:
    struct Cell {
        qsizetype row, column, from, length;
    };
    /// Where each row's value of each column is and which columns the rows
    /// share.
    struct Layout {
        /// Per row and column the cell (row * width + column), -1 where
        /// the row leaves the column out.
        std::vector<qsizetype> cellAt;
        bool complete = false;
        /// Of a complete batch of many rows: the columns whose value
        /// varies and those every row gives the same value, in column
        /// order; both empty otherwise.
        std::vector<qsizetype> varying, shared;
    };
    Layout layout() const;
    QStringView valueOf(const Layout& layout, qsizetype row, qsizetype column) const;
    /// The statement that inserts the rows (one at least) as text.
    QString statement(const QString& table, const Layout& layout) const;
    /// Inserts the rows by the server's bulk execution, the varying values
    /// bound and the shared ones written once; false, sending nothing, when
    /// the batch cannot go so (few rows, columns left out, an expression
    /// among the values).
    bool insertBulk(db::Connection& connection, const QString& table, const Layout& layout, qint64& key) const;
    /// The place of a column, added when new.
    qsizetype namedColumn(const QString& column);
    /// The same, looked for first where the row before set its next value.
    qsizetype columnOf(const QString& column);
    void place(qsizetype row, qsizetype column, qsizetype from);

    QStringList columns_;
    QHash<QString, qsizetype> columnAt_;
    /// The columns of the row before in the order set, and how many of this
    /// row's are set: rows of a batch mostly name their columns alike, so
    /// the next one is looked for there first.
    std::vector<qsizetype> before_, current_;
    QString text_;
    std::vector<Cell> cells_;
    /// Per column its cell for every row (setEveryRow), -1 for none.
    std::vector<qsizetype> everyRow_;
    qsizetype rows_ = 0;
};

/// Inserts one row into `table` (plain or qualified with its database);
/// answers its key. Throws db::DbError.
///
/// Neither this nor InsertRows nor RowBatch writes a request's header or
/// line (IsRequestTable): those go through the request writer
/// (requests/data/RequestWrites.h), whose lines pass the budget check;
/// asked to, they throw std::logic_error before sending anything.
qint64 InsertRow(db::Connection& connection, const QString& table, const RowValues& row);
/// Inserts the rows in one statement, each column a row leaves out taking
/// its default; answers the key of the first (of an auto-increment key
/// column), nothing for no rows. Throws db::DbError.
qint64 InsertRows(db::Connection& connection, const QString& table, const QList<RowValues>& rows);

/// Whether `table` is a request's header or line table (schema::IsRequestTable).
using schema::IsRequestTable;

/// While one lives on this thread, the row writers above and the insert
/// guard of the data module's connections write request tables too. Only
/// the request writer opens it, around its own inserts.
using RequestTablesOpen = db::GuardedInsertsOpen;

/// The value of column `name` (any case) of row `row`; null when the
/// result has no such column.
QVariant Cell(const db::ResultSet& rs, size_t row, const QString& name);

/// Whether the budget lines of `groups` still take their sums on `date`,
/// checked as payments without a commitment in the order first met, each
/// budget line once with the sum of its groups (the three-digit account,
/// the source and the codes that key the line in the data module's
/// edition: FK alone in the standard edition): source
/// "01" against the quotas, any other against the appropriation of that
/// source. The first line that does not fit has shown its message. Each
/// group is "sum, account, source, FK, program, program activity,
/// project"; `transferAccounts`: an account is checked as its last four
/// characters followed by "11" (transfer requests). `year`: the budget of
/// another year's database, for rows written there (CheckQuotaAvailableIn);
/// empty for the active year's. The budget lines stay locked until
/// ReleaseBudgetLines() (BudgetLineHold).
bool GroupsFitBudget(shell::TPodaciF& podaci, const db::ResultSet& groups, const QDate& date,
                     bool transferAccounts = false, const BudgetYear& year = {});

/// Gives back the budget-line locks that the checks of a command took, when
/// the command ends after its commit or without one, and then says what the
/// checks found (their refusals and warnings wait for the locks' end, see
/// ui::MessagesAfterUnit). Declared before the command's unit, so that the
/// unit ends first.
class BudgetLineHold {
public:
    explicit BudgetLineHold(shell::TPodaciF& podaci) : podaci_(podaci) {}
    ~BudgetLineHold();
    BudgetLineHold(const BudgetLineHold&) = delete;
    BudgetLineHold& operator=(const BudgetLineHold&) = delete;

private:
    ui::MessagesAfterUnit messages_; // ends after the locks
    shell::TPodaciF& podaci_;
};

/// The numbers of the requests a command writes into one header table, in
/// the series of the user's prefix. Holds the table's numbering lock (the
/// one a new request saved through its dataset takes) from construction to
/// destruction, so it must outlive the commit of the rows that use the
/// numbers:
///
/// @code
///   requests::CommandNumbers numbers(podaci, u"priloggla1"_s);
///   db::Transaction unit(podaci.budzet);
///   RowValues header = numbers.take();   // BrojZahteva, BrojNaloga, suffix
///   ...
///   unit.commit();
/// @endcode                                // lock released here
///
/// Throws db::LockConflict when the lock is not granted in time, db::Abort
/// after the message RequestSeriesFull when the series has no number left.
class CommandNumbers {
public:
    CommandNumbers(shell::TPodaciF& podaci, const QString& headerTable);
    ~CommandNumbers();
    CommandNumbers(const CommandNumbers&) = delete;
    CommandNumbers& operator=(const CommandNumbers&) = delete;

    /// The next number of the series as the number columns of a new header:
    /// `BrojZahteva` (six digits), `BrojNaloga`, `strBrojZahtevaSuf` and,
    /// where the table keeps it, `strBrojZahtevaDispl`.
    RowValues take();
    /// The number columns of a given number (one typed by the user).
    RowValues numberColumns(qint64 number) const;
    /// The request prefix whose series is numbered.
    const QString& prefix() const;
    /// The six-digit number the last take() gave.
    QString lastNumber() const { return last_; }

private:
    shell::TPodaciF& podaci_;
    QString table_;
    std::unique_ptr<db::NamedLock> lock_;
    bool keepsDisplay_ = false;
    QString last_;
};

} // namespace requests
