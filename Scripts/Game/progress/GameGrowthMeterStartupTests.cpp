// The growth meter on the player and the default data set, built on the main menu: its creature
// hatches while the meter stays unusable, missing points are offered for coins, bought points
// grow it to the next level on the needle and the counting label, collecting there hands out the
// level's reward and reveals it, the shop hides the meter until it closes, and the edges of its
// levels, its queue and its purchase filter hold.
#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/GrowthMeter.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Sections.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/Testing/FunctionRef.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_growth_meter_startup_tests
{
namespace
{
namespace Names = Manifest::GrowthMeter;
using Cobblecart::GameProgress;
using Cobblecart::GrowthMeter;
using Cobblecart::IsAlive;
using ZizavEngine::GameObject;

// Filled by the listener below and not emptied by it, so events of earlier steps stay in the list.
// A step that needs to know what one action raised clears the list right before that action,
// because HasEvent would otherwise be satisfied by an older event.
std::vector<Cobblecart::MeterEvent> s_Events;
// The unnamed first parameter is the listener's target. The tests register with a null target, so
// there is nothing to use it for, and they must remove the listener with the same pair of null and
// function.
void RecordMeterEvent(System::Object*, const Cobblecart::MeterEvent& event)
{
    s_Events.push_back(event);
}

// Looks for one exact pair of kind and value anywhere in the list, so neither the order nor the
// number of events is checked: two equal events pass like one. An empty list gives false.
bool HasEvent(std::int32_t kind, std::int32_t value)
{
    for (const Cobblecart::MeterEvent& event : s_Events)
        if (event.kind == kind && event.value == value)
            return true;
    return false;
}

// The new object is parented at once, which ties its lifetime to the parent: the tests destroy the
// root of a meter and leave the parts made here to go with it.
GameObject* Child(GameObject* parent, const char* name)
{
    auto* child = plat::do2rur::New<GameObject>(System::String::New(name));
    child->get_transform()->SetParent(parent->get_transform(), false);
    return child;
}

// Makes the names of one animation per level, indexed by the level itself: "grow" gives grow0 to
// grow3, and reaching level 1 plays grow1 followed by idle1. There is no entry for level 4, so the
// feeds that run on these arrays stop at level 3, that is at 1500 points.
plat::do2rur::Array<System::String*>* Names4(const char* stem)
{
    auto* names = plat::do2rur::NewArray<System::String*>(4);
    for (int i = 0; i < 4; ++i)
        (*names)[i] = System::String::New((std::string(stem) + std::to_string(i)).c_str());
    return names;
}

// One player is booted for the whole suite and all tests run inside it, so saved points, coins,
// table values and the reward catalogue outlive the test that set them. A test therefore sets the
// values it depends on, puts shared references back and destroys its own objects before it ends.
class GameGrowthMeterStartup : public ::testing::Test
{
protected:
    // The steps depend on each other in this order: the harness is built on the copied bundle, the
    // boot needs the harness, and the prompt chances are spent in the booted player. A failed
    // assertion leaves the function before the later steps.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-meter-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(SpendPromptChances(*s_Harness));
    }
    // The reverse of the set-up: the player ends first, because it was built on the files of the
    // bundle that is removed after it.
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // Frames until the condition holds, at most `limit`.
    static bool FramesUntil(plat::testing::FunctionRef<bool()> condition, int limit)
    {
        // The condition is asked before each frame, so one that already holds costs no frame, and
        // once more after the loop, so one that the last frame makes true still counts. A limit of
        // 10 means up to 10 frames and 11 checks; a limit of 0 is a single check.
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
                return true;
            // When the harness can run no more frames the wait ends with false at once, instead of
            // asking a condition that can no longer change until the limit is used up.
            if (!s_Harness->Frames(1))
                return false;
        }
        return condition();
    }

    // With the shipped game data's tables loaded and `prepare` run in the same step, a tap on
    // the main menu's meter button through the scripted pointer (which must be the pointer
    // provider), until the meter's own screen is up.
    static ::testing::AssertionResult OpenTheMeterFromTheMenu(plat::testing::FunctionRef<void()> prepare, GrowthMeter*& meter);

    // The probes of the meter's first test, in its order.
    static void ProbeFirstEvent(GrowthMeter* meter, Cobblecart::MeterHost* host, Cobblecart::SkeletonAnimation* creature);
    // Starts from the two feeds that ProbeFirstEvent left in the queue and ends with 100 stored
    // points and the creature idle at level 1.
    static void ProbeBuyPoints(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature);
    // Needs the 100 stored and 100 notified points of the purchase before it, and the one reward
    // of level 1 that the test put in the catalogue. It ends with the reveal panel up.
    static void ProbeCollectReward(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature, Cobblecart::MeterReward* scarf);
    // Needs the reveal panel and the reward object that collecting brought up. It leaves the meter
    // at level 0.
    static void ProbeCloseAndCollectAgain(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature);
    // The store object and its shop are made in here but outlive the probe, so they go back
    // through references: the test destroys the store object itself before it brings the shipped
    // store back.
    static void ProbeShop(GrowthMeter* meter, GameObject*& storeObject, Cobblecart::ShopScreenView*& shop);

    // Static because the suite's set-up and tear-down are static functions. Both pointers are null
    // until SetUpTestSuite has run, so FramesUntil and the probes, which use the harness
    // unchecked, can run only after it.
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameGrowthMeterStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameGrowthMeterStartup::s_Harness = nullptr;

// Until the host's first event has run the level-up sequence, feeding only queues and
// collecting does nothing.
void GameGrowthMeterStartup::ProbeFirstEvent(GrowthMeter* meter, Cobblecart::MeterHost* host, Cobblecart::SkeletonAnimation* creature)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(meter->IsBusy());
        // These two calls matter beyond this step. They must only raise the queue to 2 now and
        // must outlast the hatch, because the next probe waits for exactly these feeds to run and
        // open the dialog.
        meter->Feed(0);
        meter->Feed(0);
        meter->Collect();
        EXPECT_EQ(2, meter->queuedFeeds);
        EXPECT_EQ(nullptr, creature->get_Current());
        // The order of the two host events counts: event 1 leaves the meter not busy, and event 0
        // then starts the sequence whose hatch is looked for after the next two frames.
        host->Raise(1);
        EXPECT_FALSE(meter->busy);
        host->Raise(0);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The hatch plays, held still for a tenth of a second, and its end is the meter's event 1.
    EXPECT_EQ("hatch", Utf8(creature->get_Current()));
    EXPECT_TRUE(meter->sequenceRunning);
    // The hatch clip lasts 0.5 seconds, and with the tenth it is held still that makes 0.6. At
    // sixty frames a second this is about 36 frames, so the limit of 120 leaves room without
    // letting a hatch that never ends hang the test.
    ASSERT_TRUE(FramesUntil([&] { return HasEvent(1, 0); }, 120));
    // Event 1 marks the end of the hatch, not of the sequence, which is why the flag is still set
    // here and gets a wait of its own.
    EXPECT_TRUE(meter->sequenceRunning);
    ASSERT_TRUE(FramesUntil([&] { return !meter->sequenceRunning; }, 300));
}

