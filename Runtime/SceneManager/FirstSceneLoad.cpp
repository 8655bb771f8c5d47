#include "Runtime/SceneManager/FirstSceneLoad.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
BeforeFirstSceneCallback s_Callbacks[kMaxBeforeFirstSceneCallbacks];
int s_CallbackCount = 0;
}

bool RegisterBeforeFirstSceneCallback(BeforeFirstSceneCallback callback)
{
    if (s_CallbackCount == kMaxBeforeFirstSceneCallbacks)
    {
        LogString("Callback registration failed. Increase kMaxCallback.", 0, "", __LINE__, kLogModeError);
        return false;
    }
    s_Callbacks[s_CallbackCount++] = callback;
    return true;
}

void UnregisterBeforeFirstSceneCallback(BeforeFirstSceneCallback callback)
{
    for (int i = 0; i < s_CallbackCount; ++i)
    {
        if (s_Callbacks[i] != callback)
            continue;
        for (int j = i + 1; j < s_CallbackCount; ++j)
            s_Callbacks[j - 1] = s_Callbacks[j];
        --s_CallbackCount;
        return;
    }
}

LoadSceneOperation* RequestFirstSceneLoad(bool asynchronous)
{
    for (int i = 0; i < s_CallbackCount; ++i)
        s_Callbacks[i]();

    constexpr int kFirstSceneIndex = 0;
    constexpr int kFirstSceneLoadMode = 2;
    EngineString scenePath("level0");
    EngineString levelFile("level0");
    const EngineString sharedAssetsFile = Format("sharedassets%d.assets", kFirstSceneIndex);
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && settings->GetSceneCount() > kFirstSceneIndex && settings->GetLevelFileNames().size() > kFirstSceneIndex)
    {
        scenePath = settings->GetScenePathAt(kFirstSceneIndex);
        levelFile = settings->GetLevelFileNames()[kFirstSceneIndex];
    }

    // Load operations live under the file label.
    LoadSceneOperation* operation = NewSharedObject<LoadSceneOperation>(kMemFile, scenePath.c_str(), kFirstSceneIndex, levelFile.c_str(), sharedAssetsFile.c_str());
    operation->SetLoadMode(kFirstSceneLoadMode);
    if (asynchronous)
    {
        operation->LoadAsynchronously();
        return operation;
    }
    operation->LoadSynchronously();
    operation->Release();
    return nullptr;
}
