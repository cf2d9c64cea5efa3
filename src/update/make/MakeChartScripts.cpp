// Makes the chart-of-accounts and pairing scripts of the update program from
// the starting data of a year, into the folder named: the 2005 and 2007
// names carry the same chart.
//
//   brenvik_make_chart_scripts <folder>

#include "schema/ChartScripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: brenvik_make_chart_scripts <folder>\n");
        return 2;
    }
    try {
        const QDir folder(args[1]);
        QDir().mkpath(folder.path());
        const QByteArray chart = schema::ChartScript();
        const QByteArray pairing = schema::PairingScript();
        const std::pair<const char*, const QByteArray*> files[] = {
            {"kontniplan2005.sql", &chart},
            {"kontniplan2007.sql", &chart},
            {"kontniplanuparivanje2005.sql", &pairing},
            {"kontniplanuparivanje2007.sql", &pairing},
        };
        for (const auto& [name, bytes] : files) {
            QSaveFile f(folder.filePath(QString::fromLatin1(name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size() || !f.commit()) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(f.errorString()));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
