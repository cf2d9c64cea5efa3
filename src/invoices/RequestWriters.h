#pragma once

// The request rows written from an invoice payment: the header and the
// line of a commitment request (kind 5) or of a payment request with
// commitment (kind 2), filled from the payment and its document.

#include "platform/core/Money.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/posting/KonPlF.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;

namespace db {
class Connection;
class NamedLock;
}
namespace shell {
class TPodaciF;
}

namespace invoices {

/// A stored payment (`ulplacanja`) with the columns of its document
/// (`ulracuni` or `ulavansi`) that requests carry. The marks (`ObavezaBroj`,
/// `ObBrojStavka`, `ZahtevBroj`) follow what a command has written so far.
struct PaymentRow {
    qint64 record = 0;
    bool advance = false; ///< an advance payment ("avans"), else an invoice payment ("racun")
    QDate date;
    core::Money amount;
    QString ik, fk, ek, pek, izf, pif, sp, program, activity;
    QString purpose, paymentCode, approver, verifier, preparer;
    QVariant preparerKey; ///< `SifraPriprema` as a number; null when it is none
    QDate preparedOn, approvedOn, verifiedOn;
    QString commitmentNumber, commitmentLine, requestNumber, requestTable;

    qint64 document = 0;
    QString partner, partnerAccount, reference, documentNumber, description, purposeCode;
    QVariant model;
    QDate dpoDate;

    /// The commitment the latest other payment of the same document was
    /// requested with; read only by a read that does not lock the payment.
    QString documentCommitment;

    /// The next number of the request header table `numberedTable`, read
    /// with the payment (ReadPaymentRow); WriteRequestHeader takes it once.
    QString numberedTable;
    std::optional<qint64> nextNumber;

    /// The first line of commitment `matchedCommitment` (in the tables of
    /// `matchedDatabase`) whose budget codes are the payment's, read with
    /// the payment (ReadPaymentRow) or remembered by the commitment step;
    /// PlanCommitment takes it. Empty `matchedCommitment`: not read.
    struct MatchedLine {
        qint64 line = 0;
        qint64 lineNumber = 0;
        qint64 header = 0;
    };
    QString matchedCommitment, matchedDatabase;
    std::optional<MatchedLine> matchedLine; ///< nothing: no line of the commitment matches
};

/// The lines of commitment `number` in the commitment tables of `database`
/// (empty: the active year's) whose budget codes are `codes` (SQL
/// expressions of EK, FK, IzF, PIF, PEK and SP in the year's one form:
/// PaymentLineCodes()), first line first: the clauses from "from" on, `g`
/// the header and `s` the line.
QString CommitmentLinesMatching(const QString& database, const QString& number, const std::array<QString, 6>& codes);
/// The payment's budget codes as CommitmentLinesMatching() takes them: SQL
/// literals of its EK, FK, IzF, PIF, PEK and SP, each in the form the
/// commitment lines hold it ("0000" is no project, "1" source 01).
std::array<QString, 6> PaymentLineCodes(const PaymentRow& payment);

/// A commitment whose line matching the payment comes with the payment's read:
/// the line whose budget codes are `codes` (PaymentLineCodes() of the payment
/// as the caller read it before; the caller compares them with the payment's
/// row read under its lock).
struct CommitmentLineOf {
    QString database; ///< empty: the active year's
    QString number;
    std::array<QString, 6> codes;
};

/// Reads payment `record` and its document on `connection` (the active
/// year's); with `forUpdate` the payment row stays locked until the
/// transaction ends, so that two workstations acting on one payment take
/// turns. Nothing when the payment is gone. With `numberedTable` (a request
/// header table, qualified for another year, whose numbering lock the caller
/// holds) the same statement reads that table's next number of the series of
/// `requestPrefix` (a year without the number column: no number, and
/// WriteRequestHeader reads it itself). With `lineOf` the same statement
/// reads the first line of that commitment that matches the payment's budget
/// codes (PaymentRow::matchedLine). Throws db::DbError.
std::optional<PaymentRow> ReadPaymentRow(db::Connection& connection, qint64 record, bool forUpdate,
                                         const QString& numberedTable = {}, const QString& requestPrefix = {},
                                         const std::optional<CommitmentLineOf>& lineOf = std::nullopt);

/// Where the writers put their rows and what they fill them with.
struct RequestTarget {
    shell::TPodaciF& podaci;
    /// The database of the request tables: empty for the active year; in
    /// next-year mode the chosen year's, written through the active year's
    /// connection with qualified table names.
    QString database;
    /// Next-year mode (option `UlRacNY`): commitments carry `strOpis`.
    bool nextYear = false;
    /// The standard edition: today as the header's dates, no `PASifra` or
    /// `ek2` on lines.
    bool standardEdition = false;
    /// The commitment date chosen in the commitment dialog.
    QDate commitmentDate;
    /// The business year of `database`; 0 for the active year's.
    int year = 0;

