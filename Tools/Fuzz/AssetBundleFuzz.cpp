// An asset bundle of any bytes, loaded from memory as scripts load one: converted, mounted,
// its serialized files opened and checked; each asset of a bundle that loads is read with its
// preload objects, then the bundle is unloaded with everything it loaded.
#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdarg>

namespace
{
struct EngineExit
{
    int code;
};

[[noreturn]] void ThrowOnExit(int code)
{
    throw EngineExit {code};
}

int SilentConsole(int, const char*, va_list)
{
    return 0;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    InitPersistentManager();
    plat::SetExitHook(&ThrowOnExit);
    SetConsoleHook(&SilentConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssetBundle* bundle = nullptr;
    try
    {
        bundle = LoadAssetBundleFromMemory(data, size, 0);
        if (bundle != nullptr)
        {
            dynamic_array<int32_t> preload(kMemTempAlloc);
            for (const AssetBundle::ContainerEntry& entry : bundle->GetContainer().entries)
            {
                preload.clear();
                bundle->GetPreloadDataForAsset(entry.second.asset.GetInstanceID(), preload);
                for (int32_t id : preload)
                    FindObjectOrLoad(id);
                FindObjectOrLoad(entry.second.asset.GetInstanceID());
            }
        }
    }
    catch (const EngineExit&)
    {
    }
    if (bundle != nullptr)
        UnloadAssetBundle(bundle, true, true);
    return 0;
}
