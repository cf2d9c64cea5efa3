#pragma once

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace payroll {

/// Whether a step may run on the foreign-pay calculation `header` (a Record
/// of devzar_zagl): "generisanje" (its Treasury requests), "placanje"
/// (posting of its payment), "knjizenje" (posting of the calculation) or
/// "brisanje" (deletion of its requests); any other operation is allowed.
/// The flags and lines are read at the moment of the question. Each check
/// that fails shows its message ("…" / "Operacija otkazana!") and every check
/// of the operation runs, so one attempt may show two messages; the answer is
/// true only when none failed. Without a calculation the answer is false and
/// nothing is shown.
bool CheckForeignPayOperationAllowed(db::Connection& budzet, std::optional<qint64> header, const QString& operation);

} // namespace payroll
