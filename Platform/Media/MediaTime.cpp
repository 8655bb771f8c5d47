#include "Platform/Media/MediaTime.h"

#include <cmath>
#include <limits>

namespace plat
{
MediaTime MediaTime::Make(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return Invalid();
    return MediaTime {value, timescale, kValid, 0};
}

MediaTime MediaTime::FromSeconds(double seconds, int32_t timescale)
{
    if (std::isnan(seconds) || timescale <= 0)
        return Invalid();
    if (std::isinf(seconds))
        return seconds > 0 ? PositiveInfinity() : NegativeInfinity();
    double scaled = std::round(seconds * timescale);
    if (std::fabs(scaled) >= 9.2e18)
        return seconds > 0 ? PositiveInfinity() : NegativeInfinity();
    MediaTime time = Make(static_cast<int64_t>(scaled), timescale);
    if (scaled != seconds * timescale)
        time.flags |= kHasBeenRounded;
    return time;
}

double MediaTime::Seconds() const
{
    if (!IsValid() || (flags & kIndefinite))
        return std::numeric_limits<double>::quiet_NaN();
    if (flags & kPositiveInfinity)
        return std::numeric_limits<double>::infinity();
    if (flags & kNegativeInfinity)
        return -std::numeric_limits<double>::infinity();
    return static_cast<double>(value) / timescale;
}

int Compare(const MediaTime& a, const MediaTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid() ? 0 : (a.IsValid() ? 1 : -1);
    double x = a.Seconds(), y = b.Seconds();
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
    if (a.IsNumeric() && b.IsNumeric())
    {
        // Exact for equal timescales, which is the common case.
        if (a.timescale == b.timescale)
            return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
        __int128 l = static_cast<__int128>(a.value) * b.timescale;
        __int128 r = static_cast<__int128>(b.value) * a.timescale;
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

MediaTime MultiplyByFloat(const MediaTime& time, double factor)
{
    if (!time.IsNumeric())
        return time;
    return MediaTime::FromSeconds(time.Seconds() * factor, time.timescale);
}

MediaTime Multiply(const MediaTime& time, int32_t factor)
{
    if (!time.IsNumeric())
        return time;
    int64_t product = 0;
    if (__builtin_mul_overflow(time.value, static_cast<int64_t>(factor), &product))
        return MediaTime::Invalid();
    MediaTime result = time;
    result.value = product;
    return result;
}

MediaTime Add(const MediaTime& a, const MediaTime& b)
{
    if (!a.IsNumeric() || !b.IsNumeric())
        return !a.IsValid() ? a : (!b.IsValid() ? b : (a.IsNumeric() ? b : a));
    if (a.timescale == b.timescale)
        return MediaTime::Make(a.value + b.value, a.timescale);
    return MediaTime::FromSeconds(a.Seconds() + b.Seconds(), a.timescale > b.timescale ? a.timescale : b.timescale);
}
}
