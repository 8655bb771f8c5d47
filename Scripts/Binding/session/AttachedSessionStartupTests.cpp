// A session attached to a token the script provides, on the player signed in against the backend
// program: the SDK asks the script's provider on the main thread, signs the session in with the
// token it returns (a request of the attached session is the game's player's), and asks the
// provider again when the session renews its token, taking the new token and its lifetime; a
// renewal with callbacks is answered once, so the proxy does not keep its callbacks. A source of
// its own, as every booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/AccessToken.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/social/OtherPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace attached_session_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using namespace MlnBinding;

class AttachedSessionStartup : public SignedInPlayerStartup
{
protected:
    std::unique_ptr<Session> attached;

    void SetUp() override { SignIn("/tmp/cobble-attached-session-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] { attached.reset(); });
    }
};

TEST_F(AttachedSessionStartup, TheScriptsTokenProviderSignsTheSessionInAndIsAskedAgainForEachRenewal)
{
    const std::string account = GameServices::get_Session()->GetAccountId();
    ASSERT_FALSE(account.empty());
    std::string token;
    std::thread::id mainThread;
    int asked = 0;
    std::vector<bool> askedOnMain;
    std::optional<std::int32_t> failed;
    ASSERT_TRUE(harness->Step([&] {
        mainThread = std::this_thread::get_id();
        token = GameServices::get_Session()->GetAccessTokenString();
        attached = std::make_unique<Session>(GameServices::get_Session()->GetParams());
        attached->Attach(
            [&] {
                ++asked;
                askedOnMain.push_back(std::this_thread::get_id() == mainThread);
                // The first answer signs the session in; the later ones renew its token.
                const std::string lifetime = asked == 1 ? "100" : "5000";
                return asked == 1 ? "{\"accessToken\": \"" + token + "\", \"accessTokenExpiresIn\": " + lifetime + ", \"sessionId\": 7, \"player\": {\"id\": \"" + account + "\"}}"
                                  : "{\"accessToken\": \"" + token + "\", \"accessTokenExpiresIn\": " + lifetime + "}";
            },
            [&](std::int32_t code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return asked > 0 || failed.has_value(); }));
    ASSERT_TRUE(harness->Frames(5));
    ASSERT_FALSE(failed.has_value()) << *failed;
    EXPECT_EQ(1, asked);

    // Signed in with the script's token: its requests are the game's player's.
    std::optional<std::vector<std::string>> found;
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(token, attached->GetAccessTokenString());
        EXPECT_EQ(7, attached->GetSessionId());
        EXPECT_LE(attached->GetAccessToken().ExpiresInMillis(), 100000);
        attached->FindPlayers(
            Session::Id, {account},
            [&](const Session::Players& players) {
                std::vector<std::string> seen;
                for (const auto& [key, player] : players)
                    seen.push_back(key + "=" + player.GetPlayerId());
                found = seen;
            },
            [&](std::int32_t code) { found = std::vector<std::string> {"error " + std::to_string(code)}; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return found.has_value(); }));
    EXPECT_EQ(std::vector<std::string> {account + "=" + account}, *found);

    // A renewal asks the provider again and takes what it returns.
    ASSERT_TRUE(harness->Step([&] { attached->UpdateAccessToken(); }));
    ASSERT_TRUE(FramesUntil([&] { return asked == 2; }));
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(token, attached->GetAccessTokenString());
        EXPECT_GT(attached->GetAccessToken().ExpiresInMillis(), 1000000);
    }));

    // A renewal with callbacks answers its success callback with the stored token, and the
    // proxy lets that call's callbacks go.
    std::size_t held = 0;
    std::vector<std::string> answers;
    ASSERT_TRUE(harness->Step([&] {
        held = attached->PendingCallbackCount();
        attached->UpdateAccessToken([&](AccessToken renewed) { answers.push_back("success " + renewed.GetToken()); },
            [&](std::int32_t code) { answers.push_back("error " + std::to_string(code)); });
        EXPECT_EQ(held + 1, attached->PendingCallbackCount());
    }));
    ASSERT_TRUE(FramesUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(harness->Frames(5));
    EXPECT_EQ(std::vector<std::string> {"success " + token}, answers);
    EXPECT_EQ(3, asked);
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(held, attached->PendingCallbackCount()); }));
    EXPECT_EQ((std::vector<bool> {true, true, true}), askedOnMain);
    EXPECT_TRUE(GameServices::get_IsReady());
}
}
}
