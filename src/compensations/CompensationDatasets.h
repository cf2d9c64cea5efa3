#pragma once

#include "platform/core/Edition.h"

namespace shell {
class TPodaciF;
}

namespace compensations {

/// Gives the data module the datasets of cost compensations, all on the
/// firm-year connection and each saved, cancelled and deleted by the commit
/// convention (a change note on insert and delete):
/// - `NaknadeGla` (commuting calculation headers, `naknadegla`) and its
///   lines `NaknadeStavke` (`naknadestavke`, RecGla -> Record);
/// - `Zap` (the permanently employed, `zaposleni`), master of the
///   per-employee documents `NaknTr` (advance view) and `NaknTrZatv`
///   (closing view) on `naknadestavke`, whose cost items are
///   `NaknVrednosti` and `NaknVrednostiZatv` (`naknadetroskovi`), each view
///   showing again what the other saved;
/// - `NaknadeKategorije` (the cost categories, `zaposleni`);
/// - the monthly constants `KonstNaknade` of the code lists, where a month's
///   per-diem rules are checked when the row is saved.
/// - what was made from a calculation: `NaknadeZaht`, `NaknadePlacKnj`,
///   `NaknadeKnj` following the commuting header, `NakntrZaht`,
///   `NakntrPlacKnj`, `NaknTrKnj` the advance's document and
///   `NaknTrZatvZaht`, `NaknTrZatvPlacKnj` the closing's.
/// The kind chooser filters them by kind.
/// The rules are those of `edition`.
void CreateCompensationDatasets(shell::TPodaciF& podaci, core::Edition edition);

} // namespace compensations
