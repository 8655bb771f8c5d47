/*
 * Packs a point in time and its kind into one 64-bit word, and converts between calendar dates,
 * the system clock and UTC. The low 62 bits hold ticks since 0001-01-01 and the top two the kind;
 * values are put together in FromTicks and taken apart by get_Ticks and get_Kind. Dates pass
 * through a day count from 1970, which kDaysToUnixEpoch shifts to year 1.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

#include <ctime>

namespace System
{

namespace
{

constexpr std::uint64_t kTicksMask = (std::uint64_t(1) << 62) - 1;
constexpr std::int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kDaysToUnixEpoch = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years are counted from March, so a leap day comes last: January 1970 becomes the eleventh
    // month of 1969.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // March 1 gives 0 and January 1 gives 306, since (153 * 10 + 2) / 5 is 306.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind)
{
    DateTime value {};
    value._dateData = (static_cast<std::uint64_t>(ticks) & kTicksMask) | (static_cast<std::uint64_t>(kind) << 62);
    return value;
}

DateTime DateTime::FromParts(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
    std::int32_t minute, std::int32_t second, DateTimeKind kind)
{
    // 0001-01-01 gives -719162 + 719162 = 0, so its midnight is tick 0.
    std::int64_t days = DaysFromCivil(year, month, day) + kDaysToUnixEpoch;
    std::int64_t seconds = hour * 3600 + minute * 60 + second;
    return FromTicks(days * kTicksPerDay + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::get_Now()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::time_t seconds = now.tv_sec;
    std::tm local {};
    const std::int64_t offsetSeconds = localtime_r(&seconds, &local) != nullptr ? static_cast<std::int64_t>(local.tm_gmtoff) : 0;
    const std::int64_t localSeconds = static_cast<std::int64_t>(now.tv_sec) + offsetSeconds + kDaysToUnixEpoch * 86400;
    return FromTicks(localSeconds * kTicksPerSecond + now.tv_nsec / 100, DateTimeKind::Local);
}

std::int64_t DateTime::get_Ticks() const { return static_cast<std::int64_t>(_dateData & kTicksMask); }

DateTimeKind DateTime::get_Kind() const { return static_cast<DateTimeKind>(_dateData >> 62); }

DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    // The clock time, read as local time: the offset is the one in force at that instant.
    const std::int64_t ticks = get_Ticks();
    const std::int64_t unixSeconds = ticks / kTicksPerSecond - kDaysToUnixEpoch * 86400;
    const std::time_t clock = static_cast<std::time_t>(unixSeconds);
    std::tm fields {};
    if (gmtime_r(&clock, &fields) == nullptr)
        return FromTicks(ticks, DateTimeKind::Utc);
    // gmtime_r only split the clock time into fields; mktime reads them as local time, and -1 lets
    // it work out whether daylight saving applies.
    fields.tm_isdst = -1;
    const std::time_t instant = mktime(&fields);
    if (instant == static_cast<std::time_t>(-1) && unixSeconds != -1)
        return FromTicks(ticks, DateTimeKind::Utc);
    // Two hours ahead of UTC, a 12:00 clock gives the instant 10:00 and an offset of 7200.
    // Subtracting it from the ticks keeps the fraction of a second that unixSeconds dropped.
    const std::int64_t offsetSeconds = unixSeconds - static_cast<std::int64_t>(instant);
    return FromTicks(ticks - offsetSeconds * kTicksPerSecond, DateTimeKind::Utc);
}

bool DateTime::Equals(Object* other) const
{
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    // Only ticks are compared, so equal clock times of different kinds are equal.
    return static_cast<const DateTime*>(do2rur_object_unbox(other))->get_Ticks() == get_Ticks();
}

} // namespace System
