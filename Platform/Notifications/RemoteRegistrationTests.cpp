#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/Notifications/UserNotificationCenter.h"

#include "Platform/Core/queues/DispatchQueue.h"

#include <atomic>
#include <gtest/gtest.h>

class RemoteRegistrationTests : public testing::Test
{
protected:
    void TearDown() override
    {
        plat::notifications::RemoteRegistration::Shared().Reset();
        plat::notifications::UserNotificationCenter::Current().Reset();
    }
};

TEST_F(RemoteRegistrationTests, OfflineByDefaultRequestsAreOnlyRecorded)
{
    plat::notifications::RemoteRegistration& registration = plat::notifications::RemoteRegistration::Shared();
    registration.RegisterUserNotificationSettings(7);
    registration.RegisterForRemoteNotifications();
    registration.RegisterForRemoteNotificationTypes(3);
    registration.UnregisterForRemoteNotifications();
    // The log keeps requests in call order, with the types written in decimal. The second types
    // value, 3, has replaced 7 by the time SettingsTypes is read.
    EXPECT_EQ((std::vector<std::string> {"registerUserNotificationSettings:7", "registerForRemoteNotifications", "registerForRemoteNotificationTypes:3",
                  "unregisterForRemoteNotifications"}),
        registration.Calls());
    EXPECT_EQ(3u, registration.SettingsTypes());
    EXPECT_FALSE(registration.IsRegisteredForRemoteNotifications());
}

TEST_F(RemoteRegistrationTests, AuthorizationIsAnsweredOffTheCallersThread)
{
    plat::notifications::UserNotificationCenter& center = plat::notifications::UserNotificationCenter::Current();
    struct Case
    {
        bool granted;
        bool withError;
    };
    // The third case grants and fails at once: the error wins, so the completion gets false and 1
    // is not expected.
    for (const Case& c : {Case {true, false}, Case {false, false}, Case {true, true}})
    {
        center.SetAuthorizationAnswer(c.granted, c.withError ? std::optional<plat::ui::Error>(plat::ui::Error {"UNErrorDomain", 1, "denied"}) : std::nullopt);
        // Written on the queue's thread and read here. The starting -1 tells an answer that did
        // not run from a refusal, which stores 0.
        std::atomic<bool> onGlobalQueue {false};
        std::atomic<int> answered {-1};
        std::string error;
        center.RequestAuthorization(7, [&](bool granted, const plat::ui::Error* e) {
            onGlobalQueue = plat::DispatchQueue::Global().IsCurrent();
            error = e != nullptr ? e->localizedDescription : "";
            answered = granted ? 1 : 0;
        });
        // The completion holds references to this iteration's locals, so it has to finish before
        // they are read or go out of scope.
        plat::notifications::UserNotificationCenter::WaitForAnswers();
        EXPECT_TRUE(onGlobalQueue);
        EXPECT_EQ(c.granted && !c.withError ? 1 : 0, answered.load());
        EXPECT_EQ(c.withError ? "denied" : "", error);
    }
    // One request per case; the counter runs on across SetAuthorizationAnswer.
    EXPECT_EQ(3, center.AuthorizationRequestCount());
    EXPECT_EQ(7u, center.LastRequestedOptions());
}

TEST_F(RemoteRegistrationTests, PresentingWithoutADelegateAnswersNothing)
{
    plat::notifications::UserNotificationCenter& center = plat::notifications::UserNotificationCenter::Current();
    EXPECT_FALSE(center.PresentInForeground(plat::PropertyValue()).has_value());
    EXPECT_FALSE(center.OpenNotification(plat::PropertyValue()));
}
