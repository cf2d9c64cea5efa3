#include "platform/ui/DataLink.h"

#include "platform/db/Dataset.h"

namespace ui {

void followDataset(QObject* control, db::Dataset* dataset, const std::function<void()>& changed,
                   const std::function<void()>& gone)
{
    QObject::connect(dataset, &db::Dataset::recordChanged, control, changed);
    QObject::connect(dataset, &db::Dataset::scrolled, control, changed);
    QObject::connect(dataset, &db::Dataset::stateChanged, control, changed);
    QObject::connect(dataset, &db::Dataset::rowsReset, control, changed);
    QObject::connect(dataset, &QObject::destroyed, control, gone);
}

} // namespace ui
