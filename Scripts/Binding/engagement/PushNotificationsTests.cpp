#include "Scripts/Binding/engagement/PushNotifications.h"

#include "Platform/Core/DeviceProfile.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
class PushNotificationsProxy : public mln::testing::CloudFixture
{
protected:
    std::shared_ptr<mln::Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        // A device the player let show notifications: registration registers.
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        profile.systemVersion = "9.3";
        profile.registeredForRemoteNotifications = true;
        plat::SetDeviceProfile(profile);
        session = std::make_shared<mln::Session>(Parameters());
        ASSERT_TRUE(Registered(*session));
    }
    void TearDown() override
    {
        session.reset();
        plat::ResetDeviceProfile();
        CloudFixture::TearDown();
    }
};

TEST_F(PushNotificationsProxy, EachRequestAnswersOnceThroughOneOfItsCallbacks)
{
    PushNotifications push(session, "device-token-1");
    EXPECT_EQ("device-token-1", push.GetDeviceToken());
    std::vector<std::string> heard;
    auto done = [&] { heard.push_back("done"); };
    auto failed = [&](std::int32_t code, const std::string& message) {
        heard.push_back("error " + std::to_string(code) + " " + message);
    };
    push.RegisterDevice(done, failed);
    EXPECT_EQ(1u, push.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(1u, backend.RegisteredPushTokens(session->getAccountId()).count("device-token-1"));
    push.NotificationClicked("campaign-7", done, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(std::vector<std::string> {"campaign-7"}, backend.CampaignFeedback());
    backend.Override("POST", "devices/unregister", 409, "later", 1);
    push.UnregisterDevice(done, failed);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string> {"done", "done", "error 409 later"}), heard);
    EXPECT_EQ(0u, push.PendingCallbackCount());

    const PushNotifications empty(session, "");
    EXPECT_EQ("", empty.GetDeviceToken());
}

TEST_F(PushNotificationsProxy, RefusedRequestsKeepNothingAndADisposedServiceHearsNothing)
{
    PushNotifications push(session, "t");
    int heard = 0;
    auto done = [&] { ++heard; };
    auto failed = [&](std::int32_t, const std::string&) { ++heard; };
    EXPECT_THROW(push.RegisterDevice(nullptr, failed), ArgumentError);
    EXPECT_THROW(push.NotificationClicked("c", done, nullptr), ArgumentError);
    EXPECT_EQ(0u, push.PendingCallbackCount());
    EXPECT_TRUE(backend.RequestsTo("devices/register").empty());

    push.RegisterDevice(done, failed);
    push.NotificationClicked("c", done, failed);
    EXPECT_EQ(2u, push.PendingCallbackCount());
    push.Dispose();
    push.Dispose();
    EXPECT_EQ(0u, push.PendingCallbackCount());
    EXPECT_THROW(push.RegisterDevice(done, failed), ObjectDisposedError);
    EXPECT_THROW(push.GetDeviceToken(), ObjectDisposedError);
    EXPECT_EQ(0u, push.PendingCallbackCount());
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);

    // An empty session is refused before a service is made that would throw on every request.
    EXPECT_THROW(PushNotifications(std::shared_ptr<mln::IdentitySessionBase>(), "t"), ArgumentNullError);
    EXPECT_THROW(PushNotifications::OnErrorCallback(nullptr, 0, ""), ArgumentNullError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
