// A locked level group's gate offer on the player and the default data set's level select: it
// stands beside the group's first button with its price, keeps a short player's coins, and once
// paid (or opened for free) the reloaded screen shows the level open; the second gate and the
// tuned prices. Runs in a process of its own.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Audio.h"
#include "Content/Manifest/Config.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/menus/Story.h"
#include "Content/Manifest/engine/Text.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/collectibles/LevelItemTable.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/progress/GameProgress.h"
#include <algorithm>
#include <cmath>
#include "Scripts/Game/testing/LevelSelectTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace game_gate_offer_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace level_select_testing;

// The flow suite's booted player; its checks look at the screens' objects, never at their
// pictures.
class GameGateOfferStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};

// A locked level group's gate offer on the data set's level select: the drawn offer stands
// beside the group's first button with its price (5 g + 20 without a tuned one); a player short
// of coins finds the pay button veiled and off and keeps the coins; one with enough pays the
// price through the dialog's pay button, the scene reloads with the level open and the purchase
// sound plays once it is ready.
// The longer tests' phases, each a check of its own.
struct GateOfferPhases : GameGateOfferStartup
{
    // The reloaded screen shows the level open, its press plays it; a second payment buys nothing.
    static void CheckTheReloadedScreenShowsTheLevelOpenAndASecondPaymentBuysNothing(Cobblecart::EpisodeSelectionScreen* reloaded, int level, int group, const std::string& name, int before)
    {
        using Screen = Cobblecart::EpisodeSelectionScreen;
        namespace Menus = Manifest::Menus;
        Cobblecart::MenuButton* openLevel = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(reloaded->GetLevelButton(level));
        ASSERT_NE(nullptr, openLevel);
        EXPECT_EQ(Screen::kLevel, openLevel->action);
        ZizavEngine::Transform* lock = reloaded->GetLevelButton(level)->get_transform()->Find(System::String::New(Menus::LockRootChildName));
        ASSERT_NE(nullptr, lock);
        EXPECT_FALSE(lock->get_gameObject()->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GateOffer* again = reloaded->CreateGateOffer(reloaded->GetLevelButton(level), group, 1, 0);
            ASSERT_NE(nullptr, again);
            EXPECT_FALSE(reloaded->PayGateOffer(group));
            EXPECT_EQ(7, Cobblecart::GameProgress::GetCurrencyB());
            Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix);
            Cobblecart::GameProgress::SetGridFlag(0, group, false);
            Cobblecart::GameProgress::SetCurrencyB(before);
        }));
    }
};

// The gate offer's tests each start from the episode's level select with the sixteenth level
// locked by the stored unlock rule and its gate offer made; each puts the rule, the previous
// level's completion and the coins back.
struct GateOfferSteps : GameGateOfferStartup
{
    using Screen = Cobblecart::EpisodeSelectionScreen;

    struct Scene
    {
        ~Scene()
        {
            if (config == nullptr)
                return;
            config->Flag11 = flag11;
            Cobblecart::GameProgress::SetInt(previousDone, done);
            Cobblecart::GameProgress::SetCurrencyB(before);
        }

