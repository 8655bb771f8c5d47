/*
 * These tests build sprites in memory and check their bounds, UVs, identifiers, serialization,
 * copying and physics outlines. Most go through the SpriteTests fixture and compare results with
 * values worked out by hand from the rect, the pixels per unit and the pivot. The outline tests
 * run GeneratePhysicsShape on painted textures or on the sprite's mesh, and Polygon2D is then
 * checked against the same outlines. Failure cases open a ScopedLogCapture just before the calls
 * under test, so its count covers those calls and not the setup.
 */
#include "Runtime/2D/SpriteTesting.h"

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

// At 100 pixels per unit a 100 x 50 rect is 1 x 0.5 units, hence half extents of 0.5 and 0.25; the
// 0.1 in z is there although the mesh is flat. The pivot is in the middle, so the centre is the
// offset alone.
TEST_F(SpriteTests, BoundsFollowRectOffsetAndFlips)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 100, 50));
    struct Case
    {
        Vector2f offset;
        bool flipX;
        // Flipping mirrors the offset as well as the sprite: an offset of 1 with flipX puts the
        // centre at -1.
        Vector3f centre;
    } cases[] = {{{0, 0}, false, {0, 0, 0}}, {{1, 0}, true, {-1, 0, 0}}, {{0, 2}, false, {0, 2, 0}}};
    for (const Case& c : cases)
    {
        const AABB box = sprite.GetBounds(c.offset, c.flipX, false);
        EXPECT_EQ(c.centre, box.m_Center);
        EXPECT_EQ(Vector3f(0.5f, 0.25f, 0.1f), box.m_Extent);
    }
}

TEST_F(SpriteTests, UVsWithoutTextureCoverEverything)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 10, 10));
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite.GetOuterUV());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite.GetInnerUV());
    // Without a texture there is nothing to prepare, and the call reports that by returning false
    // instead of failing.
    EXPECT_FALSE(sprite.PrepareRenderData(1));
}

TEST_F(SpriteTests, OuterAndInnerUVsAndPadding)
{
    Texture2D& texture = MakeOpaqueTexture(100, 100);
    // The border runs left, bottom, right, top in pixels.
    Sprite& sprite = MakeSprite(&texture, Rectf(10, 20, 40, 40), 100.0f, Vector2f(0.5f, 0.5f), Vector4f(5, 5, 10, 10));
    // Outer UVs are the rect's edges over the texture size: 10/100 and 20/100 for the near corner,
    // (10 + 40)/100 and (20 + 40)/100 for the far one.
    const Vector4f outer = sprite.GetOuterUV();
    EXPECT_NEAR(0.1f, outer.x, 1e-6f);
    EXPECT_NEAR(0.2f, outer.y, 1e-6f);
    EXPECT_NEAR(0.5f, outer.z, 1e-6f);
    EXPECT_NEAR(0.6f, outer.w, 1e-6f);
    // Inner UVs move each edge inwards by its border: (10 + 5)/100 = 0.15 on the left and (50 -
    // 10)/100 = 0.4 on the right. The unequal borders would show up a swap of sides.
    const Vector4f inner = sprite.GetInnerUV();
    EXPECT_NEAR(0.15f, inner.x, 1e-6f);
    EXPECT_NEAR(0.25f, inner.y, 1e-6f);
    EXPECT_NEAR(0.4f, inner.z, 1e-6f);
    EXPECT_NEAR(0.5f, inner.w, 1e-6f);
    // A sprite that has not been packed or trimmed fills its rect, so no side has padding.
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite.GetPadding());
}

TEST_F(SpriteTests, LoadedSpritesGetDistinctIdentifiersThatAreReturnedOnDestroy)
{
    Sprite& a = MakeSprite(nullptr, Rectf(0, 0, 1, 1));
    Sprite& b = MakeSprite(nullptr, Rectf(0, 0, 1, 1));
    EXPECT_NE(0u, a.GetSpriteID());
    EXPECT_NE(a.GetSpriteID(), b.GetSpriteID());
    // Identifiers must fit in 24 bits, and zero is not given to a loaded sprite.
    EXPECT_LE(a.GetSpriteID(), 0xFFFFFFu);
    // Read before the destroy, since b refers to a dead object afterwards.
    const uint32_t freed = b.GetSpriteID();
    DestroySingleObject(&b);
    EXPECT_EQ(freed, MakeSprite(nullptr, Rectf(0, 0, 1, 1)).GetSpriteID());
}

