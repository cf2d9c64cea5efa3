#pragma once

#include "platform/office/Workbook.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <set>
#include <utility>

namespace office {

/// A template workbook filled cell by cell and saved as a new file, our
/// stand-in for filling a workbook through Excel automation.
///
/// Only the cells that are set change: their style (number format, font,
/// borders) stays; everything else in the package (other sheets, merged
/// cells, column widths, print settings, pictures) is copied as it is.
/// Texts are written as inline strings, numbers as numbers, booleans as
/// booleans, dates as date serial numbers (the template's cell format shows
/// them); a null value empties the cell. Setting a cell that held a formula
/// replaces the formula. The formulas of a sheet that was filled keep their
/// text and carry the value they compute where it is a sum of the sheet's
/// own cells (detail::withCachedFormulaValues), so that a reader that does
/// not recalculate shows it; a spreadsheet recalculates every formula when
/// the new file is opened.
class XlsxTemplate {
public:
    /// Reads the template; a missing, empty or damaged file throws OfficeError.
    static XlsxTemplate open(const QString& path);

    XlsxTemplate(XlsxTemplate&&) noexcept;
    XlsxTemplate& operator=(XlsxTemplate&&) noexcept;
    ~XlsxTemplate();

    QStringList sheetNames() const;
    /// The template's sheets read as a workbook, from the package already
    /// in memory: the file is not read a second time.
    Workbook workbook() const;
    /// The cells of a sheet (by name, case-insensitive) that hold a formula
    /// in the template, as (row, column) from 0; throws OfficeError for an
    /// unknown sheet. A filler that must keep the template's sums asks here.
    std::set<std::pair<int, int>> formulaCells(const QString& sheet) const;
    /// Sets a cell of a sheet (by name, case-insensitive) by its address
    /// ("B7"). An unknown sheet or a bad address throws OfficeError.
    void setCell(const QString& sheet, const QString& address, const QVariant& value);
    void setCell(const QString& sheet, int row, int column, const QVariant& value);

    /// Writes the filled workbook to `path` (a temporary name beside it,
    /// renamed over it once complete). The template file is not changed.
    void saveAs(const QString& path) const;

private:
    XlsxTemplate();
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace office
