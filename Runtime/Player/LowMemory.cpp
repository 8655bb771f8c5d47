#include "Runtime/Player/LowMemory.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

void PlayerLowMemory()
{
    GlobalCallbacks::Get().lowMemory.Invoke();
    if (!HasGlobalManager(kNuboManagerSlot))
        return;
    if (ScriptingMethodPtr method = FindMethodInAssembly("ZizavEngine.dll", "ZizavEngine", "Application", "CallLowMemory"))
    {
        ScriptCall call(method);
        call.Invoke(nullptr);
    }
}
