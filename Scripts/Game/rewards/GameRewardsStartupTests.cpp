// The reward boxes on the player and the default data set: the contents table draws its
// rewards by weight; a won box opens on its screen in front of the main menu, grants its
// rewards to the progress at once and shows them on the stage, with further boxes waiting in
// the queue; the slots keep won boxes, unlock one at a time on the game's clock with a
// notification, or open at once for coins. The boxes across new starts of the player are
// GameRewardsRestartStartupTests.cpp's, one process per phase.
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/GameRewardsTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/notify/NotificationService.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Content/Manifest/services/HouseAd.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/promo/HouseAdPopup.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/ui/CenteredRow.h"
#include "Scripts/Game/ui/FpsCounter.h"
#include "Scripts/Game/menus/StartupHooks.h"
#include "Scripts/Game/dialogs/TimedOfferDialog.h"
#include "Scripts/Game/clocks/OfferClock.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/PrizeWheelCallbacks.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/math/Random.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/RewardSlotIndicator.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Offers.h"

namespace game_rewards_startup_tests
{
namespace
{
using namespace rewards_testing;

// First of the suite, so that no level was played yet: the reporter woke with the boot, started
// its tracking, and the main menu's play event reaches the analytics client through it.
TEST_F(GameRewardsStartup, TheAnalyticsReporterOutlivesTheBootAndTakesTheMenusEventsBeforeAnyLevel)
{
    ASSERT_EQ(nullptr, FirstOf<Cobblecart::LevelManager>()) << "a level was played before this test";
    ASSERT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
    Cobblecart::AnalyticsReporter* reporter = Cobblecart::AnalyticsReporter::GetEnabled();
    ASSERT_NE(nullptr, reporter) << "no analytics reporter before the first level";
    plat::do2rur::Array<ZizavEngine::Object*>* reporters = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::AnalyticsReporter>());
    ASSERT_NE(nullptr, reporters);
    EXPECT_EQ(1, reporters->Length());
    EXPECT_FALSE(plat::AnalyticsClient::Shared().ApplicationKey().empty());
    const auto plays = [] {
        const auto& events = plat::AnalyticsClient::Shared().Events();
        return std::count_if(events.begin(), events.end(), [](const plat::AnalyticsClient::Event& e) { return e.name == Manifest::Menus::kPlayEvent; });
    };
    const auto before = plays();
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::MainMenu::set_IsBusy(false);
        FirstOf<Cobblecart::MainMenu>()->Play();
    }));
    EXPECT_EQ(before + 1, plays());
    // The play leads on to the episode selection; the menu comes back for the tests after.
    ASSERT_TRUE(FramesWithPausesUntil(*s_Harness, [] { return ActiveScene() == Manifest::Menus::kEpisodeSelectScene; }));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen1(); }));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
}

TEST_F(GameRewardsStartup, TheDataSetDrawsTheBoxesTheSlotAndTheRewardScreen)
{
    Cobblecart::LevelCatalog* holder = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_LevelData();
    ASSERT_NE(nullptr, holder->rewardBoxScreenPrefab);
    ASSERT_NE(nullptr, holder->rewardBoxModels);
    ASSERT_EQ(7, holder->rewardBoxModels->Length());
    for (int type = 0; type < 7; ++type)
    {
        ZizavEngine::GameObject* model = (*holder->rewardBoxModels)[type];
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(std::string(Texts::kBoxModelPrefix) + Texts::kBoxTypeNames[type], Text(model->get_name()));
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(model));
    }
    ASSERT_NE(nullptr, holder->rewardCollectibles);
    EXPECT_EQ(3, holder->rewardCollectibles->Length());
    auto* screen = Cobblecart::GetComponentOf<Cobblecart::RewardBoxScreen>(holder->rewardBoxScreenPrefab);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->stagePrefab);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::RewardBoxStage>(screen->stagePrefab));
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(screen->currencyAIcons == nullptr ? nullptr : (*screen->currencyAIcons)[0]));
    ZizavEngine::GameObject* slot = DataSetPiece(Texts::kSlotPrefab);
    ASSERT_NE(nullptr, slot);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(slot));
    // The pieces wait: nothing of them is shown.
    EXPECT_FALSE(DataSetPiece(Texts::kSlotPrefab)->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
}

// The boot reads the boxes' contents from the data set's sealed section: every box type but the
// video's draws rewards, the larger boxes more, and the video's box type fills none.
TEST_F(GameRewardsStartup, TheBootLoadsTheShippedBoxContentsSoEveryBoxButTheVideosDrawsRewards)
{
    EXPECT_TRUE(s_ShippedTableLoaded);
    ASSERT_EQ(static_cast<std::size_t>(Texts::kBoxTypeCount), s_ShippedRewardCounts.size());
    const std::size_t expected[] = {2, 3, 4, 2, 3, 4, 0};
    for (std::int32_t type = 0; type < Texts::kBoxTypeCount; ++type)
        EXPECT_EQ(expected[type], s_ShippedRewardCounts[static_cast<std::size_t>(type)]) << Texts::kBoxTypeNames[type];
}

TEST_F(GameRewardsStartup, TheContentsTableDrawsItsRewardsByWeight)
{
    // Box type 1's one entry: parts 10, power-ups 30, collectibles 20, gems 40; a box type
    // without entries rolls nothing, the last box type gets none, and box type -1 is no box.
    std::map<int, int> kinds;
    std::map<int, int> collectibles;
    int lowestGems = 1000;
    int highestGems = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::RewardBoxTable::IsLoaded());
        EXPECT_FALSE(Cobblecart::RewardBoxTable::RollRewards(-1).has_value());
        EXPECT_TRUE(Cobblecart::RewardBoxTable::RollRewards(5)->empty());
        EXPECT_EQ(0u, Cobblecart::RewardBoxTable::GetEntries().count(6));
        EXPECT_EQ(1u, Cobblecart::RewardBoxTable::RollRewards(1)->size());
        EXPECT_EQ(3u, Cobblecart::RewardBoxTable::RollRewards(0)->size());
        ZizavEngine::Random::InitState(20261220);
        Cobblecart::GameProgress::SetBool(Texts::kCollectiblesUnlockedKey, false);
        for (int i = 0; i < 20000; ++i)
            ++kinds[(*Cobblecart::RewardBoxTable::RollRewards(1))[0].Kind];
    }));
    // Without the collectibles unlocked: parts 1/8, power-ups 3/8, gems 1/2.
    EXPECT_EQ(0, kinds[Cobblecart::kRewardCollectible]);
    EXPECT_NEAR(0.125, kinds[Cobblecart::kRewardPart] / 20000.0, 0.012);
    EXPECT_NEAR(0.375, kinds[Cobblecart::kRewardPowerUp] / 20000.0, 0.012);
    EXPECT_NEAR(0.5, kinds[Cobblecart::kRewardCurrencyA] / 20000.0, 0.012);
    kinds.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetBool(Texts::kCollectiblesUnlockedKey, true);
        for (int i = 0; i < 20000; ++i)
        {
            const Cobblecart::Reward reward = (*Cobblecart::RewardBoxTable::RollRewards(1))[0];
            ++kinds[reward.Kind];
            if (reward.Kind == Cobblecart::kRewardCollectible)
                ++collectibles[reward.Value];
            if (reward.Kind == Cobblecart::kRewardCurrencyA)
            {
                lowestGems = std::min(lowestGems, reward.Value);
                highestGems = std::max(highestGems, reward.Value);
            }
        }
        Cobblecart::GameProgress::DeleteKey(Texts::kCollectiblesUnlockedKey);
    }));
    // With them: a tenth machine parts, three tenths power-ups, a fifth collectibles (of them the
    // special one 5 in 6), two fifths gems spread by up to 20 percent either way.
    EXPECT_NEAR(0.1, kinds[Cobblecart::kRewardPart] / 20000.0, 0.012);
    EXPECT_NEAR(0.3, kinds[Cobblecart::kRewardPowerUp] / 20000.0, 0.012);
    EXPECT_NEAR(0.2, kinds[Cobblecart::kRewardCollectible] / 20000.0, 0.012);
    EXPECT_NEAR(0.4, kinds[Cobblecart::kRewardCurrencyA] / 20000.0, 0.012);
    EXPECT_NEAR(5.0 / 6.0, collectibles[0] / static_cast<double>(kinds[Cobblecart::kRewardCollectible]), 0.03);
    EXPECT_EQ(80, lowestGems);
    EXPECT_EQ(119, highestGems);
}

