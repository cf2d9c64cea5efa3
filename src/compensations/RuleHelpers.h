#pragma once

#include <QString>
#include <QtGlobal>

#include "compensations/PerDiemTime.h"
#include "platform/core/Edition.h"

#include <initializer_list>

namespace db {
class Dataset;
class Field;
}
namespace shell {
class TPodaciF;
}

// Small pieces shared by the dataset rules of cost compensations.
namespace compensations {

/// What the compensation rules do differently in an edition.
struct CompensationEdition {
    /// A new line or document takes its project (`SP`) from `f7` of the
    /// user's defaults (standard edition; the program-budget edition's lines
    /// get theirs through the program and activity cascade).
    bool projectFromDefaults = false;
    /// A closing item of a category other than the per diems is saved with
    /// advance rates of 1 (program-budget edition); otherwise they stay as
    /// entered.
    bool resetsOtherAdvanceRates = true;

    static CompensationEdition of(core::Edition edition)
    {
        const bool standard = edition == core::Edition::Standard;
        return {standard, !standard};
    }
};

/// The name of month `month` (1 to 12) with a leading blank (" januar"),
/// as the compensation lists and texts show it; empty for another value.
QString MonthNameOf(qint64 month);

/// Shows `message` (the hourglass off) and aborts the dataset's operation.
[[noreturn]] void RefuseOperation(const QString& message);

/// The integer in `column` of the current row; 0 when null or absent.
qint64 IntegerIn(const db::Dataset& d, const QString& column);

/// The number in `column` of the current row; 0 when null or absent, or when
/// the dataset is missing or empty.
double NumberIn(const db::Dataset* d, const QString& column);

/// The text in `column` of the current row; empty when null or absent, or
/// when the dataset is missing, closed or empty.
QString TextIn(const db::Dataset* d, const QString& column);

/// The per-diem time rules of a month's compensation constants `konst`
/// ("'0' dnevnica:", "'1/2' dnevnice:", "'1' dnevnica:"), trimmed.
PerDiemRules PerDiemRulesIn(const db::Dataset* konst);

/// The monthly compensation constants `KonstNaknade` narrowed to `month`
/// (and left so: the rules that follow read that month).
db::Dataset* MonthConstants(shell::TPodaciF& podaci, qint64 month);

/// A line's or document's country emptied: no currency, rate 1.
void CountryCleared(db::Field& country);

/// Sets each of `columns` the dataset has to 0.
void ZeroColumns(db::Dataset& d, std::initializer_list<const char*> columns);

} // namespace compensations
