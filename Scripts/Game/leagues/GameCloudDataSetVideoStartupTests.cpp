// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Tools/Backend/Codec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace cloud_testing
{
namespace game_cloud_data_set_video_startup_tests
{
namespace
{
namespace Docs = Manifest::ServiceDocuments;

// The ads and their content files of the data set's backend documents, as `./cobble run` seeds
// its backend with them.
void SeedTheDataSetsAds(plat::testing::CloudServicesFake& backend)
{
    std::filesystem::path* copy = CopyDataSetBundle("/tmp/cobble-video-XXXXXX");
    const std::string text = FileBytes((*copy / "Data" / Manifest::Shop::kCatalogDocumentsFile).string());
    RemoveBundle(copy);
    const nlohmann::json documents = nlohmann::json::parse(text);
    for (const nlohmann::json& document : documents)
    {
        const std::string collection = document.value("collection", "");
        if (collection == "ads")
            backend.SetAd(document.value("key", ""), document["value"].dump());
        else if (collection == "adContents")
            backend.SetAdContent(document.value("key", ""), backend::Base64UrlDecode(document["value"].value("bytes", "")));
    }
}

// The frame number's high bits as the video layer shows them: the clip is fitted into the
// screen-sized picture, its bottom quarter holds the number's bits as white or black cells,
// most significant first; the last two cells lie under the skip control and are not read.
int ShownFrameBits(const plat::ScreenLayers::Drawn& layer)
{
    plat::MediaClipLayout clip;
    const double fit = std::min(double(layer.image->width) / clip.width, double(layer.image->height) / clip.height);
    const double w = clip.width * fit, h = clip.height * fit;
    const double left = (layer.image->width - w) / 2, top = (layer.image->height - h) / 2;
    const int y = static_cast<int>(top + h * 7 / 8);
    int bits = 0;
    for (int cell = 0; cell < plat::MediaClipWriter::kFrameBits - 2; ++cell)
    {
        const int x = static_cast<int>(left + (cell + 0.5) * w / plat::MediaClipWriter::kFrameBits);
        const uint32_t pixel = layer.image->pixels[size_t(y) * layer.image->width + size_t(x)];
        const int green = (pixel >> 8) & 0xFF;
        bits = bits * 2 + (green > 128 ? 1 : 0);
    }
    return bits;
}

// The data set's rewarded placement, online: its wrapper leads to the inline ad, whose clip
// plays over the game with its frames changing on screen, whose impression and video events
// reach the backend's tracking pixels and are answered there (each once), and the game hears
// the reward once.
TEST_F(GameCloudStartup, TheDataSetsRewardedVideoPlaysItsFramesOverTheGameItsTrackingPixelsAnswerAndItRewardsOnce)
{
    const char* rewarded = Cobblecart::AdPlacements::kP3;
    SeedTheDataSetsAds(backend);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(rewarded) == 3; }, 6000));
    s_HeardRewards.clear();
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::AddListener(nullptr, &HearAdReward);
    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = Cobblecart::AdPlacements::Show(rewarded); }));
    ASSERT_TRUE(shown);
    std::vector<int> seen;
    ASSERT_TRUE(FramesUntil(
        [&] {
            const auto layers = plat::ScreenLayers::Shown();
            if (!layers.empty() && layers.back().image)
            {
                const int bits = ShownFrameBits(layers.back());
                if (seen.empty() || seen.back() != bits)
                    seen.push_back(bits);
            }
            return !s_HeardRewards.empty() && plat::ScreenLayers::Shown().empty();
        },
        6000));
    FramesUntil([] { return false; }, 60);
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::RemoveListener(nullptr, &HearAdReward);
    // The clip's 40 frames show their number's high bits 0 to 9 in turn: several of them, rising.
    EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_EQ((std::vector<std::int32_t> {1, 2}), s_HeardRewards);
    // Each pixel of the ad answered, once per event; the video was not skipped.
    const std::map<std::string, int> tracked = backend.Inspect([](backend::Database& db) {
        std::map<std::string, int> counts;
        for (const auto& entry : db.Entries("adTracking"))
            ++counts[entry.value("event", "")];
        return counts;
    });
    for (const char* event : Docs::kTrackedEvents)
        EXPECT_EQ(std::string(event) == "skip" ? 0 : 1, tracked.count(event) != 0 ? tracked.at(event) : 0) << event;
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
