/*
 * Keeps named countdown timers and delayed calls on a clock that advances with unscaled frame time
 * and is anchored to a server time. Update drives everything: it asks for the server time until an
 * answer comes, and only then checks the timers. The first answer after Awake or Reset also loads
 * the stored timers. A timer that runs out locally fires only after a second server answer
 * confirms its end. Changes to the timer list go through SaveTimers, which drops the marked timers
 * and writes the rest to the game progress.
 */
#include "Scripts/Game/clocks/ServerClock.h"

#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/text/Localization.h"

#include <cmath>
#include <ctime>
#include <vector>

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

void GameTimer::Ctor(System::String* timerName, std::int64_t end, System::Object* target, TimerExpiredHandler callback, ServerClock* owner)
{
    // Sixty seconds in the past, so the first server check need not wait out the interval in
    // NeedsServerCheck.
    lastCheckClockSeconds = -60.0f;
    name = timerName;
    clock = owner;
    secondsLeftAtCreation = static_cast<float>(end - owner->GetGameTime());
    elapsedAtCreation = static_cast<float>(owner->GetElapsedSeconds());
    if (callback != nullptr)
        AddExpired(target, callback);
    endTime = end;
}

void GameTimer::AddExpired(System::Object* target, TimerExpiredHandler handler)
{
    expired.Add(target, handler);
}

void GameTimer::RemoveExpired(System::Object* target, TimerExpiredHandler handler)
{
    expired.Remove(target, handler);
}

// Counts from the elapsed time at creation: made at 100 with 30 seconds to go, it gives 20 at
// elapsed 110. The result turns negative once the timer is overdue.
float GameTimer::GetSecondsLeft()
{
    return elapsedAtCreation + secondsLeftAtCreation - static_cast<float>(clock->GetElapsedSeconds());
}

bool GameTimer::NeedsServerCheck()
{
    return ServerClock::GetClockSeconds() - lastCheckClockSeconds > 60.0;
}

namespace
{
void TimerCheckAnswered(System::Object* target, std::int64_t seconds)
{
    static_cast<GameTimer*>(target)->OnCheckTime(seconds);
}

void TimerCheckFailed(System::Object* target, std::int32_t, const std::string&)
{
    static_cast<GameTimer*>(target)->OnCheckFailed();
}
}

// Has a side effect: an overdue timer starts its own server check here and returns true only in a
// later call or once the answer has set confirmedDue. A refused or failed check is repeated after
// more than 60 seconds. A timer without handlers is never due, so it stays in the list until
// somebody listens.
bool GameTimer::IsDue()
{
    if (GetSecondsLeft() < 0.0f && !checkPending && !confirmedDue && NeedsServerCheck())
        if (NetworkTimeService* service = NetworkTimeService::get_Current())
        {
            // Set before the call, so that an answer arriving during Sync can clear it again.
            checkPending = true;
            service->Sync(this, &TimerCheckAnswered, &TimerCheckFailed);
        }
    if (!fired && HasExpiredHandlers() && GetSecondsLeft() < 0.0f)
        return confirmedDue;
    return false;
}

void GameTimer::Fire()
{
    if (!HasExpiredHandlers())
        return;
    const auto left = static_cast<std::int32_t>(secondsLeftAtCreation - static_cast<float>(clock->GetElapsedSeconds()));
    // Set before the handlers run, so IsDue is already false for this timer inside them.
    fired = true;
    expired.Send(left);
}

void GameTimer::OnCheckTime(std::int64_t server)
{
    // The end time is on the game's clock, which is the server's time shifted by the device
    // offset, so the answer gets the same shift before the comparison.
    const std::int64_t now = server + clock->GetDeviceOffset();
    confirmedDue = now >= endTime;
    checkPending = false;
    lastCheckClockSeconds = static_cast<float>(ServerClock::GetClockSeconds());
}

void GameTimer::OnCheckFailed()
{
    // confirmedDue stays as it was; stamping the time below spaces the next attempt.
    checkPending = false;
    lastCheckClockSeconds = static_cast<float>(ServerClock::GetClockSeconds());
}

void ServerClock::Awake()
{
    GenericSingleton<ServerClock>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(this);
    startClockSeconds = s_ClockSeconds;
    timers = plat::do2rur::NewArray<GameTimer*>(8);
    timerCount = 0;
    scheduledCalls = plat::do2rur::NewArray<ScheduledCall*>(8);
    scheduledCount = 0;
    syncElapsedSeconds = -1.0f;
    serverSeconds = -1;
    TypedEvent<ProfileLoadedEvent>::AddListener(this, &ServerClock::OnProfileLoaded);
}

