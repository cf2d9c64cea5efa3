#include "shell/PodaciF.h"

#include <QTimer>

#include "platform/db/NamedLock.h"

#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/prompt/Prompter.h"
#include "schema/YearIndexes.h"
#include "schema/RequestTables.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <stdexcept>

namespace shell {

namespace {

const QString kConnectionFailed = QStringLiteral("Neuspela konekcija sa bazom");

} // namespace

TPodaciF::TPodaciF(Session& session, const Settings& settings, QObject* parent)
    : QObject(parent)
    , budzet(QStringLiteral("budzet"))
    , konfig(QStringLiteral("konfig"))
    , MySql(QStringLiteral("MySql"))
    , NY(QStringLiteral("NY"))
    , PY(QStringLiteral("PY"))
    , Uvoz(budzet, QStringLiteral("Uvoz"))
    , UvozKonfig(konfig, QStringLiteral("UvozKonfig"))
    , UvozMySQL(MySql, QStringLiteral("UvozMySQL"))
    , UvozMySQL2(MySql, QStringLiteral("UvozMySQL2"))
    , session_(&session)
    , settings_(&settings)
{
    setObjectName(QStringLiteral("PodaciF"));
    schema::RegisterYearSortKeys();
    // A lock another workstation holds too long is refused naming its users.
    db::NamedLock::setHolderDescription(&TPodaciF::LockHolderName);
    // A request's rows come from its one writer or a window that checks
    // them, on every connection of the data module.
    for (db::Connection* c : {&budzet, &konfig, &MySql, &NY, &PY})
        schema::GuardRequestTables(*c);
    budzet.setAutoCommit(false);
    konfig.setAutoCommit(false);
    MySql.setAutoCommit(false);
    NY.setAutoCommit(true);
    PY.setAutoCommit(true);
    createSessionTables();
    // A list that was read stays on the screen, not in a transaction: once
    // the program is idle, a connection that has only read since its last
    // commit ends its transaction, so that no workstation holds the tables
    // of a year (a restore's swap, an upgrade's ALTER) while it waits for
    // its user.
    auto* idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("idleReads"));
    idle->setInterval(kIdleReadMilliseconds);
    connect(idle, &QTimer::timeout, this, [this] { EndIdleReads(); });
    idle->start();
}

void TPodaciF::EndIdleReads()
{
    for (db::Connection* c : {&budzet, &konfig, &MySql}) {
        try {
            c->endIdleRead();
        } catch (const db::DbError&) {
            // A connection that is gone is reconnected by its next user.
        }
    }
}

TPodaciF::~TPodaciF()
{
    DataModuleDestroy();
}

// --- registry ----------------------------------------------------------------

db::Dataset& TPodaciF::own(std::unique_ptr<db::Dataset> dataset)
{
    dataset->setParent(this);
    owned_.push_back(std::move(dataset));
    return *owned_.back();
}

db::Dataset& TPodaciF::registerDataset(std::unique_ptr<db::Dataset> dataset)
{
    if (!dataset)
        throw std::invalid_argument("registerDataset: null dataset");
    const QString key = dataset->componentName().toLower();
    if (key.isEmpty())
        throw std::invalid_argument("registerDataset: a dataset needs a component name");
    if (registry_.value(key))
        throw std::invalid_argument("registerDataset: a dataset named " + dataset->componentName().toStdString()
                                    + " is registered already");
    db::Dataset& registered = own(std::move(dataset));
    if (!registered.changedElsewhere)
        registered.changedElsewhere = [this](const db::Dataset& list) { return ChangedElsewhere(list); };
    registry_.insert(key, &registered);
    order_.append(&registered);
    return registered;
}

db::Dataset* TPodaciF::dataset(const QString& componentName) const
{
    return registry_.value(componentName.toLower());
}

db::Dataset& TPodaciF::requiredDataset(const QString& componentName) const
{
    db::Dataset* d = dataset(componentName);
    if (!d)
        throw std::invalid_argument("dataset " + componentName.toStdString() + " is not registered");
    return *d;
}

QList<db::Dataset*> TPodaciF::datasets() const
{
    return order_;
}

// --- connecting ----------------------------------------------------------------

bool TPodaciF::attempt(db::Connection& c, const QString& host, const QString& database, const QString& user,
                       const QString& password)
{
    c.disconnect();
    db::ConnectionParams p;
    p.host = host;
    p.port = settings_->port();
    p.user = user;
    p.password = password;
    p.database = database;
    c.setParams(p);
    try {
        c.connect();
        return true;
    } catch (const std::exception&) {
        // Any error of an attempt (server unreachable, refused account,
        // unknown database) is a failed attempt; its text is not shown.
        c.disconnect();
        return false;
    }
}

bool TPodaciF::ConnectServer(const QString& user, const QString& host)
{
    if (!settings_->hasPassword()) {
        ui::showMessage(QStringLiteral("Lozinka servera baze podataka nije podešena: u fajlu ") + settings_->path()
                        + QStringLiteral(" nema ključa password u odeljku [server]. Upišite lozinku servera u taj "
                                         "fajl, pa pokrenite program ponovo."));
        return false;
    }
    const QString database = QStringLiteral("mysql");
    bool connected = attempt(MySql, host, database, settings_->user(), settings_->password());
    if (!connected) {
        if (reportFirstConnectionFailure)
            ui::showMessage(QStringLiteral("Unknown error encountered"));
        connected = attempt(MySql, host, database, settings_->user(), QString())
            || attempt(MySql, host, database, user, settings_->password());
    }
    if (!connected) {
        ui::showMessage(kConnectionFailed);
        return false;
    }
    return upgradeDatabase ? upgradeDatabase() : true;
}

bool TPodaciF::ConnectConfig(const QString& user, const QString& host)
{
    const QString database = QStringLiteral("konfiguracija");
    loginLock_.reset(); // it ends with the session being replaced
    if (attempt(konfig, host, database, settings_->user(), settings_->password())
        || attempt(konfig, host, database, user, settings_->password()))
        return true;
    ui::showMessage(kConnectionFailed);
    return false;
}

bool TPodaciF::ConnectFirmYear(const QString& fallbackUser, const QString& host, const QString& database)
{
    // The marks' locks ended with the session being replaced.
    markLocks_.clear();
    if (attempt(budzet, host, database, settings_->user(), settings_->password())
        || attempt(budzet, host, database, fallbackUser, settings_->password()))
        return true;
    ui::showMessage(kConnectionFailed);
    return false;
}

bool TPodaciF::ConnectNextYear(const QString& host, const QString& database)
{
    NY.disconnect();
    db::ConnectionParams p;
    p.host = host;
    p.port = settings_->port();
    p.user = settings_->user();
    p.password = settings_->password();
    p.database = database;
    NY.setParams(p);
    try {
        NY.connect();
    } catch (...) {
        NY.disconnect();
        throw;
    }
    NY.disconnect();
    return true;
}

bool TPodaciF::ConnectPrevYear(const QString& host, const QString& database)
{
    return attempt(PY, host, database, settings_->user(), settings_->password());
}

void TPodaciF::DataModuleDestroy()
{
    for (db::Connection* c : {&budzet, &konfig, &MySql})
        if (c->isConnected())
            c->disconnect();
}

} // namespace shell
