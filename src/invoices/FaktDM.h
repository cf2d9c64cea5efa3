#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TPodaciF;
}

namespace invoices {

/// Gives the data module the datasets of incoming invoices (`UlRacun` on
/// `ulracuni`), advance invoices (`UlPredracun` on `ulavansi`, the year's own
/// with a positive number) and their payments (`PlacanjaRacun`,
/// `PlacanjaAvans` on `ulplacanja`, each a detail of its document), with the
/// queries the invoice form, the overview and the books read, and the rules
/// that run when a row is inserted, edited, posted or deleted.
void CreateInvoiceDatasets(shell::TPodaciF& podaci);

/// The component name of the invoice module's list of posting orders (for
/// the manual link of a payment to a posting order): the data module's own
/// `Knjizenja` are the posting schemes, so this one carries the module's name.
inline const QString kPostingOrders = QStringLiteral("FaktDM.Knjizenja");

/// The fields a grid of the dataset `dataset` shows, in order (the others
/// are hidden); empty for a dataset without a grid of its own.
QStringList GridFields(const QString& dataset);

/// Brings the remainders of the current advance invoice, and the advance
/// totals of the final invoice it is closed into, up to date.
void RecomputeAdvanceBalance(shell::TPodaciF& podaci);

/// Brings the remainders of the current invoice up to date.
void RecomputeInvoiceBalance(shell::TPodaciF& podaci);

/// Recomputes the advance totals and then the remainders of the current
/// invoice (after advance invoices were closed into it or released).
void RecomputeInvoiceAdvanceTotals(shell::TPodaciF& podaci);

/// Fills the difference fields ("Razlika" + amount) of the current invoice:
/// its amounts less those of the advance invoices closed into it.
void ComputeFinalInvoiceDifferences(shell::TPodaciF& podaci);

// All four routines work on the current rows, put the values into the
// current document row (past its refusals) and commit them, or leave them
// to the InvoiceUnit that is open (InvoiceUnit.h).

/// Lets the next edit or delete of a document or payment row through without
/// the refusals that protect requested or posted rows; set by code that
/// changes such a row itself, cleared by that edit or delete.
void SetBypassChecks(shell::TPodaciF& podaci);

} // namespace invoices
