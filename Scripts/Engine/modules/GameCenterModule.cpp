/*
 * Signs the player in to Game Center, sends scores and achievement progress, and loads friends,
 * players, achievements and leaderboards. Most calls first check the sign-in, then pass the
 * script's callback to a native Internal_ call; the engine answers later by calling the wrapper
 * methods by name, which turn raw records into script objects and invoke the callback. Lists of
 * friends, users and descriptions arrive piece by piece: sized first, filled by index, given
 * pictures, then delivered. The state is static and shared, and registration resets it at each
 * start.
 */
#include "Scripts/Engine/modules/GameCenterModule.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizeAfter.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/rendering/Texture.h"

#include <cstdio>
#include <cstring>
#include <string>

using plat::do2rur::Array;
using plat::do2rur::NewArray;

namespace ZizavEngine::SocialPlatforms::GameCenter
{
// One slot, not a queue: a new sign-in request replaces a callback still waiting for its answer.
SignInCallback* GameCenterPlatform::s_SignInCallback = nullptr;
// This buffer and the two after it are filled by index between a Clear call, which sets the
// length, and a Trigger call, which delivers them.
Array<AchievementInfo*>* GameCenterPlatform::s_DescriptionBuffer = nullptr;
Array<PlayerProfile*>* GameCenterPlatform::s_FriendBuffer = nullptr;
Array<PlayerProfile*>* GameCenterPlatform::s_UserBuffer = nullptr;
// Kept here because the native reset call takes no callback and its answer brings none back.
BoolCallback* GameCenterPlatform::s_ResetCallback = nullptr;
LocalPlayerProfile* GameCenterPlatform::s_LocalPlayer = nullptr;
// A growable list: just the first s_BoardWrapperCount entries are in use, and the array may be
// longer.
Array<GcLeaderboard*>* GameCenterPlatform::s_BoardWrappers = nullptr;
std::int32_t GameCenterPlatform::s_BoardWrapperCount = 0;
ISocialBackend* SocialPlatformHolder::s_Active = nullptr;

namespace
{
// Texts of our own: the default player id is never a real one (real ids start with "G:").
constexpr const char* kDefaultAlias = "Uninitialized";
// Doubles as the mark of a profile not filled yet: GetLocalPlayer compares the local player's id
// with it before asking the native side for the details.
constexpr const char* kDefaultPlayerId = "0";
constexpr const char* kDefaultAchievementId = "unknownachievement";
constexpr const char* kDefaultDisplayText = "0";
constexpr const char* kDefaultBoard = "unkown_leaderboard";
constexpr const char* kSeparator = " - ";

constexpr const char* kM1 = "SetAchievementDescriptionImage: index is outside the achievement descriptions";
constexpr const char* kM2 = "AchievementDescriptions: no achievement descriptions were returned";
constexpr const char* kM3 = "Achievements: no achievements were returned";
constexpr const char* kM4 = "Game Center: the local player is not signed in";
constexpr const char* kM5 = "SafeSetUserImage: the image index is outside the player list";
constexpr const char* kM6 = "SafeSetUserImage: no image is set";
constexpr const char* kM7 = "StoreInto: the player index is outside the player list";

void Say(const char* message)
{
    Debug::Log(System::String::New(message));
}

System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str());
}

// Capitalised as .NET prints a Boolean; std::to_string would give 1 or 0.
std::string BoolText(bool value)
{
    return value ? "True" : "False";
}

std::string NumberText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 50.0 as 50.
    // The longest such text, with sign and exponent, has 22 characters, so 40 bytes are enough.
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.15g", value);
    return buffer;
}

