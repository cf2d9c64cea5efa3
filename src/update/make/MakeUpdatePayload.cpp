// Makes the update program: a copy of the program without payload with the
// fifteen items appended, in the order the program lays them down.
//
//   brenvik_make_update_payload <program> <output> <item file> x 15

#include "update/Payload.h"
#include "update/UpdateItems.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <exception>

// Streams the bare program into a QSaveFile, lets WritePayload append the items to the same open
// device and commits last, so a failure on the way leaves no half-made output under the final
// name. Returns 2 for a wrong argument count, 1 for any other failure, 0 when done.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 + qsizetype(update::kUpdateItems.size())) {
        std::fprintf(stderr,
            "usage: brenvik_make_update_payload <program> "
            "<output> <15 item files>\n");
        return 2;
    }
    try {
        std::vector<update::PayloadSource> items;
        // Item i is read from argument 3 + i, after the tool, the program and the output, so the
        // files must be given in the order of kUpdateItems.
        for (size_t i = 0; i < update::kUpdateItems.size(); ++i)
            items.push_back({QString::fromLatin1(update::kUpdateItems[i].resource),
                QString::fromUtf8(update::kUpdateItems[i].fileName), args[3 + qsizetype(i)]});
        QFile program(args[1]);
        QSaveFile out(args[2]);
        if (!program.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(program.readAll()) != program.size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(out.errorString()));
            return 1;
        }
        update::WritePayload(out, items);
        if (!out.commit()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(out.errorString()));
            return 1;
        }
        // A new file does not take over the program's mode, so the execute bits are copied after
        // the commit.
        QFile::setPermissions(args[2], program.permissions());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