// Pairs with the listener added in Awake.
void ServerClock::OnDestroy()
{
    TypedEvent<ProfileLoadedEvent>::RemoveListener(this, &ServerClock::OnProfileLoaded);
}

void ServerClock::OnProfileLoaded(System::Object* target, const ProfileLoadedEvent&)
{
    if (auto* clock = static_cast<ServerClock*>(target); IsAlive(clock))
        clock->Reset();
}

// Empties the lists in memory without saving, so the stored timers of the profile just loaded
// survive and are read again at the next server answer. Scheduled calls are dropped without being
// run.
void ServerClock::Reset()
{
    timersLoaded = false;
    startClockSeconds = s_ClockSeconds;
    timers = plat::do2rur::NewArray<GameTimer*>(8);
    timerCount = 0;
    scheduledCalls = plat::do2rur::NewArray<ScheduledCall*>(8);
    scheduledCount = 0;
    syncElapsedSeconds = -1.0f;
    serverSeconds = -1;
}

void ServerClock::CreateOnFirstUse()
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ServerClock"));
    AddComponentTo<ServerClock>(holder);
}

std::int32_t ServerClock::GetElapsed()
{
    return static_cast<std::int32_t>(s_ClockSeconds - startClockSeconds);
}

// Both parts matter: a failed sync stamps syncElapsedSeconds too, but leaves serverSeconds at -1.
bool ServerClock::IsSynced()
{
    return serverSeconds > 0 && syncElapsedSeconds > 0.0f;
}

std::int32_t ServerClock::GetGameTimestamp()
{
    if (!IsSynced())
        return 0;
    const float since = static_cast<float>(GetElapsedSeconds()) - syncElapsedSeconds;
    // With server time 1000 and offset 3600 taken at elapsed 10, elapsed 25.7 gives 1000 + 3600 +
    // 15 = 4615.
    return serverSeconds + deviceOffsetSeconds + static_cast<std::int32_t>(since);
}

std::int64_t ServerClock::GetServerTime()
{
    if (!IsSynced())
        return 0;
    const float since = static_cast<float>(GetElapsedSeconds()) - syncElapsedSeconds;
    return serverSeconds + static_cast<std::int32_t>(since);
}

// The stamp is -1 after Reset, so the first request goes out once elapsed passes 4. After a
// failure at 20 the next one waits until it passes 25.
bool ServerClock::ShouldRetrySync()
{
    return static_cast<float>(GetElapsedSeconds()) - syncElapsedSeconds > 5.0f;
}

void ServerClock::OnServerTime(std::int64_t seconds)
{
    serverSeconds = static_cast<std::int32_t>(seconds);
    syncPending = false;
    // Must precede GetDeviceOffset, which returns 0 until IsSynced holds. The timers load last
    // because each one computes its remaining time from this clock when constructed.
    syncElapsedSeconds = static_cast<float>(GetElapsedSeconds());
    deviceOffsetSeconds = GetDeviceOffset();
    if (!timersLoaded)
        LoadTimers();
}

void ServerClock::OnSyncFailed()
{
    serverSeconds = -1;
    syncPending = false;
    syncElapsedSeconds = static_cast<float>(GetElapsedSeconds());
}

void ServerClock::OnServerTimeThunk(System::Object* target, std::int64_t seconds)
{
    if (auto* clock = static_cast<ServerClock*>(target); IsAlive(clock))
        clock->OnServerTime(seconds);
}

void ServerClock::OnSyncFailedThunk(System::Object* target, std::int32_t, const std::string&)
{
    if (auto* clock = static_cast<ServerClock*>(target); IsAlive(clock))
        clock->OnSyncFailed();
}

