#pragma once

#include <QObject>

namespace shell {
class TPodaciF;
}

namespace invoices {

/// The flags of the invoice data module: the one-shot bypass flag, set by
/// code that edits or deletes a protected document or payment row itself and
/// cleared by that edit or delete, and the count of open units. They belong
/// to the data module (a child of it, made on first use), so every routine
/// that receives the data module reaches the same flags.
class InvoiceFlags : public QObject {
    Q_OBJECT
public:
    static InvoiceFlags& of(shell::TPodaciF& podaci);

    /// True once when it was set: reading it clears it.
    bool takeBypass()
    {
        const bool was = bypassChecks;
        bypassChecks = false;
        return was;
    }

    bool bypassChecks = false;
    /// The InvoiceUnit objects alive now (InvoiceUnit.h).
    int openUnits = 0;

private:
    explicit InvoiceFlags(shell::TPodaciF& podaci);
};

} // namespace invoices
