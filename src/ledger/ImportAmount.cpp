#include "ledger/ImportAmount.h"

#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ledger {

std::optional<core::Money> ReadImportAmount(const QString& text)
{
    static const QRegularExpression form(u"^-?[0-9]{1,13}([.,][0-9]{1,2})?$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    try {
        return core::Money::parse(QString(text).replace(u',', u'.'));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace ledger
