/*
 * Boots the player once for a whole suite and gives each test the controls board, active, with
 * helpers to find its objects, press on it and read back pixels. The suite set-up creates the
 * bundle, then the harness, and records whether the boot succeeded; the per-test set-up checks
 * that flag before it touches the harness. Scene access goes through a harness step, and frames
 * run afterwards so that components can react. The event callbacks write to globals shared by the
 * tests in the process, and the board is shared as well, so whatever a test changes stays changed
 * for the next one.
 */
#pragma once

// The booted canvas board's controls as their tests reach them: the board found and shown for each
// test, fingers at canvas points, frames captured. The engine starts once per process.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/UIControls.h"
#include "Modules/UI/Canvas.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/Button.h"
#include "Scripts/Engine/UI/CanvasScaler.h"
#include "Scripts/Engine/UI/controls/Dropdown.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/Mask.h"
#include "Scripts/Engine/UI/controls/ScrollRect.h"
#include "Scripts/Engine/UI/controls/Scrollbar.h"
#include "Scripts/Engine/UI/controls/Slider.h"
#include "Scripts/Engine/UI/controls/Toggle.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/LayoutGroups.h"
#include "Scripts/Engine/UI/LayoutSystem.h"
#include "Scripts/Engine/UI/SizeFitters.h"
#include "Scripts/Engine/UI/Text.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ui_controls_startup_tests
{
namespace
{
namespace C = Manifest::UIControls;
using ZizavEngine::RectTransform;
using ZizavEngine::TextAnchor;
using ZizavEngine::Vector2;
using namespace ZizavEngine::UI;

// Searches depth first and in child order, so the first of several objects with the same name
// wins. The root's own name is not compared.
GameObject* Find(GameObject& root, const char* name)
{
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i)
    {
        GameObject& child = t.GetChild(i).GetGameObject();
        if (std::strcmp(child.GetName(), name) == 0)
            return &child;
        if (GameObject* below = Find(child, name))
            return below;
    }
    return nullptr;
}

template<class T>
T* ScriptComponent(GameObject& object)
{
    // The native object is reached through its script wrapper. Null means either no wrapper or no
    // such component, and the caller can't tell which.
    auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
    return wrapper != nullptr ? wrapper->GetComponent<T>() : nullptr;
}

RectTransform* RectOf(GameObject& object)
{
    return static_cast<RectTransform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
}

// A child's rectangle measured as the groups place it: from its parent's left and top edges.
struct Placed
{
    float left, top, width, height;
};

Placed PlacedIn(RectTransform* child)
{
    auto* parent = static_cast<RectTransform*>(child->get_parent());
    const ZizavEngine::Rect own = child->get_rect();
    const ZizavEngine::Rect outer = parent->get_rect();
    const ZizavEngine::Vector3 at = child->get_localPosition();
    // Rects are relative to their own pivot with y up, so the top distance is the parent's upper
    // edge minus the child's upper edge. With a parent from -50 to 50 and a child at y 0 from -20
    // to 20, top is 50 - 20 = 30. Rotation and scale are not taken into account.
    return Placed {at.x + own.m_XMin - outer.m_XMin, (outer.m_YMin + outer.m_Height) - (at.y + own.m_YMin + own.m_Height), own.m_Width, own.m_Height};
}

std::string Describe(const Placed& p)
{
    return "(" + std::to_string(p.left) + ", " + std::to_string(p.top) + ", " + std::to_string(p.width) + " x " + std::to_string(p.height) + ")";
}

// The frame's pixel at a canvas point from the screen's centre, y up, as its red channel.
int RedAt(const plat::CapturedFrame& frame, float x, float y)
{
    const int px = int(float(frame.width) * 0.5f + x);
    const int py = int(float(frame.height) * 0.5f + y);
    // The row is flipped because the canvas point counts upwards while the frame is indexed from
    // the other end: at height 600, y 0 gives py 300 and row 299. Red is the top byte of the
    // pixel.
    return int((frame.Pixel(uint32_t(px), uint32_t(int(frame.height) - 1 - py)) >> 24) & 0xFF);
}

int BlueAt(const plat::CapturedFrame& frame, float x, float y)
{
    const int px = int(float(frame.width) * 0.5f + x);
    const int py = int(float(frame.height) * 0.5f + y);
    // Blue is the second lowest byte, hence the shift by 8; the point is converted as for red.
    return int((frame.Pixel(uint32_t(px), uint32_t(int(frame.height) - 1 - py)) >> 8) & 0xFF);
}

// The callbacks are plain functions without a context argument, so what they record lives in
// globals. Nothing here resets them between tests.
int s_Clicks = 0;
void CountClick()
{
    ++s_Clicks;
}

// Both toggles write to one log, which keeps the order of their changes relative to each other.
std::vector<std::string> s_ToggleLog;
void LogToggleA(bool on)
{
    s_ToggleLog.push_back(std::string("A ") + (on ? "on" : "off"));
}
void LogToggleB(bool on)
{
    s_ToggleLog.push_back(std::string("B ") + (on ? "on" : "off"));
}

std::vector<float> s_Values;
void LogValue(float value)
{
    s_Values.push_back(value);
}

std::vector<std::int32_t> s_Choices;
void LogChoice(std::int32_t value)
{
    s_Choices.push_back(value);
}

// The event is built on the current event system, so one must exist when this is called.
ZizavEngine::EventSystems::AxisEventInfo* Move(ZizavEngine::EventSystems::MoveDirection direction)
{
    auto* move = plat::do2rur::New<ZizavEngine::EventSystems::AxisEventInfo>(ZizavEngine::EventSystems::EventSystem::get_current());
    move->set_moveDirection(direction);
    return move;
}

// Layout divides widths into fractions such as 93.333336, so the sides are compared within a
// tolerance. A NaN side makes its comparison false and the match fails.
bool Near(const Placed& want, const Placed& got)
{
    constexpr float kTolerance = 1e-3f;
    return std::abs(want.left - got.left) < kTolerance && std::abs(want.top - got.top) < kTolerance && std::abs(want.width - got.width) < kTolerance &&
           std::abs(want.height - got.height) < kTolerance;
}
}

