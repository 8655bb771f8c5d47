// The testers' debug menu on the player and the default data set: the default run shows no way
// to it; with a debug flag of the configuration the main menu's debug button opens its screen,
// where the menu sizes its grid from the screen, shows the device line, lays its buttons out in
// rows, runs the action of a tapped button, scrolls under a dragging finger and closes to the
// episode screen. Runs in a process of its own.
#include "Content/Manifest/menus/DebugMenu.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/menus/SceneTools.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/debug/DebugMenu.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/screens/SceneTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace game_debug_menu_startup_tests
{
namespace
{
namespace Debug = Manifest::DebugMenu;
using Cobblecart::DebugMenu;
using Cobblecart::IsAlive;

std::string ActiveScene()
{
    return Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

int LabelIndex(const std::string& label)
{
    for (int i = 0; i < DebugMenu::get_LastLabelCount(); ++i)
        if (DebugMenu::GetLastLabel(i) == label)
            return i;
    return -1;
}

class GameDebugMenuStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-debugmenu-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static bool WaitForScene(const char* name)
    {
        for (int frame = 0; frame < 2400; ++frame)
        {
            if (ActiveScene() == name)
                return s_Harness->Frames(3);
            if (!s_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0002);
        }
        return false;
    }

    static plat::ui::Point ViewPoint(float x, float y)
    {
        const plat::ui::View* view = shell::GameView();
        return plat::ui::Point {x / ZizavEngine::Screen::get_width() * view->Bounds().size.width, y / ZizavEngine::Screen::get_height() * view->Bounds().size.height};
    }

    // A tap at a GUI pixel (top-left origin, y down).
    static bool Tap(float x, float y)
    {
        const plat::ui::Point at = ViewPoint(x, y);
        return s_Harness->Touches({{3, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(1) && s_Harness->Touches({{3, plat::ui::kTouchPhaseEnded, at}}) &&
               s_Harness->Frames(2);
    }

    // The centre of the grid's button at `index`, under the menu's scroll position.
    static ZizavEngine::Vector2 ButtonCentre(DebugMenu* menu, int index)
    {
        const int row = index / menu->columns, column = index % menu->columns;
        return ZizavEngine::Vector2 {(static_cast<float>(column) + 0.5f) * menu->buttonWidth, (static_cast<float>(row) + 0.5f) * menu->buttonHeight - menu->scroll.y};
    }

    // The level scene, loaded by itself, with its variant sets.
    static Cobblecart::LevelManager* LoadLevel()
    {
        LoadSceneOperation* load = nullptr;
        if (!s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }) ||
            load == nullptr)
            return nullptr;
        for (int frame = 0; frame < 20000 && !load->IsDone(); ++frame)
            if (!s_Harness->Frames(1))
                return nullptr;
        if (!s_Harness->Step([&] { load->Release(); }))
            return nullptr;
        for (int frame = 0; frame < 300; ++frame)
        {
            if (Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current(); IsAlive(level) && Cobblecart::LevelPartLibrary::Of(level)->variantSets != nullptr)
                return level;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameDebugMenuStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameDebugMenuStartup::s_Harness = nullptr;

TEST_F(GameDebugMenuStartup, OnlyADebugFlagShowsTheWayAndTheMenuSizesLaysOutRunsScrollsAndCloses)
{
    // On the main menu, where the boot leaves the player; again if a test before opened the level.
    if (ActiveScene() != Manifest::Menus::kMainMenuScene)
    {
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen1(); }));
    }
    ASSERT_TRUE(WaitForScene(Manifest::Menus::kMainMenuScene));
    // The default run: no debug flag, so the main menu's button draws nothing and takes no tap.
    EXPECT_FALSE(Cobblecart::GameConfig::get_Flag4());
    EXPECT_FALSE(Cobblecart::GameConfig::get_Flag5());
    ASSERT_NE(nullptr, Cobblecart::FindComponentByName<Cobblecart::DebugScreenButton>(System::String::New(Debug::kButtonObject)));
    const float* r = Manifest::SceneTools::kDebugButtonRect;
    ASSERT_TRUE(Tap(r[0] + r[2] / 2, r[1] + r[3] / 2));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Manifest::Menus::kMainMenuScene, ActiveScene());
    EXPECT_EQ(nullptr, ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<DebugMenu>()));

    // A debug flag shows the button, and its tap opens the debug screen.
    Cobblecart::GameConfig::get_Settings()->Flag4 = true;
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Tap(r[0] + r[2] / 2, r[1] + r[3] / 2));
    Cobblecart::GameConfig::get_Settings()->Flag4 = false;
    ASSERT_TRUE(WaitForScene(Debug::kScene));
    auto* menu = plat::do2rur::As<DebugMenu>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<DebugMenu>()));
    ASSERT_TRUE(IsAlive(menu));

    // Sized from this screen; the device line names the system's device.
    const float w = static_cast<float>(ZizavEngine::Screen::get_width()), h = static_cast<float>(ZizavEngine::Screen::get_height());
    const float dpi = ZizavEngine::Screen::get_dpi();
    float width = 0, height = 0;
    int columns = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* probe = Cobblecart::AddComponentTo<DebugMenu>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSizing")));
        probe->set_enabled(false);
        struct SizeCase
        {
            float w, h, dpi;
            int columns;
            float width, height;
        };
        // The tablet of 264 dpi: three columns (two inches each would be 2.9), an inch high.
        const SizeCase cases[] = {{1536, 2048, 264, 3, 1536 / 3.3f, 2048 / (2048 / 264.0f)}, {1024, 768, 0, 3, 1024 * 0.3125f, 768 / 6.0f},
            {2048, 1536, 132, 7, 2048 / 7.7f, 1536 / 10.0f}, {320, 480, 163, 3, 320 / 3.3f, 480 / 3.0f}};
        for (const SizeCase& c : cases)
        {
            probe->columns = 3;
            probe->SizeFor(c.w, c.h, c.dpi);
            EXPECT_EQ(c.columns, probe->columns) << c.w << " x " << c.h << " at " << c.dpi;
            EXPECT_NEAR(c.width, probe->buttonWidth, 1e-3f);
            EXPECT_NEAR(c.height, probe->buttonHeight, 1e-3f);
        }
        probe->columns = 3;
        probe->SizeFor(w, h, dpi);
        width = probe->buttonWidth;
        height = probe->buttonHeight;
        columns = probe->columns;
        ZizavEngine::Object::Destroy(probe->get_gameObject());
    }));
    EXPECT_EQ(columns, menu->columns);
    EXPECT_FLOAT_EQ(width, menu->buttonWidth);
    EXPECT_FLOAT_EQ(height, menu->buttonHeight);
    ASSERT_TRUE(IsAlive(menu->deviceLabel));
    EXPECT_EQ(DebugMenu::DeviceLine(Utf8(ZizavEngine::SystemInfo::get_deviceName())), Utf8(menu->deviceLabel->get_text()));
    EXPECT_EQ(std::string(Debug::kDevicePrefix) + Debug::kDefaultDeviceName, DebugMenu::DeviceLine(""));
    EXPECT_EQ(std::string(Debug::kDevicePrefix) + Debug::kLongNamePrefix + "A long device", DebugMenu::DeviceLine("A long device"));

    // The buttons in the table's order; the styles set once.
    EXPECT_TRUE(menu->styled);
    ASSERT_GT(DebugMenu::get_LastLabelCount(), 60);
    EXPECT_EQ(std::string(Debug::kOptionPrefix) + Debug::kOptionNames[0], DebugMenu::GetLastLabel(0));
    EXPECT_EQ(Debug::kActionLabels[2], DebugMenu::GetLastLabel(1));
    EXPECT_EQ(Debug::kActionLabels[9], DebugMenu::GetLastLabel(8));
    EXPECT_LT(LabelIndex(Debug::kActionLabels[68]), LabelIndex(Debug::kActionLabels[74]));
    EXPECT_EQ(-1, LabelIndex(std::string(Debug::kNumber3Prefix) + "0"));

    // The first button, tapped, stores the next option; tapped again, removes it.
    Cobblecart::SaveSettings::DeleteKey(Debug::kOptionKey);
    ZizavEngine::Vector2 at = ButtonCentre(menu, 0);
    ASSERT_TRUE(Tap(at.x, at.y));
    EXPECT_EQ(1, Cobblecart::SaveSettings::GetInt(Debug::kOptionKey, 0));
    EXPECT_EQ(std::string(Debug::kOptionPrefix) + Debug::kOptionNames[1], DebugMenu::GetLastLabel(0));
    ASSERT_TRUE(Tap(at.x, at.y));
    EXPECT_FALSE(Cobblecart::SaveSettings::HasKey(Debug::kOptionKey));
    // A tap on the second row's first button is the fourth button's (three to a row).
    at = ButtonCentre(menu, columns);
    ASSERT_TRUE(Tap(at.x, at.y));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetStars(Cobblecart::LevelManager::GetLevelNames(0).front()));

    // A finger dragged up the grid scrolls it down by as much; released, no button ran.
    const int before = DebugMenu::get_LastLabelCount();
    const plat::ui::Point start = ViewPoint(w / 2, h * 0.6f);
    ASSERT_TRUE(s_Harness->Touches({{4, plat::ui::kTouchPhaseBegan, start}}) && s_Harness->Frames(1));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(s_Harness->Touches({{4, plat::ui::kTouchPhaseMoved, ViewPoint(w / 2, h * 0.6f - 50.0f * step)}}) && s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Touches({{4, plat::ui::kTouchPhaseEnded, ViewPoint(w / 2, h * 0.6f - 200.0f)}}) && s_Harness->Frames(2));
    EXPECT_NEAR(200.0f, menu->scroll.y, 1.0f);
    EXPECT_EQ(before, DebugMenu::get_LastLabelCount());

    // Scrolled to the third number's button, a tap sets it, and its cycle's buttons take its place.
    const int n3 = LabelIndex(Debug::kActionLabels[68]);
    ASSERT_GE(n3, 0);
    menu->scroll.y = static_cast<float>(n3 / columns) * menu->buttonHeight;
    ASSERT_TRUE(s_Harness->Frames(2));
    at = ButtonCentre(menu, n3);
    ASSERT_TRUE(Tap(at.x, at.y));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetInt(Debug::kNumber3, -1));
    EXPECT_EQ(std::string(Debug::kNumber3Prefix) + "0", DebugMenu::GetLastLabel(n3));
    ASSERT_TRUE(Tap(at.x, at.y));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(Debug::kNumber3, -1));

    // The close button leaves for the episode screen.
    ASSERT_TRUE(Tap(w * 0.5f, h * 0.96f));
    EXPECT_EQ(Cobblecart::kFlowScreen1, Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_PendingState());
}

