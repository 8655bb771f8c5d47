// The game's shared start-up pieces on the player and the default data set: the build
// configuration read from its text asset, the settings store and the tuned tables opened by the
// boot scene, and the GUI manager's pointer slots filled by real fingers through the shell on
// the main menu.
#include "Content/Manifest/Config.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/Settings.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace game_input_startup_tests
{
namespace
{
// A target that writes down the kind of every pointer event it hears, after its object's name.
class PointerProbe : public Cobblecart::HierarchyNotifier
{
    DO2RUR_CLASS(PointerProbe, Cobblecart::HierarchyNotifier)
public:
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3) override { s_Heard.emplace_back(Text(get_gameObject()->get_name()), kind); }
    static inline std::vector<std::pair<std::string, int>> s_Heard;
    DO2RUR_END
};
}
DO2RUR_DEFINE(PointerProbe, "CobblecartTests.dll", "", "PointerProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterInputTestScripts, "CobblecartTests.dll")
{
    a.Reg<PointerProbe>();
}

namespace Menus = Manifest::Menus;

// The configuration's log lines, as the engine's log hands them on.
std::vector<std::string> s_ConfigLog;
void OnConfigLog(System::String* message, System::String*, std::int32_t)
{
    const std::string text = message != nullptr ? message->ToUtf8() : "";
    if (text.rfind(Manifest::Config::kLogLiteral, 0) == 0)
        s_ConfigLog.push_back(text);
}
using Cobblecart::GuiManager;
using Cobblecart::PointerInput;

class GameInputStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-input-XXXXXX");
        // The engine's own input: fingers come through the shell.
        Cobblecart::SetPointerProvider(nullptr);
        s_Harness = NewGameHarness(*s_Bundle);
        // The backend's login document is there before the boot scene's tables ask for theirs.
        ASSERT_TRUE(BootGamePlayer(*s_Harness, [] {
            RegisterInputTestScripts();
            Cobblecart::GameServices::ReportLogin(System::String::New(R"({"tables": {"testTable": {"a": "7", "b": "true"}}})"));
        }));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // The view point of a world point under the GUI camera (the view's y runs down).
    static plat::ui::Point ViewPointOf(float x, float y)
    {
        ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
        const ZizavEngine::Vector3 screen = camera->WorldToScreenPoint(ZizavEngine::Vector3 {x, y, 0.0f});
        const plat::ui::View* view = shell::GameView();
        const double width = view->Bounds().size.width;
        const double height = view->Bounds().size.height;
        return plat::ui::Point {screen.x / ZizavEngine::Screen::get_width() * width, (1.0 - screen.y / ZizavEngine::Screen::get_height()) * height};
    }

    // A button on the GUI camera's layer in front of the menu, counting its clicks.
    static Cobblecart::MenuButton* MakeButton(const char* name, float x, float y) { return MakeTarget<Cobblecart::MenuButton>(name, x, y); }

    template<class T>
    static T* MakeTarget(const char* name, float x, float y)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        object->set_layer(GuiManager::FindTaggedComponent()->get_gameObject()->get_layer());
        object->get_transform()->set_position(ZizavEngine::Vector3 {x, y, -5.0f});
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        box->set_size(ZizavEngine::Vector3 {1.5f, 1.5f, 1.0f});
        return Cobblecart::AddComponentTo<T>(object);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameInputStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameInputStartup::s_Harness = nullptr;

TEST_F(GameInputStartup, TheBuildConfigurationIsReadFromItsTextAssetWhenTheBootSceneWakes)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::GameConfig* config = Cobblecart::GenericSingleton<Cobblecart::GameConfig>::GetStoredInstance();
    ASSERT_NE(nullptr, config);
    // The boot scene's object, kept through the scene loads since.
    EXPECT_EQ(Manifest::Config::kObject, Text(config->get_gameObject()->get_name()));
    ASSERT_NE(nullptr, config->Settings);
    EXPECT_EQ(config->Settings, Cobblecart::GameConfig::get_Settings());
    auto* asset = plat::do2rur::As<ZizavEngine::TextAsset>(
        ZizavEngine::Resources::Load(System::String::New(Manifest::Config::kResourcePath), Cobblecart::TypeOfClass<ZizavEngine::TextAsset>()));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(Manifest::Config::kAssetText, Text(asset->get_text()));
    EXPECT_TRUE(Cobblecart::GameConfig::get_AnalyticsEnabled());
    EXPECT_TRUE(Cobblecart::GameConfig::get_Flag7());
    EXPECT_EQ("cobblecart-local", Text(Cobblecart::GameConfig::get_BuildId()));
    EXPECT_EQ("1.0.0", Text(Cobblecart::GameConfig::get_ClientVersion()));
    EXPECT_EQ("test", Text(Cobblecart::GameConfig::get_ServerEnvironment()));
    EXPECT_EQ("default", Text(Cobblecart::GameConfig::get_Text2()));
    EXPECT_FALSE(Cobblecart::GameConfig::get_Text2IsFixedValue());
    // Turned off for the rest of the run; the asset keeps its text.
    config->Settings->Flag2 = true;
    Cobblecart::GameConfig::ClearFlag2();
    EXPECT_FALSE(Cobblecart::GameConfig::get_Flag2());
    EXPECT_EQ(Manifest::Config::kAssetText, Text(asset->get_text()));
}

