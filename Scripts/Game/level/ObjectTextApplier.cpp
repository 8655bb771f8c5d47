/*
 * Writes the values of a depth-marked object text into live game objects, finding fields,
 * properties and methods by name in the script runtime's class data. Control descends from the
 * target's header to components and child objects, then to members, where structures, lists and
 * arrays recurse with a larger depth. The reader's position is the shared state: a block loops
 * while the next line has its own depth, so a callee must consume its nested lines. A deeper line
 * left unread matches no enclosing loop and ends them in turn. Values mostly travel boxed, and
 * boxed copies of value types must be copied back after filling.
 */
#include "Scripts/Game/leveldata/ObjectTextApplier.h"

#include "Content/Manifest/levels/ObjectText.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/leveldata/ObjectTextReader.h"
#include "Scripts/Game/widgets/ComponentTypeRegistry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace Cobblecart
{
namespace
{
namespace ApplierNames = Manifest::ObjectText;
using plat::do2rur::Class;
using plat::do2rur::Field;
using plat::do2rur::Method;
using plat::do2rur::Type;
using ApplierObjectList = System::Collections::Generic::List<ZizavEngine::Object*>;
// The component whose serialized member names stand for fields of other names.
using AliasedComponentA = CurveEffect;

// The largest value a property setter takes here (a Bounds or a curve record fits easily).
constexpr std::size_t ApplierkValueBufferSize = 256;

// Does not return, so callers use it as a guard and need no return after it. The type name is
// looked up in the System namespace.
[[noreturn]] void ApplierRaise(const char* type, const std::string& message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", type, message.c_str()));
}

// Makes a name for messages: namespace "A" and class "B" give "A.B", an empty namespace gives "B"
// alone, and null gives "?", so that a message can still be built without a class.
std::string ApplierTypeName(const Class* klass)
{
    if (klass == nullptr)
        return "?";
    return *klass->nameSpace != '\0' ? std::string(klass->nameSpace) + "." + klass->name : std::string(klass->name);
}

Class* ApplierClassOfObject(System::Object* object)
{
    return do2rur_object_get_class(object);
}

// Null counts as no value class, so callers that test an unknown class treat it as holding
// references.
bool ApplierIsValueClass(const Class* klass)
{
    return klass != nullptr && klass->valueType;
}

// Decides whether a member holds a pointer or the data itself. The code is tested before the class
// because an array type's klass is its element class: an array of integers has a value class
// there, yet the member holds a reference.
bool ApplierIsReferenceType(const Type* type)
{
    switch (type->code)
    {
    case plat::do2rur::kTypeClass:
    case plat::do2rur::kTypeObject:
    case plat::do2rur::kTypeString:
    case plat::do2rur::kTypeSzArray:
    case plat::do2rur::kTypeGenericInst: return true;
    default: return !ApplierIsValueClass(type->klass);
    }
}

// As the class library's look-up of instance, public and non-public fields: a base class's
// private fields are not found from a derived class.
Field* ApplierFindField(Class* klass, const std::string& name)
{
    // The walk starts at the object's own class, so a field there hides one of the same name in a
    // base. The privacy test is dropped for that first class and applies to its bases.
    for (Class* at = klass; at != nullptr; at = at->parent)
        for (Field* field : at->fields)
            if ((field->flags & plat::do2rur::kFieldStatic) == 0 && name == field->name && (at == klass || (field->flags & plat::do2rur::kFieldAccessMask) != plat::do2rur::kFieldPrivate))
                return field;
    return nullptr;
}

// Unlike the field look-up this has no access check, so private methods of base classes are found
// too. Parameters are matched by number and not by type; the first match from the derived class
// upward is taken.
Method* ApplierFindMethod(Class* klass, const std::string& name, std::size_t paramCount)
{
    for (Class* at = klass; at != nullptr; at = at->parent)
        for (Method* method : at->methods)
            if (!method->isStatic && method->params.size() == paramCount && name == method->name)
                return method;
    return nullptr;
}

char* ApplierFieldAddress(System::Object* target, const Field* field)
{
    // Offsets count from the object start, and from the box start for boxed values.
    return reinterpret_cast<char*>(target) + field->offset;
}

template<class T>
System::Object* ApplierBox(T value)
{
    // The box's class comes from T. That matters later, because ApplierStoreValue compares the
    // box's class with the member's class exactly before it tries any conversion.
    return do2rur_value_box(plat::do2rur::ClassOf<T>(), &value);
}

// Callers fill the box and then copy its contents back to where the data came from; changes to the
// box alone do not reach that place.
System::Object* ApplierBoxRaw(Class* klass, const void* data)
{
    return do2rur_value_box(klass, const_cast<void*>(data));
}

// Writes the value where a member of the type lives, as the class library's reflection does:
// exact types, the widening number conversions and an enumeration's underlying integer.
void ApplierStoreValue(void* address, const Type* type, System::Object* value, const std::string& member)
{
    // For an array type this is the element class, which is why the message below adds "[]" and
    // the array check compares element classes.
    Class* expected = type->klass;
    auto refuse = [&](Class* given) {
        ApplierRaise("ArgumentException", "A value of type '" + ApplierTypeName(given) + "' cannot be stored in '" + member + "' of type '" + ApplierTypeName(expected) + (type->code == plat::do2rur::kTypeSzArray ? "[]" : "") + "'.");
    };
    // A reference member takes null without a check. Any other object must fit before the pointer
    // is written, so a refused value leaves the member as it was.
    if (ApplierIsReferenceType(type))
    {
        if (value != nullptr)
        {
            Class* given = ApplierClassOfObject(value);
            // Three rules: an array member needs a one-dimensional array whose element class fits
            // the declared one, an object member takes anything, and other members need the class
            // itself or one that passes the subclass test.
            const bool fits = type->code == plat::do2rur::kTypeSzArray
                                  ? given->rank == 1 && given->elementClass != nullptr && plat::do2rur::IsSubclassOf(given->elementClass, expected, true)
                                  : type->code == plat::do2rur::kTypeObject || plat::do2rur::IsSubclassOf(given, expected, true);
            if (!fits)
                refuse(given);
        }
        *static_cast<System::Object**>(address) = value;
        return;
    }
    // Null stored in a value member clears it, so an integer becomes 0 and a bool false.
    // ReadValue's null for a missing or unknown line ends up here for lists of values.
    if (value == nullptr)
    {
        std::memset(address, 0, expected->valueSize);
        return;
    }
    Class* given = ApplierClassOfObject(value);
    const void* raw = do2rur_object_unbox(value);
    // The same class on both sides needs no conversion, which also covers whole structures such as
    // vectors and bounds.
    if (given == expected)
    {
        std::memcpy(address, raw, expected->valueSize);
        return;
    }
    // What remains are widening conversions: integer 3 becomes 3.0 in a float or double, a float
    // widens to a double, and an integer goes into an enumeration of four bytes. Everything else
    // is refused, for example a float for an integer member or an integer for a one-byte
    // enumeration.
    Class* intClass = plat::do2rur::ClassOf<std::int32_t>();
    Class* floatClass = plat::do2rur::ClassOf<float>();
    if (expected == floatClass && given == intClass)
        *static_cast<float*>(address) = static_cast<float>(*static_cast<const std::int32_t*>(raw));
    else if (expected == plat::do2rur::ClassOf<double>() && given == intClass)
        *static_cast<double*>(address) = *static_cast<const std::int32_t*>(raw);
    else if (expected == plat::do2rur::ClassOf<double>() && given == floatClass)
        *static_cast<double*>(address) = *static_cast<const float*>(raw);
    else if (expected->enumType && given == intClass && expected->valueSize == sizeof(std::int32_t))
        std::memcpy(address, raw, sizeof(std::int32_t));
    else
        refuse(given);
}

// A property of the name through its setter; false when the object's class has no property of
// the name. A read-only one refuses the value, as the class library does.
bool ApplierSetProperty(System::Object* target, const std::string& name, System::Object* value)
{
    Class* klass = ApplierClassOfObject(target);
    Method* setter = ApplierFindMethod(klass, "set_" + name, 1);
    if (setter == nullptr)
    {
        // Without a setter, a getter shows that the property exists but is read-only, which is an
        // error. With neither, the caller gets false and may try other ways to set the name.
        if (ApplierFindMethod(klass, "get_" + name, 0) != nullptr)
            ApplierRaise("ArgumentException", "Property set method not found: '" + name + "' of '" + ApplierTypeName(klass) + "' is read-only.");
        return false;
    }
    const Type* parameter = setter->params[0];
    // Holds the converted argument during the call, so it must live until the setter has run. It
    // is aligned to 16 bytes so that any of the structures can be copied in.
    alignas(16) unsigned char buffer[ApplierkValueBufferSize] = {};
    void* args[1] = {nullptr};
    if (ApplierIsReferenceType(parameter))
    {
        // The runtime call takes a reference argument as the object pointer itself and a value
        // argument as the address of its data, hence the two ways of filling args[0].
        System::Object* reference = nullptr;
        ApplierStoreValue(&reference, parameter, value, name);
        args[0] = reference;
    }
    else
    {
        // Must come before ApplierStoreValue, which writes valueSize bytes without knowing how
        // large the buffer is.
        if (parameter->klass->valueSize > sizeof(buffer))
            ApplierRaise("NotSupportedException", "The value of property '" + name + "' is too large.");
        ApplierStoreValue(buffer, parameter, value, name);
        args[0] = buffer;
    }
    // A target of a value class is held in a box, so its setter goes through the boxed form of the
    // call and changes the box's contents.
    if (klass->valueType)
        do2rur_runtime_invoke_boxed(setter, target, args, nullptr);
    else
        do2rur_runtime_invoke(setter, target, args, nullptr);
    return true;
}

bool ApplierIsExactly(System::Object* target, Class* klass)
{
    // A derived class does not match here, unlike with the subclass tests used for Transform and
    // Behaviour.
    return ApplierClassOfObject(target) == klass;
}

bool ApplierIsStructKind(ObjectTextEntry* entry)
{
    // Covers the generic keyword as well as the typed ones, so true does not mean that
    // ApplierStructClassOf will name a class.
    for (const char* keyword : ApplierNames::StructKeywords)
        if (entry->KindIs(keyword))
            return true;
    return false;
}

// The engine value type a structure keyword names; the generic keyword (the first) names none.
Class* ApplierStructClassOf(ObjectTextEntry* entry)
{
    // Runs parallel to StructKeywords, so entry i must be the class for keyword i. The assertion
    // below guards the number of keywords but not their order; a reordered list there needs the
    // same change here.
    Class* const classes[] = {nullptr, ZizavEngine::Vector2::StaticClass(), ZizavEngine::Vector3::StaticClass(), ZizavEngine::Vector4::StaticClass(),
        ZizavEngine::Quaternion::StaticClass(), ZizavEngine::Color::StaticClass(), ZizavEngine::Rect::StaticClass()};
    static_assert(std::size(ApplierNames::StructKeywords) == 7);
    // Starts at 1 to pass over the generic keyword, which then falls through to null and lets
    // ReadValue use the list's element class.
    for (std::size_t i = 1; i < std::size(ApplierNames::StructKeywords); ++i)
        if (entry->KindIs(ApplierNames::StructKeywords[i]))
            return classes[i];
    return nullptr;
}

// Passes one line whatever its depth or contents. The depth is asked for first and dropped,
// keeping the order of depth, then entry, that the block loops use.
void ApplierSkipLine(ObjectTextReader* reader)
{
    reader->GetDepth();
    reader->ReadEntry();
}

// The value of a plain entry (integer, float, text, bool, bounds), boxed; null for other kinds.
System::Object* ApplierPlainValue(ObjectTextEntry* entry, ObjectTextReader* reader, std::int32_t depth, bool& plain)
{
    // The flag and not the returned pointer tells the caller whether the kind was handled; on
    // false, only the entry itself has been read.
    plain = true;
    if (entry->KindIs(ApplierNames::IntKeyword) || entry->KindIs(ApplierNames::IntKeyword2))
        return ApplierBox<std::int32_t>(entry->AsInt());
    if (entry->KindIs(ApplierNames::FloatKeyword))
        return ApplierBox<float>(entry->AsFloat());
    if (entry->KindIs(ApplierNames::StringKeyword))
        return entry->AsString();
    if (entry->KindIs(ApplierNames::BoolKeyword))
        return ApplierBox<bool>(entry->AsBool());
    // The one plain kind that spans several lines. With the entry at depth 2, the two part lines
    // are expected at depth 3 and their axes at depth 4.
    if (entry->KindIs(ApplierNames::BoundsKeyword))
        return ApplierBox<ZizavEngine::Bounds>(ObjectTextApplier::ReadBounds(reader, depth + 1));
    plain = false;
    return nullptr;
}

// Raw access to a list of any element type, in the core list's layout (items, size, version).
struct ApplierRawList
{
    // A view onto a list object that it does not own. The accessors read the object afresh each
    // time, so a replaced item array or a changed size is seen at once.
    char* list;
    Class* elementClass;
    std::size_t elementSize;

    // Returns a reference to the list's own pointer so that Insert can swap in a larger array by
    // assignment.
    System::Array*& Items() const { return *reinterpret_cast<System::Array**>(list + plat::do2rur::layout::kListItemsOffset); }
    std::int32_t& Size() const { return *reinterpret_cast<std::int32_t*>(list + plat::do2rur::layout::kListSizeOffset); }
    // Relies on the version being the 32-bit integer directly after the size. Each change raises
    // it, as the core list does, so that running enumerations can notice.
    std::int32_t& Version() const { return *reinterpret_cast<std::int32_t*>(list + plat::do2rur::layout::kListSizeOffset + sizeof(std::int32_t)); }
    std::int32_t Count() const { return Size(); }
    // A list without an item array has capacity 0, which makes the first Insert allocate one.
    std::int32_t Capacity() const { return Items() != nullptr ? static_cast<std::int32_t>(do2rur_array_length(Items())) : 0; }
    // Does no range check. Callers pass an index through Checked first or, as Insert does, make
    // sure that there is room.
    char* Slot(std::int32_t index) const { return reinterpret_cast<char*>(Items()) + plat::do2rur::layout::kArrayDataOffset + elementSize * static_cast<std::size_t>(index); }
    // A size below zero trims the list empty, then asks for one removal too many.
    void RemoveLast()
    {
        if (Count() == 0)
            ApplierRaise("ArgumentOutOfRangeException", "A list cannot be trimmed below zero elements.");
        --Size();
        // Clears the dropped slot so that a removed reference does not stay in the item array.
        std::memset(Slot(Size()), 0, elementSize);
        ++Version();
    }
    // An index outside the elements raises the list's range error.
    std::int32_t Checked(std::int32_t index) const
    {
        if (index < 0 || index >= Count())
            ApplierRaise("ArgumentOutOfRangeException", "List element " + std::to_string(index) + " is outside the list (" + std::to_string(Count()) + " elements).");
        return index;
    }
    void Replace(std::int32_t index, const void* data)
    {
        std::memcpy(Slot(Checked(index)), data, elementSize);
        ++Version();
    }
    void Insert(std::int32_t index, const void* data)
    {
        // Unlike Checked this allows index == Count(), which appends. With 3 elements, 0 to 3 are
        // accepted and 4 raises.
        if (index < 0 || index > Count())
            ApplierRaise("ArgumentOutOfRangeException", "List element " + std::to_string(index) + " is past the list's end (" + std::to_string(Count()) + " elements).");
        if (Count() == Capacity())
        {
            // A full list grows to 4 when empty and doubles otherwise, so the capacity goes 4, 8,
            // 16.
            System::Array* grown = do2rur_array_new(elementClass, Count() == 0 ? 4 : 2 * static_cast<std::uintptr_t>(Count()));
            // The old elements are copied before Items() is changed, because Slot reads through
            // Items(). The test for a count above zero avoids taking a slot of a list that may
            // have no array yet.
            if (Count() > 0)
                std::memcpy(reinterpret_cast<char*>(grown) + plat::do2rur::layout::kArrayDataOffset, Slot(0), elementSize * static_cast<std::size_t>(Count()));
            Items() = grown;
        }
        // The ranges overlap, hence memmove. Inserting at 1 with 3 elements moves elements 1 and 2
        // to slots 2 and 3, then writes slot 1. An append moves zero bytes.
        std::memmove(Slot(index + 1), Slot(index), elementSize * static_cast<std::size_t>(Count() - index));
        std::memcpy(Slot(index), data, elementSize);
        ++Size();
        ++Version();
    }
};

std::size_t ApplierElementSize(Class* elementClass)
{
    // Value elements lie inline in the array at their full size; for other classes a slot holds
    // just a reference.
    return ApplierIsValueClass(elementClass) ? elementClass->valueSize : plat::do2rur::layout::kReferenceSize;
}

System::Object* ApplierNewInstance(Class* klass)
{
    System::Object* made = do2rur_object_new(klass);
    do2rur_runtime_object_init(made);
    return made;
}

std::string ApplierWhere(System::Object* target, const std::string& name)
{
    return "'" + name + "' of '" + ApplierTypeName(ApplierClassOfObject(target)) + "'";
}
}

ZizavEngine::Vector3 ObjectTextApplier::ReadVector3(ObjectTextReader* reader, std::int32_t depth)
{
    // The axes may come in any order, and a missing one stays 0. A line at another depth is left
    // unread and uses up one of the three turns: a single y line of 2 followed by a shallower line
    // gives (0, 2, 0).
    ZizavEngine::Vector3 result {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        if (reader->GetDepth() != depth)
            continue;
        ObjectTextEntry* entry = reader->RequireEntry();
        if (entry->NameIs(ApplierNames::AxisX))
            result.x = entry->AsFloat();
        else if (entry->NameIs(ApplierNames::AxisY))
            result.y = entry->AsFloat();
        else if (entry->NameIs(ApplierNames::AxisZ))
            result.z = entry->AsFloat();
    }
    return result;
}

ZizavEngine::Bounds ObjectTextApplier::ReadBounds(ObjectTextReader* reader, std::int32_t depth)
{
    ZizavEngine::Bounds bounds;
    std::memset(&bounds, 0, sizeof(bounds));
    // The two skipped lines head the center and the extents. Their names are not checked, so the
    // order center, then extents is a rule of the text.
    ApplierSkipLine(reader);
    bounds.m_Center = ReadVector3(reader, depth + 1);
    ApplierSkipLine(reader);
    bounds.m_Extents = ReadVector3(reader, depth + 1);
    return bounds;
}

System::Object* ObjectTextApplier::ReadValue(ObjectTextReader* reader, std::int32_t depth, Class* elementClass)
{
    // Null can mean two things here: the line was at another depth and is still unread, or,
    // further down, its kind was unknown and it has been consumed.
    if (reader->GetDepth() != depth)
        return nullptr;
    ObjectTextEntry* line = reader->RequireEntry();
    bool plain = false;
    System::Object* value = ApplierPlainValue(line, reader, depth, plain);
    if (plain)
        return value;
    // The integer of a reference entry is a number that the reader resolves to an object.
    if (line->KindIs(ApplierNames::ReferenceKeyword))
        return reader->GetObject(line->AsInt());
    if (!ApplierIsStructKind(line))
        return nullptr;
    // A typed keyword decides the class by itself; the caller's element class is used just for the
    // generic keyword. The result can therefore differ from the element class, which
    // ApplierStoreValue then refuses.
    Class* structClass = ApplierStructClassOf(line);
    if (structClass == nullptr)
        structClass = elementClass;
    // Only a value type can start from zeros; a text naming a structure for anything else is bad.
    if (!ApplierIsValueClass(structClass) || structClass->valueSize > ApplierkValueBufferSize)
        ApplierRaise("ArgumentException", "A structure cannot be read as a value of type '" + ApplierTypeName(structClass) + "'.");
    alignas(16) unsigned char zero[ApplierkValueBufferSize] = {};
    // The members are filled into this box and the box itself is returned, so no copy back is
    // needed. Members the text leaves out stay zero.
    value = ApplierBoxRaw(structClass, zero);
    FillObject(value, reader, depth + 1);
    return value;
}

void ObjectTextApplier::DefaultValueOf(Class* elementClass, void* slot)
{
    // The slot must have room for one whole element. Strings then get a string object, so that a
    // filler element is not null.
    std::memset(slot, 0, ApplierElementSize(elementClass));
    if (elementClass == plat::do2rur::ClassOf<System::String>())
        *static_cast<System::String**>(slot) = System::String::New("");
}

void ObjectTextApplier::Apply(ZizavEngine::GameObject* target, ObjectTextReader* reader)
{
    // Raises before anything is read, so a bad target leaves the reader where it was.
    if (!IsAlive(target) || reader == nullptr)
        plat::do2rur::RaiseNullReference();
    // A header of another kind or for another name applies nothing and raises nothing. The header
    // is read without a depth test, and its components and children are expected at depth 1.
    ObjectTextEntry* header = reader->RequirePair();
    if (header->KindIs(ApplierNames::GameObjectKeyword) && Utf8(header->name) == Utf8(target->get_name()))
        ApplyGameObjectBlock(target, reader, 1);
}

void ObjectTextApplier::ApplyLevelText(ZizavEngine::GameObject* target, const std::string& utf8, ApplierObjectList* objectTable)
{
    auto* reader = plat::do2rur::New<ObjectTextReader>(ObjectTextStream::FromUtf8(utf8), objectTable);
    // Everything is applied before the message goes out, so receivers see the finished state. The
    // message is also sent when the header did not match; an exception from Apply skips it.
    Apply(target, reader);
    // Lets the message pass quietly when no component of the target handles it.
    constexpr std::int32_t kDontRequireReceiver = 1;
    target->SendMessage(System::String::New(ApplierNames::kAppliedMessage), nullptr, kDontRequireReceiver);
}

void ObjectTextApplier::ApplyGameObjectBlock(ZizavEngine::GameObject* object, ObjectTextReader* reader, std::int32_t depth)
{
    while (reader->GetDepth() == depth)
    {
        ObjectTextEntry* entry = reader->RequirePair();
        if (entry->KindIs(ApplierNames::ComponentKeyword))
        {
            std::string typeName = Utf8(entry->name);
            // Keeps the part after the last separator, so a name with two namespaces loses both.
            // Adding the separator's length allows one of several characters.
            const std::size_t cut = typeName.rfind(ApplierNames::NamespaceSeparator);
            if (cut != std::string::npos)
                typeName = typeName.substr(cut + std::strlen(ApplierNames::NamespaceSeparator));
            System::String* shortName = System::String::New(typeName.c_str());
            // A component already on the object is reused and changed in place; one is added just
            // when the look-up finds none.
            auto* component = plat::do2rur::As<ZizavEngine::Component>(object->GetComponentByName(shortName));
            if (!IsAlive(component))
                component = ComponentTypeRegistry::AddComponentByTypeName(object, shortName);
            // Without one, its member lines are deeper than this block and end the text.
            if (!IsAlive(component))
                continue;
            // The particle system's text is grouped by modules that ApplyParticleBlock maps to
            // setters, so it does not go through the general member path.
            if (ApplierIsExactly(component, ZizavEngine::ParticleSystem::StaticClass()))
                ApplyParticleBlock(static_cast<ZizavEngine::ParticleSystem*>(component), reader, depth + 1);
            else
                ApplyMembers(component, reader, depth + 1);
        }
        else if (entry->KindIs(ApplierNames::GameObjectKeyword))
        {
            // A missing child raises, whereas a missing component above is passed over. The
            // child's own block is then read one level deeper by recursion.
            ZizavEngine::Transform* child = object->get_transform()->Find(entry->name);
            if (!IsAlive(child))
                ApplierRaise("ArgumentException", "'" + Utf8(object->get_name()) + "' has no child named '" + Utf8(entry->name) + "'.");
            ApplyGameObjectBlock(child->get_gameObject(), reader, depth + 1);
        }
    }
}

void ObjectTextApplier::ApplyMembers(System::Object* target, ObjectTextReader* reader, std::int32_t depth)
{
    // Each turn reads one member line and hands its nested lines, at depth + 1, to the method for
    // its kind. An unknown kind is consumed without effect.
    while (reader->GetDepth() == depth)
    {
        ObjectTextEntry* entry = reader->RequireEntry();
        bool plain = false;
        System::Object* value = ApplierPlainValue(entry, reader, depth, plain);
        if (plain)
            SetMember(target, entry->name, value);
        else if (entry->KindIs(ApplierNames::ReferenceKeyword))
        {
            ZizavEngine::Object* object = reader->GetObject(entry->AsInt());
            // An object that is not alive is stored as a plain null reference. A reference line
            // may have up to two lines below it, and fewer are accepted.
            SetMember(target, entry->name, IsAlive(object) ? object : nullptr);
            // The lines that describe the reference.
            for (int i = 0; i < 2 && reader->GetDepth() == depth + 1; ++i)
                reader->ReadEntry();
        }
        else if (entry->KindIs(ApplierNames::ListKeyword))
            ApplyListMember(target, entry->name, reader, depth + 1);
        else if (entry->KindIs(ApplierNames::ArrayKeyword))
            ApplyArrayMember(target, entry->name, reader, depth + 1);
        else if (ApplierIsStructKind(entry))
            ApplyStructMember(target, entry->name, reader, depth + 1);
    }
}

// Works on the target in place, and for a value type the target is a box, where field offsets
// count from the start of the box. Callers that boxed a copy must write it back afterwards.
void ObjectTextApplier::FillObject(System::Object* target, ObjectTextReader* reader, std::int32_t depth)
{
    while (reader->GetDepth() == depth)
        ApplyMembers(target, reader, depth);
}

void ObjectTextApplier::ApplyStructMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth)
{
    const std::string member = Utf8(name);
    // A field of the name takes precedence over the engine properties listed below, for which the
    // class data offers no field.
    if (Field* field = ApplierFindField(ApplierClassOfObject(target), member))
    {
        char* address = ApplierFieldAddress(target, field);
        Class* fieldClass = field->type->klass;
        const bool value = !ApplierIsReferenceType(field->type);
        // A value field is edited through a boxed copy, while a referenced object is edited
        // directly. A null reference raises here, although lists and array holders are created
        // when missing.
        System::Object* current = value ? ApplierBoxRaw(fieldClass, address) : *reinterpret_cast<System::Object**>(address);
        if (current == nullptr)
            ApplierRaise("NullReferenceException", "The structure " + ApplierWhere(target, member) + " is null.");
        FillObject(current, reader, depth);
        // Without this copy the changes would stay in the box and the field would keep its old
        // value.
        if (value)
            std::memcpy(address, do2rur_object_unbox(current), fieldClass->valueSize);
        return;
    }
    // Engine properties held as structures: a boxed copy filled and written back.
    auto fill = [&](auto copy) {
        // The copy fixes the box's class and its starting contents. Starting from the current
        // value keeps what the text leaves out: with size (1, 2, 3) and just x given as 5, the
        // setter receives (5, 2, 3).
        System::Object* boxed = ApplierBox(copy);
        FillObject(boxed, reader, depth);
        return *static_cast<decltype(copy)*>(do2rur_object_unbox(boxed));
    };
    // Camera and BoxCollider must match exactly, while the Transform cases further down accept
    // derived classes too.
    if (ApplierIsExactly(target, ZizavEngine::Camera::StaticClass()) && member == ApplierNames::CameraRectName)
    {
        // The rectangle starts from zeros and not from the camera's current one, so members the
        // text omits become 0.
        ZizavEngine::Rect zero;
        std::memset(&zero, 0, sizeof(zero));
        static_cast<ZizavEngine::Camera*>(target)->set_rect(fill(zero));
    }
    else if (ApplierIsExactly(target, ZizavEngine::BoxCollider::StaticClass()) && member == ApplierNames::BoxCenterName)
        static_cast<ZizavEngine::BoxCollider*>(target)->set_center(fill(static_cast<ZizavEngine::BoxCollider*>(target)->get_center()));
    else if (ApplierIsExactly(target, ZizavEngine::BoxCollider::StaticClass()) && member == ApplierNames::BoxSizeName)
        static_cast<ZizavEngine::BoxCollider*>(target)->set_size(fill(static_cast<ZizavEngine::BoxCollider*>(target)->get_size()));
    else if (plat::do2rur::IsSubclassOf(ApplierClassOfObject(target), ZizavEngine::Transform::StaticClass(), false) && member == ApplierNames::LocalRotationName)
        static_cast<ZizavEngine::Transform*>(target)->set_localRotation(fill(static_cast<ZizavEngine::Transform*>(target)->get_localRotation()));
    else if (plat::do2rur::IsSubclassOf(ApplierClassOfObject(target), ZizavEngine::Transform::StaticClass(), false) && member == ApplierNames::LocalPositionName)
        static_cast<ZizavEngine::Transform*>(target)->set_localPosition(fill(static_cast<ZizavEngine::Transform*>(target)->get_localPosition()));
    else if (plat::do2rur::IsSubclassOf(ApplierClassOfObject(target), ZizavEngine::Transform::StaticClass(), false) && member == ApplierNames::LocalScaleName)
        static_cast<ZizavEngine::Transform*>(target)->set_localScale(fill(static_cast<ZizavEngine::Transform*>(target)->get_localScale()));
    // Other names are skipped: their nested lines are deeper than the block and end the text.
}

