#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstring>

namespace
{
GameCenterScriptClasses* s_GameCenterScriptClasses = nullptr;
const char* const kAssembly = "ZizavEngine.GameCenterModule.dll";
const char* const kNamespace = "ZizavEngine.SocialPlatforms.GameCenter";
const char* const kCallbackNames[21] = {"AchievementCallbackWrapper", "AuthenticateCallbackWrapper", "ClearAchievementDescriptions",
    "ClearFriends", "ClearUsers", "LeaderboardCallbackWrapper", "PopulateLocalUser", "ProgressCallbackWrapper", "SafeSetUserImage",
    "ScoreCallbackWrapper", "ScoreLoaderCallbackWrapper", "SetAchievementDescription", "SetAchievementDescriptionImage", "SetFriendImage",
    "SetFriends", "SetUser", "SetUserImage", "TriggerAchievementDescriptionCallback", "TriggerFriendsCallbackWrapper",
    "TriggerResetAchievementCallback", "TriggerUsersCallbackWrapper"};

void BuildGameCenterScriptClasses()
{
    CleanupGameCenterScriptClasses();
    void* memory = MemAlloc(sizeof(GameCenterScriptClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(GameCenterScriptClasses));
    s_GameCenterScriptClasses = static_cast<GameCenterScriptClasses*>(memory);
    GameCenterScriptClasses& table = *s_GameCenterScriptClasses;
    table.gameCenterPlatform = GetClassOrLog(kAssembly, kNamespace, "GameCenterPlatform");
    for (int i = 0; i < 21; ++i)
        table.callbacks[i] = GetMethodOrLog(kAssembly, kNamespace, "GameCenterPlatform", kCallbackNames[i]);
    table.gcAchievementData = GetClassOrLog(kAssembly, kNamespace, "GcAchievementData");
    table.gcAchievementDescriptionData = GetClassOrLog(kAssembly, kNamespace, "GcAchievementDescriptionData");
    table.gcScoreData = GetClassOrLog(kAssembly, kNamespace, "GcScoreData");
    table.gcUserProfileData = GetClassOrLog(kAssembly, kNamespace, "GcUserProfileData");
}
}

const GameCenterScriptClasses& GetGameCenterScriptClasses()
{
    if (s_GameCenterScriptClasses == nullptr)
    {
        BuildGameCenterScriptClasses();
        // Freed when the scripts are unloaded, built again when they are loaded.
        RegisterScriptingClassTable(&BuildGameCenterScriptClasses, &CleanupGameCenterScriptClasses);
    }
    return *s_GameCenterScriptClasses;
}

void CleanupGameCenterScriptClasses()
{
    if (s_GameCenterScriptClasses == nullptr)
        return;
    MemFree(s_GameCenterScriptClasses, kMemScriptManager);
    s_GameCenterScriptClasses = nullptr;
}