// The queued feeds run: without notified points the missing 100 points of level 1 are
// offered for 2 coins each.
void GameGrowthMeterStartup::ProbeBuyPoints(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature)
{
    // The queue drains by itself once the sequence is over; nothing in this probe feeds again
    // before the dialog is checked.
    ASSERT_TRUE(FramesUntil([&] { return meter->queuedFeeds == 0; }, 10));
    ASSERT_TRUE(IsAlive(meter->buyDialog));
    EXPECT_TRUE(meter->buyDialog->get_IsOpen());
    // The offer is the distance to the next level: a threshold of 100, less 0 stored and 0
    // notified points, leaves 100. The stored points checked below stay at 0, since offering
    // points does not feed any.
    EXPECT_EQ(100, meter->buyDialog->points);
    EXPECT_EQ(1, meter->buyDialog->level);
    EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));

    // Too few coins: nothing is bought and the dialog closes.
    ASSERT_TRUE(s_Harness->Step([&] {
        // 100 points at 2 coins cost 200, which the 150 coins do not cover. Both balances must
        // stay as they were, so a refusal may not take part of the price or hand out part of the
        // points.
        meter->buyDialog->RaiseConfirm();
        EXPECT_EQ(150, GameProgress::GetCurrencyB());
        EXPECT_EQ(0, GameProgress::GetCurrencyA());
        EXPECT_FALSE(meter->buyDialog->get_IsOpen());
        GameProgress::SetCurrencyB(1000);
        // The refused purchase closed the dialog, so a new feed has to offer the points again
        // before the second confirmation can be made.
        meter->Feed(0);
        ASSERT_TRUE(meter->buyDialog->get_IsOpen());
        // Bought: the coins pay, the points arrive and feed the creature to level 1 at once.
        meter->buyDialog->RaiseConfirm();
        // The price is 100 times 2, so 1000 coins become 800. The bought points show up twice, as
        // 100 notified points and as 100 stored points: feeding copies them into the meter without
        // using up the notified ones, which are paid when the level is collected.
        EXPECT_EQ(800, GameProgress::GetCurrencyB());
        EXPECT_EQ(100, GameProgress::GetCurrencyA());
        EXPECT_EQ(100, GameProgress::GetInt(Names::kPointsKey, -1));
        // Event 3 carries the new stored total rather than the amount added. Here both are 100;
        // the later test of short feeds also checks the total.
        EXPECT_TRUE(HasEvent(3, 100));
        EXPECT_EQ("grow1", Utf8(creature->get_Current()));
        // The grow clip plays now and the idle clip of the same level waits behind it, so the
        // creature falls into its new idle without another call. The meter stays busy until the
        // grow clip is over.
        ASSERT_EQ(1, creature->get_QueuedCount());
        EXPECT_EQ("idle1", Utf8(creature->GetQueuedName(0)));
        EXPECT_TRUE(meter->busy);
        EXPECT_EQ(100, meter->storedPoints);
        EXPECT_FLOAT_EQ(-63.0f, meter->needleTarget);
        EXPECT_FLOAT_EQ(6.0f, meter->needleWobble);
    }));
    // The label counts up to the stored points in steps, never past them; the needle stays in range.
    int lastShown = 0;
    // Gathered in one flag and checked after the loop, so a label that overshoots or runs
    // backwards is reported once instead of once per frame.
    bool overshot = false;
    // Ends either when the label arrives at 100 or after 120 frames. The loop itself does not tell
    // the two apart; the comparison of shownPoints after it does.
    for (int i = 0; i < 120 && meter->shownPoints != 100; ++i)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        overshot = overshot || meter->shownPoints > 100 || meter->shownPoints < lastShown;
        lastShown = meter->shownPoints;
        // The angle comes back in the range from 0 to 360, so the needle's target of -63 reads as
        // 297. The two bounds keep the needle from crossing zero while it swings, where the
        // reading would jump from one end of the range to the other.
        const float z = ZizavEngine::QuaternionMath::EulerAngles(meter->needle->get_localRotation()).z;
        EXPECT_GE(z, 0.99f);
        EXPECT_LE(z, 359.01f);
    }
    EXPECT_FALSE(overshot);
    EXPECT_EQ(100, meter->shownPoints);
    EXPECT_EQ("100", Utf8(meter->labelA->get_text()));
    ASSERT_TRUE(FramesUntil([&] { return !meter->busy; }, 60));
    // One more frame after the meter is free, so that the queued idle clip has become the current
    // one before its name is read.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("idle1", Utf8(creature->get_Current()));
}

// Collected at level 1: the points pay for the level's reward, which is handed out once,
// counted and revealed.
void GameGrowthMeterStartup::ProbeCollectReward(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature, Cobblecart::MeterReward* scarf)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // The purchase before this already raised events. They are dropped so that the kinds 4 and
        // 5 looked for below can come only from this collection.
        s_Events.clear();
        meter->Collect();
        EXPECT_EQ("collectA", Utf8(creature->get_Current()));
        // Collecting is where the points are paid: the threshold of 100 is taken from the notified
        // points and from the stored points alike, and both end at 0.
        EXPECT_EQ(0, GameProgress::GetCurrencyA());
        EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_TRUE(HasEvent(4, 0));
        EXPECT_TRUE(HasEvent(5, 0));
        // The handed out mark is kept for the reward's item. The catalogue held this one reward,
        // so a count of 0 on the next line shows that the mark is what makes it unavailable, with
        // the reward still in the list.
        EXPECT_TRUE(Cobblecart::ObjectNameFlags::IsSet(scarf->item));
        EXPECT_EQ(0, Cobblecart::RewardCatalog::CountAvailable(1, 3));
        // The counter's key ends in the reward's kind, 2 for this one. The expected value is
        // absolute, so it holds when no reward of kind 2 was collected earlier in the same run.
        EXPECT_EQ(1, GameProgress::GetInt(std::string(Names::kRewardCounterPrefix) + "2", 0));
        EXPECT_EQ(1, meter->collectCount);
        // The reward object exists as soon as the level is collected but stays inactive until its
        // moment in the reveal, so the two waits after this step must come in this order: first
        // the object, then the panel.
        ASSERT_TRUE(IsAlive(meter->rewardObject));
        EXPECT_FALSE(meter->rewardObject->get_activeSelf());
    }));
    // Two separate limits: the object has 90 frames to appear, the panel up to 600 after that,
    // because it waits for the rest of the reveal.
    ASSERT_TRUE(FramesUntil([&] { return meter->rewardObject->get_activeSelf(); }, 90));
    ASSERT_TRUE(FramesUntil([&] { return meter->revealPanel->get_activeSelf(); }, 60 * 10));
}

// Closing takes the reveal away; collecting again at level 0 costs nothing and only reacts.
void GameGrowthMeterStartup::ProbeCloseAndCollectAgain(GrowthMeter* meter, Cobblecart::SkeletonAnimation* creature)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->Close(true);
        EXPECT_FALSE(meter->revealPanel->get_activeSelf());
        // The reference itself must be null, not merely point to a destroyed object, so that the
        // next collection starts without a leftover reward.
        EXPECT_EQ(nullptr, meter->rewardObject);
        EXPECT_EQ("close", Utf8(creature->get_Current()));
        // Cleared by hand instead of waiting for the close clip to end, so that the following
        // Collect is answered at once within this step.
        meter->busy = false;
        // With 40 notified and 0 stored points the meter stands at level 0. The 40 must still be
        // there afterwards, which shows that collecting too early takes nothing even when there is
        // something to take.
        GameProgress::SetCurrencyA(40);
        meter->Collect();
        EXPECT_EQ("notready", Utf8(creature->get_Current()));
        EXPECT_EQ(40, GameProgress::GetCurrencyA());
    }));
}

// The shop hides the meter until it closes; without a store, or a store without a shop to
// show, the meter stays.
void GameGrowthMeterStartup::ProbeShop(GrowthMeter* meter, GameObject*& storeObject, Cobblecart::ShopScreenView*& shop)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->busy = false;
        // The store is a singleton, so the shipped one has to leave its place first; the assertion
        // that follows confirms that the place is empty. RestoreShippedStore at the end of the
        // test undoes this.
        SetShippedStoreAside();
        ASSERT_EQ(nullptr, Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance());
        meter->OpenShop();
        EXPECT_TRUE(meter->get_gameObject()->get_activeSelf());
        // The setting is switched on just for the moment the store component is added and goes
        // back to its saved value right after, so that nothing later in the run sees the change.
        const bool savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        storeObject = plat::do2rur::New<GameObject>(System::String::New("TestStore"));
        Cobblecart::StoreManager* store = Cobblecart::AddComponentTo<Cobblecart::StoreManager>(storeObject);
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
        ASSERT_EQ(store, Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance());
        // The store exists by now but has no shop screen. Hiding the meter here would leave the
        // player with neither of the two, so it must stay active.
        meter->OpenShop();
        EXPECT_TRUE(meter->get_gameObject()->get_activeSelf());
        // The screen starts inactive, so that its being active after OpenShop can only be the
        // meter's doing.
        store->shopScreen = Child(storeObject, "TestShopScreen");
        store->shopScreen->SetActive(false);
        shop = Cobblecart::AddComponentTo<Cobblecart::ShopScreenView>(store->shopScreen);
        store->shopScreenView = shop;
        meter->OpenShop();
        EXPECT_FALSE(meter->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(shop->get_gameObject()->get_activeSelf());
        // Deactivating the shop's object is enough to bring the meter back, within the same step.
        // The meter is not told by a call from here: it follows the shop's own hiding.
        shop->get_gameObject()->SetActive(false);
        EXPECT_TRUE(meter->get_gameObject()->get_activeSelf());
        // Only the three offers of the play area refresh its button.
        const std::int32_t before = meter->playArea->refreshCount;
        // The neighbours on both sides of the accepted range of 48 to 50. Neither may change the
        // count, which checks both ends of the filter.
        for (std::int32_t type : {47, 51})
            meter->OnPurchased(type);
        EXPECT_EQ(before, meter->playArea->refreshCount);
        for (std::int32_t type : {48, 49, 50})
            meter->OnPurchased(type);
        // One refresh for each accepted offer, so the three purchases add exactly 3 and none of
        // them refreshes twice.
        EXPECT_EQ(before + 3, meter->playArea->refreshCount);
        EXPECT_TRUE(meter->playArea->button->get_activeSelf());
        // Without a view to open the button does not show, rewards out or not.
        GameObject* view = meter->playArea->view;
        // The view is taken away only for this check and put back below, followed by another
        // refresh, because the button changes when RefreshButton runs and not when the field does.
        meter->playArea->view = nullptr;
        meter->playArea->RefreshButton();
        EXPECT_FALSE(meter->playArea->button->get_activeSelf());
        meter->playArea->view = view;
        meter->playArea->RefreshButton();
        EXPECT_TRUE(meter->playArea->button->get_activeSelf());
        // Points the coins cannot pay for close the dialog and open the store's panel.
        store->shopPanel = Child(storeObject, "TestShopPanel");
        store->shopPanel->SetActive(false);
        // With no coins the 100 points cannot be paid for at the price of 2 that is still set. The
        // dialog's points are written directly, since the meter does not have to feed first for
        // this check.
        GameProgress::SetCurrencyB(0);
        ASSERT_TRUE(IsAlive(meter->buyDialog));
        meter->buyDialog->points = 100;
        meter->buyDialog->Open();
        meter->BuyPoints();
        EXPECT_FALSE(meter->buyDialog->get_IsOpen());
        EXPECT_TRUE(store->shopPanel->get_activeSelf());
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
    }));
}

