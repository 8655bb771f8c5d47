/*
 * Resolves the managed Game Center classes and platform methods by assembly, namespace and name,
 * and gathers the handles in one table. FillGameCenterScriptClasses is the fill step handed to
 * ModuleScriptClassTable, and the two functions outside the anonymous namespace pass straight on
 * to that table's Get and Cleanup.
 */
#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.GameCenterModule.dll";
const char* const kNamespace = "ZizavEngine.SocialPlatforms.GameCenter";
// A name's position here is its index in callbacks: "ClearUsers" is fifth, so its handle is
// callbacks[4]. The count 21 is repeated in the fill loop and in the struct's array, so a change
// to the list has to change all three.
const char* const kCallbackNames[21] = {"AchievementCallbackWrapper", "AuthenticateCallbackWrapper", "ClearAchievementDescriptions",
    "ClearFriends", "ClearUsers", "LeaderboardCallbackWrapper", "PopulateLocalUser", "ProgressCallbackWrapper", "SafeSetUserImage",
    "ScoreCallbackWrapper", "ScoreLoaderCallbackWrapper", "SetAchievementDescription", "SetAchievementDescriptionImage", "SetFriendImage",
    "SetFriends", "SetUser", "SetUserImage", "TriggerAchievementDescriptionCallback", "TriggerFriendsCallbackWrapper",
    "TriggerResetAchievementCallback", "TriggerUsersCallbackWrapper"};

void FillGameCenterScriptClasses(GameCenterScriptClasses& table)
{
    table.gameCenterPlatform = GetClassOrLog(kAssembly, kNamespace, "GameCenterPlatform");
    for (int i = 0; i < 21; ++i)
        table.callbacks[i] = GetMethodOrLog(kAssembly, kNamespace, "GameCenterPlatform", kCallbackNames[i]);
    table.gcAchievementData = GetClassOrLog(kAssembly, kNamespace, "GcAchievementData");
    table.gcAchievementDescriptionData = GetClassOrLog(kAssembly, kNamespace, "GcAchievementDescriptionData");
    table.gcScoreData = GetClassOrLog(kAssembly, kNamespace, "GcScoreData");
    table.gcUserProfileData = GetClassOrLog(kAssembly, kNamespace, "GcUserProfileData");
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
