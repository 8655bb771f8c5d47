#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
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
    return FindClass(assembly, nameSpace, name);
}

ScriptingClassPtr RequireScriptClass(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindScriptClass(assembly, nameSpace, name);
    if (klass == nullptr)
        LogString(Format("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str(), 0, "", __LINE__, kLogModeError);
    return klass;
}

ScriptingMethodPtr FindScriptMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = FindScriptClass(assembly, nameSpace, className);
    return klass != nullptr ? FindMethodByName(klass, methodName) : nullptr;
}

ScriptingMethodPtr RequireScriptMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodPtr method = FindScriptMethod(assembly, nameSpace, className, methodName);
    if (method == nullptr)
        LogString(Format("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className).c_str(), 0, "",
            __LINE__, kLogModeError);
    return method;
}

const WebRequestScriptClasses& GetWebRequestScriptClasses()
{
    if (s_WebRequestScriptClasses != nullptr)
        return *s_WebRequestScriptClasses;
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
    return table;
}

void CleanupWebRequestScriptClasses()
{
    if (s_WebRequestScriptClasses == nullptr)
        return;
    MemFree(s_WebRequestScriptClasses, kMemScriptManager);
    s_WebRequestScriptClasses = nullptr;
}