// The first step builds the whole scene by hand: thresholds, balances, dialog, reward, host and
// meter. The probes then run on it as one continuous story, each from the state the one before
// left, and the last step takes everything apart again.
TEST_F(GameGrowthMeterStartup, TheMeterHatchesSellsMissingPointsGrowsToALevelAndHandsOutItsReward)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    Cobblecart::MeterHost* host = nullptr;
    Cobblecart::SkeletonAnimation* creature = nullptr;
    Cobblecart::MeterReward* scarf = nullptr;
    GameObject* dialogPrefab = nullptr;
    GameObject* storeObject = nullptr;
    Cobblecart::ShopScreenView* shop = nullptr;
    Cobblecart::LevelCatalog* assets = nullptr;
    GameObject* savedDialogPrefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Events.clear();
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::AddListener(nullptr, &RecordMeterEvent);
        // Table values are text, and the entry with index 1 holds the points that complete level
        // 1. These writes go over the loaded tables and stay there after the test.
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[1], "100");
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[2], "500");
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[3], "1500");
        Cobblecart::GameDataTable::SetValue(Names::kPriceTable, Names::kUnitPriceEntry, "2");
        GameProgress::SetInt(Names::kPointsKey, 0);
        GameProgress::SetCurrencyA(0);
        // Chosen between nothing and the price of the first offer: 150 coins do not pay for 100
        // points at 2 coins, so the first confirmation has to be refused.
        GameProgress::SetCurrencyB(150);

        // The points dialog the assets hold, and the level's one reward.
        assets = Cobblecart::CachedBehaviour::get_sceneRef4();
        ASSERT_NE(nullptr, assets);
        // The assets are shared by the whole game, so the dialog they held is remembered and put
        // back in the last step; a later test would otherwise get a destroyed prefab.
        savedDialogPrefab = assets->meterDialogPrefab;
        dialogPrefab = plat::do2rur::New<GameObject>(System::String::New("TestPointsDialog"));
        // The prefab stays inactive, so it does not act as a dialog itself; the one the tests talk
        // to is the meter's own buyDialog.
        dialogPrefab->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(dialogPrefab);
        Cobblecart::AddComponentTo<Cobblecart::PointsDialog>(dialogPrefab);
        assets->meterDialogPrefab = dialogPrefab;
        Cobblecart::RewardCatalog::Clear();
        scarf = plat::do2rur::New<Cobblecart::MeterReward>();
        scarf->kind = 2;
        // The level of the reward decides where feeding leads: with an available reward on level
        // 1, a feed fills toward that level's threshold of 100. The kind, 2, only selects the
        // counter.
        scarf->level = 1;
        scarf->name = System::String::New("Scarf");
        scarf->item = plat::do2rur::New<GameObject>(System::String::New("TestScarf"));
        scarf->item->SetActive(false);
        Cobblecart::RewardCatalog::Add(scarf);

        // The host, and the meter with its creature, needle, label, coins and reveal panel.
        host = Cobblecart::AddComponentTo<Cobblecart::MeterHost>(plat::do2rur::New<GameObject>(System::String::New("TestMeterHost")));
        auto* root = plat::do2rur::New<GameObject>(System::String::New("TestGrowthMeter"));
        // Kept inactive while the parts are added and the fields filled, so that the meter comes
        // to life at SetActive(true) below with all its references in place.
        root->SetActive(false);
        root->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, -4.0f});
        creature = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(Child(root, "Creature"));
        // The names must match the ones given to the meter's animation fields further down, since
        // the meter asks for its clips by name. Seven single clips and two sets of four make the
        // 15 entries that both arrays are sized for.
        const char* clips[] = {"hatch", "close", "feed", "collectA", "collectB", "levelup", "notready", "grow0", "grow1", "grow2", "grow3", "idle0", "idle1", "idle2", "idle3"};
        creature->animationNames = plat::do2rur::NewArray<System::String*>(15);
        creature->animationSeconds = plat::do2rur::NewArray<float>(15);
        // Fills the names and their lengths side by side. Entry 0, the hatch, lasts 0.5 seconds
        // and the others 0.3, short enough for the frame limits of the probes.
        for (int i = 0; i < 15; ++i)
        {
            (*creature->animationNames)[i] = System::String::New(clips[i]);
            (*creature->animationSeconds)[i] = i == 0 ? 0.5f : 0.3f;
        }
        meter = Cobblecart::AddComponentTo<GrowthMeter>(root);
        meter->skeleton = creature;
        meter->host = host;
        meter->hatchAnimation = System::String::New("hatch");
        meter->closeAnimation = System::String::New("close");
        meter->feedAnimation = System::String::New("feed");
        meter->collectAnimationA = System::String::New("collectA");
        meter->collectAnimationB = System::String::New("collectB");
        meter->levelUpAnimation = System::String::New("levelup");
        meter->notReadyAnimation = System::String::New("notready");
        meter->growAnimations = Names4("grow");
        meter->idleAnimations = Names4("idle");
        meter->needle = Child(root, "Needle")->get_transform();
        meter->labelA = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(Child(root, "Points"));
        meter->coinFrom = Child(root, "CoinFrom")->get_transform();
        meter->coinTo = Child(root, "CoinTo")->get_transform();
        meter->coinTo->set_localPosition(ZizavEngine::Vector3 {0.0f, 5.0f, 0.0f});
        auto* coin = plat::do2rur::New<GameObject>(System::String::New("TestCoin"));
        // The coin is a pattern for the flying copies, so it must not be visible itself.
        coin->SetActive(false);
        meter->coinPrefabs = plat::do2rur::NewArray<GameObject*>(1);
        (*meter->coinPrefabs)[0] = coin;
        meter->revealPanel = Child(root, "RevealPanel");
        meter->revealPanel->SetActive(false);
        // The name is what connects this child to the meter: the test never sets meter->playArea,
        // and yet it must be alive one frame after the activation.
        auto* playArea = Child(root, Names::kPlayAreaChild);
        auto* area = Cobblecart::AddComponentTo<Cobblecart::PlayArea>(playArea);
        area->button = Child(playArea, "PlayButton");
        area->view = Child(playArea, "PlayView");
        // The view starts closed. It still has to exist, because a play area without a view does
        // not show its button.
        area->view->SetActive(false);
        root->SetActive(true);
    }));
    // The meter needs this frame after its activation to find its play area and the shared assets,
    // which the next lines check.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(IsAlive(meter->playArea));
    EXPECT_EQ(Cobblecart::CachedBehaviour::get_sceneRef4(), meter->assets);
    EXPECT_FALSE(GrowthMeter::get_Paused());

    // An assertion that fails inside a probe leaves only that probe. The wrapper makes the test
    // stop too, because the following probe would work on a state that was never reached, such as
    // a dialog that does not exist.
    ASSERT_NO_FATAL_FAILURE(ProbeFirstEvent(meter, host, creature));
    ASSERT_NO_FATAL_FAILURE(ProbeBuyPoints(meter, creature));
    ASSERT_NO_FATAL_FAILURE(ProbeCollectReward(meter, creature, scarf));
    ASSERT_NO_FATAL_FAILURE(ProbeCloseAndCollectAgain(meter, creature));
    ASSERT_NO_FATAL_FAILURE(ProbeShop(meter, storeObject, shop));

    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::RemoveListener(nullptr, &RecordMeterEvent);
        assets->meterDialogPrefab = savedDialogPrefab;
        Cobblecart::RewardCatalog::Clear();
        // The dialog is not part of the meter's object, so destroying the meter would leave it
        // behind. It may also never have been made, hence the check.
        if (IsAlive(meter->buyDialog))
            ZizavEngine::Object::Destroy(meter->buyDialog->get_gameObject());
        ZizavEngine::Object::Destroy(meter->get_gameObject());
        ZizavEngine::Object::Destroy(host->get_gameObject());
        // The store has to be gone at once, not at the end of the frame like the other objects,
        // because the shipped store takes its place again on the very next line.
        ZizavEngine::Object::DestroyImmediate(storeObject);
        RestoreShippedStore();
        ZizavEngine::Object::Destroy(dialogPrefab);
    }));
    // Destroy takes effect with the frame, so the check that the game counts as paused without a
    // meter must come after it.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(GrowthMeter::get_Paused());
}