TEST_F(GameRewardsStartup, AWonBoxOpensOnItsScreenGrantsItsRewardsAndTheQueuedBoxesFollow)
{
    // The box's part not yet collected, whatever a test before collected.
    // The box's part not yet collected and its duplicate's price in the table, whatever a test
    // before collected or read into the table.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardFormat(Texts::kPartFlagFormat, "RewardPartA"));
        Cobblecart::GameDataTable::SetValue(Texts::kDuplicateTable, std::string(Texts::kDuplicateKeyPrefix) + "RewardPartA", "25");
    }));
    const std::string openedKey = std::string(Texts::kOpenedPrefix) + "Wooden" + Texts::kOpenedSuffix;
    const std::int32_t openedBefore = Cobblecart::GameProgress::GetInt(openedKey, 0);
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    const std::int32_t gems = Cobblecart::GameProgress::GetCurrencyA();
    s_ClosedCount = 0;
    s_OpenedTypes.clear();
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    Cobblecart::RewardBoxScreen* screen = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Nothing shows before the flow has a state.
        ZizavEngine::GameObject* anchor = FirstOf<Cobblecart::MainMenu>()->get_gameObject();
        screen = Cobblecart::RewardBoxPickup::OpenScreen(0, 3, anchor, nullptr, &OnRewardScreenClosed, "x3", Texts::kSourceSlot, 2);
    }));
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(screen));
    // The first box is granted at once, before any animation; the other two wait.
    EXPECT_EQ(3, screen->get_QueueCount());
    EXPECT_EQ(coins + 50, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 100, Cobblecart::GameProgress::GetCurrencyA());
    EXPECT_TRUE(Cobblecart::ObjectNameFlags::IsSetByName("RewardPartA"));
    EXPECT_EQ((std::vector<int> {0}), s_OpenedTypes);
    Cobblecart::RewardBoxStage* stage = screen->get_Stage();
    ASSERT_NE(nullptr, stage);
    EXPECT_EQ(3, stage->get_PlacedFrameCount());
    EXPECT_EQ(2, stage->get_PlacedIndex());
    // Escape before the rewards are shown does nothing.
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Each reward's frame waits for the reveal with its view.
    EXPECT_EQ(3, stage->get_ViewCount());
    EXPECT_EQ(3, stage->get_RevealViewCount());
    // The heads-up strip's two value labels, whose flights carry the revealed amounts.
    ASSERT_TRUE(s_Harness->Step([] { ASSERT_NE(nullptr, Cobblecart::SlotPanel::get_Instance()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SavedValueLabelA* coinLabel = Cobblecart::SavedValueLabelA::get_Instance();
    Cobblecart::SavedValueLabelB* gemLabel = Cobblecart::SavedValueLabelB::get_Instance();
    ASSERT_TRUE(Cobblecart::IsAlive(coinLabel));
    ASSERT_TRUE(Cobblecart::IsAlive(gemLabel));
    ASSERT_TRUE(Cobblecart::IsAlive(coinLabel->get_FlyerSpawner()));
    ASSERT_TRUE(Cobblecart::IsAlive(gemLabel->get_FlyerSpawner()));
    const auto flyers = [](Cobblecart::ValueLabel* label) { return label->get_FlyerSpawner()->get_FlyingCount() + label->get_FlyerSpawner()->get_PendingLaunches(); };
    const std::int32_t coinFlyers = flyers(coinLabel);
    const std::int32_t gemFlyers = flyers(gemLabel);
    const std::int32_t gemFlights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kGems);
    const std::int32_t coinFlights = Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins);
    ASSERT_NO_FATAL_FAILURE(TapOpen(stage));
    EXPECT_EQ("open3", Text(stage->get_CurrentAnimation()));
    // The opening revealed the views; a second of game clock later the amounts flew to their
    // counters and the appear animation plays.
    EXPECT_EQ(0, stage->get_RevealViewCount());
    for (int view = 0; view < 3; ++view)
    {
        EXPECT_TRUE(stage->GetView(view)->get_Revealed()) << view;
        EXPECT_FALSE(stage->GetView(view)->get_Busy()) << view;
        EXPECT_EQ(1, stage->GetView(view)->get_IconAnchor()->get_childCount()) << view;
    }
    EXPECT_EQ(gemFlights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kGems));
    EXPECT_EQ(100, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kGems));
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastCount(Cobblecart::CounterFlights::kGems));
    EXPECT_EQ(coinFlights + 1, Cobblecart::CounterFlights::get_FlightCount(Cobblecart::CounterFlights::kCoins));
    EXPECT_EQ(50, Cobblecart::CounterFlights::get_LastTotal(Cobblecart::CounterFlights::kCoins));
    // At most fifty of each amount fly from their frames into their value labels.
    EXPECT_EQ(gemFlyers + 50, flyers(gemLabel));
    EXPECT_EQ(coinFlyers + (Cobblecart::GameConfig::get_Text2IsFixedValue() ? 0 : 50), flyers(coinLabel));
    EXPECT_TRUE(screen->get_CanContinue());
    EXPECT_EQ(Texts::kScreenClosing, Text(screen->get_QueuedAnimation()));

    // The second box: its part is a duplicate, paid as 25 gems, its gem icon waiting hidden in
    // the part's slot until the opening has run.
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_FALSE(screen->get_CanContinue());
    EXPECT_EQ(coins + 100, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 225, Cobblecart::GameProgress::GetCurrencyA());
    EXPECT_EQ(1, Cobblecart::RewardBoxScreen::get_LastDuplicates());
    stage = screen->get_Stage();
    ASSERT_NO_FATAL_FAILURE(TapOpen(stage));
    // The duplicate's view stays busy through its appear animation, then shows its conversion;
    // the gem icon shows two seconds of game clock after that.
    Cobblecart::RewardItemView* converted = nullptr;
    for (int view = 0; view < stage->get_ViewCount(); ++view)
        if (stage->GetView(view)->get_Converted())
            converted = stage->GetView(view);
    ASSERT_NE(nullptr, converted);
    EXPECT_TRUE(converted->get_Busy());
    EXPECT_EQ(0, converted->get_ConversionCount());
    const std::int32_t gemWaitingBeforeConversion = gemLabel->get_FlyerSpawner()->get_PendingLaunches();
    ASSERT_TRUE(s_Harness->Frames(2, 0.25));
    EXPECT_EQ(1, converted->get_ConversionCount());
    // The conversion sends ten flyers into the second value label, one a second: all still wait.
    EXPECT_EQ(gemWaitingBeforeConversion + 10, gemLabel->get_FlyerSpawner()->get_PendingLaunches());
    EXPECT_EQ("convert", Text(converted->get_Skeleton()->get_Current()));
    ASSERT_TRUE(s_Harness->Frames(10, 0.25));
    int hiddenShown = 0;
    for (int slot = 0; slot < 3; ++slot)
    {
        ZizavEngine::Transform* anchor = stage->GetSlotAnchor(slot);
        if (anchor->get_childCount() == 2)
            hiddenShown += anchor->GetChild(1)->get_gameObject()->get_activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(1, hiddenShown);

    // The third, then the screen closes and says so once.
    ASSERT_TRUE(PressKey(27));
    ASSERT_NO_FATAL_FAILURE(TapOpen(screen->get_Stage()));
    EXPECT_EQ(0, s_ClosedCount);
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, s_ClosedCount);
    EXPECT_EQ(0, screen->get_QueueCount());
    EXPECT_EQ((std::vector<int> {0, 0, 0}), s_OpenedTypes);
    EXPECT_EQ(coins + 150, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(gems + 350, Cobblecart::GameProgress::GetCurrencyA());
    EXPECT_EQ(openedBefore + 3, Cobblecart::GameProgress::GetInt(openedKey, 0));
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { screen->remove_Closed(nullptr, &OnRewardScreenClosed); }));
}

