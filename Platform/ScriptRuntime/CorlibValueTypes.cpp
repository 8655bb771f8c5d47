/*
 * Implements the script-visible GUID, decimal, time span, date with offset and URI on top of small
 * text and integer helpers. Text is checked in full before it is converted: GuidDigits reduces a
 * GUID to 32 plain digits that HexValue then reads, and the URI predicates decide whether a Uri
 * object is created. Decimals built from text, floats or signed integers end in MakeDecimal, which
 * fits mantissa and scale into range and writes the stored layout. The Try functions report bad
 * text by returning false with the result cleared, while Guid::Parse and the floating-point
 * conversions raise script exceptions.
 */
#include "Platform/ScriptRuntime/CorlibValueTypes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace System
{
namespace
{
// Gives 0 to 15, or -1 for a character that is no hexadecimal digit, so callers test the sign.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 32 digits of a GUID text in one of its four forms, or an empty text.
std::string GuidDigits(std::string text)
{
    const auto trimmed = [](std::string& t) {
        const auto first = t.find_first_not_of(" \t\r\n");
        const auto last = t.find_last_not_of(" \t\r\n");
        t = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    };
    trimmed(text);
    // Only a matching pair is stripped. A text such as "{...)" keeps its 38 characters and then
    // fits neither accepted length.
    if (text.size() == 38 && ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')')))
        text = text.substr(1, 36);
    std::string digits;
    if (text.size() == 36)
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            // Fails both ways: a hyphen missing from one of its four places, and a hyphen standing
            // anywhere else. Length 36 less the four hyphens leaves the 32 digits.
            if (hyphen != (text[i] == '-'))
                return {};
            if (!hyphen)
                digits += text[i];
        }
    }
    else if (text.size() == 32)
        digits = text;
    for (char c : digits)
        if (HexDigit(c) < 0)
            return {};
    return digits.size() == 32 ? digits : std::string();
}

// The digits must have been checked already, since the -1 of HexDigit would set every bit of the
// value. Each digit shifts in four bits, so up to 16 digits fit.
std::uint64_t HexValue(const std::string& digits, size_t from, size_t count)
{
    std::uint64_t value = 0;
    for (size_t i = from; i < from + count; ++i)
        value = value << 4 | static_cast<std::uint64_t>(HexDigit(digits[i]));
    return value;
}

// Compares ASCII ranges directly, so the result does not depend on the locale and a negative char
// is simply refused.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters a URI may hold unescaped (unreserved, reserved), and percent escapes.
bool UriCharactersValid(const std::string& text)
{
    static const char* const kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '%')
        {
            // Both digits must lie inside the text. In "bad%2" the sign is at index 3 of 5
            // characters, and 3 + 2 >= 5 refuses it.
            if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        // Bytes of non-ASCII UTF-8 text are refused here, so such characters have to arrive
        // percent-escaped.
        if (!IsAlpha(c) && !IsDigit(c) && std::strchr(kAllowed, c) == nullptr)
            return false;
    }
    return true;
}

// The length of the scheme before the text's first colon, or 0 when it has none.
size_t SchemeLength(const std::string& text)
{
    if (text.empty() || !IsAlpha(text[0]))
        return 0;
    size_t i = 1;
    while (i < text.size() && (IsAlpha(text[i]) || IsDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    // The run of scheme characters must end exactly at a colon: "mailto:x" gives 6, while
    // "levels/cave" stops at the slash and gives 0.
    return i < text.size() && text[i] == ':' ? i : 0;
}

bool IsAbsoluteUri(const std::string& text)
{
    const size_t scheme = SchemeLength(text);
    // Something must follow the colon, so "a:" is not absolute. Its colon keeps it from being
    // relative as well.
    return scheme > 0 && text.size() > scheme + 1 && UriCharactersValid(text);
}

bool IsRelativeUri(const std::string& text)
{
    if (!UriCharactersValid(text))
        return false;
    // A colon in the first segment would make it read as a scheme.
    const size_t segmentEnd = text.find_first_of("/?#");
    // Without a delimiter segmentEnd is npos and the whole text counts as the first segment.
    // "/path?q=a:b" passes because its first segment is empty.
    return text.substr(0, segmentEnd).find(':') == std::string::npos;
}
using Wide = unsigned __int128;
// Exclusive bound: a mantissa has 96 bits, so the largest is 2^96 - 1.
constexpr Wide kMantissaLimit = Wide(1) << 96;

[[noreturn]] void RaiseDecimalOverflow()
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "OverflowException", "Value was either too large or too small for a Decimal."));
}

