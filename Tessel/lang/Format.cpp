/*
 * Expands message patterns such as "{0,00.00}" into text, independently of the process locale.
 * Format::format walks the pattern once, copies literal characters and hands each placeholder to
 * the Formattable it names, which reads its options from the same pattern string. Overflow is
 * reported through sizes: a result larger than the capacity means the text was cut, and the
 * std::string overload retries with a bigger buffer on that sign. A malformed placeholder throws a
 * FormatException whose message is itself built with a Format.
 */
#include "Tessel/lang/Format.h"

#include "Tessel/lang/Throwable.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace lang
{
namespace
{

// Returns the full length even when the text is cut, so the caller can detect overflow. "hello"
// with capacity 4 writes "hel" plus the NUL and returns 5; a length equal to the capacity also
// loses its last character to the NUL.
size_t copyText(char* out, size_t capacity, const char* text, size_t length)
{
    size_t n = length < capacity ? length : capacity;
    if (n)
        std::memcpy(out, text, n);
    if (length < capacity)
        out[length] = 0;
    else if (capacity != 0)
        out[capacity - 1] = 0;
    return length;
}

template<class Int>
Int saturate(double value)
{
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it is
    // handled first.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // The largest int64_t has no exact double and rounds up to 2^63, so the test must be >= to
    // keep that value out of the cast.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// Number text as the C library prints it in the "C" locale, whatever the process locale is.
size_t printNumber(char* text, size_t size, double value, char conversion, int width, int precision)
{
    char* end = text + size;
    std::to_chars_result result {};
    switch (conversion)
    {
    case 'x':
    case 'X':
    {
        // Out-of-range values wrap like a conversion through a wide integer.
        auto bits = static_cast<uint32_t>(saturate<int64_t>(value));
        // Only the low 32 bits are left here: -1 prints as "ffffffff", and 2^32 + 255 as "ff".
        result = std::to_chars(text, end, bits, 16);
        if (conversion == 'X')
            for (char* c = text; c < result.ptr; ++c)
                if (*c >= 'a' && *c <= 'f')
                    *c = static_cast<char>(*c - 'a' + 'A');
        break;
    }
    case 'd':
        result = std::to_chars(text, end, saturate<int32_t>(std::trunc(value)));
        break;
    case 'g':
        result = std::to_chars(text, end, value, std::chars_format::general, 6);
        break;
    default:
        result = std::to_chars(text, end, value, std::chars_format::fixed, precision);
        break;
    }
    auto length = static_cast<size_t>(result.ptr - text);
    // The width is a minimum for the whole text, with sign, point and decimals counted. Under
    // "00000.00" the width is 5 and 3.14159 gives "3.14", so one zero is added.
    if (conversion == 'f' && static_cast<size_t>(width) > length)
    {
        // "%0*.*f": zeros go between the sign and the digits; infinities and NaN get blanks.
        size_t pad = static_cast<size_t>(width) - length;
        bool finite = std::isfinite(value);
        size_t sign = (finite && text[0] == '-') ? 1 : 0;
        // The two ranges can overlap, hence memmove. At width 5, "-2.5" keeps its sign in place,
        // "2.5" moves one byte right and the gap is filled, giving "-02.5".
        std::memmove(text + sign + pad, text + sign, length - sign);
        std::memset(text + sign, finite ? '0' : ' ', pad);
        length += pad;
    }
    return length;
}

} // namespace

size_t Formattable::format(char* out, size_t capacity, const std::string& pattern, size_t specStart) const
{
    if (m_kind == EMPTY)
        return 0;
    if (m_kind == TEXT)
        return copyText(out, capacity, m_text.data(), m_text.size());

    // Zeros before the point add to the width, and zeros or '#' after it to the precision; '#'
    // before the point only selects fixed notation. The scan stops at the first conversion letter,
    // and unknown characters are ignored.
    bool point = false;
    bool integer = false;
    int width = 0;
    int precision = 0;
    char conversion = 0;
    for (size_t i = specStart; i < pattern.size() && pattern[i] != '}' && !conversion; ++i)
    {
        switch (pattern[i])
        {
        case '.':
            point = true;
            break;
        case '0':
            if (point)
            {
                ++precision;
            }
            else
            {
                ++width;
                integer = true;
            }
            break;
        case '#':
            if (point)
                ++precision;
            else
                integer = true;
            break;
        case 'x':
        case 'X':
        case 'd':
            conversion = pattern[i];
            break;
        case 'i':
            conversion = 'd';
            break;
        default:
            break;
        }
    }
    // "{0}" falls to 'g', while "{0,0}" gives 'f' without decimals.
    if (!conversion)
        conversion = (!integer && precision == 0) ? 'g' : 'f';

    // Fixed notation of a large double needs room for all its integral digits.
    std::vector<char> text(static_cast<size_t>(width) + static_cast<size_t>(precision) + 400);
    size_t length = printNumber(text.data(), text.size(), m_number, conversion, width, precision);
    return copyText(out, capacity, text.data(), length);
}

Format::Format(std::string pattern)
    : m_pattern(std::move(pattern)) {}

Format::Format(std::string pattern, const Formattable& a0)
    : m_pattern(std::move(pattern)), m_argumentCount(1)
{
    m_arguments[0] = a0;
}

Format::Format(std::string pattern, const Formattable& a0, const Formattable& a1)
    : m_pattern(std::move(pattern)), m_argumentCount(2)
{
    m_arguments[0] = a0;
    m_arguments[1] = a1;
}

Format::Format(std::string pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2)
    : m_pattern(std::move(pattern)), m_argumentCount(3)
{
    m_arguments[0] = a0;
    m_arguments[1] = a1;
    m_arguments[2] = a2;
}

Format::Format(std::string pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
    const Formattable& a3)
    : m_pattern(std::move(pattern)), m_argumentCount(4)
{
    m_arguments[0] = a0;
    m_arguments[1] = a1;
    m_arguments[2] = a2;
    m_arguments[3] = a3;
}

size_t Format::format(char* out, size_t capacity) const
{
    // There is no room even for the NUL, and out[capacity - 1] would lie outside the buffer. The
    // pattern is not examined, so a malformed one does not throw here.
    if (capacity == 0)
        return 1;
    const std::string& p = m_pattern;
    size_t pos = 0;
    bool escaped = false;
    size_t i = 0;
    while (i < p.size())
    {
        char c = p[i];
        if (c == '\\' && !escaped)
        {
            escaped = true;
            ++i;
            continue;
        }
        // A '{' that ends the pattern is taken literally, as is a '}' outside a placeholder.
        if (escaped || c != '{' || i + 1 == p.size())
        {
            out[pos++] = c;
            escaped = false;
            ++i;
        }
        else
        {
            size_t at = i + 1;
            size_t close = p.find('}', at);
            // The pattern travels as a text argument, so its own braces are not expanded again
            // while the message is built.
            if (close == std::string::npos)
                throw FormatException(Format("Failed to format \"{0}\", '}' not found after {1}", p, at));
            if (close == at)
                throw FormatException(Format("Failed to format \"{0}\", argument index not found at {1}", p, at));
            if (p[at] < '0' || p[at] > '9')
                throw FormatException(Format("Failed to format \"{0}\", digit expected at {1}", p, at));
            // A single digit keeps the index within the ten slots of m_arguments.
            int index = p[at] - '0';
            if (index >= m_argumentCount)
                throw FormatException(Format("Failed to format \"{0}\", invalid argument index at {1}", p, at));
            size_t optionsStart = (at + 1 < p.size() && p[at + 1] == ',') ? at + 2 : at + 1;
            pos += m_arguments[index].format(out + pos, capacity - pos, p, optionsStart);
            i = close + 1;
        }
        // The NUL no longer fits behind the text, so it replaces the last byte and the walk ends.
        // "ab" with capacity 1 stores 'a', overwrites it and returns 2; the rest of the pattern is
        // neither counted nor checked.
        if (pos >= capacity)
        {
            out[capacity - 1] = 0;
            return pos + 1;
        }
    }
    out[pos] = 0;
    return pos + 1;
}

std::string Format::format() const
{
    std::vector<char> buffer(512);
    size_t needed = format(buffer.data(), buffer.size());
    // A cut pass returns only a lower bound, so the size is tested again after each doubling. 2000
    // characters between "<" and ">" report 2002 at 512 and 1024 bytes, then 2003 at 2048.
    while (buffer.size() < needed)
    {
        buffer.resize(buffer.size() * 2);
        needed = format(buffer.data(), buffer.size());
    }
    return std::string(buffer.data(), needed - 1);
}

} // namespace lang