// A box whose roll places nothing shows its empty stage once: Escape closes the screen instead
// of putting the same box up again, and the box stays unopened in the saved count.
TEST_F(GameRewardsStartup, ABoxThatPlacedNothingClosesAtTheNextContinueAndStaysUnopened)
{
    const std::string unopenedKey = Cobblecart::RewardFormat(Texts::kUnopenedFormat, Cobblecart::RewardBoxTypeName(5));
    const std::int32_t unopened = Cobblecart::GameProgress::GetInt(unopenedKey, 0);
    s_ClosedCount = 0;
    Cobblecart::RewardBoxScreen* screen = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Cobblecart::RewardBoxTable::RollRewards(5)->empty());
        ZizavEngine::GameObject* anchor = FirstOf<Cobblecart::MainMenu>()->get_gameObject();
        screen = Cobblecart::RewardBoxPickup::OpenScreen(5, 1, anchor, nullptr, &OnRewardScreenClosed, "x1", Texts::kSourceSlot, 0);
    }));
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ(0, Cobblecart::RewardBoxScreen::get_LastRewardCount());
    ASSERT_NO_FATAL_FAILURE(TapOpen(screen->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ(1, s_ClosedCount);
    EXPECT_EQ(0, screen->get_QueueCount());
    EXPECT_EQ(unopened, Cobblecart::GameProgress::GetInt(unopenedKey, 0));
    ASSERT_TRUE(s_Harness->Step([&] { screen->remove_Closed(nullptr, &OnRewardScreenClosed); }));
}

std::vector<std::int32_t> s_HouseAdCodes;
void OnHouseAdCode(System::Object*, const Cobblecart::NotificationCodeEvent& event)
{
    s_HouseAdCodes.push_back(event.code);
}

TEST_F(GameRewardsStartup, TheHouseAdShowsFittedOverTheMainMenuAndReportsItsImpressionItsClickAndItsClose)
{
    namespace Ad = Manifest::HouseAd;
    const std::string placement = "houseAd";
    static Cobblecart::LocalAdsService ads;
    Cobblecart::AdsService* previous = Cobblecart::AdPlacements::get_Service();
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->mainPanel->get_activeSelf());
    Cobblecart::HouseAdPopup* popup = nullptr;
    s_HouseAdCodes.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::AddListener(nullptr, &OnHouseAdCode);
        Cobblecart::AdPlacements::set_Service(&ads);
        ads.addPlacement(placement);
        auto* image = plat::do2rur::New<ZizavEngine::Texture2D>(2048, 1536);
        Cobblecart::AdPlacements::SetImageAd(placement, image);
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Ad::kPopupResource)));
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        popup = Cobblecart::GetComponentOf<Cobblecart::HouseAdPopup>(made);
    }));
    ASSERT_NE(nullptr, popup);
    // The main menu's play button is in clear view, so the ad shows after the frame.
    EXPECT_TRUE(menu->IsTargetUnobstructed());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(std::vector<std::int32_t> {Ad::kShownCode}, s_HouseAdCodes);
    EXPECT_EQ((std::vector<std::pair<std::string, std::int32_t>> {{placement, 0}}), ads.events);
    // It covers the main panel, shows the image on its quad and fits it to the screen.
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(menu->mainPanel, popup->coveredObject);
    ASSERT_NE(nullptr, popup->imageRenderer);
    EXPECT_EQ(static_cast<ZizavEngine::Texture*>(Cobblecart::AdPlacements::get_Image()), popup->imageRenderer->get_Renderer()->get_sharedMaterial()->get_mainTexture());
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float scale = std::min(width / 2048.0f, height / 1536.0f) * 768.0f / height;
    EXPECT_FLOAT_EQ(scale, popup->imageRenderer->get_transform()->get_localScale().x);
    const ZizavEngine::Vector3 close = popup->closeButton->get_transform()->get_position();
    EXPECT_FLOAT_EQ(-80.0f, close.z);
    EXPECT_GE(close.x, 0.0f);
    EXPECT_LE(close.x, width / height * 10.0f - 1.4f + 1e-4f);
    EXPECT_GE(close.y, 0.0f);
    EXPECT_LE(close.y, 8.6f + 1e-4f);

    // A tap within half a second is taken for an accident; a later one is the player's click.
    ASSERT_TRUE(s_Harness->Step([&] { popup->OnClick(); }));
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(ads.clicks.empty());
    ASSERT_TRUE(s_Harness->Frames(12, 0.05));
    ASSERT_TRUE(s_Harness->Step([&] { popup->OnClick(); }));
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(std::vector<std::string> {placement}, ads.clicks);
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());

    // The next change of the flow brings it back; closing it shows the menu again and lets the
    // image go, so nothing brings it back after.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {1, 1}); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ((std::vector<std::int32_t> {Ad::kShownCode, Ad::kShownCode}), s_HouseAdCodes);
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_EQ(Ad::kClosedCode, s_HouseAdCodes.back());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, Cobblecart::AdPlacements::get_Image());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::FlowStateChangedEvent>::Send(Cobblecart::FlowStateChangedEvent {1, 1}); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(3u, s_HouseAdCodes.size());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, &OnHouseAdCode);
        Cobblecart::AdPlacements::SetImageAd("", nullptr);
        Cobblecart::AdPlacements::set_Service(previous);
        ZizavEngine::Object::Destroy(popup->get_gameObject());
    }));
}

TEST_F(GameRewardsStartup, TheItemsButtonWaitsForTheFirstItemsAndWearsItsBadgeUntilTheTotalWasSeen)
{
    namespace Items = Manifest::Items;
    const std::string item = Texts::kCollectibleNames[0];
    struct Case
    {
        bool firstItems;
        bool visited;
        int seenOffset;
        bool shown;
        bool badge;
    };
    // Hidden before the first items; never visited, the badge shows whatever the totals; after
    // a visit it shows only when the total changed.
    for (const Case& c : {Case {false, false, 1, false, false}, Case {true, false, 0, true, true}, Case {true, true, 0, true, false}, Case {true, true, 1, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.firstItems) + std::to_string(c.visited) + std::to_string(c.seenOffset));
        Cobblecart::ItemsMenuButton* button = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::AddItems(item, 1);
            Cobblecart::GameProgress::SetBool(Items::kFirstItemsKey, c.firstItems);
            Cobblecart::GameProgress::SetBool(Items::kVisitedKey, c.visited);
            Cobblecart::ItemsMenuButton::SetSeenTotal(Cobblecart::ItemsMenuButton::GetItemTotal() - c.seenOffset);
            ZizavEngine::GameObject* object = NewObject("ItemsButton");
            object->SetActive(false);
            button = Cobblecart::AddComponentTo<Cobblecart::ItemsMenuButton>(object);
            button->badgePrefab = NewPrefab("NewBadge");
            object->SetActive(true);
        }));
        EXPECT_TRUE(Cobblecart::ItemsMenuButton::HasAnyItem());
        EXPECT_EQ(c.shown, button->get_gameObject()->get_activeSelf());
        EXPECT_EQ(c.badge, button->get_BadgeShown());
        if (c.badge)
        {
            EXPECT_TRUE(button->get_Badge()->get_transform()->IsChildOf(button->get_transform()));
            EXPECT_FLOAT_EQ(1.3f, button->get_Badge()->get_transform()->get_localPosition().x);
        }
        // A refresh command keeps one badge at most.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {46}); }));
        EXPECT_EQ(c.badge ? 1 : 0, button->get_transform()->get_childCount());
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(button->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    Cobblecart::GameProgress::DeleteKey(Items::kFirstItemsKey);
    Cobblecart::GameProgress::DeleteKey(Items::kVisitedKey);
}

TEST_F(GameRewardsStartup, TheSmallMenuPiecesLayOutFadeFillTheirTokenAndSpawnOneDialog)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // Direction 4 centres three active items of spacing 2 at -2, 0 and 2; an inactive one
        // takes no place.
        ZizavEngine::GameObject* row = NewObject("Row");
        std::vector<ZizavEngine::GameObject*> items;
        for (int i = 0; i < 4; ++i)
            items.push_back(NewObject(("Item" + std::to_string(i)).c_str(), row));
        items[2]->SetActive(false);
        auto* layout = Cobblecart::AddComponentTo<Cobblecart::ChildLayout>(row);
        layout->direction = 4;
        layout->spacing = 2.0f;
        layout->items = ArrayOf<ZizavEngine::GameObject*>(items);
        layout->Layout();
        EXPECT_FLOAT_EQ(-2.0f, items[0]->get_transform()->get_localPosition().x);
        EXPECT_FLOAT_EQ(0.0f, items[1]->get_transform()->get_localPosition().x);
        EXPECT_FLOAT_EQ(2.0f, items[3]->get_transform()->get_localPosition().x);
        layout->direction = 5;
        layout->Layout();
        EXPECT_FLOAT_EQ(2.0f, items[0]->get_transform()->get_localPosition().y);
        EXPECT_FLOAT_EQ(-2.0f, items[3]->get_transform()->get_localPosition().y);
        layout->RemoveItem(items[1]);
        EXPECT_EQ(3, layout->items->Length());
        ZizavEngine::Object::Destroy(row);

        // The token takes the named child's text; a text without it is left alone.
        ZizavEngine::GameObject* filler = NewObject("Filler");
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject(Manifest::Items::kTokenChild, NewObject("Inner", filler)))->set_text(System::String::New("Mo"));
        auto* fill = Cobblecart::AddComponentTo<Cobblecart::TextTokenFiller>(filler);
        auto* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Target"));
        mesh->set_text(System::String::New("Hello [NAME], [NAME]!"));
        fill->FillToken(mesh->get_gameObject());
        EXPECT_EQ("Hello Mo, Mo!", Text(mesh->get_text()));
        mesh->set_text(System::String::New("Hello"));
        fill->FillToken(mesh->get_gameObject());
        EXPECT_EQ("Hello", Text(mesh->get_text()));
        ZizavEngine::Object::Destroy(filler);
        ZizavEngine::Object::Destroy(mesh->get_gameObject());
    }));
    // The spawner makes one dialog and opens it each time.
    Cobblecart::DialogSpawner* spawner = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* prefab = NewPrefab("SpawnedDialog");
        Cobblecart::AddComponentTo<Cobblecart::Dialog>(prefab);
        spawner = Cobblecart::AddComponentTo<Cobblecart::DialogSpawner>(NewObject("Spawner"));
        spawner->dialogPrefab = prefab;
        spawner->Open();
    }));
    ASSERT_NE(nullptr, spawner->get_Dialog());
    Cobblecart::Dialog* first = spawner->get_Dialog();
    EXPECT_TRUE(first->get_IsOpen());
    EXPECT_FLOAT_EQ(-15.0f, first->get_transform()->get_position().z);
    ASSERT_TRUE(s_Harness->Step([&] {
        first->Close();
        spawner->Open();
    }));
    EXPECT_EQ(first, spawner->get_Dialog());
    EXPECT_TRUE(first->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] {
        first->Close();
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
    }));
    // The popup fades out over 1.2 s, rising, and goes back to its start hidden.
    Cobblecart::FadePopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("Popup");
        object->get_transform()->set_position(ZizavEngine::Vector3 {1.0f, 2.0f, 0.0f});
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
        popup = Cobblecart::AddComponentTo<Cobblecart::FadePopup>(object);
        popup->rise = true;
    }));
    ASSERT_TRUE(s_Harness->Frames(3, 0.2));
    EXPECT_TRUE(popup->get_Active());
    EXPECT_GT(popup->get_transform()->get_position().y, 2.0f);
    EXPECT_LT(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(popup->get_gameObject())->get_color().a, 1.0f);
    ASSERT_TRUE(s_Harness->Frames(4, 0.2));
    EXPECT_FALSE(popup->get_Active());
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(2.0f, popup->get_transform()->get_position().y);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(popup->get_gameObject()); }));
}