// The decimal of a mantissa and scale, rounding away digits (half away from zero) until both fit.
bool MakeDecimal(bool negative, Wide mantissa, int scale, bool, Decimal& result)
{
    // Each pass drops one digit and lowers the scale by one. Mantissa 15 at scale 29 becomes 2 at
    // scale 28. At scale 0 an oversized mantissa has no fraction digits left to give up, so the
    // loop stops and the check below refuses it.
    while (scale > Decimal::kMaxScale || (mantissa >= kMantissaLimit && scale > 0))
    {
        const Wide rest = mantissa % 10;
        mantissa = mantissa / 10 + (rest >= 5 ? 1 : 0);
        --scale;
    }
    if (mantissa >= kMantissaLimit || scale < 0)
        return false;
    Decimal made {};
    std::memset(&made, 0, sizeof made);
    const std::uint32_t parts[3] = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32), static_cast<std::uint32_t>(mantissa >> 64)};
    std::int32_t flags = scale << 16;
    // Zero gets no sign, so "-0" is stored and written as "0". A negative value of scale 2 has the
    // flags 0x80020000.
    if (negative && mantissa != 0)
        flags |= static_cast<std::int32_t>(0x80000000u);
    // Field order: flags, hi, lo, mid.
    std::memcpy(reinterpret_cast<char*>(&made), &flags, 4);
    // The parts array runs low, middle, high, but the struct stores high, low, middle. These byte
    // offsets must follow the order in which the fields are declared, so reordering the fields
    // means changing them too.
    std::memcpy(reinterpret_cast<char*>(&made) + 4, &parts[2], 4);
    std::memcpy(reinterpret_cast<char*>(&made) + 8, &parts[0], 4);
    std::memcpy(reinterpret_cast<char*>(&made) + 12, &parts[1], 4);
    result = made;
    return true;
}
} // namespace

Decimal Decimal::FromInt64(std::int64_t value)
{
    Decimal result {};
    // Negating in unsigned arithmetic keeps INT64_MIN defined: it gives 2^63, which has no signed
    // 64-bit counterpart. A 64-bit magnitude at scale 0 fits the mantissa, so the returned flag
    // need not be checked.
    const Wide magnitude = value < 0 ? Wide(0 - static_cast<std::uint64_t>(value)) : Wide(static_cast<std::uint64_t>(value));
    MakeDecimal(value < 0, magnitude, 0, false, result);
    return result;
}

Decimal Decimal::FromUInt64(std::uint64_t value)
{
    Decimal result {};
    std::memset(&result, 0, sizeof result);
    const std::uint32_t low = static_cast<std::uint32_t>(value);
    const std::uint32_t middle = static_cast<std::uint32_t>(value >> 32);
    // The value fills the low and middle words at offsets 8 and 12. The cleared flags and high
    // word stand for scale 0, a positive sign and nothing above 64 bits.
    std::memcpy(reinterpret_cast<char*>(&result) + 8, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&result) + 12, &middle, 4);
    return result;
}

Decimal Decimal::FromDouble(double value)
{
    // The bound is 2^96 as a double. Infinity and NaN are stopped first, because a NaN would pass
    // the comparison.
    if (!std::isfinite(value) || std::fabs(value) >= 7.9228162514264338e28)
        RaiseDecimalOverflow();
    char text[64];
    // One digit before the point and fourteen after it make fifteen significant digits. 0.1
    // becomes "1.00000000000000e-01", which parses to mantissa 10^14 at scale 15.
    std::snprintf(text, sizeof text, "%.14e", value);
    Decimal parsed {};
    if (!TryParse(text, parsed))
        RaiseDecimalOverflow();
    // Without the trailing zeros of the fifteen digits.
    Wide mantissa = parsed.Mantissa();
    int scale = parsed.Scale();
    // For 0.1 this strips fourteen zeros down to mantissa 1 at scale 1. Stopping at scale 0
    // protects zeros of the whole number, so 250 stays 250.
    while (scale > 0 && mantissa % 10 == 0)
    {
        mantissa /= 10;
        --scale;
    }
    Decimal result {};
    MakeDecimal(parsed.IsNegative(), mantissa, scale, false, result);
    return result;
}

