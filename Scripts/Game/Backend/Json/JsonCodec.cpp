/*
 * Parses JSON text into a tree of boxed values, writes such trees back as text, and implements the
 * containers the tree is made of. TryParse runs a Reader, whose ParseValue picks a method by the
 * next token and recurses for objects and arrays; ParseAs then lets a mapper turn the tree into a
 * requested type. Serialize runs a Writer over a value and asks the mapper only for kinds it
 * cannot write itself. JsonObject keeps its members in insertion order in two parallel arrays,
 * with a hash index beside them. Strings being read and text being written are gathered in
 * separate per-thread builders.
 */
#include "Scripts/Game/Backend/Json/JsonCodec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"
#include "Scripts/Game/json/JsonDecoder.h"

namespace Cobblecart
{
using plat::do2rur::Array;
using plat::do2rur::Class;
using plat::do2rur::ClassOf;

namespace jsonvalue
{
System::Object* BoxInt64(std::int64_t value) { return plat::do2rur::Box(ClassOf<std::int64_t>(), &value); }
System::Object* BoxUInt64(std::uint64_t value) { return plat::do2rur::Box(ClassOf<std::uint64_t>(), &value); }
System::Object* BoxDouble(double value) { return plat::do2rur::Box(ClassOf<double>(), &value); }
System::Object* BoxBool(bool value) { return plat::do2rur::Box(ClassOf<bool>(), &value); }
// Tests for the exact class: null and instances of a subclass give false.
bool Is(System::Object* value, Class* klass) { return value != nullptr && value->do2rurClass == klass; }
void RaiseArgument(const char* exceptionName, const char* message) { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", exceptionName, message)); }
}

namespace
{
using jsonvalue::RaiseArgument;

// First capacity of the member arrays. The index is made twice as long, and since its length must
// be a power of two, this number must be one as well.
constexpr std::int32_t kInitialMembers = 16;

// Per thread: the writer's and the string reader's builders (no managed pointers in them).
std::u16string& WriteBuilder()
{
    // The builder lives as long as its thread and clearing it keeps its capacity, so later calls
    // seldom allocate. Each user has to clear it before appending.
    thread_local std::u16string builder = [] {
        std::u16string b;
        b.reserve(2000);
        return b;
    }();
    return builder;
}
std::u16string& StringBuilder()
{
    // Kept apart from the writer's builder, so that parsing a string while text is being written
    // does not disturb that text.
    thread_local std::u16string builder = [] {
        std::u16string b;
        b.reserve(2000);
        return b;
    }();
    return builder;
}

System::String* NewText(const std::u16string& units) { return System::String::NewUtf16(units.data(), static_cast<std::int32_t>(units.size())); }

// ---------------------------------------------------------------------------------------------
// Reader

constexpr char16_t kWhitespace[] = u" \t\n\r";
// The characters a number run may hold, in whatever order. ParseNumber only collects them;
// ParseInteger and ParseFloat decide whether the run is a number.
constexpr char16_t kNumberChars[] = u"0123456789+-.eE";

// The set ends at its zero unit, so a zero unit in the input matches no set.
bool IsOneOf(char16_t c, const char16_t* set)
{
    for (; *set != 0; ++set)
        if (*set == c)
            return true;
    return false;
}

// A recursive descent parser over borrowed text. Each parse method starts with the position before
// its value and leaves it just behind; after a failure the position has no meaning and the callers
// unwind at once.
struct Reader
{
    const char16_t* text;
    std::int32_t length;
    std::int32_t at = 0;
    // Needed beside the result because a null result also stands for the JSON word null. Once
    // false it stays false for this reader.
    bool success = true;
    // Number of objects and arrays now open. It is lowered only when one closes properly, as a
    // failure ends the whole parse anyway.
    std::int32_t depth = 0;

