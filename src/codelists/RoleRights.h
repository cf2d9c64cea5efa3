#pragma once

#include "shell/PasswordHash.h"

#include <QString>

#include <functional>
#include <optional>

namespace shell {
class TPodaciF;
}

namespace codelists {

// The commands of the users page of the code-list editor ("Administracija
// korisnika programa"), which an administrator uses on the user row being
// inserted or edited (`MyKorisnici` of the data module): the password
// change and the predefined prohibitions of the user's role. "Prava
// pristupa" only shows the prohibitions dialog of the users administration.

/// Whether the three buttons are enabled: the user row is being inserted or
/// edited and the logged-in user is an administrator.
bool UserCommandsEnabled(shell::TPodaciF& podaci);

using shell::PasswordChange;
using shell::PasswordDialog;

/// "Promena šifre": refuses with message 2008 ("Greska") a user who is not
/// an administrator; shows the dialog; the current password typed must open
/// the row's stored password (message 2009 "Greska" and no change
/// otherwise); then stores the hash of the new password in the row, posts
/// it and confirms with message 1009 ("Upozorenje"). True when the password
/// was changed. A post the server refuses is reported by posting with
/// recovery, and no success is shown.
bool ChangeUserPassword(shell::TPodaciF& podaci, const PasswordDialog& dialog);

/// The editor's own "Prihvati" (posting the user row with its checks) and
/// "Izmeni" (the row in edit state again), which the role command runs
/// before it writes the prohibitions.
struct UserRowCommands {
    std::function<void()> accept;
    std::function<void()> edit;
};

/// "Definisi dozvole po roli": asks question 1026 ("Upozorenje"); on Yes
/// accepts and edits the user row again, then by its `Rola`:
/// "administrator" and "operativa" lose every prohibition; "gost" loses
/// them and gets one for every component of `kompon` except the seven module
/// buttons and the form and report menus a guest may use; any other role
/// keeps what it has. The removal runs in its own transaction on the
/// catalogue; a failure is rolled back and not shown, and the rebuild still
/// runs. The prohibitions take effect at the user's next login.
/// Errors of the rebuild reach the caller as db::DbError.
void DefineRoleProhibitions(shell::TPodaciF& podaci, const UserRowCommands& row);

} // namespace codelists
