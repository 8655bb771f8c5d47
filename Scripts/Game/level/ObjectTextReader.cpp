/*
 * Turns indented level text into entries of a kind, a name and an optional value, and converts
 * those values to numbers, strings and flags. ObjectTextStream holds the text and a position,
 * which Peek, Read and ReadLine share. ObjectTextReader sits on top: GetDepth eats a line's
 * leading tabs, then ReadPair or ReadEntry takes the rest of that line and splits it at blanks. So
 * depth has to be asked for before the line is read. The Read methods answer null for a line they
 * can't use, while the Require methods raise with the line number.
 */
#include "Scripts/Game/leveldata/ObjectTextReader.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/TextTrim.h"

#include "Content/Manifest/levels/ObjectText.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Object.h"

#include <cmath>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
namespace ReaderNames = Manifest::ObjectText;

constexpr char16_t ReaderkTab = u'\t';
constexpr char16_t ReaderkBlank = u' ';

// Marked noreturn so that callers can raise in the middle of a parse and carry on below as if the
// check had passed.
[[noreturn]] void ReaderRaise(const char* type, const std::string& message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", type, message.c_str()));
}

// Cuts at single blanks until maxParts is reached; the last part keeps whatever is left, blanks
// included. With a limit of 2, "a b c" gives "a" and "b c". Two blanks in a row give an empty part
// between them, and an empty text gives one empty part, so the result is never empty.
std::vector<std::string> ReaderSplitAtBlanks(const std::string& text, std::size_t maxParts)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < maxParts)
    {
        const std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            break;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

System::String* ReaderText(const std::string& text)
{
    return System::String::New(text.c_str());
}
}

