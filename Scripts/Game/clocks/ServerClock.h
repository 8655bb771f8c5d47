#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

// The game's clock for everything that waits in real time: it counts unscaled frame time
// itself, takes the server's time from the network-time service, keeps the device-to-server
// offset taken at the first sync for good (so a device clock set back or forward later moves
// nothing), and holds named timers that survive restarts in the progress store, plus calls
// scheduled some seconds ahead. A timer that ran out by the clock's own count fires only once
// a fresh server answer confirms that its end has come.
namespace Cobblecart
{
class ServerClock;

// The network-time service: asks the server's time and later answers, on the main thread,
// with whole seconds since 1970 or an error. Absent on this device unless one is installed
// (no request is made then, and the clock stays unsynced).
class NetworkTimeService
{
public:
    using SuccessHandler = void (*)(System::Object* target, std::int64_t seconds);
    using ErrorHandler = void (*)(System::Object* target, std::int32_t code, const std::string& message);
    virtual ~NetworkTimeService() = default;
    virtual void Sync(System::Object* target, SuccessHandler onSuccess, ErrorHandler onError) = 0;

    static NetworkTimeService* get_Current() { return s_Current; }
    static void set_Current(NetworkTimeService* service) { s_Current = service; }

private:
    static inline NetworkTimeService* s_Current = nullptr;
};

using TimerExpiredHandler = void (*)(System::Object* target, std::int32_t secondsLeft);
struct ProfileLoadedEvent;

// Sent when the saved timers were loaded after the first sync.
struct TimersLoadedEvent
{
    ServerClock* clock;
};
using ScheduledCallback = void (*)(System::Object* owner);

class GameTimer : public System::Object
{
    DO2RUR_CLASS(GameTimer, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    // The Expired handlers: targets and their functions.
    COBBLE_EVENT_FIELD(Private, ObjectEvent<std::int32_t>, expired)
    // The end, in seconds since 1970 (UTC).
    DO2RUR_FIELD(Public, std::int64_t, endTime)
    DO2RUR_FIELD(Public, bool, fired)
    DO2RUR_FIELD(Public, bool, removed)
    DO2RUR_FIELD(Public, bool, checkPending)
    DO2RUR_FIELD(Public, bool, confirmedDue)
    DO2RUR_FIELD(Public, float, secondsLeftAtCreation)
    DO2RUR_FIELD(Public, float, elapsedAtCreation)
    DO2RUR_FIELD(Public, float, lastCheckClockSeconds)
    DO2RUR_FIELD(Private, ServerClock*, clock)

    void Ctor(System::String* timerName, std::int64_t end, System::Object* target, TimerExpiredHandler callback, ServerClock* owner);
    float GetSecondsLeft();
    bool IsDue();
    void Fire();
    void MarkRemoved() { removed = true; }
    bool NeedsServerCheck();
    void OnCheckTime(std::int64_t serverSeconds);
    void OnCheckFailed();
    bool HasExpiredHandlers() { return expired.HasHandlers(); }
    void AddExpired(System::Object* target, TimerExpiredHandler handler);
    void RemoveExpired(System::Object* target, TimerExpiredHandler handler);
    DO2RUR_END
};

class ScheduledCall : public System::Object
{
    DO2RUR_CLASS(ScheduledCall, System::Object)
public:
    DO2RUR_FIELD(Public, float, time)
    DO2RUR_FIELD(Public, System::Object*, owner)
    DO2RUR_FIELD(Public, std::intptr_t, callback)
    DO2RUR_END
};

class ServerClock : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ServerClock, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, double, startClockSeconds)
    DO2RUR_FIELD(Private, plat::do2rur::Array<GameTimer*>*, timers)
    DO2RUR_FIELD(Private, std::int32_t, timerCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ScheduledCall*>*, scheduledCalls)
    DO2RUR_FIELD(Private, std::int32_t, scheduledCount)
    DO2RUR_FIELD(Private, bool, syncPending)
    DO2RUR_FIELD(Private, std::int32_t, serverSeconds)
    DO2RUR_FIELD(Private, std::int32_t, deviceOffsetSeconds)
    DO2RUR_FIELD(Private, float, syncElapsedSeconds)
    DO2RUR_FIELD(Private, bool, timersLoaded)
    // How many times the timers were loaded and announced.
    DO2RUR_FIELD(Private, std::int32_t, timersLoadedCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    // Starts over: no timers, no calls, unsynced; another profile's progress brings its own.
    void Reset();

    // GenericSingleton's creation routine: the clock, made on a persistent object of its own
    // when none is loaded.
    static void CreateOnFirstUse();

    static double GetClockSeconds() { return s_ClockSeconds; }
    // Whole seconds since the clock was made or reset.
    std::int32_t GetElapsed();
    double GetElapsedSeconds() { return static_cast<double>(GetElapsed()); }
    bool IsSynced();
    std::int32_t GetGameTimestamp();
    std::int64_t GetGameTime() { return GetGameTimestamp(); }
    std::int64_t GetServerTime();
    static std::int32_t ToUnixSeconds(std::int64_t time) { return static_cast<std::int32_t>(time); }
    static std::int64_t FromUnixSeconds(std::int32_t seconds) { return seconds; }
    bool ShouldRetrySync();
    void OnServerTime(std::int64_t seconds);
    void OnSyncFailed();
    std::int32_t GetDeviceOffset();

    void AddTimer(System::String* timerName, std::int64_t endTime, System::Object* target, TimerExpiredHandler callback);
    void RemoveTimer(System::String* timerName);
    void RemoveAllTimers();
    bool HasTimer(System::String* timerName) { return FindTimer(timerName) != nullptr; }
    float GetTimerSecondsLeft(System::String* timerName);
    void AddTimerListener(System::String* timerName, System::Object* target, TimerExpiredHandler handler);
    void RemoveTimerListener(System::String* timerName, System::Object* target, TimerExpiredHandler handler);
    GameTimer* FindTimer(System::String* timerName);
    void Schedule(float delaySeconds, System::Object* owner, ScheduledCallback callback);
    void CancelScheduled(System::Object* owner);

    bool IsLoaded() { return timersLoaded; }
    std::int32_t get_TimersLoadedCount() { return timersLoadedCount; }
    std::int32_t ServerSeconds() { return serverSeconds; }
    float SyncElapsedSeconds() { return syncElapsedSeconds; }
    void CheckTimers();
    void LoadTimers();
    void SaveTimers();
    void RunScheduledCalls();

    // The device's local time in seconds since 1970; a hook, so a test can set the device clock.
    using DeviceClock = std::int64_t (*)();
    static void set_DeviceClock(DeviceClock clock) { s_DeviceClock = clock; }
    static std::int64_t DeviceLocalSeconds();
    DO2RUR_END

private:
    static void OnServerTimeThunk(System::Object* target, std::int64_t seconds);
    static void OnSyncFailedThunk(System::Object* target, std::int32_t code, const std::string& message);
    static void OnProfileLoaded(System::Object* target, const ProfileLoadedEvent& event);

    static inline double s_ClockSeconds = 0.0;
    static inline DeviceClock s_DeviceClock = nullptr;
};

// Durations as words of the current language: "1 hour 5 minutes".
class TimeSpanHelper
{
public:
    static std::string FormatHoursMinutes(std::int64_t totalSeconds);
    static std::string FormatHoursMinutesSeconds(std::int64_t totalSeconds);
};
}
