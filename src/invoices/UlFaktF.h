#pragma once

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// Opens (or brings forward and sets up again) the invoice form under
/// `caption`: "Ulazni racuni" for incoming invoices, "Racuni za date avanse"
/// for advance invoices.
void OpenInvoiceForm(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption);

} // namespace invoices
