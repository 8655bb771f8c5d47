// The player on the default data set with the Metal device, reading back what the stand-in
// drew through the twins of the device's built-in programs: the final blit to the drawable
// (also with a multisampled or scaled render), in-pass clears as the clear shader's quad, the
// pipeline and depth-stencil states they are drawn with, and read-back and grab rectangles.
#include "Runtime/GfxDevice/metal/MetalPlayerTesting.h"
#include "Content/Manifest/levels/Level.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <vector>

namespace gfx_device_metal_draw_startup_tests
{
namespace
{
// The player boots once for the suite and is shared by the tests, which drive it through Step and
// Frames. Resolution, quality settings and surfaces therefore outlast a test, and one that changes
// them puts them back or releases them before it ends.
class GfxDeviceMetalDrawStartup : public MetalPlayerTest
{
protected:
    static void SetUpTestSuite() { BootMetalPlayer(kGfxThreadingModeDirect); }
    // Runs after each test, so a usage error that the device recorded fails the test even where
    // its pixels and counts came out right.
    void TearDown() override { EXPECT_EQ(std::vector<std::string>(), MetalDevice().TakeUsageErrors()); }

    // Walks from the active scene to the camera's root object and its Camera component. A missing
    // link gives transparent black, which the caller rejects by asking for a channel sum above
    // zero, so a level without a camera cannot pass by matching a black picture.
    static ColorRGBAf LevelBackground()
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        GameObject* eye = scene != nullptr ? scene->FindRoot(Manifest::Level::kCamera) : nullptr;
        Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
        return camera != nullptr ? camera->GetBackgroundColor() : ColorRGBAf(0, 0, 0, 0);
    }
    // Makes a single-sampled 2D target under a new texture ID. The caller owns the handle and
    // gives it back with ReleaseRenderSurface. The callers run this inside Step, like their other
    // device calls.
    static RenderSurfaceHandle ColorTarget(int width, int height, int format = 0)
    {
        GfxDevice& device = Device();
        return RenderSurfaceHandle(device.CreateRenderColorSurface(device.CreateTextureID(), width, height, 1, 1, kTexDim2D, format, 0));
    }
};

TEST_F(GfxDeviceMetalDrawStartup, AMultisampledOrScaledRenderReachesTheDrawableThroughTheFinalBlit)
{
    ASSERT_TRUE(LoadLevel());
    const ColorRGBAf background = LevelBackground();
    ASSERT_GT(background.r + background.g + background.b, 0.0f);
    // The bytes are listed blue, green, red, alpha to match the drawable's texel order. Rounding
    // goes to the nearest value, so a channel of 0.5 gives 127.5 and then 128. The comparison
    // below has no tolerance: a uniform colour has to survive resolve, scaling and blit exactly.
    const uint8_t expected[4] = {uint8_t(std::lround(background.b * 255.0f)), uint8_t(std::lround(background.g * 255.0f)),
        uint8_t(std::lround(background.r * 255.0f)), uint8_t(std::lround(background.a * 255.0f))};
    DisplayConnection* display = DisplayManager::Instance().MainDisplay();
    const uint32_t width = Layer().drawableWidth, height = Layer().drawableHeight;
    QualitySettings& quality = GetQualitySettings();
    const int savedQuality = quality.GetCurrentIndex();
    struct Case
    {
        const char* name;
        int samples;
        int renderW, renderH;
    };
    // A render size of 0 stands for the drawable's full size and 0 samples for no anti-aliasing.
    // Each row departs from the plain set-up in at least one of the two, which is what makes the
    // engine draw off screen first.
    const Case cases[] = {
        {"4 samples", 4, 0, 0},
        {"half size", 0, int(width / 2), int(height / 2)},
        {"half size, 2 samples", 2, int(width / 2), int(height / 2)},
    };
    for (const Case& c : cases)
    {
        // The player's own settings choose the surface: the quality level's anti-aliasing and
        // the requested resolution.
        ASSERT_TRUE(Step([&] {
            // GetCurrent gives a const reference, so the level's own record is edited in place.
            // The value stays there for later frames until the step after the loop sets it to 0.
            const_cast<QualitySetting&>(quality.GetCurrent()).antiAliasing = c.samples;
            if (c.renderW > 0)
                GetScreenManager().RequestResolution(c.renderW, c.renderH, true, 0);
            else
                GetScreenManager().RequestResolution(int(width), int(height), true, 0);
        }));
        // The requests take effect in the frames that follow, so three frames pass before the
        // counters are read. The frames that switch surfaces then stay out of the measured ones.
        ASSERT_TRUE(s_Harness->Frames(3));
        ASSERT_NE(nullptr, display->SurfaceMTL()->targetColorRT) << c.name << ": the engine draws off screen";
        const size_t executed = MetalDevice().ExecutedDrawCount();
        const uint64_t presented = Layer().PresentCount();
        ASSERT_TRUE(s_Harness->Frames(3));
        EXPECT_EQ(3u, Layer().PresentCount() - presented) << c.name;
        // The present count must match exactly, while the draw count is a lower bound: three
        // frames need at least three blits, and whatever else the level draws adds to them.
        EXPECT_GE(MetalDevice().ExecutedDrawCount() - executed, 3u) << c.name << ": one final blit a frame";
        std::shared_ptr<plat::MTLTexture> shown = Layer().LastPresentedTexture();
        ASSERT_NE(nullptr, shown);
        const std::vector<uint8_t> bytes = Read(*shown);
        // Compares texels 0, 331, 662 and so on, a sample spread over the picture. The index stays
        // a multiple of 4, so the four bytes compared belong to one texel. The first mismatch ends
        // the test.
        for (size_t i = 0; i < bytes.size(); i += 4 * 331)
            ASSERT_EQ(0, std::memcmp(&bytes[i], expected, 4)) << c.name << " texel " << i / 4 << ": " << int(bytes[i]) << ","
                                                              << int(bytes[i + 1]) << "," << int(bytes[i + 2]);
    }
    // The anti-aliasing is reset before the index is put back, because GetCurrent has to name the
    // level that the cases edited.
    ASSERT_TRUE(Step([&] {
        const_cast<QualitySetting&>(quality.GetCurrent()).antiAliasing = 0;
        quality.SetCurrentIndex(savedQuality);
        GetScreenManager().RequestResolution(int(width), int(height), true, 0);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    // With the full size and no samples the off-screen target is gone again, which shows that the
    // cases above were what brought it about.
    EXPECT_EQ(nullptr, display->SurfaceMTL()->targetColorRT);
}

// The first clear of a pass goes into its load actions; a second one inside the open pass has to
// be drawn. Each case clears some of colour, depth and stencil and expects the rest to keep the
// values the pass opened with.
TEST_F(GfxDeviceMetalDrawStartup, InPassClearsDrawTheClearShadersQuadWithStatesMadeOnce)
{
    // An 8 x 8 target already drawn to (its pass open), cleared again inside the pass.
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint8_t color[4];
        float depth;
        uint8_t stencil;
    };
    // Expected contents after the second clear. The depth case asks for 1.0 and expects 1 - 1.0 =
    // 0.0, while its colour stays 0x11 and its stencil 9. The colour case keeps the opening depth,
    // 1 - 0.4 = 0.6.
    const Case cases[] = {
        {"colour", kClearColor, {0, 128, 255, 255}, 0.6f, 9},
        {"depth", kClearDepth, {0x11, 0x11, 0x11, 0x11}, 0.0f, 9},
        {"stencil", kClearStencil, {0x11, 0x11, 0x11, 0x11}, 0.6f, 0},
        {"all", kClearColor | kClearDepth | kClearStencil, {0, 128, 255, 255}, 0.0f, 0},
    };
    size_t pipelines = 0, depthStencils = 0;
    // The second round makes new surfaces of the same sizes and formats, so equal counts at the
    // end show that the cached states do not depend on the surfaces themselves.
    for (int round = 0; round < 2; ++round)
    {
        for (const Case& c : cases)
        {
            RenderSurfaceHandle color, depth;
            ASSERT_TRUE(Step([&] {
                GfxDevice& device = Device();
                color = ColorTarget(8, 8);
                depth.object = device.CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 2, 0);
                RenderTargetSetup setup;
                setup.color[0] = color.object;
                setup.depth = depth.object;
                setup.colorCount = 1;
                setup.colorLoadAction[0] = kLoadActionClear;
                setup.depthLoadAction = kLoadActionClear;
                device.SetRenderTargets(setup);
                // The pass opens with its load actions: 0x11 bytes, reversed depth 0.6, stencil 9.
                device.Clear(kClearColor | kClearDepth | kClearStencil, ColorRGBAf(0x11 / 255.0f, 0x11 / 255.0f, 0x11 / 255.0f, 0x11 / 255.0f), 0.4f, 9);
                // Without an open pass the next clear could simply replace the load actions, and
                // the colours would match with no quad drawn. A failing ASSERT here leaves only
                // the lambda, not the test.
                ASSERT_TRUE(Device().IsRenderPassOpen());
                // The clear asks for stencil 5: the quad's zero operation leaves 0 whatever is asked.
                device.Clear(c.flags, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), 1.0f, 5);
                device.FinishRendering();
            }));
            const std::vector<uint8_t> bytes = Read(*color.object->metalTexture);
            const bool bgra = color.object->metalTexture->PixelFormat() == plat::kMTLPixelFormatBGRA8Unorm;
            for (size_t i = 0; i < bytes.size(); ++i)
            {
                // Maps a byte's place in the texel to a channel of the table, which is in red,
                // green, blue, alpha order. In a BGRA texture bytes 0, 1, 2 become channels 2, 1,
                // 0, and alpha stays at 3.
                const size_t channel = bgra && i % 4 < 3 ? 2 - i % 4 : i % 4;
                // One step of tolerance covers rounding: 0.5 is 127.5 in bytes and may be stored
                // as 127 or 128.
                ASSERT_NEAR(c.color[channel], bytes[i], 1) << c.name << " byte " << i;
            }
            // The starting value of -1 is no depth that a case expects. Texel 27 is row 3, column
            // 3 of the 8 wide surface (3 * 8 + 3), inside the quad and away from its edges. Depth
            // takes 4 bytes a texel and stencil one, hence the two offsets.
            float stored = -1.0f;
            std::memcpy(&stored, depth.object->metalTexture->Bytes() + 4 * 27, 4);
            EXPECT_NEAR(c.depth, stored, 1e-6) << c.name << ": depth is stored reversed, the quad lies on the far plane";
            EXPECT_EQ(c.stencil, depth.object->metalStencil->Bytes()[27]) << c.name;
            ASSERT_TRUE(Step([&] {
                Device().ReleaseRenderSurface(color);
                Device().ReleaseRenderSurface(depth);
            }));
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        // The baseline is taken after all four flag combinations have run once, since each may
        // need states of its own.
        if (round == 0)
        {
            pipelines = MetalDevice().Counts().renderPipelines;
            depthStencils = MetalDevice().Counts().depthStencilStates;
        }
    }
    // The second round's clears, in later frames, reuse every state the first round made.
    EXPECT_EQ(pipelines, MetalDevice().Counts().renderPipelines);
    EXPECT_EQ(depthStencils, MetalDevice().Counts().depthStencilStates);
}

// Fit 1 keeps the picture's shape by using the smaller of the scales 16 / 4 = 4 and 9 / 3 = 3, so
// it becomes 12 x 9 with (16 - 12) / 2 = 2 columns left on each side. Fit 0 uses both scales and
// fills the target.
TEST_F(GfxDeviceMetalDrawStartup, TheFinalBlitLetterboxesByAspectAndStretchesOtherwise)
{
    // A 4 x 3 picture (left half red, right half green) blitted onto 16 x 9.
    std::shared_ptr<plat::MTLTexture> source = MetalDevice().NewTexture(plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatRGBA8Unorm, 4, 3, false));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
        {
            const uint8_t texel[4] = {uint8_t(x < 2 ? 255 : 0), uint8_t(x < 2 ? 0 : 255), 0, 255};
            std::memcpy(source->Bytes() + (y * 4 + x) * 4, texel, 4);
        }
    plat::MTLTextureDescriptor descriptor = plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatRGBA8Unorm, 16, 9, false);
    descriptor.usage = plat::kMTLTextureUsageRenderTarget | plat::kMTLTextureUsageShaderRead;
    for (int fit : {1, 0})
    {
        std::shared_ptr<plat::MTLTexture> target = MetalDevice().NewTexture(descriptor);
        // The fill matches none of the expected colours, so a texel that neither the blit nor the
        // bars reached fails its comparison.
        std::memset(target->Bytes(), 0x77, target->Size());
        ASSERT_TRUE(Step([&] {
            Device().BlitToTexture(source, target, fit);
            Device().FinishRendering();
        }));
        const std::vector<uint8_t> bytes = Read(*target);
        auto at = [&](uint32_t x, uint32_t y) { return bytes.data() + (y * 16 + x) * 4; };
        // Fitted: 12 x 9 centred, bars of 2 columns at each side cleared to opaque black.
        const uint32_t left = fit == 1 ? 2 : 0, right = fit == 1 ? 14 : 16;
        // The middle is column 8 in both runs: (2 + 14) / 2 and (0 + 16) / 2. Columns up to 5 must
        // be pure red and those from 10 on pure green. Columns 6 to 9 may hold a blend, because a
        // stretched source texel is 4 columns wide and filtering reaches 2 columns to each side of
        // the colour edge; only their alpha is checked.
        for (uint32_t y = 0; y < 9; ++y)
        {
            for (uint32_t x = 0; x < 16; ++x)
            {
                const uint8_t* texel = at(x, y);
                if (x < left || x >= right)
                {
                    const uint8_t black[4] = {0, 0, 0, 255};
                    ASSERT_EQ(0, std::memcmp(texel, black, 4)) << "bar " << x << "," << y;
                    continue;
                }
                // Away from the middle the linear filter sees one colour.
                const uint32_t middle = (left + right) / 2;
                if (x + 2 < middle)
                {
                    EXPECT_EQ(255, texel[0]) << fit << ": " << x << "," << y;
                    EXPECT_EQ(0, texel[1]) << fit << ": " << x << "," << y;
                }
                else if (x >= middle + 2)
                {
                    EXPECT_EQ(0, texel[0]) << fit << ": " << x << "," << y;
                    EXPECT_EQ(255, texel[1]) << fit << ": " << x << "," << y;
                }
                EXPECT_EQ(255, texel[3]);
            }
        }
    }
}

