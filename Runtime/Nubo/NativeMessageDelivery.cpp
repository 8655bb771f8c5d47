#include "Runtime/Nubo/NativeMessageDelivery.h"

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Transform/Transform.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kMaxValueNesting = 10;
// Conversion runs only inside the main-thread delivery step.
int s_ValueNesting = 0;

struct NestingLevel
{
    NestingLevel() { ++s_ValueNesting; }
    ~NestingLevel() { --s_ValueNesting; }
};
}

ScriptingObjectPtr NativeMessageValueToScriptObject(const NativeMessageValue& value)
{
    const NestingLevel level;
    if (s_ValueNesting > kMaxValueNesting)
        return nullptr;
    switch (value.kind)
    {
    case NativeMessageValue::kInteger:
    {
        int32_t integer = value.intValue;
        return scripting_value_box(FindClass("mscorlib.dll", "System", "Int32"), &integer);
    }
    case NativeMessageValue::kFloat:
    {
        float single = value.floatValue;
        return scripting_value_box(FindClass("mscorlib.dll", "System", "Single"), &single);
    }
    case NativeMessageValue::kString:
        return scripting_string_new_len(value.stringValue.data(), static_cast<int32_t>(value.stringValue.size()));
    case NativeMessageValue::kList:
    {
        ScriptingArrayPtr array = scripting_array_new(FindClass("mscorlib.dll", "System", "Object"), static_cast<int32_t>(sizeof(void*)), value.list.size());
        for (size_t i = 0; i < value.list.size(); ++i)
            scripting_array_set_ref(array, i, NativeMessageValueToScriptObject(value.list[i]));
        return array;
    }
    default:
        return nullptr;
    }
}

namespace
{
void DeliverNativeMessage(const NativeMessage& message)
{
    GameObject* target = GameObject::FindByPath(message.objectName.c_str());
    if (target == nullptr)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    if (!Scripting::SendMessage(*target, message.methodName.c_str(), NativeMessageValueToScriptObject(message.value)))
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(), message.methodName.c_str());
}
}

void DeliverNativeSendMessages()
{
    DeliverQueuedNativeMessages(&DeliverNativeMessage);
}
