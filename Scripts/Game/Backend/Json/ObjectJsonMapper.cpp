/*
 * Converts typed objects to JSON values and parsed JSON values back to typed objects. On the way
 * out, TryToJsonValue tries the known simple types first and otherwise builds a JsonObject from
 * the type's getters, one level deep, with the member values left unconverted. On the way in,
 * FromJsonValue chooses by the kind of the value and calls itself for members and array elements.
 * Constructors, getters and setters come from three LazyTypeCache objects that call back into the
 * mapper's Create methods on a miss, so Ctor must run before objects or arrays are converted.
 */
#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"

#include <atomic>
#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"

namespace Cobblecart
{
using plat::do2rur::Array;
using plat::do2rur::ClassOf;

// In .NET date patterns the F digits are optional and drop trailing zeros, so the first pattern
// covers times with and without a fraction of a second.
const char* const ObjectJsonMapper::DateFormats[3] = {"yyyy-MM-ddTHH:mm:ss.FFFFFFFZ", "yyyy-MM-ddTHH:mm:ssZ", "yyyy-MM-dd HH:mm:ssZ"};

namespace
{
// The acquire load pairs with the release store in get_Item: a reader that sees a new map also
// sees its filled arrays.
System::Object* LoadPublished(System::Object* const& slot) { return __atomic_load_n(&slot, __ATOMIC_ACQUIRE); }

[[noreturn]] void RaiseArgumentNull(const char* name) { plat::do2rur::Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null(name))); }

// The enumeration member whose value the box holds, or null.
const plat::do2rur::Field* EnumMember(System::Object* value)
{
    Class* k = value->do2rurClass;
    Class* base = TypeAccess::ClassOfType(k->enumBaseType);
    std::int64_t number = 0;
    const char* data = reinterpret_cast<const char*>(value) + plat::do2rur::layout::kBoxDataOffset;
    switch (TypeAccess::SlotSize(base))
    {
    // The base class settles the sign, as the width alone cannot: the byte 0xFF is 255 for an
    // unsigned base and -1 for a signed one.
    case 1: number = base == ClassOf<std::uint8_t>() ? *reinterpret_cast<const std::uint8_t*>(data) : *reinterpret_cast<const std::int8_t*>(data); break;
    case 2: number = base == ClassOf<std::uint16_t>() ? *reinterpret_cast<const std::uint16_t*>(data) : *reinterpret_cast<const std::int16_t*>(data); break;
    case 4: number = base == ClassOf<std::uint32_t>() ? *reinterpret_cast<const std::uint32_t*>(data) : *reinterpret_cast<const std::int32_t*>(data); break;
    default: number = *reinterpret_cast<const std::int64_t*>(data); break;
    }
    // Only literal fields carry a member's constant. When two members share a number, the first in
    // field order is returned.
    for (const plat::do2rur::Field* field : k->fields)
        if ((field->flags & plat::do2rur::kFieldLiteral) != 0 && field->constant == number)
            return field;
    return nullptr;
}
}

// Boxes the same data bytes again under the enumeration's underlying type, so later conversions
// see a plain number.
System::Object* EnumNumber(System::Object* value)
{
    Class* base = TypeAccess::ClassOfType(value->do2rurClass->enumBaseType);
    return plat::do2rur::Box(base, reinterpret_cast<char*>(value) + plat::do2rur::layout::kBoxDataOffset);
}

// Falls back to the number's JSON text when no member has the value. With members 1 and 2, a
// combined value of 3 gives the text 3.
System::String* EnumName(System::Object* value)
{
    const plat::do2rur::Field* member = EnumMember(value);
    if (member != nullptr)
        return System::String::New(member->name);
    return JsonCodec::Serialize(EnumNumber(value), nullptr);
}

const std::vector<Class*>& ObjectJsonMapper::NoArgumentTypes()
{
    // Static, so that the address CreateConstructor passes on stays valid after the call.
    static const std::vector<Class*> none;
    return none;
}

const std::vector<Class*>& ObjectJsonMapper::LengthArgumentTypes()
{
    static const std::vector<Class*> length {ClassOf<std::int32_t>()};
    return length;
}

// ---------------------------------------------------------------------------------------------
// LazyTypeCache

void LazyTypeCache::Ctor(ObjectJsonMapper* mapper, std::int32_t factory)
{
    System::Object::Ctor();
    _lock = plat::do2rur::New<System::Object>();
    _mapper = mapper;
    _factory = factory;
}

