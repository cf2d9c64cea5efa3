// The login against a real catalogue: passwords (hashes, old plain values,
// the master password), login rows, the request prefix, three wrong
// passwords, rights by component name, the firm and year label and the
// caption; and the host question of konfiguracija.ini.

#include "testutil/PodaciWorld.h"

#include "edition/EditionPolicy.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/db/NamedLock.h"
#include "shell/GlavnaF.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"
#include "shell/SortOrder.h"
#include "shell/Startup.h"
#include "testutil/QtPrinters.h"
#include "testutil/TestPaths.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;

namespace {

// The %1 is the login name, such as ana, and not the full name ANA that the record marks use.
const QString kAlreadyLoggedIn = QStringLiteral(
    "U ovom trenutku je vec ulogovan korisnik <%1>.\r\nU slucaju da ste administrator moci cete da udjete u program, "
    "ali je preporucljivo da sa <Ctrl+L> udjete u popis ulogovanih korisnika i proverite stanje.\r\nU slucaju "
    "obicnog korisnika logovanje otkazano.");

// Fixture with one firm, one year and two users in a real catalogue. Control runs through
// Login::accept, which takes a user's key and the typed password, checks them against korisnici
// and the log rows, fills the shared Session, connects the firm year and sets up the main window.
// Tests read the outcome from the session, the window and, through admin, the database.
class LoginTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget, and the main window is built
        // further down.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
        // asked for here, or the set-up would go on without a database.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(QStringLiteral("insert into kor (Broj, SifraDir, NazivFirme, MestoSedista) values "
                                  "(1, '12345', 'Ministarstvo X', 'Beograd')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 1)"));
        // The users differ in each respect the login looks at. ana has a plain password, a normal
        // role and the prefix 3; boss has a hashed password, the administrator role and no prefix.
        ana = addUser(QStringLiteral("ana"), QStringLiteral("ana1"), QStringLiteral("operativa"), QStringLiteral("3"));
        boss = addUser(QStringLiteral("boss"), shell::HashPassword(QStringLiteral("tajna")),
                       QStringLiteral("administrator"), QString());
        // The catalogue offers two buttons and a menu item; ana may not use
        // the appropriations button nor the contract reports.
        admin.exec(QStringLiteral(
            "insert into kompon (Caption, Tip, Name, Modul, broj) values ('Aproprijacije','TBitBtn','BitBtn9','',1),"
            " ('Glavna knjiga','TBitBtn','BitBtn4','',2), ('Izvestaji','TMenuItem','MenuItem2','Autorski honorari',3),"
            " ('Nepostojece','TMenuItem','Nepostojece1','Placanje',4)"));
        // Nedostupno 1 takes a component away from the user in RecGla. BitBtn4 gets no row here,
        // so it stays open to ana, and boss has no rows at all.
        admin.exec(QStringLiteral("insert into korisnici1 (RecGla, Tip, Name, Nedostupno) values (")
                   + db::sql::integer(ana) + QStringLiteral(", 'TBitBtn', 'BitBtn9', 1), (") + db::sql::integer(ana)
                   + QStringLiteral(", 'TMenuItem', 'MenuItem2', 1)"));
        // The program's connection below is another session, which sees these rows once they are
        // committed.
        admin.commit();

        // The order follows the dependencies: the server name is needed to connect, the session
        // tables need the connection, and the login is built on the open tables and a window that
        // already has its podaci.
        session.ServerName = settings->serverName();
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        ASSERT_TRUE(podaci->ConnectConfig(QStringLiteral("root"), session.ServerName));
        ASSERT_TRUE(podaci->OpenSessionTables());
        window = std::make_unique<shell::TGlavnaF>(policy, session, *settings);
        window->setPodaci(podaci.get());
        login = std::make_unique<shell::Login>(*podaci, session, *settings, policy, *window);
    }

    // Taken down in the reverse of the set-up order, because login was given references to the
    // window and to podaci, and the window a pointer to podaci.
    void TearDown() override
    {
        login.reset();
        window.reset();
        podaci.reset();
        PodaciWorld::TearDown();
    }

    // Adds a user whose current firm is 1 and current year 2024, which leads the login to
    // Kor1God2024. The full name is the login name in capitals, so ana becomes ANA and the two
    // cannot be mixed up unnoticed. A null brZaht is stored as NULL. Returns the new Record, which
    // serves as the user id.
    qint64 addUser(const QString& name, const QString& sifra, const QString& role, const QString& brZaht)
    {
        admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, BrZaht, "
                                  "TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) values (")
                   + db::sql::text(name) + u',' + db::sql::text(sifra) + u',' + db::sql::text(name.toUpper()) + u','
                   + db::sql::text(role) + u',' + (brZaht.isNull() ? QStringLiteral("NULL") : db::sql::text(brZaht))
                   + QStringLiteral(", 2024, 1, 'Ministarstvo X')"));
        return static_cast<qint64>(admin.lastInsertId());
    }

    // The RecGla column of log holds the Record of the user, so this counts the programs the user
    // is entered in.
    qint64 loginRows(qint64 user)
    {
        return count(QStringLiteral("select count(*) from log where RecGla=") + db::sql::integer(user));
    }

    // Reads the column through admin and not through the program's open MyKorisnici, so it shows
    // what the login has really stored.
    QString storedPassword(qint64 user)
    {
        return admin.scalar(QStringLiteral("select Sifra from korisnici where Record=") + db::sql::integer(user))
            .toString();
    }

    edition::Policy policy{core::Edition::ProgramBudget};
    // Shared by podaci, window and login, which are all given a reference to it. It is declared
    // before them and so is destroyed after them.
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<shell::TGlavnaF> window;
    std::unique_ptr<shell::Login> login;
    qint64 ana = 0;
    qint64 boss = 0;
};

