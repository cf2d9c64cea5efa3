#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace office {

/// A sheet read as a table: named columns and rows of equal length.
/// Values are QString, double, bool, QDate (a date-formatted number without
/// a time part) or QDateTime; an empty cell is a null QVariant.
struct SheetTable {
    QString sheet;
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString& name) const; ///< case-insensitive, -1 when absent
};

/// A workbook opened for reading its sheets as tables, our stand-in for the
/// "Excel 8.0" tables of the platform's database engine. Reads .xlsx (the
/// Office Open XML package) and the older .xls (through FreeXL); which one a
/// file is comes from its first bytes, not from its name.
///
/// With a header row the first row names the columns (an empty heading
/// becomes F<n>, n its 1-based position) and the data start in the second;
/// without it the columns are F1, F2, ... and every row is data. The table
/// spans the sheet's used range: from the first row down to the last row
/// that holds a value, and column A up to the last column that holds one.
///
/// A missing, empty or damaged file throws OfficeError. So does a workbook
/// beyond what an import reads (Kind TooLarge, a Serbian message, before the
/// memory runs out): a value below row kMaxRows or right of column
/// kMaxColumns, a table of more than kMaxCells cells, or a package part
/// beyond ZipPackage's limits.
class Workbook {
public:
    static constexpr int kMaxRows = 100000;
    static constexpr int kMaxColumns = 256;
    static constexpr qint64 kMaxCells = 4000000;

    static Workbook open(const QString& path);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    QString fileName() const;
    /// Names of the worksheets in the workbook's order.
    QStringList sheetNames() const;
    /// The sheet `sheet` (by name, case-insensitive; a trailing "$" as in the
    /// engine's table names is allowed) or throws OfficeError (NoSheet).
    SheetTable table(const QString& sheet, bool headerRow = true) const;
    SheetTable table(int sheetIndex, bool headerRow = true) const;
    /// The index of the sheet `sheet` as table() finds it, or throws
    /// OfficeError (NoSheet).
    int sheetIndex(const QString& sheet) const;
    /// The width of a table of `cells` (its widest row), or throws
    /// OfficeError (TooLarge) when the table would hold more than kMaxCells.
    int tableWidth(int sheetIndex, const QList<QVariantList>& cells) const;

    /// The raw cells of a sheet: rows up to the last one holding a value,
    /// each as long as it has cells (trailing empty cells dropped).
    QList<QVariantList> cells(int sheetIndex) const;
    /// The raw cells as cells() reads them, handed over: the sheet reads as
    /// empty afterwards. For a reader that keeps part of a large sheet
    /// without holding a second copy of it beside the whole.
    QList<QVariantList> takeCells(int sheetIndex);
    /// table(sheetIndex, headerRow) of the cells takeCells() hands over.
    SheetTable takeTable(int sheetIndex, bool headerRow = true);

    struct Sheet {
        QString name;
        QList<QVariantList> cells;
    };

private:
    friend class XlsxTemplate;
    Workbook();
    /// Reads the file at `path` with `read`, in the program's words when
    /// the memory runs out.
    static Workbook read(const QString& path, const std::function<std::vector<Sheet>()>& read);
    SheetTable tableOf(int sheetIndex, QList<QVariantList> cells, bool headerRow) const;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace office
