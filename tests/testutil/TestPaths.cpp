/*
 * Joins a path to the root folder named by the environment; an unset root fails the running test.
 */
#include "testutil/TestPaths.h"

#include <gtest/gtest.h>

namespace testutil {

QString testFile(const QString& relativePath)
{
    const QString root = qEnvironmentVariable("BRENVIK_TEST_SOURCE_DIR");
    if (root.isEmpty())
        ADD_FAILURE() << "BRENVIK_TEST_SOURCE_DIR is not set: run the tests through ctest";
    return root + u'/' + relativePath;
}

} // namespace testutil
