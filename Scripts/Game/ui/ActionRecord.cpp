/*
 * Finds a method on a target by name and argument count, then invokes it with stored texts. Set
 * and AddArgument clear the found method, so Prepare has to run after them before Run does
 * anything.
 */
#include "Scripts/Game/ui/ActionRecord.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
void ActionRecord::Set(ZizavEngine::Object* value, System::String* name)
{
    target = value;
    methodName = name != nullptr ? name : System::String::New("");
    method = 0;
}

// Runtime arrays have a fixed length, so each call copies the old entries into an array one
// longer: two arguments become an array of three with the new one last.
void ActionRecord::AddArgument(System::String* text)
{
    const std::int32_t count = arguments != nullptr ? arguments->Length() : 0;
    auto* grown = plat::do2rur::NewArray<ActionArgument*>(count + 1);
    for (std::int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*arguments)[i];
    (*grown)[count] = plat::do2rur::New<ActionArgument>(text);
    arguments = grown;
    method = 0;
}

void ActionRecord::Prepare()
{
    method = 0;
    if (!IsAlive(target) || methodName == nullptr)
        return;
    const std::string name = methodName->ToUtf8();
    if (name.empty())
        return;
    const std::int32_t count = arguments != nullptr ? arguments->Length() : 0;
    // More than 16 arguments leave the method at zero, so IsValid fails and Run returns before
    // filling its fixed array of parameters.
    if (count > kMaxArguments)
        return;
    Do2rurClass* klass = do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(target));
    method = reinterpret_cast<std::intptr_t>(do2rur_class_get_method_from_name(klass, name.c_str(), count));
}

bool ActionRecord::IsValid()
{
    return method != 0 && IsAlive(target);
}

void ActionRecord::Run()
{
    if (!IsValid())
        return;
    const std::int32_t count = arguments != nullptr ? arguments->Length() : 0;
    auto* texts = plat::do2rur::NewArray<System::String*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*texts)[i] = (*arguments)[i] != nullptr ? (*arguments)[i]->text : nullptr;
    // The texts stay reachable through the collected array while the call runs.
    void* params[kMaxArguments] = {};
    for (std::int32_t i = 0; i < count; ++i)
        params[i] = (*texts)[i];
    do2rur_runtime_invoke(reinterpret_cast<Do2rurMethod*>(method), reinterpret_cast<Do2rurObject*>(target), count > 0 ? params : nullptr, nullptr);
}
}