void ObjectTextApplier::SetMember(System::Object* target, System::String* name, System::Object* value)
{
    if (target == nullptr)
        plat::do2rur::RaiseNullReference();
    // A copy, because the alias rules below may replace the name before the look-ups run.
    std::string member = Utf8(name);
    Class* klass = ApplierClassOfObject(target);
    // The order of attempts matters: first alias, field, Rigidbody alias, property, fixed engine
    // setters, and at last the other two aliases.
    const bool aliased = klass == AliasedComponentA::StaticClass();
    if (aliased && member == ApplierNames::AliasedComponentAliases[0][0])
        member = ApplierNames::AliasedComponentAliases[0][1];
    // Writes the field directly and returns, so a property of the same name is not called.
    if (Field* field = ApplierFindField(klass, member))
    {
        ApplierStoreValue(ApplierFieldAddress(target, field), field->type, value, member);
        return;
    }
    // Replaced after the field look-up, so the new name is used for the property search and not
    // for fields.
    if (klass == ZizavEngine::Rigidbody::StaticClass() && member == ApplierNames::RigidbodyAlias)
        member = ApplierNames::RigidbodyAliasTarget;
    // A read-only property raises inside the call, so false means that no property of the name was
    // found and the cases below still have a chance.
    if (ApplierSetProperty(target, member, value))
        return;
    // Demands the exact class, with no widening: an integer for the orthographic size raises here,
    // although the property path above would turn it into a float. Null is refused as well.
    auto unboxed = [&](Class* expected) {
        if (value == nullptr || ApplierClassOfObject(value) != expected)
            ApplierRaise("InvalidCastException", "The value of " + ApplierWhere(target, member) + " must be a " + ApplierTypeName(expected) + ".");
        return do2rur_object_unbox(value);
    };
    if (plat::do2rur::IsSubclassOf(klass, ZizavEngine::Behaviour::StaticClass(), false) && member == ApplierNames::EnabledName)
        static_cast<ZizavEngine::Behaviour*>(target)->set_enabled(*static_cast<bool*>(unboxed(plat::do2rur::ClassOf<bool>())));
    else if (klass == ZizavEngine::Camera::StaticClass() && member == ApplierNames::OrthoSizeName)
        static_cast<ZizavEngine::Camera*>(target)->set_orthographicSize(*static_cast<float*>(unboxed(plat::do2rur::ClassOf<float>())));
    else if (aliased && (member == ApplierNames::AliasedComponentAliases[1][0] || member == ApplierNames::AliasedComponentAliases[2][0]))
    {
        // These two aliases are tried after a field or property of the text's own name was not
        // found, while the first alias replaces the name at once.
        const char* standsFor = member == ApplierNames::AliasedComponentAliases[1][0] ? ApplierNames::AliasedComponentAliases[1][1] : ApplierNames::AliasedComponentAliases[2][1];
        Field* field = ApplierFindField(klass, standsFor);
        // A missing field behind an alias raises, in contrast to an unknown name in the text,
        // which is passed over in silence.
        if (field == nullptr)
            ApplierRaise("MissingMemberException", "No member " + ApplierWhere(target, standsFor) + ".");
        ApplierStoreValue(ApplierFieldAddress(target, field), field->type, value, member);
    }
    // A name no member has is ignored: a text may name members the game no longer has.
}

