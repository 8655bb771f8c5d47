/*
 * Drives display connections against a fake engine and checks both the surface record and the
 * pixels that reach the screen. The parameterised tests mostly follow one path: recreate the
 * surface with chosen parameters, clear the engine's colour buffer, present, then read the centre
 * pixel of the captured frame. The plain fixture starts with no manager, so its tests call
 * Initialize themselves when they need one, and cover screens coming and going, assertion
 * messages, scaling and notification observers. Both fixtures work on process-wide state (fake
 * engine, screen list, manager instance, current GL context), so they reset it before and after
 * each test.
 */
#include "Classes/Zizav/CVTextureCache.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Classes/Zizav/ZizavTesting.h"

#include "Platform/Core/Exception.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/Testing/EngineEntryFake.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
using plat::ui::Rect;
using plat::ui::Screen;

// The main display of a 64 × 32 point screen at scale 2 (128 × 64 pixels), set up as the
// application delegate does it, with graphics initialised for the API of the parameter.
class MainDisplayTests : public ::testing::TestWithParam<int>
{
protected:
    // The order matters: the API is chosen before the manager exists, the window and view are
    // handed over before InitRendering, and the display's context is made current before
    // InitRenderingGLES.
    void SetUp() override
    {
        plat::testing::GetFakeEngine().Reset();
        Screen::Reset();
        g_TestRenderingAPI = GetParam();
        // The context made here is dropped at once; it only probes whether this version can be
        // had. A skip leaves the test body unrun, but TearDown still runs, so it has to cope with
        // a set-up that stopped here.
        if (!plat::GLESContext::Create(GetParam()))
            GTEST_SKIP() << "no OpenGL ES " << GetParam() << " context here";
        // Initialize raises an assertion when an instance already exists, so a leftover one has to
        // go first.
        DisplayManager::Destroy();
        DisplayManager& manager = DisplayManager::Initialize();
        window = std::make_shared<plat::ui::Window>(Rect {{0, 0}, {64, 32}});
        view = std::make_shared<plat::ui::View>(Rect {{0, 0}, {64, 32}});
        // Sizes are in points: 64 × 32 at scale 2 gives the 128 × 64 pixels that the tests expect.
        view->SetContentScaleFactor(2);
        main = manager.MainDisplay();
        ASSERT_NE(main, nullptr);
        main->CreateWithWindow(window, view);
        main->InitRendering();
        SetCurrentContextGLES(GetMainDisplayContextGLES());
        InitRenderingGLES();
        // The checks read what the screen shows.
        plat::SetPresentCapture(true);
    }
    void TearDown() override
    {
        plat::SetPresentCapture(false);
        // Goes before the context is released, because GL objects can only be deleted while a
        // context is current.
        DisplayManager::Destroy();
        SetCurrentContextGLES(nullptr);
        Screen::Reset();
    }

    // A width or height of 0 takes the screen's, so Params(0, 0, 0) asks for a 128 × 64 target
    // without multisampling. Fields not set here keep the defaults of the struct.
    RenderingSurfaceParams Params(int samples, int width, int height, int noDepth = 0)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = width;
        params.renderH = height;
        params.disableDepthAndStencil = noDepth;
        return params;
    }

    // Renders a frame the way the engine would: clear the engine's colour buffer.
    void RenderFrame(float r, float g, float b)
    {
        ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
        // Colour and depth are bound together, so the depth handle must be there even when depth
        // is disabled; a dummy one serves then.
        SetRenderTargetSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Reads the centre of the last presented frame, so it needs a Present first and capture
    // switched on. Red is in the top byte and alpha in the lowest: a clear to (1, 0, 0) reads as
    // 0xFF0000FF.
    uint32_t ShownPixel()
    {
        plat::CapturedFrame frame = main->SurfaceGLES()->layer->LastFrame();
        return frame.Pixel(frame.width / 2, frame.height / 2);
    }

    std::shared_ptr<plat::ui::Window> window;
    std::shared_ptr<plat::ui::View> view;
    // Owned by the manager, so it dangles once DisplayManager::Destroy has run.
    DisplayConnection* main = nullptr;
};

