/*
 * Turns a value at or below zero into a refusal text, which the field's validation hook throws; an
 * empty text lets the value through.
 */
#include "codelists/ForeignPayInputs.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace codelists {

QString PositiveValueRefusal(const QString& caption, const QVariant& value)
{
    // Text that is not a number converts to 0 and is refused.
    if (value.isNull() || value.toString().trimmed().isEmpty() || value.toDouble() > 0)
        return {};
    return u"Polje „"_s + caption + u"” mora biti veće od nule."_s;
}

void RefuseValuesNotAboveZero(db::Field& field, const QString& caption)
{
    field.onValidate = [caption](db::Field&, const QVariant& value) {
        if (const QString refusal = PositiveValueRefusal(caption, value); !refusal.isEmpty())
            throw db::DbError(refusal);
    };
}

} // namespace codelists
