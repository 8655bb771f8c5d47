#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.GameCenterModule.dll";
const char* const kNamespace = "ZizavEngine.SocialPlatforms.GameCenter";
const char* const kCallbackNames[21] = {"AchievementCallbackWrapper", "AuthenticateCallbackWrapper", "ClearAchievementDescriptions",
    "ClearFriends", "ClearUsers", "LeaderboardCallbackWrapper", "PopulateLocalUser", "ProgressCallbackWrapper", "SafeSetUserImage",
    "ScoreCallbackWrapper", "ScoreLoaderCallbackWrapper", "SetAchievementDescription", "SetAchievementDescriptionImage", "SetFriendImage",
    "SetFriends", "SetUser", "SetUserImage", "TriggerAchievementDescriptionCallback", "TriggerFriendsCallbackWrapper",
    "TriggerResetAchievementCallback", "TriggerUsersCallbackWrapper"};

void FillGameCenterScriptClasses(GameCenterScriptClasses& table)
{
    table.gameCenterPlatform = RequireScriptClass(kAssembly, kNamespace, "GameCenterPlatform");
    for (int i = 0; i < 21; ++i)
        table.callbacks[i] = RequireScriptMethod(kAssembly, kNamespace, "GameCenterPlatform", kCallbackNames[i]);
    table.gcAchievementData = RequireScriptClass(kAssembly, kNamespace, "GcAchievementData");
    table.gcAchievementDescriptionData = RequireScriptClass(kAssembly, kNamespace, "GcAchievementDescriptionData");
    table.gcScoreData = RequireScriptClass(kAssembly, kNamespace, "GcScoreData");
    table.gcUserProfileData = RequireScriptClass(kAssembly, kNamespace, "GcUserProfileData");
}

using Table = ModuleScriptClassTable<GameCenterScriptClasses, FillGameCenterScriptClasses>;
}

const GameCenterScriptClasses& GetGameCenterScriptClasses()
{
    return Table::Get();
}

void CleanupGameCenterScriptClasses()
{
    Table::Cleanup();
}
