#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// The core library's GUID, time span, date with offset and URI, as far as script code reads,
// writes and compares them.
namespace System
{
// Sixteen bytes in the core library's order: a 32-bit, two 16-bit and eight 8-bit parts.
struct Guid
{
    DO2RUR_STRUCT(Guid)
    // The 32 hexadecimal digits alone ("N"), with hyphens ("D"), in braces ("B") or in
    // parentheses ("P"), in either letter case.
    static bool TryParse(String* text, Guid& result);
    // FormatException for a text of none of those forms.
    static Guid Parse(String* text);
    // The "D" form in lower case.
    String* ToString() const;
    bool IsEmpty() const;
    bool operator==(const Guid& other) const;

    DO2RUR_FIELD(Private, std::int32_t, _a)
    DO2RUR_FIELD(Private, std::int16_t, _b)
    DO2RUR_FIELD(Private, std::int16_t, _c)
    DO2RUR_FIELD(Private, std::uint8_t, _d)
    DO2RUR_FIELD(Private, std::uint8_t, _e)
    DO2RUR_FIELD(Private, std::uint8_t, _f)
    DO2RUR_FIELD(Private, std::uint8_t, _g)
    DO2RUR_FIELD(Private, std::uint8_t, _h)
    DO2RUR_FIELD(Private, std::uint8_t, _i)
    DO2RUR_FIELD(Private, std::uint8_t, _j)
    DO2RUR_FIELD(Private, std::uint8_t, _k)
    DO2RUR_END
};

// A 96-bit integer scaled by a power of ten from 0 to 28, with its sign: the core library's
// decimal, in its field order (flags with the scale in bits 16 to 23 and the sign in bit 31,
// then the high, low and middle 32 bits).
struct Decimal
{
    DO2RUR_STRUCT(Decimal)
    static constexpr std::int32_t kMaxScale = 28;
    static Decimal FromInt64(std::int64_t value);
    static Decimal FromUInt64(std::uint64_t value);
    // Rounded to 15 significant digits as the core library converts; OverflowException outside
    // the decimal's range or for a value that is not finite.
    static Decimal FromDouble(double value);
    // Invariant digits with an optional sign, point and exponent, white space around; digits
    // beyond 28 after the point are rounded. False for anything else or a value out of range.
    static bool TryParse(const std::string& text, Decimal& result);
    double ToDouble() const;
    // Invariant text: the digits, a point before the scale's last ones, a leading minus.
    String* ToString() const;
    std::string ToText() const;
    bool IsNegative() const { return (flags & static_cast<std::int32_t>(0x80000000u)) != 0; }
    std::int32_t Scale() const { return (flags >> 16) & 0xFF; }
    unsigned __int128 Mantissa() const;
    DO2RUR_FIELD(Private, std::int32_t, flags)
    DO2RUR_FIELD(Private, std::uint32_t, hi)
    DO2RUR_FIELD(Private, std::uint32_t, lo)
    DO2RUR_FIELD(Private, std::uint32_t, mid)
    DO2RUR_END
};

// A length of time in 100-nanosecond ticks.
struct TimeSpan
{
    DO2RUR_STRUCT(TimeSpan)
    static constexpr std::int64_t kTicksPerMillisecond = 10000;
    static TimeSpan FromTicks(std::int64_t ticks);
    // Rounded to the nearest whole millisecond; OverflowException outside the range of ticks,
    // ArgumentException for a value that is not a number.
    static TimeSpan FromSeconds(double seconds);
    std::int64_t get_Ticks() const { return _ticks; }
    double get_TotalSeconds() const;
    DO2RUR_FIELD(Private, std::int64_t, _ticks)
    DO2RUR_END
};

// A date and time of day with its offset from universal time, in minutes.
struct DateTimeOffset
{
    DO2RUR_STRUCT(DateTimeOffset)
    // The universal time given, offset 0.
    static DateTimeOffset FromUniversal(DateTime utc);
    static DateTimeOffset FromLocal(DateTime clock, std::int16_t offsetMinutes);
    DateTime get_UtcDateTime() const;
    std::int16_t get_OffsetMinutes() const { return _offsetMinutes; }
    DO2RUR_FIELD(Private, DateTime, _dateTime)
    DO2RUR_FIELD(Private, std::int16_t, _offsetMinutes)
    DO2RUR_END
};

enum class UriKind : std::int32_t
{
    RelativeOrAbsolute = 0,
    Absolute = 1,
    Relative = 2,
};

// A URI as its text: well formed when it is an absolute URI (a scheme, then the characters a
// URI may hold, every percent sign starting an escape) or a relative reference of those
// characters whose first segment holds no colon.
class Uri : public Object
{
    DO2RUR_CLASS(Uri, Object)
public:
    static bool IsWellFormedUriString(String* text, UriKind kind);
    // Null for a text that is not well formed of the kind.
    static bool TryCreate(String* text, UriKind kind, Uri*& result);
    String* ToString() override { return _string; }
    bool get_IsAbsoluteUri() const { return _absolute; }
    DO2RUR_FIELD(Private, String*, _string)
    DO2RUR_FIELD(Private, bool, _absolute)
    DO2RUR_END
};
} // namespace System
