#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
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

ScriptingClassPtr RequireClass(const char* name)
{
    ScriptingClassPtr klass = FindClass(kAssembly, kNamespace, name);
    if (klass == nullptr)
        LogString(Format("Unable to find type [%s]%s.%s", kAssembly, kNamespace, name).c_str(), 0, "", __LINE__, kLogModeError);
    return klass;
}

ScriptingMethodPtr RequireMethod(ScriptingClassPtr klass, const char* name)
{
    ScriptingMethodPtr method = klass != nullptr ? FindMethodByName(klass, name) : nullptr;
    if (method == nullptr)
        LogString(Format("Unable to find method %s in [%s]%s.%s", name, kAssembly, kNamespace, "GameCenterPlatform").c_str(), 0, "",
            __LINE__, kLogModeError);
    return method;
}
}

namespace
{
void BuildGameCenterScriptClasses()
{
    CleanupGameCenterScriptClasses();
    void* memory = MemAlloc(sizeof(GameCenterScriptClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(GameCenterScriptClasses));
    s_GameCenterScriptClasses = static_cast<GameCenterScriptClasses*>(memory);
    GameCenterScriptClasses& table = *s_GameCenterScriptClasses;
    table.gameCenterPlatform = RequireClass("GameCenterPlatform");
    for (int i = 0; i < 21; ++i)
        table.callbacks[i] = RequireMethod(table.gameCenterPlatform, kCallbackNames[i]);
    table.gcAchievementData = RequireClass("GcAchievementData");
    table.gcAchievementDescriptionData = RequireClass("GcAchievementDescriptionData");
    table.gcScoreData = RequireClass("GcScoreData");
    table.gcUserProfileData = RequireClass("GcUserProfileData");
}
}

const GameCenterScriptClasses& GetGameCenterScriptClasses()
{
    if (s_GameCenterScriptClasses == nullptr)
    {
        BuildGameCenterScriptClasses();
        // Freed when the scripts are unloaded, built again when they are loaded.
        RegisterScriptingClassCacheCallbacks(&BuildGameCenterScriptClasses, &CleanupGameCenterScriptClasses);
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
