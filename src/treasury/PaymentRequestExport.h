#pragma once

// The workbook of payment requests exported from the report of paid and
// unpaid requests: the columns the user chose, in the order chosen, under a
// title block that repeats the period and the filters.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Dataset;
}

namespace treasury {

/// The two exports: request lines ("poj") or totals per recipient ("zbirno").
enum class PaymentExportMode { RequestLines, RecipientTotals };

/// What the title block of the workbook shows.
struct PaymentExportHeader {
    PaymentExportMode mode = PaymentExportMode::RequestLines;
    QString firmName;
    QString periodFrom, periodTo;
    QString source, project, subSource, subEconomic, functional, economic, directUser, indirectUser;
};

/// A chosen column with its values, one per row.
struct PaymentExportColumn {
    QString title;
    bool number = false; ///< a floating-point field: written as a number, summed
    QVariantList values;
};

/// The columns of `titles` read from every row of `data`, in row order. A
/// title names the first field whose display name (its label, else its
/// name) equals it. Throws std::invalid_argument naming the first title no
/// field has ("Polje [...] ne postoji u podacima za eksport."), before any
/// row is read.
QList<PaymentExportColumn> PaymentExportColumns(db::Dataset& data, const QStringList& titles);

/// Writes the workbook to `path`: the title block (firm in row 1, the
/// mode's title in row 3, period and filters in rows 4 to 9), the titles in
/// row 11 (bold, bordered), one row per record from row 12 (numbers as
/// "#,##0.00", other values as text), the sums of the first ten number
/// columns two rows below the last record (none without records), panes
/// frozen below row 11 and an AutoFilter from A11 to column T of the row
/// after the last record. Throws office::OfficeError.
void WritePaymentExportWorkbook(const QString& path, const PaymentExportHeader& header,
                                const QList<PaymentExportColumn>& columns);

/// The file of a saved column choice: one title a line, code page 1250, CR LF.
/// The name gets ".txt" unless it already holds ".txt" (in lower case).
QString ExportFieldListPath(const QString& chosenName);
/// Writes the titles; false when the file cannot be written.
bool SaveExportFieldList(const QString& path, const QStringList& titles);
/// The titles of a saved choice, each line as written; empty when the file
/// cannot be read.
QStringList LoadExportFieldList(const QString& path);

} // namespace treasury