// "MM/dd/yyyy HH:mm:ss", the date type's invariant text.
std::string DateText(System::DateTime date)
{
    // Ticks count from 0001-01-01, and the whole-number division drops any part of a second.
    const std::int64_t seconds = date.get_Ticks() / System::DateTime::kTicksPerSecond;
    // 306 days lie between 0000-03-01 and 0001-01-01. Starting the year in March puts the leap day
    // at its end, which keeps the month sums below free of leap-year cases.
    std::int64_t days = seconds / 86400 + 306; // from 0000-03-01 of the proleptic calendar
    // 400 Gregorian years hold 146,097 days. 1970-01-01 is day 719,162 from 0001-01-01, and with
    // the 306 added 719,468: era 4, with 135,080 days left over. Plain division serves because the
    // day count is not negative.
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365: one per 1,460 days, given back per century
    // of 36,524 days. The last term holds the era's final day in year 399 instead of 400. For
    // 135,080 this is (135,080 - 92 + 3 - 0) / 365 = 369.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    // Removes the days of the full years, leap days included: 135,080 - (134,685 + 92 - 3) = 306.
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, each run of five months has 153 days, so one fraction finds the month: (5 *
    // 306 + 2) / 153 = 10, where 0 is March and 10 is January.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    // Subtracts the days before that month and counts from 1: 306 - 1,532 / 5 + 1 = 1.
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to a March year that began in the calendar year before, so they
    // gain one: 369 + 1,600 + 1 = 1970.
    const std::int64_t year = yearOfEra + era * 400 + 1 + (month <= 2 ? 1 : 0) - 1;
    const std::int64_t time = seconds % 86400;
    char buffer[128];
    // The casts are needed because %lld expects long long, while std::int64_t may be plain long on
    // a 64-bit platform.
    std::snprintf(buffer, sizeof(buffer), "%02lld/%02lld/%04lld %02lld:%02lld:%02lld", (long long)month, (long long)day, (long long)year,
        (long long)(time / 3600), (long long)(time / 60 % 60), (long long)(time % 60));
    return buffer;
}

// 1970-01-01 00:00:00 (no time zone) plus whole seconds.
System::DateTime EpochPlus(std::int32_t seconds)
{
    const System::DateTime epoch = System::DateTime::FromParts(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified);
    // The offset is multiplied as a double and only then cut to 64 bits, so no 32-bit product is
    // formed. 86,400 gives 1970-01-02 00:00:00; negative seconds give dates before 1970, and the
    // 32-bit range ends in January 2038.
    const double offset = static_cast<double>(seconds);
    return System::DateTime::FromTicks(epoch.get_Ticks() + static_cast<std::int64_t>(offset * System::DateTime::kTicksPerSecond),
        System::DateTimeKind::Unspecified);
}

// The same array when it has that length already, else a new one.
template<class T>
void ResizeBuffer(Array<T>*& buffer, std::int32_t size)
{
    // An array of the right length is kept with its old entries, to be overwritten by the Set
    // calls that follow; it is not emptied. Whoever still holds that array sees the new entries,
    // while a change of length leaves the old array as it was.
    if (buffer == nullptr || buffer->Length() != size)
        buffer = NewArray<T>(size);
}

// The engine returns callbacks as plain objects, and this gives them their callable type back.
// Callers test the result, because a request may be made without a callback.
template<class Callback>
Callback* CallbackOf(System::Object* callback)
{
    return plat::do2rur::Cast<Callback>(callback);
}

ScoreEntry* NewScoreEntry(System::String* boardId, std::int64_t value)
{
    auto* entry = plat::do2rur::New<ScoreEntry>();
    entry->Ctor(boardId, value);
    return entry;
}

// The platform reads the concrete class's getters, so another implementation of the interface will
// not do. Null and a foreign board raise different script errors.
GenericLeaderboard* AsGenericLeaderboard(IGenericLeaderboard* board)
{
    if (board == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* generic = dynamic_cast<GenericLeaderboard*>(board);
    if (generic == nullptr)
        plat::do2rur::RaiseInvalidCast();
    return generic;
}
}

// Records.
PlayerProfile* GcUserProfileData::ToProfile() const
{
    // Only a flag of exactly 1 makes a friend, while the achievement records below take any value
    // but 0 as set. Presence is stored as Unknown and not read from the record.
    auto* profile = plat::do2rur::New<PlayerProfile>();
    profile->Ctor(alias, playerId, friendFlag == 1, PresenceState::Unknown, image);
    return profile;
}

// Takes the address of the buffer variable so that friends and users share one path. A missing
// array raises an error, but a bad index is logged and skipped: with a length of 3, indexes 0 to 2
// are stored and 3 is dropped. The buffer therefore has to be sized first.
void GcUserProfileData::StoreInto(Array<PlayerProfile*>** buffer, std::int32_t index) const
{
    if (buffer == nullptr || *buffer == nullptr)
        plat::do2rur::RaiseNullReference();
    if (index < 0 || index >= (*buffer)->Length())
    {
        Say(kM7);
        return;
    }
    (**buffer)[index] = ToProfile();
}

AchievementInfo* GcAchievementDescriptionData::ToInfo() const
{
    auto* info = plat::do2rur::New<AchievementInfo>();
    info->Ctor(m_Id, m_Title, m_Image, m_AchievedText, m_UnachievedText, m_HiddenFlag != 0, m_MaxPoints);
    return info;
}

AchievementProgress* GcAchievementData::ToProgress() const
{
    // The report time arrives as whole seconds since 1970 and is turned into a date here, so
    // scripts never see the raw count.
    auto* progress = plat::do2rur::New<AchievementProgress>();
    progress->Ctor(m_Id, m_Percent, m_CompletedFlag != 0, m_HiddenFlag != 0, EpochPlus(m_ReportedAt));
    return progress;
}

ScoreEntry* GcScoreData::ToEntry() const
{
    // The record's position on the board becomes the entry's rank, and its date goes through the
    // same seconds conversion as an achievement's.
    auto* entry = plat::do2rur::New<ScoreEntry>();
    entry->Ctor(m_BoardId, Value(), m_PlayerId, EpochPlus(m_DateSeconds), m_DisplayText, m_Position);
    return entry;
}

// Script-side objects.
void PlayerProfile::Ctor()
{
    // Fills the placeholder texts first, then replaces the null picture with a 32 by 32 texture,
    // so a default profile has an image to show.
    Ctor(Text(kDefaultAlias), Text(kDefaultPlayerId), false, PresenceState::Unknown, nullptr);
    auto* picture = plat::do2rur::New<Texture2D>();
    picture->Ctor(32, 32);
    thumbnail = picture;
}

void PlayerProfile::Ctor(System::String* alias_, System::String* playerId_, bool isFriend_, PresenceState presence_, Texture2D* thumbnail_)
{
    alias = alias_;
    playerId = playerId_;
    isFriend = isFriend_;
    presence = presence_;
    thumbnail = thumbnail_;
}

System::String* PlayerProfile::ToString()
{
    // Presence prints as its number, so a default profile reads "0 - Uninitialized - False - 3".
    return Text(Utf8(playerId) + kSeparator + Utf8(alias) + kSeparator + BoolText(isFriend) + kSeparator + std::to_string(static_cast<std::int32_t>(presence)));
}

void LocalPlayerProfile::Ctor()
{
    // The base constructor must run, as it sets the default id by which GetLocalPlayer knows that
    // the details are still to be fetched.
    PlayerProfile::Ctor();
    // An empty array and not null, so scripts can walk the friends before any were loaded.
    friends = NewArray<PlayerProfile*>(0);
    signedIn = false;
    underage = false;
}

void LocalPlayerProfile::Authenticate(BoolCallback* callback)
{
    // Goes through the active platform and not straight to the native call, so the sign-in state
    // ends up in the one shared local player.
    SocialPlatformHolder::get_Instance()->Authenticate(this, callback);
}

void AchievementProgress::Ctor(System::String* id, double percent_, bool completed_, bool hidden_, System::DateTime lastReported_)
{
    achievementId = id;
    percent = percent_;
    completed = completed_;
    hidden = hidden_;
    lastReported = lastReported_;
}

void AchievementProgress::Ctor(System::String* id, double percent_)
{
    // Tick 0 stands for "never reported" and prints as 01/01/0001 00:00:00. A default achievement
    // therefore reads "unknownachievement - 0 - False - False - 01/01/0001 00:00:00".
    Ctor(id, percent_, false, false, System::DateTime::FromTicks(0));
}

void AchievementProgress::Ctor()
{
    Ctor(Text(kDefaultAchievementId), 0.0);
}

System::String* AchievementProgress::ToString()
{
    return Text(Utf8(achievementId) + kSeparator + NumberText(percent) + kSeparator + BoolText(completed) + kSeparator + BoolText(hidden) +
                kSeparator + DateText(lastReported));
}

void AchievementInfo::Ctor(System::String* id, System::String* title_, Texture2D* thumbnail_, System::String* achievedText_,
    System::String* unachievedText_, bool hidden_, std::int32_t points_)
{
    achievementId = id;
    title = title_;
    thumbnail = thumbnail_;
    achievedText = achievedText_;
    unachievedText = unachievedText_;
    hidden = hidden_;
    points = points_;
}

System::String* AchievementInfo::ToString()
{
    return Text(Utf8(achievementId) + kSeparator + Utf8(title) + kSeparator + Utf8(achievedText) + kSeparator + Utf8(unachievedText) +
                kSeparator + std::to_string(points) + kSeparator + BoolText(hidden));
}

void ScoreEntry::Ctor(System::String* boardId_, std::int64_t scoreValue_)
{
    // An entry made locally gets the default player id, the present time, the display text "0" and
    // rank -1; entries from the engine come through the long form with values of their own.
    Ctor(boardId_, scoreValue_, Text(kDefaultPlayerId), System::DateTime::get_Now(), Text(kDefaultDisplayText), -1);
}

void ScoreEntry::Ctor(System::String* boardId_, std::int64_t scoreValue_, System::String* playerId_, System::DateTime date_,
    System::String* displayText_, std::int32_t rank_)
{
    boardId = boardId_;
    scoreValue = scoreValue_;
    playerId = playerId_;
    date = date_;
    displayText = displayText_;
    rank = rank_;
}

System::String* ScoreEntry::ToString()
{
    return Text("Rank: '" + std::to_string(rank) + "' Value: '" + std::to_string(scoreValue) + "' Category: '" + Utf8(boardId) +
                "' PlayerID: '" + Utf8(playerId) + "' Date: '" + DateText(date) + "'");
}

void GenericLeaderboard::Ctor()
{
    boardId = Text(kDefaultBoard);
    playerScope = PlayerScope::Global;
    // The second number is a count and not an end: {1, 10} asks for ten entries from the first,
    // and {11, 10} would ask for the next ten.
    range = ScoreRange {1, 10};
    timeScope = ScoreTimeScope::AllTime;
    loading = false;
    // Starts as a real entry of value 0, so reading the local score before a load does not meet
    // null.
    localPlayerScore = NewScoreEntry(Text(kDefaultBoard), 0);
    maxRange = 0;
    scores = NewArray<ScoreEntry*>(0);
    title = Text(kDefaultBoard);
    // Empty means no filter; the platform's LoadScores passes it on as null.
    playerFilter = NewArray<System::String*>(0);
}

void GenericLeaderboard::LoadScores(BoolCallback* callback)
{
    SocialPlatformHolder::get_Instance()->LoadScores(static_cast<IGenericLeaderboard*>(this), callback);
}

System::String* GenericLeaderboard::ToString()
{
    // Both arrays are asked for their length below, so a missing one raises a script error here
    // first.
    if (scores == nullptr || playerFilter == nullptr)
        plat::do2rur::RaiseNullReference();
    // The scopes print as numbers: a new board shows Range [1,10], UserScope 0 and TimeScope 2.
    return Text("ID: '" + Utf8(boardId) + "' Title: '" + Utf8(title) + "' Loading: '" + BoolText(loading) + "' Range: [" +
                std::to_string(range.from) + "," + std::to_string(range.count) + "] MaxRange: '" + std::to_string(maxRange) + "' Scores: '" +
                std::to_string(scores->Length()) + "' UserScope: '" + std::to_string(static_cast<std::int32_t>(playerScope)) + "' TimeScope: '" +
                std::to_string(static_cast<std::int32_t>(timeScope)) +
                "' UserFilter: '" + std::to_string(playerFilter->Length()) + "'");
}

// The platform.
ISocialBackend* SocialPlatformHolder::get_Instance()
{
    // Made on first use. ResetStaticState empties the slot, so a new start of the scripts gets a
    // new platform object.
    if (s_Active == nullptr)
        s_Active = SelectPlatform();
    return s_Active;
}

ISocialBackend* SocialPlatformHolder::SelectPlatform()
{
    // No Ctor call follows, unlike for the other objects here: the platform keeps its state in
    // static fields.
    return plat::do2rur::New<GameCenterPlatform>();
}

LocalPlayerProfile* GameCenterPlatform::GetLocalPlayer()
{
    if (s_LocalPlayer == nullptr)
    {
        s_LocalPlayer = plat::do2rur::New<LocalPlayerProfile>();
        s_LocalPlayer->Ctor();
    }
    // Fetches the details once: after they are stored the id is no longer the default, so later
    // calls skip the native questions. Before sign-in the defaults stay, and each call asks again.
    if (Internal_Authenticated() && Utf8(s_LocalPlayer->playerId) == kDefaultPlayerId)
        PopulateLocalUser();
    return s_LocalPlayer;
}

// Expects s_LocalPlayer to exist. Both callers make sure of that: GetLocalPlayer creates it first,
// and the sign-in answer calls GetLocalPlayer before coming here.
void GameCenterPlatform::PopulateLocalUser()
{
    s_LocalPlayer->SetAuthenticated(Internal_Authenticated());
    s_LocalPlayer->SetAlias(Internal_UserName());
    s_LocalPlayer->SetPlayerId(Internal_UserID());
    s_LocalPlayer->SetUnderage(Internal_Underage());
    s_LocalPlayer->SetImage(Internal_UserImage());
}

// Reads the flag stored in the profile, not the native state, so it is as fresh as the last
// PopulateLocalUser. When it fails it logs once; answering the script's callback is left to the
// caller.
bool GameCenterPlatform::RequireSignedIn()
{
    if (static_cast<ILocalPlayerProfile*>(GetLocalPlayer())->get_signedIn())
        return true;
    Say(kM4);
    return false;
}

void GameCenterPlatform::ResetStaticState()
{
    s_SignInCallback = nullptr;
    // The player registers its modules before the script runtime starts: the buffers are then
    // made on first use.
    const bool running = do2rur_domain_get() != nullptr;
    // Null buffers are allowed for: ResizeBuffer creates a missing array, and the description and
    // user callbacks make an empty one before delivering.
    s_DescriptionBuffer = running ? NewArray<AchievementInfo*>(0) : nullptr;
    s_FriendBuffer = running ? NewArray<PlayerProfile*>(0) : nullptr;
    s_UserBuffer = running ? NewArray<PlayerProfile*>(0) : nullptr;
    s_ResetCallback = nullptr;
    s_LocalPlayer = nullptr;
    s_BoardWrappers = nullptr;
    s_BoardWrapperCount = 0;
    // Dropped together with the statics above, so that no request goes through a platform object
    // of an earlier start.
    SocialPlatformHolder::s_Active = nullptr;
}

// Turns the two-part sign-in answer into the plain yes or no that the script's callback expects;
// the error text is left out on this route.
void SignInAdapter::Answer(bool success, System::String*)
{
    // A sign-in without a callback drops its answer, as every other request does.
    if (m_Callback != nullptr)
        m_Callback->Invoke(success);
}

void GameCenterPlatform::Authenticate(ILocalPlayerProfile* player, BoolCallback* callback)
{
    auto* adapter = plat::do2rur::New<SignInAdapter>();
    adapter->Ctor(callback);
    // The bound callable needs an object as well as a method, so the adapter carries the script's
    // callback until the answer comes.
    Authenticate(player, SignInCallback::Bind<&SignInAdapter::Answer>(adapter));
}

void GameCenterPlatform::Authenticate(ILocalPlayerProfile*, SignInCallback* callback)
{
    // Stored before the native call, so an answer that arrives during that call already finds its
    // callback. The profile passed in is not used; the shared local player is filled instead.
    s_SignInCallback = callback;
    Internal_Authenticate();
}

// Shows the shape of the requests below. Without a sign-in the callback is answered at once, so no
// script is left waiting; otherwise it travels through the native call and comes back as an
// argument of the matching wrapper.
void GameCenterPlatform::LoadFriends(ILocalPlayerProfile*, BoolCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_LoadFriends(callback);
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    if (!RequireSignedIn())
    {
        // Refusal gives an empty array and not null, so a script can loop over the result
        // unchecked; it cannot tell this apart from having no descriptions.
        if (callback != nullptr)
            callback->Invoke(NewArray<AchievementInfo*>(0));
        return;
    }
    Internal_LoadAchievementDescriptions(callback);
}

void GameCenterPlatform::ReportProgress(System::String* id, double percent, BoolCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportProgress(id, percent, callback);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(NewArray<AchievementProgress*>(0));
        return;
    }
    Internal_LoadAchievements(callback);
}

