#pragma once

// Reading Access files back with Debian's mdbtools (mdb-schema, mdb-export),
// a reader that shares nothing with the program's writer.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

namespace testutil {

/// The full path of an mdbtools program, empty when it is not installed
/// (scripts/install-deps.sh installs the package mdbtools).
inline QString mdbTool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

/// The standard output of an mdbtools program; `ok` false when it failed.
inline QString runMdbTool(const QString& name, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess p;
    p.start(mdbTool(name), arguments);
    const bool finished = p.waitForFinished(-1);
    if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The rows of `table` as mdb-export gives them, heading first: fields split
/// on "|", no quotes, NULL as "NULL", date-times "dd.mm.yyyy hh:mm:ss".
/// (mdb-export shows an empty text as NULL as well.)
inline std::vector<QStringList> mdbExport(const QString& file, const QString& table)
{
    bool ok = false;
    const QString out = runMdbTool(QStringLiteral("mdb-export"),
                                   {QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("|"),
                                    QStringLiteral("-0"), QStringLiteral("NULL"), QStringLiteral("-T"),
                                    QStringLiteral("%d.%m.%Y %H:%M:%S"), file, table},
                                   &ok);
    std::vector<QStringList> rows;
    if (!ok) return rows;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(line.split(QLatin1Char('|')));
    return rows;
}

/// The column lines of `table` in mdb-schema's output, such as
/// "[IZNOS] Numeric (16, 2)", in the table's order.
inline QStringList mdbSchemaColumns(const QString& file, const QString& table)
{
    const QString out = runMdbTool(QStringLiteral("mdb-schema"), {QStringLiteral("--no-relations"), file});
    QStringList columns;
    bool inside = false;
    for (QString line : out.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (line.startsWith(QStringLiteral("CREATE TABLE ["))) {
            inside = line == QStringLiteral("CREATE TABLE [%1]").arg(table);
            continue;
        }
        if (!inside || !line.startsWith(QLatin1Char('['))) continue;
        if (line.endsWith(QLatin1Char(','))) line.chop(1);
        columns << line.trimmed();
    }
    return columns;
}

/// The user tables mdb-tables lists, one a line.
inline QStringList mdbTables(const QString& file)
{
    return runMdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testutil
