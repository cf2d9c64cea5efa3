// The main of every test binary: GoogleTest with the checks that hold for
// every test (testutil::installTestChecks).

#include "testutil/TestChecks.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testutil::installTestChecks();
    return RUN_ALL_TESTS();
}
