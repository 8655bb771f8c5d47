/*
 * Checks two pieces of the deferred G-buffer stage without drawing a scene. The first test
 * compares draw keys field by field and reads the bits that DeferredPackedDrawState adds for a
 * node. The second installs a recording device as the global one, runs ClearGBufferTargets in four
 * stereo modes and compares the ordered list of binds and clears with the list expected for that
 * mode. The order matters as much as the content, since a bind that discards contents after a
 * clear would lose the cleared values.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderTexture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The draw key leaves the shader out and compares the rest; the packed state holds the
// sub-shader, the mirrored flag and the LOD fade's sign.
TEST(DeferredGBufferPass, TheDrawKeyComparesAllButTheShaderAndPacksTheNodesState)
{
    int a = 0, b = 0;
    // Each case below changes one field of this key, so a failure points at the field whose
    // comparison went wrong. The addresses of a and b merely serve as two distinct pointers.
    const DeferredGBufferDrawKey base {&a, &a, &a, 1, 0xFFFFFFFFu, 0xC0};
    struct Case
    {
        const char* name;
        DeferredGBufferDrawKey key;
        bool differs;
    };
    const Case cases[] = {
        {"the same", base, false},
        {"another shader", {&a, &b, &a, 1, 0xFFFFFFFFu, 0xC0}, false},
        {"another material", {&b, &a, &a, 1, 0xFFFFFFFFu, 0xC0}, true},
        {"another pass", {&a, &a, &b, 1, 0xFFFFFFFFu, 0xC0}, true},
        {"another state", {&a, &a, &a, 2, 0xFFFFFFFFu, 0xC0}, true},
        {"another lightmap", {&a, &a, &a, 1, 0xFFFF0003u, 0xC0}, true},
        {"another stencil", {&a, &a, &a, 1, 0xFFFFFFFFu, 0xC8}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.differs, DeferredDrawKeysDiffer(c.key, base)) << c.name;

    RenderNode node;
    // A default node adds no bits, so the sub-shader number 5 comes back alone. Flag 4 then adds
    // 0x8000, a fade of 0.5 adds 0x10000 and a fade of -0.5 adds 0x30000, which keeps no fade,
    // fading in one direction and fading in the other apart.
    EXPECT_EQ(5u, DeferredPackedDrawState(5, node));
    node.transformFlags = 4;
    node.lodFade = 0.5f;
    EXPECT_EQ(5u | 0x8000u | 0x10000u, DeferredPackedDrawState(5, node));
    node.lodFade = -0.5f;
    EXPECT_EQ(5u | 0x8000u | 0x30000u, DeferredPackedDrawState(5, node));
}
}

namespace
{
// A device that keeps its render-target bindings and clears in order.
class GBufferTargetRecordingDevice : public RecordingMeshDevice
{
public:
    // One record serves both kinds of event: a bind leaves clearMask at 0 and a clear leaves the
    // three bind fields at 0, so expected and recorded events can be compared field by field.
    struct Event
    {
        bool clear;
        int colorCount;
        int depthSlice;
        uint32_t bindFlags;
        uint32_t clearMask;
    };
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        events.push_back({false, setup.colorCount, setup.depthSlice, setup.flags, 0});
        RecordingMeshDevice::SetRenderTargets(setup);
    }
    void Clear(uint32_t flags, const ColorRGBAf&, float, int) override { events.push_back({true, 0, 0, 0, flags}); }
    std::vector<Event> events;
};

class GBufferClearTests : public CameraScreenTests
{
};
}

// Side-by-side stereo clears each target alone and binds them together without a clear; other
// modes clear them together once, instancing and multiview on all slices. What is cleared is
// bound without its contents.
TEST_F(GBufferClearTests, TheTargetsAreClearedTogetherOrOneByOneInSideBySideStereo)
{
    GBufferTargetRecordingDevice recording;
    SetGfxDevice(&recording);
    RenderSurfaceBase surfaces[3], depth;
    depth.color = false;
    RenderSurfaceBase* colors[3] = {&surfaces[0], &surfaces[1], &surfaces[2]};
    RenderTexture* textures[3] = {};
    using Event = GBufferTargetRecordingDevice::Event;
    const Event together = {false, 3, 0, 3, 0}, alone = {false, 1, 0, 3, 0}, cleared = {true, 0, 0, 0, kClearAll};
    struct Case
    {
        int stereoMode;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {0, {together, cleared}},
        {1, {alone, cleared, alone, cleared, alone, cleared, {false, 3, 0, 0, 0}}},
        {2, {{false, 3, -1, 3, 0}, cleared}},
        {3, {{false, 3, -1, 3, 0}, cleared}},
    };
    for (const Case& c : cases)
    {
        recording.SetSinglePassStereo(c.stereoMode);
        recording.events.clear();
        ClearGBufferTargets(recording, 3, colors, textures, &depth, kClearAll, kRTActivateDiscardColor | kRTActivateDiscardDepth);
        // The sizes must match before the loop runs, because it indexes the recorded events by the
        // expected count.
        ASSERT_EQ(c.expected.size(), recording.events.size()) << c.stereoMode;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const Event& e = c.expected[i];
            const Event& got = recording.events[i];
            EXPECT_EQ(e.clear, got.clear) << c.stereoMode << " " << i;
            EXPECT_EQ(e.colorCount, got.colorCount) << c.stereoMode << " " << i;
            EXPECT_EQ(e.depthSlice, got.depthSlice) << c.stereoMode << " " << i;
            EXPECT_EQ(e.bindFlags, got.bindFlags) << c.stereoMode << " " << i;
            EXPECT_EQ(e.clearMask, got.clearMask) << c.stereoMode << " " << i;
        }
    }
    recording.SetSinglePassStereo(0);
    // The recording device is a local, so the global pointer has to leave it before the test
    // returns.
    SetGfxDevice(&device);
}