// A configuration waking logs its build id between two like literals and swaps its start-up
// prefab for an active clone; without a prefab it makes nothing.
TEST_F(GameInputStartup, AWakingConfigurationLogsItsBuildIdAndClonesItsStartupPrefabActive)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::GameConfig* shipped = Cobblecart::GenericSingleton<Cobblecart::GameConfig>::GetStoredInstance();
    ASSERT_NE(nullptr, shipped);
    Cobblecart::GameConfigData* settings = Cobblecart::GameConfig::get_Settings();
    s_ConfigLog.clear();
    ZizavEngine::GameObject* prefab = nullptr;
    Cobblecart::GameConfig* withPrefab = nullptr;
    Cobblecart::GameConfig* without = nullptr;
    const auto woken = [](ZizavEngine::GameObject* startup) {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSecondConfig"));
        holder->SetActive(false);
        auto* config = Cobblecart::AddComponentTo<Cobblecart::GameConfig>(holder);
        config->StartupPrefab = startup;
        holder->SetActive(true);
        return config;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* callback = ZizavEngine::Application::LogCallback::Bind<&OnConfigLog>();
        ZizavEngine::Application::add_logMessageReceived(callback);
        prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStartupPrefab"));
        prefab->SetActive(false);
        withPrefab = woken(prefab);
        without = woken(nullptr);
        ZizavEngine::Application::remove_logMessageReceived(callback);
    }));
    ASSERT_NE(nullptr, withPrefab->Settings);
    ASSERT_NE(prefab, withPrefab->StartupPrefab);
    ASSERT_TRUE(Cobblecart::IsAlive(withPrefab->StartupPrefab));
    EXPECT_TRUE(withPrefab->StartupPrefab->get_activeSelf());
    EXPECT_FALSE(prefab->get_activeSelf());
    EXPECT_EQ(nullptr, without->StartupPrefab);
    ASSERT_NE(nullptr, without->Settings);
    // The second to wake is the instance now: no guard keeps the first.
    EXPECT_EQ(without, Cobblecart::GenericSingleton<Cobblecart::GameConfig>::GetStoredInstance());
    const std::string line = std::string(Manifest::Config::kLogLiteral) + Text(settings->BuildId) + Manifest::Config::kLogLiteral;
    EXPECT_EQ(std::vector<std::string>({line, line}), s_ConfigLog);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GenericSingleton<Cobblecart::GameConfig>::SetPersistentInstance(shipped);
        Cobblecart::GameConfig::UseSettings(settings);
        for (ZizavEngine::GameObject* gone : {prefab, withPrefab->StartupPrefab, withPrefab->get_gameObject(), without->get_gameObject()})
            ZizavEngine::Object::Destroy(gone);
    }));
}

TEST_F(GameInputStartup, TheSettingsStoreOpensAtStartAndEveryWriteIsOnDiskWhenItReturns)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ASSERT_TRUE(Cobblecart::SaveSettings::get_IsOpen());
    const std::string path = Cobblecart::SaveSettings::GetFilePath();
    EXPECT_EQ(Cobblecart::GamePlatform::get_PersistentDataPath() + "/" + Manifest::Settings::kFile, path);
    EXPECT_EQ(5, Cobblecart::SaveSettings::GetInt("cobblecart.test.volume", 5));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::SaveSettings::SetIntAndSave("cobblecart.test.volume", 8); }));
    Cobblecart::KeyValueStore file(path, false, "");
    ASSERT_EQ(Cobblecart::KeyValueStore::Source::kMain, file.Load());
    EXPECT_EQ(8, file.GetInt("cobblecart.test.volume", 0));
}