// One sprite is written once and read back twice: directly in field order, and through the reader
// that is guided by a type tree. Both copies must agree with the source, so the write, read and
// type tree versions of the transfer have to list the same fields in the same order.
TEST_F(SpriteTests, ASpriteRoundTripsThroughTheBinaryAndTheCheckedReader)
{
    Texture2D& texture = MakeOpaqueTexture(32, 32);
    // Each value differs from the defaults of MakeSprite, and the rect, pivot and border have
    // unequal components, so a skipped or swapped field cannot pass unnoticed.
    Sprite& source = MakeSprite(&texture, Rectf(4, 4, 24, 16), 16.0f, Vector2f(0.25f, 0.75f), Vector4f(1, 2, 3, 4));
    source.SetName("Cog");
    SpriteRenderDataKey key;
    key.first.data[2] = 77;
    key.second = -5;
    source.SetRenderDataKey(key);
    source.SetAtlasTags({EngineString("parts"), EngineString("ui")});
    // Paths of different lengths, 1 and 2 points, check that each nested array carries its own
    // count.
    SpriteOutline shape(2);
    shape[0].push_back(Vector2f(1, 2));
    shape[1].push_back(Vector2f(3, 4));
    shape[1].push_back(Vector2f(5, 6));
    source.SetPhysicsShape(shape);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, 0);
        source.TransferWrite(write);
        // The writer must be finished before the bytes are handed to either reader.
        write.Finish();
    }
    TypeTree tree;
    {
        // The tree describes the layout of the bytes just written, so it is built from the same
        // object with the same flags.
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
    }
    Sprite& binary = *CreateObjectOfType<Sprite>();
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        binary.TransferRead(read);
    }
    Sprite& checked = *CreateObjectOfType<Sprite>();
    {
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        checked.TransferSafeRead(read);
    }
    for (Sprite* copy : {&binary, &checked})
    {
        EXPECT_STREQ("Cog", copy->GetName());
        EXPECT_EQ(source.GetRect().x, copy->GetRect().x);
        EXPECT_EQ(source.GetRect().height, copy->GetRect().height);
        EXPECT_EQ(source.GetPivot(), copy->GetPivot());
        EXPECT_EQ(source.GetBorder(), copy->GetBorder());
        EXPECT_EQ(16.0f, copy->GetPixelsToUnits());
        EXPECT_TRUE(copy->GetRenderDataKey() == key);
        // The sizes are asserted, not just expected, because the lines after them index into the
        // arrays.
        ASSERT_EQ(2u, copy->GetAtlasTags().size());
        EXPECT_STREQ("ui", copy->GetAtlasTags()[1].c_str());
        ASSERT_EQ(2u, copy->GetPhysicsShape().size());
        EXPECT_EQ(Vector2f(5, 6), copy->GetPhysicsShape()[1][1]);
        const SpriteRenderData& rd = copy->GetRenderData();
        EXPECT_EQ(texture.GetInstanceID(), rd.texture.GetInstanceID());
        EXPECT_EQ(source.GetRenderData().uvTransform, rd.uvTransform);
        EXPECT_EQ(Vector2f(-1, -1), rd.atlasRectOffset);
        EXPECT_EQ(1u, rd.GetGeometryRef().subMeshes.size());
        // Twelve bytes are the six 16-bit indices of the rect mesh's two triangles.
        EXPECT_EQ(12u, rd.GetGeometryRef().indexBuffer.size());
        EXPECT_EQ(4u, rd.GetGeometryRef().vertexData.GetVertexCount());
        // A freshly read sprite still has to build its drawing data from the stored geometry.
        EXPECT_TRUE(rd.IsVerticesDirty());
    }
}

TEST_F(SpriteTests, ACopiedSpriteRegeneratesItsRenderDataWhileTheSourceKeepsItsOwn)
{
    Texture2D& texture = MakeOpaqueTexture(32, 32);
    Sprite& source = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    Sprite& copy = MakeSprite(&texture, Rectf(0, 0, 8, 8));
    // Both sprites are made ready first; otherwise the dirty flags checked below could be left
    // over from their creation instead of coming from the copy.
    for (Sprite* sprite : {&source, &copy})
    {
        ASSERT_TRUE(sprite->PrepareRenderData(1));
        ASSERT_TRUE(sprite->IsRenderDataReady());
    }
    // Fields go from the first argument to the second: the copy's width changes from 8 to 16.
    CopyObjectFields(source, copy);
    EXPECT_EQ(16.0f, copy.GetRect().width);
    EXPECT_TRUE(copy.GetRenderData().IsVerticesDirty());
    EXPECT_TRUE(copy.GetRenderData().IsUploadDirty());
    EXPECT_FALSE(copy.IsRenderDataReady());
    // The source must stay ready, which shows that the copy does not invalidate render data it may
    // have in common with the source.
    EXPECT_FALSE(source.GetRenderData().IsVerticesDirty());
    EXPECT_TRUE(source.IsRenderDataReady());
}

