#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ZizavAction.h"

// The game's one service for local notifications (reminders the device shows later) and for the
// remote ones the platform delivers. While notifications are switched off nothing reaches the
// system: requests wait in a pending list, kept in a file, and are handed over when they are
// switched on again; switching off moves what the system still holds into that list.
namespace ZizavEngine::iOS
{
class LocalNotification;
}

namespace Cobblecart
{
class ReceivedNotification;

// What the scheduler calls of the shell's notification plug-in; the shell installs its own.
// Without one the calls act as on a system too old for the plug-in: registration falls back to
// the engine's, the badge reads 0 and no notification launched the app.
struct NotificationPlugin
{
    bool (*registerFor)(bool remote) = nullptr;
    std::int32_t (*getBadge)() = nullptr;
    void (*setBadge)(std::int32_t count) = nullptr;
    void (*refreshBadge)() = nullptr;
    bool (*wasLaunchedByLocal)(std::int32_t id) = nullptr;
    bool (*wasLaunchedByRemote)(const char* text) = nullptr;
};

// One request held while notifications are off, as the pending file keeps it.
class ScheduledNotification : public System::Object
{
    DO2RUR_CLASS(ScheduledNotification, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, action)
    DO2RUR_FIELD(Public, System::String*, body)
    // In UTC; ticks 0 (the minimum value) means no date.
    DO2RUR_FIELD(Public, System::DateTime, fireDate)
    DO2RUR_FIELD(Public, std::int32_t, repeatInterval)
    DO2RUR_FIELD(Public, System::String*, soundName)
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, userInfo)
    // The record's bytes in the pending file's form, appended.
    void Write(std::string& out);
    // Reads one record at `at`; false (the record half filled) when the bytes run out or a
    // length does not fit them.
    bool Read(const std::string& bytes, std::size_t& at);
    DO2RUR_END
};

// A notification the app received, as the game's events report it.
class ReceivedNotification : public System::Object
{
    DO2RUR_CLASS(ReceivedNotification, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, System::String*, text)
    // -1 when the notification carries none.
    DO2RUR_FIELD(Public, std::int32_t, id)
    // Without the id entry.
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, userInfo)
    // Empty for the default sound.
    DO2RUR_FIELD(Public, System::String*, sound)
    DO2RUR_END
};

// The notification settings asset; the scheduler reads the token format and whether remote
// notifications are asked for.
class NotificationSettings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(NotificationSettings, ZizavEngine::ScriptableObject)
public:
    static constexpr std::int32_t kTokenBase64 = 0;
    static constexpr std::int32_t kTokenHex = 1;

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, tokenFormat)
    DO2RUR_FIELD(Private, std::int32_t, badgeMode)
    DO2RUR_FIELD(Private, bool, alertsOn)
    DO2RUR_FIELD(Private, bool, soundsOn)
    DO2RUR_FIELD(Private, std::int32_t, firstLocalId)
    DO2RUR_FIELD(Private, bool, clearOnLaunch)
    DO2RUR_FIELD(Private, bool, remoteNotifications)
    DO2RUR_FIELD(Private, bool, reportForeground)
    DO2RUR_FIELD(Private, bool, groupByKind)
    DO2RUR_FIELD(Private, bool, quietHours)
    DO2RUR_FIELD(Private, System::String*, channelName)
    DO2RUR_FIELD(Private, std::int32_t, version)

    // The asset at the settings path, else a default instance; kept once found.
    static NotificationSettings* get_Instance();
    // The defaults of a new instance.
    void ApplyDefaults();
    plat::do2rur::Array<System::Object*>* get_Entries() { return entries; }
    std::int32_t get_TokenFormat() { return tokenFormat; }
    void set_TokenFormat(std::int32_t value);
    std::int32_t get_BadgeMode() { return badgeMode; }
    void set_BadgeMode(std::int32_t value);
    bool get_AlertsOn() { return alertsOn; }
    bool get_SoundsOn() { return soundsOn; }
    std::int32_t get_FirstLocalId() { return firstLocalId; }
    void set_FirstLocalId(std::int32_t value);
    bool get_ClearOnLaunch() { return clearOnLaunch; }
    bool get_RemoteNotifications() { return remoteNotifications; }
    void set_RemoteNotifications(bool value);
    bool get_ReportForeground() { return reportForeground; }
    void set_ReportForeground(bool value);
    bool get_GroupByKind() { return groupByKind; }
    void set_GroupByKind(bool value);
    bool get_QuietHours() { return quietHours; }
    void set_QuietHours(bool value);
    System::String* get_ChannelName() { return channelName; }
    std::int32_t get_Version() { return version; }
    // Forgets the cached instance (tests).
    static void Forget() { s_Instance = nullptr; }
    DO2RUR_END