class UIControlsStartup : public testing::Test
{
protected:
    // The bundle comes first because the harness takes its options from it. A failed boot runs no
    // frames and is only recorded here; SetUp reports it.
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        // The player's output stays on the test's, beside the failures it explains.
        plat::testing::HarnessOptions options = s_Bundle->Options();
        options.captureStdout = false;
        s_Harness = new plat::testing::LifecycleHarness(options);
        s_Booted = BootTestScene(*s_Harness, RegisterScriptModules) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        // The harness goes before the bundle it was started on, the reverse of creation.
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Booted);
        // An assertion inside the lambda leaves only the lambda, but its fatal failure still makes
        // gtest skip the test body. TearDown runs even then, which is why it checks the board for
        // null.
        ASSERT_TRUE(Harness().Step([&] {
            m_Board = frameprobe::FindSceneRoot(C::kBoard);
            ASSERT_NE(nullptr, m_Board);
            m_Board->Activate();
        }));
        // One frame lets the components that were just activated run their first update before the
        // test looks at them.
        ASSERT_TRUE(Harness().Frames(1));
    }
    void TearDown() override
    {
        Harness().Step([&] {
            if (m_Board != nullptr)
                m_Board->SetActive(false);
        });
        Harness().Frames(1);
    }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }
    // The name must exist below the board, whose own name is not searched.
    GameObject& Object(const char* name)
    {
        GameObject* found = Find(*m_Board, name);
        EXPECT_NE(nullptr, found) << name;
        return *found;
    }
    // A finger at a canvas point (from the screen's centre, y up), then frames.
    static bool Finger(plat::ui::TouchPhase phase, float x, float y, int frames = 1)
    {
        const plat::ui::View* view = shell::GameView();
        ScreenManager& screen = GetScreenManager();
        const float sx = float(screen.GetWidth()) * 0.5f + x;
        const float sy = float(screen.GetHeight()) * 0.5f + y;
        // Screen pixels become view points, with y turned to count down from the top. On an 800 x
        // 600 screen shown in a 400 x 300 view, canvas point (100, 50) is pixel (500, 350) and
        // view point (250, 125).
        const plat::ui::Point point {sx / float(screen.GetWidth()) * view->Bounds().size.width, (1.0f - sy / float(screen.GetHeight())) * view->Bounds().size.height};
        return s_Harness->Touches({{3, phase, point}}) && s_Harness->Frames(frames);
    }
    // Press and release fall in different frames, so the input code sees the finger down before it
    // sees it lifted.
    static bool Tap(float x, float y) { return Finger(plat::ui::kTouchPhaseBegan, x, y) && Finger(plat::ui::kTouchPhaseEnded, x, y, 2); }
    plat::CapturedFrame Frame()
    {
        // Changes made in a step show only once they have been drawn, so frames run before the
        // capture is taken.
        EXPECT_TRUE(Harness().Frames(2));
        return plat::LastPresentedFrame();
    }
    RectTransform* Cell(const char* prefix, int index) { return RectOf(Object((std::string(prefix) + std::to_string(index)).c_str())); }

    GameObject* m_Board = nullptr;
    // These belong to the suite, not to a test: gtest makes a new fixture object for each test,
    // while the engine stays up.
    inline static PlayerBundle* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
    inline static bool s_Booted = false;
};
}
