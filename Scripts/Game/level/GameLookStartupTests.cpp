// How the first level looks on the player and the default data set, read back from the frame it
// presents: the sky is a gradient from its zenith down to the haze, the ground shows its grass
// edge along its top, the parts are outlined pictures, and the tray shows its parts in front of
// its panel. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBoot.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/parts/BasePart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace game_look_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace Art = Manifest::LevelArt;

struct Rgb
{
    float r, g, b;
    float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

Rgb Unpack(uint32_t pixel)
{
    return Rgb {float((pixel >> 24) & 0xFF), float((pixel >> 16) & 0xFF), float((pixel >> 8) & 0xFF)};
}

Rgb FromBytes(const unsigned char (&c)[3])
{
    return Rgb {float(c[0]), float(c[1]), float(c[2])};
}

Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return Rgb {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

::testing::AssertionResult Near(const Rgb& expected, const Rgb& seen, float tolerance)
{
    if (std::fabs(expected.r - seen.r) <= tolerance && std::fabs(expected.g - seen.g) <= tolerance && std::fabs(expected.b - seen.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected about (" << expected.r << ", " << expected.g << ", " << expected.b << "), saw (" << seen.r << ", " << seen.g << ", "
                                         << seen.b << ")";
}

class GameLookStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        plat::testing::HarnessOptions options = s_Bundle->Options();
        // The suite outlives each test: their failures must reach the output at once.
        options.captureStdout = false;
        s_Harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        ASSERT_EQ(nullptr, StartPlayer(*s_Harness, RegisterScriptModules));
        // The first scene loads in the first frame; the level is loaded after it.
        ASSERT_TRUE(s_Harness->Frames(1));
        LoadSceneOperation* load = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] { load = GetSceneManager().LoadScene(EngineString(Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }));
        ASSERT_NE(nullptr, load);
        // The preload thread reads the level while frames run.
        for (int i = 0; i < 20000 && !load->IsDone(); ++i)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0005);
        }
        ASSERT_TRUE(load->IsDone());
        ASSERT_TRUE(s_Harness->Step([&] { load->Release(); }));
        for (int frame = 0; frame < 600; ++frame)
        {
            Cobblecart::LevelManager* level = LevelScript();
            // A player's tap skips the level's intro.
            if (level != nullptr && level->get_Contraption() != nullptr)
            {
                ASSERT_TRUE(PointerTesting::SkipIntro(*s_Harness, level));
            }
            if (level != nullptr && level->get_GameState() == Cobblecart::GameState::Building)
                break;
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        // The build screen's first frames: the tray and the markers are out.
        ASSERT_TRUE(s_Harness->Frames(3));
        s_Level = LevelScript();
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        if (s_Harness != nullptr)
        {
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
        }
        s_Harness.reset();
        s_Bundle.reset();
    }

    // Each test looks at the suite's level on its build screen: a test before it may have left
    // another level (the episode's walk) or started a run, and then it is opened again.
    void SetUp() override
    {
        Cobblecart::LevelManager* kept = PointerTesting::KeepLevelOpen(*s_Harness, s_Level);
        ASSERT_NE(nullptr, kept);
        if (kept != s_Level)
        {
            s_Level = kept;
            ASSERT_TRUE(s_Harness->Frames(3));
        }
        ReadFrame();
    }

    void ReadFrame()
    {
        GameObject* eye = FindRoot(Level::kCamera);
        ASSERT_NE(nullptr, eye);
        m_Camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, m_Camera);
        m_Frame = plat::LastPresentedFrame();
        ASSERT_FALSE(m_Frame.Empty());
    }

    bool OnScreen(float x, float y) const
    {
        const Vector3f screen = m_Camera->WorldToScreenPoint(Vector3f(x, y, 0.0f));
        return screen.x >= 0.0f && screen.x < float(m_Frame.width) && screen.y >= 0.0f && screen.y < float(m_Frame.height);
    }

    // The frame's colour where the world point is seen.
    Rgb At(float x, float y, float z = 0.0f) const
    {
        const Vector3f screen = m_Camera->WorldToScreenPoint(Vector3f(x, y, z));
        const int column = int(std::floor(screen.x));
        const int row = int(m_Frame.height) - 1 - int(std::floor(screen.y));
        EXPECT_TRUE(column >= 0 && column < int(m_Frame.width) && row >= 0 && row < int(m_Frame.height)) << x << ", " << y;
        return Unpack(m_Frame.Pixel(uint32_t(std::clamp(column, 0, int(m_Frame.width) - 1)), uint32_t(std::clamp(row, 0, int(m_Frame.height) - 1))));
    }

    static std::unique_ptr<PlayerBundle> s_Bundle;
    static std::unique_ptr<plat::testing::LifecycleHarness> s_Harness;
    inline static Cobblecart::LevelManager* s_Level = nullptr;
    const Camera* m_Camera = nullptr;
    plat::CapturedFrame m_Frame;
};

std::unique_ptr<PlayerBundle> GameLookStartup::s_Bundle;
std::unique_ptr<plat::testing::LifecycleHarness> GameLookStartup::s_Harness;