// With equal sizes and no multisampling there is nothing to copy or resolve: the engine's colour
// buffer is the screen's own renderbuffer, and the separate target and system buffers stay empty.
TEST_P(MainDisplayTests, ScreenSizedSurfaceRendersStraightIntoTheScreen)
{
    main->RecreateSurface(Params(0, 0, 0));
    ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
    EXPECT_EQ(surface->api, GetParam());
    EXPECT_EQ(surface->systemWidth, 128u);
    EXPECT_EQ(surface->systemHeight, 64u);
    EXPECT_EQ(surface->targetWidth, 128u);
    EXPECT_EQ(surface->colorFormat, 0x8058u);
    EXPECT_NE(surface->screenFramebuffer, 0u);
    EXPECT_EQ(surface->targetFramebuffer, 0u);
    EXPECT_EQ(surface->msaaFramebuffer, 0u);
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
    EXPECT_EQ(surface->systemDepthBuffer, nullptr);
    ASSERT_NE(surface->engineColorBuffer, nullptr);
    EXPECT_EQ(surface->engineColorBuffer->renderbufferName, surface->screenColorRenderbuffer);
    EXPECT_EQ(surface->engineColorBuffer->framebuffer, surface->screenFramebuffer);
    EXPECT_EQ(surface->depthFormat, 0x88F0u);
    EXPECT_EQ(surface->engineDepthBuffer->renderbufferName, surface->depthRenderbuffer);
    EXPECT_TRUE(surface->layer->IsOpaque());
    EXPECT_FALSE(surface->layer->GetDrawableProperties().retainedBacking);

    RenderFrame(0, 1, 0);
    main->Present();
    EXPECT_EQ(surface->layer->PresentCount(), 1u);
    EXPECT_EQ(ShownPixel(), 0x00FF00FFu);
    // The count starts at the Reset in SetUp, so set-up, recreation and present together notify
    // the engine once.
    EXPECT_EQ(plat::testing::GetFakeEngine().Calls({"EngineDisplaySurfaceChanged"}).size(), 1u);
}

// A 64 × 32 target on a 128 × 64 screen needs its own texture. The engine draws into that, the
// system buffers stand for the screen, and the red pixel can only show up if Present copied the
// texture across.
TEST_P(MainDisplayTests, SmallerTargetIsCopiedToTheScreenAtPresent)
{
    main->RecreateSurface(Params(0, 64, 32));
    ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
    EXPECT_EQ(surface->targetWidth, 64u);
    EXPECT_EQ(surface->targetHeight, 32u);
    EXPECT_NE(surface->targetColorRT, 0u);
    EXPECT_EQ(surface->engineColorBuffer->textureName, surface->targetColorRT);
    ASSERT_NE(surface->systemColorBuffer, nullptr);
    EXPECT_TRUE(surface->systemDepthBuffer->dummy);
    EXPECT_EQ(surface->resolveColorBuffer, nullptr);
    EXPECT_EQ(surface->systemColorBuffer->extents.width, 128u);
    RenderFrame(1, 0, 0);
    main->Present();
    EXPECT_EQ(ShownPixel(), 0xFF0000FFu);
}

TEST_P(MainDisplayTests, MultisamplingResolvesIntoTheScreenOrTheTarget)
{
    if (GetParam() == apiOpenGLES2)
    {
        // Mesa has no APPLE multisampling: the request is dropped.
        main->RecreateSurface(Params(4, 0, 0));
        EXPECT_FALSE(msaaSupported);
        EXPECT_EQ(main->SurfaceGLES()->sampleCount, 0);
        EXPECT_EQ(main->SurfaceGLES()->msaaFramebuffer, 0u);
        return;
    }
    // At screen size the samples resolve straight into the screen, so there is a multisample
    // framebuffer but no target texture and no resolve buffer.
    main->RecreateSurface(Params(4, 0, 0));
    ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
    EXPECT_NE(surface->msaaFramebuffer, 0u);
    EXPECT_EQ(surface->targetColorRT, 0u);
    EXPECT_EQ(surface->engineColorBuffer->renderbufferName, surface->msaaColorRenderbuffer);
    EXPECT_EQ(surface->engineColorBuffer->extents.samples, 4u);
    EXPECT_NE(surface->systemColorBuffer, nullptr);
    EXPECT_EQ(surface->resolveColorBuffer, nullptr);
    RenderFrame(0, 0, 1);
    main->Present();
    EXPECT_EQ(ShownPixel(), 0x0000FFFFu);

    // A 32 × 16 target takes two steps: the samples resolve into the texture, which is then copied
    // to the screen. The pointer taken above is used again, which relies on RecreateSurface
    // updating the record in place.
    main->RecreateSurface(Params(4, 32, 16));
    EXPECT_NE(surface->targetColorRT, 0u);
    ASSERT_NE(surface->resolveColorBuffer, nullptr);
    EXPECT_EQ(surface->resolveColorBuffer->textureName, surface->targetColorRT);
    RenderFrame(1, 1, 0);
    main->Present();
    EXPECT_EQ(ShownPixel(), 0xFFFF00FFu);
}

