#pragma once

#include "requests/data/BudgetChecks.h"

#include "platform/core/Money.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace requests {

/// Appropriation-change (kind 7) and quota-change (kind 8) requests.
///
/// Creates, on `budzet`, the header datasets `MyPrilogGla7` (`priloggla7`)
/// and `MyPrilogGla8` (`priloggla8`) and their line datasets
/// `MyPrilogStavke7` and `MyPrilogStavke8` (details through `RecFin` =
/// header `Record`), with their rules: number, defaults and flags of a new
/// request; defaults, line number (at most 99) and the current amount of a
/// new line; `plus` and `minus` excluding each other; the calculated result
/// `rez` and `Ispr`; the check of the year's quotas against the
/// appropriation before a line is stored (refused or warned by
/// `AprKvZabrana`); the refusal to delete a locked line.
///
/// Each line save and each deletion is one db::Transaction: the line and the
/// request's total and validity land together, and with them the current
/// appropriation (`aproprijacije`, "I<n>TA") or quota (`kvote`, "m<n>TK")
/// of every budget line the line names now or named before, which the
/// year's triggers move (schema/CurrentFrame.h): no writer recomputes them.
/// The budget lines' locks (HoldBudgetLine) are held from the check until
/// the commit, so a check of one of them on another workstation waits for
/// the line. Deleting a request deletes its lines in the same unit.
///
/// @code
///   requests::CreateChangeRequestDatasets(podaci);
///   db::Dataset& lines = *podaci.dataset("MyPrilogStavke7");
///   lines.insert();                       // Iznos: the current appropriation
///   lines.field("plus").setAsMoney(core::Money::fromCents(20000));
///   lines.post();                         // I1TA = I1 + 200,00 (the year's triggers), committed
/// @endcode
///
/// Throws std::invalid_argument when the datasets exist already; database
/// errors of the rules reach the caller as db::DbError.
void CreateChangeRequestDatasets(shell::TPodaciF& podaci);

/// What the program installs at start-up: the budget checks' edition
/// (SetBudgetEdition) and the datasets of kinds 7 and 8.
void InstallChangeRequests(shell::TPodaciF& podaci, core::Edition edition);

/// The result of a change line: kind 8 and expense accounts (beginning with
/// 4, 5 or 6) of kind 7 add `plus` or take `minus` from the current amount;
/// other accounts of kind 7 (revenue) the other way round.
core::Money ChangeResult(int kind, const QString& ek, core::Money current, core::Money plus, core::Money minus);

} // namespace requests
