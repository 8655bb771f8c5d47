/*
 * Looks up the web-request module's script methods and class by assembly, namespace and name, and
 * keeps them in one table shared by all callers. The three public functions only forward to the
 * table template, which is given the fill function as a parameter.
 */
#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kWebRequestAssembly = "ZizavEngine.ZizavWebRequestModule.dll";
const char* const kNetworkingNamespace = "ZizavEngine.Networking";

// The names are plain strings matched at run time, so a rename on the script side still compiles
// here but is no longer found.
void FillWebRequestScriptClasses(WebRequestScriptClasses& table)
{
    table.downloadHandlerReceiveData = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveData");
    table.downloadHandlerGetProgress = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "GetProgress");
    table.downloadHandlerCompleteContent = FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "CompleteContent");
    table.downloadHandlerReceiveContentLength =
        FindMethodInAssembly(kWebRequestAssembly, kNetworkingNamespace, "DownloadHandler", "ReceiveContentLength");
    table.zizavWebRequestAsyncOperation = FindClass(kWebRequestAssembly, kNetworkingNamespace, "ZizavWebRequestAsyncOperation");
    // Unlike the entries above, this one sits in the internal namespace and uses the logging
    // lookup.
    table.webRequestUtilsRedirectTo = GetMethodOrLog(kWebRequestAssembly, "ZizavEngineInternal", "WebRequestUtils", "RedirectTo");
}

using Table = ModuleScriptClassTable<WebRequestScriptClasses, FillWebRequestScriptClasses>;
}

const WebRequestScriptClasses& GetWebRequestScriptClasses()
{
    return Table::Get();
}

const WebRequestScriptClasses* PeekWebRequestScriptClasses()
{
    return Table::Peek();
}

// References and pointers obtained earlier must not be used after this; fetch them again.
void CleanupWebRequestScriptClasses()
{
    Table::Cleanup();
}
