/*
 * Checks the log upload from single items up to whole posts against a test backend. The fixture
 * registers a player before each of its tests, so posts run with a live session. Its Post helper
 * turns the two callbacks into one Outcome by pumping until either has fired. One test reads the
 * stored batch back from the backend's database, and another replaces the backend's answer to pin
 * down which statuses and bodies count as success.
 */
#include "mln/gamelogs/GameLogs.h"

#include "Tools/Backend/Codec.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
class GameLogsTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Both callbacks set done, so either answer to the registration ends the wait.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        session.reset();
        CloudFixture::TearDown();
    }

    // The field that is set tells which callback ran; message is filled only along with error.
    struct Outcome
    {
        std::optional<long long> id;
        std::optional<GameLogs::ErrorCode> error;
        std::string message;
    };
    Outcome Post(const std::string& description, std::vector<GameLogs::Item> items)
    {
        GameLogs service(session);
        Outcome outcome;
        service.post(
            description, std::move(items), [&](long long id) { outcome.id = id; },
            [&](GameLogs::ErrorCode code, const std::string& message) {
                outcome.error = code;
                outcome.message = message;
            });
        // The callbacks write into outcome by reference, and service lives only as long as this
        // call, so the wait has to end before the return.
        EXPECT_TRUE(PumpUntil([&] { return outcome.id.has_value() || outcome.error.has_value(); }));
        return outcome;
    }
};

TEST(GameLogsItems, ContentIsUrlSafeBase64OfTheBytesAndCopiesShareIt)
{
    // The bits of FB FF BF split into the six-bit values 62, 63, 62, 63, the two places where the
    // URL-safe alphabet differs from the plain one, hence "-_-_". The two bytes of "ab" leave a
    // short group, which shows that the "=" padding is kept.
    const unsigned char high[] = {0xFB, 0xFF, 0xBF};
    const struct
    {
        const unsigned char* data;
        unsigned long long size;
        const char* content;
    } cases[] = {{nullptr, 0, ""}, {high, 3, "-_-_"}, {reinterpret_cast<const unsigned char*>("ab"), 2, "YWI="}};
    for (const auto& c : cases)
    {
        const GameLogs::Item item("d", "f.txt", "text/plain", c.data, c.size);
        const GameLogs::Item copy(item);
        EXPECT_EQ(c.content, copy.content());
        // Compares addresses, not text: the copy must hand out the very same string.
        EXPECT_EQ(&item.content(), &copy.content());
    }
}

TEST(GameLogsSession, ANullSessionIsRefused)
{
    try
    {
        GameLogs logs(nullptr);
        ADD_FAILURE() << "made without a session";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("GameLogs: Identity is null.", e.what());
    }
}

TEST_F(GameLogsTests, ABatchReachesTheBackendAndItsIdComesBack)
{
    const std::string log = "frame 1\nframe 2\n";
    const GameLogs::Item item("the player log", "player.log", "text/plain", reinterpret_cast<const unsigned char*>(log.data()), log.size());
    // The same item is sent twice to show that duplicates are kept as separate entries.
    const Outcome first = Post("crash on level 3", {item, item});
    ASSERT_TRUE(first.id.has_value()) << first.message;
    const Outcome empty = Post("nothing", {});
    ASSERT_TRUE(empty.id.has_value());
    EXPECT_NE(*first.id, *empty.id);

    const auto stored = backend.Inspect([&](backend::Database& db) { return db.Get("gameLogs", std::to_string(*first.id)); });
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(session->getCurrentPlayer()->getPlayerId(), stored->value("playerId", ""));
    EXPECT_EQ("crash on level 3", stored->value("description", ""));
    ASSERT_EQ(2u, (*stored)["logItems"].size());
    // The second entry is decoded back to the original text, so both the encoding and the repeat
    // are covered.
    EXPECT_EQ(log, backend::Base64UrlDecode((*stored)["logItems"][1].value("content", "")));
    EXPECT_EQ("player.log", (*stored)["logItems"][0].value("fileName", ""));
    const auto emptyBatch = backend.Inspect([&](backend::Database& db) { return db.Get("gameLogs", std::to_string(*empty.id)); });
    ASSERT_TRUE(emptyBatch.has_value());
    EXPECT_TRUE((*emptyBatch)["logItems"].is_array());
    EXPECT_TRUE((*emptyBatch)["logItems"].empty());
    // The body, with the player's files, stays out of the log.
    ExpectNowhere(item.content());
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(GameLogsTests, OnlyStatus200IsSuccessAndAnIdThatCannotBeReadIsMinusOne)
{
    const struct
    {
        int status;
        const char* body;
        // An empty optional means that callback must not run; the comparisons below check this as
        // well as the values.
        std::optional<long long> id;
        std::optional<GameLogs::ErrorCode> error;
    } cases[] = {
        {200, "{\"id\": 41}", 41, std::nullopt},
        {200, "not json", -1, std::nullopt},
        {200, "{\"id\": \"41\"}", -1, std::nullopt},
        {201, "{\"id\": 1}", std::nullopt, GameLogs::UnexpectedResponse},
        {500, "broken", std::nullopt, GameLogs::UnexpectedResponse},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        backend.Override("POST", "player/logs", c.status, c.body);
        const Outcome outcome = Post("batch", {});
        EXPECT_EQ(c.id, outcome.id);
        EXPECT_EQ(c.error, outcome.error);
        if (c.error)
        {
            EXPECT_EQ(c.body, outcome.message);
        }
        // The override and the used-up rate allowance would otherwise carry over into the next
        // case.
        backend.ClearOverrides();
        LiftRateLimits();
    }
}
}
} // namespace mln
