// The level's ad-reward screen on the player and the default data set: the image ad shown with
// one reward of those the level offers, the display reported, a tap that opens the ad, escape
// that moves the level on, and the screen that skips itself. Runs in a process of its own (the
// engine starts once).
#include "Content/Manifest/services/AdReward.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ads/AdRewardPanel.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace game_ad_reward_startup_tests
{
namespace
{
using Cobblecart::AdPlacements;
using Cobblecart::AdRewardPanel;
using Cobblecart::GameProgress;
using Cobblecart::IsAlive;

// The key that ties the pieces together: the service registers it, the image is set under it, and
// displays and clicks are checked against it.
constexpr const char* kPlacement = "LevelImageAd";

std::vector<int> s_Commands;
void RecordCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}

// The order matches the reward numbers, 0 for A, 1 for B and 2 for C, so a granted reward can
// index the array directly.
std::array<int, 3> Counters()
{
    return {GameProgress::GetCounterA(), GameProgress::GetCounterB(), GameProgress::GetCounterC()};
}

// The player behind s_Harness is not made by this fixture, so whatever SetUp puts into the game's
// static state is taken out again in TearDown.
class GameAdRewardStartup : public MachineTesting::MachineStartup
{
protected:
    void SetUp() override
    {
        s_Commands.clear();
        ASSERT_TRUE(s_Harness->Step([&] {
            service.addPlacement(kPlacement);
            // AdPlacements is given the address of a member of this fixture, so TearDown must set
            // it back to null before the fixture is destroyed.
            AdPlacements::set_Service(&service);
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &RecordCommand);
        }));
    }
    void TearDown() override
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &RecordCommand);
            AdPlacements::SetImageAd("", nullptr);
            AdPlacements::set_Service(nullptr);
        }));
    }
    // A panel made by hand, woken in the current game state with the level's offers.
    AdRewardPanel* NewPanel(bool offerA, bool offerB, bool offerC, std::int32_t seed)
    {
        AdRewardPanel* panel = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedA = offerA;
            Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedB = offerB;
            Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedC = offerC;
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AdRewardByHand"));
            // The holder is inactive while it is put together, so the panel does not wake before
            // its markers are set.
            holder->SetActive(false);
            panel = Cobblecart::AddComponentTo<AdRewardPanel>(holder);
            // The loop goes over the addresses of the three fields, since it assigns them; Remove
            // needs only their values.
            for (ZizavEngine::GameObject** marker : {&panel->rewardAMarker, &panel->rewardBMarker, &panel->rewardCMarker})
            {
                *marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Marker"));
                (*marker)->SetActive(true);
            }
            holder->SetActive(true);
            // The seed is set before the frame below runs, so a draw made in that frame already
            // uses it.
            panel->SetSeed(seed);
        }));
        EXPECT_TRUE(s_Harness->Frames(1));
        return panel;
    }
    void Remove(AdRewardPanel* panel)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // The markers were never made children of the holder, so destroying the holder would
            // leave them behind.
            for (ZizavEngine::GameObject* marker : {panel->rewardAMarker, panel->rewardBMarker, panel->rewardCMarker})
                ZizavEngine::Object::Destroy(marker);
            ZizavEngine::Object::Destroy(panel->get_gameObject());
        }));
        // Destroyed objects go by the end of a frame, so one is run before the next panel is made.
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // Googletest makes a new fixture for each test, so the recorded events and clicks start out
    // empty.
    Cobblecart::LocalAdsService service;
};

