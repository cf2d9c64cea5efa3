#pragma once

// The project codes of a workbook, taken into the code list "Sifre projekta".

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace office {
struct SheetTable;
}
namespace shell {
class TPodaciF;
}

namespace ledger {
class TIzvestajF;
}

namespace statements {

using ledger::TIzvestajF;

inline const QString kProjectImportCaption = QStringLiteral("Uvoz projekata (sifra i opis)");

struct ProjectCode {
    int sheetRow = 0;
    QString code; ///< the last four characters of column A ("PR-0833" -> "0833")
    int number = 0; ///< the code as a whole number (833)
    QString name; ///< column B
};

/// The projects of the sheet selected from row 4 ("select * from
/// [Sheet1$A4:X65535]"), up to the first row without a code. Nothing, with
/// the refusal in `error` naming the sheet's row, when a code is not a whole
/// number or a name cannot be stored.
std::optional<std::vector<ProjectCode>> ReadProjectCodes(const office::SheetTable& sheet, QString* error);

/// Writes the projects on `budzet` (the caller holds the transaction): a new
/// code is added to the list, a code the list holds gets the name of the
/// workbook (a second import adds nothing). Answers how many were added.
int WriteProjectCodes(db::Connection& budzet, const std::vector<ProjectCode>& projects);

/// The page's "Uvoz": the workbook, read and checked whole, then one unit;
/// "Operacija uspesno okoncana." when it landed.
void ImportProjectCodes(shell::TPodaciF& podaci);

} // namespace statements
