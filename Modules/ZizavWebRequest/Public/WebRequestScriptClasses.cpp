#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>

namespace
{
WebRequestScriptClasses* s_WebRequestScriptClasses = nullptr;
const char* const kWebRequestAssembly = "ZizavEngine.ZizavWebRequestModule.dll";
const char* const kNetworkingNamespace = "ZizavEngine.Networking";
}

ScriptingClassPtr FindScriptClass(const char* assembly, const char* nameSpace, const char* name)
{
    return GetOptionalScriptingClass(assembly, nameSpace, name);
}

ScriptingClassPtr RequireScriptClass(const char* assembly, const char* nameSpace, const char* name)
{
    return GetRequiredScriptingClass(assembly, nameSpace, name);
}

ScriptingMethodPtr FindScriptMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindScriptClass(assembly, nameSpace, className);
    return klass != nullptr ? FindMethodByName(klass, methodName) : nullptr;
}

ScriptingMethodPtr RequireScriptMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    return GetRequiredScriptingMethod(assembly, nameSpace, className, methodName);
}

namespace
{
void BuildWebRequestScriptClasses()
{
    CleanupWebRequestScriptClasses();
    void* memory = MemAlloc(sizeof(WebRequestScriptClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(WebRequestScriptClasses));
    s_WebRequestScriptClasses = static_cast<WebRequestScriptClasses*>(memory);
    WebRequestScriptClasses& table = *s_WebRequestScriptClasses;
    table.downloadHandlerReceiveData = FindScriptMethod(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveData");
    table.downloadHandlerGetProgress = FindScriptMethod(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "GetProgress");
    table.downloadHandlerCompleteContent = FindScriptMethod(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "CompleteContent");
    table.downloadHandlerReceiveContentLength =
        FindScriptMethod(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveContentLength");
    table.zizavWebRequestAsyncOperation = FindScriptClass(kWebRequestAssembly, kNetworkingNamespace, "ZizavWebRequestAsyncOperation");
    table.webRequestUtilsRedirectTo = RequireScriptMethod(kWebRequestAssembly, "ZizavEngineInternal", "WebRequestUtils", "RedirectTo");
}
}

const WebRequestScriptClasses& GetWebRequestScriptClasses()
{
    if (s_WebRequestScriptClasses == nullptr)
    {
        BuildWebRequestScriptClasses();
        // Freed when the scripts are unloaded, built again when they are loaded.
        RegisterScriptingClassCacheCallbacks(&BuildWebRequestScriptClasses, &CleanupWebRequestScriptClasses);
    }
    return *s_WebRequestScriptClasses;
}

const WebRequestScriptClasses* PeekWebRequestScriptClasses()
{
    return s_WebRequestScriptClasses;
}

void CleanupWebRequestScriptClasses()
{
    if (s_WebRequestScriptClasses == nullptr)
        return;
    MemFree(s_WebRequestScriptClasses, kMemScriptManager);
    s_WebRequestScriptClasses = nullptr;
}
