/*
 * Checks grabs by recording what reaches the graphics device. GrabRecordingDevice takes the
 * device's place and keeps the destination and rectangle of each copy, while s_Camera and
 * s_HasCamera feed QueryCamera, the query that the fixture installs. The fixture sets up the
 * object system, capabilities, device and camera anew for each test, so the counts of recorded
 * copies and taken pool buffers start from zero. The tests compare those counts after immediate
 * grabs, prepared grabs and applied grab passes.
 */
#include "Runtime/Shaders/ShaderLab/GrabPass.h"

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ShaderLab;

struct GrabCall
{
    RenderSurfaceBase* destination;
    int x, y, width, height;
};

class GrabRecordingDevice : public GfxDevice
{
public:
    GrabRecordingDevice()
        : GfxDevice(11) {}
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        grabs.push_back({color.object, x, y, width, height});
    }
    // This check turns no size down, so the grabs under test are not limited by it.
    bool IsRenderTargetSizeSupported(int, int) const override { return true; }

    std::vector<GrabCall> grabs;
};

GrabCamera s_Camera;
bool s_HasCamera = true;

// Copies the camera even when it returns false; GrabNow goes by the return value.
bool QueryCamera(GrabCamera& camera)
{
    camera = s_Camera;
    return s_HasCamera;
}

class GrabPassTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The object system is shut down first so that objects left from an earlier test cannot
        // reach this one.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        EditorExtension::RegisterClass();
        NamedObject::RegisterClass();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
        InitializeRuntimeTypes();
        BuildBuiltinParamNameTables();
        manager = new PathNamePersistentManager();
        previous = SetPersistentManager(manager);
        GetGraphicsCaps().Reset();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderbufferSize = 4096;
        for (int format : {0, 2})
            caps.renderTextures.supportsFormat[format] = true;
        caps.renderTextures.needsNoFlip = true;
        SetGfxDevice(&recorder);
        RenderSurfaceBase color, depth;
        color.width = depth.width = 320;
        color.height = depth.height = 200;
        depth.color = false;
        recorder.SetBackBufferColorDepthSurface(&color, &depth);
        // Tests change the camera and s_HasCamera, which are globals, so both are put back here.
        s_Camera = GrabCamera();
        s_Camera.pixelRect = Rectf(0, 0, 320, 200);
        s_HasCamera = true;
        SetGrabCameraQuery(&QueryCamera);
        GrabPass::Reset();
    }
    void TearDown() override
    {
        // The order matters: the grab textures go back to the pool, the pool is emptied, and only
        // later is the device removed that their surfaces were made on.
        GrabPass::ReleaseFrameTextures();
        GetRenderBufferManager().Cleanup();
        SetGrabCameraQuery(nullptr);
        for (RenderSurfaceBase* surface : {recorder.GetBackBufferColorSurface(), recorder.GetBackBufferDepthSurface()})
        {
            RenderSurfaceHandle handle(surface);
            surface->backBuffer = false;
            recorder.ReleaseRenderSurface(handle);
        }
        dynamic_array<Object*> live(kMemTempAlloc);
        // The objects are collected before the loop, so deleting them does not disturb the search.
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        SetGfxDevice(nullptr);
        SetPersistentManager(previous);
        delete manager;
        Object::ShutdownObjectSystem();
        GetGraphicsCaps().Reset();
        DestroyBuiltinParamNameTables();
    }

    // Null when nothing was published under the name, so tests assert that before they read the
    // record.
    static const ShaderPropertySheet::TextureBindingRecord* Published(int name) { return GetGlobalShaderProperties().GetTexture(name); }

    GrabRecordingDevice recorder;
    PathNamePersistentManager* manager = nullptr;
    PersistentManager* previous = nullptr;
};

// Needs no fixture: both functions are plain arithmetic on their arguments.
TEST(GrabPass, TheBackBufferRectangleRoundsToWholePixelsAndClipsToTheTexture)
{
    struct Case
    {
        Rectf pixels;
        int rounded[4];
        int textureWidth, textureHeight;
        int clipped[4];
    };
    // In the first row, y works out as floor(20.6 + 0.5) = 21 and the far edge as int(71.1 + 0.5)
    // = 71, which gives a height of 50. The last row has no overhang at the origin, so only the
    // texture's size cuts it.
    const Case cases[] = {
        {Rectf(10.4f, 20.6f, 100.2f, 50.5f), {10, 21, 101, 50}, 101, 50, {10, 21, 101, 50}},
        // Past the left edge: the grab starts at 0 and is narrower.
        {Rectf(-10.0f, 0.0f, 100.0f, 50.0f), {-10, 0, 100, 50}, 100, 50, {0, 0, 90, 50}},
        {Rectf(0.0f, -5.0f, 64.0f, 64.0f), {0, -5, 64, 64}, 64, 64, {0, 0, 64, 59}},
        {Rectf(0.0f, 0.0f, 300.0f, 300.0f), {0, 0, 300, 300}, 256, 128, {0, 0, 256, 128}},
    };
    for (const Case& c : cases)
    {
        int rect[4];
        GrabPass::RoundGrabRect(c.pixels, rect);
        EXPECT_EQ(std::vector<int>(c.rounded, c.rounded + 4), std::vector<int>(rect, rect + 4));
        GrabPass::ClipGrabRect(rect, c.textureWidth, c.textureHeight);
        EXPECT_EQ(std::vector<int>(c.clipped, c.clipped + 4), std::vector<int>(rect, rect + 4));
    }
}