// Follows one user through two logins: the first compares the typed text with the plain value and
// writes a hash in its place, the second has to match that hash.
TEST_F(LoginTest, PlainPasswordLogsInOnceAndIsReplacedByItsHash)
{
    ui::ScriptedPrompter p;
    ASSERT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    EXPECT_EQ(p.problems(), "");

    const QString stored = storedPassword(ana);
    EXPECT_TRUE(shell::IsPasswordHash(stored));
    EXPECT_TRUE(shell::PasswordMatches(stored, QStringLiteral("ana1")));
    // No password in clear in the session.
    EXPECT_NE(session.UserPassword, QStringLiteral("ana1"));
    // The session keeps a hash of the typed password, so later code can still check a password
    // with PasswordMatches but cannot read it back.
    EXPECT_NE(session.SessionPassword, QStringLiteral("ana1"));
    EXPECT_TRUE(shell::PasswordMatches(session.SessionPassword, QStringLiteral("ana1")));
    EXPECT_FALSE(shell::PasswordMatches(session.SessionPassword, settings->masterPassword()));

    EXPECT_EQ(session.UserId, ana);
    EXPECT_EQ(session.UserName, QStringLiteral("ana"));
    EXPECT_EQ(session.UserFullName, QStringLiteral("ANA"));
    // The prefix is the user's BrZaht. It was taken without a question, unlike in
    // RequestPrefixQuestion, where opcije.prefiks is 1.
    EXPECT_EQ(session.RequestPrefix, QStringLiteral("3"));
    EXPECT_FALSE(session.IsAdministrator);
    EXPECT_EQ(session.firmYearDatabase(), QStringLiteral("Kor1God2024"));
    EXPECT_EQ(loginRows(ana), 1);

    // The firm and year label and the caption with the options row's version.
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Ministarstvo X, Beograd - 2024. godina"));
    EXPECT_EQ(policy.mainCaption(QStringLiteral("verzija: 2.8.1.6"), shell::DatabaseVersionText(podaci->konfig, policy)),
              QStringLiteral("Softver za direktne budzetske korisnike: Programski budzet (aplikacija verzija: 2.8.1.6, "
                             "Baza podataka verzija: 2.8.1.6)"));
    // The period starts on the first day of the active year, not of the current calendar year.
    EXPECT_EQ(window->periodFrom, QDate(2024, 1, 1));

    // The hash opens the next login; the old plain text no longer does.
    podaci->ReleaseUserLocks();
    // A new Login starts its own count of wrong passwords, so the one refusal that follows leaves
    // room for the right password after it. The hash tells capitals from small letters: ANA1 does
    // not open what ana1 opens.
    shell::Login again(*podaci, session, *settings, policy, *window);
    EXPECT_EQ(again.accept(static_cast<int>(ana), QStringLiteral("ANA1")), shell::Login::Result::Refused);
    EXPECT_EQ(again.accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
}

TEST_F(LoginTest, RightsByComponentName)
{
    QPushButton* consolidation = window->button(QStringLiteral("BitBtn14"));
    consolidation->setEnabled(false); // in neither table: keeps its state
    ASSERT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    EXPECT_FALSE(window->button(QStringLiteral("BitBtn9"))->isEnabled()); // kompon and korisnici1
    EXPECT_TRUE(window->button(QStringLiteral("BitBtn4"))->isEnabled());  // kompon only
    EXPECT_FALSE(consolidation->isEnabled());
    EXPECT_FALSE(window->menuItem(QStringLiteral("MenuItem2"))->isEnabled());
    // Taking MenuItem2 away from ana leaves this item enabled: the right is applied to the
    // component named in the row.
    EXPECT_TRUE(window->menuItem(QStringLiteral("Autorskihonorari1"))->isEnabled());
}

TEST_F(LoginTest, OptionsShowTheirButtons)
{
    admin.exec(QStringLiteral("update opcije set privremeniZahtevi=1, blnDevZar=0, blnRestitucija=1"));
    admin.commit();
    // MyOpcije was opened in SetUp and still holds the old row. Without the refresh the login
    // would set the buttons by the former options.
    podaci->MyOpcije->refresh();
    ASSERT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    EXPECT_TRUE(window->panelButtonShown(QStringLiteral("BitBtn15")));
    // blnDevZar is the one option set to 0, and BitBtn3 is the one button of the three that is
    // hidden.
    EXPECT_FALSE(window->panelButtonShown(QStringLiteral("BitBtn3")));
    EXPECT_TRUE(window->panelButtonShown(QStringLiteral("BitBtn18")));
}

TEST_F(LoginTest, ThreeWrongPasswordsEndTheProgram)
{
    ui::ScriptedPrompter p; // no message at all
    EXPECT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("x")), shell::Login::Result::Refused);
    // The count belongs to the Login object and not to the user: a wrong password for ana, one for
    // boss and another for ana add up to three. A password that is right for a different user
    // counts as wrong too.
    EXPECT_EQ(login->accept(static_cast<int>(boss), QStringLiteral("ana1")), shell::Login::Result::Refused);
    EXPECT_FALSE(session.TerminateRequested);
    // The count goes on across a return to the login (the same form object).
    EXPECT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("y")), shell::Login::Result::Terminate);
    EXPECT_TRUE(session.TerminateRequested);
    // Neither a refusal nor the end of the program may leave a login row, or the user would appear
    // to be logged in.
    EXPECT_EQ(loginRows(ana) + loginRows(boss), 0);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(LoginTest, LoginRowsRefuseAllButAnAdministratorWithHisOwnPassword)
{
    // The rows of two programs that are running elsewhere: their sessions
    // hold the users' login locks.
    const auto anaElsewhere = db::NamedLock::tryAcquire(admin, shell::TPodaciF::LoginLockName(static_cast<int>(ana)));
    const auto bossElsewhere =
        db::NamedLock::tryAcquire(admin, shell::TPodaciF::LoginLockName(static_cast<int>(boss)));
    // tryAcquire returns null if somebody else holds the lock. Both handles live to the end of the
    // test, so the rows written next count as those of running programs.
    ASSERT_TRUE(anaElsewhere && bossElsewhere);
    admin.exec(QStringLiteral("insert into log (RecGla, VremeLog) values (") + db::sql::integer(ana)
               + QStringLiteral(", now()), (") + db::sql::integer(boss) + QStringLiteral(", now())"));
    admin.commit();
    ui::ScriptedPrompter p;
    struct Case {
        qint64 user;
        QString name;
        QString typed;
        shell::Login::Result result;
    };
    // A master password has to be set, or the two cases that type it would be ordinary wrong
    // passwords and would show no box about a logged-in user.
    settings->setMasterPassword(testutil::RandomSecret());
    // The box appears in all four cases, and the result depends on the role and the password
    // together. The user's own password does not help ana, the master password does not help even
    // the administrator, and boss with his own password gets in.
    const Case cases[] = {
        {ana, QStringLiteral("ana"), QStringLiteral("ana1"), shell::Login::Result::Refused},
        {ana, QStringLiteral("ana"), settings->masterPassword(), shell::Login::Result::Refused},
        {boss, QStringLiteral("boss"), settings->masterPassword(), shell::Login::Result::Refused},
        {boss, QStringLiteral("boss"), QStringLiteral("tajna"), shell::Login::Result::LoggedIn},
    };
    for (const Case& c : cases) {
        // Clears the box of the case before, so that the size of 1 and index 0 below refer to this
        // case.
        p.reset();
        p.expectMessage();
        EXPECT_EQ(login->accept(static_cast<int>(c.user), c.typed), c.result) << c.typed.toStdString();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, kAlreadyLoggedIn.arg(c.name));
        EXPECT_EQ(p.problems(), "");
    }
    // Three of the four attempts were refused, but with passwords that are right. Had they been
    // counted, the third would have ended the program before boss got his turn.
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_EQ(loginRows(boss), 1); // the old row went, the new one stands
    // This is the row inserted above: a refused login leaves the row of the running program alone.
    EXPECT_EQ(loginRows(ana), 1);
    EXPECT_TRUE(session.IsAdministrator);
}