bool Decimal::TryParse(const std::string& input, Decimal& result)
{
    // Cleared before any check, so each refusal leaves zero in the result.
    result = Decimal {};
    const auto first = input.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const std::string text = input.substr(first, input.find_last_not_of(" \t\r\n") - first + 1);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    long long integerDigits = -1;
    // A second point ends the loop and is then refused as trailing text. For "12.50" the digits
    // are "1250" and integerDigits is 2.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && integerDigits < 0)); ++i)
    {
        if (text[i] == '.')
            integerDigits = static_cast<long long>(digits.size());
        else
            digits += text[i];
    }
    if (digits.empty())
        return false;
    if (integerDigits < 0)
        integerDigits = static_cast<long long>(digits.size());
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            exponentNegative = text[i++] == '-';
        if (i >= text.size() || !IsDigit(text[i]))
            return false;
        // Capping at 100000 keeps a very long exponent from overflowing, and it is still far
        // outside what a decimal can hold.
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000LL);
        exponent = exponentNegative ? -exponent : exponent;
    }
    if (i != text.size())
        return false;
    // The value is digits x 10^power; leading zeros change nothing, digits past the 30th only
    // round the last one kept.
    long long power = integerDigits - static_cast<long long>(digits.size()) + exponent;
    // Stripping leading zeros leaves the power alone, because the power counts from the last
    // digit. "1.5E-2" has digits "15" and power 1 - 2 - 2 = -3.
    const auto nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? std::string("0") : digits.substr(nonZero);
    bool roundUp = false;
    if (digits.size() > 30)
    {
        // Index 30 is the first digit dropped. Each dropped digit raises the power by one, and the
        // 30 that stay are below 10^30 and so fit in 128 bits.
        roundUp = digits[30] >= '5';
        power += static_cast<long long>(digits.size()) - 30;
        digits.resize(30);
    }
    Wide mantissa = 0;
    for (char d : digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(d - '0');
    mantissa += roundUp ? 1 : 0;
    // Zero keeps the scale it was written with, up to 28, so "0.00" is read with scale 2.
    if (mantissa == 0)
        power = std::max(power, -static_cast<long long>(kMaxScale));
    for (; power > 0; --power)
    {
        // Checking before multiplying keeps the product below 10 x 2^96, which fits in 128 bits. A
        // product that ends up over the limit is refused by MakeDecimal.
        if (mantissa >= kMantissaLimit)
            return false;
        mantissa *= 10;
    }
    // With at most about 30 digits, such a value is far below the smallest decimal step, so it
    // becomes zero without running the long rounding loop.
    if (-power > 1000)
        return MakeDecimal(negative, 0, 0, false, result);
    return MakeDecimal(negative, mantissa, static_cast<int>(-power), false, result);
}

Wide Decimal::Mantissa() const
{
    return Wide(hi) << 64 | Wide(mid) << 32 | Wide(lo);
}

std::string Decimal::ToText() const
{
    Wide mantissa = Mantissa();
    std::string digits;
    // The loop body runs at least once, so a zero mantissa still yields one digit.
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mantissa % 10)));
        mantissa /= 10;
    } while (mantissa != 0);
    const int scale = Scale();
    // Pads until a digit stands before the point: 15 at scale 3 grows to "0015", and the point
    // goes in three from the end to give "0.015".
    while (static_cast<int>(digits.size()) <= scale)
        digits.insert(digits.begin(), '0');
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    return IsNegative() ? "-" + digits : digits;
}

String* Decimal::ToString() const { return String::New(ToText().c_str()); }

double Decimal::ToDouble() const { return std::strtod(ToText().c_str(), nullptr); }

bool Guid::TryParse(String* text, Guid& result)
{
    result = Guid {};
    if (text == nullptr)
        return false;
    const std::string digits = GuidDigits(text->ToUtf8());
    if (digits.empty())
        return false;
    // Values above the signed range wrap to negative numbers with the same bits; ToString casts
    // them back to unsigned.
    result._a = static_cast<std::int32_t>(HexValue(digits, 0, 8));
    result._b = static_cast<std::int16_t>(HexValue(digits, 8, 4));
    result._c = static_cast<std::int16_t>(HexValue(digits, 12, 4));
    std::uint8_t* tail[] = {&result._d, &result._e, &result._f, &result._g, &result._h, &result._i, &result._j, &result._k};
    // The last 16 digits fill the eight single bytes in order, two digits each, starting at digits
    // 16 and 17 for _d.
    for (size_t i = 0; i < 8; ++i)
        *tail[i] = static_cast<std::uint8_t>(HexValue(digits, 16 + 2 * i, 2));
    return true;
}

