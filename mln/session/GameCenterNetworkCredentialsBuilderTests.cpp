#include "mln/session/GameCenterNetworkCredentialsBuilder.h"

#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"

#include <gtest/gtest.h>

#include <memory>

namespace mln
{
namespace
{
using plat::gamekit::LocalPlayerFake;

class GameCenterNetworkCredentialsBuilderTests : public ::testing::Test
{
protected:
    void SetUp() override { LocalPlayerFake::Reset(); }
    void TearDown() override { LocalPlayerFake::Reset(); }

    lang::testing::RecordingLogListener log;
    // The DEBUG lines written under the credentials' tag.
    std::vector<std::string> DebugLines()
    {
        std::vector<std::string> lines;
        for (const auto& event : log.events())
        {
            if (event.tag == "Session/NetworkCredentials" && event.priority == 4)
                lines.push_back(event.message);
        }
        return lines;
    }

    struct Outcome
    {
        std::vector<std::string> credentials;
        std::vector<std::string> errors;
    };
    GameCenterNetworkCredentialsBuilder::SuccessCallback Success(Outcome& outcome)
    {
        return [&outcome](const NetworkCredentials& c) { outcome.credentials.push_back(c.getCredentials()); };
    }
    GameCenterNetworkCredentialsBuilder::ErrorCallback Error(Outcome& outcome)
    {
        return [&outcome](std::string message) { outcome.errors.push_back(message); };
    }
};

TEST_F(GameCenterNetworkCredentialsBuilderTests, AnAuthenticatedPlayersVerificationBecomesCredentials)
{
    LocalPlayerFake::SetAuthenticated(true, "G:1234");
    LocalPlayerFake::SetVerification({"https://keys.example/gc.cer", std::string("\xfb\xff", 2), "salt", 1700000000000ull});
    GameCenterNetworkCredentialsBuilder builder;
    Outcome outcome;
    builder.authenticate(Success(outcome), Error(outcome));
    ASSERT_EQ(1u, outcome.credentials.size());
    const util::JSON json = util::toJSON(outcome.credentials[0]);
    EXPECT_EQ("G:1234", json.getString("playerId"));
    EXPECT_EQ("https://keys.example/gc.cer", json.getString("publicKeyUrl"));
    EXPECT_EQ("+/8=", json.getString("signature")) << "standard Base64";
    EXPECT_EQ("c2FsdA==", json.getString("salt"));
    EXPECT_EQ(1700000000000ll, json.getInteger<long long>("timestamp"));
    EXPECT_NE(std::string::npos, outcome.credentials[0].find("\"timestamp\":1700000000000}"));
    EXPECT_EQ((std::vector<std::string> {"Successfully authenticated"}), DebugLines());
}

TEST_F(GameCenterNetworkCredentialsBuilderTests, WaitingBuildersShareTheSignInOutcome)
{
    GameCenterNetworkCredentialsBuilder first;
    GameCenterNetworkCredentialsBuilder second;
    Outcome a;
    Outcome b;
    first.authenticate(Success(a), Error(a));
    second.authenticate(Success(b), Error(b));
    first.authenticate(Success(a), Error(a));
    EXPECT_EQ((std::vector<std::string> {"Authentication in progress"}), a.errors);
    EXPECT_EQ(2, LocalPlayerFake::AuthenticationsStarted());

    // The sign-in view is shown on the key window's root, and answers nobody yet.
    auto window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {40, 20}});
    window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
    window->MakeKeyAndVisible();
    LocalPlayerFake::PresentSignIn();
    EXPECT_NE(nullptr, window->RootViewController()->PresentedViewController());
    EXPECT_TRUE(a.credentials.empty());
    plat::ui::Application::Shared().Reset();

    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(1u, a.credentials.size());
    EXPECT_EQ(1u, b.credentials.size());
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(1u, a.credentials.size()) << "nobody waits any more";

    // A new attempt may start from inside the callback.
    Outcome again;
    first.authenticate(
        [&](const NetworkCredentials& c) {
            again.credentials.push_back(c.getCredentials());
            if (again.credentials.size() == 1)
                first.authenticate(Success(again), Error(again));
        },
        Error(again));
    EXPECT_EQ(2u, again.credentials.size());
    EXPECT_TRUE(again.errors.empty());
}

TEST_F(GameCenterNetworkCredentialsBuilderTests, ABuilderDestroyedByAnotherWaitersCallbackHearsNothing)
{
    auto first = std::make_unique<GameCenterNetworkCredentialsBuilder>();
    auto second = std::make_unique<GameCenterNetworkCredentialsBuilder>();
    int heard = 0;
    Outcome unused;
    // Whichever hears first lets the other go.
    first->authenticate(
        [&](const NetworkCredentials&) {
            ++heard;
            second.reset();
        },
        Error(unused));
    second->authenticate(
        [&](const NetworkCredentials&) {
            ++heard;
            first.reset();
        },
        Error(unused));
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(1, heard);
    EXPECT_TRUE(unused.errors.empty());
}

TEST_F(GameCenterNetworkCredentialsBuilderTests, FailuresReachEveryWaiterAndGoneBuildersHearNothing)
{
    Outcome kept;
    Outcome gone;
    GameCenterNetworkCredentialsBuilder builder;
    builder.authenticate(Success(kept), Error(kept));
    {
        GameCenterNetworkCredentialsBuilder temporary;
        temporary.authenticate(Success(gone), Error(gone));
    }
    LocalPlayerFake::FinishSignIn(false);
    EXPECT_EQ((std::vector<std::string> {"Game center disabled"}), kept.errors);
    EXPECT_TRUE(gone.errors.empty());

    builder.authenticate(Success(kept), Error(kept));
    LocalPlayerFake::FinishSignIn(false, plat::ui::Error {"GKErrorDomain", 2, "The user canceled"});
    EXPECT_EQ("The user canceled", kept.errors.back());
    EXPECT_TRUE(DebugLines().empty()) << "a refused sign-in is not logged";

    LocalPlayerFake::SetAuthenticated(true);
    LocalPlayerFake::SetVerificationError(plat::ui::Error {"GKErrorDomain", 3, "No verification"});
    builder.authenticate(Success(kept), Error(kept));
    EXPECT_EQ("No verification", kept.errors.back());
    EXPECT_EQ((std::vector<std::string> {"Failed to authenticate. Error: No verification"}), DebugLines());
    EXPECT_TRUE(kept.credentials.empty());
}
}
}
