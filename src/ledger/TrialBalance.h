#pragma once

#include "ledger/IzvestajF.h"
#include "platform/core/Money.h"
#include "platform/report/PageDocument.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace ledger {

// The trial balance of a date range with its opening balance, at a chosen
// account level, plain or per analytic: the opening balance is what the
// opening journals ("110X3") of the range hold, every other journal of the
// range is turnover; nothing before the start date enters. Amounts count
// at the line's exchange rate (`Kurs`).

inline const QString kSubsidiaryTrialBalanceCaption = QStringLiteral("Kartice pomocne knjige - opseg");
inline const QString kGeneralTrialBalanceCaption = QStringLiteral("Kartice glavne knjige - opseg");

/// One row of the trial balance: a chart account of the level (and an
/// analytic), in account order.
struct TrialBalanceRow {
    QString account;  ///< the chart account's code
    QString name;
    QString analytic; ///< with analytics only
    QString text;     ///< what the row prints (`KomNaz1`)
    core::Money openingDebit, openingCredit, debit, credit;

    core::Money totalDebit() const { return openingDebit + debit; }
    core::Money totalCredit() const { return openingCredit + credit; }
};

/// The rows of the request's trial balance (page "3": level `Edit32`,
/// analytics `CheckBox11`, ranges, code filters, "isklj zaklj knj" of the
/// subsidiary ledger in the program budget). Throws db::DbError.
std::vector<TrialBalanceRow> TrialBalanceRows(shell::TPodaciF& podaci, const ReportRequest& request);

/// The trial balance laid out (`BrutBilMavo`): per row the opening,
/// turnover, cumulative turnover and balance, subtotals per account prefix
/// of `Edit63` characters, the report totals. With "saldo (dug - potr)"
/// the balance is a debit and a credit column, each blank when zero;
/// otherwise one column of debit minus credit. Nothing (nullopt) when the
/// account ranges are refused.
std::optional<report::PageDocument> LayOutTrialBalance(shell::TPodaciF& podaci, const ReportRequest& request);

/// The builder of the two range captions.
void PrintTrialBalance(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
