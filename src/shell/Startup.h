#pragma once

#include "platform/core/Edition.h"
#include "shell/PasswordHash.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QApplication;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace db {
class Connection;
}

namespace edition {
class Policy;
}

namespace shell {

class Settings;
class TPodaciF;
class TGlavnaF;
class Login;

/// The database host of konfiguracija.ini (section `server`, key
/// `server_name`). When it is empty the input box "Unos" / "Upisi naziv
/// racunara gde se nalazi baza" asks for it (through the prompt seam) and the
/// answer is written back, even when empty. A cancelled box ("Odustani")
/// writes nothing (a missing file stays missing) and answers nullopt, on
/// which the start-up ends.
std::optional<QString> ResolveServerName(Settings& settings);

/// True when the server lists the catalogue database `konfiguracija`
/// ("show databases" on the server connection).
bool CatalogueExists(db::Connection& server);

/// This edition's database version from the options row of the catalogue,
/// "a.b.c.d" (a missing value reads 0).
QString DatabaseVersionText(db::Connection& konfig, const edition::Policy& policy);

/// The splash `TNajavnaF` ("Hvala na poverenju i srecan rad!").
class TNajavnaF : public QWidget {
    Q_OBJECT
public:
    explicit TNajavnaF(const QString& versionText, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr; ///< the status text
    QLabel* Label5 = nullptr; ///< "Brenvik"
    QLabel* Label6 = nullptr; ///< the version text
    QProgressBar* ProgressBar1 = nullptr;

    void setStatus(const QString& text);
    void step(int by);
};

/// The login form `TIdentifikacijaF` ("Brenvik-1 - (Identifikacija
/// korisnika)"): the list of login names and the password box; "Prihvati"
/// forwards to Login::accept, "Odustani" ends the program. The password box
/// never shows the typed characters.
class TIdentifikacijaF : public QDialog {
    Q_OBJECT
public:
    TIdentifikacijaF(TPodaciF& podaci, Login& login, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    /// Shown while the installation's user "admin" still has the password
    /// every installation starts with: which user and password the first
    /// login takes.
    QLabel* LabelFirstLogin = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    /// "Prihvati" for the selected user.
    void accept_();
    /// "Odustani".
    void cancel_();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPodaciF& podaci_;
    Login& login_;
};

/// What the schema subsystem plugs into the start-up.
struct StartupHooks {
    /// The upgrade of every database to the program's version, run once the
    /// server is connected; false when the program is older than its database.
    std::function<bool(TPodaciF&, const edition::Policy&)> upgradeDatabase;
    /// The firm and year form in first-run mode (the catalogue does not
    /// exist yet): creates the catalogue and the first year.
    std::function<void(TPodaciF&, TGlavnaF&)> firstRun;
    /// Connects the subsystems' commands to the main window's menu items,
    /// once the window and the data module exist (before the login).
    std::function<void(TPodaciF&, TGlavnaF&)> installCommands;
    /// The choice of firm and year the login offers when the user's last
    /// firm and year cannot be opened (Login::chooseFirmYear): true when a
    /// choice was made and the login should run again.
    std::function<bool(TPodaciF&, TGlavnaF&)> chooseFirmYear;
    /// The password dialog the login shows to a user who must choose a new
    /// password (Login::changePassword).
    std::function<std::optional<PasswordChange>(const QString& userName)> changePassword;
};

/// Gives the login what the hooks offer it: the choice of firm and year,
/// called with the data module and the window, and the password dialog.
/// Nothing for a hook that is unset.
void ConnectLoginHooks(Login& login, const StartupHooks& hooks, TPodaciF& podaci, TGlavnaF& window);

/// The schema subsystem's hooks (SchemaHooks.h): the upgrade of every
/// database to this edition's version and the first-run set-up.
StartupHooks SchemaStartupHooks();

/// What every window of the program shares: the Fusion style, the
/// application's name and icon, and Qt's own texts in Serbian.
void SetupApplication(QApplication& app);

/// What runs once the start-up has logged the user in: the program shows the
/// main window and runs the application's message loop; its result is the
/// exit code.
using MainLoop = std::function<int(TPodaciF&, TGlavnaF&)>;

/// The program: the QApplication, the Qt prompter and the settings next to
/// the program, then StartProgram with the message loop. Both executables
/// call it with their edition. Returns the exit code of the application.
int RunProgram(core::Edition edition, int& argc, char** argv, const StartupHooks& hooks = SchemaStartupHooks());

/// The start-up on a running QApplication with the prompter installed:
/// splash, main window, data module, connection and upgrade, first run,
/// catalogue, login, caption, then `mainLoop` with the data module and the
/// window (not called when the start-up or the login ends the program).
/// Returns 0 or the result of `mainLoop`.
int StartProgram(core::Edition edition, Settings& settings, const StartupHooks& hooks, const MainLoop& mainLoop);

} // namespace shell
