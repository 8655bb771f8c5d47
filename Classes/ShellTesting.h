#pragma once

#include "Classes/ShellMain.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ZizavViewControllerBase.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DeviceSettings.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/FullScreenVideoPlayer.h"
#include "Platform/Core/CrashReportClient.h"
#include "Platform/Core/ProcessInfo.h"
#include "Platform/Core/threads/Symbols.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Logging/Console.h"
#include "Platform/Testing/EngineEntryFake.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The shell in the lifecycle harness, with the recording engine: each test starts from a
// fresh process-wide state.
class ShellTests : public testing::Test
{
protected:
    void SetUp() override { Prepare(plat::FixedProfile()); }
    void TearDown() override { Release(); }

    void Prepare(const plat::DeviceProfile& profile, const std::string& bundlePath = std::string(), const std::string& delegateClass = "ZizavAppController")
    {
        Release();
        ResetShellState();
        KeyboardDelegate::Destroy();
        ResetZizavViewControllerState();
        ResetSplashScreenState();
        HideActivityIndicator();
        ResetLaunchStoryboardName();
        ResetDeviceSettings();
        ResetTimeSinceStartup();
        ResetFullScreenVideo();
        plat::ResetCrashReportClient();
        plat::testing::GetFakeEngine().Reset();
        plat::testing::GetFakeEngine().onStartGraphics = [] {
            if (ZizavSelectedRenderingAPI() != apiMetal)
                SetEngineMainContextGLES(GetMainContextGLES());
            InitMainDisplayRendering();
        };
        plat::testing::HarnessOptions options(delegateClass);
        options.profile = profile;
        options.bundlePath = bundlePath;
        m_Harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        RegisterShellClasses();
        ComputeSystemVersionFlags();
    }

    void Release()
    {
        m_Harness.reset();
        DisplayManager::Destroy();
        SetEngineMainContextGLES(nullptr);
        SetConsoleLogHook(nullptr);
        plat::SetProcessTracedQuery(nullptr);
        plat::SetSymbolAbsent("MTLCreateSystemDefaultDevice", false);
    }

    // The device with a screen of the given size in points.
    static plat::DeviceProfile Device(double width = 667.0, double height = 375.0, double scale = 2.0)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.mainScreen->width = width;
        profile.mainScreen->height = height;
        profile.mainScreen->scale = scale;
        profile.mainScreen->nativeScale = scale;
        return profile;
    }

    // The main display's presents so far.
    static uint64_t Presents()
    {
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        ZizavDisplaySurfaceGLES* surface = main != nullptr ? main->SurfaceGLES() : nullptr;
        return surface != nullptr && surface->layer != nullptr ? surface->layer->PresentCount() : 0;
    }

    // Launch, first activation and the run-loop turn that starts the engine.
    bool Start(const plat::PropertyValue& launchOptions = plat::PropertyValue())
    {
        return H().Launch(launchOptions) && H().BecomeActive() && H().RunTurns(1);
    }

    plat::testing::LifecycleHarness& H() { return *m_Harness; }
    plat::testing::FakeEngine& Engine() { return plat::testing::GetFakeEngine(); }
    std::vector<std::string> Calls(const std::vector<std::string>& prefixes = {""}) const { return plat::testing::GetFakeEngine().Calls(prefixes); }
    void ForgetCalls() { plat::testing::GetFakeEngine().calls.clear(); }
    ZizavAppController& App() { return *SharedAppController; }

    std::unique_ptr<plat::testing::LifecycleHarness> m_Harness;
};