void GameCenterPlatform::ReportScore(std::int64_t value, System::String* boardId, BoolCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportScore(value, boardId, callback);
}

void GameCenterPlatform::LoadScores(System::String* boardId, ScoresCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(NewArray<ScoreEntry*>(0));
        return;
    }
    Internal_LoadScores(boardId, callback);
}

// The sign-in check comes before the board is looked at: when signed out, even a null board just
// yields false, while when signed in it raises an error.
void GameCenterPlatform::LoadScores(IGenericLeaderboard* board, BoolCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    GenericLeaderboard* generic = AsGenericLeaderboard(board);
    auto* wrapper = plat::do2rur::New<GcLeaderboard>();
    wrapper->Ctor(generic);
    // The list grows by doubling, 4, 8, 16 and so on, and the used entries are copied over. A
    // missing array goes with a count of 0 and so starts at 4.
    if (s_BoardWrappers == nullptr || s_BoardWrapperCount == s_BoardWrappers->Length())
    {
        auto* grown = NewArray<GcLeaderboard*>(s_BoardWrapperCount == 0 ? 4 : 2 * s_BoardWrapperCount);
        for (std::int32_t i = 0; i < s_BoardWrapperCount; ++i)
            (*grown)[i] = (*s_BoardWrappers)[i];
        s_BoardWrappers = grown;
    }
    (*s_BoardWrappers)[s_BoardWrapperCount++] = wrapper;
    // The settings are read from the board now, so changes made to it after this call do not
    // affect the request already sent.
    Array<System::String*>* filter = generic->get_playerFilter();
    const ScoreRange range = generic->get_range();
    // An empty filter is sent as null, so the native side meets one form of "no filter". The
    // scopes go down as their enum numbers, which must keep their values.
    wrapper->Internal_LoadScores(generic->get_boardId(), range.from, range.count, filter != nullptr && filter->Length() == 0 ? nullptr : filter,
        static_cast<std::int32_t>(generic->get_playerScope()), static_cast<std::int32_t>(generic->get_timeScope()), callback);
}

