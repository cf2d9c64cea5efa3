#include "admin/Backup.h"

#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace admin {

namespace {

/// How a column's values are read and written back.
enum class ValueKind {
    Text,   ///< read as it is, written as an escaped text literal
    Binary, ///< read as hex, written as a hex literal
    Other,  ///< numbers, dates, times, bits: read as the server's own text, written quoted
};

ValueKind valueKind(const QString& typeName)
{
    const QString t = typeName.trimmed().toLower();
    static const char* const binary[] = {"binary", "varbinary", "tinyblob", "blob", "mediumblob", "longblob"};
    for (const char* b : binary) {
        const QLatin1String prefix(b);
        if (t.startsWith(prefix) && (t.size() == prefix.size() || t[prefix.size()] == u'('))
            return ValueKind::Binary;
    }
    static const char* const text[] = {"char", "varchar", "tinytext", "text", "mediumtext", "longtext", "enum",
                                       "set", "json"};
    for (const char* x : text) {
        const QLatin1String prefix(x);
        if (t.startsWith(prefix) && (t.size() == prefix.size() || t[prefix.size()] == u'('))
            return ValueKind::Text;
    }
    return ValueKind::Other;
}

struct Column {
    QString name;
    ValueKind kind = ValueKind::Other;
    bool bit = false;
    bool primaryKey = false;
};

void write(QIODevice& out, const QString& line)
{
    const QByteArray bytes = core::toCp1250(line) + "\r\n";
    if (out.write(bytes) != bytes.size())
        throw std::runtime_error("The backup file cannot be written: " + out.errorString().toStdString());
}

QString selectExpression(const Column& c)
{
    const QString id = db::sql::identifier(c.name);
    switch (c.kind) {
    case ValueKind::Text:
        return id;
    case ValueKind::Binary:
        return QStringLiteral("HEX(") + id + u')';
    case ValueKind::Other:
        break;
    }
    // The server's own text: full precision of numbers, microseconds and
    // hours beyond 24 of times, zero dates.
    return c.bit ? QStringLiteral("CAST(") + id + QStringLiteral("+0 AS CHAR)")
                 : QStringLiteral("CAST(") + id + QStringLiteral(" AS CHAR)");
}

QString valueLiteral(const Column& c, const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (c.kind == ValueKind::Binary) {
        const QString hex = v.toString();
        return hex.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + hex;
    }
    if (c.bit) // a text would be taken for its bytes
        return QStringLiteral("b'") + QString::number(v.toString().toULongLong(), 2) + u'\'';
    return db::sql::text(v.toString());
}

constexpr int kChunk = 5000;

} // namespace

BackupSqlDump::BackupSqlDump(const db::ConnectionParams& server)
    : connection_(QStringLiteral("backup"))
{
    db::ConnectionParams p = server;
    p.database.clear();
    connection_.setParams(p);
}

