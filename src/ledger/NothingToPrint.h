#pragma once

// A report button pressed with nothing chosen to print says so instead of
// doing nothing.

#include <QString>

#include <optional>

namespace ledger {

/// Shows "Nema podataka za izveštaj: " followed by `reason` (what is not
/// chosen, e.g. "nije izabran nalog za knjiženje.") and answers nullopt, so
/// that a layout stops with
/// @code
///   if (order.isEmpty())
///       return NothingToPrint(u"nije izabran nalog za knjiženje."_s);
/// @endcode
std::nullopt_t NothingToPrint(const QString& reason);

} // namespace ledger
