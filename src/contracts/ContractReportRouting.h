#pragma once

#include "contracts/ContractWindows.h"

#include <QString>

namespace contracts {

/// The report items of a calculation window's list menu.
enum class ListReport {
    Recapitulation,    ///< "Zbirna rekapitulacija lica angazovanih po ugovorima"
    PersonsCalculation, ///< "Obracun po licima angazovanim po ugovorima"
    OpjForm,           ///< "OPJ Obrazac"
    TaxSpecification,  ///< "Specifikacija uz poresku prijavu (OPJ obrazac)"
    MunForm,           ///< "Obrazac M-UN ili M-UNK"
    MunSpecification,  ///< "Specifikacija MUN obrasca"
};

/// The main-window menu item whose report command a report item of the
/// list menu runs in a calculation window: the report of the window's own
/// contract kind. The author-fee window's per-person item runs "Obracun po
/// autorima". Empty where the window has no such report (the
/// salary-principle and bonus windows).
QString ListReportCommand(ContractWindow window, ListReport report);

} // namespace contracts
