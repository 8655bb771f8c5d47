#include "Runtime/SceneManager/FirstSceneLoad.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"

#include <cstdio>

namespace
{
// Static storage; the name is short.
char s_FirstSceneName[128] = "";

// The index of the build's scene whose path's file name (without extension) is the name; -1.
int SceneIndexOfName(const BuildSettings& settings, const char* name)
{
    for (int i = 0; i < settings.GetSceneCount(); ++i)
    {
        const EngineString& path = settings.GetScenePathAt(i);
        const size_t slash = path.rfind("/");
        const size_t start = slash == EngineString::npos ? 0 : slash + 1;
        const size_t dot = path.rfind(".");
        const size_t end = dot == EngineString::npos || dot < start ? path.size() : dot;
        if (path.substr(start, end - start) == name)
            return i;
    }
    return -1;
}
}

void SetFirstSceneName(const char* name)
{
    snprintf(s_FirstSceneName, sizeof s_FirstSceneName, "%s", name != nullptr ? name : "");
}

LoadSceneOperation* PlayerLoadFirstScene(bool asynchronous)
{
    GlobalCallbacks::Get().firstSceneLoadStarted.Invoke();
    // The first scene's time starts at the request.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);

    int firstSceneIndex = 0;
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && s_FirstSceneName[0] != '\0')
        if (const int named = SceneIndexOfName(*settings, s_FirstSceneName); named >= 0)
            firstSceneIndex = named;
    EngineString scenePath(Format("level%d", firstSceneIndex));
    EngineString levelFile(scenePath);
    const EngineString sharedAssetsFile = Format("sharedassets%d.assets", firstSceneIndex);
    if (settings != nullptr && settings->GetSceneCount() > firstSceneIndex && int(settings->GetLevelFileNames().size()) > firstSceneIndex)
    {
        scenePath = settings->GetScenePathAt(firstSceneIndex);
        levelFile = settings->GetLevelFileNames()[firstSceneIndex];
    }

    RuntimeSceneManager& scenes = GetSceneManager();
    if (asynchronous)
        return scenes.LoadSceneFromFiles(scenePath, levelFile, sharedAssetsFile, firstSceneIndex, RuntimeSceneManager::kLoadFirstScene, false);
    scenes.LoadSceneSynchronous(scenePath, levelFile, sharedAssetsFile, firstSceneIndex, RuntimeSceneManager::kLoadFirstScene);
    return nullptr;
}
