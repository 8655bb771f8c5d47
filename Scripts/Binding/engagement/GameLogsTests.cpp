#include "Scripts/Binding/engagement/GameLogs.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Tools/Backend/Codec.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
class GameLogsProxy : public mln::testing::SignedInFixture<mln::Session>
{
protected:
    std::vector<std::string> heard;
    GameLogs::SuccessCallback Stored(std::optional<std::int64_t>& id)
    {
        return [this, &id](std::int64_t logId) {
            heard.push_back("stored");
            id = logId;
        };
    }
    GameLogs::ErrorCallback Failed()
    {
        return [this](GameLogs::ErrorCode code, const std::string& message) { heard.push_back(std::to_string(code) + " " + message); };
    }
};

TEST_F(GameLogsProxy, APostAnswersOnceWithTheStoredLogsIdAndItsItemsAreCopies)
{
    GameLogs logs(session);
    const std::string text = "frame 1\nframe 2\n";
    auto item = std::make_unique<GameLogs::Item>("the player log", "player.log", "text/plain", std::vector<unsigned char>(text.begin(), text.end()));
    const GameLogs::Item blank("nothing", "empty.bin", "application/octet-stream", {});
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> second;
    logs.Post("crash on level 3", {item.get(), &blank}, Stored(first), Failed());
    // The upload holds its own copies.
    item.reset();
    logs.Post("nothing", {}, Stored(second), Failed());
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ((std::vector<std::string> {"stored", "stored"}), heard);
    EXPECT_EQ(0u, logs.PendingCallbackCount());
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
    const auto stored = backend.Inspect([&](backend::Database& db) { return db.Get("gameLogs", std::to_string(*first)); });
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(2u, (*stored)["logItems"].size());
    EXPECT_EQ(text, backend::Base64UrlDecode((*stored)["logItems"][0].value("content", "")));
    EXPECT_EQ("", backend::Base64UrlDecode((*stored)["logItems"][1].value("content", "")));
    EXPECT_EQ("empty.bin", (*stored)["logItems"][1].value("fileName", ""));

    // A refused upload reaches the error callback only, with the service's code and text.
    heard.clear();
    backend.Override("POST", "player/logs", 500, "broken");
    std::optional<std::int64_t> none;
    logs.Post("batch", {}, Stored(none), Failed());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ((std::vector<std::string> {"1 broken"}), heard);
}

TEST_F(GameLogsProxy, RefusedPostsSendNothingAndADisposedServiceHearsNothing)
{
    GameLogs logs(session);
    std::optional<std::int64_t> id;
    GameLogs::Item released("d", "f.txt", "text/plain", {'a'});
    released.Dispose();
    struct Refused
    {
        const char* what;
        std::function<void()> post;
    };
    const std::vector<Refused> refused {
        {"no success", [&] { logs.Post("x", {}, nullptr, Failed()); }},
        {"no error", [&] { logs.Post("x", {}, Stored(id), nullptr); }},
        {"released item", [&] { logs.Post("x", {&released}, Stored(id), Failed()); }},
        {"null item", [&] { logs.Post("x", {nullptr}, Stored(id), Failed()); }},
    };
    for (const Refused& entry : refused)
    {
        EXPECT_THROW(entry.post(), ArgumentNullError) << entry.what;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.what;
        EXPECT_EQ(0u, logs.PendingCallbackCount()) << entry.what;
    }
    EXPECT_TRUE(backend.RequestsTo("player/logs").empty());

    logs.Post("gone", {}, Stored(id), Failed());
    logs.Dispose();
    logs.Dispose();
    EXPECT_EQ(0u, logs.PendingCallbackCount());
    EXPECT_THROW(logs.Post("x", {}, Stored(id), Failed()), ObjectDisposedError);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(heard.empty());

    // An empty session is the export's refusal.
    EXPECT_THROW(GameLogs {std::shared_ptr<mln::IdentitySessionBase>()}, ArgumentError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
