// The player on the default data set with the Metal device (a device profile with the Metal
// framework), reading back what the recording Metal stand-in executed: the frame cycle through
// the main menu and a level, texture uploads, render-pass actions, resolves, scratch memory on a
// held timeline, frame pacing and the native plug-in interface.
#include "Runtime/GfxDevice/metal/MetalPlayerTesting.h"
#include "Content/Manifest/levels/Level.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"
#include "Content/Manifest/menus/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace gfx_device_metal_startup_tests
{
namespace
{
// Tests share one booted player, so each has to put back the global state it changes:
// capabilities, the held timeline, the colour space. After each test the usage errors recorded by
// the device must be empty, which makes wrong API use a failure even when the pixels are right.
class GfxDeviceMetalStartup : public MetalPlayerTest
{
protected:
    // Runs once, before the first test of the suite; the later tests go on from wherever the
    // player has got to.
    static void SetUpTestSuite() { BootMetalPlayer(kGfxThreadingModeDirect); }
    void TearDown() override { EXPECT_EQ(std::vector<std::string>(), MetalDevice().TakeUsageErrors()); }
};

TEST_F(GfxDeviceMetalStartup, ThePlayerRunsItsFramesThroughTheMainMenuAndALevel)
{
    ASSERT_TRUE(IsGfxDevice());
    ASSERT_NE(nullptr, dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDevice())) << "the profile with Metal renders with Metal";
    EXPECT_EQ(16, GetRealGfxDevice().GetRenderer());
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ("Apple A10 GPU", caps.rendererString);
    EXPECT_TRUE(caps.metal.hasMetalFamily3v2);
    EXPECT_NE(std::string::npos, s_Harness->StdoutText().find("Initializing Metal device caps: Apple A10 GPU\n"));

    // The counts below are differences from values taken here on, because booting has already
    // committed and presented a number of frames.
    ASSERT_TRUE(FramesUntilActive(Manifest::Menus::kMainMenuScene)) << "the boot reaches the main menu";
    // Each frame commits its command buffer, which presents the frame's drawable through the
    // shell; with the timeline running nothing stays in flight.
    const uint64_t committed = MetalDevice().CommittedCommandBuffers();
    // Presents and frame numbers must advance by exactly ten, but commits by at least ten, as a
    // frame may commit more than one buffer.
    const uint64_t presented = Layer().PresentCount();
    const uint32_t frame = MetalFrameCounters::FrameNumber();
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_GE(MetalDevice().CommittedCommandBuffers() - committed, 10u);
    EXPECT_EQ(10u, Layer().PresentCount() - presented);
    EXPECT_EQ(frame + 10, MetalFrameCounters::FrameNumber());
    EXPECT_EQ(0u, MetalDevice().PendingCommandBuffers());
    EXPECT_EQ(0u, Layer().DrawablesInFlight());
    // The texture handed to the display must have the layer's drawable size, which shows that it
    // is a drawable and not some other target.
    std::shared_ptr<plat::MTLTexture> shown = Layer().LastPresentedTexture();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(Layer().drawableWidth, shown->Width());

    ASSERT_TRUE(LoadLevel()) << "the level comes up on the Metal device";
    const uint64_t before = Layer().PresentCount();
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(30u, Layer().PresentCount() - before);
    // No draw is executed: the shown frame holds what the level camera's clear wrote into the
    // drawable when its pass began.
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    // Each lookup tolerates a null from the one before, so a missing scene, object or component
    // ends in the single assertion on the camera.
    GameObject* eye = scene != nullptr ? scene->FindRoot(Manifest::Level::kCamera) : nullptr;
    Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
    ASSERT_NE(nullptr, camera);
    const ColorRGBAf background = camera->GetBackgroundColor();
    ASSERT_EQ(2u, camera->GetClearFlags()) << "the level camera clears to its colour";
    ASSERT_GT(background.r + background.g + background.b, 0.0f) << "a colour fresh memory does not hold";
    // Fetched again, since the pointer from above still refers to a frame of the main menu.
    shown = Layer().LastPresentedTexture();
    ASSERT_NE(nullptr, shown);
    const std::vector<uint8_t> frameBytes = Read(*shown);
    // The drawable stores blue first, hence b, g, r, a. Rounding is to nearest: a channel of 0.5
    // gives 127.5 and is expected as 128.
    const uint8_t expected[4] = {uint8_t(std::lround(background.b * 255.0f)), uint8_t(std::lround(background.g * 255.0f)),
        uint8_t(std::lround(background.r * 255.0f)), uint8_t(std::lround(background.a * 255.0f))};
    // Samples one texel in 997 to keep the test quick. The step is a multiple of 4 bytes, so the
    // comparison starts at a texel's first channel.
    for (size_t i = 0; i < frameBytes.size(); i += 4 * 997)
        ASSERT_EQ(0, std::memcmp(&frameBytes[i], expected, 4)) << "texel " << i / 4;
    EXPECT_GT(MetalTextureRecordCount(), 0u) << "the level's textures live in the device";
}

TEST_F(GfxDeviceMetalStartup, TexturesInEveryPixelFormatGiveBackTheirBytes)
{
    // One engine format, the Metal pixel format its texture must get, and the engine format whose
    // bytes that texture must hold. Where the last differs from the first, as in {2, 42, 13}, the
    // upload has to convert the pixels.
    struct Case
    {
        int format;
        uint32_t pixelFormat;
        int uploadedAs;
    };
    const Case cases[] = {{1, 1, 1}, {2, 42, 13}, {3, 70, 4}, {4, 70, 4}, {5, 70, 4}, {6, 125, 6}, {7, 40, 7}, {8, 70, 4}, {9, 20, 9},
        {13, 42, 13}, {14, 80, 14}, {15, 25, 15}, {16, 65, 16}, {17, 115, 17}, {18, 55, 18}, {19, 105, 19}, {20, 125, 20},
        {21, 240, 21}, {22, 93, 22}, {30, 160, 30}, {31, 164, 31}, {32, 162, 32}, {33, 166, 33}, {34, 180, 34}, {41, 170, 41},
        {42, 172, 42}, {43, 174, 43}, {44, 176, 44}, {45, 180, 45}, {46, 182, 46}, {47, 178, 47}, {48, 204, 48}, {49, 206, 49},
        {50, 208, 50}, {51, 212, 51}, {52, 216, 52}, {53, 218, 53}, {54, 204, 54}, {55, 206, 55}, {56, 208, 56}, {57, 212, 57},
        {58, 216, 58}, {59, 218, 59}, {62, 30, 62}, {63, 10, 63}};
    const int size = 16;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source(size_t(ComputeTextureSize(size, size, c.format)));
        // The value wraps at 256, and as 7 is odd it takes 256 bytes to repeat, so shifted or
        // swapped bytes show up. Format 4 starts 4, 11, 18.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i * 7 + c.format);
        // Declared outside the step because the checks and the deletion below use it after the
        // upload step has returned.
        TextureID id;
        ASSERT_TRUE(Step([&] {
            id = Device().CreateTextureID();
            Device().UploadTexture2D(id, kTexDim2D, source.data(), int(source.size()), size, size, c.format, 1, 0, 0);
        }));
        std::shared_ptr<plat::MTLTexture> texture = GetMetalTexture(id);
        ASSERT_NE(nullptr, texture) << c.format;
        EXPECT_EQ(c.pixelFormat, texture->PixelFormat()) << c.format;
        std::vector<uint8_t> expected = source;
        // For a converted format the expected bytes are made with the engine's own ConvertImage,
        // at the size and row length of the format the texture holds.
        if (c.uploadedAs != c.format)
        {
            expected.assign(size_t(ComputeTextureSize(size, size, c.uploadedAs)), 0);
            ConvertImage(ImageReference(size, size, GetRowBytesFromWidthAndFormat(size, c.format), c.format, source.data()),
                ImageReference(size, size, GetRowBytesFromWidthAndFormat(size, c.uploadedAs), c.uploadedAs, expected.data()), 0);
        }
        EXPECT_EQ(expected, Read(*texture)) << "format " << c.format;
        ASSERT_TRUE(Step([&] { Device().DeleteTexture(id); }));
        // Deleting must also drop the record behind the id; otherwise a later lookup would return
        // a texture that was given up.
        EXPECT_EQ(nullptr, GetMetalTexture(id));
    }
}

