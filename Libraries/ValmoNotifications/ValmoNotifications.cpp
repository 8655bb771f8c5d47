/*
 * Serves as the application delegate and passes the device token, registration errors and
 * notification payloads on to three script callbacks. Loading registers the class and names it as
 * the delegate; when launch finishes, the instance is published and its entry points go to the
 * game's bridge, scheduler and reward code. Scripts then set callbacks before they register,
 * because a token is reported only at the moment it arrives. Foreground, opened, remote and launch
 * notifications meet in emitNotificationReceived, which builds the JSON.
 */
#include "Libraries/ValmoNotifications/ValmoNotifications.h"

#include "Classes/SystemVersionFlags.h"
#include "Libraries/ValmoNotifications/NotificationJson.h"
#include "Libraries/ValmoNotifications/NotificationsExports.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/UI/Selectors.h"
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/rewards/SiblingAppReward.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Set once launch has finished and cleared by the destructor, so users of the pointer must allow
// for null at both ends.
ValmoNotifications* s_Instance = nullptr;
// The three bits combine to 7, the value the tests see in both the permission request and the
// older registration calls.
constexpr uint32_t kBadgeSoundAlert = plat::notifications::kOptionBadge | plat::notifications::kOptionSound | plat::notifications::kOptionAlert;

// Ownership passes to the script that receives it.
char* CopyForScript(const std::string& text)
{
    return strdup(text.c_str());
}

// Domain UNErrorDomain, code 1 and text "Notifications are not allowed" give: Error
// Domain=UNErrorDomain Code=1 "Notifications are not allowed". The tests compare the logged line
// exactly, so the format matters.
std::string DescribeError(const plat::ui::Error& error)
{
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" + error.localizedDescription + "\"";
}

std::string DescribeUserInfo(const plat::PropertyValue& userInfo)
{
    return userInfo.IsNull() ? std::string("(null)") : plat::ToJson(userInfo);
}
}

ValmoNotifications* ValmoNotificationsInstance()
{
    return s_Instance;
}

void ValmoNotificationsLoad()
{
    // The factory runs init() before it gives the object away, so whoever creates the delegate by
    // class name receives it initialised.
    plat::RegisterClass("ValmoNotifications", [] {
        auto controller = std::make_unique<ValmoNotifications>();
        controller->init();
        return std::unique_ptr<plat::Object>(std::move(controller));
    });
    AppDelegateClassName = "ValmoNotifications";
}

ValmoNotifications::~ValmoNotifications()
{
    // A permission answer still on its way writes to this object.
    if (!plat::DispatchQueue::Global().IsCurrent())
        plat::notifications::UserNotificationCenter::WaitForAnswers();
    plat::notifications::UserNotificationCenter& center = plat::notifications::UserNotificationCenter::Current();
    // Clears only what still points to this object: a delegate set later, or a newer instance, has
    // to stay in place.
    if (center.Delegate() == this)
        center.SetDelegate(nullptr);
    if (s_Instance == this)
        s_Instance = nullptr;
}

bool ValmoNotifications::DidFinishLaunching(plat::ui::Application& app, const plat::PropertyValue& options)
{
    // The shell's launch runs first and its result is returned unchanged; the plug-in hooks itself
    // up even when that result is false.
    bool result = ZizavAppController::DidFinishLaunching(app, options);
    s_Instance = this;
    // The game's bridge reaches the plug-in through these two.
    Cobblecart::NotificationPluginCalls calls;
    calls.setCallbacks = &NotificationsSetCallbacks;
    calls.tryRegister = &NotificationsRegisterForRemote;
    Cobblecart::RemoteNotificationBridge::SetPlugin(calls);
    // The notification scheduler's badge, registration and launch questions.
    Cobblecart::NotificationPlugin scheduler;
    scheduler.registerFor = &RegisterForUserNotifications;
    scheduler.getBadge = &GetApplicationBadgeNumber;
    scheduler.setBadge = &SetApplicationBadgeNumber;
    scheduler.refreshBadge = &ReapplyApplicationBadgeNumber;
    scheduler.wasLaunchedByLocal = &CheckLaunchLocalNotificationId;
    scheduler.wasLaunchedByRemote = &CheckLaunchRemoteNotificationText;
    Cobblecart::NotificationScheduler::SetPlugin(scheduler);
    // The sibling-app reward asks the plug-in's reward query.
    Cobblecart::SiblingAppReward::SetQuery(&CheckRescueReward);
    // Starts from null, so that a launch without a remote payload, or on a system before 10,
    // leaves nothing for the token delivery to report.
    _launchNotifications = plat::PropertyValue();
    if (IsSystemVersionAtLeast(kSystemVersion10_0))
        if (const plat::PropertyValue* remote = options.Find(plat::ui::kLaunchOptionsRemoteNotificationKey))
            _launchNotifications = *remote;
    return result;
}

