// The player on the default data set with its splash screen turned on: the frames show the
// background colour and the built-in engine logo in the middle while the logos play, and the
// first scene's camera once the splash has faded. Runs in a process of its own (the engine
// starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Graphics/drawing/SplashScreen.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/EngineString.h"

#include "Runtime/Camera/FrameProbeTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace splash_startup_tests
{
namespace
{
bool (*s_LoadManagers)(const EngineString&, const EngineString&) = nullptr;

// The background of the splash as these tests set it, and of the first scene's camera.
constexpr uint32_t kSplashBackground = (51u << 24) | (102u << 16) | (153u << 8) | 255u;
constexpr uint32_t kSceneBackground = (49u << 24) | (77u << 16) | (121u << 8) | 255u;

// The data set keeps the splash off; these tests turn it on once the managers are loaded.
bool LoadManagersWithSplash(const EngineString& dataFolder, const EngineString& applicationFolder)
{
    if (!s_LoadManagers(dataFolder, applicationFolder))
        return false;
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings == nullptr)
        return false;
    settings->m_ShowZizavSplashScreen = true;
    settings->m_ShowZizavSplashLogo = true;
    settings->m_SplashScreenLogos.clear();
    settings->m_SplashScreenBackgroundColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    settings->m_SplashScreenOverlayOpacity = 0.0f;
    settings->m_SplashScreenLogoStyle = 1;
    settings->m_SplashScreenAnimation = 0;
    return true;
}

// A display's GUI that fills it with red: under the splash it must not show.
constexpr uint32_t kGUIRed = 0xFF0000FFu;
void RedGUI(int)
{
    GetGfxDevice().Clear(kClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

bool NearPixel(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 2);
}

TEST(SplashStartup, TheSplashShowsItsBackgroundAndTheEngineLogoBeforeTheFirstScene)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    s_LoadManagers = GetEngineEntrySteps().playerInitEngineNoGraphics;
    GetEngineEntrySteps().playerInitEngineNoGraphics = &LoadManagersWithSplash;

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        // One second into the engine logo's two: it shows at full strength.
        ASSERT_TRUE(harness.Frames(60));
        ASSERT_TRUE(IsSplashScreenEnabled());
        EXPECT_EQ(kSplashScreenLogos, GetSplashScreenState());

        const plat::CapturedFrame during = plat::LastPresentedFrame();
        ASSERT_FALSE(during.Empty());
        const uint32_t w = during.width, h = during.height;
        // The background fills the screen; the logo's white square sits in the middle, on the
        // logo's transparent border.
        EXPECT_TRUE(NearPixel(kSplashBackground, during.Pixel(2, 2))) << frameprobe::PixelHex(during.Pixel(2, 2));
        EXPECT_TRUE(NearPixel(kSplashBackground, during.Pixel(w - 3, h - 3))) << frameprobe::PixelHex(during.Pixel(w - 3, h - 3));
        EXPECT_TRUE(NearPixel(0xFFFFFFFFu, during.Pixel(w / 2, h / 2))) << frameprobe::PixelHex(during.Pixel(w / 2, h / 2));
        const uint32_t m = std::min(w, h);
        // The logo is 0.21 of the shorter side; its white square the middle half of that.
        const uint32_t logoHalf = uint32_t(0.21f * float(m) / 2.0f);
        EXPECT_TRUE(NearPixel(kSplashBackground, during.Pixel(w / 2 - logoHalf + 2, h / 2))) << frameprobe::PixelHex(during.Pixel(w / 2 - logoHalf + 2, h / 2));
        EXPECT_TRUE(NearPixel(kSplashBackground, during.Pixel(w / 2 + logoHalf + 4, h / 2)));

        // The display's GUI is drawn first and the splash covers it.
        const PlayerLoopDisplayCallback gui = gPlayerLoopCallbacks.guiRenderDisplay;
        gPlayerLoopCallbacks.guiRenderDisplay = &RedGUI;
        const bool drew = harness.Frames(1);
        gPlayerLoopCallbacks.guiRenderDisplay = gui;
        ASSERT_TRUE(drew);
        const plat::CapturedFrame underGUI = plat::LastPresentedFrame();
        EXPECT_TRUE(NearPixel(kSplashBackground, underGUI.Pixel(2, 2))) << frameprobe::PixelHex(underGUI.Pixel(2, 2));
        EXPECT_TRUE(NearPixel(0xFFFFFFFFu, underGUI.Pixel(w / 2, h / 2))) << frameprobe::PixelHex(underGUI.Pixel(w / 2, h / 2));

        // The logo fades out over its last 0.8 s: half-way at 0.4 s before its end.
        ASSERT_TRUE(harness.Frames(35));
        const uint32_t fading = plat::LastPresentedFrame().Pixel(w / 2, h / 2);
        EXPECT_GT((fading >> 24) & 255, 51u + 40u) << frameprobe::PixelHex(fading);
        EXPECT_LT((fading >> 24) & 255, 255u - 40u) << frameprobe::PixelHex(fading);

        // Past the logos and the fade the first scene's camera shows.
        for (int i = 0; i < 20 && GetSplashScreenState() != kSplashScreenFinished; ++i)
            ASSERT_TRUE(harness.Frames(30));
        ASSERT_EQ(kSplashScreenFinished, GetSplashScreenState());
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_FALSE(IsSplashScreenActive());
        const plat::CapturedFrame after = plat::LastPresentedFrame();
        EXPECT_EQ(kSceneBackground, after.Pixel(2, 2)) << frameprobe::PixelHex(after.Pixel(2, 2));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    GetEngineEntrySteps().playerInitEngineNoGraphics = s_LoadManagers;
    SetPresentReadbackGLES(false);
}
}
}
