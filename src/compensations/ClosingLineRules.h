#pragma once

// The lines of a calculation in the older closing view (`NaknadeZatv`):
// what is typed there, under which names, and the rule that keeps it while
// the calculation is calculated.

#include <QString>

#include <vector>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// A typed column of a closing line and its caption.
struct ClosingLineColumn {
    const char* name;
    const char* label;
    /// Typed in the per diems' view only: what their final calculation
    /// reads.
    bool perDiemOnly;
};

/// The columns typed on a closing line: what was spent and its new parts
/// with the two rates ("Potrošeno" … "Kurs 2"), and, for foreign per diems,
/// the amounts, the state's per diem, the rate and the days their final
/// calculation reads. None of them is below zero.
const std::vector<ClosingLineColumn>& ClosingLineColumns();

/// Whether the closing view of `kind` types `column` of its lines.
bool TypedInClosingView(const ClosingLineColumn& column, const QString& kind);

/// The rule of the lines: a line whose calculation is calculated (`obr` 1,
/// read under the calculation's row lock when the line is saved) keeps
/// every typed column as it is stored, and no typed column is saved below
/// zero; each refusal names the employee and the column by its caption.
/// The line's statement commits with that check.
void InstallClosingLineRules(shell::TPodaciF& podaci, db::Dataset& lines);

} // namespace compensations