TEST_F(GameRewardsStartup, ACollectorTriggerCollectsWhatItTouchesOnceAndOnlyOutsideALevel)
{
    const struct
    {
        std::int32_t flowState;
        bool colliderOn;
    } cases[] = {
        {Cobblecart::kFlowPlaying + 1, true},
        {Cobblecart::kFlowPlaying, false},
    };
    for (const auto& c : cases)
    {
        Cobblecart::CollectorTrigger* trigger = nullptr;
        std::int32_t kept = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            ASSERT_TRUE(IsAlive(flow));
            kept = flow->state;
            flow->state = c.flowState;
            ZizavEngine::GameObject* object = NewObject("Collector");
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
            trigger = Cobblecart::AddComponentTo<Cobblecart::CollectorTrigger>(object);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->state = kept;
            ASSERT_NE(nullptr, trigger->get_OwnCollider());
            EXPECT_EQ(c.colliderOn, trigger->get_OwnCollider()->get_enabled()) << c.flowState;
            // A touched item is collected once; what carries no collectible is left alone.
            ZizavEngine::GameObject* itemObject = NewObject("Item");
            auto* itemCollider = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(itemObject);
            auto* item = Cobblecart::AddComponentTo<Cobblecart::IntermediateBehaviour>(itemObject);
            static std::int32_t s_Collected;
            s_Collected = 0;
            constexpr Cobblecart::TypedEvent<Cobblecart::CollectedEvent>::Handler count = [](System::Object*, const Cobblecart::CollectedEvent&) { ++s_Collected; };
            Cobblecart::TypedEvent<Cobblecart::CollectedEvent>::AddListener(trigger, count);
            auto* stranger = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(NewObject("Stranger"));
            trigger->OnTriggerEnter(stranger);
            EXPECT_FALSE(item->get_Inactive());
            EXPECT_EQ(0, s_Collected);
            trigger->OnTriggerEnter(itemCollider);
            trigger->OnTriggerEnter(itemCollider);
            EXPECT_TRUE(item->get_Inactive());
            EXPECT_TRUE(item->IsHidden());
            EXPECT_EQ(1, s_Collected) << "a second touch collected again";
            Cobblecart::TypedEvent<Cobblecart::CollectedEvent>::RemoveListener(trigger, count);
            ZizavEngine::Object::Destroy(itemObject);
            ZizavEngine::Object::Destroy(stranger->get_gameObject());
            ZizavEngine::Object::Destroy(trigger->get_gameObject());
        }));
    }
}

