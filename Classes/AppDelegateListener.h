#pragma once

#include <cstdint>

namespace plat
{
struct Notification;
}

// The notifications the shell posts on the default notification centre for plugins.
extern const char* const kZizavDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kZizavDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kZizavDidReceiveRemoteNotification;
extern const char* const kZizavDidReceiveLocalNotification;
extern const char* const kZizavOnOpenURL;
extern const char* const kZizavViewWillAppear;
extern const char* const kZizavViewDidAppear;
extern const char* const kZizavViewWillDisappear;
extern const char* const kZizavViewDidDisappear;
extern const char* const kZizavViewWillLayoutSubviews;
extern const char* const kZizavViewDidLayoutSubviews;
extern const char* const kZizavInterfaceWillChangeOrientation;
extern const char* const kZizavInterfaceDidChangeOrientation;

// The methods a listener implements (its optional methods), as a mask.
enum ListenerMethod : uint32_t
{
    kListenerDidFinishLaunching = 1u << 0,
    kListenerDidBecomeActive = 1u << 1,
    kListenerWillResignActive = 1u << 2,
    kListenerDidEnterBackground = 1u << 3,
    kListenerWillEnterForeground = 1u << 4,
    kListenerWillTerminate = 1u << 5,
    kListenerDidRegisterForRemoteNotificationsWithDeviceToken = 1u << 6,
    kListenerDidFailToRegisterForRemoteNotificationsWithError = 1u << 7,
    kListenerDidReceiveRemoteNotification = 1u << 8,
    kListenerDidReceiveLocalNotification = 1u << 9,
    kListenerOnOpenURL = 1u << 10,
    kListenerApplicationDidReceiveMemoryWarning = 1u << 11,
    kListenerApplicationSignificantTimeChange = 1u << 12,
    kListenerApplicationWillChangeStatusBarFrame = 1u << 13,
    kListenerApplicationWillChangeStatusBarOrientation = 1u << 14,
};

// Follows the application's lifecycle. Each method receives the platform notification.
class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    // Which of the methods below this listener implements; only those are registered.
    virtual uint32_t ImplementedMethods() const = 0;
    virtual void didFinishLaunching(const plat::Notification&) {}
    virtual void didBecomeActive(const plat::Notification&) {}
    virtual void willResignActive(const plat::Notification&) {}
    virtual void didEnterBackground(const plat::Notification&) {}
    virtual void willEnterForeground(const plat::Notification&) {}
    virtual void willTerminate(const plat::Notification&) {}
};

// Also follows the shell's notifications and a few more of the application's.
class AppDelegateListener : public LifeCycleListener
{
public:
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const plat::Notification&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const plat::Notification&) {}
    virtual void didReceiveRemoteNotification(const plat::Notification&) {}
    virtual void didReceiveLocalNotification(const plat::Notification&) {}
    virtual void onOpenURL(const plat::Notification&) {}
    virtual void applicationDidReceiveMemoryWarning(const plat::Notification&) {}
    virtual void applicationSignificantTimeChange(const plat::Notification&) {}
    virtual void applicationWillChangeStatusBarFrame(const plat::Notification&) {}
    virtual void applicationWillChangeStatusBarOrientation(const plat::Notification&) {}
};

// Registers each implemented method for its notification, from any sender, for the rest of
// the process. The centre does not keep the listener alive: it must outlive the process's use.
void AddLifeCycleListener(LifeCycleListener* listener);
void AddAppDelegateListener(AppDelegateListener* listener);
