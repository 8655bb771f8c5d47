/*
 * Turns JSON text into runtime objects and such objects back into compact JSON text. Decode copies
 * the text into a Reader, whose ReadValue peeks at one token and hands over to the object, array,
 * string or number reader, all of them advancing one shared position. Encode gives the value to
 * WriteValue, which picks a writer by runtime type and recurses through WriteObject and WriteArray
 * into one buffer. Null stands both for JSON null and for a failed read, so a separate success
 * flag says whether a value began at all. Decode keeps its text and error index in static fields,
 * so LastErrorSnippet describes the latest call.
 */
#include "Scripts/Game/json/JsonDecoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Scripts/Game/common/KeyedList.h"

namespace Cobblecart
{
namespace jsoncodec
{
using plat::do2rur::ClassOf;

constexpr char16_t kBlanks[] = u" \t\n\r";
// Containers nest this deep at most: the reader recurses per level, and a deeper text (from a
// peer, say) would otherwise run the stack out.
constexpr std::int32_t kMaxNesting = 512;
// The characters that continue a number, a wider set than those that start one: TakeToken takes
// only '-' or a digit as the start, so "+1" and ".5" are no values.
constexpr char16_t kNumberChars[] = u"0123456789+-.eE";

// The set ends at its zero terminator, so a zero unit in the text matches no set.
bool IsJsonCharOf(char16_t c, const char16_t* set)
{
    for (; *set != 0; ++set)
        if (*set == c)
            return true;
    return false;
}

// The reader works on its own copy of the text's units; every position is an index into it.
struct Reader
{
    std::u16string text;
    // Containers open at this moment. It is mutable because the read methods are const, and
    // ReadValue lowers it again after each container it entered.
    mutable std::int32_t nesting = 0;

    // Entering one more container; past the limit the rest of the text is given up, so that it
    // and every container around it read as unterminated.
    bool Enter(std::int32_t& at) const
    {
        // The outermost container enters at 0 and the 512th at 511; the 513th finds 512 here and
        // is refused.
        if (nesting >= kMaxNesting)
        {
            // With the position at the end, every enclosing reader peeks None next and returns
            // null, so the recursion unwinds without reading on.
            at = Length();
            return false;
        }
        ++nesting;
        return true;
    }

    std::int32_t Length() const { return static_cast<std::int32_t>(text.size()); }

    void SkipBlanks(std::int32_t& at) const
    {
        while (at < Length() && IsJsonCharOf(text[at], kBlanks))
            ++at;
    }

    bool Matches(std::int32_t at, const char16_t* word) const
    {
        const std::int32_t n = static_cast<std::int32_t>(std::char_traits<char16_t>::length(word));
        // The length test comes first, so a word cut off by the end of the text, such as "tru",
        // does not match.
        return Length() - at >= n && text.compare(at, n, word) == 0;
    }