TEST_F(GameRewardsStartup, ACenteredRowCentresItsShownPartsByTheirScaledWidthAndLaysOutAgainForANewScreen)
{
    Cobblecart::CenteredRow* row = nullptr;
    std::vector<Cobblecart::PartVisibility*> parts;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = NewObject("PartRow");
        holder->get_transform()->set_position(ZizavEngine::Vector3 {4.0f, 1.0f, 0.0f});
        row = Cobblecart::AddComponentTo<Cobblecart::CenteredRow>(holder);
        // 192 pixels of the reference screen are 5 units; the third part is twice as wide.
        for (int i = 0; i < 3; ++i)
        {
            ZizavEngine::GameObject* object = NewObject(("Part" + std::to_string(i)).c_str());
            auto* sprite = Cobblecart::AddComponentTo<Cobblecart::MeshSprite>(object);
            sprite->width = i == 2 ? 384 : 192;
            sprite->height = 192;
            auto* part = Cobblecart::AddComponentTo<Cobblecart::PartVisibility>(object);
            part->colliders = ArrayOf<ZizavEngine::Collider*>({Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)});
            part->renderers = ArrayOf<ZizavEngine::Renderer*>({Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object)});
            part->SetShown(true);
            parts.push_back(part);
        }
        row->Add(parts[0]);
        EXPECT_FLOAT_EQ(4.0f, parts[0]->get_transform()->get_position().x);
        row->Add(parts[1]);
        row->Add(parts[2]);
        EXPECT_EQ(3, row->get_Count());
        EXPECT_FLOAT_EQ(-3.5f, parts[0]->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(1.5f, parts[1]->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(9.0f, parts[2]->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(1.0f, parts[2]->get_transform()->get_position().y);

        // A hidden part turns its collider and renderer off and takes no place.
        parts[1]->SetShown(false);
        EXPECT_FALSE(parts[1]->get_IsShown());
        EXPECT_FALSE(parts[1]->colliders->operator[](0)->get_enabled());
        EXPECT_FALSE(parts[1]->renderers->operator[](0)->get_enabled());
        EXPECT_TRUE(parts[0]->renderers->operator[](0)->get_enabled());
        parts[1]->SetValue(37);
        EXPECT_EQ(37, parts[1]->get_Value());
        EXPECT_FLOAT_EQ(0.37f, parts[1]->get_Fraction());
        EXPECT_TRUE(parts[1]->get_IsPartSide());
    }));
    // The same screen keeps the old places; a new screen size lays the shown parts out again.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(-3.5f, parts[0]->get_transform()->get_position().x);
    const std::int32_t width = ZizavEngine::Screen::get_width();
    const std::int32_t height = ZizavEngine::Screen::get_height();
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Screen::SetResolution(width + 64, height, false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(width + 64, ZizavEngine::Screen::get_width());
    EXPECT_FLOAT_EQ(-1.0f, parts[0]->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(6.5f, parts[2]->get_transform()->get_position().x);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Screen::SetResolution(width, height, false);
        ZizavEngine::Object::Destroy(row->get_gameObject());
        for (Cobblecart::PartVisibility* part : parts)
            ZizavEngine::Object::Destroy(part->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(width, ZizavEngine::Screen::get_width());
}

TEST_F(GameRewardsStartup, TheMenuStartUpMakesItsNoteHiddenOnceThePanelShowsAfterTheServicesAndAppliesTheDebugSwitch)
{
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(Cobblecart::IsAlive(host));
    ASSERT_TRUE(host->get_HasPanel());
    ASSERT_TRUE(Cobblecart::GameProgress::get_IsInitialized());
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool servicesWereReady = Cobblecart::GameServices::get_IsReady();
    const bool flag2 = config->Flag2;
    const bool flag11 = config->Flag11;
    const bool flagA = Cobblecart::GameProgress::GetFixedFlag();
    ZizavEngine::GameObject* prefab = NewPrefab("StartUpNote");
    const auto start = [&] {
        Cobblecart::StartupHooks* made = nullptr;
        s_Harness->Step([&] {
            made = Cobblecart::AddComponentTo<Cobblecart::StartupHooks>(NewObject("StartupHooks"));
            made->notePrefab = prefab;
        });
        s_Harness->Frames(2);
        return made;
    };

    // Services up and the panel showing: the note at once, hidden; the switch is applied only
    // with both flags set.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameServices::set_IsReady(true);
        host->SetState(true);
        config->Flag2 = true;
        config->Flag11 = true;
        Cobblecart::GameProgress::SetFlagA(true);
    }));
    Cobblecart::StartupHooks* hooks = start();
    ASSERT_NE(nullptr, hooks);
    ASSERT_TRUE(Cobblecart::IsAlive(hooks->get_Note()));
    EXPECT_FALSE(hooks->get_Note()->get_activeSelf());
    EXPECT_TRUE(hooks->get_ProgressWaitDone());
    EXPECT_FALSE(config->Flag2);

    // Services not yet up and the panel hidden: nothing until the services come and then the
    // panel shows; without the eleventh flag the switch stays.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(hooks->get_Note());
        ZizavEngine::Object::Destroy(hooks->get_gameObject());
        Cobblecart::GameServices::set_IsReady(false);
        host->SetState(false);
        config->Flag2 = true;
        config->Flag11 = false;
        Cobblecart::GameProgress::set_IsInitialized(false);
    }));
    hooks = start();
    EXPECT_EQ(nullptr, hooks->get_Note());
    // The switch waits for the progress store.
    EXPECT_FALSE(hooks->get_ProgressWaitDone());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::set_IsInitialized(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(hooks->get_ProgressWaitDone());
    EXPECT_TRUE(config->Flag2);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameServices::set_IsReady(true); }));
    EXPECT_EQ(nullptr, hooks->get_Note());
    ASSERT_TRUE(s_Harness->Step([&] { host->SetState(true); }));
    ASSERT_TRUE(Cobblecart::IsAlive(hooks->get_Note()));
    EXPECT_FALSE(hooks->get_Note()->get_activeSelf());

    ASSERT_TRUE(s_Harness->Step([&] {
        host->set_ShownCallback(nullptr);
        host->SetState(false);
        ZizavEngine::Object::Destroy(hooks->get_Note());
        ZizavEngine::Object::Destroy(hooks->get_gameObject());
        Cobblecart::GameServices::set_IsReady(servicesWereReady);
        config->Flag2 = flag2;
        config->Flag11 = flag11;
        Cobblecart::GameProgress::SetFlagA(flagA);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameRewardsStartup, TheMainMenusRewardsPanelShowsTheSlotBarThatKeepsAWonBox)
{
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menu->rewardsPanel);
    EXPECT_FALSE(menu->rewardsPanel->get_activeSelf());
    ZizavEngine::Transform* button = menu->mainPanel->get_transform()->Find(System::String::New(Manifest::Offers::kRewardsButton));
    ASSERT_NE(nullptr, button);
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::MenuButton>(button->get_gameObject()));
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kRewards, 0); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(menu->rewardsPanel->get_activeSelf());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    // The bar made its four slots from the data set's drawn slot.
    Cobblecart::RewardBoxSlotBar* bar = Cobblecart::RewardBoxSlotBar::get_Live();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->get_transform()->IsChildOf(menu->rewardsPanel->get_transform()));
    int occupied = 0;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(nullptr, bar->GetSlot(i)) << i;
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bar->GetSlot(i)->get_gameObject())) << i;
        occupied += Cobblecart::RewardBoxSlotBar::IsSlotOccupied(i) ? 1 : 0;
    }
    // The ad box waits hidden: this device has no video.
    auto* box = FirstOf<Cobblecart::AdRewardBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->get_Visible());
    // A won box goes into a free slot.
    if (occupied < 4)
    {
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::RewardBoxSlotBar::AddBox(1); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        int now = 0;
        for (int i = 0; i < 4; ++i)
            now += Cobblecart::RewardBoxSlotBar::IsSlotOccupied(i) ? 1 : 0;
        EXPECT_EQ(occupied + 1, now);
    }
    // Back closes the panel.
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(menu->rewardsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// A tap on the rewards panel's video box while no video is ready (the box was shown while one
// was, and it went) puts the prompt before the camera, which fades out rising and hides; the
// next such tap shows it again and it fades again.
TEST_F(GameRewardsStartup, TheVideoBoxsPromptShowsBeforeTheCameraAndFadesOutEachTimeNoVideoIsReady)
{
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kRewards, 0); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* box = FirstOf<Cobblecart::AdRewardBox>();
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, box->promptPrefab);
    EXPECT_FALSE(box->promptPrefab->get_activeSelf());
    ASSERT_FALSE(Cobblecart::AdPlacements::IsReady(Cobblecart::AdPlacements::kP3));
    for (int shown = 1; shown <= 2; ++shown)
    {
        ASSERT_TRUE(s_Harness->Step([&] { box->OnPressed(); }));
        ASSERT_TRUE(s_Harness->Frames(1, 0.1f));
        Cobblecart::TextPrompt* prompt = box->get_Prompt();
        ASSERT_NE(nullptr, prompt) << shown;
        EXPECT_EQ(shown, prompt->get_ShowCount());
        ZizavEngine::GameObject* shownObject = prompt->get_gameObject();
        EXPECT_NE(box->promptPrefab, shownObject);
        EXPECT_TRUE(shownObject->get_activeSelf()) << shown;
        auto* text = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(shownObject);
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(Manifest::Offers::kNoVideoPromptKey, Text(text->get_text()));
        auto* fade = Cobblecart::GetComponentOf<Cobblecart::FadePopup>(shownObject);
        ASSERT_NE(nullptr, fade);
        EXPECT_TRUE(fade->get_Active()) << shown;
        EXPECT_GT(text->get_color().a, 0.8f) << shown;
        // Before the camera, in front of the panel.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, camera);
        const ZizavEngine::Vector3 at = shownObject->get_transform()->get_position();
        const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        EXPECT_NEAR(eye.x, at.x, 1e-3);
        EXPECT_GT(at.y, eye.y);
        EXPECT_LT(at.z, menu->rewardsPanel->get_transform()->get_position().z);
        ASSERT_TRUE(s_Harness->Frames(12, 0.1f));
        EXPECT_FALSE(fade->get_Active()) << shown;
        EXPECT_FALSE(shownObject->get_activeSelf()) << shown;
        EXPECT_NEAR(eye.y, shownObject->get_transform()->get_position().y, 1e-3) << shown;
    }
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// A free slot of the rewards panel shows its empty plate only: no box's time left, price or
// ready mark, which would tell the player of a box that is not there.
TEST_F(GameRewardsStartup, AFreeSlotOfTheRewardsPanelShowsOnlyItsEmptyPlate)
{
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kRewards, 0); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::RewardBoxSlotBar* bar = Cobblecart::RewardBoxSlotBar::get_Live();
    ASSERT_NE(nullptr, bar);
    int free = 0;
    for (int i = 0; i < 4; ++i)
    {
        Cobblecart::RewardBoxSlot* slot = bar->GetSlot(i);
        ASSERT_NE(nullptr, slot) << i;
        if (Cobblecart::RewardBoxSlotBar::IsSlotOccupied(i))
            continue;
        ++free;
        ASSERT_NE(nullptr, slot->occupiedRoot) << i;
        EXPECT_FALSE(slot->occupiedRoot->get_activeInHierarchy()) << i;
        EXPECT_FALSE(slot->readyVisual->get_activeInHierarchy()) << i;
        EXPECT_TRUE(slot->emptyVisual->get_activeInHierarchy()) << i;
    }
    EXPECT_GT(free, 0) << "no free slot to look at";
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// Every text mesh under the time label and under the cost label shows the slot's figures, and
// the unlocking panel's texts take the current language's font; the cost's panel is not touched.
TEST_F(GameRewardsStartup, ASlotWritesEachTimeAndCostTextAndPutsItsUnlockingPanelInTheCurrentFont)
{
    constexpr std::int32_t kHandSlot = 9;
    ZizavEngine::TextMesh* timeMeshes[2] = {};
    ZizavEngine::TextMesh* costMeshes[2] = {};
    ZizavEngine::Font* font = nullptr;
    ZizavEngine::Font* savedFont = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        ASSERT_NE(nullptr, localization);
        savedFont = localization->currentFont;
        // A font of its own: no text mesh has it unless the slot gives it.
        font = plat::do2rur::New<ZizavEngine::Font>();
        ASSERT_TRUE(Cobblecart::IsAlive(font));
        localization->currentFont = font;
        ZizavEngine::GameObject* object = NewObject("HandMadeSlot");
        ZizavEngine::GameObject* occupied = NewObject("Occupied", object);
        ZizavEngine::GameObject* time = NewObject(Texts::kSlotTimeText, NewObject(Texts::kSlotUnlockingPanel, occupied));
        ZizavEngine::GameObject* cost = NewObject(Texts::kSlotCostText, NewObject(Texts::kSlotWaitingPanel, occupied));
        timeMeshes[0] = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(time);
        timeMeshes[1] = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Shadow", time));
        costMeshes[0] = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(cost);
        costMeshes[1] = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Shadow", cost));
        auto* slot = Cobblecart::AddComponentTo<Cobblecart::RewardBoxSlot>(object);
        slot->occupiedRoot = occupied;
        slot->Init(true, kHandSlot, 0);
        EXPECT_EQ(Cobblecart::kSlotLocked, slot->get_State());
        localization->currentFont = savedFont;
        Cobblecart::GameProgress::DeleteKey(Cobblecart::RewardBoxSlotBar::SlotKey(kHandSlot));
    }));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, timeMeshes[i]);
        ASSERT_NE(nullptr, costMeshes[i]);
        EXPECT_EQ("8h", Text(timeMeshes[i]->get_text())) << i;
        EXPECT_EQ("120", Text(costMeshes[i]->get_text())) << i;
        EXPECT_EQ(font, timeMeshes[i]->get_font()) << i;
        EXPECT_NE(font, costMeshes[i]->get_font()) << i;
    }
}

TEST_F(GameRewardsStartup, TheOnlineRewardShowsOnlyOnlineAndGivesItsBoxOnce)
{
    static bool s_Online = false;
    static int s_Claims = 0;
    s_Claims = 0;
    Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(s_Online); });
    Cobblecart::OnlineRewardBadge::set_ClaimedCallback([](System::Object*) { ++s_Claims; });
    Cobblecart::OnlineRewardBadge* badge = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("OnlineReward");
        object->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        badge = Cobblecart::AddComponentTo<Cobblecart::OnlineRewardBadge>(object);
        badge->boxKind = 1;
        badge->keyPrefix = System::String::New("cobblecart.rewards.welcome.");
        Cobblecart::GameProgress::DeleteKey(badge->get_Key());
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("cobblecart.rewards.welcome.Iron", badge->get_Key());
    EXPECT_FALSE(badge->get_Visible());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(badge->get_gameObject())->get_enabled());
    s_Online = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        badge->get_gameObject()->SetActive(false);
        badge->get_gameObject()->SetActive(true);
    }));
    EXPECT_TRUE(badge->get_Visible());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(badge->get_gameObject())->get_enabled());
    s_OpenedTypes.clear();
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { badge->Claim(); }));
    EXPECT_EQ(1, s_Claims);
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(badge->get_Key(), 0));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Manifest::Offers::kOnlineClaimedFlag, false));
    EXPECT_FALSE(badge->get_gameObject()->get_activeSelf());
    EXPECT_EQ((std::vector<int> {1}), s_OpenedTypes);
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Claimed, it stays hidden online and gives nothing more.
    ASSERT_TRUE(s_Harness->Step([&] {
        badge->get_gameObject()->SetActive(true);
        badge->Claim();
    }));
    EXPECT_FALSE(badge->get_Visible());
    EXPECT_EQ(1, s_Claims);
    EXPECT_EQ((std::vector<int> {1}), s_OpenedTypes);
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(badge->get_gameObject()); }));
    Cobblecart::InternetCheck::set_Provider(nullptr);
    Cobblecart::OnlineRewardBadge::set_ClaimedCallback(nullptr);
}

