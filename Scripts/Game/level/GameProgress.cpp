/*
 * Turns scene, object and part names into PlayerPrefs keys and reads or writes integers under
 * them. The flag check and the bonus calls each get their key from one builder, so a read and a
 * write given the same names meet at the same entry. An entry that was never set reads as 0, which
 * means no flag and no bonus.
 */
#include "Scripts/Game/level/GameProgress.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Time.h"

#include <string>

namespace Cobblecart
{
System::String* GameProgress::SceneObjectKey(System::String* sceneName, System::String* objectName)
{
    // A null name counts as empty and the separator stays in the key.
    const std::string scene = sceneName != nullptr ? sceneName->ToUtf8() : std::string();
    const std::string object = objectName != nullptr ? objectName->ToUtf8() : std::string();
    return System::String::New((scene + Manifest::Level::kSceneObjectSeparator + object).c_str());
}

bool GameProgress::IsSceneObjectFlagged(System::String* sceneName, System::String* objectName)
{
    return ZizavEngine::PlayerPrefs::GetInt(SceneObjectKey(sceneName, objectName), 0) > 0;
}

// Null for the global bonus.
System::String* GameProgress::PartBonusKey(System::String* sceneName, System::String* partName)
{
    // A null scene leaves out the separator as well, so the global key is the prefix and the part
    // name alone.
    std::string key = Manifest::Level::kPartBonusKeyPrefix;
    if (sceneName != nullptr)
        key += sceneName->ToUtf8() + Manifest::Level::kSceneObjectSeparator;
    if (partName != nullptr)
        key += partName->ToUtf8();
    return System::String::New(key.c_str());
}

std::int32_t GameProgress::TakePartBonus(System::String* sceneName, System::String* partName)
{
    System::String* key = PartBonusKey(sceneName, partName);
    const std::int32_t amount = ZizavEngine::PlayerPrefs::GetInt(key, 0);
    // An amount of 0 or below is returned as it stands, with nothing written.
    if (amount >= 1)
        ZizavEngine::PlayerPrefs::SetInt(key, 0);
    return amount;
}

void GameProgress::SetPartBonus(System::String* sceneName, System::String* partName, std::int32_t amount)
{
    ZizavEngine::PlayerPrefs::SetInt(PartBonusKey(sceneName, partName), amount);
}
}