TEST_F(GfxDeviceMetalStartup, RenderPassesClearLoadAndStoreAsTheirActionsSay)
{
    // A 4 x 4 BGRA target that holds 0x11 in every byte before the pass.
    struct Case
    {
        // The load action decides what the target holds when the pass opens, the store action what
        // is left when it ends. With clearCall set, the pass is opened by Clear and not by a draw.
        const char* name;
        uint8_t load;
        uint8_t store;
        bool clearCall;
        uint8_t expected[4];
    };
    // The recording device writes this byte wherever Metal would leave contents undefined, so that
    // discarding can be told from keeping the old 0x11.
    const uint8_t d = plat::kMTLDiscardedByte;
    const Case cases[] = {
        {"load, store", kLoadActionLoad, kStoreActionStore, false, {0x11, 0x11, 0x11, 0x11}},
        {"clear, store", kLoadActionClear, kStoreActionStore, false, {0, 0, 0, 0}},
        {"don't care, store", kLoadActionDontCare, kStoreActionStore, false, {d, d, d, d}},
        {"load, don't care", kLoadActionLoad, kStoreActionDontCare, false, {d, d, d, d}},
        {"Clear with a colour, store", kLoadActionLoad, kStoreActionStore, true, {0, 0x80, 0xff, 0xff}},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle color, depth;
        ASSERT_TRUE(Step([&] {
            GfxDevice& device = Device();
            color.object = device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
            depth.object = device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 1, kTexDim2D, 2, 0);
            std::vector<uint8_t> fill(color.object->metalTexture->Size(), 0x11);
            // Written straight to the texture's memory, outside any pass, so the starting contents
            // do not depend on the actions under test.
            std::memcpy(color.object->metalTexture->Bytes(), fill.data(), fill.size());
            RenderTargetSetup setup;
            setup.color[0] = color.object;
            setup.depth = depth.object;
            setup.colorCount = 1;
            setup.colorLoadAction[0] = c.load;
            setup.colorStoreAction[0] = c.store;
            // Depth starts from a clear in all the cases; just the colour actions vary.
            setup.depthLoadAction = kLoadActionClear;
            device.SetRenderTargets(setup);
            EXPECT_FALSE(Device().IsRenderPassOpen()) << "targets alone open no pass";
            // Either call opens the pass. In the last case the load action is load, so the
            // expected colour can come from Clear alone: (1, 0.5, 0, 1) is 0, 0x80, 0xff, 0xff in
            // blue, green, red, alpha order.
            if (c.clearCall)
                device.Clear(kClearColor | kClearDepth | kClearStencil, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 0.25f, 7);
            else
                device.BeforeDrawCall();
            EXPECT_TRUE(Device().IsRenderPassOpen());
            // Ends the pass, which is when the store action takes effect; the bytes read below
            // would otherwise not show it.
            device.FinishRendering();
        }));
        const std::vector<uint8_t> bytes = Read(*color.object->metalTexture);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(c.expected[i % 4], bytes[i]) << c.name << " byte " << i;
        if (c.clearCall)
        {
            // Depth is stored reversed; the stencil takes the given value.
            float stored = 0.0f;
            // Reads the first texel as a 32-bit float: the clear depth of 0.25 is stored as 1 -
            // 0.25 = 0.75. The stencil lies in a texture of its own.
            std::memcpy(&stored, depth.object->metalTexture->Bytes(), 4);
            EXPECT_FLOAT_EQ(0.75f, stored) << c.name;
            EXPECT_EQ(7, depth.object->metalStencil->Bytes()[0]) << c.name;
        }
        ASSERT_TRUE(Step([&] {
            Device().ReleaseRenderSurface(color);
            Device().ReleaseRenderSurface(depth);
        }));
    }
}

