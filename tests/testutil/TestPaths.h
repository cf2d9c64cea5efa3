#pragma once

#include <QString>

namespace testutil {

/// A file under tests/ of the source tree (fixtures kept beside the tests),
/// found through BRENVIK_TEST_SOURCE_DIR, which CTest sets: a test's own
/// __FILE__ is relative when the compiler cache rewrites paths.
QString testFile(const QString& relativePath);

} // namespace testutil
