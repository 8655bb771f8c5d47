/*
 * Exercises the device base class without a graphics API: small test devices override a few
 * virtual calls, record them or hand out a vertex buffer kept in memory, and the rest is the base
 * class's own behaviour. The first group works on a device that the fixture installs as the
 * current one; it covers matrices, surfaces, identifiers, statistics and property names. The
 * second group builds its own devices and reads back the vertices, indices and draws that dynamic
 * batching and immediate geometry leave in the memory buffer. The graphics caps are global, so the
 * fixture resets them around each test.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Refuses every chunk: the tests that use it care that a buffer exists, not what is drawn from it.
class CountingVBO : public MemoryDynamicVBO
{
public:
    bool GetChunk(uint32_t, uint32_t, uint32_t, uint32_t, int, DynamicVBOChunkHandle*) override { return false; }
};

// A device that overrides only what the tests observe.
class TestDevice : public GfxThreadableDevice
{
public:
    TestDevice()
        : GfxThreadableDevice(11) {}

    // Recorded and not passed on, unlike the two overrides below.
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil) override
    {
        clears.push_back({flags, color, depth, stencil});
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        targets.push_back(setup);
        // The base call keeps the current-target state up to date, which the back buffer test
        // reads through GetCurrentTargetWidth and IsRenderingToBackBuffer.
        GfxThreadableDevice::SetRenderTargets(setup);
    }
    void InvalidateState() override
    {
        ++invalidations;
        GfxThreadableDevice::InvalidateState();
    }
    void ResolveColorSurface(RenderSurfaceBase* src, RenderSurfaceBase* dst) override { resolves.push_back({src, dst}); }
    DynamicVBO* CreateDynamicVBO() override
    {
        // A plain int is enough here only as long as the base class lets one thread at a time
        // create the buffer, which the contention test checks.
        ++vboCreations;
        return new CountingVBO();
    }

    struct ClearCall
    {
        uint32_t flags;
        ColorRGBAf color;
        float depth;
        int stencil;
    };
    std::vector<ClearCall> clears;
    std::vector<RenderTargetSetup> targets;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    int invalidations = 0;
    int vboCreations = 0;
};

class GfxDeviceTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        // The device is a member of the fixture, so the global pointer borrows it; TearDown clears
        // the pointer before the member is destroyed.
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }

    RenderSurfaceBase* Surface(bool color, int width = 64, int height = 32, int samples = 1)
    {
        RenderSurfaceBase* surface =
            device.CreateRenderColorSurface(device.CreateTextureID(), width, height, samples, 1, kTexDim2D, 0, 0);
        surface->color = color;
        surfaces.push_back(RenderSurfaceHandle(surface));
        return surface;
    }

    // Runs after TearDown but before the members are destroyed, so the device can still release
    // the surfaces.
    ~GfxDeviceTests() override
    {
        for (RenderSurfaceHandle& handle : surfaces)
            device.ReleaseRenderSurface(handle);
    }

    TestDevice device;
    std::vector<RenderSurfaceHandle> surfaces;
};

// Sixteen different values, so a swapped or wrongly signed element cannot go unnoticed. Elements
// are stored by column: Numbered(1) holds 2 at row 1, column 0, and 6 at row 1, column 1.
Matrix4x4f Numbered(float start)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = start + float(i);
    return m;
}

// The fixture makes a new device for each test and SetUp calls no setter on it, so these are the
// values its construction leaves.
TEST_F(GfxDeviceTests, ConstructionSetsTheDefaultState)
{
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_EQ(-1, device.GetForcedCullMode());
    EXPECT_EQ(3, device.GetSinglePassStereoEyeMask());
    EXPECT_EQ(-1, device.GetRenderTargetCubeFace());
    EXPECT_EQ(-1, device.GetCurrentSubPass());
    EXPECT_TRUE(device.GetBufferList().empty());
    EXPECT_EQ(11, device.GetRenderer());
    EXPECT_EQ(64u, device.GetFrameStats().config[0]);
    EXPECT_EQ(49152u, device.GetFrameStats().config[5]);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().vectors[8].x);
    EXPECT_EQ(-1, device.GetBuiltinParamValues().textures[3][5]);
    EXPECT_STREQ("_ZizavFBInput3", ShaderLab::GetPropertyName(device.GetFrameBufferInputID(3)));
}

TEST_F(GfxDeviceTests, InvertingTheProjectionTwiceChangesItOnce)
{
    device.SetProjectionMatrix(Numbered(1.0f));
    // A copy on purpose: the calls below rewrite the device's matrix, and a reference would
    // compare it with itself.
    const Matrix4x4f before = device.GetDeviceProjectionMatrix();
    device.SetInvertProjectionMatrix(true);
    // The repeated call must do nothing; a second sign change would bring back the original
    // matrix.
    device.SetInvertProjectionMatrix(true);
    const Matrix4x4f& after = device.GetDeviceProjectionMatrix();
    EXPECT_EQ(-before.Get(1, 1), after.Get(1, 1));
    EXPECT_EQ(-before.Get(1, 3), after.Get(1, 3));
    // Just (1, 1) and (1, 3) change sign. The numbered matrix has a non-zero (1, 0), which shows
    // that the row as a whole is not negated.
    EXPECT_EQ(before.Get(1, 0), after.Get(1, 0));
    EXPECT_EQ(-1.0f, device.GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x);
    EXPECT_EQ(2u, device.GetBuiltinMatrixChangeMask() & 2);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(before.Get(1, 1), device.GetDeviceProjectionMatrix().Get(1, 1));
}

TEST_F(GfxDeviceTests, SettingTheViewResetsTheWorldMatrix)
{
    // A world matrix that is not the identity, so that the world-view matrix equals the view only
    // if setting the view really resets it.
    device.SetWorldMatrix(Numbered(2.0f));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.SetViewMatrix(view);
    const Matrix4x4f& worldView = device.GetWorldViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view[i], worldView[i]);
    const Matrix4x4f& inverse = device.GetBuiltinParamValues().matrices[kShaderMatInvView];
    // The view moves by (1, 2, 3), so its inverse carries -1 and -3 in elements 12 and 14, the x
    // and z of the translation.
    EXPECT_FLOAT_EQ(-1.0f, inverse[12]);
    EXPECT_FLOAT_EQ(-3.0f, inverse[14]);
}

TEST_F(GfxDeviceTests, DeviceProjectionFollowsTheClipSpaceConventions)
{
    struct Case
    {
        // `result` is the expected return value, which in these rows is true exactly when depth is
        // reversed.
        bool glStyle, invertY, reversed, result;
        // Expected (1, 0) and (2, 0). Without the GL style, depth is remapped by half of row 2
        // plus half of row 3: 0.5 * 3 + 0.5 * 4 = 3.5. Reversed, the sign of row 2 turns first:
        // -1.5 + 2 = 0.5.
        float row1, row2;
    };
    // Element (1, 0) is 2 and (2, 0) is 3, (3, 0) is 4 in the numbered matrix.
    const Case cases[] = {
        {true, false, false, false, 2.0f, 3.0f},
        {true, false, true, true, 2.0f, -3.0f},
        {false, false, false, false, 2.0f, 0.5f * 3.0f + 0.5f * 4.0f},
        {false, true, false, false, -2.0f, 0.5f * 3.0f + 0.5f * 4.0f},
        {false, false, true, true, 2.0f, -0.5f * 3.0f + 0.5f * 4.0f},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().usesReversedDepth = c.reversed;
        // Rebuilt for every case because the conversion works in place.
        Matrix4x4f m = Numbered(1.0f);
        EXPECT_EQ(c.result, device.CalculateDeviceProjectionMatrix(m, c.glStyle, c.invertY));
        EXPECT_FLOAT_EQ(c.row1, m.Get(1, 0));
        EXPECT_FLOAT_EQ(c.row2, m.Get(2, 0));
    }
}

TEST_F(GfxDeviceTests, PluginEventsAreBracketedByStateInvalidation)
{
    // The callback is a plain function pointer, so its lambda can capture nothing and reaches the
    // test's data through statics.
    static int s_Seen = -1;
    static int s_InvalidationsBefore = -1;
    static TestDevice* s_Device = nullptr;
    s_Device = &device;
    device.IssuePluginEventCallback(
        [](int id) {
            s_Seen = id;
            s_InvalidationsBefore = s_Device->invalidations;
        },
        7);
    EXPECT_EQ(7, s_Seen);
    // One invalidation has happened by the time the callback runs and the second follows it, so
    // neither side works from state the other has changed.
    EXPECT_EQ(1, s_InvalidationsBefore);
    EXPECT_EQ(2, device.invalidations);
    device.IssuePluginEventCallback([](int) {}, 0);
    // The second event adds its own pair, 2 + 2, although its id is 0.
    EXPECT_EQ(4, device.invalidations);
}

TEST_F(GfxDeviceTests, ThreadableDevicesRefuseMainThreadShaders)
{
    ScopedLogCapture logs;
    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    // The call is refused with a single logged error; nothing is thrown.
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", logs.Errors()[0]);
}

TEST_F(GfxDeviceTests, IdentifiersCountUpAcrossThreads)
{
    const uint32_t first = device.CreateTextureID().m_ID;
    EXPECT_GE(first, 11u);
    // Each thread fills its own half, 0 to 199 and 200 to 399, so the vector needs no lock and the
    // device's counter is the only thing they contend for.
    std::vector<uint32_t> ids(400);
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            ids[size_t(i)] = device.CreateTextureID().m_ID;
    });
    for (int i = 200; i < 400; ++i)
        ids[size_t(i)] = device.CreateTextureID().m_ID;
    other.join();
    // Sorting brings equal identifiers next to each other, where adjacent_find would see them;
    // afterwards the front is the smallest and must still exceed the one handed out first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end()));
    EXPECT_GT(ids.front(), first);
    const uint32_t buffer = device.CreateComputeBufferID().m_ID;
    EXPECT_GE(buffer, 1u);
    // Two calls in a row on one thread give consecutive numbers.
    EXPECT_EQ(buffer + 1, device.CreateComputeBufferID().m_ID);
}

TEST_F(GfxDeviceTests, TheDynamicVertexBufferIsMadeOnceUnderContention)
{
    std::vector<std::thread> threads;
    // One slot per thread. The index is captured by value, since the loop moves on while the
    // threads run.
    std::vector<DynamicVBO*> seen(4);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &device.GetDynamicVBO(); });
    for (std::thread& thread : threads)
        thread.join();
    // The buffer is made on first use, so all four threads may find it missing together; one
    // creation and one shared address show that a single thread made it.
    EXPECT_EQ(1, device.vboCreations);
    for (DynamicVBO* vbo : seen)
        EXPECT_EQ(seen[0], vbo);
    const uint32_t frame = device.GetDynamicVBO().GetFrame();
    DynamicVBO::StartNewFrame(device);
    // A new frame moves the buffer's frame number on by exactly one.
    EXPECT_EQ(frame + 1, device.GetDynamicVBO().GetFrame());
}

TEST_F(GfxDeviceTests, DefaultVertexBuffersGrowToPowersOfTwo)
{
    VertexStreamSource source;
    device.GetDefaultVertexBuffer(source, 1, 1);
    ASSERT_NE(nullptr, source.buffer);
    EXPECT_EQ(28u, source.stride);
    EXPECT_EQ(28u, source.buffer->GetSize());
    device.GetDefaultVertexBuffer(source, 1, 100);
    // The count is rounded up to a power of two: 100 vertices become 128, and 128 * 28 is 3584
    // bytes.
    EXPECT_EQ(128u * 28u, source.buffer->GetSize());
    GfxBuffer* grown = source.buffer;
    device.GetDefaultVertexBuffer(source, 1, 100);
    // A request that already fits gets the same buffer back.
    EXPECT_EQ(grown, source.buffer);
    device.GetDefaultVertexBuffer(source, 0, 3);
    EXPECT_EQ(16u, source.stride);
    // The other kind has its own buffer and stride: 3 vertices round up to 4, and 4 * 16 is 64
    // bytes.
    EXPECT_EQ(4u * 16u, source.buffer->GetSize());
    EXPECT_EQ(2u, device.GetBufferList().size_slow());
    // With zero-stride streams every vertex reads the same element, so a request for 1000 vertices
    // leaves the 64-byte buffer as it is and reports a stride of 0.
    GetGraphicsCaps().hasZeroStrideVertexStreams = true;
    device.GetDefaultVertexBuffer(source, 0, 1000);
    EXPECT_EQ(0u, source.stride);
    EXPECT_EQ(4u * 16u, source.buffer->GetSize());
    device.ReleaseDefaultDeviceResources();
    EXPECT_TRUE(device.GetBufferList().empty());
}

TEST_F(GfxDeviceTests, BackBufferSurfacesAreNeverReleased)
{
    RenderSurfaceBase color;
    color.width = 320;
    color.height = 200;
    RenderSurfaceBase depth;
    depth.color = false;
    device.SetBackBufferColorDepthSurface(&color, &depth);
    RenderSurfaceHandle handle(device.GetBackBufferColorSurface());
    ASSERT_TRUE(handle.IsValid());
    EXPECT_TRUE(handle->backBuffer);
    EXPECT_EQ(320, handle->width);
    device.ReleaseRenderSurface(handle);
    // Releasing an ordinary surface clears its handle; for a back buffer the call leaves both the
    // handle and the surface in place.
    EXPECT_EQ(device.GetBackBufferColorSurface(), handle.object);
    RenderSurfaceBase* targets[1] = {device.GetBackBufferColorSurface()};
    RenderTargetSetup setup;
    setup.color[0] = targets[0];
    setup.colorCount = 1;
    device.SetRenderTargetsChecked(setup);
    EXPECT_TRUE(device.IsRenderingToBackBuffer());
    EXPECT_EQ(320, device.GetCurrentTargetWidth());
    RenderSurfaceBase* colors[8] = {};
    // Starts as a non-null pointer, so the null expected below has to be written by the call; the
    // setup bound no depth surface.
    RenderSurfaceBase* activeDepth = &color;
    EXPECT_EQ(1, device.GetActiveRenderTargets(colors, &activeDepth));
    EXPECT_EQ(targets[0], colors[0]);
    EXPECT_EQ(nullptr, activeDepth);
    device.SetViewport(RectInt {0, 0, 320, 200});
    EXPECT_TRUE(device.IsViewportFullTarget());
    // Half the width no longer covers the 320 by 200 target.
    device.SetViewport(RectInt {0, 0, 160, 200});
    EXPECT_FALSE(device.IsViewportFullTarget());
    RenderSurfaceHandle colorBack(device.GetBackBufferColorSurface()), depthBack(device.GetBackBufferDepthSurface());
    // The flag is what makes ReleaseRenderSurface refuse; with it cleared, the two surfaces can be
    // freed at the end of the test.
    colorBack->backBuffer = depthBack->backBuffer = false;
    device.ReleaseRenderSurface(colorBack);
    device.ReleaseRenderSurface(depthBack);
}

TEST_F(GfxDeviceTests, FailedPlatformCreationGivesNoSurface)
{
    class FailingDevice : public TestDevice
    {
    public:
        // Only depth creation fails, so the colour surface made from the same device below still
        // succeeds.
        bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int) override { return false; }
    } failing;
    EXPECT_EQ(nullptr, failing.CreateRenderDepthSurface(TextureID(99), 8, 8, 1, 1, kTexDim2D, 2, 0x100));
    RenderSurfaceHandle color(failing.CreateRenderColorSurface(TextureID(98), 8, 8, 1, 1, kTexDim2D, 0, 0x100));
    ASSERT_TRUE(color.IsValid());
    // The creation flags are kept on the surface as they were passed.
    EXPECT_EQ(0x100u, color->flags);
    failing.ReleaseRenderSurface(color);
    EXPECT_FALSE(color.IsValid());
}

TEST_F(GfxDeviceTests, MemorylessSurfacesDontCareWhenTheCapsAllowThem)
{
    // Set before the surface is made, because the load and store actions checked below are those
    // it has straight after creation.
    GetGraphicsCaps().hasMemorylessSurfaces = true;
    RenderSurfaceHandle surface(device.CreateRenderColorSurface(TextureID(5), 8, 8, 1, 1, kTexDim2D, 0, 0x2000));
    EXPECT_EQ(kLoadActionDontCare, surface->loadAction);
    EXPECT_EQ(kStoreActionDontCare, surface->storeAction);
    device.ReleaseRenderSurface(surface);
}

TEST_F(GfxDeviceTests, OnlySurfacesWithStorageJoinTheRenderTextureList)
{
    // The rows differ by flag bits: 0x100 registers both kinds, adding 0x40 keeps both out, and
    // adding 0x1000 keeps out depth but not colour. A colour surface without any flag stays out
    // too.
    struct Case
    {
        bool color;
        uint32_t flags;
        bool registered;
    };
    const Case cases[] = {
        {true, 0x100, true},
        {false, 0x100, true},
        {true, 0, false},
        {true, 0x140, false},
        {false, 0x140, false},
        {false, 0x1100, false},
        {true, 0x1100, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "color " << c.color << " flags 0x" << std::hex << c.flags);
        RenderSurfaceHandle surface(c.color
                                        ? device.CreateRenderColorSurface(TextureID(7), 8, 8, 1, 1, kTexDim2D, 0, c.flags)
                                        : device.CreateRenderDepthSurface(TextureID(7), 8, 8, 1, 1, kTexDim2D, 2, c.flags));
        // Raw pointers are kept because releasing clears the handles, and the last two checks
        // still need to ask about these addresses.
        RenderSurfaceBase* created = surface.object;
        EXPECT_EQ(c.registered, GetDynamicScaleManager().IsRegistered(created));
        RenderSurfaceHandle alias(device.CreateRenderSurfaceAlias(TextureID(8), created));
        RenderSurfaceBase* aliased = alias.object;
        // An alias is registered exactly when its source is.
        EXPECT_EQ(c.registered, GetDynamicScaleManager().IsRegistered(aliased));
        // The alias goes before the surface it was made from.
        device.ReleaseRenderSurface(alias);
        device.ReleaseRenderSurface(surface);
        EXPECT_FALSE(GetDynamicScaleManager().IsRegistered(created));
        EXPECT_FALSE(GetDynamicScaleManager().IsRegistered(aliased));
    }
}

TEST_F(GfxDeviceTests, StateObjectsAreInternedByDescription)
{
    GfxBlendState a;
    GfxBlendState b;
    // Two separate but equal descriptions must give one object, so state objects can be compared
    // by pointer.
    EXPECT_EQ(device.CreateBlendState(a), device.CreateBlendState(b));
    // A difference in a single field of one render target is enough for a different object.
    b.renderTargets[3].writeMask = 1;
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(b));
    GfxStencilState stencil;
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(stencil));
}

TEST_F(GfxDeviceTests, StatisticsAreSavedWithoutTheConfiguration)
{
    device.GetFrameStats().counters[FrameStats::kDrawCalls] = 12;
    // Raises the batching counter from 0 to 1 before the save, so the restore has a second counter
    // to bring back.
    device.AddBatchingStats();
    device.SaveDrawStats();
    device.ResetFrameStats();
    EXPECT_EQ(0u, device.GetFrameStats().counters[FrameStats::kDrawCalls]);
    // Changed after the save: if restoring also covered the configuration, this 7 would be lost.
    device.GetFrameStats().config[0] = 7;
    device.RestoreDrawStats();
    EXPECT_EQ(12u, device.GetFrameStats().counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(1u, device.GetFrameStats().counters[FrameStats::kBatchingStats]);
    EXPECT_EQ(7u, device.GetFrameStats().config[0]);
}

TEST_F(GfxDeviceTests, BuiltinParamsCopyBetweenDevices)
{
    TestDevice other;
    other.SetViewMatrix(Numbered(3.0f));
    other.SetGlobalDepthBias(1.5f, 2.5f);
    device.CopyBuiltinParamsFrom(other);
    // Element 5 of Numbered(3) is 8. The depth bias below shows that the copy covers more than
    // matrices.
    EXPECT_EQ(other.GetViewMatrix()[5], device.GetViewMatrix()[5]);
    float bias = 0, slope = 0;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(1.5f, bias);
    EXPECT_EQ(2.5f, slope);
}

TEST_F(GfxDeviceTests, StereoMatricesOfUnsupportedKindsAreRefused)
{
    ScopedLogCapture logs;
    // Starts with 0 in its first element, so the 5 expected at the end can only come from the
    // second call.
    Matrix4x4f out = Numbered(0.0f);
    device.GetStereoMatrix(0, 7, out);
    EXPECT_EQ(std::vector<std::string> {"Trying to get an unsupported stereo matrix."}, logs.Errors());
    // With the mirror flag the mono view reaches both eyes.
    device.GetSinglePassStereoState().SetMirror(true);
    device.SetViewMatrix(Numbered(5.0f));
    // Eye 1 is asked for, though only the mono view was set.
    device.GetStereoMatrix(1, 1, out);
    EXPECT_EQ(5.0f, out[0]);
}

TEST_F(GfxDeviceTests, RenderTargetSizesAreCheckedAgainstTheCaps)
{
    GetGraphicsCaps().maxRenderbufferSize = 4096;
    // The limit itself is allowed, and the two failures below show that width and height are each
    // checked on their own.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(4096, 4096));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(4097, 16));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(16, 4097));
}

TEST(GfxDeviceRects, FlipAndFitRectangles)
{
    RenderSurfaceBase surface;
    surface.height = 100;
    surface.backBuffer = true;
    RectInt rect {0, 10, 50, 20};
    FlipRectForSurface(&surface, rect);
    // A back buffer rectangle is measured from the other edge: 100 - 10 - 20 = 70. The size stays,
    // and a surface that is not a back buffer keeps its rectangle.
    EXPECT_EQ(70, rect.y);
    EXPECT_EQ(20, rect.height);
    surface.backBuffer = false;
    RectInt same {0, 10, 50, 20};
    FlipRectForSurface(&surface, same);
    EXPECT_EQ(10, same.y);
    const RectInt fit = FitRectPreservingAspect(16, 9, 100, 100);
    EXPECT_EQ(100, fit.width);
    // The full width of 100 needs a height of 100 * 9 / 16 = 56.25, cut to 56; the remaining 44
    // rows are split evenly, which puts y at 22.
    EXPECT_EQ(56, fit.height);
    EXPECT_EQ(22, fit.y);
    EXPECT_EQ(393216, GetStaticBatchIndexLimit());
}

TEST(FastPropertyName, BuiltinNamesGetTaggedIdsAndOthersAreInterned)
{
    ShaderLab::FastPropertyName time("_Time");
    EXPECT_TRUE(time.IsBuiltin());
    EXPECT_STREQ("_Time", time.GetName());
    ShaderLab::FastPropertyName alias("_World2Shadow1");
    // An alias takes the identity of the built-in property it stands for, so asking for its name
    // gives the built-in name and not the one passed in.
    EXPECT_STREQ("zizav_WorldToShadow1", alias.GetName());
    ShaderLab::FastPropertyName color("_MainColor");
    EXPECT_FALSE(color.IsBuiltin());
    // Made from the same text a second time; equality here means that the name was found again and
    // not added twice.
    EXPECT_EQ(color, ShaderLab::FastPropertyName("_MainColor"));
    EXPECT_STREQ("_MainColor", color.GetName());
    EXPECT_STREQ("<noninit>", ShaderLab::GetPropertyName(-1));
}
}

namespace
{
// Keeps a pointer to the memory buffer the base class asks for, so a test can read what batching
// wrote. The pointer is null until the device first needs a buffer.
class BatchingDevice : public GfxThreadableDevice
{
public:
    BatchingDevice()
        : GfxThreadableDevice(11) {}
    DynamicVBO* CreateDynamicVBO() override { return vbo = new MemoryDynamicVBO(); }
    DynamicVBOChunkHandle GetDynamicBatchChunk() const { return m_DynamicBatch.chunk; }
    MemoryDynamicVBO* vbo = nullptr;
};

TEST(GfxDeviceDynamicBatching, QuadsAreWrittenAsTrianglesAndCounted)
{
    BatchingDevice device;
    // Positions only: 12-byte vertices.
    device.BeginDynamicBatching(1, 1, 12, 8, 8, 2, 0);
    ASSERT_NE(nullptr, device.vbo);
    // Taken while the batch is open, because the data is read back after EndDynamicBatching.
    const DynamicVBOChunkHandle chunk = device.GetDynamicBatchChunk();
    EXPECT_EQ(2, device.vbo->Of(chunk).desc.renderMode);
    const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const uint16_t quadIndices[4] = {0, 1, 2, 3};
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    device.DynamicBatchMesh(quad, Matrix4x4f(Matrix4x4f::IdentityTag {}), 0, 4, quadIndices, 4, 0);
    device.DynamicBatchMesh(quad, move, 0, 4, quadIndices, 4, 0);
    device.EndDynamicBatching(0);
    // The buffer turned the quads into triangles at release.
    EXPECT_EQ(0, device.vbo->Of(chunk).desc.renderMode);
    EXPECT_EQ(12u, device.vbo->Of(chunk).desc.indexCount);
    EXPECT_EQ(8u, device.vbo->Of(chunk).desc.vertexCount);
    EXPECT_EQ(1u, device.vbo->draws.size());
    // Each quad 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 0, 2, 3. The second mesh starts at
    // vertex 4, so its indices are raised by 4. That makes 8 vertices and 12 indices.
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(expected, device.vbo->Indices(chunk));
    float moved[3];
    // Vertex 5 is the second quad's corner 1. Batching applies the matrix while writing, so its x
    // is 1 + 10 = 11.
    memcpy(moved, device.vbo->Of(chunk).vertices.data() + 5 * 12, sizeof(moved));
    EXPECT_EQ(11.0f, moved[0]);
    const FrameStats& stats = device.GetFrameStats();
    // Counted as triangles, two for each quad, and not as the two quads that went in.
    EXPECT_EQ(4u, stats.counters[FrameStats::kDynamicBatchPrimitives]);
    EXPECT_EQ(2u, stats.counters[FrameStats::kDynamicBatchedMeshes]);
    EXPECT_EQ(1u, stats.counters[FrameStats::kDynamicBatches]);
    // Outside a batch nothing is written.
    device.DynamicBatchMesh(quad, move, 0, 4, quadIndices, 4, 0);
    device.EndDynamicBatching(0);
    EXPECT_EQ(1u, device.vbo->draws.size());
}

// Immediate vertices go to the buffer as 88 bytes of floats whatever channels the pass reads:
// position, normal, colour (unclamped) and four texture coordinates of three components.
TEST(GfxDeviceImmediate, VerticesAreEightyEightBytesOfFloatsWithThreeComponentTextureCoordinates)
{
    BatchingDevice device;
    // The mask names position, colour and texture coordinate 2 but no normal; the normal is
    // expected in the vertex all the same.
    device.ImmediateBegin(0, 1 | 4 | (8 << 2), GfxDevice::kImmediateSkipPassCheck);
    device.ImmediateNormal(0.0f, 1.0f, 0.0f);
    device.ImmediateColor(0.25f, 0.5f, 1.5f, 1.0f);
    device.ImmediateTexCoord(2, 1.0f, 2.0f, 3.0f);
    // Coordinates run from 0 to 3, so this call must leave no trace; a 9 in the vertex would mean
    // it wrote somewhere.
    device.ImmediateTexCoord(4, 9.0f, 9.0f, 9.0f);
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    device.ImmediateEnd();
    ASSERT_NE(nullptr, device.vbo);
    ASSERT_EQ(1u, device.vbo->draws.size());
    const MemoryDynamicVBO::Chunk& chunk = device.vbo->chunks[size_t(device.vbo->draws[0].chunk)];
    EXPECT_EQ(88u, chunk.desc.vertexStride);
    EXPECT_EQ(3u, chunk.desc.vertexCount);
    ASSERT_GE(chunk.vertices.size(), 3u * 88u);
    float vertex[22];
    // The third vertex starts at byte 176, and its x is 2 from the loop counter.
    memcpy(vertex, chunk.vertices.data() + 2 * 88, sizeof(vertex));
    // Three floats of position, three of normal, four of colour and four times three of texture
    // coordinates make 22, or 88 bytes. Coordinate 2 therefore sits at floats 16 to 18, and the
    // colour's 1.5 is stored as given.
    const float expected[22] = {2, 0, 0, 0, 1, 0, 0.25f, 0.5f, 1.5f, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0};
    for (int f = 0; f < 22; ++f)
        EXPECT_EQ(expected[f], vertex[f]) << "float " << f;
}

// A buffer that notes what immediate geometry asks of it; the request numbered failRequest
// (from 1) is refused.
class ImmediateRecordingVBO : public MemoryDynamicVBO
{
public:
    struct Request
    {
        uint32_t vertexStride, vertexCount, indexCount;
    };
    struct Drawn
    {
        uint32_t wanted, present, vertices;
    };
    bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount, int renderMode,
        DynamicVBOChunkHandle* handle) override
    {
        // Noted before the refusal, so a refused request counts as well and the numbering starts
        // at 1.
        requests.push_back({vertexStride, vertexCount, indexCount});
        if (int(requests.size()) == failRequest)
            return false;
        return MemoryDynamicVBO::GetChunk(vertexStride, vertexCount, indexStride, indexCount, renderMode, handle);
    }
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t wantedChannels, uint32_t presentChannels,
        VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int rangeCount) override
    {
        // The count is read at draw time and gives the vertices actually written, not the 768
        // asked for.
        drawn.push_back({wantedChannels, presentChannels, Of(handle).desc.vertexCount});
        MemoryDynamicVBO::DrawChunk(handle, wantedChannels, presentChannels, declaration, ranges, rangeCount);
    }
    std::vector<Request> requests;
    std::vector<Drawn> drawn;
    // With 0 nothing is refused, as the count is at least 1 when it is compared.
    int failRequest = 0;
};

class ImmediateDevice : public GfxThreadableDevice
{
public:
    ImmediateDevice()
        : GfxThreadableDevice(11) {}
    DynamicVBO* CreateDynamicVBO() override { return vbo = new ImmediateRecordingVBO(); }
    // Stands in for the pass check of immediate geometry, so a test can switch the pass off with
    // one field.
    bool IsShaderActive(int) const override { return passSet; }
    // Begins a batch, gives it count vertices and ends it.
    void Draw(int primitive, int channelMask, uint32_t flags, uint32_t count)
    {
        ImmediateBegin(primitive, channelMask, flags);
        for (uint32_t i = 0; i < count; ++i)
            ImmediateVertex(float(i), 0.0f, 0.0f);
        ImmediateEnd();
    }
    ImmediateRecordingVBO& Vbo() { return *static_cast<ImmediateRecordingVBO*>(GetDynamicVBOIfAny()); }
    ImmediateRecordingVBO* vbo = nullptr;
    bool passSet = true;
};

// Each chunk is asked for whole (768 vertices of 88 bytes, no indices) and drawn with the channels
// the batch began with, all seven being present in every vertex.
TEST(GfxDeviceImmediate, ChunksAreRequestedWholeAndDrawnWithTheBegunChannels)
{
    // The wanted channels are the mask cut to its seven lowest bits: both -1 and 0x1FF give 127,
    // while smaller masks pass unchanged.
    const struct
    {
        int mask;
        uint32_t wanted;
    } cases[] = {{-1, 127}, {4, 4}, {1 | 4, 5}, {8 | 16, 24}, {0x1FF, 127}};
    for (const auto& c : cases)
    {
        ImmediateDevice device;
        device.Draw(0, c.mask, 0, 3);
        ImmediateRecordingVBO& vbo = device.Vbo();
        ASSERT_EQ(1u, vbo.requests.size()) << c.mask;
        EXPECT_EQ(88u, vbo.requests[0].vertexStride);
        EXPECT_EQ(768u, vbo.requests[0].vertexCount);
        EXPECT_EQ(0u, vbo.requests[0].indexCount);
        ASSERT_EQ(1u, vbo.drawn.size()) << c.mask;
        EXPECT_EQ(c.wanted, vbo.drawn[0].wanted) << c.mask;
        EXPECT_EQ(127u, vbo.drawn[0].present) << c.mask;
        EXPECT_EQ(3u, vbo.drawn[0].vertices) << c.mask;
    }
}

TEST(GfxDeviceImmediate, PrimitiveCountsFollowTheModeAndUnknownModesHaveNone)
{
    // Triangles take vertices / 3, strips vertices - 2, quads vertices / 4, lines vertices / 2,
    // line strips vertices - 1, and points one each. Leftover vertices are dropped: 7 make 2
    // triangles. Strips that are too short must give 0; a bare unsigned subtraction would wrap to
    // a huge count.
    const struct
    {
        int mode;
        uint32_t vertices, primitives;
    } cases[] = {{0, 7, 2}, {1, 7, 5}, {1, 2, 0}, {2, 9, 2}, {3, 7, 3}, {4, 7, 6}, {4, 1, 0}, {5, 7, 7}, {6, 7, 0}, {7, 3, 0},
        {-1, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.primitives, GfxDevice::ImmediatePrimitiveCount(c.mode, c.vertices)) << c.mode << " " << c.vertices;
    ImmediateDevice device;
    // The pass check is skipped, so the missing draw is due to the mode alone.
    device.Draw(7, -1, GfxDevice::kImmediateSkipPassCheck, 3);
    EXPECT_TRUE(device.Vbo().drawn.empty());
}

// A batch with nothing to draw ends quietly even without a pass; one with a primitive is refused.
TEST(GfxDeviceImmediate, OnlyABatchWithPrimitivesNeedsAPass)
{
    ImmediateDevice device;
    device.passSet = false;
    ScopedLogCapture logs;
    // None, two and one vertices are too few for a triangle or a line, so all three batches have
    // zero primitives. The flags are 0, which leaves the pass check on.
    device.Draw(0, -1, 0, 0);
    device.Draw(0, -1, 0, 2);
    device.Draw(3, -1, 0, 1);
    EXPECT_TRUE(logs.Errors().empty());
    // Three vertices make one triangle, the first batch here that needs a pass.
    device.Draw(0, -1, 0, 3);
    EXPECT_EQ(std::vector<std::string> {"GL.End requires material.SetPass before!"}, logs.Errors());
    EXPECT_TRUE(device.Vbo().drawn.empty());
}

// A chunk the buffer refuses ends the batch: the vertices after it are ignored and End draws
// nothing; the next batch draws again.
TEST(GfxDeviceImmediate, ARefusedChunkClosesTheBatch)
{
    ImmediateDevice device;
    device.Vbo().failRequest = 1;
    device.ImmediateBegin(0, -1, GfxDevice::kImmediateSkipPassCheck);
    // More than the 768 vertices of one chunk: a batch that stayed open would ask for a second
    // chunk, and the single request counted below shows that it did not.
    for (int i = 0; i < 800; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    EXPECT_FALSE(device.IsImmediateOpen());
    device.ImmediateEnd();
    EXPECT_EQ(1u, device.Vbo().requests.size());
    EXPECT_TRUE(device.Vbo().drawn.empty());

    // This is the second request, which the buffer grants.
    device.Draw(0, -1, GfxDevice::kImmediateSkipPassCheck, 3);
    ASSERT_EQ(1u, device.Vbo().drawn.size());
    EXPECT_EQ(3u, device.Vbo().drawn[0].vertices);
}

TEST(GfxDeviceDynamicBatching, StripsAreJoinedWithDegenerateTriangles)
{
    BatchingDevice device;
    device.BeginDynamicBatching(3, 3, 24, 8, 16, 1, 0);
    const DynamicVBOChunkHandle chunk = device.GetDynamicBatchChunk();
    const float strip[3][6] = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}};
    const uint16_t stripIndices[3] = {0, 1, 2};
    Matrix4x4f turn;
    // Mirrors z, so the second strip's normals must come out as -1.
    turn.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    device.DynamicBatchMesh(strip, Matrix4x4f(Matrix4x4f::IdentityTag {}), 0, 3, stripIndices, 3, 0);
    device.DynamicBatchMesh(strip, turn, 0, 3, stripIndices, 3, 0);
    device.EndDynamicBatching(0);
    // The first strip has an odd number of indices and repeats its last: 0, 1, 2, 2. The second is
    // joined by repeating that 2 and its own first index 3, then adds 3, 4, 5 and one more 5. The
    // repeats make triangles without area, so nothing visible connects the strips.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 2, 3, 3, 4, 5, 5};
    EXPECT_EQ(expected, device.vbo->Indices(chunk));
    EXPECT_EQ(10u, device.vbo->Of(chunk).desc.indexCount);
    float normal[3];
    // Vertex 3 is the first of the second strip; its normal follows 12 bytes of position.
    memcpy(normal, device.vbo->Of(chunk).vertices.data() + 3 * 24 + 12, sizeof(normal));
    EXPECT_EQ(-1.0f, normal[2]);
    // A strip of 10 indices counts as 8 primitives, the empty joining triangles included.
    EXPECT_EQ(8u, device.GetFrameStats().counters[FrameStats::kDynamicBatchPrimitives]);
}

TEST(GfxDeviceDynamicBatching, AppendBatchIndicesRebasesJoinsAndKeepsWinding)
{
    // The byte offset of 2 in the cases skips the leading 9, so reading begins at 4.
    const uint16_t source[6] = {9, 4, 5, 6, 7, 8};
    struct Case
    {
        const char* what;
        // Each index is written as index - first + base: with first 4 and base 10, the source 4,
        // 5, 6 becomes 10, 11, 12. A base of 0 marks the first mesh, which has nothing before it
        // to join.
        uint32_t byteOffset, count, first, base;
        bool strip;
        // Joining adds two indices and an odd count one more, so every strip starts at an even
        // position and keeps its winding. Hence five indices with base 6 give eight: 99, 6, then 6
        // to 10, then 10 again.
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"nothing to append", 2, 0, 4, 10, true, {}},
        {"triangles rebased", 2, 3, 4, 10, false, {10, 11, 12}},
        {"first odd strip repeats its last", 2, 5, 4, 0, true, {0, 1, 2, 3, 4, 4}},
        {"later strip joins the previous", 2, 4, 4, 10, true, {99, 10, 10, 11, 12, 13}},
        {"later odd strip joins and repeats", 2, 5, 4, 6, true, {99, 6, 6, 7, 8, 9, 10, 10}},
    };
    for (const Case& c : cases)
    {
        // The index before the destination is the previous mesh's last.
        uint16_t out[16] = {99};
        // Passes the second element as the destination, so a join can read the 99 in front of it.
        const uint32_t written = AppendBatchIndices(out + 1, source, c.byteOffset, c.count, c.first, c.base, c.strip);
        const std::vector<uint16_t> got(out + 1, out + 1 + written);
        EXPECT_EQ(c.expected, got) << c.what;
    }
    // Two strips of five indices make 5 + 1 + 2 + 5 + 1.
    uint16_t batch[16];
    const uint16_t five[5] = {0, 1, 2, 3, 4};
    // The base of 0 matters here: batch has no element before its first for a join to read.
    uint32_t total = AppendBatchIndices(batch, five, 0, 5, 0, 0, true);
    // The first call returned 6, so this strip starts there and joins onto the repeated last
    // index; its base is 5, the vertices already used.
    total += AppendBatchIndices(batch + total, five, 0, 5, 0, 5, true);
    EXPECT_EQ(14u, total);
}
}
