#pragma once

// The Treasury requests of a closing item's final calculation: what is
// still owed to the employee (or, for foreign per diems, to the bank that
// pays them out), the income tax and the bank's commission, each above
// `GranicaObaveza` under a commitment of its own.

#include "platform/core/Edition.h"

#include <QString>

#include <memory>
#include <optional>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The numbers a closing item keeps of its requests (`BrojZahtevaNetoObr`,
/// `RBZahtevObr`, `BrojZahtevaPDObr`, `BrojZahtevaKRObr`); empty for a
/// request not written.
struct ClosingRequestNumbers {
    QString net, netLine, tax, commission;
};

/// The requests of calculated closing item `item` of `kind` ("put",
/// "automobil", "devizne"), written with back-link `kind` + "Zatv" and the
/// item's `BrojObracuna` inside the caller's unit on the firm-year
/// connection, and their numbers noted on the item. Everything owed (net,
/// tax and rate difference) is checked against the budget line first;
/// nothing when the check refused (its message shown). Nothing owed: no
/// request, the answer is empty numbers. `numbersHeld` keeps the request
/// series' locks: the caller drops it after its commit. A payee missing its
/// code or account (an employee, the tax recipient, a bank of the
/// constants) throws ClosingRefused with its refusal, shown by the caller
/// once its unit is rolled back. Throws db::DbError.
std::optional<ClosingRequestNumbers> WriteClosingRequests(shell::TPodaciF& podaci, qint64 item, const QString& kind,
                                                          core::Edition edition, std::shared_ptr<void>& numbersHeld);

/// Deletes the requests of closing item `item` of `kind` (headers with
/// their lines, under commitment, without and the commitments) and clears
/// the numbers the item keeps of them, inside the caller's unit.
void DeleteClosingRequestRows(db::Connection& c, qint64 item, const QString& kind);

} // namespace compensations
