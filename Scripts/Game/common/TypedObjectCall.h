#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/common/TypedEvent.h"

// A call set up on a behaviour that makes a record of a type chosen by its name, from edited
// constructor arguments (enumeration, int, bool and string values that follow the type's first
// constructor), and sends it on that type's event channel. Types are found in the game's
// registry of call types, which describes each constructor and makes the records.
namespace Cobblecart
{
// The base of every record a typed call makes.
class TypedCallRecord : public System::Object
{
    DO2RUR_CLASS(TypedCallRecord, System::Object)
public:
    DO2RUR_END
};

enum class CallParameterKind
{
    kEnum,
    kInt,
    kBool,
    kString,
};

// The type of a constructor parameter; an enumeration lists its value names, value i named i.
struct CallParameterType
{
    const char* typeName;
    CallParameterKind kind;
    std::vector<std::string> enumNames;
};

class TypedCallTypes
{
public:
    struct Parameter
    {
        const CallParameterType* type;
        std::string name;
    };
    // Builds the record from one boxed value per parameter (an enumeration as its int32); null
    // when the values do not fit.
    using Creator = TypedCallRecord* (*)(plat::do2rur::Array<System::Object*>* values);
    // The game's one generic operation, instantiated for a type.
    using Operation = void (*)(System::Object* record);
    struct Entry
    {
        std::string name;
        std::vector<Parameter> constructor;
        Creator create;
        Operation send;
    };

    // Registers T under its full name (the game's module qualification, then the name); a name
    // registered again replaces the first.
    template<class T>
    static void Register(const std::string& name, std::vector<Parameter> constructor, Creator create)
    {
        Add(Entry {name, std::move(constructor), create, &SendRecord<T>});
    }
    static const Entry* Find(const std::string& fullName);
    // The name a type of the game is registered under.
    static std::string Qualified(const std::string& name);

    // The generic operation: the record goes out on its type's channel.
    template<class T>
    static void SendRecord(System::Object* record)
    {
        if (T* typed = plat::do2rur::As<T>(record); typed != nullptr)
            TypedEvent<T>::Send(*typed);
    }
    static constexpr const char* kOperationName = "SendRecord";

private:
    static void Add(Entry entry);
};

class TypeNameReference : public System::Object
{
    DO2RUR_CLASS(TypeNameReference, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, typeName)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Null for the no-type text; else the type of the game by that name, else the type
    // registered under the name as it is.
    const TypedCallTypes::Entry* Resolve();
    DO2RUR_END
};

class CallArgument : public System::Object
{
    DO2RUR_CLASS(CallArgument, System::Object)
public:
    // Null: an entry without a parameter, ignored.
    DO2RUR_FIELD(Private, std::intptr_t, parameterType)
    DO2RUR_FIELD(Public, System::String*, typeName)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, stringValue)
    DO2RUR_FIELD(Public, std::int32_t, intValue)
    DO2RUR_FIELD(Public, bool, boolValue)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    const CallParameterType* get_ParameterType() { return reinterpret_cast<const CallParameterType*>(parameterType); }
    void set_ParameterType(const CallParameterType* type) { parameterType = reinterpret_cast<std::intptr_t>(type); }
    // The boxed value for the parameter's type; false for an enumeration text that names none.
    bool TryGetValue(System::Object*& value);
    DO2RUR_END
};

class TypedObjectCall : public System::Object
{
    DO2RUR_CLASS(TypedObjectCall, System::Object)
public:
    DO2RUR_FIELD(Public, TypeNameReference*, type)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<CallArgument*>*, arguments)
    DO2RUR_FIELD(Private, std::intptr_t, method)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, callArguments)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    const TypedCallTypes::Entry* Resolve() { return type != nullptr ? type->Resolve() : nullptr; }
    bool IsValid() { return Resolve() != nullptr; }
    System::String* get_TypeName() { return type != nullptr ? type->typeName : nullptr; }
    void SetType(System::String* name, System::Collections::Generic::List<CallArgument*>* arguments_);
    // Brings the argument list in line with the type's first constructor, keeping the values
    // already edited; answers the new entries (empty without a type).
    System::Collections::Generic::List<CallArgument*>* RefreshArguments();
    // Makes the record on the first call (nothing when there is no type or the values do not
    // fit) and sends it.
    void Invoke();
    // The record the call sends; null before the first call.
    System::Object* get_Record() { return callArguments != nullptr && callArguments->Length() > 0 ? (*callArguments)[0] : nullptr; }
    DO2RUR_END
};
}
