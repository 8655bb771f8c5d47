/*
 * Runs the main display's Metal path through DisplayManager and checks the textures, formats and
 * presents that come out. Each test rebuilds the surface with its own parameters and then inspects
 * the record that SurfaceMTL returns. Tests that draw a frame go through StartFrameRendering, in
 * some cases AcquireDrawableMTL, and then Present. The API choice, device profile, screen and
 * display manager are process-wide, so the fixture sets them up before each test and puts them
 * back after it.
 */
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/MetalHelper.h"
#include "Classes/Zizav/ZizavTesting.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Testing/EngineEntryFake.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <gtest/gtest.h>

namespace
{
using plat::ui::Rect;

// SetUp selects Metal before it initializes the manager again, so the main display is created with
// that API already chosen.
struct MetalDisplayTests : ::testing::Test
{
    void SetUp() override
    {
        plat::testing::GetFakeEngine().Reset();
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        profile.frameworks.insert(plat::kMetalFramework);
        plat::SetDeviceProfile(profile);
        plat::ui::Screen::Reset();
        g_TestRenderingAPI = apiMetal;
        DisplayManager::Destroy();
        main = DisplayManager::Initialize().MainDisplay();
        window = std::make_shared<plat::ui::Window>(Rect {{0, 0}, {40, 20}});
        view = std::make_shared<plat::ui::View>(Rect {{0, 0}, {40, 20}});
        // A scale of 2 turns the 40 by 20 point view into 80 by 40 pixels, which is where the
        // expected proxy width of 80 comes from.
        view->SetContentScaleFactor(2);
        main->CreateWithWindow(window, view);
        InitRenderingMTL();
    }
    void TearDown() override
    {
        // The display manager goes first, while the profile and API it was built under still hold;
        // only then are those globals reset for the next test.
        DisplayManager::Destroy();
        plat::RemoveAddedMethods();
        plat::ResetDeviceProfile();
        plat::ui::Screen::Reset();
        g_TestRenderingAPI = apiOpenGLES3;
    }
    // A width and height of 0 ask for the screen's own size; a sample count of 0 asks for no
    // multisampling.
    RenderingSurfaceParams Params(int samples, int width, int height, int noDepth = 0)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = width;
        params.renderH = height;
        params.disableDepthAndStencil = noDepth;
        return params;
    }

    DisplayConnection* main = nullptr;
    std::shared_ptr<plat::ui::Window> window;
    std::shared_ptr<plat::ui::View> view;
};

TEST_F(MetalDisplayTests, ScreenSizedSurfaceRendersIntoTheProxyAndPresentsTheDrawable)
{
    main->RecreateSurface(Params(0, 0, 0));
    ZizavDisplaySurfaceMTL* surface = main->SurfaceMTL();
    ASSERT_NE(surface->device, nullptr);
    EXPECT_NE(surface->commandQueue, nullptr);
    EXPECT_NE(surface->auxCommandQueue, surface->commandQueue);
    EXPECT_EQ(surface->colorPixelFormat, uint32_t(plat::kMTLPixelFormatBGRA8Unorm));
    EXPECT_TRUE(surface->layer->drawsAsynchronously);
    EXPECT_EQ(surface->layer->colorspace, "kCGColorSpaceSRGB");
    // All three proxies exist before the first frame, and a state of -1 is what each holds until
    // one has run.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(surface->proxyTextures[size_t(i)], nullptr);
        EXPECT_EQ(surface->proxyStates[size_t(i)].load(), -1);
        EXPECT_EQ(surface->proxyTextures[size_t(i)]->Width(), 80u);
    }
    // At screen size without multisampling no separate colour target is made: the engine's colour
    // buffer is the first proxy itself.
    EXPECT_EQ(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->engineColorBuffer->metalTexture, surface->proxyTextures[0]);
    EXPECT_EQ(surface->engineColorBuffer->displaySurface, surface);
    EXPECT_TRUE(surface->systemDepthBuffer->dummy);

    DisplayManager::Instance().StartFrameRendering();
    std::shared_ptr<plat::MTLTexture> drawable = AcquireDrawableMTL(surface);
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(AcquireDrawableMTL(surface), drawable); // one drawable a frame
    EXPECT_EQ(surface->screenColorTexture, drawable);
    DisplayManager::Instance().Present();
    EXPECT_EQ(surface->layer->PresentCount(), 1u);
    // Ending the frame must let go of the drawable and of the screen texture that refers to it, so
    // the next frame acquires a new one.
    DisplayManager::Instance().EndFrameRendering();
    EXPECT_EQ(surface->drawable, nullptr);
    EXPECT_EQ(surface->screenColorTexture, nullptr);
    EXPECT_EQ(AcquireDrawableMTL(nullptr), nullptr);
}