// A login row lives as long as the program that wrote it: one left by a
// program that was killed refuses nobody and goes; the row of a running
// program refuses the same user on another workstation.
TEST_F(LoginTest, ALoginRowOfAProgramThatIsGoneRefusesNobody)
{
    // The row is written without taking the user's login lock, which is how it looks after a
    // program was killed: the server frees the lock with the session, while the row stays.
    admin.exec(QStringLiteral("insert into log (RecGla, VremeLog) values (") + db::sql::integer(ana)
               + QStringLiteral(", now())"));
    admin.commit();
    {
        // The block ends this prompter before the second one is made further down, so the two do
        // not overlap.
        ui::ScriptedPrompter p;
        EXPECT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
        EXPECT_EQ(p.problems(), "") << "no message for a row whose program is gone";
    }
    EXPECT_EQ(loginRows(ana), 1) << "the left-over row went, the new one stands";

    // A second workstation needs a session and a TPodaciF of its own, because the login lock
    // belongs to the database connection. A second Login on the same podaci would not be another
    // program to the server.
    shell::Session otherSession;
    otherSession.ServerName = settings->serverName();
    shell::TPodaciF other(otherSession, *settings);
    ASSERT_TRUE(other.ConnectConfig(QStringLiteral("root"), otherSession.ServerName));
    ASSERT_TRUE(other.OpenSessionTables());
    shell::Login otherLogin(other, otherSession, *settings, policy, *window);
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The password is right, but the first program is still connected and holds ana's login lock,
    // so her row is alive and the login is refused with the box.
    EXPECT_EQ(otherLogin.accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::Refused);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, kAlreadyLoggedIn.arg(QStringLiteral("ana")));
    EXPECT_EQ(p.problems(), "");
    // Still one row: the refused login has neither removed the first program's row nor added its
    // own.
    EXPECT_EQ(loginRows(ana), 1);
}

