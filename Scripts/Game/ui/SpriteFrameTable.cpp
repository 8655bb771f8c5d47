/*
 * Reads two tab-separated text assets into frame records and serves them by key from a hashtable
 * filled on the first lookup. GetFrame calls Load, which parses the frame file first and the UV
 * file second, because UV lines only complete records that already exist, and then indexes the
 * list. Malformed numbers throw, while lines with the wrong field count are skipped. Awake keeps
 * one table alive across scene loads.
 */
#include "Scripts/Game/sprites/SpriteFrameTable.h"

#include "Content/Manifest/menus/SpriteFrames.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TextTrim.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Cobblecart
{
namespace
{
using FrameList = System::Collections::Generic::List<SpriteFrame*>;

[[noreturn]] void RaiseFormat()
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", "Input string was not in a correct format."));
}

[[noreturn]] void RaiseNumberOverflow(const char* type)
{
    const std::string message = std::string("Value was either too large or too small for ") + type + ".";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "OverflowException", message.c_str()));
}

// Gives one part more than there are separators, so empty text yields one empty part. With
// dropEmpty a run of separators acts as one, and the result can be an empty list.
std::vector<std::string> Split(const std::string& text, char separator, bool dropEmpty)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dropEmpty || !part.empty())
            parts.push_back(std::move(part));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Reads an optional sign and decimal digits, and throws on empty text, a stray character or a
// value outside 32 bits.
std::int32_t ParseInt32(const std::string& field)
{
    const std::string text = TrimWhiteSpace(field);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        RaiseFormat();
    // The magnitude is gathered in 64 bits so that 2147483648 can be held before the sign is
    // applied.
    std::int64_t value = 0;
    bool overflow = false;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            RaiseFormat();
        // After an overflow the digits are no longer added but still checked, so 99999999999x is a
        // format error, not an overflow.
        if (!overflow)
        {
            value = value * 10 + (text[at] - '0');
            overflow = value > 2147483648LL;
        }
    }
    // 2147483648 gets through the digit loop but is accepted only with a minus sign.
    if (overflow || (!negative && value > 2147483647LL))
        RaiseNumberOverflow("an Int32");
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Invariant culture: sign, digits with "," group separators, a "." fraction, an exponent.
float ParseSingle(const std::string& field)
{
    const std::string text = TrimWhiteSpace(field);
    // Collects a copy without group separators, which from_chars does not understand: 1,234.5
    // becomes 1234.5.
    std::string number;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        number += text[at++];
    bool digits = false;
    // A comma counts only after a first digit, and group sizes are not checked, so 1,2 reads as
    // 12.
    for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || (text[at] == ',' && digits)); ++at)
        if (text[at] != ',')
        {
            number += text[at];
            digits = true;
        }
    if (at < text.size() && text[at] == '.')
    {
        number += text[at++];
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        {
            number += text[at];
            digits = true;
        }
    }
    // One digit on either side of the point is enough: .5 and 5. pass, a lone point or sign does
    // not.
    if (!digits)
        RaiseFormat();
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        number += text[at++];
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            number += text[at++];
        bool exponent = false;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        {
            number += text[at];
            exponent = true;
        }
        if (!exponent)
            RaiseFormat();
    }
    if (at != text.size())
        RaiseFormat();
    // from_chars takes no leading plus.
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
    {
        // Out of a double's range: too large does not fit, too small rounds to zero.
        const std::size_t e = number.find_first_of("eE");
        // from_chars leaves value untouched on a range error, so the exponent's sign decides:
        // 1e400 throws, 1e-400 gives 0. An exponent has at least one digit by now, so e + 1 is a
        // valid index.
        const bool tiny = e != std::string::npos && number[e + 1] == '-';
        if (!tiny)
            RaiseNumberOverflow("a Single");
        return 0.0f;
    }
    if (error != std::errc {} || end != number.data() + number.size())
        RaiseFormat();
    // 1e39 fits a double but not a float, and must be caught before the cast, which is undefined
    // beyond the float range.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        RaiseNumberOverflow("a Single");
    return static_cast<float>(value);
}

