/*
 * Turns dates into text and back by format patterns, fills numbered placeholders in messages, and
 * reads text files into managed strings. Dates go through a plain calendar record: formatting
 * splits a tick count into it, and parsing fills it from the text, checks it and converts it to
 * ticks. Both directions walk the pattern one run of equal letters at a time, so they must agree
 * on what each letter means. The message filler gets the text of each argument from the same
 * helper that turns single values into text, and the file reader leaves byte order marks to the
 * decoder.
 */
#include "Scripts/Game/Backend/Client/BackendUtil.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

namespace Cobblecart
{
// The order matters twice: ParseDateExact takes the first format that fits, and NowText and
// UtcNowText pick entries 9 and 2 by position, so an entry inserted before those changes what they
// write.
const char* const BackendUtil::DateFormats[kDateFormatCount] = {
    "yyyy-MM-ddTHH:mm:ss.FFFFFFZ",
    "yyyy-MM-ddTHH:mm:ss.FFFFZ",
    "yyyy-MM-ddTHH:mm:ss.FFFZ",
    "yyyy-MM-ddTHH:mm:ss.FFZ",
    "yyyy-MM-ddTHH:mm:ssZ",
    "yyyy-MM-dd HH:mm:ssZ",
    "yyyy-MM-dd HH:mm:ss.FFFFFF",
    "yyyy-MM-dd HH:mm:ss.FFFF",
    "yyyy-MM-dd HH:mm:ss.FFF",
    "yyyy-MM-dd HH:mm:ss.fff",
    "yyyy-MM-dd HH:mm:ss",
    "yyyy-MM-ddTHH:mm:ss.FFFFFFF",
    "yyyy-MM-ddTHH:mm:ss",
    "yyyy-MM-dd",
    "MM/dd/yyyy HH:mm:ss",
};

namespace
{
// 86,400 seconds of ten million ticks each; it has to agree with kTicksPerSecond, which Split uses
// to cut up the rest of the day.
constexpr std::int64_t kTicksPerDay = 864000000000LL;

// The defaults stand for what a format leaves out: "yyyy-MM-dd" sets no time fields, so the result
// is midnight.
struct Parts
{
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0; // 100-nanosecond units
};

// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Counts whole days from 1 January of year 1 and takes off years, then months, until the rest
// fits. For 31 days, January takes all 31 and leaves 0, which gives 1 February of year 1; the day
// is the zero-based rest plus one.
Parts Split(std::int64_t ticks)
{
    Parts p;
    std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    p.fraction = rest % System::DateTime::kTicksPerSecond;
    std::int64_t seconds = rest / System::DateTime::kTicksPerSecond;
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    int y = 1;
    while (true)
    {
        const int inYear = IsLeap(y) ? 366 : 365;
        if (days < inYear)
            break;
        days -= inYear;
        ++y;
    }
    int m = 1;
    while (days >= DaysInMonth(y, m))
        days -= DaysInMonth(y, m++);
    p.year = y;
    p.month = m;
    p.day = static_cast<int>(days) + 1;
    return p;
}

// The length of the run of equal characters starting at the given place. It is at least 1 while
// that place lies inside the format, which is what moves the callers' loops forward.
int Run(const std::string& format, std::size_t at)
{
    std::size_t end = at;
    while (end < format.size() && format[end] == format[at])
        ++end;
    return static_cast<int>(end - at);
}

// Pads with zeros up to the given width but does not cut: 7 in two digits gives "07", while 2024
// in two digits would stay "2024".
void AppendNumber(std::string& out, std::int64_t value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(value));
    out += text;
}

// Stops at the maximum even if more digits follow, leaving them to the next part of the format.
// The position moves on even when too few digits were found, so a caller has to give up on false.
bool ReadDigits(const std::string& text, std::size_t& at, int minimum, int maximum, std::int64_t& value)
{
    value = 0;
    int n = 0;
    while (n < maximum && at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++n;
    }
    return n >= minimum;
}

// Matches the whole text against one format. On false the parts may be half filled and must not be
// used.
bool ParseOne(const std::string& text, const std::string& format, Parts& p, bool& utcMark)
{
    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size();)
    {
        const char c = format[f];
        const int n = Run(format, f);
        std::int64_t v = 0;
        switch (c)
        {
        case 'y':
            if (!ReadDigits(text, t, n, n < 4 ? 2 : n, v))
                return false;
            p.year = static_cast<int>(v);
            break;
        case 'M':
            if (!ReadDigits(text, t, n, 2, v))
                return false;
            p.month = static_cast<int>(v);
            break;
        case 'd':
            if (!ReadDigits(text, t, n, 2, v))
                return false;
            p.day = static_cast<int>(v);
            break;
        case 'H':
            if (!ReadDigits(text, t, n, 2, v))
                return false;
            p.hour = static_cast<int>(v);
            break;
        case 'm':
            if (!ReadDigits(text, t, n, 2, v))
                return false;
            p.minute = static_cast<int>(v);
            break;
        case 's':
            if (!ReadDigits(text, t, n, 2, v))
                return false;
            p.second = static_cast<int>(v);
            break;
        case 'f':
        case 'F':
        {
            const std::size_t start = t;
            if (!ReadDigits(text, t, c == 'f' ? n : 0, n, v))
                return false;
            // Scales the digits read to seven places, since the fraction counts ticks: ".5" reads
            // one digit and becomes 5,000,000, half a second. With no digits the value stays 0.
            for (std::size_t i = t - start; i < 7; ++i)
                v *= 10;
            p.fraction = v;
            break;
        }
        case '.':
            // Before an F fraction the point is optional, as the fraction is.
            if (f + 1 < format.size() && format[f + 1] == 'F' && (t >= text.size() || text[t] != '.'))
            {
                // Steps over the point and the whole F run without consuming text, so "07:08:09Z"
                // also fits a format ending in "ss.FFFFFFZ". The continue is needed because the
                // format position has already been moved.
                f += 1;
                f += static_cast<std::size_t>(Run(format, f));
                continue;
            }
            [[fallthrough]];
        default:
            for (int i = 0; i < n; ++i)
            {
                if (t >= text.size() || text[t] != c)
                    return false;
                ++t;
            }
            if (c == 'Z')
                utcMark = true;
            break;
        }
        f += static_cast<std::size_t>(n);
    }
    // Text left over is a mismatch. The month is checked before DaysInMonth uses it as an array
    // index, and the day is held against the real month, so 2023-02-29 fails where 2024-02-29
    // passes.
    return t == text.size() && p.month >= 1 && p.month <= 12 && p.day >= 1 && p.year >= 1 && p.year <= 9999 && p.day <= DaysInMonth(p.year, p.month) &&
           p.hour < 24 && p.minute < 60 && p.second < 60;
}
}

