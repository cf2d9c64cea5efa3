#pragma once

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// Makes the request datasets of one kind (its header and line datasets)
/// refuse every change to what the year's budget lines count once the
/// year is closed (its subsidiary ledger holds the closing journal "103X3"):
/// a new request, a new or changed line, and the deletion of either, each
/// with the ledger's own refusal (kLedgerClosedMessage), before anything is
/// held or written. A header's other changes (its marks) go on as before.
/// The refusals come first: they run before the handlers the datasets
/// already have.
void RefuseChangesInClosedYear(shell::TPodaciF& podaci, db::Dataset& header, db::Dataset& lines);

} // namespace requests