void ObjectTextApplier::ApplyListMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth)
{
    const std::string member = Utf8(name);
    Field* field = ApplierFindField(ApplierClassOfObject(target), member);
    // The list's lines stay unread in this case. They are deeper than the caller's block, so its
    // loop ends on them.
    if (field == nullptr)
        return;
    Class* listClass = field->type->klass;
    // Must be settled before ApplierRawList is used, since that reads the object at the core
    // list's offsets whatever its real class.
    if (listClass == nullptr || listClass->genericDefinition != System::Collections::Generic::ListDefinition::StaticClass() || listClass->genericArguments.empty())
        ApplierRaise("ArgumentException", "The member " + ApplierWhere(target, member) + " is not a list.");
    // A reference to the field's own slot, so a newly made list is stored in the target at once.
    auto*& stored = *reinterpret_cast<System::Object**>(ApplierFieldAddress(target, field));
    if (stored == nullptr)
        stored = ApplierNewInstance(listClass);
    ApplierRawList list {reinterpret_cast<char*>(stored), listClass->genericArguments[0], ApplierElementSize(listClass->genericArguments[0])};
    // The first line gives the size, and without one it is 0, which empties the list. A list of 5
    // with size 3 loses its last two elements. A size above the count adds nothing here; elements
    // are added by their own lines below.
    const std::int32_t size = reader->GetDepth() == depth ? reader->RequireEntry()->AsInt() : 0;
    while (list.Count() > size)
        list.RemoveLast();

    Class* elementClass = list.elementClass;
    const Type* elementType = &elementClass->type;
    // Three kinds of element follow: values and strings are read whole and stored, engine objects
    // are looked up by number, and other classes are filled in place.
    const bool engineObjects = plat::do2rur::IsSubclassOf(elementClass, ZizavEngine::Object::StaticClass(), false);
    const bool values = ApplierIsValueClass(elementClass) || elementClass == plat::do2rur::ClassOf<System::String>();
    alignas(16) unsigned char buffer[ApplierkValueBufferSize];
    // Checked once before the loop, because each write to the buffer below assumes that one
    // element fits.
    if (ApplierElementSize(elementClass) > sizeof(buffer))
        ApplierRaise("NotSupportedException", "The elements of " + ApplierWhere(target, member) + " are too large.");
    while (reader->GetDepth() == depth)
    {
        ObjectTextEntry* entry = reader->RequireEntry();
        if (!entry->KindIs(ApplierNames::ElementKeyword))
            continue;
        // The element's index is carried in the entry's name.
        std::int32_t index = ObjectTextEntry::ParseInt(Utf8(entry->name));
        std::memset(buffer, 0, sizeof(buffer));
        if (values)
        {
            // An index beyond the end appends one default element and then moves to the new end.
            // With 2 elements and index 5, the default becomes element 2 and the value goes in as
            // element 3.
            if (index > list.Count())
            {
                DefaultValueOf(elementClass, buffer);
                list.Insert(list.Count(), buffer);
                index = list.Count();
            }
            System::Object* value = ReadValue(reader, depth + 1, elementClass);
            // Removes the default element that may still be in the buffer before the value read is
            // stored. A null value then leaves zeros for a value class.
            std::memset(buffer, 0, sizeof(buffer));
            ApplierStoreValue(buffer, elementType, value, member);
        }
        else if (engineObjects)
        {
            // The reference line follows the element line directly, and its depth is not compared.
            reader->GetDepth();
            ZizavEngine::Object* object = reader->GetObject(reader->RequireEntry()->AsInt());
            ApplierStoreValue(buffer, elementType, object, member);
        }
        else
        {
            // Steps over the line that names the element's kind. An existing object keeps its
            // identity and the members the text omits.
            ApplierSkipLine(reader);
            if (index >= list.Count())
            {
                System::Object* made = ApplierNewInstance(elementClass);
                std::memcpy(buffer, &made, sizeof(made));
                // Raises when the index is beyond the end, so missing class elements must arrive
                // in order.
                list.Insert(index, buffer);
            }
            // The slot is looked up again after a possible Insert, which may have replaced the
            // item array. A negative index raises in Checked.
            FillObject(*reinterpret_cast<System::Object**>(list.Slot(list.Checked(index))), reader, depth + 1);
            // The object is already in the list, so the replace or insert step below must be
            // skipped.
            continue;
        }
        // An index equal to the count appends. A negative one takes the first branch and raises
        // the range error in Replace.
        if (index < list.Count())
            list.Replace(index, buffer);
        else
            list.Insert(index, buffer);
    }
}