// Writes the clock fields as they stand, without converting time zones; characters without a
// meaning here, "T" and "Z" among them, are copied literally.
System::String* BackendUtil::FormatDate(System::DateTime value, const char* formatText)
{
    const Parts p = Split(value.get_Ticks());
    const std::string format = formatText;
    std::string out;
    for (std::size_t f = 0; f < format.size();)
    {
        const char c = format[f];
        const int n = Run(format, f);
        switch (c)
        {
        case 'y': AppendNumber(out, n < 3 ? p.year % 100 : p.year, n); break;
        case 'M': AppendNumber(out, p.month, n); break;
        case 'd': AppendNumber(out, p.day, n); break;
        case 'H': AppendNumber(out, p.hour, n); break;
        case 'm': AppendNumber(out, p.minute, n); break;
        case 's': AppendNumber(out, p.second, n); break;
        case 'f':
        case 'F':
        {
            // Drops the places the format has no room for, without rounding: 1,239,999 ticks with
            // three places gives "123". Padding keeps leading zeros, so 50,000 ticks gives "005".
            std::int64_t digits = p.fraction;
            for (int i = n; i < 7; ++i)
                digits /= 10;
            std::string fraction;
            AppendNumber(fraction, digits, n);
            if (c == 'F')
            {
                // F drops trailing zeros where f keeps them: a fraction of "120" becomes "12", and
                // "000" becomes empty.
                while (!fraction.empty() && fraction.back() == '0')
                    fraction.pop_back();
                // An empty F fraction takes the point before it along.
                if (fraction.empty() && !out.empty() && out.back() == '.')
                    out.pop_back();
            }
            out += fraction;
            break;
        }
        default: out.append(static_cast<std::size_t>(n), c); break;
        }
        f += static_cast<std::size_t>(n);
    }
    return System::String::New(out.c_str());
}

// Tries the formats in order and returns at the first match. Null text or no match gives false and
// leaves the result untouched.
bool BackendUtil::ParseDateExact(System::String* text, const char* const* formats, std::int32_t count, std::int32_t styles, System::DateTime& result)
{
    if (text == nullptr)
        return false;
    const std::string utf8 = text->ToUtf8();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Fresh for each format, so that fields set by a failed attempt don't leak into the next
        // one.
        Parts p;
        bool utcMark = false;
        if (!ParseOne(utf8, formats[i], p, utcMark))
            continue;
        const System::DateTime whole = System::DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, System::DateTimeKind::Unspecified);
        const std::int64_t ticks = whole.get_Ticks() + p.fraction;
        // A plain "Z" in a custom format is a literal; the styles decide the kind.
        const bool universal = (styles & 16) != 0 || ((styles & 128) != 0 && utcMark);
        // Only the kind changes, not the clock time: with style 128, "07:08:09Z" becomes 07:08:09
        // Utc, and the same text without the "Z" stays Unspecified. Style 16 gives Utc in both
        // cases.
        result = System::DateTime::FromTicks(ticks, universal ? System::DateTimeKind::Utc : System::DateTimeKind::Unspecified);
        return true;
    }
    return false;
}

