/*
 * Connects the script classes for iOS notifications to the engine, with each wrapper naming an
 * engine call by its script signature and converting arguments and results to plain types. A local
 * notification obtains a native handle in its constructor, and both notification classes release
 * theirs when finalized. The static service functions either call the engine directly or, for a
 * single local notification, check the pointer and forward to the object's own method. Arrays of
 * received notifications are put together from a count call and an index call. The registration
 * function and the definitions at the end describe these types to the script runtime.
 */
#include "Scripts/Engine/NotificationServices.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/FinalizeAfter.h"

namespace ZizavEngine::iOS
{
namespace
{
// Returns its argument so that a call can follow in the same expression. Callers use the result at
// once, so they rely on the raise not returning.
template<class T>
T* Required(T* notification)
{
    if (notification == nullptr)
        plat::do2rur::RaiseNullReference();
    return notification;
}

// The interface pointer may differ from the address of the whole object, so the conversion must be
// a real cast and not a reinterpretation. Null stays null.
System::Object* AsObject(System::Collections::IDictionary* dictionary)
{
    return dictionary != nullptr ? dynamic_cast<System::Object*>(dictionary) : nullptr;
}

// The reverse of AsObject, for dictionaries that the engine hands back as plain objects.
System::Collections::IDictionary* AsDictionary(System::Object* object)
{
    return plat::do2rur::Cast<System::Collections::IDictionary>(object);
}
}

// Ticks are 100 ns units counted from year 1, while the engine counts seconds from 2001. Both fire
// date conversions use this same offset, so the setter and the getter undo each other.
const std::int64_t LocalNotification::m_NSReferenceDateTicks =
    System::DateTime::FromParts(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();

std::int32_t Device::get_generation()
{
    // The first argument is the C++ type through which icall is called, the second the signature
    // that names the engine function. The compiler does not compare the two, so a change to one
    // needs a matching change to the other.
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.iOS.Device::get_generation()");
    return icall();
}

System::IntPtr NotificationHelper::CreateLocal()
{
    DO2RUR_ICALL(void* (*)(), "ZizavEngine.iOS.NotificationHelper::CreateLocal()");
    System::IntPtr handle {};
    handle.m_value = icall();
    return handle;
}

// The handle arrives by value, so clearing the owner's field is left to the caller, as the
// finalizer does.
void NotificationHelper::DestroyLocal(System::IntPtr notification)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.iOS.NotificationHelper::DestroyLocal(System.IntPtr)");
    icall(notification.m_value);
}

void NotificationHelper::DestroyRemote(System::IntPtr notification)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.iOS.NotificationHelper::DestroyRemote(System.IntPtr)");
    icall(notification.m_value);
}

void LocalNotification::Ctor()
{
    System::Object::Ctor();
    // Instance calls such as Schedule pass the object itself to the engine, not this handle, so
    // the field has to be filled before the object is used.
    notificationWrapper = NotificationHelper::CreateLocal();
}

void LocalNotification::Finalize()
{
    FinalizeAfter(*this, [&] {
        // The field is cleared before the native object is destroyed, so a second run passes zero
        // instead of releasing the same handle twice.
        System::IntPtr handle = notificationWrapper;
        notificationWrapper = System::IntPtr {};
        NotificationHelper::DestroyLocal(handle);
    });
}

System::DateTime LocalNotification::get_fireDate()
{
    double seconds = get_fireDateImpl();
    // Converts seconds to ticks and cuts off any fraction towards zero: 1.5 seconds becomes
    // 15000000 ticks. Dates before 2001 give negative seconds and a negative tick offset.
    auto ticks = static_cast<std::int64_t>(seconds * 10000000.0);
    return System::DateTime::FromTicks(m_NSReferenceDateTicks + ticks);
}