// With the texture cache even a screen-sized target gets its own framebuffer, unlike the plain
// case, because its colour texture is the one the cache made over the pixel buffer.
TEST_P(MainDisplayTests, TextureCacheTargetLivesInAPixelBuffer)
{
    RenderingSurfaceParams params = Params(0, 0, 0);
    params.useCVTextureCache = 1;
    main->RecreateSurface(params);
    ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
    ASSERT_NE(surface->textureCache, nullptr);
    ASSERT_NE(surface->pixelBuffer, nullptr);
    EXPECT_EQ(surface->pixelBuffer->Width(), 128u);
    ASSERT_NE(surface->cacheTexture, nullptr);
    EXPECT_EQ(surface->targetColorRT, GetGLTextureFromCVTextureCache(surface->cacheTexture));
    EXPECT_NE(surface->targetFramebuffer, 0u);
    RenderFrame(0, 1, 1);
    main->Present();
    EXPECT_EQ(ShownPixel(), 0x00FFFFFFu);

    // A requested resolution keeps the cache.
    main->RequestRenderingResolution({64, 32});
    main->Present();
    EXPECT_NE(surface->textureCache, nullptr);
    EXPECT_EQ(surface->pixelBuffer->Width(), 64u);
    // Params leaves useCVTextureCache at its default, which drops the cache; the size of 0 goes
    // back to the screen's, so the target texture goes too.
    main->RecreateSurface(Params(0, 0, 0));
    EXPECT_EQ(surface->textureCache, nullptr);
    EXPECT_EQ(surface->targetColorRT, 0u);
}

TEST_P(MainDisplayTests, NoDepthStencilMakesNoDepthBuffer)
{
    main->RecreateSurface(Params(0, 0, 0, 1));
    ZizavDisplaySurfaceGLES* surface = main->SurfaceGLES();
    EXPECT_EQ(surface->depthRenderbuffer, 0u);
    ASSERT_NE(surface->engineDepthBuffer, nullptr);
    EXPECT_TRUE(surface->engineDepthBuffer->dummy);
    main->RecreateSurface(Params(0, 0, 0, 0));
    EXPECT_NE(surface->depthRenderbuffer, 0u);
    EXPECT_FALSE(surface->engineDepthBuffer->dummy);
}

// The number of live handles depends on the configuration, so it is compared only after returning
// to the one it was taken in. The loop ends at i = 4 with a 48 pixel target and a 60 point view,
// hence the restoring calls before the final check.
TEST_P(MainDisplayTests, RecreatingDoesNotAccumulateHandles)
{
    main->RecreateSurface(Params(0, 64, 32));
    const size_t live = LiveWrappedSurfaceCount();
    for (int i = 0; i < 5; ++i)
    {
        main->RecreateSurface(Params(0, i % 2 ? 64 : 48, 32));
        view->SetBounds(Rect {{0, 0}, {i % 2 ? 64.0 : 60.0, 32}});
    }
    main->RecreateSurface(Params(0, 64, 32));
    view->SetBounds(Rect {{0, 0}, {64, 32}});
    main->RecreateSurface(Params(0, 64, 32));
    EXPECT_EQ(LiveWrappedSurfaceCount(), live);
}

