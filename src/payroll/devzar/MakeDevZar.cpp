// Writes the template of the foreign-pay Access file with the program's own
// writer: brenvik_make_devzar <DevZar.mdb> ...

#include "payroll/ForeignPayAccessTables.h"
#include "platform/office/OfficeError.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brenvik_make_devzar <DevZar.mdb> ...\n");
        return 2;
    }
    try {
        for (int i = 1; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            QDir().mkpath(QFileInfo(path).absolutePath());
            payroll::WriteForeignPayAccessTemplate(path);
        }
    } catch (const office::OfficeError& e) {
        std::fprintf(stderr, "brenvik_make_devzar: %s\n", e.what());
        return 1;
    }
    return 0;
}
