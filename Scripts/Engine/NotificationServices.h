#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.iOS: local notifications scripts build, schedule, present and cancel; the
// registration for remote notifications; the notifications the app received; the device
// generation. Each notification object owns its native handle (a copy of its own) and gives it
// back in its finalizer, which runs when the collector frees the object (or when called, once:
// it clears the handle). Booleans cross to the engine as 32-bit 0 or 1; dates as seconds since
// 2001-01-01 00:00:00 UTC.
namespace ZizavEngine::iOS
{
// The platform's calendar units, the repeat intervals of local notifications.
enum class CalendarUnit : std::int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};

// The platform's notification types, a bit set.
enum class NotificationType : std::int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};

class Device : public System::Object
{
    DO2RUR_CLASS(Device, System::Object)
public:
    static std::int32_t get_generation();
    DO2RUR_METHOD(get_generation)
    DO2RUR_END
};

class NotificationHelper : public System::Object
{
    DO2RUR_CLASS(NotificationHelper, System::Object)
public:
    static System::IntPtr CreateLocal();
    DO2RUR_METHOD(CreateLocal)
    // Zero is accepted.
    static void DestroyLocal(System::IntPtr notification);
    DO2RUR_METHOD(DestroyLocal)
    static void DestroyRemote(System::IntPtr notification);
    DO2RUR_METHOD(DestroyRemote)
    DO2RUR_END
};

class LocalNotification : public System::Object
{
    DO2RUR_CLASS(LocalNotification, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Finalize() override;

    // The fire date as a UTC date; 2001-01-01 00:00:00 when none is set.
    System::DateTime get_fireDate();
    DO2RUR_METHOD(get_fireDate)
    // Any date; a local or unspecified one goes through the current time zone.
    void set_fireDate(System::DateTime value);
    DO2RUR_METHOD(set_fireDate)
    double get_fireDateImpl();
    DO2RUR_METHOD(get_fireDateImpl)
    void set_fireDateImpl(double seconds);
    DO2RUR_METHOD(set_fireDateImpl)
    CalendarUnit get_repeatInterval();
    DO2RUR_METHOD(get_repeatInterval)
    void set_repeatInterval(CalendarUnit value);
    DO2RUR_METHOD(set_repeatInterval)
    // The texts are null when absent; setting null clears them.
    System::String* get_alertBody();
    DO2RUR_METHOD(get_alertBody)
    void set_alertBody(System::String* value);
    DO2RUR_METHOD(set_alertBody)
    System::String* get_alertAction();
    DO2RUR_METHOD(get_alertAction)
    void set_alertAction(System::String* value);
    DO2RUR_METHOD(set_alertAction)
    System::String* get_soundName();
    DO2RUR_METHOD(get_soundName)
    void set_soundName(System::String* value);
    DO2RUR_METHOD(set_soundName)
    void set_applicationIconBadgeNumber(std::int32_t value);
    DO2RUR_METHOD(set_applicationIconBadgeNumber)
    static System::String* get_defaultSoundName();
    DO2RUR_METHOD(get_defaultSoundName)
    // A new table each time; keys are strings.
    System::Collections::IDictionary* get_userInfo();
    DO2RUR_METHOD(get_userInfo)
    void set_userInfo(System::Collections::IDictionary* value);
    DO2RUR_METHOD(set_userInfo)
    bool get_hasAction();
    DO2RUR_METHOD(get_hasAction)
    void set_hasAction(bool value);
    DO2RUR_METHOD(set_hasAction)
    void Schedule();
    DO2RUR_METHOD(Schedule)
    void PresentNow();
    DO2RUR_METHOD(PresentNow)
    void Cancel();
    DO2RUR_METHOD(Cancel)

    // The tick count of 2001-01-01 00:00:00 UTC.
    static const std::int64_t m_NSReferenceDateTicks;

    DO2RUR_FIELD(Private, System::IntPtr, notificationWrapper)
    DO2RUR_END
};

class RemoteNotification : public System::Object
{
    DO2RUR_CLASS(RemoteNotification, System::Object)
public:
    void Ctor() {}
    DO2RUR_METHOD(Ctor)
    void Finalize() override;
    // "" when the payload had none.
    System::String* get_alertBody();
    DO2RUR_METHOD(get_alertBody)
    System::String* get_soundName();
    DO2RUR_METHOD(get_soundName)
    System::Collections::IDictionary* get_userInfo();
    DO2RUR_METHOD(get_userInfo)

    DO2RUR_FIELD(Private, System::IntPtr, notificationWrapper)
    DO2RUR_END
};

class NotificationServices : public System::Object
{
    DO2RUR_CLASS(NotificationServices, System::Object)
public:
    static std::int32_t get_localNotificationCount();
    DO2RUR_METHOD(get_localNotificationCount)
    static std::int32_t get_remoteNotificationCount();
    DO2RUR_METHOD(get_remoteNotificationCount)
    static void ClearLocalNotifications();
    DO2RUR_METHOD(ClearLocalNotifications)
    static void ClearRemoteNotifications();
    DO2RUR_METHOD(ClearRemoteNotifications)
    static void Internal_RegisterImpl(NotificationType notificationTypes, bool registerForRemote);
    DO2RUR_METHOD(Internal_RegisterImpl)
    static void RegisterForNotifications(NotificationType notificationTypes, bool registerForRemote);
    DO2RUR_METHOD(RegisterForNotifications)
    static void ScheduleLocalNotification(LocalNotification* notification);
    DO2RUR_METHOD(ScheduleLocalNotification)
    static void PresentLocalNotificationNow(LocalNotification* notification);
    DO2RUR_METHOD(PresentLocalNotificationNow)
    static void CancelLocalNotification(LocalNotification* notification);
    DO2RUR_METHOD(CancelLocalNotification)
    static void CancelAllLocalNotifications();
    DO2RUR_METHOD(CancelAllLocalNotifications)
    static void UnregisterForRemoteNotifications();
    DO2RUR_METHOD(UnregisterForRemoteNotifications)
    // Null when there is none.
    static System::String* get_registrationError();
    DO2RUR_METHOD(get_registrationError)
    // Null before a token arrived.
    static plat::do2rur::Array<std::uint8_t>* get_deviceToken();
    DO2RUR_METHOD(get_deviceToken)
    static LocalNotification* GetLocalNotificationImpl(std::int32_t index);
    DO2RUR_METHOD(GetLocalNotificationImpl)
    static RemoteNotification* GetRemoteNotificationImpl(std::int32_t index);
    DO2RUR_METHOD(GetRemoteNotificationImpl)
    static plat::do2rur::Array<LocalNotification*>* get_scheduledLocalNotifications();
    DO2RUR_METHOD(get_scheduledLocalNotifications)
    // New objects with their own copies each call; empty, not null, when none was received.
    static plat::do2rur::Array<LocalNotification*>* get_localNotifications();
    DO2RUR_METHOD(get_localNotifications)
    static plat::do2rur::Array<RemoteNotification*>* get_remoteNotifications();
    DO2RUR_METHOD(get_remoteNotifications)
    DO2RUR_END
};

void RegisterNotificationScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
