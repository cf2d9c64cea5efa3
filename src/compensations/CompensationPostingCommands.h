#pragma once

namespace compensations {

/// Installs the compensation advances' posting buttons of the calculation
/// window (contracts::SetPageCommandHook): for public transport the posting
/// and unposting of the calculation and of its requests' payment, on the
/// current header of `NaknadeGla`; for business trips, the private car and
/// foreign per diems the posting and unposting of the current advance
/// item's payment (`NaknTr`), in the kind chosen in the main window, and in
/// the standard edition's business-trip and private-car windows the
/// posting and unposting of the current advance's calculation.
void InstallCompensationPostingCommands();

} // namespace compensations