// The second grab gives the first texture back before it asks for its own, so one buffer stays
// taken although two copies were made.
TEST_F(GrabPassTests, TwoDefaultGrabsCopyTwiceAndTheFirstTextureGoesBackToThePool)
{
    const int name = GrabPass::GetDefaultGrabName();
    RenderTexture* first = GrabPass::GrabNow(-1, GetGlobalShaderProperties());
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("GrabPass Temp", first->GetName());
    EXPECT_EQ(320, first->GetDataWidth());
    EXPECT_EQ(200, first->GetDataHeight());
    EXPECT_EQ(0, first->GetRenderTextureDesc().depthFormat);
    // The grab asks for 134; in gamma colour space the pool drops its sRGB bit.
    EXPECT_EQ(134u & ~uint32_t(kRTSRGB), first->GetRenderTextureDesc().flags);
    ASSERT_EQ(1u, recorder.grabs.size());
    EXPECT_EQ(first->GetColorSurface(), recorder.grabs[0].destination);
    EXPECT_EQ(1, GetRenderBufferManager().GetTakenCount());

    RenderTexture* second = GrabPass::GrabNow(-1, GetGlobalShaderProperties());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2u, recorder.grabs.size());
    EXPECT_EQ(1, GetRenderBufferManager().GetTakenCount());
    ASSERT_NE(nullptr, Published(name));
    EXPECT_EQ(second->GetTextureID(), Published(name)->texture);
    int count = 0;
    // The texel size is a separate vector with its own property ID; entries 0 and 2 are 1/width
    // and width.
    const float* texel = GetGlobalShaderProperties().GetFloats(GetTextureAuxVectorID(name, "_TexelSize"), &count);
    ASSERT_NE(nullptr, texel);
    EXPECT_FLOAT_EQ(1.0f / 320.0f, texel[0]);
    EXPECT_FLOAT_EQ(320.0f, texel[2]);

    GrabPass::ReleaseFrameTextures();
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(0, GrabPass::GetFrameTextureCount());
}

// Follows kFlagGrabbed: the first ApplyCached sets it in firstCamera's record, and secondCamera's
// record has it from the start because GetGrabTexture finds the name in the frame's list.
TEST_F(GrabPassTests, ANamedGrabCopiesOncePerFrameAndLaterCamerasShareItsTexture)
{
    const int name = GetPropertyID("_Behind");
    GrabCache firstCamera, secondCamera;
    ASSERT_TRUE(GrabPass::Prepare(firstCamera, name, s_Camera, GetGlobalShaderProperties()));
    // The second Prepare finds the record in the cache and returns early, which keeps the count at
    // 1.
    ASSERT_TRUE(GrabPass::Prepare(firstCamera, name, s_Camera, GetGlobalShaderProperties()));
    EXPECT_EQ(1, firstCamera.GetCount());
    // Prepared, not copied yet.
    EXPECT_TRUE(recorder.grabs.empty());
    GrabPass::ApplyCached(name, GetGlobalShaderProperties(), firstCamera);
    GrabPass::ApplyCached(name, GetGlobalShaderProperties(), firstCamera);
    ASSERT_EQ(1u, recorder.grabs.size());
    EXPECT_EQ(320, recorder.grabs[0].width);

    ASSERT_TRUE(GrabPass::Prepare(secondCamera, name, s_Camera, GetGlobalShaderProperties()));
    EXPECT_NE(0u, secondCamera.Find(name)->flags & GrabCache::kFlagGrabbed);
    GrabPass::ApplyCached(name, GetGlobalShaderProperties(), secondCamera);
    EXPECT_EQ(1u, recorder.grabs.size());
    EXPECT_EQ(1, GrabPass::GetFrameTextureCount());
    EXPECT_EQ(firstCamera.Find(name)->destination, secondCamera.Find(name)->destination);

    // The next frame grabs again.
    GrabPass::ReleaseFrameTextures();
    // A new cache is needed: the old one still holds a flagged record, so Prepare would return
    // early and ApplyCached would copy nothing.
    GrabCache nextFrame;
    ASSERT_TRUE(GrabPass::Prepare(nextFrame, name, s_Camera, GetGlobalShaderProperties()));
    GrabPass::ApplyCached(name, GetGlobalShaderProperties(), nextFrame);
    EXPECT_EQ(2u, recorder.grabs.size());
}

