/*
 * Shows the message with the given reason and answers the empty value layouts return.
 */
#include "ledger/NothingToPrint.h"

#include "platform/prompt/Prompter.h"

namespace ledger {

std::nullopt_t NothingToPrint(const QString& reason)
{
    ui::showMessage(QStringLiteral("Nema podataka za izveštaj: ") + reason);
    return std::nullopt;
}

} // namespace ledger
