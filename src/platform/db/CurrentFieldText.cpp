/*
 * Turns a field lookup on a possibly null dataset into plain text.
 */
#include "platform/db/CurrentFieldText.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace db {

QString currentFieldText(const Dataset* dataset, const QString& field)
{
    // The null test must come first, as the other two dereference the pointer.
    if (!dataset || !dataset->active() || dataset->isEmpty())
        return {};
    const Field* f = dataset->findField(field);
    return f ? f->asString() : QString();
}

} // namespace db
