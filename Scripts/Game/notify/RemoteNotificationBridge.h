#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// The script side of the notifications plug-in: one registration for remote notifications at a
// time, whose answers (the device token, incoming payloads, a failure) the plug-in may give on
// any thread; they reach the game's callbacks on the main thread through the dispatcher, which
// runs queued work in its frame update in arrival order.
namespace Cobblecart
{
using DispatchAction = ZizavEngine::Events::ZizavAction<>;
using DispatcherEvent = ZizavEngine::Events::ZizavAction<>;
using RegistrationSucceeded = ZizavEngine::Events::ZizavAction<System::String*, bool>;
using NotificationReceived = ZizavEngine::Events::ZizavAction<System::String*>;
using RegistrationFailed = ZizavEngine::Events::ZizavAction<std::int32_t, System::String*>;

class MainThreadDispatcher : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MainThreadDispatcher, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<DispatchAction*>*, queue)
    DO2RUR_FIELD(Private, std::int32_t, queueCount)
    DO2RUR_FIELD(Public, bool, paused)
    DO2RUR_FIELD(Private, DispatcherEvent*, Resumed)
    DO2RUR_FIELD(Private, DispatcherEvent*, Stopping)

    void Ctor() { queue = plat::do2rur::NewArray<DispatchAction*>(8); }
    DO2RUR_METHOD(Ctor)
    static MainThreadDispatcher* get_Instance();
    static MainThreadDispatcher* EnsureInstance();
    // Any thread may queue work.
    void Enqueue(DispatchAction* action);
    void Update();
    DO2RUR_METHOD(Update)
    void OnApplicationPause(bool pause);
    DO2RUR_METHOD(OnApplicationPause)
    void OnApplicationFocus(bool focus);
    DO2RUR_METHOD(OnApplicationFocus)
    void OnApplicationQuit();
    DO2RUR_METHOD(OnApplicationQuit)
    void add_Resumed(DispatcherEvent* handler) { ZizavEngine::Events::CombineInto(Resumed, handler); }
    void remove_Resumed(DispatcherEvent* handler) { ZizavEngine::Events::RemoveFrom(Resumed, handler); }
    void add_Stopping(DispatcherEvent* handler) { ZizavEngine::Events::CombineInto(Stopping, handler); }
    void remove_Stopping(DispatcherEvent* handler) { ZizavEngine::Events::RemoveFrom(Stopping, handler); }
    std::int32_t get_QueuedCount();
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline MainThreadDispatcher* s_Instance = nullptr;
};

// One callback and the arguments it was given when the native call arrived.
class NotificationClosure : public System::Object
{
    DO2RUR_CLASS(NotificationClosure, System::Object)
public:
    DO2RUR_FIELD(Public, RegistrationSucceeded*, onRegistered)
    DO2RUR_FIELD(Public, RegistrationFailed*, onFailed)
    DO2RUR_FIELD(Public, NotificationReceived*, onNotification)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, bool, granted)
    DO2RUR_FIELD(Public, std::int32_t, code)
    void Run();
    DO2RUR_END
};

// What the bridge calls of the plug-in; the application shell installs the plug-in's own.
struct NotificationPluginCalls
{
    using TokenCallback = void (*)(const char* token, std::uint8_t granted);
    using ErrorCallback = void (*)(const char* message);
    using NotificationCallback = void (*)(const char* json);
    void (*setCallbacks)(TokenCallback, ErrorCallback, NotificationCallback) = nullptr;
    void (*tryRegister)() = nullptr;
};

class RemoteNotificationBridge
{
public:
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kRegistering = 1;
    static constexpr std::int32_t kTokenReceived = 2;

    static void Register(RegistrationSucceeded* onRegistered, NotificationReceived* onNotification, RegistrationFailed* onFailed);
    static void OnNativeToken(System::String* token, bool granted);
    static void OnNativeError(System::String* message);
    static void OnNativeNotification(System::String* payload);
    static const char* get_PlatformName();
    static std::int32_t get_State() { return s_State; }

    static void SetPlugin(const NotificationPluginCalls& calls) { s_Plugin = calls; }
    // Back to idle with nothing stored (tests; the plug-in keeps its callbacks).
    static void Reset();

    // The entries the plug-in calls: UTF-8 texts it allocated, which they free.
    static void NativeToken(const char* token, std::uint8_t granted);
    static void NativeError(const char* message);
    static void NativeNotification(const char* json);

private:
    static void Queue(NotificationClosure* closure);
    // Static data is a root of the collector.
    static inline RegistrationSucceeded* s_OnRegistered = nullptr;
    static inline RegistrationFailed* s_OnFailed = nullptr;
    static inline NotificationReceived* s_OnNotification = nullptr;
    static inline std::int32_t s_State = kIdle;
    static inline System::String* s_Token = nullptr;
    static inline bool s_Granted = false;
    static inline bool s_CallbacksInstalled = false;
    static inline NotificationPluginCalls s_Plugin;
};
}
