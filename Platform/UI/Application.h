#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/values/PropertyList.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui
{
class Application;
class Window;
struct LocalNotification;

enum ApplicationState : int
{
    kApplicationStateActive = 0,
    kApplicationStateInactive = 1,
    kApplicationStateBackground = 2,
};

// An error the platform reports.
struct Error
{
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    // {"domain", "code", "localizedDescription"}.
    PropertyValue ToPropertyValue() const;
};

// Launch-option keys.
extern const char* const kLaunchOptionsLocalNotificationKey;  // a LocalNotification's property-list form
extern const char* const kLaunchOptionsRemoteNotificationKey; // the payload dictionary
extern const char* const kLaunchOptionsURLKey;

// Notifications the application posts, each after calling its delegate, with the application
// as the object.
extern const char* const kDidFinishLaunchingNotification;
extern const char* const kDidBecomeActiveNotification;
extern const char* const kWillResignActiveNotification;
extern const char* const kDidEnterBackgroundNotification;
extern const char* const kWillEnterForegroundNotification;
extern const char* const kWillTerminateNotification;
extern const char* const kDidReceiveMemoryWarningNotification;
extern const char* const kSignificantTimeChangeNotification;
extern const char* const kWillChangeStatusBarFrameNotification;
extern const char* const kWillChangeStatusBarOrientationNotification;
extern const char* const kDeviceOrientationDidChangeNotification;

// The application delegate. The application makes it by class name (ClassRegistry), so a
// subclass registered under the same name, or a name changed before launch, takes its place.
class ApplicationDelegate : public plat::Object
{
public:
    virtual bool WillFinishLaunching(Application&, const PropertyValue& /*options*/) { return true; }
    virtual bool DidFinishLaunching(Application&, const PropertyValue& /*options*/) { return true; }
    virtual void DidBecomeActive(Application&) {}
    virtual void WillResignActive(Application&) {}
    virtual void DidEnterBackground(Application&) {}
    virtual void WillEnterForeground(Application&) {}
    virtual void DidReceiveMemoryWarning(Application&) {}
    virtual void WillTerminate(Application&) {}
    virtual void DidReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void DidReceiveRemoteNotification(Application&, const PropertyValue& /*payload*/) {}
    // The variant with a completion handler (background fetch result: 0 new data, 1 none, 2 failed).
    virtual void DidReceiveRemoteNotification(Application& app, const PropertyValue& payload, const std::function<void(int)>& completion)
    {
        DidReceiveRemoteNotification(app, payload);
        if (completion)
            completion(1);
    }
    virtual void DidRegisterForRemoteNotifications(Application&, const PropertyValue::Data& /*deviceToken*/) {}
    virtual void DidFailToRegisterForRemoteNotifications(Application&, const Error&) {}
    // sourceApplication is "" when none was given; annotation is null when none.
    virtual bool OpenURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/, const PropertyValue& /*annotation*/)
    {
        return false;
    }
    virtual uint32_t SupportedInterfaceOrientationsForWindow(Application&, Window*) { return kOrientationMaskAll; }
    virtual void WillChangeStatusBarOrientation(Application&, int /*orientation*/, double /*duration*/) {}
};

// One finger's part of a touch event: a finger number chosen by the sender, its phase and its
// location in window coordinates.
struct TouchInput
{
    int finger = 0;
    int phase = kTouchPhaseBegan;
    Point location;
};

// The application: its state, delegate, windows and interface orientation, and the entry
// points through which the system (the main loop, or the lifecycle harness) delivers events.
// Every entry point catches the platform's exceptions raised below it and reports them as
// uncaught (the process then ends through Abort).
class Application
{
public:
    static Application& Shared();

    ApplicationDelegate* Delegate() const { return m_Delegate.get(); }
    int State() const { return m_State; }
    bool IsIgnoringInteractionEvents() const { return m_IgnoringInteraction > 0; }
    void BeginIgnoringInteractionEvents() { ++m_IgnoringInteraction; }
    void EndIgnoringInteractionEvents();

    // The interface orientation; setting it turns the interface (screen bounds follow) and
    // tells the delegate first. The initial one follows the screen's shape.
    int StatusBarOrientation() const;
    void SetStatusBarOrientation(int orientation);
    int DeviceOrientation() const { return m_DeviceOrientation; }

    Window* KeyWindow() const { return m_KeyWindow; }
    const std::vector<Window*>& Windows() const { return m_Windows; }

    bool idleTimerDisabled = false;
    int applicationIconBadgeNumber = 0;

    // Lifecycle events. Launch makes the delegate by class name: false (with a system-log
    // line) when no such class is registered.
    bool Launch(const std::string& delegateClassName, const PropertyValue& launchOptions = PropertyValue());
    void Activate();
    void Deactivate();
    void EnterBackground();
    void EnterForeground();
    void ReceiveMemoryWarning();
    // Tells the delegate and the observers, then ends the process with status 0 (plat::Exit).
    [[noreturn]] void Terminate();

    void ReceiveLocalNotification(const LocalNotification& notification);
    void ReceiveRemoteNotification(const PropertyValue& payload, bool withCompletionHandler, const std::function<void(int)>& completion = nullptr);
    void RegisterForRemoteNotificationsSucceeded(const PropertyValue::Data& deviceToken);
    void RegisterForRemoteNotificationsFailed(const Error& error);
    bool OpenURL(const std::string& url, const std::string& sourceApplication, const PropertyValue& annotation);

    // Queues a touch event on the main run loop; when it is handled each touch goes to the
    // view under its first location in the key window.
    void PostTouches(const std::vector<TouchInput>& touches);
    // The device turns; the interface follows when the root view controller of the key window
    // allows it (with the delegate's mask for the window).
    void RotateDevice(int orientation);
    void AttemptRotationToDeviceOrientation();

    // One run-loop turn and a layout pass, under the exception guard.
    bool RunTurn();
    // Fires the display links under the exception guard; answers how many fired.
    int FireDisplayLinks();
    // Lays out every visible window.
    void LayoutWindows();
    // Runs a callback under the exception guard.
    void Guard(const std::function<void()>& body);

    // Back to the state before launch: no delegate, no windows, portrait-or-landscape from the
    // screen's shape again (tests).
    void Reset();

private:
    friend class Window;
    Application() = default;
    void AddWindow(Window* window);
    void RemoveWindow(Window* window);
    void MakeKey(Window* window) { m_KeyWindow = window; }
    void Post(const char* name, PropertyValue userInfo = PropertyValue());
    void DeliverTouches(const std::vector<TouchInput>& touches);
    void Rotate(int to);
    uint32_t AllowedMask(Window* window) const;

    std::unique_ptr<ApplicationDelegate> m_Delegate;
    int m_State = kApplicationStateInactive;
    int m_IgnoringInteraction = 0;
    int m_InterfaceOrientation = kOrientationUnknown;
    int m_DeviceOrientation = kOrientationUnknown;
    Window* m_KeyWindow = nullptr;
    std::vector<Window*> m_Windows;
    std::vector<std::pair<int, std::shared_ptr<Touch>>> m_Touches;
};
}
