// The data module's connections and the settings they come from.

#include "testutil/PodaciWorld.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/Startup.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;
using podacitest::Workstation;

namespace {

// The two texts tell the failures apart: ConnectServer shows kUnknownError when its first attempt
// fails and kFailed when no attempt is left, while the catalogue and firm year connections show
// just kFailed.
const QString kUnknownError = QStringLiteral("Unknown error encountered");
const QString kFailed = QStringLiteral("Neuspela konekcija sa bazom");

// --- settings ------------------------------------------------------------------

TEST(Settings, DefaultsKeepTheValuesTheProgramAlwaysUsedAndNoPassword)
{
    // The directory is new and empty, so the path names a file that does not exist and the getters
    // below answer from their defaults. The check for the file comes last, after the getters have
    // had their chance to create one.
    QTemporaryDir dir;
    const shell::Settings s(dir.filePath(QStringLiteral("konfiguracija.ini")));
    EXPECT_EQ(s.serverName(), QString());
    EXPECT_EQ(s.port(), 3306u);
    EXPECT_EQ(s.user(), QStringLiteral("root"));
    EXPECT_FALSE(s.hasPassword()) << "no server password is built into the program";
    EXPECT_EQ(s.password(), QString());
    EXPECT_EQ(s.masterPassword(), QString()) << "no master password is built into the program";
    EXPECT_FALSE(QFile::exists(s.path())) << "reading creates no file";
}

TEST(Settings, ReadsAndWritesSectionServer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("konfiguracija.ini"));
    {
        // The inner block ends the life of f, which flushes and closes the file before Settings
        // opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // As written by hand or by the old program: other sections stay.
        f.write("[server]\r\nserver_name=racunovodstvo\r\nport=abc\r\npassword=\r\nuser=\r\n"
                "master_password=a,b\r\n[order]\r\nMyImeFirme=sifra,naziv\r\n");
    }
    shell::Settings s(path);
    EXPECT_EQ(s.serverName(), QStringLiteral("racunovodstvo"));
    EXPECT_EQ(s.port(), 3306u) << "a port that is not a number gives the default";
    EXPECT_EQ(s.password(), QString()) << "an empty password is a password";
    // An empty value and a missing key differ: `password=` is present here, so hasPassword() is
    // true although password() is empty. The defaults test has no key and gets false with the same
    // empty text.
    EXPECT_TRUE(s.hasPassword());
    EXPECT_EQ(s.user(), QStringLiteral("root")) << "an empty user is no user";
    // QSettings takes an unquoted comma in an INI value for a list separator, and a list of two
    // does not convert to a string. The value must still come back whole, here and for MyImeFirme
    // below.
    EXPECT_EQ(s.masterPassword(), QStringLiteral("a,b"));
    EXPECT_EQ(s.value(QStringLiteral("order"), QStringLiteral("MyImeFirme")), QStringLiteral("sifra,naziv"));

