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

double RoundToPlaces(double value, int places)
{
    // The units as literals, each the nearest extended value (as 0.01L is in
    // RoundTo2), not products of 0.1L.
    static constexpr long double kUnits[] = {1.0L,  0.1L,  0.01L,  0.001L, 1e-4L, 1e-5L,
                                             1e-6L, 1e-7L, 1e-8L,  1e-9L,  1e-10L};
    const long double unit = kUnits[places < 0 ? 0 : (places > 10 ? 10 : places)];
    const long double whole = std::nearbyintl(static_cast<long double>(value) / unit);
    return static_cast<double>(whole * unit);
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