        void MakeTheOffer()
        {
            namespace Menus = Manifest::Menus;
            Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
            ASSERT_NE(nullptr, flow);
            // The stored unlock rule (the eleventh switch) locks the episode from its sixteenth
            // level on; the second page's first level is locked by it and its previous level is
            // not done.
            Cobblecart::GameConfigData* settings = Cobblecart::GameConfig::get_Settings();
            ASSERT_NE(nullptr, settings);
            name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level));
            ASSERT_FALSE(name.empty());
            // Earlier tests may have finished the level before it: not done for this one.
            previousDone = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level - 2)) + Manifest::Progress::kCompletedSuffix;
            done = Cobblecart::GameProgress::GetInt(previousDone, 0);
            before = Cobblecart::GameProgress::GetCurrencyB();
            flag11 = settings->Flag11;
            config = settings;
            config->Flag11 = true;
            ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(previousDone, 0); }));
            ASSERT_FALSE(Cobblecart::GameProgress::GetFixedFlag());
            ASSERT_FALSE(Cobblecart::GameProgress::GetFlagD());
            ASSERT_TRUE(s_Harness->Step([&] {
                Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix);
                Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix));
            }));
            ASSERT_TRUE(Cobblecart::LevelManager::IsLevelLocked(0, level));
            ASSERT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, level));
            screen = ShowLevelSelect(*s_Harness, flow);
            ASSERT_NE(nullptr, screen);
            button = screen->GetLevelButton(level);
            ASSERT_NE(nullptr, button);
            ASSERT_TRUE(s_Harness->Step([&] { offer = screen->CreateGateOffer(button, group, level / 15, 0); }));
            ASSERT_NE(nullptr, offer);
            price = offer->price;
        }
        // Short by one coin: the offer's press opens its dialog.
        void OpenTheDialogShortByOne()
        {
            ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(price - 1); }));
            Cobblecart::MenuButton* openPress = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(offer->get_gameObject());
            ASSERT_NE(nullptr, openPress);
            EXPECT_EQ(Screen::kOpenGateOffer, openPress->action);
            ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(openPress->action, openPress->argument); }));
            ASSERT_TRUE(s_Harness->Frames(2));
            ASSERT_NE(nullptr, offer->payButton);
            ASSERT_NE(nullptr, Cobblecart::CachedBehaviour::get_taggedCamera());
            payBox = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(offer->payButton);
            ASSERT_NE(nullptr, payBox);
            shade = offer->payButton->get_transform()->Find(System::String::New(Manifest::Menus::kGateOfferPayShade));
            ASSERT_NE(nullptr, shade);
        }
        // Where a tap on the object lands, in the pointer's units.
        static ZizavEngine::Vector3 PointAt(ZizavEngine::GameObject* target)
        {
            ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
            const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(target->get_transform()->get_position());
            return ZizavEngine::Vector3 {at.x * PointerTesting::kScreenWidth / static_cast<float>(ZizavEngine::Screen::get_width()),
                at.y * PointerTesting::kScreenHeight / static_cast<float>(ZizavEngine::Screen::get_height()), 0.0f};
        }

        const int level = 15;
        const int group = level / 5;
        std::string name;
        std::string previousDone;
        std::int32_t done = 0;
        std::int32_t before = 0;
        Cobblecart::GameConfigData* config = nullptr;
        bool flag11 = false;
        Screen* screen = nullptr;
        ZizavEngine::GameObject* button = nullptr;
        Cobblecart::GateOffer* offer = nullptr;
        int price = 0;
        ZizavEngine::BoxCollider* payBox = nullptr;
        ZizavEngine::Transform* shade = nullptr;
    };
};