private:
    static inline NotificationSettings* s_Instance = nullptr;
};

// Time conversions of the scheduler. The current time comes from a seam tests replace.
class NotificationTime
{
public:
    // Seconds since 1970-01-01 00:00:00 UTC.
    using WallClock = double (*)();
    static void SetWallClock(WallClock clock);
    static double WallSeconds();
    // The current time as a UTC date.
    static System::DateTime UtcNow();
    static System::DateTime FromWallSeconds(double seconds);
    static double ToWallSeconds(System::DateTime date);
    // (when − now) in whole seconds, truncated toward zero; any date kind but UTC is local time.
    static std::int32_t SecondsUntil(System::DateTime when);
    static std::int32_t MinutesToSeconds(std::int32_t n) { return n * 60; }
    static std::int32_t HoursToSeconds(std::int32_t n) { return n * 3600; }
    static std::int32_t DaysToSeconds(std::int32_t n) { return n * 86400; }
    static std::int32_t WeeksToSeconds(std::int32_t n) { return n * 604800; }

    static constexpr std::int64_t kMaxTicks = 3155378975999999999LL;
};

class NotificationScheduler : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NotificationScheduler, ZizavEngine::NuboBehaviour)
public:
    using TokenReceivedHandler = ZizavEngine::Events::ZizavAction<System::String*, System::String*>;
    using LaunchedHandler = ZizavEngine::Events::ZizavAction<ReceivedNotification*>;
    using ReceivedHandler = ZizavEngine::Events::ZizavAction<plat::do2rur::Array<ReceivedNotification*>*>;

    static NotificationScheduler* get_Instance();
    static void EnsureInstance();

    virtual bool Initialize(bool reportReceived, std::int32_t firstRemoteId, bool numberRemote) = 0;
    virtual void PresentNow(System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo, System::String* sound) = 0;
    virtual void Schedule(std::int32_t delaySeconds, System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo,
        System::String* sound) = 0;
    virtual void ScheduleRepeating(std::int32_t delaySeconds, std::int32_t repeatSeconds, System::String* title, System::String* text, std::int32_t id,
        System::Collections::Hashtable* userInfo, System::String* sound) = 0;
    virtual bool get_IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Cancel(std::int32_t id) = 0;
    virtual void ReleaseDelivered(std::int32_t id) = 0;
    virtual void CancelAll() = 0;
    virtual void ClearDelivered() = 0;
    virtual std::int32_t GetBadgeNumber() = 0;
    virtual void SetBadgeNumber(std::int32_t count) = 0;

    void ScheduleAt(System::DateTime when, System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo, System::String* sound);
    void ScheduleRepeatingAt(System::DateTime when, std::int32_t repeatSeconds, System::String* title, System::String* text, std::int32_t id,
        System::Collections::Hashtable* userInfo, System::String* sound);

    static void add_TokenReceived(TokenReceivedHandler* handler) { ZizavEngine::Events::CombineInto(TokenReceived, handler); }
    static void remove_TokenReceived(TokenReceivedHandler* handler) { ZizavEngine::Events::RemoveFrom(TokenReceived, handler); }
    static void add_LaunchedFromNotification(LaunchedHandler* handler) { ZizavEngine::Events::CombineInto(LaunchedFromNotification, handler); }
    static void remove_LaunchedFromNotification(LaunchedHandler* handler) { ZizavEngine::Events::RemoveFrom(LaunchedFromNotification, handler); }
    static void add_NotificationsReceived(ReceivedHandler* handler) { ZizavEngine::Events::CombineInto(NotificationsReceived, handler); }
    static void remove_NotificationsReceived(ReceivedHandler* handler) { ZizavEngine::Events::RemoveFrom(NotificationsReceived, handler); }
    static bool HasTokenReceivedListeners() { return TokenReceived != nullptr; }
    static bool HasLaunchedListeners() { return LaunchedFromNotification != nullptr; }
    static bool HasReceivedListeners() { return NotificationsReceived != nullptr; }
    static void RaiseTokenReceived(System::String* kind, System::String* token);
    static void RaiseLaunchedFromNotification(ReceivedNotification* notification);
    static void RaiseNotificationsReceived(plat::do2rur::Array<ReceivedNotification*>* notifications);

    static void SetPlugin(const NotificationPlugin& plugin) { s_Plugin = plugin; }
    static const NotificationPlugin& GetPlugin() { return s_Plugin; }

    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    DO2RUR_END

