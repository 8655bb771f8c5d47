/*
 * Runs the daily gift cycle around one static schedule shared by all methods. Awake loads it and
 * Refresh starts a probe once the services are ready; each confirmation reaches OnServerTime,
 * which restarts a lapsed or full cycle, opens the next gift or just refreshes the clock. Claim
 * grants the open gift, advances the count and probes again, so that the next confirmation sets
 * the new unlock time. Between confirmations the current time is the last confirmed time plus the
 * real time elapsed since.
 */
#include "Scripts/Game/rewards/DailyGiftCalendar.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
constexpr std::int32_t kDaySeconds = 86400;

std::int32_t GiftRoundEven(double value)
{
    // The default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t GiftFreshSeed()
{
    return ZizavEngine::Random::Range(0, 2147483647);
}
}

DailyGiftCalendar* DailyGiftCalendar::get_Instance()
{
    return GenericSingleton<DailyGiftCalendar>::GetStoredInstance();
}

std::int32_t DailyGiftCalendar::RealSeconds()
{
    return GiftRoundEven(ZizavEngine::Time::get_realtimeSinceStartup());
}

std::int32_t DailyGiftCalendar::SecondsUntilNextGift()
{
    // The sync pair moves the unlock time onto the real-time scale. With the gift at 1000, a sync
    // at 900 taken at real time 50 and a real time of 70 now, 80 seconds remain. The result is
    // negative once the time has passed.
    return s_Schedule.nextGiftTime + s_Schedule.syncRealTime - s_Schedule.syncServerTime - RealSeconds();
}

std::int32_t DailyGiftCalendar::SecondsUntilExpiry()
{
    return s_Schedule.expiryTime + s_Schedule.syncRealTime - s_Schedule.syncServerTime - RealSeconds();
}

std::int32_t DailyGiftCalendar::ServerNow()
{
    // With the same numbers this is 900 + 70 - 50 = 920.
    return s_Schedule.syncServerTime + RealSeconds() - s_Schedule.syncRealTime;
}

bool DailyGiftCalendar::IsGiftReady()
{
    // A pending reward counts as ready even while the countdown to the following gift is running.
    return SecondsUntilNextGift() < 1 || s_Schedule.pendingReward >= 0;
}

// Returns 2 for a claimed day, 1 for the one claimable now and 0 for the rest. Days count from
// zero: with three claimed, days 0 to 2 give 2 and day 3 gives 1 once its gift is ready.
std::int32_t DailyGiftCalendar::GetDayState(std::int32_t day)
{
    if (day < s_Schedule.claimedCount)
        return 2;
    if (day == s_Schedule.claimedCount && get_Instance() != nullptr && IsGiftReady())
        return 1;
    return 0;
}

// The limits belong to the smaller unit: 60 is still seconds, 3600 is "60 min" and 3601 is "1 h".
// Halves go to the even number, so 90 and 150 seconds both read "2 min".
std::string DailyGiftCalendar::FormatDuration(std::int32_t from, std::int32_t to)
{
    const std::int32_t d = to - from;
    if (d < 61)
        return std::to_string(d) + kSecondsSuffix;
    if (d < 3601)
        return std::to_string(GiftRoundEven(static_cast<double>(d) / 60.0)) + kMinutesSuffix;
    return std::to_string(GiftRoundEven(static_cast<double>(d) / 3600.0)) + kHoursSuffix;
}

// From day 0 the columns run 2, 1, 0, 3 and then repeat.
std::int32_t DailyGiftCalendar::DayColumn(std::int32_t day)
{
    if (day <= 0)
        return 2;
    switch (day % 4)
    {
    case 1: return 1;
    case 2: return 0;
    case 3: return 3;
    default: return 2;
    }
}

GiftSchedule DailyGiftCalendar::LoadSchedule()
{
    // The sync pair is not saved, so it has to be carried over from the schedule in memory.
    GiftSchedule loaded = s_Schedule;
    loaded.stage = GameProgress::GetInt(kStageKey, 0, kStorageLocal);
    loaded.claimedCount = GameProgress::GetInt(kClaimedKey, 0, kStorageLocal);
    loaded.pendingReward = GameProgress::GetInt(kPendingKey, 0, kStorageLocal);
    loaded.nextGiftTime = GameProgress::GetInt(kNextKey, 0, kStorageLocal);
    loaded.expiryTime = GameProgress::GetInt(kExpiryKey, 0, kStorageLocal);
    // The default seed is drawn at every load, used only if none is stored, and settles once
    // SaveSchedule has written it.
    loaded.seed = GameProgress::GetInt(kSeedKey, GiftFreshSeed(), kStorageLocal);
    return loaded;
}