// The offer stands on the locked level's button, its frame drawn and scaled to the buttons two
// buttons along; its price shows on it and in its dialog, and the group's five levels are named.
TEST_F(GameGateOfferStartup, ALockedGroupsGateOfferStandsBesideItsButtonWithItsPriceAndTheGroupsLevels)
{
    namespace Menus = Manifest::Menus;
    using Screen = GateOfferSteps::Screen;
    GateOfferSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.MakeTheOffer());
    const int level = scene.level;
    const int group = scene.group;
    Cobblecart::GateOffer* offer = scene.offer;
    Cobblecart::MenuButton* levelPress = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(scene.button);
    ASSERT_NE(nullptr, levelPress);
    EXPECT_EQ(Screen::kLockedLevel, levelPress->action);
    ZizavEngine::GameObject* object = offer->get_gameObject();
    EXPECT_EQ(scene.button->get_transform(), object->get_transform()->get_parent());
    EXPECT_TRUE(object->get_activeInHierarchy());
    ASSERT_NE(nullptr, offer->frame);
    auto* picture = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(offer->frame->get_gameObject());
    ASSERT_NE(nullptr, picture);
    const float s = [] {
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        const float height = static_cast<float>(ZizavEngine::Screen::get_height());
        return Screen::GetButtonSize() * 2.0f * camera->get_orthographicSize() / height;
    }();
    auto* box = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(object);
    ASSERT_NE(nullptr, box);
    const float w = box->get_size().x;
    EXPECT_NEAR((w + 4.0f * s) / (w + 16.666666f), offer->frame->get_Scale().x, 1e-4f);
    const float P = offer->frame->get_PixelWidth();
    const float W = offer->frame->get_WorldWidth();
    ASSERT_GT(P, 25.0f);
    EXPECT_NEAR(2.0f * s - 0.5f * W * (P - 25.0f) / P, object->get_transform()->get_localPosition().x, 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, object->get_transform()->get_localPosition().z);
    const int price = 5 * group + 20;
    EXPECT_EQ(price, offer->price);
    EXPECT_EQ(price, Screen::GetGateOfferPrice(group));
    auto priceText = [](ZizavEngine::GameObject* holder) {
        ZizavEngine::Transform* label = holder->get_transform()->Find(System::String::New(Menus::kGateOfferPrice));
        auto* mesh = label != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()) : nullptr;
        return mesh != nullptr ? Text(mesh->get_text()) : std::string("(none)");
    };
    EXPECT_EQ(std::to_string(price), priceText(object));
    ASSERT_NE(nullptr, offer->dialog);
    EXPECT_EQ(std::to_string(price), priceText(offer->dialog));
    ASSERT_NE(nullptr, offer->levelNames);
    ASSERT_EQ(5, offer->levelNames->Length());
    EXPECT_EQ(scene.name, Text((*offer->levelNames)[0]));
    EXPECT_EQ(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level + 4)), Text((*offer->levelNames)[4]));
}

// Short by one coin: the offer's press opens its dialog, whose pay button is veiled and off; a
// swipe does not turn the pages while it is open, and paying keeps the player's coins.
TEST_F(GameGateOfferStartup, AGateOfferShortOfOneCoinVeilsItsPayButtonAndKeepsThePlayersCoins)
{
    GateOfferSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.MakeTheOffer());
    GateOfferSteps::Screen* screen = scene.screen;
    const int price = scene.price;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheDialogShortByOne());
    EXPECT_TRUE(screen->get_DialogOpenB());
    EXPECT_TRUE(scene.offer->dialog->get_activeInHierarchy());
    EXPECT_FALSE(scene.payBox->get_enabled());
    EXPECT_TRUE(scene.shade->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Tap(GateOfferSteps::Scene::PointAt(scene.offer->payButton)));
    ASSERT_EQ(0, screen->get_CurrentPage());
    const float width = PointerTesting::kScreenWidth;
    const float height = PointerTesting::kScreenHeight;
    ASSERT_TRUE(Press(ZizavEngine::Vector3 {width * 0.9f, height * 0.12f, 0.0f}) && MoveTo(ZizavEngine::Vector3 {width * 0.3f, height * 0.12f, 0.0f}, 8) && Release());
    EXPECT_EQ(0, screen->get_CurrentPage());
    bool paid = true;
    ASSERT_TRUE(s_Harness->Step([&] { paid = screen->PayGateOffer(scene.group); }));
    EXPECT_FALSE(paid);
    EXPECT_EQ(price - 1, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_FALSE(Cobblecart::GameProgress::GetSuffixFlagB(scene.name));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, scene.level));
    EXPECT_TRUE(screen->get_DialogOpenB());
}