Guid Guid::Parse(String* text)
{
    // Null is tested here because TryParse answers false for it, which would end in the
    // FormatException below.
    if (text == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: input"));
    Guid result {};
    if (!TryParse(text, result))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", "Unrecognized Guid format."));
    return result;
}

String* Guid::ToString() const
{
    char text[37];
    // The unsigned casts matter: a negative 16-bit part would be promoted to int with its sign,
    // and %04x would then print eight digits instead of four.
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<std::uint32_t>(_a),
        static_cast<std::uint16_t>(_b), static_cast<std::uint16_t>(_c), _d, _e, _f, _g, _h, _i, _j, _k);
    return String::New(text);
}

bool Guid::IsEmpty() const { return *this == Guid {}; }

bool Guid::operator==(const Guid& other) const
{
    return _a == other._a && _b == other._b && _c == other._c && _d == other._d && _e == other._e && _f == other._f && _g == other._g &&
           _h == other._h && _i == other._i && _j == other._j && _k == other._k;
}

TimeSpan TimeSpan::FromTicks(std::int64_t ticks)
{
    TimeSpan span {};
    span._ticks = ticks;
    return span;
}

TimeSpan TimeSpan::FromSeconds(double seconds)
{
    // NaN needs its own test, since both range comparisons below are false for it. Infinity is
    // caught by those comparisons.
    if (std::isnan(seconds))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "TimeSpan does not accept floating point Not-a-Number values."));
    const double milliseconds = std::round(seconds * 1000.0);
    // The bound is in whole milliseconds, so multiplying an accepted value by the ticks per
    // millisecond stays within 64 bits.
    const double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / kTicksPerMillisecond);
    if (milliseconds > limit || milliseconds < -limit)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "OverflowException", "TimeSpan overflowed because the duration is too long."));
    return FromTicks(static_cast<std::int64_t>(milliseconds) * kTicksPerMillisecond);
}

double TimeSpan::get_TotalSeconds() const { return static_cast<double>(_ticks) / static_cast<double>(DateTime::kTicksPerSecond); }

DateTimeOffset DateTimeOffset::FromUniversal(DateTime utc)
{
    DateTimeOffset value {};
    value._dateTime = DateTime::FromTicks(utc.ToUniversalTime().get_Ticks(), DateTimeKind::Utc);
    return value;
}

DateTimeOffset DateTimeOffset::FromLocal(DateTime clock, std::int16_t offsetMinutes)
{
    DateTimeOffset value {};
    // Universal time is the clock less its offset: 14:30 at 120 minutes is stored as 12:30. Only
    // the clock's ticks are used; its kind is not consulted.
    value._dateTime = DateTime::FromTicks(clock.get_Ticks() - static_cast<std::int64_t>(offsetMinutes) * 60 * DateTime::kTicksPerSecond, DateTimeKind::Utc);
    value._offsetMinutes = offsetMinutes;
    return value;
}

DateTime DateTimeOffset::get_UtcDateTime() const { return DateTime::FromTicks(_dateTime.get_Ticks(), DateTimeKind::Utc); }

bool Uri::IsWellFormedUriString(String* text, UriKind kind)
{
    if (text == nullptr)
        return false;
    const std::string value = text->ToUtf8();
    switch (kind)
    {
    case UriKind::Absolute:
        return IsAbsoluteUri(value);
    case UriKind::Relative:
        return !IsAbsoluteUri(value) && IsRelativeUri(value);
    default:
        return IsAbsoluteUri(value) || IsRelativeUri(value);
    }
}

bool Uri::TryCreate(String* text, UriKind kind, Uri*& result)
{
    result = nullptr;
    // A null text is refused here too, which makes the uses of text below valid.
    if (!IsWellFormedUriString(text, kind))
        return false;
    result = plat::do2rur::New<Uri>();
    result->_string = text;
    // Worked out from the text rather than from kind, because RelativeOrAbsolute accepts either
    // sort.
    result->_absolute = IsAbsoluteUri(text->ToUtf8());
    return true;
}
} // namespace System
