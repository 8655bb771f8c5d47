#include "Scripts/Binding/session/NetworkTime.h"

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace MlnBinding
{
namespace
{
using namespace std::chrono_literals;

// A signed-in session over the local backend; every test ends with no callback handle left.
class NetworkTimeProxy : public mln::testing::SignedInFixture<mln::Session>
{
protected:
    std::vector<std::string> heard;
    const std::string path = "/time";

    void TearDown() override
    {
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        SignedInFixture::TearDown();
    }
    std::shared_ptr<mln::IdentitySessionBase> Identity() const { return std::static_pointer_cast<mln::IdentitySessionBase>(session); }
    NetworkTime::SyncSuccessCallback Success()
    {
        return [this](std::uint64_t time) { heard.push_back("ok " + std::to_string(time)); };
    }
    NetworkTime::SyncErrorCallback Error()
    {
        return [this](std::int32_t code, const std::string& message) { heard.push_back(std::to_string(code) + " " + message); };
    }
    // Runs frames until `count` answers came or a while passed.
    void Await(size_t count)
    {
        PumpUntil([&] { return heard.size() >= count; }, 10s);
    }
};

TEST_F(NetworkTimeProxy, EachSyncAnswersItsOwnCallersOnceAndADisposedProxyHearsNothing)
{
    backend.Override("GET", path, 503, "busy");
    NetworkTime time(Identity());
    time.Sync(Success(), Error());
    time.Sync(Success(), Error());
    EXPECT_EQ(2u, time.PendingCallbackCount());
    Await(2);
    EXPECT_EQ((std::vector<std::string> {"500 Failed to get network time: busy", "500 Failed to get network time: busy"}), heard);
    EXPECT_EQ(0u, time.PendingCallbackCount());
    // Every instance reads the one clock, which no answer has set.
    NetworkTime other(Identity());
    EXPECT_EQ(time.GetTime(), other.GetTime());
    EXPECT_EQ(time.IsSync(), other.IsSync());

    // Gone before its answers: both are dropped.
    heard.clear();
    backend.SetLatencyMilliseconds(200);
    time.Sync(Success(), Error());
    time.Sync(Success(), Error());
    time.Dispose();
    time.Dispose();
    EXPECT_EQ(0u, time.PendingCallbackCount());
    other.Sync(Success(), Error());
    Await(1);
    for (int i = 0; i < 40; ++i)
    {
        mln::Application::update();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(1u, heard.size()) << "only the live proxy answered";
}

TEST_F(NetworkTimeProxy, RefusedCallsSendNothing)
{
    NetworkTime time(Identity());
    EXPECT_THROW(time.Sync(nullptr, Error()), ArgumentNullError);
    EXPECT_THROW(time.Sync(Success(), nullptr), ArgumentNullError);
    EXPECT_EQ(0u, time.PendingCallbackCount());
    time.Dispose();
    EXPECT_THROW(time.Sync(Success(), Error()), ObjectDisposedError);
    EXPECT_THROW(time.GetTime(), ObjectDisposedError);
    EXPECT_THROW(time.IsSync(), ObjectDisposedError);
    EXPECT_EQ(0u, time.PendingCallbackCount());
    EXPECT_TRUE(backend.RequestsTo(path).empty());

    // An empty session is refused before the service would dereference it.
    EXPECT_THROW(NetworkTime {std::shared_ptr<mln::IdentitySessionBase>()}, ArgumentNullError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// A server clock behind the device's is not taken over, yet the sync still answers through its
// success callback, with the clock as it stands: 0 when no earlier sync set it.
TEST_F(NetworkTimeProxy, AServerBehindTheDeviceClockAnswersSuccessWithTheUnchangedClock)
{
    backend.SetClockOffsetSeconds(-3600);
    NetworkTime time(Identity());
    const bool wasSync = time.IsSync();
    const std::uint64_t before = time.GetTime();
    std::vector<std::uint64_t> answers;
    time.Sync([&](std::uint64_t serverTime) { answers.push_back(serverTime); },
        [&](std::int32_t code, const std::string& message) { heard.push_back(std::to_string(code) + " " + message); });
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty() || !heard.empty(); }));
    ASSERT_EQ(1u, answers.size()) << (heard.empty() ? "" : heard.front());
    EXPECT_EQ(wasSync, time.IsSync());
    if (wasSync)
        EXPECT_NEAR(static_cast<double>(before), static_cast<double>(answers.front()), 5.0);
    else
        EXPECT_EQ(0u, answers.front());
    EXPECT_EQ(0u, time.PendingCallbackCount());
}

// A signed-in player's script synchronises with the local backend, whose clock runs an hour
// ahead: one answer, on the thread that runs the update, with the server's time; every instance
// then reads that clock.
TEST_F(NetworkTimeProxy, ASyncFromAScriptAnswersOnceOnTheUpdateThreadWithTheServersTime)
{
    backend.SetClockOffsetSeconds(3600);
    NetworkTime time(Identity());
    std::vector<std::uint64_t> answers;
    std::vector<std::string> errors;
    std::thread::id answeredOn;
    time.Sync(
        [&](std::uint64_t serverTime) {
            answeredOn = std::this_thread::get_id();
            answers.push_back(serverTime);
        },
        [&](std::int32_t code, const std::string& message) { errors.push_back(std::to_string(code) + " " + message); });
    const auto expected = static_cast<std::uint64_t>(std::time(nullptr)) + 3600;
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty() || !errors.empty(); }));
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(1u, answers.size()) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(std::this_thread::get_id(), answeredOn);
    EXPECT_NEAR(static_cast<double>(expected), static_cast<double>(answers.front()), 5.0);
    EXPECT_TRUE(time.IsSync());
    NetworkTime other(Identity());
    EXPECT_TRUE(other.IsSync());
    EXPECT_NEAR(static_cast<double>(time.GetTime()), static_cast<double>(other.GetTime()), 1.0);
    EXPECT_EQ(0u, time.PendingCallbackCount());
}
}
}
