// The levels' music on the player and the default data set: the shared content's default
// outside the episodes, its resolution at the flow's wake, and the episode's own music with its
// achievements.

#include "Scripts/Game/testing/GameFlowCommandsTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/Coroutine.h"
#include "Content/Manifest/Audio.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"

#include <cmath>
#include "Scripts/Game/common/GenericSingleton.h"

namespace game_flow_music_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace flow_commands_testing;

// The levels' music and the shared content, on the flow suite's booted player.
class GameFlowMusicStartup : public GameFlowCommandsFixture
{
};

// Outside the episodes the level's music is the shared content's default, which its reference
// gives only once resolved; an episode level keeps to its episode's.
TEST_F(GameFlowMusicStartup, ALevelOutsideTheEpisodesTakesTheSharedContentsDefaultMusicOnceResolved)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelFlowManager* flow = Flow();
    Cobblecart::SharedContent* shared = flow->get_LevelData()->sharedContent;
    ASSERT_NE(nullptr, shared);
    Cobblecart::AssetRef* savedA = shared->defaultMusicARef;
    Cobblecart::AssetRef* savedB = shared->defaultMusicBRef;
    ASSERT_TRUE(s_Harness->Step([&] {
        shared->defaultMusicARef = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
        // A reference naming no track resolves to none.
        shared->defaultMusicBRef = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""), System::String::New("NoSuchTrack"));
        flow->EnterCustomLevels();
        EXPECT_EQ(nullptr, flow->GetMusicA());
        shared->ResolveReferences();
        ZizavEngine::AudioSource* track = flow->GetMusicA();
        ASSERT_NE(nullptr, track);
        ASSERT_NE(nullptr, track->get_clip());
        EXPECT_EQ(Manifest::Audio::kMenuTrack, Text(track->get_clip()->get_name()));
        EXPECT_EQ(nullptr, flow->GetMusicB());
        flow->EnterSequenceLevels();
        EXPECT_EQ(track, flow->GetMusicA());
        flow->EnterEpisode(0);
        EXPECT_EQ(nullptr, flow->GetMusicA());
        shared->defaultMusicARef = savedA;
        shared->defaultMusicBRef = savedB;
        shared->ResolveReferences();
    }));
}

// The manager's wake resolves the shared content's references at once when the bundle cache is
// ready, and otherwise once the cache becomes ready.
TEST_F(GameFlowMusicStartup, TheFlowsWakeResolvesTheSharedContentAtOnceOrOnceTheBundleCacheIsReady)
{
    ASSERT_NE(nullptr, OpenLevelScene());
    Cobblecart::LevelFlowManager* flow = Flow();
    Cobblecart::SharedContent* shared = flow->get_LevelData()->sharedContent;
    ASSERT_NE(nullptr, shared);
    Cobblecart::AssetRef* savedA = shared->defaultMusicARef;
    ASSERT_TRUE(s_Harness->Step([&] {
        using Cache = Cobblecart::AssetBundleCache;
        ASSERT_TRUE(Cache::get_IsReady());
        Cobblecart::AssetRef* menuTrack = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
        flow->EnterCustomLevels();
        const auto unresolved = [&] {
            shared->defaultMusicARef = nullptr;
            shared->ResolveReferences();
            shared->defaultMusicARef = menuTrack;
            return flow->GetMusicA() == nullptr;
        };
        ASSERT_TRUE(unresolved());
        flow->Awake();
        EXPECT_NE(nullptr, flow->GetMusicA());

        ASSERT_TRUE(unresolved());
        Cache::MarkNotReady();
        flow->Awake();
        EXPECT_EQ(nullptr, flow->GetMusicA());
        Cache::MarkReady();
        ZizavEngine::AudioSource* track = flow->GetMusicA();
        ASSERT_NE(nullptr, track);
        ASSERT_NE(nullptr, track->get_clip());
        EXPECT_EQ(Manifest::Audio::kMenuTrack, Text(track->get_clip()->get_name()));
        shared->defaultMusicARef = savedA;
        shared->ResolveReferences();
    }));
}

