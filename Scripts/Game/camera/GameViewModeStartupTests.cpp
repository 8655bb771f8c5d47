// The alternative view on the player and the default data set: a level whose record carries the
// extension starts with its view controller set up; the player's switch shows the overlay, gives
// the lens and the badge their other looks and reports the achievement; a run started with the
// view on returns to building with it off, and one switched on during the run keeps it on.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Content/Manifest/ViewMode.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/camera/ViewModeController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"

#include <vector>

namespace game_view_mode_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace View = Manifest::ViewMode;
using Cobblecart::ViewFrame;
using Cobblecart::ViewModeController;

ZizavEngine::Object* LensMaterial(ViewModeController* view)
{
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(view->get_OverlayRenderer());
    return renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
}

ZizavEngine::Object* BadgeMaterial(ViewModeController* view)
{
    auto* renderer = plat::do2rur::As<ZizavEngine::SpriteRenderer>(
        view->get_Presentation()->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>(), true));
    return renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
}

// The frames the view hung on the object.
int FramesOn(ZizavEngine::Transform* target)
{
    int count = 0;
    for (std::int32_t i = 0; i < target->get_childCount(); ++i)
        if (Cobblecart::GetComponentOf<ViewFrame>(target->GetChild(i)->get_gameObject()) != nullptr)
            ++count;
    return count;
}

class GameViewModeStartup : public MachineStartup
{
protected:
    // The checks read the presented frames back.
    static void SetUpTestSuite()
    {
        SetPresentReadbackGLES(true);
        MachineStartup::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        MachineStartup::TearDownTestSuite();
        SetPresentReadbackGLES(false);
    }
    void SetUp() override { SetExtension(true); }
    void TearDown() override { SetExtension(false); }

    // The first level of the episode carries the extension for these tests only.
    static void SetExtension(bool on)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
            ASSERT_NE(nullptr, flow);
            (*(*flow->get_LevelData()->episodes)[0]->levels)[0]->hasLevelExtension = on;
        }));
    }

    ViewModeController* StartLevel()
    {
        if (Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}) == nullptr)
            return nullptr;
        return m_Level->get_LevelExtension();
    }
    bool Toggle(ViewModeController* view)
    {
        return s_Harness->Step([&] { view->Toggle(); }) && s_Harness->Frames(1);
    }
    bool Enter(std::int32_t state)
    {
        return s_Harness->Step([&] { m_Level->SetGameState(state); }) && s_Harness->Frames(1);
    }
};

TEST_F(GameViewModeStartup, ALevelWithTheExtensionStartsWithItsViewSetUpAroundTheCameraAndTheGrid)
{
    ViewModeController* view = StartLevel();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, ViewModeController::get_Instance());
    EXPECT_TRUE(view->get_IsSetUp());
    EXPECT_FALSE(ViewModeController::get_ViewOn());
    // The level's camera behaviour, the one scene-wide camera cache every part behaviour reads.
    Cobblecart::LevelCamera* levelCamera = Cobblecart::CachedBehaviour::get_sceneRef0();
    ASSERT_TRUE(Cobblecart::IsAlive(levelCamera));
    EXPECT_EQ(levelCamera, Cobblecart::GetComponentOf<Cobblecart::LevelCamera>(levelCamera->get_gameObject()));
    ZizavEngine::Transform* camera = levelCamera->get_transform();
    // The overlay waits hidden half a unit in front of the camera, the lens two and a half.
    ASSERT_NE(nullptr, view->get_Overlay());
    EXPECT_FALSE(view->get_Overlay()->get_activeSelf());
    EXPECT_EQ(camera, view->get_Overlay()->get_transform()->get_parent());
    EXPECT_FLOAT_EQ(0.5f, view->get_Overlay()->get_transform()->get_localPosition().z);
    ASSERT_NE(nullptr, view->get_OverlayRenderer());
    EXPECT_EQ(camera, view->get_OverlayRenderer()->get_transform()->get_parent());
    EXPECT_FLOAT_EQ(2.5f, view->get_OverlayRenderer()->get_transform()->get_localPosition().z);
    EXPECT_EQ(view->materialOff, LensMaterial(view));
    ASSERT_NE(nullptr, view->get_Presentation());
    // The badge was placed a unit before the camera as the level started; the intro moves the camera since.
    EXPECT_LT(camera->get_position().z, view->get_Presentation()->get_transform()->get_position().z);
    EXPECT_EQ(nullptr, view->get_Presentation()->get_transform()->get_parent());
    // The grid frame stands over the middle of the buildable cells, sized by the longer side.
    ViewFrame* frame = view->get_GridFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(View::kGridFrameName, Text(frame->get_gameObject()->get_name()));
    const Cobblecart::BuildArea area = Cobblecart::LevelBuildGrid(*m_Level).GetBuildArea();
    const int width = area.lastColumn - area.firstColumn + 1;
    EXPECT_FLOAT_EQ(1.0f + float(std::max(width, area.height)) * 0.5f, frame->size);
    EXPECT_FALSE(frame->pulsing);
    const ZizavEngine::Vector3 middle = frame->get_transform()->get_position();
    EXPECT_FLOAT_EQ(m_Level->gridOrigin.x + float(area.firstColumn + area.lastColumn) * 0.5f, middle.x);
    EXPECT_FLOAT_EQ(m_Level->gridOrigin.y + float(area.height - 1) * 0.5f, middle.y);
}

