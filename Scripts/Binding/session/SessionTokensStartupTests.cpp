// The access tokens of the game's own session on the player, signed in against the backend
// program: each read is an owning token of its own, and a renewal answers on the main thread with
// a token the script keeps after the answer, the one the session then holds. A source of its own,
// as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/AccessToken.h"
#include "Scripts/Binding/session/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace session_tokens_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using namespace MlnBinding;

class SessionTokensStartup : public SignedInPlayerStartup
{
protected:
    std::unique_ptr<AccessToken> renewed;

    void SetUp() override { SignIn("/tmp/cobble-session-tokens-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] { renewed.reset(); });
    }
};

TEST_F(SessionTokensStartup, TheGamesSessionGivesOwningTokensAndItsRenewalAnswersOnTheMainThread)
{
    std::thread::id mainThread;
    std::string before;
    ASSERT_TRUE(harness->Step([&] {
        mainThread = std::this_thread::get_id();
        const Session& session = *GameServices::get_Session();
        AccessToken token = session.GetAccessToken();
        AccessToken again = session.GetAccessToken();
        before = session.GetAccessTokenString();
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(before, token.GetToken());
        EXPECT_FALSE(token.IsExpired());
        EXPECT_GT(token.ExpiresInMillis(), 0);
        token.Dispose();
        EXPECT_THROW(token.GetToken(), ObjectDisposedError);
        EXPECT_EQ(before, again.GetToken());
    }));

    std::optional<std::thread::id> answeredOn;
    std::optional<std::int32_t> failed;
    ASSERT_TRUE(harness->Step([&] {
        GameServices::get_Session()->UpdateAccessToken(
            [&](AccessToken token) {
                answeredOn = std::this_thread::get_id();
                renewed = std::make_unique<AccessToken>(std::move(token));
            },
            [&](std::int32_t code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return answeredOn.has_value() || failed.has_value(); }));
    ASSERT_FALSE(failed.has_value()) << *failed;
    EXPECT_EQ(mainThread, *answeredOn);
    ASSERT_TRUE(harness->Frames(5));
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_NE(nullptr, renewed);
        EXPECT_FALSE(renewed->GetToken().empty());
        EXPECT_EQ(GameServices::get_Session()->GetAccessTokenString(), renewed->GetToken());
        EXPECT_FALSE(renewed->IsExpired());
        renewed->Dispose();
        EXPECT_EQ(GameServices::get_Session()->GetAccessTokenString(), GameServices::get_Session()->GetAccessToken().GetToken());
    }));
    EXPECT_TRUE(GameServices::get_IsReady());
}
}
}
