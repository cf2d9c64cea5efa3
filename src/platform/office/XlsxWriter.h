#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class Dataset;
}

namespace office {

/// How a written cell looks. Number formats use the workbook's syntax
/// ("#,##0.00", "dd.mm.yyyy"), which is independent of the reader's locale.
struct CellFormat {
    enum class Align { Default, Left, Center, Right };

    bool bold = false;
    bool italic = false;
    bool underline = false;
    double fontSize = 0; ///< points; 0 keeps the default (11)
    QString fontName;    ///< empty keeps the default
    bool border = false; ///< a thin border all round
    QString numberFormat;
    Align align = Align::Default;
    bool wrap = false;

    bool operator==(const CellFormat&) const = default;
};

class XlsxWriter;

/// A worksheet of a workbook being written. Rows and columns are 0-based.
class XlsxSheet {
public:
    /// Writes a value: texts as texts, numbers as numbers, booleans, dates
    /// and date-times as dates (shown "dd.mm.yyyy" unless the format names
    /// another); a null value writes an empty cell (which still shows the
    /// format's borders).
    void write(int row, int column, const QVariant& value, const CellFormat& format = {});
    void write(const QString& address, const QVariant& value, const CellFormat& format = {});

    /// Writes a formula ("=SUM(B12:B36)"); the reader computes its value.
    void writeFormula(int row, int column, const QString& formula, const CellFormat& format = {});

    /// Width in characters of the default font.
    void setColumnWidth(int column, double width);
    void setRowHeight(int row, double points);
    /// Rows above `row` and columns left of `column` stay in view;
    /// freezePanes("A12") keeps rows 1 to 11.
    void freezePanes(int row, int column);
    void freezePanes(const QString& topLeftScrolling);
    void setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

private:
    friend class XlsxWriter;
    XlsxSheet(XlsxWriter* owner, void* sheet) : owner_(owner), sheet_(sheet) {}
    XlsxWriter* owner_;
    void* sheet_;
};

/// A new .xlsx workbook (libxlsxwriter underneath). Nothing reaches `path`
/// until save(): the workbook is written to a temporary name beside it and
/// renamed over it once complete. Errors throw OfficeError.
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    /// A new sheet; an empty name gives "Sheet1", "Sheet2", ... Names longer
    /// than 31 characters or with []:*?/\ are refused (OfficeError).
    XlsxSheet& addSheet(const QString& name = {});
    void save();
    QString fileName() const;

private:
    friend class XlsxSheet;
    void* format(const CellFormat& f);
    struct Data;
    std::unique_ptr<Data> d;
};

/// Options of writeDataset.
struct DatasetSheetOptions {
    int firstRow = 0;          ///< the headings' row
    bool headings = true;
    bool freezeHeadings = true;
    bool autoFilter = true;
    bool borders = true;
    CellFormat headingFormat = headingStyle();

    static CellFormat headingStyle()
    {
        CellFormat f;
        f.bold = true;
        f.border = true;
        f.align = CellFormat::Align::Center;
        f.wrap = true;
        return f;
    }
};

/// Writes the visible fields of a dataset's rows (all of them, the cursor
/// stays where it is) below their display labels. Number fields keep their
/// display format (else "#,##0.00" for floats), dates show "dd.mm.yyyy";
/// column widths follow the fields' display widths. Returns the row below
/// the last one written.
int writeDataset(XlsxSheet& sheet, const db::Dataset& dataset, const DatasetSheetOptions& options = {});

} // namespace office