TEST_F(SpriteTests, ThePolygonOutlineIsTheMeshBoundary)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 100, 100));
    // A polygon sprite takes its outline from its mesh and not from pixels, so this works without
    // a texture.
    sprite.SetIsPolygon(true);
    SpriteOutline outline;
    sprite.GeneratePhysicsShape(0.25f, 200, true, outline, 0);
    ASSERT_EQ(1u, outline.size());
    // Two triangles sharing their diagonal: the four outer corners, chained.
    ASSERT_EQ(4u, outline[0].size());
    for (size_t i = 0; i < 4; ++i)
    {
        // 100 pixels at 100 per unit around a centred pivot put the corners at plus or minus 0.5.
        EXPECT_FLOAT_EQ(0.5f, std::fabs(outline[0][i].x));
        EXPECT_FLOAT_EQ(0.5f, std::fabs(outline[0][i].y));
        // Neighbours must differ, the last and first included, so the chain neither repeats a
        // corner nor closes itself with a duplicate point.
        EXPECT_NE(outline[0][i], outline[0][(i + 1) % 4]);
    }
}

// The sprite's own physics outlines win over the traced ones; the offset moves every point.
TEST_F(SpriteTests, APolygonFromASpriteTakesItsPhysicsOutlinesOrElseItsTracedOnes)
{
    SpriteOutline custom(2);
    custom[0].push_back(Vector2f(0, 0));
    custom[0].push_back(Vector2f(1, 0));
    custom[0].push_back(Vector2f(0, 1));
    custom[1].push_back(Vector2f(-2, -2));
    const struct
    {
        const char* what;
        bool withCustom;
        Vector2f offset;
    } cases[] = {
        {"its physics outlines", true, {0, 0}},
        {"its physics outlines, moved", true, {3, -1}},
        {"its traced outline", false, {0, 0}},
        {"its traced outline, moved", false, {0.5f, 2}},
    };
    for (const auto& c : cases)
    {
        Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 100, 100));
        sprite.SetIsPolygon(true);
        // The custom outlines stay as the expectation when the sprite has them; otherwise the call
        // below replaces them with the generated outline.
        SpriteOutline expected = custom;
        if (c.withCustom)
            sprite.SetPhysicsShape(custom);
        else
            sprite.GeneratePhysicsShape(0.25f, 200, true, expected, -1);
        Polygon2D polygon;
        // Leaves an old path in the polygon, so the checks also show that generating replaces
        // earlier paths instead of adding to them.
        polygon.SetPath(0, custom[1]);
        polygon.GenerateFromSprite(sprite, c.offset, 0.25f, 200, true);
        // Asserted before the loop, which uses the same path numbers in both lists.
        ASSERT_EQ(expected.size(), polygon.GetPathCount()) << c.what;
        for (size_t p = 0; p < expected.size(); ++p)
        {
            ASSERT_EQ(expected[p].size(), polygon.GetPath(p).size()) << c.what << " path " << p;
            for (size_t i = 0; i < expected[p].size(); ++i)
                EXPECT_EQ(expected[p][i] + c.offset, polygon.GetPath(p)[i]) << c.what << " path " << p << " point " << i;
        }
    }
}

TEST_F(SpriteTests, TracedOutlineIsInUnitsAroundThePivot)
{
    // An opaque 8 x 8 square in the middle of a transparent 16 x 16 texture.
    Texture2D& texture = MakeTexture(16, 16, [](int x, int y) {
        const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
        return ColorRGBA32(255, 255, 255, inside ? 255 : 0);
    });
    // At 8 pixels per unit the texture spans -1 to 1, and the opaque pixels 4 to 11 span -0.5 to
    // 0.5.
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16), 8.0f);
    SpriteOutline outline;
    sprite.GeneratePhysicsShape(0.25f, 200, true, outline, 0);
    ASSERT_EQ(1u, outline.size());
    ASSERT_GE(outline[0].size(), 4u);
    for (const Vector2f& p : outline[0])
    {
        // The bounds allow two pixels, 0.25 units, on either side of the true edge at 0.5. That
        // leaves room for growth and simplification, yet rejects an outline that is still in
        // pixels or measured from the texture's corner.
        EXPECT_LE(std::fabs(p.x), 0.75f) << p.x;
        EXPECT_LE(std::fabs(p.y), 0.75f) << p.y;
        EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.y)), 0.25f);
    }
}

