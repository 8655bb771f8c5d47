#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ZizavAction.h"

// The script side of the Game Center platform ("ZizavEngine.GameCenterModule.dll"). Requests
// go to the engine; its results come back through the static methods the engine calls by
// name: the data calls fill the lists below, the completion callbacks (one per frame) call the
// callable a request was made with. Every callable takes whether the request succeeded.
namespace ZizavEngine::SocialPlatforms::GameCenter
{
using BoolCallback = Events::ZizavAction<bool>;

struct GcUserProfileData
{
    DO2RUR_STRUCT(GcUserProfileData)
    DO2RUR_FIELD(Public, System::String*, userName)
    DO2RUR_FIELD(Public, System::String*, userID)
    DO2RUR_FIELD(Public, std::int32_t, isFriend)
    DO2RUR_FIELD(Public, Texture2D*, image)
    DO2RUR_END
};

struct GcAchievementDescriptionData
{
    DO2RUR_STRUCT(GcAchievementDescriptionData)
    DO2RUR_FIELD(Public, System::String*, m_Identifier)
    DO2RUR_FIELD(Public, System::String*, m_Title)
    DO2RUR_FIELD(Public, Texture2D*, m_Image)
    DO2RUR_FIELD(Public, System::String*, m_AchievedDescription)
    DO2RUR_FIELD(Public, System::String*, m_UnachievedDescription)
    DO2RUR_FIELD(Public, std::int32_t, m_Hidden)
    DO2RUR_FIELD(Public, std::int32_t, m_Points)
    DO2RUR_END
};

struct GcAchievementData
{
    DO2RUR_STRUCT(GcAchievementData)
    DO2RUR_FIELD(Public, System::String*, m_Identifier)
    DO2RUR_FIELD(Public, double, m_PercentCompleted)
    DO2RUR_FIELD(Public, std::int32_t, m_Completed)
    DO2RUR_FIELD(Public, std::int32_t, m_Hidden)
    DO2RUR_FIELD(Public, std::int32_t, m_LastReportedDate)
    DO2RUR_END
};

struct GcScoreData
{
    DO2RUR_STRUCT(GcScoreData)
    DO2RUR_FIELD(Public, System::String*, m_Category)
    DO2RUR_FIELD(Public, std::int32_t, m_ValueLow)
    DO2RUR_FIELD(Public, std::int32_t, m_ValueHigh)
    DO2RUR_FIELD(Public, std::int32_t, m_Date)
    DO2RUR_FIELD(Public, System::String*, m_FormattedValue)
    DO2RUR_FIELD(Public, System::String*, m_PlayerID)
    DO2RUR_FIELD(Public, std::int32_t, m_Rank)
    DO2RUR_END