// Runs on a smaller meter without host, label or needle, enough to check how points become levels,
// how the queue of feeds drains and where extra points are cut.
TEST_F(GameGrowthMeterStartup, TheLevelsOfPointsFollowTheThresholdsAndTwoFeedsDuringAnAnimationBothPlay)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    Cobblecart::SkeletonAnimation* creature = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[1], "100");
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[2], "500");
        Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[3], "1500");
        auto* root = plat::do2rur::New<GameObject>(System::String::New("TestGrowthMeterLevels"));
        root->SetActive(false);
        creature = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(Child(root, "Creature"));
        meter = Cobblecart::AddComponentTo<GrowthMeter>(root);
        meter->skeleton = creature;
        meter->growAnimations = Names4("grow");
        meter->idleAnimations = Names4("idle");
        meter->levelUpAnimation = System::String::New("levelup");
        root->SetActive(true);
        // A reward on each of the first two levels, so that feeding fills toward them.
        Cobblecart::RewardCatalog::Clear();
        // The levels 1 and 2 get a reward each and level 3 none, so two plain feeds have somewhere
        // to go: first to 100 points and then to 500.
        for (std::int32_t level = 1; level <= 2; ++level)
        {
            auto* reward = plat::do2rur::New<Cobblecart::MeterReward>();
            reward->level = level;
            reward->item = plat::do2rur::New<GameObject>(System::String::New("TestLevelReward"));
            Cobblecart::RewardCatalog::Add(reward);
        }
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        struct Case
        {
            std::int32_t points;
            std::int32_t level;
        };
        // The values sit on the edges: a threshold belongs to the level it completes, so 100 is
        // level 1 and 99 still level 0, and 2999 is level 3 while 3000 is level 4. That last limit
        // has no table row of its own among the three set here.
        for (const Case& c : {Case {3000, 4}, Case {1500, 3}, Case {2999, 3}, Case {500, 2}, Case {100, 1}, Case {99, 0}, Case {0, 0}})
            EXPECT_EQ(c.level, meter->LevelOf(c.points)) << c.points;

        // Two feeds of 50 extra points while an animation runs are both played afterwards.
        meter->sequenceRunning = false;
        meter->HookAnimationState();
        GameProgress::SetInt(Names::kPointsKey, 0);
        // Enough notified points for both feeds, so neither runs short and opens a dialog in
        // between.
        GameProgress::SetCurrencyA(500);
        // Puts the meter into an animation, so the two feeds after it must wait. Nothing is stored
        // at the end of this step.
        meter->PlayAnimation(System::String::New("idle0"), false, false, true);
        meter->Feed(50);
        meter->Feed(50);
        EXPECT_EQ(2, meter->queuedFeeds);
        EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
    }));
    // Queued feeds go as plain feeds once the animation is over: each fills to the next level.
    ASSERT_TRUE(FramesUntil([&] { return meter->queuedFeeds == 0 && !meter->busy; }, 600));
    // The first queued feed goes from 0 to 100 and the second from 100 to 500. Had the feeds kept
    // their extra 50 points each, or had one of them been lost, the total would have stopped at
    // 100.
    EXPECT_EQ(500, GameProgress::GetInt(Names::kPointsKey, -1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Extra points are cut at the last threshold in the normal mode.
        GameProgress::SetInt(Names::kPointsKey, 1400);
        // 1400 stored and 400 extra points would make 1800, and the 3000 notified points would
        // cover that. The result of 1500 therefore comes from the cut at the last threshold and
        // not from a lack of points.
        GameProgress::SetCurrencyA(3000);
        meter->busy = false;
        meter->Feed(400);
        EXPECT_EQ(1500, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_EQ("grow3", Utf8(creature->get_Current()));
        Cobblecart::RewardCatalog::Clear();
        ZizavEngine::Object::Destroy(meter->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The three thresholds the new tests use: 100, 500 and 1500.
void SetThresholds()
{
    // Table values are text and stay written after the test that calls this. The tests that need
    // the shipped values load the tables anew, which OpenTheMeterFromTheMenu does.
    Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[1], "100");
    Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[2], "500");
    Cobblecart::GameDataTable::SetValue(Names::kTableKey, Names::kLevelNames[3], "1500");
}

// The live copies of the reset test's coin.
std::int32_t CountCoins()
{
    std::int32_t count = 0;
    // The search runs over sprite renderers, so a coin without one would not be counted. A null
    // result is handled by the loop's condition and counts as 0.
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*found)[i]); IsAlive(renderer))
            if (Utf8(renderer->get_gameObject()->get_name()).rfind("TestResetCoin", 0) == 0 && renderer->get_gameObject()->get_activeInHierarchy())
                ++count;
    return count;
}

// Spending takes the amount and reports the rest; spending more than is stored resets the meter
// instead. An animated reset feeds the creature, flies ten coins that are all gone within a few
// seconds and reports the reset; a reset while the meter is busy does nothing.
TEST_F(GameGrowthMeterStartup, SpendingTakesItsAmountOrResetsAndAnAnimatedResetFliesTenCoinsThatAllLand)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    Cobblecart::SkeletonAnimation* creature = nullptr;
    GameObject* coin = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Events.clear();
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::AddListener(nullptr, &RecordMeterEvent);
        SetThresholds();
        auto* root = plat::do2rur::New<GameObject>(System::String::New("TestGrowthMeterSpend"));
        root->SetActive(false);
        creature = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(Child(root, "Creature"));
        meter = Cobblecart::AddComponentTo<GrowthMeter>(root);
        meter->skeleton = creature;
        meter->feedAnimation = System::String::New("feed");
        meter->idleAnimations = Names4("idle");
        meter->coinFrom = Child(root, "CoinFrom")->get_transform();
        meter->coinTo = Child(root, "CoinTo")->get_transform();
        meter->coinTo->set_localPosition(ZizavEngine::Vector3 {0.0f, 5.0f, 0.0f});
        coin = plat::do2rur::New<GameObject>(System::String::New("TestResetCoin"));
        // CountCoins finds the coins through this component.
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(coin);
        coin->SetActive(false);
        meter->coinPrefabs = plat::do2rur::NewArray<GameObject*>(1);
        (*meter->coinPrefabs)[0] = coin;
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // There is no host here to run the opening sequence and end it, so the test clears both
        // flags itself to make the meter ready.
        meter->sequenceRunning = false;
        meter->busy = false;
        struct Case
        {
            std::int32_t stored;
            std::int32_t amount;
            std::int32_t left;
            std::int32_t kind;
        };
        // 600 less 500 leaves 100, and 100 less 100 leaves 0 and is still a normal spend with
        // event 4. With 99 stored and 100 asked, or 0 stored and 1 asked, the meter resets to 0
        // and raises event 2.
        for (const Case& c : {Case {600, 500, 100, 4}, Case {100, 100, 0, 4}, Case {99, 100, 0, 2}, Case {0, 1, 0, 2}})
        {
            s_Events.clear();
            GameProgress::SetInt(Names::kPointsKey, c.stored);
            meter->Spend(c.amount);
            EXPECT_EQ(c.left, GameProgress::GetInt(Names::kPointsKey, -1)) << c.stored << " - " << c.amount;
            EXPECT_TRUE(HasEvent(c.kind, c.left)) << c.stored << " - " << c.amount;
            // The opposite event must be missing. The cases that end at 0 need this, because the
            // points left are the same for an exact spend and for a reset.
            EXPECT_FALSE(HasEvent(c.kind == 4 ? 2 : 4, c.left)) << c.stored << " - " << c.amount;
        }
        // Two of the cases reset the meter, and neither may have sent coins: only a reset asked
        // for with true flies them.
        EXPECT_EQ(0, CountCoins());

        // Busy: nothing is reset.
        s_Events.clear();
        GameProgress::SetInt(Names::kPointsKey, 300);
        // Given a queue as well as points, so that the refused reset can be seen to leave both
        // untouched and to raise no event.
        meter->queuedFeeds = 2;
        meter->busy = true;
        meter->Reset(true);
        EXPECT_EQ(300, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_EQ(2, meter->queuedFeeds);
        EXPECT_TRUE(s_Events.empty());

        meter->busy = false;
        // The same call as before, now with a free meter: it empties the points and the queue
        // together, raises event 2 with the new total of 0, and lets the creature go from the feed
        // clip into the idle clip of level 0.
        meter->Reset(true);
        EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_EQ(0, meter->queuedFeeds);
        EXPECT_TRUE(HasEvent(2, 0));
        EXPECT_EQ("feed", Utf8(creature->get_Current()));
        ASSERT_EQ(1, creature->get_QueuedCount());
        EXPECT_EQ("idle0", Utf8(creature->GetQueuedName(0)));
    }));
    // The coins come after half a second, ten of them, and every one has landed within three.
    ASSERT_TRUE(FramesUntil([&] { return CountCoins() > 0; }, 60));
    // Counted in the first frame that shows any coin, so all ten have to appear together and not
    // one after another.
    EXPECT_EQ(10, CountCoins());
    ASSERT_TRUE(FramesUntil([&] { return CountCoins() == 0; }, 180));
    // An empty meter resets without coins or creature.
    ASSERT_TRUE(s_Harness->Step([&] {
        // A clip that a reset never asks for at 0 points serves as a marker: if it is still the
        // current one afterwards, the reset left the creature alone. The points are 0 already from
        // the reset before.
        creature->SetAnimation(0, System::String::New("idle1"), true);
        meter->busy = false;
        meter->Reset(true);
        EXPECT_EQ("idle1", Utf8(creature->get_Current()));
    }));
    // 45 frames go past the half second after which coins would have appeared, so a count of 0
    // means that none were sent and not that they are still to come.
    ASSERT_TRUE(s_Harness->Frames(45));
    EXPECT_EQ(0, CountCoins());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::RemoveListener(nullptr, &RecordMeterEvent);
        ZizavEngine::Object::Destroy(meter->get_gameObject());
        // The coin pattern has no parent, so it does not go with the meter and is destroyed by
        // itself.
        ZizavEngine::Object::Destroy(coin);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A feed short of points feeds what there is and offers the rest at the unit price; with no
