#pragma once

#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"

// The JSON object mapping: typed objects to JSON values and parsed values back into typed
// objects, member by member, with per-type caches of constructors, getters and setters.
namespace Cobblecart
{
// Names a member in JSON, and leaves it out when null (nullMode not 0).
class JsonMemberAttribute : public System::Attribute
{
    DO2RUR_CLASS(JsonMemberAttribute, System::Attribute)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int32_t, nullMode)
    void Ctor() { System::Object::Ctor(); }
    DO2RUR_END
};

class ObjectJsonMapper;

// A type-keyed cache whose map is replaced whole on every insertion (readers never lock).
class LazyTypeCache : public System::Object
{
    DO2RUR_CLASS(LazyTypeCache, System::Object)
public:
    enum Factory : std::int32_t
    {
        kConstructors = 0,
        kGetters = 1,
        kSetters = 2,
    };
    void Ctor(ObjectJsonMapper* mapper, std::int32_t factory);
    System::Object* get_Item(Class* key);

    // The published map: keys ascending, values beside them; null until the first entry.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, _keys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, _values)
    DO2RUR_FIELD(Private, System::Object*, _lock)
    DO2RUR_FIELD(Private, ObjectJsonMapper*, _mapper)
    DO2RUR_FIELD(Private, std::int32_t, _factory)
    DO2RUR_END

private:
    // The one object holding both arrays, so that a reader sees a matching pair.
    System::Object* Published();
};

// One published state of a LazyTypeCache.
class LazyTypeCacheMap : public System::Object
{
    DO2RUR_CLASS(LazyTypeCacheMap, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::intptr_t>*, keys)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::Object*>*, values)
    DO2RUR_END
};

class MemberGetterEntry : public System::Object
{
    DO2RUR_CLASS(MemberGetterEntry, System::Object)
public:
    DO2RUR_FIELD(Public, TypeMember*, member)
    DO2RUR_FIELD(Public, MemberGetter*, getter)
    DO2RUR_END
};

class MemberSetterEntry : public System::Object
{
    DO2RUR_CLASS(MemberSetterEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::intptr_t, memberClass)
    DO2RUR_FIELD(Public, MemberSetter*, setter)
    DO2RUR_END
};

class ObjectJsonMapper : public System::Object, public IJsonValueMapper
{
    DO2RUR_CLASS(ObjectJsonMapper, System::Object)
public:
    void Ctor();

    virtual System::String* GetJsonName(TypeMember* member);
    virtual System::String* GetJsonMember(TypeMember* member, JsonMemberAttribute*& attribute);
    virtual InstanceFactory* CreateConstructor(Class* type);
    // A list of MemberGetterEntry in member order.
    virtual System::Collections::ArrayList* CreateGetters(Class* type);
    // JSON name to MemberSetterEntry.
    virtual JsonObject* CreateSetters(Class* type);
    bool TryToJsonValue(System::Object* input, System::Object*& output) override;
    System::Object* FromJsonValue(System::Object* value, System::Type* type) override;
    virtual System::Object* FromJsonValue(System::Object* value, Class* type);
    virtual System::Object* EnumToJsonValue(System::Object* value);
    virtual bool TryKnownTypeToJsonValue(System::Object* input, System::Object*& output);
    virtual bool TryMembersToJsonValue(System::Object* input, System::Object*& output);

    DO2RUR_FIELD(Public, LazyTypeCache*, constructorCache)
    DO2RUR_FIELD(Public, LazyTypeCache*, getterCache)
    DO2RUR_FIELD(Public, LazyTypeCache*, setterCache)
    DO2RUR_END

    static const std::vector<Class*>& NoArgumentTypes();
    static const std::vector<Class*>& LengthArgumentTypes();
    // Three date formats: the first writes, all three read.
    static const char* const DateFormats[3];
};
}