// The rectangle starts at -40 and is 200 wide; clipping moves it to 0 and leaves 200 - 40 = 160,
// within the texture's width of 200.
TEST_F(GrabPassTests, ACameraPastTheLeftEdgeGrabsANarrowerRectangleFromZero)
{
    s_Camera.pixelRect = Rectf(-40.0f, 0.0f, 200.0f, 100.0f);
    GrabCache cache;
    ASSERT_TRUE(GrabPass::Prepare(cache, -1, s_Camera, GetGlobalShaderProperties()));
    GrabPass::ApplyCached(-1, GetGlobalShaderProperties(), cache);
    ASSERT_EQ(1u, recorder.grabs.size());
    EXPECT_EQ(0, recorder.grabs[0].x);
    EXPECT_EQ(160, recorder.grabs[0].width);
    EXPECT_EQ(100, recorder.grabs[0].height);
    // The default name copies again on every pass that uses it.
    GrabPass::ApplyCached(-1, GetGlobalShaderProperties(), cache);
    EXPECT_EQ(2u, recorder.grabs.size());
}

// GrabNow asks the query before it goes to the pool, so a false answer leaves no buffer taken.
TEST_F(GrabPassTests, WithoutACameraAnImmediateGrabDoesNothing)
{
    s_HasCamera = false;
    EXPECT_EQ(nullptr, GrabPass::GrabNow(-1, GetGlobalShaderProperties()));
    EXPECT_TRUE(recorder.grabs.empty());
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
}

// With a render texture active, its size and format are used and the camera's rectangle and hdr
// flag play no part: the second copy is 64 wide, not 320.
TEST_F(GrabPassTests, AnHDRCameraGrabsInTheHDRFormatAndAnActiveTextureIsGrabbedWhole)
{
    s_Camera.hdr = true;
    RenderTexture* hdr = GrabPass::GrabNow(-1, GetGlobalShaderProperties());
    ASSERT_NE(nullptr, hdr);
    EXPECT_EQ(GetGraphicsCaps().renderTextures.defaultHDRFormat, hdr->GetRenderTextureDesc().colorFormat);

    RenderTextureDesc desc;
    desc.width = 64;
    desc.height = 32;
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(desc);
    ASSERT_NE(nullptr, target);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    // A named grab leaves the default texture of the first half alone, so both are held until
    // TearDown.
    RenderTexture* grabbed = GrabPass::GrabNow(GetPropertyID("_Behind"), GetGlobalShaderProperties());
    ASSERT_NE(nullptr, grabbed);
    EXPECT_EQ(64, grabbed->GetDataWidth());
    EXPECT_EQ(32, grabbed->GetDataHeight());
    EXPECT_EQ(0, recorder.grabs.back().x);
    EXPECT_EQ(64, recorder.grabs.back().width);
    // The target stops being the active texture before it goes back to the pool.
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(target);
}

// Without a cache ApplyPass grabs at once; with one it performs the prepared grab. Each route adds
// one copy and Prepare adds none, hence the counts 1 and 2. A pass that draws nothing returns -1.
TEST_F(GrabPassTests, AGrabPassAppliedDrawsNothingAndBindsTheCachedTextureOrGrabsAtOnce)
{
    Pass* pass = new Pass(kPassGrab);
    const ShaderPropertySheet materialSheet;
    const ShaderKeywordSet keywords;
    EXPECT_EQ(-1, ApplyPass(*pass, materialSheet, keywords, nullptr));
    EXPECT_EQ(1u, recorder.grabs.size());

    GrabCache cache;
    ASSERT_TRUE(GrabPass::Prepare(cache, pass->GetGrabTextureName(), s_Camera, GetGlobalShaderProperties()));
    EXPECT_EQ(-1, ApplyPass(*pass, materialSheet, keywords, nullptr, &cache));
    EXPECT_EQ(2u, recorder.grabs.size());
    EXPECT_EQ(cache.Find(GrabPass::GetDefaultGrabName())->destination, recorder.grabs.back().destination);
    pass->Release();
}
}
