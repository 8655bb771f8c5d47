/*
 * Decides who answers the race's requests, and answers them from the device when no one else does.
 * An installed backend comes first, then the game backend while it is connected, and get_Answering
 * falls back to the offline one, so its callers get no null. The offline requests call their
 * handler before they return, with pointers to locals that end with the call. Ready listeners sit
 * in one static list, told when a new backend is installed or the game backend signs in.
 */
#include "Scripts/Game/race/OfflineRaceBackend.h"

#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/race/GameRaceBackend.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/RaceHelpers.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;

// Static storage, a root of the collector, keeps the listeners' targets alive.
HandlerList<> s_ReadyHandlers;
}

// Keeps the bare pointer without owning it, so the caller must keep the backend alive until
// another one or null is set.
void CakeRaceBackend::set_Current(CakeRaceBackend* backend)
{
    // Compared before the assignment below, which would make the two equal. The notice goes out
    // after it, so a listener that calls get_Current already gets the new backend.
    const bool became = backend != nullptr && backend != s_Current;
    s_Current = backend;
    if (became)
        s_ReadyHandlers.Send();
}

CakeRaceBackend* CakeRaceBackend::get_Current()
{
    // The connection is asked on each call and nothing is cached, so the result can change with a
    // sign-in or sign-out without a call to set_Current.
    if (s_Current != nullptr)
        return s_Current;
    // Signed in, the race asks the game backend; signed out again, it has none.
    if (BackendApi::get_IsConnected())
        return &GameRaceBackend::get_Instance();
    return nullptr;
}

void CakeRaceBackend::OnGameBackendSignedIn(System::Object*)
{
    if (get_Current() != nullptr)
        s_ReadyHandlers.Send();
}

void CakeRaceBackend::add_Ready(System::Object* target, ReadyHandler handler)
{
    // The game backend's sign-in makes its answers ready (the notice keeps one entry).
    GameServices::add_Notice(GameServices::kGameBackendSignedIn, nullptr, &CakeRaceBackend::OnGameBackendSignedIn);
    // Target and handler together identify a listener, so adding the same pair twice still gives
    // one call per notice.
    if (!s_ReadyHandlers.Contains(target, handler))
        s_ReadyHandlers.Add(target, handler);
}

void CakeRaceBackend::remove_Ready(System::Object* target, ReadyHandler handler)
{
    s_ReadyHandlers.Remove(target, handler);
}

CakeRaceBackend* CakeRaceBackend::get_Answering()
{
    if (CakeRaceBackend* current = get_Current())
        return current;
    return &OfflineRaceBackend::get_Instance();
}

OfflineRaceBackend& OfflineRaceBackend::get_Instance()
{
    // Built on the first call and kept until the program ends, so the address may be handed out
    // freely.
    static OfflineRaceBackend instance;
    return instance;
}

std::string OfflineRaceBackend::UserDataKey(const std::string& key)
{
    return RaceHelpers::Filled(Race::kOfflineUserDataFormat, key);
}

std::string OfflineRaceBackend::ScoreKey(std::int32_t league)
{
    return RaceHelpers::Filled(Race::kOfflineScoreFormat, std::to_string(league));
}

void OfflineRaceBackend::SaveUserData(const std::string& key, const std::string& text)
{
    GameProgress::SetString(UserDataKey(key), text);
}

void OfflineRaceBackend::RequestUserData(const std::string& key, System::Object* target, TextHandler handler)
{
    if (handler == nullptr)
        return;
    // The key is tested first to tell a missing entry, answered with null, from a stored empty
    // text, answered with a pointer to it.
    if (!GameProgress::HasKey(UserDataKey(key)))
    {
        handler(target, nullptr);
        return;
    }
    const std::string text = GameProgress::GetString(UserDataKey(key), std::string());
    handler(target, &text);
}

void OfflineRaceBackend::SubmitScore(std::int32_t league, std::int32_t score)
{
    const std::string key = ScoreKey(league);
    // With 4 stored, a score of 1 makes 5 for league 0. For league 3, 120 stored and 150 sent
    // leaves 150.
    GameProgress::SetInt(key, league == 0 ? GameProgress::GetInt(key, 0) + score : score);
}

std::int32_t OfflineRaceBackend::SeasonOf(std::int64_t unixSeconds)
{
    // 1970-01-01 was a Thursday: the first Sunday is three days later. Floor division keeps
    // times before it in their week.
    constexpr std::int64_t kWeek = 7 * 86400;
    const std::int64_t since = unixSeconds - 3 * 86400;
    std::int64_t weeks = since / kWeek;
    // C++ division rounds toward zero, so a negative remainder needs one week less: for -1 second,
    // since is -259201, the quotient 0 and the season -1. An exact multiple has remainder 0 and
    // stays as it is.
    if (since % kWeek < 0)
        --weeks;
    return static_cast<std::int32_t>(weeks);
}

void OfflineRaceBackend::RequestSeason(System::Object* target, TextHandler handler)
{
    if (handler == nullptr)
        return;
    const std::string season = std::to_string(SeasonOf(RaceHelpers::ClockSeconds()));
    handler(target, &season);
}

void OfflineRaceBackend::RequestSeasonRewards(std::int32_t, System::Object* target, RewardsHandler handler)
{
    // The failure is still reported through the handler, at once, so the caller gets its reply.
    if (handler != nullptr)
        handler(target, true, 0, 0);
}

void OfflineRaceBackend::RequestOpponent(std::int32_t, std::int32_t, std::int32_t, System::Object* target, TextHandler handler)
{
    // An empty answer: the lobby races the track's own record.
    if (handler == nullptr)
        return;
    const std::string none;
    handler(target, &none);
}

void OfflineRaceBackend::RequestNamedValues(System::Object* target, NamedValuesHandler handler)
{
    if (handler == nullptr)
        return;
    // Reads the entry that SubmitScore adds to for league 0, so the number follows the wins
    // without a copy to keep in step.
    const NamedValues values {{std::string(Race::kRaceNumberKeyPrefix) + Race::kWinsValueName, GameProgress::GetInt(ScoreKey(0), 0)}};
    handler(target, &values);
}
}