BackendJsonMapper* BackendUtil::get_ApiSerializerStrategy() { return SimpleJsonInstance::get_ApiSerializerStrategy(); }

// Local time with exactly three decimals, so trailing zeros stay.
System::String* BackendUtil::NowText() { return FormatDate(System::DateTime::get_Now(), DateFormats[9]); }

// The conversion has to come first, because FormatDate writes the "Z" as a mere letter. Trailing
// zeros go, so the length varies: 9.120 seconds ends in "09.12Z", 9 seconds sharp in "09Z".
System::String* BackendUtil::UtcNowText() { return FormatDate(System::DateTime::get_Now().ToUniversalTime(), DateFormats[2]); }

// Replaces {0}, {1} and so on with the arguments' text; doubled braces stand for single ones. With
// an empty argument array the format comes back as the same object, so doubled braces stay doubled
// and a null format gives null instead of an exception.
System::String* BackendUtil::FormatMessage(System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (args == nullptr)
        plat::do2rur::RaiseNullReference();
    if (args->Length() == 0)
        return format;
    if (format == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: format"));
    const std::u16string in(format->Chars(), static_cast<std::size_t>(format->length));
    std::u16string out;
    // The code after each call relies on this not returning.
    auto bad = [] { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", "Input string was not in a correct format.")); };
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const char16_t c = in[i];
        if (c == u'}')
        {
            if (i + 1 < in.size() && in[i + 1] == u'}')
            {
                out.push_back(u'}');
                ++i;
                continue;
            }
            bad();
        }
        if (c != u'{')
        {
            out.push_back(c);
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == u'{')
        {
            out.push_back(u'{');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::int64_t index = 0;
        const std::size_t digits = j;
        while (j < in.size() && in[j] >= u'0' && in[j] <= u'9')
            index = index * 10 + (in[j++] - u'0');
        // Only plain digits between the braces are accepted: "{}", "{0,5}" and "{0:x}" all throw,
        // as does an index past the last argument.
        if (j == digits || j >= in.size() || in[j] != u'}' || index >= args->Length())
            bad();
        // A null argument has null text and adds nothing to the message.
        if (System::String* piece = ValueText(args->Data()[index]))
            out.append(piece->Chars(), static_cast<std::size_t>(piece->length));
        // Leaves the position on the closing brace, which the loop's own step then passes.
        i = j;
    }
    return System::String::NewUtf16(out.data(), static_cast<std::int32_t>(out.size()));
}

// Reads in binary mode so that DecodeText gets the bytes unchanged, marks included. A file that
// can't be opened for another reason is also reported as not found.
System::String* BackendUtil::ReadAllText(System::String* path)
{
    if (path == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: path"));
    std::ifstream file(path->ToUtf8(), std::ios::binary);
    if (!file)
    {
        const std::string message = "Could not find file \"" + path->ToUtf8() + "\"";
        plat::do2rur::Throw(plat::do2rur::New<BackendFileNotFoundException>(System::String::New(message.c_str())));
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodeText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Null stays null and a string is returned as the same object. Booleans are read straight from the
// boxed data and written with a capital, and numbers take the JSON codec's form.
System::String* BackendUtil::ValueText(System::Object* value)
{
    if (value == nullptr)
        return nullptr;
    if (auto* text = plat::do2rur::As<System::String>(value))
        return text;
    if (value->do2rurClass == plat::do2rur::ClassOf<bool>())
        return System::String::New(*reinterpret_cast<bool*>(reinterpret_cast<char*>(value) + plat::do2rur::layout::kBoxDataOffset) ? "True" : "False");
    if (JsonCodec::IsNumericKind(value->do2rurClass))
        return JsonCodec::Serialize(value, nullptr);
    return value->ToString();
}

// A UTF-16 mark picks the byte order and a UTF-8 mark is skipped; none of them ends up in the
// text.
System::String* BackendUtil::DecodeText(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    {
        const bool little = data[0] == 0xFF;
        std::u16string units;
        // Starts behind the mark and takes whole pairs, so an odd last byte is dropped. After FF
        // FE, the bytes 41 00 give 0x0041, "A".
        for (std::size_t i = 2; i + 1 < size; i += 2)
            units.push_back(static_cast<char16_t>(little ? data[i] | (data[i + 1] << 8) : (data[i] << 8) | data[i + 1]));
        return System::String::NewUtf16(units.data(), static_cast<std::int32_t>(units.size()));
    }
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    {
        data += 3;
        size -= 3;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    return System::String::New(text.c_str());
}
}
