/*
 * Takes the program from process start to its main loop. RunProgram() creates the application
 * object, the prompter and the settings, then StartProgram() works through the splash, main
 * window, data module, server, catalogue and login in a fixed order, since each step uses what the
 * earlier ones set up. The steps share the Session, whose TerminateRequested flag lets a failed or
 * cancelled step keep the main loop from starting. Work that belongs to other parts of the program
 * comes in through StartupHooks, and the loop itself is passed in as a callable.
 */
#include "shell/Startup.h"

#include "platform/ui/CenterOnScreen.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/QtTexts.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WheelGuard.h"
#include "schema/StatementLayout.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/Login.h"
#include "shell/MessageCatalogue.h"
#include "shell/PasswordHash.h"
#include "shell/PodaciF.h"
#include "shell/ProgramIcon.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>

#include <cfenv>
#include <memory>

namespace shell {

// Asks only when the file names no host. Empty text that is confirmed still counts as an answer:
// it is stored and returned, and the next start asks again. Only a cancelled question gives
// nullopt.
std::optional<QString> ResolveServerName(Settings& settings)
{
    const QString host = settings.serverName();
    if (!host.isEmpty())
        return host;
    const std::optional<QString> answer = ui::prompter().input(
        QStringLiteral("Unos"), QStringLiteral("Upisi naziv racunara gde se nalazi baza"), QString());
    // "Odustani" leaves the file as it was (a missing one stays missing).
    if (!answer)
        return std::nullopt;
    settings.setServerName(*answer);
    return *answer;
}

bool CatalogueExists(db::Connection& server)
{
    const db::ResultSet rs = server.query(QStringLiteral("show databases"));
    // A negative index means the result has no column of that name; the first column is read then.
    const int col = rs.columnIndex(QStringLiteral("Database"));
    for (const auto& row : rs.rows) {
        if (row[col < 0 ? 0 : col].toString() == QStringLiteral("konfiguracija"))
            return true;
    }
    return false;
}

QString DatabaseVersionText(db::Connection& konfig, const edition::Policy& policy)
{
    // The columns are read back by position below, so their order in versionColumns() is the order
    // of the version's parts, and the policy must name at least four.
    const db::ResultSet rs = konfig.query(QStringLiteral("select ") + policy.versionColumns().join(u',')
                                          + QStringLiteral(" from opcije"));
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(rs.empty() ? 0 : rs.rows.front()[i].toInt());
    return parts.join(u'.');
}

// --- TNajavnaF ------------------------------------------------------------------------

TNajavnaF::TNajavnaF(const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // A title and nothing else: no close, minimise or maximise button.
    setObjectName(QStringLiteral("NajavnaF"));
    setWindowTitle(QStringLiteral("Hvala na poverenju i srecan rad!"));
    auto* layout = new QVBoxLayout(this);
    Label5 = new QLabel(QStringLiteral("Brenvik"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont big = Label5->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    Label5->setFont(big);
    Label6 = new QLabel(versionText, this);
    Label6->setObjectName(QStringLiteral("Label6"));
    auto* status = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Trenutni status:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("inicijalizacija programa...."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    status->addWidget(Label3);
    status->addWidget(Label4, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Only the lower end is set here; StartProgram() sets the maximum, because it knows the steps
    // it will take.
    ProgressBar1->setMinimum(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(Label5);
    layout->addWidget(Label6);
    layout->addStretch();
    layout->addLayout(status);
    layout->addWidget(ProgressBar1);
    setFixedSize(420, 220);
}

void TNajavnaF::setStatus(const QString& text)
{
    Label4->setText(text);
    // Start-up runs before the main loop, so pending events are handled here; otherwise the new
    // text would not be painted during the long step that follows.
    QCoreApplication::processEvents();
}

void TNajavnaF::step(int by)
{
    // The amount is added to the current value, so callers pass the size of a step and not a
    // position.
    ProgressBar1->setValue(ProgressBar1->value() + by);
    QCoreApplication::processEvents();
}

// --- TIdentifikacijaF ----------------------------------------------------------------------

TIdentifikacijaF::TIdentifikacijaF(TPodaciF& podaci, Login& login, QWidget* parent)
    : QDialog(parent), podaci_(podaci), login_(login)
{
    setObjectName(QStringLiteral("IdentifikacijaF"));
    setWindowTitle(QStringLiteral("Brenvik-1 - (Identifikacija korisnika)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("Ukoliko želite da nastavite rad sa ovim programom, morate da se identifikujete. Izaberite Vaše "
                       "korisnicko ime i unesite odgovarajucu šifru. Ukoliko ne posedujete korisnicko ime ili ne znate "
                       "tacnu šifru, obratite se licu nadležnom za održavanje programa."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this, {.rowIndicator = false});
    // The model reads the data module's own user dataset, so the list and accept_() work on the
    // same records.
    auto* model = new ui::DatasetModel(podaci.MyKorisnici, this);
    ui::showRecords(DBGrid1, model);
    // The list shows the login names only.
    ui::showOnlyColumns(DBGrid1, model, {QStringLiteral("KorisnickoIme")});
    // Lets eventFilter() see the list's key presses before the list handles them.
    DBGrid1->installEventFilter(this);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    auto* passwordRow = new QHBoxLayout;
    auto* passwordLabel = new QLabel(QStringLiteral("Šifra:"), this);
    passwordLabel->setObjectName(QStringLiteral("LabelSifra"));
    passwordLabel->setBuddy(MaskEdit1);
    passwordRow->addWidget(passwordLabel);
    passwordRow->addWidget(MaskEdit1, 1);
    LabelFirstLogin = new QLabel(this);
    LabelFirstLogin->setObjectName(QStringLiteral("LabelFirstLogin"));
    LabelFirstLogin->setWordWrap(true);
    // Hidden until showEvent() has looked at the stored password.
    LabelFirstLogin->setVisible(false);
    layout->addWidget(Label1);
    layout->addWidget(LabelFirstLogin);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(passwordRow);
    layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept_(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { cancel_(); });
    resize(460, 380);
}

void TIdentifikacijaF::showEvent(QShowEvent* event)
{
    // The same form object is shown again when the program returns to the login, so text left from
    // the previous time must go.
    MaskEdit1->clear();
    MaskEdit1->setFocus();
    // The first login's user and password are said for as long as they are
    // the installation's own; once changed, nothing is said.
    bool first = false;
    try {
        // Checked on each showing, because the password may have been changed since the last one.
        // A database error only hides the hint; the login itself stays usable.
        podaci_.konfig.ensureConnected();
        const QVariant stored = podaci_.konfig.scalar(
            QStringLiteral("select Sifra from korisnici where KorisnickoIme='admin' order by Record limit 1"));
        // The stored text is a hash, so it is tested with PasswordMatches() and not compared with
        // kFirstPassword. A null value counts as no match.
        first = !stored.isNull() && PasswordMatches(stored.toString(), kFirstPassword);
    } catch (const db::DbError&) {
        first = false;
    }
    LabelFirstLogin->setText(QStringLiteral("Prva prijava: korisnik \"admin\", šifra \"%1\". Program će zatim "
                                            "tražiti novu šifru.")
                                 .arg(kFirstPassword));
    LabelFirstLogin->setVisible(first);
    if (db::Dataset* users = podaci_.MyKorisnici; users && users->active() && !users->isEmpty())
        DBGrid1->selectRow(users->recNo());
    QDialog::showEvent(event);
}

bool TIdentifikacijaF::eventFilter(QObject* watched, QEvent* event)
{
    // A character typed in the list goes on in the password box.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text, and Enter or Tab carry a control character, so they stay with
        // the list; letters, digits and the space go to the password box.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            MaskEdit1->setFocus();
            // The key has already been delivered to the list, so its character must be added by
            // hand. With "ab" in the box, typing "c" gives "abc".
            MaskEdit1->setText(MaskEdit1->text() + key->text());
            // Puts the cursor behind the text with nothing selected, so the next character is
            // appended and does not replace what is there.
            MaskEdit1->end(false);
            // Consumes the key, so the list does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TIdentifikacijaF::accept_()
{
    db::Dataset* users = podaci_.MyKorisnici;
    if (!users || !users->active() || users->isEmpty())
        return;
    // The user is taken from the dataset's current record, not from the grid's selection, so
    // moving through the list has to move the dataset too.
    const int record = static_cast<int>(users->field(QStringLiteral("Record")).asInteger());
    // Taken before accept(), because Refused alone does not say why. A changed count means a wrong
    // password.
    const int wrongBefore = login_.wrongPasswordCount();
    const QString typed = MaskEdit1->text();
    switch (login_.accept(record, typed)) {
    case Login::Result::LoggedIn:
        MaskEdit1->clear();
        done(QDialog::Accepted);
        return;
    case Login::Result::Terminate:
        MaskEdit1->clear();
        QCoreApplication::quit();
        done(QDialog::Rejected);
        return;
    case Login::Result::Refused:
        // After a wrong password the box is emptied for a new try; after any other refusal the
        // count is unchanged and the typed text stays.
        if (login_.wrongPasswordCount() != wrongBefore) {
            MaskEdit1->clear();
            MaskEdit1->setFocus();
        }
        return;
    }
}

void TIdentifikacijaF::cancel_()
{
    // At the first login the main loop has not started yet, so this flag is what makes
    // StartProgram() return without entering it.
    podaci_.session().TerminateRequested = true;
    QCoreApplication::quit();
    done(QDialog::Rejected);
}

// --- the program --------------------------------------------------------------------------------

namespace {

// Shown when the server step fails. Its fifth cause, a version mismatch, is the only difference
// from kFourCauses, which belongs to the catalogue step.
const QString kFiveCauses = QStringLiteral(
    "Povezivanje sa serverom neuspelo. Moguce greske:\r\n1. Racunar gde se nalazi baza podataka nije ukljucen.\r\n2. "
    "Baza podataka nije startovana.\r\n3. Ime racunara gde se nalazi baza podataka nije tacno.\r\n4. Racunar na kome "
    "se nalazi baza podataka nije u mrezi.\r\n5. Verzija aplikacije se ne slaže sa verzijom baze.");
const QString kFourCauses = QStringLiteral(
    "Povezivanje sa serverom neuspelo. Moguce greske:\r\n1. Racunar gde se nalazi baza podataka nije ukljucen.\r\n2. "
    "Baza podataka nije startovana.\r\n3. Ime racunara gde se nalazi baza podataka nije tacno.\r\n4. Racunar na kome "
    "se nalazi baza podataka nije u mrezi.");

} // namespace

void ConnectLoginHooks(Login& login, const StartupHooks& hooks, TPodaciF& podaci, TGlavnaF& window)
{
    login.changePassword = hooks.changePassword;
    // An empty hook leaves login.chooseFirmYear unset. Wrapping it would give a callable that
    // looks set but throws std::bad_function_call when called.
    if (!hooks.chooseFirmYear)
        return;
    // The hook is copied, but the data module and the window are held by reference, so both must
    // outlive the login. StartProgram() ensures this by declaring them first.
    login.chooseFirmYear = [choose = hooks.chooseFirmYear, &podaci, &window] { return choose(podaci, window); };
}

void SetupApplication(QApplication& app)
{
    // Fusion is the style Qt draws itself, so the windows do not depend on the desktop's native
    // style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(edition::kApplicationTitle);
    QApplication::setWindowIcon(ProgramIcon());
    ui::InstallQtTexts(app);
    ui::installWheelGuard(app);
    ui::installScreenFit(app);
}

int RunProgram(core::Edition editionKind, int& argc, char** argv, const StartupHooks& hooks)
{
    // 1. Floating-point exceptions stay masked (the default of the C
    // runtime): a division by zero gives an infinity, not a trap.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Comes before everything below: widgets need a QApplication, and the default Settings path
    // may ask for the program's folder, which needs one too.
    QApplication app(argc, argv);
    SetupApplication(app);
    // Installed by address, so it has to live until StartProgram() returns, and it must be in
    // place before that call, which uses ui::prompter() almost at once.
    ui::QtPrompter qtPrompter;
    ui::installPrompter(&qtPrompter);
    Settings settings;
    return StartProgram(editionKind, settings, hooks, [&app](TPodaciF&, TGlavnaF& window) {
        // Without a window manager (a bare X server) "maximized" is only a
        // wish: the window takes the screen's working area itself first.
        if (const QScreen* screen = window.screen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        return app.exec();
    });
}

// Ends with 0 whenever start-up is cancelled or fails; otherwise the result is that of mainLoop.
// The objects are locals, destroyed in reverse order: the login form and the login go before the
// data module, the data module before the window, and the session and policy after all that refer
// to them.
int StartProgram(core::Edition editionKind, Settings& settings, const StartupHooks& hooks, const MainLoop& mainLoop)
{
    const edition::Policy policy(editionKind);
    Session session;

    // The splash is freed where it is reset below, at the latest when start-up
    // returns.
    auto splash = std::make_unique<TNajavnaF>(policy.versionText());
    // The steps below add up to 10 + 20 + 5 + 15 + 30 = 80. A new step has to keep the sum within
    // this maximum, since QProgressBar ignores a value outside its range.
    splash->ProgressBar1->setMaximum(105);
    ui::centerOnScreen(splash.get());
    splash->show();
    ui::prompter().setBusyCursor(true);
    splash->setStatus(QStringLiteral("ucitavanje glavne forme i menija..."));

    // 2-6. the main window, the shared dialogs and the data module
    TGlavnaF window(policy, session, settings);
    // Copied into the session because the caption needs the text later and the splash does not
    // live as long as the program.
    session.VersionText = splash->Label6->text();
    TOdDoF odDoF(&window);
    TIzborComboF izborComboF(&window);
    TOrderF orderF(&window);
    splash->step(10);
    splash->setStatus(QStringLiteral("ucitavanje ostalih formi..."));
    splash->step(20);
    splash->step(5);
    splash->setStatus(QStringLiteral("ucitavanje baze podataka..."));
    TPodaciF podaci(session, settings);
    podaci.reportFirstConnectionFailure = policy.isProgramBudget();
    // Both editions are set before the command hook and the first connection, so what runs from
    // there on finds them in place.
    SetMessageCatalogueEdition(editionKind);
    schema::SetStatementLayoutEdition(editionKind);
    // The window gets the data module before installCommands runs, because that hook receives both
    // and may rely on their link.
    window.setPodaci(&podaci);
    if (hooks.installCommands)
        hooks.installCommands(podaci, window);
    splash->step(15);

    // 7. the database host
    const std::optional<QString> host = ResolveServerName(settings);
    // Only a cancelled question ends here; no connection has been tried and the settings file is
    // unchanged.
    if (!host) {
        // The question for the server was cancelled: the program ends.
        ui::prompter().setBusyCursor(false);
        return 0;
    }
    session.ServerName = *host;

    // 8. the server and the upgrade of every database
    // Each edition reads only its own version counters: the standard
    // edition ignores `pb_ver1`..`pb_ver4` and refuses only a database whose
    // `verzija` is newer than itself (the upgrade says so).
    podaci.upgradeDatabase = [&] { return hooks.upgradeDatabase ? hooks.upgradeDatabase(podaci, policy) : true; };
    // Stays false when ConnectServer() throws, so an exception and a plain refusal end in the same
    // branch. After an exception the user sees its own text first and then the list of causes.
    bool serverOk = false;
    try {
        serverOk = podaci.ConnectServer(QStringLiteral("root"), session.ServerName);
    } catch (const std::exception& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
    if (!serverOk) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(kFiveCauses);
        session.TerminateRequested = true;
    } else {
        // 9. first run: no catalogue yet
        // (the splash steps aside while the set-up's window is open)
        if (!CatalogueExists(podaci.MySql) && hooks.firstRun) {
            // The set-up may ask to end the program by setting TerminateRequested; the splash
            // comes back only when it did not.
            splash->hide();
            ui::prompter().setBusyCursor(false);
            hooks.firstRun(podaci, window);
            if (!session.TerminateRequested) {
                splash->show();
                ui::prompter().setBusyCursor(true);
            }
        }
        // 10. the catalogue
        if (!podaci.ConnectConfig(QStringLiteral("root"), session.ServerName)) {
            ui::showMessage(kFourCauses);
            // A failure does not return at once. The flag is set, the following steps still run,
            // showLogin() then skips the dialog, and the check before the main loop ends the
            // program.
            session.TerminateRequested = true;
        }
        // 11. the session tables
        if (!podaci.OpenSessionTables()) {
            ShowCodedMessage(2002, QStringLiteral("Greska"), 1);
            session.TerminateRequested = true;
        }
        // 12. the login
        splash->hide();
        Login login(podaci, session, settings, policy, window);
        ConnectLoginHooks(login, hooks, podaci, window);
        // One form serves the first login and later returns to it. returnToLogin captures it by
        // reference, which holds because the main loop runs inside this function.
        TIdentifikacijaF loginForm(podaci, login, &window);
        // The flag is tested first, so no login is offered after a failed step or a cancelled
        // set-up.
        auto showLogin = [&] {
            if (session.TerminateRequested)
                return;
            ui::prompter().setBusyCursor(false);
            ui::prompter().modalForm(QStringLiteral("TIdentifikacijaF"), [&] { return loginForm.exec(); });
        };
        showLogin();
        // Runs later, from within the main loop. The old user's datasets are closed, the locks
        // released and the refresh notes cleared before the dialog opens, so the next user does
        // not start on the previous one's state.
        window.returnToLogin = [&] {
            for (const char* name : {"MyAktFirma", "MyAktGodina", "Knjizenja"}) {
                // A name the data module does not know gives a null pointer and is passed over.
                if (db::Dataset* d = podaci.dataset(QString::fromLatin1(name)))
                    d->close();
            }
            podaci.ReleaseUserLocks();
            podaci.ClearRefreshNotes();
            showLogin();
            // The main loop is already running here and the check in front of it has been passed,
            // so the flag alone would not end the program; quit() ends the loop.
            if (session.TerminateRequested)
                QCoreApplication::quit();
        };
        if (!session.TerminateRequested)
            splash->show();
        splash->step(30);

        // 13. the caption
        if (podaci.konfig.isConnected()) {
            // The versions serve only the title. If they cannot be read, the window keeps the
            // title it had and start-up goes on.
            try {
                window.setWindowTitle(policy.mainCaption(session.VersionText, DatabaseVersionText(podaci.konfig, policy)));
            } catch (const db::DbError&) {
            }
        }
        ui::prompter().setBusyCursor(false);
        // Freed here and not at the end of the function, which is reached only after the main
        // loop, so the splash would otherwise stay for the whole session.
        splash.reset();

        // 14. the message loop
        if (session.TerminateRequested)
            return 0;
        // The data module, the login and the window are locals of this function and so stay alive
        // for as long as the loop runs.
        return mainLoop(podaci, window);
    }
    // Reached only when the server connection failed: the other branch returns by itself.
    ui::prompter().setBusyCursor(false);
    splash.reset();
    return 0;
}

} // namespace shell
