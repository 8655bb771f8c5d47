#include "Runtime/Nubo/NativeMessageDelivery.h"

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"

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
    ScriptingStringPtr text = scripting_string_new_len(message.message.data(), static_cast<int32_t>(message.message.size()));
    if (!Scripting::SendMessageForScripts(*target, message.methodName.c_str(), text))
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(), message.methodName.c_str());
}
}

void DeliverNativeSendMessages()
{
    DeliverQueuedNativeMessages(&DeliverNativeMessage);
}
