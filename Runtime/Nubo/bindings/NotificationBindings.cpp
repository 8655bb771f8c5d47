// The native side of the script API's local and remote notifications: thin forwarders to the
// received notifications, the application's schedule and its remote registration. Main thread
// only.
#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Script.h"
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/bindings/ScriptDictionaries.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace
{
using plat::ui::LocalNotification;

// What a script LocalNotification's native handle points to: its own copy.
struct NativeLocalNotification
{
    // Held by value, so a change made through one script object does not reach the schedule or
    // another object.
    LocalNotification notification;
};

// Finds the handle by position: it must be the first instance field of the script class. A field
// placed before it there would make this read and write the wrong memory. The reference lets
// callers store a handle as well as read one. The object must not be null.
void*& HandleSlot(ScriptingObjectPtr self)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// Gives the native object behind a script object. The slot carries no type, so T must be the type
// that was stored in it; a local and a remote notification must not be mixed up. The null test on
// self comes first because HandleSlot reads through it.
template<class T>
T& Self(ScriptingObjectPtr self)
{
    if (self == nullptr || HandleSlot(self) == nullptr)
        Scripting::RaiseArgumentNullException("_zizav_self");
    return *static_cast<T*>(HandleSlot(self));
}

// The reference points into the handle's own object, so it ends when the handle is destroyed and
// must not be kept beyond the call.
LocalNotification& LocalOf(ScriptingObjectPtr self)
{
    return Self<NativeLocalNotification>(self).notification;
}

// Passes the length along, so a zero byte inside the text does not cut it short.
ScriptingStringPtr NewText(const std::string& text)
{
    return scripting_string_new_len(text.data(), static_cast<int32_t>(text.size()));
}

// Keeps absent apart from empty: no value becomes null, while an empty text becomes an empty
// script string. TextOf is the reverse, so both survive a round trip.
ScriptingStringPtr OptionalText(const std::optional<std::string>& text)
{
    return text ? NewText(*text) : nullptr;
}

std::optional<std::string> TextOf(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::nullopt;
    return text->ToUtf8();
}

// Raises when the class cannot be found, so callers use the result without a test of their own.
ScriptingClassPtr NotificationClass(const char* name)
{
    ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine.iOS", name);
    if (klass == nullptr)
        Scripting::RaiseInvalidOperationException("ZizavEngine.iOS.%s is not registered", name);
    return klass;
}

// A script LocalNotification made without its constructor, around a copy.
ScriptingObjectPtr NewLocalScriptObject(const LocalNotification& notification)
{
    // The steps that can raise, finding the class and making the object, come before the native
    // allocation, so a raise there leaves no copy behind.
    ScriptingObjectPtr object = scripting_object_new(NotificationClass("LocalNotification"));
    // From here the script object owns the copy, and finalizing it gives the copy back. No
    // constructor has run, so there is no earlier handle in the slot to release.
    HandleSlot(object) = new NativeLocalNotification {notification};
    return object;
}

// NotificationHelper

void* NotificationHelper_CreateLocal()
{
    // The caller owns the result and must return it through DestroyLocal.
    return new NativeLocalNotification();
}

void NotificationHelper_DestroyLocal(void* handle)
{
    // A null handle is accepted, since deleting null does nothing. The cast must name the type
    // that was allocated, which is why remote handles have their own function.
    delete static_cast<NativeLocalNotification*>(handle);
}

void NotificationHelper_DestroyRemote(void* handle)
{
    delete static_cast<NativeRemoteNotification*>(handle);
}

// LocalNotification

double LocalNotification_get_fireDateImpl(ScriptingObjectPtr self)
{
    // An unset date and a date set to 0.0 both read as 0.0 here; only the platform copy keeps them
    // apart.
    return LocalOf(self).fireDate.value_or(0.0);
}

void LocalNotification_set_fireDateImpl(ScriptingObjectPtr self, double seconds)
{
    LocalOf(self).fireDate = seconds;
}

int32_t LocalNotification_get_repeatInterval(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(LocalOf(self).repeatInterval);
}

void LocalNotification_set_repeatInterval(ScriptingObjectPtr self, int32_t unit)
{
    // The unit crosses as its bits, signed on the script side and unsigned in the platform copy;
    // the getter casts it back.
    LocalOf(self).repeatInterval = static_cast<uint32_t>(unit);
}

// Makes the getter and setter for one optional text. Name serves as the field name and as the end
// of both function names, so it must be spelt like the field. The setter resolves the handle
// before converting the text, so an object without a handle raises whatever the value is.
#define NOTIFICATION_TEXT(Name)                                                          \
    ScriptingStringPtr LocalNotification_get_##Name(ScriptingObjectPtr self)             \
    {                                                                                    \
        return OptionalText(LocalOf(self).Name);                                         \
    }                                                                                    \
    void LocalNotification_set_##Name(ScriptingObjectPtr self, ScriptingStringPtr value) \
    {                                                                                    \
        LocalNotification& notification = LocalOf(self);                                 \
        notification.Name = TextOf(value);                                               \
    }
NOTIFICATION_TEXT(alertBody)
NOTIFICATION_TEXT(alertAction)
NOTIFICATION_TEXT(soundName)
#undef NOTIFICATION_TEXT

void LocalNotification_set_applicationIconBadgeNumber(ScriptingObjectPtr self, int32_t number)
{
    LocalOf(self).applicationIconBadgeNumber = number;
}

int32_t LocalNotification_get_hasAction(ScriptingObjectPtr self)
{
    // Booleans cross as 32-bit integers: 0 or 1 on the way out, while on the way in any value
    // other than 0 counts as true.
    return LocalOf(self).hasAction ? 1 : 0;
}

void LocalNotification_set_hasAction(ScriptingObjectPtr self, int32_t value)
{
    LocalOf(self).hasAction = value != 0;
}

ScriptingStringPtr LocalNotification_get_defaultSoundName()
{
    return scripting_string_new(plat::ui::kLocalNotificationDefaultSoundName);
}

ScriptingObjectPtr LocalNotification_get_userInfo(ScriptingObjectPtr self)
{
    // Builds a new table on each read. Changing that table does not alter the notification until
    // it is passed to the setter.
    return PlatformDictionaryToScript(LocalOf(self).userInfo);
}

// A null dictionary clears the user info.
void LocalNotification_set_userInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    LocalNotification& notification = LocalOf(self);
    // The conversion finishes before the assignment. When it raises on a key or value it cannot
    // convert, the previous user info is still in place.
    notification.userInfo = ScriptDictionaryToPlatform(dictionary);
}

