/*
 * Registers a player on a test session, then writes and reads one key through separate proxies,
 * gathering every answer in a single list. Answers arrive only while the fixture pumps, so each
 * proxy has to live until its own has come.
 */
#include "Scripts/Binding/CloudStorageProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
using CloudStorageProxyTest = mln::testing::CloudFixture;

// A value stored through the proxy reads back through a new one; a proxy dropped while its
// requests are in flight hears none of their answers.
TEST_F(CloudStorageProxyTest, AStoredValueReadsBackAndADroppedProxyHearsNothing)
{
    Session session(Parameters());
    bool registered = false;
    // Both callbacks end the wait, so a failed registration does not run into the timeout; the
    // player id then tells success from failure.
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    ASSERT_FALSE(session.PlayerId().empty());

    std::vector<std::string> heard;
    const auto resolve = [&](const std::string&, const std::string& first, const std::string&) { return first; };
    {
        CloudStorageProxy storage(session);
        storage.Set(
            "progress", "level 3", [&](const std::string& key) { heard.push_back("stored " + key); },
            [&](const std::string& key, std::int32_t code) { heard.push_back("failed " + key + " " + std::to_string(code)); },
            resolve);
        // Waits inside the block, as leaving it destroys the proxy and would silence the answer.
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    }
    {
        CloudStorageProxy storage(session);
        storage.Get(
            "progress", [&](const std::string& key, const std::string& value) { heard.push_back("read " + key + " " + value); },
            [&](const std::string& key, std::int32_t code) { heard.push_back("failed " + key + " " + std::to_string(code)); });
        // The list already holds "stored progress", so the read's answer is the second entry.
        ASSERT_TRUE(PumpUntil([&] { return heard.size() > 1; }));
    }
    EXPECT_EQ((std::vector<std::string> {"stored progress", "read progress level 3"}), heard);

    auto dropped = std::make_unique<CloudStorageProxy>(session);
    dropped->Set(
        "progress", "level 4", [&](const std::string&) { heard.push_back("late stored"); },
        [&](const std::string&, std::int32_t) { heard.push_back("late failed"); }, resolve);
    dropped->Get(
        "progress", [&](const std::string&, const std::string&) { heard.push_back("late read"); },
        [&](const std::string&, std::int32_t) { heard.push_back("late failed"); });
    // Dropped before any pumping, with both requests still unanswered.
    dropped.reset();
    PumpFor(std::chrono::milliseconds(300));
    // Still the two entries from before; any late answer would have made it three.
    EXPECT_EQ(2u, heard.size());
}
}
}
