#pragma once

#include <QString>

class QWidget;

namespace shell {
class TPodaciF;
}

namespace invoices {

/// What a command of the invoice form works on: the data module, the form as
/// the parent of its dialogs, and the form's mode, "racun" (incoming
/// invoices, `UlRacun` with `PlacanjaRacun`) or "avans" (advance invoices,
/// `UlPredracun` with `PlacanjaAvans`). The current document and payment are
/// the current rows of those datasets.
struct InvoiceContext {
    shell::TPodaciF& podaci;
    QWidget* parent = nullptr;
    QString documentKind;

    bool advances() const { return documentKind == QStringLiteral("avans"); }
};

} // namespace invoices
