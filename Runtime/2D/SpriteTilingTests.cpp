/*
 * Checks section cutting and tile counting against sizes worked out by hand, then runs the whole
 * mesh job and reads its vertices back. The layout tests need no sprite, because they call the
 * functions directly with borders, origin and sizes. The mesh tests make a real sprite whose tile
 * size is its pixel size divided by the pixels per unit, and take an extra geometry reference
 * because the scheduling call consumes one.
 */
#include "Runtime/2D/SpriteTesting.h"
#include "Runtime/2D/SpriteTiling.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

// The centre gets what the borders leave: 3 - 0.2 - 0.2 = 2.6 wide and 2 - 0.4 = 1.6 high,
// stretched from a source 0.6 wide. It starts one border in from the origin, at -1.5 + 0.2 = -1.3.
TEST(SpriteTilingSectionTests, SlicedBordersKeepTheirSizeAndTheCentreStretches)
{
    SpriteTilingSection sections[9];
    const int count = ComputeTilingSections(Vector4f(0.2f, 0.2f, 0.2f, 0.2f), Vector2f(-1.5f, -1), Vector2f(3, 2), Vector2f(1, 1), sections);
    ASSERT_EQ(9, count);
    EXPECT_EQ(0, sections[0].index);
    EXPECT_FLOAT_EQ(0.2f, sections[0].destinationSize.x);
    EXPECT_FLOAT_EQ(0.2f, sections[0].destinationSize.y);
    const SpriteTilingSection& centre = sections[4];
    EXPECT_EQ(4, centre.index);
    EXPECT_FLOAT_EQ(2.6f, centre.destinationSize.x);
    EXPECT_FLOAT_EQ(1.6f, centre.destinationSize.y);
    EXPECT_FLOAT_EQ(0.6f, centre.sourceSize.x);
    EXPECT_FLOAT_EQ(-1.3f, centre.destinationPosition.x);
    EXPECT_FLOAT_EQ(0.2f, centre.sourcePosition.y);
    EXPECT_EQ(8, sections[8].index);
}

// Two borders of 0.2 need 0.4 but only 0.3 is there, so both shrink by 0.3 / 0.4 to 0.15 and the
// middle column has no width left. Two columns by three rows give 6 sections.
TEST(SpriteTilingSectionTests, NarrowDrawSizesScaleTheBordersAndDropTheCentre)
{
    SpriteTilingSection sections[9];
    const int count = ComputeTilingSections(Vector4f(0.2f, 0.2f, 0.2f, 0.2f), Vector2f(0, 0), Vector2f(0.3f, 2), Vector2f(1, 1), sections);
    ASSERT_EQ(6, count);
    EXPECT_FLOAT_EQ(0.15f, sections[0].destinationSize.x);
    // Kept sections are packed together in the array but keep their grid index, so slot 1 holds
    // column 2 of the bottom row.
    EXPECT_EQ(2, sections[1].index);
    EXPECT_FLOAT_EQ(0.15f, sections[1].destinationPosition.x);
}

TEST(SpriteTilingSectionTests, WithoutBordersThereIsOneSectionAndNegativeSizesMoveIt)
{
    SpriteTilingSection sections[9];
    ASSERT_EQ(1, ComputeTilingSections(Vector4f(0, 0, 0, 0), Vector2f(1, 1), Vector2f(-2, 3), Vector2f(1, 1), sections));
    // With zero borders the whole sprite is the centre section, index 4. A width of -2 from x = 1
    // spans -1 to 1, which comes back as position -1 and size 2.
    EXPECT_EQ(4, sections[0].index);
    EXPECT_FLOAT_EQ(-1.0f, sections[0].destinationPosition.x);
    EXPECT_FLOAT_EQ(2.0f, sections[0].destinationSize.x);
}

