/*
 * Finds the flags object among the data module's direct children, or creates it there, so the
 * module owns and deletes it.
 */
#include "invoices/InvoiceFlags.h"

#include "shell/PodaciF.h"

namespace invoices {

InvoiceFlags::InvoiceFlags(shell::TPodaciF& podaci) : QObject(&podaci)
{
    setObjectName(QStringLiteral("InvoiceFlags"));
}

InvoiceFlags& InvoiceFlags::of(shell::TPodaciF& podaci)
{
    if (auto* flags = podaci.findChild<InvoiceFlags*>(QString(), Qt::FindDirectChildrenOnly))
        return *flags;
    return *new InvoiceFlags(podaci);
}

} // namespace invoices