// Looks for the wrapper that LoadScores recorded for this very board and asks it. A board that was
// never loaded has no wrapper and gives false, as does a player who is not signed in.
bool GameCenterPlatform::IsBoardLoading(IGenericLeaderboard* board)
{
    if (!RequireSignedIn())
        return false;
    for (std::int32_t i = 0; i < s_BoardWrapperCount; ++i)
    {
        AsGenericLeaderboard(board);
        if ((*s_BoardWrappers)[i]->Wraps(board))
            return (*s_BoardWrappers)[i]->Loading();
    }
    return false;
}

// There is no callback to answer here, so a refusal shows in the log alone.
void GameCenterPlatform::ShowAchievementsUI()
{
    if (RequireSignedIn())
        Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (RequireSignedIn())
        Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::LoadUsers(Array<System::String*>* ids, PlayersCallback* callback)
{
    if (!RequireSignedIn())
    {
        if (callback != nullptr)
            callback->Invoke(NewArray<PlayerProfile*>(0));
        return;
    }
    // The answer arrives through SetUser and SetUserImage, then TriggerUsersCallbackWrapper, which
    // hands over the filled buffer.
    Internal_LoadUsers(ids, callback);
}

IGenericLeaderboard* GameCenterPlatform::NewLeaderboard()
{
    auto* board = plat::do2rur::New<GenericLeaderboard>();
    board->Ctor();
    return board;
}

AchievementProgress* GameCenterPlatform::NewAchievement()
{
    auto* achievement = plat::do2rur::New<AchievementProgress>();
    achievement->Ctor();
    return achievement;
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // Stored before the native call, like the sign-in callback, since the answer carries just a
    // result. This request makes no sign-in check of its own.
    s_ResetCallback = callback;
    Internal_ResetAllAchievements();
}

// What the engine calls by name.
void GameCenterPlatform::AuthenticateCallbackWrapper(std::int32_t result, System::String* error)
{
    // Makes sure the profile exists before the next line writes to it.
    GetLocalPlayer();
    // Called outright because GetLocalPlayer fills in only a profile with the default id; a change
    // of player or a sign-out would otherwise leave the old details in place.
    PopulateLocalUser();
    if (SignInCallback* callback = s_SignInCallback)
    {
        // Cleared before the call, so a callback that signs in again can store its successor
        // without having it wiped. A further answer with no new request then finds nothing to
        // invoke.
        s_SignInCallback = nullptr;
        callback->Invoke(result == 1, error);
    }
}

void GameCenterPlatform::ClearFriends(std::int32_t size)
{
    // Sets the length and no more: entries left from a list of the same length stay until
    // SetFriends replaces them.
    ResizeBuffer(s_FriendBuffer, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, std::int32_t index)
{
    data.StoreInto(&s_FriendBuffer, index);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, std::int32_t index)
{
    SafeSetUserImage(&s_FriendBuffer, texture, index);
}

// Gives the friends to the local player before invoking the callback, so a script that reads them
// inside the callback sees the new list. Only a result of exactly 1 counts as success.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(System::Object* callback, std::int32_t result)
{
    if (s_FriendBuffer != nullptr)
        GetLocalPlayer()->SetFriends(s_FriendBuffer);
    if (BoolCallback* callable = CallbackOf<BoolCallback>(callback))
        callable->Invoke(result == 1);
}

void GameCenterPlatform::ClearUsers(std::int32_t size)
{
    ResizeBuffer(s_UserBuffer, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, std::int32_t index)
{
    data.StoreInto(&s_UserBuffer, index);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, std::int32_t index)
{
    SafeSetUserImage(&s_UserBuffer, texture, index);
}

void GameCenterPlatform::SafeSetUserImage(Array<PlayerProfile*>** array, Texture2D* texture, std::int32_t index)
{
    // Besides a bad index, an entry that was never stored is refused, so a player has to be set
    // before the picture for the same index arrives.
    if (*array == nullptr || index < 0 || index >= (*array)->Length() || (**array)[index] == nullptr)
    {
        Say(kM5);
        Say(kM6);
        return;
    }
    (**array)[index]->SetImage(texture);
}

// Passes no success flag: a failed or empty load shows as an empty array. The callback receives
// the shared buffer itself, which the next load may refill.
void GameCenterPlatform::TriggerUsersCallbackWrapper(System::Object* callback)
{
    if (PlayersCallback* callable = CallbackOf<PlayersCallback>(callback))
    {
        if (s_UserBuffer == nullptr)
            s_UserBuffer = NewArray<PlayerProfile*>(0);
        callable->Invoke(s_UserBuffer);
    }
}

void GameCenterPlatform::ClearAchievementDescriptions(std::int32_t size)
{
    ResizeBuffer(s_DescriptionBuffer, size);
}

// Comes after ClearAchievementDescriptions has set the length and before the picture for the same
// index, which needs the entry stored here.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, std::int32_t index)
{
    // An index outside the buffer is the array's own fault; a buffer not made yet is an empty one.
    if (s_DescriptionBuffer == nullptr)
        s_DescriptionBuffer = NewArray<AchievementInfo*>(0);
    (*s_DescriptionBuffer)[index] = data.ToInfo();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, std::int32_t index)
{
    if (s_DescriptionBuffer == nullptr || index < 0 || index >= s_DescriptionBuffer->Length() || (*s_DescriptionBuffer)[index] == nullptr)
    {
        Say(kM1);
        return;
    }
    (*s_DescriptionBuffer)[index]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(System::Object* callback)
{
    // Looked at first, so an answer nobody waits for neither creates an array nor writes to the
    // log.
    DescriptionsCallback* callable = CallbackOf<DescriptionsCallback>(callback);
    if (callable == nullptr)
        return;
    if (s_DescriptionBuffer == nullptr)
        s_DescriptionBuffer = NewArray<AchievementInfo*>(0);
    // An empty list is logged but still delivered, so the script's callback runs either way.
    if (s_DescriptionBuffer->Length() == 0)
        Say(kM2);
    callable->Invoke(s_DescriptionBuffer);
}

void GameCenterPlatform::AchievementCallbackWrapper(System::Object* callback, Array<GcAchievementData>* result)
{
    AchievementsCallback* callable = CallbackOf<AchievementsCallback>(callback);
    if (callable == nullptr)
        return;
    // A null result counts as no achievements and leads to an empty array, not an error.
    const std::int32_t count = result != nullptr ? result->Length() : 0;
    if (count == 0)
        Say(kM3);
    // A new array is made for each answer, so a script may keep it; the descriptions, by contrast,
    // come in a shared buffer.
    auto* progress = NewArray<AchievementProgress*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*progress)[i] = (*result)[i].ToProgress();
    callable->Invoke(progress);
}

void GameCenterPlatform::ProgressCallbackWrapper(System::Object* callback, std::int32_t success)
{
    // Any value but 0 is success here, whereas the friends and sign-in answers need exactly 1: a 2
    // would be true in this wrapper and false in those.
    if (BoolCallback* callable = CallbackOf<BoolCallback>(callback))
        callable->Invoke(success != 0);
}

void GameCenterPlatform::ScoreCallbackWrapper(System::Object* callback, std::int32_t success)
{
    if (BoolCallback* callable = CallbackOf<BoolCallback>(callback))
        callable->Invoke(success != 0);
}

// Follows the achievement wrapper, with a fresh array and null taken as empty, but writes nothing
// to the log when there are no scores.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(System::Object* callback, Array<GcScoreData>* result)
{
    ScoresCallback* callable = CallbackOf<ScoresCallback>(callback);
    if (callable == nullptr)
        return;
    const std::int32_t count = result != nullptr ? result->Length() : 0;
    auto* entries = NewArray<ScoreEntry*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*entries)[i] = (*result)[i].ToEntry();
    callable->Invoke(entries);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(System::Object* callback, std::int32_t success)
{
    if (BoolCallback* callable = CallbackOf<BoolCallback>(callback))
        callable->Invoke(success != 0);
}

void GameCenterPlatform::TriggerResetAchievementCallback(std::int32_t result)
{
    // Uses the callback kept by ResetAllAchievements, and does nothing when that request was made
    // without one.
    if (s_ResetCallback != nullptr)
        s_ResetCallback->Invoke(result != 0);
}

// Builds the native name from the method's own name, for example
// "ZizavEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", and provides the
// icall used on the line after it. Renaming a method here therefore changes which native function
// is asked for.
#define GAMECENTER_ICALL(Type, Name) DO2RUR_ICALL(Type, "ZizavEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #Name)
void GameCenterPlatform::Internal_Authenticate()
{
    // The function type has to agree with the native function in arguments and result; the
    // compiler cannot check it, and a mismatch would misread the values.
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
    // Declared as returning a plain object and narrowed to a texture on the next line.
    GAMECENTER_ICALL(System::Object * (*)(), Internal_UserImage);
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
    // The array is handed over as an untyped System::Array. The null test is needed because
    // AsObject is a member call, which must not be made through a null pointer.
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
void GameCenterPlatform::Internal_ReportScore(std::int64_t score, System::String* boardId, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(std::int64_t, System::String*, System::Object*), Internal_ReportScore);
    icall(score, boardId, callback);
}
void GameCenterPlatform::Internal_LoadScores(System::String* boardId, System::Object* callback)
{
    GAMECENTER_ICALL(void (*)(System::String*, System::Object*), Internal_LoadScores);
    icall(boardId, callback);
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    GAMECENTER_ICALL(void (*)(), Internal_ShowLeaderboardUI);
    icall();
}
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* boardId, std::int32_t timeScope)
{
    GAMECENTER_ICALL(void (*)(System::String*, std::int32_t), Internal_ShowSpecificLeaderboardUI);
    icall(boardId, timeScope);
}
#undef GAMECENTER_ICALL

void GcLeaderboard::Ctor(GenericLeaderboard* board)
{
    m_GenericLeaderboard = board;
}

bool GcLeaderboard::Wraps(IGenericLeaderboard* board)
{
    // Compares the identity of the objects, not their ids. The cast is needed because the
    // interface part may lie at another address than the whole object, and the null test keeps a
    // null board from matching a wrapper that has none.
    return board != nullptr && m_GenericLeaderboard == dynamic_cast<GenericLeaderboard*>(board);
}

// A second macro because the class name is part of the native name. These are instance calls, so
// the wrapper itself goes first in each argument list.
#define LEADERBOARD_ICALL(Type, Name) DO2RUR_ICALL(Type, "ZizavEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #Name)
void GcLeaderboard::Internal_LoadScores(System::String* boardId, std::int32_t from, std::int32_t count, Array<System::String*>* filter,
    std::int32_t playerScope, std::int32_t timeScope, System::Object* callback)
{
    LEADERBOARD_ICALL(void (*)(GcLeaderboard*, System::String*, std::int32_t, std::int32_t, System::Array*, std::int32_t, std::int32_t,
                          System::Object*),
        Internal_LoadScores);
    icall(this, boardId, from, count, filter != nullptr ? filter->AsObject() : nullptr, playerScope, timeScope, callback);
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

// Hands Dispose to FinalizeAfter as the step to run, so the native side is released even when no
// script disposes of the wrapper.
void GcLeaderboard::Finalize()
{
    FinalizeAfter(*this, [this] { Dispose(); });
}

void GcLeaderboard::SetScores(Array<GcScoreData>* records)
{
    // With no board there is nowhere to put the scores, so the call ends before the records are
    // looked at. With a board, null records raise an error, unlike in ScoreLoaderCallbackWrapper,
    // where they count as empty.
    if (m_GenericLeaderboard == nullptr)
        return;
    if (records == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* entries = NewArray<ScoreEntry*>(records->Length());
    for (std::int32_t i = 0; i < records->Length(); ++i)
        (*entries)[i] = (*records)[i].ToEntry();
    m_GenericLeaderboard->SetScores(entries);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalPlayerScore(score.ToEntry());
}

void GcLeaderboard::SetMaxRange(System::Object* maxRange)
{
    if (m_GenericLeaderboard == nullptr || maxRange == nullptr)
        return;
    std::uint32_t value = 0;
    // The number arrives boxed, with its bytes behind the object header, and memcpy reads them
    // without assuming alignment or type. The object must hold a 32-bit unsigned value, as its
    // class is not checked here.
    std::memcpy(&value, reinterpret_cast<const char*>(maxRange) + plat::do2rur::layout::kBoxDataOffset, sizeof(value));
    m_GenericLeaderboard->SetMaxRange(value);
}

void GcLeaderboard::SetTitle(System::String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}
}

// The optional last argument adds builder steps such as the interface a class implements;
// __VA_OPT__ puts in the comma only when there is one.
#define GAMECENTER_DEFINE(T, Name, ...) \
    DO2RUR_DEFINE(ZizavEngine::SocialPlatforms::GameCenter::T, "ZizavEngine.GameCenterModule.dll", "ZizavEngine.SocialPlatforms.GameCenter", Name __VA_OPT__(, ) __VA_ARGS__)
GAMECENTER_DEFINE(GcUserProfileData, "GcUserProfileData")
GAMECENTER_DEFINE(GcAchievementDescriptionData, "GcAchievementDescriptionData")
GAMECENTER_DEFINE(GcAchievementData, "GcAchievementData")
GAMECENTER_DEFINE(GcScoreData, "GcScoreData")
GAMECENTER_DEFINE(IPlayerProfile, "IPlayerProfile")
GAMECENTER_DEFINE(PlayerProfile, "PlayerProfile", .implements<ZizavEngine::SocialPlatforms::GameCenter::IPlayerProfile>())
GAMECENTER_DEFINE(ILocalPlayerProfile, "ILocalPlayerProfile")
GAMECENTER_DEFINE(LocalPlayerProfile, "LocalPlayerProfile", .implements<ZizavEngine::SocialPlatforms::GameCenter::ILocalPlayerProfile>())
GAMECENTER_DEFINE(IAchievementProgress, "IAchievementProgress")
GAMECENTER_DEFINE(AchievementProgress, "AchievementProgress", .implements<ZizavEngine::SocialPlatforms::GameCenter::IAchievementProgress>())
GAMECENTER_DEFINE(IAchievementInfo, "IAchievementInfo")
GAMECENTER_DEFINE(AchievementInfo, "AchievementInfo", .implements<ZizavEngine::SocialPlatforms::GameCenter::IAchievementInfo>())
GAMECENTER_DEFINE(IScoreEntry, "IScoreEntry")
GAMECENTER_DEFINE(ScoreEntry, "ScoreEntry", .implements<ZizavEngine::SocialPlatforms::GameCenter::IScoreEntry>())
GAMECENTER_DEFINE(ScoreRange, "ScoreRange")
GAMECENTER_DEFINE(IGenericLeaderboard, "IGenericLeaderboard")
GAMECENTER_DEFINE(GenericLeaderboard, "GenericLeaderboard", .implements<ZizavEngine::SocialPlatforms::GameCenter::IGenericLeaderboard>())
GAMECENTER_DEFINE(ISocialBackend, "ISocialBackend")
GAMECENTER_DEFINE(GameCenterPlatform, "GameCenterPlatform", .implements<ZizavEngine::SocialPlatforms::GameCenter::ISocialBackend>())
GAMECENTER_DEFINE(SignInAdapter, "SignInAdapter")
// Finalizable: a dropped leaderboard gives its native holder back.
GAMECENTER_DEFINE(GcLeaderboard, "GcLeaderboard", .finalizable())
GAMECENTER_DEFINE(SocialPlatformHolder, "SocialPlatformHolder")
GAMECENTER_DEFINE(SocialApi, "SocialApi")
#undef GAMECENTER_DEFINE

// The module's own callback types.
#define GAMECENTER_DEFINE_CALLBACK(T, Name)                                                                                        \
    template<>                                                                                                                     \
    void ZIZAV_UNPAREN T::DefineClass(::plat::do2rur::ClassBuilder& builder)                                                       \
    {                                                                                                                              \
        ::plat::do2rur::ClassBuilderT<ZIZAV_UNPAREN T> b(builder, "ZizavEngine.GameCenterModule.dll", "ZizavEngine.Events", Name); \
        b.Finish();                                                                                                                \
    }
GAMECENTER_DEFINE_CALLBACK((ZizavEngine::SocialPlatforms::GameCenter::SignInCallback), "ZizavAction`2[System.Boolean,System.String]")
GAMECENTER_DEFINE_CALLBACK((ZizavEngine::SocialPlatforms::GameCenter::DescriptionsCallback),
    "ZizavAction`1[ZizavEngine.SocialPlatforms.GameCenter.AchievementInfo[]]")
GAMECENTER_DEFINE_CALLBACK((ZizavEngine::SocialPlatforms::GameCenter::AchievementsCallback),
    "ZizavAction`1[ZizavEngine.SocialPlatforms.GameCenter.AchievementProgress[]]")
GAMECENTER_DEFINE_CALLBACK((ZizavEngine::SocialPlatforms::GameCenter::ScoresCallback),
    "ZizavAction`1[ZizavEngine.SocialPlatforms.GameCenter.ScoreEntry[]]")
GAMECENTER_DEFINE_CALLBACK((ZizavEngine::SocialPlatforms::GameCenter::PlayersCallback),
    "ZizavAction`1[ZizavEngine.SocialPlatforms.GameCenter.PlayerProfile[]]")
#undef GAMECENTER_DEFINE_CALLBACK

namespace
{
DO2RUR_ASSEMBLY(RegisterGameCenterModuleClasses, "ZizavEngine.GameCenterModule.dll")
{
    using namespace ZizavEngine::SocialPlatforms::GameCenter;
    // The numbers must agree with the C++ enums, since the enums are cast to integers for the
    // native calls and for the ToString texts.
    a.Enum<PresenceState>("ZizavEngine.SocialPlatforms.GameCenter", "PresenceState", {{"Unknown", 3}});
    a.Enum<PlayerScope>("ZizavEngine.SocialPlatforms.GameCenter", "PlayerScope", {{"Global", 0}, {"FriendsOnly", 1}});
    a.Enum<ScoreTimeScope>("ZizavEngine.SocialPlatforms.GameCenter", "ScoreTimeScope", {{"Today", 0}, {"Week", 1}, {"AllTime", 2}});
    a.Reg<GcUserProfileData>().Reg<GcAchievementDescriptionData>().Reg<GcAchievementData>().Reg<GcScoreData>();
    // Each interface is registered ahead of the class that implements it, here and in the lines
    // below; PlayerProfile also comes before LocalPlayerProfile, which builds on it.
    a.Reg<IPlayerProfile>().Reg<IAchievementProgress>().Reg<IAchievementInfo>().Reg<IScoreEntry>();
    a.Reg<PlayerProfile>().Reg<ILocalPlayerProfile>().Reg<LocalPlayerProfile>().Reg<AchievementProgress>().Reg<AchievementInfo>();
    a.Reg<ScoreEntry>().Reg<ScoreRange>().Reg<IGenericLeaderboard>().Reg<GenericLeaderboard>().Reg<ISocialBackend>();
    a.Reg<GameCenterPlatform>().Reg<SignInAdapter>().Reg<GcLeaderboard>().Reg<SocialPlatformHolder>().Reg<SocialApi>();
    // The callback types come last: their names mention arrays of classes registered above.
    a.Reg<SignInCallback>().Reg<DescriptionsCallback>().Reg<AchievementsCallback>().Reg<ScoresCallback>().Reg<PlayersCallback>();
}
}

void RegisterZizavEngineGameCenterModule()
{
    // The core module goes first because the classes here build on its types. The reset goes last,
    // as making the buffers needs the element classes to be registered.
    RegisterZizavEngineCoreModule();
    RegisterGameCenterModuleClasses();
    // The static initialiser's values, anew for each start of the scripts: the buffers always
    // hold an array, and no object of an earlier start is kept.
    ZizavEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetStaticState();
}
