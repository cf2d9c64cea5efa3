/*
 * Lays out the Treasury's four batch files as lines of XML from structures the caller has filled.
 * The two exchange writers share exchangeHeader and classification, while the two payroll writers
 * put out their own header, without namespaces. Some header elements are first added empty, their
 * line index is kept, and setElement fills them once the body is done. The order of the calls is
 * the order of the lines in the file, so moving a call changes the layout. The result is returned
 * as XmlLines; saving it is left to the caller.
 */
#include "treasury/BatchXml.h"

#include "treasury/TreasuryAmount.h"

using namespace Qt::StringLiterals;

namespace treasury {

// The Treasury's published batch schema names this namespace; it is the
// peer's, not the program's, and changes only with the Treasury's schema.
const QString kBatchNamespace = u"http://www.manex.rs/manex"_s;
const QString kSchemaInstanceNamespace = u"http://www.w3.org/2001/XMLSchema-instance"_s;

QString XmlDate(const QDate& date)
{
    // The writers put the date element out in any case, so an invalid date shows as an empty
    // element, not a missing one.
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

namespace {

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

/// Declaration and root of the exchange variants, VERSION, NAME, ORG_CODE
/// and CURRENCY.
void exchangeHeader(XmlLines& out, const QString& version, const QString& orgCode)
{
    out.raw(0, u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s);
    // raw takes markup as it stands, so the attribute values are escaped by hand here.
    out.raw(0, u"<BATCH xmlns=\""_s + XmlEscaped(kBatchNamespace) + u"\" xmlns:xsi=\""_s
                   + XmlEscaped(kSchemaInstanceNamespace) + u"\">"_s);
    out.element(0, u"VERSION"_s, version);
    out.element(0, u"NAME"_s, u"Batch name"_s);
    out.element(0, u"ORG_CODE"_s, orgCode);
    out.element(0, u"CURRENCY"_s, u"RSD"_s);
}

// Gives the tag name for the recipient's identifier. None gives an empty name, which cannot form a
// tag, so the caller must test for it first, as BatchCommitments does.
QString receiverElement(ReceiverId kind)
{
    switch (kind) {
    case ReceiverId::TaxNumber: return u"TAX_IDENTIFICATION_NUMBER"_s;
    case ReceiverId::PersonalNumber: return u"IDENTIFICATION_NUMBER"_s;
    case ReceiverId::BudgetOrganisation: return u"BEX_ORGANIZATION_CODE"_s;
    case ReceiverId::None: break;
    }
    return {};
}

// Writes the seven codes in fixed order, with an element even for an empty code. The indent is a
// parameter because commitment lines stand at 20 and payment lines at 15.
void classification(XmlLines& out, int indent, const LineClassification& c)
{
    out.element(indent, u"ECONOMIC_CODE"_s, c.economic);
    out.element(indent, u"SUB_ECONOMIC_CODE"_s, c.subEconomic);
    out.element(indent, u"FUNCTION_CODE"_s, c.function);
    out.element(indent, u"SOURCE_CODE"_s, c.source);
    out.element(indent, u"SUB_SOURCE_CODE"_s, c.subSource);
    out.element(indent, u"PROGRAM_CODE"_s, c.program);
    out.element(indent, u"PROJECT_CODE"_s, c.project);
}

} // namespace

XmlLines BatchCommitments(const CommitmentBatch& batch)
{
    XmlLines out;
    exchangeHeader(out, u"1.0com"_s, batch.orgCode);
    // Keeps the element's place in the header. The index stays right only while later lines are
    // appended after it; a line inserted above would make setElement overwrite the wrong one.
    const int countLine = out.element(0, u"COUNT_COM"_s, {});
    out.raw(0, u"<COMS>"_s);
    for (const Commitment& com : batch.commitments) {
        out.raw(0, u"<COM>"_s);
        out.element(7, u"COM_EXTERNAL_ID"_s, com.externalId);
        out.raw(7, u"<DOCUMENT>"_s);
        out.element(13, u"DOC_NUMBER"_s, com.docNumber);
        out.element(13, u"DOC_TYPE"_s, com.docType);
        // Here an empty value drops the whole element, unlike the neighbouring ones, which stay
        // with nothing between their tags.
        if (!com.docSubType.isEmpty())
            out.element(13, u"DOC_SUBTYPE"_s, com.docSubType);
        out.element(13, u"DOC_FINAL"_s, u"1"_s);
        out.element(13, u"DOC_PETTY_CASH"_s, u"0"_s);
        out.element(13, u"DOC_REGISTRATION_DATE"_s, XmlDate(com.registrationDate));
        out.element(13, u"DOC_ISSUER"_s, {});
        out.element(13, u"DOC_DUE_DATE"_s, XmlDate(com.dueDate));
        // Rounded from the commitment's own amount, not summed from its lines; agreement between
        // the two rests with the caller.
        out.element(13, u"DOC_AMOUNT"_s, TreasuryAmountText(com.amount));
        out.element(13, u"DOC_CURRENCY"_s, u"RSD"_s);
        out.element(13, u"DOC_DESCRIPTION"_s, com.description);
        out.raw(13, u"<FUND_RECEIVER>"_s);
        // This blank line and the one after the identifier belong to the layout and stay even when
        // no recipient is given.
        out.blank();
        if (com.receiverKind != ReceiverId::None)
            out.element(20, receiverElement(com.receiverKind), com.receiverValue);
        out.blank();
        out.raw(13, u"</FUND_RECEIVER>"_s);
        out.element(13, u"PAYMENT_CONTACT"_s, com.paymentContact);
        out.raw(7, u"</DOCUMENT>"_s);
        out.element(7, u"DESCRIPTION"_s, {});
        out.raw(7, u"<COM_LINES>"_s);
        for (const CommitmentLine& line : com.lines) {
            out.raw(13, u"<COM_LINE>"_s);
            out.element(20, u"CL_EXTERNAL_ID"_s, line.externalId);
            out.element(20, u"EXPECTED_DATE"_s, XmlDate(line.expectedDate));
            out.element(20, u"URGENT"_s, flag(line.urgent));
            classification(out, 20, line.codes);
            // Switched off, the element is left out altogether, not written empty.
            if (batch.withPayableEconomicCode)
                out.element(20, u"PAYABLE_ECONOMIC_CODE"_s, line.payableEconomic);
            out.element(20, u"AMOUNT"_s, TreasuryAmountText(line.amount));
            out.raw(13, u"</COM_LINE>"_s);
        }
        out.raw(7, u"</COM_LINES>"_s);
        out.raw(0, u"</COM>"_s);
    }
    out.raw(0, u"</COMS>"_s);
    out.raw(0, u"</BATCH>"_s);
    // The loop skips no commitment, so the vector's size is the number of COM elements. A skip
    // added there would need a count of its own.
    out.setElement(countLine, 0, u"COUNT_COM"_s, QString::number(batch.commitments.size()));
    return out;
}

// Rounds each line before adding, so the total matches the amounts printed in the file. With
// rounding to the nearest two decimals, two lines of 10.004 give 20.00, where adding first would
// give 20.008 and so 20.01.
core::Money BatchTotal(const PaymentBatch& batch)
{
    core::Money total;
    for (const Payment& p : batch.payments)
        for (const PaymentLine& line : p.lines)
            total += TreasuryAmount(line.amount);
    return total;
}

XmlLines BatchPayments(const PaymentBatch& batch)
{
    XmlLines out;
    exchangeHeader(out, u"1.0compay"_s, batch.orgCode);
    // Both header values are filled at the end through these indexes, under the same append-only
    // rule as in BatchCommitments.
    const int amountLine = out.element(0, u"BATCH_AMOUNT"_s, {});
    const int countLine = out.element(0, u"COUNT_TRN"_s, {});
    out.raw(0, u"<PAYMENTS>"_s);
    for (const Payment& p : batch.payments) {
        out.raw(0, u"<PAYMENT>"_s);
        out.element(7, u"PAY_EXTERNAL_ID"_s, p.externalId);
        out.element(7, u"DUE_DATE"_s, XmlDate(p.dueDate));
        out.element(7, u"URGENT"_s, flag(p.urgent));
        out.element(7, u"PAYMENT_CODE"_s, p.paymentCode);
        out.element(7, u"MOD_REF_CREDIT_NUMBER"_s, p.model);
        out.element(7, u"REF_CREDIT_NUMBER"_s, p.reference);
        out.element(7, u"PURPOSE"_s, p.purpose);
        // Refers to a commitment by the element name that BatchCommitments writes for its
        // identifier; CL_EXTERNAL_ID below does the same for a line.
        out.element(7, u"COM_EXTERNAL_ID"_s, p.commitmentExternalId);
        out.raw(7, u"<LINES>"_s);
        for (const PaymentLine& line : p.lines) {
            out.raw(7, u"<LINE>"_s);
            out.element(15, u"CL_EXTERNAL_ID"_s, line.externalId);
            classification(out, 15, line.codes);
            // The rounding of this text has to agree with TreasuryAmount as used in BatchTotal, or
            // BATCH_AMOUNT would differ from the sum of the lines.
            out.element(15, u"AMOUNT"_s, TreasuryAmountText(line.amount));
            out.element(15, u"BEN_REGISTER_UNIT"_s, line.registerUnit);
            out.raw(7, u"</LINE>"_s);
        }
        out.raw(7, u"</LINES>"_s);
        out.raw(0, u"</PAYMENT>"_s);
    }
    out.raw(0, u"</PAYMENTS>"_s);
    out.raw(0, u"</BATCH>"_s);
    out.setElement(amountLine, 0, u"BATCH_AMOUNT"_s, BatchTotal(batch).plainText());
    out.setElement(countLine, 0, u"COUNT_TRN"_s, QString::number(batch.payments.size()));
    return out;
}

// Adds up the expenditure first, because the total is needed in both the header and the document,
// then writes the expenditure groups and after them the liability groups.
XmlLines BatchPayrollCommitments(const PayrollCommitmentBatch& batch)
{
    core::Money total;
    // Liabilities are not added. Zero groups, skipped further down, do not change the sum:
    // 1000.00, 0.00 and 250.50 give 1250.50 over two written lines.
    for (const PayrollLine& line : batch.expenditure)
        total += line.amount;
    const QString totalText = total.plainText();

    XmlLines out;
    out.raw(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    out.raw(0, u"<BATCH>"_s);
    out.element(0, u"VERSION"_s, u"1.0prcom"_s);
    out.element(0, u"NAME"_s, u"Batch name"_s);
    // This line and DUE_DATE are filled by index after the body, so nothing may be inserted ahead
    // of them in between.
    const int idLine = out.element(0, u"BATCH_ID"_s, {});
    out.element(0, u"ORG_CODE"_s, batch.orgCode);
    const int dueLine = out.element(0, u"DUE_DATE"_s, {});
    out.element(0, u"CURRENCY"_s, u"RSD"_s);
    out.element(0, u"BATCH_AMOUNT"_s, totalText);
    out.raw(5, u"<COM>"_s);
    out.element(9, u"COM_EXTERNAL_ID"_s, batch.commitmentExternalId);
    out.raw(9, u"<DOCUMENT>"_s);
    out.element(13, u"DOC_NUMBER"_s, batch.commitmentExternalId);
    out.element(13, u"DOC_TYPE"_s, u"05"_s);
    out.element(13, u"DOC_SUBTYPE"_s, u"Obracun zarade"_s);
    out.element(13, u"DOC_FINAL"_s, u"1"_s);
    out.element(13, u"DOC_REGISTRATION_DATE"_s, XmlDate(batch.registrationDate));
    out.element(13, u"DOC_ISSUER"_s, {});
    // The document falls due on its registration date; the batch's own dueDate goes only into the
    // header.
    out.element(13, u"DOC_DUE_DATE"_s, XmlDate(batch.registrationDate));
    out.element(13, u"DOC_AMOUNT"_s, totalText);
    out.element(13, u"DOC_CURRENCY"_s, u"RSD"_s);
    out.element(13, u"DOC_DESCRIPTION"_s, {});
    out.raw(9, u"</DOCUMENT>"_s);
    // Written raw to keep the single space between the tags; an empty value passed to element
    // would leave nothing there.
    out.raw(9, u"<DESCRIPTION> </DESCRIPTION>"_s);
    // One counter runs through both groups and is not reset: after two expenditure lines the first
    // liability gets 3, so line identifiers do not repeat within the file.
    int running = 0;
    out.raw(9, u"<LINES_EXPENDITURE>"_s);
    for (const PayrollLine& line : batch.expenditure) {
        // Skipping comes before the counter is raised, so left-out groups leave no gap in the
        // numbering.
        if (line.amount.isZero())
            continue;
        out.raw(13, u"<LINE_EXPENDITURE>"_s);
        out.element(17, u"CL_EXTERNAL_ID"_s, QString::number(++running));
        out.element(17, u"ECONOMIC_CODE"_s, line.economic);
        out.element(17, u"SUB_ECONOMIC_CODE"_s, {});
        out.element(17, u"FUNCTION_CODE"_s, line.function);
        out.element(17, u"SOURCE_CODE"_s, line.source);
        out.element(17, u"SUB_SOURCE_CODE"_s, {});
        out.element(17, u"PROGRAM_CODE"_s, line.program);
        out.element(17, u"PROJECT_CODE"_s, line.project);
        out.element(17, u"AMOUNT"_s, line.amount.plainText());
        out.raw(13, u"</LINE_EXPENDITURE>"_s);
    }
    out.raw(9, u"</LINES_EXPENDITURE>"_s);
    out.raw(9, u"<LINES_LIABILITY>"_s);
    for (const PayrollLine& line : batch.liabilities) {
        if (line.amount.isZero())
            continue;
        out.raw(13, u"<LINE_LIABILITY>"_s);
        out.element(17, u"CL_EXTERNAL_ID"_s, QString::number(++running));
        out.element(17, u"ECONOMIC_CODE"_s, line.economic);
        // Liability lines carry one space in the two sub-code elements, where expenditure lines
        // have them empty.
        out.raw(17, u"<SUB_ECONOMIC_CODE> </SUB_ECONOMIC_CODE>"_s);
        out.element(17, u"FUNCTION_CODE"_s, line.function);
        out.element(17, u"SOURCE_CODE"_s, line.source);
        out.raw(17, u"<SUB_SOURCE_CODE> </SUB_SOURCE_CODE>"_s);
        out.element(17, u"PROGRAM_CODE"_s, line.program);
        out.element(17, u"PROJECT_CODE"_s, line.project);
        out.element(17, u"AMOUNT"_s, line.amount.plainText());
        // Fixed for liability lines; expenditure lines have no such element.
        out.raw(17, u"<CR_DB>C</CR_DB>"_s);
        out.raw(13, u"</LINE_LIABILITY>"_s);
    }
    out.raw(9, u"</LINES_LIABILITY>"_s);
    out.raw(7, u"</COM>"_s);
    out.raw(0, u"</BATCH>"_s);
    out.setElement(idLine, 0, u"BATCH_ID"_s, batch.batchId);
    out.setElement(dueLine, 0, u"DUE_DATE"_s, XmlDate(batch.dueDate));
    return out;
}

QString PayrollPaymentId(const QString& batchId, int sequence)
{
    // The number is formatted on its own and then joined, so a percent sign in the batch
    // identifier is never taken for a place marker. Batch "B1" with sequence 7 gives "B1000007".
    return batchId + QStringLiteral("%1").arg(sequence, 6, 10, QLatin1Char('0'));
}

// Goes through the payments twice: first for the total and count of the non-zero ones, then to
// write them. Both loops must skip by the same test, or the header would no longer describe the
// body.
XmlLines BatchPayrollPayments(const PayrollPaymentBatch& batch)
{
    core::Money total;
    int count = 0;
    for (const PayrollPayment& p : batch.payments) {
        if (!p.amount.isZero()) {
            total += p.amount;
            ++count;
        }
    }

    XmlLines out;
    out.raw(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    out.raw(0, u"<BATCH>"_s);
    out.element(0, u"VERSION"_s, u"1.0prpay"_s);
    out.element(0, u"NAME"_s, u"Batch name"_s);
    out.element(0, u"BATCH_ID"_s, batch.batchId);
    out.element(0, u"ORG_CODE"_s, batch.orgCode);
    out.element(0, u"DUE_DATE"_s, XmlDate(batch.dueDate));
    out.element(0, u"CURRENCY"_s, u"RSD"_s);
    out.element(0, u"BATCH_AMOUNT"_s, total.plainText());
    const int countLine = out.element(0, u"COUNT_TRN"_s, {});
    out.raw(0, u"<PAYMENTS>"_s);
    // Raised only for written payments, so amounts of 100, 0 and 50 get sequences 1 and 2, and the
    // last sequence equals count.
    int sequence = 0;
    for (const PayrollPayment& p : batch.payments) {
        if (p.amount.isZero())
            continue;
        // One text serves both AMOUNT and LIABILITY_AMOUNT, since the payment's single liability
        // covers its whole amount.
        const QString amount = p.amount.plainText();
        out.raw(5, u"<PAYMENT>"_s);
        out.element(9, u"PAY_EXTERNAL_ID"_s, PayrollPaymentId(batch.batchId, ++sequence));
        out.element(9, u"AMOUNT"_s, amount);
        out.raw(9, u"<PAYEE>"_s);
        out.element(13, u"PAYEE_NAME"_s, p.payeeName);
        // remove changes the string in place, so it works on a copy and the caller's batch stays
        // as it was: "840-1234-56" is written as "840123456".
        out.element(13, u"ACCOUNT_NUMBER"_s, QString(p.accountNumber).remove(u'-'));
        out.raw(9, u"</PAYEE>"_s);
        out.element(9, u"PAYMENT_CODE"_s, p.paymentCode);
        // The same for each payment here, whereas BatchPayments takes this element from the
        // payment's model.
        out.raw(9, u"<MOD_REF_CREDIT_NUMBER>97</MOD_REF_CREDIT_NUMBER>"_s);
        out.element(9, u"REF_CREDIT_NUMBER"_s, p.reference);
        out.raw(9, u"<MOD_REF_DEBIT_NUMBER> </MOD_REF_DEBIT_NUMBER>"_s);
        out.raw(9, u"<REF_DEBIT_NUMBER> </REF_DEBIT_NUMBER>"_s);
        out.element(9, u"PURPOSE"_s, p.purpose);
        out.raw(9, u"<LIABILITIES>"_s);
        out.raw(13, u"<LIABILITY>"_s);
        out.element(17, u"LIABILITY_CODE"_s, p.liabilityCode);
        out.element(17, u"LIABILITY_AMOUNT"_s, amount);
        out.raw(13, u"</LIABILITY>"_s);
        out.raw(9, u"</LIABILITIES>"_s);
        out.raw(5, u"</PAYMENT>"_s);
    }
    out.raw(0, u"</PAYMENTS>"_s);
    out.raw(0, u"</BATCH>"_s);
    // Uses the count from the first pass, not the vector's size, which would include the zero
    // payments left out.
    out.setElement(countLine, 0, u"COUNT_TRN"_s, QString::number(count));
    return out;
}

} // namespace treasury
