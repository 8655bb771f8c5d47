// The player on the Metal device behind the device client: an interactive start on a machine
// with more than one processor puts the client in front of the Metal device, with the render
// thread replaying the frames through the main menu and a level.
#include "Runtime/GfxDevice/metal/MetalPlayerTesting.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace gfx_device_client_metal_startup_tests
{
namespace
{
// The errors logged on any thread while it exists.
struct LoggedErrors
{
    LoggedErrors() { RegisterLogCallback(&Handler, this); }
    ~LoggedErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type != kLogTypeError)
            return;
        LoggedErrors* self = static_cast<LoggedErrors*>(data);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->messages.push_back(entry.message);
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    std::mutex mutex;
    std::vector<std::string> messages;
};

// The calling thread's stack size as the system reports it.
size_t StackSizeOfThisThread()
{
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

// What a plugin event saw of the thread it ran on.
struct ThreadSizes
{
    pthread_t thread {};
    size_t tempBlock = 0;
    size_t stackSize = 0;
};
ThreadSizes s_PluginThread;

void RecordThreadSizes(int)
{
    s_PluginThread.thread = pthread_self();
    const StackAllocator* stack = TLSAllocator<StackAllocator>::GetThreadAllocator();
    s_PluginThread.tempBlock = stack != nullptr ? stack->GetReservedBytes() : 0;
    s_PluginThread.stackSize = StackSizeOfThisThread();
}

class GfxDeviceClientMetalStartup : public MetalPlayerTest
{
protected:
    static void SetUpTestSuite() { BootMetalPlayer(kGfxThreadingModeAutomatic); }
    // Presents of the next frames, counted once the render thread has replayed what the main
    // thread sent before them and after them.
    static uint64_t PresentsOfFrames(int count)
    {
        GetGfxDevice().FinishRenderingAndWait();
        const uint64_t before = Layer().PresentCount();
        if (!s_Harness->Frames(count))
            return 0;
        GetGfxDevice().FinishRenderingAndWait();
        return Layer().PresentCount() - before;
    }
};

TEST_F(GfxDeviceClientMetalStartup, TheRenderThreadReplaysTheMenuAndALevelOnTheMetalDevice)
{
    ASSERT_TRUE(IsGfxDevice());
    ASSERT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode()) << "an interactive start with two processors runs threaded";
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(nullptr, client) << "the engine talks to the client";
    ASSERT_TRUE(client->IsThreaded());
    ASSERT_TRUE(client->GetWorker()->HasThread());
    EXPECT_TRUE(client->GetWorker()->OwnsDevice()) << "the render thread owns the real device";
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    ASSERT_NE(nullptr, dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDevice()));
    EXPECT_EQ(16, GetGfxDevice().GetRenderer()) << "the client reports the real device's renderer";
    EXPECT_NE(std::string::npos, s_Harness->StdoutText().find("GfxDevice: creating device client; threaded=1\n"));

    ASSERT_TRUE(FramesUntilActive(Manifest::Menus::kMainMenuScene));
    EXPECT_EQ(10u, PresentsOfFrames(10)) << "each frame presents its drawable once";
    EXPECT_EQ(0u, Layer().DrawablesInFlight());

    ASSERT_TRUE(LoadLevel()) << "the level comes up on the Metal device";
    EXPECT_EQ(30u, PresentsOfFrames(30));

    // The shown frame is what the direct device shows: the level camera's clear colour.
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* eye = scene != nullptr ? scene->FindRoot(Manifest::Level::kCamera) : nullptr;
    Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
    ASSERT_NE(nullptr, camera);
    const ColorRGBAf background = camera->GetBackgroundColor();
    std::shared_ptr<plat::MTLTexture> shown = Layer().LastPresentedTexture();
    ASSERT_NE(nullptr, shown);
    std::vector<uint8_t> bytes(shown->LevelBytesPerImage(0));
    plat::MTLRegion region;
    region.width = shown->Width();
    region.height = shown->Height();
    shown->GetBytes(bytes.data(), 0, 0, region, 0, 0);
    const uint8_t expected[4] = {uint8_t(std::lround(background.b * 255.0f)), uint8_t(std::lround(background.g * 255.0f)),
        uint8_t(std::lround(background.r * 255.0f)), uint8_t(std::lround(background.a * 255.0f))};
    for (size_t i = 0; i < bytes.size(); i += 4 * 997)
        ASSERT_EQ(0, std::memcmp(&bytes[i], expected, 4)) << "texel " << i / 4;
    // The device is handed to this thread and back.
    client->AcquireThreadOwnership();
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(std::vector<std::string>(), Device().GetMetalDevice()->TakeUsageErrors());
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->GetWorker()->OwnsDevice());
}

