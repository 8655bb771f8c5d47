#pragma once

// The player on the default data set with the Metal device (a device profile with the Metal
// framework), booted once per suite, for the booted suites that read back what the Metal
// stand-in recorded and executed.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/DisplaySurface.h"
#include "Content/Manifest/levels/Level.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class MetalPlayerTest : public ::testing::Test
{
protected:
    // Call from the suite's SetUpTestSuite: direct mode reads the device on this thread, the
    // automatic mode puts the client and its render thread in front of it. Without the Metal
    // framework in the profile the player picks the OpenGL ES device.
    static void BootMetalPlayer(GfxThreadingMode mode, bool metal = true)
    {
        SetRequestedGfxThreadingMode(mode);
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        plat::testing::HarnessOptions options = s_Bundle->Options();
        if (metal)
            options.profile.frameworks.insert(plat::kMetalFramework);
        s_Harness = new plat::testing::LifecycleHarness(options);
        ASSERT_TRUE(BootPlayer(*s_Harness, [] { RegisterScriptModules(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
        }
        delete s_Harness;
        s_Harness = nullptr;
        delete s_Bundle;
        s_Bundle = nullptr;
    }

    static GfxDeviceMetal& Device() { return dynamic_cast<GfxDeviceMetal&>(GetRealGfxDevice()); }
    static plat::MTLDevice& MetalDevice() { return *Device().GetMetalDevice(); }
    static plat::MetalLayer& Layer() { return *DisplayManager::Instance().MainDisplay()->SurfaceMTL()->layer; }
    static bool Step(plat::testing::FunctionRef<void()> work) { return s_Harness->Step(work); }
    static bool SceneIsActive(const char* name)
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        return scene != nullptr && scene->GetName() == EngineString(name) && scene->IsLoaded();
    }
    // Frames until the named scene is the active one; false when it does not come.
    static bool FramesUntilActive(const char* name)
    {
        for (int frame = 0; frame < 3000 && !SceneIsActive(name); ++frame)
        {
            if (!s_Harness->Frames(1, 0.1))
                return false;
            Thread::Sleep(0.0005);
        }
        return SceneIsActive(name);
    }
    // Loads the level scene and runs frames until it is the active one.
    static ::testing::AssertionResult LoadLevel()
    {
        if (SceneIsActive(Manifest::Level::kSceneName))
            return ::testing::AssertionSuccess();
        LoadSceneOperation* load = nullptr;
        if (!Step([&] { load = GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false); }) ||
            load == nullptr)
            return ::testing::AssertionFailure() << "the level's load did not start";
        for (int i = 0; i < 20000 && !load->IsDone(); ++i)
        {
            if (!s_Harness->Frames(1))
                return ::testing::AssertionFailure() << "the player stopped while the level loaded";
            Thread::Sleep(0.0005);
        }
        if (!Step([&] { load->Release(); }))
            return ::testing::AssertionFailure() << "the player stopped";
        if (!FramesUntilActive(Manifest::Level::kSceneName))
            return ::testing::AssertionFailure() << "the level did not become the active scene";
        return ::testing::AssertionSuccess();
    }
    // Every byte of a texture level as the stand-in holds it.
    static std::vector<uint8_t> Read(const plat::MTLTexture& texture, uint32_t level = 0)
    {
        std::vector<uint8_t> bytes(texture.LevelBytesPerImage(level));
        plat::MTLRegion region;
        region.width = texture.LevelWidth(level);
        region.height = texture.LevelHeight(level);
        texture.GetBytes(bytes.data(), 0, 0, region, level, 0);
        return bytes;
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};