TEST_F(GameDebugMenuStartup, TheGroupButtonsSetTheNameFlagsOfTheVariantsOfTheirPartTypesAndKinds)
{
    ASSERT_TRUE(WaitForScene(Manifest::Menus::kMainMenuScene));
    ASSERT_NE(nullptr, LoadLevel());
    ASSERT_TRUE(s_Harness->Step([&] {
        using Cobblecart::ObjectNameFlags;
        // The data set's balloons (part type 1) and wings (17) have variants of the third kind.
        plat::do2rur::Array<Cobblecart::BasePart*>* balloons = ObjectNameFlags::GetGroupObjectsOfType(Manifest::PartTypes::kBalloon, 3, false);
        plat::do2rur::Array<Cobblecart::BasePart*>* wings = ObjectNameFlags::GetGroupObjectsOfType(Manifest::PartTypes::kWing, 3, false);
        ASSERT_NE(nullptr, balloons);
        ASSERT_NE(nullptr, wings);
        ASSERT_GE(balloons->Length(), 2);
        ASSERT_GE(wings->Length(), 1);
        auto setCount = [](plat::do2rur::Array<Cobblecart::BasePart*>* variants) {
            int count = 0;
            for (int i = 0; i < variants->Length(); ++i)
                count += ObjectNameFlags::IsSet((*variants)[i]) ? 1 : 0;
            return count;
        };
        ASSERT_EQ(0, setCount(balloons));
        ASSERT_EQ(0, setCount(wings));
        ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGroupFlags"));
        holder->SetActive(false);
        auto* menu = Cobblecart::AddComponentTo<DebugMenu>(holder);
        auto* state = plat::do2rur::New<Cobblecart::MenuState>();
        state->menu = menu;

        // Group 1 of the default seventh kind: the balloons of the third kind stay as they are.
        menu->RunAction(state, 43, 0);
        EXPECT_EQ(0, setCount(balloons));
        // Made of the seventh kind, every balloon but the group's last one.
        std::vector<std::int32_t> kinds;
        for (int i = 0; i < balloons->Length(); ++i)
        {
            kinds.push_back((*balloons)[i]->variantCategory);
            (*balloons)[i]->variantCategory = 7;
        }
        menu->RunAction(state, 59, 0);
        for (int i = 0; i < balloons->Length(); ++i)
        {
            EXPECT_EQ(i + 1 < balloons->Length(), ObjectNameFlags::IsSet((*balloons)[i])) << i;
            (*balloons)[i]->variantCategory = kinds[static_cast<size_t>(i)];
        }
        // The third kind of groups 1 to 4: every balloon, no wing (a group beyond the four).
        menu->RunAction(state, 47, 0);
        EXPECT_EQ(balloons->Length(), setCount(balloons));
        EXPECT_EQ(0, setCount(wings));
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameDebugMenuStartup, TheStockButtonFillsEveryPartStockTo99AndTheCollectibleButtonAddsAFewCollectibles)
{
    using Cobblecart::GameProgress;
    // The boot's menu, or the level an earlier case left: the game data is there in both.
    if (ActiveScene() != Manifest::Level::kSceneName)
    {
        ASSERT_TRUE(WaitForScene(Manifest::Menus::kMainMenuScene));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStocks"));
        holder->SetActive(false);
        auto* menu = Cobblecart::AddComponentTo<DebugMenu>(holder);
        auto* state = plat::do2rur::New<Cobblecart::MenuState>();
        state->menu = menu;
        // Stocks below, at and above 99; the plain wheel's 38 and type 37 are left as they are.
        struct Stock
        {
            int type, before, after;
        };
        const Stock stocks[] = {{Manifest::PartTypes::kFrameBox, 120, 99}, {Manifest::PartTypes::kBalloon, 0, 99}, {Manifest::PartTypes::kDriveWheel, 99, 99},
            {Manifest::PartTypes::kWheel, 5, 5}, {37, 3, 3}};
        for (const Stock& stock : stocks)
        {
            GameProgress::SetTypeCountA(std::to_string(stock.type), stock.before);
            GameProgress::AddTypeCounts(std::to_string(stock.type), -GameProgress::GetTypeCountB(std::to_string(stock.type)), false);
        }
        menu->RunAction(state, 9, 0);
        for (const Stock& stock : stocks)
        {
            EXPECT_EQ(stock.after, GameProgress::GetTypeCountA(std::to_string(stock.type))) << stock.type;
            // The total the player ever got moves by what was added.
            EXPECT_EQ(stock.after - stock.before, GameProgress::GetTypeCountB(std::to_string(stock.type))) << stock.type;
        }
        for (int type : Manifest::PartTypes::kKnown)
        {
            if (type != Manifest::PartTypes::kWheel)
            {
                EXPECT_EQ(99, GameProgress::GetTypeCountA(std::to_string(type))) << type;
            }
        }

        // n in [1, c) draws, each 1 to 5 more of a collectible of the game data.
        Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
        ASSERT_NE(nullptr, catalogue);
        plat::do2rur::Array<ZizavEngine::GameObject*>* items = catalogue->rewardCollectibles;
        ASSERT_NE(nullptr, items);
        const int count = items->Length();
        ASSERT_GE(count, 2);
        auto held = [&] {
            int total = 0;
            for (int i = 0; i < count; ++i)
                total += GameProgress::GetItemCount(Utf8((*items)[i]->get_name()));
            return total;
        };
        for (int round = 0; round < 20; ++round)
        {
            const int before = held();
            menu->RunAction(state, 28, 0);
            const int added = held() - before;
            EXPECT_GE(added, 1) << round;
            EXPECT_LE(added, 5 * (count - 1)) << round;
        }
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameDebugMenuStartup, TheSelectionStepStaysInsideTheRangeAndTheResetStoresTheDefault)
{
    using Cobblecart::GameProgress;
    using Cobblecart::SelectionState;
    constexpr int kTop = std::numeric_limits<int>::max();
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSelection"));
        holder->SetActive(false);
        auto* menu = Cobblecart::AddComponentTo<DebugMenu>(holder);
        auto* state = plat::do2rur::New<Cobblecart::MenuState>();
        state->menu = menu;
        struct Case
        {
            int lowest, highest, value, n1;
        };
        // Inside, at the top, below the bottom, and at the top of the open range.
        const Case cases[] = {{0, 5, 2, 3}, {0, 5, 5, 5}, {0, 5, -3, 0}, {std::numeric_limits<int>::min(), kTop, kTop, kTop}};
        for (const Case& c : cases)
        {
            SelectionState::SetRange(c.lowest, c.highest);
            SelectionState::set_FirstCounter(c.value);
            GameProgress::SetInt(Debug::kNumber2, 10);
            menu->RunAction(state, 66, 0);
            EXPECT_EQ(c.n1, GameProgress::GetInt(Debug::kNumber1, -100)) << c.value;
            EXPECT_FALSE(GameProgress::HasKey(Debug::kNumber2)) << c.value;
        }

        SelectionState::set_DefaultValue(4);
        GameProgress::SetInt(Debug::kNumber2, 10);
        menu->RunAction(state, 67, 0);
        EXPECT_FALSE(GameProgress::HasKey(Debug::kNumber1));
        EXPECT_FALSE(GameProgress::HasKey(Debug::kNumber2));
        EXPECT_EQ(4, GameProgress::GetInt(Debug::kKeys[17], -1));

        SelectionState::SetRange(std::numeric_limits<int>::min(), kTop);
        SelectionState::set_DefaultValue(0);
        SelectionState::set_FirstCounter(0);
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameDebugMenuStartup, TheSequenceButtonFinishesEverySequenceLevelButTheLastAndTheListButtonSetsItsNumberOnce)
{
    using Cobblecart::GameProgress;
    if (ActiveScene() != Manifest::Level::kSceneName)
    {
        ASSERT_TRUE(WaitForScene(Manifest::Menus::kMainMenuScene));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
        ASSERT_NE(nullptr, catalogue);
        ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSequence"));
        holder->SetActive(false);
        auto* menu = Cobblecart::AddComponentTo<DebugMenu>(holder);
        auto* state = plat::do2rur::New<Cobblecart::MenuState>();
        state->menu = menu;
        // The data set has no sequence; three of the test's own, kept under their base names.
        plat::do2rur::Array<Cobblecart::LevelRecord*>* kept = catalogue->sequenceLevels;
        const char* const paths[] = {"Levels/DebugSeqA_1", "Levels/DebugSeqB_1", "Levels/DebugSeqC_1"};
        catalogue->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(3);
        for (int i = 0; i < 3; ++i)
        {
            auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
            record->name = System::String::New(("Seq" + std::to_string(i)).c_str());
            record->assetPath = System::String::New(paths[i]);
            (*catalogue->sequenceLevels)[i] = record;
        }
        menu->RunAction(state, 27, 0);
        const char* const names[] = {"DebugSeqA", "DebugSeqB", "DebugSeqC"};
        for (int i = 0; i < 3; ++i)
        {
            const bool done = i < 2;
            EXPECT_EQ(done ? 3 : 0, GameProgress::GetStars(names[i])) << names[i];
            EXPECT_EQ(done, GameProgress::GetPrefixedInt(names[i])) << names[i];
            EXPECT_EQ(done, GameProgress::HasBestTime(names[i])) << names[i];
            if (done)
            {
                EXPECT_FLOAT_EQ(10.0f, GameProgress::GetBestTime(names[i])) << names[i];
            }
        }
        // An empty sequence finishes nothing and does not fail.
        catalogue->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(0);
        menu->RunAction(state, 27, 0);
        catalogue->sequenceLevels = kept;

        // The level lists' number is made 2 only while it is unset.
        GameProgress::SetPrefixedInt(Debug::kKeys[3], 0);
        menu->RunAction(state, 22, 0);
        EXPECT_EQ(2, GameProgress::GetPrefixedInt2(Debug::kKeys[3]));
        GameProgress::SetPrefixedInt(Debug::kKeys[3], 5);
        menu->RunAction(state, 22, 0);
        EXPECT_EQ(5, GameProgress::GetPrefixedInt2(Debug::kKeys[3]));
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameDebugMenuStartup, TheKindButtonsCountTheirKindOnceUpToThe32BitLimit)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestKinds"));
        holder->SetActive(false);
        auto* menu = Cobblecart::AddComponentTo<DebugMenu>(holder);
        auto* state = plat::do2rur::New<Cobblecart::MenuState>();
        state->menu = menu;
        struct Case
        {
            int action, kind, before, after;
        };
        const Case cases[] = {{18, 0, 4, 5}, {19, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, {20, 2, -1, 0}};
        for (const Case& c : cases)
            GameProgress::AddTypeTotal(std::to_string(c.kind), c.before - GameProgress::GetTypeTotal(std::to_string(c.kind)));
        for (const Case& c : cases)
        {
            menu->RunAction(state, c.action, 0);
            // Each button counts its own kind only.
            for (const Case& other : cases)
            {
                EXPECT_EQ(other.action <= c.action ? other.after : other.before, GameProgress::GetTypeTotal(std::to_string(other.kind)))
                    << "after " << c.action << ", kind " << other.kind;
            }
        }
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST(DebugMenuCycles, EachNumberGoesToItsNextValueAndOutsidersToTheirStart)
{
    struct Case
    {
        int (*next)(int);
        int from, to;
    };
    const Case cases[] = {{&DebugMenu::NextN2, 1, 2}, {&DebugMenu::NextN2, 500, 501}, {&DebugMenu::NextN2, 501, 1}, {&DebugMenu::NextN2, 7, 1},
        {&DebugMenu::NextN3, 5, 8}, {&DebugMenu::NextN3, 503, 0}, {&DebugMenu::NextN3, 6, 0}, {&DebugMenu::NextN3, 9, 0}, {&DebugMenu::NextN4, -1, 0},
        {&DebugMenu::NextN4, 99999, -1}, {&DebugMenu::NextN4, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(c.to, c.next(c.from)) << "from " << c.from;
}
}
}
