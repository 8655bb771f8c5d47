#include "mln/push/PushNotifications.h"

#include "Platform/Core/DeviceProfile.h"
#include "Tessel/util/JSON.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
class PushNotificationsTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    bool succeeded = false;
    std::optional<std::pair<int, std::string>> failure;

    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        profile.systemVersion = "12.1";
        profile.notificationAlertSetting = 2;
        plat::SetDeviceProfile(profile);
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        plat::ResetDeviceProfile();
        session.reset();
        CloudFixture::TearDown();
    }
    PushNotifications::SuccessCallback OnSuccess()
    {
        return [this] { succeeded = true; };
    }
    PushNotifications::ErrorCallback OnError()
    {
        return [this](int code, const std::string& message) { failure = std::make_pair(code, message); };
    }
    bool Finish()
    {
        const bool done = PumpUntil([this] { return succeeded || failure.has_value(); });
        return done;
    }
    void Reset()
    {
        succeeded = false;
        failure.reset();
    }
};

TEST_F(PushNotificationsTests, RegistersRemovesAndReportsOpenedCampaigns)
{
    PushNotifications push(session, "apns-token-1");
    push.registerDevice(OnSuccess(), OnError());
    EXPECT_FALSE(succeeded) << "delivered on the event queue";
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(std::set<std::string> {"apns-token-1"}, backend.RegisteredPushTokens(session->getAccountId()));
    EXPECT_EQ("{\"messageToken\":\"apns-token-1\",\"type\":\"APNS\"}", backend.RequestsTo("devices/register")[0].body);
    EXPECT_FALSE(Logged("apns-token-1")) << "the device token stays out of the log";

    Reset();
    push.notificationClicked("a/b", OnSuccess(), OnError());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(std::vector<std::string> {"a/b"}, backend.CampaignFeedback());
    EXPECT_EQ(1u, backend.RequestsTo("/push2/2/apps/cobble-cart/campaigns/a/b/feedback").size());
    EXPECT_EQ("/push2/2/apps/cobble-cart/campaigns/a%2Fb/feedback",
        backend.RequestsTo("/campaigns/a/b/feedback").back().target)
        << "the id is one escaped segment";

    Reset();
    push.notificationClicked("c?d#e", OnSuccess(), OnError());
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(succeeded) << "a query or fragment character stays inside the id";
    EXPECT_EQ("c?d#e", backend.CampaignFeedback().back());

    Reset();
    push.notificationClicked("", OnSuccess(), OnError());
    push.registerDevice(nullptr, OnError());
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(succeeded || failure.has_value());
    EXPECT_TRUE(Logged("Campaign Id : "));

    // With notifications switched off, registering removes the device.
    plat::DeviceProfile profile = plat::GetDeviceProfile();
    profile.notificationAlertSetting = 1;
    plat::SetDeviceProfile(profile);
    push.registerDevice(OnSuccess(), OnError());
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(backend.RegisteredPushTokens(session->getAccountId()).empty());
    EXPECT_EQ("", backend.RequestsTo("devices/unregister")[0].body);
    EXPECT_EQ("apns-token-1", push.getDeviceToken());
}

TEST_F(PushNotificationsTests, RefusalsReportStatusAndBody)
{
    PushNotifications push(session, "t");
    backend.Override("POST", "devices/register", 201, "{\"created\":true}", 1);
    push.registerDevice(OnSuccess(), OnError());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(std::make_pair(201, std::string("{\"created\":true}")), failure);

    Reset();
    // Without a session nothing can be sent: each call refuses at once instead of crashing.
    PushNotifications none(nullptr, "t");
    EXPECT_THROW(none.registerDevice(OnSuccess(), OnError()), std::exception);
    EXPECT_THROW(none.unregisterDevice(OnSuccess(), OnError()), std::exception);
    EXPECT_THROW(none.notificationClicked("c", OnSuccess(), OnError()), std::exception);
    PushNotifications idle(std::make_shared<Session>(Parameters()), "t");
    const std::function<void()> idleCalls[] = {
        [&] { idle.registerDevice(OnSuccess(), OnError()); },
        [&] { idle.unregisterDevice(OnSuccess(), OnError()); },
        [&] { idle.notificationClicked("c", OnSuccess(), OnError()); },
    };
    for (const auto& call : idleCalls)
    {
        Reset();
        call();
        EXPECT_FALSE(failure.has_value()) << "delivered on the event queue";
        ASSERT_TRUE(Finish());
        EXPECT_EQ(std::make_pair(500, std::string("Session not initialized!")), failure);
    }

    // The token is not checked: an empty one is registered as it is.
    Reset();
    PushNotifications blank(session, "");
    blank.registerDevice(OnSuccess(), OnError());
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(succeeded);
    EXPECT_EQ("{\"messageToken\":\"\",\"type\":\"APNS\"}", backend.RequestsTo("devices/register").back().body);
}

TEST_F(PushNotificationsTests, AServiceDestroyedWhileItsRequestIsInFlightReportsNothing)
{
    const std::function<void(PushNotifications&)> starts[] = {
        [this](PushNotifications& push) { push.registerDevice(OnSuccess(), OnError()); },
        [this](PushNotifications& push) { push.unregisterDevice(OnSuccess(), OnError()); },
        [this](PushNotifications& push) { push.notificationClicked("c1", OnSuccess(), OnError()); },
    };
    backend.SetLatencyMilliseconds(150);
    for (const auto& start : starts)
    {
        Reset();
        {
            PushNotifications push(session, "t");
            start(push);
        }
        PumpFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(succeeded || failure.has_value());
    }
}
}
}
