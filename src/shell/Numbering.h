#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Dataset;
class Field;
class NamedLock;
} // namespace db

namespace shell {

/// Numbering of document series and composition of code-list codes.
///
/// A series is the set of rows of a table selected by an optional where
/// text; its next number is one more than the highest number in it (gaps are
/// never filled), 1 for an empty series. Numbers are computed from the rows
/// the connection sees and reserve nothing: the caller uses the number for a
/// row it is about to post. Where two workstations must never take the same
/// number, the caller holds a db::NamedLock on the series from taking the
/// number until the row is committed; elsewhere unique keys or
/// PostWithRecovery decide when two workstations took the same one.
///
/// The where text is SQL: it starts with "where", may name the table as T,
/// and must be written by the program with every value in it built by the
/// db::sql helpers, e.g.
/// @code
///   shell::NextNumber(dm.finglava(), "Broj",
///                     "where (SifraDokumenta=" + db::sql::text(code) + ")");
/// @endcode
/// It is never built from text the user typed. Table and column names must
/// be plain identifiers (db::sql::isIdentifier); anything else throws
/// std::invalid_argument before a statement is sent.
///
/// Errors: a failing query (unknown table or column, a where text that is
/// not valid SQL) throws db::DbError; a maximum that is not a number throws
/// db::DbError too.

/// The next number of the series on the dataset's own connection
/// (connecting it when it is closed).
qint64 NextNumber(db::Dataset& table, const QString& column, const QString& where = {});

/// The same for the table of that name in another business year, on the
/// connection to that year (`NY`).
qint64 NextNumberNextYear(db::Connection& ny, const QString& tableName, const QString& column,
                          const QString& where = {});

/// The same for a table given by name, on the firm-year connection (`budzet`),
/// under the series' named lock (SeriesNumber::lockName, in the table's
/// database), which is held until the connection's transaction ends: two
/// workstations numbering one series at once get two numbers. A connection
/// in auto-commit takes no lock. Throws db::LockConflict when the lock is not
/// granted in time.
qint64 NextNumberInTable(db::Connection& budzet, const QString& tableName, const QString& column,
                         const QString& where = {});

/// The next numbers of several series of one table at once, in the order of
/// `series` (column and where text each, as for NextNumberInTable, each
/// series' lock held the same way): one statement instead of one per series.
std::vector<qint64> NextNumbersInTable(db::Connection& budzet, const QString& tableName,
                                       const std::vector<std::pair<QString, QString>>& series);

/// One series' next number as a sub-statement, for a caller that reads it as
/// a column of a statement of its own (the same series, names and where text
/// as NextNumberInTable, refused the same way; the caller holds the series'
/// lock). NextNumberOfColumn turns the column's value into the number.
QString NextNumberColumn(const QString& tableName, const QString& column, const QString& where = {});
/// The number a column of NextNumberColumn answered: 1 for an empty series.
/// Throws db::DbError (naming `sql`) for a value that is not an integer.
qint64 NextNumberOfColumn(const QVariant& value, const QString& sql);

/// The next request number: one more than the highest `BrojZahteva` of the
/// series read as an integer (`column` is not used: the column is always
/// BrojZahteva). An empty series starts at the request prefix: none -> 1,
/// "3" -> 300001, "12" -> 120001, i.e. the prefix followed by zeros to six
/// digits, plus one. The callers' where text keeps the prefix's numbers:
/// "where (T.Record<>" + key + ") and (BrojZahteva like '" + prefix + "%')"
/// (the prefix in it through db::sql::escape).
///
/// Throws std::invalid_argument for a prefix that is not empty or one to
/// five digits (the login accepts only up to two).
qint64 NextRequestNumber(db::Dataset& table, const QString& column, const QString& where,
                         const QString& requestPrefix);

/// The same for the table of that name on the connection to another year.
qint64 NextRequestNumberNextYear(db::Connection& ny, const QString& tableName, const QString& column,
                                 const QString& where, const QString& requestPrefix);

/// The next request number as a sub-statement, for a caller that reads it as
/// a column of a statement of its own while it holds the table's numbering
/// lock (the same series as NextRequestNumber; a bad prefix is refused the
/// same way). A year whose number column the start could not add yet refuses
/// the statement (unknown column, 1054): the caller then asks
/// NextRequestNumberNextYear. NextRequestNumberOfColumn turns the column's
/// value into the number (the series' first for an empty series).
QString NextRequestNumberColumn(const QString& tableName, const QString& where, const QString& requestPrefix);
qint64 NextRequestNumberOfColumn(const QVariant& value, const QString& requestPrefix, const QString& sql);

/// The first number of a request series under the prefix (see NextRequestNumber).
qint64 FirstRequestNumber(const QString& requestPrefix);

/// The number a new row of a series is given when it is inserted, made good
/// when the row is saved, so that two workstations never save the same one.
///
/// The number is read when the row is inserted (given()), but the user may
/// take minutes to fill the row while another workstation saves that very
/// number. So the save checks it again: claim(), called from BeforePost of
/// an insert, takes the series' named lock on the row's connection and,
/// when the number the program gave is held by another row of the series by
/// now, gives the row the next number; the lock is held until the row is
/// committed (release() after the commit of AfterPost, or when the post
/// failed or was cancelled), so the next workstation reads the committed
/// row; a row posted inside a caller's db::Transaction holds it for that
/// transaction, which commits the row. A number the user typed in place of the program's is left as it is:
/// the table's unique key and PostWithRecovery (question 1021) decide.
///
/// @code
///   auto number = std::make_shared<shell::SeriesNumber>("SifraGla");
///   ds.afterInsert = [=](db::Dataset& d) { d.field("SifraGla").setValue(NextNumber(d, "SifraGla", where));
///                                          number->given(d); };
///   ds.beforePost = [=](db::Dataset& d) { number->claim(d, where); };
///   ds.afterPost = [=](db::Dataset& d) { d.connection().commit(); number->finish(); };
///   ds.postError = [=](db::Dataset&) { number->release(); };
/// @endcode
///
/// The lock's name is made of the table and the series' where text, so every
/// list numbered in one series (partners and permanent employees share the
/// numbers of a suffix) waits for the same lock. Throws db::LockConflict when
/// the lock is not granted in time, db::DbError when a query fails.
class SeriesNumber {
public:
    explicit SeriesNumber(QString column);
    ~SeriesNumber();
    SeriesNumber(const SeriesNumber&) = delete;
    SeriesNumber& operator=(const SeriesNumber&) = delete;

