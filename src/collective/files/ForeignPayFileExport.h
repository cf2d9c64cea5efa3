#pragma once

// The report selector's windows that make the files of a foreign-pay
// calculation, opened by the ZarDev menu's item `Kreirajaccessfajlobracuna1`:
// "Kreiranje XML fajlova obracuna" in the program-budget edition (the
// Treasury's XML files), "Kreiranje access fajla obracuna" in the standard
// edition (the Access file). Both list the calculations, searched by their
// number, and make the files of the chosen one with "Kreiraj".

#include "collective/reports/ReportSelectorState.h"

#include <QString>

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace collective {

class TIzvestajMavoF;

inline const QString kForeignPayXmlTitle = QStringLiteral("Kreiranje XML fajlova obracuna");
inline const QString kForeignPayAccessTitle = QStringLiteral("Kreiranje access fajla obracuna");

/// Opens (or brings forward and sets up again) the selector of the
/// edition's files: the title in the main window's status label and in the
/// title field, "Kreiraj" on the print button, page "0" with the
/// calculations of the year (`devzar_zagl`) and the search "Broj obracuna".
TIzvestajMavoF* OpenForeignPayFileExport(shell::TPodaciF& podaci, shell::TGlavnaF& main);

/// "Kreiraj" of "Kreiranje XML fajlova obracuna": the Treasury's files of
/// the chosen calculation (CreateForeignPayXmlFiles).
void RunForeignPayXmlFiles(SelectorRun& run);

/// "Kreiraj" of "Kreiranje access fajla obracuna": the Access file of the
/// chosen calculation in the program's DevZar folder ("Ne postoji nijedan
/// obračun." when the list is empty).
void RunForeignPayAccessExport(SelectorRun& run);

/// Wires the menu item.
void InstallForeignPayFileExport(shell::TPodaciF& podaci, shell::TGlavnaF& main);

} // namespace collective
