/*
 * Delivers system events to the application delegate, the notification center and the windows,
 * with one Application object holding the state. Most entry points do their work inside Guard, so
 * a platform exception thrown by a callback is reported instead of travelling on into the main
 * loop. Touches wait on the main run loop until a turn delivers them. A device turn is checked
 * against the key window's root view controller, then passes through Rotate and
 * SetStatusBarOrientation, which resizes the windows. Windows are held as raw pointers that are
 * not owned, so each must be removed before it goes away.
 */
#include "Platform/UI/Application.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/DisplayLink.h"
#include "Platform/UI/PlatformClasses.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace plat::ui
{
const char* const kLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
const char* const kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
const char* const kLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";

const char* const kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const kSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";
const char* const kWillChangeStatusBarFrameNotification = "UIApplicationWillChangeStatusBarFrameNotification";
const char* const kWillChangeStatusBarOrientationNotification = "UIApplicationWillChangeStatusBarOrientationNotification";
const char* const kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

PropertyValue Error::ToPropertyValue() const
{
    PropertyValue value;
    value.Set("domain", domain);
    value.Set("code", code);
    value.Set("localizedDescription", localizedDescription);
    return value;
}

namespace
{
// A 667 by 375 screen starts in landscape right. A square screen, or a profile without a main
// screen, starts in portrait.
int InitialOrientation()
{
    const DeviceProfile& device = GetDeviceProfile();
    if (device.mainScreen && device.mainScreen->width > device.mainScreen->height)
        return kOrientationLandscapeRight;
    return kOrientationPortrait;
}
}

// The static is initialised once, on first use, and the object is never deleted, so references to
// it stay good for the whole process, even while other statics are destroyed.
Application& Application::Shared()
{
    static Application* application = [] {
        RegisterPlatformClasses();
        return new Application();
    }();
    return *application;
}

// The count stops at zero, so an unmatched End cannot cancel a later Begin: End then Begin leaves
// 1, and interaction is ignored.
void Application::EndIgnoringInteractionEvents()
{
    if (m_IgnoringInteraction > 0)
        --m_IgnoringInteraction;
}

// Until an orientation is set, the answer is worked out from the current device profile on every
// call, so it follows a profile change.
int Application::StatusBarOrientation() const
{
    return m_InterfaceOrientation != kOrientationUnknown ? m_InterfaceOrientation : InitialOrientation();
}

// The delegate and the observers are told while StatusBarOrientation() still gives the old value.
// The window frames are set after the change, because the main screen's bounds depend on the
// orientation.
void Application::SetStatusBarOrientation(int orientation)
{
    // Only the four interface orientations, 1 to 4, are accepted. Setting the current one again
    // does nothing, so nobody is told of a change that does not happen.
    if (orientation < kOrientationPortrait || orientation > kOrientationLandscapeLeft || orientation == StatusBarOrientation())
        return;
    if (m_Delegate != nullptr)
        m_Delegate->WillChangeStatusBarOrientation(*this, orientation, 0.0);
    // The new orientation travels in the user info, since an observer that asks the application
    // still gets the old one.
    Post(kWillChangeStatusBarOrientationNotification, PropertyValue(PropertyValue::Dictionary {{"orientation", orientation}}));
    m_InterfaceOrientation = orientation;
    Screen* main = Screen::Main();
    if (main == nullptr)
        return;
    // The loop walks a copy, so a window added or removed while frames change cannot invalidate
    // the iterators.
    std::vector<Window*> windows = m_Windows;
    for (Window* window : windows)
    {
        if (window->GetScreen() == main)
            window->SetFrame(main->Bounds());
    }
}

void Application::AddWindow(Window* window)
{
    m_Windows.push_back(window);
}

// Clears the key window when it is the one removed, so m_KeyWindow does not point at a window that
// left the list. No other window becomes key in its place.
void Application::RemoveWindow(Window* window)
{
    m_Windows.erase(std::remove(m_Windows.begin(), m_Windows.end(), window), m_Windows.end());
    if (m_KeyWindow == window)
        m_KeyWindow = nullptr;
}

void Application::Post(const char* name, PropertyValue userInfo)
{
    NotificationCenter::Default().Post(name, this, std::move(userInfo));
}

// Catches only the platform's Exception. Anything else thrown by the body passes through to the
// caller, and the statements of the body after a throw are skipped.
void Application::Guard(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const Exception& exception)
    {
        ReportUncaughtException(exception);
    }
}

