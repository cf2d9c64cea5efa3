#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace shell {

/// Program users' passwords as they are stored in `korisnici.Sifra`: an
/// Argon2id hash in libsodium's string form ("$argon2id$v=19$m=...,t=...,p=1$salt$hash").
/// Databases written by the old program hold the password as typed; such a
/// value is accepted once (see PasswordMatches) and the login replaces it by
/// its hash.
///
/// @code
///   row.field("Sifra").setAsString(shell::HashPassword(typed));
///   if (shell::PasswordMatches(stored, typed)) ...
///   if (shell::NeedsRehash(stored)) ... store HashPassword(typed)
/// @endcode

/// The Argon2id hash of `password` (interactive limits). Throws
/// std::runtime_error when the library cannot allocate the memory it needs.
QString HashPassword(const QString& password);

/// True when `stored` is a hash this program wrote (a libsodium Argon2id string).
bool IsPasswordHash(const QString& stored);

/// True when the typed password opens `stored`: for a hash, by verification
/// against it; for a value that is no hash (an old plain-text password),
/// by exact comparison. An empty `stored` matches only an empty password.
bool PasswordMatches(const QString& stored, const QString& typed);

/// True when `stored` should be replaced by HashPassword(typed) after a
/// successful login: it is plain text, or a hash made with weaker limits.
bool NeedsRehash(const QString& stored);

/// The password every new installation gives its administrator `admin`; the
/// first login with it asks for a new one before anything else.
inline const QString kFirstPassword = QStringLiteral("admin");

/// What the password dialog collected: the current password and the new one.
struct PasswordChange {
    QString current;
    QString fresh;
};
/// Shows the password dialog modally with the user's login name in its
/// first box; nullopt unless it closed with OK.
using PasswordDialog = std::function<std::optional<PasswordChange>(const QString& userName)>;

} // namespace shell