System::Object* LazyTypeCache::Published() { return LoadPublished(reinterpret_cast<System::Object* const&>(_values)); }

namespace
{
// Binary search for the first index whose key is not below the given one, or the length when all
// are smaller. With keys 10, 20 and 30, key 20 gives 1, where it is, and key 25 gives 2, where it
// would be inserted.
std::int32_t LowerBound(Array<std::intptr_t>* keys, std::intptr_t key)
{
    std::int32_t low = 0;
    std::int32_t high = keys->Length();
    while (low < high)
    {
        const std::int32_t middle = (low + high) / 2;
        if (keys->Data()[middle] < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Reports found apart from the value, because a stored value may be null: that still counts as a
// hit and is not built again.
System::Object* Lookup(LazyTypeCacheMap* map, std::intptr_t key, bool& found)
{
    found = false;
    if (map == nullptr)
        return nullptr;
    const std::int32_t at = LowerBound(map->keys, key);
    if (at < map->keys->Length() && map->keys->Data()[at] == key)
    {
        found = true;
        return map->values->Data()[at];
    }
    return nullptr;
}
}

// Looks in the published map without a lock. On a miss it builds the value, locks, looks again and
// publishes a copy of the map with the entry added. Two threads may both build a value for one
// type; the first to publish wins and the other returns that value, dropping its own.
System::Object* LazyTypeCache::get_Item(Class* key)
{
    const auto k = reinterpret_cast<std::intptr_t>(key);
    // _values holds the published LazyTypeCacheMap (one reference, swapped whole).
    auto* map = static_cast<LazyTypeCacheMap*>(Published());
    bool found = false;
    System::Object* value = Lookup(map, k, found);
    if (found)
        return value;
    // Built before the lock is taken, so the mapper's virtual Create methods do not run under it.
    switch (_factory)
    {
    case kConstructors: value = _mapper->CreateConstructor(key); break;
    case kGetters: value = _mapper->CreateGetters(key); break;
    default: value = _mapper->CreateSetters(key); break;
    }
    System::Threading::Monitor::Enter(_lock);
    // Leaves the monitor on the early return below and on an exception as well.
    struct Exit
    {
        System::Object* lock;
        ~Exit() { System::Threading::Monitor::Exit(lock); }
    } exit {_lock};
    // The map must be read again here. Copying the one read before the lock would lose entries
    // published in between.
    map = static_cast<LazyTypeCacheMap*>(Published());
    System::Object* existing = Lookup(map, k, found);
    if (found)
        return existing;
    auto* next = plat::do2rur::New<LazyTypeCacheMap>();
    const std::int32_t count = map != nullptr ? map->keys->Length() : 0;
    const std::int32_t at = map != nullptr ? LowerBound(map->keys, k) : 0;
    next->keys = plat::do2rur::NewArray<std::intptr_t>(count + 1);
    next->values = plat::do2rur::NewArray<System::Object*>(count + 1);
    // Fills count + 1 slots, with j one behind i after the insertion. With old keys 10 and 30 and
    // new key 20, at is 1: slot 0 takes 10, slot 1 takes 20 and slot 2 takes old entry 1, which is
    // 30. Without a map, count and at are both 0, so only the insertion branch runs and map is not
    // read.
    for (std::int32_t i = 0, j = 0; i <= count; ++i)
    {
        if (i == at)
        {
            next->keys->Data()[i] = k;
            next->values->Data()[i] = value;
            continue;
        }
        next->keys->Data()[i] = map->keys->Data()[j];
        next->values->Data()[i] = map->values->Data()[j];
        ++j;
    }
    // Stored last, once both arrays are full, because readers may pick the map up at once. From
    // here on it must not change; a later insertion makes a new one.
    __atomic_store_n(reinterpret_cast<System::Object**>(&_values), static_cast<System::Object*>(next), __ATOMIC_RELEASE);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Set-up and member caches

void ObjectJsonMapper::Ctor()
{
    System::Object::Ctor();
    // Each cache keeps this mapper and a number that tells it which Create method to call on a
    // miss.
    constructorCache = plat::do2rur::New<LazyTypeCache>(this, static_cast<std::int32_t>(LazyTypeCache::kConstructors));
    getterCache = plat::do2rur::New<LazyTypeCache>(this, static_cast<std::int32_t>(LazyTypeCache::kGetters));
    setterCache = plat::do2rur::New<LazyTypeCache>(this, static_cast<std::int32_t>(LazyTypeCache::kSetters));
}

InstanceFactory* ObjectJsonMapper::CreateConstructor(Class* type)
{
    // Array types of rank 1 get a factory that takes the length, and other types one without
    // arguments. JsonArrayToArray and NewInstance call them accordingly.
    return TypeAccess::CreateInstanceFactory(type, type->rank == 1 ? &LengthArgumentTypes() : &NoArgumentTypes());
}

// Collects readable public instance properties first and public instance fields after them.
// TryMembersToJsonValue adds names to the JSON object in this same order.
System::Collections::ArrayList* ObjectJsonMapper::CreateGetters(Class* type)
{
    auto* map = plat::do2rur::New<System::Collections::ArrayList>();
    auto put = [&](TypeMember* member) {
        auto* entry = plat::do2rur::New<MemberGetterEntry>();
        entry->member = member;
        entry->getter = TypeAccess::CreateGetter(member);
        map->Add(entry);
    };
    Array<TypeMember*>* properties = TypeAccess::GetProperties(type);
    for (std::int32_t i = 0; i < properties->Length(); ++i)
    {
        TypeMember* property = properties->Data()[i];
        if (property->getter != 0 && !property->isStatic && property->isPublic)
            put(property);
    }
    Array<TypeMember*>* fields = TypeAccess::GetFields(type);
    for (std::int32_t i = 0; i < fields->Length(); ++i)
    {
        TypeMember* field = fields->Data()[i];
        if (!field->isStatic && field->isPublic)
            put(field);
    }
    return map;
}

// Maps JSON names to the members that can be written. Properties without a setter and read-only
// fields are left out, so JSON that names them does not touch them.
JsonObject* ObjectJsonMapper::CreateSetters(Class* type)
{
    auto* map = plat::do2rur::New<JsonObject>();
    auto put = [&](TypeMember* member) {
        auto* entry = plat::do2rur::New<MemberSetterEntry>();
        // The class pointer is kept as an integer; FromJsonObject casts it back to convert the
        // member's value.
        entry->memberClass = member->memberClass;
        entry->setter = TypeAccess::CreateSetter(member);
        map->set_Item(GetJsonName(member), entry);
    };
    Array<TypeMember*>* properties = TypeAccess::GetProperties(type);
    for (std::int32_t i = 0; i < properties->Length(); ++i)
    {
        TypeMember* property = properties->Data()[i];
        if (property->setter != 0 && !property->isStatic && property->isPublic)
            put(property);
    }
    Array<TypeMember*>* fields = TypeAccess::GetFields(type);
    for (std::int32_t i = 0; i < fields->Length(); ++i)
    {
        TypeMember* field = fields->Data()[i];
        if (!field->isReadOnly && !field->isStatic && field->isPublic)
            put(field);
    }
    return map;
}

// The first attribute with a non-empty name decides. An attribute without one is passed over, and
// the member's own name is the fallback.
System::String* ObjectJsonMapper::GetJsonName(TypeMember* member)
{
    for (std::int32_t i = 0; member->attributes != nullptr && i < member->attributes->Length(); ++i)
        if (auto* attribute = plat::do2rur::As<JsonMemberAttribute>(member->attributes->Data()[i]))
            if (attribute->name != nullptr && attribute->name->length > 0)
                return attribute->name;
    return member->name;
}

// Also hands out the attribute, which the caller needs for nullMode; it is null when the member
// has none. The loop does not stop at a match, so with several attributes the last one is handed
// out.
System::String* ObjectJsonMapper::GetJsonMember(TypeMember* member, JsonMemberAttribute*& attribute)
{
    System::String* name = member->name;
    attribute = nullptr;
    for (std::int32_t i = 0; member->attributes != nullptr && i < member->attributes->Length(); ++i)
        if (auto* found = plat::do2rur::As<JsonMemberAttribute>(member->attributes->Data()[i]))
        {
            attribute = found;
            if (found->name != nullptr && found->name->length > 0)
                name = found->name;
        }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Typed objects to JSON values

bool ObjectJsonMapper::TryToJsonValue(System::Object* input, System::Object*& output)
{
    // The order matters: a date or an enumeration would otherwise be taken apart into its members.
    // Null fails the first test and raises an argument-null exception in the second.
    return TryKnownTypeToJsonValue(input, output) || TryMembersToJsonValue(input, output);
}

bool ObjectJsonMapper::TryKnownTypeToJsonValue(System::Object* input, System::Object*& output)
{
    output = nullptr;
    if (input == nullptr)
        return false;
    Class* k = input->do2rurClass;
    if (k == ClassOf<System::DateTime>())
    {
        const System::DateTime utc = jsonvalue::Unbox<System::DateTime>(input).ToUniversalTime();
        output = BackendUtil::FormatDate(utc, DateFormats[0]);
        return true;
    }
    if (k == ClassOf<System::DateTimeOffset>())
    {
        // The offset itself is not kept: 12:00 at +02:00 is written as 10:00 with a Z.
        output = BackendUtil::FormatDate(jsonvalue::Unbox<System::DateTimeOffset>(input).get_UtcDateTime(), DateFormats[0]);
        return true;
    }
    if (k == ClassOf<System::Guid>())
    {
        output = jsonvalue::Unbox<System::Guid>(input).ToString();
        return true;
    }
    // Tests for subclasses too, unlike the exact class matches above.
    if (plat::do2rur::IsSubclassOf(k, ClassOf<System::Uri>(), false))
    {
        output = input->ToString();
        return true;
    }
    if (k->enumType)
    {
        output = EnumToJsonValue(input);
        return true;
    }
    return false;
}

System::Object* ObjectJsonMapper::EnumToJsonValue(System::Object* value)
{
    System::Object* number = EnumNumber(value);
    // Enumerations go out as a double, not by name: a member with the value 2 becomes 2.0. A
    // double is exact for whole numbers up to 2 to the power of 53.
    return TypeAccess::ChangeType(number, ClassOf<double>());
}

bool ObjectJsonMapper::TryMembersToJsonValue(System::Object* input, System::Object*& output)
{
    if (input == nullptr)
        RaiseArgumentNull("input");
    output = nullptr;
    Class* type = input->do2rurClass;
    auto* object = plat::do2rur::New<JsonObject>();
    auto* getters = static_cast<System::Collections::ArrayList*>(getterCache->get_Item(type));
    for (std::int32_t i = 0; i < getters->get_Count(); ++i)
    {
        auto* entry = static_cast<MemberGetterEntry*>(getters->get_Item(i));
        if (entry->getter == nullptr)
            continue;
        JsonMemberAttribute* attribute = nullptr;
        System::String* name = GetJsonMember(entry->member, attribute);
        // Attributes can give two members the same JSON name. That raises here, so neither value
        // silently replaces the other.
        if (object->ContainsKey(name))
        {
            std::string message = "The class " + std::string(type->name) + " has more than one member named " + name->ToUtf8();
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "Exception", message.c_str()));
        }
        System::Object* value = entry->getter->Invoke(input);
        // Only a member with an attribute can be left out. Without one, its null is stored under
        // its name.
        if (attribute != nullptr && value == nullptr && attribute->nullMode != 0)
            continue;
        object->Add(name, value);
    }
    output = object;
    return true;
}

// ---------------------------------------------------------------------------------------------
// JSON values to typed objects

System::Object* ObjectJsonMapper::FromJsonValue(System::Object* value, System::Type* type)
{
    if (type == nullptr)
        RaiseArgumentNull("type");
    return FromJsonValue(value, JsonCodec::ClassOfType(type));
}

namespace
{
// A non-empty text as a date, a moment, a GUID, an address, itself or another simple type.
System::Object* FromJsonText(System::String* text, Class* type, Class* underlying)
{
    // The type inside a nullable is compared, so a nullable date is parsed like a plain one and
    // comes back boxed as the plain type.
    if (underlying == ClassOf<System::DateTime>() || underlying == ClassOf<System::DateTimeOffset>())
    {
        System::DateTime parsed {};
        // Text that fits none of the three patterns raises an exception and does not yield a
        // default date.
        if (!BackendUtil::ParseDateExact(text, ObjectJsonMapper::DateFormats, 3, BackendUtil::kAssumeAndAdjustToUniversal, parsed))
            jsonvalue::RaiseArgument("FormatException", "String was not recognized as a valid DateTime.");
        if (underlying == ClassOf<System::DateTime>())
            return plat::do2rur::Box(ClassOf<System::DateTime>(), &parsed);
        System::DateTimeOffset moment = System::DateTimeOffset::FromUniversal(parsed);
        return plat::do2rur::Box(ClassOf<System::DateTimeOffset>(), &moment);
    }
    if (underlying == ClassOf<System::Guid>())
    {
        System::Guid guid = System::Guid::Parse(text);
        return plat::do2rur::Box(ClassOf<System::Guid>(), &guid);
    }
    if (type == ClassOf<System::Uri>())
    {
        System::Uri* uri = nullptr;
        // Text that cannot be read as an address leaves uri null, so the result is null and no
        // exception is raised here.
        System::Uri::TryCreate(text, System::UriKind::RelativeOrAbsolute, uri);
        return uri;
    }
    if (TypeAccess::IsStringClass(type))
        return text;
    return TypeAccess::ChangeType(text, type);
}

// Counts just these three boxed classes as JSON numbers. FromJsonValue does not treat a boxed
// 32-bit integer as one, for example.
bool IsJsonNumber(System::Object* value)
{
    Class* k = value->do2rurClass;
    return k == ClassOf<double>() || k == ClassOf<std::uint64_t>() || k == ClassOf<std::int64_t>();
}

// A number as the asked type: itself when of that kind, else converted to the enumeration
// or numeric type; any other type keeps the provisional value.
System::Object* FromJsonNumber(System::Object* value, Class* t, System::Object* provisional)
{
    Class* k = value->do2rurClass;
    if ((k == ClassOf<std::int64_t>() && t == ClassOf<std::int64_t>()) || (k == ClassOf<std::uint64_t>() && t == ClassOf<std::uint64_t>()) ||
        (k == ClassOf<double>() && t == ClassOf<double>()))
        return value;
    if (t->enumType)
    {
        // Converts to the underlying type first, so that the bytes have the enumeration's width,
        // then boxes them as the enumeration. For a byte-based one, 2.0 becomes the byte 2 and
        // then the enumeration value 2. Whether a member has that value is not checked.
        System::Object* number = TypeAccess::ChangeType(value, TypeAccess::ClassOfType(t->enumBaseType));
        return plat::do2rur::Box(t, reinterpret_cast<char*>(number) + plat::do2rur::layout::kBoxDataOffset);
    }
    if (JsonCodec::IsNumericKind(t))
        return TypeAccess::ChangeType(value, t);
    // FromJsonValue passes null here for a number, so a type that is neither numeric nor an
    // enumeration gives null.
    return provisional;
}

System::Object* NewInstance(ObjectJsonMapper& mapper, Class* t)
{
    auto* factory = static_cast<InstanceFactory*>(mapper.constructorCache->get_Item(t));
    // The cache can hold a null factory, which is raised as a null reference before it is called.
    if (factory == nullptr)
        plat::do2rur::RaiseNullReference();
    return factory->Invoke(nullptr);
}

// An object as a dictionary of its members' values, or as an instance whose settable members
// it names.
System::Object* FromJsonObject(ObjectJsonMapper& mapper, JsonObject* object, Class* t)
{
    // Dictionaries are handled first, because their JSON names are keys to store and not members
    // to look up.
    if (TypeAccess::IsDictionaryType(t))
    {
        const std::vector<Class*>& arguments = TypeAccess::GetGenericArguments(t);
        // The last generic argument is the value type: for a dictionary from text to integer, the
        // integer. Without arguments the values are asked for as object and so stay as parsed.
        Class* valueType = arguments.empty() ? ClassOf<System::Object>() : arguments.back();
        System::Object* made = NewInstance(mapper, t);
        auto* dictionary = plat::do2rur::Cast<System::Collections::IDictionary>(made);
        for (std::int32_t i = 0; i < object->Count(); ++i)
            dictionary->Add(object->KeyAt(i), mapper.FromJsonValue(object->ValueAt(i), valueType));
        return made;
    }
    System::Object* made = NewInstance(mapper, t);
    auto* setters = static_cast<JsonObject*>(mapper.setterCache->get_Item(t));
    // Walks the type's setters, not the JSON's names. Names the type does not know are ignored,
    // and members missing from the JSON keep what the constructor gave them.
    for (std::int32_t i = 0; i < setters->Count(); ++i)
    {
        System::Object* member = nullptr;
        if (!object->TryGetValue(setters->KeyAt(i), member))
            continue;
        auto* entry = static_cast<MemberSetterEntry*>(setters->ValueAt(i));
        entry->setter->Invoke(made, mapper.FromJsonValue(member, reinterpret_cast<Class*>(entry->memberClass)));
    }
    return made;
}

bool IsListType(Class* t)
{
    return TypeAccess::IsGenericCollectionInterface(t) || TypeAccess::IsAssignable(ClassOf<System::Collections::IList>(), t) ||
           t->genericDefinition == ListDefinitionClass();
}

// A one-dimensional array made at the JSON array's length, each element converted into its slot.
System::Object* JsonArrayToArray(ObjectJsonMapper& mapper, JsonArray* array, Class* t)
{
    auto* factory = static_cast<InstanceFactory*>(mapper.constructorCache->get_Item(t));
    // The factory of a rank 1 type expects one boxed 32-bit length, matching LengthArgumentTypes.
    auto* arguments = plat::do2rur::NewArray<System::Object*>(1);
    std::int32_t count = array->get_Count();
    arguments->Data()[0] = plat::do2rur::Box(ClassOf<std::int32_t>(), &count);
    auto* made = static_cast<System::Array*>(factory->Invoke(arguments));
    Class* element = t->elementClass;
    const std::uint32_t size = TypeAccess::SlotSize(element);
    char* data = reinterpret_cast<char*>(made) + plat::do2rur::layout::kArrayDataOffset;
    for (std::int32_t i = 0; i < count; ++i)
    {
        System::Object* converted = mapper.FromJsonValue(array->get_Item(i), element);
        // Slots lie size bytes apart from the start of the data: with 4-byte elements, index 2 is
        // 8 bytes in. StoreSlot is given the element class because the slot's layout depends on
        // it.
        TypeAccess::StoreSlot(data + static_cast<std::size_t>(i) * size, element, converted);
    }
    return made;
}

System::Object* JsonArrayToList(ObjectJsonMapper& mapper, JsonArray* array, Class* t)
{
    Class* element = TypeAccess::GetListElementType(t);
    System::Object* made = NewInstance(mapper, t);
    // AddAll receives the element type and the mapper along with the raw JSON array, as nothing
    // has been converted at this point.
    TypeAccess::AddAll(made, element, array, &mapper);
    return made;
}
}

System::Object* ObjectJsonMapper::FromJsonValue(System::Object* value, Class* type)
{
    if (type == nullptr)
        RaiseArgumentNull("type");
    // A value already of the asked type, or of a subclass, is returned as the same object and not
    // copied. Asking for object therefore returns the parsed value as it is.
    if (value != nullptr && plat::do2rur::IsSubclassOf(value->do2rurClass, type, true))
        return value;
    auto* text = value != nullptr && value->do2rurClass == ClassOf<System::String>() ? static_cast<System::String*>(value) : nullptr;
    // Must stand before the null test. A plain GUID has no null, so null, empty text and values
    // that are not text all become the default GUID.
    if (type == ClassOf<System::Guid>() && (text == nullptr || text->length == 0))
    {
        System::Guid empty {};
        return plat::do2rur::Box(ClassOf<System::Guid>(), &empty);
    }
    if (value == nullptr)
        return nullptr;
    System::Object* provisional = nullptr;
    const bool nullable = TypeAccess::IsNullable(type);
    Class* underlying = nullable ? type->genericArguments[0] : type;
    // Texts are of the one sealed text class.
    if (text != nullptr)
    {
        if (text->length > 0)
            return FromJsonText(text, type, underlying);
        // Only empty text gets here. For a nullable GUID it means null; the plain GUID was settled
        // above.
        provisional = nullable && underlying == ClassOf<System::Guid>() ? nullptr : text;
    }
    else if (value->do2rurClass == ClassOf<bool>())
        return value;
    // Unwraps only nullable numbers: 5 asked for as a nullable 32-bit integer is converted to the
    // plain integer type. Other nullable types stay wrapped in t.
    Class* t = nullable && JsonCodec::IsNumericKind(underlying) ? underlying : type;
    if (IsJsonNumber(value))
        return FromJsonNumber(value, t, provisional);
    System::Object* result = provisional;
    if (auto* object = plat::do2rur::As<JsonObject>(value))
        result = FromJsonObject(*this, object, t);
    else if (auto* array = plat::do2rur::As<JsonArray>(value))
    {
        // Arrays are tested before lists because .NET arrays implement IList too, and the list
        // branch makes its instance without a length. A JSON array asked for as anything else
        // gives null.
        if (t->rank == 1)
            result = JsonArrayToArray(*this, array, t);
        else if (IsListType(t))
            result = JsonArrayToList(*this, array, t);
        else
            return nullptr;
    }
    else
        return provisional;
    // Only objects and arrays get this far; texts, booleans and numbers have returned above.
    if (nullable)
        return TypeAccess::ToNullable(result, t);
    return result;
}
}
