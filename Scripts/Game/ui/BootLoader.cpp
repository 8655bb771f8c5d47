/*
 * Brings up the first objects of the game and then its start screen. Start runs as a coroutine: it
 * pauses, places the first prefab, waits for BootReadyFlag and calls ShowStartScreen. That loads
 * the prefab whose path StartScreenPath picks from the configuration flags, the language and the
 * platform.
 */
#include "Scripts/Game/boot/BootLoader.h"

#include "Content/Manifest/Boot.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/boot/BootReadyFlag.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/text/Localization.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace Boot = Manifest::Boot;

void LoaderLog(const char* message, bool withTime)
{
    std::string line = message;
    if (withTime)
        line += std::to_string(ZizavEngine::Time::get_realtimeSinceStartup());
    ZizavEngine::Debug::Log(System::String::New(line.c_str()));
}

}

plat::do2rur::Iterator BootLoader::Start()
{
    LoaderLog(Boot::kLoaderWaitLog, true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kPause);
    LoaderLog(Boot::kLoaderPlaceLog, true);
    if (IsAlive(firstPrefab))
    {
        firstInstance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(firstPrefab));
        if (IsAlive(firstInstance))
            firstInstance->SetActive(true);
    }
    // Polls once a frame with no time limit, so the start screen appears only after something sets
    // the flag.
    while (!BootReadyFlag::get_IsReady())
        co_yield nullptr;
    ShowStartScreen();
}

// The name at index 3 is the default when neither flag is set. Flag8 is tested first, so Flag10
// counts only when Flag8 is off.
std::string BootLoader::StartScreenPath()
{
    const char* name = Boot::kStartScreenNames[3];
    if (GameConfig::get_Flag8())
    {
        Localization* localization = GenericSingleton<Localization>::GetStoredInstance();
        const bool inLanguage = localization != nullptr && Utf8(localization->get_CurrentLanguage()) == Boot::kStartScreenLanguage;
        const std::string text = Utf8(GameConfig::get_Text2());
        // The two known texts only add a log line; the language alone chooses between names 0 and
        // 1.
        if (text == Boot::kStartScreenTexts[0] || text == Boot::kStartScreenTexts[1])
            LoaderLog(Boot::kStartScreenLogs[inLanguage ? 0 : 1], false);
        LoaderLog(Boot::kStartScreenLogs[inLanguage ? 2 : 3], false);
        name = Boot::kStartScreenNames[inLanguage ? 0 : 1];
    }
    else if (GameConfig::get_Flag10())
    {
        const std::int32_t platform = GamePlatform::get_Current();
        // Platforms 0, 1 and 4 get name 2, all others name 1.
        name = platform != 0 && platform != 1 && platform != 4 ? Boot::kStartScreenNames[1] : Boot::kStartScreenNames[2];
    }
    char path[128];
    // The size limit cuts a path longer than 127 characters instead of writing past the buffer.
    std::snprintf(path, sizeof path, Boot::kStartScreenFormat, name);
    return path;
}

ZizavEngine::GameObject* BootLoader::ShowStartScreen()
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(StartScreenPath().c_str())));
    // The static reference is replaced on every call, and becomes null when the prefab cannot be
    // loaded, so callers must expect null.
    s_StartScreen = IsAlive(prefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
    if (IsAlive(s_StartScreen))
        s_StartScreen->SetActive(true);
    return s_StartScreen;
}
}