    // Skips blanks and consumes one token. Punctuation and keywords are consumed whole; for String
    // and Number only the first character is, so the readers of those work from a position that
    // was merely peeked. None consumes nothing but the blanks.
    JsonToken TakeToken(std::int32_t& at) const
    {
        SkipBlanks(at);
        if (at == Length())
            return JsonToken::None;
        const char16_t c = text[at++];
        switch (c)
        {
        case u'{': return JsonToken::ObjectOpen;
        case u'}': return JsonToken::ObjectClose;
        case u'[': return JsonToken::ArrayOpen;
        case u']': return JsonToken::ArrayClose;
        case u',': return JsonToken::Comma;
        case u':': return JsonToken::Colon;
        case u'"': return JsonToken::String;
        default: break;
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return JsonToken::Number;
        // Gives the character back, so that the keywords are compared from their first letter and
        // an unknown character stays unread.
        --at;
        // Keywords match as prefixes: "trueish" is true, then whatever "ish" gives.
        if (Matches(at, u"false"))
        {
            at += 5;
            return JsonToken::False;
        }
        if (Matches(at, u"true"))
        {
            at += 4;
            return JsonToken::True;
        }
        if (Matches(at, u"null"))
        {
            at += 4;
            return JsonToken::Null;
        }
        return JsonToken::None;
    }

    // The position is taken by value, so the caller's own stays where it was, in front of any
    // blanks.
    JsonToken PeekToken(std::int32_t at) const { return TakeToken(at); }

    // Reads one value of any kind. The flag is only ever lowered here, so the caller must set it
    // to true first. It drops only when no value starts at the position; a malformed string,
    // number or container returns null with the flag still true.
    System::Object* ReadValue(std::int32_t& at, bool& success) const
    {
        switch (PeekToken(at))
        {
        case JsonToken::String: return ReadString(at);
        case JsonToken::Number: return ReadNumber(at);
        case JsonToken::ObjectOpen:
        case JsonToken::ArrayOpen:
        {
            if (!Enter(at))
                return nullptr;
            // Enter leaves the position alone when it succeeds, so peeking again tells an object
            // from an array.
            System::Object* container = PeekToken(at) == JsonToken::ObjectOpen ? ReadObject(at) : ReadArray(at);
            // Reached also when the container came back null, so that siblings start from the same
            // depth as the one before them.
            --nesting;
            return container;
        }
        case JsonToken::True:
        case JsonToken::False:
        {
            const bool value = TakeToken(at) == JsonToken::True;
            return plat::do2rur::Box(ClassOf<bool>(), &value);
        }
        case JsonToken::Null: TakeToken(at); return nullptr;
        // The peek did not move the position, so the caller still sees where the value was
        // expected, before any blanks.
        default: success = false; return nullptr;
        }
    }

    // Expects the position at the opening brace. Commas are skipped wherever an entry could start,
    // so leading, doubled and trailing ones do no harm. On a fault it returns null and leaves the
    // position where reading stopped; an enclosing container goes on from there. In "[{"a" 1},2]"
    // the array therefore meets the stray '}' next and reads as null too.
    System::Object* ReadObject(std::int32_t& at) const
    {
        auto* table = plat::do2rur::New<JsonTable>();
        TakeToken(at);
        for (;;)
        {
            switch (PeekToken(at))
            {
            // None means the end of the text or a character that starts no token, so an unclosed
            // object ends here.
            case JsonToken::None: return nullptr;
            case JsonToken::Comma: TakeToken(at); continue;
            case JsonToken::ObjectClose: TakeToken(at); return table;
            default: break;
            }
            // The peeked token need not be a quote: anything but a comma, a closing brace or None
            // is read as a key.
            System::Object* key = ReadString(at);
            if (key == nullptr || TakeToken(at) != JsonToken::Colon)
                return nullptr;
            bool success = true;
            System::Object* value = ReadValue(at, success);
            if (!success)
                return nullptr;
            // Assigning rather than adding lets a repeated key replace the earlier one:
            // {"a":1,"a":2} keeps 2.
            table->set_Item(key, value);
        }
    }

    // Works like ReadObject without keys. A null element is kept when the flag stayed true, so
    // "[-]" gives a list with one null, while "[}" fails as a whole.
    System::Object* ReadArray(std::int32_t& at) const
    {
        auto* list = plat::do2rur::New<JsonList>();
        TakeToken(at);
        for (;;)
        {
            switch (PeekToken(at))
            {
            case JsonToken::None: return nullptr;
            case JsonToken::Comma: TakeToken(at); continue;
            case JsonToken::ArrayClose: TakeToken(at); return list;
            default: break;
            }
            bool success = true;
            System::Object* value = ReadValue(at, success);
            if (!success)
                return nullptr;
            list->Add(value);
        }
    }

    static int HexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    System::Object* ReadString(std::int32_t& at) const
    {
        std::u16string out;
        // Both callers have peeked a token other than None, so there is a character to step over
        // after the blanks.
        SkipBlanks(at);
        // The opening quote, taken unchecked: a key without one loses its first character.
        ++at;
        while (at < Length())
        {
            const char16_t c = text[at++];
            if (c == u'"')
                return System::String::NewUtf16(out.data(), static_cast<std::int32_t>(out.size()));
            if (c != u'\\')
            {
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape, so the string is
            // unterminated.
            if (at == Length())
                return nullptr;
            const char16_t escape = text[at++];
            switch (escape)
            {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u':
            {
                // The position is at the first of four digits; the loop reads them without further
                // bounds checks.
                if (Length() - at < 4)
                    return nullptr;
                int unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int digit = HexDigit(text[at + i]);
                    // Not a hexadecimal escape: the string reads as a failure.
                    if (digit < 0)
                        return nullptr;
                    unit = unit * 16 + digit;
                }
                out += static_cast<char16_t>(unit);
                at += 4;
                break;
            }
            default: break; // an unknown escape is dropped with its backslash
            }
        }
        return nullptr;
    }

    // Index of the last number character, inclusive; one less than the start when there is none.
    std::int32_t NumberEnd(std::int32_t at) const
    {
        while (at < Length() && IsJsonCharOf(text[at], kNumberChars))
            ++at;
        return at - 1;
    }

    System::Object* ReadNumber(std::int32_t& at) const
    {
        SkipBlanks(at);
        const std::int32_t last = NumberEnd(at);
        std::string ascii;
        // The narrowing loses nothing, because NumberEnd let through only ASCII characters.
        for (std::int32_t i = at; i <= last; ++i)
            ascii += static_cast<char>(text[i]);
        // Moves past the whole run before it is judged, so a bad number does not spoil the rest:
        // "[1-2,3]" reads as null and 3.
        at = last + 1;
        double value = 0;
        const char* end = ascii.data() + ascii.size();
        // from_chars ignores the locale, so '.' is the decimal point everywhere.
        const auto [stop, error] = std::from_chars(ascii.data(), end, value, std::chars_format::general);
        // A run of number characters that is no number ("-", "1e", "1-2") or overflows reads as
        // a failure, like any other malformed value inside a container.
        if (error != std::errc() || stop != end || ascii.empty())
            return nullptr;
        return plat::do2rur::Box(ClassOf<double>(), &value);
    }
};

// Compares the exact class and reads it from the object, so the value must not be null.
bool IsJsonBoxOf(System::Object* value, plat::do2rur::Class* klass)
{
    return value->do2rurClass == klass;
}

// T must be the type in the box, since sizeof(T) bytes are copied out; callers compare the class
// first.
template<class T>
T JsonUnboxed(System::Object* value)
{
    T out;
    std::memcpy(&out, do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(value)), sizeof(T));
    return out;
}

// A boxed number of any primitive kind, widened to double.
bool JsonNumberOf(System::Object* value, double& out)
{
    // Characters and booleans are not in this chain, so they give false with the output untouched.
    // 64-bit integers beyond 53 bits are rounded to the nearest double.
    plat::do2rur::Class* klass = value->do2rurClass;
    if (klass == ClassOf<double>())
        out = JsonUnboxed<double>(value);
    else if (klass == ClassOf<float>())
        out = JsonUnboxed<float>(value);
    else if (klass == ClassOf<std::int8_t>())
        out = JsonUnboxed<std::int8_t>(value);
    else if (klass == ClassOf<std::uint8_t>())
        out = JsonUnboxed<std::uint8_t>(value);
    else if (klass == ClassOf<std::int16_t>())
        out = JsonUnboxed<std::int16_t>(value);
    else if (klass == ClassOf<std::uint16_t>())
        out = JsonUnboxed<std::uint16_t>(value);
    else if (klass == ClassOf<std::int32_t>())
        out = JsonUnboxed<std::int32_t>(value);
    else if (klass == ClassOf<std::uint32_t>())
        out = JsonUnboxed<std::uint32_t>(value);
    else if (klass == ClassOf<std::int64_t>())
        out = static_cast<double>(JsonUnboxed<std::int64_t>(value));
    else if (klass == ClassOf<std::uint64_t>())
        out = static_cast<double>(JsonUnboxed<std::uint64_t>(value));
    else
        return false;
    return true;
}

// For ASCII only: each byte becomes one UTF-16 unit.
void AppendJsonAscii(std::u16string& buffer, const char* text)
{
    for (; *text != 0; ++text)
        buffer += static_cast<char16_t>(*text);
}

// General format with 15 significant digits, '.' whatever the locale says: %G's rules are the
// same (scientific below 1E-04 and from 1E+15, two exponent digits at least, zeros dropped).
bool WriteNumber(double value, std::u16string& buffer)
{
    // Not a number or infinite has no JSON form: the encode fails instead of writing bad text.
    if (!std::isfinite(value))
        return false;
    // The longest result, such as -1.23456789012346E+300, takes 22 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.15G", value);
    // This format writes no digit grouping, so a comma can only be the locale's decimal point.
    for (char* c = text; *c != 0; ++c)
        if (*c == ',')
            *c = '.';
    AppendJsonAscii(buffer, text);
    return true;
}

bool WriteString(const char16_t* units, std::int32_t length, std::u16string& buffer)
{
    buffer += u'"';
    for (std::int32_t i = 0; i < length; ++i)
    {
        const char16_t c = units[i];
        switch (c)
        {
        case u'\b': buffer += u"\\b"; continue;
        case u'\t': buffer += u"\\t"; continue;
        case u'\n': buffer += u"\\n"; continue;
        case u'\f': buffer += u"\\f"; continue;
        case u'\r': buffer += u"\\r"; continue;
        case u'"': buffer += u"\\\""; continue;
        case u'\\': buffer += u"\\\\"; continue;
        default: break;
        }
        if (c >= 0x20 && c <= 0x7e)
        {
            buffer += c;
            continue;
        }
        // Six characters and the terminator, seven bytes in all.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        AppendJsonAscii(buffer, escape);
    }
    buffer += u'"';
    return true;
}

bool WriteString(System::String* text, std::u16string& buffer)
{
    return WriteString(text->Chars(), text->get_Length(), buffer);
}

bool WriteValue(System::Object* value, std::u16string& buffer);

// When a nested value cannot be written, the text so far stays in the buffer; Encode then discards
// it.
bool WriteObject(JsonTable* table, std::u16string& buffer)
{
    buffer += u'{';
    for (std::int32_t i = 0; i < table->get_Count(); ++i)
    {
        if (i > 0)
            buffer += u',';
        // Keys that are not text are written by their ToString form.
        WriteString(plat::do2rur::Ref<System::Object>(table->KeyAt(i))->ToString(), buffer);
        buffer += u':';
        if (!WriteValue(table->ValueAt(i), buffer))
            return false;
    }
    buffer += u'}';
    return true;
}

// Keys and values come as two arrays that share their indices. The values are texts, so nothing
// here can fail.
bool WriteStringMap(KeyedList* map, std::u16string& buffer)
{
    auto* keys = map->GetKeys();
    auto* values = map->GetValues();
    buffer += u'{';
    for (std::int32_t i = 0; i < keys->Length(); ++i)
    {
        if (i > 0)
            buffer += u',';
        WriteString((*keys)[i], buffer);
        buffer += u':';
        // A null value of the map has no text to write; it is written as null.
        if ((*values)[i] == nullptr)
            AppendJsonAscii(buffer, "null");
        else
            WriteString((*values)[i], buffer);
    }
    buffer += u'}';
    return true;
}

bool WriteArray(System::Collections::ArrayList* list, std::u16string& buffer)
{
    buffer += u'[';
    for (std::int32_t i = 0; i < list->get_Count(); ++i)
    {
        if (i > 0)
            buffer += u',';
        if (!WriteValue(list->get_Item(i), buffer))
            return false;
    }
    buffer += u']';
    return true;
}

// The elements of any one-dimensional array, boxed where they are values, in a new list.
JsonList* JsonListOfArray(System::Array* array)
{
    // The copy lets WriteArray serve every array: {1, 2} of 32-bit integers is read in steps of 4
    // bytes and becomes two boxes.
    auto* list = plat::do2rur::New<JsonList>();
    auto* klass = reinterpret_cast<Do2rurClass*>(array->do2rurClass);
    Do2rurClass* element = do2rur_type_get_class_or_element_class(do2rur_class_get_type(klass));
    const std::int32_t size = do2rur_array_element_size(klass);
    auto* data = reinterpret_cast<unsigned char*>(array) + plat::do2rur::layout::kArrayDataOffset;
    const bool byValue = do2rur_class_is_valuetype(element) != 0;
    for (std::uintptr_t i = 0; i < array->length; ++i)
    {
        void* slot = data + i * static_cast<std::uintptr_t>(size);
        // Boxing gives the element a class, by which WriteValue chooses its form.
        if (byValue)
            list->Add(reinterpret_cast<System::Object*>(do2rur_value_box(element, slot)));
        else
            list->Add(*static_cast<System::Object**>(slot));
    }
    return list;
}

// The encoder's rules, the first that matches decides.
bool WriteValue(System::Object* value, std::u16string& buffer)
{
    // Must come first, because the rules below read the object's class.
    if (value == nullptr)
    {
        AppendJsonAscii(buffer, "null");
        return true;
    }
    if (plat::do2rur::IsSubclassOf(value->do2rurClass, ClassOf<System::Array>(), false))
        return WriteArray(JsonListOfArray(static_cast<System::Array*>(value)), buffer);
    if (auto* text = plat::do2rur::As<System::String>(value))
        return WriteString(text, buffer);
    // JsonNumberOf does not know characters, so without this rule a boxed 'x' would fail the
    // encode; it is written as "x".
    if (IsJsonBoxOf(value, ClassOf<char16_t>()))
    {
        const char16_t c = JsonUnboxed<char16_t>(value);
        return WriteString(&c, 1, buffer);
    }
    if (auto* table = plat::do2rur::As<JsonTable>(value))
        return WriteObject(table, buffer);
    if (auto* map = plat::do2rur::As<KeyedList>(value))
        return WriteStringMap(map, buffer);
    if (auto* list = plat::do2rur::As<JsonList>(value))
        return WriteArray(list, buffer);
    if (IsJsonBoxOf(value, ClassOf<bool>()))
    {
        AppendJsonAscii(buffer, JsonUnboxed<bool>(value) ? "true" : "false");
        return true;
    }
    double number = 0;
    if (JsonNumberOf(value, number))
        return WriteNumber(number, buffer);
    // No rule matched, so the whole encode fails. A plain Hashtable or ArrayList ends here too,
    // since only JsonTable and JsonList are matched above.
    return false;
}

System::String* JsonString(const std::u16string& text)
{
    return System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}
} // namespace jsoncodec
using namespace jsoncodec;

System::Object* JsonDecoder::Decode(System::String* text)
{
    // Stored before the null check, so after a null text the snippet is empty although the error
    // index keeps its value.
    lastDecode = text;
    if (text == nullptr)
        return nullptr;
    Reader reader {std::u16string(text->Chars(), static_cast<std::size_t>(text->get_Length()))};
    std::int32_t at = 0;
    bool success = true;
    System::Object* value = reader.ReadValue(at, success);
    // Containers keep flags of their own, so this one drops only when the text has no leading
    // value, and the position is then still 0. Text behind the first value is not looked at.
    lastErrorIndex = success ? -1 : at;
    return value;
}

System::String* JsonDecoder::Encode(System::Object* value)
{
    std::u16string buffer;
    buffer.reserve(2000);
    if (!WriteValue(value, buffer))
        return nullptr;
    return JsonString(buffer);
}

// Cuts out up to five units before the error index and fifteen after it. Both ends are clamped to
// the text: for "}" with index 0 the range is 0 to 0, one unit.
System::String* JsonDecoder::LastErrorSnippet()
{
    if (lastErrorIndex == -1 || lastDecode == nullptr || lastDecode->get_Length() == 0)
        return System::String::New("");
    const std::int32_t length = lastDecode->get_Length();
    const std::int32_t first = std::min(std::max(lastErrorIndex - 5, 0), length - 1);
    std::int32_t last = lastErrorIndex + 15;
    if (last >= length)
        last = length - 1;
    return System::String::NewUtf16(lastDecode->Chars() + first, last - first + 1);
}

// If a value inside the table or list cannot be written, false is returned with partial text left
// in the buffer.
bool JsonDecoder::WriteContainer(System::Object* value, std::u16string& buffer)
{
    if (auto* table = plat::do2rur::As<JsonTable>(value))
        return WriteObject(table, buffer);
    if (auto* list = plat::do2rur::As<JsonList>(value))
        return WriteArray(list, buffer);
    return false;
}

System::String* JsonDecoder::TextOf(System::Object* value)
{
    if (value == nullptr)
        return nullptr;
    if (auto* text = plat::do2rur::As<System::String>(value))
        return text;
    if (IsJsonBoxOf(value, ClassOf<bool>()))
        return System::String::New(JsonUnboxed<bool>(value) ? "True" : "False");
    double number = 0;
    std::u16string buffer;
    // A number that is not finite writes nothing and falls through to its ToString form.
    if (JsonNumberOf(value, number) && WriteNumber(number, buffer))
        return JsonString(buffer);
    return value->ToString();
}

// A null map encodes as the text null, not as a null result.
System::String* JsonExtensions::ToJson(KeyedList* map)
{
    return JsonDecoder::Encode(map);
}

// Null also when the text decodes to something else, such as an object; LastDecodeSucceeded tells
// that apart from a text without a value.
JsonList* JsonExtensions::DecodeList(System::String* text)
{
    return plat::do2rur::As<JsonList>(JsonDecoder::Decode(text));
}

JsonTable* JsonExtensions::DecodeTable(System::String* text)
{
    return plat::do2rur::As<JsonTable>(JsonDecoder::Decode(text));
}
}
