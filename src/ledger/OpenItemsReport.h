#pragma once

#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"

#include <QString>

#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// "Popis otvorenih stavki" of `book` from page "0" of the report window:
/// per linking document of the chosen analytics (`DBGrid36`) and account
/// (`DBGrid35`; every account with "sva konta" `CheckBox19`) the debit, the
/// credit and their difference where it is not zero, between
/// `DateTimePicker38` and `DateTimePicker37` inclusive; with "Zbirno"
/// (`CheckBox9`) one line per account and analytics with credit minus
/// debit. `Edit6` narrows to a project. Per analytics the signature block
/// asks for its title and signer first.
///
/// Nothing (no message) when no analytics is chosen outside "Zbirno"; a
/// project code missing from the project list shows "Nepostojeća šifra
/// projekta" and gives nothing. The subsidiary book of the standard edition
/// and the general book list only lines that carry a linking document.
std::optional<report::PageDocument> LayOutOpenItems(shell::TPodaciF& podaci, const ReportRequest& request,
                                                    const QString& book, core::Edition edition);

} // namespace ledger