// The request is only recorded at first, and the target stays 128 wide until Present. Afterwards
// the stored request holds the resolved size: {40, 0} has become {40, 64}.
TEST_P(MainDisplayTests, RequestedResolutionAppliesAfterTheNextPresent)
{
    main->RecreateSurface(Params(0, 0, 0));
    EXPECT_EQ(main->RequestedRenderingSize(), (plat::ui::Size {-1, -1}));
    main->RequestRenderingResolution({40, 0});
    EXPECT_TRUE(main->NeedRecreateSurface());
    EXPECT_EQ(main->SurfaceGLES()->targetWidth, 128u);
    main->Present();
    EXPECT_FALSE(main->NeedRecreateSurface());
    EXPECT_EQ(main->SurfaceGLES()->targetWidth, 40u);
    EXPECT_EQ(main->SurfaceGLES()->targetHeight, 64u); // 0 follows the screen
    EXPECT_EQ(main->RequestedRenderingSize(), (plat::ui::Size {40, 64}));
}

TEST_P(MainDisplayTests, CapabilityFlagsFollowTheAPI)
{
    EXPECT_TRUE(discardSupported);
    EXPECT_TRUE(packedDepthStencilSupported);
    EXPECT_EQ(msaaSupported, GetParam() == apiOpenGLES3);
}

// The scope makes the other context current and puts the previous one back when the block ends.
// The shared group is what lets both contexts use the same textures and renderbuffers.
TEST_P(MainDisplayTests, ContextScopeRestoresThePreviousContext)
{
    auto other = CreateSharedContextGLES(GetMainDisplayContextGLES(), GetParam());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Sharegroup(), GetMainDisplayContextGLES()->Sharegroup());
    EXPECT_EQ(other->API(), GetParam());
    {
        ContextScopeGLES scope(other);
        EXPECT_EQ(GetCurrentContextGLES(), other);
    }
    EXPECT_EQ(GetCurrentContextGLES(), GetMainDisplayContextGLES());
}

// Runs each parameterised test once per API. The suffix must be unique and alphanumeric, which
// "ES" plus the API's number satisfies.
INSTANTIATE_TEST_SUITE_P(APIs, MainDisplayTests, ::testing::Values(apiOpenGLES2, apiOpenGLES3),
    [](const auto& info) { return "ES" + std::to_string(info.param); });

// Leaves the manager uncreated and gives the main display no window, so it has no surface unless a
// test makes one.
struct DisplayManagerTests : ::testing::Test
{
    void SetUp() override
    {
        plat::testing::GetFakeEngine().Reset();
        Screen::Reset();
        g_TestRenderingAPI = apiOpenGLES2;
        DisplayManager::Destroy();
    }
    void TearDown() override
    {
        DisplayManager::Destroy();
        SetCurrentContextGLES(nullptr);
        Screen::Reset();
    }
};

TEST_F(DisplayManagerTests, ASecondScreenGetsItsSurfaceOnlyWhenItsSizeIsAsked)
{
    DisplayManager& manager = DisplayManager::Initialize();
    EXPECT_EQ(GetDisplayCount(), 1u);
    EXPECT_EQ(GetMainDisplayIndex(), 0);
    Screen* external = Screen::Connect({320, 240}, 1.0);
    EXPECT_EQ(manager.DisplayCount(), 2u);
    DisplayConnection* display = manager.Display(external);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Window(), nullptr);
    EXPECT_EQ(display->Surface(), nullptr);
    EXPECT_EQ(external->overscanCompensation, 2);
    EXPECT_EQ(display->ScreenSize(), (plat::ui::Size {320, 240}));
    // Held by reference, so the later size check sees the list as it is after the disconnect.
    const auto& engine = plat::testing::GetFakeEngine();
    ASSERT_EQ(engine.displays.size(), 2u);
    EXPECT_EQ(engine.displays[0], Screen::Main());
    EXPECT_EQ(engine.displays[1], external);

    unsigned width = 0, height = 0;
    // Asking for the rendering size is what creates the window, view and surface. At scale 1 the
    // 320 × 240 points are also the pixels.
    GetDisplayRenderingSize(external, &width, &height);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    ASSERT_NE(display->Window(), nullptr);
    EXPECT_TRUE(display->Window()->IsVisible());
    EXPECT_EQ(display->Window()->GetScreen(), external);
    EXPECT_EQ(display->Surface()->sampleCount, 0);
    GetDisplaySystemSize(external, &width, &height);
    EXPECT_EQ(width, 320u);

    // An unknown screen must leave the outputs alone; 7 is a value that no real answer here would
    // give.
    unsigned untouched = 7;
    GetDisplaySystemSize(nullptr, &untouched, &untouched);
    EXPECT_EQ(untouched, 7u);

    int presents = 0;
    manager.EnumerateDisplays([&](DisplayConnection&) { ++presents; });
    EXPECT_EQ(presents, 1); // the main display has no surface yet

    const size_t resets = ResetCamerasCallCount();
    // Losing a screen that has a surface resets the cameras once. The manager owned the
    // connection, so display must not be used after this.
    Screen::Disconnect(external);
    EXPECT_EQ(manager.DisplayCount(), 1u);
    EXPECT_EQ(ResetCamerasCallCount(), resets + 1);
    EXPECT_EQ(engine.displays.size(), 1u);
}