void LocalNotification::set_fireDate(System::DateTime value)
{
    // The reference date is in UTC, so the value must be too. For example, 12:00 on 2001-01-01 in
    // a zone two hours ahead becomes 10:00 and is sent as 36000 seconds.
    System::DateTime universal = value.ToUniversalTime();
    // Subtracts as integers first: full tick counts are near 6e17, beyond what a double holds
    // exactly, while the difference is much smaller. For present-day dates a double of seconds
    // resolves about one tick, so the last tick may change on a round trip.
    double seconds = static_cast<double>(universal.get_Ticks() - m_NSReferenceDateTicks) / 10000000.0;
    set_fireDateImpl(seconds);
}

double LocalNotification::get_fireDateImpl()
{
    DO2RUR_ICALL(double (*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::get_fireDateImpl()");
    return icall(this);
}

void LocalNotification::set_fireDateImpl(double seconds)
{
    DO2RUR_ICALL(void (*)(LocalNotification*, double), "ZizavEngine.iOS.LocalNotification::set_fireDateImpl(System.Double)");
    icall(this, seconds);
}

CalendarUnit LocalNotification::get_repeatInterval()
{
    DO2RUR_ICALL(std::int32_t(*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::get_repeatInterval()");
    // The cast checks no range, so a number without a CalendarUnit name passes through as it is.
    return static_cast<CalendarUnit>(icall(this));
}

void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    DO2RUR_ICALL(void (*)(LocalNotification*, std::int32_t), "ZizavEngine.iOS.LocalNotification::set_repeatInterval(ZizavEngine.iOS.CalendarUnit)");
    icall(this, static_cast<std::int32_t>(value));
}

// Defines the getter and setter of one text property. The same token forms the function name and
// the signature string, so they cannot drift apart: alertBody yields set_alertBody and a signature
// ending in set_alertBody(System.String). Each property also needs its declarations in the class.
#define ZIZAV_NOTIFICATION_TEXT(Name)                                                                                                   \
    System::String* LocalNotification::get_##Name()                                                                                     \
    {                                                                                                                                   \
        DO2RUR_ICALL(System::String* (*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::get_" #Name "()");                    \
        return icall(this);                                                                                                             \
    }                                                                                                                                   \
    void LocalNotification::set_##Name(System::String* value)                                                                           \
    {                                                                                                                                   \
        DO2RUR_ICALL(void (*)(LocalNotification*, System::String*), "ZizavEngine.iOS.LocalNotification::set_" #Name "(System.String)"); \
        icall(this, value);                                                                                                             \
    }
ZIZAV_NOTIFICATION_TEXT(alertBody)
ZIZAV_NOTIFICATION_TEXT(alertAction)
ZIZAV_NOTIFICATION_TEXT(soundName)
#undef ZIZAV_NOTIFICATION_TEXT

void LocalNotification::set_applicationIconBadgeNumber(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(LocalNotification*, std::int32_t), "ZizavEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)");
    icall(this, value);
}

System::String* LocalNotification::get_defaultSoundName()
{
    // A static call, so no object is passed, unlike the other text getters.
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.iOS.LocalNotification::get_defaultSoundName()");
    return icall();
}

System::Collections::IDictionary* LocalNotification::get_userInfo()
{
    DO2RUR_ICALL(System::Object * (*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::get_userInfo()");
    return AsDictionary(icall(this));
}

void LocalNotification::set_userInfo(System::Collections::IDictionary* value)
{
    DO2RUR_ICALL(void (*)(LocalNotification*, System::Object*), "ZizavEngine.iOS.LocalNotification::set_userInfo(System.Collections.IDictionary)");
    // The signature names the dictionary interface, but the function type takes an object pointer,
    // so the value is converted before it crosses.
    icall(this, AsObject(value));
}

bool LocalNotification::get_hasAction()
{
    DO2RUR_ICALL(std::int32_t(*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::get_hasAction()");
    // Any non-zero answer counts as true, while the setter sends exactly 1 or 0.
    return icall(this) != 0;
}

void LocalNotification::set_hasAction(bool value)
{
    DO2RUR_ICALL(void (*)(LocalNotification*, std::int32_t), "ZizavEngine.iOS.LocalNotification::set_hasAction(System.Boolean)");
    icall(this, value ? 1 : 0);
}

// Defines an instance method with no arguments and no result. The static functions of
// NotificationServices reach the engine through the methods made here.
#define ZIZAV_NOTIFICATION_ACTION(Name)                                                               \
    void LocalNotification::Name()                                                                    \
    {                                                                                                 \
        DO2RUR_ICALL(void (*)(LocalNotification*), "ZizavEngine.iOS.LocalNotification::" #Name "()"); \
        icall(this);                                                                                  \
    }
ZIZAV_NOTIFICATION_ACTION(Schedule)
ZIZAV_NOTIFICATION_ACTION(PresentNow)
ZIZAV_NOTIFICATION_ACTION(Cancel)
#undef ZIZAV_NOTIFICATION_ACTION

void RemoteNotification::Finalize()
{
    FinalizeAfter(*this, [&] {
        // Copies and clears the handle in the same order as the local finalizer, but releases it
        // through DestroyRemote, the engine call for this kind. This class's constructor creates
        // no handle of its own.
        System::IntPtr handle = notificationWrapper;
        notificationWrapper = System::IntPtr {};
        NotificationHelper::DestroyRemote(handle);
    });
}

System::String* RemoteNotification::get_alertBody()
{
    DO2RUR_ICALL(System::String * (*)(RemoteNotification*), "ZizavEngine.iOS.RemoteNotification::get_alertBody()");
    return icall(this);
}

System::String* RemoteNotification::get_soundName()
{
    DO2RUR_ICALL(System::String * (*)(RemoteNotification*), "ZizavEngine.iOS.RemoteNotification::get_soundName()");
    return icall(this);
}

System::Collections::IDictionary* RemoteNotification::get_userInfo()
{
    DO2RUR_ICALL(System::Object * (*)(RemoteNotification*), "ZizavEngine.iOS.RemoteNotification::get_userInfo()");
    // The engine's object is converted to the dictionary interface here too, as for local
    // notifications.
    return AsDictionary(icall(this));
}

// Defines a static function that passes on the engine's result. The return statement also compiles
// for void, since C++ lets a void function return a void expression. A Result type with a bare
// comma, such as a template with two arguments, would be split by the preprocessor.
#define ZIZAV_SERVICES_STATIC(Result, Name)                                              \
    Result NotificationServices::Name()                                                  \
    {                                                                                    \
        DO2RUR_ICALL(Result (*)(), "ZizavEngine.iOS.NotificationServices::" #Name "()"); \
        return icall();                                                                  \
    }
ZIZAV_SERVICES_STATIC(std::int32_t, get_localNotificationCount)
ZIZAV_SERVICES_STATIC(std::int32_t, get_remoteNotificationCount)
ZIZAV_SERVICES_STATIC(void, ClearLocalNotifications)
ZIZAV_SERVICES_STATIC(void, ClearRemoteNotifications)
ZIZAV_SERVICES_STATIC(void, CancelAllLocalNotifications)
ZIZAV_SERVICES_STATIC(void, UnregisterForRemoteNotifications)
ZIZAV_SERVICES_STATIC(System::String*, get_registrationError)
ZIZAV_SERVICES_STATIC(plat::do2rur::Array<std::uint8_t>*, get_deviceToken)
ZIZAV_SERVICES_STATIC(plat::do2rur::Array<LocalNotification*>*, get_scheduledLocalNotifications)
#undef ZIZAV_SERVICES_STATIC

void NotificationServices::Internal_RegisterImpl(NotificationType notificationTypes, bool registerForRemote)
{
    DO2RUR_ICALL(void (*)(std::int32_t, std::int32_t),
        "ZizavEngine.iOS.NotificationServices::Internal_RegisterImpl(ZizavEngine.iOS.NotificationType,System.Boolean)");
    // The types cross as one combined number: Badge and Alert together are 1 + 4 = 5.
    icall(static_cast<std::int32_t>(notificationTypes), registerForRemote ? 1 : 0);
}

void NotificationServices::RegisterForNotifications(NotificationType notificationTypes, bool registerForRemote)
{
    Internal_RegisterImpl(notificationTypes, registerForRemote);
}

void NotificationServices::ScheduleLocalNotification(LocalNotification* notification)
{
    // The null check comes first, so a null argument raises the script error here and does not
    // reach the engine as the object of the call. Presenting and cancelling work the same way.
    Required(notification)->Schedule();
}

void NotificationServices::PresentLocalNotificationNow(LocalNotification* notification)
{
    Required(notification)->PresentNow();
}

void NotificationServices::CancelLocalNotification(LocalNotification* notification)
{
    Required(notification)->Cancel();
}

LocalNotification* NotificationServices::GetLocalNotificationImpl(std::int32_t index)
{
    // The index is passed on without a range check; get_localNotifications keeps it from 0 to
    // count - 1.
    DO2RUR_ICALL(LocalNotification * (*)(std::int32_t), "ZizavEngine.iOS.NotificationServices::GetLocalNotificationImpl(System.Int32)");
    return icall(index);
}

RemoteNotification* NotificationServices::GetRemoteNotificationImpl(std::int32_t index)
{
    DO2RUR_ICALL(RemoteNotification * (*)(std::int32_t), "ZizavEngine.iOS.NotificationServices::GetRemoteNotificationImpl(System.Int32)");
    return icall(index);
}

plat::do2rur::Array<LocalNotification*>* NotificationServices::get_localNotifications()
{
    // The count is read once and sets both the array size and the loop bound, so the received list
    // must not change until the loop ends. A count of 3 asks for indexes 0, 1 and 2; a count of 0
    // skips the loop.
    std::int32_t count = get_localNotificationCount();
    auto* notifications = plat::do2rur::NewArray<LocalNotification*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*notifications)[i] = GetLocalNotificationImpl(i);
    return notifications;
}

plat::do2rur::Array<RemoteNotification*>* NotificationServices::get_remoteNotifications()
{
    // Remote notifications have their own count and index calls; mixing them with the local ones
    // would pair a count with the wrong list.
    std::int32_t count = get_remoteNotificationCount();
    auto* notifications = plat::do2rur::NewArray<RemoteNotification*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*notifications)[i] = GetRemoteNotificationImpl(i);
    return notifications;
}

void RegisterNotificationScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // These names and numbers repeat the enum declarations in the header by hand, so a value added
    // or changed there must be changed here as well.
    a.Enum<CalendarUnit>("ZizavEngine.iOS", "CalendarUnit",
        {{"Era", 2}, {"Year", 4}, {"Month", 8}, {"Day", 16}, {"Hour", 32}, {"Minute", 64}, {"Second", 128}, {"Week", 256}, {"Weekday", 512},
            {"WeekdayOrdinal", 1024}, {"Quarter", 2048}});
    a.Enum<NotificationType>("ZizavEngine.iOS", "NotificationType", {{"None", 0}, {"Badge", 1}, {"Sound", 2}, {"Alert", 4}});
    a.Reg<Device>().Reg<NotificationHelper>().Reg<LocalNotification>().Reg<RemoteNotification>().Reg<NotificationServices>();
}
}

// These definitions sit outside the namespace and therefore use fully qualified names. The two
// classes marked finalizable are the ones that override Finalize and hold a native handle; the
// other three hold none.
DO2RUR_DEFINE(ZizavEngine::iOS::Device, "ZizavEngine.CoreModule.dll", "ZizavEngine.iOS", "Device")
DO2RUR_DEFINE(ZizavEngine::iOS::NotificationHelper, "ZizavEngine.CoreModule.dll", "ZizavEngine.iOS", "NotificationHelper")
DO2RUR_DEFINE(ZizavEngine::iOS::LocalNotification, "ZizavEngine.CoreModule.dll", "ZizavEngine.iOS", "LocalNotification", .finalizable())
DO2RUR_DEFINE(ZizavEngine::iOS::RemoteNotification, "ZizavEngine.CoreModule.dll", "ZizavEngine.iOS", "RemoteNotification", .finalizable())
DO2RUR_DEFINE(ZizavEngine::iOS::NotificationServices, "ZizavEngine.CoreModule.dll", "ZizavEngine.iOS", "NotificationServices")