// Exactly the price is enough: the pay button comes on. With more, its tap spends the price,
// unlocks the level, chimes and reloads the screen, which shows the level open.
TEST_F(GameGateOfferStartup, AGateOfferPaidUnlocksTheLevelChimesAndReloadsTheScreen)
{
    using Screen = GateOfferSteps::Screen;
    GateOfferSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.MakeTheOffer());
    Screen* screen = scene.screen;
    const int price = scene.price;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheDialogShortByOne());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(price); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(scene.offer->get_CanPay());
    EXPECT_TRUE(scene.payBox->get_enabled());
    EXPECT_FALSE(scene.shade->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetCurrencyB(price + 7); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(scene.payBox->get_enabled());
    EXPECT_FALSE(scene.shade->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Tap(GateOfferSteps::Scene::PointAt(scene.offer->payButton)));
    EXPECT_EQ(7, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::GameProgress::GetSuffixFlagB(scene.name));
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, scene.level));
    bool chimed = false;
    Screen* reloaded = nullptr;
    for (int frame = 0; frame < 600 && !(chimed && reloaded != nullptr); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        chimed = chimed || PlayingCopiesOf(Manifest::Audio::kPurchaseSound) > 0;
        if (auto* found = FirstOf<Screen>(); found != nullptr && found != screen && !Cobblecart::LoadingScreen::get_IsLoading())
            reloaded = found;
    }
    ASSERT_NE(nullptr, reloaded);
    EXPECT_TRUE(chimed);
    ASSERT_NO_FATAL_FAILURE(GateOfferPhases::CheckTheReloadedScreenShowsTheLevelOpenAndASecondPaymentBuysNothing(reloaded, scene.level, scene.group, scene.name, scene.before));
}

// The free path opens the group's first level without touching the coins and reloads the
// screen, which shows the level open.
TEST_F(GameGateOfferStartup, AGroupOpenedForFreeKeepsTheCoinsAndTheReloadedScreenShowsItsFirstLevelOpen)
{
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    const int level = 20;
    const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level));
    ASSERT_FALSE(name.empty());
    const std::string previousDone = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level - 2)) + Manifest::Progress::kCompletedSuffix;
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        std::string key;
        std::int32_t done;
        ~Restore()
        {
            config->Flag11 = flag;
            Cobblecart::GameProgress::SetInt(key, done);
        }
    } restore {config, config->Flag11, previousDone, Cobblecart::GameProgress::GetInt(previousDone, 0)};
    config->Flag11 = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(previousDone, 0);
        Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix);
    }));
    ASSERT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, level));
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    const int coins = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_TRUE(s_Harness->Step([&] { screen->UnlockGateFree(0, level / 5); }));
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, level));
    Screen* reloaded = WaitForReloadedScreen(*s_Harness, screen);
    ASSERT_NE(nullptr, reloaded);
    Cobblecart::MenuButton* press = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(reloaded->GetLevelButton(level));
    ASSERT_NE(nullptr, press);
    EXPECT_EQ(Screen::kLevel, press->action);
    // The reload showed the group's opening once.
    EXPECT_FALSE(Cobblecart::GameProgress::GetGridFlag(0, level / 5));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix); }));
}