// Each texel's colour is its own position, so a copied pixel tells where it came from, and a wrong
// origin or a flipped row order shows up as a wrong number.
TEST_F(GfxDeviceMetalDrawStartup, ReadBackAndGrabCopyTheRectangleTheyAreGiven)
{
    // A 6 x 4 target whose texel (x, y), rows from the top, holds (x, y, 0, 255).
    RenderSurfaceHandle color;
    ASSERT_TRUE(Step([&] { color = ColorTarget(6, 4); }));
    uint8_t* texels = color.object->metalTexture->Bytes();
    const bool bgra = color.object->metalTexture->PixelFormat() == plat::kMTLPixelFormatBGRA8Unorm;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x)
        {
            uint8_t* p = texels + (y * 6 + x) * 4;
            p[bgra ? 2 : 0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[bgra ? 0 : 2] = 0;
            p[3] = 255;
        }
    struct Rect
    {
        int x, y, width, height;
    };
    // The whole target, two partial rectangles and the single texel in the far corner. The third
    // ends exactly at both limits, 2 + 4 = 6 and 1 + 3 = 4, and still has to be accepted.
    const Rect rects[] = {{0, 0, 6, 4}, {1, 0, 3, 2}, {2, 1, 4, 3}, {5, 3, 1, 1}};
    for (const Rect& r : rects)
    {
        // The fill value lies outside the positions 0 to 5 that the target holds, so a pixel left
        // unwritten is noticed.
        std::vector<uint8_t> pixels(size_t(r.width * r.height * 4), 0xEE);
        bool read = false;
        ASSERT_TRUE(Step([&] {
            RenderTargetSetup setup;
            setup.color[0] = color.object;
            setup.depth = Device().GetBackBufferDepthSurface();
            setup.colorCount = 1;
            Device().SetRenderTargets(setup);
            ImageReference image(r.width, r.height, r.width * 4, kTexFormatRGBA32, pixels.data());
            read = Device().ReadbackImage(image, r.x, r.y, r.width, r.height, 0, 0);
        }));
        ASSERT_TRUE(read);
        // Region rows count from the bottom, and so do the image's: its first row is the region's
        // lowest texture row.
        for (int py = 0; py < r.height; ++py)
            for (int px = 0; px < r.width; ++px)
            {
                const uint8_t* p = pixels.data() + (py * r.width + px) * 4;
                // For the rectangle at (1, 0) of size 3 x 2, image row 0 is texture row 4 - 1 - 0
                // - 0 = 3 and image row 1 is texture row 2. Red is expected in byte 0 even for a
                // BGRA target, as the image asked for RGBA32.
                const int textureRow = 4 - 1 - r.y - py;
                EXPECT_EQ(r.x + px, p[0]) << r.x << "," << r.y << " pixel " << px << "," << py;
                EXPECT_EQ(textureRow, p[1]) << r.x << "," << r.y << " pixel " << px << "," << py;
            }
    }
    // A grab of the same rectangles into a render texture of the same format.
    for (const Rect& r : rects)
    {
        RenderSurfaceHandle grab;
        ASSERT_TRUE(Step([&] {
            grab = ColorTarget(r.width, r.height);
            RenderTargetSetup setup;
            setup.color[0] = color.object;
            setup.depth = Device().GetBackBufferDepthSurface();
            setup.colorCount = 1;
            Device().SetRenderTargets(setup);
            Device().GrabIntoRenderTexture(grab, RenderSurfaceHandle(), r.x, r.y, r.width, r.height);
            Device().FinishRendering();
        }));
        const std::vector<uint8_t> bytes = Read(*grab.object->metalTexture);
        // A grab keeps texture row order, unlike the read-back. A region's top texture row is 4 -
        // y - height: the rectangle at (2, 1) of size 4 x 3 starts at row 0, and the grabbed rows
        // go on downwards from there. The channel order is that of the target, since no conversion
        // takes place.
        for (int py = 0; py < r.height; ++py)
            for (int px = 0; px < r.width; ++px)
            {
                const uint8_t* p = bytes.data() + (py * r.width + px) * 4;
                EXPECT_EQ(r.x + px, p[bgra ? 2 : 0]) << "grab " << r.x << "," << r.y << " pixel " << px << "," << py;
                EXPECT_EQ(4 - r.y - r.height + py, p[1]) << "grab " << r.x << "," << r.y << " pixel " << px << "," << py;
            }
        ASSERT_TRUE(Step([&] { Device().ReleaseRenderSurface(grab); }));
    }
    // Past the target's edge: refused with the error.
    bool read = true;
    std::vector<std::string> errors;
    ASSERT_TRUE(Step([&] {
        ScopedLogCapture capture;
        std::vector<uint8_t> pixels(6 * 4 * 4);
        ImageReference image(6, 4, 24, kTexFormatRGBA32, pixels.data());
        read = Device().ReadbackImage(image, 1, 0, 6, 4, 0, 0);
        // Copied out because the capture ends with the lambda.
        errors = capture.Errors();
    }));
    EXPECT_FALSE(read);
    EXPECT_EQ(std::vector<std::string> {"Reading pixels out of bounds of the current active render texture"}, errors);
    ASSERT_TRUE(Step([&] { Device().ReleaseRenderSurface(color); }));
}
}