TEST_F(GfxDeviceMetalStartup, MultisampleResolvesAverageTheSamples)
{
    // Four samples per texel of 0, 10, 20 and 31: the resolve rounds their mean (15.25) to 15.
    for (bool family3v2 : {true, false})
    {
        // A reference into the global capabilities, so the assignment below changes what the
        // device sees. It is set before the surface is made and stays in force until the pass has
        // ended.
        bool& caps = GetGraphicsCaps().metal.hasMetalFamily3v2;
        const bool saved = caps;
        caps = family3v2;
        RenderSurfaceHandle color;
        ASSERT_TRUE(Step([&] {
            GfxDevice& device = Device();
            color.object = device.CreateRenderColorSurface(device.CreateTextureID(), 2, 2, 4, 1, kTexDim2D, 0, 0);
            ASSERT_NE(nullptr, color.object->metalResolve);
            EXPECT_EQ(4u, color.object->metalTexture->SampleCount());
            uint8_t* samples = color.object->metalTexture->Bytes();
            // The mean, 61 / 4, matches none of the samples, so a resolve that merely picked one
            // of them would fail.
            const uint8_t values[4] = {0, 10, 20, 31};
            // Samples of a texel lie next to each other, 4 bytes apiece: sample 3 of texel 2
            // starts at (2 * 4 + 3) * 4 = 44.
            for (size_t texel = 0; texel < 4; ++texel)
                for (size_t s = 0; s < 4; ++s)
                    std::memset(samples + (texel * 4 + s) * 4, values[s], 4);
            RenderTargetSetup setup;
            setup.color[0] = color.object;
            setup.depth = device.GetBackBufferDepthSurface();
            setup.colorCount = 1;
            device.SetRenderTargets(setup);
            device.BeforeDrawCall();
            device.FinishRendering();
        }));
        // Restored before the checks, so that a failing one does not leave the altered capability
        // to the tests that follow.
        caps = saved;
        EXPECT_EQ(std::vector<uint8_t>(16, 15), Read(*color.object->metalResolve)) << family3v2;
        // Resolving only leaves the samples undefined; with family 3 v2 they are stored too.
        EXPECT_EQ(family3v2 ? 0 : plat::kMTLDiscardedByte, color.object->metalTexture->Bytes()[0]) << family3v2;
        ASSERT_TRUE(Step([&] { Device().ReleaseRenderSurface(color); }));
    }
}