// The main panel's online reward as the data set places it: hidden while the internet does not
// answer, drawn once it does, and a tap on it claims its box, which opens on the reward screen;
// claimed, it stays away.
TEST_F(GameRewardsStartup, TheMainPanelsOnlineRewardShowsOnlineAndATapOnItOpensItsBoxOnce)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    static bool s_Online = false;
    s_Online = false;
    Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(s_Online); });
    Cobblecart::OnlineRewardBadge* badge = nullptr;
    ZizavEngine::GameObject* object = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = ZizavEngine::GameObject::Find(System::String::New(Manifest::Offers::kOnlineBadgeObject));
        badge = Cobblecart::GetComponentOf<Cobblecart::OnlineRewardBadge>(object);
    }));
    ASSERT_NE(nullptr, badge);
    EXPECT_EQ(std::string(Manifest::Offers::kOnlineAchievementPrefix) + Texts::kBoxTypeNames[Manifest::Offers::kOnlineBadgeBoxKind], badge->get_Key());
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object);
    auto* hit = Cobblecart::GetComponentOf<ZizavEngine::Collider>(object);
    ASSERT_NE(nullptr, look);
    ASSERT_NE(nullptr, hit);
    const auto askAgain = [&] {
        return s_Harness->Step([&] {
            object->SetActive(false);
            object->SetActive(true);
        });
    };
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(badge->get_Key()); }));
    ASSERT_TRUE(askAgain());
    EXPECT_FALSE(badge->get_Visible());
    EXPECT_FALSE(look->get_enabled());
    EXPECT_FALSE(hit->get_enabled());
    s_Online = true;
    ASSERT_TRUE(askAgain());
    EXPECT_TRUE(badge->get_Visible());
    EXPECT_TRUE(look->get_enabled());
    EXPECT_TRUE(hit->get_enabled());

    s_OpenedTypes.clear();
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::AddListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(TapShownObject(*s_Harness, object, 2));
    EXPECT_EQ((std::vector<int> {Manifest::Offers::kOnlineBadgeBoxKind}), s_OpenedTypes);
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(badge->get_Key(), 0));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Manifest::Offers::kOnlineClaimedFlag, false));
    EXPECT_FALSE(object->get_activeSelf());
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Back on the panel, online, the claimed box is not offered again.
    ASSERT_TRUE(s_Harness->Step([&] { object->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(badge->get_Visible());
    EXPECT_FALSE(look->get_enabled());
    EXPECT_EQ((std::vector<int> {Manifest::Offers::kOnlineBadgeBoxKind}), s_OpenedTypes);
    Cobblecart::TypedEvent<Cobblecart::RewardBoxOpenedEvent>::RemoveListener(nullptr, &OnRewardBoxOpened);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(badge->get_Key()); }));
    Cobblecart::InternetCheck::set_Provider(nullptr);
}

// The online reward's box opens over the main menu as the player opens it: taps on the box play
// its taps and open it, the menu's buttons behind the screen hear none of them, and once the
// hints ask for it a tap goes on and closes the screen over the menu.
TEST_F(GameRewardsStartup, ThePlayersTapsOpenTheOnlineRewardsBoxOverTheMenuWhoseButtonsWaitAndATapThenGoesOn)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(true); });
    Cobblecart::OnlineRewardBadge* badge = nullptr;
    ZizavEngine::GameObject* object = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = ZizavEngine::GameObject::Find(System::String::New(Manifest::Offers::kOnlineBadgeObject));
        badge = Cobblecart::GetComponentOf<Cobblecart::OnlineRewardBadge>(object);
        Cobblecart::GameProgress::DeleteKey(badge->get_Key());
        object->SetActive(false);
        object->SetActive(true);
    }));
    ASSERT_NE(nullptr, badge);
    ASSERT_TRUE(badge->get_Visible());
    const std::string scene = Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
    ASSERT_TRUE(TapShownObject(*s_Harness, object, 2));
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    Cobblecart::RewardBoxStage* stage = Cobblecart::RewardBoxScreen::get_Instance()->get_Stage();
    ASSERT_NE(nullptr, stage);
    for (int frame = 0; frame < 30 && !stage->get_Ready(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(stage->get_Ready());
    // The screen puts the stage before the camera the frame after its intro.
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* box = stage->get_transform()->Find(System::String::New("StageBox"));
    ASSERT_NE(nullptr, box);
    // The screen draws over the whole menu: its lowest sprite above the menu's highest.
    ZizavEngine::Transform* screenRoot = Cobblecart::RewardBoxScreen::get_Instance()->get_transform();
    const auto orders = [&](bool onScreen) {
        std::int32_t low = INT32_MAX, high = INT32_MIN;
        for (ZizavEngine::SpriteRenderer* sprite : AllOf<ZizavEngine::SpriteRenderer>())
            if (sprite->get_enabled() && sprite->get_gameObject()->get_activeInHierarchy() && sprite->get_transform()->IsChildOf(screenRoot) == onScreen)
            {
                low = std::min(low, sprite->get_sortingOrder());
                high = std::max(high, sprite->get_sortingOrder());
            }
        return std::pair {low, high};
    };
    EXPECT_GT(orders(true).first, orders(false).second) << "the box screen draws under the menu";
    const std::int32_t taps = stage->tapAnimations->Length();
    for (std::int32_t tap = 1; tap <= taps; ++tap)
    {
        ASSERT_TRUE(TapShownObject(*s_Harness, box->get_gameObject(), 1));
        EXPECT_EQ(tap, stage->get_TapCount());
        EXPECT_EQ(Text((*stage->tapAnimations)[tap - 1]), Text(stage->get_CurrentAnimation()));
    }
    ASSERT_TRUE(TapShownObject(*s_Harness, box->get_gameObject(), 1));
    EXPECT_FALSE(stage->get_Ready()) << "the last tap opened the box";
    // Each placed reward's icon draws over its frame.
    ASSERT_TRUE(s_Harness->Frames(5, 0.25));
    std::int32_t icons = 0;
    for (Cobblecart::RewardItemView* view : AllOf<Cobblecart::RewardItemView>())
    {
        auto* plate = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(view->get_gameObject());
        ZizavEngine::Transform* anchor = view->get_IconAnchor();
        if (plate == nullptr || !IsAlive(anchor) || anchor->get_childCount() == 0)
            continue;
        auto* icon = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(anchor->GetChild(anchor->get_childCount() - 1)->get_gameObject());
        ASSERT_NE(nullptr, icon);
        EXPECT_GT(icon->get_sortingOrder(), plate->get_sortingOrder());
        if (ZizavEngine::Transform* amount = view->get_transform()->Find(System::String::New(Texts::kFrameTextChild)))
        {
            EXPECT_GT(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(amount->get_gameObject())->get_sortingOrder(), plate->get_sortingOrder());
        }
        ++icons;
    }
    EXPECT_GT(icons, 0);
    EXPECT_FALSE(stage->get_collider()->get_enabled());
    // The presses went to the box alone: the menu's play button under it started nothing.
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_EQ(scene, Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name()));
    Cobblecart::RewardBoxScreen* screen = Cobblecart::RewardBoxScreen::get_Instance();
    for (int frame = 0; frame < 200 && !screen->get_CanContinue(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(screen->get_CanContinue());
    ASSERT_TRUE(s_Harness->Frames(2));
    // The hint asking for the tap draws over the veil.
    ASSERT_TRUE(IsAlive(screen->firstHint));
    EXPECT_GT(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(screen->firstHint)->get_sortingOrder(),
        Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(screen->get_gameObject())->get_sortingOrder());
    // A tap anywhere goes on: the screen closes over the menu, which is still there.
    ASSERT_TRUE(TapShownObject(*s_Harness, box->get_gameObject(), 1));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    EXPECT_NE(nullptr, WaitForMenu(*s_Harness));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(badge->get_Key()); }));
    Cobblecart::InternetCheck::set_Provider(nullptr);
}

int s_PickupCollected = 0;
void CountPickupCollected()
{
    ++s_PickupCollected;
}