std::int64_t ServerClock::DeviceLocalSeconds()
{
    if (s_DeviceClock != nullptr)
        return s_DeviceClock();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Adds the zone's offset to get local seconds: two hours east of UTC adds 7200.
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

// Measured once and then read from the progress, so a later change of the device's clock or zone
// does not move the game's time. A device at 8200 against a server at 1000 stores 7200.
std::int32_t ServerClock::GetDeviceOffset()
{
    if (!IsSynced())
        return 0;
    if (GameProgress::HasKey(Screens::kDeviceOffsetKey))
        return GameProgress::GetInt(Screens::kDeviceOffsetKey, 0);
    const auto offset = static_cast<std::int32_t>(DeviceLocalSeconds() - GetServerTime());
    GameProgress::SetInt(Screens::kDeviceOffsetKey, offset);
    return offset;
}

GameTimer* ServerClock::FindTimer(System::String* timerName)
{
    if (timerName == nullptr)
        return nullptr;
    const std::string wanted = timerName->ToUtf8();
    for (std::int32_t i = 0; i < timerCount; ++i)
        if ((*timers)[i]->name->ToUtf8() == wanted)
            return (*timers)[i];
    return nullptr;
}

// A timer of the same name is replaced in its slot, and the handlers attached to the old one go
// with it.
void ServerClock::AddTimer(System::String* timerName, std::int64_t endTime, System::Object* target, TimerExpiredHandler callback)
{
    auto* timer = plat::do2rur::New<GameTimer>(timerName, endTime, target, callback, this);
    bool replaced = false;
    for (std::int32_t i = 0; i < timerCount && !replaced; ++i)
        if ((*timers)[i]->name->ToUtf8() == timerName->ToUtf8())
        {
            (*timers)[i] = timer;
            replaced = true;
        }
    if (!replaced)
        timers = Append(timers, timerCount, timer);
    SaveTimers();
}

void ServerClock::RemoveTimer(System::String* timerName)
{
    if (GameTimer* timer = FindTimer(timerName))
    {
        timer->MarkRemoved();
        SaveTimers();
    }
}

void ServerClock::RemoveAllTimers()
{
    // Marks them all before the single save, because SaveTimers shifts the array and would upset a
    // loop over it.
    for (std::int32_t i = 0; i < timerCount; ++i)
        (*timers)[i]->MarkRemoved();
    SaveTimers();
}

float ServerClock::GetTimerSecondsLeft(System::String* timerName)
{
    GameTimer* timer = FindTimer(timerName);
    // A negative result does not prove the timer is missing: one that is overdue but not yet
    // confirmed is below zero as well.
    return timer != nullptr ? timer->GetSecondsLeft() : -1.0f;
}

// An unknown name is ignored. Timers restored by LoadTimers start without handlers, so owners have
// to attach again after TimersLoadedEvent.
void ServerClock::AddTimerListener(System::String* timerName, System::Object* target, TimerExpiredHandler handler)
{
    if (GameTimer* timer = FindTimer(timerName))
        timer->AddExpired(target, handler);
}

void ServerClock::RemoveTimerListener(System::String* timerName, System::Object* target, TimerExpiredHandler handler)
{
    if (GameTimer* timer = FindTimer(timerName))
        timer->RemoveExpired(target, handler);
}

void ServerClock::Schedule(float delaySeconds, System::Object* owner, ScheduledCallback callback)
{
    auto* call = plat::do2rur::New<ScheduledCall>();
    call->time = static_cast<float>(GetElapsedSeconds()) + delaySeconds;
    call->owner = owner;
    call->callback = reinterpret_cast<std::intptr_t>(callback);
    scheduledCalls = Append(scheduledCalls, scheduledCount, call);
}

// Removes only the first call found for the owner; one with two pending calls has to cancel twice.
void ServerClock::CancelScheduled(System::Object* owner)
{
    for (std::int32_t i = 0; i < scheduledCount; ++i)
        if ((*scheduledCalls)[i]->owner == owner)
        {
            for (std::int32_t j = i + 1; j < scheduledCount; ++j)
                (*scheduledCalls)[j - 1] = (*scheduledCalls)[j];
            (*scheduledCalls)[--scheduledCount] = nullptr;
            return;
        }
}

void ServerClock::Update()
{
    // Unscaled, so timers and scheduled calls run on while the time scale is 0.
    s_ClockSeconds += ZizavEngine::Time::get_unscaledDeltaTime();
    if (!IsSynced())
    {
        if (!syncPending && ShouldRetrySync())
            if (NetworkTimeService* service = NetworkTimeService::get_Current())
            {
                syncPending = true;
                service->Sync(this, &ServerClock::OnServerTimeThunk, &ServerClock::OnSyncFailedThunk);
            }
        // Delayed calls need no server time, so they run even before the first sync.
        RunScheduledCalls();
        return;
    }
    CheckTimers();
    RunScheduledCalls();
}

void ServerClock::RunScheduledCalls()
{
    const auto now = static_cast<float>(GetElapsedSeconds());
    for (std::int32_t i = 0; i < scheduledCount;)
    {
        ScheduledCall* call = (*scheduledCalls)[i];
        // A call without an owner counts as due only to be removed; its callback is not run.
        const bool due = call->owner == nullptr || call->time < now;
        if (!due)
        {
            ++i;
            continue;
        }
        // Taken out before the callback runs, so the callback can schedule again. The index stays
        // put because the next call has moved into this slot. A new call with zero delay waits for
        // a later frame, as its time is not below now.
        for (std::int32_t j = i + 1; j < scheduledCount; ++j)
            (*scheduledCalls)[j - 1] = (*scheduledCalls)[j];
        (*scheduledCalls)[--scheduledCount] = nullptr;
        if (call->owner != nullptr && call->callback != 0)
            reinterpret_cast<ScheduledCallback>(call->callback)(call->owner);
    }
}

void ServerClock::CheckTimers()
{
    // Collected first: firing may add or remove timers.
    plat::do2rur::Array<GameTimer*>* due = nullptr;
    std::int32_t dueCount = 0;
    for (std::int32_t i = 0; i < timerCount; ++i)
        if ((*timers)[i]->IsDue())
            due = Append(due, dueCount, (*timers)[i]);
    if (dueCount == 0)
        return;
    // Marked removed first, so the save drops the due timers at once.
    for (std::int32_t i = 0; i < dueCount; ++i)
        (*due)[i]->MarkRemoved();
    SaveTimers();
    // The due timers have left the list by now, so a handler can add a timer of the same name to
    // start over.
    for (std::int32_t i = 0; i < dueCount; ++i)
        (*due)[i]->Fire();
}

void ServerClock::LoadTimers()
{
    if (timersLoaded)
        return;
    for (const std::string& timerName : GameProgress::GetTimerNames())
    {
        System::String* managedName = System::String::New(timerName.c_str());
        // A name already held in memory keeps its live timer and handlers.
        if (timerName.empty() || FindTimer(managedName) != nullptr)
            continue;
        const std::int32_t end = GameProgress::GetPrefixedValue(timerName, Screens::kTimerEndSuffix);
        timers = Append(timers, timerCount, plat::do2rur::New<GameTimer>(managedName, FromUnixSeconds(end), nullptr, nullptr, this));
    }
    timersLoaded = true;
    ++timersLoadedCount;
    TypedEvent<TimersLoadedEvent>::Send(TimersLoadedEvent {this});
}

// The one place where removed timers leave the array. Their stored end times are deleted, then the
// name list that LoadTimers reads is rewritten along with the remaining ends.
void ServerClock::SaveTimers()
{
    std::vector<std::string> kept;
    for (std::int32_t i = 0; i < timerCount;)
    {
        GameTimer* timer = (*timers)[i];
        if (timer->removed)
        {
            GameProgress::DeletePrefixedValue(timer->name->ToUtf8(), Screens::kTimerEndSuffix);
            for (std::int32_t j = i + 1; j < timerCount; ++j)
                (*timers)[j - 1] = (*timers)[j];
            (*timers)[--timerCount] = nullptr;
            continue;
        }
        kept.push_back(timer->name->ToUtf8());
        ++i;
    }
    GameProgress::SetTimerNames(kept);
    for (std::int32_t i = 0; i < timerCount; ++i)
        GameProgress::SetPrefixedValue((*timers)[i]->name->ToUtf8(), Screens::kTimerEndSuffix, ToUnixSeconds((*timers)[i]->endTime));
}

namespace
{
// The index counts from 1. Without a localization or an entry, the key itself is shown.
std::string DurationWord(int index)
{
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    System::String* key = System::String::New(Screens::kDurationWordKeys[index - 1]);
    TextEntry* entry = localization != nullptr ? localization->GetEntry(key) : nullptr;
    return entry != nullptr && entry->text != nullptr ? entry->text->ToUtf8() : key->ToUtf8();
}

void AppendPart(std::string& out, std::int64_t amount, int singularWord, bool trailingSpace)
{
    if (amount <= 0)
        return;
    // Word numbers come in pairs, singular then plural: amount 2 with singularWord 3 takes word 4.
    out += std::to_string(amount) + " " + DurationWord(amount == 1 ? singularWord : singularWord + 1);
    if (trailingSpace)
        out += " ";
}
}

std::string TimeSpanHelper::FormatHoursMinutes(std::int64_t totalSeconds)
{
    std::string out;
    // Whole days are dropped: 90000 seconds, or 25 hours, shows as 1 hour. Less than a minute
    // gives an empty string.
    AppendPart(out, (totalSeconds / 3600) % 24, 1, true);
    AppendPart(out, (totalSeconds / 60) % 60, 3, false);
    return out;
}

// 3725 seconds gives 1, 2 and 5 with words 1, 4 and 6; parts that are zero are left out.
std::string TimeSpanHelper::FormatHoursMinutesSeconds(std::int64_t totalSeconds)
{
    std::string out;
    AppendPart(out, (totalSeconds / 3600) % 24, 1, true);
    AppendPart(out, (totalSeconds / 60) % 60, 3, true);
    AppendPart(out, totalSeconds % 60, 5, false);
    return out;
}
}
