#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace ledger {

/// The captions of the two account-scheme reports.
inline const QString kExpenseSchemeCaption = QStringLiteral("Shema - rashodi");
inline const QString kRevenueSchemeCaption = QStringLiteral("Shema - prihodi");

/// The account scheme: every expense account with its paired accounts and
/// their own pairs, or with `revenues` every source of financing with its
/// accounts (first column "Izvor finansiranja"). Reads the query `Shema` of
/// the data module and closes it again; takes no parameter.
report::PageDocument LayOutAccountScheme(shell::TPodaciF& podaci, bool revenues);

/// Registers the previews of both schemes under their captions.
void RegisterAccountSchemes();

} // namespace ledger
