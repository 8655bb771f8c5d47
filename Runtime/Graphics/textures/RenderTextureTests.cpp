/*
 * Checks render textures, their activation and the pool of temporary buffers against a device that
 * records what it is asked. The base fixture installs that device with chosen capabilities and a
 * 320 x 200 back buffer, and puts the global state back afterwards. Tests build a description,
 * turn it into a texture, create or bind it, and then read the recorded calls and the captured
 * log. Device capabilities are global, so a test shapes an outcome by editing them before the call
 * it checks. Further fixtures add player settings for the colour space and a pool separate from
 * the global one.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/StereoRenderTexture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Records the surfaces, targets, viewports and resolves render textures ask of the device.
class RenderTargetRecordingDevice : public GfxDevice
{
public:
    // One request for a surface. A false color means a depth surface, and texture 0 means the
    // surface has no texture behind it, as for multisampled colour.
    struct SurfaceCall
    {
        bool color;
        uint32_t texture;
        int width, height, samples, format;
        uint32_t flags;
    };
    // Records and then forwards, so the render texture gets a usable surface back. The depth and
    // dimension arguments are passed on but not recorded.
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
        int dimension, int format, uint32_t flags) override
    {
        surfaces.push_back({true, texture.m_ID, width, height, samples, format, flags});
        return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format, flags);
    }
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth,
        int dimension, int format, uint32_t flags) override
    {
        surfaces.push_back({false, texture.m_ID, width, height, samples, format, flags});
        return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, depth, dimension, format, flags);
    }
    // Counts without forwarding. Releasing a plain 2D texture adds two, one for colour and one for
    // depth.
    void DestroyRenderSurface(RenderSurfaceBase*) override { ++destroyed; }
    void GenerateMips(RenderSurfaceBase* surface) override { mipsGenerated.push_back(surface); }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override
    {
        grabs.push_back({color.object, depth.object, RectInt {x, y, width, height}});
    }
    void SetTextureParams(TextureID texture, const GfxSamplerSettings& settings) override
    {
        samplers.push_back({texture.m_ID, settings});
    }
    // The base class has to see the setup as well: GetActive and the resolve of outgoing targets
    // read the active surfaces back from the device. The setup is stored by value, so later
    // changes to a surface's load and store actions do not alter the record.
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        GfxDevice::SetRenderTargets(setup);
        targets.push_back(setup);
    }
    void SetViewport(const RectInt& rect) override
    {
        GfxDevice::SetViewport(rect);
        viewports.push_back(rect);
    }
    // Records the pair without forwarding; no samples are resolved here.
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        resolves.push_back({source, destination});
    }
    // Ties the size check to the capability, so a test moves the limit by writing
    // maxRenderbufferSize. Both sides have to fit, and a side equal to the limit does.
    bool IsRenderTargetSizeSupported(int width, int height) const override
    {
        return width <= GetGraphicsCaps().maxRenderbufferSize && height <= GetGraphicsCaps().maxRenderbufferSize;
    }

    // The vectors grow in call order over a whole test, so back() is the latest call. A test that
    // loops over cases clears the one it indexes from the front.
    std::vector<SurfaceCall> surfaces;
    std::vector<RenderTargetSetup> targets;
    std::vector<RectInt> viewports;
    std::vector<std::pair<uint32_t, GfxSamplerSettings>> samplers;
    std::vector<RenderSurfaceBase*> mipsGenerated;
    struct Grab
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        RectInt rect;
    };
    std::vector<Grab> grabs;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    int destroyed = 0;
};

// Owns the recording device and the saved capabilities. The device is a member, so the global
// device pointer must be cleared before the fixture goes away.
class RenderTextureTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // Saved ahead of the first edit, because GetGraphicsCaps hands out the global object and
        // TearDown writes this copy back.
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderbufferSize = 1024;
        RenderTextureCaps& rt = caps.renderTextures;
        // Format 4 is left out, and the unsupported format case of the creation test relies on
        // that.
        for (int format : {0, 1, 2, 3, 7, 9, 16})
            rt.supportsFormat[format] = true;
        rt.hasNativeDepthTextures = true;
        // With this set, NeedsInvertedProjection is false for every texture; the activation test
        // clears it to see the inversion.
        rt.needsNoFlip = true;
        SetGfxDevice(&device);
        RenderSurfaceBase color, depth;
        color.width = depth.width = 320;
        color.height = depth.height = 200;
        depth.color = false;
        device.SetBackBufferColorDepthSurface(&color, &depth);
        SetRenderTextureCameraHooks({});
    }
    // Pool textures go first, then the objects of the base fixture, then the back buffer surfaces,
    // all while the device is still installed. Taking the device away earlier would leave those
    // steps without the one that made their surfaces.
    void TearDown() override
    {
        GetRenderBufferManager().Cleanup();
        GetRenderBufferManager().SetStereoMode(0);
        GameObjectTest::TearDown();
        for (RenderSurfaceBase* surface : {device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()})
        {
            RenderSurfaceHandle handle(surface);
            // The mark is taken off before the release, so the device is handed an ordinary
            // surface.
            surface->backBuffer = false;
            device.ReleaseRenderSurface(handle);
        }
        SetRenderTextureCameraHooks({});
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }

    // Runs the loading path, which may adjust the description, for example by making a cube
    // square. The description therefore has to be set before OnLoaded. No surfaces exist yet:
    // Create, or a first activation, makes them.
    RenderTexture* MakeTexture(const RenderTextureDesc& desc)
    {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetRenderTextureDesc(desc);
        texture->OnLoaded(4);
        return texture;
    }
    // The fields left alone keep their defaults, which many tests count on: colour format 0, depth
    // format 2, one sample and the allow-flip flag.
    static RenderTextureDesc Desc(int width, int height)
    {
        RenderTextureDesc desc;
        desc.width = width;
        desc.height = height;
        return desc;
    }

    RenderTargetRecordingDevice device;
    GraphicsCaps savedCaps;
    ScopedLogCapture capture;
};

// Each case spoils one thing in the description, the capabilities or both, and expects exactly one
// error and no surface.
TEST_F(RenderTextureTests, CreationIsValidatedAgainstTheDeviceCapabilities)
{
    struct Case
    {
        const char* name;
        std::function<void(RenderTextureDesc&, RenderTextureCaps&)> change;
        const char* error;
    };
    // A width of 1300 is over the limit of 1024 and, not being a power of two, is refused instead
    // of halved. The random write case turns the capability on, so the refusal comes from the
    // format. The 3D case turns has3DTextures on and still expects a refusal, so that capability
    // alone is not enough.
    const Case cases[] = {
        {"too large", [](RenderTextureDesc& d, RenderTextureCaps&) { d.width = 1300, d.height = 200; },
            "RenderTexture.Create failed: requested size is too large."},
        {"format", [](RenderTextureDesc& d, RenderTextureCaps&) { d.colorFormat = 4; },
            "RenderTexture.Create failed: format unsupported - 4."},
        {"random write", [](RenderTextureDesc& d, RenderTextureCaps& c) { c.hasRandomWrite = true, d.flags |= kRTRandomWrite; },
            "RenderTexture.Create failed: format unsupported for random writes - 0."},
        {"npot", [](RenderTextureDesc& d, RenderTextureCaps& c) { c.npotSupport = 0, d.width = 100; },
            "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", [](RenderTextureDesc& d, RenderTextureCaps& c) { c.hasCubemap = false, d.dimension = kTexDimCube; },
            "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", [](RenderTextureDesc& d, RenderTextureCaps&) { d.colorFormat = 1, d.dimension = kTexDimCube; },
            "RenderTexture.Create failed: cubemap not supported."},
        {"3D", [](RenderTextureDesc& d, RenderTextureCaps& c) { c.has3DTextures = true, d.dimension = kTexDim3D; },
            "RenderTexture.Create failed: volume texture not supported."},
        {"2D array", [](RenderTextureDesc& d, RenderTextureCaps&) { d.dimension = kTexDim2DArray; },
            "RenderTexture.Create failed: 2DArray textures are not supported."},
        {"cube array", [](RenderTextureDesc& d, RenderTextureCaps&) { d.dimension = kTexDimCubeArray; },
            "RenderTexture.Create failed: CubeArray textures are not supported."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        capture.Clear();
        // Cases edit the global capabilities, so each one puts them back for the next; otherwise
        // the npot and cube changes would leak into later cases.
        const RenderTextureCaps saved = GetGraphicsCaps().renderTextures;
        RenderTextureDesc desc = Desc(256, 256);
        test.change(desc, GetGraphicsCaps().renderTextures);
        RenderTexture* texture = MakeTexture(desc);
        EXPECT_FALSE(texture->Create());
        EXPECT_FALSE(texture->IsCreated());
        // Comparing the whole list also fails when a second error follows the first.
        EXPECT_EQ(std::vector<std::string> {test.error}, capture.Errors());
        ASSERT_FALSE(capture.Logs().empty());
        // The log entry carries the texture's ID, so a message can be traced to its object.
        EXPECT_EQ(texture->GetInstanceID(), capture.Logs()[0].instanceID);
        GetGraphicsCaps().renderTextures = saved;
    }
    // Validation comes before the device is asked for anything, so nothing has to be undone after
    // a refusal.
    EXPECT_TRUE(device.surfaces.empty());
}

// Both sides are halved together, which keeps the shape: with a limit of 256, 1024 x 512 becomes
// 512 x 256 and then 256 x 128. The texture's own size changes too, not just that of its surface.
TEST_F(RenderTextureTests, OversizedPowerOfTwoTexturesAreHalvedUntilTheDeviceTakesThem)
{
    GetGraphicsCaps().maxRenderbufferSize = 256;
    RenderTexture* texture = MakeTexture(Desc(1024, 512));
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(256, texture->GetDataWidth());
    EXPECT_EQ(128, texture->GetDataHeight());
    EXPECT_EQ(256, device.surfaces.at(0).width);

    // Two halvings would bring 8 x 8 to 2 x 2, which fits the limit, yet a limit this small is
    // reported as an error.
    GetGraphicsCaps().maxRenderbufferSize = 2;
    RenderTexture* small = MakeTexture(Desc(8, 8));
    EXPECT_FALSE(small->Create());
    EXPECT_EQ(std::vector<std::string> {"RenderTexture.Create failed: maxRenderTextureSize(2) is too small"}, capture.Errors());

    // Loading makes a cube square; a cube made oblong afterwards fails before the device is asked.
    RenderTextureDesc cube = Desc(256, 128);
    cube.dimension = kTexDimCube;
    RenderTexture* square = MakeTexture(cube);
    EXPECT_EQ(256, square->GetDataHeight());
    // The setter does not square the cube again, so the mismatch lasts until Create and is
    // reported there.
    square->SetHeight(128);
    EXPECT_FALSE(square->Create());
    EXPECT_EQ("RenderTexture.Create failed: cube maps must be power of two and width must match height", capture.Errors().back());

    RenderTexture* empty = MakeTexture(Desc(8, 8));
    empty->SetWidth(0);
    EXPECT_FALSE(empty->Create());
    EXPECT_EQ("RenderTexture.Create failed: width & height must be larger than 0", capture.Errors().back());
}

// Bit n of a format's mask says that n samples are possible. The request is 8 in each case, and
// the result is the largest count not above it that both masks allow.
TEST_F(RenderTextureTests, SampleCountIsTheLargestBothFormatsCanDo)
{
    RenderTextureCaps& caps = GetGraphicsCaps().renderTextures;
    caps.hasMultisampling = true;
    struct Case
    {
        int depthFormat;
        uint64_t colorMask;
        int expected;
    };
    // Bits 2 and 4 give 4 samples, and an empty colour mask gives 1. With depth format 0 the
    // request of 8 is kept although the colour mask is empty.
    const Case cases[] = {{2, (1u << 2) | (1u << 4), 4}, {2, 0, 1}, {0, 0, 8}};
    for (const Case& test : cases)
    {
        device.surfaces.clear();
        caps.colorSampleMasks[0] = test.colorMask;
        // The depth mask allows every count, which leaves the colour mask to decide.
        caps.depthSampleMasks[2] = ~uint64_t(0);
        RenderTextureDesc desc = Desc(64, 64);
        desc.antiAliasing = 8;
        desc.depthFormat = test.depthFormat;
        ASSERT_TRUE(MakeTexture(desc)->Create());
        EXPECT_EQ(test.expected, device.surfaces.at(0).samples) << test.depthFormat << " " << test.colorMask;
    }
}

TEST_F(RenderTextureTests, MultisampledTexturesResolveIntoTheirMainTexture)
{
    RenderTextureCaps& caps = GetGraphicsCaps().renderTextures;
    caps.hasMultisampling = true;
    // Bit 4 in the masks of the default formats, colour 0 and depth 2, so a request for 4 samples
    // is granted in full.
    caps.colorSampleMasks[0] = caps.depthSampleMasks[2] = 1u << 4;
    RenderTextureDesc desc = Desc(64, 64);
    desc.antiAliasing = 4;
    RenderTexture* texture = MakeTexture(desc);
    ASSERT_TRUE(texture->Create());
    // Multisampled colour, resolved colour and depth: one surface more than a single-sampled
    // texture needs.
    ASSERT_EQ(3u, device.surfaces.size());
    // The multisampled colour has no texture; the resolved colour holds the main one.
    EXPECT_EQ(0u, device.surfaces[0].texture);
    EXPECT_EQ(texture->GetTextureID().m_ID, device.surfaces[1].texture);
    EXPECT_EQ(1, device.surfaces[1].samples);
    // The multisampled surface points to its resolved partner, and ResolveAntiAliasedSurface
    // copies between the same two.
    EXPECT_EQ(texture->GetResolvedColorSurface(), texture->GetColorSurface()->resolveSurface);

    // Moving to another target resolves it; with the no-resolve activation flag it does not.
    RenderTexture::SetActive(texture);
    // The back buffer replaces the texture's colour surface, so SetRenderTargets resolves it
    // before binding. Activating the texture added no resolve, because the back buffer that was
    // left has no owner.
    RenderTexture::SetActive(nullptr);
    ASSERT_EQ(1u, device.resolves.size());
    EXPECT_EQ(texture->GetColorSurface(), device.resolves[0].first);
    RenderTexture::SetActive(texture);
    // The resolve count stays at 1, since the flag skips the whole pass over the outgoing targets.
    RenderTexture::SetActive(nullptr, 0, -1, 0, kRTActivateNoOutgoingResolve);
    EXPECT_EQ(1u, device.resolves.size());
}

// Colour format 1 is a depth texture, whose contents live in the depth surface, so it cannot do
// without a depth format.
TEST_F(RenderTextureTests, DepthTexturesWithoutADepthBufferGetASixteenBitOne)
{
    RenderTextureDesc desc = Desc(64, 64);
    desc.colorFormat = 1;
    desc.depthFormat = 0;
    RenderTexture* texture = MakeTexture(desc);
    ASSERT_TRUE(texture->Create());
    // Create writes the new depth format into the texture's own description, so code that reads it
    // afterwards sees 1 and not the 0 it asked for.
    EXPECT_EQ(1, texture->GetRenderTextureDesc().depthFormat);
    // The change is reported as a warning and creation still succeeds.
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit "
              "depth buffer.",
        capture.Logs()[0].message);
    EXPECT_EQ(uint32_t(kLogModeWarning), capture.Logs()[0].mode);
    // The depth surface carries the texture; the colour surface stands in without storage.
    ASSERT_EQ(2u, device.surfaces.size());
    EXPECT_EQ(0u, device.surfaces[0].texture);
    EXPECT_NE(0u, device.surfaces[0].flags & kSurfaceNoStorage);
    EXPECT_EQ(texture->GetTextureID().m_ID, device.surfaces[1].texture);
    EXPECT_EQ(1, device.surfaces[1].format);
}

// The size follows from the description, so it is known before creation: 256 x 256 x (4 colour + 4
// depth) bytes is 524288. The running total includes it just between Create and Release.
TEST_F(RenderTextureTests, MemoryIsAccountedWhileCreated)
{
    RenderTexture* texture = MakeTexture(Desc(256, 256));
    EXPECT_EQ(524288, texture->GetRuntimeMemorySize());
    // The total is shared by all render textures, so the test compares against its value here and
    // not against zero.
    const int64_t before = RenderTexture::GetTotalMemory();
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(524288, texture->GetAccountedMemorySize());
    EXPECT_EQ(before + 524288, RenderTexture::GetTotalMemory());
    EXPECT_EQ(texture, RenderTexture::FindBySurface(texture->GetColorSurface()));
    texture->Release();
    EXPECT_EQ(before, RenderTexture::GetTotalMemory());
    EXPECT_EQ(nullptr, RenderTexture::FindBySurface(texture->GetColorSurface()));
    EXPECT_FALSE(texture->IsCreated());

    // Depth is counted once, not per face or mip: 64 x 64 x 2 is 8192. The colour part is 98304
    // for six faces, and a third of that, 32768, covers the mips.
    RenderTextureDesc cube = Desc(64, 64);
    cube.dimension = kTexDimCube;
    cube.depthFormat = 1;
    cube.flags |= kRTMipMap;
    // 64 x 64 x 4 x 6, a third more for the mips, then 16-bit depth.
    EXPECT_EQ(98304 + 32768 + 8192, MakeTexture(cube)->GetRuntimeMemorySize());
}

// Nothing is created here, so the device's size limit plays no part and the arithmetic can be
// tested with sizes it would refuse.
TEST_F(RenderTextureTests, AHugeTextureReportsTheLargestMemorySizeRatherThanAWrappedOne)
{
    const struct
    {
        int width, height, format, antiAliasing;
        int expected;
    } cases[] = {
        // 16384 x 16384 x (16 + 4) bytes, 8 samples: about 43 GB.
        {16384, 16384, 11, 8, std::numeric_limits<int>::max()},
        // 8192 x 8192 x (4 + 4) bytes x 8 samples is exactly 4 GB, which wraps to 0.
        {8192, 8192, 0, 8, std::numeric_limits<int>::max()},
        {8192, 8192, 0, 1, 536870912},
    };
    // The third row has one sample and must come back exact: 8192 x 8192 x 8 bytes is 536870912,
    // below the largest int.
    for (const auto& c : cases)
    {
        RenderTextureDesc desc = Desc(c.width, c.height);
        desc.colorFormat = c.format;
        desc.antiAliasing = c.antiAliasing;
        EXPECT_EQ(c.expected, MakeTexture(desc)->GetRuntimeMemorySize()) << c.width << "x" << c.height << " format " << c.format;
    }
}

// Surfaces are made from the description, so a change after Create would leave the two
// disagreeing. Every setter here logs one error and leaves its field alone.
TEST_F(RenderTextureTests, ACreatedTextureRefusesDescriptionChanges)
{
    RenderTexture* texture = MakeTexture(Desc(64, 64));
    ASSERT_TRUE(texture->Create());
    struct Case
    {
        std::function<void()> change;
        const char* error;
    };
    const Case cases[] = {
        {[&] { texture->SetWidth(32); }, "Setting width of already created render texture is not supported!"},
        {[&] { texture->SetHeight(32); }, "Setting height of already created render texture is not supported!"},
        // The same format is refused too.
        {[&] { texture->SetColorFormat(0); }, "Setting color format of already created render texture is not supported!"},
        {[&] { texture->SetDepthFormat(1); }, "Setting depth format of already created render texture is not supported!"},
        {[&] { texture->SetAntiAliasing(2); }, "Setting anti-aliasing of already created render texture is not supported!"},
        {[&] { texture->SetBindMS(true); },
            "Setting bind as Texture2DMS of already created render texture is not supported!"},
        {[&] { texture->SetMipMap(true); }, "Setting mipmap mode of already created render texture is not supported!"},
        {[&] { texture->SetAutoGenerateMips(false); },
            "Setting mipmap generation of already created render texture is not supported!"},
        {[&] { texture->SetSRGBReadWrite(true); }, "Setting sRGB mode of already created render texture is not supported!"},
        {[&] { texture->SetUseDynamicScale(true); },
            "Setting dynamic scaling of already created render texture is not supported!"},
        {[&] { texture->SetDimension(kTexDim3D); }, "Setting dimension of already created render texture is not supported!"},
        {[&] { texture->SetVolumeDepth(4); }, "Setting volume depth of already created render texture is not supported!"},
        {[&] { texture->SetRenderTextureDesc(Desc(8, 8)); },
            "Setting render texture desc of already created render texture is not supported!"},
    };
    for (const Case& test : cases)
    {
        capture.Clear();
        test.change();
        EXPECT_EQ(std::vector<std::string> {test.error}, capture.Errors());
    }
    // The width is still 64 and the depth format still the default 2 after all the refused calls,
    // the whole-description setter included.
    EXPECT_EQ(64, texture->GetDataWidth());
    EXPECT_EQ(2, texture->GetRenderTextureDesc().depthFormat);

    // Invalid values are reported before creation too; equal values return at once.
    RenderTexture* fresh = MakeTexture(Desc(64, 64));
    capture.Clear();
    fresh->SetColorFormat(28);
    fresh->SetDepthFormat(3);
    fresh->SetAntiAliasing(0);
    // Turning the uncreated texture into a cube is allowed and logs nothing, but it makes the
    // SetBindMS call after it invalid. The last call, SetDepthFormat(2), equals the current value
    // and is silent as well, so seven calls give five errors.
    fresh->SetDimension(kTexDimCube);
    fresh->SetBindMS(true);
    fresh->SetDimension(9);
    fresh->SetDepthFormat(2);
    EXPECT_EQ((std::vector<std::string> {"Invalid RenderTextureFormat!", "Invalid DepthBufferFormat!",
                  "Invalid antiAliasing value (must be at least 1)", "Invalid operation for this texture type",
                  "Setting unsupported RenderTexture dimension 9 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)"}),
        capture.Errors());
    // Format 7 asks for the device's default and is stored as the format it resolves to, here 0.
    fresh->SetColorFormat(7);
    EXPECT_EQ(0, fresh->GetRenderTextureDesc().colorFormat);
}

// Shaders see a render texture as multisampled only when it is both multisampled and asked to be
// bound so; the base texture never is.
TEST_F(RenderTextureTests, OnlyABindMSTextureWithSamplesIsBoundAsMultisampled)
{
    struct Case
    {
        int antiAliasing;
        bool bindMS;
        bool multisampled;
    };
    // Just the last row has both parts: 4 samples with bindMS off, or bindMS on with one sample,
    // still counts as an ordinary texture.
    const Case cases[] = {{1, false, false}, {1, true, false}, {4, false, false}, {4, true, true}};
    for (const Case& c : cases)
    {
        RenderTexture* texture = MakeTexture(Desc(16, 16));
        texture->SetAntiAliasing(c.antiAliasing);
        texture->SetBindMS(c.bindMS);
        EXPECT_EQ(c.multisampled, texture->IsMultisampled()) << c.antiAliasing << " " << c.bindMS;
        // The qualified call goes past the override to the base class's own answer.
        EXPECT_FALSE(texture->Texture::IsMultisampled());
    }
}

// A render texture set on an empty sheet makes the texture property and its three auxiliary
// vectors; one whose binding is suppressed binds no texture and leaves the scale and offset.
TEST_F(RenderTextureTests, ASheetBindsARenderTextureWithItsSizeExtraWordAndSuppression)
{
    RenderTexture* texture = MakeTexture(Desc(64, 32));
    texture->SetAntiAliasing(4);
    texture->SetBindMS(true);
    texture->SetBindingExtra(77);
    // The texture already has an ID although Create was not called, so a sheet can refer to it
    // before its surfaces exist.
    const TextureID id = texture->GetTextureID();
    ASSERT_NE(0u, id.m_ID);
    const int mainTex = ShaderLab::GetPropertyID("_MainTex");
    // A missing property comes back as an empty vector, so the comparison fails with a readable
    // message instead of reading through a null pointer.
    auto vector = [](const ShaderPropertySheet& sheet, const char* name) {
        int count = 0;
        const float* values = sheet.GetFloats(ShaderLab::GetPropertyID(name), &count);
        return values != nullptr ? std::vector<float>(values, values + count) : std::vector<float>();
    };

    ShaderPropertySheet sheet;
    sheet.SetTexture(mainTex, texture);
    EXPECT_EQ(4, sheet.GetPropertyCount());
    const ShaderPropertySheet::TextureBindingRecord* record = sheet.GetTexture(mainTex);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(id.m_ID, record->texture.m_ID);
    EXPECT_EQ(kTexDim2D, record->dimension);
    EXPECT_EQ(1, record->expectedDimension);
    EXPECT_EQ(77, record->extra);
    EXPECT_EQ(1, record->multisampled);
    for (const char* name : {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"})
        EXPECT_TRUE(sheet.IsAuxiliary(ShaderLab::GetPropertyID(name))) << name;
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), vector(sheet, "_MainTex_ST"));
    // The order is one over width, one over height, width, height, here for 64 x 32.
    EXPECT_EQ((std::vector<float> {1.0f / 64, 1.0f / 32, 64, 32}), vector(sheet, "_MainTex_TexelSize"));
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), vector(sheet, "_MainTex_HDR"));

    const float scale[2] = {2, 3}, offset[2] = {0.5f, 0.25f};
    // With kQueriedTextureID the record ends up with the texture's own ID. The scale fills the
    // first two components of the _ST vector and the offset the last two.
    sheet.SetTextureWithScaleOffset(mainTex, texture, scale, offset, ShaderPropertySheet::kQueriedTextureID);
    EXPECT_EQ((std::vector<float> {2, 3, 0.5f, 0.25f}), vector(sheet, "_MainTex_ST"));
    EXPECT_EQ(id.m_ID, sheet.GetTexture(mainTex)->texture.m_ID);

    // The flag takes effect when the texture is next set on a sheet, hence the second SetTexture.
    // The ID, dimension and multisampled mark drop to 0 and the texel size to all ones, while the
    // scale and offset given above stay.
    texture->SetBindingFlags(RenderTexture::kBindingSuppressed);
    sheet.SetTexture(mainTex, texture);
    EXPECT_EQ(0u, sheet.GetTexture(mainTex)->texture.m_ID);
    EXPECT_EQ(0, sheet.GetTexture(mainTex)->dimension);
    EXPECT_EQ(0, sheet.GetTexture(mainTex)->multisampled);
    EXPECT_EQ((std::vector<float> {2, 3, 0.5f, 0.25f}), vector(sheet, "_MainTex_ST"));
    EXPECT_EQ((std::vector<float> {1, 1, 1, 1}), vector(sheet, "_MainTex_TexelSize"));
    // The four properties were rewritten in place; suppression neither adds nor removes one.
    EXPECT_EQ(4, sheet.GetPropertyCount());
}

// Releasing a bound texture would leave the device pointing at destroyed surfaces, so Release
// binds the back buffer and logs a warning.
TEST_F(RenderTextureTests, ReleasingTheActiveTextureWarnsAndBindsTheBackBuffer)
{
    RenderTexture* texture = MakeTexture(Desc(64, 64));
    // Activation creates the texture, so no separate call to Create is needed first.
    RenderTexture::SetActive(texture);
    EXPECT_EQ(texture, RenderTexture::GetActive());
    texture->Release();
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Releasing render texture that is set to be RenderTexture.active!", capture.Logs()[0].message);
    EXPECT_EQ(uint32_t(kLogModeWarning), capture.Logs()[0].mode);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.targets.back().color[0]);
    // Colour and depth, each destroyed once.
    EXPECT_EQ(2, device.destroyed);
    EXPECT_FALSE(texture->IsCreated());

    // A texture not bound releases without a word; the next binding creates it again.
    texture->Create();
    // Drops the warning of the first release, so the count below speaks for the second one alone.
    capture.Clear();
    texture->Release();
    EXPECT_EQ(0u, capture.Count());
}

// Half and float render formats sample unfiltered on a device that cannot filter them.
TEST_F(RenderTextureTests, HalfAndFloatFormatsArePointSampledWhereTheDeviceCannotFilterThem)
{
    // The filter column is the mode expected after Create: 0 is unfiltered and 1 is the default
    // left untouched. Formats 2, 13 and 15 follow the half-float capability, and 11, 12 and 14 the
    // float one. Format 0 keeps its filter even when the device has neither.
    struct Case
    {
        int format;
        bool halfFilter, floatFilter;
        int filter;
    } cases[] = {
        {2, false, true, 0},
        {13, false, true, 0},
        {15, false, true, 0},
        {2, true, false, 1},
        {11, true, false, 0},
        {12, true, false, 0},
        {14, true, false, 0},
        {14, false, true, 1},
        {0, false, false, 1},
    };
    for (const Case& c : cases)
    {
        // The fixture enables just a few formats, so the others would fail validation before the
        // filter is looked at.
        GetGraphicsCaps().renderTextures.supportsFormat[c.format] = true;
        GetGraphicsCaps().hasHalfFloatLinearFilter = c.halfFilter;
        GetGraphicsCaps().hasFloatLinearFilter = c.floatFilter;
        RenderTextureDesc desc = Desc(16, 16);
        desc.colorFormat = c.format;
        RenderTexture* texture = MakeTexture(desc);
        ASSERT_TRUE(texture->Create()) << c.format;
        EXPECT_EQ(c.filter, texture->GetSettings().m_FilterMode) << c.format << " " << c.halfFilter << " " << c.floatFilter;
        DestroySingleObject(texture);
    }
}

// The refusals come in call order: not created yet, mips generated automatically, and no mip
// chain. None of them may reach the device.
TEST_F(RenderTextureTests, GenerateMipsRefusesWithoutSurfaceMipsOrWhenAutomatic)
{
    RenderTextureDesc desc = Desc(16, 16);
    desc.flags |= kRTMipMap | kRTAutoGenerateMips;
    RenderTexture* automatic = MakeTexture(desc);
    // Called before Create on purpose. There is no colour surface yet, and that is reported ahead
    // of the automatic mips.
    automatic->GenerateMips();
    ASSERT_TRUE(automatic->Create());
    automatic->GenerateMips();
    RenderTexture* plain = MakeTexture(Desc(16, 16));
    ASSERT_TRUE(plain->Create());
    plain->GenerateMips();
    EXPECT_EQ(std::vector<std::string>({
                  "RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a color surface.",
                  "RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically (set "
                  "autoGenerateMips to false to disable that behavior).",
                  "RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).",
              }),
        capture.Errors());
    EXPECT_TRUE(device.mipsGenerated.empty());
    // The same description without the automatic flag is the one case that passes, and the device
    // gets the texture's colour surface.
    desc.flags &= ~uint32_t(kRTAutoGenerateMips);
    RenderTexture* manual = MakeTexture(desc);
    ASSERT_TRUE(manual->Create());
    manual->GenerateMips();
    EXPECT_EQ(std::vector<RenderSurfaceBase*> {manual->GetColorSurface()}, device.mipsGenerated);
}

TEST_F(RenderTextureTests, GrabbedRegionsAreClippedToTheTexture)
{
    RenderTexture* texture = MakeTexture(Desc(16, 16));
    // The request spans x from -3 to 7 and y from -2 to 28. Cut to 16 x 16 that leaves 0 to 7 and
    // 0 to 16, so the size shrinks by the part cut off and the region does not slide inward.
    texture->GrabPixels(-3, -2, 10, 30);
    ASSERT_TRUE(texture->IsCreated()) << "grabbing creates the texture";
    ASSERT_EQ(1u, device.grabs.size());
    EXPECT_EQ(texture->GetColorSurface(), device.grabs[0].color);
    EXPECT_EQ(texture->GetDepthSurface(), device.grabs[0].depth);
    const RectInt& rect = device.grabs[0].rect;
    EXPECT_EQ(0, rect.x);
    EXPECT_EQ(0, rect.y);
    EXPECT_EQ(7, rect.width);
    EXPECT_EQ(16, rect.height);
}

TEST_F(RenderTextureTests, ActivationSetsTheViewportAndTheProjectionFlip)
{
    // The back buffer while no camera renders: the screen is not there, so the target's size.
    RenderTexture* texture = MakeTexture(Desc(256, 256));
    // Level 3 is asked of a texture without mips, so SetActive falls back to 0 and the viewport
    // covers the full 256 x 256.
    RenderTexture::SetActive(texture, 3);
    EXPECT_EQ(0, device.targets.back().mipLevel);
    EXPECT_EQ((RectInt {0, 0, 256, 256}), device.viewports.back());
    EXPECT_FALSE(device.GetInvertProjectionMatrix());

    RenderTextureDesc mipped = Desc(256, 256);
    mipped.flags |= kRTMipMap;
    RenderTexture* chain = MakeTexture(mipped);
    // Level 2 of 256 is 256 >> 2, so both target and viewport use 64.
    RenderTexture::SetActive(chain, 2);
    EXPECT_EQ(2, device.targets.back().mipLevel);
    EXPECT_EQ((RectInt {0, 0, 64, 64}), device.viewports.back());
    // A 256 chain has levels 0 to 8, so 20 is clamped to the last one.
    RenderTexture::SetActive(chain, 20);
    EXPECT_EQ(8, device.targets.back().mipLevel);

    // Devices whose textures need a flip invert the projection for flip-allowed textures.
    EXPECT_FALSE(RenderTexture::NeedsInvertedProjection(texture));
    // The inversion needs this capability off and the allow-flip flag on; the texture has the flag
    // by default.
    GetGraphicsCaps().renderTextures.needsNoFlip = false;
    EXPECT_TRUE(RenderTexture::NeedsInvertedProjection(texture));
    EXPECT_FALSE(RenderTexture::NeedsInvertedProjection(nullptr));
    RenderTexture::SetActive(texture);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
    // The device keeps the inversion between bindings, so returning to the back buffer has to
    // switch it off again.
    RenderTexture::SetActive(nullptr);
    EXPECT_FALSE(device.GetInvertProjectionMatrix());

    // A rendering camera gives the back buffer its pixel rectangle.
    SetRenderTextureCameraHooks({[](RectInt& pixels, Rectf& normalized) {
                                     pixels = RectInt {10, 20, 100, 50};
                                     normalized = Rectf(0, 0, 0.5f, 0.5f);
                                     return true;
                                 },
        nullptr, nullptr});
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ((RectInt {10, 20, 100, 50}), device.viewports.back());
    // In stereo a texture gets the camera's normalized viewport.
    GetRenderBufferManager().SetStereoMode(1);
    RenderTexture::SetActive(texture);
    EXPECT_EQ((RectInt {0, 0, 128, 128}), device.viewports.back());
    // With the keep flag the target is still bound, but SetViewport is not called, so the number
    // of recorded viewports must not grow.
    const size_t viewports = device.viewports.size();
    RenderTexture::SetActive(texture, 0, -1, 0, kRTActivateKeepViewport);
    EXPECT_EQ(viewports, device.viewports.size());
}

// Load and store actions set on a surface count for its next binding and are then cleared to 0, so
// an old discard cannot spoil a later one.
TEST_F(RenderTextureTests, BoundSurfacesForgetTheirLoadAndStoreActions)
{
    RenderTexture* texture = MakeTexture(Desc(64, 64));
    ASSERT_TRUE(texture->Create());
    texture->GetColorSurface()->loadAction = kLoadActionDontCare;
    texture->GetColorSurface()->storeAction = kStoreActionDontCare;
    // The discard flag names depth alone. The colour actions seen below therefore come from the
    // surface and the depth load action from the flag, and the device's flag word is just 0x2.
    RenderTexture::SetActive(texture, 0, -1, 0, kRTActivateDiscardDepth);
    EXPECT_EQ(kLoadActionDontCare, device.targets.back().colorLoadAction[0]);
    EXPECT_EQ(kStoreActionDontCare, device.targets.back().colorStoreAction[0]);
    EXPECT_EQ(kLoadActionDontCare, device.targets.back().depthLoadAction);
    EXPECT_EQ(0x2u, device.targets.back().flags);
    EXPECT_EQ(0, texture->GetColorSurface()->loadAction);
    EXPECT_EQ(0, texture->GetColorSurface()->storeAction);
}

TEST_F(RenderTextureTests, SerializedFormKeepsTheOtherFlags)
{
    RenderTextureDesc desc = Desc(128, 64);
    desc.colorFormat = 2;
    // Assigning the whole word also clears allow-flip in the written texture. Random write is not
    // among the stored bits, so it is absent after reading, while allow-flip comes from the new
    // object's default.
    desc.flags = kRTSRGB | kRTMipMap | kRTDynamicScale | kRTRandomWrite;
    RenderTexture* texture = MakeTexture(desc);
    texture->GetSettings().m_FilterMode = 2;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    texture->TransferWrite(write);

    RenderTexture* back = CreateObjectOfType<RenderTexture>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    // Reading must use up exactly the bytes written; a field present on one side alone would show
    // here.
    EXPECT_EQ(read.GetPosition(), bytes.size());
    back->OnLoaded(4);
    EXPECT_EQ(128, back->GetDataWidth());
    EXPECT_EQ(2, back->GetRenderTextureDesc().colorFormat);
    // The four stored bits are read; the others keep their values (allow flip by default).
    EXPECT_EQ(uint32_t(kRTSRGB | kRTMipMap | kRTDynamicScale | kRTAllowFlip),
        back->GetRenderTextureDesc().flags);
    EXPECT_EQ(2, back->GetSettings().m_FilterMode);
    // The longer side of 128 gives eight levels, 128 down to 1, and the height of 64 gives the
    // texel size below.
    EXPECT_EQ(8, back->CountMipmaps());
    EXPECT_FLOAT_EQ(1.0f / 64.0f, back->GetTexelSize().y);
}

// Adds the settings class that holds the project's colour space; the other tests run without such
// an object.
class RenderTextureColorSpaceTests : public RenderTextureTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderTextureTests::RegisterTestClasses();
        PlayerSettings::RegisterClass();
    }
};

// The sampler's colour space is 1 when the project space is 1 and the texture has its sRGB flag;
// either one alone gives 0.
TEST_F(RenderTextureColorSpaceTests, SamplersGetTheStoredColorSpaceOnlyInLinearSpace)
{
    PlayerSettings* settings = CreateObjectOfType<PlayerSettings>(kMemManager);
    SetGlobalManager(kPlayerSettingsSlot, settings);
    struct Case
    {
        int projectSpace;
        bool sRGB;
        int expect;
    };
    for (const Case& c : {Case {1, true, 1}, Case {1, false, 0}, Case {0, true, 0}})
    {
        settings->m_ActiveColorSpace = c.projectSpace;
        RenderTextureDesc desc = Desc(16, 16);
        desc.flags |= c.sRGB ? kRTSRGB : 0u;
        RenderTexture* texture = MakeTexture(desc);
        // Forgets sampler calls made while the texture was being set up, so the loop below sees
        // those of Create.
        device.samplers.clear();
        ASSERT_TRUE(texture->Create());
        // Without this check the loop over an empty list would pass without testing anything.
        ASSERT_FALSE(device.samplers.empty());
        for (const auto& [id, sampler] : device.samplers)
            EXPECT_EQ(c.expect, sampler.colorSpace) << c.projectSpace << " " << c.sRGB << " texture " << id;
        DestroySingleObject(texture);
    }
    // The slot is emptied before the object is destroyed, so the global table does not hold a
    // pointer to a dead object.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

// Uses a pool of its own, so its counts start at zero and are independent of the global pool.
class RenderBufferManagerTests : public RenderTextureTests
{
protected:
    // The pool's textures are given up before the base fixture destroys objects and removes the
    // device.
    void TearDown() override
    {
        manager.Cleanup();
        RenderTextureTests::TearDown();
    }

    RenderBufferManager manager;
};

TEST_F(RenderBufferManagerTests, SizesBelowOneComeFromTheCurrentCamera)
{
    // A negative size divides the camera's: -2 of 1024 x 768 gives 512 x 384, and 0 gives the full
    // size. Without a camera there is nothing to divide and the request returns null.
    RenderTextureDesc desc = Desc(-2, -2);
    EXPECT_EQ(nullptr, manager.GetTempBuffer(desc));
    SetRenderTextureCameraHooks({nullptr, [](RectInt& pixels) {
                                     pixels = RectInt {0, 0, 1024, 768};
                                     return true;
                                 },
        nullptr});
    RenderTexture* half = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(512, half->GetDataWidth());
    EXPECT_EQ(384, half->GetDataHeight());
    EXPECT_STREQ("TempBuffer 1 512x384", half->GetName());
    EXPECT_EQ(61u, half->GetHideFlags());
    EXPECT_TRUE(half->IsCreated());
    // One side below one is enough for both to come from the camera; the height of 16 is ignored.
    RenderTexture* full = manager.GetTempBuffer(Desc(0, 16));
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(1024, full->GetDataWidth());
    EXPECT_EQ(768, full->GetDataHeight());

    // The refusals from here on, a cube sized by the camera, an oblong cube and zero samples,
    // return null without logging, so callers have to check the result.
    RenderTextureDesc cube = Desc(0, 0);
    cube.dimension = kTexDimCube;
    EXPECT_EQ(nullptr, manager.GetTempBuffer(cube));
    cube = Desc(32, 16);
    cube.dimension = kTexDimCube;
    EXPECT_EQ(nullptr, manager.GetTempBuffer(cube));
    RenderTextureDesc noSamples = Desc(32, 32);
    noSamples.antiAliasing = 0;
    EXPECT_EQ(nullptr, manager.GetTempBuffer(noSamples));
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(RenderBufferManagerTests, ReleasedTexturesAreReusedUntilCollected)
{
    RenderTextureDesc desc = Desc(64, 64);
    RenderTexture* texture = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, texture);
    const int id = texture->GetInstanceID();
    manager.ReleaseTempBuffer(texture);
    // The first release moved the texture to the free list, so it no longer counts as taken and
    // the second is an error.
    manager.ReleaseTempBuffer(texture);
    EXPECT_EQ(std::vector<std::string> {"Attempting to release RenderTexture that were not gotten as a temp buffer"},
        capture.Errors());
    manager.ReleaseTempBuffer(nullptr);

    // Differences in the mip flag and the shadow sampling mode do not matter; sRGB would.
    for (int frame = 0; frame < 15; ++frame)
        manager.GarbageCollect(15);
    RenderTextureDesc similar = desc;
    similar.flags |= kRTMipMap;
    similar.shadowSamplingMode = 0;
    // The pool hands back the same object, and the created count stays at 1.
    EXPECT_EQ(texture, manager.GetTempBuffer(similar));
    EXPECT_EQ(1, manager.GetCreatedCount());
    manager.ReleaseTempBuffer(texture);
    RenderTextureDesc other = desc;
    // A different depth format is no match, so a second texture is made although the first one is
    // free.
    other.depthFormat = 0;
    RenderTexture* second = manager.GetTempBuffer(other);
    EXPECT_NE(texture, second);
    manager.ReleaseTempBuffer(second);

    // Taking the texture out restarted its age: it had been through 15 collections before and
    // lives through 15 more. The 16th exceeds the limit and destroys it, which the looked-up ID
    // shows without touching the dead pointer.
    for (int frame = 0; frame < 15; ++frame)
        manager.GarbageCollect(15);
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    manager.GarbageCollect(15);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, manager.GetFreeCount());
}

TEST_F(RenderBufferManagerTests, LegacyRequestsBuildTheirDescription)
{
    // Bit 0x1 of the legacy flags asks for a cube and 0x2 for deferred creation.
    RenderTexture* cube = manager.GetTempBufferLegacy2D(32, 32, 1, 0, 0x1 | 0x2, 1, 1, 0);
    ASSERT_NE(nullptr, cube);
    const RenderTextureDesc& desc = cube->GetRenderTextureDesc();
    EXPECT_EQ(kTexDimCube, desc.dimension);
    EXPECT_EQ(1, desc.volumeDepth);
    EXPECT_EQ(uint32_t(0x82 | kRTDeferredCreation), desc.flags);
    // Deferred creation leaves the surfaces for the first binding.
    EXPECT_FALSE(cube->IsCreated());

    // Bit 0x20 turns the request into a 2D array, and the 4 becomes its number of slices.
    RenderTexture* array = manager.GetTempBufferLegacy(16, 16, 0, 0, 0x20, 4, 0, 1, 0);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(kTexDim2DArray, array->GetRenderTextureDesc().dimension);
    EXPECT_EQ(4, array->GetRenderTextureDesc().volumeDepth);
}

// Every request carries 0x82, whatever its legacy bits; each bit then adds its own description
// flag, and the last row shows that they combine.
TEST_F(RenderBufferManagerTests, LegacyFlagBitsMapToDescriptionFlags)
{
    struct Case
    {
        int legacyFlags;
        uint32_t flags;
    } cases[] = {
        {0, 0x82},
        {0x4, 0x82 | kRTDepthOption},
        {0x10, 0x82 | kRTRandomWrite},
        {0x40, 0x82 | kRTDynamicScale},
        {0x2 | 0x4 | 0x10 | 0x40, 0x82 | kRTDeferredCreation | kRTDepthOption | kRTRandomWrite | kRTDynamicScale},
    };
    // Needed for the 0x40 rows, because the pool drops the dynamic scale flag on devices without
    // support.
    GetGraphicsCaps().renderTextures.hasDynamicResolution = true;
    // No texture is given back between cases, so one case cannot receive the texture of another.
    for (const Case& c : cases)
    {
        // readWrite 1 asks for no sRGB.
        RenderTexture* texture = manager.GetTempBufferLegacy2D(16, 16, 0, 0, c.legacyFlags, 1, 1, 0);
        ASSERT_NE(nullptr, texture) << c.legacyFlags;
        EXPECT_EQ(c.flags, texture->GetRenderTextureDesc().flags) << c.legacyFlags;
        EXPECT_EQ(2, texture->GetRenderTextureDesc().shadowSamplingMode);
    }
}

// A request for dynamic scaling does not fail on a device without it; the caller gets a texture
// with the flag removed.
TEST_F(RenderBufferManagerTests, DynamicScaleOnlyWhereTheDeviceSupportsIt)
{
    RenderTextureDesc desc = Desc(16, 16);
    desc.flags |= kRTDynamicScale;
    RenderTexture* plain = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0u, plain->GetRenderTextureDesc().flags & kRTDynamicScale);
    GetGraphicsCaps().renderTextures.hasDynamicResolution = true;
    // The first texture is still taken, so this request has to make a new one and keeps the flag.
    RenderTexture* scaled = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, scaled);
    EXPECT_NE(0u, scaled->GetRenderTextureDesc().flags & kRTDynamicScale);
}

TEST_F(RenderBufferManagerTests, DefaultFormatsAreResolvedAndGammaSpaceDropsSRGB)
{
    GetGraphicsCaps().renderTextures.defaultFormat = 0;
    GetGraphicsCaps().renderTextures.defaultHDRFormat = 2;
    RenderTextureDesc desc = Desc(16, 16);
    // Formats 7 and 9 are requests for the defaults, resolved here to 0 and 2 before the texture
    // enters the pool.
    desc.colorFormat = 7;
    desc.flags |= kRTSRGB;
    RenderTexture* ldr = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, ldr);
    // Gamma space: no sRGB.
    EXPECT_EQ(0u, ldr->GetRenderTextureDesc().flags & kRTSRGB);
    desc.colorFormat = 9;
    RenderTexture* hdr = manager.GetTempBuffer(desc);
    ASSERT_NE(nullptr, hdr);
    EXPECT_EQ(2, hdr->GetRenderTextureDesc().colorFormat);
    // The pool keeps the resolved formats, so explicit requests for them match.
    manager.ReleaseTempBuffer(ldr);
    manager.ReleaseTempBuffer(hdr);
    RenderTextureDesc explicitLdr = Desc(16, 16);
    explicitLdr.colorFormat = 0;
    // The explicit request has no sRGB flag, so it matches just because the flag was dropped from
    // the first texture as well.
    EXPECT_EQ(ldr, manager.GetTempBuffer(explicitLdr));
    RenderTextureDesc explicitHdr = Desc(16, 16);
    explicitHdr.colorFormat = 2;
    EXPECT_EQ(hdr, manager.GetTempBuffer(explicitHdr));
}

TEST_F(RenderBufferManagerTests, AReusedTextureSamplesClampedWithoutAnisotropyAndCollectingWithZeroFreesAll)
{
    RenderTexture* texture = manager.GetTempBuffer(Desc(32, 32));
    ASSERT_NE(nullptr, texture);
    // The reference stays usable across release and reuse, because the pool hands out the same
    // object again.
    GLTextureSettings& settings = texture->GetSettings();
    // Each value differs from what reuse should restore, so a field that is not reset shows up.
    settings.m_Aniso = 9;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 2;
    settings.m_FilterMode = 0;
    manager.ReleaseTempBuffer(texture);
    ASSERT_EQ(texture, manager.GetTempBuffer(Desc(32, 32)));
    EXPECT_EQ(0, settings.m_Aniso);
    EXPECT_EQ(1, settings.m_WrapU);
    EXPECT_EQ(1, settings.m_WrapV);
    EXPECT_EQ(1, settings.m_WrapW);
    EXPECT_EQ(1, settings.m_FilterMode) << "the rest back to defaults";

    const int id = texture->GetInstanceID();
    manager.ReleaseTempBuffer(texture);
    // A limit of 0 frees at once, where a limit of 15 keeps a free texture through 15 collections.
    manager.GarbageCollect(0);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(0, manager.GetFreeCount());
}

TEST_F(RenderBufferManagerTests, StereoPairsComeFromThePool)
{
    RenderTextureDesc mono = Desc(32, 32);
    {
        // A description without stereo use gives one texture shared by both eyes, so one release
        // gives back everything.
        StereoRenderTexture pair;
        pair.Allocate(mono);
        EXPECT_FALSE(pair.IsNull());
        EXPECT_EQ(pair.GetEye(0), pair.GetEye(1));
        // A second Allocate logs an error and keeps the pair it has. A second Release is an error
        // too, since the first left the pair null.
        pair.Allocate(mono);
        EXPECT_EQ(std::vector<std::string> {"StereoRenderTexture already allocated."}, capture.Errors());
        pair.Release();
        pair.Release();
        EXPECT_EQ(2u, capture.Errors().size());
        EXPECT_EQ("Can't release a temp StereoRenderTexture that is not allocated.", capture.Errors()[1]);
        EXPECT_TRUE(pair.IsNull());
    }
    RenderTextureDesc stereo = mono;
    // With stereo use each eye gets a texture of its own. The counts are read from the global
    // pool, which the pair draws on, and not from the fixture's manager.
    stereo.vrTextureUsage = 1;
    {
        StereoRenderTexture pair;
        pair.Allocate(stereo);
        EXPECT_NE(pair.GetEye(0), pair.GetEye(1));
        EXPECT_EQ(2, GetRenderBufferManager().GetTakenCount());
    }
    // Destruction gave both back.
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
    // One from the mono pair and two from the stereo pair: the free mono texture did not match the
    // stereo description and was left in the pool.
    EXPECT_EQ(3, GetRenderBufferManager().GetFreeCount());
}
}