void ValmoNotifications::setCallbacks(TokenCallback onToken, ErrorCallback onError, NotificationCallback onNotification)
{
    _onTokenReceived = onToken;
    _onRegistrationFailed = onError;
    _onNotificationReceived = onNotification;
    // A token that came earlier is not replayed: the new callbacks hear of one only after the next
    // delivery.
    _deviceToken.reset();
    _granted = false;
}

void ValmoNotifications::tryRegister()
{
    plat::notifications::RemoteRegistration& registration = plat::notifications::RemoteRegistration::Shared();
    if (IsSystemVersionAtLeast(kSystemVersion10_0))
    {
        plat::SystemLog("iOS 10 logic");
        plat::notifications::UserNotificationCenter& center = plat::notifications::UserNotificationCenter::Current();
        // Set before asking, so that foreground and opened notifications reach this object; the
        // destructor takes it back.
        center.SetDelegate(this);
        center.RequestAuthorization(kBadgeSoundAlert, [this](bool granted, const plat::ui::Error* error) {
            // An error ends the attempt with no registration and no token. A plain refusal is not
            // an error: it goes on, and the token later arrives with granted 0.
            if (error != nullptr)
            {
                reportRegistrationFailure(*error);
                return;
            }
            _granted = granted;
            plat::DispatchQueue::Main().Async([] { plat::notifications::RemoteRegistration::Shared().RegisterForRemoteNotifications(); });
        });
        return;
    }
    if (plat::ui::HasNativeSelector("UIApplication", "registerUserNotificationSettings:"))
    {
        // Older systems give no permission answer here: the settings are registered first, then
        // the remote registration follows at once.
        registration.RegisterUserNotificationSettings(kBadgeSoundAlert);
        registration.RegisterForRemoteNotifications();
    }
    else
        registration.RegisterForRemoteNotificationTypes(kBadgeSoundAlert);
}

void ValmoNotifications::reportRegistrationFailure(const plat::ui::Error& error)
{
    // The log gets domain, code and text, while the script gets only the localized text.
    plat::SystemLog("Failed to register for remote notifications: %s", DescribeError(error).c_str());
    if (_onRegistrationFailed != nullptr)
        _onRegistrationFailed(CopyForScript(error.localizedDescription));
}

void ValmoNotifications::DidRegisterForRemoteNotifications(plat::ui::Application&, const plat::PropertyValue::Data& deviceToken)
{
    std::string text = DeviceTokenText(deviceToken);
    // Before system 10 the registered state stands in for the grant. From 10 on, the permission
    // answer stored it before queueing the registration that led here.
    if (!IsSystemVersionAtLeast(kSystemVersion10_0))
        _granted = plat::notifications::RemoteRegistration::Shared().IsRegisteredForRemoteNotifications();
    // Stored first, so deviceToken() already returns this token while the callback runs.
    _deviceToken = text;
    if (_onTokenReceived != nullptr)
        _onTokenReceived(CopyForScript(text), _granted ? 1 : 0);
    // Kept for the whole run: every later token delivery reports it again.
    if (!_launchNotifications.IsNull() && _onNotificationReceived != nullptr)
        emitNotificationReceived(_launchNotifications, true);
}

void ValmoNotifications::DidFailToRegisterForRemoteNotifications(plat::ui::Application&, const plat::ui::Error& error)
{
    reportRegistrationFailure(error);
}

void ValmoNotifications::DidReceiveRemoteNotification(plat::ui::Application& app, const plat::PropertyValue& payload)
{
    if (payload.IsNull())
        return;
    int state = app.State();
    // Inactive or background counts as opened by the user and puts "clicked":true in the JSON; in
    // the active state the key is absent.
    emitNotificationReceived(payload, state == plat::ui::kApplicationStateInactive || state == plat::ui::kApplicationStateBackground);
}

void ValmoNotifications::WillPresentNotification(const plat::PropertyValue& userInfo, const std::function<void(uint32_t)>& completion)
{
    plat::SystemLog("User Info : %s", DescribeUserInfo(userInfo).c_str());
    if (!userInfo.IsNull())
        emitNotificationReceived(userInfo, false);
    // Shown in the foreground too.
    if (completion)
        completion(kBadgeSoundAlert);
}

void ValmoNotifications::DidReceiveNotificationResponse(const plat::PropertyValue& userInfo, const std::function<void()>& completion)
{
    plat::SystemLog("User Info : %s", DescribeUserInfo(userInfo).c_str());
    // Null user info skips only the script callback; the completion below still runs, as it tells
    // the platform that the response has been handled.
    if (!userInfo.IsNull())
        emitNotificationReceived(userInfo, true);
    if (completion)
        completion();
}

void ValmoNotifications::emitNotificationReceived(const plat::PropertyValue& payload, bool launchedFromNotification)
{
    std::string json;
    std::string error;
    // A payload holding raw data, for example, has no JSON form: it is logged and dropped, and the
    // script hears nothing.
    if (!NotificationJson(payload, launchedFromNotification, json, error))
    {
        plat::SystemLog("Failed to serialize notification: %s", error.c_str());
        return;
    }
    if (_onNotificationReceived != nullptr)
        _onNotificationReceived(CopyForScript(json));
}
