#pragma once

#include "shell/PasswordHash.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace edition {
class Policy;
}

namespace shell {

struct Session;
class Settings;
class TPodaciF;

/// What the login does to the main window: rights by component name, the
/// option-dependent buttons and items, the sort orders and the activation.
/// TGlavnaF implements it; tests may use the window itself.
class LoginTarget {
public:
    virtual ~LoginTarget() = default;
    /// Enables or disables the window's component `name`: a module button
    /// when `tip` is "TBitBtn", a menu item when it is "TMenuItem". False
    /// (and nothing changes) when the window has no such component of that kind.
    virtual bool setComponentEnabled(const QString& tip, const QString& name, bool enabled) = 0;
    /// Shows or hides a button or menu item by name; a missing one is skipped.
    virtual void setComponentVisible(const QString& name, bool visible) = 0;
    /// Applies the saved sort orders (LoadSortOrder).
    virtual void loadSortOrder() = 0;
    /// The window's activation handler (FormActivate).
    virtual void activate() = 0;
    /// Presets the period dialog to 1 January of the active year .. today.
    virtual void setYearDateRange() = 0;
};

/// The type (`tip`) of the change note a login with the master password writes.
inline const QString kMasterLoginNote = QStringLiteral("glavna lozinka");

/// True when `prefix` is acceptable as a request prefix: empty, or one or
/// two decimal digits.
bool IsValidRequestPrefix(const QString& prefix);

/// The login of a program user (the "Prihvati" of the login form), as a plain
/// object that the form forwards to and that tests drive without a window.
///
/// Users are rows of `korisnici` (dataset MyKorisnici of the data module,
/// which must be open). accept() identifies the selected user by password,
/// refuses a user who already has a login row of a running program
/// (administrators who type their own password excepted; rows left by a
/// program that was killed are deleted, TPodaciF::LoginAlive), connects the
/// firm-year database, records the login (and holds the user's login lock,
/// TPodaciF::HoldLogin), fills the session and applies the rights to the
/// window.
///
/// Passwords: `Sifra` holds an Argon2id hash; an old plain-text value is
/// accepted once and replaced by its hash at that login. A user who logs in
/// with the password every installation starts with (kFirstPassword) must
/// choose another one in the password dialog (changePassword) before the
/// login goes on; without a new password the form stays open. The master password
/// of the settings opens every user (a missing or empty setting opens none),
/// and each such login is a change note of `korisnici` with the type
/// kMasterLoginNote in the change history. The session
/// keeps no password in clear: UserPassword receives the stored hash and
/// SessionPassword a hash of the typed password, so that a later check
/// ("was the master password typed?") compares with PasswordMatches().
///
/// The count of wrong passwords lives as long as the object (the login form
/// is created once per run): the third wrong password ends the program.
///
/// @code
///   shell::Login login(podaci, session, settings, policy, window);
///   switch (login.accept(userRecord, typed)) { ... }
/// @endcode
///
/// Messages go through the prompt seam. Database errors while recording the
/// login reach the caller as db::DbError.
class Login {
public:
    enum class Result {
        LoggedIn,  ///< the form closes with OK
        Refused,   ///< the form stays open (wrong password, refused prefix, login row)
        Terminate, ///< TerminateRequested is set; the program ends
    };

    Login(TPodaciF& podaci, Session& session, const Settings& settings, const edition::Policy& policy,
          LoginTarget& window);

    /// The login of the user whose korisnici `Record` is `userRecord` with the
    /// typed password.
    Result accept(int userRecord, const QString& typed);

    int wrongPasswordCount() const { return wrongPasswords_; }

    /// Called when the firm-year database cannot be reached: the choice of
    /// firm and year (which stores the choice in the user's row). True when
    /// a choice was made: the login then runs again from the start. Without
    /// it (or when it answers false) the form stays open.
    std::function<bool()> chooseFirmYear;
    /// The clock of the login row; the current time when unset.
    std::function<QDateTime()> clock;
    /// The password dialog, for the user who logs in with kFirstPassword.
    /// Without it such a login is refused.
    PasswordDialog changePassword;

private:
    Result run(int userRecord, QString typed, int depth);
    /// Asks for a new password until one is stored (true) or the dialog is
    /// cancelled (false); `typed` becomes the new password.
    bool replaceFirstPassword(QString& typed);
    bool locateUser(int userRecord);
    void applyRights();

    TPodaciF& podaci_;
    Session& session_;
    const Settings& settings_;
    const edition::Policy& policy_;
    LoginTarget& window_;
    int wrongPasswords_ = 0;
};

} // namespace shell
