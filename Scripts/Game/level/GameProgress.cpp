#include "Scripts/Game/level/GameProgress.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Time.h"

#include <string>

namespace Cobblecart
{
System::String* GameProgress::SceneObjectKey(System::String* sceneName, System::String* objectName)
{
    const std::string scene = sceneName != nullptr ? sceneName->ToUtf8() : std::string();
    const std::string object = objectName != nullptr ? objectName->ToUtf8() : std::string();
    return System::String::New((scene + Manifest::Level::kSceneObjectSeparator + object).c_str());
}

bool GameProgress::IsSceneObjectFlagged(System::String* sceneName, System::String* objectName)
{
    return ZizavEngine::PlayerPrefs::GetInt(SceneObjectKey(sceneName, objectName), 0) > 0;
}
}
