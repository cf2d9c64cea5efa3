#pragma once

// The grid of a collective run saved as a file: an xlsx workbook, XML, an
// HTML table or plain text. Each file is written whole under a temporary name
// beside the target and renamed over it once complete.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace collective {

/// The formats of the grid's export.
enum class GridFileFormat { Xlsx, Xml, Html, Text };

/// The table to save: the column captions and the rows, numbers as
/// doubles (written with two decimals), texts as texts.
struct GridTable {
    QStringList captions;
    std::vector<std::vector<QVariant>> rows;
};

/// The save dialog's filter and the file name's ending of a format.
QString GridFileFilter(GridFileFormat format);
QString GridFileSuffix(GridFileFormat format);

/// Writes the table to `path` in `format`. Throws office::OfficeError
/// (xlsx) or std::runtime_error with a Serbian message when the file cannot
/// be written; the target is then left as it was.
void WriteGridFile(const GridTable& table, const QString& path, GridFileFormat format);

} // namespace collective
