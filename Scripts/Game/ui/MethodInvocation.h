#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

// A stored call kept by names: on the game object, the component of the type name, its method
// of the name, with one slot per parameter holding the value to pass (enumerations, integers,
// bools and texts; a parameter of another type gets null). Buttons, triggers and dialogs call
// back into components chosen in the scene through it.
namespace plat::do2rur
{
struct Method;
}

namespace ZizavEngine
{
class Component;
class GameObject;
}

namespace Cobblecart
{
// One parameter of the stored call: its type (null for a slot left over from a method with more
// parameters), two descriptive values of the type and the parameter, and the stored value.
class ParameterSlot : public System::Object
{
    DO2RUR_CLASS(ParameterSlot, System::Object)
public:
    DO2RUR_FIELD(Public, System::Type*, parameterType)
    DO2RUR_FIELD(Public, std::int32_t, typeDetail)
    DO2RUR_FIELD(Public, std::int32_t, parameterDetail)
    // Texts, and the values of enumerations (see SetValue).
    DO2RUR_FIELD(Public, System::Object*, objectValue)
    DO2RUR_FIELD(Public, std::int32_t, intValue)
    DO2RUR_FIELD(Public, bool, boolValue)

    void Ctor(System::Type* parameter, std::int32_t typeCode, std::int32_t position);
    // Stores a value of exactly the parameter's type; any other value is ignored, a null one
    // raises a null reference.
    void SetValue(System::Object* value);
    // The argument the slot passes: null for a type it cannot hold.
    System::Object* Argument();
    DO2RUR_END
};

// The typed reads of a stored call's slots: the value at an index, read as the type the slot
// declares. Reads that do not fit raise rather than answer a made-up value, since a caller's
// argument that is not there is a fault in the content.
class ArgumentList
{
public:
    explicit ArgumentList(plat::do2rur::Array<ParameterSlot*>* slots)
        : m_Slots(slots) {}

    std::int32_t get_Count() const { return m_Slots != nullptr ? m_Slots->Length() : 0; }
    // An index beyond the list raises an argument-out-of-range error; a slot declared as another
    // type than T (or as none) an invalid cast naming both types. T = object reads the object
    // value of a slot of any reference type, T = int and T = bool the matching value field.
    template<class T>
    T GetArgument(std::int32_t index) const;

private:
    ParameterSlot* Checked(std::int32_t index, const char* wantedName, bool (*fits)(System::Type* declared)) const;

    plat::do2rur::Array<ParameterSlot*>* m_Slots;
};

template<>
System::Object* ArgumentList::GetArgument<System::Object*>(std::int32_t index) const;
template<>
std::int32_t ArgumentList::GetArgument<std::int32_t>(std::int32_t index) const;
template<>
bool ArgumentList::GetArgument<bool>(std::int32_t index) const;

class MethodInvocation : public System::Object
{
    DO2RUR_CLASS(MethodInvocation, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, gameObject)
    DO2RUR_FIELD(Public, System::String*, componentTypeName)
    DO2RUR_FIELD(Public, System::String*, methodName)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ParameterSlot*>*, parameters)
    // The resolved method: runtime metadata, which lives as long as the process.
    DO2RUR_FIELD(Private, std::intptr_t, method)
    DO2RUR_FIELD(Private, ZizavEngine::Component*, component)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, arguments)

    // A null component raises a null reference.
    void Ctor(ZizavEngine::Component* owner, System::String* name);
    void Ctor(ZizavEngine::Component* owner, System::String* name, System::Object* value);
    void Ctor(ZizavEngine::Component* owner, System::String* name, plat::do2rur::Array<System::Object*>* values);

    // Forgets the game object and the method: the call does nothing until it is set again.
    void Clear();
    // Values go to the parameter records in order; a value past the records raises an
    // argument-out-of-range error.
    void SetArgument(System::Object* value);
    void SetArguments(plat::do2rur::Array<System::Object*>* values);
    // The records of the method's parameters, merged into the stored ones (which keep their
    // values); stored records past the method's parameters lose their type.
    plat::do2rur::Array<ParameterSlot*>* RefreshParameters();
    plat::do2rur::Array<ParameterSlot*>* get_Parameters() { return RefreshParameters(); }
    plat::do2rur::Array<System::Object*>* BuildArguments();
    void Resolve();
    // The method's result; null when the game object is gone. On a live object whose component
    // or method cannot be found it raises a null reference.
    System::Object* Invoke();
    bool get_IsResolved() { return method != 0; }
    DO2RUR_END

private:
    static constexpr std::int32_t kMaxParameters = 16;
    static constexpr std::int32_t kZeroSize = 64;
    plat::do2rur::Method* FindMethod(ZizavEngine::Component*& found);
    static ParameterSlot* SlotAt(plat::do2rur::Array<ParameterSlot*>* slots, std::int32_t index);
    System::Object* Call();
};
}
