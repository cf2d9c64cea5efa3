#pragma once

// The benchmarks' server and databases: the private server of the tests
// (BRENVIK_TEST_DB_PORT, BRENVIK_TEST_DB_PASSWORD) and the schema files of
// src/schema (BRENVIK_SCHEMA_DIR, or the source tree's). The databases use
// the system's fixed names, so a benchmark must not run beside the database
// tests on the same server; they are dropped at the end.

#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Settings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

inline db::ConnectionParams serverParams(const QString& database = {})
{
    const QByteArray port = qgetenv("BRENVIK_TEST_DB_PORT");
    if (port.isEmpty()) {
        std::fprintf(stderr, "BRENVIK_TEST_DB_PORT is not set. Start a server with\n"
                             "  scripts/mariadb-server.sh start --datadir D --port P --password X\n"
                             "and set BRENVIK_TEST_DB_PORT=P BRENVIK_TEST_DB_PASSWORD=X.\n");
        std::exit(2);
    }
    db::ConnectionParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port.toUInt();
    p.user = QStringLiteral("root");
    p.password = QString::fromLocal8Bit(qgetenv("BRENVIK_TEST_DB_PASSWORD"));
    p.database = database;
    return p;
}

/// The databases of one benchmark run, created from the schema files and
/// dropped when it ends, plus a settings file that points at the server.
class World {
public:
    World()
    {
        admin_.setAutoCommit(true);
        admin_.setParams(serverParams());
        admin_.connect();
        const db::ConnectionParams p = serverParams();
        settings_ = std::make_unique<shell::Settings>(dir_.filePath(shell::Settings::kFileName));
        settings_->setServerName(p.host);
        settings_->setPort(p.port);
        settings_->setUser(p.user);
        settings_->setPassword(p.password);
    }

    ~World()
    {
        for (const QString& n : names_)
            admin_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(n));
    }

    void create(const QString& database, const QString& schemaFile)
    {
        admin_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(database));
        admin_.exec(QStringLiteral("CREATE DATABASE ") + db::sql::identifier(database));
        names_.append(database);
        admin_.exec(QStringLiteral("USE ") + db::sql::identifier(database));
        QString dir = QString::fromLocal8Bit(qgetenv("BRENVIK_SCHEMA_DIR"));
        if (dir.isEmpty())
            dir = QStringLiteral(BRENVIK_SCHEMA_DIR_DEFAULT);
        QFile f(dir + u'/' + schemaFile);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
            std::exit(2);
        }
        for (const QString& s : db::ScriptProcessor::split(QString::fromUtf8(f.readAll())))
            admin_.exec(s);
    }

    db::Connection& admin() { return admin_; }
    const shell::Settings& settings() const { return *settings_; }

private:
    db::Connection admin_;
    QTemporaryDir dir_;
    std::unique_ptr<shell::Settings> settings_;
    QStringList names_;
};

/// A bare SELECT on `conn`, every value converted, as the yardstick of a
/// dataset benchmark; the row count goes into the counter "rows".
inline void bareSelect(benchmark::State& state, db::Connection& conn, const QString& sql)
{
    size_t rows = 0;
    for (auto _ : state) {
        const db::ResultSet rs = conn.query(sql);
        rows = rs.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    conn.commit();
}

} // namespace bench