void LocalNotification_Schedule(ScriptingObjectPtr self)
{
    // The schedule stores its own copy, so later changes to this object take effect only when it
    // is scheduled again.
    plat::notifications::LocalNotificationSchedule::Shared().Schedule(LocalOf(self));
}

void LocalNotification_PresentNow(ScriptingObjectPtr self)
{
    plat::notifications::LocalNotificationSchedule::Shared().PresentNow(LocalOf(self));
}

void LocalNotification_Cancel(ScriptingObjectPtr self)
{
    // No identifier is kept on this side; the whole notification is handed over for the schedule
    // to find its entry.
    plat::notifications::LocalNotificationSchedule::Shared().Cancel(LocalOf(self));
}

// RemoteNotification

ScriptingStringPtr RemoteNotification_get_alertBody(ScriptingObjectPtr self)
{
    // This text is a plain string, not an optional one, so a payload without it reads as an empty
    // string, where a local notification would give null.
    const EngineString& text = Self<NativeRemoteNotification>(self).alertBody;
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

ScriptingStringPtr RemoteNotification_get_soundName(ScriptingObjectPtr self)
{
    const EngineString& text = Self<NativeRemoteNotification>(self).soundName;
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

ScriptingObjectPtr RemoteNotification_get_userInfo(ScriptingObjectPtr self)
{
    return PlatformDictionaryToScript(Self<NativeRemoteNotification>(self).userInfo);
}

// NotificationServices

int32_t NotificationServices_get_localNotificationCount()
{
    return static_cast<int32_t>(GetReceivedNotifications().GetReceivedLocalNotificationCount());
}

int32_t NotificationServices_get_remoteNotificationCount()
{
    return static_cast<int32_t>(GetReceivedNotifications().GetReceivedRemoteNotificationCount());
}

// An index outside the received list raises rather than reading past it.
ScriptingObjectPtr GetReceivedLocalNotification(int32_t index)
{
    LocalNotification copy;
    // The sign is tested before the cast, because -1 as a size_t would be a huge index. The upper
    // bound is left to the copying call, whose false result means there is no such entry, so the
    // check and the copy are one step.
    if (index < 0 || !GetReceivedNotifications().CopyLocalNotification(static_cast<size_t>(index), copy))
        Scripting::RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    // The script object gets a further copy of its own and stays valid after the received list is
    // cleared.
    return NewLocalScriptObject(copy);
}

ScriptingObjectPtr GetReceivedRemoteNotification(int32_t index)
{
    NativeRemoteNotification copy;
    if (index < 0 || !GetReceivedNotifications().CopyRemoteNotification(static_cast<size_t>(index), copy))
        Scripting::RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    // As with local objects, the class and the object come first and the native allocation last.
    ScriptingObjectPtr object = scripting_object_new(NotificationClass("RemoteNotification"));
    // The local copy is not used again, so it is moved rather than copied; the new object belongs
    // to the script object and goes back through DestroyRemote.
    HandleSlot(object) = new NativeRemoteNotification(std::move(copy));
    return object;
}

void NotificationServices_ClearLocalNotifications()
{
    GetReceivedNotifications().ClearReceivedLocalNotifications();
}

void NotificationServices_ClearRemoteNotifications()
{
    GetReceivedNotifications().ClearReceivedRemoteNotifications();
}

void NotificationServices_Internal_RegisterImpl(int32_t types, int32_t registerForRemote)
{
    // The types pass through unchanged as a bit set, so 7 asks for the three lowest bits.
    GetReceivedNotifications().RegisterForNotifications(static_cast<uint32_t>(types), registerForRemote != 0);
}

void NotificationServices_CancelAllLocalNotifications()
{
    plat::notifications::LocalNotificationSchedule::Shared().CancelAll();
}

void NotificationServices_UnregisterForRemoteNotifications()
{
    GetReceivedNotifications().UnregisterForRemoteNotifications();
}

ScriptingStringPtr NotificationServices_get_registrationError()
{
    const char* error = GetReceivedNotifications().GetRemoteNotificationRegistrationError();
    // Null tells scripts that no error is recorded, which is different from an empty text.
    return error != nullptr ? scripting_string_new(error) : nullptr;
}

ScriptingArrayPtr GetRemoteNotificationDeviceToken()
{
    const std::vector<uint8_t>* token = GetReceivedNotifications().GetDeviceToken();
    // Without a token scripts get null, not an empty array.
    if (token == nullptr)
        return nullptr;
    auto* bytes = plat::do2rur::NewArray<uint8_t>(static_cast<int32_t>(token->size()));
    // The bytes are copied into a new script array, so scripts cannot change the stored token and
    // a later registration does not alter an array already given out.
    std::memcpy(bytes->Data(), token->data(), token->size());
    return bytes->AsObject();
}

ScriptingArrayPtr GetScheduledLocalNotifications()
{
    // A reference to the live list, not a snapshot. The loop below relies on nothing being
    // scheduled or cancelled while it runs.
    const std::vector<LocalNotification>& scheduled = plat::notifications::LocalNotificationSchedule::Shared().Scheduled();
    ScriptingClassPtr klass = NotificationClass("LocalNotification");
    // The elements are object references, so their size is that of a pointer. An empty schedule
    // gives an empty array, not null.
    ScriptingArrayPtr array = scripting_array_new(klass, static_cast<int32_t>(sizeof(void*)), scheduled.size());
    for (size_t i = 0; i < scheduled.size(); ++i)
        scripting_array_set_ref(array, i, NewLocalScriptObject(scheduled[i]));
    return array;
}

// Builds the script name and the function name from the same two words: (LocalNotification,
// Cancel) gives "ZizavEngine.iOS.LocalNotification::Cancel" and LocalNotification_Cancel. A
// misspelt word therefore fails to compile, but a wrong signature does not, because the cast hides
// it.
#define NOTIFICATION_CALL(Class, Name)                                                       \
    {                                                                                        \
        "ZizavEngine.iOS." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name) \
    }
// The calls whose native side goes by the platform layer's own name.
#define NAMED_CALL(Class, Name, Function)                                              \
    {                                                                                  \
        "ZizavEngine.iOS." #Class "::" #Name, reinterpret_cast<const void*>(&Function) \
    }
// A function that scripts should reach needs a row here; defining it above is not enough.
const InternalCall kNotificationCalls[] = {
    NOTIFICATION_CALL(NotificationHelper, CreateLocal),
    NOTIFICATION_CALL(NotificationHelper, DestroyLocal),
    NOTIFICATION_CALL(NotificationHelper, DestroyRemote),
    NOTIFICATION_CALL(LocalNotification, get_fireDateImpl),
    NOTIFICATION_CALL(LocalNotification, set_fireDateImpl),
    NOTIFICATION_CALL(LocalNotification, get_repeatInterval),
    NOTIFICATION_CALL(LocalNotification, set_repeatInterval),
    NOTIFICATION_CALL(LocalNotification, get_alertBody),
    NOTIFICATION_CALL(LocalNotification, set_alertBody),
    NOTIFICATION_CALL(LocalNotification, get_alertAction),
    NOTIFICATION_CALL(LocalNotification, set_alertAction),
    NOTIFICATION_CALL(LocalNotification, get_soundName),
    NOTIFICATION_CALL(LocalNotification, set_soundName),
    NOTIFICATION_CALL(LocalNotification, set_applicationIconBadgeNumber),
    NOTIFICATION_CALL(LocalNotification, get_hasAction),
    NOTIFICATION_CALL(LocalNotification, set_hasAction),
    NOTIFICATION_CALL(LocalNotification, get_defaultSoundName),
    NOTIFICATION_CALL(LocalNotification, get_userInfo),
    NOTIFICATION_CALL(LocalNotification, set_userInfo),
    NOTIFICATION_CALL(LocalNotification, Schedule),
    NOTIFICATION_CALL(LocalNotification, PresentNow),
    NOTIFICATION_CALL(LocalNotification, Cancel),
    NOTIFICATION_CALL(RemoteNotification, get_alertBody),
    NOTIFICATION_CALL(RemoteNotification, get_soundName),
    NOTIFICATION_CALL(RemoteNotification, get_userInfo),
    NOTIFICATION_CALL(NotificationServices, get_localNotificationCount),
    NOTIFICATION_CALL(NotificationServices, get_remoteNotificationCount),
    NAMED_CALL(NotificationServices, GetLocalNotificationImpl, GetReceivedLocalNotification),
    NAMED_CALL(NotificationServices, GetRemoteNotificationImpl, GetReceivedRemoteNotification),
    NOTIFICATION_CALL(NotificationServices, ClearLocalNotifications),
    NOTIFICATION_CALL(NotificationServices, ClearRemoteNotifications),
    NOTIFICATION_CALL(NotificationServices, Internal_RegisterImpl),
    NOTIFICATION_CALL(NotificationServices, CancelAllLocalNotifications),
    NOTIFICATION_CALL(NotificationServices, UnregisterForRemoteNotifications),
    NOTIFICATION_CALL(NotificationServices, get_registrationError),
    NAMED_CALL(NotificationServices, get_deviceToken, GetRemoteNotificationDeviceToken),
    NAMED_CALL(NotificationServices, get_scheduledLocalNotifications, GetScheduledLocalNotifications),
};
#undef NOTIFICATION_CALL
#undef NAMED_CALL
}

void RegisterNotificationInternalCalls()
{
    // The whole array is passed, so a new row needs no change here.
    AddInternalCalls(kNotificationCalls);
}