    void SkipWhitespace()
    {
        while (at < length && IsOneOf(text[at], kWhitespace))
            ++at;
    }
    bool Matches(std::int32_t from, const char16_t* word, std::int32_t n) const
    {
        // The remaining length is compared first, so the memory comparison does not run past the
        // text.
        return length - from >= n && std::memcmp(text + from, word, static_cast<std::size_t>(n) * sizeof(char16_t)) == 0;
    }
    // Moves the position past punctuation or a whole word, but only past the first character of a
    // string or number. That is why ParseString and ParseNumber start from a peeked token, not a
    // taken one. None means either the end of the text or a character that starts no token.
    JsonToken NextToken(std::int32_t& position) const
    {
        while (position < length && IsOneOf(text[position], kWhitespace))
            ++position;
        if (position == length)
            return JsonToken::None;
        const char16_t c = text[position++];
        switch (c)
        {
        case u'{': return JsonToken::ObjectOpen;
        case u'}': return JsonToken::ObjectClose;
        case u'[': return JsonToken::ArrayOpen;
        case u']': return JsonToken::ArrayClose;
        case u',': return JsonToken::Comma;
        case u'"': return JsonToken::String;
        case u':': return JsonToken::Colon;
        default: break;
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return JsonToken::Number;
        // Steps back onto the character just read, since the words are compared from their first
        // letter.
        --position;
        if (Matches(position, u"false", 5))
        {
            position += 5;
            return JsonToken::False;
        }
        if (Matches(position, u"true", 4))
        {
            position += 4;
            return JsonToken::True;
        }
        if (Matches(position, u"null", 4))
        {
            position += 4;
            return JsonToken::Null;
        }
        return JsonToken::None;
    }
    JsonToken Take() { return NextToken(at); }
    JsonToken Peek() const
    {
        // Working on a copy leaves the reader's position alone, so white space is skipped again by
        // the next real read.
        std::int32_t copy = at;
        return NextToken(copy);
    }

    System::Object* Fail()
    {
        success = false;
        return nullptr;
    }

    System::Object* ParseValue()
    {
        // The token is only peeked, because the string, number, object and array methods consume
        // their own first character. The three words have no method of their own and are taken
        // here.
        switch (Peek())
        {
        case JsonToken::String: return ParseString();
        case JsonToken::Number: return ParseNumber();
        case JsonToken::ObjectOpen: return ParseObject();
        case JsonToken::ArrayOpen: return ParseArray();
        case JsonToken::True: Take(); return jsonvalue::BoxBool(true);
        case JsonToken::False: Take(); return jsonvalue::BoxBool(false);
        case JsonToken::Null: Take(); return nullptr;
        default: return Fail();
        }
    }

    System::Object* ParseObject()
    {
        // The limit bounds the recursion between ParseValue and the two container methods, so
        // deeply nested text fails instead of exhausting the stack.
        if (++depth > JsonCodec::kMaxDepth)
            return Fail();
        auto* object = plat::do2rur::New<JsonObject>();
        Take();
        for (;;)
        {
            const JsonToken token = Peek();
            if (token == JsonToken::None)
                return Fail();
            // A comma is skipped wherever a member could start, so {"a":1,,"b":2,} reads as two
            // members.
            if (token == JsonToken::Comma)
            {
                Take();
                continue;
            }
            if (token == JsonToken::ObjectClose)
            {
                Take();
                --depth;
                return object;
            }
            System::Object* key = ParseString();
            // The flag is tested and not the key, because ParseString can return a string together
            // with a failure.
            if (!success)
                return nullptr;
            if (Take() != JsonToken::Colon)
                return Fail();
            System::Object* value = ParseValue();
            if (!success)
                return nullptr;
            // Assigning instead of adding lets a repeated key replace the value without raising.
            // {"a":1,"b":2,"a":3} gives a = 3, still in first place, then b = 2.
            object->set_Item(static_cast<System::String*>(key), value);
        }
    }

    System::Object* ParseArray()
    {
        if (++depth > JsonCodec::kMaxDepth)
            return Fail();
        auto* array = plat::do2rur::New<JsonArray>();
        Take();
        for (;;)
        {
            const JsonToken token = Peek();
            if (token == JsonToken::None)
                return Fail();
            // Commas separate nothing by themselves: [1,,2] gives two elements, with no null
            // between them.
            if (token == JsonToken::Comma)
            {
                Take();
                continue;
            }
            if (token == JsonToken::ArrayClose)
            {
                Take();
                --depth;
                return array;
            }
            System::Object* value = ParseValue();
            // A null element is valid and gets added, so only the flag can tell it from a failure.
            if (!success)
                return nullptr;
            array->Add(value);
        }
    }

    // Four units as a hexadecimal number, white space around the digits allowed.
    bool ParseHex(std::int32_t from, std::uint32_t& value) const
    {
        // The caller must have checked that four units remain. Blanks may stand before or after
        // the digits but not between them: the units "4", "1" and two blanks give 0x41, while a
        // blank inside "4 1" followed by a digit is refused.
        std::int32_t i = from;
        const std::int32_t end = from + 4;
        while (i < end && IsOneOf(text[i], kWhitespace))
            ++i;
        const std::int32_t digitsStart = i;
        value = 0;
        for (; i < end; ++i)
        {
            const char16_t c = text[i];
            std::uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                break;
            value = value * 16 + digit;
        }
        // At least one digit is required, so four blanks are not read as zero.
        if (i == digitsStart)
            return false;
        while (i < end && IsOneOf(text[i], kWhitespace))
            ++i;
        return i == end;
    }

    static void AppendCodePoint(std::u16string& out, std::uint32_t value)
    {
        // Halves of a surrogate pair are not code points on their own. They raise an exception
        // here, which leaves the parser instead of clearing its success flag.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            RaiseArgument("ArgumentOutOfRangeException", "A valid UTF32 value is between 0x000000 and 0x10ffff, inclusive, and should not include surrogate codepoint values (0x00d800 ~ 0x00dfff).\nParameter name: utf32");
        if (value < 0x10000)
            out.push_back(static_cast<char16_t>(value));
        else
        {
            // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step. For
            // 0x1F600 the shift gives 0x7D and so 0xD83D; the low ten bits are 0x200 and give
            // 0xDE00.
            out.push_back(static_cast<char16_t>(0xD7C0 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (value & 0x3FF)));
        }
    }

    System::Object* ParseString()
    {
        // All strings of a thread share this builder. That works because no other string is read
        // before this one is finished, and NewText makes a new string from the units.
        std::u16string& builder = StringBuilder();
        builder.clear();
        SkipWhitespace();
        // The opening quotation mark, taken untested.
        ++at;
        for (;;)
        {
            // Reaching the end before the closing quotation mark is a failure, whatever was
            // gathered so far.
            if (at >= length)
                return Fail();
            const char16_t c = text[at++];
            if (c == u'"')
                return NewText(builder);
            if (c != u'\\')
            {
                builder.push_back(c);
                continue;
            }
            if (at >= length)
                return Fail();
            const char16_t escape = text[at++];
            switch (escape)
            {
            case u'"':
            case u'/':
            case u'\\': builder.push_back(escape); break;
            case u'b': builder.push_back(u'\b'); break;
            case u'f': builder.push_back(u'\f'); break;
            case u'n': builder.push_back(u'\n'); break;
            case u'r': builder.push_back(u'\r'); break;
            case u't': builder.push_back(u'\t'); break;
            case u'u':
            {
                std::uint32_t unit = 0;
                // ParseHex reads four units without looking at the length, so the check has to
                // come first.
                if (length - at < 4)
                    return Fail();
                if (!ParseHex(at, unit))
                {
                    // Unlike Fail, this hands back a string along with the failure. TryParse
                    // passes such a string on to its caller when it is the outermost value; inside
                    // an object or array it is dropped.
                    success = false;
                    return System::String::New("");
                }
                at += 4;
                // Everything except a high surrogate is complete in one escape. A low surrogate
                // with no high one before it also comes this way and raises in AppendCodePoint.
                if (unit < 0xD800 || unit > 0xDBFF)
                {
                    AppendCodePoint(builder, unit);
                    break;
                }
                std::uint32_t low = 0;
                // A high surrogate must be followed directly by an escaped low one. The test for
                // six units comes first, as it covers the backslash, the u and the four digits
                // read after it.
                if (length - at >= 6 && text[at] == u'\\' && text[at + 1] == u'u' && ParseHex(at + 2, low) && low >= 0xDC00 && low <= 0xDFFF)
                {
                    // The two halves are already UTF-16 units, so they are stored as they are,
                    // without forming the code point.
                    builder.push_back(static_cast<char16_t>(unit));
                    builder.push_back(static_cast<char16_t>(low));
                    at += 6;
                    break;
                }
                success = false;
                return System::String::New("");
            }
            // An unknown escape adds nothing: both the backslash and the character after it are
            // dropped, so a\qb reads as ab.
            default: break;
            }
        }
    }

    System::Object* ParseNumber()
    {
        // Takes the longest run of number characters and then picks the type by its content: 12
        // becomes an unsigned 64-bit integer, -12 a signed one, and 1.5 or 1e3 a double.
        SkipWhitespace();
        const std::int32_t start = at;
        while (at < length && IsOneOf(text[at], kNumberChars))
            ++at;
        std::string run;
        run.reserve(static_cast<std::size_t>(at - start));
        bool floating = false;
        bool negative = false;
        for (std::int32_t i = start; i < at; ++i)
        {
            // Narrowing loses nothing, because every character of the run comes from the ASCII set
            // kNumberChars.
            const char c = static_cast<char>(text[i]);
            floating = floating || c == '.' || c == 'e' || c == 'E';
            negative = negative || c == '-';
            run.push_back(c);
        }
        System::Object* value = floating ? ParseFloat(run) : ParseInteger(run, negative);
        // The two parsers report a bad run as null, which is turned into a failure here; they are
        // static and cannot set the flag themselves.
        return value != nullptr ? value : Fail();
    }

    // The sign of a number run, leading or trailing (never both); the digits left in `body`.
    static bool SplitSign(const std::string& run, std::string& body, bool& minus)
    {
        // 5- gives the body 5 with the minus set. -5- has two signs and is refused, as is a lone
        // minus, which leaves no digits.
        body = run;
        minus = false;
        int signs = 0;
        if (!body.empty() && (body.front() == '-' || body.front() == '+'))
        {
            minus = body.front() == '-';
            body.erase(0, 1);
            ++signs;
        }
        if (!body.empty() && (body.back() == '-' || body.back() == '+'))
        {
            minus = body.back() == '-';
            body.pop_back();
            ++signs;
        }
        return signs <= 1 && !body.empty();
    }

    static System::Object* ParseInteger(const std::string& run, bool negative)
    {
        std::string digits;
        bool minus = false;
        if (!SplitSign(run, digits, minus))
            return nullptr;
        // from_chars would stop quietly at a stray character, and a second leading sign such as
        // the one in +-5 is still in the digits at this point.
        for (char c : digits)
            if (c < '0' || c > '9')
                return nullptr;
        if (!negative)
        {
            // Without a minus the full unsigned range is open, up to 18446744073709551615. One
            // more is out of range and fails; it does not fall back to a double.
            std::uint64_t value = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
                return nullptr;
            return jsonvalue::BoxUInt64(value);
        }
        std::uint64_t magnitude = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
            return nullptr;
        // The negative side reaches one further than the positive: 9223372036854775808 is accepted
        // only with a minus.
        if (minus ? magnitude > 0x8000000000000000ULL : magnitude > 0x7FFFFFFFFFFFFFFFULL)
            return nullptr;
        // Subtracting from zero while still unsigned avoids a signed overflow for the lowest
        // value, whose magnitude has no positive signed counterpart.
        const std::int64_t value = minus ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        return jsonvalue::BoxInt64(value);
    }

    // Digits with at most one decimal point (at least one digit), then an optional exponent.
    static System::Object* ParseFloat(const std::string& run)
    {
        std::string body;
        bool minus = false;
        if (!SplitSign(run, body, minus))
            return nullptr;
        // The shape is checked by hand so that the whole run must be one number. Both .5 and 5.
        // pass, a lone point does not, and 1e fails for want of an exponent digit.
        std::size_t i = 0;
        std::size_t mantissaDigits = 0;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9')
            ++i, ++mantissaDigits;
        if (i < body.size() && body[i] == '.')
        {
            ++i;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9')
                ++i, ++mantissaDigits;
        }
        if (mantissaDigits == 0)
            return nullptr;
        if (i < body.size() && (body[i] == 'e' || body[i] == 'E'))
        {
            ++i;
            if (i < body.size() && (body[i] == '+' || body[i] == '-'))
                ++i;
            std::size_t exponentDigits = 0;
            while (i < body.size() && body[i] >= '0' && body[i] <= '9')
                ++i, ++exponentDigits;
            if (exponentDigits == 0)
                return nullptr;
        }
        if (i != body.size())
            return nullptr;
        double value = 0;
        // from_chars ignores the locale, so the point is the decimal separator everywhere. It
        // takes no leading plus, which SplitSign has removed already.
        const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
        if (result.ptr != body.data() + body.size())
            return nullptr;
        // A magnitude beyond the 64-bit float range overflows; one below it reads as zero.
        if (result.ec == std::errc::result_out_of_range)
        {
            // from_chars reports both directions with the same code, so strtod tells them apart:
            // 1e999 gives a huge value and fails, 1e-999 gives zero and is kept.
            if (std::strtod(body.c_str(), nullptr) != 0.0)
                return nullptr;
            value = 0.0;
        }
        else if (result.ec != std::errc() || !std::isfinite(value))
            return nullptr;
        // The sign goes on last, which also keeps the minus of -0.0.
        return jsonvalue::BoxDouble(minus ? -value : value);
    }
};

// ---------------------------------------------------------------------------------------------
// Writer

constexpr char16_t kEscapeSet[] = u"\"\\\b\f\n\r\t";

// Returns the letter to put after the backslash, or zero when the character is written as it
// stands.
char16_t EscapeOf(char16_t c)
{
    switch (c)
    {
    case u'"': return u'"';
    case u'\\': return u'\\';
    case u'\b': return u'b';
    case u'\f': return u'f';
    case u'\n': return u'n';
    case u'\r': return u'r';
    case u'\t': return u't';
    default: return 0;
    }
}

// Copies unescaped stretches in one piece and breaks only at characters that need a backslash. For
// a"b it appends a, then the escaped mark, then b from position 2.
void WriteString(std::u16string& out, System::String* text)
{
    out.push_back(u'"');
    const char16_t* units = text->Chars();
    const std::int32_t n = text->length;
    std::int32_t runStart = 0;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const char16_t c = units[i];
        // The backslash, 92, is the highest character with an escape, so anything above it skips
        // the lookup. An added escape beyond it would need a higher bound.
        const char16_t escape = c < 93 ? EscapeOf(c) : 0;
        if (escape == 0)
            continue;
        out.append(units + runStart, static_cast<std::size_t>(i - runStart));
        out.push_back(u'\\');
        out.push_back(escape);
        runStart = i + 1;
    }
    // Writes what follows the last escape, or the whole text when there was none.
    out.append(units + runStart, static_cast<std::size_t>(n - runStart));
    out.push_back(u'"');
}

void AppendAscii(std::u16string& out, const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char16_t>(text[i]));
}

// The shortest text that reads back as the same value: plain digits for decimal exponents
// from -5 to 14, else a mantissa with "E+XX" or "E-XX".
template<class F>
void WriteFloat(std::u16string& out, F value)
{
    // NaN and the infinities are dealt with first because the code below depends on finding an e
    // in the converted text, and theirs has none.
    if (std::isnan(value))
        return AppendAscii(out, "NaN", 3);
    if (std::isinf(value))
        return value > 0 ? AppendAscii(out, "Infinity", 8) : AppendAscii(out, "-Infinity", 9);
    char digits[64];
    // The scientific form is made first just to learn the decimal exponent; for 1.5e+20 the number
    // after the e is 20.
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    std::string scientific(digits, result.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // 0.00001 has exponent -5 and stays plain, while 1e15 becomes 1E+15. A whole value such as 5.0
    // is written as 5, so the reader returns it as an integer.
    if (exponent >= -5 && exponent < 15)
    {
        result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        return AppendAscii(out, digits, static_cast<std::size_t>(result.ptr - digits));
    }
    std::string text = scientific.substr(0, e);
    char tail[16];
    // The exponent has at least two digits, so 1e-7 is written as 1E-07.
    const int n = std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    text.append(tail, static_cast<std::size_t>(n));
    AppendAscii(out, text.data(), text.size());
}

template<class I>
void WriteInteger(std::u16string& out, I value)
{
    // The longest 64-bit integer takes 20 characters with its sign, so the buffer always suffices.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    AppendAscii(out, digits, static_cast<std::size_t>(result.ptr - digits));
}

// Compares exact classes, so a boxed enumeration is not taken for its underlying integer. A false
// result means nothing was appended, and the caller can go on to try other kinds.
bool WriteNumber(std::u16string& out, System::Object* value)
{
    using jsonvalue::Unbox;
    Class* k = value->do2rurClass;
    if (k == ClassOf<std::int8_t>())
        WriteInteger(out, Unbox<std::int8_t>(value));
    else if (k == ClassOf<std::uint8_t>())
        WriteInteger(out, Unbox<std::uint8_t>(value));
    else if (k == ClassOf<std::int16_t>())
        WriteInteger(out, Unbox<std::int16_t>(value));
    else if (k == ClassOf<std::uint16_t>())
        WriteInteger(out, Unbox<std::uint16_t>(value));
    else if (k == ClassOf<std::int32_t>())
        WriteInteger(out, Unbox<std::int32_t>(value));
    else if (k == ClassOf<std::uint32_t>())
        WriteInteger(out, Unbox<std::uint32_t>(value));
    else if (k == ClassOf<std::int64_t>())
        WriteInteger(out, Unbox<std::int64_t>(value));
    else if (k == ClassOf<std::uint64_t>())
        WriteInteger(out, Unbox<std::uint64_t>(value));
    else if (k == ClassOf<float>())
        WriteFloat(out, Unbox<float>(value));
    else if (k == ClassOf<double>())
        WriteFloat(out, Unbox<double>(value));
    else if (k == ClassOf<System::Decimal>())
    {
        const std::string text = Unbox<System::Decimal>(value).ToText();
        AppendAscii(out, text.data(), text.size());
    }
    else
        return false;
    return true;
}

// An element of an array whose elements are of `elementClass`, boxed when it is a value.
System::Object* ElementAt(System::Array* array, Class* elementClass, std::int32_t index)
{
    // References are read straight from the array as pointers. Values lie side by side, one slot
    // size apart, and have to be boxed: index 3 with slots of 8 bytes starts 24 bytes into the
    // data.
    char* data = reinterpret_cast<char*>(array) + plat::do2rur::layout::kArrayDataOffset;
    if (!elementClass->valueType)
        return reinterpret_cast<System::Object**>(data)[index];
    const std::uint32_t size = TypeAccess::SlotSize(elementClass);
    return plat::do2rur::Box(elementClass, data + static_cast<std::size_t>(index) * size);
}

// Appends to a builder it does not own. A false result from its methods means that some value
// could not be written; the text so far then stays incomplete, and Serialize returns null in its
// place.
struct Writer
{
    std::u16string& out;
    IJsonValueMapper* mapper;
    std::int32_t depth = 0;

    // The two arrays run in parallel, and the keys must all be strings because the cast below does
    // not check them. With a count of zero neither array is touched.
    bool WriteObject(System::Object* const* keys, System::Object* const* values, std::int32_t count)
    {
        out.push_back(u'{');
        for (std::int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                out.push_back(u',');
            WriteString(out, static_cast<System::String*>(keys[i]));
            out.push_back(u':');
            if (!WriteValue(values[i]))
                return false;
        }
        out.push_back(u'}');
        return true;
    }

    bool WriteArray(System::Array* items, Class* elementClass, std::int32_t count)
    {
        out.push_back(u'[');
        for (std::int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                out.push_back(u',');
            if (!WriteValue(ElementAt(items, elementClass, i)))
                return false;
        }
        out.push_back(u']');
        return true;
    }

    // A table with even one key of another type cannot become a JSON object and goes on to the
    // later cases of WriteOther. An empty table passes.
    static bool AllTextKeys(System::Collections::Hashtable* table)
    {
        for (std::int32_t i = 0; i < table->get_Count(); ++i)
            if (plat::do2rur::As<System::String>(table->KeyAt(i)) == nullptr)
                return false;
        return true;
    }

    bool WriteValue(System::Object* value)
    {
        // A mapper that hands back a cycle would recurse without end.
        if (++depth > JsonCodec::kMaxDepth)
            return false;
        // Every nested value passes through here, including one converted by a mapper, so each
        // conversion counts as a level too.
        const bool written = WriteKnown(value);
        --depth;
        return written;
    }

    bool WriteKnown(System::Object* value)
    {
        // Null has no class to look at, so it must be handled before the class is read.
        if (value == nullptr)
        {
            AppendAscii(out, "null", 4);
            return true;
        }
        Class* k = value->do2rurClass;
        if (k == ClassOf<System::String>())
        {
            WriteString(out, static_cast<System::String*>(value));
            return true;
        }
        return WriteOther(value, k);
    }

    bool WriteOther(System::Object* value, Class* k);
};

// Tries the built-in containers, then numbers and booleans, and asks the mapper last, so a mapper
// cannot change how those kinds are written.
bool Writer::WriteOther(System::Object* value, Class* k)
{
    if (auto* object = plat::do2rur::As<JsonObject>(value))
        return WriteObject(reinterpret_cast<System::Object* const*>(object->_keys->Data()), object->_values->Data(), object->Count());
    // An empty table is written without looking at its key and value arrays.
    if (auto* table = plat::do2rur::As<System::Collections::Hashtable>(value); table != nullptr && AllTextKeys(table))
        return table->get_Count() == 0 ? WriteObject(nullptr, nullptr, 0) : WriteObject(table->_keys->Data(), table->_values->Data(), table->get_Count());
    // Only arrays of one dimension are written here; those of higher rank are left to the mapper.
    if (k->rank == 1 && k->elementClass != nullptr)
    {
        auto* array = static_cast<System::Array*>(value);
        return WriteArray(array, k->elementClass, array->get_Length());
    }
    // A list without an item array passes null, which WriteArray does not touch while the count is
    // zero.
    if (auto* list = plat::do2rur::As<System::Collections::ArrayList>(value))
        return WriteArray(list->_items != nullptr ? list->_items->AsObject() : nullptr, ClassOf<System::Object>(), list->get_Count());
    if (k->genericDefinition == ClassOf<System::Collections::Generic::ListDefinition>())
    {
        // The generic list's layout, whatever its element class.
        char* list = reinterpret_cast<char*>(value);
        // The element class comes from the list's generic argument, so a list of values has each
        // element boxed by ElementAt as it is written.
        auto* items = *reinterpret_cast<System::Array**>(list + plat::do2rur::layout::kListItemsOffset);
        return WriteArray(items, k->genericArguments[0], *reinterpret_cast<std::int32_t*>(list + plat::do2rur::layout::kListSizeOffset));
    }
    if (WriteNumber(out, value))
        return true;
    if (k == ClassOf<bool>())
    {
        if (jsonvalue::Unbox<bool>(value))
            AppendAscii(out, "true", 4);
        else
            AppendAscii(out, "false", 5);
        return true;
    }
    System::Object* converted = nullptr;
    if (mapper == nullptr || !mapper->TryToJsonValue(value, converted))
        return false;
    // The converted value goes through the whole choice again, so a mapper may return anything the
    // writer knows, or even something that needs another conversion.
    return WriteValue(converted);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// JsonObject

void JsonObject::Ctor()
{
    System::Object::Ctor();
    _keys = plat::do2rur::NewArray<System::String*>(kInitialMembers);
    _values = plat::do2rur::NewArray<System::Object*>(kInitialMembers);
    // Also needed for an empty object, since Find probes the index without a length check.
    Reindex(2 * kInitialMembers);
}

void JsonObject::Ctor(bool ignoreCase)
{
    System::Object::Ctor();
    // Must be set before the first key is hashed: Hash and Same both depend on it, and entries
    // placed under the other setting would not be found.
    _ignoreCase = ignoreCase;
    _keys = plat::do2rur::NewArray<System::String*>(0);
    _values = plat::do2rur::NewArray<System::Object*>(0);
    Reindex(8);
}

// Mixes each UTF-16 unit into the running hash. Keys that Same calls equal must hash alike, so
// both fold just the letters A to Z, and Name and name share a hash when case is ignored. Clearing
// the top bit keeps the result from being negative.
std::int32_t JsonObject::Hash(System::String* key) const
{
    std::uint32_t hash = 2166136261u;
    const char16_t* units = key->chars;
    if (_ignoreCase)
    {
        for (std::int32_t i = 0; i < key->length; ++i)
        {
            const char16_t c = units[i];
            hash = (hash ^ (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c)) * 16777619u;
        }
    }
    else
    {
        for (std::int32_t i = 0; i < key->length; ++i)
            hash = (hash ^ units[i]) * 16777619u;
    }
    return static_cast<std::int32_t>(hash & 0x7FFFFFFF);
}

// Compares units, cheapest test first. Letters outside A to Z differ by case even when case is
// ignored, as in Hash.
bool JsonObject::Same(System::String* a, System::String* b) const
{
    if (a == b)
        return true;
    if (a->length != b->length)
        return false;
    if (!_ignoreCase)
        return std::memcmp(a->chars, b->chars, static_cast<std::size_t>(a->length) * sizeof(char16_t)) == 0;
    for (std::int32_t i = 0; i < a->length; ++i)
    {
        char16_t x = a->chars[i];
        char16_t y = b->chars[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Rebuilds the index from the member arrays. The slot count must be a power of two for the mask to
// work, and larger than the member count, or the search for a free slot would not end. A slot
// holds position + 1, so zero means free.
void JsonObject::Reindex(std::int32_t slots)
{
    _index = plat::do2rur::NewArray<std::int32_t>(slots);
    const std::int32_t mask = slots - 1;
    for (std::int32_t position = 0; position < _count; ++position)
    {
        std::int32_t slot = Hash(_keys->Data()[position]) & mask;
        // A taken slot sends the key on to the next, wrapping at the end: with 8 slots, a hash of
        // 15 starts at 7 and goes on to 0.
        while (_index->Data()[slot] != 0)
            slot = (slot + 1) & mask;
        _index->Data()[slot] = position + 1;
    }
}

// Returns the member's position, or -1. The probe follows the same path as Reindex and stops at
// the first free slot; Add keeps at least half of the slots free, so there is one to stop at.
std::int32_t JsonObject::Find(System::String* key)
{
    if (key == nullptr)
        plat::do2rur::Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null("key")));
    // A map made without its constructor (a typed dictionary the mapper creates) starts empty.
    if (_index == nullptr)
    {
        _keys = plat::do2rur::NewArray<System::String*>(0);
        _values = plat::do2rur::NewArray<System::Object*>(0);
        Reindex(8);
    }
    const std::int32_t mask = _index->Length() - 1;
    for (std::int32_t slot = Hash(key) & mask;; slot = (slot + 1) & mask)
    {
        const std::int32_t entry = _index->Data()[slot];
        if (entry == 0)
            return -1;
        if (Same(_keys->Data()[entry - 1], key))
            return entry - 1;
    }
}

void JsonObject::Add(System::String* key, System::Object* member)
{
    // Besides refusing duplicates, this call creates the arrays of a map made without its
    // constructor, so it has to come before their length is read.
    if (Find(key) >= 0)
        RaiseArgument("ArgumentException", "An item with the same key has already been added.");
    if (_count == _keys->Length())
    {
        // Capacity goes 0, 4, 8, 16 and so on. Both arrays grow together, as they share positions.
        const std::int32_t capacity = _count < 4 ? 4 : 2 * _count;
        auto* keys = plat::do2rur::NewArray<System::String*>(capacity);
        auto* values = plat::do2rur::NewArray<System::Object*>(capacity);
        for (std::int32_t i = 0; i < _count; ++i)
        {
            keys->Data()[i] = _keys->Data()[i];
            values->Data()[i] = _values->Data()[i];
        }
        _keys = keys;
        _values = values;
    }
    _keys->Data()[_count] = key;
    _values->Data()[_count] = member;
    ++_count;
    ++_version;
    // The index doubles once more than half of it would be used: with 8 slots the fifth member
    // gives 10 and brings 16. Reindex places the new member too, as it is already counted.
    if (2 * _count > _index->Length())
        Reindex(2 * _index->Length());
    else
    {
        const std::int32_t mask = _index->Length() - 1;
        std::int32_t slot = Hash(key) & mask;
        while (_index->Data()[slot] != 0)
            slot = (slot + 1) & mask;
        // The count was raised above, so it equals the new member's position plus one, which is
        // what a slot stores.
        _index->Data()[slot] = _count;
    }
}

void JsonObject::Add(JsonMemberPair* pair)
{
    if (pair == nullptr)
        plat::do2rur::RaiseNullReference();
    Add(pair->key, pair->value);
}

System::Object* JsonObject::get_Item(System::String* key)
{
    const std::int32_t position = Find(key);
    // A missing key raises here, whereas the overload that takes a plain object returns null for
    // it.
    if (position < 0)
        plat::do2rur::Throw(plat::do2rur::New<JsonKeyNotFoundException>());
    return _values->Data()[position];
}

void JsonObject::set_Item(System::String* key, System::Object* member)
{
    const std::int32_t position = Find(key);
    if (position < 0)
        return Add(key, member);
    // Replacing a value leaves the key's position and the index as they were, but the version
    // still changes, so a running enumeration will stop.
    _values->Data()[position] = member;
    ++_version;
}

bool JsonObject::TryGetValue(System::String* key, System::Object*& member)
{
    const std::int32_t position = Find(key);
    // A null member can go with a true result, because a key may hold a JSON null.
    member = position >= 0 ? _values->Data()[position] : nullptr;
    return position >= 0;
}

bool JsonObject::Remove(System::String* key)
{
    const std::int32_t position = Find(key);
    if (position < 0)
        return false;
    // Later members move down by one to keep the insertion order.
    for (std::int32_t i = position + 1; i < _count; ++i)
    {
        _keys->Data()[i - 1] = _keys->Data()[i];
        _values->Data()[i - 1] = _values->Data()[i];
    }
    --_count;
    _keys->Data()[_count] = nullptr;
    _values->Data()[_count] = nullptr;
    ++_version;
    // Every position after the removed member has changed, and just emptying its slot could cut
    // the probe path of other keys, so the whole index is rebuilt at the same size.
    Reindex(_index->Length());
    return true;
}

System::Object* JsonObject::ValueAt(std::int32_t position)
{
    if (_values == nullptr && position >= 0)
        RaiseArgument("ArgumentOutOfRangeException", "The position is past the last member.\nParameter name: index");
    if (position >= _count)
        RaiseArgument("ArgumentOutOfRangeException", "The position is past the last member.\nParameter name: index");
    // A negative position gives null, which is what an enumerator's value reads as before its
    // first step.
    return position < 0 ? nullptr : _values->Data()[position];
}

void JsonObject::Clear()
{
    // The references are dropped while the arrays keep their capacity for new members.
    for (std::int32_t i = 0; i < _count; ++i)
    {
        _keys->Data()[i] = nullptr;
        _values->Data()[i] = nullptr;
    }
    _count = 0;
    ++_version;
    Reindex(_index->Length());
}

bool JsonObject::Contains(JsonMemberPair* pair)
{
    if (pair == nullptr)
        plat::do2rur::RaiseNullReference();
    const std::int32_t position = Find(pair->key);
    // Values are compared by reference, so two separate boxes of the same number do not match.
    return position >= 0 && _values->Data()[position] == pair->value;
}

void JsonObject::CopyTo(Array<JsonMemberPair*>* array, std::int32_t start)
{
    if (array == nullptr)
        plat::do2rur::Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null("array")));
    for (std::int32_t i = 0; i < _count; ++i)
    {
        // Each member gets a new pair, so changing a copied pair does not change this object.
        auto* pair = plat::do2rur::New<JsonMemberPair>();
        pair->key = _keys->Data()[i];
        pair->value = _values->Data()[i];
        (*array)[start + i] = pair;
    }
}

System::String* JsonObject::ToString() { return JsonCodec::Serialize(this, nullptr); }

System::Object* JsonObject::get_Item(System::Object* key)
{
    auto* text = plat::do2rur::As<System::String>(key);
    // A key that is not a string cannot be present and reads as missing, without an exception.
    if (text == nullptr)
        return nullptr;
    const std::int32_t position = Find(text);
    return position >= 0 ? _values->Data()[position] : nullptr;
}

void JsonObject::set_Item(System::Object* key, System::Object* member) { set_Item(plat::do2rur::Cast<System::String>(key), member); }
void JsonObject::Add(System::Object* key, System::Object* member) { Add(plat::do2rur::Cast<System::String>(key), member); }

bool JsonObject::Contains(System::Object* key)
{
    auto* text = plat::do2rur::As<System::String>(key);
    return text != nullptr && Find(text) >= 0;
}

System::Collections::IDictionaryEnumerator* JsonObject::GetEnumerator()
{
    auto* enumerator = plat::do2rur::New<JsonObjectEnumerator>();
    enumerator->_object = this;
    // Starts before the first member, so MoveNext has to be called once before anything is read.
    // The saved version ties the enumerator to the object's present state.
    enumerator->_position = -1;
    enumerator->_version = _version;
    return enumerator;
}

bool JsonObjectEnumerator::MoveNext()
{
    // Checked before the end test, so a change is reported even when the enumeration has already
    // reached the last member.
    if (_version != _object->_version)
        RaiseArgument("InvalidOperationException", "Collection was modified; enumeration operation may not execute.");
    if (_position + 1 >= _object->Count())
        return false;
    ++_position;
    return true;
}

System::Object* JsonObjectEnumerator::get_Current()
{
    // Makes a new pair at each call. It reads the arrays directly and so needs a position that a
    // successful MoveNext has set.
    auto* pair = plat::do2rur::New<JsonMemberPair>();
    pair->key = _object->KeyAt(_position);
    pair->value = _object->_values->Data()[_position];
    return pair;
}

System::Object* JsonObjectEnumerator::get_Key() { return _object->KeyAt(_position); }
System::Object* JsonObjectEnumerator::get_Value() { return _object->ValueAt(_position); }

void JsonArray::Ctor(std::int32_t capacity)
{
    System::Object::Ctor();
    if (capacity < 0)
        RaiseArgument("ArgumentOutOfRangeException", "Non-negative number required.\nParameter name: capacity");
    _items = plat::do2rur::NewArray<System::Object*>(capacity);
}

System::String* JsonArray::ToString()
{
    System::String* text = JsonCodec::Serialize(this, nullptr);
    // Always returns a string, unlike the object's ToString, which passes on the null of a failed
    // write.
    return text != nullptr ? text : System::String::New("");
}

// ---------------------------------------------------------------------------------------------
// JsonCodec

bool JsonCodec::TryParse(System::String* text, System::Object*& value)
{
    value = nullptr;
    // A null text counts as a successful parse with a null value, while a text without any token
    // fails in ParseValue.
    if (text == nullptr)
        return true;
    Reader reader {text->Chars(), text->length};
    value = reader.ParseValue();
    // After a failure only a string survives, the one ParseString returns for a bad unicode
    // escape.
    if (!reader.success && plat::do2rur::As<System::String>(value) == nullptr)
        value = nullptr;
    return reader.success;
}

System::Object* JsonCodec::Parse(System::String* text)
{
    System::Object* value = nullptr;
    if (!TryParse(text, value))
    {
        auto* error = plat::do2rur::New<JsonSerializationException>(System::String::New("Invalid JSON string"));
        plat::do2rur::Throw(error);
    }
    return value;
}

System::Object* JsonCodec::ParseAs(System::String* text, System::Type* type, IJsonValueMapper* mapper)
{
    System::Object* value = Parse(text);
    if (type == nullptr)
        return value;
    Class* target = ClassOfType(type);
    // A value that already fits the requested type is returned as it is. A null value goes to the
    // mapper, which decides what null means for the type.
    if (value != nullptr && plat::do2rur::IsSubclassOf(target, value->do2rurClass, true))
        return value;
    return (mapper != nullptr ? mapper : get_CurrentMapper())->FromJsonValue(value, type);
}

System::String* JsonCodec::Serialize(System::Object* value, IJsonValueMapper* mapper)
{
    std::u16string& builder = WriteBuilder();
    builder.clear();
    Writer writer {builder, mapper != nullptr ? mapper : get_CurrentMapper()};
    // A failed write gives null, not an exception. The partial text stays in the builder until the
    // next call clears it.
    if (!writer.WriteValue(value))
        return nullptr;
    return NewText(builder);
}

System::String* JsonCodec::UnescapeText(System::String* text)
{
    // Null and empty texts come back as the same object, with no new string made.
    if (text == nullptr || text->length == 0)
        return text;
    std::u16string out;
    const std::int32_t n = text->length;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const char16_t c = text->chars[i];
        if (c != u'\\')
        {
            out.push_back(c);
            continue;
        }
        if (n - i - 1 < 2)
            continue;
        char16_t replaced = 0;
        switch (text->chars[i + 1])
        {
        case u'"': replaced = u'"'; break;
        case u'\\': replaced = u'\\'; break;
        case u'b': replaced = u'\b'; break;
        case u'n': replaced = u'\n'; break;
        case u'r': replaced = u'\r'; break;
        case u't': replaced = u'\t'; break;
        default: break;
        }
        // For a known escape the loop also skips the character after the backslash. With an
        // unknown one only the backslash goes, so \/x becomes /x.
        if (replaced != 0)
        {
            out.push_back(replaced);
            ++i;
        }
    }
    return NewText(out);
}

IJsonValueMapper* JsonCodec::get_CurrentMapper()
{
    if (currentMapper == nullptr)
    {
        // Called for its side effect: it fills defaultMapper, which the next line copies.
        get_DefaultMapper();
        currentMapper = defaultMapper;
    }
    // Gives null when the stored object does not implement the mapper interface; the writer
    // accepts a null mapper and then refuses kinds it does not know.
    return dynamic_cast<IJsonValueMapper*>(currentMapper);
}

IJsonValueMapper* JsonCodec::get_DefaultMapper()
{
    if (defaultMapper == nullptr)
        defaultMapper = plat::do2rur::New<ObjectJsonMapper>();
    return static_cast<IJsonValueMapper*>(defaultMapper);
}

// The indices must run without a gap, because IsNumericKind stops at the first null. Booleans are
// counted among the kinds here.
Class* JsonCodec::NumericKinds(std::int32_t index)
{
    switch (index)
    {
    case 0: return ClassOf<bool>();
    case 1: return ClassOf<std::uint8_t>();
    case 2: return ClassOf<std::uint16_t>();
    case 3: return ClassOf<std::uint32_t>();
    case 4: return ClassOf<std::uint64_t>();
    case 5: return ClassOf<std::int8_t>();
    case 6: return ClassOf<std::int16_t>();
    case 7: return ClassOf<std::int32_t>();
    case 8: return ClassOf<std::int64_t>();
    case 9: return ClassOf<double>();
    case 10: return ClassOf<float>();
    case 11: return ClassOf<System::Decimal>();
    default: return nullptr;
    }
}

bool JsonCodec::IsNumericKind(Class* klass)
{
    for (std::int32_t i = 0; NumericKinds(i) != nullptr; ++i)
        if (NumericKinds(i) == klass)
            return true;
    return false;
}

System::Type* JsonCodec::TypeObjectOf(Class* klass)
{
    return reinterpret_cast<System::Type*>(do2rur_type_get_object(nullptr, reinterpret_cast<Do2rurType*>(&klass->type)));
}

// The reverse of TypeObjectOf, going from a type object back to its class; null stays null.
Class* JsonCodec::ClassOfType(System::Type* type)
{
    if (type == nullptr)
        return nullptr;
    return reinterpret_cast<Class*>(do2rur_class_from_type(reinterpret_cast<Do2rurType*>(const_cast<plat::do2rur::Type*>(type->impl))));
}
}