TEST_F(SpriteTests, APolygonFromATracedSpriteIsGrownByOnePixelWhateverTheSpritesOwnExtrude)
{
    Texture2D& texture = MakeTexture(32, 32, [](int x, int y) {
        const bool inside = x >= 12 && x < 20 && y >= 12 && y < 20;
        return ColorRGBA32(255, 255, 255, inside ? 255 : 0);
    });
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 32, 32), 8.0f);
    SpriteOutline expected;
    // Asking for an extrude of 0 still grows the outline by one pixel, which makes this the
    // outline the polygon should get.
    sprite.GeneratePhysicsShape(0.25f, 200, true, expected, 0);
    // Set after the expected outline is traced. An extrude argument of -1 then stands for this
    // value of 8.
    sprite.SetExtrude(8);
    SpriteOutline grown;
    sprite.GeneratePhysicsShape(0.25f, 200, true, grown, -1);
    ASSERT_EQ(1u, expected.size());
    ASSERT_EQ(1u, grown.size());
    float expectedReach = 0, grownReach = 0;
    for (const Vector2f& p : expected[0])
        expectedReach = std::max(expectedReach, std::fabs(p.x));
    for (const Vector2f& p : grown[0])
        grownReach = std::max(grownReach, std::fabs(p.x));
    // The sprite's own extrude would grow the outline by seven more pixels on each side.
    ASSERT_GT(grownReach, expectedReach + 0.5f);

    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 0.25f, 200, true);
    ASSERT_EQ(1u, polygon.GetPathCount());
    ASSERT_EQ(expected[0].size(), polygon.GetPath(0).size());
    for (size_t i = 0; i < expected[0].size(); ++i)
        EXPECT_EQ(expected[0][i], polygon.GetPath(0)[i]) << i;
}

TEST_F(SpriteTests, TracingGrowsTheOutlineByOneToThirtyTwoPixelsAndSimplifiesItByTheDetail)
{
    // A disc of radius 6 in the middle of a transparent 96 x 96 texture.
    Texture2D& texture = MakeTexture(96, 96, [](int x, int y) {
        // 47.5 is the centre of pixels 0 to 95. The disc starts at pixel 42, so growing it by 32
        // stays inside the texture and the limit under test is not the texture's edge.
        const float dx = float(x) - 47.5f, dy = float(y) - 47.5f;
        return ColorRGBA32(255, 255, 255, dx * dx + dy * dy <= 36.0f ? 255 : 0);
    });
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 96, 96), 1.0f);
    // Copies each path into a std::vector so that two whole outlines can be compared with ==.
    const auto trace = [&](float detail, int extrude) {
        SpriteOutline outline;
        sprite.GeneratePhysicsShape(detail, 200, true, outline, extrude);
        std::vector<std::vector<Vector2f>> paths;
        for (const dynamic_array<Vector2f>& path : outline)
            paths.emplace_back(path.begin(), path.end());
        return paths;
    };
    struct Case
    {
        float detailA;
        int extrudeA;
        float detailB;
        int extrudeB;
        // The pairs straddle both limits: 0 acts as 1 while 2 differs, and 40 acts as 32 while 31
        // differs. The last pair changes the detail alone.
        bool same;
    } cases[] = {{1.0f, 0, 1.0f, 1, true}, {1.0f, 0, 1.0f, 2, false}, {1.0f, 40, 1.0f, 32, true}, {1.0f, 31, 1.0f, 32, false},
        {1.0f, 1, 0.25f, 1, false}};
    for (const Case& c : cases)
    {
        const std::vector<std::vector<Vector2f>> a = trace(c.detailA, c.extrudeA);
        // Two failed traces would both be empty and so count as the same.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(c.same, a == trace(c.detailB, c.extrudeB)) << c.detailA << "/" << c.extrudeA << " against " << c.detailB << "/" << c.extrudeB;
    }
}

