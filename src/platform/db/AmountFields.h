#pragma once

#include <QString>

#include <functional>

namespace db {

class Dataset;

/// Gives every decimal field of `d` whose name `isAmount` accepts the amount
/// display format (db::format::kAmount: "1.000.000,00" in boxes and lists).
/// Called once the dataset is open, as its fields come with its columns.
void ShowAmounts(Dataset& d, const std::function<bool(const QString& name)>& isAmount);

} // namespace db