TEST_F(GameRewardsStartup, ABoxPickedUpInALevelStopsTheGameOpensOverTheLevelAndLetsTheGameRunAgain)
{
    // The level, loaded from the menu.
    Cobblecart::LevelManager* level = PointerTesting::OpenLevelScene(*s_Harness);
    ASSERT_NE(nullptr, level);
    Cobblecart::RewardBoxPickup* pickup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = Cobblecart::AddComponentTo<Cobblecart::RewardBoxPickup>(NewObject("RewardBoxPickup"));
        pickup->SetBox(0, 2);
        pickup->onCollected = ZizavEngine::Events::ZizavAction<>::Bind<&CountPickupCollected>();
        s_PickupCollected = 0;
        Cobblecart::ExperienceMeter::get_Instance()->set_Flag(false);
        // The level's strip has no element at slot 2: the held slot keeps the requests. It starts
        // hidden and active, so that the close shows it put back.
        Cobblecart::SlotPanel::get_Instance()->HoldSlotState(2, false, true, false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_TRUE(s_Harness->Step([&] { pickup->OnCollected(); }));
    EXPECT_TRUE(pickup->get_Collecting());
    EXPECT_TRUE(pickup->get_Collected());
    EXPECT_TRUE(Cobblecart::ExperienceMeter::get_Instance()->get_Flag());
    // A second touch while the box opens is ignored.
    ASSERT_TRUE(s_Harness->Step([&] { pickup->OnCollected(); }));
    EXPECT_EQ(1, s_PickupCollected);
    // The game slows to a stop, then the box opens over the level and is granted.
    for (int frame = 0; frame < 120 && !Cobblecart::RewardBoxScreen::get_IsShowing(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_TRUE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(coins + 50, Cobblecart::GameProgress::GetCurrencyB());
    Cobblecart::RewardBoxScreen* screen = Cobblecart::RewardBoxScreen::get_Instance();
    ASSERT_NO_FATAL_FAILURE(TapOpen(screen->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    // Closed: the game speeds up again from a stop until the time scale is back at 1; the
    // pickup can be reset and taken once more.
    EXPECT_LT(ZizavEngine::Time::get_timeScale(), 0.5f);
    bool rising = false;
    for (int frame = 0; frame < 120 && ZizavEngine::Time::get_timeScale() < 1.0f; ++frame)
    {
        const float scale = ZizavEngine::Time::get_timeScale();
        rising = rising || (scale > 0.0f && scale < 1.0f);
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    }
    EXPECT_TRUE(rising) << "the time scale fades back in";
    EXPECT_FALSE(Cobblecart::GameTime::get_IsPaused());
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_EQ(0, screen->get_ClosedHandlerCount());
    EXPECT_TRUE(Cobblecart::SlotPanel::get_Instance()->GetSlotShown(2));
    EXPECT_FALSE(Cobblecart::SlotPanel::get_Instance()->GetSlotActive(2));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SlotPanel::get_Instance()->ReleaseSlotState(2); }));
    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
    EXPECT_FALSE(pickup->get_Collecting());
    EXPECT_FALSE(pickup->get_Collected());
}

// Over a level too the player opens the box with taps on it and goes on with a tap.
TEST_F(GameRewardsStartup, ABoxOpenedOverALevelOpensByThePlayersTapsOnItsBoxAndATapGoesOn)
{
    Cobblecart::LevelManager* level = PointerTesting::OpenLevelScene(*s_Harness);
    ASSERT_NE(nullptr, level);
    Cobblecart::RewardBoxPickup* pickup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = Cobblecart::AddComponentTo<Cobblecart::RewardBoxPickup>(NewObject("RewardBoxPickup"));
        pickup->SetBox(0, 1);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { pickup->OnCollected(); }));
    for (int frame = 0; frame < 120 && !Cobblecart::RewardBoxScreen::get_IsShowing(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    Cobblecart::RewardBoxScreen* screen = Cobblecart::RewardBoxScreen::get_Instance();
    Cobblecart::RewardBoxStage* stage = screen->get_Stage();
    ASSERT_NE(nullptr, stage);
    for (int frame = 0; frame < 30 && !stage->get_Ready(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(stage->get_Ready());
    // The screen puts the stage before the camera the frame after its intro.
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* box = stage->get_transform()->Find(System::String::New("StageBox"));
    ASSERT_NE(nullptr, box);
    for (std::int32_t tap = 0; tap <= stage->tapAnimations->Length() && stage->get_Ready(); ++tap)
        ASSERT_TRUE(TapShownObject(*s_Harness, box->get_gameObject(), 1));
    EXPECT_FALSE(stage->get_Ready()) << "the taps did not open the box";
    for (int frame = 0; frame < 200 && !screen->get_CanContinue(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(screen->get_CanContinue());
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(TapShownObject(*s_Harness, box->get_gameObject(), 1));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    ASSERT_TRUE(s_Harness->Step([&] { pickup->ResetPickup(); }));
}

// The orchard's reward box hangs high between its bumps: a machine that reaches it takes it,
// the game slows to a stop and the box opens over the level; once the screen closes the game
// runs again. Taken, it stays taken when the level is loaded again.
TEST_F(GameRewardsStartup, TheOrchardsHighRewardBoxOpensOverTheLevelForTheMachineThatReachesItAndStaysTaken)
{
    namespace Rewards = Manifest::Rewards;
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    int index = -1;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EpisodeData* episode = episodesuite::Flow()->get_LevelData()->GetEpisode(0);
        for (int i = 0; i < episode->ListedLevelCount(); ++i)
            if (Text(episode->GetLevel(i)->name) == Rewards::kLevelBoxLevel)
                index = i;
    }));
    ASSERT_GE(index, 0);
    const std::string taken = std::string(Rewards::kLevelBoxTakenPrefix) + Rewards::kLevelBoxLevel + "." + Rewards::kLevelBoxPrefab;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(taken); }));
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, index);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    std::vector<Cobblecart::RewardBoxPickup*> boxes = AllOf<Cobblecart::RewardBoxPickup>();
    ASSERT_EQ(1u, boxes.size());
    Cobblecart::RewardBoxPickup* box = boxes[0];
    EXPECT_EQ(Rewards::kLevelBoxPrefab, Text(box->get_gameObject()->get_name()));
    const ZizavEngine::Vector3 at = box->get_transform()->get_position();
    EXPECT_FLOAT_EQ(Rewards::kLevelBoxAt[0], at.x);
    EXPECT_FLOAT_EQ(Rewards::kLevelBoxAt[1], at.y);
    EXPECT_FALSE(box->get_Collected());
    auto* picture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(box->get_gameObject());
    ASSERT_NE(nullptr, picture);
    EXPECT_TRUE(picture->get_enabled());
    auto* area = Cobblecart::GetComponentOf<ZizavEngine::Collider>(box->get_gameObject());
    ASSERT_NE(nullptr, area);
    EXPECT_TRUE(area->get_isTrigger());

    // The level's solution drives below it: the machine set down round the box takes it.
    solutiontesting::Solution solution;
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    EXPECT_FALSE(box->get_Collected());
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BasePart* core = machine->FindPartOfType10();
        ASSERT_NE(nullptr, core);
        const ZizavEngine::Vector3 from = core->Position();
        const ZizavEngine::Vector3 shift {at.x - from.x, at.y - from.y, 0.0f};
        for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr)
            {
                ZizavEngine::Transform* place = part->get_transform();
                place->set_position(place->get_position() + shift);
            }
    }));
    for (int frame = 0; frame < 30 && !box->get_Collected(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(box->get_Collected());
    EXPECT_TRUE(box->get_Collecting());
    EXPECT_FALSE(picture->get_enabled());
    EXPECT_FALSE(area->get_enabled());
    for (int frame = 0; frame < 120 && !Cobblecart::RewardBoxScreen::get_IsShowing(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(Cobblecart::RewardBoxScreen::get_IsShowing());
    EXPECT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_NO_FATAL_FAILURE(TapOpen(Cobblecart::RewardBoxScreen::get_Instance()->get_Stage()));
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(Cobblecart::RewardBoxScreen::get_IsShowing());
    for (int frame = 0; frame < 120 && ZizavEngine::Time::get_timeScale() < 1.0f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    EXPECT_EQ(1.0f, ZizavEngine::Time::get_timeScale());

    // The level loaded again keeps its box taken: nothing to draw or to drive into.
    level = episodesuite::LoadLevel(*s_Harness, index);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    boxes = AllOf<Cobblecart::RewardBoxPickup>();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(boxes[0]->get_Collected());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(boxes[0]->get_gameObject())->get_enabled());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Collider>(boxes[0]->get_gameObject())->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(taken); }));
}

TEST_F(GameRewardsStartup, TheRateIsFramesPerSecondOfRealTimeAndNoneBeforeAnyTimePassed)
{
    struct Case
    {
        float frames;
        double milliseconds;
        const char* text;
    };
    for (const Case& c : {Case {30.0f, 500.0, "60.0 FPS"}, Case {7.0f, 1000.0, "7.0 FPS"}, Case {1.0f, 3.0, "333.3 FPS"}, Case {5.0f, 0.0, "- FPS"}})
        EXPECT_EQ(c.text, Cobblecart::FpsCounter::FormatRate(c.frames, c.milliseconds)) << c.frames << " " << c.milliseconds;
}

