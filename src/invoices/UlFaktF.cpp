#include "invoices/UlFaktF.h"

namespace invoices {

void OpenInvoiceForm(shell::TPodaciF&, shell::TGlavnaF&, const QString&) {}

} // namespace invoices
