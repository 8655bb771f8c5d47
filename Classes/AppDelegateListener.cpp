/*
 * Connects listener objects to the default notification centre, so that a posted notification ends
 * in a virtual method call on the listener. AddAppDelegateListener() goes through
 * AddLifeCycleListener() first, and both hand Observe() one row per method: mask bit, notification
 * name and member pointer. Observe() checks the bit against the listener's mask and adds the
 * observer. The string constants defined here are the names that posters and observers must share.
 */
#include "Classes/AppDelegateListener.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/UI/Application.h"

const char* const kZizavDidRegisterForRemoteNotificationsWithDeviceToken = "kZizavDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kZizavDidFailToRegisterForRemoteNotificationsWithError = "kZizavDidFailToRegisterForRemoteNotificationsWithError";
const char* const kZizavDidReceiveRemoteNotification = "kZizavDidReceiveRemoteNotification";
const char* const kZizavDidReceiveLocalNotification = "kZizavDidReceiveLocalNotification";
const char* const kZizavOnOpenURL = "kZizavOnOpenURL";
// Neither function below has a row for this name or the seven after it, so adding a listener does
// not subscribe it to them.
const char* const kZizavViewWillAppear = "kZizavViewWillAppear";
const char* const kZizavViewDidAppear = "kZizavViewDidAppear";
const char* const kZizavViewWillDisappear = "kZizavViewWillDisappear";
const char* const kZizavViewDidDisappear = "kZizavViewDidDisappear";
const char* const kZizavViewWillLayoutSubviews = "kZizavViewWillLayoutSubviews";
const char* const kZizavViewDidLayoutSubviews = "kZizavViewDidLayoutSubviews";
const char* const kZizavInterfaceWillChangeOrientation = "kZizavInterfaceWillChangeOrientation";
const char* const kZizavInterfaceDidChangeOrientation = "kZizavInterfaceDidChangeOrientation";

namespace
{
// The mask is read at registration, so a bit that the listener turns on later has no effect. For
// example, a mask of 2 (1u << 1) lets only the kListenerDidBecomeActive row through, and the other
// five lifecycle rows return early.
template<class Listener>
void Observe(Listener* listener, uint32_t method, const char* name, void (Listener::*handler)(const plat::Notification&))
{
    if ((listener->ImplementedMethods() & method) == 0)
        return;
    // Calling through the member pointer still dispatches virtually, so &L::didBecomeActive
    // reaches the override of a derived class. The lambda holds the bare listener pointer.
    plat::NotificationCenter::Default().AddObserver(name, nullptr, [listener, handler](const plat::Notification& n) { (listener->*handler)(n); });
}
}

void AddLifeCycleListener(LifeCycleListener* listener)
{
    if (listener == nullptr)
        return;
    using L = LifeCycleListener;
    Observe<L>(listener, kListenerDidFinishLaunching, plat::ui::kDidFinishLaunchingNotification, &L::didFinishLaunching);
    Observe<L>(listener, kListenerDidBecomeActive, plat::ui::kDidBecomeActiveNotification, &L::didBecomeActive);
    Observe<L>(listener, kListenerWillResignActive, plat::ui::kWillResignActiveNotification, &L::willResignActive);
    Observe<L>(listener, kListenerDidEnterBackground, plat::ui::kDidEnterBackgroundNotification, &L::didEnterBackground);
    Observe<L>(listener, kListenerWillEnterForeground, plat::ui::kWillEnterForegroundNotification, &L::willEnterForeground);
    Observe<L>(listener, kListenerWillTerminate, plat::ui::kWillTerminateNotification, &L::willTerminate);
}

void AddAppDelegateListener(AppDelegateListener* listener)
{
    if (listener == nullptr)
        return;
    // The six lifecycle rows are tested against the same mask as the nine below, which is why the
    // bits of both classes share one enum without overlapping.
    AddLifeCycleListener(listener);
    using L = AppDelegateListener;
    Observe<L>(listener, kListenerDidRegisterForRemoteNotificationsWithDeviceToken, kZizavDidRegisterForRemoteNotificationsWithDeviceToken,
        &L::didRegisterForRemoteNotificationsWithDeviceToken);
    Observe<L>(listener, kListenerDidFailToRegisterForRemoteNotificationsWithError, kZizavDidFailToRegisterForRemoteNotificationsWithError,
        &L::didFailToRegisterForRemoteNotificationsWithError);
    Observe<L>(listener, kListenerDidReceiveRemoteNotification, kZizavDidReceiveRemoteNotification, &L::didReceiveRemoteNotification);
    Observe<L>(listener, kListenerDidReceiveLocalNotification, kZizavDidReceiveLocalNotification, &L::didReceiveLocalNotification);
    Observe<L>(listener, kListenerOnOpenURL, kZizavOnOpenURL, &L::onOpenURL);
    Observe<L>(listener, kListenerApplicationDidReceiveMemoryWarning, plat::ui::kDidReceiveMemoryWarningNotification, &L::applicationDidReceiveMemoryWarning);
    Observe<L>(listener, kListenerApplicationSignificantTimeChange, plat::ui::kSignificantTimeChangeNotification, &L::applicationSignificantTimeChange);
    Observe<L>(listener, kListenerApplicationWillChangeStatusBarFrame, plat::ui::kWillChangeStatusBarFrameNotification, &L::applicationWillChangeStatusBarFrame);
    Observe<L>(listener, kListenerApplicationWillChangeStatusBarOrientation, plat::ui::kWillChangeStatusBarOrientationNotification,
        &L::applicationWillChangeStatusBarOrientation);
}