TEST_F(GameFlowMusicStartup, TheEpisodesOwnMusicPlaysInItsLevelsAndItsAchievementsFollowItsStars)
{
    // Opened by itself, the level scene plays within its episode, come from its selection.
    Cobblecart::LevelManager* first = OpenLevelScene();
    ASSERT_NE(nullptr, first);
    Cobblecart::LevelFlowManager* flow = Flow();
    ASSERT_EQ(Episode::kSelectionScene, Text(flow->get_ReturnSceneName()));
    Cobblecart::EpisodeData* episode = flow->GetCurrentEpisode();
    ASSERT_NE(nullptr, episode);
    EXPECT_FALSE(flow->get_HasEpisodeMusicA());
    EXPECT_EQ(nullptr, flow->GetMusicA());

    // An episode with its own level music plays it in its levels instead of the game's.
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = true;
        episode->musicA = plat::do2rur::New<Cobblecart::AssetRef>(System::String::New(""),
            System::String::New((std::string(Manifest::Audio::kMusicResourcePrefix) + Manifest::Audio::kMenuTrack).c_str()));
    }));
    ASSERT_NE(nullptr, flow->GetMusicA());
    const int last = flow->get_LevelCount() - 2;
    ASSERT_GT(last, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int index = 0; index < flow->get_LevelCount(); ++index)
        {
            const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, index));
            Cobblecart::GameProgress::SetSuffixFlagA(name);
            // The first bonus level short of its third star.
            Cobblecart::GameProgress::SetStars(name, index == 4 ? 2 : 3);
        }
    }));
    Cobblecart::LevelManager* level = LoadLevel(last);
    ASSERT_NE(nullptr, level);
    std::string playing;
    for (int frame = 0; frame < 600 && playing != Manifest::Audio::kMenuTrack; ++frame)
    {
        Cobblecart::MusicPlayer* music = Cobblecart::GenericSingleton<Cobblecart::MusicPlayer>::GetInstance();
        ZizavEngine::AudioSource* source = music != nullptr ? music->GetCurrentSource() : nullptr;
        playing = source != nullptr && source->get_clip() != nullptr ? Text(source->get_clip()->get_name()) : std::string();
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_EQ(Manifest::Audio::kMenuTrack, playing);
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->hasMusicA = false;
        episode->musicA = nullptr;
    }));

    // The episode's last level finished: its achievement; the stars' two wait for the bonus level.
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    const auto progress = [&](const char* id) { return reporter->GetProgress(System::String::New(id)); };
    EXPECT_EQ(0.0, progress(Episode::kLastLevelAchievement));
    // Both of the level's two hidden items found on the way.
    ASSERT_TRUE(s_Harness->Step([&] {
        level->hiddenItemCount = 2;
        for (int i = 0; i < 2; ++i)
        {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Found Item"));
            Cobblecart::HiddenItem* item = Cobblecart::AddComponentTo<Cobblecart::HiddenItem>(holder);
            item->itemKey = System::String::New("flow.found");
            level->RecordFoundItem(item);
        }
    }));
    EXPECT_EQ(0.0, progress(Manifest::Achievements::kAllHiddenItemsFound));
    // A reward just earned runs the coin doubler: every reward of the level counts twice.
    ZizavEngine::GameObject* doublerHolder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Cooldown* doubler = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
        if (doubler == nullptr)
        {
            doublerHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Doubler"));
            doubler = Cobblecart::AddComponentTo<Cobblecart::Cooldown>(doublerHolder);
        }
        // The boost's length comes with the tuned tables; without them, the game's own.
        if (doubler->get_CooldownSeconds() <= 0)
            doubler->OnTableLoaded();
        doubler->OnRewardTime(true, static_cast<std::int32_t>(std::time(nullptr)));
    }));
    ASSERT_TRUE(Cobblecart::Cooldown::get_IsActive());
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(screen->get_DoublerActive());
    int paid = 0;
    for (int k = 0; k < 3; ++k)
        paid += Cobblecart::GameProgress::IsIndexedStateBonus(Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), k) ? Episode::kRewardDefaults[k] : 0;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(2 * paid, screen->get_CoinsEarned());
    if (doublerHolder != nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(doublerHolder); }));
    }
    EXPECT_EQ(100.0, progress(Episode::kLastLevelAchievement));
    EXPECT_EQ(100.0, progress(Manifest::Achievements::kAllHiddenItemsFound));
    ASSERT_NE(nullptr, screen->foundItemsView);
    EXPECT_TRUE(screen->foundItemsView->get_activeSelf());
    EXPECT_EQ(std::string(Episode::kFoundItemsPrefix) + "2", Text(screen->foundItemsLabel->text));
    EXPECT_EQ(Text(screen->foundItemsLabel->text), Text(screen->foundItemsShadow->text));
    EXPECT_EQ(0.0, progress(Episode::kThreeStarsAchievement));
    EXPECT_EQ(0.0, progress(Episode::kBonusStarsAchievement));
    // Nor is the episode's reward revealed while a level lacks a star.
    ASSERT_TRUE(s_Harness->Frames(90));
    EXPECT_EQ(nullptr, screen->get_RevealedReward());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetStars(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 4)), 3);
        screen->ReportAchievements();
    }));
    EXPECT_EQ(100.0, progress(Episode::kThreeStarsAchievement));
    EXPECT_EQ(100.0, progress(Episode::kBonusStarsAchievement));

    // With every star the trophy appears under its root, once for the episode.
    ASSERT_TRUE(s_Harness->Step([&] { screen->StartCoroutine(screen->RevealEpisodeReward(0.0f)); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ZizavEngine::GameObject* trophy = screen->get_RevealedReward();
    ASSERT_NE(nullptr, trophy);
    EXPECT_EQ(Episode::kEpisodeRewardModel, Text(trophy->get_name()));
    EXPECT_TRUE(trophy->get_activeInHierarchy());
    ASSERT_NE(nullptr, screen->rewardRevealRoot);
    EXPECT_EQ(screen->rewardRevealRoot->get_transform(), trophy->get_transform()->get_parent());
    EXPECT_NEAR(Cobblecart::LevelCompleteScreen::kRevealHeight, trophy->get_transform()->get_localPosition().y, 1e-5f);
    // On screen: the golden cup below the star rating.
    {
        DrawnFrames drawn;
        ASSERT_TRUE(s_Harness->Frames(3));
    }
    {
        const Camera* camera = LevelCamera();
        ASSERT_NE(nullptr, camera);
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_FLOW_SHOT"))
            plat::WritePNG(std::string(shot) + ".reward.png", frame);
        const uint32_t pixel = PixelAt(frame, *camera, trophy->get_transform()->get_position());
        EXPECT_GT(int(pixel >> 24), 180) << std::hex << pixel;
        EXPECT_GT(int((pixel >> 16) & 0xFF), 120) << std::hex << pixel;
        EXPECT_LT(int((pixel >> 8) & 0xFF), 130) << std::hex << pixel;
    }
    EXPECT_TRUE(Cobblecart::GameProgress::GetSuffixBool(Episode::kSelectionScene));
    ASSERT_TRUE(s_Harness->Step([&] { screen->StartCoroutine(screen->RevealEpisodeReward(0.0f)); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(trophy, screen->get_RevealedReward());
    EXPECT_EQ(1, screen->rewardRevealRoot->get_transform()->get_childCount());
}
} // namespace
} // namespace game_flow_music_startup_tests
