/*
 * Takes a remote notification registration from the game and brings the plug-in's answers back to
 * its callbacks. A native entry attaches its thread, turns the text into a script string and
 * passes it to the matching OnNative method. That method updates the static registration state at
 * once, on the calling thread, and packs the callback with its arguments into a closure. The
 * dispatcher's Update later invokes the closure, so the state can be ahead of what the game has
 * been told. Register has to come first, since it creates the dispatcher, and without a dispatcher
 * closures are dropped.
 */
#include "Scripts/Game/notify/RemoteNotificationBridge.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cstdlib>

namespace Cobblecart
{
namespace
{
constexpr const char* kDispatcherObject = "MainThreadDispatcher";
constexpr const char* kBusyMessage = "A registration for remote notifications is already running";
constexpr const char* kPlatformName = "Linux";

// Converts the plug-in's text on whatever thread called, attached to the script runtime for
// the call, and frees it.
class NotifyThreadScope
{
public:
    // m_Attached stays null when the thread already belonged to the runtime, so the destructor
    // detaches only a thread that this scope attached itself.
    NotifyThreadScope()
        : m_Attached(do2rur_thread_current() == nullptr ? do2rur_thread_attach(do2rur_domain_get()) : nullptr)
    {
    }
    ~NotifyThreadScope()
    {
        if (m_Attached != nullptr)
            do2rur_thread_detach(m_Attached);
    }

private:
    Do2rurThread* m_Attached;
};

// Takes ownership of the text, which must come from malloc. The string is built before the buffer
// goes; null gives an empty string, and freeing null does nothing.
System::String* NotifyTakeText(const char* text)
{
    System::String* result = System::String::New(text != nullptr ? text : "");
    std::free(const_cast<char*>(text));
    return result;
}
}

MainThreadDispatcher* MainThreadDispatcher::get_Instance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

// Creates engine objects, unlike get_Instance, which Queue uses because it may run on a plug-in
// thread. The holder outlives scene loads, so queued answers survive a level change.
MainThreadDispatcher* MainThreadDispatcher::EnsureInstance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(kDispatcherObject));
    ZizavEngine::Object::DontDestroyOnLoad(holder);
    s_Instance = AddComponentTo<MainThreadDispatcher>(holder);
    return s_Instance;
}

void MainThreadDispatcher::Enqueue(DispatchAction* action)
{
    System::Threading::Monitor::Enter(this);
    // Append returns the array to keep, so the result must be stored back. Array and count change
    // under one lock, or Update could take one without the other.
    queue = Append(queue, queueCount, action);
    System::Threading::Monitor::Exit(this);
}

std::int32_t MainThreadDispatcher::get_QueuedCount()
{
    System::Threading::Monitor::Enter(this);
    const std::int32_t count = queueCount;
    System::Threading::Monitor::Exit(this);
    return count;
}

void MainThreadDispatcher::Update()
{
    plat::do2rur::Array<DispatchAction*>* taken = nullptr;
    std::int32_t count = 0;
    System::Threading::Monitor::Enter(this);
    if (queueCount > 0)
    {
        taken = queue;
        count = queueCount;
        // The taken array is still read after the lock is released, so new work needs an array of
        // its own. With three actions taken, one that an action queues while running goes to the
        // new array.
        queue = plat::do2rur::NewArray<DispatchAction*>(8);
        queueCount = 0;
    }
    System::Threading::Monitor::Exit(this);
    // Outside the lock: work queued meanwhile waits for the next frame.
    for (std::int32_t i = 0; i < count; ++i)
        if (DispatchAction* action = (*taken)[i])
            action->Invoke();
}

void MainThreadDispatcher::OnApplicationPause(bool pause)
{
    if (pause)
        paused = true;
}

void MainThreadDispatcher::OnApplicationFocus(bool focus)
{
    // Gaining focus without an earlier pause raises nothing.
    if (paused && focus && Resumed != nullptr)
        Resumed->Invoke();
}

void MainThreadDispatcher::OnApplicationQuit()
{
    if (Stopping != nullptr)
        Stopping->Invoke();
}

// The OnNative methods set one callback per closure, and the one that is set decides which
// arguments are used.
void NotificationClosure::Run()
{
    if (onRegistered != nullptr)
        onRegistered->Invoke(text, granted);
    else if (onFailed != nullptr)
        onFailed->Invoke(code, text);
    else if (onNotification != nullptr)
        onNotification->Invoke(text);
}

