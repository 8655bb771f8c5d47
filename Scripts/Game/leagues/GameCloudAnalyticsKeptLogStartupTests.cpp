// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Tessel/io/AppDataStreams.h"

#include <filesystem>

namespace cloud_testing
{
namespace game_cloud_analytics_kept_log_startup_tests
{
namespace
{
// An event log the gatherer refuses stays in the dispatcher's file, and the next pass delivers it
// once, after which the file holds nothing.
TEST_F(GameCloudStartup, AnEventLogTheGathererRefusedIsKeptOnDiskAndTheNextPassDeliversItOnce)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    const std::string gatherer = "events/apps/" + backend.ClientId();
    const std::filesystem::path file = std::filesystem::path(io::AppDataOutputStream::path()) / "mln_analog.pb";
    auto count = [&](const std::string& name) {
        int found = 0;
        for (const auto& event : backend.AnalyticsEvents())
            found += event.name == name ? 1 : 0;
        return found;
    };
    auto fileBytes = [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? std::uintmax_t {0} : size;
    };
    // The boot's own events are delivered first, so that the refused pass is the test's.
    ASSERT_TRUE(FramesUntil([&] { return count("session_started") > 0; }, 20000));
    ASSERT_TRUE(FramesUntil([&] { return fileBytes() == 0; }, 20000));

    const size_t uploadsBefore = backend.RequestsTo(gatherer).size();
    backend.Override("POST", gatherer, 503, "{}", 1);
    // Thirty events wake a pass; its one upload is refused.
    GameServices::get_Analytics()->Log(System::String::New("kept_for_later"));
    for (int i = 0; i < 29; ++i)
        GameServices::get_Analytics()->Log(System::String::New("tap"));
    ASSERT_TRUE(FramesUntil([&] { return backend.RequestsTo(gatherer).size() > uploadsBefore; }, 20000));
    ASSERT_TRUE(FramesUntil([&] { return fileBytes() > 0; }, 20000));
    EXPECT_EQ(0, count("kept_for_later"));

    // The next pass, woken again, sends the kept log and the new events; the file is emptied.
    for (int i = 0; i < 30; ++i)
        GameServices::get_Analytics()->Log(System::String::New("tap_again"));
    ASSERT_TRUE(FramesUntil([&] { return count("kept_for_later") > 0 && count("tap_again") == 30; }, 20000));
    ASSERT_TRUE(FramesUntil([&] { return fileBytes() == 0; }, 20000));
    EXPECT_EQ(1, count("kept_for_later"));
    EXPECT_EQ(29, count("tap"));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
