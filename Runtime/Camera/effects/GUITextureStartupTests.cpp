// The player on the default data set with GUI textures over the garage camera's image: the
// camera's GUI layer draws each one's image into the rectangle its transform and inset give,
// its borders stay their size in pixels, scripts set and read its texture, and the screen-space
// texture drawing refuses a missing texture and a pass the material lacks. Runs in a process of
// its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/effects/GUITexture.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gui_texture_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelHex;

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kWhite = 0xFFFFFFFFu;

ColorRGBA32 Unpack(uint32_t pixel)
{
    return ColorRGBA32(uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
}

// 16 by 16 pixels, each the colour the function gives for its column and row (row 0 at the bottom).
template<class Colour>
Texture2D* MakeTexture(Colour colour)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->InitTexture(16, 16, 4, 0, 1, -1, nullptr, 2);
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(Unpack(colour(x, y)));
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    // Clamped: the edge pixels sample their own side of the image only.
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    return texture;
}

// The frame's pixel at a GUI point (x from the left, y from the bottom).
uint32_t At(const plat::CapturedFrame& frame, int x, int y)
{
    return frame.Pixel(uint32_t(x), frame.height - 1 - uint32_t(y));
}

// Screen-space texture draws: both built-in materials exist; a missing texture and a
// pass past the material's are refused with their messages.
static void CheckScreenSpaceDrawsRefuseAMissingTextureAndAPassTooFar(plat::testing::LifecycleHarness& harness, Texture2D* halves)
{
    ASSERT_TRUE(harness.Step([&] {
        Material* rounded = GetGUIRoundedRectMaterial();
        ASSERT_NE(nullptr, rounded);
        EXPECT_STREQ(Manifest::Shaders::kGUIRoundedRect, rounded->GetShader()->GetName());
        ASSERT_NE(nullptr, GetGUITextureMaterial());
        EXPECT_STREQ(Manifest::Shaders::kGUITexture, GetGUITextureShader()->GetName());
        ScopedLogCapture log;
        DrawTexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(128, 128, 128, 128), nullptr, -1);
        DrawTexture(Rectf(0, 0, 10, 10), halves, ColorRGBA32(128, 128, 128, 128), nullptr, 3);
        const std::vector<std::string> errors = log.Errors();
        ASSERT_EQ(2u, errors.size());
        EXPECT_EQ("DrawGUITexture: texture is null", errors[0]);
        EXPECT_EQ(std::string("Invalid pass number (3) for Graphics.DrawTexture. Material=") + GetGUITextureMaterial()->GetName() + ", npasses=1",
            errors[1]);
    }));
}

