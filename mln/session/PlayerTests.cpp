#include "mln/session/Player.h"

#include "Tessel/util/JSON.h"
#include "mln/session/PlayerFactory.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/session/PlayerImpl.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <ctime>

namespace mln
{
namespace
{
PlayerImpl playerFromText(const std::string& text)
{
    return PlayerImpl(util::toJSON(text).asObject(), std::weak_ptr<IdentitySessionBase>(), nullptr);
}

TEST(PlayerImpl, RecordMembersBecomeThePlayer)
{
    const PlayerImpl only = playerFromText("{\"id\":\"p1\"}");
    EXPECT_EQ("p1", only.getPlayerId());
    EXPECT_EQ("", only.getCustomerId());
    EXPECT_EQ(PlayerData::Unspecified, only.getData().getGender());
    EXPECT_TRUE(only.getNetworks().empty());
    EXPECT_TRUE(only.getData().getPublic().empty());
    EXPECT_FALSE(only.isMigrated());

    const PlayerImpl full = playerFromText(
        "{\"id\":\"p2\",\"customerId\":\"abc\",\"gender\":\"female\",\"birthday\":\"1990-05-01\",\"migrated\":1,"
        "\"facebookNetworkId\":\"fb\",\"gameCenterNetworkId\":\"gc\",\"dummyNetworkId\":\"du\","
        "\"zuvezUdovareNetworkId\":\"zu\",\"googleNetworkId\":\"go\",\"unknown\":[1],"
        "\"data\":{\"public\":{\"level\":\"7\",\"long\":\"" +
        std::string(101, 'x') + "\"},\"private\":{\"secret\":\"s\"}}}");
    EXPECT_EQ("\"abc\"", full.getCustomerId());
    EXPECT_EQ(PlayerData::Female, full.getData().getGender());
    EXPECT_EQ("1990-05-01", full.getData().getBirthday());
    EXPECT_TRUE(full.isMigrated());
    EXPECT_EQ(5u, full.getNetworks().size());
    EXPECT_EQ("gc", full.getNetworks().at(NetworkProvider::GameCenter));
    EXPECT_EQ((std::map<std::string, std::string> {{"level", "7"}}), full.getData().getPublic());
    EXPECT_EQ("s", full.getData().getPrivate().at("secret"));

    // The record's data are taken entry by entry: the count limit of a whole map does not apply.
    std::string entries;
    for (int i = 0; i < 25; ++i)
        entries += std::string(i == 0 ? "" : ",") + "\"k" + std::to_string(i) + "\":\"v\"";
    const PlayerImpl crowded = playerFromText("{\"id\":\"p3\",\"data\":{\"public\":{" + entries + "}}}");
    EXPECT_EQ(25u, crowded.getData().getPublic().size());

    struct Case
    {
        const char* record;
        std::string customerId;
        PlayerData::Gender gender;
        bool migrated;
    } cases[] = {
        {"{\"id\":\"a\",\"customerId\":12345}", "12345", PlayerData::Unspecified, false},
        {"{\"id\":\"a\",\"customerId\":null,\"gender\":\"Male\"}", "null", PlayerData::Unspecified, false},
        {"{\"id\":\"a\",\"gender\":\"male\",\"migrated\":0}", "", PlayerData::Male, false},
        {"{\"id\":\"a\",\"data\":\"text\"}", "", PlayerData::Unspecified, false},
        {"{\"id\":\"a\",\"data\":null,\"migrated\":2}", "", PlayerData::Unspecified, true},
    };
    for (const Case& c : cases)
    {
        const PlayerImpl player = playerFromText(c.record);
        EXPECT_EQ(c.customerId, player.getCustomerId()) << c.record;
        EXPECT_EQ(c.gender, player.getData().getGender()) << c.record;
        EXPECT_EQ(c.migrated, player.isMigrated()) << c.record;
    }
}

TEST(PlayerImpl, RecordsOfTheWrongShapeAreRefused)
{
    try
    {
        playerFromText("{\"customerId\":1}");
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ("No value with given key", e.what());
    }
    const char* badTypes[] = {
        "{\"id\":7}",
        "{\"id\":\"a\",\"gender\":1}",
        "{\"id\":\"a\",\"migrated\":true}",
        "{\"id\":\"a\",\"data\":{\"public\":3}}",
        "{\"id\":\"a\",\"data\":{\"private\":{\"k\":1}}}",
        "{\"id\":\"a\",\"dummyNetworkId\":5}",
    };
    for (const char* record : badTypes)
        EXPECT_THROW(playerFromText(record), util::JSON::BadType) << record;
}

TEST(PlayerData, LimitsOnKeysValuesAndEntries)
{
    PlayerData data;
    EXPECT_TRUE(data.setPublic(std::string(20, 'k'), std::string(100, 'v')));
    EXPECT_FALSE(data.setPublic(std::string(21, 'k'), "v"));
    EXPECT_FALSE(data.setPrivate("k", std::string(101, 'v')));
    EXPECT_EQ(1u, data.getPublic().size());

    std::map<std::string, std::string> many;
    for (int i = 0; i < 21; ++i)
        many["k" + std::to_string(i)] = "v";
    EXPECT_FALSE(data.setPublic(many));
    EXPECT_EQ(1u, data.getPublic().size());
    many.erase("k0");
    many.erase("k1");
    many[std::string(30, 'x')] = "v";
    EXPECT_FALSE(data.setPublic(many));
    EXPECT_TRUE(data.setPrivate(many));
    EXPECT_EQ(20u, data.getPrivate().size());

    PlayerData copy(data);
    copy.setPublic("other", "1");
    EXPECT_EQ(1u, data.getPublic().size());
    EXPECT_EQ(2u, copy.getPublic().size());
}

TEST(PlayerData, BirthdayFromAgeCapsAtAHundredYears)
{
    PlayerData data;
    data.setBirthday("2000-01-01");
    data.setBirthdayFromAge(0);
    EXPECT_EQ("2000-01-01", data.getBirthday());
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char expected[11];
    local.tm_year -= 100;
    strftime(expected, sizeof(expected), "%Y-%m-%d", &local);
    data.setBirthdayFromAge(150);
    EXPECT_EQ(expected, data.getBirthday());
}

TEST(OtherPlayer, CopiesStayAfterTheSourceGoes)
{
    auto source = std::make_unique<OtherPlayer>(
        OtherPlayerFactory::parseJSON(util::toJSON("{\"id\":\"o\",\"data\":{\"public\":{\"a\":\"1\"}}}").asObject()));
    OtherPlayer copy(*source);
    OtherPlayer assigned;
    assigned = *source;
    source.reset();
    EXPECT_EQ("o", copy.getPlayerId());
    EXPECT_EQ("1", assigned.getData().getPublic().at("a"));
}

// The players and sessions the SDK makes itself are the binding's directors, so scripts can
// connect to them; a player holds its session only weakly.
TEST(PlayerFactory, FactoriesMakeDirectorsAndAPlayerKeepsNoSessionAlive)
{
    core::AsyncServiceBase service("PlayerFactoryTest");
    auto session = std::make_shared<TestSession>();
    const long owners = session.use_count();
    const std::shared_ptr<Player> players[] = {
        std::shared_ptr<Player>(PlayerFactory::createDummyPlayer()),
        std::shared_ptr<Player>(PlayerFactory::parseJSON(util::toJSON("{\"id\":\"p1\"}").asObject(), session, service)),
    };
    for (const std::shared_ptr<Player>& player : players)
    {
        EXPECT_NE(nullptr, dynamic_cast<InstantiablePlayer*>(player.get()));
        EXPECT_NE(nullptr, dynamic_cast<Swig::Director*>(player.get()));
    }
    EXPECT_EQ("p1", players[1]->getPlayerId());
    EXPECT_EQ(owners, session.use_count());

    IdentitySessionParameters parameters;
    const std::shared_ptr<Session> first(MigratedSessionFactory::createSession(parameters));
    const std::shared_ptr<Session> second(MigratedSessionFactory::createSession(parameters));
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(nullptr, dynamic_cast<SwigDirector_Session*>(first.get()));
    EXPECT_NE(nullptr, dynamic_cast<Swig::Director*>(second.get()));
}
}
}