// The sync pair is left out because its real time counts from start-up and means nothing in the
// next session.
void DailyGiftCalendar::SaveSchedule(const GiftSchedule& saved)
{
    GameProgress::SetInt(kStageKey, saved.stage, kStorageLocal);
    GameProgress::SetInt(kClaimedKey, saved.claimedCount, kStorageLocal);
    GameProgress::SetInt(kPendingKey, saved.pendingReward, kStorageLocal);
    GameProgress::SetInt(kNextKey, saved.nextGiftTime, kStorageLocal);
    GameProgress::SetInt(kExpiryKey, saved.expiryTime, kStorageLocal);
    GameProgress::SetInt(kSeedKey, saved.seed, kStorageLocal);
}

// Stores the fresh cycle but does not touch s_Schedule; OnServerTime loads it from the saved
// values afterwards.
GiftSchedule DailyGiftCalendar::NewCycle()
{
    GiftSchedule fresh;
    fresh.expiryTime = -1;
    fresh.claimedCount = 0;
    fresh.stage = GameConfig::get_Flag4() ? s_Schedule.stage : 0;
    fresh.seed = GiftFreshSeed();
    fresh.syncServerTime = -1;
    // CanClaimAt takes -1 as open at once, so a new cycle's first gift needs no wait.
    fresh.nextGiftTime = -1;
    fresh.syncRealTime = -1;
    fresh.pendingReward = -1;
    SaveSchedule(fresh);
    return fresh;
}

GiftSchedule DailyGiftCalendar::ComputeSchedule(std::int32_t serverSeconds)
{
    GiftSchedule computed = s_Schedule;
    computed.syncServerTime = serverSeconds;
    computed.syncRealTime = RealSeconds();
    const double t = static_cast<double>(static_cast<std::uint32_t>(serverSeconds));
    // Gifts unlock at the next UTC midnight and expire at the one after. For 100000 the day began
    // at 86400, so next is 172800 and expiry 259200.
    const double midnight = std::floor(t / kDaySeconds) * kDaySeconds;
    double next = midnight + kDaySeconds;
    double expiry = midnight + 2.0 * kDaySeconds;
    // With the flag set, stages 1 to 4 replace the midnights by short spans from now; stage 3
    // unlocks after 60 seconds and leaves 15 to claim. Stage 0 keeps the midnights.
    if (GameConfig::get_Flag4())
        switch (s_Schedule.stage)
        {
        case 0: break;
        case 1: next = t + 15 * 60, expiry = t + 30 * 60; break;
        case 2: next = t + 5 * 60, expiry = t + 15 * 60; break;
        case 3: next = t + 60, expiry = t + 75; break;
        case 4: next = t + 5, expiry = t + 10; break;
        default: next = t, expiry = t; break;
        }
    computed.nextGiftTime = GiftRoundEven(next);
    computed.expiryTime = GiftRoundEven(expiry);
    return computed;
}

void DailyGiftCalendar::Awake()
{
    if (!GameConfig::get_Text2IsFixedValue())
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<DailyGiftCalendar>::SetPersistentInstance(this);
    probe = plat::do2rur::New<ConnectivityProbe>();
    // The handler is added before Refresh can start a check, so the first confirmation is not
    // missed.
    probe->add_Completed(this, &DailyGiftCalendar::OnProbeCompleted);
    s_Schedule = LoadSchedule();
    Refresh();
}

void DailyGiftCalendar::OnDestroy()
{
    GameServices::remove_Ready(this, &DailyGiftCalendar::OnServicesReady);
    // Awake can destroy the object before a probe exists.
    if (probe != nullptr)
        probe->ClearCompleted();
}

void DailyGiftCalendar::Refresh()
{
    if (GameServices::get_IsReady())
    {
        // Reloading replaces the saved fields in memory, so changes not yet passed to SaveSchedule
        // are lost here.
        s_Schedule = LoadSchedule();
        ProbeNow();
        return;
    }
    // SetDialog also calls Refresh, and the flag keeps a second call from adding the handler
    // twice.
    if (!subscribed)
    {
        subscribed = true;
        GameServices::add_Ready(this, &DailyGiftCalendar::OnServicesReady);
    }
}

void DailyGiftCalendar::OnServicesReady(System::Object* target)
{
    if (auto* calendar = plat::do2rur::As<DailyGiftCalendar>(target); IsAlive(calendar))
        calendar->Refresh();
}

void DailyGiftCalendar::SetDialog(ZizavEngine::GameObject* gift)
{
    dialog = gift;
    Refresh();
}

void DailyGiftCalendar::ProbeNow()
{
    if (probe != nullptr)
        probe->Check();
}

bool DailyGiftCalendar::IsTimeConfirmed()
{
    return probe != nullptr && probe->get_State() == ConnectivityProbe::kConfirmed;
}

void DailyGiftCalendar::OnProbeCompleted(System::Object* target, std::uint32_t seconds)
{
    if (auto* calendar = plat::do2rur::As<DailyGiftCalendar>(target); IsAlive(calendar))
        calendar->OnServerTime(seconds);
}

