#pragma once

// What the request generators of compensations share: the source of a
// generation (a commuting calculation or a per-employee document) read and
// locked, the month's bank and recipient constants, the writer's context,
// and the change notes of the request lists.

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestWriters.h"
#include "platform/core/Edition.h"
#include "platform/core/Money.h"
#include "requests/data/GeneratedPayees.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// A compensation as the request rows see it: `kind` and `number` give
/// `vrstaDod` and `recFinDod`, `date` and `paymentDate` both its payment
/// date; the flags `recFin` and `recFin2` are as stored.
struct RequestSource {
    contracts::CalculationHeader header;
    int month = 0;
    QDate documentDate; ///< a document's `DatumDokumenta`
};

/// The commuting calculation `record` (nothing when it is gone), with its
/// row locked in the open transaction when `forUpdate`.
std::optional<RequestSource> ReadCommutingSource(db::Connection& c, qint64 record, bool forUpdate);
/// The per-employee document `record` the same way.
std::optional<RequestSource> ReadDocumentSource(db::Connection& c, qint64 record, bool forUpdate);

/// The month's constants the requests read (`sifrarnici`, "naknade").
struct RequestConstants {
    QString taxRecipient;   ///< `Racun1`
    QString foreignRef;     ///< `Racun2`, the reference of a per-diem advance's bank
    QString differenceRef;  ///< `Racun3`, the reference of its exchange difference's bank
    QString advanceBank;    ///< `Racun5`
    QString differenceBank; ///< `Racun6`
    core::Money differenceAddition; ///< `curKRDod`
};
RequestConstants ReadRequestConstants(db::Connection& c, int month);

/// Who is paid and how the payment is referred to.
struct Payee {
    QString account, name, bankTaxNumber;
};

/// A bank of the month's constants paying an employee's foreign per diems
/// or a commission: its account, the bank's and the employee's names and
/// its tax number; empty for a code that names no bank. The generators
/// check the bank first (ConstantBankPayee): a request without its account
/// is refused, not written.
Payee ForeignBank(db::Connection& c, const QString& code, const QString& employeeName);

/// Whom a request paid through bank `code` of the month's constants pays,
/// for requests::PayeesComplete: the bank at its account in the list of
/// banks; `label` is the constant's caption ("Banka (Neto) - akontacija:").
requests::GeneratedPayee ConstantBankPayee(db::Connection& c, const QString& code, const QString& label);

/// The codes of a compensation's request besides its accounts: the
/// sub-account, source and its sub-code, project, payment account and the
/// program codes.
struct RequestCodes {
    QString pek, izf, pif, sp, kontoPlac, program, fk, activity;
    bool operator==(const RequestCodes&) const = default;
};

/// A request of a compensation on `linkAccount` with one line per account
/// and amount of `lines`, each line's EK2 `ek2`; its payee is set by
/// ToEmployee or ToBank.
contracts::PlannedRequest CompensationRequest(const RequestCodes& codes, const QString& linkAccount,
                                              const std::vector<std::pair<QString, core::Money>>& lines,
                                              const QString& ek2 = {});

/// An employee paid on his current account. With his bank listed
/// (`bankListed`) the request also names `recipientName` (the bank's and
/// his names, or none), his batch number (`reference`) and the contract.
struct PaidEmployee {
    QString code, account;
    bool bankListed = true;
    QString recipientName = {}, reference = {}, contract = {};
};
void ToEmployee(contracts::PlannedRequest& r, const PaidEmployee& e);

/// The employee `employee` paid through `bank` under `reference`.
void ToBank(contracts::PlannedRequest& r, const QString& employee, const Payee& bank, const QString& reference);

/// The writer's context of `source`: compensation rows, made today, their
/// commitments and requests under one dated `created` and `documentDay`.
contracts::RequestWriteContext RequestContextOf(shell::TPodaciF& podaci, const RequestSource& source,
                                                core::Edition edition, const QDate& created,
                                                const QDate& documentDay);

/// The refusal when the compensation's requests were made already.
QString RequestsExistRefusal();
/// The refusal when another workstation deleted the compensation between
/// its planning and the write of its requests: nothing was written.
QString DeletedCompensationRefusal();
/// Whether the requests of `h` may be deleted: refused, after the message,
/// while its payment is posted or when it has none.
bool RequestsMayBeDeleted(const contracts::CalculationHeader& h);

/// Which compensations are a source of requests.
enum class RequestSourceKind { Commuting, Document };

/// Deletes the requests generated from the source `record` of `kind` and
/// clears its `RecFin` in one unit, after RequestsMayBeDeleted, `confirm`
/// and the own-documents rule; answers true when it deleted.
bool DeleteSourceRequests(shell::TPodaciF& podaci, qint64 record, const std::function<bool()>& confirm,
                          RequestSourceKind kind);

/// The stage of a compensation whose requests are written.
enum class RequestStage { Advance, Closing, FinalCalculation };

/// The texts of a compensation's requests: long (purposes, a commitment's
/// recipient) and short (line texts), and the exchange difference's line
/// text (foreign per diems' advance; empty otherwise). Business trips
/// ("put") and private cars ("automobil") read the same at every stage;
/// foreign per diems name theirs.
struct RequestTexts {
    QString longText, shortText, differenceText;
};
RequestTexts CompensationRequestTexts(const QString& kind, qint64 number, RequestStage stage);

/// The income-tax recipient `code` (the month's `Racun1`) with its account
/// and payment code from its row; both empty when it has none.
struct TaxRecipient {
    QString code, account, paymentCode;
};
TaxRecipient ReadTaxRecipient(db::Connection& c, const QString& code);

/// The employee `code` as the payee of a request paid on his current
/// account `account`.
requests::GeneratedPayee EmployeePayee(const QString& code, const QString& account);

/// The month's income-tax recipient as the payee of a request, refused
/// with "U konstantama nije popunjen primalac poreza (sa računom) za mesec
/// [m]." when its code or its account is missing; `taxed` and
/// `municipality` as requests::GeneratedPayee's.
requests::GeneratedPayee TaxRecipientPayee(const TaxRecipient& recipient, int month, const QString& taxed = {},
                                           const QString& municipality = {});

/// An employee as a refusal names him: "Zaposleni [code]".
QString EmployeeTaxed(const QString& code);

/// Tells the other workstations that the request lists changed
/// ("naknade" / "naknada" and `operation`).
void NoteCompensationRequestChange(shell::TPodaciF& podaci, const QString& operation);

} // namespace compensations