TEST_F(GameViewModeStartup, TheSwitchShowsTheOverlaySwapsTheLooksAndReportsTheAchievement)
{
    ViewModeController* view = StartLevel();
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::IsInstantiated());
    Cobblecart::AchievementReporter* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    System::String* achievement = System::String::New(View::kAchievement);
    EXPECT_EQ(0.0, reporter->GetProgress(achievement));
    ASSERT_NE(view->materialOff, view->materialOn);
    ASSERT_NE(view->valueOff, view->valueOn);
    // A switch's look reaches the badge at the end of its frame.
    for (bool on : {true, false, true})
    {
        const std::int32_t refreshes = view->get_Presentation()->get_RefreshCount();
        ASSERT_TRUE(Toggle(view));
        EXPECT_EQ(on, ViewModeController::get_ViewOn());
        EXPECT_EQ(on, view->get_Overlay()->get_activeSelf());
        EXPECT_EQ(on ? view->materialOn : view->materialOff, LensMaterial(view));
        EXPECT_EQ(on ? view->valueOn : view->valueOff, view->get_Presentation()->slot);
        EXPECT_EQ(refreshes + 1, view->get_Presentation()->get_RefreshCount());
        EXPECT_EQ(on ? view->valueOn : view->valueOff, BadgeMaterial(view));
        EXPECT_EQ(100.0, reporter->GetProgress(achievement));
    }
}

TEST_F(GameViewModeStartup, TheOverlayTintsTheScreensEdgeBlueWhileTheViewIsOn)
{
    ViewModeController* view = StartLevel();
    ASSERT_NE(nullptr, view);
    // Red in the top byte, green, then blue; the probe sits at the left edge, half way up.
    const auto blueOverRed = [&] {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        if (frame.width == 0u)
            return -1000;
        const std::uint32_t pixel = frame.Pixel(frame.width / 40u, frame.height / 2u);
        return int((pixel >> 8) & 0xff) - int((pixel >> 24) & 0xff);
    };
    // The level's clouds drift from places drawn from the engine's random state, which is
    // seeded from the clock: one could cross the probe between its readings. They are held
    // still while the view is switched; one stands on the probe, set to drift across it
    // within the readings, to show it.
    std::vector<Cobblecart::WrappingMover*> clouds;
    Cobblecart::WrappingMover* onProbe = nullptr;
    ZizavEngine::Vector3 onProbeWas {};
    float onProbeSpeed = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::WrappingMover>());
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* mover = plat::do2rur::As<Cobblecart::WrappingMover>((*found)[i]); Cobblecart::IsAlive(mover) && mover->get_enabled())
                clouds.push_back(mover);
        ASSERT_FALSE(clouds.empty());
        onProbe = clouds.front();
        ZizavEngine::Transform* cloud = onProbe->get_transform();
        onProbeWas = cloud->get_position();
        onProbeSpeed = onProbe->speed;
        ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
        ASSERT_NE(nullptr, camera);
        const float depth = onProbeWas.z - camera->get_transform()->get_position().z;
        const float x = float(ZizavEngine::Screen::get_width()) / 40.0f;
        const float y = float(ZizavEngine::Screen::get_height()) / 2.0f;
        cloud->set_position(camera->ScreenToWorldPoint(ZizavEngine::Vector3 {x, y, depth}));
        onProbe->speed = onProbeSpeed >= 0.0f ? 9.0f : -9.0f;
        for (Cobblecart::WrappingMover* mover : clouds)
            mover->set_enabled(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const int before = blueOverRed();
    ASSERT_GT(before, -1000);
    ASSERT_TRUE(Toggle(view));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_GT(blueOverRed(), before + 10);
    ASSERT_TRUE(Toggle(view));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_NEAR(before, blueOverRed(), 8);
    ASSERT_TRUE(s_Harness->Step([&] {
        onProbe->speed = onProbeSpeed;
        onProbe->get_transform()->set_position(onProbeWas);
        for (Cobblecart::WrappingMover* mover : clouds)
            mover->set_enabled(true);
    }));
}