// Writes a code point as one to four UTF-8 bytes, with six bits in each byte after the first:
// 0x20AC becomes E2 82 AC. Both callers replace surrogates and values above 0x10FFFF beforehand,
// since nothing here rejects them.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromUtf16(const std::uint8_t* bytes, std::size_t length, bool bigEndian)
{
    std::string out;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (std::uint32_t(bytes[i]) << 8 | bytes[i + 1]) : (std::uint32_t(bytes[i + 1]) << 8 | bytes[i]);
    };
    // An odd last byte is dropped, as it forms no whole unit.
    for (std::size_t i = 0; i + 1 < length; i += 2)
    {
        std::uint32_t c = unit(i);
        // A high surrogate needs a complete low one behind it: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600, and i then skips the second unit. A surrogate without its partner
        // becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < length && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

std::string FromUtf32(const std::uint8_t* bytes, std::size_t length, bool bigEndian)
{
    std::string out;
    for (std::size_t i = 0; i + 3 < length; i += 4)
    {
        std::uint32_t c = bigEndian ? (std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 | std::uint32_t(bytes[i + 2]) << 8 | bytes[i + 3])
                                    : (std::uint32_t(bytes[i + 3]) << 24 | std::uint32_t(bytes[i + 2]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i]);
        AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? 0xFFFD : c);
    }
    return out;
}

std::string ReadTextAsset(const char* path)
{
    ZizavEngine::Object* loaded = ZizavEngine::Resources::Load(System::String::New(path), TypeOfClass<ZizavEngine::TextAsset>());
    auto* asset = plat::do2rur::As<ZizavEngine::TextAsset>(loaded);
    // A wrong type and a missing asset raise different exceptions; neither is passed on as empty
    // text.
    if (loaded != nullptr && asset == nullptr)
        plat::do2rur::RaiseInvalidCast();
    if (asset == nullptr)
        plat::do2rur::RaiseNullReference();
    plat::do2rur::Array<std::uint8_t>* bytes = asset->get_bytes();
    if (bytes == nullptr)
        plat::do2rur::RaiseNullReference();
    // An empty array has no element to take the address of, so null goes with length 0, and
    // DecodeText checks the length before reading.
    return SpriteFrameTable::DecodeText(bytes->Length() > 0 ? &(*bytes)[0] : nullptr, static_cast<std::size_t>(bytes->Length()));
}

// The text without its first and last character.
System::String* Unquoted(const std::string& field)
{
    System::String* whole = System::String::New(field.c_str());
    // Two characters give an empty string; fewer would need a negative length and throw. Whether
    // the removed characters are quotes is not checked.
    if (whole->get_Length() < 2)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException", "Length cannot be less than zero.\nParameter name: length"));
    return System::String::NewUtf16(whole->Chars() + 1, whole->get_Length() - 2);
}
}

const char* SpriteFrameTable::FrameFilePath()
{
    return Manifest::SpriteFrames::kFrameFileResource;
}

const char* SpriteFrameTable::UvFilePath()
{
    return Manifest::SpriteFrames::kUvFileResource;
}

