// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace cloud_testing
{
namespace game_cloud_progress_store_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheProgressStoreWritesAndReadsTheCloudByItsLocationBits)
{
    using Cobblecart::GameProgress;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    // Sends a cloud read, waits for its answer, and again until the answer is the one expected
    // (a write before it may still be on its way).
    const auto readUntil = [&](const std::function<void()>& send, plat::testing::FunctionRef<bool()> expected) {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            send();
            if (!FramesUntil([] { return GameProgress::get_PendingCloudReads() == 0; }))
                return false;
            if (expected())
                return true;
        }
        return false;
    };
    // Both bits: written locally and as its text in the cloud; a local read answers at once.
    GameProgress::SetInt("cloud.count", 3, Cobblecart::kStorageLocal | Cobblecart::kStorageCloud);
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 0, Cobblecart::kStorageLocal));
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 5, Cobblecart::kStorageLocal | Cobblecart::kStorageCloud, &HeardInt));
    EXPECT_EQ(3, s_CloudInt);
    EXPECT_EQ(0, GameProgress::get_PendingCloudReads());
    s_CloudInt = -1;
    EXPECT_TRUE(readUntil([] { s_CloudInt = -1; EXPECT_EQ(0, GameProgress::GetInt("cloud.count", 5, Cobblecart::kStorageCloud, &HeardInt)); }, [] { return s_CloudInt == 3; }));
    // A cloud read without a callback is not sent.
    EXPECT_TRUE(GameProgress::GetBool("cloud.flag", true, Cobblecart::kStorageCloud));
    EXPECT_EQ(0, GameProgress::get_PendingCloudReads());
    // A bool with the local bit stays local; without it, it goes to the cloud as its text.
    GameProgress::SetBool("cloud.flag", true, 0);
    EXPECT_FALSE(GameProgress::GetBool("cloud.flag", false, Cobblecart::kStorageLocal));
    EXPECT_TRUE(readUntil([] { s_CloudBool = -1; GameProgress::GetBool("cloud.flag", false, Cobblecart::kStorageCloud, &HeardBool); }, [] { return s_CloudBool == 1; }));
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.flag", "none", Cobblecart::kStorageCloud, &HeardText); }, [] { return s_CloudText == "True"; }));
    // A text that is no number gives the caller's default.
    GameProgress::SetString("cloud.word", "yes", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudBool = -1; GameProgress::GetBool("cloud.word", true, Cobblecart::kStorageCloud, &HeardBool); }, [] { return s_CloudBool == 1; }));
    EXPECT_TRUE(readUntil([] { s_CloudInt = -1; GameProgress::GetInt("cloud.word", 9, Cobblecart::kStorageCloud, &HeardInt); }, [] { return s_CloudInt == 9; }));
    // A cloud delete leaves the marker: the key reads as absent, the text is the marker.
    GameProgress::DeleteKey("cloud.count", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudHas = -1; GameProgress::HasKey("cloud.count", Cobblecart::kStorageCloud, &HeardHas); }, [] { return s_CloudHas == 0; }));
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.count", "none", Cobblecart::kStorageCloud, &HeardText); },
        [] { return s_CloudText == Manifest::Progress::kCloudDeletedMarker; }));
    EXPECT_EQ(3, GameProgress::GetInt("cloud.count", 0, Cobblecart::kStorageLocal));
    // A float goes as its general text of at most seven significant digits.
    GameProgress::SetFloat("cloud.float", 1234567.8f, Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.float", "none", Cobblecart::kStorageCloud, &HeardText); },
        [] { return s_CloudText == "1234568"; }));
    GameProgress::SetFloat("cloud.float", 0.25f, Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloud.float", "none", Cobblecart::kStorageCloud, &HeardText); },
        [] { return s_CloudText == "0.25"; }));
    // A bool's text reads in any letter case with blanks about it; the read answers the caller's
    // default at once.
    GameProgress::SetString("cloud.upper", "TRUE ", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudBool = -1; EXPECT_FALSE(GameProgress::GetBool("cloud.upper", false, Cobblecart::kStorageCloud, &HeardBool)); },
        [] { return s_CloudBool == 1; }));
    // A bool with both bits stays local: no write of it reaches the cloud, while one sent after it
    // does.
    GameProgress::SetBool("cloudLocalOnly", true, Cobblecart::kStorageLocal | Cobblecart::kStorageCloud);
    EXPECT_TRUE(GameProgress::GetBool("cloudLocalOnly", false, Cobblecart::kStorageLocal));
    GameProgress::SetString("cloudAfter", "sent", Cobblecart::kStorageCloud);
    EXPECT_TRUE(readUntil([] { s_CloudText.clear(); GameProgress::GetString("cloudAfter", "none", Cobblecart::kStorageCloud, &HeardText); },
        [] { return s_CloudText == "sent"; }));
    ASSERT_TRUE(harness->Frames(10));
    // The services send a key as the last segment of their own path (a name of letters stays as
    // it is).
    const auto writesOf = [&](const std::string& key) {
        int writes = 0;
        for (const auto& request : backend.RequestsTo("/storage/1.0/state"))
            if (request.method == "POST" && request.body.starts_with("key=") && request.body.find("%2F" + key + "&") != std::string::npos)
                ++writes;
        return writes;
    };
    EXPECT_EQ(1, writesOf("cloudAfter"));
    EXPECT_EQ(0, writesOf("cloudLocalOnly"));
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
}
