/*
 * Turns JSON text into a JSON tree, or throws JSON::ParseError with a reason, a line and an
 * excerpt. Text that opens with a bracket or brace is read twice: the first pass follows the
 * nesting and counts the elements of the containers, and the second builds the values, reserving
 * room from those counts. The second pass is a loop over a state and a stack of open containers,
 * so deep nesting costs heap memory rather than call stack. Other text must be one scalar with
 * only whitespace around it. The scalar readers share the cursor m_at: they expect it on the first
 * byte of the value and leave it just past the last.
 */
#include "Tessel/util/JSON.h"

#include "Platform/Core/values/Utf.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace util
{
namespace
{

const char* const MESSAGE = "Parsing JSON failed!\nReason: {0}\nInput: \"{2}\" on line {1}";

// Tests the four JSON whitespace bytes directly, so the process locale has no say in it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A number token runs up to one of these bytes and nothing else ends it, so 12:3 is taken as a
// single token and rejected as a number instead of being split at the colon.
bool endsNumber(char c)
{
    return isSpace(c) || c == ',' || c == ']' || c == '}';
}

// The value 0 to 15, or -1 for a byte that is no hexadecimal digit; callers must test the sign
// before using it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, uint32_t v)
{
    // Four bytes are enough: the largest value a surrogate pair can give is 0x10FFFF, which takes
    // four bytes in UTF-8.
    char bytes[4];
    out.append(bytes, plat::EncodeUTF8(v, bytes));
}

// strtod in the "C" locale, whatever locale the process has chosen.
locale_t cLocale()
{
    // Created on first use and kept for the life of the process, so number parsing does not build
    // a locale for each call.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Good for one parse() call, since the counts and the cursor are not reset. It points into the
// caller's text without owning it, so that text must outlive the parser and stay unchanged.
class Parser
{
public:
    explicit Parser(const std::string& text)
        : m_begin(text.data()), m_end(text.data() + text.size()), m_at(m_begin) {}

    JSON parse()
    {
        skipSpace();
        if (m_at == m_end)
            fail("Unexpected EOF", m_end);
        if (*m_at == '[' || *m_at == '{')
            return parseStructured();
        JSON value = parseScalar();
        skipSpace();
        if (m_at != m_end)
            fail("Expected EOF", m_at);
        return value;
    }

private:
    [[noreturn]] void fail(const char* reason, const char* at) const
    {
        // Lines are found by counting newlines only when an error occurs, which spares the parsing
        // loops any bookkeeping. For a text of "[", a newline and "1 2]", the error is at the 2:
        // one newline precedes it, so the line is 2 and the excerpt is "2]".
        auto line = 1 + static_cast<unsigned long>(std::count(m_begin, at, '\n'));
        std::string excerpt = "EOF";
        if (at != m_end)
        {
            // The excerpt stays on one line and holds at most 80 bytes, so an error in a large
            // document does not copy the rest of it into the message.
            const char* stop = at;
            while (stop < m_end && stop - at < 80 && *stop != '\r' && *stop != '\n')
                ++stop;
            excerpt.assign(at, stop);
        }
        throw JSON::ParseError(MESSAGE, reason, line, excerpt);
    }

    void skipSpace()
    {
        while (m_at < m_end && isSpace(*m_at))
            ++m_at;
    }

    // Reads the byte at m_at unchecked, so callers make sure first that the text has not ended.
    JSON parseScalar()
    {
        switch (*m_at)
        {
        case '"':
            return JSON(parseString());
        case 't':
        case 'f':
        case 'n':
            return parseLiteral();
        default:
            if (*m_at == '-' || (*m_at >= '0' && *m_at <= '9'))
                return JSON(parseNumber());
            fail("Unexpected character", m_at);
        }
    }

    // The closing quote of the string opened at `quote`; a backslash makes the next byte
    // ordinary.
    const char* closingQuote(const char* quote) const
    {
        const char* from = quote + 1;
        for (;;)
        {
            const auto* found = static_cast<const char*>(std::memchr(from, '"', static_cast<size_t>(m_end - from)));
            if (!found)
                fail("Unterminated string", quote);
            // A quote is escaped only when an odd number of backslashes stands right before it.
            // After \" the count is 1 and the search goes on; after \\" it is 2, a complete
            // escaped backslash, and the quote closes the string. The count stops at the opening
            // quote.
            size_t backslashes = 0;
            for (const char* b = found; b > quote + 1 && b[-1] == '\\'; --b)
                ++backslashes;
            if (backslashes % 2 == 0)
                return found;
            from = found + 1;
        }
    }

    std::string parseString()
    {
        const char* quote = m_at;
        const char* start = quote + 1;
        const char* close = closingQuote(quote);
        const auto* backslash =
            static_cast<const char*>(std::memchr(start, '\\', static_cast<size_t>(close - start)));
        // Without a backslash the bytes between the quotes are already the value and are copied in
        // one go.
        if (!backslash)
        {
            m_at = close + 1;
            return std::string(start, close);
        }
        std::string out;
        out.reserve(static_cast<size_t>(close - start));
        const char* at = start;
        while (at < close)
        {
            const char* run = at;
            while (at < close && *at != '\\')
                ++at;
            out.append(run, at);
            if (at == close)
                break;
            at = decodeEscape(at, close, out);
        }
        m_at = close + 1;
        return out;
    }

    // Reads the 16-bit value of "\uXXXX" at `at`; -1 when a digit is not hexadecimal.
    static long unitAt(const char* at)
    {
        long value = 0;
        for (int i = 2; i < 6; ++i)
        {
            int digit = hexValue(at[i]);
            if (digit < 0)
                return -1;
            value = value << 4 | digit;
        }
        return value;
    }

    // Appends the character for the escape at `at` and returns the position after it, at most
    // `close`. Errors point at the backslash.
    const char* decodeEscape(const char* at, const char* close, std::string& out) const
    {
        long left = close - at;
        if (left < 2 || (left <= 5 && at[1] == 'u'))
            fail("Truncated escape sequence", at);
        switch (at[1])
        {
        case '"':
            out.push_back('"');
            return at + 2;
        case '/':
            out.push_back('/');
            return at + 2;
        case '\\':
            out.push_back('\\');
            return at + 2;
        case 'b':
            out.push_back('\b');
            return at + 2;
        case 'f':
            out.push_back('\f');
            return at + 2;
        case 'n':
            out.push_back('\n');
            return at + 2;
        case 'r':
            out.push_back('\r');
            return at + 2;
        case 't':
            out.push_back('\t');
            return at + 2;
        case 'u':
        {
            long unit = unitAt(at);
            if (unit < 0)
                fail("Bad unicode codepoint", at);
            // A high surrogate followed by a low one is one character beyond the basic plane;
            // a lone surrogate keeps its own three-byte form.
            if (unit >= 0xD800 && unit <= 0xDBFF && close - at >= 12 && at[6] == '\\' && at[7] == 'u')
            {
                // If the second escape has bad digits, unitAt gives -1 and the range test fails.
                // The first unit is then written alone, and the bad escape is reported when
                // parseString reaches it.
                long low = unitAt(at + 6);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    appendUtf8(out, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                                        (static_cast<uint32_t>(low) - 0xDC00));
                    return at + 12;
                }
            }
            appendUtf8(out, static_cast<uint32_t>(unit));
            return at + 6;
        }
        default:
            fail("Invalid escape sequence", at);
        }
    }

    detail::json_number parseNumber()
    {
        const char* start = m_at;
        const char* end = start + 1;
        while (end < m_end && !endsNumber(*end))
            ++end;
        m_at = end;
        auto length = static_cast<size_t>(end - start);
        bool floating = false;
        for (const char* c = start; c < end && !floating; ++c)
            floating = *c == '.' || *c == 'e' || *c == 'E';
        // Integers that do not fit 64 bits are read as floating-point instead of wrapping. With
        // equal lengths, byte order is numeric order, so memcmp against the limit decides:
        // 9223372036854775807 stays an integer, while 9223372036854775808 becomes a double whose
        // integer form saturates.
        if (!floating)
        {
            if (*start == '-')
                floating = length > 20 || (length == 20 && std::memcmp(start + 1, "9223372036854775808", 19) > 0);
            else
                floating = length > 19 || (length == 19 && std::memcmp(start, "9223372036854775807", 19) > 0);
        }
        if (!floating)
        {
            const char* c = start;
            bool negative = *c == '-';
            if (*c == '-' || *c == '+')
                ++c;
            unsigned long long magnitude = 0;
            for (; c < end; ++c)
            {
                if (*c < '0' || *c > '9')
                    fail("Bad integer number", start);
                magnitude = magnitude * 10 + static_cast<unsigned>(*c - '0');
            }
            // Negating while unsigned lets the lowest value through: for -9223372036854775808 the
            // magnitude is 2^63, which has no positive long long form, and 0 - magnitude converts
            // to exactly that minimum.
            return detail::json_number(static_cast<long long>(negative ? 0 - magnitude : magnitude));
        }
        double value = 0;
        auto result = std::from_chars(start, end, value);
        if (result.ec != std::errc() || result.ptr != end)
        {
            // Ranges beyond double and the other forms strtod knows.
            std::string token(start, end);
            char* stop = nullptr;
            // For 1e400 from_chars reports a range error, and strtod_l gives infinity. The fixed
            // locale matters because one with a decimal comma would stop reading 1.5 at the dot.
            value = strtod_l(token.c_str(), &stop, cLocale());
            if (stop != token.c_str() + token.size())
                fail("Bad floating-point number", start);
        }
        return detail::json_number(value);
    }

    // Compares only the word itself, after checking that enough bytes remain. Whatever follows is
    // left to the caller: in [truex] the x fails as an unexpected character on the next round.
    JSON parseLiteral()
    {
        auto left = static_cast<size_t>(m_end - m_at);
        if (*m_at == 'n')
        {
            if (left >= 4 && std::memcmp(m_at, "null", 4) == 0)
            {
                m_at += 4;
                return JSON();
            }
        }
        else if (left >= 4 && std::memcmp(m_at, "true", 4) == 0)
        {
            m_at += 4;
            return JSON(true);
        }
        else if (left >= 5 && std::memcmp(m_at, "false", 5) == 0)
        {
            m_at += 5;
            return JSON(false);
        }
        fail("Unknown identifier", m_at);
    }

    // First pass: the number of elements of every container, in order of opening.
    void countElements()
    {
        m_counts.reserve(static_cast<size_t>(m_end - m_begin) / 18);
        std::vector<size_t> open;
        open.reserve(16);
        for (const char* at = m_at; at < m_end; ++at)
        {
            switch (*at)
            {
            case '"':
                at = closingQuote(at);
                break;
            case ',':
                if (!open.empty())
                    ++m_counts[open.back()];
                break;
            case '[':
            case '{':
                m_counts.push_back(0);
                open.push_back(m_counts.size() - 1);
                break;
            case ']':
            case '}':
                if (open.empty())
                    fail("Unexpected closing brace/bracket", at);
                ++m_counts[open.back()];
                open.pop_back();
                if (open.empty())
                    return;
                break;
            default:
                break;
            }
        }
        fail("Unexpected EOF", m_end);
    }

    JSON emptyContainer(char bracket)
    {
        JSON container(bracket == '[' ? JSON::TYPE_ARRAY : JSON::TYPE_OBJECT);
        if (m_nextCount < m_counts.size())
        {
            // Counts are taken in order of opening, the order in which countElements stored them,
            // so this must run exactly once for each container opened.
            size_t count = m_counts[m_nextCount++];
            if (bracket == '[')
                container.asArray().reserve(count);
            else
                container.asObject().reserve(count);
        }
        return container;
    }

    // A comma is accepted only in AFTER_VALUE, and a value in every state but that one.
    // AFTER_COMMA differs from AFTER_OPEN in that a closing bracket may not follow, which permits
    // [] and rejects [1,].
    enum State
    {
        AFTER_VALUE = 0,
        AFTER_COMMA = 1,
        DOCUMENT_START = 2,
        AFTER_OPEN = 3
    };

    // Where the structured parse is: the containers open and a member name waiting for its value.
    struct Structure
    {
        State state = DOCUMENT_START;
        JSON root;
        // Only the innermost open container ever changes, so these pointers stay valid.
        std::vector<JSON*> open;
        std::string name;
        // Kept apart from name because an empty string is itself a valid member name.
        bool hasName = false;
        bool rootClosed = false;
    };

    void closeContainer(Structure& s, char c, const char* at)
    {
        if (s.state == AFTER_COMMA)
            fail("Unexpected closing brace", at);
        // The stack cannot be empty here: the text starts with an opening bracket, and once the
        // root has closed parseStructured rejects further bytes before calling this.
        JSON* top = s.open.back();
        if (top->getType() != (c == ']' ? JSON::TYPE_ARRAY : JSON::TYPE_OBJECT))
            fail("Mismatched closing brace/bracket", at);
        // A member name with no value, as in {"a":}.
        if (s.hasName)
            fail("Unexpected closing brace", at);
        s.open.pop_back();
        s.state = AFTER_VALUE;
        s.rootClosed = s.open.empty();
        ++m_at;
    }

    // A text where an object expects a member name is that name, followed by its ':'.
    bool readMemberName(Structure& s, std::string& text)
    {
        // On false the text has not been moved from, so the caller can still use it as a value. In
        // {"a":"b"} the first string becomes the name, and the second finds hasName set and is a
        // value. The state is left unchanged, so a comma right after the colon is still refused.
        if (s.state == AFTER_VALUE || s.hasName || s.open.empty() || s.open.back()->getType() != JSON::TYPE_OBJECT)
            return false;
        s.name = std::move(text);
        s.hasName = true;
        skipSpace();
        if (m_at == m_end || *m_at != ':')
            fail("Expected ':'", m_at);
        ++m_at;
        return true;
    }

    // The value as the root, the open array's next element or the open object's named member.
    JSON* place(Structure& s, JSON&& value, const char* at)
    {
        if (s.open.empty())
        {
            s.root = std::move(value);
            return &s.root;
        }
        JSON* top = s.open.back();
        if (top->getType() == JSON::TYPE_ARRAY)
        {
            auto& array = top->asArray();
            array.push_back(std::move(value));
            return &array.back();
        }
        if (!s.hasName)
            fail("Value missing key", at);
        auto inserted = top->asObject().insert({std::move(s.name), std::move(value)});
        if (!inserted.second)
            fail("Duplicate key in JSON object", at);
        s.hasName = false;
        return &inserted.first->second;
    }

    JSON parseStructured()
    {
        countElements();
        Structure s;
        s.open.reserve(16);

        m_at = m_begin;
        for (;;)
        {
            skipSpace();
            if (m_at == m_end)
                break;
            const char* at = m_at;
            char c = *at;
            if (s.rootClosed)
                fail("Expecting EOF", at);
            if (c == ',')
            {
                if (s.state != AFTER_VALUE)
                    fail("Unexpected delimiter ','", at);
                s.state = AFTER_COMMA;
                ++m_at;
                continue;
            }
            if (c == ']' || c == '}')
            {
                closeContainer(s, c, at);
                continue;
            }

            JSON value;
            const bool container = c == '[' || c == '{';
            if (container)
                ++m_at;
            else if (c == '"')
            {
                std::string text = parseString();
                if (readMemberName(s, text))
                    continue;
                value = JSON(std::move(text));
            }
            else if (c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n')
                value = parseScalar();
            else
                fail("Unexpected character", at);
            // Tested after a string has had its chance to be a member name. In {"a":1 "b":2} the
            // state is still AFTER_VALUE at "b", so readMemberName declines it and the missing
            // comma is reported here.
            if (s.state == AFTER_VALUE)
                fail("Expected ','", at);
            if (container)
                value = emptyContainer(c);
            JSON* placed = place(s, std::move(value), at);
            if (container)
            {
                s.open.push_back(placed);
                s.state = AFTER_OPEN;
            }
            else
                s.state = AFTER_VALUE;
        }
        if (!s.rootClosed)
            fail("Unexpected EOF", m_end);
        // The root is a member of s, so a plain return would copy the whole tree.
        return std::move(s.root);
    }

    const char* m_begin;
    const char* m_end;
    const char* m_at;
    std::vector<size_t> m_counts;
    size_t m_nextCount = 0;
};

} // namespace

// The result holds its own copies of the strings, so the text may be discarded afterwards.
JSON toJSON(const std::string& text)
{
    return Parser(text).parse();
}

} // namespace util
