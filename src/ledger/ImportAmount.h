#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace ledger {

/// An amount as the imported files write it: digits with at most one
/// decimal comma or point and up to two decimals ("1234,56", "1234.5",
/// "-3"). A thousands separator ("1.234,56"), a third decimal or any other
/// text gives nothing: the import refuses the row instead of guessing.
std::optional<core::Money> ReadImportAmount(const QString& text);

/// An amount cell of an imported workbook: a number, or a text of one as
/// ReadImportAmount reads it; an empty cell is 0.
std::optional<core::Money> ReadCellAmount(const QVariant& cell);

} // namespace ledger