// Down the view's middle column, clear of the clouds: deep blue at the top, paler and lighter
// towards the horizon, each as the sky's gradient has it there.
TEST_F(GameLookStartup, TheSkyIsAGradientFromItsZenithDownToTheHaze)
{
    const float centreX = Level::kViewCenter[0];
    const float top = Level::kViewCenter[1] + Level::kViewHalfHeight - 0.05f;
    const float low = 3.5f;
    const Rgb high = At(centreX, top, Art::kSkyDepth);
    const Rgb lower = At(centreX, low, Art::kSkyDepth);
    EXPECT_GT(lower.Luma(), high.Luma() + 30.0f);
    EXPECT_GT(lower.r, high.r + 40.0f);
    EXPECT_GT(high.b, high.r + 60.0f);
    // The gradient's colour at each height: the sky spans its size around the view's centre,
    // the haze at its horizon.
    const float bottom = Level::kViewCenter[1] - Art::kSkySize[1] * 0.5f;
    const float horizon = Level::kViewCenter[1] - Art::kHorizonBelowCentre;
    const float skyTop = Level::kViewCenter[1] + Art::kSkySize[1] * 0.5f;
    const auto expected = [&](float y) { return Mix(FromBytes(Art::kSkyHaze), FromBytes(Art::kSkyZenith), (y - horizon) / (skyTop - horizon)); };
    EXPECT_TRUE(Near(expected(top), high, 8.0f));
    EXPECT_TRUE(Near(expected(low), lower, 8.0f));
    EXPECT_LT(bottom, horizon);
}

// Just under the ground's top the grass edge's colour, above it no grass, and deep down earth.
TEST_F(GameLookStartup, TheGroundShowsItsGrassEdgeAtItsTop)
{
    const float x = Level::kViewCenter[0];
    const float surface = Level::kGroundCenter[1] + Level::kGroundSize[1] * 0.5f;
    const Rgb edge = At(x, surface - 0.02f);
    EXPECT_TRUE(Near(FromBytes(Art::kGrassEdge), edge, 24.0f));
    const Rgb above = At(x, surface + 0.25f);
    EXPECT_FALSE(Near(FromBytes(Art::kGrassEdge), above, 24.0f));
    const Rgb earth = At(x, surface - 1.5f);
    EXPECT_GT(earth.r, earth.g + 20.0f);
    EXPECT_GT(earth.g, earth.b);
    EXPECT_LT(earth.Luma(), edge.Luma() - 40.0f);
}

// A frame box of the machine: across its left edge the outline is much darker than the body
// inside it; the parts stand in front of the ground's and the sky's pictures.
TEST_F(GameLookStartup, APartIsAnOutlinedPictureDarkerAtItsEdge)
{
    Cobblecart::LevelManager* level = LevelScript();
    ASSERT_NE(nullptr, level);
    Cobblecart::BasePart* box = level->get_Contraption()->FindPartAt(0, 1);
    ASSERT_NE(nullptr, box);
    const ZizavEngine::Vector3 at = box->Position();
    const Rgb fill = At(at.x - 0.36f, at.y);
    float darkest = 1e9f;
    for (float dx = -0.47f; dx <= -0.4f; dx += 0.005f)
        darkest = std::min(darkest, At(at.x + dx, at.y).Luma());
    EXPECT_LT(darkest, fill.Luma() - 60.0f);
    // The body is the part's wood, not the sky or the ground behind it.
    EXPECT_GT(fill.r, fill.b + 40.0f);
    EXPECT_FALSE(Near(FromBytes(Art::kGrassEdge), fill, 40.0f));
}

// The tray's first slot shows its part's picture as the machine's part of that type shows it,
// drawn larger by the tray's item scale: the slots stand in front of the tray's panel, their
// backing behind them.
TEST_F(GameLookStartup, TheTraySlotsShowTheirPartsInFrontOfThePanel)
{
    Cobblecart::LevelManager* level = LevelScript();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Manifest::PartTypes::kFrameBox, Level::kTrayTypes[0]);
    const ZizavEngine::Vector3 placed = level->get_Contraption()->FindPartAt(0, 1)->Position();
    const int count = static_cast<int>(std::size(Level::kTrayTypes));
    const float slot[3] = {Level::TraySlotX(0, count), Level::kTrayOrigin[1], Level::kTrayOrigin[2]};
    const float scale = Level::kTrayItemScale;
    // Points of the box's face clear of its brace (the machine's box may stand turned).
    for (float dx : {0.1f, 0.2f})
        for (float dy : {-0.2f, -0.1f})
            EXPECT_TRUE(Near(At(placed.x + dx, placed.y + dy), At(slot[0] + dx * scale, slot[1] + dy * scale, slot[2]), 10.0f)) << dx << ", " << dy;
    // Between two slots the backing's edge, apart from the panel's wood.
    const float spacing = Level::TraySlotX(1, count) - Level::TraySlotX(0, count);
    const Rgb between = At(slot[0] + spacing * 0.5f, slot[1], slot[2]);
    const Rgb backing = At(slot[0] + (Art::kTraySlotSize * 0.5f - 0.12f) * scale, slot[1] + 0.5f * scale, slot[2]);
    EXPECT_GT(std::fabs(between.Luma() - backing.Luma()), 30.0f);
}

