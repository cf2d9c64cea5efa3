#pragma once

// The readers behind Workbook, one per file format.

#include "platform/office/Workbook.h"

#include <vector>

class QXmlStreamReader;

namespace office {
class PartSource;
}

namespace office::detail {

/// Where the parts of an .xlsx package are.
struct XlsxLayout {
    struct SheetPart {
        QString name;
        QString part;
    };
    QString workbookPart;
    QString sharedStringsPart;
    QString stylesPart;
    std::vector<SheetPart> sheets; ///< worksheets in the workbook's order
    bool date1904 = false;
};
XlsxLayout readXlsxLayout(const QString& path, const PartSource& pkg);

/// The sheets of the .xlsx file at `path`, each part inflated as it is read.
std::vector<Workbook::Sheet> readXlsx(const QString& path);
/// The sheets of a package whose parts come from `pkg` (`path` names it in
/// messages).
std::vector<Workbook::Sheet> readXlsx(const QString& path, const PartSource& pkg);
std::vector<Workbook::Sheet> readXls(const QString& path);

/// Why a part's XML could not be read, in the program's words (the XML
/// reader's own text is English): what is wrong and where.
QString xmlFault(const QXmlStreamReader& reader);

/// Drops trailing nulls of each row and trailing empty rows.
void trimCells(QList<QVariantList>& rows);

/// Whether a number format shows a date or time.
bool isDateFormat(int numFmtId, const QString& formatCode);

} // namespace office::detail