TEST_F(GameViewModeStartup, ARunStartedWithTheViewOnReturnsToBuildingWithItOff)
{
    ViewModeController* view = StartLevel();
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(Toggle(view));
    ASSERT_TRUE(ViewModeController::get_ViewOn());
    ASSERT_TRUE(Enter(Cobblecart::GameState::Running));
    ASSERT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    EXPECT_TRUE(view->get_SwitchBackPending());
    EXPECT_TRUE(ViewModeController::get_ViewOn());
    // The machine has no part of type 45: its pilot alone carries a frame, at full size.
    Cobblecart::BasePart* pilot = m_Level->get_Contraption()->FindPartOfType(PartTypes::kCore);
    ASSERT_NE(nullptr, pilot);
    ASSERT_EQ(nullptr, m_Level->get_Contraption()->FindPartOfType(PartTypes::kEffectToggle));
    ASSERT_EQ(1, FramesOn(pilot->get_transform()));
    ViewFrame* frame = Cobblecart::GetComponentOf<ViewFrame>(pilot->get_transform()->GetChild(pilot->get_transform()->get_childCount() - 1)->get_gameObject());
    ASSERT_NE(nullptr, frame);
    EXPECT_FLOAT_EQ(2.0f, frame->size);
    EXPECT_TRUE(frame->showBrackets && frame->showGlow);
    EXPECT_FALSE(frame->pulsing);
    for (std::int32_t i = 0; i < m_Level->get_Contraption()->GetPartCount(); ++i)
    {
        if (Cobblecart::BasePart* part = m_Level->get_Contraption()->GetPart(i); part != pilot)
        {
            EXPECT_EQ(0, FramesOn(part->get_transform()));
        }
    }

    ASSERT_TRUE(Enter(Cobblecart::GameState::Building));
    ASSERT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(ViewModeController::get_ViewOn());
    EXPECT_FALSE(view->get_SwitchBackPending());
    EXPECT_FALSE(view->get_Overlay()->get_activeSelf());
    EXPECT_EQ(view->materialOff, LensMaterial(view));

    // The next run finds the pilot framed already and hangs no second frame on it.
    ASSERT_TRUE(Enter(Cobblecart::GameState::Running));
    ASSERT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    pilot = m_Level->get_Contraption()->FindPartOfType(PartTypes::kCore);
    ASSERT_NE(nullptr, pilot);
    EXPECT_EQ(1, FramesOn(pilot->get_transform()));
    EXPECT_FALSE(view->get_SwitchBackPending());
}

TEST_F(GameViewModeStartup, AViewSwitchedOnDuringTheRunStaysOnBackInBuilding)
{
    ViewModeController* view = StartLevel();
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(Enter(Cobblecart::GameState::Running));
    ASSERT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    EXPECT_FALSE(view->get_SwitchBackPending());
    ASSERT_TRUE(Toggle(view));
    ASSERT_TRUE(Enter(Cobblecart::GameState::Building));
    ASSERT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_TRUE(ViewModeController::get_ViewOn());
    EXPECT_TRUE(view->get_Overlay()->get_activeSelf());
    EXPECT_EQ(view->materialOn, LensMaterial(view));
}

TEST_F(GameViewModeStartup, AControllerNotSetUpIgnoresTheSwitchAndTheRun)
{
    ASSERT_NE(nullptr, StartLevel());
    ViewModeController* loose = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(View::kExtensionResource)));
        ASSERT_NE(nullptr, prefab);
        loose = Cobblecart::GetComponentOf<ViewModeController>(plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab)));
    }));
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(loose, ViewModeController::get_Instance());
    ASSERT_TRUE(Toggle(loose));
    EXPECT_FALSE(ViewModeController::get_ViewOn());
    EXPECT_FALSE(loose->get_Overlay()->get_activeSelf());
    ASSERT_TRUE(Toggle(loose));
    ASSERT_TRUE(Enter(Cobblecart::GameState::Running));
    EXPECT_FALSE(loose->get_SwitchBackPending());
    EXPECT_EQ(nullptr, loose->get_OverlayRenderer());
}

TEST_F(GameViewModeStartup, ALevelWithoutTheExtensionHasNoView)
{
    SetExtension(false);
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kCore}}));
    EXPECT_EQ(nullptr, m_Level->get_LevelExtension());
    EXPECT_EQ(nullptr, ViewModeController::get_Instance());
}
}
}
