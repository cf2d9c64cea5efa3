#include "admin/Backup.h"

#include "platform/core/Cp1250.h"
#include "platform/core/PrivateFile.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "admin/Restore.h"
#include "admin/RestoreStatements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

namespace admin {

namespace {

/// How a column's values are read and written back.
enum class ValueKind {
    Number, ///< integers and decimals: the server's text, bare
    Quoted, ///< texts, dates, times, floating point: the server's text, escaped and quoted
    Binary, ///< the bytes, as a hex literal
};

struct Column {
    QString name;
    ValueKind kind = ValueKind::Quoted;
    QString select; ///< the expression the dump reads
};

/// The column's type name from "show columns" without its length and
/// attributes: "int(11) unsigned" gives "int".
QString baseType(const QString& typeName)
{
    const QString t = typeName.trimmed().toLower();
    qsizetype end = 0;
    while (end < t.size() && t[end] != u'(' && t[end] != u' ')
        ++end;
    return t.left(end);
}

Column describeColumn(const QString& name, const QString& typeName)
{
    Column c;
    c.name = name;
    const QString id = db::sql::identifier(name);
    c.select = id;
    const QString t = baseType(typeName);
    static const QStringList numbers = {QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                        QStringLiteral("mediumint"), QStringLiteral("int"),
                                        QStringLiteral("integer"), QStringLiteral("bigint"),
                                        QStringLiteral("decimal"), QStringLiteral("numeric")};
    static const QStringList binaries = {QStringLiteral("binary"), QStringLiteral("varbinary"),
                                         QStringLiteral("tinyblob"), QStringLiteral("blob"),
                                         QStringLiteral("mediumblob"), QStringLiteral("longblob")};
    if (numbers.contains(t)) {
        c.kind = ValueKind::Number;
    } else if (t == QLatin1String("bit")) {
        c.kind = ValueKind::Number; // its bytes would be taken for a text
        c.select = id + QStringLiteral("+0");
    } else if (binaries.contains(t)) {
        c.kind = ValueKind::Binary;
    } else if (t == QLatin1String("float")) {
        // The server shows a FLOAT with six digits; the double it widens to
        // reads back as the same FLOAT.
        c.select = QStringLiteral("CAST(") + id + QStringLiteral(" AS DOUBLE)");
    }
    return c;
}

void appendValue(QByteArray& out, ValueKind kind, const char* cell, unsigned long length)
{
    if (!cell) {
        out.append("NULL", 4);
        return;
    }
    switch (kind) {
    case ValueKind::Number:
        out.append(cell, static_cast<qsizetype>(length));
        return;
    case ValueKind::Binary:
        if (length == 0) {
            out.append("''", 2);
        } else {
            out.append("0x", 2);
            out.append(QByteArray::fromRawData(cell, static_cast<qsizetype>(length)).toHex().toUpper());
        }
        return;
    case ValueKind::Quoted:
        break;
    }
    out.append('\'');
    db::sql::appendEscaped(out, cell, static_cast<qsizetype>(length));
    out.append('\'');
}

/// Why the archive cannot be written, in the user's words.
QString ioProblem(const QIODevice& out)
{
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    return file ? core::FileProblem(*file) : out.errorString();
}

void writeBytes(QIODevice& out, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        throw std::runtime_error(
            ("Arhiva ne može da se upiše: " + ioProblem(out) + QString::fromUtf8(core::kWriteAdvice)).toStdString());
}

void writeLine(QIODevice& out, const QString& line)
{
    writeBytes(out, core::toCp1250(line) + "\r\n");
}

/// Thrown by the progress report when the user cancels.
struct Cancelled {};


} // namespace

const QByteArray BackupSqlDump::kFirstLine = QByteArrayLiteral("-- Arhiva podataka; poslednji red potpune arhive je: -- Kraj arhive");
const QByteArray BackupSqlDump::kLastLine = QByteArrayLiteral("-- Kraj arhive");
const QList<QByteArray> BackupSqlDump::kSessionSettings
    = {QByteArrayLiteral("SET time_zone='+00:00'"),
       QByteArrayLiteral("SET sql_mode='NO_AUTO_VALUE_ON_ZERO,NO_ENGINE_SUBSTITUTION'")};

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
        && n != QLatin1String("PERFORMANCE_SCHEMA") && n != QLatin1String("SYS") && !IsRestoreLeftover(name);
}

void BackupSqlDump::begin()
{
    connection_.ensureConnected();
    connection_.exec(QStringLiteral("SET time_zone='+00:00'"));
    connection_.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    snapshot_.emplace(connection_, db::Transaction::Kind::ReadOnlySnapshot);
}

void BackupSqlDump::end()
{
    // Nothing was written: the guard only lets go of the snapshot.
    snapshot_.reset();
}

void BackupSqlDump::report()
{
    progress_.rowsExpected = std::max(progress_.rowsExpected, progress_.rows);
    if (onProgress && !onProgress(progress_))
        throw Cancelled();
}

