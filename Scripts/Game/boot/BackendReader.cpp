/*
 * Turns a JSON text into managed objects in two steps: the whole text is parsed into a tree, then
 * Build walks that tree depth first and makes the object for each value. Numbers and booleans are
 * boxed, strings become UTF-16, and tables and lists are filled as their members return. Malformed
 * text and nesting beyond the limit end in the same managed exception, so a caller gets a complete
 * result or none.
 */
#include "Scripts/Game/boot/BackendReader.h"

#include <cstdint>

#include "Platform/Core/values/Json.h"
#include "Platform/ScriptRuntime/Raise.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/json/JsonDecoder.h"

namespace Cobblecart
{
namespace
{
// Members in the order of the text.
using Json = nlohmann::ordered_json;

// The parser hands over valid UTF-8 only; the text may hold NUL characters, so it is decoded
// here rather than read as a C string.
System::String* TextOf(const std::string& utf8)
{
    std::u16string units;
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2
                                         : lead < 0xF0   ? 3
                                                         : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. The bytes E2 82 AC start at 2 and become 0x82, then 0x20AC.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (point < 0x10000)
            units.push_back(static_cast<char16_t>(point));
        else
        {
            // Points past 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
            // give 0xD83D and lower ten bits 0xDE00.
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        }
    }
    return System::String::NewUtf16(units.data(), static_cast<std::int32_t>(units.size()));
}

template<class T>
System::Object* Boxed(T value)
{
    return plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
}

// Deeper texts are refused rather than read by a recursion without bound.
constexpr int kMaxDepth = 256;

[[noreturn]] void RaiseMalformed()
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", BackendReader::kMalformedMessage));
}

System::Object* Build(const Json& value, int depth)
{
    // The root is at depth 0, so 257 nested empty arrays still pass and one more is refused.
    if (depth > kMaxDepth)
        RaiseMalformed();
    switch (value.type())
    {
    case Json::value_t::null: return nullptr;
    case Json::value_t::boolean: return Boxed(value.get<bool>());
    // 7 arrives here and -7 in the next case; an integer too large for 64 bits has already become
    // a double in the parser.
    case Json::value_t::number_unsigned: return Boxed(value.get<std::uint64_t>());
    case Json::value_t::number_integer: return Boxed(value.get<std::int64_t>());
    case Json::value_t::number_float: return Boxed(value.get<double>());
    case Json::value_t::string: return TextOf(value.get_ref<const std::string&>());
    case Json::value_t::object:
    {
        auto* table = plat::do2rur::New<JsonTable>();
        for (const auto& [key, member] : value.items())
            table->set_Item(TextOf(key), Build(member, depth + 1));
        return table;
    }
    case Json::value_t::array:
    {
        auto* list = plat::do2rur::New<JsonList>();
        for (const Json& element : value)
            list->Add(Build(element, depth + 1));
        return list;
    }
    default: break;
    }
    RaiseMalformed();
}

std::string FullName(plat::do2rur::Class* klass)
{
    const std::string space = do2rur_class_get_namespace(klass);
    return space.empty() ? std::string(do2rur_class_get_name(klass)) : space + "." + do2rur_class_get_name(klass);
}
}

System::Object* BackendReader::ReadObject(const std::string& text)
{
    // Strict: a text that is not one JSON value is refused whole.
    const Json parsed = Json::parse(text, nullptr, false);
    // With exceptions switched off the parser reports failure as a discarded value, which becomes
    // the managed exception here.
    if (parsed.is_discarded())
        RaiseMalformed();
    return Build(parsed, 0);
}

void BackendReader::RaiseCast(System::Object* value, plat::do2rur::Class* wanted)
{
    // Reads the value's class, so the value must not be null; Read checks that before it calls.
    const std::string message = "Unable to cast object of type '" + FullName(value->do2rurClass) + "' to type '" + FullName(wanted) + "'.";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
}
}