    s.setServerName(QStringLiteral("10.0.0.5"));
    s.setPort(3307);
    // New objects on the same path show that the setters' values are visible outside s. The raw
    // bytes read further down show that they also reached the file, under the expected section and
    // key.
    EXPECT_EQ(shell::Settings(path).serverName(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(shell::Settings(path).port(), 3307u);
    EXPECT_EQ(s.value(QStringLiteral("order"), QStringLiteral("MyImeFirme")), QStringLiteral("sifra,naziv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[server]")) << text.constData();
    EXPECT_TRUE(text.contains("server_name=10.0.0.5")) << text.constData();
}

// The program and the server script share one file: BRENVIK_INI names it,
// else it is the one beside the program. Wherever the file lies, the
// program's own files are beside the program, or in the folder the file's
// key `folder` of section `program` names.
TEST(Settings, TheFileBrenvikIniNamesIsTheProgramsFile)
{
    // applicationDirPath() needs an application object, and the paths beside the program are
    // compared with it below.
    testutil::widgetApp();
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.ini"));
    {
        QFile f(shared);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[server]\nserver_name=zajednicki\nport=3311\n");
    }
    // qgetenv() gives an empty array both for an unset variable and for an empty one. The separate
    // flag lets the test put back exactly what it found, so later tests in the process see the
    // same environment.
    const QByteArray before = qgetenv("BRENVIK_INI");
    const bool had = qEnvironmentVariableIsSet("BRENVIK_INI");
    qputenv("BRENVIK_INI", QFile::encodeName(shared));
    // The three objects are built while the variable is set, empty and unset in turn, and are
    // checked after it is restored. So named.path() must be settled at construction and not looked
    // up again.
    const shell::Settings named;
    // An empty variable counts as none: the result must be the file beside the program, not an
    // empty path.
    qputenv("BRENVIK_INI", QByteArray());
    const shell::Settings empty;
    qunsetenv("BRENVIK_INI");
    const shell::Settings unset;
    if (had)
        qputenv("BRENVIK_INI", before);

    EXPECT_EQ(named.path(), shared);
    EXPECT_EQ(named.serverName(), QStringLiteral("zajednicki"));
    EXPECT_EQ(named.port(), 3311u);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("konfiguracija.ini"));
    EXPECT_EQ(empty.path(), beside);
    EXPECT_EQ(unset.path(), beside);

    EXPECT_EQ(named.programFolder(), QCoreApplication::applicationDirPath()) << "not the folder of " << shared.toStdString();
    // The key is written through a temporary object, yet named answers with the new folder. Unlike
    // the path, the folder is therefore not frozen when the object is built.
    shell::Settings(shared).setProgramFolder(dir.filePath(QStringLiteral("Brenvik")));
    EXPECT_EQ(named.programFolder(), dir.filePath(QStringLiteral("Brenvik")));
}

// The file holds the server's and the master password: the start-up's
// question for the host creates it for its owner only, and a file found
// readable by others is narrowed the next time the program writes to it.
TEST(Settings, TheFileIsReadableByItsOwnerOnly)
{
    // The mask covers group and others and leaves the owner's bits out. For example 0644 masked
    // this way gives 0044, which fails the comparison with no permissions, while 0600 gives 0.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("konfiguracija.ini"));
    shell::Settings s(path);
    {
        // The file does not exist yet, so no server name is known and ResolveServerName has to
        // ask. The scripted answer is returned and also stored, which the last check of this test
        // relies on.
        ui::ScriptedPrompter p;
        p.expectInput(QStringLiteral("racunovodstvo"));
        EXPECT_EQ(shell::ResolveServerName(s), QStringLiteral("racunovodstvo"));
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);

    // Adding the bits to the present ones keeps the owner's access, so 0600 becomes 0644. The
    // assertion matters: if the widening failed, the check after setPassword would pass without
    // proving anything.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
    s.setPassword(QStringLiteral("nova"));
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_EQ(shell::Settings(path).password(), QStringLiteral("nova"));
    EXPECT_EQ(shell::Settings(path).serverName(), QStringLiteral("racunovodstvo"));
}

// --- connections ------------------------------------------------------------------

class ConnectTest : public PodaciWorld {
protected:
    // Accounts belong to the server and not to one database, so they would outlive the test if
    // they were not dropped here. They go before the base's TearDown, while admin can still be
    // used.
    void TearDown() override
    {
        for (const QString& u : accounts)
            admin.exec(QStringLiteral("drop user if exists ") + db::sql::text(u) + QStringLiteral("@'%'"));
        PodaciWorld::TearDown();
    }

    /// A server account of its own for the attempt sequences.
    void createAccount(const QString& user, const QString& password)
    {
        // The name is noted before the account exists, so TearDown also cleans up when one of the
        // statements below fails. Its `if exists` makes that harmless.
        accounts << user;
        // A run that broke off before TearDown may have left the account behind, and `create user`
        // fails on an existing one.
        admin.exec(QStringLiteral("drop user if exists ") + db::sql::text(user) + QStringLiteral("@'%'"));
        admin.exec(QStringLiteral("create user ") + db::sql::text(user) + QStringLiteral("@'%' identified by ")
                   + db::sql::text(password));
        admin.exec(QStringLiteral("grant all on *.* to ") + db::sql::text(user) + QStringLiteral("@'%'"));
    }

    /// A data module of nobody yet, as at start-up.
    Workstation& station()
    {
        Workstation& w = stations.emplace_back();
        w.podaci = std::make_unique<shell::TPodaciF>(w.session, *settings);
        return w;
    }

    // The texts of the prompts so far, in the order shown. The list grows over the whole test, so
    // a check after a second step either names the earlier texts too or looks at last().
    QStringList texts() const
    {
        QStringList out;
        for (const ui::Prompt& p : prompter.prompts)
            out << p.text;
        return out;
    }

    QString host() const { return settings->serverName(); }