void ObjectTextStream::Ctor(System::String* source)
{
    if (source == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null. (Parameter 'text')"));
    text = source;
}

ObjectTextStream* ObjectTextStream::FromUtf8(const std::string& bytes)
{
    // Comparing at offset 0 is valid even for fewer than three bytes. With a byte order mark, 10
    // bytes decode as the 7 after it, so the mark can't end up in the first kind.
    const std::size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Decoded with its length, so zero bytes stay characters as a stream reader keeps them.
    return plat::do2rur::New<ObjectTextStream>(do2rur_string_new_len(bytes.data() + skip, static_cast<std::uint32_t>(bytes.size() - skip)));
}

// Looks without moving. The end of the text is -1, which no UTF-16 unit can equal once widened.
std::int32_t ObjectTextStream::Peek()
{
    return position < text->get_Length() ? static_cast<std::int32_t>(text->Chars()[position]) : -1;
}

std::int32_t ObjectTextStream::Read()
{
    // At the end neither the position nor the line count moves, so repeated calls keep giving -1.
    const std::int32_t next = Peek();
    if (next >= 0)
        ++position;
    if (next == u'\n')
        ++lineNumber;
    return next;
}

// Null means the end of the text, while an empty line comes back as an empty string. A newline at
// the very end doesn't produce one more empty line.
System::String* ObjectTextStream::ReadLine()
{
    const std::int32_t length = text->get_Length();
    if (position >= length)
        return nullptr;
    std::int32_t end = position;
    while (end < length && text->Chars()[end] != u'\n')
        ++end;
    std::int32_t stop = end;
    // Drops the carriage return of a "\r\n" pair. The check against position keeps an empty line
    // from looking at the character before its own start.
    if (stop > position && text->Chars()[stop - 1] == u'\r')
        --stop;
    System::String* line = System::String::NewUtf16(text->Chars() + position, stop - position);
    position = end < length ? end + 1 : end;
    // Counts only a newline that was really consumed, so a last line without one leaves the number
    // unchanged.
    if (end < length)
        ++lineNumber;
    return line;
}

void ObjectTextEntry::Ctor(System::String* entryKind, System::String* entryName)
{
    kind = entryKind;
    name = entryName;
}

// Entries from the shorter constructor get no value; this one adds it after the shared part.
void ObjectTextEntry::Ctor(System::String* entryKind, System::String* entryName, System::String* entryValue)
{
    Ctor(entryKind, entryName);
    value = entryValue;
}

// Exact comparison, so case and stray tabs matter.
bool ObjectTextEntry::KindIs(const char* keyword)
{
    return Utf8(kind) == keyword;
}

bool ObjectTextEntry::NameIs(const char* text)
{
    return Utf8(name) == text;
}

// Accepts surrounding white space, one sign and decimal digits; anything else raises a format
// error, including an empty text or a sign alone.
std::int32_t ObjectTextEntry::ParseInt(const std::string& raw)
{
    const std::string text = TrimWhiteSpace(raw);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        ReaderRaise("FormatException", "'" + raw + "' is not an integer.");
    // Kept in 64 bits and without its sign, because the lowest 32-bit integer has a magnitude one
    // above the highest.
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            ReaderRaise("FormatException", "'" + raw + "' is not an integer.");
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checked after each digit, so the 64-bit sum can't overflow however long the text is.
        // 2147483648 still passes here, since with a minus sign it is valid.
        if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            ReaderRaise("OverflowException", "'" + raw + "' is too large or too small for an integer.");
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    // Catches the one case left over: 2147483648 without a minus sign.
    if (result > std::numeric_limits<std::int32_t>::max())
        ReaderRaise("OverflowException", "'" + raw + "' is too large or too small for an integer.");
    return static_cast<std::int32_t>(result);
}

float ObjectTextEntry::ParseFloat(const std::string& raw)
{
    // Invariant culture: '.' for decimals, ',' between digit groups of the integer part only.
    const std::string text = TrimWhiteSpace(raw);
    // The invariant culture's symbols, exactly as it writes them.
    if (text == "Infinity")
        return std::numeric_limits<float>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<float>::infinity();
    if (text == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    std::string plain;
    bool digits = false, point = false, exponent = false;
    // Copies the text without group commas while checking its shape: "1,234.5" becomes "1234.5",
    // but ",5" and "1.5,0" raise. A sign may stand only at the start or right after the exponent
    // letter.
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == ',' && digits && !point && !exponent)
            continue;
        else if (c == '.' && !point && !exponent)
            point = true;
        else if ((c == 'e' || c == 'E') && digits && !exponent)
            exponent = true;
        else if ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E'))
            ;
        else
            ReaderRaise("FormatException", "'" + raw + "' is not a number.");
        plain.push_back(c);
    }
    if (!digits)
        ReaderRaise("FormatException", "'" + raw + "' is not a number.");
    // from_chars takes a leading minus but not a plus, so the plus is stepped over. The digit
    // check above ensures plain has a first character.
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    const char* last = plain.data() + plain.size();
    float result = 0.0f;
    const auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
    // Finds shapes the loop lets through, such as "1e", where parsing stops before the "e". An
    // out-of-range number still ends at last, so it gets past this check.
    if (end != last)
        ReaderRaise("FormatException", "'" + raw + "' is not a number.");
    // from_chars leaves result untouched in this case, so it is set here: "1e60" gives infinity
    // and "-1e-60" gives negative zero.
    if (error == std::errc::result_out_of_range)
    {
        // Too large rounds to infinity, too small to zero, as the class library's parse does.
        const bool negative = plain[0] == '-';
        const std::size_t mark = plain.find_first_of("eE");
        const bool tiny = mark != std::string::npos && mark + 1 < plain.size() && plain[mark + 1] == '-';
        result = tiny ? (negative ? -0.0f : 0.0f) : (negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity());
    }
    return result;
}

std::int32_t ObjectTextEntry::AsInt()
{
    return ParseInt(Utf8(value));
}

float ObjectTextEntry::AsFloat()
{
    return ParseFloat(Utf8(value));
}

System::String* ObjectTextEntry::AsString()
{
    if (value == nullptr)
        plat::do2rur::RaiseNullReference();
    // Removes one character at each end, so a value of two quotes gives an empty string. Anything
    // shorter has no room for both quotes and raises. What lies between is copied as it stands,
    // with no escapes resolved.
    const std::int32_t length = value->get_Length();
    if (length < 2)
        ReaderRaise("ArgumentOutOfRangeException", "The text value '" + Utf8(value) + "' of '" + Utf8(name) + "' has no quotes.");
    return System::String::NewUtf16(value->Chars() + 1, length - 2);
}

// Any text other than the true word counts as false rather than raising.
bool ObjectTextEntry::AsBool()
{
    return Utf8(value) == ReaderNames::TrueText;
}