TEST_F(GameInputStartup, FourFingersFillFourSlotsAndOnlyTheFirstReachesTheButtons)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::MenuButton* first = nullptr;
    Cobblecart::MenuButton* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = MakeButton("TestFirstButton", -5.0f, -4.2f);
        second = MakeButton("TestSecondButton", 5.0f, -4.2f);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const plat::ui::Point onFirst = ViewPointOf(-5.0f, -4.2f);
    const plat::ui::Point onSecond = ViewPointOf(5.0f, -4.2f);
    const plat::ui::Point elsewhere[] = {ViewPointOf(-5.0f, 4.0f), ViewPointOf(0.0f, 4.2f), ViewPointOf(5.0f, 4.0f)};
    ASSERT_TRUE(s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, onFirst}, {2, plat::ui::kTouchPhaseBegan, onSecond}}));
    ASSERT_TRUE(s_Harness->Frames(1));
    PointerInput* slot0 = GuiManager::GetPointerInputAt(0);
    PointerInput* slot1 = GuiManager::GetPointerInputAt(1);
    EXPECT_EQ(2, GuiManager::get_ActivePointerCount());
    EXPECT_TRUE(slot0->active && slot0->held);
    EXPECT_EQ(first, slot0->target);
    EXPECT_TRUE(slot0->pressedOnTarget);
    // The second finger is over a button that takes no second pointer.
    EXPECT_TRUE(slot1->active && slot1->held);
    EXPECT_FALSE(slot1->overTarget);
    EXPECT_NE(slot0->fingerId, slot1->fingerId);
    const int firstFinger = slot0->fingerId;
    const int secondFinger = slot1->fingerId;

    // Three more fingers: four slots hold four of them, each a different finger.
    ASSERT_TRUE(s_Harness->Touches({{3, plat::ui::kTouchPhaseBegan, elsewhere[0]}, {4, plat::ui::kTouchPhaseBegan, elsewhere[1]},
        {5, plat::ui::kTouchPhaseBegan, elsewhere[2]}}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(4, GuiManager::get_ActivePointerCount());
    std::set<int> fingers;
    for (int slot = 0; slot < GuiManager::get_PointerInputCount(); ++slot)
    {
        EXPECT_TRUE(GuiManager::GetPointerInputAt(slot)->active) << slot;
        fingers.insert(GuiManager::GetPointerInputAt(slot)->fingerId);
    }
    EXPECT_EQ(4u, fingers.size());
    EXPECT_EQ(firstFinger, slot0->fingerId);
    EXPECT_EQ(secondFinger, slot1->fingerId);

    // The first finger lifts over its button: a click there and nowhere else.
    ASSERT_TRUE(s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, onFirst}}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, first->clickCount);
    EXPECT_EQ(0, second->clickCount);
    // The first slot lets its finger go the frame after, then takes the finger that had none; no
    // finger fills two slots.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(3, GuiManager::get_ActivePointerCount());
    EXPECT_FALSE(slot0->active);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(4, GuiManager::get_ActivePointerCount());
    fingers.clear();
    for (int slot = 0; slot < GuiManager::get_PointerInputCount(); ++slot)
        fingers.insert(GuiManager::GetPointerInputAt(slot)->fingerId);
    EXPECT_EQ(4u, fingers.size());
    EXPECT_EQ(0u, fingers.count(firstFinger));
    EXPECT_EQ(secondFinger, slot1->fingerId);

    // With a dialog open gameplay reads an empty pointer while the fingers stay down.
    GuiManager* manager = Cobblecart::GenericSingleton<GuiManager>::GetInstance();
    auto* dialog = plat::do2rur::New<System::Object>();
    manager->RegisterDialog(dialog);
    EXPECT_FALSE(GuiManager::GetPointerInput()->held);
    EXPECT_FALSE(GuiManager::GetPointerInput()->active);
    manager->UnregisterDialog(dialog);
    EXPECT_TRUE(GuiManager::GetPointerInput()->held);

    // Every finger lifts: the finger slots empty, the mouse has the first one again (nothing
    // pressed) and nothing more is clicked.
    ASSERT_TRUE(s_Harness->Touches({{2, plat::ui::kTouchPhaseEnded, onSecond}, {3, plat::ui::kTouchPhaseEnded, elsewhere[0]},
        {4, plat::ui::kTouchPhaseEnded, elsewhere[1]}, {5, plat::ui::kTouchPhaseEnded, elsewhere[2]}}));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(0, GuiManager::get_ActivePointerCount());
    EXPECT_FALSE(slot0->held);
    EXPECT_FALSE(slot0->down);
    for (int slot = 1; slot < GuiManager::get_PointerInputCount(); ++slot)
    {
        EXPECT_FALSE(GuiManager::GetPointerInputAt(slot)->active) << slot;
        EXPECT_EQ(-1, GuiManager::GetPointerInputAt(slot)->fingerId) << slot;
    }
    EXPECT_EQ(1, first->clickCount);
    EXPECT_EQ(0, second->clickCount);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(second->get_gameObject());
    }));
}

