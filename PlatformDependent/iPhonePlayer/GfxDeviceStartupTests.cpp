// The shell and the engine on the player's default data set with the OpenGL ES device: it
// reports what it detected and its GL state cache stays true to the context across frames.
// CTest runs this suite in a process of its own (the engine starts once per process).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
// What the graphics-device start-up callbacks saw: how often they ran, and with a device or not.
int s_StartupCalls = 0;
bool s_StartupSawDevice = false;

void RecordDeviceStartup()
{
    ++s_StartupCalls;
    s_StartupSawDevice = IsGfxDevice();
}

// Compares the call layer's cached state with what the current context, the one the cache
// describes, really holds.
void ExpectCacheMatchesContext(const GLESCallLayer& layer)
{
    ASSERT_TRUE(layer.IsCacheValid());
    ASSERT_EQ(GLESCallLayer::CurrentContextKey(), layer.GetContextKey());
    GLint value = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(GLint(layer.CurrentProgram()), value);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(GLint(GL_TEXTURE0 + layer.CurrentTextureUnit()), value);
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, 32);
    const int active = layer.CurrentTextureUnit();
    for (int unit = 0; unit < units; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(GLint(layer.BoundTexture(unit)), value) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0 + GLenum(active));
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(layer.BoundBuffer(gles::kBufferArray), value);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(layer.BoundBuffer(gles::kBufferElementArray), value);
    const struct
    {
        int bit;
        GLenum capability;
    } enables[] = {{gles::kEnableBlend, GL_BLEND}, {gles::kEnableCullFace, GL_CULL_FACE},
        {gles::kEnableDepthTest, GL_DEPTH_TEST}, {gles::kEnableDither, GL_DITHER},
        {gles::kEnableScissorTest, GL_SCISSOR_TEST}, {gles::kEnableStencilTest, GL_STENCIL_TEST}};
    for (const auto& e : enables)
        EXPECT_EQ(layer.IsEnabled(e.bit), glIsEnabled(e.capability) == GL_TRUE) << e.bit;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(layer.CullMode() == 1 ? GL_FRONT : GL_BACK, value);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(GfxDeviceStartup, TheDeviceReportsItsCapabilitiesAndKeepsItsStateCacheAcrossFrames)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    GlobalCallbacks::Get().graphicsDeviceStartup.Register(&RecordDeviceStartup, nullptr, nullptr);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        ASSERT_TRUE(IsGfxDevice());
        // The start-up callbacks ran once, before the device existed; the GLES device runs
        // direct, owned by the thread that made it.
        EXPECT_EQ(1, s_StartupCalls);
        EXPECT_FALSE(s_StartupSawDevice);
        EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
        EXPECT_EQ(&GetGfxDevice(), GetUncheckedGfxDevice());
        EXPECT_EQ(&GetGfxDevice(), &GetRealGfxDevice());
        ASSERT_TRUE(harness.Step([] { EXPECT_TRUE(IsRealGfxDeviceThreadOwner()); }));
        bool otherOwns = true;
        std::thread([&] { otherOwns = IsRealGfxDeviceThreadOwner(); }).join();
        EXPECT_FALSE(otherOwns);
        GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice());
        ASSERT_NE(device, nullptr) << "the default device profile renders with OpenGL ES";
        GLESCallLayer* layer = device->GetCallLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer, GetCurrentCallLayer());

        // The device reports what it detected, on the console and in the capability record.
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos) << caps.rendererString;
        EXPECT_EQ(device->GetGLLevel(), caps.gles.level);
        EXPECT_GE(caps.gles.level, kGLLevelES20);
        EXPECT_TRUE(caps.gles.isPowerVR);
        EXPECT_EQ(26u, caps.formatUsage[7]);
        const std::string out = harness.StdoutText();
        EXPECT_NE(out.find("Renderer: " + caps.rendererString + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Vendor:   " + caps.vendorString + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("GLES:     "), std::string::npos) << out;

        ASSERT_TRUE(harness.Step([&] { ExpectCacheMatchesContext(*layer); }));
        // The frame goes through the device: its back buffer reads back the default camera
        // background it was cleared to, and the current context is bound to its own record of
        // the display's back buffer (each context keeps one, framebuffers are not shared).
        ASSERT_TRUE(harness.Step([&] {
            ASSERT_NE(device->GetBackBufferColorSurface(), nullptr);
            EXPECT_TRUE(device->GetBackBufferColorSurface()->backBuffer);
            uint8_t pixel[4] = {};
            ASSERT_TRUE(device->CaptureScreenshot(1, 1, 1, 1, pixel));
            EXPECT_EQ(49, pixel[0]);
            EXPECT_EQ(77, pixel[1]);
            EXPECT_EQ(121, pixel[2]);
            ASSERT_NE(device->GetFramebufferSetup(), nullptr);
            EXPECT_EQ(device->GetBackBufferColorSurface(), device->GetFramebufferSetup()->BackBufferColor());
            EXPECT_EQ(device->GetFramebufferSetup()->GetBackBufferFramebuffer(), device->CurrentFramebufferName());
            ExpectCacheMatchesContext(*layer);
        }));
        layer->ResetCallCounts();
        ASSERT_TRUE(harness.Frames(5));
        // Every frame clears and draws the scene through the call layer: the passes bound
        // their programs and the meshes their buffers, and the cache still tells the truth.
        EXPECT_GE(layer->CallCount(kGL_glClear), 5u);
        EXPECT_GE(layer->CallCount(kGL_glDrawElements) + layer->CallCount(kGL_glDrawArrays), 5u);
        ASSERT_TRUE(harness.Step([&] { ExpectCacheMatchesContext(*layer); }));
        // Drawing the scene in the display's context: the cache follows the context switch and
        // the programs and buffers the draws bind.
        ASSERT_TRUE(harness.Step([&] {
            ContextScopeGLES scope(GetMainDisplayContextGLES());
            ExpectCacheMatchesContext(*layer);
            GetRenderManager().RenderCameras(0);
            EXPECT_GT(GetRenderManager().GetLastDrawCount(), 0);
            EXPECT_NE(0u, layer->CurrentProgram());
            EXPECT_NE(0, layer->BoundBuffer(gles::kBufferArray));
            EXPECT_NE(0, layer->BoundBuffer(gles::kBufferElementArray));
            ExpectCacheMatchesContext(*layer);
        }));
        ASSERT_TRUE(harness.Step([&] {
            ExpectCacheMatchesContext(*layer);
            // A state the cache already holds costs no GL call.
            layer->ResetCallCounts();
            layer->Enable(gles::kEnableDepthTest);
            layer->Disable(gles::kEnableBlend);
            layer->UseProgram(layer->CurrentProgram(), false);
            EXPECT_EQ(0u, layer->TotalCallCount());
        }));

        // The frames no check looks at are presented without being read back; once a test asks,
        // each present's picture is read back: the test scene's background in the corner.
        ZizavDisplaySurfaceGLES* surface = DisplayManager::Instance().MainDisplay()->SurfaceGLES();
        ASSERT_NE(nullptr, surface);
        const uint64_t presents = surface->layer->PresentCount();
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_GE(surface->layer->PresentCount(), presents + 2);
        EXPECT_TRUE(surface->layer->LastFrame().Empty());
        EXPECT_TRUE(plat::LastPresentedFrame().Empty());
        plat::SetPresentCapture(true);
        ASSERT_TRUE(harness.Frames(1));
        plat::SetPresentCapture(false);
        const plat::CapturedFrame shown = surface->layer->LastFrame();
        ASSERT_FALSE(shown.Empty());
        EXPECT_EQ(0x314D79u, shown.Pixel(2, 2) >> 8);
        // A native view's picture (an ad's page or video) goes over the game's frame where it
        // is placed, and the device's state cache still tells the truth after it.
        {
            plat::ScreenLayer page;
            auto image = std::make_shared<plat::LayerImage>();
            image->width = 2;
            image->height = 1;
            image->pixels = {0xFFFF0000u, 0xFF00FF00u};
            page.SetImage(image);
            page.SetFrame(10, 20, 40, 30);
            page.SetShown(true);
            plat::SetPresentCapture(true);
            ASSERT_TRUE(harness.Frames(1));
            plat::SetPresentCapture(false);
            const plat::CapturedFrame over = surface->layer->LastFrame();
            ASSERT_FALSE(over.Empty());
            EXPECT_EQ(0xFF0000u, over.Pixel(15, 30) >> 8);
            EXPECT_EQ(0x00FF00u, over.Pixel(45, 30) >> 8);
            EXPECT_EQ(0x314D79u, over.Pixel(2, 2) >> 8) << "the game's pixels around it";
            EXPECT_EQ(0x314D79u, over.Pixel(15, 52) >> 8);
            ASSERT_TRUE(harness.Step([&] { ExpectCacheMatchesContext(*layer); }));
        }

        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        EXPECT_FALSE(IsGfxDevice());
        EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    }
    GlobalCallbacks::Get().graphicsDeviceStartup.Unregister(reinterpret_cast<void*>(&RecordDeviceStartup), nullptr);
}
}
