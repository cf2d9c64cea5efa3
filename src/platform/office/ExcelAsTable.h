#pragma once

#include "platform/office/Workbook.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace office {

/// A cell as the text an importer reads from it: a whole number without a
/// decimal part ("1234567890123", never "1.23457e+12"), another number with
/// up to 15 significant digits and a decimal point, a date "dd.mm.yyyy", a
/// text as it stands, an empty cell as "".
QString cellText(const QVariant& cell);

/// The cell `column` of `row` as it enters the data when an import writes it
/// itself (not through a dataset, whose save does the same): cellText() with
/// Serbian Cyrillic in Latin (core::TextForStorage). A character that code
/// page 1250 cannot hold throws OfficeError (Unstorable) whose message
/// names the sheet's row `sheetRow` and the field `field` the value goes
/// into, never a "?" stored in its place.
QString storedCellText(const QVariantList& row, int column, int sheetRow, const QString& field);

/// True for a cell that holds a number (not a text of one, not a date).
bool isNumberCell(const QVariant& cell);

/// True when every cell of a sheet's row reads as blank (cellText).
bool isEmptyRow(const QVariantList& row);

/// A workbook opened as a database whose sheets are tables, the way the
/// imports of the system read the workbooks a user chooses: open the file,
/// with or without a heading row, then select a sheet (or a rectangle of it)
/// with the statement the platform's database engine understood:
///
///   select * from [Sheet1$]
///   select * from [Sheet1$A1:H20]
///
/// With a heading row the first row of the sheet (or of the rectangle) names
/// the columns; without it every row is data and the columns are F1, F2, ...
/// counted from the first column selected. Importers read columns by
/// position, so the rows of a table are as wide as its columns.
///
/// One workbook is open at a time: open() closes the one before. The
/// workbook is read whole when opened, so the file may stay open in the
/// spreadsheet program while it is read and is not held afterwards.
///
/// @code
///   office::ExcelAsTable excel;
///   excel.open(path, true);                       // throws OfficeError
///   const office::SheetTable t = excel.select("select * from [oi_test$]");
///   for (const QVariantList& row : t.rows) ... office::cellText(row[3]) ...
/// @endcode
///
/// Errors: open() throws OfficeError when the file is missing, empty, damaged
/// or not a workbook (and leaves the object closed); select() throws
/// OfficeError when nothing is open, when the statement is not a selection of
/// a sheet (Unsupported), the sheet is not in the workbook (NoSheet) or the
/// rectangle cannot be parsed (BadAddress).
class ExcelAsTable : public QObject {
    Q_OBJECT
public:
    explicit ExcelAsTable(QObject* parent = nullptr);
    ~ExcelAsTable() override;

    void open(const QString& path, bool headerRow);
    void close();
    bool isOpen() const;
    QString fileName() const;
    bool headerRow() const { return headerRow_; }

    SheetTable select(const QString& statement) const;
    /// select() as the last read of the workbook: the workbook is closed and
    /// its cells go to the table, so a rectangle of a large sheet costs no
    /// second copy of the sheet. Closed also when the selection throws.
    SheetTable selectAndClose(const QString& statement);

private:
    /// The selection from `workbook`; with `taking` (the same workbook) its
    /// cells are taken rather than shared.
    SheetTable selection(const QString& statement, const Workbook& workbook, Workbook* taking) const;

    std::optional<Workbook> workbook_;
    bool headerRow_ = true;
};

} // namespace office