// The second gate goes under a button only while the catalogue holds one, two buttons along and
// stretched as the offer's frame is.
TEST_F(GameGateOfferStartup, TheSecondGateIsPlacedUnderAButtonOnlyWhenTheCatalogueHoldsOne)
{
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    ZizavEngine::GameObject* button = screen->GetLevelButton(3);
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* held = catalog->gateOfferPrefabB;
        catalog->gateOfferPrefabB = nullptr;
        EXPECT_EQ(nullptr, screen->PlaceGateOffer(button));
        auto* gate = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGate"));
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(gate);
        box->set_size(ZizavEngine::Vector3 {2.0f, 1.0f, 0.2f});
        gate->SetActive(false);
        catalog->gateOfferPrefabB = gate;
        ZizavEngine::GameObject* placed = screen->PlaceGateOffer(button);
        catalog->gateOfferPrefabB = held;
        ASSERT_NE(nullptr, placed);
        EXPECT_TRUE(placed->get_activeSelf());
        EXPECT_EQ(button->get_transform(), placed->get_transform()->get_parent());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, camera);
        const float s = Screen::GetButtonSize() * 2.0f * camera->get_orthographicSize() / static_cast<float>(ZizavEngine::Screen::get_height());
        const ZizavEngine::Vector3 at = placed->get_transform()->get_localPosition();
        EXPECT_NEAR(2.0f * s, at.x, 1e-3f);
        EXPECT_FLOAT_EQ(0.0f, at.y);
        EXPECT_FLOAT_EQ(1.0f, at.z);
        EXPECT_NEAR((2.0f + 4.0f * s) / (2.0f + 16.666666f), placed->get_transform()->get_localScale().x, 1e-4f);
        EXPECT_FLOAT_EQ(1.0f, placed->get_transform()->get_localScale().y);
        ZizavEngine::Object::Destroy(placed);
        ZizavEngine::Object::Destroy(gate);
    }));
}

// A group's gate price is the remotely tuned number under the group's key; without one above 0
// it is 5 g + 20.
TEST_F(GameGateOfferStartup, AGatePriceIsTheTunedNumberOfItsGroupOrFiveTimesTheGroupAndTwenty)
{
    using Screen = Cobblecart::EpisodeSelectionScreen;
    namespace Menus = Manifest::Menus;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (auto* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        auto* prices = Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("GatePrices")));
        const std::string key = Menus::kGateOfferPriceKey;
        prices->OnSection(System::String::New(
            (R"({"entries": [{"name": ")" + key + R"(3", "number": "50"}, {"name": ")" + key + R"(4", "number": "0"}, {"name": ")" + key + R"(5", "number": "-3"}]})").c_str()));
        const struct
        {
            int group;
            int price;
        } cases[] = {{3, 50}, {4, 40}, {5, 45}, {2, 30}, {0, 20}};
        for (const auto& c : cases)
            EXPECT_EQ(c.price, Screen::GetGateOfferPrice(c.group)) << c.group;
        ZizavEngine::Object::DestroyImmediate(prices->get_gameObject());
    }));
}

