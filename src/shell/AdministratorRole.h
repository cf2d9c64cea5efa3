#pragma once

#include <QString>

namespace shell {

struct Session;

/// The refusal shown to a user without the administrator role.
inline const QString kAdministratorOnly
    = QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\nOperacija otkazana.");

/// The gate of the administrator's tools: true for a user with the
/// administrator role; otherwise shows kAdministratorOnly and answers false.
bool RequireAdministrator(const Session& session);

} // namespace shell