TEST(SpriteTilingSectionTests, TileCountsOfTheThreeModes)
{
    SpriteTilingSection section;
    section.sourceSize = Vector2f(1, 0.25f);
    section.destinationSize = Vector2f(2.3f, 0.575f);
    struct Case
    {
        int mode;
        bool adaptive;
        Vector2f count;
    } cases[] = {
        {kSpriteDrawModeSliced, false, {1, 1}},
        {kSpriteDrawModeTiled, false, {2.3f, 2.3f}},
        // 0.3 is not above 1 x 0.5, but above 0.25 x 0.5.
        {kSpriteDrawModeTiled, true, {2, 3}},
    };
    for (const Case& c : cases)
    {
        Vector2f count, size;
        GetSectionTileLayout(section, c.mode, c.adaptive, 0.5f, count, size);
        EXPECT_NEAR(c.count.x, count.x, 1e-5f) << c.mode << c.adaptive;
        EXPECT_NEAR(c.count.y, count.y, 1e-5f) << c.mode << c.adaptive;
    }
    // 2.3 tiles along an axis take 3 quads, the last one cut, so the grid has 3 x 3 = 9 quads.
    uint32_t vertices = 0, indices = 0;
    CountTiledGeometry(0.5f, kSpriteDrawModeTiled, false, &section, 1, vertices, indices);
    EXPECT_EQ(4u * 9u, vertices);
    EXPECT_EQ(6u * 9u, indices);
}

using SpriteTilingTests = SpriteTests;

TEST_F(SpriteTilingTests, ContinuousTilesCutTheLastTileAndItsTexture)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 100, 100), 100.0f, Vector2f(0, 0));
    MeshSharedData* geometry = MeshSharedData::Create(kMemSprites);
    // The scheduling call takes over one reference; this second one keeps the geometry alive for
    // the reads below, until Release.
    geometry->AddRef();
    JobFence fence;
    EXPECT_TRUE(ScheduleSlicedSpriteMeshJob(fence, geometry, Vector2f(2.5f, 1), kSpriteDrawModeTiled, false, 0.5f, sprite));
    // The job writes the vertices, so they may be read only once its fence has completed.
    CompleteFence(fence);
    ASSERT_EQ(12u, geometry->vertexData.GetVertexCount());
    ASSERT_EQ(1u, geometry->subMeshes.size());
    EXPECT_EQ(18u, geometry->subMeshes[0].indexCount);
    const StrideIterator positions = geometry->vertexData.GetChannelStrideIterator(kShaderChannelVertex);
    const StrideIterator uvs = geometry->vertexData.GetChannelStrideIterator(kShaderChannelTexCoord0);
    // The third tile's bottom-right corner: x = 2 + 0.5, u halfway along the texture.
    Vector3f p;
    Vector2f uv;
    // Each quad has 4 vertices, so vertex 9 = 2 x 4 + 1 is the second vertex of the third quad.
    memcpy(&p, positions.pointer + 9 * positions.stride, sizeof(p));
    memcpy(&uv, uvs.pointer + 9 * uvs.stride, sizeof(uv));
    EXPECT_FLOAT_EQ(2.5f, p.x);
    EXPECT_FLOAT_EQ(0.5f, uv.x);
    geometry->Release();
}

TEST_F(SpriteTilingTests, OversizedGridsFallBackToOneStretchedQuad)
{
    Texture2D& texture = MakeOpaqueTexture(10, 10);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 10, 10), 100.0f);
    MeshSharedData* geometry = MeshSharedData::Create(kMemSprites);
    geometry->AddRef();
    ScopedLogCapture capture;
    JobFence fence;
    // 0.1-unit tiles over 500 x 500 units: 25 million quads.
    EXPECT_FALSE(ScheduleSlicedSpriteMeshJob(fence, geometry, Vector2f(500, 500), kSpriteDrawModeTiled, false, 0.5f, sprite));
    // The 100 million vertices needed are far above kSlicedSpriteMaxVertices, so one error is
    // logged and the fallback quad is written.
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ(0u, capture.Errors()[0].find("Cannot generate 9 slice most likely because the size is too big. Requires "));
    EXPECT_EQ(4u, geometry->vertexData.GetVertexCount());
    EXPECT_EQ(6u, geometry->subMeshes[0].indexCount);
    geometry->Release();
}