// Drawn by hand into a 64-pixel render texture under a GUI-space pixel matrix (y down):
// the image with its bottom row at the rectangle's bottom, and the rounded-rectangle
// material cutting the corners off, or keeping only the ring inside a border.
static void CheckDrawsByHandIntoARenderTextureUnderAGUIMatrix(plat::testing::LifecycleHarness& harness, Texture2D* halves)
{
    std::vector<ColorRGBA32> pixels(64 * 64);
    const auto at = [&](int x, int guiY) { return pixels[size_t(63 - guiY) * 64 + size_t(x)]; };
    const auto near = [](const ColorRGBA32& c, uint32_t expected) { return NearPixel(expected, (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | 0xFFu, 8); };
    const auto hex = [](const ColorRGBA32& c) { return PixelHex((uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a); };
    ASSERT_TRUE(harness.Step([&] {
        RenderTextureDesc desc;
        desc.width = desc.height = 64;
        RenderTexture* canvas = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, canvas);
        RenderTexture* before = RenderTexture::GetActive(0);
        GfxDevice& device = GetGfxDevice();
        const Matrix4x4f savedWorld = device.GetWorldMatrix(), savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
        Matrix4x4f gui;
        gui.SetOrtho(0, 64, 64, 0, -1, 100);
        const auto begin = [&] {
            RenderTexture::SetActive(canvas);
            device.SetViewport(RectInt {0, 0, 64, 64});
            device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            device.SetProjectionMatrix(gui);
            device.SetViewMatrix(Matrix4x4f::identity);
            device.SetWorldMatrix(Matrix4x4f::identity);
        };
        const auto readBack = [&] {
            ImageReference image(64, 64, 64 * 4, 4, pixels.data());
            EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
        };
        const ColorRGBA32 grey(128, 128, 128, 128);
        begin();
        DrawTexture(Rectf(8, 8, 32, 16), halves, grey, nullptr, -1);
        readBack();
        EXPECT_TRUE(near(at(16, 22), kBlue)) << hex(at(16, 22));
        EXPECT_TRUE(near(at(16, 10), kGreen)) << hex(at(16, 10));
        EXPECT_TRUE(near(at(4, 16), 0x000000FFu)) << hex(at(4, 16));
        EXPECT_TRUE(near(at(16, 30), 0x000000FFu)) << hex(at(16, 30));

        // A script's ARGB32 texture, a format the OpenGL ES device has no form of: it still
        // shows its own colours, each channel in its place, not black.
        auto* argb = plat::do2rur::New<ZizavEngine::Texture2D>(16, 16, 5, false);
        argb->set_filterMode(0);
        argb->set_wrapMode(1);
        auto* colours = plat::do2rur::NewArray<ZizavEngine::Color>(16 * 16);
        for (int i = 0; i < 16 * 16; ++i)
            (*colours)[i] = i < 16 * 8 ? ZizavEngine::Color {1, 0.5f, 0, 1} : ZizavEngine::Color {0, 0.25f, 1, 1};
        argb->SetPixels(colours);
        argb->Apply();
        auto* argbNative = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(argb)));
        ASSERT_NE(nullptr, argbNative);
        EXPECT_EQ(5, argbNative->GetTextureFormat());
        begin();
        DrawTexture(Rectf(8, 8, 32, 16), argbNative, grey, nullptr, -1);
        readBack();
        EXPECT_TRUE(near(at(16, 22), 0xFF8000FFu)) << hex(at(16, 22));
        EXPECT_TRUE(near(at(16, 10), 0x0040FFFFu)) << hex(at(16, 10));

        Texture2D* white = MakeTexture([](int, int) { return kWhite; });
        const float none[4] = {0, 0, 0, 0}, radii[4] = {20, 20, 20, 20}, ring[4] = {4, 4, 4, 4};
        begin();
        DrawTextureCore(Rectf(0, 0, 64, 64), white, Rectf(0, 0, 1, 1), 0, 0, 0, 0, 1, grey, none, radii, GetGUIRoundedRectMaterial(), -1);
        readBack();
        EXPECT_TRUE(near(at(1, 1), 0x000000FFu)) << hex(at(1, 1));
        EXPECT_TRUE(near(at(62, 62), 0x000000FFu)) << hex(at(62, 62));
        EXPECT_TRUE(near(at(32, 32), kWhite)) << hex(at(32, 32));
        EXPECT_TRUE(near(at(32, 1), kWhite)) << hex(at(32, 1));
        begin();
        DrawTextureCore(Rectf(0, 0, 64, 64), white, Rectf(0, 0, 1, 1), 0, 0, 0, 0, 1, grey, ring, radii, GetGUIRoundedRectMaterial(), -1);
        readBack();
        EXPECT_TRUE(near(at(32, 32), 0x000000FFu)) << hex(at(32, 32));
        EXPECT_TRUE(near(at(1, 32), kWhite)) << hex(at(1, 32));
        EXPECT_TRUE(near(at(1, 1), 0x000000FFu)) << hex(at(1, 1));

        RenderTexture::SetActive(before);
        GetRenderBufferManager().ReleaseTempBuffer(canvas);
        device.SetProjectionMatrix(savedProjection);
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }));
}