    /// `table` qualified with the target database.
    QString table(const QString& name) const;
    /// The business year whose database the rows go to.
    int holdingYear() const;
};

/// The payment's identity as its requests, commitments and postings carry
/// it: "racun" or "avans", its key, the active year (a payment lives in the
/// active year's database).
requests::DocumentIdentity PaymentIdentity(shell::TPodaciF& podaci, const PaymentRow& payment);

/// A header just written.
struct WrittenHeader {
    qint64 record = 0;
    QString number; ///< six digits
};

/// Inserts the header of a request of `kind` (2: `priloggla`, 5:
/// `priloggla5`) for the payment on `target.podaci.budzet`, inside the
/// caller's transaction. Its number is the next of the user's series in the
/// target table (the caller holds that series' lock, HoldRequestSeries), or
/// `typedNumber` when one was typed, `BrojNaloga` keeping the counted one.
/// Sets the payment's `commitmentNumber` (kind 5) or `requestNumber` (kind 2)
/// in `payment`; the caller writes the marks. A typed number already in use
/// shows its refusal and throws db::Abort; so does a series without a free
/// number. Throws db::DbError.
WrittenHeader WriteRequestHeader(const RequestTarget& target, PaymentRow& payment, int kind,
                                 const QString& typedNumber);

/// Inserts a line for the payment into the lines of `kind` under header
/// `header` (the one written just before, or an existing one), numbered one
/// more than the header's highest line. `commitmentNumber` and
/// `commitmentLine` (absent: none) name the commitment line the line
/// refers to, as for the payment's own marks. A commitment line sets the
/// payment's `commitmentLine`. Answers the line's number. A header written
/// by the same transaction (`newHeader`) has no line yet and no other
/// workstation can reach it: its line is 1, read from nowhere. Throws
/// db::DbError.
int WriteRequestLine(const RequestTarget& target, PaymentRow& payment, int kind, qint64 header,
                     const std::optional<QString>& commitmentNumber, const std::optional<QString>& commitmentLine,
                     bool newHeader = false);

/// The sum of `Iznos` over the rows of `table` that `where` selects, each
/// amount rounded to cents: the server counts the rows of each amount, so
/// that the rows themselves stay in the server however many there are.
/// Throws db::DbError.
core::Money SumOfAmounts(db::Connection& c, const QString& table, const QString& where);
/// The same for several (table, where) pairs in one statement, the sums in
/// the order of `parts`. `also`, when given, is a select answering one row
/// of an amount and a whole number, read by the same statement: its two
/// values are answered in `alsoRow`.
std::vector<core::Money> SumsOfAmounts(db::Connection& c, const std::vector<std::pair<QString, QString>>& parts,
                                       const QString& also = {}, std::pair<QVariant, QVariant>* alsoRow = nullptr);

/// Locks header `record` of `kind` for the rest of the transaction. A
/// command that changes a header's lines holds it before it sums them, so
/// that two workstations changing lines of one header take turns, and the
/// second sums the lines the first committed. Throws db::DbError.
void HoldRequestHeader(const RequestTarget& target, int kind, qint64 record);

/// Sets the `Iznos` of header `record` of `kind` to the sum of its lines,
/// added up in cents, the header held first (HoldRequestHeader). Throws
/// db::DbError.
void RecomputeRequestTotal(const RequestTarget& target, int kind, qint64 record);

/// Takes the numbering lock of a request header table in the target
/// database, the one that saving a request of that table there takes, for
/// the command: the caller's requests::BudgetLineHold, made before, gives it
/// back with the budget and commitment lines' after the commit. Throws
/// db::LockConflict when it is not granted in time.
void HoldRequestSeries(const RequestTarget& target, const QString& headerTable);
/// That lock's name and database, as requests::HoldCommandLocks takes them.
std::pair<QString, QString> RequestSeriesLock(const RequestTarget& target, const QString& headerTable);

/// The chooser's year list (requests::FillTargetYears).
using requests::FillTargetYears;

/// The name of the active firm's database of `year` ("Kor1God2025").
QString FirmYearDatabase(shell::TPodaciF& podaci, const QString& year);

} // namespace invoices
