#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// A call made by reflection: a method of the target found by its name and the number of texts
// it takes, run with those texts as its arguments. Buttons keep one beside their stored call.
namespace ZizavEngine
{
class Object;
}

namespace Cobblecart
{
class ActionArgument : public System::Object
{
    DO2RUR_CLASS(ActionArgument, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    void Ctor(System::String* value) { text = value; }
    DO2RUR_END
};

class ActionRecord : public System::Object
{
    DO2RUR_CLASS(ActionRecord, System::Object)
public:
    static constexpr std::int32_t kMaxArguments = 16;

    DO2RUR_FIELD(Public, ZizavEngine::Object*, target)
    DO2RUR_FIELD(Public, System::String*, methodName)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ActionArgument*>*, arguments)
    // The method found by Prepare: runtime metadata, which lives as long as the process.
    DO2RUR_FIELD(Private, std::intptr_t, method)

    void Ctor() { methodName = System::String::New(""); }
    // Finds the public method of the target's type of the name taking one text per argument.
    void Prepare();
    // The target is alive and its method was found.
    bool IsValid();
    // Invokes the method with the arguments' texts; nothing when not valid.
    void Run();
    System::String* get_MethodName() { return methodName; }
    plat::do2rur::Array<ActionArgument*>* get_Arguments() { return arguments; }
    void Set(ZizavEngine::Object* value, System::String* name);
    void AddArgument(System::String* text);
    DO2RUR_END
};
}
