#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Script.h"

// The reflection the JSON object mapping needs, over the script runtime's compiled-in metadata:
// type tests, members (registered fields, and properties as registered get_/set_ method pairs),
// constructors, and callbacks that construct, read and write. A type is a runtime class (an
// array type is its array class).
namespace Cobblecart
{
using plat::do2rur::Class;

// The optional value of a value type: null, or a holder of the boxed value. Fields of this
// type take the boxed underlying value (or null) and give it back the same way.
class NullableDefinition : public System::Object
{
    DO2RUR_CLASS(NullableDefinition, System::Object)
public:
    DO2RUR_FIELD(Private, System::Object*, boxed)
    DO2RUR_END
};

template<class T>
class Nullable : public NullableDefinition
{
public:
    static Nullable* Of(T value)
    {
        auto* made = static_cast<Nullable*>(plat::do2rur::NewObject(plat::do2rur::ClassOf<Nullable<T>>()));
        made->boxed = plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
        return made;
    }
    bool HasValue() const { return boxed != nullptr; }
    T Value() const { return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(boxed) + plat::do2rur::layout::kBoxDataOffset); }
};

// A map from texts to values of V: the dictionary type of the message classes.
class TextDictionaryDefinition;

// A property or a field of a class, as the mapper's caches hold it.
class TypeMember : public System::Object
{
    DO2RUR_CLASS(TypeMember, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::Object*>*, attributes)
    DO2RUR_FIELD(Public, std::intptr_t, memberClass)
    DO2RUR_FIELD(Public, std::intptr_t, field)
    DO2RUR_FIELD(Public, std::intptr_t, getter)
    DO2RUR_FIELD(Public, std::intptr_t, setter)
    DO2RUR_FIELD(Public, bool, isStatic)
    DO2RUR_FIELD(Public, bool, isPublic)
    DO2RUR_FIELD(Public, bool, isReadOnly)
    DO2RUR_END

    Class* MemberClass() const { return reinterpret_cast<Class*>(memberClass); }
    const plat::do2rur::Field* Field() const { return reinterpret_cast<const plat::do2rur::Field*>(field); }
    bool IsField() const { return field != 0; }
    bool CanRead() const { return IsField() || getter != 0; }
    bool CanWrite() const { return IsField() || setter != 0; }
};

class InstanceFactory : public System::Object
{
    DO2RUR_CLASS(InstanceFactory, System::Object)
public:
    virtual System::Object* Invoke(plat::do2rur::Array<System::Object*>* arguments);
    // The class made (arrays: the array class), and the registered constructor called, if any.
    DO2RUR_FIELD(Private, std::intptr_t, klass)
    DO2RUR_FIELD(Private, std::intptr_t, constructor)
    DO2RUR_END
};

class MemberGetter : public System::Object
{
    DO2RUR_CLASS(MemberGetter, System::Object)
public:
    virtual System::Object* Invoke(System::Object* source);
    DO2RUR_FIELD(Private, TypeMember*, member)
    DO2RUR_END
};

class MemberSetter : public System::Object
{
    DO2RUR_CLASS(MemberSetter, System::Object)
public:
    virtual void Invoke(System::Object* target, System::Object* value);
    DO2RUR_FIELD(Private, TypeMember*, member)
    DO2RUR_END
};

class TypeAccess : public System::Object
{
    DO2RUR_CLASS(TypeAccess, System::Object)
public:
    static Class* AsType(Class* type) { return type; }
    static bool IsGeneric(Class* type);
    static const std::vector<Class*>& GetGenericArguments(Class* type);
    static bool IsNullable(Class* type);
    static bool IsDictionaryType(Class* type);
    static bool IsGenericCollectionInterface(Class* type);
    static bool IsAssignable(Class* to, Class* from);
    static bool IsValueType(Class* type);
    static Class* GetListElementType(Class* type);
    static System::Object* ToNullable(System::Object* value, Class* nullableType);
    // The member's attribute of the type (or a subclass), or null.
    static System::Object* GetAttribute(TypeMember* member, Class* attributeType);
    static System::Object* GetAttribute(Class* type, Class* attributeType);

    // Public instance constructors: registered ".ctor" methods, or the implied one without
    // parameters of a class that registers none.
    static plat::do2rur::Array<System::Object*>* GetConstructors(Class* type);
    static plat::do2rur::Array<TypeMember*>* GetProperties(Class* type);
    static plat::do2rur::Array<TypeMember*>* GetFields(Class* type);
    // A constructor record (a TypeMember with the method in `getter`), or null.
    static TypeMember* FindConstructor(Class* type, const std::vector<Class*>* parameterTypes);
    static InstanceFactory* CreateInstanceFactory(Class* type, const std::vector<Class*>* parameterTypes);
    // A property's accessor methods (null when it has none).
    static const plat::do2rur::Method* GetGetterMethod(TypeMember* property) { return reinterpret_cast<const plat::do2rur::Method*>(property->getter); }
    static const plat::do2rur::Method* GetSetterMethod(TypeMember* property) { return reinterpret_cast<const plat::do2rur::Method*>(property->setter); }
    static MemberGetter* CreateGetter(TypeMember* member);
    static MemberSetter* CreateSetter(TypeMember* member);

    // The class of a field's, parameter's or result's type.
    static Class* ClassOfType(const plat::do2rur::Type* type);
    // The runtime's standard conversion of a value to a primitive, text or enumeration class,
    // with the invariant culture: FormatException, OverflowException or InvalidCastException.
    static System::Object* ChangeType(System::Object* value, Class* target);
    static bool IsStringClass(Class* type);
    // Bytes of one slot of the class: a value's size, or a reference.
    static std::uint32_t SlotSize(Class* type) { return type->valueType ? type->valueSize : static_cast<std::uint32_t>(plat::do2rur::layout::kReferenceSize); }
    // Stores a value into a slot of the class (a field, an array element); a value of another
    // class raises InvalidCastException.
    static void StoreSlot(char* slot, Class* slotClass, System::Object* value);
    // Appends every element of the array, converted by the mapper to `element`, to a list
    // (the runtime's generic list or a non-generic one).
    static void AddAll(System::Object* list, Class* element, System::Collections::ArrayList* items, class IJsonValueMapper* mapper);
    DO2RUR_END
};

// The runtime's open generic definitions the mapper tells apart.
Class* ListDefinitionClass();
Class* NullableDefinitionClass();
}

namespace plat::do2rur
{
template<class T>
struct ClassTraits<Cobblecart::Nullable<T>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) Cobblecart::Nullable<T>(); }
    static Class* Get() { return GenericClassOf(Cobblecart::NullableDefinition::StaticClass(), ElementClass<T>::Get(), &Construct); }
};
}
