#pragma once

#include "Platform/Core/values/PropertyList.h"
#include "Platform/UI/Application.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace plat::notifications
{
// Authorization and presentation options, and the older notification types: the same bits.
enum : uint32_t
{
    kOptionBadge = 1,
    kOptionSound = 2,
    kOptionAlert = 4,
};

// What the user-notification centre asks its delegate. Both run on the main thread.
class UserNotificationCenterDelegate
{
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification arrives while the app is in the foreground; the completion takes the
    // presentation options.
    virtual void WillPresentNotification(const PropertyValue& userInfo, const std::function<void(uint32_t)>& completion) = 0;
    // The user opened a notification.
    virtual void DidReceiveNotificationResponse(const PropertyValue& userInfo, const std::function<void()>& completion) = 0;
};

// The user-notification centre: permission requests and delivery, under test control. Nothing
// is ever shown; by default a request is answered "not granted" without an error.
class UserNotificationCenter
{
public:
    using AuthorizationCompletion = std::function<void(bool granted, const ui::Error* error)>;

    static UserNotificationCenter& Current();

    void SetDelegate(UserNotificationCenterDelegate* delegate);
    UserNotificationCenterDelegate* Delegate() const;

    // Answers on the global background queue (DispatchQueue::Global), never on the caller's.
    void RequestAuthorization(uint32_t options, AuthorizationCompletion completion);

    // Test control.
    void SetAuthorizationAnswer(bool granted, std::optional<ui::Error> error = std::nullopt);
    int AuthorizationRequestCount() const;
    uint32_t LastRequestedOptions() const;
    // Waits until every authorization answer given so far has run.
    static void WaitForAnswers();
    // A notification arriving in the foreground: the options the delegate answered, none when
    // there is no delegate or it did not call its completion.
    std::optional<uint32_t> PresentInForeground(const PropertyValue& userInfo);
    // The user opens a notification: whether the delegate called its completion.
    bool OpenNotification(const PropertyValue& userInfo);
    void Reset();

private:
    UserNotificationCenter() = default;

    mutable std::mutex m_Mutex;
    UserNotificationCenterDelegate* m_Delegate = nullptr;
    bool m_Granted = false;
    std::optional<ui::Error> m_Error;
    int m_Requests = 0;
    uint32_t m_LastOptions = 0;
};
}
