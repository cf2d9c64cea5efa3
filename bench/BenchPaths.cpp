// The schema folder of the source tree the benchmarks were built from. The
// path is compiled into this one file only: on every benchmark's command line
// it would make a second clone miss the compiler cache.

#include <QString>

QString benchSchemaDirDefault()
{
    return QStringLiteral(BRENVIK_SCHEMA_DIR_DEFAULT);
}
