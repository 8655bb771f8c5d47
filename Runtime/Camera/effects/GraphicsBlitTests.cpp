/*
 * Checks the blit functions against a device that only records: vertices go to a buffer in plain
 * memory, and grabs are kept as rectangles. The fixture makes that device current, sets the caps,
 * and captures logged errors. A typical test makes a shader, a material and two small targets,
 * blits, and then reads the recorded draws, grabs, errors or device state. Draws and errors add up
 * over a test, so later expectations count the earlier blits too. A vertex can be read back only
 * after a draw has been recorded.
 */
#include "Runtime/Camera/effects/GraphicsBlit.h"

#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(GraphicsBlit, AMissingBuiltinShaderIsReportedOnEveryTryAndNothingIsCached)
{
    // Four lookups leave two errors: index 0 logs each time, while 8 and -1 lie outside the eight
    // built-in shaders (0 to 7) and return null without a message.
    ScopedLogCapture capture;
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(0));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(0));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(8));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(-1));
    const std::vector<std::string> expected(2, "Unable to blit. Shader is not yet initialized!");
    EXPECT_EQ(expected, capture.Errors());
    // A source equal to its destination draws nothing and looks nothing up.
    ShaderKeywordSet keywords;
    // A value other than the default, so that a blit which touched the keywords would show in the
    // check below.
    keywords.words[0] = 5;
    BlitTexture(keywords, nullptr, nullptr, 0, Vector2f(1, 1), Vector2f(0, 0), false);
    EXPECT_EQ(5u, keywords.words[0]);
    EXPECT_EQ(2u, capture.Errors().size());
}

// A device whose dynamic vertex buffer is plain memory, recording grabs from its target.
class BlitDevice : public RenderLoopTestDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new MemoryDynamicVBO(); }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        grabs.push_back(RectInt {x, y, width, height});
    }
    // The pointer is dereferenced unchecked, so the buffer must exist by the time a test calls
    // this; the tests do so after a blit. The cast holds because CreateDynamicVBO above makes no
    // other type.
    MemoryDynamicVBO& VBO() { return static_cast<MemoryDynamicVBO&>(*GetDynamicVBOIfAny()); }

    std::vector<RectInt> grabs;
};

class GraphicsBlitTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    void SetUp() override
    {
        RenderLoopTests::SetUp();
        // Comes after the base set-up, and the caps are changed after it, so that both changes
        // apply on top of what the base prepared.
        SetGfxDevice(&blitDevice);
        GetGraphicsCaps().maxRenderbufferSize = 1024;
        GetGraphicsCaps().renderTextures.supportsFormat[0] = true;
    }
    void TearDown() override
    {
        // The active texture is cleared while this test's device is still current. The base device
        // then goes back in before the base tear-down, because blitDevice is a member and dies
        // with the fixture.
        RenderTexture::SetActive(nullptr);
        SetGfxDevice(&loopDevice);
        RenderLoopTests::TearDown();
    }
    // Makes a loaded render texture of the given size. The description has to be set before
    // OnLoaded, so that loading sees the width and height.
    RenderTexture& MakeTarget(int width, int height)
    {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        RenderTextureDesc desc;
        desc.width = width;
        desc.height = height;
        texture->SetRenderTextureDesc(desc);
        texture->OnLoaded(4);
        return *texture;
    }
    // The v coordinate of vertex i of the last chunk drawn.
    float DrawnV(int vertex)
    {
        // Takes the chunk of the newest draw, so at least one draw must have been recorded; back()
        // on an empty list is undefined.
        const MemoryDynamicVBO::Chunk& chunk = blitDevice.VBO().chunks[size_t(blitDevice.VBO().draws.back().chunk)];
        float v = 0;
        // Vertices lie 20 bytes apart with v in the last four: vertex 3 is read at byte 3 * 20 +
        // 16 = 76. The bytes are copied out because a byte buffer gives no promise of float
        // alignment.
        std::memcpy(&v, chunk.vertices.data() + size_t(vertex) * 20 + 16, sizeof(v));
        return v;
    }

    BlitDevice blitDevice;
    ScopedLogCapture capture;
};