TEST_F(MetalDisplayTests, WithoutAFreeDrawableTheFrameKeepsTheProxy)
{
    main->RecreateSurface(Params(0, 0, 0));
    ZizavDisplaySurfaceMTL* surface = main->SurfaceMTL();
    // The three locals keep their drawables until the test ends, which leaves the layer none to
    // hand out. Dropping one early would let the acquire below succeed.
    auto a = surface->layer->NextDrawable(), b = surface->layer->NextDrawable(), c = surface->layer->NextDrawable();
    DisplayManager::Instance().StartFrameRendering();
    EXPECT_EQ(AcquireDrawableMTL(surface), nullptr);
    EXPECT_EQ(surface->screenColorTexture, surface->proxyTextures[0]);
    // With no drawable held, Present has nothing to show and the layer's count stays at 0.
    DisplayManager::Instance().Present();
    EXPECT_EQ(surface->layer->PresentCount(), 0u);
}

TEST_F(MetalDisplayTests, MultisamplingAtScreenSizeStillGetsAResolveTarget)
{
    // Four samples at screen size, with the last argument asking for no depth or stencil.
    main->RecreateSurface(Params(4, 0, 0, 1));
    ZizavDisplaySurfaceMTL* surface = main->SurfaceMTL();
    ASSERT_NE(surface->targetAAColorRT, nullptr);
    EXPECT_EQ(surface->targetAAColorRT->SampleCount(), 4u);
    EXPECT_EQ(surface->targetAAColorRT->label, "targetAAColorRT");
    // Multisampled colour needs a single-sample texture to resolve into, so targetColorRT exists
    // here although the render size equals the screen's.
    ASSERT_NE(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->targetColorRT->SampleCount(), 1u);
    EXPECT_EQ(surface->engineColorBuffer->metalResolve, surface->targetColorRT);
    // No depth and stencil is an OpenGL ES matter: Metal makes them anyway.
    ASSERT_NE(surface->depthTexture, nullptr);
    EXPECT_EQ(surface->depthTexture->PixelFormat(), uint32_t(plat::kMTLPixelFormatDepth32Float));
    EXPECT_EQ(surface->stencilTexture->PixelFormat(), uint32_t(plat::kMTLPixelFormatStencil8));
    // Depth has to match the colour target's sample count, as attachments of one Metal pass must
    // agree.
    EXPECT_EQ(surface->depthTexture->SampleCount(), 4u);
}

TEST_F(MetalDisplayTests, ARejectedSampleCountFallsBackToFour)
{
    InstallMetalCompatibilityMethods(plat::MTLCreateSystemDefaultDevice());
    EXPECT_EQ(plat::AddedMethodTypeEncoding("MTLDevice", "supportsTextureSampleCount:"), "c24@0:8Q16");
    // Two samples are asked for and the target ends up with four.
    main->RecreateSurface(Params(2, 0, 0));
    EXPECT_EQ(main->SurfaceMTL()->targetAAColorRT->SampleCount(), 4u);
}

TEST_F(MetalDisplayTests, SmallerTargetIsCopiedIntoTheShownTexture)
{
    // The target is 20 by 10 pixels against a screen of 80 by 40, so it can't be shown directly.
    main->RecreateSurface(Params(0, 20, 10));
    ZizavDisplaySurfaceMTL* surface = main->SurfaceMTL();
    ASSERT_NE(surface->targetColorRT, nullptr);
    EXPECT_EQ(surface->targetColorRT->label, "targetColorRT");
    // A uniform fill makes the check independent of how the copy scales: any mix of sevens is
    // still 7. Looking at the last byte below shows that the copy reached the far corner.
    std::fill(surface->targetColorRT->Bytes(), surface->targetColorRT->Bytes() + surface->targetColorRT->Size(), 7);
    DisplayManager::Instance().StartFrameRendering();
    DisplayManager::Instance().Present();
    const auto& shown = surface->systemColorBuffer->metalTexture;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Bytes()[shown->Size() - 1], 7);
}

TEST_F(MetalDisplayTests, WideColorPicksTheExtendedFormats)
{
    // Wide colour and sRGB are set together, and both the pixel format and the layer's colour
    // space must follow.
    RenderingSurfaceParams params = Params(0, 0, 0);
    params.wideColor = 1;
    params.srgb = 1;
    main->RecreateSurface(params);
    EXPECT_EQ(main->SurfaceMTL()->colorPixelFormat, uint32_t(plat::kMTLPixelFormatBGR10_XR_sRGB));
    EXPECT_EQ(main->SurfaceMTL()->layer->colorspace, "kCGColorSpaceExtendedLinearSRGB");
}
}
