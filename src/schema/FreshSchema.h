#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace schema {

/// The two kinds of database the schema files define.
enum class DatabaseKind {
    Catalog, ///< `konfiguracija`: konfiguracija.sql, konfiguracija-seed.sql
    Year,    ///< `praznagodina` and every firm-year database: godina.sql, godina-seed.sql and the starting data
};

/// The folder that holds the schema files: the environment variable
/// BRENVIK_SCHEMA_DIR when set, else "schema" next to the program when it
/// holds konfiguracija.sql, else the source folder the program was built from.
QString SchemaDir();

/// The text of a file of the schema folder (UTF-8). Throws std::runtime_error
/// when it cannot be read.
QString SchemaFileText(const QString& fileName);

/// The script that creates the tables of a database of `kind` at the
/// program's version, followed by the rows a new database of that kind
/// starts with when `withSeeds` is set.
QString FreshSchemaScript(DatabaseKind kind, bool withSeeds = true);

/// Makes `database` the connection's default database for the guard's
/// lifetime and restores the previous default afterwards (a failure to
/// restore is left to the next "use" of the caller). Throws db::DbError when
/// `database` cannot be used, std::invalid_argument for a name that is not a
/// plain identifier.
class DefaultDatabase {
public:
    DefaultDatabase(db::Connection& connection, const QString& database);
    ~DefaultDatabase() noexcept;
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

private:
    db::Connection& connection_;
    QString previous_;
};

/// Creates `database` on the server of `connection` (it must not exist yet)
/// and loads the fresh schema of `kind` into it, with the seed rows unless
/// `withSeeds` is false. Runs with auto-commit as the connection has it and
/// commits at the end; the connection's default database is restored
/// afterwards. Throws db::DbError for a statement the server refuses,
/// std::invalid_argument for a database name that is not a plain identifier.
///
/// @code
///   schema::LoadFreshSchema(admin, "fresh_year", schema::DatabaseKind::Year);
/// @endcode
void LoadFreshSchema(db::Connection& connection, const QString& database, DatabaseKind kind,
                     bool withSeeds = true);

} // namespace schema
