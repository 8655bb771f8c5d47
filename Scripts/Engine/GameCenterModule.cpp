/*
 * Sends Game Center requests to the engine through internal calls and takes the answers back
 * through callback wrappers. Friends, users and achievement descriptions arrive piecewise: a clear
 * call makes the array, set calls fill its elements and a trigger call tells the script.
 * Achievements and scores arrive as finished arrays in the same call that reports them. The
 * results stay in static fields shared by all requests, so a new answer of one kind replaces the
 * previous one, and a callback is handed only a success flag.
 */
#include "Scripts/Engine/GameCenterModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <cstring>

using plat::do2rur::Array;
using plat::do2rur::NewArray;

namespace ZizavEngine::SocialPlatforms::GameCenter
{
// Authentication and the achievement reset keep their callbacks here because their internal calls
// take no callback argument. The other requests pass theirs to the engine and get it back in the
// wrapper, so they need no field.
BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
BoolCallback* GameCenterPlatform::s_ResetAchievements = nullptr;
System::String* GameCenterPlatform::s_AuthenticateError = nullptr;
// These three lists are null until their first clear call, which is why the setters test for null.
// As static data is a root of the collector, an array stays alive here until another replaces it.
Array<GcUserProfileData>* GameCenterPlatform::s_Friends = nullptr;
Array<GcUserProfileData>* GameCenterPlatform::s_Users = nullptr;
Array<GcAchievementDescriptionData>* GameCenterPlatform::s_AchievementDescriptions = nullptr;
Array<GcAchievementData>* GameCenterPlatform::s_Achievements = nullptr;
Array<GcScoreData>* GameCenterPlatform::s_Scores = nullptr;

namespace
{
// The callback travels through the engine as a plain object, so it is cast back before use. When
// the cast gives null, the answer is dropped without a call.
void Call(System::Object* callback, bool success)
{
    if (BoolCallback* callable = plat::do2rur::Cast<BoolCallback>(callback))
        callable->Invoke(success);
}

// Keeps an element the engine sends within the list the matching clear made.
template<class T>
void Store(Array<T>* list, std::int32_t index, const T& value)
{
    // An index outside the list is ignored: after a clear with size 3, indices 0 to 2 are stored
    // and 3 is dropped.
    if (list != nullptr && index >= 0 && index < list->Length())
        (*list)[index] = value;
}
}

void GameCenterPlatform::Authenticate(BoolCallback* callback)
{
    // Stored before the request goes out, so that the callback is in place even if the answer
    // comes during the call. A second request replaces the callback of the first.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // The same order as in Authenticate: the callback has to be in place before the engine can
    // answer.
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::AuthenticateCallbackWrapper(std::int32_t result, System::String* error)
{
    // Set before the callback runs, so a script that reads the error inside it sees the one for
    // this attempt.
    s_AuthenticateError = error;
    // The callback is not cleared afterwards, so a further authentication result invokes it again.
    // Only a result of 1 counts as success; 0 or 2 both report false.
    if (s_AuthenticateCallback != nullptr)
        s_AuthenticateCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearFriends(std::int32_t size)
{
    // Makes a new array instead of emptying the old one, so code still holding the earlier list
    // keeps it unchanged.
    s_Friends = NewArray<GcUserProfileData>(size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, std::int32_t number)
{
    Store(s_Friends, number, data);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, std::int32_t number)
{
    // Changes one field of the element in place. SetFriends overwrites the whole element, image
    // included, so an image has to be set after the data for the same index.
    if (s_Friends != nullptr && number >= 0 && number < s_Friends->Length())
        (*s_Friends)[number].image = texture;
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(System::Object* callback, std::int32_t result)
{
    Call(callback, result == 1);
}

void GameCenterPlatform::ClearUsers(std::int32_t size)
{
    s_Users = NewArray<GcUserProfileData>(size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, std::int32_t number)
{
    Store(s_Users, number, data);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, std::int32_t number)
{
    // As with friends, the image must follow SetUser for the same index, or the stored data
    // replaces it.
    if (s_Users != nullptr && number >= 0 && number < s_Users->Length())
        (*s_Users)[number].image = texture;
}

void GameCenterPlatform::TriggerUsersCallbackWrapper(System::Object* callback)
{
    // There is no result argument here, so the script is told of success even when the user list
    // is empty.
    Call(callback, true);
}

void GameCenterPlatform::ClearAchievementDescriptions(std::int32_t size)
{
    s_AchievementDescriptions = NewArray<GcAchievementDescriptionData>(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, std::int32_t number)
{
    Store(s_AchievementDescriptions, number, data);
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, std::int32_t number)
{
    if (s_AchievementDescriptions != nullptr && number >= 0 && number < s_AchievementDescriptions->Length())
        (*s_AchievementDescriptions)[number].m_Image = texture;
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(System::Object* callback)
{
    // Success is judged from the list itself: a missing or empty one reports false, while a single
    // description is enough for true.
    Call(callback, s_AchievementDescriptions != nullptr && s_AchievementDescriptions->Length() > 0);
}

void GameCenterPlatform::AchievementCallbackWrapper(System::Object* callback, Array<GcAchievementData>* result)
{
    // The array is kept before the callback runs, so the script can already read it there. An
    // empty array still counts as success, unlike with the descriptions; only null reports
    // failure.
    s_Achievements = result;
    Call(callback, result != nullptr);
}

void GameCenterPlatform::ProgressCallbackWrapper(System::Object* callback, std::int32_t success)
{
    Call(callback, success == 1);
}

void GameCenterPlatform::ScoreCallbackWrapper(System::Object* callback, std::int32_t success)
{
    Call(callback, success == 1);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(System::Object* callback, Array<GcScoreData>* result)
{
    // The same order and rule as for achievements: store first, then report success for any array
    // that is not null.
    s_Scores = result;
    Call(callback, result != nullptr);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(System::Object* callback, std::int32_t success)
{
    Call(callback, success == 1);
}

void GameCenterPlatform::TriggerResetAchievementCallback(std::int32_t result)
{
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result == 1);
}

// Builds the full name under which the engine function is looked up and leaves it callable as
// icall. The method name is part of that string, so renaming a method here alone breaks the
// lookup, and Type has to match the engine function's signature.
#define GAMECENTER_ICALL(Type, Name) DO2RUR_ICALL(Type, "ZizavEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #Name)
void GameCenterPlatform::Internal_Authenticate()
{
    GAMECENTER_ICALL(void (*)(), Internal_Authenticate);
    icall();
}
bool GameCenterPlatform::Internal_Authenticated()
{
    GAMECENTER_ICALL(bool (*)(), Internal_Authenticated);
    return icall();
}
System::String* GameCenterPlatform::Internal_UserName()
{
    GAMECENTER_ICALL(System::String * (*)(), Internal_UserName);
    return icall();
}
System::String* GameCenterPlatform::Internal_UserID()
{
    GAMECENTER_ICALL(System::String * (*)(), Internal_UserID);
    return icall();
}
bool GameCenterPlatform::Internal_Underage()
{
    GAMECENTER_ICALL(bool (*)(), Internal_Underage);
    return icall();
}
Texture2D* GameCenterPlatform::Internal_UserImage()
{
    GAMECENTER_ICALL(System::Object * (*)(), Internal_UserImage);
    // The engine's function is declared as returning a plain object, so the result is converted to
    // a texture here.
    return plat::do2rur::As<Texture2D>(icall());
}
void GameCenterPlatform::Internal_LoadFriends(System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::Object*), Internal_LoadFriends);
    icall(callback);
}
void GameCenterPlatform::Internal_LoadUsers(Array<System::String*>* userIds, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::Array*, System::Object*), Internal_LoadUsers);
    // AsObject is a member call, so a null list must skip it and is passed on as null.
    icall(userIds != nullptr ? userIds->AsObject() : nullptr, callback);
}
void GameCenterPlatform::Internal_LoadAchievementDescriptions(System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::Object*), Internal_LoadAchievementDescriptions);
    icall(callback);
}
void GameCenterPlatform::Internal_LoadAchievements(System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::Object*), Internal_LoadAchievements);
    icall(callback);
}
void GameCenterPlatform::Internal_ReportProgress(System::String* id, double progress, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::String*, double, System::Object*), Internal_ReportProgress);
    icall(id, progress, callback);
}
void GameCenterPlatform::Internal_ResetAllAchievements()
{
    GAMECENTER_ICALL(void (*)(), Internal_ResetAllAchievements);
    icall();
}
void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    GAMECENTER_ICALL(void (*)(bool), Internal_ShowDefaultAchievementBanner);
    icall(value);
}
void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    GAMECENTER_ICALL(void (*)(), Internal_ShowAchievementsUI);
    icall();
}
void GameCenterPlatform::Internal_ReportScore(std::int64_t score, System::String* category, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(std::int64_t, System::String*, System::Object*), Internal_ReportScore);
    icall(score, category, callback);
}
void GameCenterPlatform::Internal_LoadScores(System::String* category, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::String*, System::Object*), Internal_LoadScores);
    icall(category, callback);
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    GAMECENTER_ICALL(void (*)(), Internal_ShowLeaderboardUI);
    icall();
}
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, std::int32_t timeScope)
{
    GAMECENTER_ICALL(void (*)(System::String*, std::int32_t), Internal_ShowSpecificLeaderboardUI);
    icall(leaderboardID, timeScope);
}
#undef GAMECENTER_ICALL