    std::int64_t Value() const { return std::int64_t((std::uint64_t(std::uint32_t(m_ValueHigh)) << 32) | std::uint32_t(m_ValueLow)); }
};

class GameCenterPlatform : public System::Object
{
    DO2RUR_CLASS(GameCenterPlatform, System::Object)
public:
    // Requests.
    static void Authenticate(BoolCallback* callback);
    DO2RUR_METHOD(Authenticate)
    static bool get_authenticated() { return Internal_Authenticated(); }
    DO2RUR_METHOD(get_authenticated)
    static System::String* get_userName() { return Internal_UserName(); }
    DO2RUR_METHOD(get_userName)
    static System::String* get_userID() { return Internal_UserID(); }
    DO2RUR_METHOD(get_userID)
    static bool get_underage() { return Internal_Underage(); }
    DO2RUR_METHOD(get_underage)
    static Texture2D* get_image() { return Internal_UserImage(); }
    DO2RUR_METHOD(get_image)
    static void LoadFriends(BoolCallback* callback) { Internal_LoadFriends(callback); }
    DO2RUR_METHOD(LoadFriends)
    static void LoadUsers(plat::do2rur::Array<System::String*>* userIds, BoolCallback* callback) { Internal_LoadUsers(userIds, callback); }
    DO2RUR_METHOD(LoadUsers)
    static void LoadAchievementDescriptions(BoolCallback* callback) { Internal_LoadAchievementDescriptions(callback); }
    DO2RUR_METHOD(LoadAchievementDescriptions)
    static void LoadAchievements(BoolCallback* callback) { Internal_LoadAchievements(callback); }
    DO2RUR_METHOD(LoadAchievements)
    static void ReportProgress(System::String* id, double progress, BoolCallback* callback) { Internal_ReportProgress(id, progress, callback); }
    DO2RUR_METHOD(ReportProgress)
    static void ResetAllAchievements(BoolCallback* callback);
    DO2RUR_METHOD(ResetAllAchievements)
    static void ShowDefaultAchievementCompletionBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }
    DO2RUR_METHOD(ShowDefaultAchievementCompletionBanner)
    static void ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
    DO2RUR_METHOD(ShowAchievementsUI)
    static void ReportScore(std::int64_t score, System::String* board, BoolCallback* callback) { Internal_ReportScore(score, board, callback); }
    DO2RUR_METHOD(ReportScore)
    static void LoadScores(System::String* board, BoolCallback* callback) { Internal_LoadScores(board, callback); }
    DO2RUR_METHOD(LoadScores)
    static void ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }
    DO2RUR_METHOD_AS(ShowLeaderboardUI, void (*)())
    static void ShowLeaderboardUI(System::String* board, std::int32_t timeScope) { Internal_ShowSpecificLeaderboardUI(board, timeScope); }
    DO2RUR_METHOD_AS(ShowLeaderboardUI, void (*)(System::String*, std::int32_t))

    // What the engine calls by name.
    static void AuthenticateCallbackWrapper(std::int32_t result, System::String* error);
    DO2RUR_METHOD(AuthenticateCallbackWrapper)
    static void ClearFriends(std::int32_t size);
    DO2RUR_METHOD(ClearFriends)
    static void SetFriends(GcUserProfileData data, std::int32_t number);
    DO2RUR_METHOD(SetFriends)
    static void SetFriendImage(Texture2D* texture, std::int32_t number);
    DO2RUR_METHOD(SetFriendImage)
    static void TriggerFriendsCallbackWrapper(System::Object* callback, std::int32_t result);
    DO2RUR_METHOD(TriggerFriendsCallbackWrapper)
    static void ClearUsers(std::int32_t size);
    DO2RUR_METHOD(ClearUsers)
    static void SetUser(GcUserProfileData data, std::int32_t number);
    DO2RUR_METHOD(SetUser)
    static void SetUserImage(Texture2D* texture, std::int32_t number);
    DO2RUR_METHOD(SetUserImage)
    static void SafeSetUserImage(Texture2D* texture, std::int32_t number) { SetUserImage(texture, number); }
    DO2RUR_METHOD(SafeSetUserImage)
    static void TriggerUsersCallbackWrapper(System::Object* callback);
    DO2RUR_METHOD(TriggerUsersCallbackWrapper)
    static void PopulateLocalUser() {}
    DO2RUR_METHOD(PopulateLocalUser)
    static void ClearAchievementDescriptions(std::int32_t size);
    DO2RUR_METHOD(ClearAchievementDescriptions)
    static void SetAchievementDescription(GcAchievementDescriptionData data, std::int32_t number);
    DO2RUR_METHOD(SetAchievementDescription)
    static void SetAchievementDescriptionImage(Texture2D* texture, std::int32_t number);
    DO2RUR_METHOD(SetAchievementDescriptionImage)
    static void TriggerAchievementDescriptionCallback(System::Object* callback);
    DO2RUR_METHOD(TriggerAchievementDescriptionCallback)
    static void AchievementCallbackWrapper(System::Object* callback, plat::do2rur::Array<GcAchievementData>* result);
    DO2RUR_METHOD(AchievementCallbackWrapper)
    static void ProgressCallbackWrapper(System::Object* callback, std::int32_t success);
    DO2RUR_METHOD(ProgressCallbackWrapper)
    static void ScoreCallbackWrapper(System::Object* callback, std::int32_t success);
    DO2RUR_METHOD(ScoreCallbackWrapper)
    static void ScoreLoaderCallbackWrapper(System::Object* callback, plat::do2rur::Array<GcScoreData>* result);
    DO2RUR_METHOD(ScoreLoaderCallbackWrapper)
    static void LeaderboardCallbackWrapper(System::Object* callback, std::int32_t success);
    DO2RUR_METHOD(LeaderboardCallbackWrapper)
    static void TriggerResetAchievementCallback(std::int32_t result);
    DO2RUR_METHOD(TriggerResetAchievementCallback)

    // The engine's side.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends(System::Object* callback);
    static void Internal_LoadUsers(plat::do2rur::Array<System::String*>* userIds, System::Object* callback);
    static void Internal_LoadAchievementDescriptions(System::Object* callback);
    static void Internal_LoadAchievements(System::Object* callback);
    static void Internal_ReportProgress(System::String* id, double progress, System::Object* callback);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowAchievementsUI();
    static void Internal_ReportScore(std::int64_t score, System::String* category, System::Object* callback);
    static void Internal_LoadScores(System::String* category, System::Object* callback);
    static void Internal_ShowLeaderboardUI();
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, std::int32_t timeScope);

    // What the results filled; read after the request's callable ran.
    static BoolCallback* s_AuthenticateCallback;
    static BoolCallback* s_ResetAchievements;
    static System::String* s_AuthenticateError;
    static plat::do2rur::Array<GcUserProfileData>* s_Friends;
    static plat::do2rur::Array<GcUserProfileData>* s_Users;
    static plat::do2rur::Array<GcAchievementDescriptionData>* s_AchievementDescriptions;
    static plat::do2rur::Array<GcAchievementData>* s_Achievements;
    static plat::do2rur::Array<GcScoreData>* s_Scores;
    DO2RUR_END
};