// The kinds of pointer event the target of the name heard, in order.
std::string Kinds(const std::string& name)
{
    std::string text;
    for (const auto& [target, kind] : PointerProbe::s_Heard)
        if (target == name)
            text += (text.empty() ? "" : " ") + std::to_string(kind);
    return text;
}

// Press (0), click (1), enter (2), exit (3), return (4) and drag (5) as a finger goes: carried
// from one target onto another it leaves the first, which it drags, and neither enters nor
// clicks the other; carried off its target and back it returns there, and its release clicks.
TEST_F(GameInputStartup, APressCarriedOntoAnotherTargetClicksNeitherAndOneBroughtBackClicksItsOwn)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    PointerProbe* first = nullptr;
    PointerProbe* second = nullptr;
    PointerProbe::s_Heard.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        first = MakeTarget<PointerProbe>("TestFirstProbe", -5.0f, -4.2f);
        second = MakeTarget<PointerProbe>("TestSecondProbe", 5.0f, -4.2f);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const plat::ui::Point onFirst = ViewPointOf(-5.0f, -4.2f);
    const plat::ui::Point onSecond = ViewPointOf(5.0f, -4.2f);
    const plat::ui::Point between = ViewPointOf(0.0f, -4.2f);
    const auto touch = [&](int phase, plat::ui::Point at) { return s_Harness->Touches({{31, phase, at}}) && s_Harness->Frames(1); };

    ASSERT_TRUE(touch(plat::ui::kTouchPhaseBegan, onFirst));
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseMoved, onSecond));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseEnded, onSecond));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("0 2 5 3 5 5", Kinds("TestFirstProbe"));
    EXPECT_EQ("", Kinds("TestSecondProbe"));

    PointerProbe::s_Heard.clear();
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseBegan, onFirst));
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseMoved, between));
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseMoved, onFirst));
    ASSERT_TRUE(touch(plat::ui::kTouchPhaseEnded, onFirst));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("0 2 5 3 5 2 4 5 1 3", Kinds("TestFirstProbe"));
    EXPECT_EQ("", Kinds("TestSecondProbe"));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(second->get_gameObject());
    }));
}