    QStringList accounts;
    ui::ScriptedPrompter prompter;
};

// Opens the five connections of one module and asks the server itself which database and commit
// mode each session has, so a flag kept just on the client's side would not pass.
TEST_F(ConnectTest, EachConnectionGetsItsDatabaseAndAutoCommit)
{
    Workstation& w = station();
    int upgrades = 0;
    // The hook answers with the state of MySql, so it also proves the order: if it ran before the
    // connection was open it would return false, and ConnectServer would fail.
    w->upgradeDatabase = [&] {
        ++upgrades;
        return w->MySql.isConnected();
    };
    ASSERT_TRUE(w->ConnectServer(QStringLiteral("root"), host()));
    EXPECT_EQ(upgrades, 1);
    ASSERT_TRUE(w->ConnectConfig(QStringLiteral("root"), host()));
    ASSERT_TRUE(w->ConnectFirmYear(QStringLiteral("gost"), host(), podacitest::kFirmYear));
    ASSERT_TRUE(w->ConnectPrevYear(host(), podacitest::kFirmYear));
    ASSERT_TRUE(w->ConnectNextYear(host(), podacitest::kCatalogue));
    EXPECT_FALSE(w->NY.isConnected()) << "NY is only pointed at its database";
    w->NY.ensureConnected(); // as a dataset opened on it does

    struct Expect {
        db::Connection* c;
        const char* database;
        int autocommit;
    };
    // The three working connections run with autocommit off, PY and NY with it on. NY was pointed
    // at the catalogue, hence its database name. Names are compared in lower case because a server
    // may fold the case of database names.
    for (const Expect& e : {Expect{&w->MySql, "mysql", 0}, Expect{&w->konfig, "konfiguracija", 0},
                            Expect{&w->budzet, "kor1god2024", 0}, Expect{&w->PY, "kor1god2024", 1},
                            Expect{&w->NY, "konfiguracija", 1}}) {
        const db::ResultSet rs = e.c->query(QStringLiteral("select database(), @@autocommit"));
        EXPECT_EQ(rs.rows[0][0].toString().toLower(), QString::fromLatin1(e.database)) << e.c->name().toStdString();
        EXPECT_EQ(rs.rows[0][1].toInt(), e.autocommit) << e.c->name().toStdString();
    }
    EXPECT_TRUE(prompter.prompts.empty());

    // The handler is called directly, while the module is still alive, so that the connections can
    // be inspected afterwards.
    w->DataModuleDestroy();
    EXPECT_FALSE(w->budzet.isConnected());
    EXPECT_FALSE(w->konfig.isConnected());
    EXPECT_FALSE(w->MySql.isConnected());
    EXPECT_TRUE(w->NY.isConnected()) << "NY and PY are left to their own end";
    EXPECT_TRUE(w->PY.isConnected());
}

TEST_F(ConnectTest, AnUpgradeThatRefusesFailsTheServerConnectionButLeavesItOpen)
{
    Workstation& w = station();
    // The hook runs on a connection that is already open. Its refusal turns the result to false
    // but neither closes MySql nor leads to the messages of a failed attempt.
    w->upgradeDatabase = [] { return false; };
    EXPECT_FALSE(w->ConnectServer(QStringLiteral("root"), host()));
    EXPECT_TRUE(w->MySql.isConnected());
    EXPECT_TRUE(prompter.prompts.empty()) << "the caller reports";
}

TEST_F(ConnectTest, TheServerConnectionTriesAnEmptyPasswordAfterTheFirstFailure)
{
    // The account's real password is empty while the settings hold a wrong one. The first attempt
    // is refused and shows kUnknownError, and the second, with an empty password, succeeds. The
    // user in params() shows that the settings' account was used and not the `root` passed in.
    createAccount(QStringLiteral("brenvik_prazan"), QString());
    settings->setUser(QStringLiteral("brenvik_prazan"));
    settings->setPassword(QStringLiteral("pogresna"));
    Workstation& w = station();
    prompter.expectMessage();
    EXPECT_TRUE(w->ConnectServer(QStringLiteral("root"), host()));
    EXPECT_EQ(texts(), QStringList{kUnknownError});
    EXPECT_EQ(w->MySql.params().user, QStringLiteral("brenvik_prazan"));
    EXPECT_EQ(w->MySql.params().password, QString());

    // The catalogue has no such attempt: it fails unless the caller's user
    // exists with the settings' password.
    prompter.expectMessage();
    EXPECT_FALSE(w->ConnectConfig(QStringLiteral("root"), host()));
    EXPECT_EQ(texts().last(), kFailed);
    EXPECT_FALSE(w->konfig.isConnected());
    // The role's account gets the very password the settings hold, so the same catalogue call now
    // succeeds, and without another expected message.
    createAccount(QStringLiteral("brenvik_rola"), QStringLiteral("pogresna"));
    EXPECT_TRUE(w->ConnectConfig(QStringLiteral("brenvik_rola"), host()));
    EXPECT_TRUE(w->ConnectFirmYear(QStringLiteral("brenvik_rola"), host(), podacitest::kFirmYear))
        << "the firm year falls back on the role's account";
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ConnectTest, AServerConnectionThatFailsEveryAttemptSaysSoTwice)
{
    settings->setPassword(QStringLiteral("pogresna"));
    Workstation& w = station();
    bool upgraded = false;
    // The assignment is also the return value: the hook notes that it was called and would agree
    // to go on. It must stay uncalled, as there is no connection to upgrade.
    w->upgradeDatabase = [&] { return upgraded = true; };
    prompter.expectMessage();
    prompter.expectMessage();
    EXPECT_FALSE(w->ConnectServer(QStringLiteral("nepostojeci"), host()));
    EXPECT_EQ(texts(), (QStringList{kUnknownError, kFailed}));
    EXPECT_EQ(prompter.prompts[1].caption, ui::kApplicationTitle);
    EXPECT_FALSE(upgraded);
    EXPECT_FALSE(w->MySql.isConnected());
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ConnectTest, WithoutAConfiguredPasswordTheProgramSaysSoAndTriesNoConnection)
{
    QSettings ini(settings->path(), QSettings::IniFormat);
    // The key is removed, not emptied, because an empty password counts as configured and would
    // lead to connection attempts.
    ini.remove(QStringLiteral("server/password"));
    ini.sync();
    ASSERT_FALSE(settings->hasPassword());
    Workstation& w = station();
    prompter.expectMessage();
    EXPECT_FALSE(w->ConnectServer(QStringLiteral("root"), host()));
    // One message means that no attempt was made, since a failed one would have added
    // kUnknownError. The assertion also guards the index in the next check.
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("Lozinka servera baze podataka nije podešena: u fajlu ")
                                      + settings->path()))
        << texts()[0].toStdString();
    EXPECT_FALSE(w->MySql.isConnected());
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ConnectTest, AMissingFirmYearFailsWithOneMessage)
{
    Workstation& w = station();
    prompter.expectMessage();
    EXPECT_FALSE(w->ConnectFirmYear(QStringLiteral("gost"), host(), QStringLiteral("Kor9God1999")));
    // The firm year reports once, at the end, even though it can try more than one account.
    EXPECT_EQ(texts(), QStringList{kFailed});
    EXPECT_FALSE(w->budzet.isConnected());
    EXPECT_EQ(w->budzet.database(), QStringLiteral("Kor9God1999")) << "the new parameters stay set";
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ConnectTest, OtherYearsFailInTheirOwnWays)
{
    Workstation& w = station();
    // A missing next year reaches the caller as an exception. The closed state of NY would tell
    // nothing, because NY also stays closed after a successful call.
    EXPECT_THROW(w->ConnectNextYear(host(), QStringLiteral("Kor9God1999")), db::DbError);
    EXPECT_FALSE(w->NY.isConnected());
    // PY is first opened on a good database, so the later check shows that a failed call closes
    // the old connection and does not leave the module reading the previous choice.
    ASSERT_TRUE(w->ConnectPrevYear(host(), podacitest::kFirmYear));
    EXPECT_FALSE(w->ConnectPrevYear(host(), QStringLiteral("Kor9God1999")));
    EXPECT_FALSE(w->PY.isConnected());
    EXPECT_TRUE(prompter.prompts.empty()) << "neither says anything";
}

TEST_F(ConnectTest, DestroyingAModuleThatNeverConnectedDoesNothing)
{
    Workstation& w = station();
    // Run by hand and then again by the destructor, the handler must cope both with connections
    // that were never opened and with a second call. Reaching the end without a crash or exception
    // is the result; w must not be used after the clear.
    w->DataModuleDestroy();
    EXPECT_FALSE(w->budzet.isConnected());
    stations.clear(); // the destructor runs it again
    SUCCEED();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
