// A workstation in a process of its own, for the tests that kill a program
// at a chosen moment or run two programs at once (dbtest_crashes). It works
// on the test server (BRENVIK_TEST_DB_PORT, BRENVIK_TEST_DB_PASSWORD) in the
// databases the test prepared, and answers every question with Yes.
//
//   year <firm> <year> <step>        opens the year with "Nova godina"'s rule and
//                                    kills itself when the build reports <step>
//   introduction <statements>        runs the first <statements> statements of
//                                    the program-budget introduction, then dies
//   add <list> <rows> <tag>          adds <rows> rows to a code list as its editor
//                                    saves them; prints "asked <n> refused <m>"
//   hold <user> <password> <record>  logs in, starts editing partner <record>
//                                    and waits to be killed; prints "ready"
//                                    and its two connection ids

#include "admin/FirmYear.h"
#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"
#include "shell/Login.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/TestDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

/// Answers Yes (or OK) to everything and counts the catalogue messages.
class Answering : public ui::Prompter {
public:
    int asked1021 = 0;
    int refused2000 = 0;

    ui::Button message(const QString&, const QString& caption, ui::Buttons buttons, ui::Icon) override
    {
        if (caption.contains(QLatin1String("1021")))
            ++asked1021;
        if (caption.contains(QLatin1String("2000")))
            ++refused2000;
        return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel ? ui::Button::Yes : ui::Button::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& value) override { return value; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<int> choose(const QString&, const QString&, const QStringList&, int current) override
    {
        return current;
    }
    int modalForm(const QString&, const std::function<int()>&) override { return 0; }
    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }

private:
    bool busy_ = false;
};

/// A window that only takes what the login does to it.
class NoWindow : public shell::LoginTarget {
public:
    bool setComponentEnabled(const QString&, const QString&, bool) override { return true; }
    void setComponentVisible(const QString&, bool) override {}
    void loadSortOrder() override {}
    void activate() override {}
    void setYearDateRange() override {}
};

void die()
{
    std::fflush(stdout);
    ::raise(SIGKILL);
}

struct Workstation {
    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;

    Workstation()
    {
        const db::ConnectionParams server = testutil::serverParams();
        settings = std::make_unique<shell::Settings>(dir.filePath(shell::Settings::kFileName));
        settings->setServerName(server.host);
        settings->setPort(server.port);
        settings->setUser(server.user);
        settings->setPassword(server.password);
        session.ServerName = server.host;
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
    }

    /// Connected as user `id` to firm 1, 2024, as after a login.
    void connectAs(int id, const QString& fullName)
    {
        session.UserId = id;
        session.UserName = QStringLiteral("radnik%1").arg(id);
        session.UserFullName = fullName;
        session.ActiveFirmNumber = 1;
        session.ActiveYear = 2024;
        session.IsAdministrator = true;
        if (!podaci->ConnectServer(QStringLiteral("root"), session.ServerName)
            || !podaci->ConnectConfig(QStringLiteral("root"), session.ServerName)
            || !podaci->ConnectFirmYear(QStringLiteral("gost"), session.ServerName, QStringLiteral("Kor1God2024"))
            || !podaci->OpenSessionTables())
            throw std::runtime_error("the workstation cannot connect");
    }
};

int openYear(int firm, int year, int killAt)
{
    Workstation w;
    w.connectAs(1, QStringLiteral("Administrator"));
    w.podaci->OpenFirmYearTables();
    w.podaci->MyAktFirma->locate(QStringLiteral("Broj"), firm);
    admin::CreateYearDatabase(*w.podaci, year, firm, [killAt](int done, int) {
        if (done == killAt)
            die();
    });
    return 0;
}

int introduce(int statements)
{
    db::Connection mysql(QStringLiteral("MySql"));
    mysql.setParams(testutil::serverParams(QStringLiteral("mysql")));
    mysql.connect();
    schema::SchemaProbe probe(mysql);
    const edition::Policy policy(core::Edition::ProgramBudget);
    schema::StepScript script(probe, 2681, policy);
    schema::BuildProgramBudgetIntroduction(script);
    // The upgrade's own unit, cut short before statement `statements`.
    mysql.exec(QStringLiteral("start transaction"));
    for (const QString& statement : script.statements().mid(0, statements))
        mysql.exec(statement);
    die();
    return 0;
}

int addRows(const QString& list, int rows, const QString& tag, Answering& answers)
{
    Workstation w;
    w.connectAs(1, QStringLiteral("Unos ") + tag);
    codelists::CreateCodeListDatasets(*w.podaci);
    db::Dataset& ds = codelists::OpenCodeList(*w.podaci, list);
    if (const codelists::CodeListDef* def = codelists::FindCodeList(list); def && !def->parent.isEmpty()) {
        db::Dataset& parent = codelists::OpenCodeList(*w.podaci, def->parent);
        parent.first();
    }
    int failed = 0;
    for (int i = 0; i < rows; ++i) {
        ds.insert();
        ds.field(QStringLiteral("Naziv")).setValue(QStringLiteral("%1 %2").arg(tag).arg(i));
        if (!shell::PostWithRecovery(ds)) {
            ++failed;
            ds.cancel();
        }
    }
    std::printf("asked %d refused %d failed %d\n", answers.asked1021, answers.refused2000, failed);
    return 0;
}

int hold(int user, const QString& password, qint64 record)
{
    Workstation w;
    const edition::Policy policy(core::Edition::ProgramBudget);
    NoWindow window;
    if (!w.podaci->ConnectConfig(QStringLiteral("root"), w.session.ServerName) || !w.podaci->OpenSessionTables())
        return 2;
    shell::Login login(*w.podaci, w.session, *w.settings, policy, window);
    if (login.accept(user, password) != shell::Login::Result::LoggedIn)
        return 3;
    auto* partners = &w.podaci->createDataset<db::TableDataset>(w.podaci->budzet, QStringLiteral("MyZahtevi"),
                                                                QStringLiteral("zaposleni"));
    w.podaci->InstallCommitConvention(*partners);
    w.podaci->InstallRecordLockProtocol(*partners);
    w.podaci->OpenTableChecked(*partners);
    if (!partners->locate(QStringLiteral("Record"), record))
        return 4;
    partners->edit();
    if (partners->state() != db::Dataset::State::Edit)
        return 5;
    std::printf("ready %lld %lld\n", w.podaci->budzet.scalar(QStringLiteral("select connection_id()")).toLongLong(),
                w.podaci->konfig.scalar(QStringLiteral("select connection_id()")).toLongLong());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Answering answers;
    ui::installPrompter(&answers);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("year") && args.size() == 4)
            return openYear(args[1].toInt(), args[2].toInt(), args[3].toInt());
        if (args.value(0) == QLatin1String("introduction") && args.size() == 2)
            return introduce(args[1].toInt());
        if (args.value(0) == QLatin1String("add") && args.size() == 4)
            return addRows(args[1], args[2].toInt(), args[3], answers);
        if (args.value(0) == QLatin1String("hold") && args.size() == 4)
            return hold(args[1].toInt(), args[2], args[3].toLongLong());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the head of workstation_child.cpp\n");
    return 2;
}
