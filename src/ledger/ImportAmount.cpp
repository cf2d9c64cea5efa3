/*
 * Turns the amounts of imported files into Money, or into nothing when they cannot be read.
 * ReadCellAmount takes numeric cells directly and passes the text of other cells to
 * ReadImportAmount.
 */
#include "ledger/ImportAmount.h"

#include "platform/office/ExcelAsTable.h"

#include <QRegularExpression>

#include <cmath>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ledger {

std::optional<core::Money> ReadImportAmount(const QString& text)
{
    // At most 13 digits may stand before the separator; a plus sign or surrounding blanks are
    // refused as well.
    static const QRegularExpression form(u"^-?[0-9]{1,13}([.,][0-9]{1,2})?$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    try {
        // The pattern admits one separator at most, so "1234,56" becomes "1234.56".
        return core::Money::parse(QString(text).replace(u',', u'.'));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::optional<core::Money> ReadCellAmount(const QVariant& cell)
{
    if (office::isNumberCell(cell)) {
        const double v = cell.toDouble();
        // Infinity and NaN have no value in cents and are refused before the conversion.
        if (!std::isfinite(v))
            return std::nullopt;
        return core::Money::fromAmount(v);
    }
    const QString t = office::cellText(cell).trimmed();
    if (t.isEmpty())
        return core::Money();
    return ReadImportAmount(t);
}

} // namespace ledger