void SpriteFrameTable::Awake()
{
    // The scene that brought it is loaded again: the kept table stays the only one.
    if (SpriteFrameTable* kept = GenericSingleton<SpriteFrameTable>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    GenericSingleton<SpriteFrameTable>::SetPersistentInstance(this);
}

SpriteFrame* SpriteFrameTable::GetFrame(System::String* frameKey)
{
    if (frames == nullptr)
        Load();
    return plat::do2rur::As<SpriteFrame>(frames->get_Item(frameKey));
}

void SpriteFrameTable::Load()
{
    // Parsing fills a local list and frames is assigned only afterwards, so an exception from
    // either file leaves frames as it was.
    auto* records = plat::do2rur::New<FrameList>();
    ParseFrameFiles(records);
    frames = plat::do2rur::New<System::Collections::Hashtable>();
    RebuildIndex(records);
}

void SpriteFrameTable::RebuildIndex(FrameList* records)
{
    if (frames == nullptr)
        frames = plat::do2rur::New<System::Collections::Hashtable>();
    // Removing the key at 0 until none is left empties the table in place, so the same Hashtable
    // object stays in use.
    while (frames->get_Count() > 0)
        frames->Remove(frames->KeyAt(0));
    // Records with equal keys overwrite one another in list order, so the last one stays.
    for (std::int32_t i = 0; i < records->Count(); ++i)
        frames->set_Item((*records)[i]->key, (*records)[i]);
}

void SpriteFrameTable::ParseFrameFiles(FrameList* records)
{
    records->Clear();
    ParseFrameText(ReadTextAsset(FrameFilePath()), records);
    ParseUvText(ReadTextAsset(UvFilePath()), records);
}

std::string SpriteFrameTable::DecodeText(const std::uint8_t* bytes, std::size_t length)
{
    // UTF-32 must be tested before UTF-16: its little-endian mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE and would otherwise be taken for that.
    if (length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0)
        return FromUtf32(bytes + 4, length - 4, false);
    if (length >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF)
        return FromUtf32(bytes + 4, length - 4, true);
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return std::string(reinterpret_cast<const char*>(bytes) + 3, length - 3);
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return FromUtf16(bytes + 2, length - 2, false);
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return FromUtf16(bytes + 2, length - 2, true);
    return length > 0 ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
}

void SpriteFrameTable::ParseFrameText(const std::string& text, FrameList* records)
{
    for (const std::string& line : Split(text, '\n', false))
    {
        const std::vector<std::string> fields = Split(line, '\t', true);
        // Blank lines are skipped here too. Empty fields were dropped before the count, so a value
        // left blank shortens the line.
        if (fields.size() != 14 && fields.size() != 15)
            continue;
        System::String* frameName = Unquoted(fields[1]);
        // Fields 3 to 13 fill numbers[0] to numbers[10]; a fifteenth field goes to numbers[11],
        // and without it 0 is passed.
        std::int32_t numbers[12] = {};
        for (std::size_t i = 3; i < fields.size(); ++i)
            numbers[i - 3] = ParseInt32(fields[i]);
        auto* frame = plat::do2rur::New<SpriteFrame>(System::String::New(fields[0].c_str()), frameName, System::String::New(fields[2].c_str()), 0, numbers[0],
            numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], numbers[7], numbers[8], numbers[9], numbers[10], fields.size() == 15 ? numbers[11] : 0,
            System::String::New(""), ZizavEngine::Rect {});
        records->Add(frame);
    }
}

void SpriteFrameTable::ParseUvText(const std::string& text, FrameList* records)
{
    for (const std::string& line : Split(text, '\n', true))
    {
        const std::vector<std::string> fields = Split(line, '\t', true);
        if (fields.size() != 5)
            continue;
        ZizavEngine::Rect rect {};
        // Numbers are parsed before the key is looked up, so a malformed one throws even when no
        // record would match.
        rect.m_XMin = ParseSingle(fields[1]);
        rect.m_YMin = ParseSingle(fields[2]);
        rect.m_Width = ParseSingle(fields[3]);
        rect.m_Height = ParseSingle(fields[4]);
        System::String* frameKey = System::String::New(fields[0].c_str());
        // The first record with the key gets the rectangle and the search stops; a key without a
        // record is ignored.
        for (std::int32_t i = 0; i < records->Count(); ++i)
            if ((*records)[i]->key != nullptr && (*records)[i]->key->Equals(frameKey))
            {
                (*records)[i]->uvRect = rect;
                break;
            }
    }
}
}