TEST_F(GraphicsBlitTests, AllPassesDrawInOrderAndAPassOutOfRangeDrawsNothing)
{
    Material& material = MakeMaterial(MakeShader("Test/ThreePasses", {nullptr, nullptr, nullptr}));
    material.SetName("Three");
    RenderTexture& source = MakeTarget(16, 16);
    RenderTexture& destination = MakeTarget(16, 16);
    ShaderKeywordSet keywords;
    // Pass -1 stands for the whole material, so its three passes give three draws.
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(3u, blitDevice.VBO().draws.size());
    EXPECT_TRUE(capture.Errors().empty());

    // Valid passes are 0 to 2, and -1 means all of them, so 3 and -2 are the nearest values on
    // either side that must be refused. Each logs one error and leaves the draw count at 3.
    BlitWithMaterial(keywords, &source, &destination, 0, material, 3, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    BlitWithMaterial(keywords, &source, &destination, 0, material, -2, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(3u, blitDevice.VBO().draws.size());
    EXPECT_EQ(std::vector<std::string>({"Invalid pass number (3) for Graphics.Blit (Material \"Three\" with 3 passes)",
                  "Invalid pass number (-2) for Graphics.Blit (Material \"Three\" with 3 passes)"}),
        capture.Errors());
    // A single valid pass adds one draw, 3 + 1 = 4, which also shows that the refused calls left
    // the blit usable.
    BlitWithMaterial(keywords, &source, &destination, 0, material, 1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(4u, blitDevice.VBO().draws.size());
}

TEST_F(GraphicsBlitTests, AnUpsideDownSourceDrawsWithItsVCoordinatesSwapped)
{
    GetGraphicsCaps().renderTextures.needsNoFlip = false;
    Material& material = MakeMaterial(MakeShader("Test/Copy", {nullptr}));
    RenderTexture& source = MakeTarget(16, 16);
    RenderTexture& destination = MakeTarget(16, 16);
    ShaderKeywordSet keywords;
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1u, blitDevice.VBO().draws.size());
    // Corners (0, 0), (0, 1), (1, 1), (1, 0).
    EXPECT_EQ(0.0f, DrawnV(0));
    EXPECT_EQ(1.0f, DrawnV(1));
    // Marks the source as stored upside down; nothing else changes between the two blits. Each v
    // becomes 1 - v, so the corners go from 0, 1, 1, 0 to 1, 0, 0, 1. DrawnV reads the newest
    // draw, which is why the first draw is checked before this point.
    source.SetTexelHeightPositive(false);
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(2u, blitDevice.VBO().draws.size());
    EXPECT_EQ(1.0f, DrawnV(0));
    EXPECT_EQ(0.0f, DrawnV(1));
    EXPECT_EQ(0.0f, DrawnV(2));
    EXPECT_EQ(1.0f, DrawnV(3));
}

TEST_F(GraphicsBlitTests, KeywordsMatricesAndWireframeAreAsBeforeTheBlit)
{
    Material& material = MakeMaterial(MakeShader("Test/Keyed", {nullptr}));
    // Gives the material a keyword of its own, so that the blit has a reason to change the
    // caller's set and must put it back.
    material.EnableKeyword("BLIT_TEST_KEYWORD");
    RenderTexture& source = MakeTarget(16, 16);
    RenderTexture& destination = MakeTarget(16, 16);
    ShaderKeywordSet keywords;
    keywords.words[0] = 5;
    const ShaderKeywordSet before = keywords;
    // The three matrices differ from the identity and from one another, so a blit that left its
    // own matrices behind, or restored them to the wrong slot, would be noticed.
    Matrix4x4f view = Matrix4x4f::identity;
    view.m_Data[12] = 3;
    Matrix4x4f projection = Matrix4x4f::identity;
    projection.m_Data[0] = 2;
    Matrix4x4f world = Matrix4x4f::identity;
    world.m_Data[13] = 7;
    blitDevice.SetViewMatrix(view);
    blitDevice.SetProjectionMatrix(projection);
    blitDevice.SetWorldMatrix(world);
    blitDevice.SetWireframe(true);
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1u, blitDevice.VBO().draws.size());
    EXPECT_TRUE(keywords == before);
    // Compares the raw floats bit for bit: the saved matrix has to come back itself, not a
    // recomputed one that is merely close.
    EXPECT_EQ(0, std::memcmp(view.m_Data, blitDevice.GetViewMatrix().m_Data, sizeof(view.m_Data)));
    EXPECT_EQ(0, std::memcmp(projection.m_Data, blitDevice.GetProjectionMatrix().m_Data, sizeof(projection.m_Data)));
    EXPECT_EQ(0, std::memcmp(world.m_Data, blitDevice.GetWorldMatrix().m_Data, sizeof(world.m_Data)));
    EXPECT_TRUE(blitDevice.GetWireframe());
}

TEST_F(GraphicsBlitTests, WithoutASourceTheCurrentCamerasRoundedPixelsAreGrabbed)
{
    RenderTexture& destination = MakeTarget(256, 128);
    ShaderKeywordSet keywords;
    // This test has put no camera on the stack yet, and the grab has the destination's size, 256 x
    // 128, rather than that of the 320 x 200 screen.
    BlitTexture(keywords, nullptr, &destination, 0, Vector2f(1, 1), Vector2f(0, 0), false);
    ASSERT_EQ(1u, blitDevice.grabs.size());
    EXPECT_EQ(0, blitDevice.grabs[0].x);
    EXPECT_EQ(256, blitDevice.grabs[0].width);
    EXPECT_EQ(128, blitDevice.grabs[0].height);

    // On the 320 x 200 screen the camera covers (32.5, 15.625) to (112.5, 65.625): its corners
    // round to the nearest pixel.
    Camera& camera = MakeCamera();
    // These fractions are exact in binary, so 0.1015625 * 320 is a true 32.5 and shows that a half
    // rounds up, to 33. The right edge 112.5 gives 113, so the width is 113 - 33 = 80; vertically
    // 15.625 and 65.625 give 16 and 66, a height of 50.
    camera.SetNormalizedViewportRect(Rectf(0.1015625f, 0.078125f, 0.25f, 0.25f));
    CameraStackScope scope(camera);
    BlitTexture(keywords, nullptr, &destination, 0, Vector2f(1, 1), Vector2f(0, 0), false);
    ASSERT_EQ(2u, blitDevice.grabs.size());
    EXPECT_EQ(33, blitDevice.grabs[1].x);
    EXPECT_EQ(16, blitDevice.grabs[1].y);
    EXPECT_EQ(80, blitDevice.grabs[1].width);
    EXPECT_EQ(50, blitDevice.grabs[1].height);
}
}

namespace
{
TEST_F(GraphicsBlitTests, AMultisampledActiveTextureForcesTheDestinationToBeBound)
{
    Material& material = MakeMaterial(MakeShader("Test/Copy", {nullptr}));
    RenderTexture& source = MakeTarget(16, 16);
    RenderTexture& destination = MakeTarget(16, 16);
    RenderTexture& single = MakeTarget(16, 16);
    RenderTexture& multisampled = MakeTarget(16, 16);
    multisampled.SetAntiAliasing(2);
    ShaderKeywordSet keywords;

    RenderTexture::SetActive(&single);
    // Flags of 0 ask for no binding, and the active target has one sample, so the draw goes to
    // whatever is already bound.
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, 0, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(&single, RenderTexture::GetActive()) << "without the set-target flag the target stays";
    // The flags stay 0 for the second blit, so the two samples of the active texture are what
    // makes the blit bind its destination.
    RenderTexture::SetActive(&multisampled);
    BlitWithMaterial(keywords, &source, &destination, 0, material, -1, 0, -1, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(&destination, RenderTexture::GetActive());
}
}