TEST_F(LoginTest, MasterPasswordOpensAnyUserWithoutALoginRow)
{
    // No key in the settings: the program holds no master password of its own.
    ASSERT_FALSE(settings->contains(QStringLiteral("server"), QStringLiteral("master_password")));
    EXPECT_EQ(settings->masterPassword(), QString());
    const QString master = testutil::RandomSecret();
    {
        // A Login of its own takes these two refusals, so they do not count against the login used
        // below.
        shell::Login fresh(*podaci, session, *settings, policy, *window);
        // The same text opens boss's login a few lines later. Here the settings do not hold it
        // yet, so it is just a wrong password.
        EXPECT_EQ(fresh.accept(static_cast<int>(boss), master), shell::Login::Result::Refused);
        EXPECT_EQ(fresh.accept(static_cast<int>(ana), QString()), shell::Login::Result::Refused);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from log")), 0);

    // The installation's administrator sets one.
    settings->setMasterPassword(master);
    // login was built in SetUp, before the master password was set, so accept has to read the
    // settings at the time of the attempt.
    ASSERT_EQ(login->accept(static_cast<int>(boss), master), shell::Login::Result::LoggedIn);
    // The master login is in the change history, naming the user entered.
    EXPECT_EQ(count(QStringLiteral("select count(*) from refreshTable where vrsta=1 and tip=")
                    + db::sql::text(shell::kMasterLoginNote) + QStringLiteral(" and userSifra=")
                    + db::sql::text(QString::number(boss))),
              1);
    // The session keeps the hash of what was typed, here the master password, while the user's
    // stored password stays as it was. A master login must not replace it.
    EXPECT_TRUE(shell::PasswordMatches(session.SessionPassword, master));
    EXPECT_TRUE(shell::PasswordMatches(storedPassword(boss), QStringLiteral("tajna"))); // untouched

    // Another master password of the settings replaces the first; empty switches it off.
    podaci->ReleaseUserLocks();
    const QString other = testutil::RandomSecret();
    settings->setMasterPassword(other);
    // The first two attempts are refused and the third is right, so this object stays below the
    // three wrong passwords that end the program.
    shell::Login next(*podaci, session, *settings, policy, *window);
    EXPECT_EQ(next.accept(static_cast<int>(ana), master), shell::Login::Result::Refused);
    settings->setMasterPassword(QString());
    EXPECT_EQ(next.accept(static_cast<int>(ana), QString()), shell::Login::Result::Refused);
    settings->setMasterPassword(other);
    EXPECT_EQ(next.accept(static_cast<int>(ana), other), shell::Login::Result::LoggedIn);
}

// The settings file a fresh installation writes (scripts/write-ini.sh, what
// scripts/run.sh runs) has no master password: no fixed value opens a login,
// the one the system used to have built in among them.
TEST_F(LoginTest, AFreshInstallationsSettingsHaveNoMasterLogin)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("konfiguracija.ini"));
    QProcess script;
    // Each installation is an account of its own: the script keeps the
    // server's password beside the account's data folder.
    const auto ownAccount = [&script, &folder](const QString& name) {
        // The rest of the environment is passed on, since the script still needs things like PATH;
        // just the data folder is changed. The environment has to be set before start(), because a
        // running process does not take it over.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(name));
        script.setProcessEnvironment(env);
    };
    ownAccount(QStringLiteral("first"));
    script.start(QStringLiteral("bash"), {testutil::testFile(QStringLiteral("../scripts/write-ini.sh")), ini});
    // Waits without a time limit; the exit code and the error output can be read once the script
    // has ended.
    ASSERT_TRUE(script.waitForFinished(-1));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    ASSERT_TRUE(QFile::exists(ini));
    // The owner's read and write bits are masked out and nothing may remain. The User flags are
    // masked as well, because Qt reports the rights of the current user beside those of the owner.
    EXPECT_EQ(QFile::permissions(ini) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                          | QFileDevice::WriteUser),
              QFileDevice::Permissions())
        << "owner-only";
    QFile text(ini);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_FALSE(text.readAll().toLower().contains("master")) << "no master password, not even an empty one";

    shell::Settings fresh(ini);
    EXPECT_FALSE(fresh.contains(QStringLiteral("server"), QStringLiteral("master_password")));
    EXPECT_GE(fresh.password().size(), 20) << "a random server password";
    // The server's password is made anew for each installation.
    const QString second = folder.filePath(QStringLiteral("druga.ini"));
    // With the first account's data folder the script would find the password kept there. A
    // different folder makes this a new installation, so the two passwords must differ.
    ownAccount(QStringLiteral("second"));
    script.start(QStringLiteral("bash"), {testutil::testFile(QStringLiteral("../scripts/write-ini.sh")), second});
    ASSERT_TRUE(script.waitForFinished(-1));
    EXPECT_NE(shell::Settings(second).password(), fresh.password());

    // The random server password is tried as well: it opens the database connection and must not
    // open a user's login.
    for (const QString& typed : {QStringLiteral("marvo7tisa"), QStringLiteral("admin"), QString(), fresh.password()})
        for (const qint64 user : {boss, ana}) {
            // Four texts for two users make eight refusals. One Login for all of them would answer
            // Terminate at the third, so each attempt gets its own.
            shell::Login attempt(*podaci, session, fresh, policy, *window);
            EXPECT_EQ(attempt.accept(static_cast<int>(user), typed), shell::Login::Result::Refused)
                << typed.toStdString();
        }
    EXPECT_EQ(count(QStringLiteral("select count(*) from log")), 0);
}

