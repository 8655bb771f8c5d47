// The player on the default data set with a GUI object of the test drawing a style in each
// display repaint: the presented frame shows the style's nine-sliced background, its states and
// its padded, aligned text, scaled by the GUI matrix. Runs in a process of its own (the engine
// starts once).
#include "Classes/PlayerBootTesting.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUITextureClip.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace imgui_startup_tests
{
namespace
{
using frameprobe::NearPixel;
using frameprobe::PixelHex;

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kWhite = 0xFFFFFFFFu;

ColorRGBA32 Unpack(uint32_t pixel)
{
    return ColorRGBA32(uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
}

// 16 by 16 pixels: a 4-pixel frame of one colour round a centre of another.
Texture2D* MakeFramed(uint32_t frame, uint32_t centre)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->InitTexture(16, 16, 4, 0, 1, -1, nullptr, 2);
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(Unpack(x < 4 || x >= 12 || y < 4 || y >= 12 ? frame : centre));
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    return texture;
}

// What the test's GUI object draws in the repaint.
struct Scene
{
    ::GUIStyle style;
    IMGUI::GUIContent content;
    Rectf rect {40, 40, 120, 60};
    bool hover = false, active = false, on = false, focus = false;
    // The GUI matrix's scale, 1 none, and its turn in radians about the point (150, 0).
    float scale = 1.0f;
    float turn = 0.0f;
    ColorRGBAf tint {1.0f, 1.0f, 1.0f, 1.0f};
    // The device's projection and view the latest repaint's clip loaded, and the drawing's
    // matrix from the clip's coordinates to the screen.
    Matrix4x4f loadedProjection, loadedView, drawingMatrix;
    // The glyphs' pixels per unit of the content's text in the latest repaint.
    float textPixelsPerUnit = 0.0f;
    // A clip pushed round the drawing; zero width none.
    Rectf clip {0, 0, 0, 0};
    ControlIDList ids;
} s_Scene;

PlayerLoopDisplayCallback s_Repaint = nullptr;

int DrawScene(void*, int, int, int displayIndex)
{
    IMGUI::DisplayGUIState& state = IMGUI::GetIMGUIModule()->GetDisplayState(displayIndex);
    IMGUI::BeginOnGUI(state.clip, *state.currentEvent);
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = matrix.Get(1, 1) = s_Scene.scale * std::cos(s_Scene.turn);
    matrix.Get(1, 0) = s_Scene.scale * std::sin(s_Scene.turn);
    matrix.Get(0, 1) = -matrix.Get(1, 0);
    if (s_Scene.turn != 0.0f)
        matrix.Get(0, 3) = 150.0f;
    IMGUI::SetGUIMatrix(state.clip, *state.currentEvent, matrix);
    Vector2f scroll(0, 0);
    if (s_Scene.clip.width > 0)
        IMGUI::PushClip(state.clip, *state.currentEvent, s_Scene.clip, scroll, Vector2f(0, 0), false);
    IMGUI::BeginGUIPass(state, s_Scene.ids);
    if (state.currentEvent->type == InputEventRecord::kRepaint)
    {
        s_Scene.loadedProjection = GetGfxDevice().GetProjectionMatrix();
        s_Scene.loadedView = GetGfxDevice().GetViewMatrix();
        s_Scene.drawingMatrix = IMGUI::ClipDrawingMatrix(state.clip);
    }
    state.passState.color = s_Scene.tint;
    if (state.currentEvent->type == InputEventRecord::kRepaint)
    {
        IMGUI::Draw(state, s_Scene.style, s_Scene.rect, s_Scene.content, s_Scene.hover, s_Scene.active, s_Scene.on, s_Scene.focus);
        if (TextRendering::CachedTextMesh* text = IMGUI::GetTextMesh(s_Scene.style, s_Scene.rect, s_Scene.content, ColorRGBAf(0, 0, 0, 1)))
            s_Scene.textPixelsPerUnit = text->pixelsPerUnit;
    }
    IMGUI::EndGUIPass(state);
    if (s_Scene.clip.width > 0)
        IMGUI::PopClip(state.clip, *state.currentEvent);
    IMGUI::EndOnGUI(state.clip, *state.currentEvent);
    return 0;
}

// The player's repaint, then the test's object over it.
void RepaintWithScene(int displayIndex)
{
    if (s_Repaint != nullptr)
        s_Repaint(displayIndex);
    InputEventRecord repaint(displayIndex);
    repaint.type = InputEventRecord::kRepaint;
    IMGUI::GetIMGUIModule()->DoGUIEventForObjects(repaint, false, {{nullptr, 0, &DrawScene, nullptr, nullptr}});
}

// The presented frame's pixel at a GUI pixel (top-left origin).
uint32_t GUIPixel(float x, float y)
{
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    if (frame.Empty() || screen == nullptr)
        return 0;
    const auto px = uint32_t(x * float(frame.width) / float(screen->GetWidth()));
    const auto py = uint32_t(y * float(frame.height) / float(screen->GetHeight()));
    return frame.Pixel(px, py);
}

// The box of dark pixels of the GUI rectangle, for the failure messages.
std::string DarkBox(const Rectf& r)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1, y1 = -1;
    for (float y = r.y; y < r.GetYMax(); y += 1.0f)
        for (float x = r.x; x < r.GetXMax(); x += 1.0f)
        {
            const uint32_t p = GUIPixel(x, y);
            if ((p >> 24) < 64 && ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    return "dark from (" + std::to_string(int(x0)) + ", " + std::to_string(int(y0)) + ") to (" + std::to_string(int(x1)) + ", " + std::to_string(int(y1)) + ")";
}

// Whether any pixel of the GUI rectangle is dark (text drawn in black).
bool AnyDark(const Rectf& r)
{
    for (float y = r.y; y < r.GetYMax(); y += 1.0f)
        for (float x = r.x; x < r.GetXMax(); x += 1.0f)
        {
            const uint32_t p = GUIPixel(x, y);
            if ((p >> 24) < 64 && ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64)
                return true;
        }
    return false;
}

TEST(IMGUIStartup, AStyleDrawsItsNineSlicedBackgroundItsStatesAndItsPaddedAlignedText)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_NE(nullptr, IMGUI::GetIMGUIModule());
        ASSERT_TRUE(harness.Step([&] {
            ::GUIStyle& style = s_Scene.style;
            style.m_Normal.m_Background.instanceID = MakeFramed(kRed, kWhite)->GetInstanceID();
            style.m_Hover.m_Background.instanceID = MakeFramed(kRed, kGreen)->GetInstanceID();
            style.m_OnNormal.m_Background.instanceID = MakeFramed(kRed, kBlue)->GetInstanceID();
            style.m_Border = {4, 4, 4, 4};
            s_Repaint = gPlayerLoopCallbacks.guiRenderDisplay;
            gPlayerLoopCallbacks.guiRenderDisplay = &RepaintWithScene;
        }));
        ASSERT_TRUE(harness.Frames(2));
        const Rectf& r = s_Scene.rect;
        // The frame keeps its 4 pixels however wide the rectangle (stretched it would be 30 wide and
        // 15 high): 12 pixels in is the centre.
        EXPECT_TRUE(NearPixel(kRed, GUIPixel(r.x + 1, r.y + 1), 8, false)) << PixelHex(GUIPixel(r.x + 1, r.y + 1));
        EXPECT_TRUE(NearPixel(kRed, GUIPixel(r.GetXMax() - 2, r.GetYMax() - 2), 8, false)) << PixelHex(GUIPixel(r.GetXMax() - 2, r.GetYMax() - 2));
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(r.x + 12, r.y + 12), 8, false)) << PixelHex(GUIPixel(r.x + 12, r.y + 12));
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(r.x + 60, r.y + 30), 8, false)) << PixelHex(GUIPixel(r.x + 60, r.y + 30));
        EXPECT_FALSE(NearPixel(kRed, GUIPixel(r.x - 3, r.y + 30), 8, false)) << "nothing outside";

        struct StateCase
        {
            bool hover, active, on;
            uint32_t centre;
        };
        // Hover has a background; press has none and keeps hover's; on takes its own.
        for (const StateCase& c : {StateCase {true, false, false, kGreen}, StateCase {true, true, false, kGreen}, StateCase {false, false, true, kBlue},
                 StateCase {false, false, false, kWhite}})
        {
            s_Scene.hover = c.hover;
            s_Scene.active = c.active;
            s_Scene.on = c.on;
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(NearPixel(c.centre, GUIPixel(r.x + 60, r.y + 30), 8, false))
                << "hover " << c.hover << " active " << c.active << " on " << c.on << ": " << PixelHex(GUIPixel(r.x + 60, r.y + 30));
        }

        // A black letter, upper-left inside a padding of 20: none left of the padding, some right of
        // it at the top, none at the lower right; lower-right alignment turns that round.
        s_Scene.content.text = {'M'};
        s_Scene.style.m_Padding = {20, 4, 4, 4};
        s_Scene.style.m_Alignment = 0;
        ASSERT_TRUE(harness.Frames(2));
        const Rectf upperLeft(r.x + 20, r.y + 4, 40, 36), lowerRight(r.x + 84, r.y + 20, 72, 36), padding(r.x + 5, r.y + 5, 14, 50);
        EXPECT_TRUE(AnyDark(upperLeft)) << DarkBox(r);
        EXPECT_FALSE(AnyDark(lowerRight)) << DarkBox(r);
        EXPECT_FALSE(AnyDark(padding)) << DarkBox(r);
        s_Scene.style.m_Alignment = 8;
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_FALSE(AnyDark(upperLeft)) << DarkBox(r);
        EXPECT_TRUE(AnyDark(lowerRight)) << DarkBox(r);

        // Text wider than the content: clipped it stops at the right padding's edge, unclipped
        // it runs past the rectangle.
        s_Scene.content.text = std::vector<uint16_t>(10, 'M');
        s_Scene.style.m_Alignment = 0;
        const Rectf past(r.GetXMax() - 3, r.y + 4, 40, 36);
        for (int clipping : {1, 0})
        {
            s_Scene.style.m_TextClipping = clipping;
            ASSERT_TRUE(harness.Frames(2));
            EXPECT_TRUE(AnyDark(upperLeft)) << "clipping " << clipping;
            EXPECT_EQ(clipping == 0, AnyDark(past)) << "clipping " << clipping << ": " << DarkBox(Rectf(r.x, r.y, 300, 60));
        }

        // The GUI colour tints the background: white through (1, 0, 0, 0.5) is half-transparent
        // red.
        s_Scene.content.text.clear();
        const uint32_t behind = GUIPixel(r.x + 60, r.y + 30);
        s_Scene.tint = ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f);
        ASSERT_TRUE(harness.Frames(2));
        const uint32_t tinted = GUIPixel(r.x + 60, r.y + 30);
        EXPECT_GE(int(tinted >> 24), 124) << PixelHex(tinted);
        EXPECT_LE(int((tinted >> 16) & 0xFF), 131) << PixelHex(tinted);
        EXPECT_LE(int((tinted >> 8) & 0xFF), 131) << PixelHex(tinted);
        EXPECT_NE(behind, tinted);
        s_Scene.tint = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);

        // The GUI matrix scales the drawing: twice as large, frame and all.
        s_Scene.content.text.clear();
        s_Scene.scale = 2.0f;
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(2 * r.x + 150, 2 * r.y + 60), 8, false)) << PixelHex(GUIPixel(2 * r.x + 150, 2 * r.y + 60));
        EXPECT_TRUE(NearPixel(kRed, GUIPixel(2 * r.x + 6, 2 * r.y + 60), 8, false)) << PixelHex(GUIPixel(2 * r.x + 6, 2 * r.y + 60));
        EXPECT_FALSE(NearPixel(kRed, GUIPixel(r.x + 2, r.y + 30), 8, false)) << "nothing where it stood unscaled";
        s_Scene.content.text = {'M'};
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_FLOAT_EQ(2.0f, s_Scene.textPixelsPerUnit) << "the glyphs are made at the drawn size";
        s_Scene.content.text.clear();

        // A clip ending halfway across: drawn inside it only; the next clip moves the drawing by
        // its corner.
        s_Scene.scale = 1.0f;
        s_Scene.clip = Rectf(0, 0, r.x + 60, 1000);
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(r.x + 30, r.y + 30), 8, false)) << PixelHex(GUIPixel(r.x + 30, r.y + 30));
        EXPECT_FALSE(NearPixel(kWhite, GUIPixel(r.x + 90, r.y + 30), 8, false)) << PixelHex(GUIPixel(r.x + 90, r.y + 30));
        EXPECT_FALSE(NearPixel(kRed, GUIPixel(r.GetXMax() - 2, r.y + 30), 8, false)) << "the right frame is cut";
        s_Scene.clip = Rectf(100, 10, 400, 400);
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_TRUE(NearPixel(kRed, GUIPixel(100 + r.x + 1, 10 + r.y + 30), 8, false)) << PixelHex(GUIPixel(100 + r.x + 1, 10 + r.y + 30));
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(100 + r.x + 60, 10 + r.y + 30), 8, false)) << PixelHex(GUIPixel(100 + r.x + 60, 10 + r.y + 30));

        // Under a matrix turned by 45 degrees the clip cuts along its own turned edge: the
        // style's centre at (70, 70) lies inside the clip, at (130, 70) past its right edge,
        // though well inside the clip's box on the screen.
        ASSERT_NE(IMGUI::GetGUIClipMaterial(), nullptr) << "the data set's clip shaders";
        ASSERT_NE(IMGUI::GetGUIClipTextMaterial(), nullptr);
        s_Scene.turn = 0.785398163f;
        s_Scene.clip = Rectf(0, 0, r.x + 60, 1000);
        const auto onScreen = [](float x, float y) { return Vector2f(150.0f + 0.70710678f * (x - y), 0.70710678f * (x + y)); };
        ASSERT_TRUE(harness.Frames(2));
        const Vector2f inside = onScreen(70, 70), beyond = onScreen(130, 70);
        EXPECT_TRUE(NearPixel(kWhite, GUIPixel(inside.x, inside.y), 8, false)) << PixelHex(GUIPixel(inside.x, inside.y));
        EXPECT_FALSE(NearPixel(kWhite, GUIPixel(beyond.x, beyond.y), 8, false)) << PixelHex(GUIPixel(beyond.x, beyond.y));
        // The clip loaded into the device takes the clip's points where the drawing puts them on
        // the screen (top-left origin, y down).
        {
            ScreenManager& screen = GetScreenManager();
            const float w = float(screen.GetWidth()), h = float(screen.GetHeight());
            for (const Vector3f& local : {Vector3f(0, 0, 0), Vector3f(70, 70, 0), Vector3f(130, 20, 0)})
            {
                const Vector3f at = s_Scene.drawingMatrix.MultiplyPoint3(local);
                const Vector3f ndc = (s_Scene.loadedProjection * s_Scene.loadedView).MultiplyPoint3(local);
                EXPECT_NEAR(2.0f * at.x / w - 1.0f, ndc.x, 1e-4f) << local.x << ", " << local.y;
                EXPECT_NEAR(1.0f - 2.0f * at.y / h, ndc.y, 1e-4f) << local.x << ", " << local.y;
            }
        }
        s_Scene.turn = 0.0f;
        s_Scene.clip = Rectf(0, 0, 0, 0);

        gPlayerLoopCallbacks.guiRenderDisplay = s_Repaint;
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