// With the GUI manager's input off the records keep the last processed frame's values and no
// target hears a thing; a finger already down when it comes back on presses and clicks nothing.
TEST_F(GameInputStartup, WithInputOffTheRecordsKeepTheirLastValuesAndAFingerAlreadyDownPressesNothing)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    PointerProbe* probe = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { probe = MakeTarget<PointerProbe>("TestQuietProbe", -5.0f, 4.2f); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    GuiManager* manager = Cobblecart::GenericSingleton<GuiManager>::GetInstance();
    PointerInput* slot0 = GuiManager::GetPointerInputAt(0);
    const auto fields = [&] {
        return std::make_tuple(slot0->active, slot0->down, slot0->up, slot0->held, slot0->overTarget, slot0->pressedOnTarget, slot0->fingerId, slot0->target,
            slot0->position.x, slot0->position.y);
    };
    const auto kept = fields();
    ASSERT_FALSE(slot0->held);
    PointerProbe::s_Heard.clear();
    ASSERT_TRUE(s_Harness->Step([&] { manager->set_InputEnabled(false); }));
    const plat::ui::Point on = ViewPointOf(-5.0f, 4.2f);
    ASSERT_TRUE(s_Harness->Touches({{41, plat::ui::kTouchPhaseBegan, on}}));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(kept == fields());
    EXPECT_EQ("", Kinds("TestQuietProbe"));
    ASSERT_TRUE(s_Harness->Step([&] { manager->set_InputEnabled(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(slot0->held);
    EXPECT_FALSE(slot0->down);
    EXPECT_EQ(probe, slot0->target);
    EXPECT_FALSE(slot0->pressedOnTarget);
    ASSERT_TRUE(s_Harness->Touches({{41, plat::ui::kTouchPhaseEnded, on}}));
    ASSERT_TRUE(s_Harness->Frames(2));
    const std::string heard = Kinds("TestQuietProbe");
    EXPECT_EQ(std::string::npos, heard.find('0')) << heard;
    EXPECT_EQ(std::string::npos, heard.find('1')) << heard;
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(probe->get_gameObject()); }));
}

// A behaviour's own components are fetched once and kept while they live: one stored by hand is
// returned as stored, a destroyed one is fetched again, and a scene-wide object the scene lacks
// reads as missing.
TEST_F(GameInputStartup, CachedComponentsAreKeptWhileTheyLiveAndFetchedAgainOnceDestroyed)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::MenuButton* button = nullptr;
    ZizavEngine::GameObject* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        button = MakeButton("TestCachedButton", 0.0f, 8.0f);
        other = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCachedOther"));
    }));
    EXPECT_EQ(nullptr, button->get_rigidbody());
    EXPECT_EQ(nullptr, button->get_rigidbody());
    // Stored by hand, it is what the next call returns, though it sits on another object.
    ZizavEngine::Rigidbody* body = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(other); }));
    button->set_rigidbody(body);
    EXPECT_EQ(body, button->get_rigidbody());

    ZizavEngine::Collider* box = button->get_collider();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(box, button->get_collider());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(box); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, button->get_collider());
    ZizavEngine::Collider* sphere = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { sphere = Cobblecart::AddComponentTo<ZizavEngine::SphereCollider>(button->get_gameObject()); }));
    EXPECT_EQ(sphere, button->get_collider());

    // The menu has no level loader.
    EXPECT_FALSE(Cobblecart::IsAlive(Cobblecart::CachedBehaviour::get_sceneRef5()));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(button->get_gameObject());
        ZizavEngine::Object::Destroy(other);
    }));
}

// Panels pushed one in front of the other: what lies more than a unit behind the front one
// cannot be hit while it is open, and is hit again once it is popped.
TEST_F(GameInputStartup, TargetsMoreThanAUnitBehindTheFrontPanelAreNotHitWhileItIsOpen)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    GuiManager* manager = Cobblecart::GenericSingleton<GuiManager>::GetInstance();
    ZizavEngine::Transform* eye = GuiManager::FindTaggedComponent()->get_transform();
    const ZizavEngine::Vector3 eyeAt = eye->get_position();
    ASSERT_EQ(0.0f, manager->get_FrontDepth());
    const auto panel = [](const char* name) {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        object->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, 7.0f});
        return object->get_transform();
    };
    ZizavEngine::Transform* back = nullptr;
    ZizavEngine::Transform* front = nullptr;
    Cobblecart::MenuButton* behind = nullptr;
    Cobblecart::MenuButton* onFront = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        back = panel("TestBackPanel");
        front = panel("TestFrontPanel");
        behind = MakeButton("TestBehindButton", -5.0f, -4.2f);
        onFront = MakeButton("TestOnFrontButton", 5.0f, -4.2f);
        behind->get_transform()->set_position(ZizavEngine::Vector3 {-5.0f, -4.2f, -0.5f});
        onFront->get_transform()->set_position(ZizavEngine::Vector3 {5.0f, -4.2f, -2.5f});
    }));
    const auto hit = [&](Cobblecart::MenuButton* button) {
        const ZizavEngine::Vector3 at = GuiManager::FindTaggedComponent()->WorldToScreenPoint(button->get_transform()->get_position());
        return manager->HitTest(at.x, at.y);
    };

    manager->PushPanel(back);
    EXPECT_EQ(0.0f, back->get_position().z);
    EXPECT_EQ(1.0f, manager->get_HitDepthLimit());
    EXPECT_EQ(-2.0f, eye->get_position().z);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(behind, hit(behind));

    manager->PushPanel(front);
    EXPECT_EQ(-2.0f, front->get_position().z);
    EXPECT_EQ(-1.0f, manager->get_HitDepthLimit());
    EXPECT_EQ(-4.0f, eye->get_position().z);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, hit(behind)) << "1.5 units behind the front panel";
    EXPECT_EQ(onFront, hit(onFront));

    manager->PopPanel(front);
    EXPECT_EQ(1.0f, manager->get_HitDepthLimit());
    EXPECT_EQ(-2.0f, eye->get_position().z);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(behind, hit(behind));

    // The last panel gone: the camera comes to the stack's front and the limit stays.
    manager->PopPanel(back);
    EXPECT_EQ(0.0f, eye->get_position().z);
    EXPECT_EQ(1.0f, manager->get_HitDepthLimit());
    eye->set_position(eyeAt);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::Transform* gone : {back, front, behind->get_transform(), onFront->get_transform()})
            ZizavEngine::Object::Destroy(gone->get_gameObject());
    }));
}