bool DailyGiftCalendar::HasExpired(std::int32_t serverSeconds)
{
    // Expiry is suspended while the block state is not 0. An expiry of 0 or -1 means none is set,
    // and the expiry second itself still counts as in time.
    return s_BlockState == 0 && s_Schedule.expiryTime > 0 && s_Schedule.expiryTime < serverSeconds;
}

bool DailyGiftCalendar::CanClaimAt(std::int32_t serverSeconds)
{
    return (IsTimeConfirmed() && serverSeconds >= s_Schedule.nextGiftTime) || s_Schedule.nextGiftTime == -1;
}

void DailyGiftCalendar::OnServerTime(std::uint32_t seconds)
{
    const auto a = static_cast<std::int32_t>(seconds);
    // After a claim nextGiftTime still belongs to the gift just taken; without this step the same
    // confirmation would open the next one at once.
    if (rescheduleNeeded)
    {
        rescheduleNeeded = false;
        const GiftSchedule computed = ComputeSchedule(a);
        s_Schedule.syncServerTime = computed.syncServerTime;
        s_Schedule.nextGiftTime = computed.nextGiftTime;
        s_Schedule.expiryTime = computed.expiryTime;
        s_Schedule.syncRealTime = computed.syncRealTime;
        SaveSchedule(s_Schedule);
    }
    // A lost or finished cycle starts over at most once for one server time.
    for (int pass = 0; pass < 2; ++pass)
    {
        // A fresh cycle has no expiry and no claims, so a second pass always ends inside this
        // branch.
        if (!HasExpired(a) && s_Schedule.claimedCount < kMaxDays)
        {
            if (CanClaimAt(a))
            {
                // Opening a gift already moves the times on to the following one.
                GiftSchedule computed = ComputeSchedule(a);
                computed.claimedCount = s_Schedule.claimedCount;
                computed.stage = s_Schedule.stage;
                computed.syncServerTime = a;
                s_Schedule = computed;
                SaveSchedule(s_Schedule);
                if (IsAlive(dialog) && !dialog->get_activeInHierarchy())
                    ShowDialog();
                // This keeps the opened gift claimable although nextGiftTime now lies ahead.
                s_Schedule.pendingReward = s_Schedule.claimedCount;
            }
            else
            {
                // Nothing opens yet; only the clock behind the countdowns is brought up to date.
                s_Schedule.syncServerTime = a;
                s_Schedule.syncRealTime = RealSeconds();
            }
            return;
        }
        if (s_Schedule.claimedCount >= kMaxDays)
            rescheduleNeeded = true;
        NewCycle();
        s_Schedule = LoadSchedule();
    }
}

void DailyGiftCalendar::ShowDialog()
{
    // Requests are counted even when there is no live dialog to show.
    ++dialogShows;
    if (IsAlive(dialog))
        dialog->SetActive(true);
}

void DailyGiftCalendar::Claim()
{
    const std::int32_t now = ServerNow();
    if (HasExpired(now))
    {
        // An expired gift is not granted; the confirmation of this probe starts the new cycle.
        ProbeNow();
        return;
    }
    if (CanClaimAt(now))
        s_Schedule.pendingReward = s_Schedule.claimedCount;
    else if (s_Schedule.pendingReward < 0)
        return;
    // A day beyond the reward table grants nothing but is still counted as claimed below.
    if (rewardTable != nullptr && s_Schedule.pendingReward < rewardTable->Length())
        Grant((*rewardTable)[s_Schedule.pendingReward]);
    s_Schedule.pendingReward = -1;
    s_Schedule.claimedCount += 1;
    SaveSchedule(s_Schedule);
    // The flag goes up before the probe because the resulting confirmation reads it.
    rescheduleNeeded = true;
    ProbeNow();
}

void DailyGiftCalendar::Grant(DailyGiftReward* reward)
{
    if (reward == nullptr || reward->kinds == nullptr || reward->amounts == nullptr)
        return;
    // Kinds 0 to 4 are the counters A, B, C, E and D; others are not rewards of the calendar.
    static constexpr std::int32_t kLetters[5] = {0, 1, 2, 4, 3};
    // The shorter array sets the limit, so an unpaired kind or amount is ignored.
    for (std::int32_t i = 0; i < reward->kinds->Length() && i < reward->amounts->Length(); ++i)
    {
        const std::int32_t kind = (*reward->kinds)[i];
        if (kind >= 0 && kind < 5)
            GameProgress::AddToCounter(kLetters[kind], (*reward->amounts)[i]);
    }
}

void DailyGiftCalendar::AdvanceTestStage()
{
    if (GameConfig::get_Flag4())
        s_Schedule.stage = s_Schedule.stage <= 3 ? s_Schedule.stage + 1 : 0;
    else
        s_Schedule.stage = 0;
    GameProgress::SetInt(kStageKey, s_Schedule.stage, kStorageLocal);
    s_Schedule = LoadSchedule();
    // The next confirmation then recomputes the times with the new stage.
    rescheduleNeeded = true;
}
}
