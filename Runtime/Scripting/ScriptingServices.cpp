#include "Runtime/Scripting/ScriptingServices.h"

#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/CurrentThread.h"

EngineString ScriptingStringToCoreString(ScriptingStringPtr string) { return scripting_string_to_engine_string(string); }

std::int32_t scripting_string_length_or_zero(ScriptingStringPtr string)
{
    return string != nullptr ? scripting_string_length(string) : 0;
}

ScriptingObjectPtr CreateScriptObject(ScriptingClassPtr klass)
{
    return klass != nullptr ? scripting_object_new(klass) : nullptr;
}

void AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    if (CurrentThread::IsMainThread())
        return;
    if (!scripting_thread_is_attached())
        scripting_thread_attach(domain);
}

void DetachCurrentThreadFromScripting() {}

void InitializeSynchronizationContext()
{
    ScriptingMethodPtr method = GetScriptingEngineSeam().coreMethod(CoreScriptingMethod::kInitializeSynchronizationContext);
    if (method == nullptr)
        return; // the core module table already reported it missing
    ScriptCall call(method);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

namespace
{
void CallEngineScriptMethod(const char* className, const char* methodName)
{
    ScriptingClassPtr klass = GetScriptingEngineSeam().findClassInAssembly("ZizavEngine.dll", "ZizavEngine", className);
    ScriptingMethodPtr method = FindMethodByName(klass, methodName);
    if (method == nullptr)
        return;
    ScriptCall call(method);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

void RegisterUnhandledExceptionCatcher() { CallEngineScriptMethod("UnhandledExceptionHandler", "RegisterUECatcher"); }

void InitializeClassLibrary() { CallEngineScriptMethod("ClassLibraryInitializer", "Init"); }

void SetScriptProjectFolder(const EngineString& folder)
{
    ScriptingMethodPtr method = GetScriptingEngineSeam().coreMethod(CoreScriptingMethod::kSetProjectFolder);
    if (method == nullptr)
        return;
    const EngineString text = folder.empty() ? folder : folder + "/";
    ScriptCall call(method);
    call.AddString(text.c_str());
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
