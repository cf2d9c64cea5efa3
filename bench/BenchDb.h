#pragma once

// The benchmarks' server and databases: the private server of the tests
// (BRENVIK_TEST_DB_PORT, BRENVIK_TEST_DB_PASSWORD) and the schema files of
// src/schema (BRENVIK_SCHEMA_DIR, or the source tree's). The databases use
// the system's fixed names, so a benchmark refuses to start on a server that
// holds any database besides the server's own: it creates the databases it
// names, never over an existing one, and drops only those at the end.

#include "LoadedYear.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

/// The source tree's schema folder (bench/BenchPaths.cpp).
QString benchSchemaDirDefault();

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
///
/// The server must hold no database but its own (`mysql`,
/// `information_schema`, `performance_schema`, `sys`): a benchmark started
/// on a server with other databases stops before it touches anything, since
/// it could not tell its fixed names from somebody's data.
class World {
public:
    World()
    {
        admin_.setAutoCommit(true);
        admin_.setParams(serverParams());
        admin_.connect();
        const db::ResultSet others = admin_.query(
            QStringLiteral("select schema_name from information_schema.schemata where schema_name not in "
                           "('mysql','information_schema','performance_schema','sys') order by schema_name"));
        if (!others.rows.empty()) {
            QStringList names;
            for (const auto& r : others.rows)
                names << r.at(0).toString();
            std::fprintf(stderr,
                         "The server on port %s holds databases this benchmark did not make (%s).\n"
                         "Benchmarks run only on a server of their own: start one with an empty data directory\n"
                         "  scripts/mariadb-server.sh start --datadir D --port P --password X\n",
                         qgetenv("BRENVIK_TEST_DB_PORT").constData(), qPrintable(names.join(QStringLiteral(", "))));
            std::exit(2);
        }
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

    /// Creates the empty database `database` (never over an existing one)
    /// and drops it when the run ends.
    void createEmpty(const QString& database)
    {
        admin_.exec(QStringLiteral("CREATE DATABASE ") + db::sql::identifier(database));
        names_.append(database);
    }

    /// Drops `database` of this run before the run ends (a restore's target).
    void drop(const QString& database)
    {
        if (!names_.contains(database)) {
            std::fprintf(stderr, "benchmark: %s is not a database of this run\n", qPrintable(database));
            std::exit(2);
        }
        admin_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(database));
    }

