#include "Scripts/Binding/session/Player.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
std::map<std::string, std::string> Entries(size_t count, size_t keyBytes)
{
    std::map<std::string, std::string> entries;
    for (size_t i = 0; entries.size() < count; ++i)
        entries[std::string(keyBytes - 3, 'k') + std::to_string(100 + i)] = "v";
    return entries;
}

// What the service would refuse is refused here and changes nothing.
TEST(PlayerDataRecords, TheSettersRefuseWhatTheServiceWouldAndKeepTheOldValues)
{
    struct Case
    {
        const char* name;
        std::function<bool(PlayerData&)> set;
        bool accepted;
    };
    const Case cases[] = {
        {"public 20 entries", [](PlayerData& d) { return d.SetPublic(Entries(20, 20)); }, true},
        {"public 21 entries", [](PlayerData& d) { return d.SetPublic(Entries(21, 5)); }, false},
        {"public 21-byte key", [](PlayerData& d) { return d.SetPublic(Entries(1, 21)); }, false},
        {"public 101-byte value", [](PlayerData& d) { return d.SetPublic({{"k", std::string(101, 'v')}}); }, false},
        {"public entry at the limits", [](PlayerData& d) { return d.SetPublic(std::string(20, 'k'), std::string(100, 'v')); }, true},
        {"public entry 21-byte key", [](PlayerData& d) { return d.SetPublic(std::string(21, 'k'), "v"); }, false},
        {"private 20 long keys", [](PlayerData& d) { return d.SetPrivate(Entries(20, 30)); }, true},
        {"private 21 entries", [](PlayerData& d) { return d.SetPrivate(Entries(21, 5)); }, false},
        {"private entry 101-byte value", [](PlayerData& d) { return d.SetPrivate("k", std::string(101, 'v')); }, false},
    };
    for (const Case& entry : cases)
    {
        PlayerData data;
        data.SetPublic("old", "1");
        data.SetPrivate("old", "2");
        const auto publicBefore = data.GetPublic();
        const auto privateBefore = data.GetPrivate();
        EXPECT_EQ(entry.accepted, entry.set(data)) << entry.name;
        if (!entry.accepted)
        {
            EXPECT_EQ(publicBefore, data.GetPublic()) << entry.name;
            EXPECT_EQ(privateBefore, data.GetPrivate()) << entry.name;
        }
    }

    PlayerData data;
    data.SetBirthday("1990-02-03");
    data.SetBirthdayFromAge(0);
    EXPECT_EQ("1990-02-03", data.GetBirthday());
    data.SetBirthdayFromAge(150);
    const std::string hundredBack = data.GetBirthday();
    data.SetBirthdayFromAge(100);
    EXPECT_EQ(hundredBack, data.GetBirthday());
    ASSERT_EQ(10u, hundredBack.size());
    data.SetGender(PlayerData::Female);
    const PlayerData copy(data);
    data.SetGender(PlayerData::Male);
    EXPECT_EQ(PlayerData::Female, copy.GetGender());
    EXPECT_EQ(hundredBack, copy.GetBirthday());
    data.Dispose();
    EXPECT_THROW(data.GetPublic(), ObjectDisposedError);
    EXPECT_THROW(data.SetPrivate("k", "v"), ObjectDisposedError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// A player over no native player (a session without one) refuses every change before it reaches
// the native side, and keeps no callback.
TEST(PlayerRecords, APlayerOverNoNativePlayerRefusesItsChanges)
{
    Player none(nullptr, nullptr, false);
    const NetworkCredentials credentials = DummyNetworkCredentialsBuilder::Create("dummy");
    int heard = 0;
    auto done = [&] { ++heard; };
    auto failed = [&](Player::ErrorCode) { ++heard; };
    const std::function<void()> changes[] = {
        [&] { none.AddNetwork(credentials, done, failed); },
        [&] { none.RemoveNetwork(2, done, failed); },
        [&] { none.SetData(PlayerData(), done, failed); },
        [&] { none.GetPlayerId(); },
    };
    for (const auto& change : changes)
        EXPECT_THROW(change(), ObjectDisposedError);
    EXPECT_EQ(0u, none.PendingCallbackCount());
    EXPECT_EQ(0, heard);
}

class PlayerProxy : public mln::testing::CloudFixture
{
protected:
    std::shared_ptr<mln::Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<mln::Session>(Parameters());
        ASSERT_TRUE(Registered(*session));
        ASSERT_NE(nullptr, session->getCurrentPlayer());
    }
    void TearDown() override
    {
        session.reset();
        CloudFixture::TearDown();
    }
    Player Current() { return Player(session, session->getCurrentPlayer(), false); }
};

TEST_F(PlayerProxy, TheDataIsACopyUntilSetAndEachUpdateAnswersOnce)
{
    Player player = Current();
    EXPECT_EQ(session->getCurrentPlayer()->getPlayerId(), player.GetPlayerId());
    EXPECT_FALSE(player.IsMigrated());
    PlayerData data = player.GetData();
    ASSERT_TRUE(data.SetPublic("name", "Ada"));
    EXPECT_EQ(0u, player.GetData().GetPublic().count("name"));

    std::vector<std::string> heard;
    auto done = [&] { heard.push_back("done"); };
    auto failed = [&](Player::ErrorCode code) { heard.push_back("error " + std::to_string(code)); };
    player.SetData(data, done, failed);
    EXPECT_EQ(1u, player.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ((std::vector<std::string> {"done"}), heard);
    EXPECT_EQ(0u, player.PendingCallbackCount());
    EXPECT_EQ("Ada", player.GetData().GetPublic().at("name"));

    // Two reads of the networks are maps of their own.
    auto first = player.GetNetworks();
    first[99] = "changed";
    EXPECT_EQ(0u, player.GetNetworks().count(99));

    // An owning copy answers as the borrowed one; the data copy outlives both.
    Player copy(player);
    player.Dispose();
    EXPECT_EQ(session->getCurrentPlayer()->getPlayerId(), copy.GetPlayerId());
    copy.Dispose();
    EXPECT_EQ("Ada", data.GetPublic().at("name"));
}

TEST_F(PlayerProxy, RefusedUpdatesKeepNothingAndADisposedPlayerHearsNothing)
{
    Player player = Current();
    int heard = 0;
    auto done = [&] { ++heard; };
    auto failed = [&](Player::ErrorCode) { ++heard; };
    EXPECT_THROW(player.SetData(PlayerData(), nullptr, failed), ArgumentError);
    EXPECT_THROW(player.RemoveNetwork(2, done, nullptr), ArgumentError);
    PlayerData released;
    released.Dispose();
    NetworkCredentials credentials(2, "dummy");
    credentials.Dispose();
    const struct
    {
        std::function<void()> start;
        const char* report;
    } refused[] = {
        {[&] { player.SetData(released, done, failed); }, "mln::PlayerData const & type is null"},
        {[&] { player.AddNetwork(credentials, done, failed); }, "mln::NetworkCredentials const & type is null"},
    };
    for (const auto& entry : refused)
    {
        try
        {
            entry.start();
            ADD_FAILURE() << "taken: " << entry.report;
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ(entry.report, error.what());
        }
    }
    EXPECT_EQ(0u, player.PendingCallbackCount());

    player.SetData(player.GetData(), done, failed);
    player.Dispose();
    EXPECT_EQ(0u, player.PendingCallbackCount());
    EXPECT_THROW(player.RemoveNetwork(2, done, failed), ObjectDisposedError);
    EXPECT_THROW(player.GetPlayerId(), ObjectDisposedError);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard);
    try
    {
        Player fromReleased(player);
        ADD_FAILURE() << "a released player was copied";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Player const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