// The table may be null here; that matters only once GetObject is called.
void ObjectTextReader::Ctor(ObjectTextStream* reader, System::Collections::Generic::List<ZizavEngine::Object*>* table)
{
    if (reader == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null. (Parameter 'reader')"));
    textReader = reader;
    objectTable = table;
    separator = plat::do2rur::NewArray<char16_t>(1);
    (*separator)[0] = ReaderkBlank;
}

std::int32_t ObjectTextReader::GetDepth()
{
    // Counting consumes the tabs, so a second count on the same line would find none. The cached
    // depth lets callers ask repeatedly before reading the line.
    if (depthKnown)
        return depth;
    std::int32_t count = 0;
    while (textReader->Peek() == ReaderkTab)
    {
        textReader->Read();
        ++count;
    }
    depth = count;
    depthKnown = true;
    return depth;
}

System::String* ObjectTextReader::ReadRest()
{
    // The next line has its own tabs, so the cached depth ends with this one. If GetDepth wasn't
    // called first, the tabs stay at the front of the returned text and become part of the kind.
    depthKnown = false;
    return textReader->ReadLine();
}

// Splits only at the first blank, so the name may contain blanks. Null stands for both the end of
// the text and a line without a blank; in the latter case the line is already consumed.
ObjectTextEntry* ObjectTextReader::ReadPair()
{
    System::String* line = ReadRest();
    if (line == nullptr)
        return nullptr;
    const std::vector<std::string> parts = ReaderSplitAtBlanks(line->ToUtf8(), 2);
    if (parts.size() != 2)
        return nullptr;
    return plat::do2rur::New<ObjectTextEntry>(ReaderText(parts[0]), ReaderText(parts[1]));
}

// Chooses by token count: two are a kind and a name, four need the assign token third, and five or
// more have a name that contained blanks. One or three tokens give null.
ObjectTextEntry* ObjectTextReader::EntryOfLine(System::String* line)
{
    if (line == nullptr)
        return nullptr;
    const std::vector<std::string> tokens = ReaderSplitAtBlanks(line->ToUtf8(), std::string::npos);
    if (tokens.size() == 2)
        return plat::do2rur::New<ObjectTextEntry>(ReaderText(tokens[0]), ReaderText(tokens[1]));
    if (tokens.size() == 4)
    {
        if (tokens[2] != ReaderNames::AssignToken)
            return nullptr;
        return plat::do2rur::New<ObjectTextEntry>(ReaderText(tokens[0]), ReaderText(tokens[1]), ReaderText(tokens[3]));
    }
    if (tokens.size() >= 5)
    {
        // Rejoins the name from the tokens before the assign token: for kind, "a", "b", assign
        // token, "5", the name is "a" and "b" with the joiner between them, and the value is "5".
        std::string name = tokens[1];
        for (std::size_t i = 2; i < tokens.size() && tokens[i] != ReaderNames::AssignToken; ++i)
            name += ReaderNames::NameJoiner + tokens[i];
        return plat::do2rur::New<ObjectTextEntry>(ReaderText(tokens[0]), ReaderText(name), ReaderText(tokens.back()));
    }
    return nullptr;
}

ObjectTextEntry* ObjectTextReader::ReadEntry()
{
    return EntryOfLine(ReadRest());
}

ObjectTextEntry* ObjectTextReader::RequirePair()
{
    // Taken before reading, because ReadLine moves the count on and the message would then name
    // the following line.
    const std::int32_t line = get_LineNumber();
    ObjectTextEntry* entry = ReadPair();
    if (entry == nullptr)
        ReaderRaise("FormatException", "Object text line " + std::to_string(line) + " is not a kind and a name.");
    return entry;
}

ObjectTextEntry* ObjectTextReader::RequireEntry()
{
    const std::int32_t line = get_LineNumber();
    ObjectTextEntry* entry = ReadEntry();
    if (entry == nullptr)
        ReaderRaise("FormatException", "Object text line " + std::to_string(line) + " is not an entry.");
    return entry;
}

// Indexes start at 0 and must be below the table's count; a reader without a table raises for any
// index.
ZizavEngine::Object* ObjectTextReader::GetObject(std::int32_t index)
{
    if (objectTable == nullptr || index < 0 || index >= objectTable->Count())
        ReaderRaise("ArgumentOutOfRangeException", "Object reference " + std::to_string(index) + " is outside the level data's object table.");
    return (*objectTable)[index];
}
}
