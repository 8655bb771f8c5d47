/*
 * Reads and changes property-list values and turns them into JSON text and back. ToJson walks a
 * value recursively through Write, which appends to one string; FromJson runs a recursive-descent
 * Parser whose methods share one cursor and one error record. Both sides agree on the "$data"
 * object that carries bytes as base64, so data survives a round trip, while a date comes back as a
 * plain real. The readings of a value switch on its type, which is the index of the variant's
 * alternative, so the Type enum and the variant must list their kinds in the same order.
 */
#include "Platform/Core/values/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat
{
namespace
{
// Write spells this key out in its own literals, so a change here must be made there too.
const char kDataKey[] = "$data";
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Nesting deeper than this is refused rather than recursed into.
constexpr int kMaxDepth = 512;

// Reads as far as the digits go: "12abc" gives 12 and "abc" gives 0. A number beyond 64 bits also
// gives 0 rather than the clamped limit strtoll returns; errno is cleared first because strtoll
// does not reset it on success.
int64_t LeadingInteger(const std::string& text)
{
    errno = 0;
    long long value = strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes into the alphabet. Empty
// data gives empty text.
std::string EncodeBase64(const PropertyValue::Data& data)
{
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3)
    {
        uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kBase64[n >> 18];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    // One or two bytes are left over; the missing low bits count as zero and '=' fills the group.
    // The bytes 4D 61 make n = 0x4D6100, with indexes 19, 22 and 4, so the text is "TWE=".
    if (i < data.size())
    {
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < data.size())
            n |= uint32_t(data[i + 1]) << 8;
        out += kBase64[n >> 18];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < data.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The reverse of EncodeBase64, and strict: whole groups of four only, no spaces or line breaks,
// and '=' just at the end. Empty text gives empty data, not a failure.
std::optional<PropertyValue::Data> DecodeBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    PropertyValue::Data out;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        uint32_t n = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j)
        {
            char c = text[i + j];
            if (c == '=')
            {
                // Padding may stand only in the last two places of the last group, since one byte
                // already needs two characters.
                if (i + 4 != text.size() || j < 2)
                    return std::nullopt;
                ++padding;
                // Shifts even for padding, so the bytes sit at the same bits of n in a short group
                // as in a full one.
                n <<= 6;
                continue;
            }
            // strchr would find the alphabet's terminating zero, so a zero character has to be
            // kept away from it.
            const char* at = c != '\0' ? strchr(kBase64, c) : nullptr;
            // A letter after padding, as in "TW=E", is refused here.
            if (at == nullptr || padding > 0)
                return std::nullopt;
            n = (n << 6) | static_cast<uint32_t>(at - kBase64);
        }
        // Each '=' takes away one byte: "TWE=" gives n = 0x4D6100 and yields 4D and 61, dropping
        // the last byte.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (padding < 2)
            out.push_back(static_cast<uint8_t>(n >> 8));
        if (padding < 1)
            out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

// Quotes and escapes text for JSON. Bytes from 0x80 up are copied unchanged, so UTF-8 stays
// readable; the loop variable is unsigned so that they do not count as below 0x20.
void WriteString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20)
            {
                char escape[8];
                snprintf(escape, sizeof(escape), "\\u%04x", c);
                out += escape;
            }
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
}

void WriteReal(std::string& out, double value)
{
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    char text[40];
    // Seventeen significant digits are enough to restore any double, so this text stands when no
    // shorter one does.
    snprintf(text, sizeof(text), "%.17g", value);
    // The shortest text that reads back to the same double.
    for (int precision = 1; precision < 17; ++precision)
    {
        char shorter[40];
        snprintf(shorter, sizeof(shorter), "%.*g", precision, value);
        if (strtod(shorter, nullptr) == value)
        {
            memcpy(text, shorter, sizeof(shorter));
            break;
        }
    }
    out += text;
    // Keeps a whole-numbered real from reading back as an integer: 25.0 is first printed as "25"
    // and becomes "25.0". 100.0 is found as "1e+02", which the parser already takes for a real.
    if (strpbrk(text, ".eE") == nullptr)
        out += ".0";
}

// Starts a new line with two spaces per level, or adds nothing in compact form.
void Indent(std::string& out, bool pretty, int depth)
{
    if (!pretty)
        return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// Appends one value; depth is the nesting level and matters only for indentation. The As...
// pointers can be dereferenced without a check because the case has already settled the type.
void Write(std::string& out, const PropertyValue& value, bool pretty, int depth)
{
    switch (value.GetType())
    {
    case PropertyValue::Type::kNull: out += "null"; break;
    case PropertyValue::Type::kBoolean: out += value.AsBool() ? "true" : "false"; break;
    case PropertyValue::Type::kInteger: out += std::to_string(value.AsInteger()); break;
    case PropertyValue::Type::kReal: WriteReal(out, value.AsReal()); break;
    case PropertyValue::Type::kString: WriteString(out, *value.AsString()); break;
    case PropertyValue::Type::kDate: WriteReal(out, value.AsDate()->secondsSinceReference); break;
    case PropertyValue::Type::kData:
        out += pretty ? "{\"$data\": " : "{\"$data\":";
        WriteString(out, EncodeBase64(*value.AsData()));
        out += '}';
        break;
    case PropertyValue::Type::kArray:
    {
        const PropertyValue::Array& array = *value.AsArray();
        out += '[';
        for (size_t i = 0; i < array.size(); ++i)
        {
            if (i > 0)
                out += ',';
            // Elements sit one level deeper than the brackets. The closing bracket gets its own
            // line only if there were elements, so an empty array stays "[]" even in pretty form.
            Indent(out, pretty, depth + 1);
            Write(out, array[i], pretty, depth + 1);
        }
        if (!array.empty())
            Indent(out, pretty, depth);
        out += ']';
        break;
    }
    case PropertyValue::Type::kDictionary:
    {
        const PropertyValue::Dictionary& dictionary = *value.AsDictionary();
        out += '{';
        bool first = true;
        for (const auto& [key, entry] : dictionary)
        {
            if (!first)
                out += ',';
            first = false;
            Indent(out, pretty, depth + 1);
            WriteString(out, key);
            out += pretty ? ": " : ":";
            Write(out, entry, pretty, depth + 1);
        }
        if (!dictionary.empty())
            Indent(out, pretty, depth);
        out += '}';
        break;
    }
    }
}

// Parses one text once. The methods move m_Pos forward past what they accept, and a failure
// travels up as an empty optional while the message waits in m_Error. The text is only viewed, so
// it must outlive the parser.
class Parser
{
public:
    explicit Parser(std::string_view text)
        : m_Text(text) {}

    // Accepts exactly one value with optional space around it. The error string is written only on
    // failure and otherwise left as it was.
    std::optional<PropertyValue> Parse(std::string* error)
    {
        std::optional<PropertyValue> value = ParseValue(0);
        if (value)
        {
            SkipSpace();
            if (m_Pos != m_Text.size())
            {
                Fail("unexpected text after the value");
                value.reset();
            }
        }
        if (!value && error != nullptr)
            *error = m_Error + " at offset " + std::to_string(m_ErrorPos);
        return value;
    }

private:
    // Records the message and the current offset, so the cursor must still be at the place to
    // report. The first failure is kept. The returned nullopt converts to whichever optional the
    // caller returns.
    std::nullopt_t Fail(const char* message)
    {
        if (m_Error.empty())
        {
            m_Error = message;
            m_ErrorPos = m_Pos;
        }
        return std::nullopt;
    }

    void SkipSpace()
    {
        // The test for a zero byte is needed because strchr also matches the terminator of its
        // list, and a zero byte is not JSON space.
        while (m_Pos < m_Text.size() && strchr(" \t\r\n", m_Text[m_Pos]) != nullptr && m_Text[m_Pos] != '\0')
            ++m_Pos;
    }

    // Moves the cursor only on a full match. Near the end of the text substr returns fewer
    // characters, which simply compare unequal.
    bool Literal(const char* word)
    {
        size_t length = strlen(word);
        if (m_Text.substr(m_Pos, length) != word)
            return false;
        m_Pos += length;
        return true;
    }

    // Chooses the parser by the first character after any space. The outermost value has depth 0
    // and arrays and objects pass depth + 1 to their contents, so a value at depth 512 is the last
    // one accepted.
    std::optional<PropertyValue> ParseValue(int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nesting too deep");
        SkipSpace();
        if (m_Pos >= m_Text.size())
            return Fail("unexpected end of text");
        char c = m_Text[m_Pos];
        if (c == '{')
            return ParseObject(depth);
        if (c == '[')
            return ParseArray(depth);
        if (c == '"')
        {
            std::optional<std::string> text = ParseString();
            if (!text)
                return std::nullopt;
            return PropertyValue(std::move(*text));
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber();
        if (Literal("true"))
            return PropertyValue(true);
        if (Literal("false"))
            return PropertyValue(false);
        if (Literal("null"))
            return PropertyValue();
        return Fail("unexpected character");
    }

    // Checks the JSON grammar by hand, since strtoll and strtod accept more than JSON allows, and
    // then lets them convert the checked piece.
    std::optional<PropertyValue> ParseNumber()
    {
        size_t start = m_Pos;
        bool integral = true;
        if (m_Text[m_Pos] == '-')
            ++m_Pos;
        // A leading zero stands alone: "012" yields 0 here, and the caller then fails on the "12"
        // left behind.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '0')
            ++m_Pos;
        else if (!Digits())
            return Fail("bad number");
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.')
        {
            integral = false;
            ++m_Pos;
            if (!Digits())
                return Fail("bad number");
        }
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E'))
        {
            integral = false;
            ++m_Pos;
            if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '+' || m_Text[m_Pos] == '-'))
                ++m_Pos;
            if (!Digits())
                return Fail("bad number");
        }
        // The conversion functions need a terminated string, which a piece of a view is not.
        std::string number(m_Text.substr(start, m_Pos - start));
        if (integral)
        {
            errno = 0;
            long long value = strtoll(number.c_str(), nullptr, 10);
            // An integer too large for 64 bits, such as 9223372036854775808, falls through and
            // becomes a real. "1e2" is a real as well, since the exponent cleared integral.
            if (errno != ERANGE)
                return PropertyValue(static_cast<int64_t>(value));
        }
        return PropertyValue(strtod(number.c_str(), nullptr));
    }

    // Skips a run of digits and tells whether there was at least one, which JSON requires after a
    // point or an exponent.
    bool Digits()
    {
        size_t start = m_Pos;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
            ++m_Pos;
        return m_Pos > start;
    }

    std::optional<uint32_t> Hex4()
    {
        if (m_Pos + 4 > m_Text.size())
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            char c = m_Text[m_Pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which ParseString has made sure
    // of. For example, 0x20AC takes the three-byte branch and gives E2 82 AC.
    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Starts on the opening quote and ends just past the closing one, returning the text with its
    // escapes resolved. Also used for object keys.
    std::optional<std::string> ParseString()
    {
        ++m_Pos;
        std::string out;
        while (true)
        {
            if (m_Pos >= m_Text.size())
                return Fail("unterminated string");
            // Read as unsigned so that the bytes of UTF-8 sequences do not look like control
            // characters below.
            unsigned char c = static_cast<unsigned char>(m_Text[m_Pos]);
            if (c == '"')
            {
                ++m_Pos;
                return out;
            }
            if (c < 0x20)
                return Fail("control character in string");
            if (c != '\\')
            {
                out += static_cast<char>(c);
                ++m_Pos;
                continue;
            }
            ++m_Pos;
            if (m_Pos >= m_Text.size())
                return Fail("unterminated string");
            char escape = m_Text[m_Pos++];
            switch (escape)
            {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
            {
                std::optional<uint32_t> code = Hex4();
                if (!code)
                    return Fail("bad \\u escape");
                if (*code >= 0xD800 && *code < 0xDC00)
                {
                    std::optional<uint32_t> low;
                    if (Literal("\\u"))
                        low = Hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000)
                        return Fail("unpaired surrogate in \\u escape");
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                else if (*code >= 0xDC00 && *code < 0xE000)
                    return Fail("unpaired surrogate in \\u escape");
                AppendUtf8(out, *code);
                break;
            }
            default: return Fail("bad escape in string");
            }
        }
    }

    std::optional<PropertyValue> ParseArray(int depth)
    {
        ++m_Pos;
        PropertyValue::Array array;
        SkipSpace();
        // The empty array is handled before the loop, so a ']' after a comma reaches ParseValue
        // and fails: "[1,]" is refused.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
        {
            ++m_Pos;
            return PropertyValue(std::move(array));
        }
        while (true)
        {
            std::optional<PropertyValue> element = ParseValue(depth + 1);
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',')
            {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
            {
                ++m_Pos;
                return PropertyValue(std::move(array));
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Parses an object and, at its end, decides whether it is a dictionary or wrapped data.
    std::optional<PropertyValue> ParseObject(int depth)
    {
        // Kept so that a base64 error can point at the opening brace; by then the cursor is past
        // the closing one.
        size_t start = m_Pos;
        ++m_Pos;
        PropertyValue::Dictionary dictionary;
        SkipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}')
        {
            ++m_Pos;
            return PropertyValue(std::move(dictionary));
        }
        while (true)
        {
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"')
                return Fail("expected a string key");
            std::optional<std::string> key = ParseString();
            if (!key)
                return std::nullopt;
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':')
                return Fail("expected ':'");
            ++m_Pos;
            std::optional<PropertyValue> entry = ParseValue(depth + 1);
            if (!entry)
                return std::nullopt;
            // A repeated key replaces the earlier entry, so the last one wins.
            dictionary[*key] = std::move(*entry);
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',')
            {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}')
            {
                ++m_Pos;
                break;
            }
            return Fail("expected ',' or '}'");
        }
        auto data = dictionary.find(kDataKey);
        // Only an object whose single entry is "$data" with a string is data: {"$data": "AQ=="}
        // becomes the one byte 01. With a second key, or a value that is no string, it stays a
        // dictionary.
        if (dictionary.size() == 1 && data != dictionary.end() && data->second.AsString() != nullptr)
        {
            std::optional<PropertyValue::Data> bytes = DecodeBase64(*data->second.AsString());
            // Bad base64 fails the whole parse; the object does not fall back to a dictionary.
            if (!bytes)
            {
                m_Pos = start;
                return Fail("bad base64 in data");
            }
            return PropertyValue(std::move(*bytes));
        }
        return PropertyValue(std::move(dictionary));
    }

    std::string_view m_Text;
    // Never exceeds the length of m_Text, which the substr calls rely on.
    size_t m_Pos = 0;
    // Empty until the first failure.
    std::string m_Error;
    size_t m_ErrorPos = 0;
};
}

// The value is stored as 64 bits like any other integer; the code only changes what NumberCode
// answers.
PropertyValue PropertyValue::Int32(int32_t value)
{
    PropertyValue number(static_cast<int64_t>(value));
    number.m_NumberCode = 'i';
    return number;
}

PropertyValue PropertyValue::Int16(int16_t value)
{
    PropertyValue number(static_cast<int64_t>(value));
    number.m_NumberCode = 's';
    return number;
}

// Widening to double is exact, so the float's own rounding shows in JSON: 0.1f is written as
// 0.10000000149011612.
PropertyValue PropertyValue::Float(float value)
{
    PropertyValue number(static_cast<double>(value));
    number.m_NumberCode = 'f';
    return number;
}

// Goes by the type first, because Set and Append can turn a number into a container without
// clearing m_NumberCode; the stale code is then ignored. A stored 0 means the number was made
// without a factory.
char PropertyValue::NumberCode() const
{
    switch (GetType())
    {
    case Type::kBoolean: return 'c';
    case Type::kInteger: return m_NumberCode != 0 ? m_NumberCode : 'q';
    case Type::kReal: return m_NumberCode != 0 ? m_NumberCode : 'd';
    default: return 0;
    }
}

// A string counts by its leading integer, so "1" is true while "yes" and "0.5" are false.
bool PropertyValue::AsBool(bool fallback) const
{
    switch (GetType())
    {
    case Type::kBoolean: return std::get<bool>(m_Value);
    case Type::kInteger: return std::get<int64_t>(m_Value) != 0;
    case Type::kReal: return std::get<double>(m_Value) != 0.0;
    case Type::kString: return LeadingInteger(std::get<std::string>(m_Value)) != 0;
    default: return fallback;
    }
}

int64_t PropertyValue::AsInteger(int64_t fallback) const
{
    switch (GetType())
    {
    case Type::kBoolean: return std::get<bool>(m_Value) ? 1 : 0;
    case Type::kInteger: return std::get<int64_t>(m_Value);
    case Type::kReal:
    {
        double value = std::get<double>(m_Value);
        // Written so that NaN fails too. The bounds lie slightly inside the 64-bit range, about
        // 9.223e18, so the cast is defined; it cuts toward zero, -2.7 giving -2.
        if (!(value > -9.2e18 && value < 9.2e18))
            return fallback;
        return static_cast<int64_t>(value);
    }
    case Type::kString: return LeadingInteger(std::get<std::string>(m_Value));
    default: return fallback;
    }
}

// Strings are read with fraction and exponent here, unlike in AsInteger: "1e3" gives 1000 here and
// 1 there. Integers beyond 2^53 may be rounded.
double PropertyValue::AsReal(double fallback) const
{
    switch (GetType())
    {
    case Type::kBoolean: return std::get<bool>(m_Value) ? 1.0 : 0.0;
    case Type::kInteger: return static_cast<double>(std::get<int64_t>(m_Value));
    case Type::kReal: return std::get<double>(m_Value);
    case Type::kString: return strtod(std::get<std::string>(m_Value).c_str(), nullptr);
    default: return fallback;
    }
}

// The pointer leads into this value's own map. It survives Set calls for other keys, but not the
// entry's removal or the replacement of the whole value.
const PropertyValue* PropertyValue::Find(const std::string& key) const
{
    const Dictionary* dictionary = AsDictionary();
    if (dictionary == nullptr)
        return nullptr;
    auto found = dictionary->find(key);
    return found != dictionary->end() ? &found->second : nullptr;
}

void PropertyValue::Set(const std::string& key, PropertyValue value)
{
    // Whatever the value held before is dropped here, be it a number, a string or an array.
    if (AsDictionary() == nullptr)
        m_Value = Dictionary();
    std::get<Dictionary>(m_Value)[key] = std::move(value);
}

// True only if an entry was there. A value that is no dictionary is left alone, and a dictionary
// that loses its last entry stays an empty dictionary.
bool PropertyValue::Remove(const std::string& key)
{
    Dictionary* dictionary = std::get_if<Dictionary>(&m_Value);
    return dictionary != nullptr && dictionary->erase(key) > 0;
}

// Growing the array may move its elements, so pointers to them taken earlier must not be used
// afterwards.
void PropertyValue::Append(PropertyValue value)
{
    if (AsArray() == nullptr)
        m_Value = Array();
    std::get<Array>(m_Value).push_back(std::move(value));
}

std::string ToJson(const PropertyValue& value, bool pretty)
{
    std::string out;
    Write(out, value, pretty, 0);
    return out;
}

// Uses a new Parser for each call, as its cursor and error are never reset. The result holds
// copies of its strings, so the text need not outlive the call.
std::optional<PropertyValue> FromJson(std::string_view text, std::string* error)
{
    return Parser(text).Parse(error);
}
}