// points at all it only offers them; a unit price of nothing offers nothing.
TEST_F(GameGrowthMeterStartup, AFeedShortOfPointsFeedsWhatThereIsAndOffersTheRestAndAFreePriceOffersNothing)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    Cobblecart::SkeletonAnimation* creature = nullptr;
    Cobblecart::LevelCatalog* assets = nullptr;
    GameObject* savedDialogPrefab = nullptr;
    GameObject* dialogPrefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Events.clear();
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::AddListener(nullptr, &RecordMeterEvent);
        SetThresholds();
        assets = Cobblecart::CachedBehaviour::get_sceneRef4();
        ASSERT_NE(nullptr, assets);
        savedDialogPrefab = assets->meterDialogPrefab;
        dialogPrefab = plat::do2rur::New<GameObject>(System::String::New("TestShortDialog"));
        dialogPrefab->SetActive(false);
        GameObject* content = Child(dialogPrefab, "Content");
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(content);
        // The dialog is given a content object that carries the text, which is where the price
        // compared below as text is shown.
        Cobblecart::AddComponentTo<Cobblecart::PointsDialog>(dialogPrefab)->contentA = content;
        assets->meterDialogPrefab = dialogPrefab;
        Cobblecart::RewardCatalog::Clear();
        auto* reward = plat::do2rur::New<Cobblecart::MeterReward>();
        // With its reward on level 1 the meter aims at 100 points in all four cases, so what is
        // missing is 100 less what is stored after the feed.
        reward->level = 1;
        reward->item = plat::do2rur::New<GameObject>(System::String::New("TestShortReward"));
        Cobblecart::RewardCatalog::Add(reward);
        auto* root = plat::do2rur::New<GameObject>(System::String::New("TestGrowthMeterShort"));
        root->SetActive(false);
        creature = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(Child(root, "Creature"));
        meter = Cobblecart::AddComponentTo<GrowthMeter>(root);
        meter->skeleton = creature;
        meter->growAnimations = Names4("grow");
        meter->idleAnimations = Names4("idle");
        meter->levelUpAnimation = System::String::New("levelup");
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->sequenceRunning = false;
        meter->busy = false;
        // One row is one feed: the price and balances before it, then the stored points, the offer
        // and the price text expected after it.
        struct Case
        {
            const char* unitPrice;
            std::int32_t stored;
            std::int32_t notified;
            std::int32_t storedAfter;
            std::int32_t offered; // points in the open dialog, 0 for none
            const char* priceText;
        };
        // What can be fed is the notified points beyond the stored ones. With 0 stored and 40
        // notified, 40 go in and the missing 60 cost 60 times 2, so 120. With 40 and 40 there is
        // nothing new to feed, and the same 60 are offered at 3 each for 180. At a price of 0 the
        // feed still goes in but no dialog opens.
        for (const Case& c : {Case {"2", 0, 40, 40, 60, "120"}, Case {"3", 40, 40, 40, 60, "180"}, Case {"0", 0, 40, 40, 0, ""}, Case {"0", 40, 40, 40, 0, ""}})
        {
            SCOPED_TRACE(std::string("unit price ") + c.unitPrice + ", stored " + std::to_string(c.stored) + ", notified " + std::to_string(c.notified));
            Cobblecart::GameDataTable::SetValue(Names::kPriceTable, Names::kUnitPriceEntry, c.unitPrice);
            // A dialog left open by the row before would make the later check pass for a row that
            // offers nothing, so it is closed first.
            if (IsAlive(meter->buyDialog))
                meter->buyDialog->Close();
            GameProgress::SetInt(Names::kPointsKey, c.stored);
            GameProgress::SetCurrencyA(c.notified);
            s_Events.clear();
            // The feed of the previous row may have left the meter in its animation, and a busy
            // meter would queue this feed instead of running it.
            meter->busy = false;
            meter->Feed(0);
            EXPECT_EQ(c.storedAfter, GameProgress::GetInt(Names::kPointsKey, -1));
            // Event 3 must come exactly when the stored points changed: rows that only offer
            // points, or do nothing, may not announce a feed.
            EXPECT_EQ(c.storedAfter != c.stored, HasEvent(3, c.storedAfter));
            EXPECT_EQ(c.offered != 0, IsAlive(meter->buyDialog) && meter->buyDialog->get_IsOpen());
            if (c.offered != 0 && IsAlive(meter->buyDialog))
            {
                EXPECT_EQ(c.offered, meter->buyDialog->points);
                EXPECT_EQ(1, meter->buyDialog->level);
                EXPECT_EQ(c.priceText, Utf8(meter->buyDialog->get_Text()));
            }
        }
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::RemoveListener(nullptr, &RecordMeterEvent);
        assets->meterDialogPrefab = savedDialogPrefab;
        Cobblecart::RewardCatalog::Clear();
        // The dialog is an object of its own and is destroyed separately from the meter.
        if (IsAlive(meter->buyDialog))
            ZizavEngine::Object::Destroy(meter->buyDialog->get_gameObject());
        ZizavEngine::Object::Destroy(meter->get_gameObject());
        ZizavEngine::Object::Destroy(dialogPrefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Collecting at each level pays that level's threshold (the top level the full 3000, and only
// for a pending entry) from the stored and the notified points, counts the reward's kind, reports
// the collection with its price and running count and raises the collected event.
TEST_F(GameGrowthMeterStartup, CollectingAtEachLevelPaysItsThresholdCountsTheRewardsKindAndReportsIt)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    Cobblecart::CloudAnalyticsProxy* proxy = nullptr;
    GameObject* reporterObject = nullptr;
    // Both settings belong to the whole game, so their values are taken before the first step and
    // written back in the last.
    const bool savedAnalytics = Cobblecart::GameConfig::get_AnalyticsEnabled();
    const bool savedPending = Cobblecart::PendingEntries::get_Enabled();
    std::vector<Cobblecart::MeterReward*> rewards;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::AddListener(nullptr, &RecordMeterEvent);
        SetThresholds();
        Cobblecart::RewardCatalog::Clear();
        Cobblecart::PendingEntries::Clear();
        // The rewards of levels 1 to 3 get the kinds 0 to 2 and the one of level 4 gets kind 4. No
        // two share a kind, so each collection is counted under a key of its own.
        for (std::int32_t level = 1; level <= 4; ++level)
        {
            auto* reward = plat::do2rur::New<Cobblecart::MeterReward>();
            reward->kind = level == 4 ? 4 : level - 1;
            reward->level = level;
            reward->name = System::String::New(("TestCollected" + std::to_string(level)).c_str());
            reward->item = plat::do2rur::New<GameObject>(reward->name);
            reward->item->SetActive(false);
            // The top level's reward stays out of the catalogue. It can be collected only when it
            // is added as a pending entry, which the last case does.
            if (level < 4)
                Cobblecart::RewardCatalog::Add(reward);
            rewards.push_back(reward);
        }
        auto* root = plat::do2rur::New<GameObject>(System::String::New("TestGrowthMeterCollect"));
        root->SetActive(false);
        meter = Cobblecart::AddComponentTo<GrowthMeter>(root);
        meter->skeleton = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(Child(root, "Creature"));
        meter->collectAnimationA = System::String::New("collectA");
        meter->revealPanel = Child(root, "RevealPanel");
        root->SetActive(true);
        // A reporter is made only when the game has none, and reporterObject stays null otherwise.
        // The clean-up relies on that to avoid destroying a reporter that is not the test's own.
        if (Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance() == nullptr)
        {
            reporterObject = plat::do2rur::New<GameObject>(System::String::New("TestCollectReporter"));
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(reporterObject);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The proxy keeps the reported events in a queue that can be read back, which is how the
        // test sees the name and the values of a report.
        proxy = Cobblecart::CloudAnalyticsProxy::Make();
        Cobblecart::CloudAnalytics::SetProxy(proxy);
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
        meter->sequenceRunning = false;
        struct Case
        {
            std::int32_t points;
            bool pending;       // the top level's entry waits
            std::int32_t price; // 0: nothing is collected
            std::int32_t kind;
        };
        std::int32_t collected = 0;
        // A price of 0 means that nothing is collected. With 700 points the meter is at level 2
        // and pays that level's 500, not all it has, so 200 stay. 3000 points are tried twice:
        // without an entry nothing happens, with one the full 3000 are paid.
        for (const Case& c : {Case {100, false, 100, 0}, Case {700, false, 500, 1}, Case {1500, false, 1500, 2}, Case {3000, false, 0, 4}, Case {3000, true, 3000, 4}})
        {
            SCOPED_TRACE("points " + std::to_string(c.points) + (c.pending ? " with an entry" : ""));
            if (c.pending)
                Cobblecart::PendingEntries::Add(rewards[3]);
            const std::string counterKey = std::string(Names::kRewardCounterPrefix) + std::to_string(c.kind);
            const std::int32_t counted = GameProgress::GetInt(counterKey, 0);
            GameProgress::SetInt(Names::kPointsKey, c.points);
            // Seven more than the stored points, so the two balances differ. For 700 points the
            // notified 707 become 207: the price is subtracted, and the balance is neither cleared
            // nor set to the stored value.
            GameProgress::SetCurrencyA(c.points + 7);
            // The queue keeps the reports of the earlier cases, so its length is noted here and
            // only what lies beyond it is searched after collecting.
            const std::int32_t queued = proxy->get_QueuedCount();
            s_Events.clear();
            meter->busy = false;
            meter->queuedFeeds = 1;
            meter->Collect();
            // Collecting drops the waiting feeds in any case, also when there is nothing to
            // collect; the check stands before the early exit for that reason.
            EXPECT_EQ(0, meter->queuedFeeds);
            EXPECT_EQ(c.points - c.price, GameProgress::GetInt(Names::kPointsKey, -1));
            EXPECT_EQ(c.points + 7 - c.price, GameProgress::GetCurrencyA());
            EXPECT_EQ(counted + (c.price > 0 ? 1 : 0), GameProgress::GetInt(counterKey, 0));
            EXPECT_EQ(c.price > 0, HasEvent(5, 0));
            if (c.price == 0)
            {
                // Without a collection no report of any kind may be added, so the length alone is
                // compared and the search below is skipped.
                EXPECT_EQ(queued, proxy->get_QueuedCount());
                continue;
            }
            ++collected;
            // The count runs on over the cases and skips the one that collects nothing, so the
            // last case is the fourth collection. The report carries the same number.
            EXPECT_EQ(collected, meter->collectCount);
            bool reported = false;
            // Other events may be queued during the same call, so the new ones are searched by
            // name instead of taking the first. The flag then makes sure that at least one
            // matched.
            for (std::int32_t i = queued; i < proxy->get_QueuedCount(); ++i)
                if (Utf8(proxy->QueuedName(i)) == Names::kCollectEvent)
                {
                    Cobblecart::AnalyticsParameters* values = proxy->QueuedParameters(i);
                    ASSERT_NE(nullptr, values);
                    EXPECT_EQ(std::to_string(c.price), values->GetText("price"));
                    EXPECT_EQ(std::to_string(collected), values->GetText("count"));
                    EXPECT_EQ(std::to_string(c.kind), values->GetText("kind"));
                    reported = true;
                }
            EXPECT_TRUE(reported);
        }
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The proxy is taken out before the settings go back, so that later reports do not end up
        // in the queue of this test.
        Cobblecart::CloudAnalytics::SetProxy(nullptr);
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = savedAnalytics;
        Cobblecart::PendingEntries::Clear();
        Cobblecart::PendingEntries::set_Enabled(savedPending);
        Cobblecart::TypedEvent<Cobblecart::MeterEvent>::RemoveListener(nullptr, &RecordMeterEvent);
        Cobblecart::RewardCatalog::Clear();
        ZizavEngine::Object::Destroy(meter->get_gameObject());
        if (IsAlive(reporterObject))
            ZizavEngine::Object::Destroy(reporterObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Uses the prefab from the data set instead of a meter built by hand, so it checks what the other
// tests fill in themselves: the references, the sprites, the label, the host and the animation
// names.
TEST_F(GameGrowthMeterStartup, TheDataSetsMeterIsDrawnHatchesGrowsOnItsNeedleAndHandsOutTheLevelsReward)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        SetThresholds();
        GameProgress::SetInt(Names::kPointsKey, 0);
        // More than the first level needs: 100 of the 150 are fed and later paid, which leaves the
        // 50 checked after collecting.
        GameProgress::SetCurrencyA(150);
        Cobblecart::RewardCatalog::Clear();
        auto* reward = plat::do2rur::New<Cobblecart::MeterReward>();
        reward->kind = 1;
        reward->level = 1;
        reward->name = System::String::New("Bell");
        reward->item = plat::do2rur::New<GameObject>(System::String::New("TestBell"));
        reward->item->SetActive(false);
        Cobblecart::RewardCatalog::Add(reward);
        auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Names::kResource)));
        // A failure here leaves only the lambda and not the test. The meter is then still null,
        // which the assertion right after the step catches.
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
        made->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, -4.0f});
        meter = Cobblecart::GetComponentOf<GrowthMeter>(made);
    }));
    ASSERT_NE(nullptr, meter);
    ASSERT_TRUE(s_Harness->Frames(1));
    // Drawn: the dial, the needle, the creature, the coin and the panels; the label in the font.
    const auto drawn = [](GameObject* object) {
        auto* renderer = IsAlive(object) ? Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object) : nullptr;
        return renderer != nullptr && renderer->get_sprite() != nullptr;
    };
    ZizavEngine::Transform* root = meter->get_transform();
    EXPECT_TRUE(drawn(root->Find(System::String::New(Names::kDial))->get_gameObject()));
    EXPECT_TRUE(drawn(meter->needle->get_gameObject()));
    ASSERT_NE(nullptr, meter->skeleton);
    EXPECT_TRUE(drawn(meter->skeleton->get_gameObject()));
    ASSERT_NE(nullptr, meter->coinPrefabs);
    EXPECT_TRUE(drawn((*meter->coinPrefabs)[0]));
    EXPECT_TRUE(drawn(meter->revealPanel));
    ASSERT_NE(nullptr, meter->playArea);
    EXPECT_TRUE(drawn(meter->playArea->button));
    ASSERT_NE(nullptr, meter->labelA);
    EXPECT_EQ("0", Utf8(meter->labelA->get_text()));
    // The test assigns no host: the prefab has to bring its own, and the events raised below go
    // through it.
    ASSERT_NE(nullptr, meter->host);
    EXPECT_TRUE(meter->IsBusy());

    // The host starts it: the creature hatches; then a feed grows it to level 1 on the needle.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The same two events in the same order as for the meter built by hand.
        meter->host->Raise(1);
        meter->host->Raise(0);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(Names::kAnimations[0], Utf8(meter->skeleton->get_Current()));
    ASSERT_TRUE(FramesUntil([&] { return !meter->sequenceRunning && !meter->busy; }, 400));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Goes through the handler of the feed button instead of Feed. With 150 notified points
        // nothing is missing, so the feed goes straight to 100 and no purchase is offered.
        meter->OnFeedPressed();
        EXPECT_EQ(100, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_EQ(Names::kGrowAnimations[1], Utf8(meter->skeleton->get_Current()));
        EXPECT_FLOAT_EQ(-63.0f, meter->needleTarget);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !meter->busy && meter->shownPoints == 100; }, 200));
    EXPECT_EQ("100", Utf8(meter->labelA->get_text()));
    const float z = ZizavEngine::QuaternionMath::EulerAngles(meter->needle->get_localRotation()).z;
    // The target of -63 degrees reads as 297 in a range from 0 to 360. The bound of 290 leaves
    // room for the needle's swing around it.
    EXPECT_GT(z, 290.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->Collect();
        EXPECT_EQ(Names::kAnimations[3], Utf8(meter->skeleton->get_Current()));
        EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
        EXPECT_EQ(50, GameProgress::GetCurrencyA());
        EXPECT_EQ(0, Cobblecart::RewardCatalog::CountAvailable(1, 3));
    }));
    // Up to 600 frames, since the panel appears at the end of the reveal.
    ASSERT_TRUE(FramesUntil([&] { return meter->revealPanel->get_activeSelf(); }, 60 * 10));
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->Close(false);
        EXPECT_FALSE(meter->revealPanel->get_activeSelf());
        // The data set has no play view: its button stays away rather than open nothing.
        EXPECT_FALSE(IsAlive(meter->playArea->view));
        EXPECT_FALSE(meter->playArea->button->get_activeSelf());
        Cobblecart::RewardCatalog::Clear();
        ZizavEngine::Object::Destroy(meter->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
// Collecting before the first level is too early: the data set's meter throbs its points label
// once, growing it and giving it back its size.
TEST_F(GameGrowthMeterStartup, TheDataSetsMeterThrobsItsPointsWhenCollectedBeforeItsFirstLevel)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GrowthMeter* meter = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        SetThresholds();
        // 0 points keep the meter at level 0, the state in which collecting is refused.
        GameProgress::SetInt(Names::kPointsKey, 0);
        Cobblecart::RewardCatalog::Clear();
        auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Names::kResource)));
        ASSERT_NE(nullptr, prefab);
        auto* made = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
        made->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, -4.0f});
        meter = Cobblecart::GetComponentOf<GrowthMeter>(made);
    }));
    ASSERT_NE(nullptr, meter);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        meter->host->Raise(1);
        meter->host->Raise(0);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !meter->sequenceRunning && !meter->busy; }, 400));
    ASSERT_NE(nullptr, meter->labelA);
    ZizavEngine::Transform* label = meter->labelA->get_transform();
    // The pulse sits on the label's own object. Its counter must still be 0 here, so that opening
    // the meter and hatching are known not to have started it.
    auto* pulse = Cobblecart::GetComponentOf<Cobblecart::LabelPulse>(label->get_gameObject());
    ASSERT_TRUE(IsAlive(pulse)) << "the points label has no pulse";
    EXPECT_EQ(0, pulse->started);
    // Taken before the collection, while the label is at rest: both the growth and the return are
    // measured against it.
    const ZizavEngine::Vector3 rest = label->get_localScale();

    ASSERT_TRUE(s_Harness->Step([&] {
        meter->Collect();
        EXPECT_EQ(Names::kAnimations[6], Utf8(meter->skeleton->get_Current()));
    }));
    EXPECT_EQ(1, pulse->started);
    float largest = rest.x;
    // The loop does not stop at the largest size but runs its 30 frames through, so the pulse has
    // to be over by the end of it, when the scale is compared with the one at rest.
    for (int frame = 0; frame < 30; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        largest = std::max(largest, label->get_localScale().x);
    }
    EXPECT_GT(largest, rest.x * 1.1f) << "the label did not grow";
    EXPECT_FLOAT_EQ(rest.x, label->get_localScale().x);
    EXPECT_FLOAT_EQ(rest.y, label->get_localScale().y);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(meter->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

::testing::AssertionResult GameGrowthMeterStartup::OpenTheMeterFromTheMenu(plat::testing::FunctionRef<void()> prepare, GrowthMeter*& meter)
{
    ZizavEngine::GameObject* button = nullptr;
    std::string tablesPath;
    const bool stepped = s_Harness->Step([&] {
        // Runs in the same step as the tap's preparation, so no frame passes between setting the
        // points and coins and loading the tables the screen will read them with.
        prepare();
        // Removes the rewards that other tests may have left, so that afterwards the catalogue
        // holds what the meter's screen brings with it.
        Cobblecart::RewardCatalog::Clear();
        const std::string path = Cobblecart::PlatformServiceListener::LocalCopyPath(Manifest::Config::kTablesPath);
        const std::string tables = Cobblecart::SealedFileReader(Manifest::Sections::kPassword).ReadVerified(path);
        // A failure cannot be returned out of the step, so the path is kept and the step left
        // early. The code after it turns a path that was set into the failure message.
        if (tables.empty())
        {
            tablesPath = path;
            return;
        }
        Cobblecart::GameDataTable::LoadTables(tables);
        Cobblecart::MainMenu* menu = MenuUp();
        // The button stays null when the menu is not up, its panel is gone or the panel has no
        // such child.
        ZizavEngine::Transform* found = menu != nullptr && IsAlive(menu->mainPanel) ? menu->mainPanel->get_transform()->Find(System::String::New(Names::kMenuButton)) : nullptr;
        button = found != nullptr ? found->get_gameObject() : nullptr;
    });
    if (!stepped)
        return ::testing::AssertionFailure() << "frames stopped";
    if (!tablesPath.empty())
        return ::testing::AssertionFailure() << "no shipped tables at " << tablesPath;
    if (::testing::AssertionResult tapped = PointerTesting::TapShownObject(*s_Harness, button, 2); !tapped)
        return tapped;
    // Cleared so that a pointer the caller still had cannot be mistaken for the meter of the
    // screen that is about to open.
    meter = nullptr;
    const bool opened = FramesUntil(
        [&] {
            // A meter counts only while its own scene is the active one. Leaving the scene check
            // out could return a meter that belongs somewhere else.
            meter = ActiveScene() == Names::kScene ? FirstOf<GrowthMeter>() : nullptr;
            return IsAlive(meter);
        },
        3000);
    if (!opened)
        return ::testing::AssertionFailure() << "the meter's screen did not open: " << ActiveScene();
    return ::testing::AssertionSuccess();
}

// The player's way, with the game data's tables as the game ships them (read without the
// services): the main menu's button opens the meter's own screen, whose host starts the meter
// with it; a tap on feed offers the missing points of the first level at the shipped price, the
// dialog's buy pays for them and the creature grows, a tap on collect hands out the screen's
// reward of that level, the shop button opens the store's shop in the meter's place, and back
// leaves for the episodes.
TEST_F(GameGrowthMeterStartup, TheMainMenusButtonOpensTheMetersScreenWhereTapsFeedBuyCollectAndLeave)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    // All taps of this test go through the scripted pointer, so it has to be in place before the
    // menu's button is tapped.
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    struct Restore
    {
        // Runs however the test ends, also when an assertion leaves it half way, so the following
        // tests do not inherit the scripted pointer.
        ~Restore() { Cobblecart::SetPointerProvider(nullptr); }
    } restore;
    GrowthMeter* meter = nullptr;
    ASSERT_TRUE(OpenTheMeterFromTheMenu(
        [] {
            GameProgress::SetInt(Names::kPointsKey, 0);
            GameProgress::SetCurrencyA(0);
            GameProgress::SetCurrencyB(300);
            // Starts the counters of the kinds 1 to 3 from 0, since earlier tests in the same run
            // have collected rewards of these kinds.
            for (int kind = 1; kind <= 3; ++kind)
                GameProgress::SetInt(std::string(Names::kRewardCounterPrefix) + std::to_string(kind), 0);
        },
        meter));
    // The screen's host started the meter: the creature hatched and the sequence ended.
    ASSERT_TRUE(FramesUntil([&] { return !meter->IsBusy(); }, 600));
    // No reward is out yet: the play area's button, which has nothing to open, is not shown.
    ASSERT_TRUE(IsAlive(meter->playArea));
    ASSERT_TRUE(IsAlive(meter->playArea->button));
    EXPECT_FALSE(meter->playArea->button->get_activeSelf());
    // The thresholds are kept from index 0 while levels count from 1, so level 1 is entry 0 and
    // level 3 is entry 2.
    EXPECT_EQ(Names::kThresholds[0], meter->GetThreshold(1));
    EXPECT_EQ(Names::kThresholds[2], meter->GetThreshold(3));
    EXPECT_EQ(1, Cobblecart::RewardCatalog::CountAvailable(1, 3));
    // Its sounds come with the level data.
    Cobblecart::LevelCatalog* assets = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, assets);
    ASSERT_NE(nullptr, assets->meterSounds);
    // One sound for each name, which also keeps the index into the names below within its range.
    ASSERT_EQ(static_cast<std::int32_t>(std::size(Names::kSoundNames)), assets->meterSounds->Length());
    for (std::int32_t i = 0; i < assets->meterSounds->Length(); ++i)
        EXPECT_TRUE(IsAlive((*assets->meterSounds)[i])) << Names::kSoundNames[i];
    Cobblecart::GrowthMeterScreen* screen = FirstOf<Cobblecart::GrowthMeterScreen>();
    ASSERT_TRUE(IsAlive(screen));
    EXPECT_EQ(meter, screen->meter);
    // Looks up a child of the screen by its name and gives null when there is none. It is used
    // again after every screen change of the meter, so nothing is remembered between the taps.
    const auto child = [&](const char* name) {
        ZizavEngine::Transform* found = screen->get_transform()->Find(System::String::New(name));
        return found != nullptr ? found->get_gameObject() : nullptr;
    };

    // Shop: the store's shop screen with the game's shop panel, with the meter put away until
    // the panel's close closes it.
    Cobblecart::StoreManager* store = Cobblecart::GenericSingleton<Cobblecart::StoreManager>::GetStoredInstance();
    // The store here is the game's own, with its shop screen and panel, unlike the one the first
    // test puts together.
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, child(Names::kShopButton), 1));
    EXPECT_TRUE(store->IsShopOpen());
    EXPECT_FALSE(meter->get_gameObject()->get_activeSelf());
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(IsAlive(host));
    // The close button lies in the panel that the panel host has open, not in the meter's screen,
    // so it is looked up there.
    ZizavEngine::Transform* closeShop = IsAlive(host->panelObject) ? host->panelObject->get_transform()->Find(System::String::New(Manifest::Menus::kCloseButton)) : nullptr;
    ASSERT_NE(nullptr, closeShop);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, closeShop->get_gameObject(), 1));
    EXPECT_FALSE(store->IsShopOpen());
    EXPECT_TRUE(meter->get_gameObject()->get_activeSelf());

    // Feed: no points earned, so the first level's 100 are offered at a coin each.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, child(Names::kFeedButton), 2));
    ASSERT_TRUE(IsAlive(meter->buyDialog)) << "feeding offered no points";
    ASSERT_TRUE(meter->buyDialog->get_IsOpen());
    EXPECT_EQ(Names::kThresholds[0], meter->buyDialog->points);
    ZizavEngine::Transform* buy = meter->buyDialog->get_transform()->Find(System::String::New(Names::kDialogBuyButton));
    ASSERT_NE(nullptr, buy);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, buy->get_gameObject(), 2));
    EXPECT_FALSE(meter->buyDialog->get_IsOpen());
    // The price is calculated from the same constants the shipped tables are checked against: the
    // whole first threshold is bought, because no points were earned.
    EXPECT_EQ(300 - Names::kThresholds[0] * Names::kPointPrice, GameProgress::GetCurrencyB());
    EXPECT_EQ(Names::kThresholds[0], GameProgress::GetInt(Names::kPointsKey, -1));
    ASSERT_TRUE(FramesUntil([&] { return !meter->busy && meter->shownPoints == Names::kThresholds[0]; }, 300));
    EXPECT_EQ(std::to_string(Names::kThresholds[0]), Utf8(meter->labelA->get_text()));

    // Collect: the level's reward, paid with the points.
    const std::string kindKey = std::string(Names::kRewardCounterPrefix) + "1";
    // Read right before the tap, so that the later check measures this one collection.
    const std::int32_t kindCount = GameProgress::GetInt(kindKey, 0);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, child(Names::kCollectButton), 1));
    EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
    EXPECT_EQ(0, Cobblecart::RewardCatalog::CountAvailable(1, 3));
    EXPECT_TRUE(Cobblecart::ObjectNameFlags::IsSetByName(Names::kRewardNames[0]));
    EXPECT_EQ(kindCount + 1, GameProgress::GetInt(kindKey, 0));
    ASSERT_TRUE(FramesUntil([&] { return meter->revealPanel->get_activeSelf(); }, 60 * 10));
    // Back waits while the reward shows; a tap on the reveal's panel puts it away.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, child(Names::kBackButton), 1));
    // The tap on back reached a screen that is showing a reward, so the scene must be unchanged
    // before the panel is tapped.
    EXPECT_EQ(Names::kScene, ActiveScene());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, meter->revealPanel, 1));
    EXPECT_FALSE(meter->revealPanel->get_activeSelf());
    EXPECT_FALSE(IsAlive(meter->rewardObject));
    // Putting the reward away starts another animation. The tap on back further down has to wait
    // for it, because a busy meter does not let the player leave.
    ASSERT_TRUE(FramesUntil([&] { return !meter->IsBusy(); }, 120));
    // The reward put away is out, but the play area has no view to open: its button stays away.
    EXPECT_FALSE(meter->playArea->button->get_activeSelf());

    // Back: the episodes.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, child(Names::kBackButton), 1));
    ASSERT_TRUE(FramesUntil([&] { return ActiveScene() == Manifest::Menus::kEpisodeSelectScene; }, 3000)) << ActiveScene();
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
}