TEST_F(LoginTest, RequestPrefixQuestion)
{
    // Switches on the question for the request prefix. The program reads the option from its open
    // MyOpcije, hence the commit and the refresh before the login.
    admin.exec(QStringLiteral("update opcije set prefiks=1"));
    admin.commit();
    podaci->MyOpcije->refresh();
    const QString refusal =
        QStringLiteral("Prefiks nije pravilno unesen (mora biti broj sa najvise 2 cifre).\r\nOperacija otkazana.");
    struct Case {
        // Without a value the box is cancelled, which is not the same as an empty answer: the
        // empty one is accepted as an empty prefix.
        std::optional<QString> answer;
        bool accepted;
        QString prefix;
    };
    // 123 fails for its three digits and x because it is no number. The prefix is kept as text, so
    // 07 does not turn into 7.
    const Case cases[] = {
        {QStringLiteral("123"), false, {}},
        {QStringLiteral("x"), false, {}},
        {QStringLiteral(""), true, QStringLiteral("")},
        {QStringLiteral("7"), true, QStringLiteral("7")},
        {QStringLiteral("07"), true, QStringLiteral("07")},
        {std::nullopt, true, QStringLiteral("3")}, // a cancelled box answers its default, BrZaht
    };
    for (const Case& c : cases) {
        // An accepted case leaves a login row and the login's lock behind; they are cleared so
        // that the next case starts as a first login.
        podaci->ReleaseUserLocks();
        ui::ScriptedPrompter p;
        p.expectInput(c.answer);
        // A bad prefix brings a second box with the refusal, and its answer must be queued too. An
        // accepted prefix ends with the input box alone.
        if (!c.accepted)
            p.expectMessage();
        const auto result = login->accept(static_cast<int>(ana), QStringLiteral("ana1"));
        EXPECT_EQ(result == shell::Login::Result::LoggedIn, c.accepted) << c.answer.value_or("<cancel>").toStdString();
        ASSERT_GE(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Izbor prefiksa zahteva"));
        // The box opens with ana's BrZaht already filled in, which is also the value a cancelled
        // box gives.
        EXPECT_EQ(p.prompts[0].value, QStringLiteral("3"));
        if (c.accepted) {
            EXPECT_EQ(session.RequestPrefix, c.prefix);
        } else {
            ASSERT_EQ(p.prompts.size(), 2u);
            EXPECT_EQ(p.prompts[1].text, refusal);
        }
        EXPECT_EQ(p.problems(), "");
    }
    // One Login went through all the cases with two bad prefixes among them. A bad prefix cancels
    // the login but is not counted as a wrong password.
    EXPECT_EQ(login->wrongPasswordCount(), 0);
}

TEST_F(LoginTest, UnreachableFirmYearOffersTheChoiceAndLogsInWithoutTheTypedPasswordAgain)
{
    // The fixture has the year 2024 alone, so the connection to the firm year of 2023 must fail.
    // MyKorisnici is refreshed because the program has already read the row with 2024.
    admin.exec(QStringLiteral("update korisnici set TrenAktGod=2023 where Record=") + db::sql::integer(ana));
    admin.commit();
    podaci->MyKorisnici->refresh();
    int choices = 0;
    // Stands in for the dialog in which the user picks a firm and year. It stores the choice in
    // the user's row and returns true, so the login has to read that row again before it connects
    // a second time.
    login->chooseFirmYear = [&] {
        ++choices;
        admin.exec(QStringLiteral("update korisnici set TrenAktGod=2024 where Record=") + db::sql::integer(ana));
        admin.commit();
        return true;
    };
    ui::ScriptedPrompter p;
    p.expectMessage(); // "Neuspela konekcija sa bazom"
    EXPECT_EQ(login->accept(static_cast<int>(ana), QStringLiteral("ana1")), shell::Login::Result::LoggedIn);
    // One question is enough, and the password is passed in just once: accept carries on after the
    // choice and ends with LoggedIn.
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(session.ActiveYear, 2024);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(LoginTest, SavedSortOrdersAreAppliedAndARejectedOneIsCleared)
{
    // Orders are stored under the name of the dataset, here FirmeProba, and not under the table it
    // reads, which is kor.
    auto* firms = &podaci->createDataset<db::TableDataset>(podaci->konfig, QStringLiteral("FirmeProba"), QStringLiteral("kor"));
    firms->open();
    settings->setValue(shell::kOrderSection, QStringLiteral("FirmeProba"), QStringLiteral("NazivFirme,Broj"));
    // MyKorisnici has no such field, so its order has to be rejected. The entry after it names a
    // dataset that does not exist and must not disturb the others.
    settings->setValue(shell::kOrderSection, QStringLiteral("MyKorisnici"), QStringLiteral("NemaTakvogPolja"));
    settings->setValue(shell::kOrderSection, QStringLiteral("NemaTakveTabele"), QStringLiteral("x"));
    shell::LoadSortOrder(*podaci, *settings);
    EXPECT_EQ(firms->sortFields(), QStringLiteral("NazivFirme,Broj"));
    // The failed order is taken back to none and the dataset is still open; the program goes on
    // using MyKorisnici after the load.
    EXPECT_EQ(podaci->MyKorisnici->sortFields(), QString());
    EXPECT_TRUE(podaci->MyKorisnici->active());
}

TEST_F(LoginTest, SortDialogListsAndStoredValue)
{
    auto* table = &podaci->createDataset<db::TableDataset>(podaci->konfig, QStringLiteral("FirmeProba"), QStringLiteral("kor"));
    db::Dataset& firms = *table;
    firms.open();
    // A tag of 1 offers the field in the sort dialog. Broj is a field of kor as well, but it has
    // no tag and so is missing from the lists below.
    for (const char* f : {"NazivFirme", "SifraDir", "MestoSedista"})
        firms.field(QString::fromLatin1(f)).tag = 1;

    auto choice = shell::PrepareSortChoice(firms, *settings); // no key
    EXPECT_EQ(choice.chosen, QStringList());
    // The order is not the one in which the fields were tagged: SifraDir comes before NazivFirme
    // here.
    EXPECT_EQ(choice.available, (QStringList{"SifraDir", "NazivFirme", "MestoSedista"}));

    settings->setValue(shell::kOrderSection, QStringLiteral("FirmeProba"), QStringLiteral("mestosedista,SifraDir,"));
    choice = shell::PrepareSortChoice(firms, *settings);
    // The stored text is split at its commas and kept as written: the small letters stay and the
    // comma at the end gives an empty last entry. Fields are compared without regard to case, so
    // MestoSedista is taken out of the available list.
    EXPECT_EQ(choice.chosen, (QStringList{"mestosedista", "SifraDir", ""}));
    EXPECT_EQ(choice.available, QStringList{"NazivFirme"});

    // An empty choice is stored as a key with an empty value. The default "?" in the check tells
    // the two apart: it would come back if the key were missing.
    shell::StoreSortChoice(firms, *settings, {});
    EXPECT_TRUE(settings->contains(shell::kOrderSection, QStringLiteral("FirmeProba")));
    EXPECT_EQ(settings->value(shell::kOrderSection, QStringLiteral("FirmeProba"), QStringLiteral("?")), QString());
    EXPECT_EQ(firms.sortFields(), QString());
    // The fields are joined with commas in the order chosen, and the dataset is sorted by them at
    // once, without a new load of the settings.
    shell::StoreSortChoice(firms, *settings, {QStringLiteral("NazivFirme"), QStringLiteral("SifraDir")});
    EXPECT_EQ(settings->value(shell::kOrderSection, QStringLiteral("FirmeProba")), QStringLiteral("NazivFirme,SifraDir"));
    EXPECT_EQ(firms.sortFields(), QStringLiteral("NazivFirme,SifraDir"));
}

// A plain TEST: the host is settled before there is a connection, so no database is needed.
TEST(ServerName, AMissingIniAsksForTheHostAndWritesItUnlessTheQuestionIsCancelled)
{
    testutil::widgetApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("konfiguracija.ini"));
    struct Case {
        std::optional<QString> answer;
        std::optional<QString> host; // nullopt: the start-up ends
        bool written;
    };
    // An empty answer is still an answer: it is returned and written like a host name. Cancelling
    // gives no host at all and leaves no file behind.
    const Case cases[] = {
        {QStringLiteral("srv-baza"), QStringLiteral("srv-baza"), true},
        {QString(), QString(), true},
        {std::nullopt, std::nullopt, false}, // "Odustani"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("(Odustani)")).toStdString());
        // The case before may have written the file, and its host would then be used without a
        // question. The file has to go before Settings is built on the path.
        QFile::remove(path);
        shell::Settings settings(path);
        ui::ScriptedPrompter p;
        p.expectInput(c.answer);
        EXPECT_EQ(shell::ResolveServerName(settings), c.host);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, QStringLiteral("Unos"));
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Upisi naziv racunara gde se nalazi baza"));
        EXPECT_EQ(p.prompts[0].value, QString());
        EXPECT_EQ(QFile::exists(path), c.written);
        if (c.written) {
            // Opens the file with a QSettings of its own, so the check sees what was written under
            // server/server_name and not what the Settings object remembers. Both cases with
            // written set also have a host, so *c.host is valid.
            QSettings ini(path, QSettings::IniFormat);
            EXPECT_TRUE(ini.contains(QStringLiteral("server/server_name")));
            EXPECT_EQ(ini.value(QStringLiteral("server/server_name")).toString(), *c.host);
        }
    }
    // A host in the file is used without a question.
    shell::Settings settings(path);
    // The last case was cancelled and left no file, so the host is put in through the settings. No
    // answer is queued, and a question would therefore show in problems().
    settings.setServerName(QStringLiteral("127.0.0.1"));
    ui::ScriptedPrompter p;
    EXPECT_EQ(shell::ResolveServerName(settings), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
