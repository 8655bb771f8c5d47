// Login networks on the player, signed in against the backend program: a script turns what each
// external network gave it into SDK credentials and reads them back, links the dummy network to
// the game's own player, finds that player by the network's id as another player would, and
// removes the network again, after which nobody is found by it. A source of its own, as every
// booted case.
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/session/ZuvezUdovareNetworkCredentialsBuilder.h"
#include "Scripts/Binding/social/OtherPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace credentials_players_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using namespace MlnBinding;

class CredentialsPlayersStartup : public SignedInPlayerStartup
{
protected:
    void SetUp() override { SignIn("/tmp/cobble-credentials-XXXXXX"); }
    void TearDown() override
    {
        SignOut([] {});
    }

    // The players found by the dummy network's id, as "<key>=<player id>" (empty: nobody), or
    // "error <code>".
    std::optional<std::vector<std::string>> FindByDummyId(const std::string& id)
    {
        std::optional<std::vector<std::string>> found;
        if (!harness->Step([&] {
                GameServices::get_Session()->FindPlayers(
                    Session::DummyId, {id},
                    [&](const Session::Players& players) {
                        std::vector<std::string> seen;
                        for (const auto& [key, player] : players)
                            seen.push_back(key + "=" + player.GetPlayerId());
                        found = seen;
                    },
                    [&](Session::ErrorCode code) { found = std::vector<std::string> {"error " + std::to_string(code)}; });
            }) ||
            !FramesUntil([&] { return found.has_value(); }))
            return std::nullopt;
        return found;
    }
    // The answer of one change of the game's player: "done" or "error <code>".
    template<class Change>
    std::string ChangePlayer(Change change)
    {
        std::optional<std::string> answer;
        std::unique_ptr<Player> player;
        if (!harness->Step([&] {
                player = GameServices::get_Session()->GetCurrentPlayer();
                change(
                    *player, [&] { answer = "done"; }, [&](Player::ErrorCode code) { answer = "error " + std::to_string(code); });
            }) ||
            !FramesUntil([&] { return answer.has_value(); }))
            return "no answer";
        harness->Step([&] { player.reset(); });
        return *answer;
    }
};

TEST_F(CredentialsPlayersStartup, EachNetworksCredentialsReadBackAndTheDummyNetworkFindsTheGamesPlayerUntilRemoved)
{
    const std::string account = GameServices::get_Session()->GetAccountId();
    ASSERT_FALSE(account.empty());

    // Each builder's credentials name their network and keep what they were made of.
    ASSERT_TRUE(harness->Step([] {
        struct Row
        {
            const char* builder;
            NetworkCredentials credentials;
            const char* name;
            std::int32_t provider;
            const char* inCredentials;
        };
        const Row rows[] = {
            {"Facebook", FacebookNetworkCredentialsBuilder::Create("fb-token"), "facebook", 0, "fb-token"},
            {"GameCenter", GameCenterNetworkCredentialsBuilder::Create("G:1", "com.cobblecart", "salt", "https://keys.example/k", "c2ln", 77), "gamecenter", 1,
                "G:1"},
            {"Dummy", DummyNetworkCredentialsBuilder::Create("dummy-1"), "dummy", 2, "dummy-1"},
            {"ZuvezUdovare", ZuvezUdovareNetworkCredentialsBuilder::Create("pat@example.com", "secret"), "zuvezudovare", 3, "pat@example.com"},
            {"Google, server code", GoogleNetworkCredentialsBuilder::Create("client-1", "shh", "code-1", "https://back.example/"), "google", 4, "code-1"},
            {"Google, access token", GoogleNetworkCredentialsBuilder::Create("client-2", "token-2"), "google", 4, "token-2"},
        };
        for (const Row& row : rows)
        {
            EXPECT_EQ(row.name, row.credentials.GetNetworkName()) << row.builder;
            EXPECT_EQ(row.provider, row.credentials.GetNetworkProvider()) << row.builder;
            EXPECT_NE(std::string::npos, row.credentials.GetCredentials().find(row.inCredentials)) << row.builder << ": " << row.credentials.GetCredentials();
        }
    }));

    // Nobody has the network yet; once linked, it finds the game's own player.
    const std::string networkId = "cobble-dummy-" + account;
    EXPECT_EQ(std::vector<std::string> {}, FindByDummyId(networkId));
    EXPECT_EQ("done", ChangePlayer([&](Player& player, auto done, auto failed) {
        player.AddNetwork(DummyNetworkCredentialsBuilder::Create(networkId), done, failed);
    }));
    EXPECT_EQ(std::vector<std::string> {networkId + "=" + account}, FindByDummyId(networkId));

    // Removed, the network finds nobody any more; the game's session goes on.
    EXPECT_EQ("done", ChangePlayer([](Player& player, auto done, auto failed) { player.RemoveNetwork(2, done, failed); }));
    EXPECT_EQ(std::vector<std::string> {}, FindByDummyId(networkId));
    EXPECT_TRUE(GameServices::get_IsReady());
}
}
}
