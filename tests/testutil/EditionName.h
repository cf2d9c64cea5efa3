#pragma once

// The name of an edition as a parameterised test's instance carries it.

#include "platform/core/Edition.h"

#include <gtest/gtest.h>

#include <string>

namespace testutil {

/// "ProgramBudget" or "Standard", for INSTANTIATE_TEST_SUITE_P.
inline std::string EditionName(const ::testing::TestParamInfo<core::Edition>& info)
{
    return info.param == core::Edition::Standard ? "Standard" : "ProgramBudget";
}

} // namespace testutil