TEST(GUITextureStartup, AGUITextureShowsItsImageWhereItsTransformAndInsetPutIt)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);

        GUITexture* element = nullptr;
        Texture2D* halves = nullptr;
        Texture2D* framed = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            ASSERT_NE(nullptr, AddComponent(*eye, TypeOf<GUILayer>()));
            halves = MakeTexture([](int, int y) { return y < 8 ? kBlue : kGreen; });
            framed = MakeTexture([](int x, int y) { return x < 4 || x >= 12 || y < 4 || y >= 12 ? kRed : kWhite; });
            GameObject& holder = CreateGameObjectWithComponents("GUITextureProbe", "Transform", "GUITexture", nullptr);
            element = holder.QueryComponent<GUITexture>();
            ASSERT_NE(nullptr, element);
            holder.GetTransform().SetPosition(Vector3f(0.5f, 0.5f, 0));
            holder.GetTransform().SetLocalScale(Vector3f(0, 0, 1));
            element->SetPixelInset(Rectf(-40, -40, 80, 80));
            element->SetTexture(halves);
        }));
        ASSERT_NE(nullptr, element);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 100u);
        const Rectf rect = element->ComputeScreenRect(Rectf(0, 0, float(frame.width), float(frame.height)));
        const int x0 = int(std::floor(rect.x + 0.5f)), y0 = int(std::floor(rect.y + 0.5f));
        const int cx = x0 + 40, cy = y0 + 40;
        // Half grey at half alpha, doubled by the shader: the image's own colours, opaque; its
        // bottom row at the bottom of the rectangle.
        EXPECT_TRUE(NearPixel(kBlue, At(frame, cx, cy - 20), 4)) << PixelHex(At(frame, cx, cy - 20));
        EXPECT_TRUE(NearPixel(kGreen, At(frame, cx, cy + 20), 4)) << PixelHex(At(frame, cx, cy + 20));
        // The rectangle's left and bottom pixels are inside, the ones before them outside.
        EXPECT_TRUE(NearPixel(kBlue, At(frame, x0, y0), 4)) << PixelHex(At(frame, x0, y0));
        EXPECT_FALSE(NearPixel(kBlue, At(frame, x0 - 1, cy - 20), 40)) << PixelHex(At(frame, x0 - 1, cy - 20));
        EXPECT_FALSE(NearPixel(kGreen, At(frame, cx, y0 + 80), 40)) << PixelHex(At(frame, cx, y0 + 80));

        GUILayer* layer = eye->QueryComponent<GUILayer>();
        ASSERT_NE(nullptr, layer);
        EXPECT_EQ(element, layer->HitTest(Vector3f(float(cx), float(cy), 0)));
        EXPECT_EQ(nullptr, layer->HitTest(Vector3f(float(x0 - 5), float(cy), 0)));

        // Four-pixel borders on a 16-pixel image drawn 80 pixels wide: the frame stays four
        // pixels wide instead of growing to twenty.
        ASSERT_TRUE(harness.Step([&] {
            element->SetTexture(framed);
            element->SetBorders(4, 4, 4, 4);
        }));
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame sliced = plat::LastPresentedFrame();
        EXPECT_TRUE(NearPixel(kRed, At(sliced, x0 + 1, cy), 8)) << PixelHex(At(sliced, x0 + 1, cy));
        EXPECT_TRUE(NearPixel(kRed, At(sliced, cx, y0 + 78), 8)) << PixelHex(At(sliced, cx, y0 + 78));
        EXPECT_TRUE(NearPixel(kWhite, At(sliced, x0 + 10, cy), 8)) << PixelHex(At(sliced, x0 + 10, cy));
        EXPECT_TRUE(NearPixel(kWhite, At(sliced, cx, y0 + 70), 8)) << PixelHex(At(sliced, cx, y0 + 70));
        EXPECT_TRUE(NearPixel(kWhite, At(sliced, cx, cy), 8)) << PixelHex(At(sliced, cx, cy));

        // The script property: read back as the texture's wrapper; null takes the image away.
        auto* script = static_cast<ZizavEngine::GUITexture*>(Scripting::ScriptingWrapperFor(element));
        ASSERT_NE(nullptr, script);
        ASSERT_TRUE(harness.Step([&] {
            auto* halvesScript = static_cast<ZizavEngine::Texture*>(Scripting::ScriptingWrapperFor(halves));
            script->set_texture(halvesScript);
            EXPECT_EQ(halvesScript, script->get_texture());
            element->SetBorders(0, 0, 0, 0);
        }));
        EXPECT_EQ(halves, element->GetTexture());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(NearPixel(kGreen, At(plat::LastPresentedFrame(), cx, cy + 20), 4));
        ASSERT_TRUE(harness.Step([&] {
            script->set_texture(nullptr);
            EXPECT_EQ(nullptr, script->get_texture());
        }));
        EXPECT_EQ(nullptr, element->GetTexture());
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t gone = At(plat::LastPresentedFrame(), cx, cy + 20);
        EXPECT_FALSE(NearPixel(kGreen, gone, 40)) << PixelHex(gone);

        // On a destroyed element the property raises the null reference of the self accessor.
        std::string raised;
        ASSERT_TRUE(harness.Step([&] {
            DestroyGameObjectHierarchy(element->GetGameObject());
            try
            {
                script->get_texture();
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                raised = do2rur_class_get_name(do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(e.Get())));
            }
        }));
        EXPECT_EQ("NullReferenceException", raised);

        ASSERT_NO_FATAL_FAILURE(CheckScreenSpaceDrawsRefuseAMissingTextureAndAPassTooFar(harness, halves));

        ASSERT_NO_FATAL_FAILURE(CheckDrawsByHandIntoARenderTextureUnderAGUIMatrix(harness, halves));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