bool Application::Launch(const std::string& delegateClassName, const PropertyValue& launchOptions)
{
    bool launched = false;
    Guard([&] {
        std::unique_ptr<Object> instance = CreateInstance(delegateClassName);
        auto* delegate = dynamic_cast<ApplicationDelegate*>(instance.get());
        // A null instance also casts to null, so an object that could not be made and an object
        // that is not an ApplicationDelegate end here alike. In the second case the unique_ptr
        // destroys the object on return.
        if (delegate == nullptr)
        {
            SystemLog("Unable to instantiate the application delegate class '%s'", delegateClassName.c_str());
            return;
        }
        // Ownership moves from the Object pointer to the delegate pointer. Without the release
        // both would delete the same object.
        instance.release();
        m_Delegate.reset(delegate);
        m_State = kApplicationStateInactive;
        // Set before the callbacks, whose bool answers are not looked at: a delegate that returns
        // false from DidFinishLaunching still counts as launched.
        launched = true;
        m_Delegate->WillFinishLaunching(*this, launchOptions);
        m_Delegate->DidFinishLaunching(*this, launchOptions);
        Post(kDidFinishLaunchingNotification, launchOptions);
        LayoutWindows();
    });
    return launched;
}

void Application::Activate()
{
    Guard([&] {
        // The state changes before the delegate is called, so DidBecomeActive already sees the
        // active state.
        m_State = kApplicationStateActive;
        if (m_Delegate != nullptr)
            m_Delegate->DidBecomeActive(*this);
        Post(kDidBecomeActiveNotification);
        LayoutWindows();
    });
}

void Application::Deactivate()
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->WillResignActive(*this);
        Post(kWillResignActiveNotification);
        // The state changes last, so the delegate and the observers still see the application as
        // active while it resigns.
        m_State = kApplicationStateInactive;
    });
}

void Application::EnterBackground()
{
    Guard([&] {
        m_State = kApplicationStateBackground;
        if (m_Delegate != nullptr)
            m_Delegate->DidEnterBackground(*this);
        Post(kDidEnterBackgroundNotification);
    });
}

void Application::EnterForeground()
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->WillEnterForeground(*this);
        Post(kWillEnterForegroundNotification);
        // WillEnterForeground runs while the state is still background. Coming forward ends in the
        // inactive state, and Activate must follow to make the application active.
        m_State = kApplicationStateInactive;
    });
}

void Application::ReceiveMemoryWarning()
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->DidReceiveMemoryWarning(*this);
        Post(kDidReceiveMemoryWarningNotification);
    });
}

void Application::Terminate()
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->WillTerminate(*this);
        Post(kWillTerminateNotification);
    });
    // Stands outside Guard, so it runs after the delegate and the observers have both been told.
    Exit(0);
}

void Application::ReceiveLocalNotification(const LocalNotification& notification)
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->DidReceiveLocalNotification(*this, notification);
    });
}

// The flag, not the presence of a completion, picks the overload. A delegate that overrides only
// the short form is still reached with the flag set, because the long form's default calls the
// short one and then completes with 1.
void Application::ReceiveRemoteNotification(const PropertyValue& payload, bool withCompletionHandler, const std::function<void(int)>& completion)
{
    Guard([&] {
        if (m_Delegate == nullptr)
            return;
        if (withCompletionHandler)
            m_Delegate->DidReceiveRemoteNotification(*this, payload, completion);
        else
            m_Delegate->DidReceiveRemoteNotification(*this, payload);
    });
}

void Application::RegisterForRemoteNotificationsSucceeded(const PropertyValue::Data& deviceToken)
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->DidRegisterForRemoteNotifications(*this, deviceToken);
    });
}