QString BackupSqlDump::FileName(const QString& folder, const QDate& day, const QString& subject)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("bck") + day.toString(QStringLiteral("ddMMyy")) + u'_';
    for (int n = 1;; ++n) {
        const QString path = dir.filePath(stem + QString::number(n) + subject + QStringLiteral(".sql"));
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool BackupSqlDump::IsUserDatabase(const QString& name)
{
    const QString n = name.toUpper();
    return n != QLatin1String("MYSQL") && n != QLatin1String("INFORMATION_SCHEMA")
        && n != QLatin1String("PERFORMANCE_SCHEMA") && n != QLatin1String("SYS");
}

void BackupSqlDump::begin()
{
    connection_.ensureConnected();
    connection_.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    connection_.exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    inSnapshot_ = true;
}

void BackupSqlDump::end()
{
    inSnapshot_ = false;
    try {
        connection_.rollback();
    } catch (const db::DbError&) {
        // nothing was written on this connection
    }
}

QString BackupSqlDump::backup(const QString& folder, const QDate& day, int firm, int year, bool wholeServer)
{
    const QString yearDatabase = QStringLiteral("Kor") + QString::number(firm) + QStringLiteral("God")
        + QString::number(year);
    const QString path
        = FileName(folder, day, wholeServer ? QStringLiteral("KompletnaBaza") : yearDatabase);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("The backup file cannot be created: " + path.toStdString() + ": "
                                 + file.errorString().toStdString());

    begin();
    int dumped = 0;
    try {
        const db::ResultSet databases = connection_.query(QStringLiteral("show databases"));
        for (const auto& row : databases.rows) {
            const QString name = row[0].toString();
            if (!IsUserDatabase(name))
                continue;
            if (!wholeServer && name.toUpper() != yearDatabase.toUpper())
                continue;
            db::sql::identifier(name); // only plain names reach the file and the statements
            write(file, QStringLiteral("CREATE DATABASE ") + name + u';');
            DumpDatabaseToSql(name, file);
            ++dumped;
        }
        // An empty file must not pass for the backup of a year.
        if (!wholeServer && dumped == 0)
            throw std::runtime_error("The database " + yearDatabase.toStdString() + " does not exist on the server.");
    } catch (...) {
        end();
        file.close();
        if (dumped == 0)
            file.remove();
        throw;
    }
    end();
    if (!file.flush())
        throw std::runtime_error("The backup file cannot be written: " + file.errorString().toStdString());
    file.close();
    return path;
}

void BackupSqlDump::DumpDatabaseToSql(const QString& database, QIODevice& out)
{
    const bool own = !inSnapshot_;
    if (own)
        begin();
    try {
        const db::ResultSet tables
            = connection_.query(QStringLiteral("show tables from ") + db::sql::identifier(database));
        for (const auto& row : tables.rows)
            dumpTable(database, row[0].toString(), out);
    } catch (...) {
        if (own)
            end();
        throw;
    }
    if (own)
        end();
}

void BackupSqlDump::dumpTable(const QString& database, const QString& table, QIODevice& out)
{
    const QString qualified = db::sql::identifier(database) + u'.' + db::sql::identifier(table);

    const db::ResultSet create = connection_.query(QStringLiteral("show create table ") + qualified);
    QString statement = create.rows.at(0).at(1).toString();
    const QLatin1String head("CREATE TABLE ");
    if (!statement.startsWith(head))
        throw std::runtime_error("Not a table: " + qualified.toStdString());
    statement.insert(head.size(), database + u'.');
    write(out, statement + u';');

    std::vector<Column> columns;
    const db::ResultSet described = connection_.query(QStringLiteral("show columns from ") + qualified);
    QStringList names;
    QStringList selected;
    QStringList key;
    for (const auto& r : described.rows) {
        Column c;
        c.name = r[0].toString();
        const QString type = r[1].toString();
        c.kind = valueKind(type);
        c.bit = type.trimmed().startsWith(QLatin1String("bit"), Qt::CaseInsensitive);
        c.primaryKey = r[3].toString() == QLatin1String("PRI");
        names << db::sql::identifier(c.name);
        selected << selectExpression(c);
        if (c.primaryKey)
            key << db::sql::identifier(c.name);
        columns.push_back(c);
    }
    const QString prefix = QStringLiteral("INSERT INTO ") + database + u'.' + db::sql::identifier(table) + u'('
        + names.join(u',') + QStringLiteral(") values (");

    if (onTable)
        onTable(database + u'.' + table);

    // Rows in pieces by the primary key, so that a table of a million posting
    // lines is never held whole; the snapshot keeps the pieces consistent. A
    // single-column key continues after the last key read; other keys page by
    // offset.
    int keyColumn = -1;
    if (key.size() == 1) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].primaryKey && columns[i].kind != ValueKind::Binary && !columns[i].bit)
                keyColumn = static_cast<int>(i);
    }
    const QString select = QStringLiteral("select ") + selected.join(u',') + QStringLiteral(" from ") + qualified;
    const QString order = QStringLiteral(" order by ") + key.join(u',') + QStringLiteral(" limit ")
        + QString::number(kChunk);
    qint64 written = 0;
    QVariant lastKey;
    for (qint64 offset = 0;; offset += kChunk) {
        QString sql = select;
        if (keyColumn >= 0) {
            if (!lastKey.isNull())
                sql += QStringLiteral(" where ") + key.first() + QStringLiteral(" > ") + db::sql::text(lastKey.toString());
            sql += order;
        } else if (!key.isEmpty()) {
            sql += order + QStringLiteral(" offset ") + QString::number(offset);
        }
        const db::ResultSet rows = connection_.query(sql);
        for (const auto& row : rows.rows) {
            QStringList values;
            values.reserve(static_cast<qsizetype>(columns.size()));
            for (size_t i = 0; i < columns.size(); ++i)
                values << valueLiteral(columns[i], row[i]);
            write(out, prefix + values.join(u',') + QStringLiteral(");"));
            ++written;
            if (onRows)
                onRows(written);
        }
        if (key.isEmpty() || rows.rows.size() < static_cast<size_t>(kChunk))
            break;
        if (keyColumn >= 0)
            lastKey = rows.rows.back()[static_cast<size_t>(keyColumn)];
    }
}

} // namespace admin
