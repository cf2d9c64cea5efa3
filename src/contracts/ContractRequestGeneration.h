#pragma once

// "Generisanje zahteva na osnovu ugovora" and "Brisanje zahteva" of a
// contract calculation (author fees, work and engagement contracts).

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestWriters.h"
#include "requests/data/GeneratedPayees.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace contracts {

/// The budget line of a commitment line a request must draw on.
struct CommitmentKey {
    QString konto, izf, pif, pek, sp;
};

/// Asks the user for an existing commitment (option `POJedinstven`):
/// answers the commitment's number, nothing when the user cancels.
using CommitmentChooser = std::function<std::optional<QString>(const CommitmentKey&)>;

/// The chooser of the program: the dialog "Izbor zahteva za preuzimanje
/// obaveze", listing the commitments with a line due on the chosen date.
CommitmentChooser DialogCommitmentChooser(shell::TPodaciF& podaci, QWidget* parent = nullptr);

/// The refusal when the chosen commitment has no line of the request's
/// budget line.
QString CommitmentMismatchRefusal();

/// The generation of the calculation `ref`: the operation guard, then
/// every budget group checked against its quota or appropriation (groups of
/// one budget line together), then per amount component and group a
/// payment request without commitment (up to `GranicaObaveza`), under a
/// commitment the user chooses (`POJedinstven` 1) or under a new one; the
/// person's deductions go to their recipients on every path, so that the
/// net and deduction requests of a person add up to the net before
/// deductions. Everything is written in one transaction with `RecFin` set
/// to 1; a refused budget group, a commitment chooser the user cancels or a
/// chosen commitment without the group's line (after its message) writes
/// nothing, and so do amounts that could not be requested (named in the
/// refusal): a calculation is never marked while part of it is unrequested.
/// Inside the transaction the header's flags and the lines are
/// read again under the header's row lock: a calculation paid or generated
/// meanwhile, or a line saved on another workstation while the user chose a
/// commitment, is refused and nothing is written (ChangedLinesRefusal).
/// Answers true when requests were written. Kinds other than
/// "autor", "delo" and "angazovanje" do nothing. Throws db::DbError.
/// `shares`: whether the lines' percentages apply; without it they always
/// do (the calculation window), the contract request window passes the
/// constants' `Auto`.
bool GenerateContractRequests(shell::TPodaciF& podaci, const CalculationRef& ref,
                              const CommitmentChooser& chooser = {}, std::optional<bool> shares = std::nullopt);

/// "Brisanje zahteva": after the guard and Yes to question 1006, deletes
/// every request (header, lines, links) and commitment generated from the
/// calculation, by the keys that tie them to it, and sets `RecFin` to 0, in
/// one transaction. The flags are read again under the header's row lock
/// after the answer: requests deleted meanwhile (NoGeneratedRequestsRefusal)
/// or a payment posted meanwhile (PaidCalculationDeletionRefusal) refuse.
/// Answers true when it deleted. Throws db::DbError.
bool DeleteContractRequests(shell::TPodaciF& podaci, const CalculationRef& ref);

/// Runs `write`, the writes and the flush of a RequestWriter of the
/// calculation `h` inside the caller's unit on `c`, and keeps the kept rows
/// of the requests and commitments it writes once per kept row after it
/// (schema::WriteKeptLater), not line by line; those of its payments
/// against a commitment line by line when `drawsOnChosenCommitments` (one
/// of them draws on a commitment the user chose, whose drawn amount the
/// writer reads back). Throws what `write` throws.
void WriteGeneratedRequests(db::Connection& c, const CalculationHeader& h, bool drawsOnChosenCommitments,
                            const std::function<void()>& write);

/// Deletes the requests and commitments generated from the calculation `h`
/// (headers, lines and their account links), inside the caller's
/// transaction on `c`. Throws db::DbError.
void DeleteGeneratedRequests(db::Connection& c, const CalculationHeader& h);

/// The refusal when the flag shows no generated requests any more.
QString NoGeneratedRequestsRefusal();

/// The refusal when the calculation's lines changed between their reading
/// and the write of their requests.
QString ChangedLinesRefusal();

/// The refusal when another workstation deleted the calculation between its
/// planning and the write of its requests: nothing was written.
QString DeletedCalculationRefusal();

/// Inside the caller's unit: reads the calculation's header again under its
/// row lock, then its lines (every line save locks the header's row first,
/// so they stay as read until the commit), and says why its requests may
/// not be written now: deleted, already requested, paid, or its lines no
/// longer those the requests were planned from. Empty when they may.
QString GenerationRefusalUnderLock(db::Connection& c, const CalculationRef& ref, bool applyShares,
                                   core::Edition edition, const std::vector<CalculationLine>& planned);

/// Who a contract request pays and where the user enters its code and
/// account, for `requests::PayeesComplete`: the person, a deduction's
/// recipient, the pension fund of `status`, the tax or health recipient.
requests::GeneratedPayee ContractPayeeOf(const PlannedRequest& r, const ContractConstants& constants, const FirmCodes& firm,
                                         const std::optional<QString>& status = std::nullopt);

} // namespace contracts