void GcLeaderboard::Ctor(System::String* id)
{
    // Starts with a range of 10 scores from position 1 and time scope 2. The user filter and user
    // scope are not set here.
    m_ID = id;
    m_From = 1;
    m_Count = 10;
    m_TimeScope = 2;
}

void GcLeaderboard::LoadScores(BoolCallback* callback)
{
    // Sends the fields as they are at this moment, so changes to the range or scopes must be made
    // before the call.
    Internal_LoadScores(m_ID, m_From, m_Count, m_UserIDs, m_UserScope, m_TimeScope, callback);
}

#define LEADERBOARD_ICALL(Type, Name) DO2RUR_ICALL(Type, "ZizavEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #Name)
void GcLeaderboard::Internal_LoadScores(System::String* category, std::int32_t from, std::int32_t count, Array<System::String*>* userIds,
    std::int32_t playerScope, std::int32_t timeScope, System::Object* callback)
{
    LEADERBOARD_ICALL(void (*)(GcLeaderboard*, System::String*, std::int32_t, std::int32_t, System::Array*, std::int32_t, std::int32_t,
                          System::Object*),
        Internal_LoadScores);
    // The leaderboard passes itself first, so the engine knows which object the request belongs
    // to.
    icall(this, category, from, count, userIds != nullptr ? userIds->AsObject() : nullptr, playerScope, timeScope, callback);
}
bool GcLeaderboard::Loading()
{
    LEADERBOARD_ICALL(bool (*)(GcLeaderboard*), Loading);
    return icall(this);
}
void GcLeaderboard::Dispose()
{
    LEADERBOARD_ICALL(void (*)(GcLeaderboard*), Dispose);
    icall(this);
}
#undef LEADERBOARD_ICALL