    /// Remembers the number the program has just given the current row.
    void given(const db::Dataset& row);
    /// For the insert about to be written: takes the lock and renumbers a
    /// given number that another row holds now (see above). Nothing for an
    /// edit.
    void claim(db::Dataset& row, const QString& where);
    /// Gives the lock back; the row keeps its number for another attempt.
    void release();
    /// The row is saved or abandoned: the lock goes, and so does the number.
    void finish();
    /// The number the program had given the row when claim() found it held
    /// by another row and gave the next one; nothing otherwise (and after
    /// finish()).
    std::optional<qint64> renumberedFrom() const { return renumberedFrom_; }

    /// The server's name of a series' lock (before the database prefix that
    /// db::NamedLock adds).
    static QString lockName(const QString& table, const QString& where);

private:
    QString column_;
    std::optional<qint64> given_;
    std::optional<qint64> renumberedFrom_;
    std::unique_ptr<db::NamedLock> lock_;
};

/// The text left-padded with "0" to `width`; unchanged when already that
/// long or longer.
QString LeftPadZeros(const QString& text, int width);

/// Sets `Sifra` of the current record of a code-list table to `SifraGla`
/// left-padded with zeros to `width`, followed by `SifraSuf`: 7, 3, "A" ->
/// "007A"; 1234, 3 -> "1234"; an empty main part gives `width` zeros. The
/// dataset must be in edit or insert state (the code lists call it from the
/// change handlers of both parts and from their insert handler).
void ComposeCode(db::Dataset& table, int width);

/// ComposeCode for the dataset that owns `field`.
void ComposeCodeOfField(db::Field& field, int width);

/// The name of code `code` in the code list `table` (of kind `kind` within a
/// generic list table when `kind` is not empty), read on `budzet`; empty
/// when there is no such code. Throws db::DbError when `table` is not a
/// plain identifier or the query fails.
QString FindCodeListName(db::Connection& budzet, const QString& table, const QString& kind, const QString& code,
                         bool* found = nullptr);

/// Fills the name and code-and-name fields of an account analytics row from
/// the code list it names (for calculated fields): when `tableNameField` is
/// empty or names `zaposleni` nothing happens; otherwise, when the code is
/// found, `nameField` gets the name and `codeAndNameField` the code, a blank
/// and the name; when it is not found both are cleared.
void LookupCodeListName(db::Connection& budzet, const db::Field& tableNameField, const db::Field& kindField,
                        db::Field& nameField, db::Field& codeAndNameField, const db::Field& codeField);

/// The path with the platform's folder separator appended unless it already
/// ends with one ("" gives the separator alone).
QString AddTrailingBackslash(const QString& path);

/// The temporary folder, ending with the folder separator as the system
/// returned it (callers append file names directly).
QString TempFolderPath();

/// True for the characters "0123456789" only.
bool IsDigitChar(QChar c);

} // namespace shell
