#pragma once

namespace core {

/// The two editions built from one source. Fixed by each program's entry
/// point; never read from settings or the database.
enum class Edition {
    ProgramBudget, ///< Brenvik_PB
    Standard,      ///< Brenvik
};

} // namespace core