// Runs one display from the state change to the level moving on. The steps build on each other:
// the checks of the shown screen come first, then the tap, and escape last because it closes the
// screen.
TEST_F(GameAdRewardStartup, TheAdRewardStateShowsTheImageFittedGivesTheOfferedRewardAndReportsTheDisplay)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::Texture2D* picture = nullptr;
    std::array<int, 3> before {};
    Cobblecart::CloudAnalyticsProxy* proxy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The game's own store manager, which logs the item.
        ASSERT_NE(nullptr, Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance());
        ASSERT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
        proxy = Cobblecart::CloudAnalyticsProxy::Make();
        // The proxy has to be in place before the state change below, or the item's event would
        // not be in its queue.
        Cobblecart::CloudAnalytics::SetProxy(proxy);
        picture = plat::do2rur::New<ZizavEngine::Texture2D>(320, 200);
        AdPlacements::SetImageAd(kPlacement, picture);
        Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedA = false;
        Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedB = false;
        // With C as the only offer the outcome is certain, so the level's own panel needs no seed.
        Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedC = true;
        // Counters are compared with their value just before the reward, not with fixed numbers,
        // as they may already hold something.
        before = Counters();
        m_Level->SetGameState(AdRewardPanel::kAdRewardState);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(AdRewardPanel::kAdRewardState, m_Level->get_GameState());
    AdRewardPanel* panel = FirstOf<AdRewardPanel>();
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(std::string::npos, Text(panel->get_gameObject()->get_name()).find(Manifest::LevelOverlay::kScreenNames[6]));
    // Reward C: its marker, its counter.
    EXPECT_EQ(2, panel->get_Granted());
    // From 2, 5, 1 the expected result is 2, 5, 2: one more C, with A and B untouched.
    EXPECT_EQ((std::array<int, 3> {before[0], before[1], before[2] + 1}), Counters());
    EXPECT_TRUE(panel->rewardCMarker->get_activeSelf());
    EXPECT_FALSE(panel->rewardAMarker->get_activeSelf());
    EXPECT_FALSE(panel->rewardBMarker->get_activeSelf());
    // The store logs the item: type 46 (reward C), one of it, from the ad reward.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The proxy is taken out before the queue is read, so later events no longer go to it.
        Cobblecart::CloudAnalytics::SetProxy(nullptr);
        int items = 0;
        for (std::int32_t i = 0; i < proxy->get_QueuedCount(); ++i)
        {
            Cobblecart::AnalyticsParameters* values = proxy->QueuedParameters(i);
            // The same event name may carry other things, so only an entry with an item kind
            // counts as an item.
            if (proxy->QueuedName(i)->ToUtf8() != Manifest::AnalyticsEvents::kEventA || values->GetText(Manifest::StoreCatalogue::kItemKindKey).empty())
                continue;
            ++items;
            EXPECT_EQ(Cobblecart::StoreManager::GetItemKindText(46), values->GetText(Manifest::StoreCatalogue::kItemKindKey));
            EXPECT_EQ(Cobblecart::AnalyticsEvents::Formatted(1), values->GetText(Manifest::StoreCatalogue::kItemAmountKey));
            EXPECT_EQ(Manifest::AdReward::kRewardSource, values->GetText(Manifest::StoreCatalogue::kItemDetailKey));
        }
        // The checks in the loop would pass if no entry matched, so the count proves that there
        // was exactly one item.
        EXPECT_EQ(1, items);
    }));
    // The image on its quad's own material, scaled to the screen.
    ASSERT_TRUE(IsAlive(panel->imageHolder));
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(panel->imageHolder->get_gameObject());
    ASSERT_NE(nullptr, renderer);
    // The cast gives both sides the same pointer type for the comparison.
    EXPECT_EQ(static_cast<ZizavEngine::Texture*>(picture), renderer->get_sharedMaterial()->get_mainTexture());
    const ZizavEngine::Vector3 scale = panel->imageHolder->get_transform()->get_localScale();
    EXPECT_GT(scale.x, 0.0f);
    // Equal factors mean the picture is not stretched; its 320 pixel width is found in
    // cellWidthPixels instead.
    EXPECT_FLOAT_EQ(scale.x, scale.y);
    EXPECT_EQ(320, panel->imageHolder->cellWidthPixels);
    // Comparing the whole list also proves that the display was reported once, not once per frame.
    EXPECT_EQ((std::vector<std::pair<std::string, std::int32_t>> {{kPlacement, 0}}), service.events);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
    // Checked before escape is pressed, so the command found afterwards can be put down to the
    // key.
    EXPECT_TRUE(s_Commands.empty());

    // A tap on the image opens the ad; escape moves the level on, and the hidden screen lets go.
    ASSERT_TRUE(s_Harness->Step([&] { panel->OnAdClicked(); }));
    EXPECT_EQ((std::vector<std::string> {kPlacement}), service.clicks);
    // The key is raised through InputBlocker, not by calling the panel, so this also covers that
    // the panel on top receives it.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(AdRewardPanel::kEscapeKey); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // This one is fatal because front() on an empty vector is undefined.
    ASSERT_FALSE(s_Commands.empty());
    EXPECT_EQ(AdRewardPanel::kContinueCode, s_Commands.front());
    EXPECT_NE(AdRewardPanel::kAdRewardState, m_Level->get_GameState());
    EXPECT_FALSE(panel->get_gameObject()->get_activeInHierarchy());
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(panel));
}