// Checks recorded draw state in place of pixels: which functions each draw used, what its constant
// buffer held, and which textures and samplers were bound.
TEST_F(GfxDeviceMetalDrawStartup, TheGamesShadersDrawThroughTheirMetalProgramsWithTheirBuffersAndTexturesBound)
{
    // Every shader found its Metal programs: none fell back for want of them.
    const std::string out = s_Harness->StdoutText();
    for (const char* fallback : {"Desired shader compiler platform", "Failed to load GpuProgram", "Failed to find expected binary shader data"})
        EXPECT_EQ(std::string::npos, out.find(fallback)) << fallback;
    ASSERT_TRUE(LoadLevel());
    ASSERT_TRUE(s_Harness->Frames(2));
    // The level's frames: one to make the states, one that makes none.
    std::vector<plat::MTLDrawRecord> draws;
    size_t pipelinesMade = 0, depthStencilsMade = 0;
    // Each pass overwrites the log and both counts, so what is left afterwards describes the
    // second frame alone.
    for (int frame = 0; frame < 2; ++frame)
    {
        const plat::MTLDevice::ObjectCounts before = MetalDevice().Counts();
        MetalDevice().SetDrawLogEnabled(true);
        ASSERT_TRUE(s_Harness->Frames(1));
        draws = MetalDevice().TakeDrawLog();
        MetalDevice().SetDrawLogEnabled(false);
        pipelinesMade = MetalDevice().Counts().renderPipelines - before.renderPipelines;
        depthStencilsMade = MetalDevice().Counts().depthStencilStates - before.depthStencilStates;
    }
    EXPECT_EQ(0u, pipelinesMade) << "pipeline states are made once per key";
    EXPECT_EQ(0u, depthStencilsMade) << "depth-stencil states are made once per key";

    // The data set's programs, read from the last frame's draws (its memory is not handed out
    // again before the next frame).
    std::set<std::string> shaders;
    size_t checkedMatrices = 0, checkedTextures = 0;
    for (const plat::MTLDrawRecord& draw : draws)
    {
        ASSERT_NE(nullptr, draw.state.pipeline);
        const plat::MTLRenderPipelineDescriptor& pipeline = draw.state.pipeline->descriptor;
        ASSERT_NE(nullptr, pipeline.vertexFunction);
        // Draws whose vertex function has another name, such as the device's built-in ones, are
        // passed over.
        if (pipeline.vertexFunction->name != "xlatMtlMain")
            continue;
        ASSERT_NE(nullptr, pipeline.fragmentFunction) << pipeline.label;
        EXPECT_EQ("xlatMtlMain", pipeline.fragmentFunction->name) << pipeline.label;
        shaders.insert(pipeline.label);
        // A program whose buffer starts with the object's matrix: an affine transform there, in
        // the columns the layout gives, and the view-projection after it.
        const std::string& vertexSource = pipeline.vertexFunction->source;
        if (vertexSource.find("struct VGlobals_Type\n{\n    float4x4 zizav_ObjectToWorld;\n    float4x4 zizav_MatrixVP;\n") != std::string::npos)
        {
            // Two 4 x 4 float matrices take 2 * 16 * 4 = 128 bytes. The source text matched above
            // puts them first in the struct, at bytes 0 and 64.
            ASSERT_GE(draw.state.vertex.BufferSize(0), 128u) << pipeline.label;
            float matrices[32];
            std::memcpy(matrices, draw.state.vertex.Buffer(0), sizeof(matrices));
            // Elements 3, 7, 11 and 15 are the last of each column and must read 0, 0, 0, 1 in an
            // affine transform. A matrix written in rows would have its translation in the first
            // three.
            EXPECT_EQ(0.0f, matrices[3]) << pipeline.label;
            EXPECT_EQ(0.0f, matrices[7]) << pipeline.label;
            EXPECT_EQ(0.0f, matrices[11]) << pipeline.label;
            EXPECT_EQ(1.0f, matrices[15]) << pipeline.label;
            // Absolute values are added so that positive and negative elements cannot cancel and
            // look like a matrix that was not written.
            float sum = 0.0f;
            for (int i = 16; i < 32; ++i)
                sum += std::fabs(matrices[i]);
            EXPECT_GT(sum, 0.0f) << pipeline.label << ": the view-projection is written";
            ++checkedMatrices;
        }
        // Each texture the fragment program declares is bound at its index, with a sampler.
        const std::string& fragmentSource = pipeline.fragmentFunction->source;
        // Built once for all draws. Group 1 is the index, so a declaration with [[ texture(1) ]]
        // gives 1.
        static const std::regex kTexture(R"(\[\[ texture\((\d+)\) \]\])");
        for (auto it = std::sregex_iterator(fragmentSource.begin(), fragmentSource.end(), kTexture); it != std::sregex_iterator(); ++it)
        {
            const size_t index = std::stoul((*it)[1].str());
            EXPECT_NE(nullptr, draw.state.fragment.textures[index]) << pipeline.label << " texture " << index;
            EXPECT_NE(nullptr, draw.state.fragment.samplers[index]) << pipeline.label << " sampler " << index;
            ++checkedTextures;
        }
    }
    std::string names;
    for (const std::string& name : shaders)
        names += name + " ";
    EXPECT_GE(shaders.size(), 2u) << "the level draws with the data set's shaders: " << names;
    // The checks above run only for sources that match a pattern; these counts make the test fail
    // if none did.
    EXPECT_GT(checkedMatrices, 0u) << names;
    EXPECT_GT(checkedTextures, 0u) << names;
}
}