void Application::RegisterForRemoteNotificationsFailed(const Error& error)
{
    Guard([&] {
        if (m_Delegate != nullptr)
            m_Delegate->DidFailToRegisterForRemoteNotifications(*this, error);
    });
}

bool Application::OpenURL(const std::string& url, const std::string& sourceApplication, const PropertyValue& annotation)
{
    bool handled = false;
    Guard([&] {
        if (m_Delegate != nullptr)
            handled = m_Delegate->OpenURL(*this, url, sourceApplication, annotation);
    });
    return handled;
}

void Application::PostTouches(const std::vector<TouchInput>& touches)
{
    // The touches are captured by value because the closure runs in a later turn, when the
    // caller's vector may be gone. Guard is entered then, around the delivery itself.
    RunLoop::Main().PostInput([this, touches] { Guard([&] { DeliverTouches(touches); }); });
}

// Works in three passes: match each input to a tracked touch and group it, call the views group by
// group, then forget the fingers that ended or were cancelled.
void Application::DeliverTouches(const std::vector<TouchInput>& touches)
{
    double now = Now();
    struct Group
    {
        View* view;
        int phase;
        TouchSet touches;
    };
    std::vector<Group> groups;
    for (const TouchInput& input : touches)
    {
        auto found = std::find_if(m_Touches.begin(), m_Touches.end(), [&](const auto& entry) { return entry.first == input.finger; });
        std::shared_ptr<Touch> touch;
        if (found != m_Touches.end())
            touch = found->second;
        else if (input.phase == kTouchPhaseBegan && m_KeyWindow != nullptr)
        {
            touch = std::make_shared<Touch>();
            touch->m_Window = m_KeyWindow;
            // The view is looked up once, when the finger goes down. Later inputs of that finger
            // go to the same view, even when the finger has moved outside it.
            touch->m_View = m_KeyWindow->HitTest(input.location);
            touch->m_Location = input.location;
            m_Touches.emplace_back(input.finger, touch);
        }
        // A move or end of a finger that is not tracked, or of one that hit no view, is passed
        // over.
        if (touch == nullptr || touch->m_View == nullptr)
            continue;
        touch->m_Previous = touch->m_Location;
        touch->m_Location = input.location;
        touch->m_Phase = input.phase;
        touch->m_Timestamp = now;
        // Fingers with the same view and phase share one call. Two fingers going down on one view
        // and a third on another make two groups, of 2 touches and of 1.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.view == touch->m_View && g.phase == input.phase; });
        if (group == groups.end())
            groups.push_back(Group {touch->m_View, input.phase, {touch}});
        else
            group->touches.push_back(touch);
    }
    Event event;
    event.m_Timestamp = now;
    // The event lists every tracked touch, not just those in this batch, so a view can see that
    // two other fingers are still down while one moves.
    for (const auto& entry : m_Touches)
        event.m_All.push_back(entry.second);
    for (const Group& group : groups)
    {
        switch (group.phase)
        {
        case kTouchPhaseBegan: group.view->TouchesBegan(group.touches, event); break;
        case kTouchPhaseEnded: group.view->TouchesEnded(group.touches, event); break;
        case kTouchPhaseCancelled: group.view->TouchesCancelled(group.touches, event); break;
        default: group.view->TouchesMoved(group.touches, event); break;
        }
    }
    // Done after the views are called, so ended touches are still part of the event that reports
    // their end and are missing from the next one.
    m_Touches.erase(std::remove_if(m_Touches.begin(), m_Touches.end(),
                        [](const auto& entry) { return entry.second->m_Phase == kTouchPhaseEnded || entry.second->m_Phase == kTouchPhaseCancelled; }),
        m_Touches.end());
}

// The orientations that both the root view controller and the delegate allow. Without a root the
// mask is 0, which allows none; without a delegate the root decides alone.
uint32_t Application::AllowedMask(Window* window) const
{
    ViewController* root = window != nullptr ? window->RootViewController() : nullptr;
    if (root == nullptr)
        return 0;
    uint32_t mask = root->SupportedInterfaceOrientations();
    if (m_Delegate != nullptr)
        mask &= m_Delegate->SupportedInterfaceOrientationsForWindow(const_cast<Application&>(*this), window);
    return mask;
}

