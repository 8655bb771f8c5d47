#include "Runtime/Nubo/bindings/ScriptDictionaries.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdint>
#include <string>

namespace
{
using plat::PropertyValue;
using plat::do2rur::ClassOf;

constexpr std::int64_t kReferenceDateTicks = 631139040000000000;
constexpr double kTicksPerSecond = 10000000.0;

[[noreturn]] void RaiseInvalidType()
{
    Scripting::RaiseZizavException("Invalid key/value type.");
}

template<class T>
System::Object* BoxOf(T value)
{
    return plat::do2rur::Box(ClassOf<T>(), &value);
}

System::String* ScriptText(const std::string& text)
{
    return scripting_string_new_len(text.data(), static_cast<std::int32_t>(text.size()));
}

System::Object* ToScript(const PropertyValue& value);

System::Collections::Hashtable* TableOf(const PropertyValue::Dictionary& entries)
{
    auto* table = plat::do2rur::New<System::Collections::Hashtable>();
    for (const auto& [key, entry] : entries)
        if (System::Object* converted = ToScript(entry))
            table->set_Item(ScriptText(key), converted);
    return table;
}

System::Object* NumberToScript(const PropertyValue& value)
{
    switch (value.NumberCode())
    {
    case 'c': return BoxOf<bool>(value.AsBool());
    case 'i': return BoxOf<std::int32_t>(static_cast<std::int32_t>(value.AsInteger()));
    case 'q': return BoxOf<std::int64_t>(value.AsInteger());
    case 'f': return BoxOf<float>(static_cast<float>(value.AsReal()));
    case 'd': return BoxOf<double>(value.AsReal());
    default: return nullptr;
    }
}

System::Object* ToScript(const PropertyValue& value)
{
    switch (value.GetType())
    {
    case PropertyValue::Type::kDictionary: return TableOf(*value.AsDictionary());
    case PropertyValue::Type::kArray:
    {
        auto* list = plat::do2rur::New<System::Collections::ArrayList>();
        for (const PropertyValue& element : *value.AsArray())
            if (System::Object* converted = ToScript(element))
                list->Add(converted);
        return list;
    }
    case PropertyValue::Type::kString: return ScriptText(*value.AsString());
    case PropertyValue::Type::kData:
    {
        auto* list = plat::do2rur::New<System::Collections::ArrayList>();
        for (std::uint8_t byte : *value.AsData())
            list->Add(BoxOf<std::uint8_t>(byte));
        return list;
    }
    case PropertyValue::Type::kDate:
    {
        auto ticks = static_cast<std::int64_t>(value.AsDate()->secondsSinceReference * kTicksPerSecond) + kReferenceDateTicks;
        System::DateTime date = System::DateTime::FromTicks(ticks);
        return plat::do2rur::Box(System::DateTime::StaticClass(), &date);
    }
    case PropertyValue::Type::kBoolean:
    case PropertyValue::Type::kInteger:
    case PropertyValue::Type::kReal: return NumberToScript(value);
    default: RaiseInvalidType();
    }
}

bool IsBoxOf(System::Object* object, plat::do2rur::Class* klass)
{
    return object->do2rurClass == klass;
}

template<class T>
T Unboxed(System::Object* object)
{
    return *static_cast<T*>(do2rur_object_unbox(object));
}

// Null for a value that is left out.
std::optional<PropertyValue> ToPlatform(System::Object* value);

PropertyValue DictionaryToPlatform(System::Collections::IDictionary* dictionary)
{
    PropertyValue result {PropertyValue::Dictionary()};
    System::Collections::IDictionaryEnumerator* entries = dictionary->GetEnumerator();
    while (entries->MoveNext())
    {
        System::Object* key = entries->get_Key();
        if (key == nullptr || !IsBoxOf(key, System::String::StaticClass()))
            RaiseInvalidType();
        if (std::optional<PropertyValue> converted = ToPlatform(entries->get_Value()))
            result.Set(static_cast<System::String*>(key)->ToUtf8(), std::move(*converted));
    }
    return result;
}

// Data when the list's first element is a byte, else none.
std::optional<PropertyValue> BytesToPlatform(System::Collections::IList* list)
{
    const std::int32_t count = list->get_Count();
    if (count == 0)
        return std::nullopt;
    System::Object* first = list->get_Item(0);
    if (first == nullptr || !IsBoxOf(first, ClassOf<std::uint8_t>()))
        return std::nullopt;
    PropertyValue::Data bytes;
    bytes.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        System::Object* element = list->get_Item(i);
        if (element == nullptr || !IsBoxOf(element, ClassOf<std::uint8_t>()))
            RaiseInvalidType();
        bytes.push_back(Unboxed<std::uint8_t>(element));
    }
    return PropertyValue(std::move(bytes));
}

std::optional<PropertyValue> ToPlatform(System::Object* value)
{
    if (value == nullptr)
        return std::nullopt;
    if (auto* dictionary = plat::do2rur::As<System::Collections::IDictionary>(value))
        return DictionaryToPlatform(dictionary);
    if (auto* list = plat::do2rur::As<System::Collections::IList>(value))
        if (std::optional<PropertyValue> data = BytesToPlatform(list))
            return data;
    if (auto* enumerable = plat::do2rur::As<System::Collections::IEnumerable>(value))
    {
        PropertyValue array {PropertyValue::Array()};
        System::Collections::IEnumerator* elements = enumerable->GetEnumerator();
        while (elements->MoveNext())
            if (std::optional<PropertyValue> converted = ToPlatform(elements->get_Current()))
                array.Append(std::move(*converted));
        return array;
    }
    if (IsBoxOf(value, System::String::StaticClass()))
        return PropertyValue(static_cast<System::String*>(value)->ToUtf8());
    if (IsBoxOf(value, System::DateTime::StaticClass()))
    {
        std::int64_t ticks = Unboxed<System::DateTime>(value).ToUniversalTime().get_Ticks();
        return PropertyValue(PropertyValue::Date {static_cast<double>(ticks - kReferenceDateTicks) / kTicksPerSecond});
    }
    if (IsBoxOf(value, ClassOf<std::int32_t>()))
        return PropertyValue::Int32(Unboxed<std::int32_t>(value));
    if (IsBoxOf(value, ClassOf<std::int64_t>()))
        return PropertyValue(Unboxed<std::int64_t>(value));
    if (IsBoxOf(value, ClassOf<float>()))
        return PropertyValue::Float(Unboxed<float>(value));
    if (IsBoxOf(value, ClassOf<double>()))
        return PropertyValue(Unboxed<double>(value));
    if (IsBoxOf(value, ClassOf<bool>()))
        return PropertyValue(Unboxed<bool>(value));
    RaiseInvalidType();
}
}

ScriptingObjectPtr PlatformDictionaryToScript(const PropertyValue& dictionary)
{
    static const PropertyValue::Dictionary kEmpty;
    const PropertyValue::Dictionary* entries = dictionary.AsDictionary();
    return TableOf(entries != nullptr ? *entries : kEmpty);
}

PropertyValue ScriptDictionaryToPlatform(ScriptingObjectPtr dictionary)
{
    if (dictionary == nullptr)
        return PropertyValue();
    auto* table = plat::do2rur::As<System::Collections::IDictionary>(dictionary);
    if (table == nullptr)
        RaiseInvalidType();
    return DictionaryToPlatform(table);
}