void ObjectTextApplier::ApplyArrayMember(System::Object* target, System::String* name, ObjectTextReader* reader, std::int32_t depth)
{
    const std::string member = Utf8(name);
    Field* field = ApplierFindField(ApplierClassOfObject(target), member);
    if (field == nullptr)
        return;
    char* address = ApplierFieldAddress(target, field);
    // The field does not hold the array itself but a holder whose property gets and sets it. The
    // holder may be a structure or a class.
    Class* holderClass = field->type->klass;
    const bool holderIsValue = !ApplierIsReferenceType(field->type);
    System::Object* holder = holderIsValue ? ApplierBoxRaw(holderClass, address) : *reinterpret_cast<System::Object**>(address);
    // Stays local until the end of the method, where it is stored in the field.
    if (holder == nullptr)
        holder = ApplierNewInstance(holderClass);
    Method* getter = ApplierFindMethod(holderClass, std::string("get_") + ApplierNames::ArrayPropertyName, 0);
    Method* setter = ApplierFindMethod(holderClass, std::string("set_") + ApplierNames::ArrayPropertyName, 1);
    // Both accessors are needed because the array is read, rebuilt at the new length and set
    // again; checking them first means that nothing has been changed when this raises.
    if (getter == nullptr || setter == nullptr || getter->returnType->code != plat::do2rur::kTypeSzArray)
        ApplierRaise("MissingMemberException", "The member " + ApplierWhere(target, member) + " keeps no element array.");

    auto call = [&](Method* method, void** args) {
        return holderIsValue ? do2rur_runtime_invoke_boxed(method, holder, args, nullptr) : do2rur_runtime_invoke(method, holder, args, nullptr);
    };
    while (reader->GetDepth() == depth)
    {
        // The levels, with depth 2: the array's own line at 2, its length and element lines at 3,
        // an element's kind at 4 and the element's members at 5.
        reader->RequireEntry();
        if (reader->GetDepth() != depth + 1)
            continue;
        const std::int32_t length = reader->RequireEntry()->AsInt();
        // Has to come before the cast to an unsigned length, which would turn -1 into a huge
        // number.
        if (length < 0)
            ApplierRaise("OverflowException", "The array " + ApplierWhere(target, member) + " cannot have " + std::to_string(length) + " elements.");
        auto* current = reinterpret_cast<System::Array*>(call(getter, nullptr));
        // The current array's own element type keeps what it holds; without one, the declared.
        Class* elementClass = current != nullptr ? ApplierClassOfObject(current)->elementClass : getter->returnType->klass;
        const std::size_t elementSize = ApplierElementSize(elementClass);
        System::Array* fresh = do2rur_array_new(elementClass, static_cast<std::uintptr_t>(length));
        char* freshData = reinterpret_cast<char*>(fresh) + plat::do2rur::layout::kArrayDataOffset;
        if (current != nullptr)
        {
            // Copies the part that both lengths share: 5 elements cut to 3 keep three, and 2 grown
            // to 4 keep two. Referenced elements are shared with the old array and not cloned.
            const std::uintptr_t kept = std::min<std::uintptr_t>(do2rur_array_length(current), static_cast<std::uintptr_t>(length));
            std::memcpy(freshData, reinterpret_cast<char*>(current) + plat::do2rur::layout::kArrayDataOffset, elementSize * kept);
        }
        while (reader->GetDepth() == depth + 1)
        {
            ObjectTextEntry* entry = reader->RequireEntry();
            // An element line with nothing at the next level is passed over, and its slot keeps
            // what was copied.
            if (!entry->KindIs(ApplierNames::ElementKeyword) || reader->GetDepth() != depth + 2)
                continue;
            const std::int32_t index = ObjectTextEntry::ParseInt(Utf8(entry->name));
            ObjectTextEntry* kind = reader->RequireEntry();
            if (!ApplierIsStructKind(kind))
                continue;
            // The elements are written through raw addresses, so this check is what keeps the slot
            // inside the new array.
            if (index < 0 || index >= length)
                ApplierRaise("IndexOutOfRangeException", "Element " + std::to_string(index) + " is outside the array " + ApplierWhere(target, member) + ".");
            char* slot = freshData + elementSize * static_cast<std::size_t>(index);
            if (ApplierIsValueClass(elementClass))
            {
                // A value element is filled in a box and copied back into the new array, so the
                // members the text omits keep their earlier values.
                System::Object* boxed = ApplierBoxRaw(elementClass, slot);
                FillObject(boxed, reader, depth + 3);
                std::memcpy(slot, do2rur_object_unbox(boxed), elementSize);
            }
            else
            {
                System::Object* element = *reinterpret_cast<System::Object**>(slot);
                // A null slot is refused and no object is made for it, unlike in ApplyListMember.
                // Text for a class array can thus change existing elements but not fill added
                // ones.
                if (element == nullptr)
                    ApplierRaise("NullReferenceException", "Element " + std::to_string(index) + " of " + ApplierWhere(target, member) + " is null.");
                FillObject(element, reader, depth + 3);
            }
        }
        // The setter runs after the elements are filled, so it receives the complete array. If an
        // element raises, the property keeps its old array, though shared objects may already be
        // changed.
        void* args[1] = {fresh};
        call(setter, args);
    }
    // A structure holder was a copy and goes back by its bytes. A class holder is stored by
    // reference, which matters when it was made above.
    if (holderIsValue)
        std::memcpy(address, do2rur_object_unbox(holder), holderClass->valueSize);
    else
        *reinterpret_cast<System::Object**>(address) = holder;
}

