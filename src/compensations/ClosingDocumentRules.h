#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The closing document's calculated amount still paid to the employee: the
/// net less the advance paid (`Akontacija`), once calculated.
extern const QString kStillToPay;

/// The rules of the per-employee documents in the closing view
/// (`NaknTrZatv`) beside the advance view (`NaknTr`):
/// - the calculation date gives `mesecObr`, the date reported on the tax
///   return gives `MescOPJ`;
/// - shown with each document: its four parts in dinars (`DnevnicaDin`,
///   `PrevozDin`, `SmestajRacunDin`, `SmestajBezRacunadin`), the per diems'
///   amount (`DnevnicaKol`), the refund (`Povracaj` = advance - net, exact
///   in cents), what is still to pay (`kStillToPay`, its opposite) and
///   whether the calculation's requests were made (`Srav`)
///   and paid (`Pl`), "Da" or "Ne", from the row's own flags;
/// - a document saved or deleted in one view is shown again in the other
///   (and a closing saved shows its items again), each keeping its place.
void InstallClosingDocumentRules(shell::TPodaciF& podaci, db::Dataset& closing, db::Dataset& advance,
                                 db::Dataset& closingItems);

} // namespace compensations
