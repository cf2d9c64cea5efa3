#pragma once

#include "treasury/ExportRun.h"

namespace db {
class Connection;
}
namespace shell {
struct Session;
}

namespace treasury {

/// The refusal of the export log to a user without the administrator role.
inline const QString kAdministratorOnlyOperation =
    QStringLiteral("Samo korisnik sa rolom <administrator> može da obavi ovu operaciju.");

/// Empties an export of the log ("| Obrisite zahteve"): its requests become
/// exportable again (`blnTrezor` 0 on the requests its items name, compared
/// without regard to case; a request that is gone is passed over), its
/// items are deleted and its folder and file name cleared, all in one
/// transaction; the row keeps its numbers and dates, the file stays on disk.
///
/// Only an administrator may: anyone else gets kAdministratorOnlyOperation
/// and nothing changes. With `ask` the catalogue question 1006 comes first;
/// No changes nothing. Returns whether the export was emptied. Throws
/// db::DbError (nothing changed then).
bool EmptyExport(db::Connection& budzet, const shell::Session& session, ExportLog log, qint64 exportRecord, bool ask);

} // namespace treasury