void ObjectTextApplier::ApplyParticleBlock(ZizavEngine::ParticleSystem* system, ObjectTextReader* reader, std::int32_t depth)
{
    while (reader->GetDepth() == depth)
    {
        ObjectTextEntry* entry = reader->RequireEntry();
        if (!entry->KindIs(ApplierNames::StructKeyword))
            continue;
        // The three names are exclusive, so the search stops at the first match. The nested lines
        // of a module with another name are left unread and end the block.
        for (const char* module : {ApplierNames::MainModuleName, ApplierNames::EmissionModuleName, ApplierNames::ThirdModuleName})
            if (entry->NameIs(module))
            {
                ApplyParticleModule(system, module, reader, depth + 1);
                break;
            }
    }
}

void ObjectTextApplier::ApplyParticleModule(ZizavEngine::ParticleSystem* system, const char* module, ObjectTextReader* reader, std::int32_t depth)
{
    const std::string moduleName = module;
    // The module name decides which members count: start lifetime and start speed are accepted in
    // the main module, and rate over time in the emission module.
    const bool main = moduleName == ApplierNames::MainModuleName;
    const bool emission = moduleName == ApplierNames::EmissionModuleName;
    const bool third = moduleName == ApplierNames::ThirdModuleName;
    while (reader->GetDepth() == depth)
    {
        ObjectTextEntry* entry = reader->RequireEntry();
        if (!entry->KindIs(ApplierNames::StructKeyword))
            continue;
        const bool lifetime = main && entry->NameIs(ApplierNames::StartLifetimeName);
        const bool speed = main && entry->NameIs(ApplierNames::StartSpeedName);
        const bool rate = emission && entry->NameIs(ApplierNames::RateOverTimeName);
        // Other members keep their value line, which is deeper than the module and ends the text.
        if (!(lifetime || speed || rate || third) || reader->GetDepth() != depth + 1)
            continue;
        // The line under a module member holds its value; the third module's are only read.
        ObjectTextEntry* line = reader->RequireEntry();
        // The value line has been consumed by now in each case, so the loop can go on with the
        // next member even when no setter is called, as for the third module.
        if (lifetime)
            system->set_startLifetime(line->AsFloat());
        else if (speed)
            system->set_startSpeed(line->AsFloat());
        else if (rate)
        {
            // The rate is given as one number, but the setter takes a curve, so the number is
            // first made into one.
            ZizavEngine::ParticleSystem::MinMaxCurve curve;
            curve.Ctor(line->AsFloat());
            ZizavEngine::ParticleSystem::EmissionModule emissionModule = system->get_emission();
            emissionModule.set_rateOverTime(curve);
        }
    }
}
}
