#include "testutil/TestDb.h"

#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"

#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testutil {

db::ConnectionParams serverParams(const QString& database)
{
    const QByteArray port = qgetenv("BRENVIK_TEST_DB_PORT");
    if (port.isEmpty()) {
        ADD_FAILURE() << "BRENVIK_TEST_DB_PORT is not set. Run the tests through ctest, which starts the "
                         "private server (scripts/mariadb-server.sh start --port P --datadir D), or set "
                         "BRENVIK_TEST_DB_PORT and BRENVIK_TEST_DB_PASSWORD for a running one.";
        std::abort();
    }
    db::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port.toUInt();
    p.user = QStringLiteral("root");
    p.password = QString::fromLocal8Bit(qgetenv("BRENVIK_TEST_DB_PASSWORD"));
    p.database = database;
    return p;
}

void connectAdmin(db::Connection& c)
{
    c.setAutoCommit(true);
    c.setParams(serverParams());
    c.connect();
}

void connectAsProgram(db::Connection& c, const QString& database)
{
    c.setAutoCommit(false);
    c.setParams(serverParams(database));
    c.connect();
}

QString schemaText(const QString& fileName)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("BRENVIK_SCHEMA_DIR"));
    QFile f(dir + u'/' + fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read schema file " << f.fileName().toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

void runScript(db::Connection& c, const QString& script)
{
    for (const QString& s : db::ScriptProcessor::split(script))
        c.exec(s);
}

void openScratch(ScratchDatabases& dbs, db::Connection& c, const QString& database, const QString& script)
{
    dbs.create(database, QString());
    c.setParams(serverParams(database));
    c.connect();
    runScript(c, script);
}

void ScratchDatabases::create(const QString& database, const QString& schemaFile)
{
    db::Connection c;
    connectAdmin(c);
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(database));
    c.exec(QStringLiteral("CREATE DATABASE ") + db::sql::identifier(database));
    names_.append(database);
    c.exec(QStringLiteral("USE ") + db::sql::identifier(database));
    if (!schemaFile.isEmpty())
        runScript(c, schemaText(schemaFile));
}

ScratchDatabases::~ScratchDatabases()
{
    try {
        db::Connection c;
        c.setAutoCommit(true);
        c.setParams(serverParams());
        c.connect();
        for (const QString& n : names_)
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(n));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "could not drop the test databases: " << e.what();
    }
}

} // namespace testutil