TEST_F(GameRewardsStartup, TheFrameRateReadoutStaysOffInAReleaseBuildUnlessAlwaysOnAndThenOutlivesALevelLoad)
{
    // Started in a release build: only the one always on shows.
    BuildSettings* settings = GetBuildSettingsPtr();
    ASSERT_NE(nullptr, settings);
    const std::uint8_t debugBefore = settings->flags[11];
    settings->flags[11] = 0;
    ASSERT_FALSE(Cobblecart::GamePlatform::get_IsDebugBuild());
    Cobblecart::FpsCounter* off = nullptr;
    Cobblecart::FpsCounter* on = nullptr;
    Cobblecart::FpsCounter* debug = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* quiet = NewObject("QuietFps");
        Cobblecart::AddComponentTo<ZizavEngine::GUIText>(quiet);
        off = Cobblecart::AddComponentTo<Cobblecart::FpsCounter>(quiet);
        ZizavEngine::GameObject* shown = NewObject("Fps");
        Cobblecart::AddComponentTo<ZizavEngine::GUIText>(shown);
        on = Cobblecart::AddComponentTo<Cobblecart::FpsCounter>(shown);
        on->alwaysOn = true;
        EXPECT_FLOAT_EQ(0.5f, on->interval);
        EXPECT_NE(nullptr, on->get_Stopwatch());
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    settings->flags[11] = debugBefore;
    // Started in a debug build, a readout shows without being always on.
    settings->flags[11] = 1;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("DebugFps");
        Cobblecart::AddComponentTo<ZizavEngine::GUIText>(object);
        debug = Cobblecart::AddComponentTo<Cobblecart::FpsCounter>(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    settings->flags[11] = debugBefore;
    EXPECT_TRUE(debug->get_enabled());
    EXPECT_NE("", debug->get_ShownText());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(debug->get_gameObject()); }));
    EXPECT_FALSE(off->get_enabled());
    EXPECT_EQ("", off->get_ShownText());
    EXPECT_EQ(nullptr, off->get_Label());
    EXPECT_TRUE(on->get_enabled());
    ASSERT_NE(nullptr, on->get_Label());
    EXPECT_TRUE(on->get_Stopwatch()->get_IsRunning());
    // One reading every half second of frame time: wait for a reading, then count the frames.
    EXPECT_NE(std::string(Cobblecart::FpsCounter::kStartText), on->get_ShownText());
    for (int frame = 0; frame < 8 && on->get_Frames() != 0.0f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.125));
    ASSERT_FLOAT_EQ(0.0f, on->get_Frames());
    ASSERT_TRUE(s_Harness->Frames(3, 0.125));
    EXPECT_FLOAT_EQ(3.0f, on->get_Frames());
    ASSERT_TRUE(s_Harness->Frames(1, 0.125));
    EXPECT_FLOAT_EQ(0.0f, on->get_Frames());
    const std::string reading = on->get_ShownText();
    EXPECT_NE(std::string::npos, reading.find(" FPS")) << reading;
    EXPECT_GT(std::stod(reading), 0.0) << reading;

    // A level load leaves the shown readout and takes the quiet one away.
    LoadSceneOperation* load = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
    ASSERT_NE(nullptr, load);
    for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.0005);
    }
    ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(Cobblecart::IsAlive(on));
    EXPECT_FALSE(Cobblecart::IsAlive(off));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(on->get_gameObject()); }));
}
}

TEST_F(GameRewardsStartup, ASlotIndicatorShowsTheReadyBoxIconsOrWaitsForTheSoonestUnlock)
{
    using Cobblecart::GameProgress;
    using Cobblecart::RewardBoxSlotBar;
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    if (!clock->IsLoaded())
    {
        ASSERT_EQ(clock, SyncedClock(kRewardServerStart));
    }
    ASSERT_TRUE(clock->IsLoaded());
    // The four slots start empty, without timers.
    const auto clear = [&] {
        for (int i = 0; i < 4; ++i)
        {
            GameProgress::DeleteKey(RewardBoxSlotBar::SlotKey(i));
            clock->RemoveTimer(System::String::New(RewardBoxSlotBar::SlotKey(i).c_str()));
        }
    };
    const std::string ready = Cobblecart::RewardSlotStateName(Cobblecart::kSlotReady);
    const std::string unlocking = Cobblecart::RewardSlotStateName(Cobblecart::kSlotUnlocking);
    const std::string iron = Cobblecart::RewardBoxTypeName(1);
    Cobblecart::RewardSlotIndicator* mark = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    // A fresh indicator on the menu's layer 5 each time, enabled after the records are set.
    const auto make = [&](const std::function<void()>& records) {
        ASSERT_TRUE(s_Harness->Step([&] {
            if (holder != nullptr)
                ZizavEngine::Object::DestroyImmediate(holder);
            clear();
            records();
            holder = NewObject("SlotIndicator");
            holder->SetActive(false);
            holder->set_layer(5);
            mark = Cobblecart::AddComponentTo<Cobblecart::RewardSlotIndicator>(holder);
            mark->slotCount = 4;
            mark->indicator = NewObject("Badge", holder);
            holder->SetActive(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    };
    const auto icons = [&] { return holder->get_transform()->get_childCount() - 1; };

    // Nothing ready and no timer: nothing shown, nothing waited for.
    make([] {});
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    EXPECT_EQ(0, icons());
    std::int32_t slot = 7;
    EXPECT_FALSE(mark->FindSoonestSlot(slot));
    EXPECT_EQ(-1, slot);

    // A ready record of an iron box: its icon at the object's place and its second visual a
    // tenth behind, both on the object's layer, and the indicator shown.
    make([&] { GameProgress::SetString(RewardBoxSlotBar::SlotKey(3), ready + "," + iron); });
    EXPECT_TRUE(mark->indicator->get_activeSelf());
    ASSERT_EQ(2, icons());
    ZizavEngine::Transform* icon = holder->get_transform()->GetChild(1);
    ZizavEngine::Transform* second = holder->get_transform()->GetChild(2);
    EXPECT_NEAR(0.0f, icon->get_localPosition().z, 1e-5f);
    EXPECT_NEAR(-0.1f, second->get_localPosition().z, 1e-5f);
    EXPECT_NEAR(1.0f, second->get_localScale().x, 1e-5f);
    EXPECT_EQ(5, icon->get_gameObject()->get_layer());
    EXPECT_EQ(5, second->get_gameObject()->get_layer());
    EXPECT_EQ(1, Cobblecart::RewardSlotIndicator::ReadRewardKind(3));

    // A ready record without its kind shows nothing.
    make([&] { GameProgress::SetString(RewardBoxSlotBar::SlotKey(0), ready); });
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    EXPECT_EQ(0, icons());
    EXPECT_EQ(-1, Cobblecart::RewardSlotIndicator::ReadRewardKind(0));

    // Two unlocks running: it waits on the game clock for the one that ends first; once its
    // timer has run out the slot counts as ready though its record still says unlocking.
    make([&] {
        GameProgress::SetString(RewardBoxSlotBar::SlotKey(1), unlocking + "," + Cobblecart::RewardBoxTypeName(2));
        clock->AddTimer(System::String::New(RewardBoxSlotBar::SlotKey(1).c_str()), clock->GetGameTime() + 60, nullptr, nullptr);
        GameProgress::SetString(RewardBoxSlotBar::SlotKey(2), unlocking + "," + iron);
        clock->AddTimer(System::String::New(RewardBoxSlotBar::SlotKey(2).c_str()), clock->GetGameTime() + 3, nullptr, nullptr);
    });
    EXPECT_TRUE(mark->FindSoonestSlot(slot));
    EXPECT_EQ(2, slot);
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(4, 0.5));
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(8, 0.5));
    EXPECT_TRUE(mark->indicator->get_activeSelf());
    EXPECT_EQ(2, icons());
    EXPECT_TRUE(mark->FindReadySlot(slot));
    EXPECT_EQ(2, slot);

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(holder);
        clear();
    }));
}
TEST_F(GameRewardsStartup, TheRewardsButtonShowsAReadyBoxEachTimeTheMenuComesBackAndDropsItOnceTaken)
{
    using Cobblecart::GameProgress;
    using Cobblecart::RewardBoxSlotBar;
    namespace Offers = Manifest::Offers;
    Cobblecart::MainMenu* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ZizavEngine::Transform* button = menu->mainPanel->get_transform()->Find(System::String::New(Offers::kRewardsButton));
    ASSERT_NE(nullptr, button);
    ZizavEngine::Transform* markObject = button->Find(System::String::New(Offers::kSlotMarkObject));
    ASSERT_NE(nullptr, markObject);
    auto* mark = Cobblecart::GetComponentOf<Cobblecart::RewardSlotIndicator>(markObject->get_gameObject());
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(Offers::kSlotCount, mark->slotCount);
    ASSERT_NE(nullptr, mark->indicator);
    EXPECT_TRUE(mark->indicator->get_transform()->IsChildOf(markObject));
    EXPECT_EQ(button->get_gameObject()->get_layer(), markObject->get_gameObject()->get_layer());

    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    if (!clock->IsLoaded())
    {
        ASSERT_EQ(clock, SyncedClock(kRewardServerStart));
    }
    const auto clear = [&] {
        for (int i = 0; i < Offers::kSlotCount; ++i)
        {
            GameProgress::DeleteKey(RewardBoxSlotBar::SlotKey(i));
            clock->RemoveTimer(System::String::New(RewardBoxSlotBar::SlotKey(i).c_str()));
        }
    };
    // The player looks into the rewards panel and comes back to the main panel, which wakes the mark.
    const auto visitRewards = [&] {
        ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kRewards, 0); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(menu->rewardsPanel->get_activeSelf());
        ASSERT_TRUE(PressKey(27));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_TRUE(menu->mainPanel->get_activeSelf());
    };
    const auto icons = [&] { return markObject->get_childCount() - 1; };
    const std::string ready = Cobblecart::RewardSlotStateName(Cobblecart::kSlotReady);

    // Nothing ready: the button wears nothing.
    ASSERT_TRUE(s_Harness->Step(clear));
    visitRewards();
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    EXPECT_EQ(0, icons());

    // A box ready in a slot: its two visuals and the word, however often the menu comes back.
    ASSERT_TRUE(s_Harness->Step([&] { GameProgress::SetString(RewardBoxSlotBar::SlotKey(2), ready + "," + Cobblecart::RewardBoxTypeName(1)); }));
    for (int visit = 0; visit < 3; ++visit)
    {
        visitRewards();
        EXPECT_TRUE(mark->indicator->get_activeSelf()) << visit;
        EXPECT_EQ(2, icons()) << visit;
    }

    // The box taken: the mark drops its icons and hides the word.
    ASSERT_TRUE(s_Harness->Step(clear));
    visitRewards();
    EXPECT_FALSE(mark->indicator->get_activeSelf());
    EXPECT_EQ(0, icons());
}
}