// Which reward a panel gives: only what the level offers, whatever the draw.
TEST_F(GameAdRewardStartup, APanelGivesOnlyARewardTheLevelOffersAndNothingWithoutAnImageOrAnOffer)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::Texture2D* picture = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        picture = plat::do2rur::New<ZizavEngine::Texture2D>(64, 64);
        AdPlacements::SetImageAd(kPlacement, picture);
        // The level's own screen gives its reward and stays.
        Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedB = true;
        m_Level->SetGameState(AdRewardPanel::kAdRewardState);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The panels made by hand below need the level to be in this state, so a level that had
    // already moved on would spoil the cases.
    ASSERT_EQ(AdRewardPanel::kAdRewardState, m_Level->get_GameState());
    struct Case
    {
        // What the level offers: A, B and C.
        bool a, b, c;
        std::int32_t seed;
        std::int32_t reward; // -1: none, the level moves on
    };
    // The first three cases differ only in their seed and must all give B, which shows that the
    // draw cannot pick a reward that is not offered. The last one offers nothing.
    const Case cases[] = {
        {false, true, false, 1, 1},
        {false, true, false, 7, 1},
        {false, true, false, 12345, 1},
        {true, false, false, 99, 0},
        {false, false, true, 3, 2},
        {false, false, false, 5, -1},
    };
    for (const Case& c : cases)
    {
        // Each case has a different seed, so the seed alone names the failing one.
        SCOPED_TRACE(c.seed);
        // Both lists grow for as long as the test runs, so they are emptied to hold this panel's
        // entries only.
        s_Commands.clear();
        service.events.clear();
        const std::array<int, 3> before = Counters();
        AdRewardPanel* panel = NewPanel(c.a, c.b, c.c, c.seed);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(c.reward, panel->get_Granted());
        std::array<int, 3> expected = before;
        // The check also keeps -1 from being turned into a huge index. Reward 2 on counters 4, 4,
        // 4 expects 4, 4, 5, while -1 expects them unchanged.
        if (c.reward >= 0)
        {
            ++expected[static_cast<std::size_t>(c.reward)];
            EXPECT_TRUE(s_Commands.empty());
            EXPECT_EQ(1u, service.events.size());
        }
        else
        {
            // Exactly one command: a panel with nothing to give moves the level on once and
            // reports no display.
            EXPECT_EQ((std::vector<int> {AdRewardPanel::kContinueCode}), s_Commands);
            EXPECT_TRUE(service.events.empty());
        }
        EXPECT_EQ(expected, Counters());
        ZizavEngine::GameObject* markers[3] = {panel->rewardAMarker, panel->rewardBMarker, panel->rewardCMarker};
        // For reward 1 only markers[1] may be active; for -1 no index matches, so all three must
        // be hidden.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(m == c.reward, markers[m]->get_activeSelf()) << m;
        Remove(panel);
        // The level moved on: back to the reward state for the next case.
        ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(AdRewardPanel::kAdRewardState); }));
    }

    // Without an image the level moves on and gives nothing.
    ASSERT_TRUE(s_Harness->Step([&] { AdPlacements::SetImageAd(kPlacement, nullptr); }));
    s_Commands.clear();
    const std::array<int, 3> before = Counters();
    // All three rewards are offered, so only the lack of an image can explain that none is given.
    AdRewardPanel* panel = NewPanel(true, true, true, 11);
    EXPECT_EQ(-1, panel->get_Granted());
    EXPECT_EQ((std::vector<int> {AdRewardPanel::kContinueCode}), s_Commands);
    EXPECT_EQ(before, Counters());
    Remove(panel);

    // In another state the panel only blocks input.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The image is put back, which leaves the level's state as the only reason for the panel
        // to give nothing.
        AdPlacements::SetImageAd(kPlacement, picture);
        m_Level->SetGameState(Cobblecart::GameState::Building);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Emptied after the frame, so commands raised by the change of state are not taken for the
    // panel's.
    s_Commands.clear();
    panel = NewPanel(true, true, true, 11);
    EXPECT_EQ(-1, panel->get_Granted());
    EXPECT_TRUE(s_Commands.empty());
    // Still the counters read before the panel without an image, as neither panel since then may
    // have given anything.
    EXPECT_EQ(before, Counters());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
    // The markers are as NewPanel left them, so the panel did not touch them in this state.
    for (ZizavEngine::GameObject* marker : {panel->rewardAMarker, panel->rewardBMarker, panel->rewardCMarker})
        EXPECT_TRUE(marker->get_activeSelf());
    Remove(panel);
}

// In one language the title is set smaller as the panel wakes; in the others it keeps its size.
TEST_F(GameAdRewardStartup, TheTitleIsSmallerInItsOneLanguage)
{
    ASSERT_NE(nullptr, Build({}));
    for (const char* language : {Manifest::AdReward::kSmallTitleLanguage, "en"})
    {
        SCOPED_TRACE(language);
        ZizavEngine::TextMesh* title = nullptr;
        ZizavEngine::GameObject* holder = nullptr;
        System::String* before = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
            ASSERT_NE(nullptr, localization);
            // The language belongs to a singleton that outlives this test, so the old one is kept
            // and set again below.
            before = localization->get_CurrentLanguage();
            localization->SetLanguage(System::String::New(language));
            holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AdRewardByHand"));
            // Inactive until the title is in place, as the size is changed when the panel wakes.
            holder->SetActive(false);
            // The panel is not handed the title: the child only carries the expected name and is
            // put under the holder.
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::AdReward::kTitle));
            child->get_transform()->SetParent(holder->get_transform(), false);
            title = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(child);
            // A known starting size, so that a title left alone can be checked against 1.
            title->set_characterSize(1.0f);
            Cobblecart::AddComponentTo<AdRewardPanel>(holder);
            holder->SetActive(true);
        }));
        // The std::string makes this a comparison of text, not of two pointers. No frame has run
        // since the holder was activated, so waking alone must have set the size.
        EXPECT_FLOAT_EQ(std::string(language) == Manifest::AdReward::kSmallTitleLanguage ? Manifest::AdReward::kSmallTitleSize : 1.0f, title->get_characterSize());
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->SetLanguage(before);
            // The title is a child of the holder and is destroyed with it.
            ZizavEngine::Object::Destroy(holder);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}
}
}
