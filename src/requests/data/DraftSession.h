#pragma once

#include <QDate>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace requests {

// What the draft and export-log records read of the session.

/// The active firm's direct budget user code (`SifraDir`): from the firm
/// row of `MyAktFirma` when it is open, else read from the catalogue by the
/// session's firm number; empty when there is none.
QString ActiveDirectUser(shell::TPodaciF& podaci);

/// Today on the workstation's clock (the data module's clock when set).
QDate Today(shell::TPodaciF& podaci);

/// The last two characters of the active business year ("24" for 2024).
QString YearSuffix(shell::TPodaciF& podaci);

} // namespace requests
