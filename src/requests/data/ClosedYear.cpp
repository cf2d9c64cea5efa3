#include "requests/data/ClosedYear.h"

#include "codelists/CodeListsInternal.h"
#include "platform/db/Dataset.h"
#include "requests/posting/JournalSeries.h"
#include "shell/PodaciF.h"

namespace requests {

namespace {

/// `handler`, with the refusal of a closed year before it.
void refuseFirst(shell::TPodaciF* podaci, db::Dataset::Handler& handler)
{
    handler = [podaci, then = std::move(handler)](db::Dataset& ds) {
        podaci->budzet.ensureConnected();
        if (SubsidiaryLedgerIsClosed(podaci->budzet))
            codelists::detail::refuse(kLedgerClosedMessage);
        if (then)
            then(ds);
    };
}

} // namespace

void RefuseChangesInClosedYear(shell::TPodaciF& podaci, db::Dataset& header, db::Dataset& lines)
{
    for (db::Dataset::Handler* h : {&header.beforeInsert, &header.beforeDelete, &lines.beforeInsert,
                                    &lines.beforePost, &lines.beforeDelete})
        refuseFirst(&podaci, *h);
}

} // namespace requests
