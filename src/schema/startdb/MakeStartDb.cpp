// Writes the installation's schema script StartDB.sql from the schema files:
//
//   brenvik_make_startdb <StartDB.sql> <catalogue schema> <catalogue rows>
//                        <year schema> <year rows> <starting data> [<copy> ...]
//
// The script creates the catalogue `konfiguracija` and the template year
// `praznagodina` with the rows a new installation starts with, the starting
// data of a year last. The schema
// files are UTF-8; the script is code page 1250, as the first-run set-up reads
// it. Every further argument receives a copy of the script.

#include "platform/core/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

bool readUtf8(const char* path, QString& out)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "brenvik_make_startdb: cannot read %s\n", path);
        return false;
    }
    out = QString::fromUtf8(f.readAll());
    if (!out.endsWith(u'\n'))
        out += u'\n';
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary = path + QStringLiteral(".tmp");
    QFile f(temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "brenvik_make_startdb: cannot write %s\n", qPrintable(temporary));
        return false;
    }
    f.close();
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        std::fprintf(stderr, "brenvik_make_startdb: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: brenvik_make_startdb <StartDB.sql> <catalogue schema> <catalogue rows> "
                             "<year schema> <year rows> <starting data> [<copy> ...]\n");
        return 2;
    }
    QString catalogue, catalogueRows, year, yearRows, startingData;
    if (!readUtf8(argv[2], catalogue) || !readUtf8(argv[3], catalogueRows) || !readUtf8(argv[4], year)
        || !readUtf8(argv[5], yearRows) || !readUtf8(argv[6], startingData))
        return 1;

    QString script;
    script += QStringLiteral("-- The schema script of a new installation: the catalogue and the template\n"
                             "-- year at the program's version, with the rows they start with. Generated\n"
                             "-- by the build from the schema files; the first-run set-up runs it.\n\n");
    script += QStringLiteral("create database konfiguracija;\nuse konfiguracija;\n\n");
    script += catalogue + u'\n' + catalogueRows + u'\n';
    script += QStringLiteral("create database praznagodina;\nuse praznagodina;\n\n");
    script += year + u'\n' + yearRows + u'\n' + startingData;

    if (!core::fitsCp1250(script)) {
        std::fprintf(stderr, "brenvik_make_startdb: a schema file holds a character outside code page 1250\n");
        return 1;
    }
    const QByteArray bytes = core::toCp1250(script);
    for (int i = 1; i < argc; i = (i == 1 ? 7 : i + 1)) {
        if (!writeFile(QString::fromLocal8Bit(argv[i]), bytes))
            return 1;
    }
    return 0;
}
