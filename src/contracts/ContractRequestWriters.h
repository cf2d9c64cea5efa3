#pragma once

// The Treasury requests of a contract calculation as the generation plans
// them, and the writer that stores a plan: payment requests without a
// commitment (`priloggla1`), payment requests under a commitment
// (`priloggla`) with the commitment they draw on (`priloggla5`, new or
// chosen), each line with its two account links ("EK" and "IF").

#include "contracts/ContractCalculationData.h"

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Transaction;
}

namespace requests {
class RowBatch;
}

namespace contracts {

/// The amount component a request pays.
enum class RequestComponent { Fund, Health, ServicesTax, IncomeTax, Pension, Net, Deduction, Deduction2 };

/// What the writer stores in a request's `Komponenta` for `component`
/// ("neto", "porez", "pio", …): the part of the calculation the request
/// pays, in a column no window edits, so that a payment tells a net from a
/// tax whatever model or reference the clerk gives the request later.
QString ComponentCode(RequestComponent component);

/// SQL: whether the payment request of header alias `alias` pays a person's
/// net as its generator wrote it (`Komponenta` "neto"; the start gives the
/// requests generated before the column came theirs, see
/// schema::LateYearAddedColumns).
QString PaysNetSql(const QString& alias);

/// One line of a planned request: its budget classification and amount
/// (already in cents).
struct PlannedLine {
    QString konto, pek, izf, pif, sp, kontoPlac, ek2;
    core::Money amount;
    QString costKind = {}; ///< a payment line's `vrstaNakn`, written when set
};

/// How a planned request stands to a commitment.
enum class CommitmentUse {
    None,   ///< a payment request without commitment
    New,    ///< a new commitment is written for it first
    Chosen, ///< it draws on a line of a commitment the user chose
    Earlier, ///< it draws on a commitment this writer wrote (number and line set)
};

/// One request to write.
struct PlannedRequest {
    RequestComponent component = RequestComponent::Net;
    CommitmentUse commitment = CommitmentUse::None;
    // header
    QString recipient, recipientAccount, reference, documentNumber, paymentCode, purpose;
    bool model97 = false;
    QString program, fk, activity; ///< the group's codes
    QString linkAccount;           ///< the "EK" account of every line's links
    /// The person whose pay the liability on `linkAccount` is owed from,
    /// when the recipient is someone else (a deduction's): written as the
    /// "EK" links' `Opis`, so that the payment settles that person's card.
    QString owedTo;
    std::vector<PlannedLine> lines;
    // commitment
    QString commitmentText, commitmentEk2;  ///< New
    QString commitmentNumber, commitmentLine; ///< Chosen; set for New when written
    /// New: the commitment takes a line of its own for every line of the
    /// request (account, amount and `ek2` of that line) and the request's
    /// line k draws on its line k; otherwise one line of the whole amount.
    bool commitmentPerLine = false;
    // written when set: `nazivPrimaoca`, `strBanka_PIB` (under a commitment), `vrstaUpl`
    QString recipientName, bankTaxNumber, paymentKind;
    /// When set, the text of this request's lines (and of a new commitment's
    /// line) and its purpose (and a new commitment's recipient text), in
    /// place of the context's.
    QString lineText, longText;
    QString writtenNumber; ///< set by the writer: the six-digit number of the request

    core::Money amount() const;
    /// Draws on `written`, a commitment the writer wrote (CommitmentUse::Earlier).
    void drawOn(const PlannedRequest& written)
    {
        commitment = CommitmentUse::Earlier;
        commitmentNumber = written.commitmentNumber;
        commitmentLine = written.commitmentLine;
    }
};

/// What every written row takes from the calculation and the session.
struct RequestWriteContext {
    shell::TPodaciF& podaci;
    const CalculationHeader& header;
    core::Edition edition;
    QString purposePrefix;
    FirmCodes firm;
    QDate today;
    /// When set, the text of every line and the recipient text of a new
    /// commitment, in place of the prefix and the calculation's number.
    QString fixedText = {};
    /// A collective run's requests: every header dated with the
    /// calculation's payment date, commitment texts followed by the
    /// calculation's number alone, a bonus run's stamped today.
    bool collective = false;
    /// The compensations' rows: commitments and requests under one of
    /// document type "05" in both editions, requests without a commitment
    /// without a document type, no account links, and `dattimCreated` and
    /// `dattimDokument` of commitments and requests under one from the two
    /// dates below.
    bool compensation = false;
    QDate created = {}, documentDay = {};
};

/// Writes the requests on the data module's firm-year connection inside
/// the caller's transaction, in the order given, numbered in the user's
/// series of each request table (the series' locks are held from the
/// first number to the writer's end). The rows are collected and stored
/// set-wise, one multi-row statement per table and batch: they are in the
/// tables only after `flush`, which the caller runs before it reads them
/// or commits. A request under a chosen commitment stores what is pending
/// first, holds the commitment line's lock and is refused
/// (requests::kCommitmentExceeded, db::Abort) when the line has not enough
/// left. Fills `commitmentNumber` and `commitmentLine` of new commitments.
/// Throws db::DbError, db::LockConflict, db::Abort.
class RequestWriter {
public:
    explicit RequestWriter(const RequestWriteContext& context);
    ~RequestWriter();
    RequestWriter(const RequestWriter&) = delete;
    RequestWriter& operator=(const RequestWriter&) = delete;

