#include "platform/core/Rounding.h"

#include <cfenv>
#include <cmath>

namespace core {

double RoundTo2(double amount)
{
    // long double is the x87 extended format on the platforms we build for.
    const long double scaled = static_cast<long double>(amount) / 0.01L;
    const long double whole = std::nearbyintl(scaled); // default mode: halves to even
    return static_cast<double>(whole * 0.01L);
}

double RoundToThousands(double dinars)
{
    const long double thousands = static_cast<long double>(dinars) / 1000.0L;
    return static_cast<double>(std::nearbyintl(thousands)); // halves to even
}

double RoundToWhole(double amount)
{
    return std::nearbyint(amount); // default mode: halves to even
}

} // namespace core