// The render thread runs on the system's default stack, with a 256 KiB block for its temporary
// allocations.
TEST_F(GfxDeviceClientMetalStartup, TheRenderThreadHasTheDefaultStackAndAQuarterMegabyteOfTemporaryMemory)
{
    size_t defaultStack = 0;
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    pthread_attr_getstacksize(&attributes, &defaultStack);
    pthread_attr_destroy(&attributes);
    ASSERT_NE(0u, defaultStack);

    s_PluginThread = ThreadSizes();
    GetGfxDevice().IssuePluginEventCallback(&RecordThreadSizes, 1);
    GetGfxDevice().FinishRenderingAndWait();
    EXPECT_FALSE(pthread_equal(s_PluginThread.thread, pthread_self())) << "the event ran on the render thread";
    EXPECT_EQ(262144u, s_PluginThread.tempBlock);
    EXPECT_EQ(defaultStack, s_PluginThread.stackSize);
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GfxDeviceClientMetalStartup, FramesWithoutADrawableGoOnWithoutAHangAndPresentAgainOnceOneIsBack)
{
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    // With the device on this thread, the layer loses its size: the render thread's request for
    // the next drawable fails on every frame.
    const uint32_t width = Layer().drawableWidth;
    client->AcquireThreadOwnership();
    Layer().drawableWidth = 0;
    client->ReleaseThreadOwnership();
    EXPECT_EQ(0u, PresentsOfFrames(10)) << "no drawable, nothing presented";
    client->AcquireThreadOwnership();
    Layer().drawableWidth = width;
    client->ReleaseThreadOwnership();
    EXPECT_EQ(10u, PresentsOfFrames(10)) << "the frames present again";
    EXPECT_EQ(0u, Layer().DrawablesInFlight());
    client->AcquireThreadOwnership();
    EXPECT_EQ(std::vector<std::string>(), Device().GetMetalDevice()->TakeUsageErrors());
    client->ReleaseThreadOwnership();
}

// Ends the player: the last test of the suite.
// Each eye's viewport and both eyes' scissors, sent between frames, reach the Metal device's
// stereo state through the render thread.
TEST_F(GfxDeviceClientMetalStartup, EyeViewportsAndScissorsReachTheMetalDeviceThroughTheRenderThread)
{
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->IsThreaded());
    GfxDevice& device = GetGfxDevice();
    const RectInt left {0, 0, 32, 48}, right {32, 0, 32, 48};
    const RectInt scissors[2] = {{4, 6, 20, 30}, {36, 6, 20, 30}};
    device.SetStereoViewport(0, left);
    device.SetStereoViewport(1, right);
    device.SetStereoScissorRects(scissors);
    device.DisableScissor();
    client->AcquireThreadOwnership();
    const SinglePassStereoState& real = GetRealGfxDevice().GetSinglePassStereoState();
    EXPECT_EQ(left, real.GetEyeViewport(0));
    EXPECT_EQ(right, real.GetEyeViewport(1));
    EXPECT_EQ(scissors[0], real.GetEyeScissor(0));
    EXPECT_EQ(scissors[1], real.GetEyeScissor(1));
    EXPECT_FALSE(GetRealGfxDevice().IsScissorEnabled());
    client->ReleaseThreadOwnership();
    EXPECT_EQ(3u, PresentsOfFrames(3));
}

TEST_F(GfxDeviceClientMetalStartup, FailingCallsOnTheRenderThreadAreReportedAndThePlayerStillQuitsCleanly)
{
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    LoggedErrors errors;
    // Between two frames: a command the render thread has no operation for, and a buffer
    // write past the end of the real buffer.
    ASSERT_TRUE(Step([&] {
        client->WriteCommand(GfxCommand(10047));
        client->SubmitCommands();
        GfxBufferDesc desc;
        desc.size = 64;
        GfxBuffer* buffer = client->CreateBuffer(desc, nullptr);
        if (uint8_t* block = static_cast<uint8_t*>(client->BeginBufferWrite(buffer, 48, 32)))
        {
            memset(block, 0xEE, 32);
            client->EndBufferWrite(buffer, 32);
        }
        client->DeleteBuffer(buffer);
    }));
    EXPECT_EQ(10u, PresentsOfFrames(10)) << "the render thread goes on with the frames";
    const std::vector<std::string> logged = errors.Messages();
    ASSERT_EQ(2u, logged.size()) << (logged.empty() ? std::string() : logged[0]);
    EXPECT_EQ(0u, logged[0].rfind("Gfx command not handled: 10047 (Last command: ", 0)) << logged[0];
    EXPECT_EQ("Illegal offset/size in BeginBufferWrite()", logged[1]);
    client->AcquireThreadOwnership();
    EXPECT_EQ(std::vector<std::string>(), Device().GetMetalDevice()->TakeUsageErrors());
    client->ReleaseThreadOwnership();

    // The quit reaches the render thread, which lets the device go; the process exits with 0.
    EXPECT_FALSE(s_Harness->Terminate());
    EXPECT_EQ(0, s_Harness->ExitStatus().value_or(-1));
    EXPECT_FALSE(s_Harness->AbortReason().has_value());
    EXPECT_FALSE(s_Harness->FailedCheck().has_value());
    EXPECT_FALSE(IsGfxDevice()) << "the device and its client are gone";
}
}
}
