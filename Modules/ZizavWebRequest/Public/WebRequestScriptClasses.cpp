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

namespace
{
void BuildWebRequestScriptClasses()
{
    CleanupWebRequestScriptClasses();
    void* memory = MemAlloc(sizeof(WebRequestScriptClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(WebRequestScriptClasses));
    s_WebRequestScriptClasses = static_cast<WebRequestScriptClasses*>(memory);
    WebRequestScriptClasses& table = *s_WebRequestScriptClasses;
    table.downloadHandlerReceiveData = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveData");
    table.downloadHandlerGetProgress = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "GetProgress");
    table.downloadHandlerCompleteContent = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "CompleteContent");
    table.downloadHandlerReceiveContentLength =
        FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveContentLength");
    table.zizavWebRequestAsyncOperation = FindClass(kWebRequestAssembly, kNetworkingNamespace, "ZizavWebRequestAsyncOperation");
    table.webRequestUtilsRedirectTo = GetMethodOrLog(kWebRequestAssembly, "ZizavEngineInternal", "WebRequestUtils", "RedirectTo");
}
}

const WebRequestScriptClasses& GetWebRequestScriptClasses()
{
    if (s_WebRequestScriptClasses == nullptr)
    {
        BuildWebRequestScriptClasses();
        // Freed when the scripts are unloaded, built again when they are loaded.
        RegisterScriptingClassTable(&BuildWebRequestScriptClasses, &CleanupWebRequestScriptClasses);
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