TEST_F(GfxDeviceMetalStartup, ScratchMemoryIsNotHandedOutAgainWhileItsFrameIsInFlight)
{
    // Committed command buffers now stay pending until the timeline is released, which stands for
    // a GPU that has not finished any of the frames.
    MetalDevice().SetTimelineHeld(true);
    // Raw pointers, kept just to compare identities; the buffers behind them are not touched
    // through this list.
    std::vector<const plat::MTLBuffer*> pages;
    std::vector<int32_t> frames;
    for (int frame = 0; frame < 3; ++frame)
    {
        MetalScratchAllocation allocation;
        // The allocation is made within a step and the frame is run afterwards, so the memory
        // belongs to a frame whose buffer is then committed and held.
        ASSERT_TRUE(Step([&] { ASSERT_NE(nullptr, Device().GetScratchRing().Allocate(1024, &allocation, 16)); }));
        // A page serves one frame: each frame's memory is a page of its own while the GPU holds
        // the earlier ones.
        for (const plat::MTLBuffer* earlier : pages)
            EXPECT_NE(earlier, allocation.buffer.get()) << "frame " << frame;
        pages.push_back(allocation.buffer.get());
        frames.push_back(allocation.frame);
        // The frame number stored with the allocation is what tells whether its memory is still in
        // use: it must not count as idle before the GPU completes that frame.
        EXPECT_FALSE(MetalFrameCounters::IsIdle(allocation.frame));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // One pending buffer for each of the three frames: nothing completed early, so the comparisons
    // above really ran against pages in flight.
    EXPECT_EQ(3u, MetalDevice().PendingCommandBuffers());
    // Releasing the timeline lets the held buffers complete, and the frames noted above must then
    // become idle.
    MetalDevice().SetTimelineHeld(false);
    ASSERT_TRUE(s_Harness->Frames(1));
    MetalScratchAllocation reused;
    ASSERT_TRUE(Step([&] { ASSERT_NE(nullptr, Device().GetScratchRing().Allocate(1024, &reused, 16)); }));
    // Once completed, the held frames' pages may come back (which one the pool's size decides).
    for (int32_t held : frames)
        EXPECT_TRUE(MetalFrameCounters::IsIdle(held)) << held;
    // The frame's constant buffers take the first block of its page.
    EXPECT_GE(reused.offset, MetalConstantBuffers::kBlockSize);
}

TEST_F(GfxDeviceMetalStartup, WithTheTimelineHeldTheFifthFrameWaitsAndNoDrawableIsShownTwice)
{
    // One frame with the timeline running, so that no drawable is in flight and the counts below
    // start from a known state.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(0u, Layer().DrawablesInFlight());
    const uint64_t presented = Layer().PresentCount();
    MetalDevice().SetTimelineHeld(true);
    // Three frames take the layer's three drawables; the fourth finds none and presents nothing.
    ASSERT_TRUE(s_Harness->Frames(4));
    // Four commits are pending but just three drawables are out. The throttle has then reached 0,
    // so the next commit has to wait.
    EXPECT_EQ(3u, Layer().DrawablesInFlight());
    EXPECT_EQ(4u, MetalDevice().PendingCommandBuffers());
    EXPECT_EQ(0, Device().FrameThrottle().GetCount());

    // The fifth commit waits on the throttle until the GPU completes a frame.
    std::atomic<size_t> pendingWhileBlocked {0};
    // Has to start before the fifth frame, because that frame blocks this thread until the other
    // one advances the timeline.
    std::thread gpu([&] {
        // A count below zero means that a commit is waiting on the throttle. Advancing earlier
        // would free a place in advance, and the wait would never be exercised.
        while (Device().FrameThrottle().GetCount() >= 0)
            std::this_thread::yield();
        // Taken before the advance, while the fifth commit is still blocked and not yet among the
        // pending ones, hence 4.
        pendingWhileBlocked = MetalDevice().PendingCommandBuffers();
        MetalDevice().AdvanceTimeline(1);
    });
    ASSERT_TRUE(s_Harness->Frames(1));
    // Joined before the noted value is checked, so the thread has finished with the device and its
    // variable.
    gpu.join();
    EXPECT_EQ(4u, pendingWhileBlocked.load());
    // Completing the oldest frame shows that frame's drawable and no other.
    EXPECT_EQ(presented + 1, Layer().PresentCount());

    MetalDevice().SetTimelineHeld(false);
    // The remaining two drawables come out on release, 1 + 2 = 3 for five frames; frames that
    // found no drawable add nothing.
    EXPECT_EQ(presented + 3, Layer().PresentCount()) << "each drawable taken is shown once";
    ASSERT_TRUE(s_Harness->Frames(2));
    // With the timeline running again, frames present one for one: 3 + 2 = 5.
    EXPECT_EQ(presented + 5, Layer().PresentCount());
}

// A native plug-in: at its render event it asks the engine's registry for the Metal interface
// and notes what it answers.
struct PluginSeen
{
    // Pointers start null and passOpenAfterEnd starts true, the opposite of what most checks
    // expect, so a callback that never ran cannot pass for one that did.
    MetalPluginInterface* first = nullptr;
    MetalPluginInterface* second = nullptr;
    plat::MTLDevice* device = nullptr;
    plat::MTLCommandBuffer* commandBuffer = nullptr;
    plat::MTLRenderCommandEncoder* encoder = nullptr;
    plat::MTLTexture* passTexture = nullptr;
    plat::MTLTexture* backBufferTexture = nullptr;
    plat::MTLTexture* backBufferAA = nullptr;
    plat::MTLTexture* colorStencil = nullptr;
    plat::MTLTexture* depthStencil = nullptr;
    bool passOpenAfterEnd = true;
};
// Global because the render event is a plain function pointer taking an int, which leaves no way
// to hand it a place for its answers.
PluginSeen s_Seen;

void TestPluginRenderEvent(int)
{
    PluginInterfaces* interfaces = GetPluginInterfaces();
    // Asked for twice, by whole identifier and by the two halves of the second identifier, to
    // cover both lookups; the test expects the same pointer from each.
    s_Seen.first = static_cast<MetalPluginInterface*>(interfaces->GetPluginInterface(kMetalPluginInterfaceGUID));
    s_Seen.second = static_cast<MetalPluginInterface*>(interfaces->GetPluginInterfaceByHalves(kMetalPluginInterfaceV2GUID.high, kMetalPluginInterfaceV2GUID.low));
    MetalPluginInterface* metal = s_Seen.first;
    // Returns quietly; the test then stops at its own assertion that the first pointer is not
    // null.
    if (metal == nullptr)
        return;
    s_Seen.device = metal->MetalDevice();
    s_Seen.commandBuffer = metal->CurrentCommandBuffer();
    s_Seen.encoder = metal->CurrentCommandEncoder();
    // The descriptor may be null when no pass is current, so its colour texture is noted through a
    // check.
    plat::MTLRenderPassDescriptor* pass = metal->CurrentRenderPassDescriptor();
    s_Seen.passTexture = pass != nullptr ? pass->colorAttachments[0].texture.get() : nullptr;
    RenderSurfaceBase* backBuffer = metal->RenderBufferToSurface(GetRealGfxDevice().GetBackBufferColorSurface());
    s_Seen.backBufferTexture = metal->TextureFromRenderBuffer(backBuffer);
    s_Seen.backBufferAA = metal->AATextureFromRenderBuffer(backBuffer);
    s_Seen.colorStencil = metal->StencilTextureFromRenderBuffer(backBuffer);
    s_Seen.depthStencil = metal->StencilTextureFromRenderBuffer(metal->RenderBufferToSurface(GetRealGfxDevice().GetBackBufferDepthSurface()));
    // Comes last, since the encoder and pass descriptor noted above belong to the pass that this
    // call ends.
    metal->EndCurrentCommandEncoder();
}

TEST_F(GfxDeviceMetalStartup, ThePluginInterfaceAnswersAPluginsQueries)
{
    ASSERT_TRUE(Step([] {
        GfxDeviceMetal& device = Device();
        // Opens a pass first, so that the plug-in has a current encoder to ask for and to end.
        device.BeforeDrawCall();
        device.IssuePluginEventCallback(&TestPluginRenderEvent, 1);
        // Read straight after the callback, before anything else could open a pass again.
        s_Seen.passOpenAfterEnd = device.IsRenderPassOpen();
        EXPECT_EQ(device.GetBackBufferColorSurface(), device.GetActiveRenderColorSurface(0));
    }));
    ASSERT_NE(nullptr, s_Seen.first);
    EXPECT_EQ(s_Seen.first, s_Seen.second) << "one table under both identifiers";
    EXPECT_EQ(&MetalDevice(), s_Seen.device);
    EXPECT_NE(nullptr, s_Seen.commandBuffer);
    EXPECT_NE(nullptr, s_Seen.encoder);
    // The pass renders into the frame's drawable, which is the back buffer's texture now.
    EXPECT_NE(nullptr, s_Seen.passTexture);
    // Compares the two routes to the same texture: through the pass descriptor and through the
    // back buffer surface.
    EXPECT_EQ(s_Seen.passTexture, s_Seen.backBufferTexture);
    EXPECT_EQ(nullptr, s_Seen.backBufferAA) << "the back buffer is not multisampled";
    EXPECT_EQ(nullptr, s_Seen.colorStencil) << "a colour surface has no stencil";
    EXPECT_NE(nullptr, s_Seen.depthStencil);
    EXPECT_EQ(Device().GetBackBufferDepthSurface()->metalStencil.get(), s_Seen.depthStencil);
    EXPECT_FALSE(s_Seen.passOpenAfterEnd) << "the plug-in ended the pass";
    EXPECT_NE(nullptr, GetMetalClass("MTLRenderPassDescriptor")) << "classes are looked up in the loaded framework";
    // A whole frame afterwards shows that the device carries on after a plug-in has ended its
    // pass; usage errors from it would fail the teardown.
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A render texture's colour surface gets the Metal pixel format of its render-texture format and
// a texture, in both colour spaces.
TEST_F(GfxDeviceMetalStartup, RenderTexturesGetThePixelFormatOfTheirFormat)
{
    const struct
    {
        const char* name;
        int colorFormat;
        bool sRGB;
        uint32_t pixelFormat;
    } cases[] = {
        {"ARGB32", 0, false, plat::kMTLPixelFormatBGRA8Unorm},
        {"ARGB32 sRGB", 0, true, plat::kMTLPixelFormatBGRA8Unorm_sRGB},
        {"ARGBHalf", 2, false, plat::kMTLPixelFormatRGBA16Float},
    };
    for (const auto& c : cases)
    {
        // Results are collected here and checked after the step, so no failed assertion can leave
        // the lambda before the temporary texture and the colour space are put back.
        bool created = false, hasTexture = false;
        uint32_t pixelFormat = 0;
        ASSERT_TRUE(Step([&] {
            PlayerSettings& settings = GetPlayerSettings();
            // The colour space is a player-wide setting. It is changed before the buffer is
            // requested and restored at the end of the step.
            const int colorSpace = settings.m_ActiveColorSpace;
            settings.m_ActiveColorSpace = c.sRGB ? 1 : 0;
            RenderTextureDesc desc;
            desc.width = 12;
            desc.height = 10;
            desc.colorFormat = c.colorFormat;
            desc.depthFormat = 0;
            // The sRGB case needs both this flag and the changed colour space; the same
            // colorFormat 0 without them has to give the plain BGRA format.
            desc.flags = c.sRGB ? uint32_t(kRTSRGB) : 0u;
            RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
            if (texture != nullptr && texture->GetColorSurface() != nullptr)
            {
                created = texture->IsCreated();
                // Read while the buffer is still held: once released, the temporary texture
                // belongs to the manager again.
                pixelFormat = GetMetalSurfaceColorFormat(*texture->GetColorSurface());
                hasTexture = texture->GetColorSurface()->metalTexture != nullptr;
            }
            if (texture != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(texture);
            settings.m_ActiveColorSpace = colorSpace;
        }));
        EXPECT_TRUE(created) << c.name;
        EXPECT_EQ(c.pixelFormat, pixelFormat) << c.name;
        EXPECT_TRUE(hasTexture) << c.name;
    }
}
}
}