// The back key leaves the meter's screen for the episodes, but not while an animation keeps the
// meter busy; other keys do nothing.
TEST_F(GameGrowthMeterStartup, EscapeLeavesTheMetersScreenUnlessTheMeterIsBusyAndOtherKeysDoNothing)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    struct Restore
    {
        ~Restore() { Cobblecart::SetPointerProvider(nullptr); }
    } restore;
    GrowthMeter* meter = nullptr;
    // Nothing to prepare: leaving the screen does not depend on points or coins.
    ASSERT_TRUE(OpenTheMeterFromTheMenu([] {}, meter));
    ASSERT_TRUE(FramesUntil([&] { return !meter->IsBusy(); }, 600));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Set by hand, so the key arrives while the meter is busy without depending on the length
        // of a clip.
        meter->SetBusy(true);
        Cobblecart::InputBlocker::RaiseKeyPressed(27);
    }));
    // Gives a change of scene time to happen. Looking at the scene directly after the key would
    // pass even if the key had been accepted.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Names::kScene, ActiveScene()) << "escape left a busy meter";
    ASSERT_TRUE(s_Harness->Step([&] {
        // The meter is free again before the other key is sent, so it is the key and not the busy
        // meter that keeps the screen open.
        meter->SetBusy(false);
        Cobblecart::InputBlocker::RaiseKeyPressed(13);
    }));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Names::kScene, ActiveScene()) << "another key left the meter";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_TRUE(FramesUntil([&] { return ActiveScene() == Manifest::Menus::kEpisodeSelectScene; }, 3000)) << ActiveScene();
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
}

