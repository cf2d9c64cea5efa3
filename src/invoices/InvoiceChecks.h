#pragma once

#include "platform/prompt/FieldGaps.h"

#include <QString>
#include <QStringList>


namespace invoices {

struct InvoiceContext;

/// What a check of a document or payment found missing: a line for each
/// gap and the fields the form marks.
using FieldGaps = ui::FieldGaps;

/// The line of a refusal for a document without a reference: what to type,
/// or that the button "Poziv:" makes one of model 97 from the number.
extern const QString kReferenceGap;

/// The checks of a document before it is saved ("Prihvati", and "Avansi:"
/// on an invoice being entered), in this order: the posting, receipt, DPO
/// (incoming invoices only), issue and VAT dates, the turnover kind and the
/// purpose (each must be a code of its list; "004N" also needs the
/// fixed-asset advance kind), the supplier, the own account, the document
/// number and the reference, and a net amount below zero under a total that
/// is not (NegativeNetGap). Every one that fails is named, in that order,
/// in one refusal shown through the prompt seam ("Nije pravilno popunjeno
/// polje <...>." a line each, then "Operacija otkazana.") and the answer is
/// false; nothing is changed. `missing` gets the fields refused.
///
/// A list of the data module that is not there (or not open) cannot tell a
/// code from a stranger: the code then only has to be filled in.
bool CheckInvoiceHeader(const InvoiceContext& context, QStringList* missing = nullptr);

/// The checks of the current payment before it is saved, in this order:
/// program, functional classification, exactly one of program activity and
/// project, date, amount, indirect user, account, `Konto0` under the
/// class-5 rule, account sub-code, source and sub-source of financing,
/// preparer, verifier, approver, closing account and payment code. Names
/// (`IKNaziv`, `EKNaziv`, ...) are the payment's looked-up fields; where the
/// data module has no such field the code stands for it. Every failure is
/// named in one refusal, as CheckInvoiceHeader does; the answer is false.
bool CheckPayment(const InvoiceContext& context, QStringList* missing = nullptr);

/// Whether `Konto0` is asked for on the current payment: its account begins
/// with "5" and it belongs to an advance invoice, or to an incoming invoice
/// of the kind "Novi racun".
bool NeedsClassZeroAccount(const InvoiceContext& context);

/// The reference of model 97 for a document number: its two check digits,
/// "-" and the number ("20-123" for 123).
QString Model97Reference(const QString& documentNumber);

} // namespace invoices