    /// createEmpty() with the tables of `schemaFile`.
    void create(const QString& database, const QString& schemaFile)
    {
        createEmpty(database);
        admin_.exec(QStringLiteral("USE ") + db::sql::identifier(database));
        QString dir = QString::fromLocal8Bit(qgetenv("BRENVIK_SCHEMA_DIR"));
        if (dir.isEmpty())
            dir = benchSchemaDirDefault();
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

/// The size of a benchmark of whole years: BRENVIK_BENCH_ROWS (rows, lines
/// or requests, as the benchmark says), else `fallback`.
inline qint64 benchRows(qint64 fallback)
{
    const QByteArray n = qgetenv("BRENVIK_BENCH_ROWS");
    return n.isEmpty() ? fallback : n.toLongLong();
}

/// The catalogue `konfiguracija` and the firm-year `Kor1God2024` of
/// `world`, empty, from the schema files; `firm` (may be empty) is the
/// column list and values of firm 1's row in `konfiguracija.kor`, as
/// "(Broj, SifraDir) values (1, '01234')".
inline void createFirmYear(World& world, const QString& firm)
{
    world.create(QStringLiteral("konfiguracija"), QStringLiteral("konfiguracija.sql"));
    world.create(QStringLiteral("Kor1God2024"), QStringLiteral("godina.sql"));
    if (!firm.isEmpty())
        world.admin().exec(QStringLiteral("insert into konfiguracija.kor ") + firm);
}

/// Empties the tables of `Kor1God2024` named, before an iteration writes
/// its documents again; a loaded year's own rows stay (LoadedYear.h).
inline void clearYearTables(World& world, std::initializer_list<const char*> tables)
{
    QStringList names;
    for (const char* t : tables)
        names << QString::fromLatin1(t);
    removeBenchRows(world.admin(), QStringLiteral("Kor1God2024"), names);
}

/// The data module of a benchmark user on firm `firm`, year 2024
/// (`Kor<firm>God2024` of `world`); `session` must outlive it.
inline std::unique_ptr<shell::TPodaciF> dataModule(World& world, shell::Session& session, int firm = 1)
{
    session.UserId = 1;
    session.UserName = QStringLiteral("bench");
    session.UserFullName = QStringLiteral("Bench");
    session.ActiveFirmNumber = firm;
    session.ActiveYear = 2024;
    session.ServerName = world.settings().serverName();
    auto podaci = std::make_unique<shell::TPodaciF>(session, world.settings());
    if (!podaci->ConnectConfig(QStringLiteral("root"), session.ServerName)
        || !podaci->ConnectFirmYear(QStringLiteral("gost"), session.ServerName,
                                    QStringLiteral("Kor%1God2024").arg(firm))) {
        std::fprintf(stderr, "cannot connect the data module\n");
        std::exit(2);
    }
    return podaci;
}

/// The yardstick of the benchmarks: a session of the client library itself,
/// with no layer of the program between. select() sends a statement
/// (mysql_real_query), stores its result (mysql_store_result) and touches
/// every cell, which is the least any program must do to show the rows.
class RawClient {
public:
    explicit RawClient(const QString& database)
    {
        const db::ConnectionParams p = serverParams(database);
        m_ = mysql_init(nullptr);
        const unsigned int protocol = MYSQL_PROTOCOL_TCP;
        mysql_options(m_, MYSQL_OPT_PROTOCOL, &protocol);
        mysql_options(m_, MYSQL_SET_CHARSET_NAME, "latin1");
        if (!mysql_real_connect(m_, p.host.toUtf8().constData(), p.user.toUtf8().constData(),
                                p.password.toUtf8().constData(), database.toUtf8().constData(), p.port, nullptr, 0)) {
            std::fprintf(stderr, "raw client: %s\n", mysql_error(m_));
            std::exit(2);
        }
    }
    ~RawClient() { mysql_close(m_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    /// How select() takes the rows: all of them into the client first
    /// (`Buffered`), or one at a time as the server sends them (`Streamed`,
    /// for results larger than a client would hold).
    enum class Fetch { Buffered, Streamed };

    /// Runs `sql` (program text, sent as code page 1250) and reads every
    /// cell of its result; returns the number of rows.
    size_t select(const QString& sql, Fetch fetch = Fetch::Buffered)
    {
        const QByteArray bytes = core::toCp1250(sql);
        if (mysql_real_query(m_, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0) {
            std::fprintf(stderr, "raw client: %s\n", mysql_error(m_));
            std::exit(2);
        }
        MYSQL_RES* res = fetch == Fetch::Streamed ? mysql_use_result(m_) : mysql_store_result(m_);
        if (!res)
            return 0;
        const unsigned int columns = mysql_num_fields(res);
        size_t rows = 0;
        unsigned long touched = 0;
        while (MYSQL_ROW r = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned int c = 0; c < columns; ++c)
                touched += lengths[c] + (r[c] && lengths[c] ? static_cast<unsigned char>(r[c][0]) : 0);
            ++rows;
        }
        benchmark::DoNotOptimize(touched);
        mysql_free_result(res);
        return rows;
    }

    /// The rows of `sql` as texts (NULL as a null QString), for checking that a
    /// yardstick returns what the program read; not for timing.
    QList<QStringList> rows(const QString& sql)
    {
        const QByteArray bytes = core::toCp1250(sql);
        if (mysql_real_query(m_, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0) {
            std::fprintf(stderr, "raw client: %s\n", mysql_error(m_));
            std::exit(2);
        }
        QList<QStringList> out;
        MYSQL_RES* res = mysql_store_result(m_);
        if (!res)
            return out;
        const unsigned int columns = mysql_num_fields(res);
        while (MYSQL_ROW r = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            QStringList row;
            for (unsigned int c = 0; c < columns; ++c)
                row.append(r[c] ? core::fromCp1250(QByteArray(r[c], static_cast<qsizetype>(lengths[c]))) : QString());
            out.append(row);
        }
        mysql_free_result(res);
        return out;
    }

    /// Sends `sql` and reads the first `count` rows as they arrive
    /// (mysql_use_result); finishRows() reads the rest.
    void startRows(const QString& sql, size_t count)
    {
        const QByteArray bytes = core::toCp1250(sql);
        if (mysql_real_query(m_, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0) {
            std::fprintf(stderr, "raw client: %s\n", mysql_error(m_));
            std::exit(2);
        }
        streamed_ = mysql_use_result(m_);
        for (size_t i = 0; streamed_ && i < count; ++i)
            benchmark::DoNotOptimize(mysql_fetch_row(streamed_));
    }
    void finishRows()
    {
        if (streamed_)
            mysql_free_result(streamed_);
        streamed_ = nullptr;
    }

private:
    MYSQL* m_ = nullptr;
    MYSQL_RES* streamed_ = nullptr;
};

/// The world of a bench of what the program reads from a firm's year:
/// createFirmYear() with firm 1's row `firm`, the year's rows written by
/// `fill` on the administrator's connection, then the bench user's data
/// module and a bare client on the year for the yardsticks. The world (its
/// databases) goes last.
///
/// @code
///   bench::FirmYear* env = nullptr;
///   ...
///   return bench::runBenchmarks(argc, argv, env, kFirm, &loadYear);
/// @endcode
struct FirmYear {
    FirmYear(const QString& firm, const std::function<void(db::Connection&)>& fill)
    {
        createFirmYear(world, firm);
        fill(world.admin());
        podaci = dataModule(world, session);
        raw = std::make_unique<RawClient>(QStringLiteral("Kor1God2024"));
    }

    World world;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<RawClient> raw;
};

/// The world of a bench with a database of its own, `name` (dropped at the
/// end): empty, or with the tables of `schemaFile`; its rows written by
/// `fill` on the administrator's connection, which is in that database;
/// then the bench's own connection to it, `conn`, and a folder, `dir`, for
/// the files the bench writes.
struct OwnDatabase {
    OwnDatabase(const QString& name, const QString& schemaFile, const std::function<void(db::Connection&)>& fill)
    {
        if (schemaFile.isEmpty()) {
            world.createEmpty(name);
            world.admin().exec(QStringLiteral("USE ") + db::sql::identifier(name));
        } else {
            world.create(name, schemaFile);
        }
        fill(world.admin());
        conn.setParams(serverParams(name));
        conn.connect();
    }

    World world;
    db::Connection conn;
    QTemporaryDir dir;
};

/// The rows the server read for `work` on `connection` (its Handler_read
/// counters; index look-ups are not rows).
inline double rowsRead(db::Connection& connection, const std::function<void()>& work)
{
    auto reads = [&] {
        double sum = 0;
        for (const auto& r : connection.query(QStringLiteral("show session status like 'Handler_read%'")).rows)
            if (r[0].toString() != QStringLiteral("Handler_read_key"))
                sum += r[1].toDouble();
        return sum;
    };
    const double before = reads();
    work();
    return reads() - before;
}

/// A bare SELECT through the client library, as the yardstick of a dataset
/// benchmark, its rows taken as `fetch` says; the row count goes into the
/// counter "rows".
inline void bareSelect(benchmark::State& state, RawClient& client, const QString& sql,
                       RawClient::Fetch fetch = RawClient::Fetch::Buffered)
{
    size_t rows = 0;
    for (auto _ : state) {
        rows = client.select(sql, fetch);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

/// A window's first screen, as its list and the current row's detail read it
/// when the window opens: the list opened again, the `column` of the rows one
/// screen shows (50) read, and the detail (when given) opened with it.
inline void openFirstScreen(db::Dataset& list, const QString& column, db::Dataset* detail = nullptr)
{
    if (detail)
        detail->close();
    list.close();
    list.open();
    if (detail)
        detail->open();
    const int index = list.field(column).index();
    for (int i = 0; i < 50 && i < list.fetchedCount(); ++i)
        benchmark::DoNotOptimize(list.valueAt(i, index));
    if (detail)
        benchmark::DoNotOptimize(detail->recordCount());
}

} // namespace bench
