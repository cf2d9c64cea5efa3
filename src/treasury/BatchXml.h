#pragma once

#include "platform/core/Money.h"
#include "treasury/XmlLines.h"

#include <QDate>
#include <QString>

#include <vector>

namespace treasury {

// The Treasury's batch files for its exchange system: commitments
// ("1.0com"), payment requests with a commitment ("1.0compay") and the two
// payroll variants ("1.0prcom", "1.0prpay"). Each writer takes the values
// its caller has chosen and lays them out line by line as the Treasury reads
// them: fixed indentation by spaces, one element per line, container tags on
// lines of their own, empty elements as an opening and a closing tag, the
// literal blank lines and one-space values of the layout; values escaped
// (XmlEscaped). The count and total of a header are those of what the file
// holds.

/// The namespace of the Treasury's batch schema, the `xmlns` of the
/// exchange variants' root element.
extern const QString kBatchNamespace;
/// The XML Schema instance namespace, their `xmlns:xsi`.
extern const QString kSchemaInstanceNamespace;

/// A date of the files: "yyyy-mm-dd"; an invalid date gives "".
QString XmlDate(const QDate& date);

/// How the recipient of a commitment is identified in `FUND_RECEIVER`.
enum class ReceiverId {
    None,           ///< no element between the two blank lines
    TaxNumber,      ///< TAX_IDENTIFICATION_NUMBER (legal person, or the bank's tax number)
    PersonalNumber, ///< IDENTIFICATION_NUMBER (natural person)
    BudgetOrganisation, ///< BEX_ORGANIZATION_CODE (indirect budget user)
};

/// The budget classification of a line, written in this order by both
/// exchange variants: ECONOMIC_CODE, SUB_ECONOMIC_CODE, FUNCTION_CODE,
/// SOURCE_CODE, SUB_SOURCE_CODE, PROGRAM_CODE, PROJECT_CODE.
struct LineClassification {
    QString economic, subEconomic, function, source, subSource, program, project;
};

/// One `COM_LINE`.
struct CommitmentLine {
    QString externalId;  ///< CL_EXTERNAL_ID
    QDate expectedDate;
    bool urgent = false;
    LineClassification codes;
    QString payableEconomic; ///< PAYABLE_ECONOMIC_CODE (program-budget edition only)
    double amount = 0;       ///< the stored amount, rounded by TreasuryAmount
};

/// One `COM`.
struct Commitment {
    QString externalId;
    QString docNumber, docType, docSubType; ///< an empty subtype leaves its line out
    QDate registrationDate, dueDate;
    double amount = 0;
    QString description;
    ReceiverId receiverKind = ReceiverId::None;
    QString receiverValue;
    QString paymentContact; ///< account without dashes
    std::vector<CommitmentLine> lines;
};

/// A "1.0com" file. `withPayableEconomicCode` is off in the standard edition.
struct CommitmentBatch {
    QString orgCode;
    bool withPayableEconomicCode = true;
    std::vector<Commitment> commitments;
};

/// The lines of a "1.0com" file; COUNT_COM is the number of COM elements.
XmlLines BatchCommitments(const CommitmentBatch& batch);

/// One `LINE` of a payment.
struct PaymentLine {
    QString externalId;
    LineClassification codes;
    double amount = 0;
    QString registerUnit; ///< BEN_REGISTER_UNIT
};

/// One `PAYMENT`.
struct Payment {
    QString externalId;
    QDate dueDate;
    bool urgent = false;
    QString paymentCode, model, reference, purpose;
    QString commitmentExternalId;
    std::vector<PaymentLine> lines;
};

/// A "1.0compay" file.
struct PaymentBatch {
    QString orgCode;
    std::vector<Payment> payments;
};

/// The lines of a "1.0compay" file; BATCH_AMOUNT is the sum of the rounded
/// AMOUNT values of the file, COUNT_TRN the number of PAYMENT elements.
XmlLines BatchPayments(const PaymentBatch& batch);
/// The BATCH_AMOUNT of a payment batch: the sum of its rounded line amounts.
core::Money BatchTotal(const PaymentBatch& batch);

/// An expenditure or liability group of a payroll commitment.
struct PayrollLine {
    QString economic, function, source, program, project;
    core::Money amount; ///< written with two decimals, as the other batch files write theirs
};

/// A "1.0prcom" file: one commitment for a whole foreign-currency pay
/// calculation. Groups with a zero amount are left out; BATCH_AMOUNT and
/// DOC_AMOUNT are the total of the expenditure groups written.
struct PayrollCommitmentBatch {
    QString batchId, orgCode;
    QDate dueDate, registrationDate;
    QString commitmentExternalId; ///< also DOC_NUMBER
    std::vector<PayrollLine> expenditure;
    std::vector<PayrollLine> liabilities;
};
XmlLines BatchPayrollCommitments(const PayrollCommitmentBatch& batch);

/// One payee group of a payroll payment batch.
struct PayrollPayment {
    core::Money amount; ///< two decimals
    QString payeeName, accountNumber; ///< the account is written without dashes
    QString paymentCode, reference, purpose, liabilityCode;
};

/// A "1.0prpay" file: payments with a zero amount are left out; the
/// sequence numbers of PAY_EXTERNAL_ID count those written; BATCH_AMOUNT is
/// their total and COUNT_TRN their number.
struct PayrollPaymentBatch {
    QString batchId, orgCode;
    QDate dueDate;
    std::vector<PayrollPayment> payments;
};
XmlLines BatchPayrollPayments(const PayrollPaymentBatch& batch);

/// PAY_EXTERNAL_ID of a payroll payment: the batch identifier and the
/// sequence number left-padded with zeros to six digits (longer numbers in
/// full).
QString PayrollPaymentId(const QString& batchId, int sequence);

} // namespace treasury
