#pragma once

#include <QtGlobal>

namespace db {
class Connection;
}

namespace payroll {

/// Deletes the foreign-pay calculation `calculation` (a Record of
/// devzar_zagl) with its lines, cost amounts and outputs, and gives back the
/// instalment each line took of its employee's deductions. Refused, with its
/// message ("…" / "Nije dozvoljeno brisanje."), while requests exist or the
/// calculation or its payment is posted. One db::Transaction on `budzet`,
/// with the header's row locked first: all of it or nothing. Returns whether
/// the calculation was deleted (false also when it does not exist).
bool DeleteForeignPayCalculation(db::Connection& budzet, qint64 calculation);

} // namespace payroll