const char* RemoteNotificationBridge::get_PlatformName()
{
    return kPlatformName;
}

void RemoteNotificationBridge::Queue(NotificationClosure* closure)
{
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::get_Instance();
    if (dispatcher != nullptr)
        dispatcher->Enqueue(DispatchAction::Bind<&NotificationClosure::Run>(closure));
}

void RemoteNotificationBridge::Register(RegistrationSucceeded* onRegistered, NotificationReceived* onNotification, RegistrationFailed* onFailed)
{
    // A second call while one is running fails immediately with code 0 and leaves the first
    // caller's callbacks in place. Failures from the plug-in carry code 1.
    if (s_State == kRegistering)
    {
        if (onFailed != nullptr)
            onFailed->Invoke(0, System::String::New(kBusyMessage));
        return;
    }
    // With a token already stored, the new callbacks replace the old ones and the answer comes
    // before Register returns. Null callbacks are accepted on this path.
    if (s_State == kTokenReceived)
    {
        s_OnRegistered = onRegistered;
        s_OnNotification = onNotification;
        s_OnFailed = onFailed;
        if (onRegistered != nullptr)
            onRegistered->Invoke(s_Token, s_Granted);
        return;
    }
    if (onRegistered == nullptr || onNotification == nullptr || onFailed == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", onRegistered == nullptr ? "onRegistered" : onNotification == nullptr ? "onNotification"
                                                                                                                                                                   : "onFailed"));
    MainThreadDispatcher::EnsureInstance();
    s_OnRegistered = onRegistered;
    s_OnNotification = onNotification;
    s_OnFailed = onFailed;
    // Set before the plug-in is called: an answer may arrive during tryRegister, and a later
    // assignment would overwrite its state.
    s_State = kRegistering;
    if (!s_CallbacksInstalled && s_Plugin.setCallbacks != nullptr)
    {
        s_Plugin.setCallbacks(&NativeToken, &NativeError, &NativeNotification);
        s_CallbacksInstalled = true;
    }
    if (s_Plugin.tryRegister != nullptr)
        s_Plugin.tryRegister();
}

void RemoteNotificationBridge::OnNativeToken(System::String* token, bool granted)
{
    // Stored even when nobody listens, so that a later Register can answer from it.
    s_State = kTokenReceived;
    s_Token = token;
    s_Granted = granted;
    if (s_OnRegistered == nullptr)
        return;
    auto* closure = plat::do2rur::New<NotificationClosure>();
    closure->onRegistered = s_OnRegistered;
    closure->text = token;
    closure->granted = granted;
    Queue(closure);
}

void RemoteNotificationBridge::OnNativeError(System::String* message)
{
    // Kept aside because the fields are cleared before the closure is built. Back in the idle
    // state, a new Register can begin before this failure is delivered.
    RegistrationFailed* failed = s_OnFailed;
    s_OnRegistered = nullptr;
    s_OnNotification = nullptr;
    s_OnFailed = nullptr;
    s_State = kIdle;
    if (failed == nullptr)
        return;
    auto* closure = plat::do2rur::New<NotificationClosure>();
    closure->onFailed = failed;
    closure->code = 1;
    closure->text = message;
    Queue(closure);
}

void RemoteNotificationBridge::OnNativeNotification(System::String* payload)
{
    if (s_OnNotification == nullptr)
        return;
    auto* closure = plat::do2rur::New<NotificationClosure>();
    closure->onNotification = s_OnNotification;
    closure->text = payload;
    Queue(closure);
}

void RemoteNotificationBridge::Reset()
{
    s_OnRegistered = nullptr;
    s_OnFailed = nullptr;
    s_OnNotification = nullptr;
    s_State = kIdle;
    s_Token = nullptr;
    s_Granted = false;
}

void RemoteNotificationBridge::NativeToken(const char* token, std::uint8_t granted)
{
    // Must precede the conversion, which creates a script string, and lasts until the closure is
    // queued.
    NotifyThreadScope scope;
    OnNativeToken(NotifyTakeText(token), granted != 0);
}

void RemoteNotificationBridge::NativeError(const char* message)
{
    NotifyThreadScope scope;
    OnNativeError(NotifyTakeText(message));
}

void RemoteNotificationBridge::NativeNotification(const char* json)
{
    NotifyThreadScope scope;
    OnNativeNotification(NotifyTakeText(json));
}
}
