#include "platform/db/AmountFields.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace db {

void ShowAmounts(Dataset& d, const std::function<bool(const QString& name)>& isAmount)
{
    for (int i = 0; i < d.fieldCount(); ++i) {
        Field& f = *d.fieldAt(i);
        if (f.type() == FieldType::Float && isAmount(f.name()))
            f.displayFormat = format::kAmount;
    }
}

} // namespace db