TEST_F(DisplayManagerTests, DisconnectingAScreenWithoutSurfaceOnlyRemovesIt)
{
    DisplayManager& manager = DisplayManager::Initialize();
    Screen* external = Screen::Connect({100, 100}, 2.0);
    const size_t resets = ResetCamerasCallCount();
    Screen::Disconnect(external);
    EXPECT_EQ(manager.DisplayCount(), 1u);
    EXPECT_EQ(ResetCamerasCallCount(), resets);
    // Counted from the Reset in SetUp: initialising, connecting and disconnecting add up to two
    // list updates.
    EXPECT_EQ(plat::testing::GetFakeEngine().Calls({"EngineUpdateDisplayList"}).size(), 2u);
}

TEST_F(DisplayManagerTests, MisuseGoesToTheAssertionHandler)
{
    DisplayManager::Initialize();
    try
    {
        DisplayManager::Initialize();
        // FAIL returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "no assertion";
    }
    catch (const plat::Exception& e)
    {
        EXPECT_EQ(e.Reason(), "[DisplayManager Initialize] called after creating handler");
    }
    try
    {
        // The main display must be given its window through CreateWithWindow, which this fixture
        // never calls.
        DisplayManager::Instance().MainDisplay()->CreateView(true);
        FAIL() << "no assertion";
    }
    catch (const plat::Exception& e)
    {
        EXPECT_EQ(e.Reason(), "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    }
}

// After a Reset the engine sets no scale and the screen's native one is used; a scale set by the
// engine takes precedence.
TEST_F(DisplayManagerTests, RenderingScaleFollowsTheEngineOrTheNativeScale)
{
    Screen* main = Screen::Main();
    EXPECT_EQ(ScreenRenderingScale(main), float(main->NativeScale()));
    plat::testing::GetFakeEngine().targetContentScale = 1.5f;
    EXPECT_EQ(ScreenRenderingScale(main), 1.5f);
}

TEST_F(DisplayManagerTests, ViewControllerNotificationsReachOnlyWhatTheObserverTakes)
{
    int appeared = 0, rotated = 0;
    int observer = 0;
    ViewControllerNotificationHandlers handlers;
    handlers.viewDidAppear = [&](const plat::Notification&) { ++appeared; };
    handlers.interfaceDidChangeOrientation = [&](const plat::Notification&) { ++rotated; };
    const size_t before = plat::NotificationCenter::Default().ObserverCount();
    ObserveViewControllerNotifications(&observer, handlers);
    // Only the two handlers that were filled in are registered; the empty ones add no observer.
    EXPECT_EQ(plat::NotificationCenter::Default().ObserverCount(), before + 2);
    plat::NotificationCenter::Default().Post("kZizavViewDidAppear", nullptr);
    plat::NotificationCenter::Default().Post("kZizavViewWillAppear", nullptr);
    plat::NotificationCenter::Default().Post("kZizavInterfaceDidChangeOrientation", &observer);
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(rotated, 1);
    // The handlers capture local counters by reference and the centre outlives the test, so they
    // must be removed before it returns.
    StopObservingViewControllerNotifications(&observer);
    plat::NotificationCenter::Default().Post("kZizavViewDidAppear", nullptr);
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(plat::NotificationCenter::Default().ObserverCount(), before);
}
}
