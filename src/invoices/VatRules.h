#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>

#include <QDate>

#include <optional>
#include <vector>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace invoices {

/// One taxed rate row of a document: its number (the rates' code list names
/// the row by it) and the columns of its deductible VAT, non-deductible VAT,
/// their bases and the row's base. The exempt row (`Osnovica3`) has only a
/// base and is not among them.
struct VatRow {
    int row;
    QString deductible;       ///< odb1
    QString nonDeductible;    ///< bezOdb1
    QString baseDeductible;   ///< OsnovicaOdb1
    QString baseNonDeductible;///< OsnovicaBezOdb1
    QString base;             ///< Osnovica1
};

/// Rows 1 (the general rate), 2 (the special rate) and 4 (the farmers'
/// compensation).
const std::vector<VatRow>& VatRows();

/// The rate in percent of rate row `row` on `day`, from the year's code list
/// of VAT rates (`sifrarnicistalni` "Stope PDV": `SifraGla` the row,
/// `Procenat` the rate, `Datum` its first day): the latest rate that began
/// by `day`, the first one for a day before it; nothing when the list has
/// none for the row. Throws db::DbError.
std::optional<double> VatRateOn(db::Connection& year, int row, const QDate& day);

/// The base of a VAT amount at `rate` percent, rounded to cents: 18,00 at 18 % is 100,00.
core::Money BaseOfVat(core::Money vat, double rate);

/// The VAT of a base at `rate` percent, rounded to cents: 100,00 at 18 % is 18,00.
core::Money VatOfBase(core::Money base, double rate);

/// Keeps a document's rate rows consistent while the user types
/// (`UlRacun`, `UlPredracun`): a VAT amount sets its base at the rate of the
/// document's VAT date (else its date of issue or of receipt), the row base and
/// the totals of VAT, rounding and net amount; a base sets the row base and
/// the rounding, and its VAT at the day's rate while that VAT is empty or
/// was taken from the base (a VAT typed by hand stays); the exempt base sets the rounding and the net amount; a
/// change of the VAT date (or of the dates standing in for it) takes the
/// bases of every row with VAT again at the rates of the new day. A
/// change of the total recomputes the rounding and the net amount once a
/// rate row holds an amount (a base typed before the total has given its
/// VAT already); before that the net stays as typed. Installs field
/// handlers; call after every open (the fields are made by the open).
void InstallVatRules(db::Dataset& document);

/// Whether any base or VAT amount of the document's rate rows is filled.
bool HasRateAmounts(const db::Dataset& document);

/// The line of a refusal for a document whose net amount is below zero
/// while its total is not (its VAT exceeds the total: typically a base typed
/// and the total not yet): the amounts and what to type. Empty otherwise.
QString NegativeNetGap(const db::Dataset& document);

/// The columns a payment takes from its document in the proportion of its
/// amount, as {payment column, document column}.
struct SplitColumn {
    QString payment;
    QString document;
};
const std::vector<SplitColumn>& PaymentSplitColumns();

/// A document amount's share for a payment: the amount times the payment's
/// part of the document total, rounded to cents; the whole amount when the
/// document total is 0.
core::Money ShareOf(core::Money documentAmount, core::Money payment, core::Money documentTotal);

/// Sets the split columns of the current payment (edit or insert) from the
/// current document row.
void SplitPaymentVat(db::Dataset& payment, const db::Dataset& document);

} // namespace invoices