// The meter's screen as it ships: its level-up sequence brings the screen's camera down from ten
// units above onto the meter, feeding waits while it moves, and putting a collected reward away
// shows the hints that fit: feed (coins left), not collect (no points), play (the level's reward
// handed out).
TEST_F(GameGrowthMeterStartup, TheMetersScreenBringsItsCameraDownOntoTheMeterAndShowsItsHintsOnceTheRewardIsPutAway)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    struct Restore
    {
        ~Restore() { Cobblecart::SetPointerProvider(nullptr); }
    } restore;
    GrowthMeter* meter = nullptr;
    ASSERT_TRUE(OpenTheMeterFromTheMenu(
        [] {
            // The second level reached, with coins to pay for it and some left.
            GameProgress::SetInt(Names::kPointsKey, Names::kThresholds[1]);
            // The second level costs 500, so 550 notified points leave 50 after the collection.
            // These 50 are what makes the feed hint appear at the end.
            GameProgress::SetCurrencyA(Names::kThresholds[1] + 50);
        },
        meter));
    Cobblecart::CameraOffset* offset = meter->cameraOffset;
    ASSERT_TRUE(IsAlive(offset)) << "the meter has no camera offset";
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Camera>(offset->get_gameObject()));
    ZizavEngine::Transform* eye = offset->get_transform();
    const float restY = Manifest::Menus::kCameraPosition[1];
    // The drop begins with the opening sequence, so the test must catch it early. Waiting for the
    // meter to be free first would miss it altogether.
    ASSERT_TRUE(FramesUntil([&] { return offset->get_InTransition(); }, 120)) << "the camera never moved";
    EXPECT_FLOAT_EQ(restY + 10.0f, eye->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t queued = meter->queuedFeeds;
        // The press must be dropped, not put off: the queue keeps its length, so no feed follows
        // once the camera has arrived.
        meter->OnFeedPressed();
        EXPECT_EQ(queued, meter->queuedFeeds) << "a feed went through while the camera moved";
    }));
    // It comes down steadily, then rests where it was.
    float last = eye->get_localPosition().y;
    bool between = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // The condition doubles as the check of each frame: the height may never rise by more
            // than a rounding error, and at least one frame must lie clearly between the two ends,
            // half a unit away from both.
            const float y = eye->get_localPosition().y;
            EXPECT_LE(y, last + 1e-4f);
            between = between || (y > restY + 0.5f && y < restY + 9.5f);
            last = y;
            return !offset->get_InTransition();
        },
        600));
    EXPECT_TRUE(between) << "the camera jumped instead of coming down";
    EXPECT_FLOAT_EQ(restY, eye->get_localPosition().y);
    ASSERT_TRUE(FramesUntil([&] { return !meter->IsBusy(); }, 600));

    // The first level's reward handed out already.
    ASSERT_NE(nullptr, meter->host->rewards);
    // Marks the first level's reward as handed out without collecting it, so that the meter can
    // stay at the second level for the collection below.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::ObjectNameFlags::Set((*meter->host->rewards)[0]->item, Names::kCollectSummaryKind); }));
    ASSERT_EQ(0, Cobblecart::RewardCatalog::CountAvailable(1, 3));
    Cobblecart::MeterHints* hints = meter->hints;
    ASSERT_TRUE(IsAlive(hints)) << "the meter has no hints";
    // No hint points at the play area, which has no view to open.
    EXPECT_EQ(nullptr, hints->playHint);
    for (GameObject* hint : {hints->feedHint, hints->collectHint})
    {
        ASSERT_TRUE(IsAlive(hint));
        EXPECT_FALSE(hint->get_activeSelf());
    }
    Cobblecart::GrowthMeterScreen* screen = FirstOf<Cobblecart::GrowthMeterScreen>();
    ASSERT_TRUE(IsAlive(screen));
    ZizavEngine::Transform* collect = screen->get_transform()->Find(System::String::New(Names::kCollectButton));
    ASSERT_NE(nullptr, collect);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, collect->get_gameObject(), 1));
    // Pays the second level: 500 stored points less 500 leave 0, and 550 notified points less 500
    // leave 50.
    EXPECT_EQ(0, GameProgress::GetInt(Names::kPointsKey, -1));
    EXPECT_EQ(50, GameProgress::GetCurrencyA());
    ASSERT_TRUE(FramesUntil([&] { return meter->revealPanel->get_activeSelf(); }, 60 * 10));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, meter->revealPanel, 1));
    EXPECT_FALSE(meter->revealPanel->get_activeSelf());
    // The hints follow the balances at this moment: 50 notified points can be fed, so the feed
    // hint shows, while 0 stored points leave nothing to collect.
    EXPECT_TRUE(hints->feedHint->get_activeSelf());
    EXPECT_FALSE(hints->collectHint->get_activeSelf());
    // Within the screen's camera's view, on the narrowest screen the game lays out for.
    for (GameObject* hint : {hints->feedHint})
    {
        // Distances are taken from the camera's own position, so the check holds wherever the
        // screen is placed. Half the height times 4 and divided by 3 is half the width of a screen
        // of 4 to 3.
        const ZizavEngine::Vector3 at = hint->get_transform()->get_position();
        const ZizavEngine::Vector3 from = eye->get_position();
        EXPECT_LT(std::fabs(at.y - from.y), Manifest::Menus::kViewHalfHeight) << Utf8(hint->get_name());
        EXPECT_LT(std::fabs(at.x - from.x), Manifest::Menus::kViewHalfHeight * 4.0f / 3.0f) << Utf8(hint->get_name());
    }
    // Closing the reveal leaves the meter busy for a moment, which has to pass before the way back
    // to the menu is taken.
    ASSERT_TRUE(FramesUntil([&] { return !meter->IsBusy(); }, 120));
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
}
}
}