void GcLeaderboard::SetMaxRange(System::Object* maxRange)
{
    // A null box leaves the earlier range in place.
    if (maxRange == nullptr)
        return;
    // The range arrives as a boxed value whose data starts kBoxDataOffset bytes past the object's
    // start. The box must hold the same value type as m_MaxRange, since the copy takes that
    // field's size without looking at the box's type.
    std::memcpy(&m_MaxRange, reinterpret_cast<const char*>(maxRange) + plat::do2rur::layout::kBoxDataOffset, sizeof(m_MaxRange));
}
}

// Ties each C++ type to its assembly, namespace and class name. The assembly name must match the
// one in the registration below, and a new type needs an entry in both places.
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GcUserProfileData, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData")
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GcAchievementData, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GcAchievementData")
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GcScoreData, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GcScoreData")
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GameCenterPlatform, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::GcLeaderboard, "ZizavEngine.GameCenterModule.dll",
    "ZizavEngine.SocialPlatforms.GameCenter", "GcLeaderboard")

namespace
{
DO2RUR_ASSEMBLY(RegisterGameCenterModuleClasses, "ZizavEngine.GameCenterModule.dll")
{
    using namespace ZizavEngine::SocialPlatforms::GameCenter;
    a.Reg<GcUserProfileData>().Reg<GcAchievementDescriptionData>().Reg<GcAchievementData>().Reg<GcScoreData>();
    a.Reg<GameCenterPlatform>().Reg<GcLeaderboard>();
}
}

void RegisterZizavEngineGameCenterModule()
{
    // The core module is registered first, ahead of the classes here that build on the engine's
    // base types.
    RegisterZizavEngineCoreModule();
    RegisterGameCenterModuleClasses();
}
