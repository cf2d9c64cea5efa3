/*
 * Assembles the SQL of a new database from the schema folder's files and runs it on the server.
 * LoadFreshSchema gets the text from FreshSchemaScript, creates the database and runs the script
 * while a DefaultDatabase guard makes it the default, so that statements naming no database land
 * in it.
 */
#include "schema/FreshSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "schema/StartingData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifndef BRENVIK_SCHEMA_SOURCE_DIR
#define BRENVIK_SCHEMA_SOURCE_DIR ""
#endif

namespace schema {

namespace {

struct Files {
    const char* schema;
    const char* seed;
};

Files filesOf(DatabaseKind kind)
{
    if (kind == DatabaseKind::Catalog)
        return {"konfiguracija.sql", "konfiguracija-seed.sql"};
    return {"godina.sql", "godina-seed.sql"};
}

} // namespace

QString SchemaDir()
{
    // Read on each call and returned without a check; a wrong folder shows up only when
    // SchemaFileText fails to open a file in it.
    const QString fromEnvironment = qEnvironmentVariable("BRENVIK_SCHEMA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema"));
        // Looks for a file inside, so that an unrelated or empty "schema" folder is passed over.
        if (QFileInfo::exists(QDir(beside).filePath(QStringLiteral("konfiguracija.sql"))))
            return beside;
    }
    return QString::fromUtf8(BRENVIK_SCHEMA_SOURCE_DIR);
}

QString SchemaFileText(const QString& fileName)
{
    QFile f(QDir(SchemaDir()).filePath(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Fajl šeme baze ne može da se pročita: " + f.fileName().toStdString() + ": "
                                 + f.errorString().toStdString());
    return QString::fromUtf8(f.readAll());
}

QString FreshSchemaScript(DatabaseKind kind, bool withSeeds)
{
    const Files files = filesOf(kind);
    QString script = SchemaFileText(QString::fromLatin1(files.schema));
    if (withSeeds) {
        // Without the line break, the last line of one file and the first of the next would run
        // together.
        if (!script.endsWith(u'\n'))
            script += u'\n';
        script += SchemaFileText(QString::fromLatin1(files.seed));
        // The starting data comes after the year's seed rows, and is left out with them when no
        // seeds are wanted.
        if (kind == DatabaseKind::Year) {
            if (!script.endsWith(u'\n'))
                script += u'\n';
            script += StartingDataScript();
        }
    }
    return script;
}

DefaultDatabase::DefaultDatabase(db::Connection& connection, const QString& database) : connection_(connection)
{
    const QString name = db::sql::identifier(database);
    connection_.ensureConnected();
    // Must be asked before the "use" below, which changes the answer. NULL means no default was
    // set; `previous_` then stays empty and the destructor restores nothing.
    const QVariant previous = connection_.scalar(QStringLiteral("select database()"));
    if (!previous.isNull())
        previous_ = previous.toString();
    connection_.exec(QStringLiteral("use ") + name);
}

DefaultDatabase::~DefaultDatabase() noexcept
{
    if (previous_.isEmpty())
        return;
    // An exception leaving a noexcept destructor would end the program, so a failed "use" is
    // swallowed.
    try {
        connection_.exec(QStringLiteral("use ") + db::sql::identifier(previous_));
    } catch (...) {
        // The caller's next statement names its database anyway.
    }
}

void LoadFreshSchema(db::Connection& connection, const QString& database, DatabaseKind kind, bool withSeeds)
{
    // The name is checked and the files are read before anything is created, so a bad name or a
    // missing file leaves no empty database behind.
    const QString name = db::sql::identifier(database);
    const QString script = FreshSchemaScript(kind, withSeeds);
    connection.ensureConnected();
    connection.exec(QStringLiteral("create database ") + name);
    // Declared before the processor and alive to the end of the function, so the previous default
    // returns only after the commit, or when a statement throws.
    DefaultDatabase in(connection, database);
    db::ScriptProcessor processor(connection);
    processor.setScript(script);
    processor.execute();
    if (!connection.autoCommit())
        connection.commit();
}

} // namespace schema
