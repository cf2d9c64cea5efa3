#include "schema/FreshSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"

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
    const QString fromEnvironment = qEnvironmentVariable("BRENVIK_SCHEMA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema"));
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
        if (!script.endsWith(u'\n'))
            script += u'\n';
        script += SchemaFileText(QString::fromLatin1(files.seed));
    }
    return script;
}

void LoadFreshSchema(db::Connection& connection, const QString& database, DatabaseKind kind, bool withSeeds)
{
    const QString name = db::sql::identifier(database);
    const QString script = FreshSchemaScript(kind, withSeeds);
    connection.ensureConnected();
    const QVariant previous = connection.scalar(QStringLiteral("select database()"));
    connection.exec(QStringLiteral("create database ") + name);
    connection.exec(QStringLiteral("use ") + name);
    try {
        db::ScriptProcessor processor(connection);
        processor.setScript(script);
        processor.execute();
        if (!connection.autoCommit())
            connection.commit();
    } catch (...) {
        if (!previous.isNull())
            connection.exec(QStringLiteral("use ") + db::sql::identifier(previous.toString()));
        throw;
    }
    if (!previous.isNull())
        connection.exec(QStringLiteral("use ") + db::sql::identifier(previous.toString()));
}

} // namespace schema
