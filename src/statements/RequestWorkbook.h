#pragma once

// The workbook of Treasury requests that the two request imports read
// (sheet "Sheet1", titles in row 4, columns A to X read by position).

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace office {
struct SheetTable;
}

namespace statements {

/// What the imports select of the workbook.
inline const QString kRequestWorkbookSheet = QStringLiteral("select * from [Sheet1$A4:X65535]");

/// One request row of the sheet.
struct WorkbookRequest {
    int sheetRow = 0;
    QString number;      ///< column C, the text after the first "-"
    QString mark;        ///< column E: "PL" payment without commitment, "PO" for the commitment import
    QString name;        ///< column F without double quotes
    QString account;     ///< column J written "xxx-xxxxxxxxxxxxx-xx"
    QString fk;          ///< column M
    QString ek;          ///< column N
    qint64 item = 0;     ///< column P, the import item key
    core::Money amount;  ///< the first of Q, S, U (and W) that is not zero; Q when all are
    /// Which column gave the amount: 0 Q (source "01"), 1 S ("04"), 2 U
    /// ("05"), 3 W ("13").
    int sourceColumn = 0;

    QString source() const;
};

/// A date row of the sheet and the request rows after it.
struct WorkbookDate {
    int sheetRow = 0;
    QDate date;
    std::vector<WorkbookRequest> requests;
};

/// Reads the whole sheet before anything is written: the first row after
/// the titles (row 5) is passed over, rows from 6 on are date rows, request
/// rows or passed over. `onlyMark` non-empty: request rows with another
/// column E are passed over unchecked; `withW`: column W counts (source
/// "13"). Nothing, with the refusal in `error` naming the sheet's row and
/// column, when a date, a request number, an account, an item key or an
/// amount does not fit, or a request comes before any date.
std::optional<std::vector<WorkbookDate>> ReadRequestWorkbook(const office::SheetTable& sheet, const QString& onlyMark,
                                                             bool withW, QString* error);

/// Whether the sheet has a row after the passed-over one.
bool RequestWorkbookHasRows(const office::SheetTable& sheet);

} // namespace statements
