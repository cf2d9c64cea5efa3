#pragma once

#include "treasury/XmlLines.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace treasury {

// The Treasury's newer commitments file (root `commitments`): the header
// data travel as single-quoted attributes, each preceded by one space; the
// `commitment` elements carry theirs in the order of the writer that makes
// the file; each `item` holds the line's values as elements. Values are
// escaped (XmlEscaped) and cut to the Treasury's limits after the caller has
// replaced letters with diacritics where its values call for it.

/// One `item` of a commitment.
struct SpiriItem {
    QString budgetUserId, program, project, economic, source, function;
    double amount = 0;
    QDate expectedPaymentDate;
    bool urgent = false;
    QString postingAccount;
    QString recordingAccount; ///< cut to 9 characters
};

/// The payment data of the long form (cumulative reason code "PO07").
struct SpiriPaymentData {
    QString paymentCode, creditModel, creditReference, paymentBasis;
};

/// One `commitment`.
struct SpiriCommitment {
    QString externalId, recipient, recipientPlace, accountNumber;
    QString invoiceNumber, invoiceType, contractNumber;
    QDate invoiceDate, dueDate;
    SpiriPaymentData payment; ///< written only under "PO07"
    std::vector<SpiriItem> items;
};

/// Who writes the file, which fixes the order of the `commitment` attributes.
enum class SpiriWriter {
    ExchangeForm, ///< ..., invoice_number, invoice_type, invoice_date, due_date, ...
    RestitutionOrPayroll, ///< ..., invoice_date, invoice_number, invoice_type, due_date, ...
};

/// A commitments file. `cumulativeReasonCode` is "PO05", "PO07" or "PO08":
/// under "PO08" the root has no `cumulative_reason_code` and every
/// commitment has `reason_code` "PO08" and `invoice_type` "11"; otherwise
/// `reason_code` is "PO01", and "PO07" adds the four payment attributes.
/// `payrollAmounts` writes amounts in the payroll format (plain decimal
/// text) instead of two decimals.
struct SpiriFile {
    QString cumulativeReasonCode;
    int budgetYear = 0;
    QString budgetUserId;
    SpiriWriter writer = SpiriWriter::ExchangeForm;
    bool payrollAmounts = false;
    std::vector<SpiriCommitment> commitments;
};

/// Whether `code` is one of the three cumulative reason codes.
bool IsCumulativeReasonCode(const QString& code);

/// The lines of the file. Throws std::invalid_argument for another
/// cumulative reason code.
XmlLines SpiriCommitments(const SpiriFile& file);

} // namespace treasury
