#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// The backend client's JSON text layer: the parsed value kinds (null, booleans, texts, 64-bit
// floats, signed and unsigned 64-bit integers, ordered objects and arrays), the reader and the
// writer, and the mapper interface through which typed objects are turned into values and back.
namespace Cobblecart
{
class ObjectJsonMapper;

// A text that is no JSON, or nests deeper than the reader allows.
class JsonSerializationException : public System::Exception
{
    DO2RUR_CLASS(JsonSerializationException, System::Exception)
    DO2RUR_END
};

class JsonKeyNotFoundException : public System::SystemException
{
    DO2RUR_CLASS(JsonKeyNotFoundException, System::SystemException)
    DO2RUR_END
};

// Converts what the writer cannot write, and parsed values into requested types. A type is the
// runtime's type object of the class (arrays: the array class).
class IJsonValueMapper
{
    DO2RUR_INTERFACE(IJsonValueMapper)
    virtual bool TryToJsonValue(System::Object* input, System::Object*& output) = 0;
    virtual System::Object* FromJsonValue(System::Object* value, System::Type* type) = 0;
    DO2RUR_END
};

// A member of a JsonObject as its enumerator and the pair operations see it.
class JsonMemberPair : public System::Object
{
    DO2RUR_CLASS(JsonMemberPair, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::Object*, value)
    DO2RUR_END
};

// An insertion-ordered map from texts to values over an open hash index; lookups are exact
// (ordinal) unless a comparer that ignores letter case was asked for.
class JsonObject : public System::Object, public System::Collections::IDictionary
{
    DO2RUR_CLASS(JsonObject, System::Object)
public:
    void Ctor();
    // The key comparer form: true compares keys without regard to ASCII letter case.
    void Ctor(bool ignoreCase);

    void Add(System::String* key, System::Object* member);
    void Add(JsonMemberPair* pair);
    bool ContainsKey(System::String* key) { return Find(key) >= 0; }
    System::Object* get_Item(System::String* key);
    void set_Item(System::String* key, System::Object* member);
    bool TryGetValue(System::String* key, System::Object*& member);
    bool Remove(System::String* key);
    bool Remove(JsonMemberPair* pair) { return pair != nullptr && Remove(pair->key); }
    // Live in member order: the arrays are the object's own, valid up to Count.
    std::int32_t Count() const { return _count; }
    System::String* KeyAt(std::int32_t position) { return (*_keys)[position]; }
    System::Object* ValueAt(std::int32_t position);
    void Clear();
    bool Contains(JsonMemberPair* pair);
    void CopyTo(plat::do2rur::Array<JsonMemberPair*>* array, std::int32_t start);
    bool IsReadOnly() const { return false; }
    System::String* ToString() override;

    // The non-generic dictionary view; keys that are not texts are not members.
    std::int32_t get_Count() override { return _count; }
    System::Object* get_Item(System::Object* key) override;
    void set_Item(System::Object* key, System::Object* member) override;
    void Add(System::Object* key, System::Object* member) override;
    bool Contains(System::Object* key) override;
    System::Collections::IDictionaryEnumerator* GetEnumerator() override;

    std::int32_t Find(System::String* key);

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, _keys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, _values)
    // Open-addressed slots holding position + 1, 0 for free; its length is a power of two.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, _index)
    DO2RUR_FIELD(Private, std::int32_t, _count)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_FIELD(Private, bool, _ignoreCase)
    DO2RUR_END

private:
    void Reindex(std::int32_t slots);
    std::int32_t Hash(System::String* key) const;
    bool Same(System::String* a, System::String* b) const;
};

class JsonObjectEnumerator : public System::Object, public System::Collections::IDictionaryEnumerator
{
    DO2RUR_CLASS(JsonObjectEnumerator, System::Object)
public:
    bool MoveNext() override;
    System::Object* get_Current() override;
    void Reset() override { _position = -1; }
    System::Object* get_Key() override;
    System::Object* get_Value() override;
    DO2RUR_FIELD(Private, JsonObject*, _object)
    DO2RUR_FIELD(Private, std::int32_t, _position)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

// A JsonObject whose values are of V: the text-keyed dictionary type of message members.
class TextDictionaryDefinition : public JsonObject
{
    DO2RUR_CLASS(TextDictionaryDefinition, JsonObject)
    DO2RUR_END
};

template<class V>
class TextDictionary : public TextDictionaryDefinition
{
};

// A growable list of values.
class JsonArray : public System::Collections::ArrayList
{
    DO2RUR_CLASS(JsonArray, System::Collections::ArrayList)
public:
    void Ctor() { System::Object::Ctor(); }
    void Ctor(std::int32_t capacity);
    System::String* ToString() override;
    DO2RUR_END
};

class JsonCodec : public System::Object
{
    DO2RUR_CLASS(JsonCodec, System::Object)
public:
    // Objects and arrays nested deeper than this are refused: the reader recurses per level.
    static constexpr std::int32_t kMaxDepth = 512;

    static System::Object* Parse(System::String* text);
    static bool TryParse(System::String* text, System::Object*& value);
    static System::Object* ParseAs(System::String* text, System::Type* type, IJsonValueMapper* mapper);
    template<class T>
    static T* ParseAs(System::String* text, IJsonValueMapper* mapper)
    {
        return plat::do2rur::Cast<T>(ParseAs(text, TypeObjectOf(plat::do2rur::ClassOf<T>()), mapper));
    }
    static System::String* Serialize(System::Object* value, IJsonValueMapper* mapper);
    static System::String* UnescapeText(System::String* text);

    static IJsonValueMapper* get_CurrentMapper();
    static void set_CurrentMapper(IJsonValueMapper* mapper) { currentMapper = mapper != nullptr ? dynamic_cast<System::Object*>(mapper) : nullptr; }
    static IJsonValueMapper* get_DefaultMapper();

    // The twelve numeric kinds, in their fixed order; decimal has no class in the runtime and
    // is left out.
    static bool IsNumericKind(plat::do2rur::Class* klass);
    static plat::do2rur::Class* NumericKinds(std::int32_t index);

    static System::Type* TypeObjectOf(plat::do2rur::Class* klass);
    static plat::do2rur::Class* ClassOfType(System::Type* type);

    // Kept as objects: an interface pointer points inside its object.
    static inline System::Object* currentMapper = nullptr;
    static inline ObjectJsonMapper* defaultMapper = nullptr;
    DO2RUR_END
};

}

namespace plat::do2rur
{
template<class V>
struct ClassTraits<Cobblecart::TextDictionary<V>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) Cobblecart::TextDictionary<V>(); }
    static Class* Get() { return GenericClassOf(Cobblecart::TextDictionaryDefinition::StaticClass(), ElementClass<V>::Get(), &Construct); }
};
}

namespace Cobblecart
{
// Boxes and unboxes the parsed kinds.
namespace jsonvalue
{
System::Object* BoxInt64(std::int64_t value);
System::Object* BoxUInt64(std::uint64_t value);
System::Object* BoxDouble(double value);
System::Object* BoxBool(bool value);
template<class T>
T& Unbox(System::Object* box)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(box) + plat::do2rur::layout::kBoxDataOffset);
}
bool Is(System::Object* value, plat::do2rur::Class* klass);
[[noreturn]] void RaiseArgument(const char* exceptionName, const char* message);
}
}