void Application::RotateDevice(int orientation)
{
    Guard([&] {
        // Kept even when the interface does not follow, so that a later
        // AttemptRotationToDeviceOrientation can still turn to it once the root allows it.
        m_DeviceOrientation = orientation;
        // The object of this notification is the device, not the application, and it is posted
        // only while the device generates orientation notifications.
        if (Device::Current().IsGeneratingDeviceOrientationNotifications())
            NotificationCenter::Default().Post(kDeviceOrientationDidChangeNotification, &Device::Current());
        AttemptRotationToDeviceOrientation();
    });
}

void Application::AttemptRotationToDeviceOrientation()
{
    Window* key = m_KeyWindow;
    int to = m_DeviceOrientation;
    if (key == nullptr || key->RootViewController() == nullptr || to < kOrientationPortrait || to > kOrientationLandscapeLeft)
        return;
    // The current orientation is ruled out first, so the controller is not asked when there is
    // nothing to turn.
    if (to == StatusBarOrientation() || !key->RootViewController()->ShouldAutorotate() || (AllowedMask(key) & OrientationMaskBit(to)) == 0)
        return;
    Rotate(to);
}

// Needs a key window with a root view controller, which AttemptRotationToDeviceOrientation checks
// first.
void Application::Rotate(int to)
{
    int from = StatusBarOrientation();
    // The shared pointer keeps the controller alive until the last call on it, even if a callback
    // gives the window another root.
    std::shared_ptr<ViewController> root = m_KeyWindow->RootViewControllerPtr();
    Screen* main = Screen::Main();
    Size size = main != nullptr ? main->Bounds().size : Size();
    // The bounds still belong to the old orientation here, so the sides are swapped when the turn
    // crosses between portrait and landscape: 667 by 375 becomes 375 by 667. Landscape right to
    // landscape left keeps the size.
    if (IsLandscape(to) != IsLandscape(from))
        size = Size {size.height, size.width};
    if (SystemVersionAtLeast(8, 0))
    {
        // The coordinator lives on the stack, so a controller must not keep the pointer after the
        // turn. Completions run once the orientation is set and the windows are laid out, and so
        // see the new bounds.
        TransitionCoordinator coordinator(RotationBetweenOrientations(from, to));
        root->ViewWillTransitionToSize(size, &coordinator);
        SetStatusBarOrientation(to);
        LayoutWindows();
        coordinator.RunCompletions();
    }
    else
    {
        root->WillRotateToInterfaceOrientation(to, 0.3);
        SetStatusBarOrientation(to);
        LayoutWindows();
        root->DidRotateFromInterfaceOrientation(from);
    }
    // A second pass picks up what the completions or DidRotateFromInterfaceOrientation changed.
    LayoutWindows();
}

bool Application::RunTurn()
{
    bool ran = false;
    Guard([&] {
        ran = RunLoop::Main().RunTurn();
        // Follows the turn, so changes made by the callbacks that just ran are laid out in the
        // same refresh.
        LayoutWindows();
    });
    return ran;
}

int Application::FireDisplayLinks()
{
    int fired = 0;
    Guard([&] { fired = DisplayLink::FireAll(); });
    return fired;
}

void Application::LayoutWindows()
{
    // Laying out may run view code that opens or closes windows, so this loop also walks a copy.
    std::vector<Window*> windows = m_Windows;
    for (Window* window : windows)
    {
        if (window->IsVisible())
            window->LayoutPass();
    }
}

// Destroys the delegate but only forgets the windows, which belong to others. With the interface
// orientation unknown again, StatusBarOrientation goes back to the screen's shape.
void Application::Reset()
{
    m_Delegate.reset();
    m_State = kApplicationStateInactive;
    m_IgnoringInteraction = 0;
    m_InterfaceOrientation = kOrientationUnknown;
    m_DeviceOrientation = kOrientationUnknown;
    m_KeyWindow = nullptr;
    m_Windows.clear();
    m_Touches.clear();
}
}
