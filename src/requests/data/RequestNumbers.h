#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace db {
class Connection;
class Dataset;
class NamedLock;
} // namespace db

namespace requests {

/// Whether `number` still belongs to the series of the prefix: six digits
/// at most, and beginning with the prefix (after 129999 the series of "12"
/// is full: 130000 belongs to no series of "12", and the next reading of the
/// series would give it again).
bool InRequestSeries(qint64 number, const QString& requestPrefix);
/// The refusal when the prefix's series has no number left, naming the
/// prefix and the series' last number.
QString RequestSeriesFull(const QString& requestPrefix);
/// Every writer of a request number passes it through here before it writes
/// anything: a number outside the prefix's series shows RequestSeriesFull
/// and aborts (db::Abort). Answers the number.
qint64 CheckRequestNumber(qint64 number, const QString& requestPrefix);

/// The series of a request prefix as a where text of shell::NextRequestNumber:
/// the numbers that begin with the prefix (every number for no prefix).
/// The prefix must be digits (the login accepts no other).
QString RequestSeriesWhere(const QString& requestPrefix);

/// The number of a request header, taken when the row is inserted and made
/// good when it is saved, so that two workstations never save one number.
///
/// given() remembers the number the program put into `BrojNaloga` and
/// `BrojZahteva` of the new row. claim(), from BeforePost of the insert,
/// takes the table's numbering lock (a server lock on the header table, so
/// that prefixes whose series overlap, 1 and 12, wait for each other too)
/// and, when another row holds that number by now, gives the row the next
/// one of its series. The lock is held until the row is committed
/// (finish()) or the post failed (release()).
///
/// @code
///   auto number = std::make_shared<requests::RequestNumber>();
///   number->given(header);                       // AfterInsert, after setting the number
///   number->claim(header, prefix);               // BeforePost
///   header.connection().commit(); number->finish();  // AfterPost
/// @endcode
///
/// Throws db::LockConflict when the lock is not granted in time,
/// db::DbError when a query fails.
class RequestNumber {
public:
    RequestNumber();
    ~RequestNumber();
    RequestNumber(const RequestNumber&) = delete;
    RequestNumber& operator=(const RequestNumber&) = delete;

    /// The next number of the prefix's series in the header's table
    /// (shell::NextRequestNumber over RequestSeriesWhere).
    static qint64 next(db::Dataset& header, const QString& requestPrefix);
    /// The same for the header table of that name on `connection`.
    static qint64 next(db::Connection& connection, const QString& headerTable, const QString& requestPrefix);
    /// next() as a column of a statement of the caller's, which holds the
    /// table's numbering lock (shell::NextRequestNumberColumn: a year without
    /// the number column refuses the statement with 1054), and the number
    /// its value gives.
    static QString nextColumn(const QString& headerTable, const QString& requestPrefix);
    /// `column` is nextColumn's text, as the statement sent it.
    static qint64 nextOfColumn(const QVariant& value, const QString& column, const QString& requestPrefix);
    /// The name of the numbering lock of a header table, taken by claim()
    /// and by the commands that write requests themselves.
    static QString lockName(const QString& headerTable);
    /// Sets `BrojNaloga` and its six-digit `BrojZahteva` of the current row.
    static void set(db::Dataset& header, qint64 number);

    void given(const db::Dataset& header);
    /// For an insert: the lock, and a new number when the given one is taken.
    /// Answers the row's number; a number outside the prefix's series lets
    /// the lock go and is refused (CheckRequestNumber).
    qint64 claim(db::Dataset& header, const QString& requestPrefix);
    void release();
    void finish();

private:
    std::optional<qint64> given_;
    std::unique_ptr<db::NamedLock> lock_;
};

} // namespace requests