    void write(PlannedRequest& request);
    /// Writes a new commitment of the request's amount alone and fills its
    /// `commitmentNumber` and `commitmentLine`.
    void writeCommitment(PlannedRequest& request);
    /// Stores the rows collected so far.
    void flush();

private:
    struct Series;
    struct Pending;
    /// The columns every generated header (request or commitment) takes
    /// from the calculation and the session, `paid` as its payment date.
    const QList<std::pair<QString, QString>>& calculationColumns(const QDate& paid) const;
    /// Sets the columns every line of a batch takes alike: the marks, the
    /// direct user and `more`.
    void setLineConstants(requests::RowBatch& lines, const QList<std::pair<QString, QString>>& more) const;
    /// Whether `dattimCreated` and `dattimDokument` are today.
    bool stampedToday() const;
    void copyRecipientToCommitment(const PlannedRequest& r);

    const RequestWriteContext& c_;
    std::unique_ptr<Series> withCommitment_, withoutCommitment_, commitments_;
    /// The headers waiting per request table, in the order written.
    std::unique_ptr<Pending> pending_;
};

/// Runs `unit` as one unit of work on the context's firm-year connection
/// (db::Connection::transaction: a unit another workstation's meets is run
/// again whole) and hands each run a writer of its own, which lives until
/// the run ends, past its commit (its numbering locks with it). A run again
/// must not go on from the numbers a rolled-back run took, nor store the
/// rows it left waiting. Throws what `unit` throws.
void WriteRequestsInUnit(const RequestWriteContext& context,
                         const std::function<void(db::Transaction& unit, RequestWriter& writer)>& unit);

/// The components a line of contract kind `kind` is requested in, which
/// together make up its gross: the services tax (work contracts), the
/// income tax, the pension contribution, the net, the fund contribution
/// (author fees) or the recipient's health contribution (work and
/// engagement contracts), then the deductions paid on from the net: the
/// measure's when its requests are made (`measureRequests`, the constants'
/// `blnMV`) and the further one of work and engagement contracts.
std::vector<RequestComponent> RequestedComponents(const QString& kind, bool measureRequests);

/// The amount of `component` on line `l`, with the share the line was read
/// with; a deduction follows the net's share, as the calculation's journal
/// posts it.
double RequestedAmount(const CalculationLine& l, RequestComponent component);

/// The row of the kind's posting scheme whose credit account a request of
/// `component` pays off, the row the calculation's journal credits the
/// component on: 2 the net and the further deduction, 3 the pension
/// contribution, 4 the income tax, 5 the fund or health contribution (6 for
/// work contracts, whose row 5 takes the services tax); 0 for the measure's
/// deduction, owed on 254111 whatever the scheme.
int SchemeRowOf(const QString& kind, RequestComponent component);

/// Where the requests above 0 of `requests` would be paid off an account
/// left empty in the kind's posting scheme: "Nije uneto konto: šema
/// knjiženja 003X3, red 2." once for each such row, in the order met. No
/// request is written whose payment could not book its liability.
QStringList MissingSchemeAccounts(const QString& kind, const std::vector<PlannedRequest>& requests);

/// Addresses the request of a person's deduction (`Deduction`, the
/// measure's, or `Deduction2`, the further one) to its recipient in
/// `constants`, with the account and payment code `payeeOf` gives for the
/// recipient's code: model 97, the person's contract `contractNumber` as the
/// document, the reference of the person's JMBG (the measure's) or the
/// constants' reference (the further one); the links' EK account 254111
/// (the measure's) or the net's `netAccount`, owed from the person.
void AddressDeductionRequest(PlannedRequest& r, const ContractPerson& person, const QString& contractNumber,
                             const ContractConstants& constants,
                             const std::function<std::pair<QString, QString>(const QString&)>& payeeOf,
                             const QString& netAccount);

/// The purpose prefix of a contract kind ("Autorski honorar br.: ").
QString PurposePrefixOf(const QString& kind);

} // namespace contracts
