#pragma once

#include "platform/core/Edition.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace contracts {

// The persons and code lists of the contract calculations, rows of the
// generic table `zaposleni` told apart by `Status`, with the rules of the
// code lists (codelists/CodeLists.h): a new row gets its status, the list's
// default suffix and the next main number (made good under the series' lock
// when it is saved), `Sifra` is the number padded to the list's width
// followed by the suffix, inserts and deletes leave change notes, posts and
// deletes commit, cancels roll back.
//
// - `ZaposleniAutori` ("autor", width 4, numbered among all rows of its
//   suffix): persons under contract. The program-budget edition never deletes
//   one; the standard edition deletes one that nothing uses
//   (codelists::ContractPersonBeforeDelete).
// - `UgVrste` (+ `UgVrste_LookUp`, width 3): contract sub-kinds; one that a
//   calculation uses is not deleted (SubKindInUseRefusal).
// - `UgAn` (width 2, numbered among the rows with suffix "U"), deletion
//   refused; `tabOPJVrste` (width 2); `tabPlateKonf` (+ `_LookUp`, width 3),
//   a salary-principle kind that a calculation uses is not deleted;
//   `tabPPP_VrstePrimaoca` (width 2), deletion refused; in the program-budget
//   edition `tabStimulacijaKonf` (+ `_LookUp`, width 3) and its employees
//   `tabStimulacijaZap`.
// - `KonstAutori` is the code lists' (codelists::EnsureConstantsDatasets).

/// Creates and registers them. Call once per data module, after the code
/// lists (whose `SviPrimaoci` they refresh).
void CreateContractCodeLists(shell::TPodaciF& podaci, core::Edition edition);

/// The refusal to delete a sub-kind (or, `salaryPrinciple`, a
/// salary-principle kind) that calculation `number` of that kind named
/// `name` uses.
QString SubKindInUseRefusal(const QString& name, const QString& number, bool salaryPrinciple);

} // namespace contracts