// A tap: a finger down for one frame and up the next; true when its release was a double tap.
bool Tap(plat::testing::LifecycleHarness& harness, plat::ui::Point at, bool& doubleTap)
{
    if (!harness.Touches({{9, plat::ui::kTouchPhaseBegan, at}}) || !harness.Frames(1) || !harness.Touches({{9, plat::ui::kTouchPhaseEnded, at}}) ||
        !harness.Frames(1))
        return false;
    doubleTap = GuiManager::GetPointerInputAt(0)->doubleTap;
    return true;
}

TEST_F(GameInputStartup, TwoTapsCloseInTimeAndPlaceMakeADoubleTapAndALateOneStartsAnew)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    const plat::ui::Point at = ViewPointOf(-5.0f, 4.0f);
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    // About 50 screen pixels to the side.
    const float unit = camera->WorldToScreenPoint(ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f}).x - camera->WorldToScreenPoint(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}).x;
    ASSERT_GT(unit, 0.0f);
    const plat::ui::Point near = ViewPointOf(-5.0f + 50.0f / unit, 4.0f);
    const plat::ui::Point far = ViewPointOf(-5.0f + 150.0f / unit, 4.0f);
    bool doubled = true;
    const auto wait = [&](double seconds) { return s_Harness->Frames(static_cast<int>(seconds * 60.0 + 0.5)); };
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(Tap(*s_Harness, at, doubled));
    EXPECT_FALSE(doubled);
    ASSERT_TRUE(wait(0.25));
    ASSERT_TRUE(Tap(*s_Harness, near, doubled));
    EXPECT_TRUE(doubled) << "0.3 s and 50 pixels apart";
    // The flag lasts one frame.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(GuiManager::GetPointerInputAt(0)->doubleTap);

    ASSERT_TRUE(wait(1.0));
    ASSERT_TRUE(Tap(*s_Harness, at, doubled));
    EXPECT_FALSE(doubled);
    ASSERT_TRUE(wait(0.45));
    ASSERT_TRUE(Tap(*s_Harness, at, doubled));
    EXPECT_FALSE(doubled) << "0.5 s apart";
    // That late tap is the new first one.
    ASSERT_TRUE(wait(0.25));
    ASSERT_TRUE(Tap(*s_Harness, near, doubled));
    EXPECT_TRUE(doubled);

    ASSERT_TRUE(wait(1.0));
    ASSERT_TRUE(Tap(*s_Harness, at, doubled));
    ASSERT_TRUE(wait(0.25));
    ASSERT_TRUE(Tap(*s_Harness, far, doubled));
    EXPECT_FALSE(doubled) << "150 pixels apart";
}

TEST_F(GameInputStartup, TheTunedTablesFillFromTheirSectionOfTheLoginDocument)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::GameDataTable* tables = Cobblecart::GenericSingleton<Cobblecart::GameDataTable>::GetStoredInstance();
    ASSERT_NE(nullptr, tables);
    EXPECT_EQ(Manifest::Config::kTablesObject, Text(tables->get_gameObject()->get_name()));
    EXPECT_TRUE(Cobblecart::GameDataTable::get_IsLoaded());
    EXPECT_EQ(7, Cobblecart::GameDataTable::GetValueAs<std::int32_t>("testTable", "a"));
    EXPECT_TRUE(Cobblecart::GameDataTable::GetValueAs<bool>("testTable", "b"));
    EXPECT_FALSE(Cobblecart::GameDataTable::HasValue("testTable", "c"));
}
}
}