protected:
    static inline NotificationScheduler* s_Instance = nullptr;
    // The three events, each null while it has no handler.
    static inline TokenReceivedHandler* TokenReceived = nullptr;
    static inline LaunchedHandler* LaunchedFromNotification = nullptr;
    static inline ReceivedHandler* NotificationsReceived = nullptr;
    static inline NotificationPlugin s_Plugin;
};

class IosNotificationScheduler : public NotificationScheduler
{
    DO2RUR_CLASS(IosNotificationScheduler, NotificationScheduler)
public:
    // The calendar units of the repeat intervals.
    static constexpr std::int32_t kEra = 2, kYear = 4, kMonth = 8, kDay = 16, kHour = 32, kMinute = 64, kSecond = 128, kWeek = 256, kQuarter = 2048;
    // Seconds after switching on at which a request whose date has passed fires.
    static constexpr std::int32_t kLateFireSeconds = 2;
    static constexpr const char* kEraWarning = "A notification repeats only once an era: its repeat is too long, seconds ";
    static constexpr const char* kUnitWarning = "A notification repeats by an unknown calendar unit ";
    static constexpr const char* kRegistrationError = "The registration for remote notifications failed: ";
    static constexpr const char* kTokenFormatError = "The notification settings name an unknown device token format ";

    DO2RUR_FIELD(Private, bool, reportReceived)
    DO2RUR_FIELD(Private, bool, remoteRegistrationPending)
    DO2RUR_FIELD(Private, std::int32_t, nextRemoteId)
    DO2RUR_FIELD(Private, bool, numberRemote)
    DO2RUR_FIELD(Private, bool, enabled)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ScheduledNotification*>*, pending)
    DO2RUR_FIELD(Private, std::int32_t, pendingCount)

    bool Initialize(bool reportReceived, std::int32_t firstRemoteId, bool numberRemote) override;
    void PresentNow(System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo, System::String* sound) override;
    void Schedule(std::int32_t delaySeconds, System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo,
        System::String* sound) override;
    void ScheduleRepeating(std::int32_t delaySeconds, std::int32_t repeatSeconds, System::String* title, System::String* text, std::int32_t id,
        System::Collections::Hashtable* userInfo, System::String* sound) override;
    bool get_IsEnabled() override { return enabled; }
    void SetEnabled(bool value) override;
    void Cancel(std::int32_t id) override;
    void ReleaseDelivered(std::int32_t id) override;
    void CancelAll() override;
    void ClearDelivered() override;
    std::int32_t GetBadgeNumber() override;
    void SetBadgeNumber(std::int32_t count) override;
    void Update();
    DO2RUR_METHOD(Update)

    // The requests held while switched off (null when none).
    std::int32_t get_PendingCount() { return pending != nullptr ? pendingCount : 0; }
    ScheduledNotification* GetPending(std::int32_t index) { return (*pending)[index]; }
    static std::string PendingFilePath();
    // The calendar unit of a repeat of that many seconds.
    static std::int32_t RepeatUnitFor(std::int32_t repeatSeconds);
    static System::DateTime NextFireDate(std::int32_t unit);
    static System::String* TokenToString(plat::do2rur::Array<std::uint8_t>* bytes);
    static System::String* TokenToHex(plat::do2rur::Array<std::uint8_t>* bytes);
    // Title and text of an alert body: before and after its first line feed.
    static void SplitAlert(System::String* text, System::String*& title, System::String*& body);
    static System::String* NormalizeSoundName(System::String* name);
    static System::Collections::Hashtable* ToStringDictionary(System::Collections::IDictionary* source);
    DO2RUR_END

private:
    void LoadPending();
    void SavePending();
    ZizavEngine::iOS::LocalNotification* CreateNotification(System::String* title, System::String* text, std::int32_t id, System::Collections::Hashtable* userInfo,
        System::String* sound);
    static ScheduledNotification* ToRecord(ZizavEngine::iOS::LocalNotification* notification, System::DateTime now);
    void RegisterForNotifications();
    static void RearmOrCancel(ZizavEngine::iOS::LocalNotification* notification);
    void AppendPending(ScheduledNotification* record);
    void ScheduleAfter(std::int32_t delaySeconds, bool repeats, std::int32_t repeatSeconds, System::String* title, System::String* text, std::int32_t id,
        System::Collections::Hashtable* userInfo, System::String* sound);
    // Reads the received notifications into the events; false when a launch ended the update.
    bool ReadReceived(plat::do2rur::Array<ReceivedNotification*>* list, std::int32_t& count);

    static bool NativeRegister(bool remote);
    static std::int32_t NativeGetBadge();
    static void NativeSetBadge(std::int32_t count);
    static void NativeRefreshBadge();
    static bool NativeWasLaunchedByLocal(std::int32_t id);
    static bool NativeWasLaunchedByRemote(System::String* text);
};
}
