#pragma once

// "Generisanje zahteva" of the contract request window: the calculation's
// lines grouped by account and budget classification, every amount in
// cents, one commitment per group above the threshold (on an account that
// asks for one) of what the group's payment requests pay, drawn on by them. A group's
// requests pay every component of its gross, as the calculation window's
// generation does (contracts::RequestedComponents).

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestWriters.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace collective {

/// The requests of one group of lines (equal `Konto`, `PEK`, `IzF`, `PIF`,
/// `SP`, `KontoPlac`).
struct WindowRequestGroup {
    /// What the group's requests pay, together: the kind's components
    /// (contracts::RequestedComponents) of its lines, in cents.
    core::Money amount;
    bool withCommitment = false;
    /// The commitment (one line of `amount`) when `withCommitment`.
    contracts::PlannedRequest commitment;
    /// Net pay per person with the person's deductions beside it, pension
    /// contribution per status, income tax per municipality, the fund
    /// contribution (author fees) or the recipient's health contribution
    /// and (work contracts) the services tax, each summed over its lines
    /// and then rounded to cents; only those above 0.
    std::vector<contracts::PlannedRequest> requests;
    /// Amounts no request can take (income tax of persons without a
    /// municipality), for the user to see.
    QStringList left;
};

/// What the planning reads besides the lines.
struct WindowRequestInput {
    QString kind; ///< "autor", "delo", "angazovanje"
    std::vector<contracts::CalculationLine> lines;
    /// Persons with status "autor" by code (they get net and pension
    /// requests).
    QHash<QString, contracts::ContractPerson> authors;
    /// The municipality of every person of the lines, of any status.
    QHash<QString, QString> municipalities;
    QHash<QString, bool> commitmentAccounts; ///< `konta.SaPO` 1 by account
    contracts::CommitmentOptions commitments; ///< `GranicaObaveza`
    QHash<int, contracts::SchemeRow> scheme;
    QString incomeTaxRecipient, fundTaxRecipient, servicesTaxRecipient;
    QHash<QString, QString> recipientAccounts; ///< `ZiroRacun` by recipient code
    /// `blnMV` and the deductions' recipients and reference.
    contracts::ContractConstants constants;
    /// The deductions' recipients ("primaoc"): account and payment code by
    /// code.
    QHash<QString, std::pair<QString, QString>> payees;
    /// "Status PIO": recipient code and account by status.
    QHash<QString, std::pair<QString, QString>> pensionStatuses;
    contracts::FirmCodes firm;
};

/// The groups in the order their first line comes, with the requests of
/// each; groups of 0 or less are left out. Pure.
std::vector<WindowRequestGroup> PlanWindowRequests(const WindowRequestInput& in);

/// The scheme rows (`Broj`) the kind's requests take their "EK" account
/// from: 2 to 5, and 6 for work contracts.
std::vector<int> WindowSchemeRows(const QString& kind);

/// Generates the requests of calculation `ref` after the window's guard has
/// passed: the calculation's mark held, the groups checked against the
/// budget, then every commitment and request, with `RecFin` 1, in one
/// transaction (`RecFin` becomes 1 also when no group is above 0). Refused
/// before anything is written when a scheme row the kind needs is missing
/// or another workstation generated meanwhile. `shares`: the lines'
/// percentages apply. Answers true when the calculation was marked.
/// Throws db::DbError.
bool GenerateWindowRequests(shell::TPodaciF& podaci, const contracts::CalculationRef& ref, bool shares);

} // namespace collective
