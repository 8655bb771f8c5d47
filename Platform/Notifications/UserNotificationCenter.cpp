/*
 * Keeps a scripted authorization answer, request statistics and a delegate in one shared object
 * guarded by a mutex. A request takes a snapshot of the answer and passes it to the global queue,
 * while the two delivery methods call the delegate directly on the caller's thread. Callbacks run
 * with the mutex released, so they may call back into the centre.
 */
#include "Platform/Notifications/UserNotificationCenter.h"

#include "Platform/Core/queues/DispatchQueue.h"

namespace plat::notifications
{
UserNotificationCenter& UserNotificationCenter::Current()
{
    static UserNotificationCenter* center = new UserNotificationCenter();
    return *center;
}

void UserNotificationCenter::SetDelegate(UserNotificationCenterDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = delegate;
}

UserNotificationCenterDelegate* UserNotificationCenter::Delegate() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Delegate;
}

void UserNotificationCenter::RequestAuthorization(uint32_t options, AuthorizationCompletion completion)
{
    bool granted;
    std::optional<ui::Error> error;
    {
        // Counting and copying share one lock, so a request pairs a grant with the error set
        // alongside it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Requests;
        m_LastOptions = options;
        granted = m_Granted;
        error = m_Error;
    }
    // The error pointer refers to the block's own copy and holds just for the call. An error
    // forces granted to false.
    DispatchQueue::Global().Async([completion = std::move(completion), granted, error] {
        if (completion)
            completion(error ? false : granted, error ? &*error : nullptr);
    });
}

void UserNotificationCenter::SetAuthorizationAnswer(bool granted, std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Granted = granted;
    m_Error = std::move(error);
}

int UserNotificationCenter::AuthorizationRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

uint32_t UserNotificationCenter::LastRequestedOptions() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastOptions;
}

void UserNotificationCenter::WaitForAnswers()
{
    // The empty block queues behind earlier answers, so its return means they have run.
    DispatchQueue::Global().Sync([] {});
}

std::optional<uint32_t> UserNotificationCenter::PresentInForeground(const PropertyValue& userInfo)
{
    UserNotificationCenterDelegate* delegate = Delegate();
    if (delegate == nullptr)
        return std::nullopt;
    std::optional<uint32_t> answer;
    // The completion writes to a local of this call, so the delegate has to call it before
    // returning. If called twice, the last options win.
    delegate->WillPresentNotification(userInfo, [&answer](uint32_t options) { answer = options; });
    return answer;
}

bool UserNotificationCenter::OpenNotification(const PropertyValue& userInfo)
{
    UserNotificationCenterDelegate* delegate = Delegate();
    if (delegate == nullptr)
        return false;
    bool completed = false;
    delegate->DidReceiveNotificationResponse(userInfo, [&completed] { completed = true; });
    return completed;
}

void UserNotificationCenter::Reset()
{
    // Answers already queued carry their own copies and still run with the old values.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = nullptr;
    m_Granted = false;
    m_Error.reset();
    m_Requests = 0;
    m_LastOptions = 0;
}
}
