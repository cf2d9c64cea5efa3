#pragma once

#include "payroll/PayrollPosting.h"

#include <QString>

#include <functional>

namespace payrolltest {

/// The text of the refusal a payroll step throws; empty when it ran.
inline QString refusalOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const payroll::PayrollRefused& refused) {
        return refused.text;
    }
    return {};
}

} // namespace payrolltest
