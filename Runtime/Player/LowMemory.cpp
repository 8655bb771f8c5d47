#include "Runtime/Player/LowMemory.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<LowMemoryCallback>& Callbacks()
{
    static std::vector<LowMemoryCallback>* s_Callbacks = new std::vector<LowMemoryCallback>();
    return *s_Callbacks;
}
}

void RegisterLowMemoryCallback(LowMemoryCallback callback)
{
    std::vector<LowMemoryCallback>& callbacks = Callbacks();
    if (callback != nullptr && std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

void UnregisterLowMemoryCallback(LowMemoryCallback callback)
{
    std::vector<LowMemoryCallback>& callbacks = Callbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void HandleLowMemory()
{
    // A copy: a callback may unregister itself.
    const std::vector<LowMemoryCallback> callbacks = Callbacks();
    for (LowMemoryCallback callback : callbacks)
        callback();
    if (!HasGlobalManager(kNuboManagerSlot))
        return;
    if (ScriptingMethodPtr method = FindMethodInAssembly("ZizavEngine.dll", "ZizavEngine", "Application", "CallLowMemory"))
    {
        ScriptCall call(method);
        call.Invoke(nullptr);
    }
}
