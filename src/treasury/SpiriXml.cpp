/*
 * Builds the `commitments` file as a list of lines from a filled SpiriFile. The cumulative reason
 * code is checked first and then steers the variants: it decides the root's attributes, the reason
 * code and invoice type of each commitment, and whether payment data are added. The file's writer
 * sets the attribute order and its payroll flag the amount format. Nothing is stored between
 * calls.
 */
#include "treasury/SpiriXml.h"

#include "treasury/BatchXml.h"
#include "treasury/TreasuryAmount.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// The leading space lets attributes be joined directly after a tag name or one another: "treasury"
// with "601" gives " treasury='601'".
QString attribute(const QString& name, const QString& value)
{
    return u' ' + name + u"='"_s + XmlEscaped(value) + u'\'';
}

// For attributes the cut is made before escaping, so the limit counts the characters of the value
// itself and never splits an escape sequence.
QString cut(const QString& value, int limit)
{
    return value.left(limit);
}

} // namespace

// The comparison is exact: lower case or surrounding spaces make a code invalid.
bool IsCumulativeReasonCode(const QString& code)
{
    return code == u"PO05"_s || code == u"PO07"_s || code == u"PO08"_s;
}

XmlLines SpiriCommitments(const SpiriFile& file)
{
    // Checked before any line is built, so a refused code leaves no partial output.
    if (!IsCumulativeReasonCode(file.cumulativeReasonCode))
        throw std::invalid_argument("cumulative reason code must be PO05, PO07 or PO08");
    // At most one of the two flags is true; "PO05" sets neither and gives the short form with the
    // cumulative code in the root.
    const bool po08 = file.cumulativeReasonCode == u"PO08"_s;
    const bool longForm = file.cumulativeReasonCode == u"PO07"_s;
    const auto amount = [&](double stored) {
        return file.payrollAmounts ? PayrollAmountText(stored) : TreasuryAmountText(stored);
    };

    XmlLines out;
    out.raw(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    QString root = u"<commitments"_s;
    if (!po08)
        root += attribute(u"cumulative_reason_code"_s, file.cumulativeReasonCode);
    root += attribute(u"budget_year"_s, QString::number(file.budgetYear))
        + attribute(u"budget_user_id"_s, file.budgetUserId) + attribute(u"currency_code"_s, u"RSD"_s)
        + attribute(u"treasury"_s, u"601"_s) + u'>';
    out.raw(0, root);

    for (const SpiriCommitment& c : file.commitments) {
        const QString invoiceNumber = attribute(u"invoice_number"_s, cut(c.invoiceNumber, 64));
        // Under "PO08" the commitment's own invoice type is ignored.
        const QString invoiceType = attribute(u"invoice_type"_s, po08 ? u"11"_s : c.invoiceType);
        const QString invoiceDate = attribute(u"invoice_date"_s, XmlDate(c.invoiceDate));
        // The account only loses its dashes here and is not padded: "840-12345-67" becomes
        // "8401234567". A caller that needs the 18-digit form has to pass it already padded.
        QString tag = u"<commitment"_s + attribute(u"reason_code"_s, po08 ? u"PO08"_s : u"PO01"_s)
            + attribute(u"external_id"_s, c.externalId) + attribute(u"recipient"_s, cut(c.recipient, 128))
            + attribute(u"recipient_place"_s, cut(c.recipientPlace, 128))
            + attribute(u"account_number"_s, QString(c.accountNumber).remove(u'-'));
        // Only these three attributes change places; what stands before and after them is common
        // to both writers.
        if (file.writer == SpiriWriter::ExchangeForm)
            tag += invoiceNumber + invoiceType + invoiceDate;
        else
            tag += invoiceDate + invoiceNumber + invoiceType;
        tag += attribute(u"due_date"_s, XmlDate(c.dueDate))
            + attribute(u"contract_number"_s, cut(c.contractNumber, 64));
        if (longForm)
            tag += attribute(u"payment_code"_s, c.payment.paymentCode)
                + attribute(u"credit_model"_s, c.payment.creditModel)
                + attribute(u"credit_reference_number"_s, cut(c.payment.creditReference, 26))
                + attribute(u"payment_basis"_s, cut(c.payment.paymentBasis, 105));
        out.raw(3, tag + u'>');
        for (const SpiriItem& item : c.items) {
            out.raw(7, u"<item>"_s);
            out.element(15, u"budget_user_id"_s, item.budgetUserId);
            out.element(15, u"program_code"_s, item.program);
            out.element(15, u"project_code"_s, item.project);
            out.element(15, u"economic_classification_code"_s, item.economic);
            out.element(15, u"source_of_funding_code"_s, item.source);
            out.element(15, u"function_code"_s, item.function);
            out.element(15, u"amount"_s, amount(item.amount));
            out.element(15, u"expected_payment_date"_s, XmlDate(item.expectedPaymentDate));
            out.element(15, u"urgent_payment"_s, item.urgent ? u"true"_s : u"false"_s);
            out.element(15, u"posting_account"_s, item.postingAccount);
            out.element(15, u"recording_account"_s, cut(item.recordingAccount, 9));
            out.raw(7, u"</item>"_s);
        }
        out.raw(3, u"</commitment>"_s);
    }
    // With no commitments the root is still opened and closed, just without children.
    out.raw(0, u"</commitments>"_s);
    return out;
}

} // namespace treasury