// One leaderboard's range of scores. Its first field keeps the engine's record of its load;
// keep it alive and undisposed until its load's callable ran.
class GcLeaderboard : public System::Object
{
    DO2RUR_CLASS(GcLeaderboard, System::Object)
public:
    void Ctor(System::String* id);
    DO2RUR_METHOD(Ctor)
    // Scores ranked from `from` (1 is the best), `count` of them; user scope 0 global, 1
    // friends; time scope 0 today, 1 week, 2 all time; user identifiers null for everyone.
    void LoadScores(BoolCallback* callback);
    DO2RUR_METHOD(LoadScores)
    bool get_loading() { return Loading(); }
    DO2RUR_METHOD(get_loading)
    bool Loading();
    DO2RUR_METHOD(Loading)
    void Dispose();
    DO2RUR_METHOD(Dispose)
    void Internal_LoadScores(System::String* category, std::int32_t from, std::int32_t count, plat::do2rur::Array<System::String*>* userIds,
        std::int32_t playerScope, std::int32_t timeScope, System::Object* callback);

    // What the engine calls on the object.
    void SetScores(plat::do2rur::Array<GcScoreData>* scores) { m_Scores = scores; }
    DO2RUR_METHOD(SetScores)
    void SetLocalScore(GcScoreData score)
    {
        m_LocalUserScore = score;
        m_HasLocalUserScore = true;
    }
    DO2RUR_METHOD(SetLocalScore)
    // The maximum range as a boxed unsigned 32-bit integer.
    void SetMaxRange(System::Object* maxRange);
    DO2RUR_METHOD(SetMaxRange)
    void SetTitle(System::String* title) { m_Title = title; }
    DO2RUR_METHOD(SetTitle)

    DO2RUR_FIELD(Private | NotSerialized, System::IntPtr, m_InternalLeaderboard)
    DO2RUR_FIELD(Public, System::String*, m_ID)
    DO2RUR_FIELD(Public, std::int32_t, m_From)
    DO2RUR_FIELD(Public, std::int32_t, m_Count)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, m_UserIDs)
    DO2RUR_FIELD(Public, std::int32_t, m_UserScope)
    DO2RUR_FIELD(Public, std::int32_t, m_TimeScope)
    DO2RUR_FIELD(Public, plat::do2rur::Array<GcScoreData>*, m_Scores)
    DO2RUR_FIELD(Public, GcScoreData, m_LocalUserScore)
    DO2RUR_FIELD(Public, bool, m_HasLocalUserScore)
    DO2RUR_FIELD(Public, std::uint32_t, m_MaxRange)
    DO2RUR_FIELD(Public, System::String*, m_Title)
    DO2RUR_END
};
}

// Registers the assembly (and the core module it builds on).
void RegisterZizavEngineGameCenterModule();
