#include "Modules/ZizavWebRequest/Public/ZizavWebRequestModule.h"

#include "Modules/ZizavWebRequest/Public/WebRequestBindings.h"
#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

namespace
{
void CreateManagerCallback(void*)
{
    CreateWebRequestManager();
}

void DestroyManagerCallback(void*)
{
    DestroyWebRequestManager();
}

RegisterRuntimeInitializeAndCleanup s_WebRequestManagerEntry(&CreateManagerCallback, &DestroyManagerCallback, 0);
}

void InitializeWebRequestModule()
{
    RegisterWebRequestInternalCalls();
    CreateWebRequestManager();
    GetWebRequestManager()->Initialize();
}

void CleanupWebRequestModule()
{
    if (ZizavWebRequestManager* manager = GetWebRequestManager())
        manager->Shutdown();
    CleanupWebRequestScriptClasses();
}
