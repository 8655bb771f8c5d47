// The internal calls of the script GameCenterPlatform and GcLeaderboard classes: arguments
// are converted and handed to the back end. A null string is an empty one.
#include "Modules/GameCenter/GameCenterBindings.h"

#include "Modules/GameCenter/GameCenter.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/EngineString.h"

namespace
{
// Built from pointer and length, so a zero character inside the text does not cut it short.
std::string ToText(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::string();
    const EngineString engine = scripting_string_to_engine_string(text);
    return std::string(engine.c_str(), engine.size());
}

// A null element becomes an empty text and is not left out, so entry i still belongs to element i
// of the array.
std::vector<std::string> ToTexts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    const std::uintptr_t count = scripting_array_length_safe(array);
    for (std::uintptr_t i = 0; i < count; ++i)
        texts.push_back(ToText(reinterpret_cast<ScriptingStringPtr>(scripting_array_get_ref(array, i))));
    return texts;
}

// The length goes along, so the text needs no terminator and may hold zero characters.
ScriptingStringPtr ToScriptString(const std::string& text)
{
    return scripting_string_new_len(text.data(), int32_t(text.size()));
}

// The names from here on are fixed by the registration below, which joins class and method with an
// underscore. Parameters and results must match the script's declarations by hand, because the
// registration passes untyped pointers.
void GameCenterPlatform_Internal_Authenticate()
{
    GameCenter::GameCenterAuthenticate();
}
bool GameCenterPlatform_Internal_Authenticated()
{
    return GameCenter::IsLocalPlayerAuthenticated();
}
ScriptingStringPtr GameCenterPlatform_Internal_UserName()
{
    return ToScriptString(GameCenter::GetLocalPlayerAlias());
}
ScriptingStringPtr GameCenterPlatform_Internal_UserID()
{
    return ToScriptString(GameCenter::GetLocalPlayerID());
}
bool GameCenterPlatform_Internal_Underage()
{
    return GameCenter::IsLocalPlayerUnderage();
}
ScriptingObjectPtr GameCenterPlatform_Internal_UserImage()
{
    return GameCenter::GetLocalUserImage();
}
void GameCenterPlatform_Internal_LoadFriends(ScriptingObjectPtr callback)
{
    GameCenter::LoadFriendsRequest(callback);
}
void GameCenterPlatform_Internal_LoadUsers(ScriptingArrayPtr userIds, ScriptingObjectPtr callback)
{
    GameCenter::LoadUsersRequest(ToTexts(userIds), callback);
}
// The callback is a bare object pointer, good for this call only; the back end takes a handle to
// it before it returns.
void GameCenterPlatform_Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    GameCenter::LoadAchievementDescriptions(callback);
}
void GameCenterPlatform_Internal_LoadAchievements(ScriptingObjectPtr callback)
{
    GameCenter::LoadAchievements(callback);
}
// Progress is a percentage: the back end takes 100 as complete and answers false to a value no
// higher than the cached one. A null id is not refused here but goes on as an empty identifier.
void GameCenterPlatform_Internal_ReportProgress(ScriptingStringPtr id, double progress, ScriptingObjectPtr callback)
{
    GameCenter::ReportProgress(ToText(id), progress, callback);
}
void GameCenterPlatform_Internal_ResetAllAchievements()
{
    GameCenter::ResetAllAchievements();
}
// Counts for reports made after this call; those already sent keep their setting.
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenter::SetShowCompletionBanner(value);
}
void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GameCenter::ShowAchievementsUI();
}
void GameCenterPlatform_Internal_ReportScore(int64_t score, ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    GameCenter::ReportScore(score, ToText(category), callback);
}
// Asks for the top score of one leaderboard, whatever the plural says; ranges of scores go through
// GcLeaderboard_Internal_LoadScores.
void GameCenterPlatform_Internal_LoadScores(ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    GameCenter::LoadTopScore(ToText(category), callback);
}
void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GameCenter::ShowLeaderboardUI(std::nullopt, 2);
}
// The back end gets an identifier in any case, an empty one for null. Only the call above, which
// passes none, asks for every leaderboard.
void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int32_t timeScope)
{
    GameCenter::ShowLeaderboardUI(ToText(leaderboardID), timeScope);
}

void GcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int32_t from, int32_t count,
    ScriptingArrayPtr userIds, int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback)
{
    // Null and empty arrays differ: null leaves the list absent, while an empty array gives a list
    // that is there but names nobody.
    std::optional<std::vector<std::string>> players;
    if (userIds != nullptr)
        players = ToTexts(userIds);
    GameCenter::LoadLeaderboardScores(self, ToText(category), from, count, players, playerScope, timeScope, callback);
}
// Asks by the script object itself, so it must be the one that was passed to the load.
bool GcLeaderboard_Loading(ScriptingObjectPtr self)
{
    return GameCenter::IsLeaderboardLoading(self);
}
void GcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    GameCenter::DisposeLeaderboard(self);
}
}

// Ties each script method to its function by full name. A new internal call needs both a function
// above and a line here.
void RegisterGameCenterInternalCalls()
{
// Makes both names from one pair: GcLeaderboard and Loading give the script name ending in
// "GcLeaderboard::Loading" and the function GcLeaderboard_Loading. A misspelt function fails to
// compile, but the cast drops its signature, so a wrong parameter list goes unnoticed here.
#define GAMECENTER_ICALL(Class, Name) \
    scripting_add_internal_call("ZizavEngine.SocialPlatforms.GameCenter." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    GAMECENTER_ICALL(GameCenterPlatform, Internal_Authenticate);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_Authenticated);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_UserName);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_UserID);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_Underage);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_UserImage);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_LoadFriends);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_LoadUsers);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_LoadAchievementDescriptions);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_LoadAchievements);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ReportProgress);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ResetAllAchievements);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ShowDefaultAchievementBanner);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ShowAchievementsUI);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ReportScore);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_LoadScores);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ShowLeaderboardUI);
    GAMECENTER_ICALL(GameCenterPlatform, Internal_ShowSpecificLeaderboardUI);
    GAMECENTER_ICALL(GcLeaderboard, Internal_LoadScores);
    // Loading and Dispose have no Internal_ in their script names, so their functions have none
    // either.
    GAMECENTER_ICALL(GcLeaderboard, Loading);
    GAMECENTER_ICALL(GcLeaderboard, Dispose);
#undef GAMECENTER_ICALL
}