// The run button's label stands on the tray's panel, clear of its rim, and below the button.
TEST_F(GameLookStartup, TheRunLabelStandsInsideTheTraysPanelBelowItsButton)
{
    auto boundsOf = [](const char* name) {
        ZizavEngine::GameObject* object = ZizavEngine::GameObject::Find(System::String::New(name));
        auto* renderer = object != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object) : nullptr;
        EXPECT_NE(nullptr, renderer) << name;
        return renderer != nullptr ? renderer->get_bounds() : ZizavEngine::Bounds {};
    };
    const ZizavEngine::Bounds label = boundsOf(Level::kRunButtonLabel);
    const ZizavEngine::Bounds panel = boundsOf(Art::kTrayPanel);
    ASSERT_GT(label.m_Extents.y, 0.05f);
    // The panel's rim is drawn inside its picture's edge: the label keeps a tenth of a unit from it.
    EXPECT_GT(label.m_Center.y - label.m_Extents.y, panel.m_Center.y - panel.m_Extents.y + 0.1f);
    EXPECT_LT(label.m_Center.x + label.m_Extents.x, panel.m_Center.x + panel.m_Extents.x - 0.1f);
    EXPECT_LT(label.m_Center.y + label.m_Extents.y, Level::kRunButton[1]);
}

// Every level of the episode, each built in the level scene from its record: the sky and the
// grass edge along its own ground's top, and each stone block the level places drawn as stone,
// not as the sky or the grass behind it.
TEST_F(GameLookStartup, EveryLevelOfTheEpisodeShowsItsSkyGrassAndStoneBlocks)
{
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(s_Harness->Step([&] { flow->EnterEpisode(0); }));
    int blocks = 0;
    for (int index = 0; index < flow->get_LevelCount(); ++index)
    {
        Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
        bool asked = false;
        ASSERT_TRUE(s_Harness->Step([&] { asked = flow->LoadLevel(index); }));
        ASSERT_TRUE(asked) << index;
        Cobblecart::LevelManager* level = nullptr;
        // Built, and the loading screen gone from in front of it.
        for (int frame = 0; frame < 3000 && level == nullptr; ++frame)
        {
            Cobblecart::LevelManager* current = Cobblecart::LevelManager::Current();
            // A player's tap skips the level's intro once the loading screen is gone.
            if (current != nullptr && current != before && current->get_Contraption() != nullptr && !Cobblecart::LoadingScreen::get_IsLoading())
            {
                ASSERT_TRUE(PointerTesting::SkipIntro(*s_Harness, current));
            }
            if (current != nullptr && current != before && current->get_GameState() == Cobblecart::GameState::Building && !Cobblecart::LoadingScreen::get_IsLoading())
                level = current;
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.0002);
        }
        ASSERT_NE(nullptr, level) << index;
        ASSERT_TRUE(s_Harness->Frames(3));
        ReadFrame();
        const std::string name = Cobblecart::LevelSetup::Of(level)->GetLevelName()->ToUtf8();
        SCOPED_TRACE(name);
        const float x = Level::kViewCenter[0];
        const float surface = Cobblecart::LevelSceneLayout::Of(level)->groundCenter.y + Cobblecart::LevelSceneLayout::Of(level)->groundSize.y * 0.5f;
        EXPECT_TRUE(Near(FromBytes(Art::kGrassEdge), At(x, surface - 0.02f), 24.0f));
        const Rgb high = At(x, Level::kViewCenter[1] + Level::kViewHalfHeight - 0.05f, Art::kSkyDepth);
        EXPECT_GT(high.b, high.r + 60.0f);
        ZizavEngine::GameObject* scenery = Cobblecart::LevelSetup::Of(level)->GetScenery();
        ASSERT_NE(nullptr, scenery);
        for (Transform* child : static_cast<GameObject*>(scenery->GetCachedPtr())->GetTransform().GetChildrenInternal())
            for (Transform* block : child->GetChildrenInternal())
            {
                if (std::string(block->GetGameObject().GetName()).find("Bump") == std::string::npos)
                    continue;
                const Vector3f at = block->GetPosition();
                // Blocks further along the level are out of the build screen's view.
                if (!OnScreen(at.x, at.y))
                    continue;
                const Rgb stone = At(at.x, at.y);
                EXPECT_LT(std::fabs(stone.r - stone.b), 40.0f) << at.x;
                EXPECT_LT(std::fabs(stone.g - stone.b), 40.0f) << at.x;
                EXPECT_GT(stone.Luma(), 70.0f) << at.x;
                EXPECT_FALSE(Near(FromBytes(Art::kGrassEdge), stone, 40.0f)) << at.x;
                ++blocks;
            }
    }
    // The episode's levels hold blocks in view of their build screens: some were seen.
    EXPECT_GE(blocks, 3);
}
}
}
