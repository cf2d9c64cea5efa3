/*
 * Counts the open units in the InvoiceFlags of the data module, so that nested units share the one
 * transaction begun while the count was zero.
 */
#include "invoices/InvoiceUnit.h"

#include "invoices/InvoiceFlags.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace invoices {

InvoiceUnit::InvoiceUnit(shell::TPodaciF& podaci) : podaci_(podaci)
{
    InvoiceFlags& flags = InvoiceFlags::of(podaci);
    if (flags.openUnits == 0) {
        podaci.budzet.ensureConnected();
        transaction_ = std::make_unique<db::Transaction>(podaci.budzet);
    }
    // Counted last: if connecting or beginning the transaction throws, no destructor runs, so the
    // count must still be unchanged.
    ++flags.openUnits;
}

InvoiceUnit::~InvoiceUnit()
{
    if (counted_)
        --InvoiceFlags::of(podaci_).openUnits;
    // The transaction's own destructor rolls back what was not committed.
}

void InvoiceUnit::commit()
{
    if (counted_) {
        --InvoiceFlags::of(podaci_).openUnits;
        counted_ = false;
    }
    if (transaction_)
        transaction_->commit();
}

bool InvoiceUnit::isOpen(shell::TPodaciF& podaci)
{
    return InvoiceFlags::of(podaci).openUnits > 0;
}

} // namespace invoices
