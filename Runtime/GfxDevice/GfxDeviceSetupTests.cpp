#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string s_SetupConsole;
int s_SetupAPI = 0;

// Appends each formatted message to one string, cut at 511 characters; the tests then search it
// for the client message.
int KeepSetupConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    s_SetupConsole += line;
    return 0;
}

// A shell that selects `s_SetupAPI` and offers a stand-in Metal device.
class GfxDeviceInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shell services are global, so the previous ones are kept and put back last in
        // TearDown.
        m_Saved = GetShellServices();
        ShellServices services;
        services.selectedRenderingAPI = [] { return int32_t(s_SetupAPI); };
        services.metalDevice = [] { return std::make_shared<plat::MTLDevice>(); };
        SetShellServices(services);
        GetGraphicsCaps().Reset();
        s_SetupConsole.clear();
        SetConsoleHook(&KeepSetupConsole);
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        SetConsoleHook(nullptr);
        // Parsing a command line with just the program name replaces the switches of the last
        // case.
        const char* none[] = {"player"};
        ParseCommandLineSwitches(1, none);
        SetRequestedGfxThreadingMode(kGfxThreadingModeAutomatic);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        GetGraphicsCaps().Reset();
        SetShellServices(m_Saved);
    }

    ShellServices m_Saved;
};

TEST_F(GfxDeviceInitTest, TheThreadingModeAndTheRendererDecideBetweenTheDeviceAndAClient)
{
    struct Case
    {
        int api;
        std::vector<const char*> arguments;
        int expectedMode;
        const char* message; // null: no client
        bool renderThread;
    };
    const Case cases[] = {
        {apiMetal, {"player", "-force-gfx-mt"}, kGfxThreadingModeThreaded, "GfxDevice: creating device client; threaded=1\n", true},
        // Not interactive: a client on the calling thread.
        {apiMetal, {"player", "-batchmode"}, kGfxThreadingModeNonThreadedClient, "GfxDevice: creating device client; threaded=0\n", false},
        {apiMetal, {"player", "-force-gfx-st"}, kGfxThreadingModeNonThreadedClient, "GfxDevice: creating device client; threaded=0\n", false},
        {apiMetal, {"player", "-force-gfx-direct", "-force-gfx-mt"}, kGfxThreadingModeDirect, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.back());
        s_SetupAPI = c.api;
        s_SetupConsole.clear();
        // ParseGfxThreadingOptions leaves the request alone when it finds no force switch, so
        // without this reset the threaded request of the first row would carry over into the
        // "-batchmode" row.
        SetRequestedGfxThreadingMode(kGfxThreadingModeAutomatic);
        ParseCommandLineSwitches(int(c.arguments.size()), c.arguments.data());
        ParseGfxThreadingOptions();
        GfxDevice* device = GfxDeviceInit();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device, GetUncheckedGfxDevice());
        EXPECT_EQ(c.expectedMode, GetGfxThreadingMode());
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        EXPECT_EQ(c.message != nullptr, client != nullptr);
        EXPECT_EQ(16, GetRealGfxDevice().GetRenderer());
        if (c.message != nullptr)
        {
            EXPECT_NE(std::string::npos, s_SetupConsole.find(c.message)) << s_SetupConsole;
            // Behind a client the installed device and the real one are two objects; without one,
            // the last branch expects them to be the same.
            EXPECT_NE(device, &GetRealGfxDevice());
            if (client != nullptr)
            {
                // Having a worker is not enough: the unthreaded client must not own a running
                // thread.
                EXPECT_EQ(c.renderThread, client->GetWorker() != nullptr && client->GetWorker()->HasThread());
            }
        }
        else
        {
            EXPECT_EQ(std::string::npos, s_SetupConsole.find("creating device client")) << s_SetupConsole;
            EXPECT_EQ(device, &GetRealGfxDevice());
        }
        DestroyGfxDevice();
        EXPECT_FALSE(IsGfxDevice());
        EXPECT_EQ(nullptr, GetUncheckedRealGfxDevice());
    }
}

TEST_F(GfxDeviceInitTest, AnAPIWithNoBackEndGivesNoDeviceAndKeepsTheMode)
{
    // These values map to renderer 4, for which no back end is created.
    for (int api : {0, 1, 5, 7})
    {
        // The two requests fail on different paths: direct registers the null device and returns
        // it, while threaded, which renderer 4 keeps, returns before a client is built.
        for (int requested : {int(kGfxThreadingModeDirect), int(kGfxThreadingModeThreaded)})
        {
            s_SetupAPI = api;
            // Differs from both requested modes, so a mode that was not restored would show.
            SetGfxThreadingMode(kGfxThreadingModeNonThreadedClient);
            SetRequestedGfxThreadingMode(requested);
            EXPECT_EQ(nullptr, GfxDeviceInit()) << api;
            EXPECT_FALSE(IsGfxDevice());
            EXPECT_EQ(nullptr, GetUncheckedRealGfxDevice());
            EXPECT_EQ(kGfxThreadingModeNonThreadedClient, GetGfxThreadingMode());
        }
    }
}
}
