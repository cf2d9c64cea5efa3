#pragma once

#include <functional>

class QObject;

namespace db {
class Dataset;
}

namespace ui {

/// Connects a data-aware control to its dataset: `changed` runs whenever the
/// current record, the rows, the state or the position change; `gone` runs
/// when the dataset is destroyed. The connections end with `control`.
void followDataset(QObject* control, db::Dataset* dataset, const std::function<void()>& changed,
                   const std::function<void()>& gone);

} // namespace ui
