#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Threads/CurrentThread.h"

#include <cstdlib>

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

// Console output only: no log entry, no log callback.
void ZizavLogWriter_WriteStringToZizavLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    ConsolePrintf("%s", ScriptingStringToCoreString(text).c_str());
}

void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(ScriptingStringPtr type, ScriptingStringPtr message, ScriptingStringPtr stack)
{
    if (!CurrentThread::IsMainThread())
        return;
    UnhandledExceptionRecord& record = GetUnhandledExceptionRecord();
    record.type = type != nullptr ? ScriptingStringToCoreString(type) : EngineString();
    record.message = message != nullptr ? ScriptingStringToCoreString(message) : EngineString();
    record.stackTrace = stack != nullptr ? ScriptingStringToCoreString(stack) : EngineString();
    record.present = true;
    // At once, without the orderly shutdown.
    std::_Exit(1);
}

// Debug drawing and breaking are editor aids; the player does nothing.
void Debug_INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, bool)
{
}

void Debug_Break()
{
}

bool Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->GetIsDebugBuild();
}
}

UnhandledExceptionRecord& GetUnhandledExceptionRecord()
{
    static UnhandledExceptionRecord record;
    return record;
}

void RegisterDebugInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&DebugLogHandler_Internal_Log));
    scripting_add_internal_call("ZizavEngine.DebugLogHandler::Internal_LogException", reinterpret_cast<const void*>(&DebugLogHandler_Internal_LogException));
    scripting_add_internal_call("ZizavEngine.ZizavLogWriter::WriteStringToZizavLog", reinterpret_cast<const void*>(&ZizavLogWriter_WriteStringToZizavLog));
    scripting_add_internal_call("ZizavEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler", reinterpret_cast<const void*>(&UnhandledExceptionHandler_NativeUnhandledExceptionHandler));
    scripting_add_internal_call("ZizavEngine.Debug::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Debug_INTERNAL_CALL_DrawLine));
    scripting_add_internal_call("ZizavEngine.Debug::Break", reinterpret_cast<const void*>(&Debug_Break));
    scripting_add_internal_call("ZizavEngine.Debug::get_isDebugBuild", reinterpret_cast<const void*>(&Debug_get_isDebugBuild));
}
