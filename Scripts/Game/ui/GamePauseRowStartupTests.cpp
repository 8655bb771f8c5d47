// The level's pause dialog on the player and the default data set: its button row carries a
// child layout, which centres the buttons the pause shows (three paused from building, four
// paused from a run), and its texts stand out from what is drawn around them. Runs in a process
// of its own.
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/ItemsMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace game_pause_row_startup_tests
{
namespace
{
namespace Screens = Manifest::Screens;
using namespace PointerTesting;
using Cobblecart::IsAlive;

class GamePauseRowStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-pauserow-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};

// The local x of each shown button of the pause, in the pause's order (inactive ones left out).
std::vector<float> ShownXs(Cobblecart::PauseScreen* pause)
{
    std::vector<float> xs;
    for (std::int32_t i = 0; i < pause->buttons->Length(); ++i)
        if (ZizavEngine::GameObject* button = (*pause->buttons)[i]; IsAlive(button) && button->get_activeSelf())
            xs.push_back(button->get_transform()->get_localPosition().x);
    return xs;
}

// The level's pause screen, its intro skipped.
Cobblecart::PauseScreen* OpenLevelsPause(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager*& level)
{
    level = OpenLevelScene(harness, [] {});
    if (level == nullptr || !SkipIntro(harness, level) || !harness.Frames(1))
        return nullptr;
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ZizavEngine::Transform* root = eye != nullptr ? eye->get_transform()->Find(System::String::New(Manifest::LevelOverlay::kRoot)) : nullptr;
    auto* screens = root != nullptr ? Cobblecart::GetComponentOf<Cobblecart::GameStateScreens>(root->get_gameObject()) : nullptr;
    return screens != nullptr ? screens->get_Screen4() : nullptr;
}

// The relative luminance of a colour of 0..1 channels, and the contrast ratio of two.
double Luminance(double r, double g, double b)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(GamePauseRowStartup, ThePauseRowsLayoutCentresTheButtonsThePauseShows)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::PauseScreen* pause = OpenLevelsPause(*s_Harness, level);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, pause);
    ASSERT_NE(nullptr, pause->buttons);
    ASSERT_EQ(4, pause->buttons->Length());
    ZizavEngine::Transform* row = (*pause->buttons)[0]->get_transform()->get_parent();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(Screens::kPauseButtonRow, Utf8(row->get_gameObject()->get_name()));
    auto* layout = Cobblecart::GetComponentOf<Cobblecart::ChildLayout>(row->get_gameObject());
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(Screens::kPauseButtonRowDirection, layout->direction);
    EXPECT_FLOAT_EQ(Screens::kPauseButtonSpacing, layout->spacing);
    ASSERT_NE(nullptr, layout->items);
    ASSERT_EQ(4, layout->items->Length());
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*pause->buttons)[i], (*layout->items)[i]) << i;

    // Paused while building, then from a run of the level's machine: the buttons the pause
    // shows stand centred at the row's spacing (no building button while building).
    const float s = Screens::kPauseButtonSpacing;
    const struct
    {
        std::int32_t state;
        std::vector<float> xs;
    } cases[] = {
        {Cobblecart::GameState::PausedWhileBuilding, {-s, 0.0f, s}},
        {Cobblecart::GameState::PausedWhileRunning, {-1.5f * s, -0.5f * s, 0.5f * s, 1.5f * s}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        if (c.state == Cobblecart::GameState::PausedWhileRunning)
        {
            bool started = false;
            ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
            ASSERT_TRUE(started);
            ASSERT_TRUE(s_Harness->Frames(2));
            ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
        }
        ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(c.state); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ASSERT_EQ(c.state, level->get_GameState());
        ASSERT_TRUE(IsAlive(pause->dialog));
        EXPECT_TRUE(pause->dialog->get_IsOpen());
        const std::vector<float> xs = ShownXs(pause);
        ASSERT_EQ(c.xs.size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(c.xs[i], xs[i], 1e-4f) << i;
        ASSERT_TRUE(s_Harness->Step([&] { pause->dialog->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(2));
    }
}

// Paused while building: every text of the dialog (its title, its words, the buttons' names, the
// level's name) stands out from the panel drawn beside it by at least three to one, as light
// text on the slate panel and banner does (light text on the cream plate did not).
TEST_F(GamePauseRowStartup, ThePauseDialogsTextsStandOutFromThePanelBesideThem)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::PauseScreen* pause = OpenLevelsPause(*s_Harness, level);
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, pause);
    const bool captured = plat::IsPresentCaptureEnabled();
    plat::SetPresentCapture(true);
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::PausedWhileBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(40));
    ASSERT_TRUE(IsAlive(pause->dialog));
    ASSERT_TRUE(pause->dialog->get_IsOpen());
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    plat::SetPresentCapture(captured);
    ASSERT_FALSE(frame.Empty());

    auto* cameras = plat::do2rur::NewArray<ZizavEngine::Camera*>(16);
    const std::int32_t cameraCount = ZizavEngine::Camera::GetAllCameras(cameras);
    plat::do2rur::Array<ZizavEngine::Object*>* texts = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>());
    ASSERT_NE(nullptr, texts);
    std::ostringstream faint;
    int checked = 0;
    for (std::int32_t i = 0; i < texts->Length(); ++i)
    {
        auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
        if (!IsAlive(mesh) || !mesh->get_gameObject()->get_activeInHierarchy() || !mesh->get_transform()->IsChildOf(pause->dialog->get_transform()))
            continue;
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mesh->get_gameObject());
        if (renderer == nullptr || !renderer->get_enabled() || mesh->get_text() == nullptr || Utf8(mesh->get_text()).find_first_not_of(" \n") == std::string::npos)
            continue;
        ZizavEngine::Camera* camera = nullptr;
        for (std::int32_t c = 0; c < cameraCount && camera == nullptr; ++c)
            if (ZizavEngine::Camera* candidate = (*cameras)[c]; IsAlive(candidate) && candidate->get_isActiveAndEnabled() && (candidate->get_cullingMask() & (1 << mesh->get_gameObject()->get_layer())) != 0)
                camera = candidate;
        ASSERT_NE(nullptr, camera) << Utf8(mesh->get_text());
        const ZizavEngine::Bounds bounds = renderer->get_bounds();
        const ZizavEngine::Vector3 low = camera->WorldToScreenPoint(bounds.get_min());
        const ZizavEngine::Vector3 high = camera->WorldToScreenPoint(bounds.get_max());
        const ZizavEngine::Color colour = mesh->get_color();
        const double text = Luminance(colour.r, colour.g, colour.b);
        // The panel just left and right of the text, half way up it.
        const float y = float(frame.height) - 1.0f - 0.5f * (low.y + high.y);
        for (const float x : {std::min(low.x, high.x) - 6.0f, std::max(low.x, high.x) + 6.0f})
        {
            ASSERT_TRUE(x >= 0.0f && y >= 0.0f && x < float(frame.width) && y < float(frame.height)) << Utf8(mesh->get_text());
            const std::uint32_t pixel = frame.Pixel(std::uint32_t(x), std::uint32_t(y));
            const double panel = Luminance(((pixel >> 24) & 0xff) / 255.0, ((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0);
            if (Contrast(text, panel) < 3.0)
                faint << "  \"" << Utf8(mesh->get_text()) << "\" at " << x << "," << y << ": " << Contrast(text, panel) << " to one on " << std::hex << pixel << std::dec << "\n";
        }
        ++checked;
    }
    // The title, the words, the three buttons' names and the level's name.
    EXPECT_GE(checked, 5);
    EXPECT_TRUE(faint.str().empty()) << faint.str();
    ASSERT_TRUE(s_Harness->Step([&] { pause->dialog->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(2));
}
}
}