TEST_F(SpriteTests, AnUnreadableTextureGivesAnEmptyOutlineAndTheError)
{
    Texture2D& texture = MakeOpaqueTexture(8, 8);
    texture.SetIsReadable(false);
    texture.Apply(false, true);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 8, 8));
    // Opened after the sprite is made, so the single error counted below belongs to the outline
    // call.
    ScopedLogCapture capture;
    SpriteOutline outline;
    sprite.GeneratePhysicsShape(0.25f, 200, true, outline, 0);
    EXPECT_TRUE(outline.empty());
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?", capture.Errors()[0]);
}

TEST_F(SpriteTests, PixelReadsNeedRoomForTheWholeLevel)
{
    Texture2D& texture = MakeOpaqueTexture(4, 3);
    std::vector<uint8_t> pixels(4 * 3 * 4);
    ScopedLogCapture capture;
    // The size argument counts pixels, not bytes: 4 x 3 = 12 pixels fill the 48 byte vector.
    EXPECT_TRUE(GetTexturePixels32(texture, 0, pixels.data(), 12));
    // Byte 47 is the alpha of the last pixel. The vector starts as zeros, so 255 shows that the
    // read reached the end.
    EXPECT_EQ(255, pixels[47]);
    EXPECT_FALSE(GetTexturePixels32(texture, 0, pixels.data(), 11));
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("GetPixels32 failed: insufficent pixel buffer size (11), must be at least 4 x 3", capture.Errors()[0]);
}

// Formats the pixel reader can neither view nor decompress give no pixels and no message of the
// reader's own; the outline then reports the failed read once.
TEST_F(SpriteTests, PixelReadsOfFormatsWithoutADecoderFailQuietly)
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    // DXT1: no software decoder here.
    texture.InitTexture(8, 8, 10, 0, 1, -1, nullptr, 2);
    texture.SetIsReadable(true);
    std::vector<uint8_t> pixels(8 * 8 * 4);
    ScopedLogCapture capture;
    // 64 pixels are exactly enough for 8 x 8, so the refusal cannot come from the buffer size.
    EXPECT_FALSE(GetTexturePixels32(texture, 0, pixels.data(), 64));
    EXPECT_TRUE(capture.Errors().empty());
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 8, 8));
    SpriteOutline outline;
    sprite.GeneratePhysicsShape(0.25f, 200, true, outline, 0);
    EXPECT_TRUE(outline.empty());
    // The same capture is still running, so this count of one covers the direct read as well as
    // the outline.
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?", capture.Errors()[0]);
}

// Uses no fixture, because the function works on plain numbers and needs neither a texture nor a
// device. It returns true when it refuses the rect.
TEST(SpriteOutlinePixelRectTests, RectsBeyondTheTextureByMoreThanOnePixelAreRefused)
{
    struct Case
    {
        Rectf rect;
        bool refused;
        // Compared for accepted rects alone; the zeros in the refused cases are fillers.
        int x1, y1;
    } cases[] = {
        {{0, 0, 16, 16}, false, 16, 16},
        {{0.5f, 0, 16, 16}, false, 16, 16}, // far edge lands at 17 = width + 1: clamped
        {{-0.5f, 0, 8, 8}, true, 0, 0},
        {{2, 2, 16, 16}, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        int x0, y0, x1, y1;
        // The rect starting at -0.5 is refused although it is just half a pixel out, and the one
        // at 2 ends at 2 + 16 = 18, two past the width of 16.
        EXPECT_EQ(c.refused, GetSpriteOutlinePixelRect(16, 16, c.rect, x0, y0, x1, y1)) << c.rect.x;
        if (!c.refused)
        {
            EXPECT_EQ(c.x1, x1);
            EXPECT_EQ(c.y1, y1);
        }
    }
}

TEST_F(SpriteTests, StoredIndicesBeyondTheVerticesAreDroppedWithAnError)
{
    Sprite& sprite = MakeSprite(nullptr, Rectf(0, 0, 8, 8));
    sprite.SetName("Broken");
    MeshSharedData* geometry = sprite.GetRenderData().AcquireGeometry();
    // The rect mesh has vertices 0 to 3, so 4 is the smallest index out of range.
    reinterpret_cast<uint16_t*>(geometry->indexBuffer.data())[2] = 4;
    // Gives back the reference taken by AcquireGeometry before the sprite is loaded again.
    geometry->Release();
    ScopedLogCapture capture;
    sprite.OnLoaded(0);
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Sprite 'Broken' has indices beyond its 4 vertices and is not drawn.", capture.Errors()[0]);
    // One bad index empties the whole buffer, so no part of the mesh is drawn.
    EXPECT_TRUE(sprite.GetRenderData().GetGeometryRef().indexBuffer.empty());
}
