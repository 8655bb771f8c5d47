#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
constexpr uint32_t kScriptOriginBit = 1u << 14;

uint32_t ModeOfScriptLogType(int32_t logType)
{
    switch (logType)
    {
    case 0: return 1u << 8;
    case 2: return 1u << 9;
    case 3: return 1u << 10;
    case 4: return 1u << 17;
    default: return 1u << 21; // Assert, and any value out of range
    }
}

// Off the main thread a context is not resolved.
int32_t ContextInstanceID(ScriptingObjectPtr context)
{
    if (context == nullptr || !CurrentThread::IsMainThread())
        return 0;
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(context);
    return object != nullptr ? object->GetInstanceID() : 0;
}

void DebugLogHandler_Internal_Log(int32_t logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const uint32_t mode = ModeOfScriptLogType(logType) | kScriptOriginBit;
    const int32_t instanceID = ContextInstanceID(context);
    const EngineString text = ScriptingStringToCoreString(message);
    LogString(text.c_str(), 0, "artifacts/generated/common/runtime/DebugBindings.gen", 51, mode, instanceID, 0, 0);
}

void DebugLogHandler_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    Scripting::LogException(exception, ContextInstanceID(context), nullptr);
}
}

void RegisterDebugInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&DebugLogHandler_Internal_Log));
    scripting_add_internal_call("ZizavEngine.DebugLogHandler::Internal_LogException", reinterpret_cast<const void*>(&DebugLogHandler_Internal_LogException));
}