QString BackupSqlDump::backup(const QString& folder, const QDate& day, int firm, int year, bool wholeServer)
{
    const QString yearDatabase = QStringLiteral("Kor") + QString::number(firm) + QStringLiteral("God")
        + QString::number(year);
    const QString subject = wholeServer ? QStringLiteral("KompletnaBaza") : yearDatabase;

    // Hidden while it is written, owner-only from the start (QTemporaryFile
    // creates it so), and removed unless it is completed.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".bckXXXXXX.tmp")));
    if (!file.open())
        throw std::runtime_error(("Arhiva ne može da se napravi u folderu " + QDir::toNativeSeparators(folder) + ": "
                                  + core::FileProblem(file) + QString::fromUtf8(core::kWriteAdvice))
                                     .toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    begin();
    try {
        QStringList names;
        for (const auto& row : connection_.query(QStringLiteral("show databases")).rows) {
            const QString name = row[0].toString();
            if (!IsUserDatabase(name))
                continue;
            if (!wholeServer && name.toUpper() != yearDatabase.toUpper())
                continue;
            db::sql::identifier(name); // only plain names reach the file and the statements
            names << name;
        }
        // An empty file must not pass for the backup of a year.
        if (!wholeServer && names.isEmpty())
            throw std::runtime_error(("Baza podataka " + yearDatabase + " ne postoji na serveru.").toStdString());

        progress_ = BackupProgress();
        QStringList quoted;
        for (const QString& n : names)
            quoted << db::sql::text(n);
        if (!names.isEmpty()) {
            const db::ResultSet sizes = connection_.query(
                QStringLiteral("select count(*), coalesce(sum(table_rows),0) from information_schema.tables "
                               "where table_type='BASE TABLE' and table_schema in (")
                + quoted.join(u',') + u')');
            progress_.tables = sizes.rows.at(0).at(0).toInt();
            progress_.rowsExpected = sizes.rows.at(0).at(1).toLongLong();
        }

        writeBytes(file, kFirstLine + "\r\n");
        for (const QByteArray& setting : kSessionSettings)
            writeBytes(file, setting + ";\r\n");
        for (const QString& name : names) {
            writeLine(file, QStringLiteral("CREATE DATABASE ") + name + u';');
            DumpDatabaseToSql(name, file);
        }
        writeBytes(file, kLastLine + "\r\n");
        if (!file.flush())
            throw std::runtime_error(("Arhiva ne može da se upiše: " + core::FileProblem(file)
                                      + QString::fromUtf8(core::kWriteAdvice))
                                         .toStdString());
    } catch (const Cancelled&) {
        end();
        return {};
    } catch (...) {
        end();
        throw;
    }
    end();
    file.close();

    // The name is taken when the file is complete; a workstation that took
    // the same name meanwhile pushes this one to the next number.
    for (;;) {
        const QString path = FileName(folder, day, subject);
        if (file.rename(path)) {
            file.setAutoRemove(false);
            return path;
        }
        if (!QFileInfo::exists(path))
            throw std::runtime_error(
                ("Arhiva ne može da dobije naziv " + QDir::toNativeSeparators(path) + ": " + core::FileProblem(file)
                 + QString::fromUtf8(core::kWriteAdvice))
                    .toStdString());
    }
}

void BackupSqlDump::DumpDatabaseToSql(const QString& database, QIODevice& out)
{
    const bool own = !snapshot_.has_value();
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
        throw std::runtime_error(("Nije tabela: " + qualified).toStdString());
    statement.insert(head.size(), database + u'.');
    // A table the restore would refuse (another program's, with a foreign key
    // or a computed default) stops the backup here, not the restore later.
    QString refusal;
    if (!CheckBackupStatement(core::toCp1250(statement), database, nullptr, &refusal))
        throw std::runtime_error(("Tabela " + database + u'.' + table + " ne može da se arhivira: " + refusal
                                  + ". Arhiva vraća samo tabele u obliku koji program pravi: arhivirajte godine "
                                    "pojedinačno, a tu bazu alatom programa kome pripada.")
                                     .toStdString());
    writeLine(out, statement + u';');

    std::vector<ValueKind> kinds;
    QStringList names;
    QStringList selected;
    for (const auto& r : connection_.query(QStringLiteral("show columns from ") + qualified).rows) {
        // A generated column (a sort key, a number kept with its text) is
        // computed again by the server that reads the file.
        if (r.size() > 5 && r[5].toString().contains(QStringLiteral("GENERATED"), Qt::CaseInsensitive))
            continue;
        const Column c = describeColumn(r[0].toString(), r[1].toString());
        names << db::sql::identifier(c.name);
        selected << c.select;
        kinds.push_back(c.kind);
    }
    const QByteArray prefix = core::toCp1250(QStringLiteral("INSERT INTO ") + database + u'.'
                                             + db::sql::identifier(table) + u'(' + names.join(u',')
                                             + QStringLiteral(") values "));

    progress_.table = database + u'.' + table;
    report();

    // Rows in statements of many rows, each written as soon as it is full;
    // the server sends the rows one by one as the file takes them.
    QByteArray sql;
    sql.reserve(kStatementBytes + (kStatementBytes >> 2));
    const size_t n = kinds.size();
    std::vector<db::ColumnInfo> columns;
    auto flush = [&] {
        if (sql.isEmpty())
            return;
        sql.append(";\r\n", 3);
        writeBytes(out, sql);
        sql.clear();
        report();
    };
    connection_.streamRows(QStringLiteral("select ") + selected.join(u',') + QStringLiteral(" from ") + qualified,
                           columns, [&](const char* const* cells, const unsigned long* lengths) {
                               sql.append(sql.isEmpty() ? prefix : QByteArray(",", 1));
                               sql.append('(');
                               for (size_t i = 0; i < n; ++i) {
                                   if (i > 0)
                                       sql.append(',');
                                   appendValue(sql, kinds[i], cells[i], lengths[i]);
                               }
                               sql.append(')');
                               if (sql.size() + 3 > kLongestStatement)
                                   throw std::runtime_error(
                                       ("Red tabele " + database + u'.' + table
                                        + " je duži od 16 MB, pa arhiva ne bi mogla da se raspakuje. Skratite "
                                          "njegove tekstove ili ga obrišite, pa arhivirajte ponovo.")
                                           .toStdString());
                               ++progress_.rows;
                               if (sql.size() >= kStatementBytes)
                                   flush();
                           });
    flush();
    ++progress_.tablesDone;
    report();
}

} // namespace admin
