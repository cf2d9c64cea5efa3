#pragma once

// The Treasury's form of income paid to employees, elected, appointed and
// engaged persons ("Obrazac 4"): the lines of `primanja_trezor`, filled from
// the postings of business-trip and foreign per-diem compensations and from
// contracts that went through payment, and written for one month into a
// copy of the program's template "3_13_Obrazac_ZapFinansije.xlsx", summed or
// line by line.
//
// @code
//   taxforms::FillIncomeFormData(podaci.budzet, firm.directUser);
//   taxforms::WriteIncomeForm(podaci.budzet, templ, out, 4, 2025, firm.directUser, true);
// @endcode

#include <QString>

namespace db {
class Connection;
}

namespace taxforms {

/// The template of the form, in the program's folder.
inline const QString kIncomeFormTemplate = QStringLiteral("3_13_Obrazac_ZapFinansije.xlsx");

/// Replaces every line of `primanja_trezor` in one transaction (committed
/// here): the advance and closing postings on accounts of class 4 of every
/// business-trip ("put") and foreign per-diem ("devizne") line, and the net
/// amount, income tax, pension contribution and service tax (each that is
/// not 0) of every author, work and engagement contract line whose payment
/// was posted (`RecFin2` not NULL). `jbkjs` is the budget user's number.
/// Returns the number of lines. Throws TaxFormRefusal (nothing changed) for
/// a name or code longer than its column, naming the person.
int FillIncomeFormData(db::Connection& budzet, const QString& jbkjs);

/// Writes the lines whose Treasury month and year are `month` and `year`
/// into a copy of the template at `outPath` (D5 `jbkjs`, D6 the month as
/// text without a leading zero, D7 the year, lines from row 13: B to H
/// texts, I the amount, J and K the month and year paid for as numbers).
/// `summed`: one line per person, classification, source, basis and month
/// paid for, ordered by basis; else the lines as stored. The template is
/// never written. Throws office::OfficeError when a file cannot be read or
/// written.
void WriteIncomeForm(db::Connection& budzet, const QString& templatePath, const QString& outPath, int month,
                     int year, const QString& jbkjs, bool summed);

/// Gives every contract header without a payment date (`dtDatumPlacanja`)
/// the date of its calculation, in one transaction. Returns the number of
/// headers changed.
int InitContractPaymentDates(db::Connection& budzet);

} // namespace taxforms
