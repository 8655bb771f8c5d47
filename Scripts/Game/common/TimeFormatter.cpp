/*
 * Turns seconds into time text, working in whole milliseconds so that the split needs only integer
 * division.
 */
#include "Scripts/Game/common/TimeFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Cobblecart
{
std::string TimeFormatter::FormatText(float seconds)
{
    // A time that is not a number shows as none.
    const double held = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, 3599.999);
    // Rounded first because 1.51f is stored just below 1.51: cutting it directly would show 50
    // hundredths, while 1510 milliseconds show 51.
    const std::int64_t milliseconds = std::llround(held * 1000.0);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(milliseconds / 60000), static_cast<long long>(milliseconds / 1000 % 60),
        static_cast<long long>(milliseconds % 1000 / 10));
    return text;
}

System::String* TimeFormatter::Format(float seconds)
{
    return System::String::New(FormatText(seconds).c_str());
}
}