// A player who finishes the last regular level before a group the stored lock rule holds meets
// its gate offer: before that the group's first level is locked without one; the results
// screen's next level leads back to the level select, where the level stays locked, its press
// refused, and the drawn offer stands beside it with the group's price.
TEST_F(GameGateOfferStartup, FinishingTheLevelBeforeAHeldGroupLeadsBackToTheLevelSelectWhereItsGateOfferStands)
{
    namespace Menus = Manifest::Menus;
    using Screen = Cobblecart::EpisodeSelectionScreen;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(13);
    ASSERT_NE(nullptr, flow);
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    ASSERT_NE(nullptr, config);
    const int level = 15;
    const int before = level - 2;
    const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, level));
    const std::string beforeDone = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, before)) + Manifest::Progress::kCompletedSuffix;
    const std::string levelDone = name + Manifest::Progress::kCompletedSuffix;
    struct Restore
    {
        Cobblecart::GameConfigData* config;
        bool flag;
        std::string beforeKey;
        std::int32_t beforeValue;
        std::string levelKey;
        std::int32_t levelValue;
        ~Restore()
        {
            config->Flag11 = flag;
            Cobblecart::GameProgress::SetInt(beforeKey, beforeValue);
            Cobblecart::GameProgress::SetInt(levelKey, levelValue);
        }
    } restore {config, config->Flag11, beforeDone, Cobblecart::GameProgress::GetInt(beforeDone, 0), levelDone, Cobblecart::GameProgress::GetInt(levelDone, 0)};
    config->Flag11 = true;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(beforeDone, 0);
        Cobblecart::GameProgress::SetInt(levelDone, 0);
        Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix);
        Cobblecart::SaveSettings::DeleteKey(Menus::kLevelSelectScene + std::string(Menus::kPageKeySuffix));
    }));
    ASSERT_FALSE(Cobblecart::GameProgress::GetFlagA());
    const auto offerOf = [](ZizavEngine::GameObject* button) {
        return plat::do2rur::As<Cobblecart::GateOffer>(button->GetComponentInChildren(Cobblecart::TypeOfClass<Cobblecart::GateOffer>()));
    };
    Screen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->GetLevelButton(level));
    EXPECT_EQ(nullptr, offerOf(screen->GetLevelButton(level)));
    EXPECT_FALSE(Cobblecart::LevelManager::CheckLevelUnlock(0, level));
    Cobblecart::MenuButton* press = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(screen->GetLevelButton(before));
    ASSERT_NE(nullptr, press);
    ASSERT_EQ(Screen::kLevel, press->action);

    // The level before the group, chosen on the screen and played to its goal.
    Cobblecart::LevelManager* previous = CurrentLevel();
    ASSERT_TRUE(s_Harness->Step([&] { screen->OnMenuButton(press->action, press->argument); }));
    // The first level opened plays the story before it.
    ASSERT_TRUE(PassTheStoryIfShown(*s_Harness));
    Cobblecart::LevelManager* played = WaitForBuilding(previous);
    ASSERT_NE(nullptr, played);
    ASSERT_EQ(before, Cobblecart::LevelSetup::Of(played)->get_LevelIndex());
    Cobblecart::LevelCompleteScreen* results = FinishLevel(played);
    ASSERT_NE(nullptr, results);
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelCompleted(0, before));
    EXPECT_TRUE(Cobblecart::LevelManager::CheckLevelUnlock(0, level));
    EXPECT_FALSE(Cobblecart::LevelManager::IsLevelOpen(0, level));

    // Next level: the group is held, so the flow goes back to the level select.
    bool loaded = true;
    ASSERT_TRUE(s_Harness->Step([&] { loaded = results->NextLevel(); }));
    EXPECT_FALSE(loaded);
    Screen* back = nullptr;
    for (int frame = 0; frame < 600 && back == nullptr; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (auto* found = FirstOf<Screen>(); found != nullptr && found != screen && !Cobblecart::LoadingScreen::get_IsLoading() && ActiveScene() == Menus::kLevelSelectScene)
            back = found;
    }
    ASSERT_NE(nullptr, back);
    ZizavEngine::GameObject* button = back->GetLevelButton(level);
    ASSERT_NE(nullptr, button);
    Cobblecart::MenuButton* levelPress = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(button);
    ASSERT_NE(nullptr, levelPress);
    EXPECT_EQ(Screen::kLockedLevel, levelPress->action);
    ZizavEngine::Transform* lock = button->get_transform()->Find(System::String::New(Menus::LockRootChildName));
    ASSERT_NE(nullptr, lock);
    EXPECT_TRUE(lock->get_gameObject()->get_activeSelf());
    Cobblecart::GateOffer* offer = offerOf(button);
    ASSERT_NE(nullptr, offer);
    EXPECT_TRUE(offer->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(Screen::GetGateOfferPrice(level / 5), offer->price);
    // The group after it waits for its own level before: no offer there yet.
    ASSERT_NE(nullptr, back->GetLevelButton(level + 5));
    EXPECT_EQ(nullptr, offerOf(back->GetLevelButton(level + 5)));
    // Bought, or finished before, the level is open and waits for no unlock.
    const struct
    {
        bool bought;
        bool done;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix);
            if (c.bought)
                Cobblecart::GameProgress::SetSuffixFlagB(name);
            Cobblecart::GameProgress::SetInt(levelDone, c.done ? 1 : 0);
            EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, level)) << c.bought << c.done;
            EXPECT_FALSE(Cobblecart::LevelManager::CheckLevelUnlock(0, level)) << c.bought << c.done;
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kSuffixFlagBSuffix); }));
}
}
}
